/*
 * Reads the constraint and load-combination cards of a NASTRAN deck. In the case control such a
 * card selects a set for the current load step; in the bulk data its content is gathered by set
 * id, in spcSets, spcAddSets, loadCombos and dloadCombos. ConvertSpcSets later turns the gathered
 * constraints into node sets and boundary conditions, and AttachBcToLoadSteps adds each condition
 * to the load steps that select its set, directly or through a combination. Scalar points, which
 * the model has no nodes for, are kept as text.
 */
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"

namespace ZTools {

namespace {

// Component bit and set-name suffix of degrees of freedom 1 to 6.
constexpr std::uint32_t DofBits[6] = {1, 2, 4, 16, 32, 64};
// Shares its index with DofBits, one below the degree of freedom: 5 has bit 32 and suffix "ry".
// The bits skip 8, so a bit is not simply a shift by the index.
const char* const DofSuffixes[6] = {"x", "y", "z", "rx", "ry", "rz"};

// Which of the digits 1 to 6 a NASTRAN component field names.
List<int> ComponentDofs(int components)
{
    // The number is searched as text, digit by digit: 1235 gives 1, 2, 3, 5, and 3113 gives 1, 3,
    // so the result is ascending and without repeats. Components 0 gives an empty list.
    List<int> dofs;
    const String text = String::Format("%d", components);
    for (int digit = 1; digit <= 6; ++digit) {
        if (text.Find(static_cast<char>('0' + digit)) >= 0)
            dofs.Append(digit);
    }
    return dofs;
}

// Compares the set id alone; the factor plays no part, so a set already in the list keeps its
// first factor.
bool HasPair(const List<FemModel::IFPair>& pairs, int setId)
{
    for (const FemModel::IFPair& pair : pairs) {
        if (pair.first == setId)
            return true;
    }
    return false;
}

} // namespace

// Returns false for a card with no fields or in the selection form with "=", and setId is then not
// set. The pass-through key is changed in either case.
bool NastranDeckTranslator::ReadSetCardFields(List<String>& fields, int& setId)
{
    fields = deck->Top().Fields(-1);
    passThroughKey = "BULKDATA";
    if (fields.Count() == 0 || fields[0] == "=")
        return false;
    setId = IntField(*deck, fields, 0, 0);
    return true;
}

FemModel::LoadStep& NastranDeckTranslator::CurrentLoadStep()
{
    // Load steps are added until the index exists: index 2 in a model with one step adds two.
    while (loadStepIndex >= model.loadSteps.Count())
        model.AddLoadStep();
    return model.loadSteps[loadStepIndex];
}

// Reads "SPC = 5" as 5. Blank fields are dropped first, so that the sign and the number are the
// first two tokens; without them the result is -1, and the callers then leave the load step as it
// is.
int NastranDeckTranslator::SelectedSetId()
{
    NastranFileStack& stack = *deck;
    List<String> tokens;
    for (const String& token : stack.Top().FieldList()) {
        if (!token.IsEmpty())
            tokens.Append(token);
    }
    if (tokens.Count() < 2 || tokens[0] != "=")
        return -1;
    return IntField(stack, tokens, 1, 0);
}

void NastranDeckTranslator::OnSpcCard()
{
    if (!inBulkData) {
        const int id = SelectedSetId();
        if (id != -1) {
            CurrentLoadStep().spcSetId = id;
            // Marks the step as having selections of its own, which keeps the deck writer from
            // giving it the default set 1.
            CurrentLoadStep().hasCaseData = true;
        }
        SetSelectionKey();
        return;
    }
    NastranFileStack& stack = *deck;
    String name;
    stack.Top().BaseCardName(name);
    // The code below reads fields 0 and 3 without testing the count, and relies on the 4 asked for
    // here.
    const List<String> fields = stack.Top().AlignedFields(4);
    passThroughKey = "BULKDATA";
    if (fields[0] == "=")
        return;
    const int setId = IntField(stack, fields, 0, 0);
    // The card's name is part of the key, as in "SPC1_10", so that SPC, SPC1 and SPCD cards with
    // the same set id stay apart. Further cards with the same name and id add to the same list.
    const String key = String::Format("%s_%d", name.CStr(), setId);
    if (!spcSets.Contains(key))
        spcSets.Set(key, List<SpcEntry>());
    List<SpcEntry>& entries = spcSets.Get(key);
    if (name == "SPC1") {
        const int components = IntField(stack, fields, 1, 0);
        // Returning here may leave an empty list under the key, which later makes no condition.
        if (components == 0) {
            KeepScalarPointConstraint(stack.Top().CardLines());
            return;
        }
        const int first = IntField(stack, fields, 2, 0);
        // The ends of a range may name ids the model lacks, as the ids
        // between them may; a list names each grid it means.
        if (fields[3].Upper() != "THRU")
            WarnIfNoGrid(stack, name, fields, 2);
        entries.Append({first, components, 0.0});
        if (fields.Count() > 3 && !fields[3].IsEmpty()) {
            if (fields[3].Upper() == "THRU") {
                if (fields.Count() < 5 || fields[4].IsEmpty())
                    CardError(stack, "THRU without an end grid");
                List<int> ids;
                // With 10 THRU 13, grid 10 is already in the entries, so the range starts at 11.
                // The sum is made in long long, as adding 1 to the largest int would overflow.
                AddIdRange(ids, static_cast<long long>(first) + 1, IntField(stack, fields, 4, 0));
                for (int id : ids)
                    entries.Append({id, components, 0.0});
            } else {
                // A blank field of the list names no grid: a line stopping
                // short of its last field has blank places before the next.
                for (int i = 3; i < fields.Count(); ++i) {
                    if (fields[i].IsEmpty())
                        continue;
                    WarnIfNoGrid(stack, name, fields, i);
                    entries.Append({IntField(stack, fields, i, 0), components, 0.0});
                }
            }
        }
        return;
    }
    // Every grid, components and value triple whose grid is given holds;
    // a blank value is 0.
    for (int i = 1; i <= 4 && i < fields.Count(); i += 3) {
        // The card holds up to two triples, starting at fields 1 and 4. A blank grid skips its own
        // triple only.
        if (fields[i].IsEmpty())
            continue;
        if (i + 1 >= fields.Count() || IntField(stack, fields, i + 1, 0) == 0) {
            const int point = IntField(stack, fields, i, 0);
            // Without a component, the id decides: a grid of the model is reported and left out,
            // and any other id is taken for a scalar point.
            if (model.nodes.Contains(point) || model.nativeNodes.Contains(point)) {
                Logger::Instance().Warning(
                    TextCatalog::Instance().TranslateC(
                        "%s, line %d: %s on grid %d names no component (1 to 6); it constrains nothing and is "
                        "left out"),
                    stack.TopName().CStr(), stack.Top().CardLineNumber(), name.CStr(), point);
                continue;
            }
            // The point's own line: the card's other triple may be a grid's.
            // A free-field line ending in a comma would go on in the next.
            const String value = i + 2 < fields.Count() && !fields[i + 2].IsEmpty() ? fields[i + 2] : String("0.");
            // For set 7, point 12 and a blank value this makes "SPC,7,12,0,0.". The value is
            // always written out, so the line does not end in a comma.
            KeepScalarPointConstraint(List<String>{String::FormatUnbounded(
                "%s,%s,%s,0,%s", name.CStr(), fields[0].CStr(), fields[i].CStr(), value.CStr())});
            continue;
        }
        WarnIfNoGrid(stack, name, fields, i);
        entries.Append({IntField(stack, fields, i, 0), i + 1 < fields.Count() ? IntField(stack, fields, i + 1, 0) : 0,
                        i + 2 < fields.Count() ? RealField(stack, fields, i + 2, 0.0) : 0.0});
    }
}

// Takes either all the lines of an SPC1 card or the single line made from one triple of an SPC
// card.
void NastranDeckTranslator::KeepScalarPointConstraint(const List<String>& lines)
{
    // Component 0 (or none) names a scalar point, which is no node of the
    // model: its constraint goes back to the deck as read, the point with it.
    StorePassThrough("BULKDATA", lines);
    passThroughKey = "BULKDATA";
}

void NastranDeckTranslator::OnSpcaddCard()
{
    if (!inBulkData) {
        KeepCardAsText();
        return;
    }
    List<String> fields;
    int setId = 0;
    if (!ReadSetCardFields(fields, setId))
        return;
    // A dictionary used as a set: only the keys count, and an id named twice is held once.
    Dict<int, int> components;
    for (int i = 1; i < fields.Count(); ++i) {
        int id = 0;
        // THRU ranges are not expanded: only the ids written out count.
        if (ParseNastranInt(fields[i].CStr(), id) && id > 0)
            components.Set(id, 0);
    }
    // Load steps that have already selected this set take its parts at once. The card is also
    // stored below, and AttachBcToLoadSteps merges it again for steps that come to select the set
    // later.
    for (FemModel::LoadStep& step : model.loadSteps) {
        if (step.spcSetId == setId)
            step.MergeSpcSets(components);
    }
    spcAddSets.Set(setId, components);
}

void NastranDeckTranslator::OnLoadCard()
{
    ReadCombinationCard(false);
}

void NastranDeckTranslator::OnDloadCard()
{
    ReadCombinationCard(true);
}

// Serves LOAD and DLOAD alike; dynamic picks the set id, scale, combination list and store that
// belong to the card.
void NastranDeckTranslator::ReadCombinationCard(bool dynamic)
{
    if (!inBulkData) {
        const int id = SelectedSetId();
        if (id != -1) {
            FemModel::LoadStep& step = CurrentLoadStep();
            (dynamic ? step.dynLoadSetId : step.loadSetId) = id;
            step.hasCaseData = true;
            // A value already there is kept, so a "no" is not turned into a "yes".
            if (dynamic && hasRload && !model.attrs.Has("modal_analysis"))
                model.attrs.SetString("modal_analysis", "yes");
        }
        SetSelectionKey();
        return;
    }
    NastranFileStack& stack = *deck;
    List<String> fields;
    int setId = 0;
    if (!ReadSetCardFields(fields, setId))
        return;
    const double scale = RealField(stack, fields, 1, 0.0);
    List<FemModel::IFPair> pairs;
    // After the set id and the overall scale come pairs of factor and set id, up to the first
    // blank factor. The fields 100, 1.0, 2.0, 5, 1.5, 6 give set 100 with scale 1.0 and the pairs
    // 5 with 2.0 and 6 with 1.5.
    for (int i = 2; i + 1 < fields.Count() && !fields[i].IsEmpty(); i += 2) {
        const double factor = RealField(stack, fields, i, 0.0);
        const int part = IntField(stack, fields, i + 1, 0);
        if (part > 0)
            pairs.Append({part, factor});
    }
    // Only a DLOAD can make a step modal, and only through sets already in rloadIds when the card
    // is read.
    bool modal = false;
    for (const FemModel::IFPair& pair : pairs)
        modal = modal || (dynamic && rloadIds.Contains(pair.first));
    for (FemModel::LoadStep& step : model.loadSteps) {
        if ((dynamic ? step.dynLoadSetId : step.loadSetId) != setId)
            continue;
        (dynamic ? step.dynLoadScale : step.loadScale) = scale;
        List<FemModel::IFPair>& parts = dynamic ? step.dynLoadCombination : step.loadCombination;
        for (const FemModel::IFPair& pair : pairs) {
            // The first factor given for a set stays; a later pair with the same id is passed
            // over.
            if (!HasPair(parts, pair.first))
                parts.Append(pair);
        }
        if (modal)
            step.attrs.Ensure().SetString("modal_step", "yes");
    }
    (dynamic ? dloadCombos : loadCombos).Set(setId, pairs);
}

void NastranDeckTranslator::OnOmitCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().Fields(-1);
    if (fields.Count() > 0)
        omitIds.Set(IntField(stack, fields, 0, 0), 0);
}

