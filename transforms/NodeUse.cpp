#include "transforms/NodeUse.h"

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
        const int g = Find(use.pos, tolerance);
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
