/*
 * Writes the head of a NASTRAN deck: the executive control, the selections above the subcases and
 * one SUBCASE block per further load step. Load step 0 stands for what holds above the subcases,
 * and load steps from 1 on are the subcases themselves. WriteCaseControl first gathers the
 * contact, glue and cyclic set ids, since the summary ids it then writes are worked out from the
 * complete lists. Selections come from ids the load steps carry, from sets converted from other
 * decks, or from lines kept as read.
 */
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/NastranFileIterator.h"

namespace ZTools {

namespace {

// The first number of an attribute holding a set id (a list or a single value).
bool FirstSetIdOf(const FemModel::AttrTable* attrs, const char* name, int& id)
{
    // A false return means there is no usable id, be it for a missing table, a missing attribute,
    // an empty list or a type not handled here. Callers must then leave id alone, as it may still
    // hold the value of an earlier call.
    if (!attrs)
        return false;
    const Dict<String, std::unique_ptr<Fem::Value>>& values = *attrs;
    const std::unique_ptr<Fem::Value>* value = values.Find(String(name));
    if (!value || !*value)
        return false;
    switch ((*value)->type) {
    case Fem::ValueInt::TypeCode: id = attrs->GetInt(name); return true;
    // The cast drops the fraction: 12.0 gives 12.
    case Fem::ValueFloat::TypeCode: id = static_cast<int>(attrs->GetFloat(name)); return true;
    case Fem::ValueIntList::TypeCode:
        if (attrs->GetIntList(name).Count() == 0)
            return false;
        id = attrs->GetIntList(name)[0];
        return true;
    case Fem::ValueFloatList::TypeCode:
        if (attrs->GetFloatList(name).Count() == 0)
            return false;
        id = static_cast<int>(attrs->GetFloatList(name)[0]);
        return true;
    case Fem::ValueStringList::TypeCode:
        // The card fields the deck reader kept: the set id is the first.
        return attrs->GetStringList(name).Count() > 0 && ParseNastranInt(attrs->GetStringList(name)[0], id);
    default: return false;
    }
}

// Gives the form used for comparing only; the line itself is written as it was read. Blanks at the
// front are kept and count in the comparison.
String TrimmedUpper(const String& line)
{
    String upper = line.Upper();
    int end = upper.Length();
    while (end > 0 && (upper.CStr()[end - 1] == ' ' || upper.CStr()[end - 1] == '\t'))
        --end;
    return upper.Substring(0, end);
}

// For an empty list the result is start. The callers add 1 to get a number above every id in the
// list.
int Largest(const List<int>& ids, int start)
{
    int largest = start;
    for (int id : ids)
        largest = id > largest ? id : largest;
    return largest;
}

// The summary id when several sets are combined, else the single set's id.
int SelectedSummaryId(int summaryId, const List<int>& ids)
{
    if (summaryId > 0)
        return summaryId;
    // The result -1 stands for no selection, and the callers write a line only for a result above
    // 0.
    return ids.Count() == 1 && ids[0] > 0 ? ids[0] : -1;
}

} // namespace

void NastranDeckWriter::WriteExecutiveControl()
{
    if (model.attrs.Has("sol_cend")) {
        out << "$ Linear Static Step\n";
        for (const String& line : model.attrs.GetStringList("sol_cend")) {
            const String upper = TrimmedUpper(line);
            // With the check turned off, the deck's own GEOMCHECK lines are dropped, whatever
            // follows the first nine letters, and the single line after the loop takes their
            // place.
            if (options.geomcheck_off && upper.Substring(0, 9) == "GEOMCHECK")
                continue;
            // The kept block normally ends in its own CEND. Stopping before it lets the GEOMCHECK
            // line still come in front, and leaves the one CEND written below for both branches.
            if (upper == "CEND")
                break;
            out << line.CStr() << '\n';
        }
        if (options.geomcheck_off)
            out << "GEOMCHECK NONE\n";
    } else {
        out << "$ Linear Static Analysis, Database\n"
            << "SOL 101\n"
            << "$ Direct Text Input for Executive Control\n"
            << "$GEOMCHECK TET_AR = 100000., MSGLIMIT = 100, MSGTYPE = INFORM\n";
    }
    out << "CEND\n$ Model title\n";
    if (model.attrs.Has("title"))
        out << "TITLE = " << model.attrs.GetString("title").CStr() << '\n';
    else
        out << "TITLE = model from ZORVA3D\n";
    WritePassThrough("NAS_TITLE", 0);
    WritePassThrough("DMIG", 0);
}

// Fills the three id lists and, where a list has two ids or more, picks the summary id that
// combines them. It appends to the lists without clearing them, so it is meant to run once for a
// deck.
void NastranDeckWriter::CollectContactSetIds()
{
    const bool analysis = deckKind == AnalysisDeck;
    if (analysis && options.connection_type == 2)
        bctaddIds.Append(options.locglob_contact.bctset_id);
    if (options.cface_contact)
        bctaddIds.Append(options.crack_contact.bctset_id);
    int id = 0;
    // The pairs of one card's definitions share its set id: it is named once.
    const auto appendOnce = [](List<int>& ids, int setId) {
        // The search covers the whole list, so an id that the options have already put there is
        // not added again for a pair either.
        for (int known : ids) {
            if (known == setId)
                return;
        }
        ids.Append(setId);
    };
    for (const auto entry : model.contactPairs) {
        if (FirstSetIdOf(entry.value.attrs.get(), "contact_data", id))
            appendOnce(bctaddIds, id);
    }
    // Types and options are parallel lists matched by index, and the loops stop at the end of the
    // shorter one. One type list serves both loops: entry i is either a contact, with its options
    // in contact_opts[i], or a constraint, with its options in constraint_opts[i].
    const int connections = options.contact_types.Count();
    if (analysis) {
        for (int i = 0; i < connections && i < options.contact_opts.Count(); ++i) {
            if (options.contact_types[i] == AnalysisOptions::PAIRED_CONTACT)
                bctaddIds.Append(options.contact_opts[i].bctset_id);
        }
    }

    if (analysis && options.connection_type == 1)
        bgaddIds.Append(options.locglob_constraint.bgset_id);
    for (const auto entry : model.ties) {
        if (FirstSetIdOf(entry.value.attrs.get(), "tie_data", id))
            appendOnce(bgaddIds, id);
    }
    if (analysis) {
        for (int i = 0; i < connections && i < options.constraint_opts.Count(); ++i) {
            if (options.contact_types[i] == AnalysisOptions::PAIRED_CONSTRAINT)
                bgaddIds.Append(options.constraint_opts[i].bgset_id);
        }
    }

    for (const auto entry : model.ties) {
        if (FirstSetIdOf(entry.value.attrs.get(), "cyclic_symmetry", id))
            cycaddIds.Append(id);
    }

    // This has to come after all the appending, since the summary id must differ from every set it
    // combines: ids 3 and 7 give 8. A single id needs no summary and is selected directly.
    if (bctaddIds.Count() >= 2)
        bctaddId = Largest(bctaddIds, bctaddIds[0]) + 1;
    if (bgaddIds.Count() >= 2)
        bgaddId = Largest(bgaddIds, bgaddIds[0]) + 1;
    // Starting from 0 keeps the result at 1 or more, whatever the ids are.
    if (cycaddIds.Count() >= 2)
        cycaddId = Largest(cycaddIds, 0) + 1;
}

void NastranDeckWriter::WriteLinesAboveSubcases()
{
    // Without load steps, or without kept lines on load step 0, there is nothing to write above
    // the subcases.
    if (model.loadSteps.Count() == 0)
        return;
    const FemModel::LoadStep& step = model.loadSteps[0];
    if (!step.attrs || !step.attrs->Has("SUBCASE"))
        return;
    // A copy: the model keeps its lines as read, so that the next deck
    // written from it edits them, and says so, again.
    List<String> lines = step.attrs->GetStringList("SUBCASE");
    EditTitleRequests(lines);
    for (int i = 0; i < lines.Count(); ++i) {
        // A line for which WriteMappedCaseSet returns true is not written a second time here.
        if (!WriteMappedCaseSet(lines, i))
            out << lines[i].CStr() << '\n';
    }
}

void NastranDeckWriter::WriteCaseControl()
{
    // Must come first: the BGSET, BCSET and CYCSET lines below depend on the lists and summary ids
    // it fills.
    CollectContactSetIds();
    WriteLinesAboveSubcases();
    if (model.loadSteps.Count() > 0) {
        const FemModel::LoadStep& global = model.loadSteps[0];
        // A set that ended up with no cards in the deck is not selected, as the selection would
        // point at nothing.
        if (global.spcSetId > 0 && !emptiedSpcSets.Contains(global.spcSetId))
            out << "  SPC = " << global.spcSetId << '\n';
        if (global.loadSetId > 0 && !emptiedLoadSets.Contains(global.loadSetId))
            out << "  LOAD = " << global.loadSetId << '\n';
        if (global.dynLoadSetId > 0)
            out << "  DLOAD = " << global.dynLoadSetId << '\n';
        if (global.tempSetId > 0) {
            const FemModel::AttrTable* attrs = global.attrs.get();
            const bool hasInitial = attrs && attrs->Has("initial_temperature_id");
            // Without an id of its own, the initial temperature is taken to be the selected set,
            // and one TEMP(INIT) line is enough.
            const int initial = hasInitial ? attrs->GetInt("initial_temperature_id") : global.tempSetId;
            if (initial == global.tempSetId) {
                out << "  TEMP(INIT) = " << global.tempSetId << '\n';
            } else {
                // attrs cannot be null here: initial differs from tempSetId only when it was read
                // from attrs.
                const String type =
                    attrs->Has("temperature_type") ? attrs->GetString("temperature_type") : String("TEMP(LOAD)");
                out << "  TEMP(INIT) = " << initial << "  " << type.CStr() << " = " << global.tempSetId << '\n';
            }
        }
    }
    const int glueId = SelectedSummaryId(bgaddId, bgaddIds);
    if (glueId > 0)
        out << "  BGSET = " << glueId << '\n';
    const int contactId = SelectedSummaryId(bctaddId, bctaddIds);
    if (contactId > 0)
        out << "  BCSET = " << contactId << '\n';
    // The choice is made once, with the ids selected just above, and before the first call that
    // writes the chosen sets; each subcase then goes through the same list.
    ChooseContactSetsAsRead(contactId, glueId);
    WriteContactSelectionsAsRead(0);
    if (cycaddIds.Count() > 0)
        out << "  CYCSET = " << (cycaddIds.Count() == 1 ? cycaddIds[0] : cycaddId) << '\n';
    // Load step 0 has been written above, so the subcases start at 1.
    for (int g = 1; g < model.loadSteps.Count(); ++g)
        WriteSubcase(g);
}

void NastranDeckWriter::WriteContactSelectionsAsRead(int index)
{
    for (const String& set : contactSetsAsRead) {
        // A set the deck selected in its subcases is selected in them again;
        // one whose subcases the model lacks, above them all.
        const String key = "nas_contact_set_subcases " + set;
        // A set without a list of subcases goes above them all. With three load steps, the list 1,
        // 2 puts the set in subcases 1 and 2 and not above. The list 1, 5 names a step the model
        // lacks, so the set is written once, at index 0, and in no subcase.
        bool here = index == 0;
        if (model.attrs.Has(key)) {
            bool known = true;
            bool listed = false;
            for (int step : model.attrs.GetIntList(key)) {
                known = known && step > 0 && step < model.loadSteps.Count();
                listed = listed || step == index;
            }
            here = known ? listed : index == 0;
        }
        if (!here)
            continue;
        // Each entry is a name and an id with a blank between them: "BCSET 5" is written as "BCSET
        // = 5". Only the first blank splits, so the rest stays whole.
        const int blank = set.Find(' ');
        out << "  " << set.Substring(0, blank).CStr() << " = " << set.Substring(blank + 1).CStr() << '\n';
    }
}

void NastranDeckWriter::WriteSubcase(int index)
{
    const FemModel::LoadStep& step = model.loadSteps[index];
    const FemModel::AttrTable* attrs = step.attrs.get();
    // Subcases are numbered by load step; the deck's own number is kept as a note.
    out << "SUBCASE " << index << '\n';
    if (attrs && attrs->Has("nastran_subcase_id") && attrs->GetInt("nastran_subcase_id") < index)
        out << "$Original Subcase id: " << attrs->GetInt("nastran_subcase_id") << '\n';
    // The vectors of converted sets may be shorter than the list of load steps; a step beyond
    // their end has no converted set, which -1 stands for.
    const std::size_t at = static_cast<std::size_t>(index);
    const int convertedSpc = at < convertedSpcSelections.size() ? convertedSpcSelections[at] : -1;
    const int convertedLoad = at < convertedLoadSelections.size() ? convertedLoadSelections[at] : -1;
    const int convertedTemp = at < convertedTempSelections.size() ? convertedTempSelections[at] : -1;
    // The one size test covers both group vectors, so convertedLoadGroups must be kept as long as
    // convertedSpcGroups.
    const bool converted = convertedTemp > 0 || (at < convertedSpcGroups.size() &&
                                                 (!convertedSpcGroups[at].empty() || !convertedLoadGroups[at].empty()));
    // Conditions of other decks that no set of their own holds are cards of set 1.
    const bool needsDefaults = !step.hasCaseData && !converted && step.bcIds.Count() > 0;
    // A selected set none of whose cards is written is selected no more.
    if (step.spcSetId > 0) {
        // The step's own set goes before a converted one, and that before the default. An emptied
        // set still takes the first branch, so nothing is selected in its place.
        if (!emptiedSpcSets.Contains(step.spcSetId))
            out << "  SPC = " << step.spcSetId << '\n';
    } else if (convertedSpc > 0) {
        out << "  SPC = " << convertedSpc << '\n';
    } else if (needsDefaults) {
        out << "  $fix as needed\n  SPC = 1\n";
    }
    if (step.loadSetId > 0) {
        // The same order of choice as for the constraints, decided separately: a step may have its
        // own SPC set and a converted LOAD set.
        if (!emptiedLoadSets.Contains(step.loadSetId))
            out << "  LOAD = " << step.loadSetId << '\n';
    } else if (convertedLoad > 0) {
        out << "  LOAD = " << convertedLoad << '\n';
    } else if (needsDefaults) {
        out << "  $fix as needed\n  LOAD = 1\n";
    }
    if (step.dynLoadSetId > 0)
        out << "  DLOAD = " << step.dynLoadSetId << '\n';
    if (step.tempSetId > 0) {
        // Here attrs may be null, and the common load form then serves as the type.
        const String type =
            attrs && attrs->Has("temperature_type") ? attrs->GetString("temperature_type") : String("TEMP(LOAD)");
        out << "  " << type.CStr() << " = " << step.tempSetId << '\n';
    } else if (convertedTemp > 0) {
        out << "  TEMP(LOAD) = " << convertedTemp << '\n';
    }
    WriteContactSelectionsAsRead(index);
    if (options.contour_integral)
        out << "  JINTEG = ALL \n";
    // The lines kept from the deck for this subcase follow the selections made above.
    WritePassThrough("SUBCASE", index);
    if (options.cface_contact && crackPairsSetId > 0)
        out << "BCRESULTS(SORT1,REAL,PUNCH)=" << crackPairsSetId << '\n';
    out << "$End Subcase " << index << '\n';
}

} // namespace ZTools