// Belongs after the reading of the deck, when the entries of a set are complete.
void NastranDeckTranslator::ConvertSpcSets()
{
    for (const auto entry : spcSets) {
        const String& key = entry.key;
        // Undoes the key made in OnSpcCard: "SPC1_10" gives the card name "SPC1" and set 10. The
        // split is at the first underscore, so card names must hold none.
        const int underscore = key.Find('_');
        const String cardName = key.Substring(0, underscore);
        int setId = 0;
        ParseNastranInt(key.Substring(underscore + 1).CStr(), setId);
        MakeSpcConditions(cardName, setId, entry.value);
    }
    // Emptied so that a second call does not make the same conditions again.
    spcSets.Clear();
}

// Makes one node set and one condition per degree of freedom in use. In SPC set 3, grid 5 with
// components 12 and value 0 and grid 6 with component 1 and value 0.5 give "SPC_3_x" on both grids
// with a table of values, and "SPC_3_y" on grid 5 with the single value 0.
void NastranDeckTranslator::MakeSpcConditions(const String& cardName, int setId, const List<SpcEntry>& entries)
{
    List<int> grids[6];
    List<double> values[6];
    Dict<int, double> tables[6];
    for (const SpcEntry& entry : entries) {
        for (int dof : ComponentDofs(entry.components)) {
            grids[dof - 1].Append(entry.grid);
            values[dof - 1].Append(entry.value);
            tables[dof - 1].Set(entry.grid, entry.value);
        }
    }
    for (int d = 0; d < 6; ++d) {
        if (grids[d].Count() == 0)
            continue;
        // The values are compared exactly, so a small difference already leads to a table. A grid
        // given twice with different values counts as not uniform too.
        bool uniform = true;
        for (double value : values[d])
            uniform = uniform && value == values[d][0];
        FemModel::Set& set = model.NodeSet(String::Format("%s_%d_%s", cardName.CStr(), setId, DofSuffixes[d]));
        set.AddMembers(grids[d], false);
        const int targetId = set.id;
        int tableIndex = -1;
        if (!uniform) {
            set.distributions.Append(tables[d]);
            // The set may hold tables from before, so the condition points at the one just
            // appended.
            tableIndex = set.distributions.Count() - 1;
        }
        // Type 2 carries one value for the whole set; type 1 takes its values from the set's
        // table.
        FemModel::BoundCond& bc =
            model.MakeBcName(uniform ? 2 : 1, FemModel::BoundCond::NodeSetTarget, targetId, DofBits[d], String());
        bc.components = DofBits[d];
        if (uniform) {
            bc.value = values[d][0];
        } else {
            bc.fromSetValues = 1;
            bc.setValueList = tableIndex;
        }
        bc.attrs.Ensure().SetInt("nas_sid", setId);
        // An SPCD is an imposed displacement that is selected with the loads, so it is matched
        // against the load sets and not the SPC sets.
        AttachBcToLoadSteps(bc.id, setId, cardName == "SPCD" ? 1 : 0);
    }
}

