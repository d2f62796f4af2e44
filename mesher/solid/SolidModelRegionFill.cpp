#include "mesher/solid/SolidModel.h"

#include "geometry/SearchTreePoly.h"

#include <cstdlib>
#include <memory>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::SearchTreePoly;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;
using ZTools::Vec2D;

namespace {

// Codes of a side that takes the region enclosing its space.
bool FillIsEnclosedCode(int region)
{
    return SolidModel::TakesEnclosingRegion(region);
}

// Number of face sides not yet assigned.
int FillOpenSides(const Dict<int, int>& pending)
{
    int open = 0;
    for (const auto entry : pending)
        open += 2 - (entry.value & 1) - ((entry.value >> 1) & 1);
    return open;
}

// (u, v) of a triangulation point: outer loop first, then the inner loop.
bool FillParamPoint(const TrimmedFace& face, int index, Vec2D& uv)
{
    const int n = face.paramPoints.Count();
    if (index >= 0 && index < n) {
        uv = face.paramPoints[index];
        return true;
    }
    if (index >= n && index - n < face.holeParamPoints.Count()) {
        uv = face.holeParamPoints[index - n];
        return true;
    }
    return false;
}

// The triangle of a ray-cast tree over the boundary of one region, with the
// volume of its box: of two nested regions the inner one has the smaller box.
struct FillRegionTree {
    std::unique_ptr<SearchTreePoly> tree;
    double boxVolume = 0.0;
};

} // namespace

void SolidModel::OrSideBits(Dict<int, int>& table, int faceId, int bits)
{
    if (int* old = table.Find(faceId))
        *old |= bits;
    else
        table.Set(faceId, bits);
}

void SolidModel::MarkReachedSides(Dict<int, int>& pending, const List<UPair<int>>& reached)
{
    for (const UPair<int>& sides : reached) {
        int* bits = pending.Find(sides.first);
        if (!bits)
            continue;
        *bits |= sides.second;
        if (*bits == 3)
            pending.Remove(sides.first);
    }
}

void SolidModel::FloodRegion(int faceId, int side, int regionId, Dict<int, int>& reached)
{
    const int face = std::abs(faceId);
    WalkFaceSides(side == 1 ? -face : face, &regionId, reached);
}

List<UPair<int>> SolidModel::FloodRegionSides(int faceId, int side, int regionId)
{
    const int face = std::abs(faceId);
    return WalkFaceSides(side == 1 ? -face : face, &regionId);
}

// A point inside the face, away from its loop: a vertex of the loop may lie
// on the boundary of a region and leave the inside test undecided.
Trivex SolidModel::FaceInteriorPoint(int faceId) const
{
    if (const TrimmedFace* geometry = faceGeometry.Find(faceId)) {
        List<UTriple<int>> triangles;
        if (geometry->vertexIds.Count() == 3 && geometry->holeVertexIds.Count() == 0)
            triangles.Append({0, 1, 2});
        else
            triangles = geometry->paramTriangles;
        double bestArea = -1.0;
        Vec2D best;
        for (const UTriple<int>& t : triangles) {
            Vec2D a, b, c;
            if (!FillParamPoint(*geometry, t.first, a) || !FillParamPoint(*geometry, t.second, b)
                || !FillParamPoint(*geometry, t.third, c))
                continue;
            const Trivex pa = geometry->surface.Evaluate(a.x, a.y);
            const Trivex pb = geometry->surface.Evaluate(b.x, b.y);
            const Trivex pc = geometry->surface.Evaluate(c.x, c.y);
            const double area = (pb - pa).Cross(pc - pa).Length();
            if (area > bestArea) {
                bestArea = area;
                best = Vec2D((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
            }
        }
        if (bestArea > 0.0)
            return geometry->surface.Evaluate(best.x, best.y);
    }
    const List<int> loop = FaceVertices(faceId);
    Trivex sum(0, 0, 0);
    for (int v : loop)
        sum = sum + vertices.Get(v).position;
    return loop.Count() > 0 ? sum * (1.0 / loop.Count()) : sum;
}

bool SolidModel::AssignEnclosingRegions(Dict<int, int>& pending, const Dict<int, int>& regions)
{
    Dict<int, FillRegionTree> trees;
    const auto treeOf = [&](int region) -> FillRegionTree& {
        if (FillRegionTree* made = trees.Find(region))
            return *made;
        FillRegionTree made;
        made.tree = std::make_unique<SearchTreePoly>();
        int polygonId = 0;
        for (const auto entry : faces) {
            const FaceData& face = entry.value;
            if (face.region0 == face.region1 || (face.region0 != region && face.region1 != region))
                continue;
            const TrimmedFace* geometry = faceGeometry.Find(entry.key);
            if (!geometry)
                continue;
            const TrimmedFace::FaceMesh mesh = geometry->RegionMesh(region);
            for (const auto& point : mesh.points)
                made.tree->nodes.Set(point.first, point.second);
            const bool asGiven = face.region0 == region;
            // Every triangle needs its own polygon id: one id per face would
            // keep only the face's last triangle and open holes in the shell.
            for (const UTriple<int>& t : mesh.triangles)
                made.tree->AddTriangle(++polygonId, t.first, asGiven ? t.second : t.third,
                                       asGiven ? t.third : t.second);
        }
        made.tree->BuildTree();
        if (made.tree->root) {
            const Trivex size = made.tree->root->max - made.tree->root->min;
            made.boxVolume = size.x * size.y * size.z;
        }
        trees.Set(region, std::move(made));
        return trees.Get(region);
    };

    int previous = -1;
    for (;;) {
        if (pending.Count() == 0)
            return true;
        // Progress counts sides, not faces: flooding one side of a closed
        // shell settles half of each of its faces without removing any.
        const int open = FillOpenSides(pending);
        if (open == previous)
            throw NotInsideError();
        previous = open;

        int target = 0;
        int side = 0;
        for (const auto entry : pending) {
            const FaceData& face = faces.Get(entry.key);
            const bool region0Open = (entry.value & 1) == 0;
            const bool region1Open = (entry.value & 2) == 0;
            if (region0Open && FillIsEnclosedCode(face.region0)) {
                target = entry.key;
                side = 0;
                break;
            }
            if (region1Open && FillIsEnclosedCode(face.region1)) {
                target = entry.key;
                side = 1;
                break;
            }
        }
        if (target == 0)
            return false;

        const Trivex inner = FaceInteriorPoint(target);
        // Of nested regions that all contain the point the innermost one
        // encloses the space; on equal boxes the later region wins.
        int best = 0;
        bool found = false;
        double bestVolume = 0.0;
        for (const auto entry : regions) {
            FillRegionTree& candidate = treeOf(entry.key);
            if (!candidate.tree->root)
                continue;
            if (candidate.tree->PointInside(inner, 0.0, false) != ZTools::GeoSearchTree::Inside)
                continue;
            if (!found || candidate.boxVolume <= bestVolume) {
                found = true;
                best = entry.key;
                bestVolume = candidate.boxVolume;
            }
        }
        if (!found)
            continue;
        MarkReachedSides(pending, FloodRegionSides(target, side, best));
    }
}

} // namespace Msh3D
