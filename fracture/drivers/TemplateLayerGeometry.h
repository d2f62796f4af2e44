#pragma once
#include "base/Assert.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "records/TemplateNodes.h"

namespace ZTools {

class FemModel;
class FemResults;
class ModelMaterials;

/// The three node planes of one layer of a crack template: plane 0 (first
/// corner plane), plane 1 (mid plane), plane 2 (second corner plane), each
/// with its node ids and their model positions. In a corner plane index 0 is
/// the front node and ring r holds a radial row of nc + 1 mid-side nodes and
/// an arc of 2nc + 1 nodes; in the mid plane index 0 is the front node and
/// ring r one row of nc + 1 nodes. Node line k (0 .. nc) runs radially; on a
/// full template lines 0 and nc are the two crack faces, on a half template
/// line 0 lies in the crack plane ahead and line nc on the crack face.
struct LayerPlanes {
    List<int> ids[3];
    List<Trivex> positions[3];
};

/// Nodes of a corner plane and of a mid plane of a template with nc elements
/// around and that many rings.
int CornerPlaneCount(int nc, int rings);
int MidPlaneCount(int nc, int rings);

/// Cuts a crack front's template node list into layers of three planes:
/// (num_layers − 1)/2 layers sharing corner planes when `stride` is 1, else
/// num_layers/3 layers of their own three planes, and at least one. A plane
/// takes its stride of entries when the record gives one that holds the plane.
/// False, with `layers` empty, when the template has fewer than two elements
/// around or fewer rings than `minRings`, or its node list is shorter than the
/// layers need or names a node the model lacks.
bool CutTemplateLayers(const FemModel& model, const TemplateNodesFront& front, int minRings,
                       List<LayerPlanes>& layers);

/// The plane (0, 1, 2) and the index in that plane of node k (0 .. 19, in the
/// 20-node brick class's order) of the j-th ring-2 brick (from line j to line
/// j + 1); index 0 for any other k.
int BrickNodePlane(int k);
int BrickNodeIndex(int j, int k, int nc);

/// Nodal weights of the virtual crack extension: 1 at a ring-1 wedge's three
/// mid-plane nodes, and at a ring-2 brick's two mid-plane nodes on ring 1.
extern const double kLayerWedgePlateau[15];
extern const double kLayerBrickRamp[20];

/// The section of the first element in the node's element list; -1 for a
/// node on no element.
int FirstElementSection(const FemModel& model, int nodeId);

/// The first element, in storage order of a count table, that holds every
/// listed node (at least two); -1 when none does.
int ElementSharingNodes(const FemModel& model, const List<int>& nodeIds);

/// The geometry of one template layer: its local crack-front axes (origin at
/// the mid-plane front node, x ahead of the front in the crack plane, y the
/// crack-plane normal, z along the front from plane 0 to plane 2), its nodes
/// in those axes, and the materials evaluator turned to them. One per layer,
/// made by the layer steps of the energy-release-rate drivers.
class TemplateLayerGeometry {
public:
    /// Stores the model, results and evaluator (none owned).
    TemplateLayerGeometry(const FemModel& model, const FemResults& results, bool symmetric, int nc, int rings,
                          ModelMaterials& materials);
    virtual ~TemplateLayerGeometry();

    /// The common set-up for a layer: axes and frame, the evaluator's
    /// orientation, reference temperature 0, local positions, front segment.
    void SetUp(const LayerPlanes& planes);

    /// Origin (p1[0]) and axes of the layer's planes: z along the front
    /// segment, x away from the point behind the front (the midpoint of the
    /// mid plane's ring-1 nodes on the crack faces, or on a half template its
    /// ring-1 node on line nc). Zero rows for degenerate geometry.
    static void LocalAxes(const List<Trivex> (&planes)[3], int nc, bool symmetric, Trivex& origin,
                          Trivex (&axes)[3]);
    /// Stores origin and axes; the orientation becomes the axes.
    void SetFrame(const Trivex& origin, const Trivex (&axes)[3]);
    /// Appends A (p − origin) of every node of the three planes to the lists.
    void ToLocal(const Trivex& origin, const List<Trivex> (&planes)[3], List<Trivex> (&out)[3]) const;
    /// Appends A v of every nodal vector of the three planes (a rotation only).
    void DisplacementsToLocal(const List<Trivex> (&vectors)[3], List<Trivex> (&out)[3]) const;
    /// out_k = A in_k for k < n.
    void RotateVectors(const Trivex* in, Trivex* out, int n) const;
    /// A v.
    Trivex ToAxes(const Trivex& v) const;
    /// The area of the virtual crack extension (2/3)|t2 − t0| of the local
    /// front nodes of planes 0 and 2.
    double ExtensionArea() const;

    const FemModel& Model() const { return model_; }
    const FemResults& Results() const { return results_; }
    ModelMaterials& Materials() const { return materials_; }
    bool Symmetric() const { return symmetric_; }
    int Around() const { return nc_; }
    int Rings() const { return rings_; }
    int CornerCount() const { return cornerCount_; }
    int MidCount() const { return midCount_; }
    const Trivex& Origin() const { return origin_; }
    const Trivex (&Axes() const)[3] { return axes_; }
    const Trivex (&Orientation() const)[3] { return orientation_; }
    /// Node positions of the planes in the layer axes.
    const List<Trivex> (&Local() const)[3] { return local_; }
    /// Model positions of the planes (the driver's arrays).
    const List<Trivex> (&Planes() const)[3]
    {
        ZASSERT(planes_ != nullptr);
        return *planes_;
    }
    const Trivex& FrontSegment() const { return frontSegment_; }
    double ReferenceTemperature() const { return referenceTemperature_; }
    void SetReferenceTemperature(double value) { referenceTemperature_ = value; }
    /// The material kind at the front (MaterialKind) as the G-to-K conversions
    /// found it; -1 until then.
    int MaterialKindCode() const { return materialKind_; }
    void SetMaterialKind(int kind) { materialKind_ = kind; }

protected:
    /// Hook of the set-ups between the orientation and the local positions.
    virtual void BeforeLocal() {}

private:
    const FemModel& model_;
    const FemResults& results_;
    bool symmetric_;
    int nc_;
    int rings_;
    int cornerCount_;
    int midCount_;
    ModelMaterials& materials_;
    Trivex origin_;
    Trivex axes_[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Trivex orientation_[3];
    int materialKind_ = -1;
    const List<Trivex> (*planes_)[3] = nullptr;
    List<Trivex> local_[3];
    double referenceTemperature_ = 0.0;
    Trivex frontSegment_;
};

} // namespace ZTools
