/*
 * Copies a finite element model and builds the structures that answer queries about it.
 * Construction boxes the elements into a search tree, lists the elements at each node, derives a
 * second model from the outer faces, and then gives that model its own lists and tree. The surface
 * steps read surfaceModel, so they must follow the step that makes it. Both tree steps update the
 * same minElemSize and maxElemSize. The id queries return false for an unknown id.
 */
#include "transforms/MeshTools.h"

#include "femodel/ElemClass.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"
#include "femodel/SurfElemClass.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// The box of a set of positions grown on every side by a tenth of its
// diagonal; the diagonal before growth goes to `diagonal`.
RangeSearchTree::AABB GrownBox(int id, const Trivex& low, const Trivex& high, double& diagonal)
{
    diagonal = low.Distance(high);
    RangeSearchTree::AABB box;
    // The margin is the same on all three axes, so a flat element still gets a box with thickness.
    // For corners (0,0,0) and (3,4,0) the diagonal is 5 and the margin 0.5, giving -0.5 to 3.5,
    // -0.5 to 4.5 and -0.5 to 0.5.
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = low[axis] - 0.1 * diagonal;
        box.max[axis] = high[axis] + 0.1 * diagonal;
    }
    box.id = id;
    return box;
}

// Component by component rather than through the axis index, which the
// optimiser does not fold out of the loop: a location widens a box per node.
inline void Widen(Trivex& low, Trivex& high, const Trivex& position)
{
    low.x = std::min(low.x, position.x);
    low.y = std::min(low.y, position.y);
    low.z = std::min(low.z, position.z);
    high.x = std::max(high.x, position.x);
    high.y = std::max(high.y, position.y);
    high.z = std::max(high.z, position.z);
}

// Boxes of every element of a model whose nodes all exist; the caller has
// checked them or knows them present.
List<RangeSearchTree::AABB> ElemBoxes(const FemModel& model, double* minSize, double* maxSize)
{
    List<RangeSearchTree::AABB> boxes;
    for (const auto& entry : model.elems) {
        const Fem::Elem& elem = entry.value;
        bool first = true;
        Trivex low, high;
        for (int id : elem.nodes) {
            const Fem::Node* node = model.nodes.Find(id);
            if (!node)
                continue;
            // The first node found seeds both corners; starting from a fixed point instead would
            // stretch the box towards that point.
            if (first) {
                low = high = node->position;
                first = false;
            } else {
                Widen(low, high, node->position);
            }
        }
        // An element with no node found has no position, so it gets no box and does not touch the
        // sizes.
        if (first)
            continue;
        double diagonal = 0.0;
        boxes.Append(GrownBox(elem.id, low, high, diagonal));
        // Sizes are merged into what the caller already holds, not reset, so successive calls
        // accumulate. They use the diagonal before growth.
        if (maxSize)
            *maxSize = std::max(*maxSize, diagonal);
        if (minSize)
            *minSize = std::min(*minSize, diagonal);
    }
    return boxes;
}

// Returns true even when the map has no list for the id: the callers have already established that
// the node exists, and a node without elements is a valid, empty answer.
bool CopyIds(const FemModel::IdListMap& map, int id, List<int>& out)
{
    const auto* ids = map.Find(id);
    out.Clear();
    if (ids && *ids)
        out = **ids;
    return true;
}

// The surface element type of a face: a line, or a triangle or
// quadrilateral by node count.
int SurfaceTypeOf(const Fem::Face& face)
{
    // The flag is tested before the node count, since a line with three nodes would otherwise be
    // typed 12.
    if (face.flag)
        return 16;
    switch (face.nodes.Count()) {
    case 3:
        return 12;
    case 4:
        return 14;
    case 6:
        return 13;
    default:
        return 15;
    }
}

} // namespace

MeshTools::MeshTools(const FemModel& source, FemResults* sourceResults) : FemModel(source), results(sourceResults)
{
    BuildSearchStructures();
}

MeshTools::MeshTools(const FemModel& source) : MeshTools(source, nullptr) {}

