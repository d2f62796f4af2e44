#include "transforms/NodeUse.h"

#include <cmath>
#include <limits>

namespace ZTools {

namespace {

void AddUnlessMatched(List<const NodeUse*>& group, const NodeUse& use)
{
    for (const NodeUse* present : group)
        if (NodeUse::Matches(*present, use))
            return;
    group.Append(&use);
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

namespace {

// Cells are named by 21 bits per axis, around cell 0.
constexpr double kCellRange = 1 << 20;
// A search box of more cells than this is left to the tree.
constexpr std::int64_t kMaxSearchCells = 4096;
constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

bool Finite(const Trivex& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

bool NodeUseClusters::PlaceGrid::CellOf(double coordinate, std::int64_t& cell) const
{
    const double at = std::floor(coordinate / width_);
    if (!(at > -kCellRange && at < kCellRange))
        return false;
    cell = static_cast<std::int64_t>(at);
    return true;
}

std::uint64_t NodeUseClusters::PlaceGrid::KeyOf(const std::int64_t cell[3])
{
    const auto bits = [](std::int64_t c) { return static_cast<std::uint64_t>(c + (std::int64_t{1} << 20)); };
    return (bits(cell[0]) << 42) | (bits(cell[1]) << 21) | bits(cell[2]);
}

std::size_t NodeUseClusters::PlaceGrid::SlotOf(std::uint64_t key) const
{
    std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    const std::size_t mask = keys_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(h) & mask;
    while (keys_[slot] != key && keys_[slot] != kNoKey)
        slot = (slot + 1) & mask;
    return slot;
}

void NodeUseClusters::PlaceGrid::Grow()
{
    std::vector<std::uint64_t> keys;
    std::vector<int> heads;
    keys.swap(keys_);
    heads.swap(heads_);
    const std::size_t size = keys.empty() ? 1024 : 2 * keys.size();
    keys_.assign(size, kNoKey);
    heads_.assign(size, -1);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != kNoKey) {
            const std::size_t slot = SlotOf(keys[i]);
            keys_[slot] = keys[i];
            heads_[slot] = heads[i];
        }
}

bool NodeUseClusters::PlaceGrid::Insert(const Trivex& p, int g)
{
    std::int64_t cell[3];
    for (int axis = 0; axis < 3; ++axis)
        if (!CellOf(p[axis], cell[axis]))
            return false;
    if (2 * (used_ + 1) > keys_.size())
        Grow();
    const std::uint64_t key = KeyOf(cell);
    const std::size_t slot = SlotOf(key);
    if (keys_[slot] == kNoKey) {
        keys_[slot] = key;
        ++used_;
    }
    if (static_cast<std::size_t>(g) >= next_.size())
        next_.resize(static_cast<std::size_t>(g) + 1, -1);
    next_[static_cast<std::size_t>(g)] = heads_[slot];
    heads_[slot] = g;
    return true;
}

NodeUseClusters::PlaceGrid::Hit NodeUseClusters::PlaceGrid::Nearest(const Trivex& p, double x,
                                                                    const std::vector<Trivex>& places) const
{
    Hit hit;
    // The box is widened past the rounding of p ± x, so that every place
    // nearer than x falls into one of its cells.
    const double scale = std::abs(p.x) + std::abs(p.y) + std::abs(p.z) + x;
    const double margin = x + 4.0 * std::numeric_limits<double>::epsilon() * scale;
    std::int64_t low[3];
    std::int64_t high[3];
    std::int64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (!CellOf(p[axis] - margin, low[axis]) || !CellOf(p[axis] + margin, high[axis])) {
            hit.unnamed = true;
            return hit;
        }
        cells *= high[axis] - low[axis] + 1;
        if (cells > kMaxSearchCells) {
            hit.unnamed = true;
            return hit;
        }
    }
    if (keys_.empty())
        return hit;
    // The tree's box, which a place must lie in as well (its sides included):
    // at the rounding limit a distance can come out below x for a place just
    // outside it.
    const Trivex reach(x, x, x);
    const Trivex boxLow = p - reach;
    const Trivex boxHigh = p + reach;
    const auto inBox = [&boxLow, &boxHigh](const Trivex& q) {
        for (int axis = 0; axis < 3; ++axis)
            if (boxLow[axis] > q[axis] || q[axis] > boxHigh[axis])
                return false;
        return true;
    };
    double best = std::numeric_limits<double>::infinity();
    std::int64_t cell[3];
    for (cell[0] = low[0]; cell[0] <= high[0]; ++cell[0])
        for (cell[1] = low[1]; cell[1] <= high[1]; ++cell[1])
            for (cell[2] = low[2]; cell[2] <= high[2]; ++cell[2]) {
                const std::size_t slot = SlotOf(KeyOf(cell));
                if (keys_[slot] == kNoKey)
                    continue;
                for (int g = heads_[slot]; g >= 0; g = next_[static_cast<std::size_t>(g)]) {
                    const Trivex& q = places[static_cast<std::size_t>(g)];
                    const double d = q.Distance(p);
                    if (!(d < x) || !inBox(q))
                        continue;
                    if (d < best) {
                        best = d;
                        hit.group = g;
                        hit.tie = false;
                    } else if (d == best) {
                        hit.tie = true;
                    }
                }
            }
    return hit;
}

void NodeUseClusters::BuildTree() const
{
    if (tree || places.empty())
        return;
    List<Pair<Trivex, int>> first;
    first.Append({places[0], 0});
    tree = PointSearchTree::Create(first);
    for (std::size_t g = 1; g < places.size(); ++g)
        tree->Insert(places[g], static_cast<int>(g));
}

void NodeUseClusters::ExpectWithin(const Trivex& low, const Trivex& high)
{
    if (groups.Count() == 0 && tolerance > 0.0)
        held.Cover(low, high, tolerance);
}

void NodeUseClusters::ExpectUses(int count)
{
    if (groups.Count() > 0 || count <= 0)
        return;
    groups = List<List<const NodeUse*>>(count);
    places.reserve(static_cast<std::size_t>(count));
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
    const int count = groups.Count();
    // Cells of eight grouping distances: a grouping search meets one or two
    // per axis, the wider searches of the mapping's target nodes a few more.
    if (count == 0 && !grid && !tree && tolerance > 0.0 && std::isfinite(tolerance))
        grid = std::make_unique<PlaceGrid>(8.0 * tolerance);
    bool placed = false;
    if (grid) {
        PlaceGrid::Hit hit;
        hit.unnamed = true;
        if (Finite(use.pos))
            hit = grid->Nearest(use.pos, tolerance, places);
        if (!hit.tie && !hit.unnamed) {
            if (hit.group >= 0) {
                lastGroup = hit.group;
                AddUnlessMatched(groups[hit.group], use);
                return;
            }
            placed = grid->Insert(use.pos, count);
        }
        if (!placed) {
            // From here on the tree answers, as it would have all along.
            BuildTree();
            grid.reset();
        } else if (tree) {
            tree->Insert(use.pos, count);
        }
    }
    if (!placed) {
        if (tree) {
            // The search box as Find makes it: no held cell in it, no group either.
            // A place that is not finite is always searched, as the tree's box
            // tests take every point for a box of such bounds.
            const Trivex reach(tolerance, tolerance, tolerance);
            const bool finite = Finite(use.pos);
            const bool searched = !held.Ready() || !finite || held.AnyMeets(use.pos - reach, use.pos + reach);
            const int g = searched ? FindByTree(use.pos, tolerance) : -1;
            if (g >= 0) {
                lastGroup = g;
                AddUnlessMatched(groups[g], use);
                return;
            }
            tree->Insert(use.pos, count);
        } else {
            List<Pair<Trivex, int>> first;
            first.Append({use.pos, 0});
            tree = PointSearchTree::Create(first);
        }
    }
    if (held.Ready())
        held.Hold(use.pos);
    places.push_back(use.pos);
    lastGroup = count;
    groups.AppendDefault();
    AddUnlessMatched(groups[-1], use);
}

int NodeUseClusters::FindByTree(const Trivex& p, double x) const
{
    BuildTree();
    if (!tree)
        return -1;
    const Trivex reach(x, x, x);
    const List<int> ids = tree->FindNear(p - reach, p + reach);
    if (ids.Count() == 0)
        return -1;
    int candidate = ids[0];
    double nearest = places[static_cast<std::size_t>(candidate)].Distance(p);
    for (int i = 1; i < ids.Count(); ++i) {
        const double d = places[static_cast<std::size_t>(ids[i])].Distance(p);
        if (d < nearest) {
            candidate = ids[i];
            nearest = d;
        }
    }
    return nearest < x ? candidate : -1;
}

bool NodeUseClusters::FindByGrid(const Trivex& p, double x, int& group) const
{
    group = -1;
    if (groups.Count() == 0)
        return true;
    if (grid && Finite(p) && std::isfinite(x)) {
        const PlaceGrid::Hit hit = grid->Nearest(p, x, places);
        if (!hit.tie && !hit.unnamed) {
            group = hit.group;
            return true;
        }
    }
    return false;
}

int NodeUseClusters::Find(const Trivex& p, double x) const
{
    int group = -1;
    return FindByGrid(p, x, group) ? group : FindByTree(p, x);
}

const List<const NodeUse*>* NodeUseClusters::FindGroup(const Trivex& p, double x) const
{
    const int g = Find(p, x);
    return g < 0 ? nullptr : &groups[g];
}

} // namespace ZTools
