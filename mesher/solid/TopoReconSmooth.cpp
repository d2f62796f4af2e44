// Smooth face groups: a face group is cut where the surface folds by more
// than the feature angle across a facet side.
#include "mesher/solid/TopoRecon.h"
#include "base/ParallelParts.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;
using ZTools::UPair;

namespace Msh3D {

namespace {

// Whether keys spanning `range` ids are dense enough for a counting sort over
// them.
bool DenseKeys(std::int64_t range, std::size_t count)
{
    return range <= ZTools::DenseIdReach(static_cast<std::int64_t>(count));
}

// Per key from `low` (range + 1 entries): the position of the first item with
// that key once the items are ordered by key, counted in one pass.
template <class Item, class KeyOf>
std::vector<int> KeyStarts(const std::vector<Item>& items, KeyOf keyOf, int low, std::int64_t range)
{
    std::vector<int> start(static_cast<std::size_t>(range) + 1, 0);
    for (const Item& item : items)
        ++start[static_cast<std::size_t>(keyOf(item) - low) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    return start;
}

// Positions 0..n-1 ordered by their keys, equal keys in position order. Keys
// here are facet ids, nearly always a dense range, which a counting sort
// orders in linear time; a sparse range falls back to a stable sort.
std::vector<int> OrderByKey(const std::vector<int>& keys)
{
    std::vector<int> order(keys.size());
    if (keys.empty())
        return order;
    const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
    const std::int64_t range = static_cast<std::int64_t>(*high) - *low + 1;
    if (!DenseKeys(range, keys.size())) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&keys](int i, int j) {
            return keys[static_cast<std::size_t>(i)] < keys[static_cast<std::size_t>(j)];
        });
        return order;
    }
    const int base = *low;
    std::vector<int> start = KeyStarts(keys, [](int key) { return key; }, base, range);
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[static_cast<std::size_t>(start[static_cast<std::size_t>(keys[i] - base)]++)] = static_cast<int>(i);
    return order;
}

// The directions across a facet's sides already asked in this pass, by facet id. A
// group that the pass splits is visited again as its parts, whose hinges are the
// group's own; a frame depends only on the facet, its loop and its geometry, which the
// pass leaves alone, so a part takes the direction its group was given. Three sides a
// facet (a triangle's); the sides of a larger facet past them are asked again. The
// directions lie in blocks that are not cleared (a facet's count tells which of its
// entries are written) and small enough to come from memory the heap holds already.
class KnownAcross {
public:
    /// Lets the table hold facets up to `high` when the ids are dense for `count` asks.
    void Reach(int high, std::size_t count)
    {
        if (high < 0 || static_cast<std::size_t>(high) < counts_.size() || !DenseKeys(std::int64_t{high} + 1, count))
            return;
        counts_.resize(static_cast<std::size_t>(high) + 1, 0);
        blocks_.resize((counts_.size() >> kBlockBits) + 1);
    }
    /// Whether any side of the facet is known.
    bool Holds(int facet) const
    {
        return facet >= 0 && static_cast<std::size_t>(facet) < counts_.size() && counts_[static_cast<std::size_t>(facet)] > 0;
    }
    /// Copies the direction across the facet's side into `across`; false when not asked yet.
    bool Find(int facet, int edge, Trivex& across) const
    {
        if (!Holds(facet))
            return false;
        const std::size_t at = static_cast<std::size_t>(facet);
        const Sides& sides = blocks_[at >> kBlockBits][at & kBlockMask];
        for (int i = 0; i < counts_[at]; ++i) {
            if (sides.edges[i] == edge) {
                across = Trivex(sides.across[i][0], sides.across[i][1], sides.across[i][2]);
                return true;
            }
        }
        return false;
    }
    /// Keeps the direction when the side is new and the facet has room for it.
    void Keep(int facet, int edge, const Trivex& across)
    {
        if (facet < 0 || static_cast<std::size_t>(facet) >= counts_.size())
            return;
        const std::size_t at = static_cast<std::size_t>(facet);
        const int count = counts_[at];
        if (count == kSides)
            return;
        std::unique_ptr<Sides[]>& block = blocks_[at >> kBlockBits];
        if (!block)
            block.reset(new Sides[kBlockSize]);
        Sides& sides = block[at & kBlockMask];
        for (int i = 0; i < count; ++i) {
            if (sides.edges[i] == edge)
                return;
        }
        sides.edges[count] = edge;
        sides.across[count][0] = across.x;
        sides.across[count][1] = across.y;
        sides.across[count][2] = across.z;
        counts_[at] = static_cast<unsigned char>(count + 1);
    }

private:
    static constexpr int kSides = 3;
    static constexpr int kBlockBits = 9;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
    static constexpr std::size_t kBlockMask = kBlockSize - 1;
    struct Sides {
        int edges[kSides];
        double across[kSides][3];
    };
    std::vector<unsigned char> counts_;
    std::vector<std::unique_ptr<Sides[]>> blocks_;  ///< by facet >> kBlockBits, null until written
};

