#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/CrackSetNames.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/NastranFields.h"
#include "solvers/nastran/NastranFileIterator.h"

#include <algorithm>
#include <cstring>

namespace ZTools {

namespace {

const char* const BlankField = "        ";

// A real in 8 columns, fixed notation with four decimals.
String Fixed84(double value)
{
    // From 1000 up (or -100 down) four decimals would run into the next
    // field: such a value gets the shortest text that fits.
    const String fixed = String::Format("%8.4f", value);
    return fixed.Length() <= 8 ? fixed : String::Format("%8s", FormatSmallFieldReal(value).CStr());
}

// A search distance in 8 columns, or a blank field when it is not above 0.
String DistanceField(double value)
{
    return value > 0.0 ? Fixed84(value) : String(BlankField);
}

String Text8(const String& text)
{
    return String::Format("%8s", SmallFieldText(text).CStr());
}

bool IsGlobalContactPair(const String& name)
{
    return name.StartsWithUpper("Z3D_LG_CONTACT_PAIR");
}

bool IsGlobalTiePair(const String& name)
{
    return name.StartsWithUpper("Z3D_LG_TIE_SURFACE");
}

int TextInt(const String& text)
{
    int value = 0;
    return ParseNastranInt(text, value) ? value : 0;
}

// The kept fields under the key; none when the pair has no text list there
// (a pair the program made may hold its ids as integers).
const List<String>* TextList(const FemModel::SurfPairDef& pair, const char* key)
{
    const std::unique_ptr<Fem::Value>* value = pair.attrs ? pair.attrs->Find(String(key)) : nullptr;
    if (!value || !*value || (*value)->type != Fem::ValueStringList::TypeCode)
        return nullptr;
    return &static_cast<const Fem::ValueStringList&>(**value).value;
}

// A BCTSET line: set id, the two surface ids, friction, the search
// distances (blank when not above 0) and the offset when above 0.
void WriteBctset(std::ostream& out, int setId, int mainId, int mateId, const NastranContactOpts& values)
{
    out << "BCTSET  " << Column8(setId).CStr() << Column8(mainId).CStr() << Column8(mateId).CStr()
        << Fixed84(values.friction).CStr() << DistanceField(values.min_dist).CStr()
        << DistanceField(values.max_dist).CStr();
    if (values.offset > 0.0)
        out << Fixed84(values.offset).CStr();
    out << '\n';
}

// The fields 3 to 7 of a BGSET line: the two surface ids, the search
// distance, a blank field and the extension factor.
List<String> BgsetDefinition(int mainId, int mateId, double searchDistance, double extension)
{
    List<String> definition;
    definition.Append(Column8(mainId));
    definition.Append(Column8(mateId));
    definition.Append(Fixed84(searchDistance));
    definition.Append(String(BlankField));
    definition.Append(Fixed84(extension));
    return definition;
}

// One definition line of a BCTSET or BGSET card added to its fields: the
// line before it filled to its eight fields, then the set id in field 2 of
// the card's first line (blank on each line after it) and the definition's
// fields, already 8 columns each, from field 3 on.
void AppendDefinitionLine(List<String>& fields, int setId, const List<String>& definition)
{
    const bool firstLine = fields.Count() == 0;
    while (fields.Count() % 8 != 0)
        fields.Append(String(BlankField));
    fields.Append(firstLine ? Column8(setId) : String(BlankField));
    for (const String& field : definition)
        fields.Append(field);
}

void WriteBgset(std::ostream& out, int glueId, int mainId, int mateId, double searchDistance, double extension)
{
    List<String> fields;
    AppendDefinitionLine(fields, glueId, BgsetDefinition(mainId, mateId, searchDistance, extension));
    WriteSmallFieldCard(out, "BGSET", fields);
}

// A card of the id and the kept fields after the first, continued past the
// eighth field.
void WriteKeptCard(std::ostream& out, const char* name, int id, const List<String>& kept)
{
    List<String> fields;
    fields.Append(Column8(id));
    for (int i = 1; i < kept.Count(); ++i)
        fields.Append(Text8(kept[i]));
    WriteSmallFieldCard(out, name, fields);
}

// The pairs of the table that hold the definitions of the card of the set
// id in their kept fields under the key, in the card's line order: a card's
// first definition is the pair of its name alone, the n-th that name and
// "_n" (so the shorter name comes first).
List<const FemModel::SurfPairDef*> PairsOfSet(const Dict<String, FemModel::SurfPairDef>& table, const char* key,
                                              int setId)
{
    List<const FemModel::SurfPairDef*> pairs;
    for (const auto entry : table) {
        const List<String>* data = TextList(entry.value, key);
        if (data && data->Count() >= 3 && TextInt((*data)[0]) == setId && !IsGlobalContactPair(entry.value.name) &&
            !IsGlobalTiePair(entry.value.name))
            pairs.Append(&entry.value);
    }
    pairs.Sort([](const FemModel::SurfPairDef* a, const FemModel::SurfPairDef* b) {
        const int byLength = a->name.Length() - b->name.Length();
        return byLength != 0 ? byLength : std::strcmp(a->name.CStr(), b->name.CStr());
    });
    return pairs;
}

void WarnMissingSurface(const String& name)
{
    TextCatalog& catalog = TextCatalog::Instance();
    Logger::Instance().Warning(catalog.TranslateC("Contact was defined, but a surface (%s) is not found, "),
                               name.CStr());
    Logger::Instance().Warning("%s", catalog.TranslateC("so contact is dropped."));
}

} // namespace

// ---------------------------------------------------------------------------
// Surfaces and BSURFS ids

FemModel::Set* NastranDeckWriter::FindSurfSet(const String& name)
{
    const int* id = model.surfSetIds.Find(name);
    return id ? model.surfSets.Find(*id) : nullptr;
}

List<int> NastranDeckWriter::SurfaceFaceCodes(const FemModel::Set& surfSet)
{
    List<int> members;
    surfSet.GetData(members, true);
    // A set made from a node set of its name holds that node set's node ids.
    const int* nodeSetId = model.nodeSetIds.Find(surfSet.name);
    const FemModel::Set* nodeSet = nodeSetId ? model.nodeSets.Find(*nodeSetId) : nullptr;
    bool nodeIds = nodeSet && members.Count() > 0;
    for (int i = 0; nodeIds && i < members.Count(); ++i)
        nodeIds = nodeSet->Contains(members[i]);
    if (!nodeIds) {
        members.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
        return members;
    }
    const bool mainSide = surfSet.name == Fem::AllMainSideNodesName;
    const bool mateSide = surfSet.name == Fem::AllMateSideNodesName;
    if (mainSide || mateSide) {
        // A crack side: its faces are those of the crack-face set, main faces
        // with their mate faces as values.
        if (!model.surfSetIds.Contains(Fem::AllCrackFacesName))
            model.CrackFacesFromNodePairs();
        if (const FemModel::Set* crackFaces = FindSurfSet(Fem::AllCrackFacesName)) {
            List<int> mainFaces;
            crackFaces->GetData(mainFaces, true);
            List<int> codes;
            for (int code : mainFaces) {
                const int face = mainSide ? code : crackFaces->ValueOf(code);
                if (face >= 0)
                    codes.Append(face);
            }
            if (codes.Count() > 0) {
                codes.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
                return codes;
            }
        }
    }
    return ExteriorFacesIn(surfSet);
}

void NastranDeckWriter::WriteBsurfs(int id, const FemModel::Set* surfSet)
{
    out << "BSURFS  " << Column8(id).CStr() << BlankField << BlankField << BlankField;
    if (surfSet)
        WriteFaceList(SurfaceFaceCodes(*surfSet));
    else
        out << '\n';
}

void NastranDeckWriter::ChooseBsurfsIds(int mainSetId, int mateSetId, int& mainId, int& mateId)
{
    mainId = mainSetId != 0 && mainSetId > lastBsurfsId ? mainSetId : NextFreeId(lastBsurfsId, "contact surface");
    mateId = mateSetId != 0 && mateSetId > mainId ? mateSetId : NextFreeId(mainId, "contact surface");
    lastBsurfsId = mateId;
}

bool NastranDeckWriter::TakeBsurfsId(int id)
{
    return writtenBsurfsIds.Set(id, 0);
}

FemModel::Set* NastranDeckWriter::ConnectionSurfSet(const String& name)
{
    if (FemModel::Set* surfSet = FindSurfSet(name))
        return surfSet;
    const int* nodeSetId = model.nodeSetIds.Find(name);
    if (!nodeSetId)
        return nullptr;
    List<int> nodes;
    model.nodeSets.Get(*nodeSetId).GetData(nodes, true);
    if (nodes.Count() == 0)
        return nullptr;
    // Sets the model made meanwhile (the crack faces) keep their ids.
    while (model.surfSets.Contains(NextFreeId(lastSurfSetId, "surface set")))
        ++lastSurfSetId;
    lastSurfSetId = NextFreeId(lastSurfSetId, "surface set");
    FemModel::Set& surfSet = model.AddSurfSet(lastSurfSetId, name);
    for (int node : nodes)
        surfSet.AddMember(node);
    return &surfSet;
}

// ---------------------------------------------------------------------------
// Selected sets kept as read

String NastranDeckWriter::ChangedFace(const String& card) const
{
    const String facesKey = "nas_contact_faces " + card;
    if (!model.attrs.Has(facesKey))
        return String();
    for (const String& face : model.attrs.GetStringList(facesKey)) {
        const List<String> words = face.SplitWhitespace();
        int elemId = 0;
        const FemModel::Elem* elem =
            words.Count() > 1 && ParseNastranInt(words[1].CStr(), elemId) ? model.elems.Find(elemId) : nullptr;
        bool same = elem != nullptr;
        for (int w = 2; same && w < words.Count(); ++w) {
            int grid = 0;
            same = ParseNastranInt(words[w].CStr(), grid) &&
                   (grid == 0 || std::find(elem->nodes.begin(), elem->nodes.end(), grid) != elem->nodes.end());
        }
        if (!same)
            return face;
    }
    return String();
}

void NastranDeckWriter::ChooseContactSetsAsRead(int contactId, int glueId)
{
    contactSetsAsRead.Clear();
    if (!model.attrs.Has("nas_contact_sets_as_read"))
        return;
    TextCatalog& texts = TextCatalog::Instance();
    Logger& logger = Logger::Instance();
    for (const String& set : model.attrs.GetStringList("nas_contact_sets_as_read")) {
        const bool glue = set.StartsWith("BGSET");
        // The case control selects one contact set and one glue set.
        const int taken = glue ? glueId : contactId;
        if (taken > 0) {
            logger.Warning(texts.TranslateC("Contact set %s not written: its surfaces make no pair of the model, and "
                                            "the deck selects set %d of the model's pairs in its place; the bodies "
                                            "it joins are not connected"),
                           set.CStr(), taken);
            continue;
        }
        // Its cards go back as read only while every face they name is still
        // an element's face on those grids.
        const String changed = ChangedFace(set);
        if (!changed.IsEmpty()) {
            const List<String> words = changed.SplitWhitespace();
            logger.Warning(texts.TranslateC("Contact set %s not written: its surface BSURFS %s names element %s on "
                                            "grids %s %s %s, which the model no longer has as read; the bodies it "
                                            "joins are not connected"),
                           set.CStr(), words[0].CStr(), words.Count() > 1 ? words[1].CStr() : "",
                           words.Count() > 2 ? words[2].CStr() : "", words.Count() > 3 ? words[3].CStr() : "",
                           words.Count() > 4 ? words[4].CStr() : "");
            continue;
        }
        contactSetsAsRead.Append(set);
    }
}

void NastranDeckWriter::WriteContactSetsAsRead()
{
    List<String> cards = contactSetsAsRead;
    // The cards of no selected set, each only while its faces are as read.
    if (model.attrs.Has("nas_contact_cards_as_read")) {
        for (const String& card : model.attrs.GetStringList("nas_contact_cards_as_read")) {
            const String changed = ChangedFace(card);
            if (changed.IsEmpty()) {
                cards.Append(card);
                continue;
            }
            const List<String> words = changed.SplitWhitespace();
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("%s not written: it names element %s on grids %s %s %s, which the "
                                                   "model no longer has as read"),
                card.CStr(), words.Count() > 1 ? words[1].CStr() : "", words.Count() > 2 ? words[2].CStr() : "",
                words.Count() > 3 ? words[3].CStr() : "", words.Count() > 4 ? words[4].CStr() : "");
        }
    }
    // A card two sets name goes out once.
    Dict<String, int> written;
    for (const String& set : cards) {
        const String key = "nas_contact_as_read " + set;
        if (!model.attrs.Has(key))
            continue;
        for (const String& card : model.attrs.GetStringList(key)) {
            const String linesKey = "nas_contact_card " + card;
            if (!written.Set(card, 0) || !model.attrs.Has(linesKey))
                continue;
            for (const String& line : model.attrs.GetStringList(linesKey))
                out << line.CStr() << '\n';
        }
    }
}

