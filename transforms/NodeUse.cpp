#include "transforms/NodeUse.h"

#include <cmath>

namespace ZTools {

namespace {

void AddUnlessMatched(List<NodeUse>& group, const NodeUse& use)
{
    for (const NodeUse& present : group)
        if (NodeUse::Matches(present, use))
            return;
    group.Append(use);
}

} // namespace

bool NodeUse::Matches(const NodeUse& a, const NodeUse& b)
{
    if (a.node != b.node || a.kind != b.kind)
        return false;
    if (a.kind == Point || a.kind == ExtraNode)
        return true;
    if (a.kind == Face)
        return a.dir1.Dot(b.dir1) >= FaceCosine;
    // The marker's x of 1000 tells an edge use without a second direction.
    if (a.dir2.x > 1.1 && b.dir2.x > 1.1)
        return a.dir1.Dot(b.dir1) >= EdgeCosine;
    const bool straight = a.dir1.Dot(b.dir1) >= EdgeCosine && a.dir2.Dot(b.dir2) >= EdgeCosine;
    const bool crossed = a.dir1.Dot(b.dir2) >= EdgeCosine && a.dir2.Dot(b.dir1) >= EdgeCosine;
    return straight || crossed;
}

std::unique_ptr<NodeUseClusters> NodeUseClusters::Create(const MapBc* owner, double tolerance)
{
    return std::unique_ptr<NodeUseClusters>(new NodeUseClusters(owner, tolerance));
}

void NodeUseClusters::HeldCells::Cover(const Trivex& low, const Trivex& high, double distance)
{
    bits_.clear();
    // A grid of at most this many cells (4 MB of bits), widened as needed: the
    // bits are held while the uses of a whole model are.
    constexpr double kMaxCells = 1 << 25;
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(low[axis]) || !std::isfinite(high[axis]) || high[axis] < low[axis])
            return;
    if (!(distance > 0.0) || !std::isfinite(distance))
        return;
    origin_ = low;
    width_ = 2.0 * distance;
    double cells = 0.0;
    for (int attempt = 0; attempt < 64; ++attempt, width_ *= 2.0) {
        cells = 1.0;
        for (int axis = 0; axis < 3; ++axis)
            cells *= std::floor((high[axis] - origin_[axis]) / width_) + 1.0;
        if (cells <= kMaxCells)
            break;
    }
    if (!(cells <= kMaxCells))
        return;
    for (int axis = 0; axis < 3; ++axis)
        counts_[axis] = static_cast<int>(std::floor((high[axis] - origin_[axis]) / width_)) + 1;
    bits_.assign((static_cast<std::size_t>(cells) + 63) / 64, 0);
}

int NodeUseClusters::HeldCells::Index(double coordinate, int axis) const
{
    // Rounded subtraction and division keep the order of the coordinates, so
    // a point between two others gets a cell index between theirs.
    const double at = std::floor((coordinate - origin_[axis]) / width_);
    if (!(at >= 0.0))
        return 0;
    return at >= counts_[axis] - 1 ? counts_[axis] - 1 : static_cast<int>(at);
}

void NodeUseClusters::HeldCells::Hold(const Trivex& p)
{
    const std::size_t cell =
        (static_cast<std::size_t>(Index(p.z, 2)) * counts_[1] + Index(p.y, 1)) * counts_[0] + Index(p.x, 0);
    bits_[cell / 64] |= std::uint64_t{1} << (cell % 64);
}

bool NodeUseClusters::HeldCells::AnyMeets(const Trivex& low, const Trivex& high) const
{
    const int x0 = Index(low.x, 0), x1 = Index(high.x, 0);
    const int y0 = Index(low.y, 1), y1 = Index(high.y, 1);
    const int z0 = Index(low.z, 2), z1 = Index(high.z, 2);
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t cell = (static_cast<std::size_t>(z) * counts_[1] + y) * counts_[0] + x;
                if (bits_[cell / 64] & (std::uint64_t{1} << (cell % 64)))
                    return true;
            }
    return false;
}

void NodeUseClusters::ExpectWithin(const Trivex& low, const Trivex& high)
{
    if (!tree && tolerance > 0.0)
        held.Cover(low, high, tolerance);
}

void NodeUseClusters::Add(const NodeUse& use)
{
    // A use at the place of the one before finds the group that one found
    // or opened: nothing else was opened since, and a group opened there lies
    // nearer than any other, which would have been found instead.
    if (lastGroup >= 0 && tolerance > 0.0 && use.pos == lastPos) {
        AddUnlessMatched(groups[lastGroup], use);
        return;
    }
    lastPos = use.pos;
    if (tree) {
        // The search box as Find makes it: no held cell in it, no group either.
        // A place that is not finite is always searched, as the tree's box
        // tests take every point for a box of such bounds.
        const Trivex reach(tolerance, tolerance, tolerance);
        const bool finite = std::isfinite(use.pos.x) && std::isfinite(use.pos.y) && std::isfinite(use.pos.z);
        const bool searched = !held.Ready() || !finite || held.AnyMeets(use.pos - reach, use.pos + reach);
        const int g = searched ? Find(use.pos, tolerance) : -1;
        if (g >= 0) {
            lastGroup = g;
            AddUnlessMatched(groups[g], use);
            return;
        }
        tree->Insert(use.pos, groups.Count());
    } else {
        List<Pair<Trivex, int>> first;
        first.Append({use.pos, 0});
        tree = PointSearchTree::Create(first);
    }
    if (held.Ready())
        held.Hold(use.pos);
    lastGroup = groups.Count();
    groups.AppendDefault();
    AddUnlessMatched(groups[-1], use);
}

int NodeUseClusters::Find(const Trivex& p, double x) const
{
    if (!tree)
        return -1;
    const Trivex reach(x, x, x);
    const List<int> ids = tree->FindNear(p - reach, p + reach);
    if (ids.Count() == 0)
        return -1;
    int candidate = ids[0];
    double nearest = groups[candidate][0].pos.Distance(p);
    for (int i = 1; i < ids.Count(); ++i) {
        const double d = groups[ids[i]][0].pos.Distance(p);
        if (d < nearest) {
            candidate = ids[i];
            nearest = d;
        }
    }
    return nearest < x ? candidate : -1;
}

const List<NodeUse>* NodeUseClusters::FindGroup(const Trivex& p, double x) const
{
    const int g = Find(p, x);
    return g < 0 ? nullptr : &groups[g];
}

} // namespace ZTools
