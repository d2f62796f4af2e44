#pragma once
// The crop model with a 3-D display of its own: the exterior faces of the
// retained elements, a preview that colours them by what the cropper being
// built would keep, the cropper's shape, the outline of the model as first
// loaded, a reference point and the model's shell and beam elements drawn for
// reference.
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "core/crop/CropModel.h"
#include "core/crop/Cropper.h"
#include "geometry/ExteriorFaces.h"

#include <memory>

class DisplayObject;

class CropModelDisp : public ZCore::CropModel {
public:
    /// The face of a previewed element the cropper keeps, and of one it drops.
    static constexpr Z3DView::Color kKeptColor{0.99F, 0.4F, 0.5F, 1.0F};
    static constexpr Z3DView::Color kDroppedColor{0.95F, 0.95F, 0.95F, 1.0F};
    static constexpr Z3DView::Color kReferenceColor{1.0F, 0.0F, 0.0F, 1.0F};

    explicit CropModelDisp(const ZTools::FemModel* model = nullptr);
    ~CropModelDisp() override;

    /// A new model copy (null changes nothing): the outline is taken anew.
    void SetModel(const ZTools::FemModel* model);
    /// One crop step, then the display of what is left.
    void Crop(const ZCore::Cropper& cropper);
    bool Undo();
    bool Redo();
    /// Shows which exterior faces the cropper would keep.
    void Preview(const ZCore::CropperDisp& cropper);
    /// The reference shell and beam elements ("shell") shown or hidden.
    void ShowShell();
    void HideShell();
    /// Marks the point in "ref" and keeps it for later previews.
    void SetReferencePoint(const ZTools::Trivex& point);
    /// The position of a node of the model; false without one.
    bool GetNodeCoord(int nodeId, ZTools::Trivex& position) const;
    /// The element whose exterior face the segment meets first, or -1; the
    /// widths widen the search box at the two ends.
    int PickElement(const ZTools::Trivex& start, const ZTools::Trivex& end, double startWidth, double endWidth);

    DisplayObject& Display() { return *display; }
    /// Retained elements with an exterior face, to their corner node ids.
    const ZTools::Dict<int, ZTools::List<int>>& BoundaryElements() const { return boundaryElements; }
    /// Of the last preview: boundary element id to whether it is kept.
    const ZTools::Dict<int, bool>& PreviewKept() const { return previewKept; }
    const ZTools::ExteriorFaces* Faces() const { return exteriorFaces.get(); }
    /// Whether the model has shell or beam elements drawn for reference.
    bool HasReferenceElements() const { return hasReferenceElements; }

    bool showElementEdges = true;
    bool showOutline = false;
    bool showReferencePoint = false;
    ZTools::Trivex referencePoint;
    Z3DView::Color shellPolygonColor{1.0F, 1.0F, 1.0F, 1.0F};
    Z3DView::Color shellLineColor{0.8F, 0.8F, 0.8F, 1.0F};

private:
    void Rebuild();
    void BuildShellGroup();
    /// Segments between consecutive corners (closed) and, when asked, the polygon.
    void AddFace(const ZTools::ExteriorFaces::FaceRecord& face, bool edges);
    void DrawReferenceMarker();
    void DrawOutline();
    void DeleteCropGroups();
    ZTools::Trivex Position(int node) const;
    int NodeClass(int node) const;

    ZTools::Dict<int, ZTools::List<int>> boundaryElements;
    ZTools::Dict<int, bool> previewKept;
    std::unique_ptr<ZTools::Dict<int, ZTools::Trivex>> faceBoxMin;
    std::unique_ptr<ZTools::Dict<int, ZTools::Trivex>> faceBoxMax;
    std::unique_ptr<ZTools::ExteriorFaces> exteriorFaces;
    std::unique_ptr<ZTools::ExteriorFaces> initialFaces;
    std::unique_ptr<DisplayObject> display;
    /// Solver element type names of reference elements to their corner
    /// count; negative: a line drawn as one segment.
    ZTools::Dict<ZTools::String, int> elementTypeCorners;
    bool hasReferenceElements = false;
};
