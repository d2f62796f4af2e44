#include "mesher/solid/SolidModel.h"

#include "base/IdSlots.h"

#include <cstdlib>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::UPair;

namespace {

// Code a builder may give to a face side whose open edges do not make a shell fail.
constexpr int ShellSpecialRegion = SolidModel::SpecialRegion;

void ShellEnterFaceVertices(const SolidModel& model, const SolidModel::FaceData& face, Dict<int, int>& vertices)
{
    for (int e : face.edgeLoop) {
        const SolidModel::EdgeData& edge = model.edges.Get(std::abs(e));
        vertices.Set(edge.vertex0, 1);
        vertices.Set(edge.vertex1, 1);
    }
}

// Last position of the edge (by absolute id) in the loop, or -1.
int ShellLastPositionOfEdge(const List<int>& loop, int edgeId)
{
    for (int i = loop.Count() - 1; i >= 0; --i) {
        if (std::abs(loop[i]) == edgeId)
            return i;
    }
    return -1;
}

} // namespace

bool SolidModel::CollectRegionShell(int faceId, int region, Dict<int, int>& faceSides, Dict<int, int>& vertices,
                                    bool closedOnly)
{
    faceSides.Clear();
    vertices.Clear();
    int start = faceId;
    if (!faces.Contains(start)) {
        start = 0;
        for (const auto entry : faces) {
            if (entry.value.region0 == region || entry.value.region1 == region) {
                start = entry.key;
                break;
            }
        }
        if (start == 0)
            return true;
    }
    FaceData& first = faces.Get(start);
    if (first.region0 != region && first.region1 != region)
        throw TopoFaceRegionError();

    const bool firstForward = first.region0 == region;
    faceSides.Set(start, firstForward ? 0 : 1);
    ShellEnterFaceVertices(*this, first, vertices);
    List<FaceStackData> stack;
    stack.Append({start, -1, firstForward, &first});
    while (stack.Count() > 0) {
        FaceStackData& top = stack[-1];
        ++top.index;
        if (top.index >= top.data->edgeLoop.Count()) {
            stack.RemoveAt(stack.Count() - 1);
            continue;
        }
        const int e = top.data->edgeLoop[top.index];
        const bool forward = top.forward;
        int prev = 0;
        int next = 0;
        FaceNeighboursAtEdge(e > 0 ? top.face : -top.face, e, prev, next, false);
        if (prev == 0 || next == 0) {
            if (closedOnly && top.data->region0 != ShellSpecialRegion && top.data->region1 != ShellSpecialRegion)
                return false;
            continue;
        }
        const int across = (e <= 0) == forward ? prev : next;
        const int g = std::abs(across);
        if (faceSides.Contains(g))
            continue;
        FaceData& face = faces.Get(g);
        ShellEnterFaceVertices(*this, face, vertices);
        // A face running along the shared edge in the same direction has the
        // region on its other side.
        const int position = ShellLastPositionOfEdge(face.edgeLoop, std::abs(e));
        const bool gForward = position >= 0 && face.edgeLoop[position] == e ? !forward : forward;
        faceSides.Set(g, gForward ? 0 : 1);
        stack.Append({g, -1, gForward, &face});
    }
    return true;
}

bool SolidModel::CollectRegionShells(int region, Dict<int, int>& faceSides, Dict<int, int>& vertices,
                                     bool closedOnly)
{
    faceSides.Clear();
    vertices.Clear();
    // The seeds first, then every face bounding the region: a shell without a
    // seed (the wall of an inner void, for one) bounds the region as well.
    List<int> starts;
    for (int seed : regionSeedFaces.Get(region))
        starts.Append(seed);
    for (const auto entry : faces) {
        if (entry.value.region0 == region || entry.value.region1 == region)
            starts.Append(entry.key);
    }
    Dict<int, int> shellSides;
    Dict<int, int> shellVertices;
    for (int seed : starts) {
        // A seed on a shell already gathered would walk the same shell again.
        if (faceSides.Contains(seed))
            continue;
        const bool closed = CollectRegionShell(seed, region, shellSides, shellVertices, closedOnly);
        for (const auto entry : shellSides) {
            if (!faceSides.Contains(entry.key))
                faceSides.Set(entry.key, entry.value);
        }
        for (const auto entry : shellVertices)
            vertices.Set(entry.key, 1);
        if (!closed)
            return false;
    }
    return true;
}

