#include "solvers/nastran/NastranDeckWriter.h"
#include "base/ExceptBase.h"
#include "base/IdRoom.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/ElemClass.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"
#include "solvers/nastran/NastranFileIterator.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <climits>
#include <cstring>
#include <string>

namespace ZTools {

namespace {

// Whether the text holds the word at an index above 0.
bool HoldsAfterStart(const String& text, const char* word)
{
    return text.Find(String(word)) > 0;
}

const char* const NativeCards[] = {"CBAR",   "CBEAM",  "CBUSH",  "CELAS2", "CROD",  "CQUAD4",
                                   "CQUAD8", "CQUADR", "CTRIA3", "CTRIA6", "CTRIAR"};

// The largest id the 8 columns of a small-field card hold.
constexpr long long LargestSmallFieldId = 99999999;

// A longer id would run into the next field: a deck that reads back wrong.
void RequireSmallFieldId(long long id, const char* kind)
{
    if (id > LargestSmallFieldId)
        throw ArgumentError(String::Format("the deck would hold the %s id %lld, wider than the 8 columns of a "
                                           "small-field card; renumber the model's %ss",
                                           kind, id, kind));
}

// Rigid elements that need a new id take the ids after this one: past every
// element id the deck writes, the native ones moved up past `highestElem` too.
long long RigidIdsAfter(int highestElem, int highestNative, bool clash)
{
    return std::max(highestElem + 2LL, clash ? highestElem + 1LL + highestNative : 0LL);
}

bool IsNativeCard(const String& name)
{
    for (const char* card : NativeCards) {
        if (name == card)
            return true;
    }
    return false;
}

const char* SolidCardName(int type)
{
    switch (type) {
    case FemModel::ElemTet4:
    case FemModel::ElemTet10:
        return "CTETRA";
    case FemModel::ElemPyramid5:
    case FemModel::ElemPyramid13:
        return "CPYRAM";
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15:
        return "CPENTA";
    default:
        return "CHEXA";
    }
}

// The id in the second field of a kept property card's first line (small,
// large or free field); false for other lines and cards.
bool KeptPropertyId(const String& line, int& id)
{
    const std::string text = line.CStr();
    if (text.empty() || text[0] != 'P' || line.StartsWith("PARAM"))
        return false;
    std::string field;
    const size_t comma = text.find(',');
    if (comma != std::string::npos) {
        const size_t next = text.find(',', comma + 1);
        field = text.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    } else {
        if (text.size() <= 8)
            return false;
        const bool large = text.substr(0, 8).find('*') != std::string::npos;
        field = text.substr(8, large ? 16 : 8);
    }
    const size_t first = field.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return false;
    const size_t last = field.find_last_not_of(" \t\r");
    return ParseNastranInt(field.substr(first, last - first + 1).c_str(), id);
}

} // namespace

NastranDeckWriter::NastranDeckWriter(std::ostream& out, FemModel& model, const NastranOutOptions& options,
                                     int deckKind)
    : out(out), model(model), options(options), deckKind(deckKind)
{
}

void NastranDeckWriter::Write()
{
    RequireRoomForMovedIds();
    outputSetId = -1;
    crackPairsSetId = -1;
    writtenBcNames.Clear();
    punchRequestSeen = false;
    bgaddId = bctaddId = cycaddId = -1;
    bgaddIds.Clear();
    bctaddIds.Clear();
    cycaddIds.Clear();
    nastranVersion = options.version;
    if (model.attrs.Has("NastranVersion"))
        nastranVersion = model.attrs.GetString("NastranVersion");
    const bool nx = nastranVersion == "NX";
    const bool fullDeck = deckKind == AnalysisDeck || deckKind == 2;

    exteriorFacesBuilt = false;
    exteriorFaceCodes.Clear();
    recordedFaces = RecordedFaces(model);
    writtenBsurfsIds.Clear();
    lastSurfSetId = 0;
    for (const auto entry : model.surfSets)
        lastSurfSetId = entry.key > lastSurfSetId ? entry.key : lastSurfSetId;
    lastBsurfsId = 1;
    mat9Order = NastranMat9Order();
    NumberConvertedSets();
    CollectEmptiedSets();
    ChooseConvertedSelections();
    outputSetNodes.Clear();
    if (deckKind == AnalysisDeck) {
        if (options.output_nset == 2)
            ChooseTemplateNodesSet();
        else if (options.output_nset == 1)
            ChooseLocalCrackedNodesSet();
    }
    if (nx && deckKind == AnalysisDeck)
        out << "NASTRAN PCHLN=1\n";
    WriteExecutiveControl();
    if (deckKind == AnalysisDeck) {
        WriteOutputSet();
        if (options.cface_contact)
            WriteCrackPairsSet();
    }
    WriteCaseControl();
    WriteBeginBulk();
    WriteIdComments();
    ChooseSectionIds();
    WriteNodes();
    WriteElements();
    WriteNodeSets();
    WriteCoordSystems();
    WriteProperties();
    if (fullDeck)
        WritePassThrough("PNATIVE", 0);
    WriteMaterials();
    if (fullDeck) {
        WritePassThrough("MNATIVE", 0);
        WritePassThrough("RBE", 0);
    }
    WriteRbe2Elements();
    WriteRbe3Elements();
    WriteMpcEquations();
    if (nx) {
        WriteContactPairs();
        WriteTiePairs();
        WriteCyclicSymmetry();
        if (options.cface_contact)
            WriteCrackFaceContact();
    }
    if (deckKind == AnalysisDeck) {
        if (options.connection_type == 1 || options.connection_type == 2)
            WriteGlobalConnection();
        if (options.ConnectionCount() > 0)
            WriteExtraConnections();
    }
    if (fullDeck) {
        WriteContactSetsAsRead();
        WritePassThrough("CONTACT", 0);
        WritePassThrough("BOLT", 0);
        WritePassThrough("PLOAD", 0);
    }
    WriteLoadCombinations();
    WriteLoads();
    WriteEndData();
}

void NastranDeckWriter::WriteSummaryCard(const char* name, int id, const List<int>& ids)
{
    out << String::Format("%-8s", name).CStr() << Column8(id).CStr();
    for (int i = 0; i < ids.Count(); ++i) {
        const int written = i + 1;
        out << Column8(ids[i]).CStr();
        // The first line holds the id and seven ids, so that "+" falls in the
        // continuation column.
        const bool lineFull = written == 7 || (written > 7 && (written - 7) % 8 == 0);
        if (lineFull && written < ids.Count())
            out << "+\n" << String::Format("%-8s", "+").CStr();
    }
    out << '\n';
}

void NastranDeckWriter::WriteBeginBulk()
{
    out << "BEGIN BULK\n";
    WritePassThrough("BEGINBULK", 0);
    if (options.front_elem_type == 1)
        out << "PARAM   COLPHEXA     YES\n";
    if (bgaddId > 0)
        WriteSummaryCard("BGADD", bgaddId, bgaddIds);
    if (bctaddId > 0)
        WriteSummaryCard("BCTADD", bctaddId, bctaddIds);
    if (cycaddId != -1)
        WriteSummaryCard("CYCADD", cycaddId, cycaddIds);
}

void NastranDeckWriter::WriteIdComments()
{
    model.UpdateIdRanges();
    out << "$ Maximum node id: " << model.maxNodeIdInUse << '\n';
    out << "$ Maximum element id: " << model.maxElemIdInUse << '\n';
    out << "$ \n";
}

void NastranDeckWriter::WriteEndData()
{
    WritePassThrough("BULKDATA", 0);
    out << "ENDDATA -1\n";
}

void NastranDeckWriter::WriteGridStar(const char* name, int id, const Trivex& position, int coordSys)
{
    out << String::Format("%-8s%16d%16d", name, id, 0).CStr() << ScientificText(position.x, 8, 16).CStr()
        << ScientificText(position.y, 8, 16).CStr() << '\n';
    out << String::Format("%-8s", "*").CStr() << ScientificText(position.z, 8, 16).CStr();
    if (coordSys != 0 && model.coordSystems.Contains(coordSys))
        out << Column8(coordSys).CStr();
    out << '\n';
}

void NastranDeckWriter::WriteNodes()
{
    out << "$ Nodes of the model\n";
    for (int id : SortedIds(model.nodes)) {
        if (LinearElements() && midsideNodes.Contains(id))
            continue;
        const FemModel::Node& node = model.nodes.Get(id);
        WriteGridStar("GRID*", id, node.position, node.coordSys);
    }
    pointIdMap.Clear();
    // A moved point passes the deck's scalar points too.
    int nextFree = HighestNodeIdTaken(model);
    const List<int> pointIds = SortedIds(model.nativeNodes);
    for (int id : pointIds)
        pointIdMap.Set(id, model.nodes.Contains(id) ? ++nextFree : id);
    for (int id : pointIds) {
        const FemModel::Node& point = model.nativeNodes.Get(id);
        const bool isPoint = point.attrs && point.attrs->Has("node_point");
        WriteGridStar(isPoint ? "POINT*" : "GRID*", pointIdMap.Get(id), point.position,
                      isPoint ? 0 : point.coordSys);
    }
    WritePassThrough("GRID", 0);
}

void NastranDeckWriter::WriteElements()
{
    const int highestNode = model.maxNodeIdInUse;
    const int highestElem = model.maxElemIdInUse;
    const Dict<int, List<int>>& readOrder = NastranElemNodeOrder();
    for (int id : SortedIds(model.elems)) {
        const FemModel::Elem& elem = model.elems.Get(id);
        int type = elem.type;
        if (type < FemModel::ElemTet4 || type > FemModel::ElemBrick20)
            continue;
        if (LinearElements() && type % 2 == 1)
            --type;
        // Card grid k is the model node whose place in the read order holds k.
        const List<int>& order = readOrder.Get(type);
        List<int> grids;
        for (int k = 1; k <= order.Count(); ++k) {
            for (int i = 0; i < order.Count(); ++i) {
                if (order[i] == k)
                    grids.Append(elem.nodes[i]);
            }
        }
        out << String::Format("%-8s", SolidCardName(type)).CStr() << Column8(id).CStr()
            << Column8(solidPropId != 0 ? solidPropId : elem.propId).CStr();
        for (int k = 0; k < grids.Count(); ++k) {
            if (k == 6 || (k > 6 && (k - 6) % 8 == 0))
                out << "\n        ";
            out << Column8(grids[k]).CStr();
        }
        out << '\n';
    }
    WriteNativeElements();
    bool clash = false;
    long long written = 0;
    const int highestNative = HighestNativeWritten(clash, written);
    // Checked before writing: a rigid element takes a new id only when it fits.
    model.maxNodeIdInUse = static_cast<int>(std::min<long long>(highestNode + 2LL, INT_MAX));
    model.maxElemIdInUse =
        static_cast<int>(std::min<long long>(RigidIdsAfter(highestElem, highestNative, clash), INT_MAX));
    WritePassThrough("ELEMENT", 0);
}

int NastranDeckWriter::HighestNativeWritten(bool& clash, long long& written) const
{
    clash = false;
    written = 0;
    int highest = 0;
    for (const auto entry : model.nativeElems) {
        clash = clash || model.elems.Contains(entry.key);
        const FemModel::Elem& elem = entry.value;
        if (elem.attrs && elem.attrs->Has("native_element_type") &&
            IsNativeCard(elem.attrs->GetString("native_element_type"))) {
            ++written;
            highest = std::max(highest, entry.key);
        }
    }
    return highest;
}

void NastranDeckWriter::RequireRoomForMovedIds() const
{
    const int highestNode = HighestNodeIdTaken(model);
    const int highestElem = model.maxElemIdInUse;
    long long movedPoints = 0;
    for (const auto entry : model.nativeNodes)
        movedPoints += model.nodes.Contains(entry.key) ? 1 : 0;
    RequireIdRoom(highestNode, movedPoints, "node");
    bool clash = false;
    long long written = 0;
    const int highestNative = HighestNativeWritten(clash, written);
    if (clash)
        RequireMovedIdRoom(highestElem, highestNative, written, "element");

    // Every id the small-field cards will hold: the solid elements and their
    // grids, the native elements where they are written, the rigid elements
    // (at most one new id each) and the moved points.
    long long highestId = written == 0 ? 0 : clash ? highestElem + 1LL + highestNative : highestNative;
    // A rigid element whose own id another element has takes a new one; the
    // new ids pass over the kept ones, so each rigid element counts as one
    // that may take a new id. Their grids are in small fields too.
    long long rigid = 0;
    long long highestGrid = movedPoints > 0 ? highestNode + movedPoints : 0;
    for (const auto entry : model.mpcs) {
        const FemModel::Mpc& body = entry.value;
        if (body.type != 0 && body.type != 1)
            continue;
        ++rigid;
        highestId = std::max<long long>(highestId, body.elemId);
        if (body.refNodes.Count() > 0)
            highestGrid = std::max<long long>(highestGrid, body.refNodes[0]);
        for (int node : body.nodes)
            if (model.nodes.Contains(node))
                highestGrid = std::max<long long>(highestGrid, node);
    }
    if (rigid > 0)
        highestId = std::max(highestId, RigidIdsAfter(highestElem, highestNative, clash) + rigid);
    for (const auto entry : model.elems) {
        if (entry.value.type < FemModel::ElemTet4 || entry.value.type > FemModel::ElemBrick20)
            continue;
        highestId = std::max<long long>(highestId, entry.key);
        for (int node : entry.value.nodes)
            highestGrid = std::max<long long>(highestGrid, node);
    }
    // The grids of node sets go into SET1, SPC and load cards.
    List<int> members;
    for (const auto entry : model.nodeSets) {
        entry.value.GetData(members, true);
        for (int id : members)
            if (model.nodes.Contains(id) || model.nativeNodes.Contains(id))
                highestGrid = std::max<long long>(highestGrid, id);
    }
    RequireSmallFieldId(highestGrid, "node");
    RequireSmallFieldId(highestId, "element");
    RequireNativeFieldsFit();
    RequireKeptPairFieldsFit();
}

void NastranDeckWriter::RequireNativeFieldsFit() const
{
    for (const auto entry : model.nativeElems) {
        const FemModel::Elem& elem = entry.value;
        if (!elem.attrs || !elem.attrs->Has("native_element_type") || !elem.attrs->Has("native_element_fields"))
            continue;
        const String name = elem.attrs->GetString("native_element_type");
        if (!IsNativeCard(name))
            continue;
        const List<String> kept = elem.attrs->GetStringList("native_element_fields");
        for (int i = name == "CELAS2" ? 1 : 2; i < kept.Count(); ++i) {
            const String text = SmallFieldText(kept[i]);
            if (text.Length() > 8)
                throw ArgumentError(String::Format("the deck would hold the field \"%s\" of %s %d, wider than the "
                                                   "8 columns of a small-field card",
                                                   text.CStr(), name.CStr(), entry.key));
        }
    }
}

void NastranDeckWriter::RequireKeptPairFieldsFit() const
{
    // Every kept field of every pair is looked at, written or not (a pair
    // whose surface is missing is dropped while writing): a refusal that
    // says why is better than a card whose fields run into each other.
    const auto check = [](const FemModel::SurfPairDef& pair, const char* key, const char* card, int firstText,
                          int lastText, std::initializer_list<int> ids) {
        // Only texts kept from a deck; a pair the program made may hold ids.
        const std::unique_ptr<Fem::Value>* value = pair.attrs ? pair.attrs->Find(String(key)) : nullptr;
        if (!value || !*value || (*value)->type != Fem::ValueStringList::TypeCode)
            return;
        const List<String>& kept = static_cast<const Fem::ValueStringList&>(**value).value;
        const auto refuse = [&](const String& text) {
            throw ArgumentError(String::Format("the deck would hold the field \"%s\" of %s (%s), wider than the "
                                               "8 columns of a small-field card",
                                               text.CStr(), card, pair.name.CStr()));
        };
        for (int i = firstText; i < kept.Count() && i <= lastText; ++i)
            if (const String text = SmallFieldText(kept[i]); text.Length() > 8)
                refuse(text);
        for (int i : ids) {
            int value = 0;
            if (i < kept.Count() && ParseNastranInt(kept[i], value) && Column8(value).Length() > 8)
                refuse(kept[i]);
        }
    };
    constexpr int toEnd = std::numeric_limits<int>::max();
    for (const auto entry : model.contactPairs) {
        check(entry.value, "contact_data", "BCTSET", 3, 6, {0, 1, 2});
        check(entry.value, "contact_bctparm", "BCTPARM", 1, toEnd, {});
        check(entry.value, "contact_main_bcparams", "BCRPARA", 1, toEnd, {});
        check(entry.value, "contact_mate_bcparams", "BCRPARA", 1, toEnd, {});
    }
    for (const auto entry : model.ties) {
        check(entry.value, "tie_data", "BGSET", 0, -1, {0, 1, 2});
        check(entry.value, "tie_main_bcparams", "BCRPARA", 1, toEnd, {});
        check(entry.value, "tie_mate_bcparams", "BCRPARA", 1, toEnd, {});
        check(entry.value, "cyclic_symmetry", "CYCSET", 1, 2, {0, 8, 9});
    }
}

void NastranDeckWriter::WriteNativeElements()
{
    nativeIdMap.Clear();
    writtenElemIds.Clear();
    bool clash = false;
    for (const auto entry : model.nativeElems)
        clash = clash || model.elems.Contains(entry.key);
    const int offset = clash ? model.maxElemIdInUse + 1 : 0;
    for (int id : SortedIds(model.nativeElems)) {
        const FemModel::Elem& elem = model.nativeElems.Get(id);
        if (!elem.attrs || !elem.attrs->Has("native_element_type"))
            continue;
        const String name = elem.attrs->GetString("native_element_type");
        if (!IsNativeCard(name)) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("%s not supported yet"), name.CStr());
            continue;
        }
        const int outId = id + offset;
        List<String> data;
        data.Append(Column8(outId));
        List<String> kept;
        if (elem.attrs->Has("native_element_fields"))
            kept = elem.attrs->GetStringList("native_element_fields");
        const bool spring = name == "CELAS2";
        if (!spring)
            data.Append(Column8(elem.propId));
        for (int i = spring ? 1 : 2; i < kept.Count(); ++i)
            data.Append(String::Format("%8s", SmallFieldText(kept[i]).CStr()));
        out << String::Format("%-8s", name.CStr()).CStr();
        for (int i = 0; i < data.Count(); ++i) {
            if (i > 0 && i % 8 == 0)
                out << "        \n        ";
            out << data[i].CStr();
        }
        out << '\n';
        nativeIdMap.Set(id, outId);
        writtenElemIds.Set(outId, 0);
    }
}

