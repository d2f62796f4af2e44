#pragma once
// The model layers the result viewers draw: a solid mesh's surface faces (its
// exterior faces and material interfaces), the geometry reconstructed from
// them, and the mesh lines, node ids, faces, outline and smooth solid drawn at
// the positions each viewer chooses.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "core/crop/DisplayManager.h"
#include "geometry/BoundaryProgress.h"

#include <iosfwd>
#include <memory>

class DisplayObject;
class Z3DProgressDialog;

namespace ZTools {
class FemModel;
class GeomRecon;
} // namespace ZTools

/// A solid mesh's surface faces with the regions and elements on their two sides.
class SurfaceFaces {
public:
    struct Face {
        int faceId = -1;
        int regionA = -1;
        int regionB = -1;
        int elementA = -1;
        int elementB = -1;
        int corners[4] = {-1, -1, -1, -1}; ///< the fourth -1 for a triangle
        int CornerCount() const { return corners[3] < 0 ? 3 : 4; }
    };

    /// The faces a region value selects, in list order: -2 every face, another
    /// negative v the faces with v on a side (-1: the exterior faces), v >= 0 the
    /// faces bordering a region of material v.
    ZTools::List<int> Selection(int v) const;
    /// The region on the side of the face that the value selects.
    int SideRegion(const Face& face, int v) const;
    /// The element on that side.
    int SideElement(const Face& face, int v) const;

    /// Writes the faces as text: their count, a line per face (id, the two
    /// regions, the two elements, the corners; a fourth corner only for a
    /// quadrilateral), then "RGNMAT" with the number of materials and a line
    /// per material with its regions.
    void Write(std::ostream& out) const;
    /// Reads the face part that Write wrote; the faces read replace the
    /// present ones only when the whole part was read. Throws
    /// FileIterator::NumValuesExc (with the name and line number) for a line
    /// with too few values and ExceptBase for a value that is no integer or a
    /// count below 0.
    void Read(std::istream& in, const ZTools::String& name = ZTools::String());

    ZTools::List<Face> faces;
    /// Material number -> its region numbers.
    ZTools::Dict<int, ZTools::List<int>> regionMaterials;

private:
    bool SelectsSideA(const Face& face, int v) const;
};

/// Carries the surface extraction's progress onto a share of a progress
/// dialog's bar: a report of p percent sets first + (last - first) * p / 100.
class ReadUpdater : public ZTools::BoundaryUpdateHandler {
public:
    explicit ReadUpdater(Z3DProgressDialog* dialog, int reportCount = 20, int first = 5, int last = 90)
        : BoundaryUpdateHandler(reportCount), first(first), last(last), dialog(dialog)
    {
    }
    /// Does nothing without a dialog.
    void Update(int percent) override;

    int first;
    int last;
    Z3DProgressDialog* dialog; ///< not owned; may be null
};

/// Turns a solid FE model into surface faces and a reconstructed geometry and
/// draws their layers into its own display; each viewer says where a node is drawn.
class MeshDisplayer {
public:
    /// Over a copy of the model: a viewer stays open while the core closes or
    /// replaces its model, and shows the model as it was when it opened.
    explicit MeshDisplayer(const ZTools::FemModel& source);
    virtual ~MeshDisplayer();
    MeshDisplayer(const MeshDisplayer&) = delete;
    MeshDisplayer& operator=(const MeshDisplayer&) = delete;

    /// Where a mesh node is drawn.
    virtual ZTools::Trivex NodeCoord(int node) const = 0;

    /// The surface faces of the model's solid elements; throws on a broken mesh.
    void BuildSurface();
    /// A new reconstruction of the surface faces (with the model's retained nodes).
    void BuildGeometry();

    /// Each edge of the selected faces once, white or in the current line colour.
    void DrawMesh(int v);
    /// The id of each corner node of the selected faces, once, at its position.
    void DrawNodeIds(int v);
    /// The selected faces as polygons in the current polygon colour.
    void DrawSurface(int v);
    /// The selected faces in the colour of their selected side's region.
    void DrawRegionFaces(int v);
    /// The selected faces as triangles and quadrilaterals.
    void DrawFaces(int v);
    /// The reconstruction's edge curves.
    void DrawOutline();
    /// The reconstruction's patches: curved up to 15000 patches, flat above.
    void DrawOriginalSolid();

    /// The hue of region r; neighbouring numbers lie about 66 degrees apart.
    static Z3DView::Color RegionColor(int r);

private:
    std::unique_ptr<const ZTools::FemModel> modelCopy;

public:
    const ZTools::FemModel& model;
    std::unique_ptr<DisplayObject> display;
    /// 0 black, 1 white.
    ZTools::ObsValue<int> meshColor{0};
    std::unique_ptr<SurfaceFaces> surface;
    std::unique_ptr<ZTools::GeomRecon> geometry;
    /// Not owned; when set, BuildSurface shows its progress on it.
    Z3DProgressDialog* progress = nullptr;

private:
    ZTools::List<ZTools::Trivex> FacePositions(const SurfaceFaces::Face& face) const;
};
