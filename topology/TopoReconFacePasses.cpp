// The face passes of the topology reconstruction: facets are grouped into faces by their
// region pairs, kept polygons, connectivity and kink angles, optionally with planar
// seeding, and oriented.
#include "topology/GroupOps.h"
#include "topology/TopoRecon3D.h"

#include "base/Prefetch.h"
#include "base/SmallSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ZTools {

using namespace GroupOps;

namespace {

int RegionOnSide(const Pair<int, int>& regions, int side) { return side == 0 ? regions.first : regions.second; }

/// A segment between two facets of a face, with the smaller of their ids.
struct Hinged {
    int lower;
    int segment;
    int first;
    int second;
};

/// Orders the hinges by their smaller facet id (in any order among equal ones): by counting
/// where the ids lie within a few times the hinges' number of each other, as a face's
/// facets nearly always do, so that the pass stays linear; else by comparison.
void SortByLowerFacet(std::vector<Hinged>& hinges)
{
    if (hinges.empty())
        return;
    const auto [low, high] = std::minmax_element(hinges.begin(), hinges.end(), [](const Hinged& a, const Hinged& b) {
        return a.lower < b.lower;
    });
    const std::int64_t first = low->lower;
    const std::int64_t range = static_cast<std::int64_t>(high->lower) - first + 1;
    if (range > DenseIdReach(static_cast<std::int64_t>(hinges.size()))) {
        std::sort(hinges.begin(), hinges.end(), [](const Hinged& a, const Hinged& b) { return a.lower < b.lower; });
        return;
    }
    std::vector<int> start(static_cast<std::size_t>(range) + 1, 0);
    for (const Hinged& h : hinges)
        ++start[static_cast<std::size_t>(h.lower - first) + 1];
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<Hinged> sorted(hinges.size());
    for (const Hinged& h : hinges)
        sorted[static_cast<std::size_t>(start[static_cast<std::size_t>(h.lower - first)]++)] = h;
    hinges = std::move(sorted);
}

} // namespace

void TopoRecon3D::SplitFacesByRegion()
{
    // Most faces hold one region pair: then nothing moves, and only the facets the other
    // way round from the face's first one turn over.
    struct Sides {
        int inside, outside;
    };
    auto sidesOf = [this](int facet, int side) {
        const Pair<int, int>& own = facet_regions.Get(facet);
        return Sides{RegionOnSide(own, side), RegionOnSide(own, 1 - side)};
    };
    auto firstSides = [&](const Group& face) { return sidesOf((*face.begin()).key, (*face.begin()).value); };
    List<int> flipped; // face, facet
    bool onePair = true;
    for (int g = 0; g < faces.Count() && onePair; ++g) {
        const Group& face = *faces[g];
        if (face.Count() == 0)
            continue;
        const Sides first = firstSides(face);
        WalkGroup(face, [this](int facet) { facet_regions.Prefetch(facet); }, [&](int facet, int side) {
            const Sides own = sidesOf(facet, side);
            if (own.inside == first.inside && own.outside == first.outside)
                return;
            onePair = onePair && own.inside == first.outside && own.outside == first.inside;
            flipped.Append(g);
            flipped.Append(facet);
        });
    }
    region_split_work = 0;
    if (onePair) {
        for (int k = 0; k < flipped.Count(); k += 2) {
            Group& face = *faces[flipped[k]];
            face.Set(flipped[k + 1], (face.Get(flipped[k + 1]) + 1) % 2);
        }
        return;
    }

    // Each turn keeps the facets of the face's first one's region pair, either way round,
    // and leaves the rest for a later turn: the flood turns, with the facets of a pair
    // linked within their face in a chain.
    FloodTurns turns(faces);
    Dict<UPair<int>, int> lastOfPair;
    turns.EnterEach(faces, [&](int g, const Group& face) {
        lastOfPair.Clear();
        WalkGroup(face, [this](int facet) { facet_regions.Prefetch(facet); }, [&](int facet, int) {
            const Pair<int, int>& own = facet_regions.Get(facet);
            const UPair<int> pair = SortedPair(own.first, own.second);
            const int index = turns.IndexOf(facet);
            if (int* last = lastOfPair.Find(pair)) {
                turns.AddHinge(g, *last, index, false);
                *last = index;
            } else {
                lastOfPair.Set(pair, index);
            }
        });
    });
    faces = turns.Run(faces, [](const Group&) { return false; });
    region_split_work = turns.Work();
    // The rest of a face kept its sides until its own turn.
    for (const auto& face : faces) {
        if (face->Count() == 0)
            continue;
        const Sides first = firstSides(*face);
        for (auto entry : *face) {
            const Sides own = sidesOf(entry.key, entry.value);
            if (own.inside != first.inside || own.outside != first.outside)
                entry.value = (entry.value + 1) % 2;
        }
    }
}

