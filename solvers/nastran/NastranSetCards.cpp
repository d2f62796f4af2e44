#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/CrackSetNames.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

bool IsCrackSetName(const String& upper)
{
    for (const char* prefix : {"ALL_MAIN_SIDE_", "ALL_MATE_SIDE_", "ALL_FRONT_NODES", "FRONT_NODES_",
                               "FRONT_TEMP_NODES_", "ALL_TEMPLATE_NODES"}) {
        if (upper.StartsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

void NastranDeckTranslator::AddIdRange(List<int>& ids, long long first, int last)
{
    // The pre-scan has read every grid by the first card that names a range;
    // the ids between them name nothing.
    model.AppendNodeIdsInRange(ids, first, last, &modelIds);
}

void NastranDeckTranslator::AddElementRanges()
{
    List<int> ids;
    for (const ElementRange& range : elementRanges) {
        ids.Clear();
        model.AppendElemIdsInRange(ids, range.first, range.last, &modelIds);
        model.ElemSet(range.set).AddMembers(ids, false);
    }
    elementRanges.Clear();
}

void NastranDeckTranslator::PairCrackNodesByPlace()
{
    const int* pairsId = model.nodeSetIds.Find(Fem::AllCrackNodePairsName);
    const int* mateId = model.nodeSetIds.Find(Fem::AllMateSideNodesName);
    if (!pairsId || !mateId)
        return;
    FemModel::Set& pairs = model.nodeSets.Get(*pairsId);
    Dict<int, int> members;
    pairs.GetData(members, true);
    for (const auto entry : members) {
        if (entry.value >= 0)
            return;
    }
    // The two sides of a crack are cut apart in place: a main-side node's
    // mate is the mate-side node where it stands. A front node has none but
    // itself.
    List<int> mates;
    model.nodeSets.Get(*mateId).GetData(mates, true);
    std::vector<std::pair<Trivex, int>> places;
    Trivex low(1e300, 1e300, 1e300);
    Trivex high(-1e300, -1e300, -1e300);
    for (int id : mates) {
        if (const FemModel::Node* node = model.nodes.Find(id)) {
            places.push_back({node->position, id});
            low = Trivex(std::min(low.x, node->position.x), std::min(low.y, node->position.y),
                         std::min(low.z, node->position.z));
            high = Trivex(std::max(high.x, node->position.x), std::max(high.y, node->position.y),
                          std::max(high.z, node->position.z));
        }
    }
    if (places.empty())
        return;
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
    // A deck's positions carry nine digits: the two sides of a crack, one
    // place in the model, can come back a few last digits apart.
    const double size = std::max({(high - low).Length(), std::abs(low.x), std::abs(low.y), std::abs(low.z),
                                  std::abs(high.x), std::abs(high.y), std::abs(high.z)});
    const double tolerance = 1e-6 * size;
    Dict<int, int> paired;
    for (const auto entry : members) {
        const FemModel::Node* node = model.nodes.Find(entry.key);
        int mate = -1;
        if (node) {
            auto at = std::lower_bound(places.begin(), places.end(), node->position.x - tolerance,
                                       [](const auto& place, double x) { return place.first.x < x; });
            double nearest = tolerance;
            for (; at != places.end() && at->first.x <= node->position.x + tolerance; ++at) {
                const double distance = (at->first - node->position).Length();
                if (at->second != entry.key && distance <= nearest) {
                    nearest = distance;
                    mate = at->second;
                }
            }
        }
        paired.Set(entry.key, mate);
    }
    pairs.Clear();
    pairs.AddMembers(paired, true);
}

void NastranDeckTranslator::ReadSetCard()
{
    if (!inBulkData) {
        SetSelectionKey();
        return;
    }
    NastranFileStack& stack = *deck;
    NastranFileIterator& top = stack.Top();
    String cardName;
    top.CardName(cardName);
    String comment;
    top.LastComment(comment);
    const List<String> fields = top.Fields(-1);
    passThroughKey = "BULKDATA";
    if (fields.Count() < 2)
        CardError(stack, "too few fields");

    // SET1 lists its members from the second field on; SET3 names their kind
    // there and lists them from the third.
    int first = 1;
    if (cardName == "SET3") {
        if (fields[1].Upper() != "GRID")
            return;
        first = 2;
        if (fields.Count() <= first)
            CardError(stack, "too few fields");
    } else if (cardName != "SET1") {
        return;
    }
    String name = String::Format("set_%d", IntField(stack, fields, 0, 0));
    List<int> ids;
    // A SET1 may list ids of other things than grids (aerodynamic boxes for
    // a spline, modes for a design response): such a set goes back to the
    // deck as read, never cut to the members that happen to be grids.
    bool allGrids = true;
    const auto isGrid = [&](int id) { return model.nodes.Contains(id) || model.nativeNodes.Contains(id); };
    if (fields.Count() > first + 2 && fields[first + 1].Upper() == "THRU") {
        const int start = IntField(stack, fields, first, 0);
        const int end = IntField(stack, fields, first + 2, 0);
        ids.Append(start);
        AddIdRange(ids, static_cast<long long>(start) + 1, end);
        allGrids = isGrid(start) && static_cast<long long>(ids.Count()) == static_cast<long long>(end) - start + 1;
    } else {
        // A blank field of the list is skipped, as the solver reads it: a
        // line padded with blanks goes on in its continuation.
        for (int i = first; i < fields.Count(); ++i) {
            if (!fields[i].IsEmpty())
                ids.Append(IntField(stack, fields, i, 0));
        }
        if (ids.Count() == 0)
            CardError(stack, "no members given");
        for (int id : ids)
            allGrids = allGrids && isGrid(id);
    }

    const String commentName = SetNameOfComment(comment);
    const String upper = commentName.Upper();
    if (cardName == "SET1" && IsCrackSetName(upper)) {
        model.NodeSet(commentName.Lower()).AddMembers(ids, true);
        return;
    }
    const bool asRead = cardName == "SET1" && !allGrids;
    if (asRead)
        StorePassThrough("BULKDATA", top.CardLines());
    const bool surfaceName = upper == "GLOBAL_CONNECT_SURF" || upper == "AUTO_CUT_SURF";
    if (!commentName.IsEmpty() && (comment.StartsWith("$ Set:") || (cardName == "SET1" && surfaceName)))
        name = commentName;
    FemModel::Set& set = model.NodeSet(name);
    set.AddMembers(ids, false);
    // The grids among its members still make a set of the model; the deck
    // written has the card as read in place of that set's.
    if (asRead)
        set.attrs.Ensure().SetString("nas_card_as_read", "yes");
    if (cardName == "SET1" && surfaceName && passMode == 1) {
        Logger& log = Logger::Instance();
        TextCatalog& texts = TextCatalog::Instance();
        log.Warning(texts.TranslateC("Imported model already contains nset %s"), name.CStr());
        log.Warning("%s", texts.TranslateC("This will conflict with local/global files created here"));
    }
}

void NastranDeckTranslator::OnBcresultsRequest()
{
    // The request the writer makes for the set of the crack's surface nodes
    // goes with that set; any other stays as read.
    const String line = String(deck->Top().Line()).Upper();
    const int equals = line.Find('=');
    String value = equals > 0 ? line.Substring(equals + 1) : String();
    while (!value.IsEmpty() && (value.CStr()[value.Length() - 1] == ' ' || value.CStr()[value.Length() - 1] == '\r'))
        value = value.Substring(0, value.Length() - 1);
    int id = 0;
    if (line.StartsWith("BCRESULTS(SORT1,REAL,PUNCH)=") && ParseNastranInt(value.CStr(), id) &&
        setsWrittenAnew.Contains(id)) {
        IgnoreCard();
        return;
    }
    keepPassThrough = true;
}

void NastranDeckTranslator::ReadCaseControlSet()
{
    NastranFileStack& stack = *deck;
    NastranFileIterator& top = stack.Top();
    String comment;
    top.LastComment(comment);
    List<String> tokens;
    for (const String& token : top.FieldList()) {
        if (!token.IsEmpty())
            tokens.Append(token);
    }
    // The set of the crack's surface nodes is the writer's own, written
    // anew with the crack-face contact of every deck, with the request of
    // its contact results: kept as well, a deck read and written again would
    // hold it twice, and once more as a SET1 of a node set.
    if (comment.Find(String("$ Set: all crack surface nodes")) == 0) {
        int id = 0;
        if (tokens.Count() >= 2 && tokens[1] == "=" && ParseNastranInt(tokens[0].CStr(), id))
            setsWrittenAnew.Set(id, 0);
        return;
    }
    // The line stays in the deck as text too: the output requests of the
    // case control name its id.
    KeepCardAsText();

    // The comment tells what the set lists; a set of neither kind keeps no
    // members.
    const bool nodeSet = comment.Find(String("nodes")) >= 0;
    const bool elemSet = !nodeSet && comment.Find(String("elements")) >= 0;
    String name;
    List<int> ids;
    List<std::pair<long long, int>> ranges;
    if (tokens.Count() >= 3 && tokens[1] == "=") {
        name = String::Format("set_%d", IntField(stack, tokens, 0, 0));
        for (int i = 2; i < tokens.Count();) {
            int value = 0;
            // Words such as ALL or EXCEPT and the reals of frequency sets
            // name no grid.
            if (!ParseNastranInt(tokens[i].CStr(), value)) {
                ++i;
                continue;
            }
            int last = 0;
            if (i + 2 < tokens.Count() && tokens[i + 1].Upper() == "THRU" &&
                ParseNastranInt(tokens[i + 2].CStr(), last)) {
                ranges.Append({value, last});
                i += 3;
            } else {
                ids.Append(value);
                ++i;
            }
        }
    }
    const int label = comment.Find(String("Name:"));
    if (label >= 0) {
        String rest = comment.Substring(label + 5);
        const int colon = rest.Find(':');
        rest = colon >= 0 ? rest.Substring(0, colon) : rest.Substring(0, rest.Length() - 1);
        name = name + "_" + rest;
    }
    // A set its comment types is the line as read: an insertion does not
    // map it, and says so. The writer's own output sets are written anew.
    if ((nodeSet || elemSet) && tokens.Count() >= 3 && tokens[1] == "=" &&
        comment.Find(String("$ Set: all template nodes")) != 0 &&
        comment.Find(String("$ Set: all cracked submodel nodes")) != 0)
        setsKeptAsRead.Append(String::Format("case-control SET %d: typed by its comment, not by the output requests "
                                             "that use it",
                                             IntField(stack, tokens, 0, 0)));
    if (nodeSet) {
        for (const auto& range : ranges)
            AddIdRange(ids, range.first, range.second);
        model.NodeSet(name).AddMembers(ids, false);
    } else if (elemSet) {
        // The case control comes before the bulk data, whose elements are
        // not all read yet: the ranges are filled in at the end of the read.
        model.ElemSet(name).AddMembers(ids, false);
        for (const auto& range : ranges)
            elementRanges.Append({name, range.first, range.second});
    } else if (tokens.Count() >= 3 && tokens[1] == "=" && label < 0) {
        // What it lists, the output requests that use it tell at the end.
        CaseControlSet pending;
        pending.id = IntField(stack, tokens, 0, 0);
        for (int i = 2; i < tokens.Count(); ++i)
            pending.words.Append(tokens[i].Upper());
        caseControlSets.Append(pending);
    }
}

namespace {

enum class RequestKind { None, Grids, Elements, Other };

/// The kind of ids the set of an output request names, by the request's
/// name: the grid and element results, and the requests whose sets list
/// frequencies, times or modes.
RequestKind KindOfRequest(const String& name)
{
    for (const char* grid : {"DISP", "VECT", "PRES", "VELO", "ACCE", "SPCF", "MPCF", "OLOA", "GPFO", "GPKE", "SDIS",
                             "SVEL", "SACC", "THER"}) {
        if (name.StartsWith(grid))
            return RequestKind::Grids;
    }
    for (const char* elem : {"STRE", "ELST", "STRA", "FORC", "ELFO", "ESE", "EKE", "EDE", "ELSU"}) {
        if (name.StartsWith(elem))
            return RequestKind::Elements;
    }
    for (const char* other : {"OFRE", "OTIM", "OMOD"}) {
        if (name.StartsWith(other))
            return RequestKind::Other;
    }
    return RequestKind::None;
}

/// The request of a case-control line ("DISP(PLOT) = 7") and the set id it
/// names; false for a line that is no request of a set.
bool RequestOfLine(const String& line, String& name, int& setId)
{
    const String upper = line.Upper();
    const char* text = upper.CStr();
    int start = 0;
    while (text[start] == ' ' || text[start] == '\t')
        ++start;
    int end = start;
    while (text[end] >= 'A' && text[end] <= 'Z')
        ++end;
    const int equals = upper.Find('=');
    if (end == start || equals < end)
        return false;
    name = upper.Substring(start, end);
    String value = upper.Substring(equals + 1);
    value.RemoveBlanks();
    return name != "SET" && ParseNastranInt(value.CStr(), setId);
}

} // namespace

void NastranDeckTranslator::ClassifyCaseControlSets()
{
    List<String> asRead = setsKeptAsRead;
    setsKeptAsRead.Clear();
    // The kinds of request that name each set, over the whole case control.
    Dict<int, int> kinds;
    const auto scan = [&kinds](const FemModel::AttrTable* attrs, const char* key) {
        if (!attrs || !attrs->Has(key))
            return;
        for (const String& line : attrs->GetStringList(key)) {
            String name;
            int id = 0;
            if (!RequestOfLine(line, name, id))
                continue;
            const RequestKind kind = KindOfRequest(name);
            if (kind != RequestKind::None)
                kinds.Set(id, (kinds.Contains(id) ? kinds.Get(id) : 0) | (1 << static_cast<int>(kind)));
        }
    };
    scan(&model.attrs, "NAS_TITLE");
    for (const FemModel::LoadStep& step : model.loadSteps)
        scan(step.attrs.get(), "SUBCASE");
    constexpr int grids = 1 << static_cast<int>(RequestKind::Grids);
    constexpr int elements = 1 << static_cast<int>(RequestKind::Elements);
    for (const CaseControlSet& set : caseControlSets) {
        const int kind = kinds.Contains(set.id) ? kinds.Get(set.id) : 0;
        const bool onGrids = (kind & grids) != 0;
        const bool onElems = (kind & elements) != 0;
        if (onGrids == onElems) {
            // A list of frequencies, times or modes names nothing of the mesh.
            if (kind != 0 && !onGrids)
                continue;
            asRead.Append(String::Format("case-control SET %d: used by %s", set.id,
                                         onGrids ? "both grid and element output requests"
                                                 : "no grid or element output request"));
            continue;
        }
        // The ids, the ranges and the exceptions of the last range.
        List<int> ids;
        List<std::pair<long long, int>> ranges;
        Dict<int, int> excepted;
        String refused;
        bool exceptions = false;
        for (int i = 0; i < set.words.Count() && refused.IsEmpty();) {
            const String& word = set.words[i];
            int value = 0;
            if (word == "EXCEPT") {
                if (i < 3 || set.words[i - 2] != "THRU" || exceptions || i + 1 == set.words.Count())
                    refused = "its EXCEPT follows no THRU range";
                exceptions = true;
                ++i;
                continue;
            }
            if (!ParseNastranInt(word.CStr(), value)) {
                refused = String::Format("its entry %s is no grid or element id", word.CStr());
                break;
            }
            int last = 0;
            const bool range = i + 2 < set.words.Count() && set.words[i + 1] == "THRU";
            if (range && !ParseNastranInt(set.words[i + 2].CStr(), last)) {
                refused = String::Format("its range to %s", set.words[i + 2].CStr());
                break;
            }
            // The exceptions of a range end at the first id outside it.
            if (exceptions && ranges.Count() > 0 && value >= ranges[-1].first && value <= ranges[-1].second) {
                for (long long id = value; id <= (range ? last : value); ++id)
                    excepted.Set(static_cast<int>(id), 0);
                i += range ? 3 : 1;
                continue;
            }
            exceptions = false;
            if (range)
                ranges.Append({value, last});
            else
                ids.Append(value);
            i += range ? 3 : 1;
        }
        if (!refused.IsEmpty()) {
            asRead.Append(String::Format("case-control SET %d: %s", set.id, refused.CStr()));
            continue;
        }
        for (const auto& range : ranges) {
            if (onGrids)
                AddIdRange(ids, range.first, range.second);
            else
                model.AppendElemIdsInRange(ids, range.first, range.second, &modelIds);
        }
        List<int> members;
        for (const int id : ids) {
            const bool known = onGrids ? model.nodes.Contains(id) || model.nativeNodes.Contains(id)
                                       : model.elems.Contains(id) || model.nativeElems.Contains(id);
            if (known && !excepted.Contains(id))
                members.Append(id);
        }
        const String name = String::Format("case_set_%d", set.id);
        FemModel::Set& made = onGrids ? model.NodeSet(name) : model.ElemSet(name);
        made.AddMembers(members, false);
        made.attrs.Ensure().SetInt("nas_case_set", set.id);
    }
    caseControlSets.Clear();
    if (asRead.Count() > 0)
        model.attrs.SetStringList("sets_kept_as_read", asRead);
}

} // namespace ZTools