void NastranDeckWriter::WriteProperties()
{
    out << "$   Element Properties \n";
    for (int id : SortedIds(model.sections)) {
        const FemModel::Section& section = model.sections.Get(id);
        if (section.kind != FemModel::Section::Solid)
            continue;
        const int* written = sectionOutIds.Find(id);
        out << String::Format("%-8s", "PSOLID").CStr() << Column8(written ? *written : id).CStr()
            << Column8(section.matId).CStr();
        if (section.coordSysId != 0)
            out << Column8(section.coordSysId).CStr();
        out << '\n';
    }
    WritePassThrough("PSOLID", 0);
}

void NastranDeckWriter::ChooseSectionIds()
{
    sectionOutIds.Clear();
    solidPropId = 0;
    // A solid section of all elements (made when the deck had no PSOLID) is
    // written on the id its elements name; when that is a kept card's id or
    // the elements name several, on a free id that every solid element then
    // names, so that the deck reads back to the same section.
    const int* allElements = model.elemSetIds.Find(String("all_elements"));
    int sectionId = 0;
    int solidSections = 0;
    for (const auto entry : model.sections) {
        if (entry.value.kind != FemModel::Section::Solid)
            continue;
        ++solidSections;
        if (allElements && entry.value.elemSetId == *allElements)
            sectionId = entry.key;
    }
    if (sectionId == 0 || solidSections != 1)
        return;
    Dict<int, int> used;
    for (const auto entry : model.sections)
        used.Set(entry.key, 0);
    Dict<int, int> kept;
    for (const char* key : {"PNATIVE", "BULKDATA"}) {
        if (!model.attrs.Has(key))
            continue;
        for (const String& line : model.attrs.GetStringList(key)) {
            int id = 0;
            if (KeptPropertyId(line, id)) {
                kept.Set(id, 0);
                used.Set(id, 0);
            }
        }
    }
    Dict<int, int> named;
    for (const auto entry : model.elems) {
        if (entry.value.type >= FemModel::ElemTet4 && entry.value.type <= FemModel::ElemBrick20) {
            named.Set(entry.value.propId, 0);
            used.Set(entry.value.propId, 0);
        }
    }
    if (named.Count() == 1) {
        const int only = SortedIds(named)[0];
        if (only > 0 && !kept.Contains(only)) {
            sectionOutIds.Set(sectionId, only);
            return;
        }
    }
    if (named.Count() == 0)
        return;
    const List<int> usedIds = SortedIds(used);
    solidPropId = std::max(1, usedIds[usedIds.Count() - 1] + 1);
    sectionOutIds.Set(sectionId, solidPropId);
}