void TopoRecon3D::SplitKeptPolygons()
{
    Dict<int, int> handled;
    const int startCount = faces.Count();
    for (int g = 0; g < startCount; ++g) {
        List<SmallSet<int, 3>> parts;
        {
            const Group& face = *faces[g];
            for (const auto& entry : face) {
                const int* polygon = facet_polygon.Find(entry.key);
                if (handled.Contains(entry.key) || !polygon || face.Count() <= 1)
                    continue;
                Group& added = AppendGroup(faces);
                SmallSet<int, 3> members;
                const Pair<List<int>, List<int>>& kept = kept_polygons.Get(*polygon);
                for (const int facet : kept.first) {
                    const int* side = face.Find(facet);
                    if (!side)
                        continue;
                    added.Set(facet, *side);
                    members.Append(facet);
                    handled.Set(facet, 1);
                }
                for (const int node : kept.second) {
                    if (int* flags = node_flags.Find(node))
                        *flags |= 1;
                    else
                        node_flags.Set(node, 1);
                }
                parts.Append(members);
            }
        }
        Group& face = *faces[g];
        for (const SmallSet<int, 3>& members : parts) {
            // A polygon that is the whole face leaves a duplicate face, removed later.
            if (members.Count() == face.Count())
                break;
            for (const int facet : members)
                face.Remove(facet);
        }
    }
}

void TopoRecon3D::BuildSegmentTable()
{
    for (const auto& face : faces)
        WalkGroup(*face, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
            const List<int>& nodes = FacetNodes(facet);
            for (int k = 0; k < nodes.Count(); ++k) {
                const int segment = SegmentId(nodes[k], nodes[(k + 1) % nodes.Count()]);
                if (List<int>* users = segment_facets.Find(segment))
                    users->AppendUnique(facet);
                else
                    segment_facets.Set(segment, List<int>{facet});
            }
        });
}

void TopoRecon3D::RemoveDuplicateFaces()
{
    RemoveDuplicateGroups(faces, false);
}

void TopoRecon3D::SplitClosedFace(int g)
{
    const Dict<int, int> segments = GroupSegmentCounts(*faces[g]);
    for (const auto& entry : segments)
        if (entry.value == 1)
            return;
    SplitOffEveryFacetButFirst(g);
}

void TopoRecon3D::SplitOffEveryFacetButFirst(int g)
{
    List<int> later;
    for (const auto& entry : *faces[g])
        later.Append(entry.key);
    for (int k = 1; k < later.Count(); ++k) {
        Group& face = *faces[g];
        const int side = face.Get(later[k]);
        face.Remove(later[k]);
        AppendGroup(faces).Set(later[k], side);
    }
}

void TopoRecon3D::SplitFacesByConnectivity()
{
    // Each turn keeps the facets connected to the face's first one and leaves the rest for
    // a later turn: the turns are those of the kink pass with every shared segment a hinge.
    FloodTurns turns(faces);
    turns.EnterEach(faces, [&](int g, const Group& face) {
        WalkGroup(face, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
            const int index = turns.IndexOf(facet);
            for (const int segment : FacetSegments(facet))
                for (const int other : segment_facets.Get(segment)) {
                    const int otherIndex = turns.IndexOf(other);
                    if (index < otherIndex && turns.InFace(otherIndex, g))
                        turns.AddHinge(g, index, otherIndex, false);
                }
        });
    });
    faces = turns.Run(faces, [](const Group&) { return false; });
    face_split_work = turns.Work();
}

