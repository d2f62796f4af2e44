#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TopoRecon.h"

#include <cstdlib>
#include <limits>

namespace Msh3D {

using ZTools::List;
using ZTools::Set;
using ZTools::SmallSet;

namespace {

// The vertices that end the curves of the loops.
Set<int> RebuildLoopEndVertices(const SolidModel& model, const List<List<int>>& loops)
{
    Set<int> ends;
    for (const List<int>& loop : loops) {
        for (int c : loop) {
            const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(std::abs(c));
            ends.Add(curve.vStart);
            ends.Add(curve.vEnd);
        }
    }
    return ends;
}

// The vertex's coincident set, or null when it has none.
const SmallSet<int, 2>* RebuildCoincidentSet(const SolidModel& model, int vertex)
{
    const int* index = model.coincidentSetOf.Find(vertex);
    if (!index || *index < 0 || *index >= model.coincidentSets.Count())
        return nullptr;
    return &model.coincidentSets[*index];
}

// Whether both vertices lie in one coincident set; a vertex without a set is
// coincident with nothing, not even itself.
bool RebuildCoincident(const SolidModel& model, int a, int b)
{
    const SmallSet<int, 2>* set = RebuildCoincidentSet(model, a);
    return set && set->Contains(b) && RebuildCoincidentSet(model, b) == set;
}

// The other members of the vertex's coincident set that are in `among`.
SmallSet<int, 2> RebuildPartners(const SolidModel& model, int vertex, const Set<int>& among)
{
    SmallSet<int, 2> partners;
    if (const SmallSet<int, 2>* set = RebuildCoincidentSet(model, vertex)) {
        for (int member : *set) {
            if (member != vertex && among.Contains(member))
                partners.Append(member);
        }
    }
    return partners;
}

// Distance of two vertices; infinite when one has no record, so that no
// tolerance test passes.
double RebuildDistance(const SolidModel& model, int a, int b)
{
    const SolidModel::VertexData* first = model.vertices.Find(a);
    const SolidModel::VertexData* second = model.vertices.Find(b);
    if (!first || !second)
        return std::numeric_limits<double>::infinity();
    return (first->position - second->position).Length();
}

// The vertex at which a loop entry starts (enters) or ends (leaves) its curve.
int RebuildLoopVertex(const SolidModel& model, int entry, bool leaving)
{
    const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(std::abs(entry));
    return (entry > 0) == leaving ? curve.vEnd : curve.vStart;
}

void RebuildAddTwin(SolidModel::EdgeCurveData& curve, int twin, int kind, int faceGroup)
{
    curve.twins.Append(SolidModel::TwinRecord{twin, kind, faceGroup});
}

bool RebuildHasTwin(const SolidModel::EdgeCurveData& curve, int twin)
{
    for (const SolidModel::TwinRecord& record : curve.twins) {
        if (record.twin == twin)
            return true;
    }
    return false;
}

// A hole of two curves: the two lips of a slit lie on top of each other when
// their second vertices meet.
void RebuildTwinsOfTwoCurveLoop(SolidModel& model, const List<int>& loop, int groupId)
{
    const int first = std::abs(loop[0]);
    const int second = std::abs(loop[1]);
    if (first == second)
        return;
    SolidModel::EdgeCurveData& o = model.edgeCurves.Get(first);
    SolidModel::EdgeCurveData& t = model.edgeCurves.Get(second);
    const double tol = 0.001 * RebuildDistance(model, o.vStart, o.vAfterStart);
    const bool opposite = o.vStart == t.vEnd;
    const int near = opposite ? t.vBeforeEnd : t.vAfterStart;
    if (!(RebuildDistance(model, near, o.vAfterStart) < tol))
        return;
    const int sign = opposite ? -1 : 1;
    RebuildAddTwin(o, sign * second, 0, groupId);
    RebuildAddTwin(t, sign * first, 0, groupId);
}

// Twin of the curve at position p of a loop, searched among the loop's other
// curves through the coincident partners of its ends; 0 when none.
int RebuildTwinInLoop(const SolidModel& model, const List<int>& loop, int p, const Set<int>& ends)
{
    const int n = loop.Count();
    const int entry = loop[p];
    const SolidModel::EdgeCurveData& t = model.edgeCurves.Get(std::abs(entry));
    const double tol = 0.001 * RebuildDistance(model, t.vStart, t.vAfterStart);
    const SmallSet<int, 2> sv = RebuildPartners(model, t.vStart, ends);
    const SmallSet<int, 2> ev = RebuildPartners(model, t.vEnd, ends);
    if (sv.Count() > 0 && ev.Count() > 0) {
        for (int i = 0; i < n; ++i) {
            if (i == p)
                continue;
            const SolidModel::EdgeCurveData& other = model.edgeCurves.Get(std::abs(loop[i]));
            if (sv.Contains(other.vStart)) {
                if (ev.Contains(other.vEnd) && RebuildDistance(model, other.vAfterStart, t.vAfterStart) < tol)
                    return std::abs(loop[i]);
            } else if (sv.Contains(other.vEnd)) {
                if (ev.Contains(other.vStart) && RebuildDistance(model, other.vBeforeEnd, t.vAfterStart) < tol)
                    return -std::abs(loop[i]);
            }
        }
        return 0;
    }
    // One end has partners: the twin is the loop's neighbour that comes back
    // to a partner of that end (the two sides of a slit from the boundary).
    const bool startSide = sv.Count() > 0;
    if (!startSide && ev.Count() == 0)
        return 0;
    const SmallSet<int, 2>& partners = startSide ? sv : ev;
    const bool lookAhead = (entry > 0) == startSide;
    const int q = lookAhead ? loop[(p + 1) % n] : loop[(p - 1 + n) % n];
    if (!partners.Contains(RebuildLoopVertex(model, q, lookAhead)))
        return 0;
    return entry > 0 ? -q : q;
}

void RebuildTwinsOfLoop(SolidModel& model, const List<int>& loop, int groupId, const Set<int>& ends)
{
    for (int p = 0; p < loop.Count(); ++p) {
        const int twin = RebuildTwinInLoop(model, loop, p, ends);
        if (twin != 0)
            RebuildAddTwin(model.edgeCurves.Get(std::abs(loop[p])), twin, 0, groupId);
    }
}

// The signed ids of the mate's curves that lie on top of curve t, in the
// order found.
List<int> RebuildMateTwins(const SolidModel& model, int tId, const List<List<int>>& mateLoops,
                           const Set<int>& ends)
{
    const SolidModel::EdgeCurveData& t = model.edgeCurves.Get(tId);
    const SmallSet<int, 2> sv = RebuildPartners(model, t.vStart, ends);
    const SmallSet<int, 2> ev = RebuildPartners(model, t.vEnd, ends);
    const auto atStart = [&](int v) { return v == t.vStart || sv.Contains(v); };
    const auto atEnd = [&](int v) { return v == t.vEnd || ev.Contains(v); };
    List<int> found;
    for (const List<int>& loop : mateLoops) {
        for (int s : loop) {
            const int mId = std::abs(s);
            if (mId == tId)
                continue;
            const SolidModel::EdgeCurveData& m = model.edgeCurves.Get(mId);
            if (m.vStart == t.vStart || sv.Contains(m.vStart)) {
                if (atEnd(m.vEnd) && RebuildCoincident(model, m.vAfterStart, t.vAfterStart))
                    found.Append(mId);
            } else if (atStart(m.vEnd) && atEnd(m.vStart)
                       && RebuildCoincident(model, m.vBeforeEnd, t.vAfterStart)) {
                found.Append(-mId);
            }
            // A closed curve may meet its partner running either way round.
            if (t.vStart == t.vEnd && sv.Count() > 0 && sv.Contains(m.vStart) && ev.Contains(m.vStart)) {
                if (RebuildCoincident(model, m.vAfterStart, t.vAfterStart))
                    found.Append(mId);
                if (RebuildCoincident(model, m.vBeforeEnd, t.vAfterStart))
                    found.Append(-mId);
            }
        }
    }
    return found;
}

} // namespace

void SolidModel::RebuildTopology(EdgeCurveFits fits)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    std::unique_ptr<TopoRecon> recon = RunTopoRecon();