// The sides a part split off in this pass takes from its group's visit: each side of
// the part with the group's facets on it that are the part's, and whether the group's
// visit found it smooth. A part's sides, their facet counts and their bends are its
// group's restricted to its facets, so its visit needs none of them asked again. This
// holds while no side of the group with more than two facets could be crossed: such a
// side may join two of the part's facets, and the part would then have to bend it.
struct CarriedSides {
    enum Kind : unsigned char { kNotSmooth, kRelaxed, kStrict };
    struct Side {
        int edge;
        Kind kind;
        int begin;  ///< first of the side's facets in `facets`
        int count;
    };
    std::vector<Side> sides;
    std::vector<int> facets;

    /// Adds the side with those of its facets that the flood did not reach, if any.
    template <class Facets>
    void AddUnreached(int edge, Kind kind, const Facets& on, const ZTools::IdTable<bool>& reached)
    {
        const int begin = static_cast<int>(facets.size());
        for (const int facet : on) {
            if (!reached.Contains(facet))
                facets.push_back(facet);
        }
        const int count = static_cast<int>(facets.size()) - begin;
        if (count > 0)
            sides.push_back({edge, kind, begin, count});
    }
    /// The sides and facets of those sides that the flood did not reach.
    CarriedSides Unreached(const ZTools::IdTable<bool>& reached) const
    {
        CarriedSides part;
        part.sides.reserve(sides.size());
        part.facets.reserve(facets.size());
        for (const Side& side : sides) {
            const std::span<const int> on(facets.data() + side.begin, static_cast<std::size_t>(side.count));
            part.AddUnreached(side.edge, side.kind, on, reached);
        }
        return part;
    }
};

} // namespace