void TopoRecon3D::SplitFacesByKinkAngle()
{
    IdTable<int> useCount;
    useCount.Expect(segment_nodes.Count());
    for (const auto& face : faces)
        WalkGroup(*face, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
            for (const int segment : FacetSegments(facet))
                ++useCount.FindOrAdd(segment);
        });
    const double veryCos = AngleCos(kink_angle + 10.0);

    // A hinge's bend depends on its segment and two facets only, and it stays a hinge of a
    // piece while both facets are in it: each is measured once, on the face at the start.
    FloodTurns turns(faces);
    turns.EnterEach(faces, [&](int g, const Group& face) {
        const IdLists segments = GroupSegmentTable(face);
        bool closed = true;
        for (const int segment : segments.Ids())
            closed = closed && segments.Get(segment).Count() != 1;
        turns.SetClosed(g, closed);
        // The hinges are measured in the order of their smaller facet id, so that the
        // facets and nodes asked follow the numbering of the surface, where the face's hash
        // order (in which the segments were met and numbered) scatters them.
        std::vector<Hinged> hinges;
        for (const int segment : segments.Ids()) {
            const List<int>& facets = segments.Get(segment);
            if (facets.Count() == 2 && useCount.Get(segment) == 2 && !BothNodesFixed(segment))
                hinges.push_back({std::min(facets[0], facets[1]), segment, facets[0], facets[1]});
        }
        SortByLowerFacet(hinges);
        // The facets' node lists sit in the node table's entries, made in the input's hash
        // order: they are asked for a few hinges ahead.
        constexpr std::size_t kAhead = 8;
        const std::size_t askedUpTo = face.Count() < kWalkAheadFrom ? 0 : hinges.size();
        for (std::size_t k = 0; k < hinges.size(); ++k) {
            if (k + kAhead < askedUpTo)
                for (const int facet : {hinges[k + kAhead].first, hinges[k + kAhead].second}) {
                    const char* nodes = reinterpret_cast<const char*>(&FacetNodes(facet));
                    PrefetchLine(nodes);
                    PrefetchLine(nodes + 32);
                }
            const Hinged& h = hinges[k];
            const Hinge hinge = SegmentHinge(h.segment, h.first, h.second);
            const double bend = hinge.u1.Dot(hinge.u2);
            if (bend < -veryCos || bend < -kink_cos)
                turns.AddHinge(g, turns.IndexOf(h.first), turns.IndexOf(h.second), bend < -veryCos);
        }
    });
    faces = turns.Run(faces, [this](const Group& group) {
        for (const auto& entry : GroupSegmentCounts(group))
            if (entry.value == 1)
                return false;
        return true;
    });
    face_split_work += turns.Work();
}