MeshTools::~MeshTools() = default;

void MeshTools::BuildSearchStructures()
{
    BuildElemTree();
    BuildNodeElemMap(*this, nodeElems);
    BuildSurfaceModel();
    BuildNodeElemMap(*surfaceModel, surfNodeElems);
    BuildSurfElemTree();
    CollectMidsideNodes(midsideNodes);
    surfaceModel->CollectMidsideNodes(surfMidsideNodes);
}

// Turns positions into the corners of their grown box. An empty list starts both corners from a
// default Trivex; the id -1 is only a filler, as just the bounds are taken from the box.
void MeshTools::GrownBounds(const List<Trivex>& positions, Trivex& low, Trivex& high)
{
    low = high = positions.Count() > 0 ? positions[0] : Trivex();
    for (const Trivex& position : positions)
        Widen(low, high, position);
    double diagonal = 0.0;
    const RangeSearchTree::AABB box = GrownBox(-1, low, high, diagonal);
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = box.min[axis];
        high[axis] = box.max[axis];
    }
}

void MeshTools::BuildElemTree()
{
    // Every node an element names (an empty place, 0, apart) must exist;
    // otherwise no tree is built and point queries find nothing.
    for (const auto& entry : elems) {
        const Fem::Elem& elem = entry.value;
        for (int i = 0; i < elem.nodes.Count(); ++i) {
            const int id = elem.nodes[i];
            // Only places after the first may be empty. A 0 in the first place is looked up like
            // any other id and stops the build if the model has no node 0.
            if (i > 0 && id == 0)
                continue;
            if (!nodes.Contains(id)) {
                FemWarning("Invalid node ID %d", id);
                return;
            }
        }
    }
    elemTree = RangeSearchTree::Create(ElemBoxes(*this, &minElemSize, &maxElemSize));
}

// Adds to the target without clearing it. Empty places collect under key 0, which the queries
// screen out by checking that the node exists first.
void MeshTools::BuildNodeElemMap(const FemModel& model, IdListMap& target)
{
    for (const auto& entry : model.elems) {
        const Fem::Elem& elem = entry.value;
        for (int nodeId : elem.nodes) {
            ClonePtr<List<int>>* list = target.Find(nodeId);
            if (!list) {
                target.Set(nodeId, ClonePtr<List<int>>(std::make_unique<List<int>>()));
                list = target.Find(nodeId);
            }
            List<int>& ids = **list;
            // An element may name the same node more than once; it is still listed once.
            if (std::find(ids.begin(), ids.end(), elem.id) == ids.end())
                ids.Append(elem.id);
        }
    }
}

