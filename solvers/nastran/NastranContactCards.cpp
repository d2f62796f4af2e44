#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranDeckTranslator.h"

namespace ZTools {

namespace {

// The field count of one line of a card read by place.
constexpr int LineFields = 8;
// The fields of one BCTSET or BGSET definition, fields 3 to 9 of its line:
// the two surfaces and the values after them (friction, search distances and
// the offset in field 8; search distance and extension factor), kept as read
// to go back to the deck.
constexpr int DefinitionFields = 7;

void MarkNxVersion(FemModel& model)
{
    if (!model.attrs.Has("NastranVersion"))
        model.attrs.SetString("NastranVersion", "NX");
}

String BsurfsName(int id)
{
    return String::Format("bsurfs_%d", id);
}

// The integer of a kept field; text that is no integer gives 0, as an empty field.
int FieldInt(const List<String>& fields, int index)
{
    int value = 0;
    if (index < fields.Count() && ParseNastranInt(fields[index], value))
        return value;
    return 0;
}

// The definition of one line of a BCTSET or BGSET card: the card's id, then
// the line's fields 3 to 9. A line may stop short: its blank fields are left
// out, not its definition; a line whose fields 3 to 9 are blank holds none
// (an empty list).
List<String> DefinitionOfLine(const List<String>& fields, int line)
{
    List<String> definition;
    definition.Append(fields.Count() > 0 ? fields[0] : String());
    bool given = false;
    // The data fields of a line count from its field 2, which holds the
    // card's id on the first line and is blank on every line after it.
    const int start = line * LineFields + 1;
    for (int i = start; i < start + DefinitionFields && i < fields.Count(); ++i) {
        definition.Append(fields[i]);
        given = given || !fields[i].IsEmpty();
    }
    while (definition.Count() > 1 && definition[-1].IsEmpty())
        definition.RemoveLast();
    if (!given)
        definition.Clear();
    return definition;
}

int LineCount(const List<String>& fields)
{
    return (fields.Count() + LineFields - 1) / LineFields;
}

// The definitions of a BCTSET or BGSET card, one per line that holds one.
List<List<String>> Definitions(const List<String>& fields)
{
    List<List<String>> definitions;
    for (int line = 0; line < LineCount(fields); ++line) {
        List<String> definition = DefinitionOfLine(fields, line);
        if (definition.Count() > 0)
            definitions.Append(definition);
    }
    return definitions;
}

} // namespace

void NastranDeckTranslator::OnContactCard()
{
    NastranFileStack& stack = *deck;
    NastranFileIterator& top = stack.Top();
    String name;
    top.BaseCardName(name);
    const bool selection = name == "BGSET" || name == "CYCSET";
    if (selection && !inBulkData) {
        const int id = SelectedSetId();
        if (id != -1 && name == "BGSET")
            NoteContactSelection("BGSET", id, bgsetIds);
        else if (id != -1)
            cycsetIds.Append(id);
        SetSelectionKey();
        return;
    }
    const bool cyclic = name == "CYCSET" || name == "CYCADD";
    if (name == "CYCADD" && !inBulkData) {
        KeepCardAsText();
        return;
    }
    const List<String> fields = top.AlignedFields(-1);
    passThroughKey = cyclic ? "CYCSYM" : "CONTACT";
    if (name == "BCRPARA" || name == "BGPARM")
        MarkNxVersion(model);
    if (fields.Count() == 0)
        return;
    const int id = IntField(stack, fields, 0, 0);
    if (name == "CYCADD") {
        List<int> members;
        for (int i = 1; i < fields.Count(); ++i) {
            const int member = IntField(stack, fields, i, 0);
            if (member > 0)
                members.Append(member);
        }
        cycaddSets.Set(id, members);
        return;
    }
    Dict<int, List<String>>* table = nullptr;
    if (name == "BCTSET")
        table = &bctsetSets;
    else if (name == "BCTADD")
        table = &bctaddSets;
    else if (name == "BCTPARM" || name == "BCTPARA")
        table = &bctparmSets;
    else if (name == "BCRPARA")
        table = &bcrparaSets;
    else if (name == "BGSET")
        table = &bgsetSets;
    else if (name == "BGADD")
        table = &bgaddSets;
    else if (name == "BGPARM")
        table = &bgparmSets;
    else
        table = &cycsetSets;
    if (name == "BCTSET" || name == "BGSET") {
        // Each line holds its definition in fields 3 to 9. A value in field 2
        // of a continuation line would be a definition begun one field early:
        // read as it stands, its surfaces and values would each be taken from
        // the field before their own.
        for (int line = 0; line < LineCount(fields); ++line) {
            const String& second = fields[line * LineFields];
            if (line > 0 && !second.IsEmpty())
                CardError(stack, String::FormatUnbounded("field 2 of the card's line %d holds \"%s\": a definition "
                                                         "lies in fields 3 to 9 of its line, and field 2 of a "
                                                         "continuation line is blank",
                                                         line + 1, second.CStr()));
            // Each definition names its two surfaces: a line of values without
            // them would be a definition lost without a word.
            const List<String> definition = DefinitionOfLine(fields, line);
            int surface = 0;
            for (int i = 1; i <= 2 && definition.Count() > 0; ++i) {
                const String text = i < definition.Count() ? definition[i] : String();
                if (!ParseNastranInt(text, surface) || surface <= 0)
                    CardError(stack, String::FormatUnbounded("the card's line %d: a definition whose %s surface "
                                                             "(\"%s\") is no BSURFS id",
                                                             line + 1, i == 1 ? "source" : "target", text.CStr()));
            }
        }
    }
    table->Set(id, fields);
    KeepContactCardLines(name == "BCTPARA" ? String("BCTPARM") : name, id);
}

void NastranDeckTranslator::KeepContactCardLines(const String& kind, int id)
{
    const String key = String::Format("%s %d", kind.CStr(), id);
    if (!contactCardLines.Contains(key))
        contactCardLines.Set(key, List<String>());
    for (const String& line : deck->Top().CardLines())
        contactCardLines.Get(key).Append(line);
}

void NastranDeckTranslator::OnBsurfsCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().AlignedFields(-1);
    if (fields.Count() < 5)
        return;
    const int surfaceId = IntField(stack, fields, 0, 0);
    // Faces from the fifth field on, each an element and three of its grids;
    // the first blank element ends the list.
    List<int> nodes;
    Dict<int, int> seen;
    for (int i = 4; i + 3 < fields.Count() && !fields[i].IsEmpty(); i += 4) {
        int elemId = IntField(stack, fields, i, 0);
        List<int> grids;
        for (int k = 1; k <= 3; ++k)
            grids.Append(IntField(stack, fields, i + k, 0));
        int faceIndex = -1;
        List<int> faceNodes;
        Trivex normal;
        FindElementFace(elemId, grids, faceIndex, faceNodes, normal);
        if (faceNodes.Count() == 0) {
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("BSURFS %d: element %d has no face on grids %d, %d and %d"),
                surfaceId, elemId, grids[0], grids[1], grids[2]);
        }
        for (int node : faceNodes) {
            if (seen.Set(node, 0))
                nodes.Append(node);
        }
    }
    FemModel::Set& set = model.NodeSet(BsurfsName(surfaceId));
    for (int node : nodes)
        set.AddMember(node);
    KeepContactCardLines("BSURFS", surfaceId);
    // The faces as the card names them: a set written back as read must
    // still find them in the model.
    const String facesKey = String::Format("BSURFS %d", surfaceId);
    if (!bsurfsFaces.Contains(facesKey))
        bsurfsFaces.Set(facesKey, List<String>());
    for (int i = 4; i + 3 < fields.Count() && !fields[i].IsEmpty(); i += 4)
        bsurfsFaces.Get(facesKey).Append(String::Format("%d %s %s %s %s", surfaceId, fields[i].CStr(),
                                                        fields[i + 1].CStr(), fields[i + 2].CStr(),
                                                        fields[i + 3].CStr()));
    MarkNxVersion(model);
    passThroughKey = "CONTACT";
}

