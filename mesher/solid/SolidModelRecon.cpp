#include "mesher/solid/SolidModel.h"
#include "mesher/solid/SplineTopoRecon3D.h"
#include "mesher/solid/Triangulator3D.h"

#include <cstdint>
#include <cstdlib>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// A run that straightened a side runs again; a side that still fails after
// this many runs is left as it is.
constexpr int MaxReconRuns = 8;

int LastPositionOf(const List<int>& loop, int vertex)
{
    for (int i = loop.Count() - 1; i >= 0; --i) {
        if (loop[i] == vertex)
            return i;
    }
    return -1;
}

// Whether the polygon through the vertices cannot be triangulated: the
// triangulator reports that with an empty result; anything it throws is a
// fault and goes to the caller.
bool StripFails(const List<Trivex>& points)
{
    Triangulator3D triangulator;
    return triangulator.Triangulate(points).Count() == 0;
}

} // namespace

std::unique_ptr<TopoRecon> SolidModel::RunTopoRecon()
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    for (int run = 1;; ++run) {
        std::unique_ptr<TopoRecon> recon = SplineTopoRecon3D::Create(*this, faceGeometry, reconAngle, 1);
        FillTopoRecon(*recon);
        recon->RunPasses(true);
        if (recon->unresolvedSides.Count() > 0 && run < MaxReconRuns) {
            bool changed = false;
            StraightenRetainedSides(recon->unresolvedSides, &changed);
            if (changed)
                continue;
        }
        ApplyFaceFlips(recon->reversedFacets);
        return recon;
    }
}

void SolidModel::FillTopoRecon(TopoRecon& recon)
{
    reconParams.fromModel = true;
    recon.params = reconParams;
    recon.ExpectFacets(faces.Count());
    // The facets go in in the table's hash order, which the results follow. Their loops
    // are read first in id order, in which the face and edge records lie in memory, so
    // that the hash-order pass finds each loop with one look-up instead of one per side.
    ZTools::IdTable<List<int>> loops;
    if (maxFaceId <= ZTools::DenseIdReach(faces.Count())) {
        loops.Expect(faces.Count());
        for (int id = 0; id <= maxFaceId; ++id)
            if (faces.Contains(id))
                loops.Set(id, FaceVertices(id));
    }
    const auto ahead = [&](int face, const FaceData&) {
        loops.Prefetch(face);
        recon.facetLoops.Prefetch(face);
        recon.facetRegions.Prefetch(face);
    };
    faces.WalkAhead(ahead, [&](int face, const FaceData& data) {
        const List<int>* loop = loops.Find(face);
        recon.AddFacet(face, loop ? *loop : FaceVertices(face), data.region0, data.region1);
        if (data.flags & 2)
            recon.flaggedFacets.Set(face, 1);
    });
    for (const auto entry : faceMates) {
        recon.facetMates.Set(entry.key, entry.value);
        recon.facetMates.Set(entry.value, entry.key);
    }
    recon.coincidentSetOf = coincidentSetOf;
    recon.coincidentSets = coincidentSets;
    for (int e : unzippedEdges) {
        if (const EdgeData* edge = edges.Find(std::abs(e)))
            recon.forcedEdges.Set(recon.FacetEdgeId(edge->vertex0, edge->vertex1), 0);
    }
    for (const auto entry : vertexTags) {
        recon.AddVertexFlag(entry.key, (entry.value & 2) != 0);
        if (entry.value & 4)
            recon.AddVertexFlag4(entry.key);
    }
    recon.retainedGroupOfFacet = retainedGroupOfFace;
    for (const auto entry : retainedGroups) {
        TopoRecon::RetainedFacets facets;
        facets.facets = entry.value.faces;
        facets.corners = entry.value.nodes;
        recon.retainedGroups.Set(entry.key, facets);
    }
}

List<int> SolidModel::RetainedOutline(const RetainedGroup& group) const
{
    // Sides shared by two faces of the group are inner sides and cancel.
    ZTools::Dict<EdgeKey, UPair<int>> outline;
    for (int f : group.faces) {
        if (!faces.Contains(f))
            continue;
        const List<int> loop = FaceVertices(f);
        for (int i = 0; i < loop.Count(); ++i) {
            const int a = loop[i];
            const int b = loop[(i + 1) % loop.Count()];
            const EdgeKey key = EdgeKey::Of(a, b);
            if (outline.Contains(key))
                outline.Remove(key);
            else
                outline.Set(key, UPair<int>{a, b});
        }
    }
    ZTools::Dict<int, int> next;
    int start = 0;
    bool first = true;
    for (const auto entry : outline) {
        next.Set(entry.value.first, entry.value.second);
        if (first)
            start = entry.value.first;
        first = false;
    }
    List<int> loop;
    if (first)
        return loop;
    int v = start;
    do {
        loop.Append(v);
        const int* after = next.Find(v);
        if (!after)
            return List<int>();
        v = *after;
    } while (v != start && loop.Count() <= next.Count());
    return v == start ? loop : List<int>();
}

List<int> SolidModel::StraightenRetainedSides(const List<UPair<int>>& sides, bool* positionsChanged)
{
    List<int> moved;
    if (positionsChanged)
        *positionsChanged = false;
    for (const UPair<int>& side : sides) {
        const RetainedGroup* group = retainedGroups.Find(side.first);
        if (!group || side.second < 0 || side.second >= group->nodes.Count())
            continue;
        const List<int> outline = RetainedOutline(*group);
        const int corners = group->nodes.Count();
        const int from = group->nodes[side.second];
        const int to = group->nodes[(side.second + 1) % corners];
        const int o = LastPositionOf(outline, from);
        const int m = LastPositionOf(outline, to);
        if (o < 0 || m < 0)
            continue;  // a corner off the outline: nothing to straighten

        // T: the chord from -> to and the outline from `to` back round to
        // `from`; C: the strip between the chord and the outline from -> to.
        const int n = outline.Count();
        List<int> rest{from};
        for (int i = m; i != o; i = (i + 1) % n)
            rest.Append(outline[i]);
        List<int> strip{to};
        for (int i = o; i != m; i = (i + 1) % n)
            strip.Append(outline[i]);
        const auto positions = [this](const List<int>& ids) {
            List<Trivex> points(ids.Count());
            for (int id : ids)
                points.Append(vertices.Get(id).position);
            return points;
        };
        Triangulator3D().Triangulate(positions(rest));
        if (strip.Count() < 3 || !StripFails(positions(strip)))
            continue;

        const Trivex start = vertices.Get(from).position;
        const Trivex chord = vertices.Get(to).position - start;
        const double length2 = chord.Dot(chord);
        if (length2 == 0.0)
            continue;
        for (int k = 2; k < strip.Count(); ++k) {
            const int x = strip[k];
            const Trivex before = vertices.Get(x).position;
            const Trivex foot = start + chord * ((before - start).Dot(chord) / length2);
            const List<int> users = vertexFaces.Find(x) ? vertexFaces.Get(x) : List<int>();
            for (int f : users)
                MoveFaceVertex(f, x, foot);
            moved.Append(x);
            if (positionsChanged && vertices.Get(x).position != before)
                *positionsChanged = true;
        }
    }
    return moved;
}

void SolidModel::ApplyFaceFlips(const List<int>& faceIds)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    for (int f : faceIds) {
        if (TrimmedFace* geometry = faceGeometry.Find(std::abs(f)))
            geometry->Reverse();
        FlipFace(std::abs(f));
    }
}

} // namespace Msh3D