// Kind says which selection counts: 0 for constraint sets, 1 for load sets, static or dynamic, and
// anything else for temperature sets.
void NastranDeckTranslator::AttachBcToLoadSteps(int bcId, int setId, int kind)
{
    // The combinations must be merged into the load steps before the search below, which would
    // otherwise miss a set that is selected only as part of one. The stores are then cleared, so
    // the merging is done by the first call and later calls go straight to the search.
    for (const auto entry : spcAddSets) {
        for (FemModel::LoadStep& step : model.loadSteps) {
            if (step.spcSetId == entry.key)
                step.MergeSpcSets(entry.value);
        }
    }
    spcAddSets.Clear();
    for (int dynamic = 0; dynamic < 2; ++dynamic) {
        for (const auto entry : dynamic ? dloadCombos : loadCombos) {
            for (FemModel::LoadStep& step : model.loadSteps) {
                if ((dynamic ? step.dynLoadSetId : step.loadSetId) != entry.key)
                    continue;
                List<FemModel::IFPair>& parts = dynamic ? step.dynLoadCombination : step.loadCombination;
                for (const FemModel::IFPair& pair : entry.value) {
                    if (!HasPair(parts, pair.first))
                        parts.Append(pair);
                }
            }
        }
    }
    loadCombos.Clear();
    dloadCombos.Clear();

    bool attached = false;
    for (FemModel::LoadStep& step : model.loadSteps) {
        bool takes = false;
        // A constraint set is taken when the step names it itself or when an SPCADD brought it
        // into spcSets.
        if (kind == 0)
            takes = step.spcSetId == setId || step.spcSets.Contains(setId);
        else if (kind == 1)
            takes = step.loadSetId == setId || step.dynLoadSetId == setId || HasPair(step.loadCombination, setId) ||
                    HasPair(step.dynLoadCombination, setId);
        else
            takes = step.tempSetId == setId;
        if (takes) {
            // bcIds and factors are parallel lists, so each append to one needs its partner.
            // Several load steps may take the same condition.
            step.bcIds.Append(bcId);
            step.factors.Append(1.0);
            attached = true;
        }
    }
    if (attached)
        return;
    // The solver leaves out a constraint set that no subcase selects: above
    // the subcases it would hold in all of them.
    if (kind == 0) {
        // A set can have several conditions, up to six for each card name; remembering its id
        // keeps the warning to one.
        if (!unselectedSpcSets.Contains(setId)) {
            unselectedSpcSets.Set(setId, 0);
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("SPC set %d is selected by no subcase: its constraints act in no "
                                                   "load step"),
                setId);
        }
        return;
    }
    // An unselected load or temperature goes to load step 0 instead, which must exist by now.
    model.loadSteps[0].bcIds.Append(bcId);
    model.loadSteps[0].factors.Append(1.0);
}

} // namespace ZTools