void NastranDeckWriter::WritePassThrough(const String& key, int loadStepIndex)
{
    if (loadStepIndex == 0) {
        if (!model.attrs.Has(key))
            return;
        List<String> lines = model.attrs.GetStringList(key);
        if (key == "NAS_TITLE")
            EditTitleRequests(lines);
        for (int i = 0; i < lines.Count(); ++i) {
            const String& line = lines[i];
            if (line.StartsWith("ansys_") || line.StartsWith("abaqus_") || WriteMappedCaseSet(lines, i))
                continue;
            out << line.CStr() << '\n';
        }
        return;
    }
    if (loadStepIndex < 1 || loadStepIndex >= model.loadSteps.Count())
        return;
    const FemModel::LoadStep& step = model.loadSteps[loadStepIndex];
    bool punchRequest = false;
    if (step.attrs && step.attrs->Has(key)) {
        // A print request for chosen entities becomes a comment; other
        // lines (selections, print-all requests) are written as kept. The
        // requests are edited in a copy: the model keeps them as read.
        List<String> lines = step.attrs->GetStringList(key);
        EditTitleRequests(lines);
        for (int i = 0; i < lines.Count(); ++i) {
            const String& line = lines[i];
            if (WriteMappedCaseSet(lines, i))
                continue;
            const String upper = line.Upper();
            // The displacement request the run reads stays a request.
            const bool displacement = upper.Find(String("DISP")) >= 0 && upper.Find(String("DISP")) < upper.Find('=');
            if (displacement && HoldsAfterStart(upper, "PUNCH"))
                punchRequest = true;
            const bool partialPrint =
                !displacement && HoldsAfterStart(upper, "PRINT") && !HoldsAfterStart(upper, "ALL");
            if (partialPrint)
                out << '$';
            out << line.CStr() << '\n';
        }
    }
    if (punchRequest)
        return;
    if (outputSetId > 0 && options.output_nset != 0)
        out << "    DISPLACEMENT(SORT1,REAL,PUNCH)= " << outputSetId << '\n';
    else
        out << "    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n";
}

