/*
 * Finds the outer faces of a solid mesh by toggling: the element methods feed their faces from an
 * ElemTopology table to AddFace, which enters a node set or, when it is already present, takes it
 * out. A face is spread over faceNodes, faceCodes and faceElements under one index, and
 * faceIndexByKey leads from the node set to that index, so the four must change together. The two
 * edge builders read faceNodes and therefore belong after the last element has been added.
 */
#include "geometry/ExteriorFaces.h"

#include "base/FaceCode.h"
#include "geometry/ElemTopology.h"

#include <utility>

namespace ZTools {

namespace {

void AddElementFaces(ExteriorFaces& faces, int element, const List<int>& nodes, const ElemTopology& table)
{
    for (int face = 0; face < table.faceCount; ++face)
        faces.AddFace(element, nodes, table.faces[face].corners, table.faces[face].count, face);
}

// Neighbouring faces may run along a shared edge in opposite directions; ordering the ends gives
// both the same key, so (9, 4) and (4, 9) become {4, 9}.
ExteriorFaces::EdgeKey OrderedEdge(int nodeA, int nodeB)
{
    return nodeA <= nodeB ? ExteriorFaces::EdgeKey{nodeA, nodeB} : ExteriorFaces::EdgeKey{nodeB, nodeA};
}

} // namespace

ExteriorFaces::ExteriorFaces(int tagValue) : tag(tagValue) {}

void ExteriorFaces::AddTet(int element, const List<int>& nodes)
{
    AddElementFaces(*this, element, nodes, ElemTopology::Tetrahedron());
}

void ExteriorFaces::AddPyramid(int element, const List<int>& nodes)
{
    AddElementFaces(*this, element, nodes, ElemTopology::Pyramid());
}

void ExteriorFaces::AddWedge(int element, const List<int>& nodes)
{
    AddElementFaces(*this, element, nodes, ElemTopology::Wedge());
}

void ExteriorFaces::AddBrick(int element, const List<int>& nodes)
{
    AddElementFaces(*this, element, nodes, ElemTopology::Hexahedron());
}

void ExteriorFaces::AddFace(int element, const List<int>& nodes, const int* row, int count, int localFace)
{
    ZASSERT(count == 3 || count == 4);
    FaceRecord record;
    int sorted[4] = {-1, -1, -1, -1};
    for (int k = 0; k < count; ++k) {
        ZASSERT(row[k] >= 0 && row[k] < nodes.Count());
        // The record keeps the table order, which the edges and the normal depend on, while the
        // sorted copy serves only as identity.
        record.nodes[k] = sorted[k] = nodes[row[k]];
    }
    for (int i = 0; i < count - 1; ++i)
        for (int j = i + 1; j < count; ++j)
            if (sorted[j] < sorted[i])
                std::swap(sorted[i], sorted[j]);
    // Nodes 7, 2, 9 give the key {3, 2, 7, 9, -1} whatever corner or direction the element starts
    // with.
    const FaceKey key{count, sorted[0], sorted[1], sorted[2], count == 4 ? sorted[3] : -1};

    if (const int* existing = faceIndexByKey.Find(key)) {
        const int index = *existing;
        // Indices are not reused after a removal, so faces that remain keep theirs. A third
        // arrival of the same nodes would enter the face again under a new index.
        faceNodes.Remove(index);
        faceCodes.Remove(index);
        faceElements.Remove(index);
        faceIndexByKey.Remove(key);
        return;
    }
    faceIndexByKey.Set(key, nextFaceIndex);
    // An element whose id is too large for a face code still has its faces.
    int code = -1;
    Fem::TryFaceCode(element, localFace, code);
    faceCodes.Set(nextFaceIndex, code);
    faceElements.Set(nextFaceIndex, element);
    faceNodes.Set(nextFaceIndex, record);
    ++nextFaceIndex;
}

void ExteriorFaces::AddEdge(int nodeA, int nodeB)
{
    const EdgeKey key = OrderedEdge(nodeA, nodeB);
    if (int* count = edgeCounts.Find(key))
        ++*count;
    else
        edgeCounts.Set(key, 1);
}

void ExteriorFaces::BuildEdges()
{
    for (const auto& entry : faceNodes) {
        const FaceRecord& record = entry.value;
        const int count = record.Count();
        // The modulo closes the loop: a quadrilateral gives 0-1, 1-2, 2-3 and 3-0.
        for (int k = 0; k < count; ++k)
            edges.Set(OrderedEdge(record.nodes[k], record.nodes[(k + 1) % count]), 0);
    }
    edgesBuilt = true;
}

void ExteriorFaces::BuildFeatureEdges(const PositionFunction& position)
{
    // Two faces whose normals are closer than this (about 11.5 degrees) are one smooth surface.
    constexpr double kCoplanarCosine = 0.98;
    // Filled while the loop runs, so a lookup finds the normals of faces already visited.
    Dict<int, Trivex> normals;
    for (const auto& entry : faceNodes) {
        const int index = entry.key;
        const FaceRecord& record = entry.value;
        const Trivex b = position(record.nodes[1]);
        // Taken at corner 1 from the first three corners, so corners running counter-clockwise as
        // seen from above give an upward normal. The fourth corner of a quadrilateral has no
        // influence.
        const Trivex normal = (position(record.nodes[2]) - b).Cross(position(record.nodes[0]) - b).Normalized();
        normals.Set(index, normal);
        const int count = record.Count();
        for (int k = 0; k < count; ++k) {
            const EdgeKey key = OrderedEdge(record.nodes[k], record.nodes[(k + 1) % count]);
            int* value = edges.Find(key);
            if (!value) {
                edges.Set(key, index);
                continue;
            }
            const Trivex* other = normals.Find(*value);
            if (!other)
                continue;
            // Two faces in one plane have a dot product of 1 and lose the edge; faces at a right
            // angle have 0 and keep it. This relies on neighbours being oriented alike.
            if (normal.Dot(*other) > kCoplanarCosine)
                edges.Remove(key);
            else
                *value = 0;
        }
    }
    edgesBuilt = true;
}

} // namespace ZTools
