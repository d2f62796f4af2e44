#pragma once
// The pickable boundary of a solid FE model: its exterior element faces, the
// selectable surfaces made of them and the selection counts the surface
// selection views show and hand back. Knows nothing of widgets.
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "core/crop/DisplayManager.h"

#include <functional>
#include <memory>
#include <utility>

namespace ZTools {
class FemModel;
}

namespace ZTools {

/// Nearest face hit by a pick ray: a box test against cached per-face boxes,
/// then the plane and point-in-polygon test. Faces are given by count and a
/// corner accessor; returns the face index or -1. A later face at an equal
/// distance does not replace an earlier one.
int PickNearestFace(int faceCount, const std::function<const List<int>&(int)>& corners,
                    const Dict<int, Trivex>& positions, const Z3DView::PickRay& ray, Dict<int, Trivex>& boxMax,
                    Dict<int, Trivex>& boxMin);

/// Unit normal of (P2 - P1) x (P0 - P1) over a face's first three corners; zero
/// for a degenerate face or one whose corners have no position.
Trivex FaceCornerPlaneNormal(const List<int>& corners, const Dict<int, Trivex>& positions);

/// Every node (corners, then mid-side nodes) of the element face a face code
/// names: element id = code / 10, local face = code mod 10. Empty for an
/// element the model lacks, a face its class does not have or a short node list.
List<int> FaceCodeNodes(const FemModel& model, int code);

class SurfFaces {
public:
    struct Face {
        /// Corner node ids in the element's face-table order; no mid-side nodes.
        List<int> corners;
        int faceCode = -1;
        bool inSurface = false;
        /// Selected surfaces holding the face; selected while above 0.
        int count = 0;
    };

    SurfFaces() = default;
    SurfFaces(const SurfFaces&) = delete;
    SurfFaces& operator=(const SurfFaces&) = delete;

    void SetModel(const FemModel* model);
    /// Rebuilds the face table from the model's solids. The surfaces, node
    /// counts and pick caches of an earlier table are discarded with it, since
    /// they index faces by position.
    void BuildFaces(const FemModel& model);
    /// Groups the candidate faces across smooth edges into new surfaces;
    /// returns (first new surface, one past the last).
    std::pair<int, int> GroupFaces(const Dict<int, int>& nodes, bool allCorners);
    /// Appends one surface of the candidate faces carrying the given nodes too.
    int AddSurfaceFromNodes(const Dict<int, int>& nodes, bool allCorners, bool takeFaces);
    void SetSurfaceSelected(int surface, bool on);
    void SelectAll();
    void ClearSelection();
    void SelectNode(int node);
    void SelectNodes(const List<int>& nodes);
    /// Appends one selected surface of the faces with these codes (a code
    /// listed twice counts twice; unknown codes are skipped).
    void SelectFaceCodes(const List<int>& codes);
    /// The codes of the selected faces, in face order. Selected faces of
    /// elements too large for a face code are left out, with one warning
    /// saying how many.
    void SelectedFaceCodes(List<int>& out) const;
    void SelectedNodes(List<int>& out) const;
    /// The lowest surface holding the nearest face hit, or -1.
    int PickSurface(const Z3DView::PickRay& ray);
    bool IsSurfaceSelected(int surface) const;
    void CollectEdges(Dict<Pair<int, int>, int>& edges) const;
    bool FindSliverFaces(double ratio, List<int>& nodes) const;

    const List<Face>& Faces() const { return faces; }
    int SurfaceCount() const { return surfaces.Count(); }
    const Dict<int, int>& SurfaceFaces(int surface) const { return surfaces[surface]; }
    const Dict<int, int>& NodeCounts() const { return nodeCounts; }
    const Dict<int, Trivex>& NodePositions() const { return nodePositions; }

private:
    List<int> CandidateFaces(const Dict<int, int>& nodes, bool allCorners) const;
    Trivex GroupingNormal(const Face& face) const;
    int AppendSurface(bool selected);

    const double groupingAngle = 150.0;
    List<Face> faces;
    List<Dict<int, int>> surfaces;
    List<Dict<int, int>> surfaceNodes;
    Dict<int, int> nodeCounts;
    Dict<int, Trivex> nodePositions;
    List<bool> surfaceFlags;
    std::unique_ptr<Dict<int, Trivex>> boxMax;
    std::unique_ptr<Dict<int, Trivex>> boxMin;
    const FemModel* model = nullptr;
};

} // namespace ZTools