void NastranDeckWriter::EditTitleRequests(List<String>& lines)
{
    // The analysis reads the punched displacements of the output SET's
    // nodes, or of every node when none was chosen; a deck written for
    // no run keeps the requests the user wrote.
    const bool outputSet = outputSetId > 0 && options.output_nset != 0;
    // A subcase's request replaces the one above the subcases: each list
    // needs its own punch.
    punchRequestSeen = false;
    for (String& line : lines) {
        const String upper = line.Upper();
        // Only the displacement output requests are edited: "TITLE = ..."
        // or "LOAD = 2" keep their values.
        int start = 0;
        while (upper.CStr()[start] == ' ' || upper.CStr()[start] == '\t')
            ++start;
        if (upper.Substring(start, start + 4) != "DISP")
            continue;
        const int open = upper.Find('(');
        const int equals = upper.Find('=');
        if (open >= 0 && (equals < 0 || open < equals) && upper.Find(String("PUNCH")) >= 0)
            punchRequestSeen = true;
        if (!punchRequestSeen) {
            const int close = line.Find(')');
            if (open >= 0 && close >= 0) {
                line = line.Substring(0, close) + ",PUNCH" + line.Substring(close);
            } else if (open < 0 && equals >= 0) {
                // "DISP = 5" prints: it goes on printing beside the punch.
                int word = start;
                while (std::isalpha(static_cast<unsigned char>(upper.CStr()[word])))
                    ++word;
                line = line.Substring(0, word) + "(PRINT,PUNCH)" + line.Substring(word);
            }
        }
        const int cut = line.Find('=');
        if (cut < 0 || deckKind != AnalysisDeck)
            continue;
        String value = line.Substring(cut + 1).Upper();
        value.RemoveBlanks();
        if (value == "ALL")
            continue;
        int setId = 0;
        const bool namesSet = ParseNastranInt(value.CStr(), setId);
        if (outputSet && namesSet && (setId == outputSetId || CaseSetHoldsOutputNodes(setId)))
            continue;
        const String needed = outputSet ? String(outputSetId) : String("ALL");
        Logger::Instance().Warning(
            TextCatalog::Instance().TranslateC("The displacement request \"%s\" asks for %s%s, which lacks nodes the "
                                               "analysis reads the displacements of: it asks for %s%s instead"),
            line.CStr(), namesSet ? "SET " : "", value.CStr(), outputSet ? "SET " : "", needed.CStr());
        line = line.Substring(0, cut + 1) + " " + needed;
    }
}

