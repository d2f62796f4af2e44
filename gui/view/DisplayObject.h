#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "core/crop/DisplayManager.h"

#include <memory>

namespace ZTools {
class GeoSearchTree;
}

class DisplayBackend;

/// The retained display of every 3D view, preview and movie: named groups of
/// primitives filled under attribute stacks, drawn by an OpenGL back-end made
/// at the first draw after a change. Camera and window changes cost no
/// rebuild: only additions and removals mark the display changed.
class DisplayObject : public Z3DView::DisplayManager {
public:
    using Color = Z3DView::Color;
    using Trivex = ZTools::Trivex;
    using Vec2D = ZTools::Vec2D;
    using String = ZTools::String;

    struct Marker {
        Trivex position;
        Color color;
        MarkerType type = 5;
    };
    /// A line segment; width in pixels.
    struct Vector {
        Trivex start;
        Trivex end;
        Color color;
        float width = 1.0F;
    };
    /// A text beginning with "$" is math text.
    struct Text {
        Trivex position;
        String text;
        Color color;
    };
    /// Opacity 1 is opaque; used by transparent and overlay triangles.
    struct Triangle {
        Trivex corners[3];
        Color color;
        double opacity = 1.0;
    };
    /// A lit sphere of radius size × 0.32 × the eye-to-target distance.
    struct Fixed {
        Trivex position;
        double size = 0.0;
        Color color;
    };
    /// An arrow from a window point (origin at the bottom left) to a model point.
    struct Callout {
        Vec2D screenPoint;
        Trivex anchor;
        Color color;
        float width = 1.0F;
    };

    /// What a back-end keeps of a group between draws; each back-end derives its own.
    struct DispData {
        virtual ~DispData() = default;
    };

    /// The change bits of a group, one per list.
    enum : unsigned {
        MarkersChanged = 0x1,
        VectorsChanged = 0x2,
        TextsChanged = 0x4,
        TrianglesChanged = 0x8,
        SecondMarkersChanged = 0x10,
        SecondVectorsChanged = 0x20,
        SecondTextsChanged = 0x40,
        SecondTrianglesChanged = 0x80,
        FixedChanged = 0x100,
        CalloutsChanged = 0x200,
        TransparentChanged = 0x400,
    };

    /// A named group of primitives. Lists are made on first use; the second
    /// lists are the 2-D overlay in window pixels (z = 0).
    struct Group {
        bool visible = true;
        unsigned changes = 0;
        std::unique_ptr<ZTools::List<Marker>> markers;
        std::unique_ptr<ZTools::List<Vector>> vectors;
        std::unique_ptr<ZTools::List<Text>> texts;
        std::unique_ptr<ZTools::List<Triangle>> triangles;
        std::unique_ptr<ZTools::List<Triangle>> transparent;
        std::unique_ptr<ZTools::List<Marker>> secondMarkers;
        std::unique_ptr<ZTools::List<Vector>> secondVectors;
        std::unique_ptr<ZTools::List<Text>> secondTexts;
        std::unique_ptr<ZTools::List<Triangle>> secondTriangles;
        std::unique_ptr<ZTools::List<Fixed>> fixed;
        std::unique_ptr<ZTools::List<Callout>> callouts;
        std::unique_ptr<DispData> dispData;

        Group() = default;
        /// Every list copied and marked changed; no back-end data.
        Group(const Group& other);
        Group& operator=(const Group& other);
        Group(Group&&) noexcept = default;
        Group& operator=(Group&&) noexcept = default;
        ~Group() = default;
        /// Destroys the lists and the back-end data and clears the change bits.
        void Empty();
    };

    /// The empty display; the first one of the process loads the display defaults.
    DisplayObject();
    /// A copy without canvas and back-end, marked changed; the defaults are not read.
    DisplayObject(const DisplayObject& other);
    DisplayObject& operator=(const DisplayObject&) = delete;
    /// Says which stacks were left pushed (standard error).
    ~DisplayObject() override;