// ---------------------------------------------------------------------------
// Pairs read from the deck

void NastranDeckWriter::WriteContactPairs()
{
    // A contact set read from one BCTSET card of several definitions is
    // written back as one card of a line per definition.
    Dict<int, int> writtenSets;
    for (const auto entry : model.contactPairs) {
        const FemModel::SurfPairDef& pair = entry.value;
        if (IsGlobalContactPair(pair.name))
            continue;
        const FemModel::AttrTable* attrs = pair.attrs.get();
        const List<String>* data = TextList(pair, "contact_data");
        // The crack-face contact of a deck of this program, read back (a
        // growth restart, a database opened), is written anew from the crack
        // as it is now: the pair read is the old crack's.
        const auto replaced = [&](int setId) {
            return options.cface_contact && setId == options.crack_contact.bctset_id;
        };
        if (data && data->Count() >= 3) {
            const int setId = TextInt((*data)[0]);
            if (!replaced(setId) && writtenSets.Set(setId, 0))
                WriteContactSet(setId);
            continue;
        }
        const String mainName = pair.firstSurfaces.Count() > 0 ? pair.firstSurfaces[0] : String();
        const String mateName = pair.secondSurfaces.Count() > 0 ? pair.secondSurfaces[0] : String();
        const FemModel::Set* mainSet = FindSurfSet(mainName);
        const FemModel::Set* mateSet = FindSurfSet(mateName);
        if (!mainSet || !mateSet) {
            WarnMissingSurface(mainSet ? mateName : mainName);
            continue;
        }
        int setId = 0;
        int mainId = 0;
        int mateId = 0;
        if (attrs && attrs->Has("bcset_id")) {
            setId = attrs->GetInt("bcset_id");
            if (replaced(setId))
                continue;
            if (attrs->Has("main_id") && attrs->Has("mate_id")) {
                mainId = attrs->GetInt("main_id");
                mateId = attrs->GetInt("mate_id");
            } else {
                ChooseBsurfsIds(mainSet->id, mateSet->id, mainId, mateId);
            }
            NastranContactOpts values;
            values.friction = attrs->Has("friction") ? attrs->GetFloat("friction") : 0.0;
            values.min_dist = attrs->Has("min_d") ? attrs->GetFloat("min_d") : 0.0;
            values.max_dist = attrs->Has("max_d") ? attrs->GetFloat("max_d") : 0.0;
            values.offset = attrs->Has("offset") ? attrs->GetFloat("offset") : 0.0;
            WriteBctset(out, setId, mainId, mateId, values);
        } else {
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Contact pair %s has no contact set; it is not written"),
                pair.name.CStr());
            continue;
        }
        if (const List<String>* params = TextList(pair, "contact_bctparm"))
            WriteKeptCard(out, "BCTPARM", setId, *params);
        lastBsurfsId = mainId > lastBsurfsId ? mainId : lastBsurfsId;
        lastBsurfsId = mateId > lastBsurfsId ? mateId : lastBsurfsId;
        WritePairSurface(mainId, mainSet, TextList(pair, "contact_main_bcparams"));
        WritePairSurface(mateId, mateSet, TextList(pair, "contact_mate_bcparams"));
    }
}