void NastranDeckWriter::WriteSetIds(const FemModel::Set& set)
{
    List<int> members;
    set.GetData(members, true);
    Dict<int, int> unique;
    for (int id : members) {
        if (!model.nodes.Contains(id) && !model.nativeNodes.Contains(id))
            continue;
        if (LinearElements() && midsideNodes.Contains(id))
            continue;
        unique.Set(id, 0);
    }
    WriteIdList(out, SortedIds(unique));
}

void NastranDeckWriter::WriteFaceList(const List<int>& faceCodes)
{
    int written = 0;
    for (int i = 0; i < faceCodes.Count(); ++i) {
        const int code = faceCodes[i];
        const ElemClass* solid = nullptr;
        const FemModel::Elem* elem = FaceElement(code, solid);
        if (!elem)
            continue;
        if (written > 0 && written % 2 == 1)
            out << "+ \n" << String::Format("%-8s", "+").CStr();
        const int* corners = solid->FaceCorners(code % 10);
        out << Column8(elem->id).CStr();
        for (int c = 0; c < 3; ++c)
            out << Column8(elem->nodes[corners[c]]).CStr();
        ++written;
    }
    out << '\n';
}

const FemModel::Elem* NastranDeckWriter::FaceElement(int code, const ElemClass*& solid) const
{
    const FemModel::Elem* elem = model.elems.Find(code / 10);
    const SurfElemClass* surface = nullptr;
    solid = nullptr;
    if (!elem || !FemModel::ElemClassOf(elem->type, solid, surface) || !solid || code % 10 < 0 ||
        code % 10 >= solid->FaceCount()) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Face %d is not a face of a solid element"),
                                   code);
        return nullptr;
    }
    return elem;
}

bool WriteNastranDeck(std::ostream& out, FemModel& model, const NastranOutOptions& options, int deckKind)
{
    NastranDeckWriter writer(out, model, options, deckKind);
    if (options.elem_order == 1 || !options.rbe3_midsides)
        model.CollectMidsideNodes(writer.midsideNodes);
    model.BuildNodeElemMap();
    writer.Write();
    out.flush();
    return !out.fail();
}

} // namespace ZTools