void NastranDeckTranslator::OnKeptContactCard()
{
    String name;
    deck->Top().BaseCardName(name);
    if (name == "CYCAXIS" && !inBulkData) {
        KeepCardAsText();
        return;
    }
    passThroughKey = name == "BSURF" ? "CONTACT" : (name == "CYCAXIS" ? "CYCSYM" : "BOLT");
    keepPassThrough = true;
}

void NastranDeckTranslator::OnBcsetCard()
{
    // BCSET selects a contact set in the case control only. A bulk card of
    // the name is none that this translator reads: it is kept as written,
    // with its continuation lines, as every other card it does not read.
    if (inBulkData) {
        KeepCardAsText();
        return;
    }
    const int id = SelectedSetId();
    if (id != -1)
        NoteContactSelection("BCSET", id, bcsetIds);
    SetSelectionKey();
}

void NastranDeckTranslator::NoteContactSelection(const char* card, int id, List<int>& ids)
{
    // A set selected in two subcases is one set of the model.
    bool known = false;
    for (int other : ids)
        known = known || other == id;
    if (!known)
        ids.Append(id);
    const String key = String::Format("%s %d", card, id);
    if (!contactSelectionSteps.Contains(key))
        contactSelectionSteps.Set(key, List<int>());
    // A deck without subcases reads into one load step, whose selections
    // stand above every subcase.
    contactSelectionSteps.Get(key).Append(hasSubcase ? loadStepIndex : 0);
}

