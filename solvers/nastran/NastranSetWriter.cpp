#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/NastranFields.h"
#include "solvers/nastran/NastranFileIterator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ZTools {

namespace {

bool StartsWithAny(const String& text, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (text.StartsWith(prefix))
            return true;
    }
    return false;
}

bool IsCrackSet(const String& lower)
{
    return StartsWithAny(lower, {"front_nodes_", "front_temp_nodes_"}) || lower == "all_front_nodes" ||
           lower == "all_main_side_nodes" || lower == "all_mate_side_nodes";
}

int HighestNodeSetId(const FemModel& model)
{
    int highest = 0;
    for (const auto entry : model.nodeSets) {
        // The sets of case-control SET lines are not the model's SET1 sets.
        if (!entry.value.attrs || !entry.value.attrs->Has("nas_case_set"))
            highest = entry.key > highest ? entry.key : highest;
    }
    return highest;
}

/// The set made of the case-control SET of the id, when an insertion gave
/// it the members of the new mesh; null otherwise.
const FemModel::Set* MappedCaseSet(const Dict<int, FemModel::Set>& sets, int id)
{
    for (const auto entry : sets) {
        const FemModel::AttrTable* attrs = entry.value.attrs.get();
        if (attrs && attrs->Has("nas_case_set") && attrs->GetInt("nas_case_set") == id && attrs->Has("members_mapped"))
            return &entry.value;
    }
    return nullptr;
}

template <typename Test>
bool AnyMember(const FemModel::Set& set, Test test)
{
    List<int> members;
    set.GetData(members, true);
    for (int id : members) {
        if (test(id))
            return true;
    }
    return false;
}

} // namespace

bool NastranDeckWriter::SetHasModelNodes(const FemModel::Set& set) const
{
    return AnyMember(set, [this](int id) { return IsModelGrid(id); });
}

bool NastranDeckWriter::SetHasWrittenGrids(const FemModel::Set& set) const
{
    return AnyMember(set, [this](int id) { return IsWrittenGrid(id); });
}

void NastranDeckWriter::WriteNodeSets()
{
    struct Card {
        const FemModel::Set* set;
        String name;
        bool crack;
        int id;
    };
    std::vector<Card> cards;
    for (const auto entry : model.nodeSets) {
        const FemModel::Set& set = entry.value;
        if (set.Size() == 0)
            continue;
        // A SET1 of ids that are not all grids goes back as read; the set of
        // a case-control SET stays that line.
        if (set.attrs && (set.attrs->Has("nas_card_as_read") || set.attrs->Has("nas_case_set")))
            continue;
        const String lower = set.name.Lower();
        if (StartsWithAny(lower, {"spc", "force_", "global_force_", "moment_", "global_moment_", "press_",
                                  "global_press_"}))
            continue;
        // The node set of a BSURFS card goes back to the deck as that card,
        // with its contact or as read: a SET1 beside it would be the set
        // written twice, and once more with each deck read and written.
        if (lower.StartsWith("bsurfs_"))
            continue;
        const bool crack = IsCrackSet(lower);
        // A set none of whose grids the deck writes (a set of mid-side nodes
        // beside linear elements) would be a SET1 card without ids.
        if (!crack && (set.name.StartsWith("contact_surface_") || set.name.StartsWith("remesh_contact") ||
                       !SetHasWrittenGrids(set)))
            continue;
        cards.push_back({&set, crack ? lower : set.name, crack, 0});
    }
    // The cards go in the order of the sets' names, and a set named for its
    // own id keeps it before another set is given one: the order the model
    // holds its sets in changes when a written deck is read back, and the
    // deck written from that must give every set the same id again.
    std::sort(cards.begin(), cards.end(),
              [](const Card& a, const Card& b) { return std::strcmp(a.name.CStr(), b.name.CStr()) < 0; });
    Dict<int, int> usedIds;
    for (Card& card : cards) {
        int ownId = 0;
        if (!card.crack && card.set->name.StartsWithUpper("SET_") &&
            ParseNastranInt(card.set->name.Substring(4).CStr(), ownId) && ownId > 0 && !usedIds.Contains(ownId)) {
            card.id = ownId;
            usedIds.Set(ownId, 0);
        }
    }
    int nextId = deckKind == 2 ? 9001 : 901;
    for (Card& card : cards) {
        if (card.id != 0)
            continue;
        while (usedIds.Contains(nextId))
            ++nextId;
        card.id = nextId++;
        usedIds.Set(card.id, 0);
    }
    for (const Card& card : cards) {
        out << "$ Set: " << card.name.CStr() << '\n';
        out << "SET1    " << Column8(card.id).CStr();
        WriteSetIds(*card.set);
    }
}

void NastranDeckWriter::AddCaseControlMembers(const FemModel::Set& set, Dict<int, int>& ids, bool withPartners) const
{
    Dict<int, int> members;
    set.GetData(members, true);
    for (const auto entry : members) {
        if (!model.nodes.Contains(entry.key) || (LinearElements() && midsideNodes.Contains(entry.key)))
            continue;
        ids.Set(entry.key, 0);
        if (withPartners && entry.value >= 0)
            ids.Set(entry.value, 0);
    }
}