void NastranDeckWriter::WriteContactSet(int setId)
{
    // The definitions whose surfaces the model has; a missing one is said.
    List<const FemModel::SurfPairDef*> pairs;
    for (const FemModel::SurfPairDef* pair : PairsOfSet(model.contactPairs, "contact_data", setId)) {
        const String mainName = pair->firstSurfaces.Count() > 0 ? pair->firstSurfaces[0] : String();
        const String mateName = pair->secondSurfaces.Count() > 0 ? pair->secondSurfaces[0] : String();
        const bool hasMain = FindSurfSet(mainName) != nullptr;
        if (!hasMain || !FindSurfSet(mateName))
            WarnMissingSurface(hasMain ? mateName : mainName);
        else
            pairs.Append(pair);
    }
    if (pairs.Count() == 0)
        return;
    // A line per definition, in fields 3 to 9: the two surfaces, then the
    // friction, the search distances and the offset that were read.
    List<String> fields;
    for (const FemModel::SurfPairDef* pair : pairs) {
        const List<String>& data = *TextList(*pair, "contact_data");
        List<String> definition;
        definition.Append(Column8(TextInt(data[1])));
        definition.Append(Column8(TextInt(data[2])));
        for (int k = 3; k < data.Count() && k < 3 + 5; ++k)
            definition.Append(Text8(data[k]));
        AppendDefinitionLine(fields, setId, definition);
    }
    WriteSmallFieldCard(out, "BCTSET", fields);
    if (const List<String>* params = TextList(*pairs[0], "contact_bctparm"))
        WriteKeptCard(out, "BCTPARM", setId, *params);
    for (const FemModel::SurfPairDef* pair : pairs) {
        const List<String>& data = *TextList(*pair, "contact_data");
        const int mainId = TextInt(data[1]);
        const int mateId = TextInt(data[2]);
        lastBsurfsId = mainId > lastBsurfsId ? mainId : lastBsurfsId;
        lastBsurfsId = mateId > lastBsurfsId ? mateId : lastBsurfsId;
        WritePairSurface(mainId, FindSurfSet(pair->firstSurfaces[0]), TextList(*pair, "contact_main_bcparams"));
        WritePairSurface(mateId, FindSurfSet(pair->secondSurfaces[0]), TextList(*pair, "contact_mate_bcparams"));
    }
}

