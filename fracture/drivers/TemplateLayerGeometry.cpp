/*
 * Cuts a front's flat list of template nodes into layers of three node planes, and gives each
 * layer a local frame in which its coordinates and vectors are expressed. CutTemplateLayers fills
 * the planes, SetUp derives the frame from one layer and stores its local coordinates, and the
 * rotation and area methods then work from that stored state, so SetUp must run first for every
 * layer. The index functions map element nodes to the same plane numbering. Free helpers find the
 * section of a node's element and the element shared by several nodes.
 */
#include "fracture/drivers/TemplateLayerGeometry.h"

#include "base/Dict.h"
#include "femodel/FemModel.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>

namespace ZTools {

// One value per wedge node: 1 at nodes 12 to 14, which WedgeNodePlane places on the mid plane, and
// 0 on both corner planes.
const double kLayerWedgePlateau[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
// Nodes 9 and 11 are the mid-plane ring-1 nodes a brick shares with the wedges, so the value meets
// the wedge's 1 there and falls to 0 at ring 2.
const double kLayerBrickRamp[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};

// Each ring adds nc + 1 radial nodes and 2 * nc + 1 arc nodes; the final 1 is the front node. For
// nc = 8 and 2 rings that is 2 * 26 + 1 = 53.
int CornerPlaneCount(int nc, int rings)
{
    return rings * (3 * nc + 2) + 1;
}

// Only the nc + 1 line nodes of each ring lie here, plus the front node: 2 * 9 + 1 = 19 for nc = 8
// and 2 rings.
int MidPlaneCount(int nc, int rings)
{
    return rings * (nc + 1) + 1;
}

namespace {

/// Reads one plane of `count` nodes at `offset`; false for an id the model lacks.
bool ReadLayerPlane(const FemModel& model, const List<int>& nodes, int offset, int count, List<int>& ids,
                    List<Trivex>& positions)
{
    for (int i = 0; i < count; ++i) {
        const int id = nodes[offset + i];
        const FemModel::Node* node = model.nodes.Find(id);
        if (node == nullptr)
            return false;
        ids.Append(id);
        positions.Append(node->position);
    }
    return true;
}

} // namespace

// `layers` is emptied first and again on failure, so a false return never leaves a partial result.
bool CutTemplateLayers(const FemModel& model, const TemplateNodesFront& front, int minRings,
                       List<LayerPlanes>& layers)
{
    layers = List<LayerPlanes>();
    const int nc = front.num_circ - 1;
    const int rings = front.num_rings;
    if (nc < 2 || rings < std::max(minRings, 1))
        return false;
    const int cornerCount = CornerPlaneCount(nc, rings);
    const int midCount = MidPlaneCount(nc, rings);
    // Entries a plane occupies: the record's stride where it holds the plane.
    const int cornerStep = front.corner_stride >= cornerCount ? front.corner_stride : cornerCount;
    // A stride too small for the plane is ignored and the planes are taken as packed.
    const int midStep = front.mid_stride >= midCount ? front.mid_stride : midCount;
    const bool shared = front.stride == 1;
    // Shared corner planes make n layers out of 2n + 1 planes, separate ones out of 3n, so 5
    // shared or 6 separate planes both give 2 layers.
    const int count = std::max(1, shared ? (front.num_layers - 1) / 2 : front.num_layers / 3);
    // The last plane is read only up to its nodes, not its whole stride.
    const long long perLayer = shared ? midStep + cornerStep : 2LL * cornerStep + midStep;
    // Checked before any read. With 53 and 19 nodes per plane, 2 shared layers need 53 + 19 + 53 +
    // 72 = 197 entries, and 2 separate ones 250.
    const long long needed = cornerStep + midStep + cornerCount + (count - 1) * perLayer;
    if (needed > front.nodes.Count())
        return false;

    int offset = 0;
    for (int layer = 0; layer < count; ++layer) {
        layers.AppendDefault();
        LayerPlanes& planes = layers[-1];
        bool ok = true;
        // A shared first plane is copied from the previous layer and takes no entries, so the
        // offset stays at this layer's mid plane.
        if (layer > 0 && shared) {
            const LayerPlanes& previous = layers[-2];
            planes.ids[0] = previous.ids[2];
            planes.positions[0] = previous.positions[2];
        } else {
            ok = ReadLayerPlane(model, front.nodes, offset, cornerCount, planes.ids[0], planes.positions[0]);
            offset += cornerStep;
        }
        ok = ok && ReadLayerPlane(model, front.nodes, offset, midCount, planes.ids[1], planes.positions[1]);
        offset += midStep;
        ok = ok && ReadLayerPlane(model, front.nodes, offset, cornerCount, planes.ids[2], planes.positions[2]);
        offset += cornerStep;
        if (!ok) {
            layers = List<LayerPlanes>();
            return false;
        }
    }
    return true;
}

// Outside 8 to 11, nodes k and k + 1 for even k face each other across the layer, which is why
// BrickNodeIndex gives both the same index.
int BrickNodePlane(int k)
{
    // Corners and mid-sides of the first corner plane at even k below 8 and
    // k = 12, 14, 16, 18; the second corner plane at odd k; the mid plane 8 to 11.
    if (k >= 8 && k <= 11)
        return 1;
    return k % 2 == 0 ? 0 : 2;
}

int BrickNodeIndex(int j, int k, int nc)
{
    switch (k) {
    case 0: case 1: return 4 * nc + 2 * j + 4;    // ring-2 arc corner of line j
    case 2: case 3: return nc + 2 * j + 2;        // ring-1 arc corner of line j
    case 4: case 5: return 4 * nc + 2 * j + 6;    // ring-2 arc corner of line j + 1
    case 6: case 7: return nc + 2 * j + 4;        // ring-1 arc corner of line j + 1
    case 8: return nc + j + 2;                    // mid-plane ring 2, line j
    case 9: return j + 1;                         // mid-plane ring 1, line j
    case 10: return nc + j + 3;                   // mid-plane ring 2, line j + 1
    case 11: return j + 2;                        // mid-plane ring 1, line j + 1
    case 12: case 13: return 3 * nc + j + 3;      // ring-2 radial node of line j
    case 14: case 15: return 3 * nc + j + 4;      // ring-2 radial node of line j + 1
    case 16: case 17: return 4 * nc + 2 * j + 5;  // ring-2 arc mid-side
    case 18: case 19: return nc + 2 * j + 3;      // ring-1 arc mid-side
    default: return 0;
    }
}

// Returns -1 when the node belongs to no element or the element is unknown.
int FirstElementSection(const FemModel& model, int nodeId)
{
    model.BuildNodeElemMap();
    const auto* list = model.nodeElemMap.Find(nodeId);
    if (list == nullptr || !*list || (*list)->Count() == 0)
        return -1;
    const FemModel::Elem* element = model.elems.Find((**list)[0]);
    return element ? element->propId : -1;
}

// Starts from the elements of the first node and drops those the next nodes do not share. The
// first node is not counted, so after node j a candidate needs j hits.
int ElementSharingNodes(const FemModel& model, const List<int>& nodeIds)
{
    if (nodeIds.Count() < 2)
        return -1;
    model.BuildNodeElemMap();
    auto elementsOf = [&model](int node) -> const List<int>* {
        const auto* list = model.nodeElemMap.Find(node);
        return list != nullptr && *list ? &**list : nullptr;
    };
    Dict<int, int> counts;
    if (const List<int>* first = elementsOf(nodeIds[0]))
        for (int element : *first)
            counts.Set(element, 0);
    auto countAndPrune = [&](int node, int least) {
        if (const List<int>* elements = elementsOf(node))
            for (int element : *elements)
                if (int* count = counts.Find(element))
                    ++*count;
        List<int> drop;
        for (auto entry : counts)
            if (entry.value < least)
                drop.Append(entry.key);
        for (int element : drop)
            counts.Remove(element);
    };
    countAndPrune(nodeIds[1], 1);
    // Stops once a single candidate is left; the remaining nodes are then not compared with it.
    for (int j = 2; j < nodeIds.Count() && counts.Count() > 1; ++j)
        countAndPrune(nodeIds[j], j);
    // Returns the first remaining candidate; -1 follows only when none survived.
    for (auto entry : counts)
        return entry.key;
    return -1;
}

// The two plane counts equal CornerPlaneCount and MidPlaneCount for the same nc and rings.
TemplateLayerGeometry::TemplateLayerGeometry(const FemModel& model, const FemResults& results, bool symmetric,
                                             int nc, int rings, ModelMaterials& materials)
    : model_(model), results_(results), symmetric_(symmetric), nc_(nc), rings_(rings),
      cornerCount_((rings - 1) * (3 * nc + 2) + 3 * nc + 3), midCount_((rings - 1) * (nc + 1) + nc + 2),
      materials_(materials)
{
}

TemplateLayerGeometry::~TemplateLayerGeometry() = default;

void TemplateLayerGeometry::SetUp(const LayerPlanes& planes)
{
    Trivex origin;
    Trivex axes[3];
    LocalAxes(planes.positions, nc_, symmetric_, origin, axes);
    SetFrame(origin, axes);
    // Only a pointer is kept, so the caller's planes must outlive the use of this layer.
    planes_ = &planes.positions;
    FullTensor orientation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            orientation[3 * i + j] = axes_[i][j];
    materials_.SetOrientation(orientation);
    referenceTemperature_ = 0.0;
    // Runs with the frame and material orientation in place but before the local coordinates are
    // rebuilt.
    BeforeLocal();
    // ToLocal appends, so the previous layer's coordinates have to go first.
    for (List<Trivex>& list : local_)
        list = List<Trivex>();
    ToLocal(origin_, planes.positions, local_);
    frontSegment_ = planes.positions[2][0] - planes.positions[0][0];
}

void TemplateLayerGeometry::LocalAxes(const List<Trivex> (&planes)[3], int nc, bool symmetric, Trivex& origin,
                                      Trivex (&axes)[3])
{
    origin = planes[1][0];
    // Entries 1 and nc + 1 are the ring-1 nodes on the first and last line. Their midpoint lies
    // behind the front; a symmetric template uses the last line alone.
    const Trivex behind = symmetric ? planes[1][nc + 1] : (planes[1][1] + planes[1][nc + 1]) * 0.5;
    const Trivex z = (planes[2][0] - planes[0][0]).Normalized();
    const Trivex ahead = (origin - behind).Normalized();
    // With z = (0, 0, 1) and ahead = (1, 0, 0), y is (0, 1, 0) and x comes out as (1, 0, 0).
    // Recomputing x from y and z makes it perpendicular to z even when `ahead` is not.
    const Trivex y = z.Cross(ahead).Normalized();
    axes[0] = y.Cross(z).Normalized();
    axes[1] = y;
    axes[2] = z;
}

void TemplateLayerGeometry::SetFrame(const Trivex& origin, const Trivex (&axes)[3])
{
    origin_ = origin;
    for (int i = 0; i < 3; ++i)
        axes_[i] = orientation_[i] = axes[i];
}

Trivex TemplateLayerGeometry::ToAxes(const Trivex& v) const
{
    return Trivex(axes_[0].Dot(v), axes_[1].Dot(v), axes_[2].Dot(v));
}

void TemplateLayerGeometry::ToLocal(const Trivex& origin, const List<Trivex> (&planes)[3],
                                    List<Trivex> (&out)[3]) const
{
    for (int p = 0; p < 3; ++p)
        for (const Trivex& position : planes[p])
            out[p].Append(ToAxes(position - origin));
}

// Unlike positions, displacements are only rotated; subtracting the origin would falsify them.
void TemplateLayerGeometry::DisplacementsToLocal(const List<Trivex> (&vectors)[3], List<Trivex> (&out)[3]) const
{
    for (int p = 0; p < 3; ++p)
        for (const Trivex& v : vectors[p])
            out[p].Append(ToAxes(v));
}

// Each result is complete before it is stored, so `in` and `out` may be the same array.
void TemplateLayerGeometry::RotateVectors(const Trivex* in, Trivex* out, int n) const
{
    for (int k = 0; k < n; ++k)
        out[k] = ToAxes(in[k]);
}

// Area under a parabola that is 0 at both corner planes and 1 in the middle: a layer of length 3
// gives 2.
double TemplateLayerGeometry::ExtensionArea() const
{
    return 2.0 / 3.0 * (local_[2][0] - local_[0][0]).Length();
}

} // namespace ZTools