void TopoRecon::FindSmoothFaceGroups()
{
    Set<int> retainedInner;
    for (const auto entry : retainedGroups) {
        for (int facet : entry.value.facets) {
            if (const List<int>* loop = facetLoops.Find(facet)) {
                for (int vertex : *loop)
                    retainedInner.Add(vertex);
            }
        }
    }
    for (const auto entry : retainedGroups) {
        for (int corner : entry.value.corners)
            retainedInner.Remove(corner);
    }

    ZTools::IdTable<bool> irregular;
    KnownAcross known;
    // The groups this pass splits off are parts of groups it visited before them.
    const int firstSplitId = faceGroupList.nextId;
    // The parts split off so far that take their sides from their group's visit, by group id.
    Dict<int, CarriedSides> carriedOf;
    // A closed smooth surface has no boundary to put edges on: each facet but the
    // first becomes a face of its own.
    const auto splitClosed = [this](Group* group, int first) {
        List<int> others;
        for (const auto entry : group->members) {
            if (entry.key != first)
                others.Append(entry.key);
        }
        for (int facet : others) {
            Group* single = faceGroupList.Append();
            single->members.Set(facet, group->members.Get(facet));
            group->members.Remove(facet);
        }
    };
    for (Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0 || group->retained) {
            carriedOf.Remove(group->id);
            continue;
        }
        if (CarriedSides* carried = carriedOf.Find(group->id)) {
            const CarriedSides part = std::move(*carried);
            carriedOf.Remove(group->id);
            // A side of the part with other than two of its facets is never crossed: past
            // those its group marked, these are the sides to what the floods before it reached.
            int smooth = 0;
            for (const CarriedSides::Side& side : part.sides) {
                if (side.count != 2)
                    irregular.Set(side.edge, true);
                else if (side.kind != CarriedSides::kNotSmooth)
                    ++smooth;
            }
            // The smooth sides of the part that no visit since its group's has marked.
            int strictCount = 0;
            int relaxedCount = 0;
            const auto links = [&](bool strictOnly) {
                FacetLinks neighbours;
                neighbours.Expect(2 * smooth);
                for (const CarriedSides::Side& side : part.sides) {
                    if (side.count != 2 || side.kind == CarriedSides::kNotSmooth || irregular.Contains(side.edge))
                        continue;
                    const bool strict = side.kind == CarriedSides::kStrict;
                    if (!strictOnly) {
                        ++relaxedCount;
                        strictCount += strict ? 1 : 0;
                    } else if (!strict) {
                        continue;
                    }
                    const int f0 = part.facets[static_cast<std::size_t>(side.begin)];
                    const int f1 = part.facets[static_cast<std::size_t>(side.begin) + 1];
                    neighbours.Add(f0, f1);
                    neighbours.Add(f1, f0);
                }
                neighbours.Finish();
                return neighbours;
            };
            const int first = FirstMember(*group);
            ZTools::IdTable<bool> reached;
            FloodSmoothFacets(first, links(false), reached);
            if (strictCount > 0 && strictCount < relaxedCount) {
                ZTools::IdTable<bool> strictReached;
                FloodSmoothFacets(first, links(true), strictReached);
                if (reached.Count() > strictReached.Count() + 10)
                    reached = std::move(strictReached);
            }
            Group* split = SplitOffUnreached(faceGroupList, group, reached);
            if (split->members.Count() > 0) {
                carriedOf.Set(split->id, part.Unreached(reached));
                continue;
            }
            faceGroupList.Remove(split);
            bool closed = true;
            for (const CarriedSides::Side& side : part.sides)
                closed = closed && side.count != 1;
            if (closed)
                splitClosed(group, first);
            continue;
        }

        // Nothing below depends on the order in which the sides are visited, so they
        // are asked by id instead of walked in a Dict's order.
        const ZTools::IdLists sides = GroupSideTable(*group);
        // Sides grouped by the coincident sets of their two ends: more than
        // four facet sides at one place is a seam that must not be crossed.
        // A part's bundle is a part of its group's, so a seam of the part was
        // marked with the group already: only groups from before the pass are
        // bundled.
        Dict<UPair<int>, int> bundleOf;
        List<List<int>> bundles;
        if (coincidentSetOf.Count() > 0 && group->id < firstSplitId) {
            for (const auto entry : group->members) {
                const List<int>& loop = facetLoops.Get(entry.key);
                const int n = loop.Count();
                for (int i = 0; i < n; ++i) {
                    const int* setA = coincidentSetOf.Find(loop[i]);
                    const int* setB = coincidentSetOf.Find(loop[(i + 1) % n]);
                    if (!setA || !setB)
                        continue;
                    const UPair<int> key = OrderedPair(*setA, *setB);
                    const int* number = bundleOf.Find(key);
                    if (!number) {
                        bundleOf.Set(key, bundles.Count());
                        bundles.Append(List<int>());
                        number = bundleOf.Find(key);
                    }
                    bundles[*number].Append(FacetEdgeId(loop[i], loop[(i + 1) % n]));
                }
            }
        }

        for (const int edge : sides.Ids()) {
            const List<int>& facets = sides.Get(edge);
            const int count = facets.Count();
            if (count != 2 && !(count == 4 && facetMates.Contains(facets[0])))
                irregular.Set(edge, true);
        }
        for (const List<int>& bundle : bundles) {
            if (bundle.Count() > 4) {
                for (int edge : bundle)
                    irregular.Set(edge, true);
            }
        }

        List<int> strictSides;
        List<int> relaxedSides;
        // A side between two facets whose bend decides whether it is crossed.
        struct Hinge {
            int edge;
            int w;
            int v;
            int facets[2];
        };
        std::vector<Hinge> hinges;
        // Whether a side with four facets may be crossed, which a part of the group might bend.
        bool crossableFour = false;
        for (const int edge : sides.Ids()) {
            if (irregular.Contains(edge))
                continue;
            const List<int>& facets = sides.Get(edge);
            if (facets.Count() == 4) {
                crossableFour = true;
                int mated = 0;
                for (int facet : facets) {
                    const int* mate = facetMates.Find(facet);
                    bool mateAmong = false;
                    for (int other : facets)
                        mateAmong = mateAmong || (mate && *mate == other);
                    if (!mateAmong)
                        break;
                    ++mated;
                }
                if (mated == 4) {
                    strictSides.Append(edge);
                    relaxedSides.Append(edge);
                }
                continue;
            }
            if (facets.Count() != 2)
                continue;
            const UPair<int> ends = facetEdgeEnds.Get(edge);
            const int w = ends.first;
            const int v = ends.second;
            if (retainedInner.Contains(w) || retainedInner.Contains(v)) {
                strictSides.Append(edge);
                relaxedSides.Append(edge);
                continue;
            }
            if (BothFlagged(w, v, 2) || BothFlagged(w, v, 4))
                continue;
            hinges.push_back({edge, w, v, {facets[0], facets[1]}});
        }

        // The frames across each hinge are asked facet by facet in id order, where
        // the facets' trimmed faces lie close together in memory, and used below
        // in the sides' own order: nothing the loop changes enters a frame.
        std::vector<int> facetOfTask(2 * hinges.size());
        for (std::size_t task = 0; task < facetOfTask.size(); ++task)
            facetOfTask[task] = hinges[task / 2].facets[task % 2];
        std::vector<Trivex> across(facetOfTask.size());
        // The tasks are gathered into facet order first: a loop that only copies lets
        // the scattered reads of the hinge table overlap, where the frames between
        // them would take each read's miss on its own.
        struct Task {
            int facet;
            int edge;
            int from;
            int to;
            int slot;
        };
        std::vector<Task> tasks;
        tasks.reserve(facetOfTask.size());
        for (const int task : OrderByKey(facetOfTask)) {
            const Hinge& hinge = hinges[static_cast<std::size_t>(task / 2)];
            tasks.push_back({hinge.facets[task % 2], hinge.edge, hinge.w, hinge.v, task});
        }
        if (!tasks.empty())
            known.Reach(tasks.back().facet, tasks.size());
        // Each facet's geometry is asked for a few facets ahead of its frames.
        // Every frame goes to its own slot, so that on a large group, where
        // the geometry answers while only reading, runs of tasks are worked
        // side by side with the same outcome.
        constexpr std::size_t kAhead = 16;
        const bool shared = tasks.size() >= ZTools::kEntriesPerPart && SharedEdgeFrames();
        const auto frames = [&](std::size_t begin, std::size_t end) {
            for (std::size_t j = begin; j < end; ++j) {
                if (j + kAhead < end && !known.Holds(tasks[j + kAhead].facet)) {
                    if (shared)
                        SharedPrefetchEdgeFrame(tasks[j + kAhead].facet);
                    else
                        PrefetchEdgeFrame(tasks[j + kAhead].facet);
                }
                const Task& task = tasks[j];
                Trivex& direction = across[static_cast<std::size_t>(task.slot)];
                if (known.Find(task.facet, task.edge, direction))
                    continue;
                const bool forward = LoopHasStep(task.facet, task.from, task.to);
                const int a = forward ? task.from : task.to;
                const int b = forward ? task.to : task.from;
                direction = shared ? SharedEdgeFrame(a, b, task.facet).second : EdgeFrame(a, b, task.facet).second;
            }
        };
        if (shared) {
            const std::size_t parts = ZTools::PartsFor(tasks.size());
            ZTools::RunPartsOrThrow(parts, [&](std::size_t part) {
                frames(tasks.size() * part / parts, tasks.size() * (part + 1) / parts);
            });
        } else {
            frames(0, tasks.size());
        }
        for (std::size_t h = 0; h < hinges.size(); ++h) {
            const Hinge& hinge = hinges[h];
            const double c = across[2 * h].Dot(across[2 * h + 1]);
            const bool flagged = flaggedFacets.Contains(hinge.facets[0]) && flaggedFacets.Contains(hinge.facets[1]);
            const double strict = flagged ? params.flaggedCos : params.featureCos;
            const double relaxed = flagged ? params.flaggedCos : params.relaxedCos;
            if (c < -strict) {
                strictSides.Append(hinge.edge);
                relaxedSides.Append(hinge.edge);
            } else if (c < -relaxed) {
                relaxedSides.Append(hinge.edge);
            } else if (params.recordCreases) {
                creaseEdges.Set(hinge.edge, 1);
            }
        }

        const int first = FirstMember(*group);
        ZTools::IdTable<bool> reached;
        FloodSmoothFacets(first, SmoothNeighbours(sides, relaxedSides), reached);
        // The strict sides are the relaxed ones that pass the strict threshold too, in the
        // same order: as many means the same list, whose flood is the one just made.
        if (strictSides.Count() > 0 && strictSides.Count() < relaxedSides.Count()) {
            // A relaxed flood that leaks far beyond the strict one followed a
            // gentle bend too far: the strict threshold decides then.
            ZTools::IdTable<bool> strictReached;
            FloodSmoothFacets(first, SmoothNeighbours(sides, strictSides), strictReached);
            if (reached.Count() > strictReached.Count() + 10)
                reached = std::move(strictReached);
        }

        // Only the facets the flood did not reach are visited again, as a part of their own;
        // a part that takes its sides from this visit asks no frames.
        if (crossableFour && reached.Count() < group->members.Count()) {
            for (const Task& task : tasks) {
                if (!reached.Contains(task.facet))
                    known.Keep(task.facet, task.edge, across[static_cast<std::size_t>(task.slot)]);
            }
        }
        Group* split = SplitOffUnreached(faceGroupList, group, reached);
        if (split->members.Count() > 0) {
            if (!crossableFour) {
                ZTools::IdTable<unsigned char> kindOf;
                for (const int edge : relaxedSides)
                    kindOf.Set(edge, CarriedSides::kRelaxed);
                for (const int edge : strictSides)
                    kindOf.Set(edge, CarriedSides::kStrict);
                CarriedSides part;
                for (const int edge : sides.Ids()) {
                    const unsigned char* kind = kindOf.Find(edge);
                    part.AddUnreached(edge, kind ? static_cast<CarriedSides::Kind>(*kind) : CarriedSides::kNotSmooth,
                                      sides.Get(edge), reached);
                }
                carriedOf.Set(split->id, std::move(part));
            }
            continue;
        }
        faceGroupList.Remove(split);
        bool closed = true;
        for (const int edge : sides.Ids())
            closed = closed && sides.Get(edge).Count() != 1;
        if (closed)
            splitClosed(group, first);
    }
    TraceFacet("FindSmoothFaceGroups");
}