void NastranDeckWriter::WritePairSurface(int id, const FemModel::Set* surfSet, const List<String>* bcrpara)
{
    if (!TakeBsurfsId(id))
        return;
    WriteBsurfs(id, surfSet);
    if (bcrpara)
        WriteKeptCard(out, "BCRPARA", id, *bcrpara);
}

const FemModel::Set* NastranDeckWriter::PairSurfSet(const List<String>& names)
{
    return names.Count() > 0 ? FindSurfSet(names[0]) : nullptr;
}

void NastranDeckWriter::WriteTiePairs()
{
    // A glue set read from one BGSET card of several definitions is written
    // back as one card of a line per definition.
    Dict<int, int> writtenSets;
    for (const auto entry : model.ties) {
        const List<String>* data = TextList(entry.value, "tie_data");
        if (IsGlobalTiePair(entry.value.name) || !data || data->Count() < 3)
            continue;
        const int glueId = TextInt((*data)[0]);
        if (!writtenSets.Set(glueId, 0))
            continue;
        List<const FemModel::SurfPairDef*> pairs;
        for (const FemModel::SurfPairDef* pair : PairsOfSet(model.ties, "tie_data", glueId)) {
            if (PairSurfSet(pair->firstSurfaces) && PairSurfSet(pair->secondSurfaces))
                pairs.Append(pair);
        }
        // A line per definition, in fields 3 to 9: the two surfaces, the
        // search distance, a blank field and the extension factor, then fields 8 and 9 as read.
        List<String> fields;
        for (const FemModel::SurfPairDef* pair : pairs) {
            const List<String>& tie = *TextList(*pair, "tie_data");
            // A blank or unreadable value takes the solver's default.
            double searchDistance = 1.0;
            double extension = 0.01;
            double value = 0.0;
            if (tie.Count() >= 4 && ParseNastranReal(tie[3], value))
                searchDistance = value;
            if (tie.Count() >= 6 && ParseNastranReal(tie[5], value))
                extension = value;
            List<String> definition = BgsetDefinition(TextInt(tie[1]), TextInt(tie[2]), searchDistance, extension);
            // Fields 8 and 9 as read.
            for (int k = 6; k < tie.Count() && k < 8; ++k)
                definition.Append(Text8(tie[k]));
            AppendDefinitionLine(fields, glueId, definition);
        }
        if (pairs.Count() > 0)
            WriteSmallFieldCard(out, "BGSET", fields);
        for (const FemModel::SurfPairDef* pair : pairs) {
            const List<String>& tie = *TextList(*pair, "tie_data");
            const int mainId = TextInt(tie[1]);
            const int mateId = TextInt(tie[2]);
            lastBsurfsId = mainId > lastBsurfsId ? mainId : lastBsurfsId;
            lastBsurfsId = mateId > lastBsurfsId ? mateId : lastBsurfsId;
            WritePairSurface(mainId, PairSurfSet(pair->firstSurfaces), TextList(*pair, "tie_main_bcparams"));
            WritePairSurface(mateId, PairSurfSet(pair->secondSurfaces), TextList(*pair, "tie_mate_bcparams"));
        }
    }
}