// ---------------------------------------------------------------------------
// Pairs from the selected definitions

void NastranDeckTranslator::ConvertContactDefinitions()
{
    auto convertContact = [this](int setId, const List<String>& params) {
        if (const List<String>* fields = bctsetSets.Find(setId)) {
            const int pairs = model.contactPairs.Count();
            int number = 0;
            for (const List<String>& definition : Definitions(*fields))
                AddContactPair(definition, params, ++number, pairs);
        }
    };
    for (int id : bcsetIds) {
        const ContactSetStart start = StartContactSet(false);
        if (const List<String>* combined = bctaddSets.Find(id)) {
            for (int i = 1; i < combined->Count(); ++i) {
                const int member = FieldInt(*combined, i);
                if (member <= 0)
                    continue;
                List<String> params;
                if (const List<String>* own = bctparmSets.Find(member))
                    params = *own;
                else if (const List<String>* shared = bctparmSets.Find(id))
                    params = *shared;
                convertContact(member, params);
            }
        } else {
            const List<String>* params = bctparmSets.Find(id);
            convertContact(id, params ? *params : List<String>());
        }
        EndContactSet(false, id, start);
    }

    auto convertGlue = [this](int setId) {
        if (const List<String>* fields = bgsetSets.Find(setId)) {
            const int pairs = model.ties.Count();
            int number = 0;
            for (const List<String>& definition : Definitions(*fields))
                AddTiePair(definition, ++number, pairs);
        }
    };
    for (int id : bgsetIds) {
        const ContactSetStart start = StartContactSet(true);
        if (const List<String>* combined = bgaddSets.Find(id)) {
            for (int i = 1; i < combined->Count(); ++i) {
                const int member = FieldInt(*combined, i);
                if (bgsetSets.Contains(member))
                    convertGlue(member);
            }
        } else {
            convertGlue(id);
        }
        EndContactSet(true, id, start);
    }

    KeepUnusedContactCards();
    for (int id : cycsetIds) {
        if (const List<int>* combined = cycaddSets.Find(id)) {
            for (int member : *combined) {
                if (const List<String>* fields = cycsetSets.Find(member))
                    AddCyclicPair(*fields);
            }
        } else if (const List<String>* fields = cycsetSets.Find(id)) {
            AddCyclicPair(*fields);
        }
    }
}

NastranDeckTranslator::ContactSetStart NastranDeckTranslator::StartContactSet(bool glue) const
{
    ContactSetStart start;
    for (const auto entry : glue ? model.ties : model.contactPairs)
        start.pairs.Set(entry.key, 0);
    return start;
}

void NastranDeckTranslator::KeepUnusedContactCards()
{
    // The contact and glue cards of a deck that selects no set do nothing:
    // they are not kept, and the log says so.
    if (bcsetIds.Count() == 0 && bgsetIds.Count() == 0) {
        String cards;
        int count = 0;
        for (const auto entry : contactCardLines) {
            if (entry.key.StartsWith("CYC"))
                continue;
            if (count++ < 8)
                cards += (cards.IsEmpty() ? "" : ", ") + entry.key;
        }
        if (count > 8)
            cards += String::Format(" and %d more", count - 8);
        if (count > 0)
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("The case control selects no contact or glue set (BCSET, BGSET), "
                                                   "so these cards do nothing and a deck written leaves them out: %s"),
                cards.CStr());
        return;
    }
    // The cards the pairs of the model write again.
    Dict<String, int> used = contactCardsTaken;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto entry : pass ? model.ties : model.contactPairs) {
            const FemModel::SurfPairDef& pair = entry.value;
            for (const List<String>* names : {&pair.firstSurfaces, &pair.secondSurfaces}) {
                for (const String& name : *names) {
                    if (!name.StartsWith("bsurfs_"))
                        continue;
                    used.Set("BSURFS " + name.Substring(7), 0);
                    used.Set("BCRPARA " + name.Substring(7), 0);
                }
            }
            for (const char* key : {"contact_data", "tie_data"}) {
                if (pair.attrs && pair.attrs->Has(key) && pair.attrs->GetStringList(key).Count() > 0) {
                    const String id = pair.attrs->GetStringList(key)[0];
                    used.Set(String(pass ? "BGSET " : "BCTSET ") + id, 0);
                    used.Set("BCTPARM " + id, 0);
                }
            }
        }
    }
    for (int id : bcsetIds) {
        used.Set(String::Format("BCTADD %d", id), 0);
        used.Set(String::Format("BCTPARM %d", id), 0);
    }
    for (int id : bgsetIds)
        used.Set(String::Format("BGADD %d", id), 0);
    // Every other contact or glue card of the deck goes back as read: left
    // out, the written deck would be missing a card without a word.
    List<String> kept;
    for (const auto entry : contactCardLines) {
        if (used.Contains(entry.key) || entry.key.StartsWith("CYC"))
            continue;
        kept.Append(entry.key);
        model.attrs.SetStringList("nas_contact_as_read " + entry.key, List<String>{entry.key});
        model.attrs.SetStringList("nas_contact_card " + entry.key, entry.value);
        if (const List<String>* faces = bsurfsFaces.Find(entry.key))
            model.attrs.SetStringList("nas_contact_faces " + entry.key, *faces);
    }
    if (kept.Count() > 0)
        model.attrs.SetStringList("nas_contact_cards_as_read", kept);
}