FacetLinks TopoRecon::SmoothNeighbours(const ZTools::IdLists& sides, const List<int>& smoothSides)
{
    FacetLinks neighbours;
    // Nearly every smooth side joins two facets, each way.
    neighbours.Expect(2 * smoothSides.Count());
    for (const int edge : smoothSides) {
        const List<int>& facets = sides.Get(edge);
        if (facets.Count() == 2) {
            neighbours.Add(facets[0], facets[1]);
            neighbours.Add(facets[1], facets[0]);
            continue;
        }
        if (facets.Count() != 4)
            continue;
        // Across a crack seam a facet continues into the one that runs along
        // the side the other way, not into its mate.
        for (const int facet : facets) {
            const int* mate = facetMates.Find(facet);
            const List<int>& loop = facetLoops.Get(facet);
            const List<int>& own = FacetSides(facet);
            for (int i = 0; i < own.Count(); ++i) {
                if (own[i] != edge)
                    continue;
                const int from = loop[i];
                const int to = loop[(i + 1) % loop.Count()];
                for (const int other : facets) {
                    if (other == facet || (mate && other == *mate))
                        continue;
                    if (LoopHasStep(other, to, from))
                        neighbours.Add(facet, other);
                }
            }
        }
    }
    neighbours.Finish();
    return neighbours;
}

