// The cut of a full model into a local model (the selected elements) and a
// global model (all others): nodes by side, elements, materials, coordinate
// systems, sections, sets and surfaces. Ids and names are kept; nodes of the
// cut surface go to both models.
#include "transforms/SubmodelMerger.h"

#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "femodel/NodePositions.h"
#include "transforms/SubmodelDetail.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace ZTools {

using namespace SubmodelDetail;

namespace {

using CutSet = FemModel::Set;

// Which model a set member goes to: bit 1 local, bit 2 global, 0 neither.
constexpr int kToLocal = 1;
constexpr int kToGlobal = 2;

// One model's part of a split set, filled as its members come: the set is
// made in its model at its first member, with the members (with their
// partners in a paired set), a clone of the attributes and, per value table
// of the source, the entries of the part's members. Filled straight from
// the source's walk, a large set is split without copies of its members.
template <class Maker>
class SetPart {
public:
    SetPart(const CutSet& source, Maker& make, bool toLocal) : source(source), make(make), toLocal(toLocal) {}

    /// Adds a member with its value (-1 for none).
    void Add(const Pair<int, int>& entry)
    {
        Open();
        // Only value tables need the members looked up.
        if (source.distributions.Count() > 0)
            members.Set(entry.first, 0);
        if (plain)
            pending.Append(entry.first);
        else if ((source.flags & CutSet::WithValues) && entry.second != -1)
            target->AddMember(entry.first, entry.second);
        else
            target->AddMember(entry.first);
    }
    /// Whether the set is made in its model.
    bool Made() const { return target != nullptr; }
    /// Makes the set in its model, once.
    void Open()
    {
        if (!target) {
            target = &make(toLocal);
            target->flags = CopiedSetFlags(source);
            // Members without values of an unordered set go in at once: a
            // large set is then not grown step by step.
            plain = !(source.flags & CutSet::WithValues) && !(target->flags & CutSet::Ordered);
        }
    }
    /// Gives a made set the source's attributes and its part of the value tables.
    void Finish()
    {
        if (!target)
            return;
        if (pending.Count() > 0) {
            target->AddMembers(pending, false);
            pending.Clear();
        }
        target->attrs = source.attrs;
        for (const Dict<int, double>& table : source.distributions) {
            Dict<int, double> kept;
            for (const auto entry : table) {
                if (members.Contains(entry.key))
                    kept.Set(entry.key, entry.value);
            }
            target->distributions.Append(kept);
        }
    }

private:
    const CutSet& source;
    Maker& make;
    bool toLocal;
    CutSet* target = nullptr;
    bool plain = false;
    List<int> pending;
    Dict<int, int> members;
};

// A whole-model set: made in both models, each value table split by where
// each member goes.
template <class Make, class Where>
void SplitWholeSet(const CutSet& source, Make make, Where where)
{
    CutSet& local = make(true);
    CutSet& global = make(false);
    for (CutSet* target : {&local, &global}) {
        target->flags = CopiedSetFlags(source);
        target->attrs = source.attrs;
    }
    for (const Dict<int, double>& table : source.distributions) {
        Dict<int, double> localTable;
        Dict<int, double> globalTable;
        for (const auto entry : table) {
            const int to = where(entry.key);
            if (to & kToLocal)
                localTable.Set(entry.key, entry.value);
            if (to & kToGlobal)
                globalTable.Set(entry.key, entry.value);
        }
        local.distributions.Append(localTable);
        global.distributions.Append(globalTable);
    }
}

// Any other set: split member by member; a part with members makes the set in
// its model; a set with no member at all goes to the global model.
template <class Make, class Where>
void SplitSet(const CutSet& source, Make make, Where where)
{
    SetPart<Make> localPart(source, make, true);
    SetPart<Make> globalPart(source, make, false);
    ForEachEntry(source, [&](const Pair<int, int>& entry) {
        const int to = where(entry.first);
        if (to & kToLocal)
            localPart.Add(entry);
        if (to & kToGlobal)
            globalPart.Add(entry);
    });
    if (!localPart.Made() && !globalPart.Made()) {
        globalPart.Open();
        ForEachEntry(source, [&globalPart](const Pair<int, int>& entry) { globalPart.Add(entry); });
    }
    localPart.Finish();
    globalPart.Finish();
}

// Copies materials and coordinate systems with their name maps and counters.
void CopyMaterialsAndSystems(const FemModel& full, FemModel& model)
{
    model.materials = full.materials;
    model.matIds = full.matIds;
    model.lastMatId = full.lastMatId;
    model.coordSystems = full.coordSystems;
    model.coordSysIds = full.coordSysIds;
    model.lastCoordSysId = full.lastCoordSysId;
}

bool HasAnyAttr(const FemModel::AttrTable* attrs, const char* first, const char* second)
{
    return HasAttr(attrs, first) || HasAttr(attrs, second);
}

/// The nodes of a table by id for the cut's passes, which reach every node
/// from the element lists: an array by id where the ids are dense (a deck's
/// nearly always are), else the table itself. Each id has a side code (-1
/// until it gets one), and the ids are kept in the order they first got one.
class NodeSides {
public:
    explicit NodeSides(const Dict<int, FemModel::Node>& nodes) : table(nodes)
    {
        if (nodes.Count() == 0)
            return;
        // Every walk of a large table asks for its chains ahead, and goes
        // in parts side by side: each id is on its own.
        const std::size_t parts = PartsFor(static_cast<std::size_t>(nodes.Count()));
        std::vector<Pair<int, int>> spans(parts, {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
        const auto noAhead = [](int, const FemModel::Node&) {};
        WalkInParts(nodes, parts, noAhead, [&spans](std::size_t part, int id, const FemModel::Node&) {
            spans[part].first = std::min(spans[part].first, id);
            spans[part].second = std::max(spans[part].second, id);
        });
        int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
        for (const Pair<int, int>& span : spans) {
            low = std::min(low, span.first);
            high = std::max(high, span.second);
        }
        const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
        if (span > 2 * static_cast<std::int64_t>(nodes.Count()) + 64)
            return;
        firstId = low;
        records.assign(static_cast<std::size_t>(span), nullptr);
        codes.assign(static_cast<std::size_t>(span), -1);
        WalkInParts(nodes, parts, noAhead,
                    [this](std::size_t, int id, const FemModel::Node& node) { records[Place(id)] = &node; });
    }

    /// The side code of the id, -1 when it has none.
    int Side(int id) const
    {
        if (InArray(id))
            return codes[Place(id)];
        const int* code = others.Find(id);
        return code ? *code : -1;
    }
    /// Gives the id a side code; an id without one joins the order.
    void SetSide(int id, int code)
    {
        if (InArray(id)) {
            signed char& slot = codes[Place(id)];
            if (slot < 0)
                order.push_back(id);
            slot = static_cast<signed char>(code);
            return;
        }
        if (others.Set(id, code))
            order.push_back(id);
    }
    /// The node of the id, or null.
    const FemModel::Node* Node(int id) const { return InArray(id) ? records[Place(id)] : table.Find(id); }
    /// Asks for the node's record ahead of its use.
    void Prefetch(int id) const
    {
        if (InArray(id) && records[Place(id)])
            PrefetchLine(records[Place(id)]);
    }
    /// The ids in the order they first got a side code.
    const std::vector<int>& Order() const { return order; }
    /// Hands the array of codes over (empty where the ids are not dense),
    /// with the id of its first place, and the codes of the ids outside it.
    void TakeCodes(std::vector<signed char>& out, int& first, Dict<int, int>& outside)
    {
        out = std::move(codes);
        first = firstId;
        codes.clear();
        outside = std::move(others);
    }

private:
    bool InArray(int id) const
    {
        const std::int64_t at = static_cast<std::int64_t>(id) - firstId;
        return at >= 0 && at < static_cast<std::int64_t>(codes.size());
    }
    std::size_t Place(int id) const { return static_cast<std::size_t>(static_cast<std::int64_t>(id) - firstId); }

    const Dict<int, FemModel::Node>& table;
    int firstId = 0;
    std::vector<const FemModel::Node*> records;
    std::vector<signed char> codes;
    Dict<int, int> others;
    std::vector<int> order;
};

} // namespace

void SubmodelMerger::ElemLoan::Exchange() noexcept
{
    // The records lie scattered: those a few places on are asked for ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < lent.size(); ++i) {
        if (i + kAhead < lent.size()) {
            PrefetchLine(lent[i + kAhead].first);
            PrefetchLine(lent[i + kAhead].second);
        }
        auto& [owner, holder] = lent[i];
        std::swap(owner->nodes, holder->nodes);
        std::swap(owner->attrs, holder->attrs);
    }
}

void SubmodelMerger::ElemLoan::Return() noexcept
{
    Exchange();
    lent.clear();
    if (nodeOwner) {
        if (nodeHolder)
            nodeOwner->nodes = std::move(nodeHolder->nodes);
        nodeOwner->nodes.PutBack(takenNodes);
        nodeOwner = nullptr;
        nodeHolder = nullptr;
    }
}

void SubmodelMerger::CutSubmodel(const FemModel& full, const List<int>& selected, FemModel& local, FemModel& global)
{
    Cut(full, selected, local, global, nullptr, nullptr);
}

void SubmodelMerger::CutSubmodel(FemModel& full, const List<int>& selected, FemModel& local, FemModel& global,
                                 ElemLoan& loan)
{
    loan.Return();
    Cut(full, selected, local, global, &full, &loan);
}

void SubmodelMerger::Cut(const FemModel& full, const List<int>& selected, FemModel& local, FemModel& global,
                         FemModel* lender, ElemLoan* loan)
{
    selection.Clear();
    sides.Clear();
    sideCodes.clear();
    for (int id : selected)
        selection.Set(id, 0);

    // Nodes and elements go into the two models at once, in the order single
    // adds would take: each table grows once, and no chain is searched. The
    // side of each node is found in an array by id first; the nodes then go
    // into the models in the order of a side table filled in the order they
    // first got a side, as when one was filled along the way.
    NodeSides found(full.nodes);
    std::vector<Pair<int, FemModel::Elem>> localElems;
    std::vector<Pair<int, FemModel::Elem>> globalElems;
    // Room for each side at once: growing by doubling copies a large part twice.
    const int elemCount = full.elems.Count();
    localElems.reserve(static_cast<std::size_t>(std::min(selection.Count(), elemCount)));
    globalElems.reserve(static_cast<std::size_t>(elemCount - std::min(selection.Count(), elemCount)));
    full.elems.WalkAhead([](int, const FemModel::Elem& soon) { PrefetchNodeList(soon); },
                         [&](int id, const FemModel::Elem& elem) {
                             const bool isLocal = selection.Contains(id);
                             std::vector<Pair<int, FemModel::Elem>>& part = isLocal ? localElems : globalElems;
                             if (lender) {
                                 // The node list and attributes come on loan
                                 // once the records are in their tables.
                                 Pair<int, FemModel::Elem>& bare = part.emplace_back();
                                 bare.first = id;
                                 bare.second.propId = elem.propId;
                                 bare.second.type = elem.type;
                             } else {
                                 part.push_back({id, elem});
                             }
                             for (int node : elem.nodes) {
                                 const int side = found.Side(node);
                                 if (side < 0)
                                     found.SetSide(node, isLocal ? LocalSide : GlobalSide);
                                 else if (side == (isLocal ? GlobalSide : LocalSide))
                                     found.SetSide(node, BothSides);
                             }
                         });
    // The nodes no element holds are found in parts side by side and join
    // the order in the table's order.
    const std::vector<int> loose = CollectInParts<int>(
        full.nodes, PartsFor(static_cast<std::size_t>(full.nodes.Count())), [](int, const FemModel::Node&) {},
        [&found](int id, const FemModel::Node&) { return found.Side(id) < 0; },
        [](int id, const FemModel::Node&) { return id; });
    for (const int id : loose)
        found.SetSide(id, GlobalSide);
    for (const auto entry : full.nativeNodes)
        found.SetSide(entry.key, ReferenceSide);
    std::size_t localCount = 0, globalCount = 0;
    for (int id : found.Order()) {
        const int side = found.Side(id);
        localCount += side == LocalSide || side == BothSides;
        globalCount += side == GlobalSide || side == BothSides;
    }

    local.Clear();
    global.Clear();
    local.AddElems(localElems.data(), static_cast<int>(localElems.size()));
    global.AddElems(globalElems.data(), static_cast<int>(globalElems.size()));
    localElems = {};
    globalElems = {};
    if (lender) {
        // Every record is in place before anything is lent, so that nothing
        // is out on loan but what the loan will give back.
        std::vector<Pair<FemModel::Elem*, FemModel::Elem*>>& lent = loan->lent;
        lent.reserve(static_cast<std::size_t>(local.elems.Count() + global.elems.Count()));
        for (FemModel* holder : {&local, &global})
            for (auto entry : holder->elems)
                lent.push_back({nullptr, &entry.value});
        // Each owner is looked up with its bucket and then its chain asked
        // for ahead, so that the look-ups' misses overlap; the look-ups go
        // in parts side by side.
        const std::size_t lentParts = PartsFor(lent.size());
        RunParts(lentParts, [&lent, lender, lentParts](std::size_t part) noexcept {
            constexpr std::size_t kBucketAhead = 16;
            constexpr std::size_t kChainAhead = 8;
            const std::size_t end = lent.size() * (part + 1) / lentParts;
            for (std::size_t i = lent.size() * part / lentParts; i < end; ++i) {
                if (i + kBucketAhead < end)
                    lender->elems.Prefetch(lent[i + kBucketAhead].second->id);
                if (i + kChainAhead < end)
                    lender->elems.PrefetchFirst(lent[i + kChainAhead].second->id);
                lent[i].first = lender->elems.Find(lent[i].second->id);
            }
        });
        std::erase_if(lent, [](const auto& pair) { return pair.first == nullptr; });
        loan->Exchange();
    }

    // The ids and where their records are: the records are copied once,
    // straight into the models' tables. A lent cut copies only the local
    // model's: the global model takes the full model's table, out of which
    // the nodes it does not hold are taken.
    const bool lendNodes = lender != nullptr;
    std::vector<Pair<int, const FemModel::Node*>> localNodes;
    std::vector<Pair<int, const FemModel::Node*>> globalNodes;
    std::vector<int> notGlobal;
    int highestGlobal = 0;
    localNodes.reserve(localCount);
    if (!lendNodes)
        globalNodes.reserve(globalCount);
    {
        // Only the walk order of such a side table is needed, not the table.
        // Each id is sorted to its model on its own: the walk goes in parts
        // side by side, and the parts' lists are joined in the walk's order.
        const std::vector<int>& ids = found.Order();
        const std::vector<int> walk =
            IdMap::FreshOrder(static_cast<int>(ids.size()), [&ids](int t) { return ids[static_cast<std::size_t>(t)]; });
        struct Sorted {
            std::vector<Pair<int, const FemModel::Node*>> local;
            std::vector<Pair<int, const FemModel::Node*>> global;
            std::vector<int> notGlobal;
            std::vector<int> reference;
            int highestGlobal = 0;
        };
        const std::size_t partCount = PartsFor(walk.size());
        std::vector<Sorted> sorted(partCount);
        RunPartsOrThrow(partCount, [&](std::size_t part) {
            Sorted& out = sorted[part];
            constexpr std::size_t kAhead = 16;
            const std::size_t end = walk.size() * (part + 1) / partCount;
            for (std::size_t i = walk.size() * part / partCount; i < end; ++i) {
                if (i + kAhead < end) {
                    // A lent cut reads no record of a node that only the global model holds.
                    const int soon = ids[static_cast<std::size_t>(walk[i + kAhead])];
                    if (!lendNodes || found.Side(soon) != GlobalSide)
                        found.Prefetch(soon);
                }
                const int id = ids[static_cast<std::size_t>(walk[i])];
                if (id <= 0) {
                    if (lendNodes)
                        out.notGlobal.push_back(id);
                    continue;
                }
                const int side = found.Side(id);
                if (side == ReferenceSide) {
                    out.reference.push_back(id);
                    if (lendNodes)
                        out.notGlobal.push_back(id);
                    continue;
                }
                const FemModel::Node* node = found.Node(id);
                if (!node)
                    continue;
                if (side == LocalSide || side == BothSides)
                    out.local.push_back({id, node});
                if (side == GlobalSide || side == BothSides) {
                    if (lendNodes)
                        out.highestGlobal = std::max(out.highestGlobal, id);
                    else
                        out.global.push_back({id, node});
                } else if (lendNodes) {
                    out.notGlobal.push_back(id);
                }
            }
        });
        for (Sorted& part : sorted) {
            for (const int id : part.reference)
                global.AddNativeNode(id, full.nativeNodes.Get(id));
            localNodes.insert(localNodes.end(), part.local.begin(), part.local.end());
            globalNodes.insert(globalNodes.end(), part.global.begin(), part.global.end());
            notGlobal.insert(notGlobal.end(), part.notGlobal.begin(), part.notGlobal.end());
            highestGlobal = std::max(highestGlobal, part.highestGlobal);
            part = {};
        }
    }
    // The later steps look sides up by id in the array, and in the table
    // for ids outside it.
    found.TakeCodes(sideCodes, firstSideCode, sides);
    const auto copyIn = [](const std::vector<Pair<int, const FemModel::Node*>>& nodes, FemModel& model) {
        model.AddNodeCopies(
            static_cast<int>(nodes.size()), [&nodes](int t) { return nodes[static_cast<std::size_t>(t)].first; },
            [&nodes](int t) { return nodes[static_cast<std::size_t>(t)].second; });
    };
    copyIn(localNodes, local);
    if (lendNodes) {
        // The loan knows of every node taken out before the next is: should
        // the note of one fail, those taken go back when the loan ends.
        loan->nodeOwner = lender;
        for (const int id : notGlobal)
            lender->nodes.TakeOut(id, loan->takenNodes);
        global.nodes = std::move(lender->nodes);
        loan->nodeHolder = &global;
        // The counter a store of each of the global model's nodes would leave.
        global.lastNodeId = std::max(global.lastNodeId, highestGlobal);
    } else {
        copyIn(globalNodes, global);
    }

    for (const auto entry : full.nativeElems) {
        bool toGlobal = entry.value.nodes.Count() == 0;
        for (int node : entry.value.nodes) {
            const int side = NodeSide(node);
            toGlobal = toGlobal || side == GlobalSide || side == ReferenceSide;
        }
        FemModel& target = toGlobal ? global : local;
        target.AddNativeElem(entry.key, entry.value);
        if (const List<int>* nodes = full.nativeElemNodes.Find(entry.key))
            target.nativeElemNodes.Set(entry.key, *nodes);
        if (const int* type = full.nativeElemTypes.Find(entry.key))
            target.nativeElemTypes.Set(entry.key, *type);
        if (!toGlobal)
            selection.Set(entry.key, 0);
    }

    CopyMaterialsAndSystems(full, global);
    Dict<int, int> sectionIds;
    for (const auto entry : local.elems)
        sectionIds.Set(entry.value.propId, 0);
    for (const auto entry : local.nativeElems)
        sectionIds.Set(entry.value.propId, 0);
    CopyMaterialsAndSystems(full, local);
    for (const auto entry : sectionIds) {
        if (const FemModel::Section* section = full.sections.Find(entry.key))
            local.AddSection(entry.key, *section);
    }

    CutNodeSets(full, local, global);
    CutElemSets(full, local, global);
    CutSurfSets(full, local, global);
    CutSurfaces(full, local, global);
    CutLoadSteps(full, local, global);
    CutSections(full, local, global);

    List<int> cutNodes;
    FindCutSurfaceNodes(local, global, IdSet(), cutNodes);
    if (cutNodes.Count() > 0) {
        local.NodeSet("AUTO_CUT_SURF").AddMembers(cutNodes, false);
        global.NodeSet("GLOBAL_CONNECT_SURF").AddMembers(cutNodes, false);
    }

    CutConnections(full, local, global);
    CutNativeSurfaceElems(local, global);
    CutConstraints(full, local, global);
    global.attrs.CopyFrom(full.attrs);
    local.attrs.CopyFrom(full.attrs);
}

int SubmodelMerger::NodeSide(int id) const
{
    const std::int64_t at = static_cast<std::int64_t>(id) - firstSideCode;
    if (at >= 0 && at < static_cast<std::int64_t>(sideCodes.size()))
        return sideCodes[static_cast<std::size_t>(at)];
    const int* side = sides.Find(id);
    return side ? *side : -1;
}

void SubmodelMerger::CutNodeSets(const FemModel& full, FemModel& local, FemModel& global) const
{
    const auto where = [this](int node) {
        switch (NodeSide(node)) {
        case -1:
            return 0;
        case LocalSide:
            return kToLocal;
        case BothSides:
            return kToLocal | kToGlobal;
        default:
            return kToGlobal;
        }
    };
    for (const auto entry : full.nodeSets) {
        const CutSet& source = entry.value;
        const auto make = [&](bool toLocal) -> CutSet& {
            FemModel& model = toLocal ? local : global;
            return model.AddNodeSet(source.id, source.name);
        };
        if (source.flags & CutSet::WholeModel) {
            // Value entries of reference nodes have no place in either model.
            SplitWholeSet(source, make, [&](int node) { return NodeSide(node) == ReferenceSide ? 0 : where(node); });
        } else {
            SplitSet(source, make, where);
        }
    }
}

void SubmodelMerger::CutElemSets(const FemModel& full, FemModel& local, FemModel& global) const
{
    const auto where = [this](int elem) { return selection.Contains(elem) ? kToLocal : kToGlobal; };
    for (const auto entry : full.elemSets) {
        const CutSet& source = entry.value;
        const auto make = [&](bool toLocal) -> CutSet& {
            FemModel& model = toLocal ? local : global;
            return model.AddElemSet(source.id, source.name);
        };
        if (source.flags & CutSet::WholeModel)
            SplitWholeSet(source, make, where);
        else
            SplitSet(source, make, where);
    }
}

void SubmodelMerger::CutSurfSets(const FemModel& full, FemModel& local, FemModel& global) const
{
    const auto where = [this](int code) { return selection.Contains(code / 10) ? kToLocal : kToGlobal; };
    for (const auto entry : full.surfSets) {
        const CutSet& source = entry.value;
        if (HasAnyAttr(source.attrs.get(), "shell_surf_set", "edge_surf_set")) {
            global.AddSurfSet(source.id, source.name, source);
            continue;
        }
        const auto make = [&](bool toLocal) -> CutSet& {
            FemModel& model = toLocal ? local : global;
            return model.AddSurfSet(source.id, source.name);
        };
        SplitSet(source, make, where);
    }
}

void SubmodelMerger::CutSurfaces(const FemModel& full, FemModel& local, FemModel& global) const
{
    for (const auto entry : full.surfaces) {
        const FemModel::Surface& source = entry.value;
        const auto make = [&](FemModel& model, const List<int>& ids) {
            FemModel::Surface& surface = model.AddSurface(source.id, source.name, source.type);
            surface.setIds = ids;
            if (!surface.attrs)
                surface.attrs = source.attrs;
        };
        if (HasAnyAttr(source.attrs.get(), "shell_surf", "edge_surf")) {
            List<int> ids;
            for (int setId : source.setIds) {
                // A set id the global model has no set for is left out, not kept as -1.
                const int id = NamedId(global.surfSetIds, SetName(full.surfSets, setId));
                if (id >= 0)
                    ids.Append(id);
            }
            make(global, ids);
            continue;
        }
        const bool bySets = source.type == FemModel::Surface::NodeBased || source.type == FemModel::Surface::FaceBased;
        if (!bySets || source.setIds.Count() == 0) {
            make(global, source.setIds);
            continue;
        }
        const bool nodeBased = source.type == FemModel::Surface::NodeBased;
        List<int> localIds;
        List<int> globalIds;
        for (int setId : source.setIds) {
            if ((nodeBased ? local.nodeSets : local.surfSets).Contains(setId))
                localIds.Append(setId);
            if ((nodeBased ? global.nodeSets : global.surfSets).Contains(setId))
                globalIds.Append(setId);
        }
        if (localIds.Count() > 0)
            make(local, localIds);
        if (globalIds.Count() > 0 || localIds.Count() == 0)
            make(global, globalIds);
    }
}

void SubmodelMerger::CutSections(const FemModel& full, FemModel& local, FemModel& global) const
{
    for (const auto entry : full.sections) {
        const FemModel::Section& section = entry.value;
        const String setName = SetName(full.elemSets, section.elemSetId);
        if (section.elemSetId == 0 || setName == "all_elements") {
            local.AddSection(entry.key, section);
            global.AddSection(entry.key, section);
        } else if (global.elemSetIds.Contains(setName)) {
            global.AddSection(entry.key, section);
        } else {
            local.AddSection(entry.key, section);
        }
    }
}

} // namespace ZTools