void NastranDeckTranslator::EndContactSet(bool glue, int id, const ContactSetStart& start)
{
    // The member sets and their definitions, as the case control selects them.
    List<int> members;
    if (const List<String>* combined = (glue ? bgaddSets : bctaddSets).Find(id)) {
        for (int i = 1; i < combined->Count(); ++i) {
            if (FieldInt(*combined, i) > 0)
                members.Append(FieldInt(*combined, i));
        }
    } else {
        members.Append(id);
    }
    List<List<String>> definitions;
    for (int member : members) {
        if (const List<String>* fields = (glue ? bgsetSets : bctsetSets).Find(member)) {
            for (const List<String>& definition : Definitions(*fields))
                definitions.Append(definition);
        }
    }
    Dict<String, FemModel::SurfPairDef>& table = glue ? model.ties : model.contactPairs;
    List<String> made;
    for (const auto entry : table) {
        if (!start.pairs.Contains(entry.key))
            made.Append(entry.key);
    }
    if (definitions.Count() == 0 || made.Count() >= definitions.Count())
        return;
    // Some of its surfaces make no pair of the model (shell elements, edges):
    // the whole set goes back to the deck as read, its selection too, and
    // none of it as pairs, which would give the solver its contact twice.
    for (const String& name : made)
        table.Remove(name);
    const String setKey = String::Format("%s %d", glue ? "BGSET" : "BCSET", id);
    // Its cards by name and id, each card's lines kept once for all sets.
    List<String> cards;
    List<String> faces;
    Dict<String, int> taken;
    const auto take = [&](const char* kind, int cardId) {
        const String key = String::Format("%s %d", kind, cardId);
        if (!taken.Set(key, 0))
            return;
        contactCardsTaken.Set(key, 0);
        if (const List<String>* kept = contactCardLines.Find(key)) {
            cards.Append(key);
            model.attrs.SetStringList("nas_contact_card " + key, *kept);
        }
        if (const List<String>* kept = bsurfsFaces.Find(key)) {
            for (const String& face : *kept)
                faces.Append(face);
        }
    };
    take(glue ? "BGADD" : "BCTADD", id);
    take(glue ? "BGPARM" : "BCTPARM", id);
    for (int member : members) {
        take(glue ? "BGSET" : "BCTSET", member);
        take(glue ? "BGPARM" : "BCTPARM", member);
    }
    for (const List<String>& definition : definitions) {
        for (int i = 1; i <= 2 && i < definition.Count(); ++i) {
            const int surface = FieldInt(definition, i);
            take("BCRPARA", surface);
            take("BSURFS", surface);
        }
    }
    List<String> sets;
    if (model.attrs.Has("nas_contact_sets_as_read"))
        sets = model.attrs.GetStringList("nas_contact_sets_as_read");
    sets.Append(setKey);
    model.attrs.SetStringList("nas_contact_sets_as_read", sets);
    model.attrs.SetStringList("nas_contact_as_read " + setKey, cards);
    model.attrs.SetStringList("nas_contact_faces " + setKey, faces);
    // Selected in subcases only, it goes back into them: above them it would
    // hold in every subcase.
    if (const List<int>* steps = contactSelectionSteps.Find(setKey)) {
        bool inSubcases = true;
        for (int step : *steps)
            inSubcases = inSubcases && step > 0;
        if (inSubcases)
            model.attrs.SetIntList("nas_contact_set_subcases " + setKey, *steps);
    }
}