void TopoRecon3D::SplitPlanarClusters()
{
    const int startCount = faces.Count();
    for (int g = 0; g < startCount; ++g) {
        const Dict<int, List<int>> segments = GroupSegmentMap(*faces[g]);
        Dict<int, int> assigned;
        for (const auto& entry : *faces[g])
            assigned.Set(entry.key, 0);
        Dict<int, Pair<int, int>> coplanar;
        for (const auto& entry : segments) {
            if (entry.value.Count() != 2)
                continue;
            const Hinge hinge = SegmentHinge(entry.key, entry.value);
            if (hinge.u1.Dot(hinge.u2) < -planar_cos)
                coplanar.Set(entry.key, Pair<int, int>{entry.value[0], entry.value[1]});
        }

        Dict<int, Group> clusters;
        Dict<int, int> clusterOf; // a facet lies in one cluster at most
        int nextCluster = 0;
        auto join = [&](int cluster, int facet) {
            clusters.Get(cluster).Set(facet, 1);
            clusterOf.Set(facet, cluster);
            assigned.Set(facet, 1);
        };
        for (const auto& entry : coplanar) {
            const int f1 = entry.value.first;
            const int f2 = entry.value.second;
            const int* c1 = clusterOf.Find(f1);
            const int* c2 = clusterOf.Find(f2);
            if (!c1 && !c2) {
                clusters.Set(nextCluster, Group());
                join(nextCluster, f1);
                join(nextCluster, f2);
                ++nextCluster;
            } else if (c1 && !c2) {
                join(*c1, f2);
            } else if (!c1 && c2) {
                join(*c2, f1);
            } else if (*c1 != *c2) {
                const int keep = *c1;
                const int gone = *c2;
                for (const auto& member : clusters.Get(gone))
                    join(keep, member.key);
                clusters.Remove(gone);
            }
        }
        if (clusters.Count() == 0)
            continue;

        List<int> small;
        for (const auto& entry : clusters)
            if (entry.value.Count() < min_planar_facets)
                small.Append(entry.key);
        for (const int cluster : small) {
            for (const auto& member : clusters.Get(cluster))
                assigned.Set(member.key, 0);
            clusters.Remove(cluster);
        }
        bool anyUnassigned = false;
        for (const auto& entry : assigned)
            anyUnassigned = anyUnassigned || entry.value == 0;
        bool first = true;
        for (const auto& entry : clusters) {
            if (first && !anyUnassigned) {
                first = false;
                continue;
            }
            first = false;
            Group& added = AppendGroup(faces);
            Group& face = *faces[g];
            for (const auto& member : entry.value) {
                added.Set(member.key, face.Get(member.key));
                face.Remove(member.key);
            }
        }
    }
}

void TopoRecon3D::SplitFacesAtFolds()
{
    const int startCount = faces.Count();
    for (int g = 0; g < startCount; ++g) {
        const Group& face = *faces[g];
        if (face.Count() == 0)
            continue;
        const Dict<int, List<int>> segments = GroupSegmentMap(face);
        Dict<int, int> connecting;
        int foldSign = 0;
        for (const auto& entry : segments) {
            if (entry.value.Count() != 2)
                continue;
            const Hinge hinge = SegmentHinge(entry.key, entry.value);
            const Trivex m1 = hinge.u1.Cross(hinge.t1).Normalized();
            const double fold = SignedHalfAngleCos(Trivex{1.0, 0.0, 0.0},
                                                   Trivex{hinge.u1.Dot(hinge.u2), m1.Dot(hinge.u2), 0.0});
            if (std::abs(fold) < 1.0) {
                connecting.Set(entry.key, 1);
                continue;
            }
            // Facets folded exactly onto each other: only folds of the first one's sense
            // connect.
            const int sign = fold < 0.0 ? -1 : 1;
            if (foldSign == 0)
                foldSign = sign;
            if (sign == foldSign)
                connecting.Set(entry.key, 1);
        }
        const IdTable<int> reached = Flood(face, [&](int facet, auto push) {
            for (const int segment : FacetSegments(facet)) {
                if (!connecting.Contains(segment))
                    continue;
                for (const int other : segments.Get(segment))
                    if (other != facet)
                        push(other);
            }
        });
        if (!SplitGroup(faces, g, [&](int facet) { return reached.Contains(facet); }))
            SplitClosedFace(g);
    }
}

void TopoRecon3D::OrientFaces()
{
    for (const auto& face : faces) {
        if (face->Count() == 0)
            continue;
        const Pair<int, int> pair = facet_regions.Get(FirstMember(*face));
        for (auto entry : *face) {
            Pair<int, int>& own = facet_regions.Get(entry.key);
            if (own.first == pair.first)
                continue;
            facet_nodes.Get(entry.key).Reverse();
            facet_segments.Remove(entry.key);
            entry.value = (entry.value + 1) % 2;
            own = pair;
        }
    }
}

} // namespace ZTools