void NastranDeckWriter::WriteCyclicSymmetry()
{
    for (const auto entry : model.ties) {
        const FemModel::SurfPairDef& pair = entry.value;
        const List<String>* cyclic = TextList(pair, "cyclic_symmetry");
        if (!cyclic || cyclic->Count() < 10)
            continue;
        const FemModel::Set* mainSet = PairSurfSet(pair.firstSurfaces);
        const FemModel::Set* mateSet = PairSurfSet(pair.secondSurfaces);
        if (!mainSet || !mateSet)
            continue;
        const List<String>& c = *cyclic;
        const int mainId = TextInt(c[8]);
        const int mateId = TextInt(c[9]);
        out << "CYCSET  " << Column8(TextInt(c[0])).CStr() << Text8(c[1]).CStr() << Text8(c[2]).CStr();
        for (int i = 0; i < 5; ++i)
            out << BlankField;
        out << "+\n" << String::Format("%-8s", "+").CStr() << Column8(mainId).CStr() << Column8(mateId).CStr()
            << '\n';
        lastBsurfsId = mainId > lastBsurfsId ? mainId : lastBsurfsId;
        lastBsurfsId = mateId > lastBsurfsId ? mateId : lastBsurfsId;
        WritePairSurface(mainId, mainSet, TextList(pair, "tie_main_bcparams"));
        WritePairSurface(mateId, mateSet, TextList(pair, "tie_mate_bcparams"));
    }
    WritePassThrough("CYCSYM", 0);
}

