#include "mesher/generate/VolumeMesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// A size octree cell as the builder keys it: (level << 57) | code.
struct OctCellKey {
    std::uint64_t value = 0;
    bool operator==(const OctCellKey&) const = default;
    friend std::int32_t DictHash(const OctCellKey& key)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.value)
                                         ^ static_cast<std::uint32_t>(key.value >> 32));
    }
};

// Sum of normals of the faces around a crack vertex.
struct NormalSum {
    Trivex sum;
    int count = 0;
};

} // namespace

void VolumeMesh::FindCoincidentVertices()
{
    coincidentVertices.Clear();
    for (auto entry : vertices)
        entry.value.hasPartners = false;
    if (faces.Count() == 0)
        return;
    double shortest = -1.0;
    // Through the faces' own pointers to their sides: a look-up of each edge by
    // id is a miss in a table of hundreds of thousands.
    for (const auto entry : faces) {
        const Face& face = entry.value;
        for (int i = 0; i < face.CornerCount(); ++i) {
            const Edge& edge = *face.sideEdges[i];
            const double length = edge.start->position.Distance(edge.end->position);
            if (shortest < 0.0 || length < shortest)
                shortest = length;
        }
    }
    const double reach = 0.01 * shortest;
    ZTools::List<ZTools::RangeSearchTree::AABB> boxes;
    for (const auto entry : vertices) {
        ZTools::RangeSearchTree::AABB box;
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = entry.value.position[axis] - reach;
            box.max[axis] = entry.value.position[axis] + reach;
        }
        box.id = entry.key;
        boxes.Append(box);
    }
    ZTools::RangeSearchTree tree;
    tree.Build(boxes.Count(), boxes.begin());
    for (auto entry : vertices) {
        const ZTools::List<int> found = tree.Query(entry.value.position);
        if (found.Count() <= 1)
            continue;
        ZTools::List<Vertex*> partners;
        for (int id : found)
            if (id != entry.key)
                partners.Append(&vertices.Get(id));
        coincidentVertices.Set(entry.key, std::move(partners));
        entry.value.hasPartners = true;
    }
}

void VolumeMesh::PrepareFront()
{
    BuildOctree();
    for (auto entry : faces)
        entry.value.targetSize = octree->SizeAt(entry.value.centroid);

    ZTools::List<ZTools::Pair<Trivex, int>> points;
    for (const auto entry : vertices)
        points.Append({entry.value.position, entry.key});
    vertexTree = ZTools::PointSearchTree::Create(points);

    ZTools::Dict<int, NormalSum> sums;
    for (const auto entry : coincidentVertices)
        for (const Vertex* partner : entry.value)
            sums.Set(partner->id, NormalSum());
    for (const auto entry : faces) {
        const Face& face = entry.value;
        for (int i = 0; i < face.CornerCount(); ++i) {
            if (NormalSum* sum = sums.Find(face.vertices[i]->id)) {
                sum->sum += face.normal;
                sum->count += 1;
            }
        }
    }
    for (const auto entry : sums) {
        const Trivex mean = entry.value.count > 0 ? entry.value.sum / entry.value.count : Trivex();
        vertices.Get(entry.key).direction = mean.Normalized();
    }

    if (faceBoxes.ActiveCount() == 0)
        BuildFaceBoxes();

    // Each side is entered where it first comes; its later faces would only
    // set the same value again, a walk of the table for nothing. An edge is
    // the one of its key, so the edge's id tells what was entered.
    std::vector<char> entered(nextEdgeId, 0);
    for (const auto entry : faces) {
        const Face& face = entry.value;
        const int count = face.CornerCount();
        for (int i = 0; i < count; ++i) {
            const int edgeId = face.sideEdges[i]->id;
            ZASSERT(edgeId > 0 && edgeId < nextEdgeId);
            char& done = entered[edgeId];
            if (done)
                continue;
            done = 1;
            boundaryEdges.Set(ZTools::SortedPair(face.vertices[i]->id, face.vertices[(i + 1) % count]->id), 0);
        }
    }
}

void VolumeMesh::BuildOctree()
{
    Trivex low;
    Trivex high;
    bool first = true;
    for (const auto entry : vertices) {
        const Trivex& p = entry.value.position;
        if (first) {
            low = high = p;
            first = false;
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::fmin(low[axis], p[axis]);
            high[axis] = std::fmax(high[axis], p[axis]);
        }
    }
    const Trivex extent = high - low;
    double edgeLength = 1.01 * std::fmax(extent.x, std::fmax(extent.y, extent.z));
    // A region of one point (or none) still gets a cube that sizes can be read from.
    if (!(edgeLength > 0.0))
        edgeLength = 1.0;
    octree = std::make_unique<AdvOctTree>((low + high) * 0.5, edgeLength);

    ZTools::Dict<OctCellKey, double> recorded;
    for (const auto entry : faces) {
        const Face& face = entry.value;
        const double size = 2.6 * std::sqrt(face.area);
        // A face of no extent asks for no size.
        if (!(size > 0.0))
            continue;
        const AdvOctTree::Cell* cell = octree->InsertSize(face.centroid, size);
        if (!cell)
            continue;
        recorded.Set(OctCellKey{(static_cast<std::uint64_t>(cell->level) << 57) | cell->code}, size);
    }
    octree->SetFinestSize();

    ZTools::Dict<int, int> sizedNodes;
    double largest = -1.0;
    for (const auto entry : recorded) {
        const double size = entry.value;
        const int level = static_cast<int>(entry.key.value >> 57);
        const std::uint64_t code = entry.key.value & ((std::uint64_t{1} << 57) - 1);
        const AdvOctTree::Cell* cell = octree->FindCell(level, code);
        if (!cell)
            continue;
        for (AdvOctTree::Node* node : cell->corners) {
            if (node->size < 0.0 || node->size > size)
                node->size = size;
            sizedNodes.Set(node->id, 0);
        }
        largest = std::fmax(largest, size);
    }
    octree->FillUnsetSizes(largest);
    ZTools::List<int> seeds;
    for (const auto entry : sizedNodes)
        seeds.Append(entry.key);
    octree->GradeSizes(seeds, 3.0);
    octree->StoreCornerSizes();
}

} // namespace Msh3D