    void SetCanvas(Z3DView::Canvas* canvas) override;
    std::unique_ptr<Z3DView::DisplayManager> Clone() const override;
    void GetBoundingBox(Trivex& min, Trivex& max) const override;
    void GetBoundingSphere(Trivex& centre, double& radius) const override;
    void SetWindowSize(int width, int height) override;
    void SetCamera(const Z3DView::Camera& camera) override;
    Z3DView::Camera GetCamera() const override;
    void Draw() override;

    void SetShowMarkers(bool show) override;
    void SetShowPolygons(bool show) override;
    void SetShowText(bool show) override;
    void SetShowVectors(bool show) override;
    void SetShowAxes(bool show) override;
    void SetDiffFaceSides(bool different) override;
    void SetClipPlane(int index, bool flipped, double position) override;
    void ClearClipPlane(int index) override;
    bool GetShowMarkers() const override { return showMarkers; }
    bool GetShowPolygons() const override { return showPolygons; }
    bool GetShowText() const override { return showText; }
    bool GetShowVectors() const override { return showVectors; }
    bool GetShowAxes() const override { return showAxes; }
    bool GetDiffFaceSides() const override { return diffFaceSides; }
    bool IsPerspective() const override { return camera.perspective; }

    void AddMarker(const Trivex& position) override;
    void AddVector(const Trivex& start, const Trivex& end) override;
    void AddText(const Trivex& position, const String& text) override;
    void AddTriangle(const Trivex& a, const Trivex& b, const Trivex& c) override;
    void AddQuad(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d) override;
    void AddPolygon(const ZTools::List<Trivex>& corners) override;
    void AddMarker2D(const Vec2D& point) override;
    void AddVector2D(int x1, int y1, int x2, int y2) override;
    void AddVector2D(const Vec2D& start, const Vec2D& end) override;
    void AddText2D(const Vec2D& point, const String& text) override;
    void AddQuad2D(const Vec2D& a, const Vec2D& b, const Vec2D& c, const Vec2D& d) override;
    void AddPolygon2D(const ZTools::List<Vec2D>& corners) override;
    void AddFixed(const Trivex& position, double size) override;

    void DeleteGroup(const String& name) override;
    void ClearSecondLists() override;
    void ClearFixed() override;
    void ClearAll() override;

    void PushMarkerColor(const unsigned char rgba[4]) override;
    void PushMarkerColor(const Color& color) override;
    void PushVectorColor(const unsigned char rgba[4]) override;
    void PushVectorColor(const Color& color) override;
    void PushTextColor(const unsigned char rgba[4]) override;
    void PushTextColor(const Color& color) override;
    void PushPolyColor(const unsigned char rgba[4]) override;
    void PushPolyColor(const Color& color) override;
    void PushGroup(const String& name) override;
    void PushLineWidth(double width) override;
    void PushMarkerType(MarkerType type) override;
    void PushOpacity(double opacity) override;
    void PopMarkerColor() override;
    void PopVectorColor() override;
    void PopTextColor() override;
    void PopPolyColor() override;
    void PopGroup() override;
    void PopLineWidth() override;
    void PopMarkerType() override;
    void PopOpacity() override;

    Z3DView::PickRay PixelToRay(unsigned x, unsigned y, unsigned tolerance) const override;
    bool Pick(const Z3DView::PickRay& ray, Trivex& hit, int& id) const override;
    Z3DView::WindowPoint Project(const Trivex& point) const override;
    /// Empty (0 by 0) while there is no back-end.
    Z3DView::PixelImage& ReadPixels(Z3DView::PixelImage& image) override;

    /// Sets the visibility (and marks the display changed) only when it differs.
    void SetGroupVisible(const String& name, bool visible) override;
    void SetDisplayMode(int mode) override { displayMode = mode; }