// ---------------------------------------------------------------------------
// Contact and connections the program adds

void NastranDeckWriter::WriteCrackFaceContact()
{
    const String sides[2] = {Fem::AllMainSideNodesName, Fem::AllMateSideNodesName};
    FemModel::Set* sets[2] = {nullptr, nullptr};
    for (int s = 0; s < 2; ++s)
        sets[s] = ConnectionSurfSet(sides[s]);
    if (!sets[0] || !sets[1])
        return;
    const NastranContactOpts& params = options.crack_contact;
    // Read back from a deck of this program (a growth restart, a database
    // opened), the contact keeps the surface ids it was written with: the
    // pair read stands for it and is not written itself.
    int readIds[2] = {sets[0]->id, sets[1]->id};
    for (const auto entry : model.contactPairs) {
        const List<String>* data = TextList(entry.value, "contact_data");
        if (data && data->Count() >= 3 && TextInt((*data)[0]) == params.bctset_id) {
            readIds[0] = TextInt((*data)[1]);
            readIds[1] = TextInt((*data)[2]);
            break;
        }
    }
    int mainId = 0;
    int mateId = 0;
    ChooseBsurfsIds(readIds[0], readIds[1], mainId, mateId);
    const int ids[2] = {mainId, mateId};
    const char* comments[2] = {"$ Crack Face Contact: main side\n", "$ Crack Face Contact: mate side\n"};
    for (int s = 0; s < 2; ++s) {
        out << comments[s] << "BCRPARA " << Column8(ids[s]).CStr() << BlankField << Fixed84(params.offset).CStr()
            << '\n';
        WriteBsurfs(ids[s], sets[s]);
    }
    WriteBctset(out, params.bctset_id, mainId, mateId, params);
}