void MeshTools::BuildSurfaceModel()
{
    surfaceModel = std::make_unique<FemModel>();

    // A face met twice is shared by two elements (unless their nonzero
    // property ids differ) and so lies inside.
    Dict<Face, int> exterior;
    // Parity decides what stays: one meeting stores the face, a second removes it, a third stores
    // it again with the latest code.
    const auto toggle = [&exterior](const Face& face, int faceId) {
        if (exterior.Contains(face))
            exterior.Remove(face);
        else
            exterior.Set(face, faceId);
    };
    for (const auto& entry : elems) {
        const Fem::Elem& elem = entry.value;
        const ElemClass* solidClass = nullptr;
        const SurfElemClass* surfClass = nullptr;
        const int kind = ElemClassOf(elem.type, solidClass, surfClass);
        if (kind != Fem::KindSolid && kind != Fem::KindPlanar)
            continue;
        for (int f = 0; f < solidClass->FaceCount(); ++f) {
            const int count = solidClass->FaceNodeCount(f);
            const int* local = solidClass->FaceNodes(f);
            // A local number beyond the element's own node list becomes 0, so a short list is not
            // read past its end.
            List<int> faceNodes;
            for (int i = 0; i < count; ++i)
                faceNodes.Append(local[i] < elem.nodes.Count() ? elem.nodes[local[i]] : 0);
            const std::uint8_t planar = kind == Fem::KindPlanar ? 1 : 0;
            toggle(Face(count, faceNodes.begin(), elem.propId, planar), Fem::FaceCode(elem.id, f));
        }
    }
    // A surface element enters the same toggle as a single face with index 0; one whose class has
    // no sides is flagged as a line.
    for (const auto& entry : elems) {
        const Fem::Elem& elem = entry.value;
        const ElemClass* solidClass = nullptr;
        const SurfElemClass* surfClass = nullptr;
        if (ElemClassOf(static_cast<Fem::ElemType>(elem.type), solidClass, surfClass) != Fem::KindSurface)
            continue;
        const int count = std::min(surfClass->NodeCount(), elem.nodes.Count());
        const std::uint8_t line = surfClass->SideCount() == 0 ? 1 : 0;
        toggle(Face(count, elem.nodes.begin(), elem.propId, line), Fem::FaceCode(elem.id, 0));
    }

    for (const auto& entry : exterior) {
        const Face& face = entry.key;
        // A face with a node the model lacks is left out whole.
        bool complete = true;
        for (int id : face.nodes)
            complete = complete && nodes.Contains(id);
        if (!complete)
            continue;
        // The face code becomes the element id in surfaceModel, so SurfElemNodes expects such
        // codes, not ids of the source elements. Nodes keep their ids, and one shared by several
        // faces is added once.
        surfaceModel->AddElem(entry.value, face.tag, SurfaceTypeOf(face), face.nodes);
        for (int id : face.nodes)
            if (!surfaceModel->nodes.Contains(id))
                surfaceModel->AddNode(id, nodes.Get(id));
    }

    for (const auto& entry : materials)
        surfaceModel->AddMatProps(entry.key, entry.value.name) = entry.value;
    // Carried over whole, so entries may refer to nodes inside the body that surfaceModel does not
    // hold.
    for (const auto& entry : mpcs)
        surfaceModel->AddMpc(entry.key, entry.value);
    for (const auto& entry : cpSets)
        surfaceModel->AddCpSet(entry.value);
}

// Needs no node check, because incomplete faces were left out of surfaceModel. Faces count towards
// the shared sizes too: a unit cube has diagonal 1.732 but its faces 1.414, which can lower the
// minimum.
void MeshTools::BuildSurfElemTree()
{
    surfElemTree = RangeSearchTree::Create(ElemBoxes(*surfaceModel, &minElemSize, &maxElemSize));
}

// Passes null for both sizes to skip measuring. Nothing is checked here: a missing node is simply
// left out of its element's box.
std::unique_ptr<RangeSearchTree> BuildElemBoxTree(const FemModel& model)
{
    return RangeSearchTree::Create(ElemBoxes(model, nullptr, nullptr));
}

// On false the output list is left untouched; on true its old content is replaced, possibly by
// nothing.
bool MeshTools::ElemsOfNode(int nodeId, List<int>& elemIds) const
{
    return nodes.Contains(nodeId) && CopyIds(nodeElems, nodeId, elemIds);
}

bool MeshTools::SurfElemsOfNode(int nodeId, List<int>& elemIds) const
{
    return surfaceModel->nodes.Contains(nodeId) && CopyIds(surfNodeElems, nodeId, elemIds);
}

bool MeshTools::SurfElemNodes(int surfElemId, List<int>& nodeIds) const
{
    const Fem::Elem* elem = surfaceModel->elems.Find(surfElemId);
    if (!elem)
        return false;
    nodeIds = elem->nodes;
    return true;
}

bool MeshTools::ElemNodes(int elemId, List<int>& nodeIds) const
{
    const Fem::Elem* elem = elems.Find(elemId);
    if (!elem)
        return false;
    // The list is copied as stored, so empty places appear in it as 0.
    nodeIds = elem->nodes;
    return true;
}

bool MeshTools::HasSurfNode(int nodeId) const
{
    return surfaceModel->nodes.Contains(nodeId);
}

} // namespace ZTools