void NastranDeckWriter::WriteCaseControlSet(const char* comment, int id, const Dict<int, int>& ids)
{
    out << "$ Set: " << comment << '\n';
    out << "SET " << id << " = ";
    WriteCaseControlIdList(SortedIds(ids));
}

void NastranDeckWriter::ChooseLocalCrackedNodesSet()
{
    outputSetId = -1;
    outputSetNodes.Clear();
    for (const auto entry : model.nodeSets) {
        if (entry.value.name.Lower() != "local_cracked_nodes")
            continue;
        AddCaseControlMembers(entry.value, outputSetNodes, false);
        outputSetId = HighestNodeSetId(model) + 1;
        outputSetComment = "all cracked submodel nodes";
        return;
    }
}

void NastranDeckWriter::ChooseTemplateNodesSet()
{
    outputSetId = -1;
    outputSetNodes.Clear();
    bool found = false;
    for (const auto entry : model.nodeSets) {
        const String upper = entry.value.name.Upper();
        if (!StartsWithAny(upper, {"FRONT_NODES_", "FRONT_TEMP_NODES_"}))
            continue;
        found = true;
        AddCaseControlMembers(entry.value, outputSetNodes, false);
    }
    if (!found)
        return;
    outputSetId = HighestNodeSetId(model) + 1;
    outputSetComment = "all template nodes";
}

void NastranDeckWriter::WriteOutputSet()
{
    if (outputSetId > 0)
        WriteCaseControlSet(outputSetComment.CStr(), outputSetId, outputSetNodes);
}

bool NastranDeckWriter::CaseSetHoldsOutputNodes(int setId) const
{
    for (const auto entry : model.nodeSets) {
        const FemModel::AttrTable* attrs = entry.value.attrs.get();
        if (!attrs || !attrs->Has("nas_case_set") || attrs->GetInt("nas_case_set") != setId)
            continue;
        Dict<int, int> members;
        entry.value.GetData(members, true);
        for (const auto node : outputSetNodes) {
            if (!members.Contains(node.key))
                return false;
        }
        return true;
    }
    // A set typed by no grid request, or none of the deck's: what it holds is not known.
    return false;
}

void NastranDeckWriter::WriteCrackPairsSet()
{
    Dict<int, int> ids;
    for (const auto entry : model.nodeSets) {
        if (entry.value.name.Lower() == "all_crack_node_pairs")
            AddCaseControlMembers(entry.value, ids, true);
    }
    crackPairsSetId = HighestNodeSetId(model) + 11;
    WriteCaseControlSet("all crack surface nodes", crackPairsSetId, ids);
}

bool NastranDeckWriter::WriteMappedCaseSet(const List<String>& lines, int& index)
{
    const String upper = lines[index].Upper();
    int start = 0;
    while (upper.CStr()[start] == ' ')
        ++start;
    const int equals = upper.Find('=');
    int id = 0;
    if (upper.Substring(start, start + 3) != "SET" || equals < 0)
        return false;
    String number = upper.Substring(start + 3, equals);
    number.RemoveBlanks();
    if (!ParseNastranInt(number.CStr(), id))
        return false;
    const FemModel::Set* set = MappedCaseSet(model.nodeSets, id);
    const bool grids = set != nullptr;
    if (!set)
        set = MappedCaseSet(model.elemSets, id);
    if (!set)
        return false;
    // The line names the members of the new mesh, in place of the lines of
    // the ids it was read with (a line that ends in a comma goes on).
    const auto goesOn = [](const String& line) {
        int end = line.Length();
        while (end > 0 && line.CStr()[end - 1] == ' ')
            --end;
        return end > 0 && line.CStr()[end - 1] == ',';
    };
    while (goesOn(lines[index]) && index + 1 < lines.Count())
        ++index;
    Dict<int, int> ids;
    List<int> members;
    set->GetData(members, true);
    for (const int member : members) {
        const int* native = grids ? nullptr : nativeIdMap.Find(member);
        if (!grids || IsWrittenGrid(member))
            ids.Set(grids ? WrittenNodeId(member) : native ? *native : member, 0);
    }
    out << "SET " << id << " = ";
    WriteCaseControlIdList(SortedIds(ids));
    return true;
}

void NastranDeckWriter::WriteCaseControlIdList(const List<int>& ids)
{
    // Lines wrap before an entry that would pass column 62.
    int column = 10;
    for (int i = 0; i < ids.Count(); ++i) {
        const String text = String::Format("%d", ids[i]);
        out << text.CStr();
        if (i + 1 == ids.Count())
            break;
        out << ", ";
        const int nextLength = String::Format("%d", ids[i + 1]).Length();
        if (column + text.Length() + nextLength + 4 > 62) {
            out << "\n ";
            column = 0;
        } else {
            column += text.Length() + 2;
        }
    }
    out << '\n';
}

} // namespace ZTools