    // Curves and groups of an earlier rebuild whose ids are not used again
    // would name edges and faces that may be gone: start from empty tables.
    edgeCurves.Clear();
    faceGroups.Clear();
    regionFaceGroups.Clear();

    ZTools::Dict<int, int> edgeCurveOfEdge;
    int nextId = 1;
    BuildEdgeCurves(*recon, nextId, edgeCurveOfEdge, fits);
    BuildFaceGroups(*recon, edgeCurveOfEdge);
    CollectCurveEndVertices(*recon);
    FindTwinsInFaceGroups();
    FindTwinsBetweenMates();

    for (int i = 0; i < recon->regionTable.Count(); ++i) {
        List<int> groups;
        for (const auto entry : recon->regionTable[i])
            groups.Append(entry.key);
        regionFaceGroups.Set(i, groups);
    }
    AssertConsistent();
}

void SolidModel::FindTwinsInFaceGroups()
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    for (const auto entry : faceGroups) {
        const FaceGroupData& group = entry.value;
        // Two faces make a narrow strip whose sides are no slit of one face.
        if (group.faces.Count() == 2)
            continue;
        const Set<int> ends = RebuildLoopEndVertices(*this, group.loops);
        for (const List<int>& loop : group.loops) {
            if (loop.Count() == 2) {
                if (group.loops.Count() >= 2)
                    RebuildTwinsOfTwoCurveLoop(*this, loop, group.id);
                continue;
            }
            RebuildTwinsOfLoop(*this, loop, group.id, ends);
        }
    }
}

void SolidModel::FindTwinsBetweenMates()
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    for (const auto entry : faceGroups) {
        const FaceGroupData& group = entry.value;
        if (group.mate < 0)
            continue;
        const FaceGroupData& mate = faceGroups.Get(group.mate);
        // A group of two faces is left to its mate's search, unless the mate
        // has two faces as well: then neither side would be searched (a
        // square crack cut into two triangles), the mate's mesh would take
        // this side's boundary nodes, and a triangle at a corner of the
        // template's seam, all of whose corners lie on that boundary, would
        // be one face of both sides.
        if (group.faces.Count() == 2 && mate.faces.Count() != 2)
            continue;
        const List<List<int>>& mateLoops = mate.loops;
        const Set<int> ends = RebuildLoopEndVertices(*this, mateLoops);
        for (const List<int>& loop : group.loops) {
            for (int r : loop) {
                const int tId = std::abs(r);
                const List<int> twins = RebuildMateTwins(*this, tId, mateLoops, ends);
                EdgeCurveData& t = edgeCurves.Get(tId);
                for (int twin : twins) {
                    if (!RebuildHasTwin(t, twin))
                        RebuildAddTwin(t, twin, 1, -1);
                }
            }
        }
    }
}

} // namespace Msh3D