namespace {

// The surface set of a "bsurfs_" node set: its node ids, which the deck
// writer turns into the faces they cover; none for a set without nodes.
void EnsureBsurfsSurface(FemModel& model, const String& name)
{
    if (model.surfSetIds.Contains(name))
        return;
    List<int> nodes;
    model.nodeSets.Get(model.nodeSetIds.Get(name)).GetData(nodes, true);
    if (nodes.Count() == 0)
        return;
    int highest = 0;
    for (const auto entry : model.surfSets)
        highest = entry.key > highest ? entry.key : highest;
    FemModel::Set& surfSet = model.AddSurfSet(NextFreeId(highest, "surface set"), name);
    for (int node : nodes)
        surfSet.AddMember(node);
    model.AddSurface(name, 2).AddSetId(surfSet.id);
}

// Pair id, main and mate surface ids, and the up to five values after them
// that the run has (a card ending after its friction keeps the friction).
List<String> PairData(int id, const List<String>& run)
{
    List<String> data;
    data.Append(String(id));
    data.Append(run[1]);
    data.Append(run[2]);
    for (int i = 3; i <= 7 && i < run.Count(); ++i)
        data.Append(run[i]);
    return data;
}

} // namespace

FemModel::SurfPairDef* NastranDeckTranslator::MakePair(bool tie, const char* prefix, const List<String>& fields,
                                                       int mainField, int number, int pairsBefore)
{
    Dict<String, FemModel::SurfPairDef>& table = tie ? model.ties : model.contactPairs;
    int id = FieldInt(fields, 0);
    if (id <= 0)
        id = pairsBefore + 1;
    const int mainId = FieldInt(fields, mainField);
    const int mateId = FieldInt(fields, mainField + 1);
    const String mainName = BsurfsName(mainId);
    const String mateName = BsurfsName(mateId);
    if (!model.nodeSetIds.Contains(mainName) || !model.nodeSetIds.Contains(mateName))
        return nullptr;
    EnsureBsurfsSurface(model, mainName);
    EnsureBsurfsSurface(model, mateName);
    // The definitions after a card's first are pairs of their own, named by
    // their place on the card.
    const String name = number > 1 ? String::Format("%s%d_%d", prefix, id, number) : String::Format("%s%d", prefix, id);
    if (!table.Contains(name)) {
        FemModel::SurfPairDef pair;
        pair.name = name;
        table.Set(name, pair);
    }
    FemModel::SurfPairDef& pair = table.Get(name);
    FemModel::AttrTable& attrs = pair.attrs.Ensure();
    const char* mainKey = tie ? "tie_main_bcparams" : "contact_main_bcparams";
    const char* mateKey = tie ? "tie_mate_bcparams" : "contact_mate_bcparams";
    if (const List<String>* params = bcrparaSets.Find(mainId))
        attrs.SetStringList(mainKey, *params);
    if (const List<String>* params = bcrparaSets.Find(mateId))
        attrs.SetStringList(mateKey, *params);
    pair.firstSurfaces.Append(mainName);
    pair.secondSurfaces.Append(mateName);
    pairId = id;
    return &pair;
}

void NastranDeckTranslator::AddContactPair(const List<String>& run, const List<String>& params, int number,
                                           int pairsBefore)
{
    if (run.Count() <= 2)
        return;
    FemModel::SurfPairDef* pair = MakePair(false, "bcsid_", run, 1, number, pairsBefore);
    if (!pair)
        return;
    pair->attrs->SetStringList("contact_data", PairData(pairId, run));
    if (params.Count() > 0)
        pair->attrs->SetStringList("contact_bctparm", params);
}

void NastranDeckTranslator::AddTiePair(const List<String>& run, int number, int pairsBefore)
{
    if (run.Count() <= 2)
        return;
    if (FemModel::SurfPairDef* pair = MakePair(true, "bgsid_", run, 1, number, pairsBefore))
        pair->attrs->SetStringList("tie_data", PairData(pairId, run));
}

void NastranDeckTranslator::AddCyclicPair(const List<String>& fields)
{
    if (fields.Count() <= 9)
        return;
    if (FemModel::SurfPairDef* pair = MakePair(true, "cycsid_", fields, 8, 1, model.ties.Count()))
        pair->attrs->SetStringList("cyclic_symmetry", fields);
}

} // namespace ZTools