void NastranDeckWriter::WriteConnectionSide(int id, const FemModel::Set* surfSet, const char* bcrparaTail)
{
    if (!TakeBsurfsId(id))
        return;
    WriteBsurfs(id, surfSet);
    out << "BCRPARA " << Column8(id).CStr() << BlankField << bcrparaTail << '\n';
}

void NastranDeckWriter::WriteGlobalConnection()
{
    if (!options.connect_global || options.global_surf_labels.Count() == 0 ||
        options.merge_surf_labels.Count() == 0)
        return;
    const FemModel::Set* globalSet = FindSurfSet(options.global_surf_labels[0]);
    const FemModel::Set* localSet = FindSurfSet(options.merge_surf_labels[0]);
    for (const auto entry : model.contactPairs) {
        if (!IsGlobalContactPair(entry.value.name) || !globalSet || !localSet)
            continue;
        int mainId = 0;
        int mateId = 0;
        ChooseBsurfsIds(globalSet->id, localSet->id, mainId, mateId);
        const NastranContactOpts& params = options.locglob_contact;
        for (const auto& side : {std::make_pair(mainId, globalSet), std::make_pair(mateId, localSet)}) {
            if (!TakeBsurfsId(side.first))
                continue;
            out << "BCRPARA " << Column8(side.first).CStr() << BlankField << Fixed84(params.offset).CStr() << '\n';
            WriteBsurfs(side.first, side.second);
        }
        WriteBctset(out, params.bctset_id, mainId, mateId, params);
    }
    for (const auto entry : model.ties) {
        const FemModel::SurfPairDef& pair = entry.value;
        if (!IsGlobalTiePair(pair.name) || pair.firstSurfaces.Count() != pair.secondSurfaces.Count())
            continue;
        const FemModel::Set* mainSet = PairSurfSet(pair.firstSurfaces);
        const FemModel::Set* mateSet = PairSurfSet(pair.secondSurfaces);
        if (!mainSet || !mateSet)
            continue;
        int mainId = 0;
        int mateId = 0;
        ChooseBsurfsIds(mainSet->id, mateSet->id, mainId, mateId);
        WriteConnectionSide(mainId, mainSet, "  0.0000    FLEX");
        WriteConnectionSide(mateId, mateSet, "  0.0000    FLEX");
        const NastranConstraintOpts& glue = options.locglob_constraint;
        WriteBgset(out, glue.bgset_id, mainId, mateId, glue.search_dist, glue.ext_factor);
    }
}

void NastranDeckWriter::WriteExtraConnections()
{
    const int count = options.ConnectionCount();
    for (int i = 0; i < count; ++i) {
        if (i >= options.contact_masters.Count() || i >= options.contact_slaves.Count() ||
            i >= options.contact_opts.Count() || i >= options.constraint_opts.Count())
            break;
        const List<String>& mains = options.contact_masters[i];
        const List<String>& mates = options.contact_slaves[i];
        const FemModel::Set* mainSet = mains.Count() > 0 ? ConnectionSurfSet(mains[0]) : nullptr;
        const FemModel::Set* mateSet = mates.Count() > 0 ? ConnectionSurfSet(mates[0]) : nullptr;
        if (!mainSet && !mateSet)
            continue;
        int mainId = 0;
        int mateId = 0;
        ChooseBsurfsIds(mainSet ? mainSet->id : -1, mateSet ? mateSet->id : -1, mainId, mateId);
        if (options.contact_types[i] == AnalysisOptions::PAIRED_CONTACT) {
            WriteConnectionSide(mainId, mainSet, "  0.0000");
            WriteConnectionSide(mateId, mateSet, "  0.0000");
            WriteBctset(out, options.contact_opts[i].bctset_id, mainId, mateId, options.contact_opts[i]);
        } else if (options.contact_types[i] == AnalysisOptions::PAIRED_CONSTRAINT) {
            WriteConnectionSide(mainId, mainSet, "  0.0000    FLEX");
            WriteConnectionSide(mateId, mateSet, "  0.0000    FLEX");
            const NastranConstraintOpts& glue = options.constraint_opts[i];
            WriteBgset(out, glue.bgset_id, mainId, mateId, glue.search_dist, glue.ext_factor);
        }
    }
}

} // namespace ZTools