void TopoRecon::FloodSmoothFacets(int start, const FacetLinks& neighbours, ZTools::IdTable<bool>& result)
{
    result.Clear();
    result.Expect(neighbours.FacetCount());
    List<int> work;
    work.Append(start);
    for (int next = 0; next < work.Count(); ++next) {
        const int facet = work[next];
        if (!result.Set(facet, true))
            continue;
        for (const int across : neighbours.Across(facet))
            work.Append(across);
    }
}

// ---- FacetLinks ----

void FacetLinks::Finish()
{
    to_.resize(links_.size());
    facetCount_ = 0;
    if (links_.empty())
        return;
    const auto [low, high] = std::minmax_element(
        links_.begin(), links_.end(),
        [](const ZTools::UPair<int>& a, const ZTools::UPair<int>& b) { return a.first < b.first; });
    const std::int64_t range = static_cast<std::int64_t>(high->first) - low->first + 1;
    if (DenseKeys(range, links_.size())) {
        // Each link goes straight to its place: one write per link. The starts move
        // on as the links go in, so each ends as its facet's end (Across).
        low_ = low->first;
        end_ = KeyStarts(links_, [](const ZTools::UPair<int>& link) { return link.first; }, low_, range);
        for (const ZTools::UPair<int>& link : links_)
            to_[static_cast<std::size_t>(end_[static_cast<std::size_t>(link.first - low_)]++)] = link.second;
        for (std::size_t i = 0; i + 1 < end_.size(); ++i)
            facetCount_ += end_[i] != (i == 0 ? 0 : end_[i - 1]) ? 1 : 0;
    } else {
        std::vector<int> keys(links_.size());
        for (std::size_t i = 0; i < links_.size(); ++i)
            keys[i] = links_[i].first;
        const std::vector<int> order = OrderByKey(keys);
        from_.resize(links_.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ZTools::UPair<int>& link = links_[static_cast<std::size_t>(order[i])];
            to_[i] = link.second;
            from_[i] = link.first;
            if (i == 0 || from_[i - 1] != link.first)
                ++facetCount_;
        }
    }
    links_ = {};
}

std::span<const int> FacetLinks::Across(int facet) const
{
    if (!end_.empty()) {
        const std::int64_t at = static_cast<std::int64_t>(facet) - low_;
        if (at < 0 || at + 1 >= static_cast<std::int64_t>(end_.size()))
            return {};
        const auto first = static_cast<std::size_t>(at == 0 ? 0 : end_[static_cast<std::size_t>(at) - 1]);
        const auto last = static_cast<std::size_t>(end_[static_cast<std::size_t>(at)]);
        return {to_.data() + first, last - first};
    }
    const auto [first, last] = std::equal_range(from_.begin(), from_.end(), facet);
    return {to_.data() + (first - from_.begin()), static_cast<std::size_t>(last - first)};
}

} // namespace Msh3D