void SolidModel::WalkFaceSides(int startSide, const int* regionToWrite, Dict<int, int>& reached)
{
    for (const UPair<int>& sides : WalkFaceSides(startSide, regionToWrite))
        OrSideBits(reached, sides.first, sides.second);
}

List<UPair<int>> SolidModel::WalkFaceSides(int startSide, const int* regionToWrite)
{
    // Side bits (1 region0 side, 2 region1 side) of the faces met, by face
    // id: a walk meets every face of its space, which a table by id holds
    // without a hash look-up per step. The faces are listed as first met and
    // take their bits at the end, where a table of the reached faces grown on
    // every step would cost a hash look-up and an entry each.
    ZTools::IdTable<unsigned char> visited;
    visited.Expect(faces.Count());
    List<int> met;
    const auto firstVisit = [&visited, &met](int signedSide) {
        unsigned char& bits = visited.FindOrAdd(std::abs(signedSide));
        const unsigned char bit = signedSide > 0 ? 1 : 2;
        if (bits & bit)
            return false;
        if (bits == 0)
            met.Append(std::abs(signedSide));
        bits = static_cast<unsigned char>(bits | bit);
        return true;
    };
    firstVisit(startSide);
    const int startFace = std::abs(startSide);

    List<SetFaceStackData> stack;
    stack.Append({startSide, -1, &faces.Get(startFace)});
    while (stack.Count() > 0) {
        SetFaceStackData& top = stack[-1];
        const int side = top.side;
        FaceData* data = top.data;
        if (top.index < 0 && regionToWrite)
            (side > 0 ? data->region0 : data->region1) = *regionToWrite;
        ++top.index;
        if (top.index >= data->edgeLoop.Count()) {
            stack.RemoveAt(stack.Count() - 1);
            continue;
        }
        const int e = data->edgeLoop[top.index];
        int prev = 0;
        int next = 0;
        FaceNeighboursAtEdge(e > 0 ? std::abs(side) : -std::abs(side), e, prev, next, true);
        if (prev != 0 && next != 0) {
            const int beyond = (e > 0) == (side > 0) ? -next : prev;
            if (!firstVisit(beyond))
                continue;
            stack.Append({beyond, -1, &faces.Get(std::abs(beyond))});
            continue;
        }
        // An open edge: the space wraps around the face onto its other side,
        // which the walk then reaches as well (both bits).
        if (regionToWrite)
            data->region0 = data->region1 = *regionToWrite;
        if (firstVisit(-side))
            stack.Append({-side, -1, data});
    }

    List<UPair<int>> reached(met.Count());
    for (const int face : met)
        reached.Append({face, static_cast<int>(*visited.Find(face))});
    return reached;
}

Dict<int, int> SolidModel::CollectFaceSides(int faceId, int flip)
{
    Dict<int, int> result;
    const int face = std::abs(faceId);
    WalkFaceSides(flip == 1 ? -face : face, nullptr, result);
    return result;
}

List<Dict<int, int>> SolidModel::SpecialRegionShells()
{
    List<Dict<int, int>> shells;
    Set<int> walkedSides;  // signed: +f its region0 side, -f its region1 side
    Set<int> seedsTaken;
    for (;;) {
        int seed = 0;
        for (const auto entry : faces) {
            const int f = entry.key;
            if ((entry.value.region0 == ShellSpecialRegion && !walkedSides.Contains(f))
                || (entry.value.region1 == ShellSpecialRegion && !walkedSides.Contains(-f))) {
                seed = f;
                break;
            }
        }
        // A seed that comes again has a side the walk never takes (a face
        // with -4 on both sides is walked on its region0 side only).
        if (seed == 0 || seedsTaken.Contains(seed))
            return shells;
        seedsTaken.Add(seed);
        Dict<int, int> sides;
        Dict<int, int> vertexIds;
        CollectRegionShell(seed, ShellSpecialRegion, sides, vertexIds, false);
        for (const auto entry : sides)
            walkedSides.Add(entry.value == 0 ? entry.key : -entry.key);
        shells.Append(std::move(sides));
    }
}

} // namespace Msh3D
