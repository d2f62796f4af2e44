#pragma once
#include "base/Dict.h"
#include "base/Trivex.h"
#include "core/crop/DisplayManager.h"

namespace ZCore {

/// One rule for cutting a local submodel out of an FE model. A crop step asks
/// it either for the class of every node position or, when it uses an element
/// set, for the set.
///
/// Node classes: 0 the node lies on the kept side, 1 on the dropped side, 2
/// within the tolerance of the rule's boundary (which counts as kept).
class Cropper {
public:
    enum NodeClass : int { KeptSide = 0, DroppedSide = 1, OnBoundary = 2 };

    // Croppers are made per action and held through this base, so deleting
    // through it must be defined.
    virtual ~Cropper() = default;

    /// The node class of a position for a tolerance; must not allocate.
    virtual int Classify(const ZTools::Trivex& position, double tolerance) const = 0;
    /// True: an element stays only when none of its corners is on the dropped
    /// side; false: it goes only when all its corners are.
    virtual bool RequireAllNodes() const { return requireAllNodes; }
    /// True when the crop step uses ElementSet instead of node classes.
    virtual bool UsesElementSet() const { return false; }
    /// True: only the set's elements stay; false: the set's elements go.
    virtual bool ElementSetFlag() const { return false; }
    /// The element ids of the rule (keys of the table); null when it has none.
    virtual const ZTools::Dict<int, int>* ElementSet() const { return nullptr; }

    /// True: the rule's inside is kept and its outside dropped; false: the reverse.
    bool keepInside = true;
    bool requireAllNodes = true;

protected:
    Cropper(bool keepInside, bool requireAllNodes) : keepInside(keepInside), requireAllNodes(requireAllNodes) {}
    Cropper(const Cropper&) = default;
    Cropper& operator=(const Cropper&) = default;

    /// The class of a point inside the rule's region: kept or dropped by keepInside.
    int InsideClass() const { return keepInside ? KeptSide : DroppedSide; }
    /// The class of a point outside the rule's region.
    int OutsideClass() const { return keepInside ? DroppedSide : KeptSide; }
};

/// A cropper that the crop view can show: it draws its shape into the
/// display group "cut".
class CropperDisp : public Cropper {
public:
    /// The kinds of cropper the crop panel builds.
    enum Kind : int {
        CartPlane = 1,
        NormalPlane = 3,
        ThreePoint = 4,
        DragBox = 5,
        DragCylinder = 6,
        ElementByElement = 7,
        ByMaterial = 8,
        ByElemGroup = 9,
        FromFile = 10,
    };

    /// Draws the shape over the model's bounding box (centre, half of its
    /// largest side, minimum and maximum corners), shows "cut" and redraws.
    virtual void Draw(Z3DView::DisplayManager& display, const ZTools::Trivex& centre, double halfSize,
                      const ZTools::Trivex& minCorner, const ZTools::Trivex& maxCorner) const = 0;
    /// Takes the shape off the view.
    virtual void Undraw(Z3DView::DisplayManager& display) const = 0;

    int kind = 0;

protected:
    CropperDisp(int kind, bool keepInside, bool requireAllNodes)
        : Cropper(keepInside, requireAllNodes), kind(kind)
    {
    }
};

/// The display group of a cropper's shape.
inline constexpr const char* kCutGroup = "cut";
/// The colour of a cropper's translucent faces, drawn at opacity kCutOpacity.
inline constexpr Z3DView::Color kCutColor{0.0F, 0.0F, 0.8F, 1.0F};
inline constexpr double kCutOpacity = 0.3;

/// Hides "cut" and redraws: the Undraw of the shape croppers.
void HideCut(Z3DView::DisplayManager& display);
/// Shows "cut" and redraws: the end of every Draw.
void ShowCut(Z3DView::DisplayManager& display);

} // namespace ZCore