    /// A flag kept and copied for callers; the display itself never reads it.
    virtual void SetAuxFlag(bool flag) { auxFlag = flag; }
    /// False for an absent group.
    virtual bool IsGroupVisible(const String& name) const;
    /// The view panels' mesh switch: the group "mesh" shown and "solid"
    /// hidden, or the reverse; drawn when asked.
    void ShowMesh(bool showMesh, bool redraw);
    /// The view panels' crack front switch over the group "fronts"; drawn when asked.
    void ShowFronts(bool show, bool redraw);
    /// An arrow from a window point to the anchor's projection, in the marker colour.
    virtual void AddCallout(const Vec2D& screenPoint, const Trivex& anchor);
    /// Empties the callouts of every group.
    virtual void ClearCallouts();

    /// The search trees Pick asks (not owned; null for none).
    void SetSolidSearchTree(ZTools::GeoSearchTree* tree) { solidTree = tree; }
    void SetMeshSearchTree(ZTools::GeoSearchTree* tree) { meshTree = tree; }
    /// The positions of the 3-D texts equal to the text, of every group, in table order.
    ZTools::List<Trivex> FindTextPositions(const String& text) const;
    /// The group of that name, or null.
    const Group* FindGroup(const String& name) const;
    /// Recomputes the aspect ratio and the projection, view and combined matrices.
    void UpdateMatrices();

    // What the back-ends read.
    Z3DView::Canvas* canvas = nullptr;
    std::unique_ptr<DisplayBackend> backend;
    bool changed = false;
    bool showMarkers = true;
    bool showVectors = true;
    bool showPolygons = true;
    bool showText = true;
    bool showAxes = true;
    bool diffFaceSides = false;
    bool auxFlag = false;
    ZTools::List<Color> markerColors;
    ZTools::List<Color> vectorColors;
    ZTools::List<Color> textColors;
    ZTools::List<Color> polyColors;
    /// Points into the group table.
    ZTools::List<Group*> groupStack;
    ZTools::List<float> lineWidths;
    ZTools::List<MarkerType> markerTypes;
    ZTools::List<double> opacities;
    /// Owns the groups (which stay in place while the table grows); names compare exactly.
    ZTools::Dict<String, Group> groups;
    ZTools::GeoSearchTree* solidTree = nullptr;
    ZTools::GeoSearchTree* meshTree = nullptr;
    /// 1: the mesh is shown, 2: the solid; picking asks that one's tree.
    int displayMode = 0;
    unsigned windowWidth = 1;
    unsigned windowHeight = 1;
    double aspect = 1.0;
    Z3DView::Camera camera;
    /// Column-major 4 × 4; combined = projection × view.
    double projection[16] = {};
    double view[16] = {};
    double combined[16] = {};
    /// Bit i: plane i on; bit i + 4: plane i flipped.
    int clipFlags = 0;
    double clipPositions[3] = {0.0, 0.0, 0.0};

private:
    void ResetStacks();
    /// The stacks holding more than their base entry, each with its line ending in `when`.
    void WarnPushedStacks(const char* when) const;
    Group& Current() { return *groupStack[-1]; }
    /// Marks the current group's list and the display changed.
    Group& Changing(unsigned bit);
    /// The list a triangle goes to now (transparent while an opacity is pushed).
    ZTools::List<Triangle>& TriangleList();
    void AppendTriangle(ZTools::List<Triangle>& list, const Trivex& a, const Trivex& b, const Trivex& c,
                        double opacity);
    void AddFan(ZTools::List<Triangle>& list, const ZTools::List<Trivex>& corners, double opacity);
    /// The width of overlay segments and callouts: a pushed width, else 2.
    float OverlayWidth() const;
    double CurrentOpacity() const;
    /// Calls clear on every present list of every group and sets its bit.
    template <class Visit>
    void ClearLists(Visit&& visit);
    bool PickOwn(const Z3DView::PickRay& ray, Trivex& hit) const;
};
