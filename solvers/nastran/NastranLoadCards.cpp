/*
 * Turns the load cards of a NASTRAN deck into conditions of the model and hooks them to the load
 * steps. Force, moment, TEMP, PLOAD and PLOAD4 cards are first gathered by set id; the Convert
 * methods then make the conditions and empty the gathering tables, so they belong after the last
 * card. GRAV, RFORCE and TEMPD cards become conditions at once. Cards the model cannot express go
 * back as text under passThroughKey. The attribute nas_sid on each condition carries the set id of
 * its cards to the deck writer.
 */
#include "base/FaceCode.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/ElemClass.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"

namespace ZTools {

namespace {

// An RFORCE card gives its speed in revolutions per unit time, the model holds radians: 50
// revolutions become 314.159. The writer divides by the same number.
constexpr double TwoPi = 6.283185307179586;

void Warn(const char* text)
{
    // The text is passed as an argument and not as the format, so a percent sign in a translation
    // is printed as it is.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

} // namespace

// Adds the members of the crack node sets to crackNodeIds, a Dict used as a set: the value 0 means
// nothing and a repeated id changes nothing. Names must match exactly, in upper or lower case
// throughout. It runs again for each FORCE card, so node sets made since the last one count too.
void NastranDeckTranslator::GatherCrackNodes()
{
    for (const char* name : {"ALL_MAIN_SIDE_NODES", "ALL_MATE_SIDE_NODES", "ALL_FRONT_NODES", "all_main_side_nodes",
                             "all_mate_side_nodes", "all_front_nodes"}) {
        for (const auto entry : model.nodeSets) {
            if (entry.value.name != name)
                continue;
            List<int> members;
            entry.value.GetData(members, true);
            for (int id : members)
                crackNodeIds.Set(id, 0);
        }
    }
}

// Records one FORCE or MOMENT card as an entry of its set. No condition is made here, because
// later cards may load the same grid and their vectors have to be summed first. In the case
// control the same words ask for output, so such a card is kept as text.
void NastranDeckTranslator::OnForceCard()
{
    if (!inBulkData) {
        KeepCardAsText();
        return;
    }
    NastranFileStack& stack = *deck;
    String name;
    stack.Top().BaseCardName(name);
    passThroughKey = "BULKDATA";
    // FORCE1 and FORCE2 are not translated: kept as written, continuation
    // lines and all, so that a written deck still applies them.
    if (name != "FORCE" && name != "MOMENT") {
        keepPassThrough = true;
        return;
    }
    const bool moment = name == "MOMENT";
    if (!moment)
        GatherCrackNodes();
    // The fields in order: set id, grid, coordinate system, scale factor and the three components
    // of the direction.
    const List<String> fields = stack.Top().AlignedFields(7);
    if (fields[0] == "=")
        return;
    const int setId = IntField(stack, fields, 0, 0);
    ForceEntry entry;
    entry.grid = IntField(stack, fields, 1, 0);
    WarnIfNoGrid(stack, name, fields, 1);
    const int cid = IntField(stack, fields, 2, 0);
    const double scale = RealField(stack, fields, 3, 0.0);
    Trivex n(RealField(stack, fields, 4, 0.0), RealField(stack, fields, 5, 0.0), RealField(stack, fields, 6, 0.0));
    // A force on a crack node has no place in the cracked model; the other
    // cards of its set stay.
    if (!moment && crackNodeIds.Contains(entry.grid))
        return;
    entry.coordSys = 0;
    // System 0 is the basic one: the components stand as given and the entry keeps coordSys 0.
    if (cid != 0) {
        const FemModel::CoordSys* system = model.coordSystems.Find(cid);
        if (!system) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC(moment ? "Moment in undefined coordinate system: %d"
                                                                                 : "Force in undefined coordinate system: %d"),
                                       cid);
            // The card goes back to the deck as written, where its system
            // may still be defined as text.
            StorePassThrough("BULKDATA", stack.Top().CardLines());
            passThroughKey = "BULKDATA";
            return;
        }
        // CORD2C systems keep the local components; systems defined by
        // points (other deck kinds) have no rotation that applies here.
        const bool cord2c = (system->flags & FemModel::CoordSys::CylindricalInput) != 0;
        const bool spherical = (system->flags & FemModel::CoordSys::Spherical) != 0;
        const bool pointDefined = (system->flags & FemModel::CoordSys::Cylindrical) != 0;
        // This test comes first, so a system with the CylindricalInput flag keeps its local
        // components whatever other flags it has. The entry then carries the system's id, which
        // ends up in the attribute nas_cid.
        if (cord2c) {
            entry.coordSys = cid;
        } else if (moment && (spherical || pointDefined)) {
            Warn("Moment in spherical coord sys not supported yet");
            return;
        } else if (spherical) {
            Warn("Force in spherical coord sys not supported yet");
            n = Trivex(0.0, 0.0, 0.0);
            entry.coordSys = cid;
        } else if (pointDefined) {
            return;
        } else {
            // ToGlobal maps a point, origin included, while a force is a direction. Taking the
            // origin off leaves the rotation alone: with the origin at (10,0,0) and axes turned 90
            // degrees about z, (1,0,0) maps to (10,1,0) and ends as (0,1,0).
            n = system->ToGlobal(n) - system->origin;
        }
    }
    // The direction is not normalised, so its length counts: scale 200 with (0,0,-1) gives
    // (0,0,-200), with (0,0,-2) twice that.
    entry.vector = n * scale;
    // A key such as "FORCE_7" keeps forces and moments of one set id apart. ConvertForceSets
    // splits it at the first underscore, so the card name must not contain one.
    const String key = String::Format("%s_%d", name.CStr(), setId);
    if (!forceSets.Contains(key))
        forceSets.Set(key, List<ForceEntry>());
    forceSets.Get(key).Append(entry);
}

// Makes the conditions of the recorded forces and moments. The key "FORCE_7" is split into the
// kind "FORCE" and set 7. The final Clear keeps a second call from making the same conditions
// again.
void NastranDeckTranslator::ConvertForceSets()
{
    for (const auto entry : forceSets) {
        const String& key = entry.key;
        const int underscore = key.Find('_');
        int setId = 0;
        ParseNastranInt(key.Substring(underscore + 1).CStr(), setId);
        // The cards recorded in one system make conditions of their own: a
        // cylindrical system's components are no basic ones to add to.
        List<int> systems;
        // The list of systems keeps their order of first appearance, so the conditions follow the
        // order of the cards and not that of a Dict.
        Dict<int, List<ForceEntry>> bySystem;
        for (const ForceEntry& force : entry.value) {
            if (!bySystem.Contains(force.coordSys)) {
                systems.Append(force.coordSys);
                bySystem.Set(force.coordSys, List<ForceEntry>());
            }
            bySystem.Get(force.coordSys).Append(force);
        }
        for (int system : systems)
            MakeForceConditions(key.Substring(0, underscore) == "MOMENT", setId, bySystem.Get(system));
    }
    forceSets.Clear();
}

// Starts from the highest node set id, 0 in a model without node sets. Nothing is reserved: until
// a set is added, another call starts from the same id.
int NastranDeckTranslator::NextNodeSetNumber() const
{
    int highest = 0;
    for (const auto entry : model.nodeSets)
        highest = entry.key > highest ? entry.key : highest;
    return NextFreeId(highest, "node set");
}

// Builds names such as "force_12", or "global_force_12" when passMode is 4. The number comes from
// the node sets present now, so the set has to be created before the next name is asked for.
String NastranDeckTranslator::LoadSetName(const char* kind) const
{
    return String::Format("%s%s_%d", passMode == 4 ? "global_" : "", kind, NextNodeSetNumber());
}

// Makes one node set and three conditions on it, one per component. The entries must share one
// coordinate system, as ConvertForceSets groups them, because the first entry's system is recorded
// for the whole condition.
void NastranDeckTranslator::MakeForceConditions(bool moment, int setId, const List<ForceEntry>& entries)
{
    if (entries.Count() == 0)
        return;
    FemModel::Set& set = model.NodeSet(LoadSetName(moment ? "moment" : "force"));
    const int targetId = set.id;
    List<int> grids;
    for (const ForceEntry& entry : entries)
        grids.Append(entry.grid);
    set.AddMembers(grids, false);
    // The component bits 1, 2, 4 are the forces along x, y, z and 16, 32, 64 the moments about
    // them. The writer finds the three partners of a card by these same bits.
    const std::uint32_t bits[3] = {moment ? 16u : 1u, moment ? 32u : 2u, moment ? 64u : 4u};
    // A component that is 0 on each grid still gets its condition: the writer puts the three
    // partners together into one card and treats a set that lacks one as incomplete.
    for (int c = 0; c < 3; ++c) {
        // Every card of the set on a grid adds to the grid's load.
        Dict<int, double> table;
        for (const ForceEntry& entry : entries) {
            if (double* sum = table.Find(entry.grid))
                *sum += entry.vector[c];
            else
                table.Set(entry.grid, entry.vector[c]);
        }
        // The summed loads are compared, not the single cards, and exactly. Sums of 10, 10 and 10
        // give one value (type 5 for a force, 8 for a moment); 10, 10 and 12 give a table (type 4
        // or 7).
        bool uniform = true;
        const double first = table.Get(entries[0].grid);
        for (const auto sum : table)
            uniform = uniform && sum.value == first;
        const int type = moment ? (uniform ? 8 : 7) : (uniform ? 5 : 4);
        FemModel::Set& target = model.nodeSets.Get(targetId);
        int tableIndex = -1;
        if (!uniform) {
            target.distributions.Append(table);
            // The index of the table just appended, so it is taken after the Append: the first
            // table of a set gets 0, the next 1.
            tableIndex = target.distributions.Count() - 1;
        }
        FemModel::BoundCond& bc =
            model.MakeBcName(type, FemModel::BoundCond::NodeSetTarget, targetId, bits[c], String());
        bc.components = bits[c];
        if (uniform) {
            bc.value = first;
        } else {
            bc.fromSetValues = 1;
            bc.setValueList = tableIndex;
        }
        bc.attrs.Ensure().SetInt("nas_sid", setId);
        bc.attrs->SetInt("nas_cid", entries[0].coordSys);
        AttachBcToLoadSteps(bc.id, setId, 1);
    }
}

// Body loads target element set 0. The test is by id and not by name, so a set 0 that is already
// there stays as it is.
void NastranDeckTranslator::EnsureWholeElemSet()
{
    if (!model.elemSets.Contains(0))
        model.ElemSet("all_elements");
}

// Makes a condition of its own for each GRAV card, with no summing by set. The acceleration and
// its direction stay separate and in the card's own system, whose id goes into csys_id, so the
// writer can give back the same fields.
void NastranDeckTranslator::OnGravCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().AlignedFields(6);
    passThroughKey = "BULKDATA";
    const int setId = IntField(stack, fields, 0, 0);
    const int cid = IntField(stack, fields, 1, 0);
    const double scale = RealField(stack, fields, 2, 0.0);
    const Trivex direction(RealField(stack, fields, 3, 0.0), RealField(stack, fields, 4, 0.0),
                           RealField(stack, fields, 5, 0.0));
    EnsureWholeElemSet();
    FemModel::BoundCond& bc = model.MakeBcName(26, FemModel::BoundCond::ElemSetTarget, 0);
    bc.value = scale;
    bc.direction = direction;
    bc.attrs.Ensure().SetInt("nas_sid", setId);
    bc.attrs->SetInt("csys_id", cid);
    AttachBodyLoadToLoadSteps(setId, bc.id);
}

void NastranDeckTranslator::OnRforceCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().AlignedFields(7);
    passThroughKey = "BULKDATA";
    const int setId = IntField(stack, fields, 0, 0);
    const int grid = IntField(stack, fields, 1, 0);
    const int cid = IntField(stack, fields, 2, 0);
    const double revolutions = RealField(stack, fields, 3, 0.0);
    const Trivex axis(RealField(stack, fields, 4, 0.0), RealField(stack, fields, 5, 0.0),
                      RealField(stack, fields, 6, 0.0));
    // The rotation centre is kept as a point when no element uses its grid.
    MoveUnusedGridToPoints(grid);
    EnsureWholeElemSet();
    FemModel::BoundCond& bc = model.MakeBcName(24, FemModel::BoundCond::ElemSetTarget, 0);
    // The speed is kept in radians and the axis as read, in the system named by csys_id; the grid
    // id marks the point turned about.
    bc.value = revolutions * TwoPi;
    bc.direction = axis;
    bc.attrs.Ensure().SetInt("nas_sid", setId);
    bc.attrs->SetInt("grid_id", grid);
    bc.attrs->SetInt("csys_id", cid);
    AttachBodyLoadToLoadSteps(setId, bc.id);
}

// Gives a body load to the load steps that select its set, directly or as a part of a LOAD or
// DLOAD combination: a step with load set 10 that combines sets 3 and 4 takes a GRAV of set 4.
// Only load steps already in the model are reached, so they must exist before the card is read.
void NastranDeckTranslator::AttachBodyLoadToLoadSteps(int setId, int bcId)
{
    for (FemModel::LoadStep& step : model.loadSteps) {
        bool takes = step.loadSetId == setId || step.dynLoadSetId == setId;
        for (const FemModel::IFPair& pair : step.loadCombination)
            takes = takes || pair.first == setId;
        for (const FemModel::IFPair& pair : step.dynLoadCombination)
            takes = takes || pair.first == setId;
        if (takes) {
            // bcIds and factors run in parallel, entry k of one belonging to entry k of the other,
            // so both grow together. A step gets the load once, even when several of its ids
            // match.
            step.bcIds.Append(bcId);
            step.factors.Append(1.0);
        }
    }
}

// In the case control the card selects a temperature set; in the bulk data it gives pairs of grid
// and temperature, which are added to the table of its set.
void NastranDeckTranslator::OnTempCard()
{
    if (!inBulkData) {
        SelectTemperatureSet();
        return;
    }
    NastranFileStack& stack = *deck;
    List<String> fields;
    int setId = 0;
    if (!ReadSetCardFields(fields, setId))
        return;
    Dict<int, double> temperatures;
    int pairs = 0;
    // Pairs start at field 1, after the set id: 5, 101, 20.0, 102, 25.0 gives two pairs. A grid
    // that is blank, 0 or negative ends the card, and the break leaves that pair uncounted.
    for (int i = 1; i + 1 < fields.Count(); i += 2, ++pairs) {
        const int grid = IntField(stack, fields, i, 0);
        if (grid <= 0)
            break;
        temperatures.Set(grid, RealField(stack, fields, i + 1, 0.0));
    }
    // The writer gives each card as many grids as the deck's did.
    if (!tempCardPairs.Contains(setId))
        tempCardPairs.Set(setId, String());
    // Grows by one number a card: "2", then "2 3" after a card with three grids. The writer uses
    // it only while the numbers add up to the grids it writes, so a grid given twice makes it fall
    // back to one grid a card.
    String& layout = tempCardPairs.Get(setId);
    layout += String::Format(layout.IsEmpty() ? "%d" : " %d", pairs);
    // Cards of one set make one condition.
    if (!tempSets.Contains(setId))
        tempSets.Set(setId, Dict<int, double>());
    // A later card replaces the temperature of a grid the set already has; temperatures do not add
    // up as forces do.
    Dict<int, double>& table = tempSets.Get(setId);
    for (const auto entry : temperatures)
        table.Set(entry.key, entry.value);
}

// Makes one type 16 condition for each temperature set, with its values as a table on the node set
// "all_nodes". A table is made even when the temperatures are equal. Several sets put their tables
// on that same node set, and setValueList tells them apart.
void NastranDeckTranslator::ConvertTempSets()
{
    for (const auto entry : tempSets) {
        FemModel::Set& all = model.NodeSet("all_nodes");
        all.distributions.Append(entry.value);
        const int tableIndex = all.distributions.Count() - 1;
        FemModel::BoundCond& bc = model.MakeBcName(16, FemModel::BoundCond::NodeSetTarget, 0);
        bc.fromSetValues = 1;
        bc.setValueList = tableIndex;
        bc.attrs.Ensure().SetInt("nas_sid", entry.key);
        if (const String* layout = tempCardPairs.Find(entry.key))
            bc.attrs->SetString("nas_card_pairs", *layout);
        AttachBcToLoadSteps(bc.id, entry.key, 2);
    }
    tempSets.Clear();
    tempCardPairs.Clear();
}

// Makes a type 17 condition, one temperature for the whole model. It looks for
// initial_temperature_id, which SelectTemperatureSet leaves on the load steps, so the case control
// must have been read before.
void NastranDeckTranslator::OnTempdCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().Fields(2);
    if (fields[0] == "=")
        return;
    passThroughKey = "BULKDATA";
    const int setId = IntField(stack, fields, 0, 0);
    const double temperature = RealField(stack, fields, 1, 0.0);
    // The initial temperature set of the case control gives the reference
    // temperature, kept on load step 0.
    for (const FemModel::LoadStep& step : model.loadSteps) {
        if (step.attrs && step.attrs->Has("initial_temperature_id") &&
            step.attrs->GetInt("initial_temperature_id") == setId)
            model.loadSteps[0].attrs.Ensure().SetFloat("ref_temp", temperature);
    }
    // Called for its effect and not its result: the node set must be there for the condition below
    // to target.
    model.NodeSet("all_nodes");
    FemModel::BoundCond& bc = model.MakeBcName(17, FemModel::BoundCond::NodeSetTarget, 0);
    bc.value = temperature;
    bc.attrs.Ensure().SetInt("nas_sid", setId);
    AttachBcToLoadSteps(bc.id, setId, 2);
}

// Stores the temperature set selected in the case control on the current load step. An id of -1
// means that no set is selected: the step stays untouched, and only the selection key is set.
void NastranDeckTranslator::SelectTemperatureSet()
{
    const int id = SelectedSetId();
    if (id != -1) {
        String name;
        // The full name is read, with its part in brackets, because that part tells an initial
        // temperature from a load. Only the three initial forms compared below leave the id that
        // OnTempdCard looks for.
        deck->Top().CardName(name);
        FemModel::LoadStep& step = CurrentLoadStep();
        step.tempSetId = id;
        step.hasCaseData = true;
        step.attrs.Ensure().SetString("temperature_type", name);
        if (name == "TEMP(INITIAL)" || name == "TEMPERATURE(INITIAL)" || name == "TEMP(INIT)")
            step.attrs->SetInt("initial_temperature_id", id);
    }
    SetSelectionKey();
}

// Writes a card in small-field form: firstText must fill eight columns, then come eight fields of
// eight. With more fields the line ends in "+" at column 73 and a second line starts with "+"
// padded to eight. Eleven fields give lines of 73 and 32 characters.
void NastranDeckTranslator::StoreCardAsPassThrough(const char* firstText, const List<String>& fields)
{
    String line(firstText);
    for (int i = 0; i < fields.Count() && i < 8; ++i)
        line += String::Format("%-8s", fields[i].CStr());
    if (fields.Count() <= 8) {
        StorePassThroughLine(line);
        return;
    }
    StorePassThroughLine(line + "+");
    String rest("+       ");
    for (int i = 8; i < fields.Count(); ++i)
        rest += String::Format("%-8s", fields[i].CStr());
    StorePassThroughLine(rest);
}

// Sorts the pressure cards three ways: back to the deck as text, into ploadSets by their grids, or
// into pload4Sets by element and face. Conditions come later, from ConvertPressureSets, since
// whether a set has one value shows only when its cards are all read.
void NastranDeckTranslator::OnPressureCard()
{
    if (!inBulkData) {
        KeepCardAsText();
        return;
    }
    NastranFileStack& stack = *deck;
    String name;
    stack.Top().BaseCardName(name);
    // Loads on bars, beams and shells, whose elements the model keeps as
    // read: the cards go back to the deck as read, continuation lines and all.
    if (name == "PLOAD1" || name == "PLOAD2") {
        passThroughKey = "PLOAD";
        keepPassThrough = true;
        return;
    }
    // The length of the card is not fixed, so trailing blank fields are cut; index -1 is the last
    // field. The tests on Count below then tell which fields were really given.
    List<String> fields = stack.Top().AlignedFields(-1);
    while (fields.Count() > 0 && fields[-1].IsEmpty())
        fields.RemoveLast();
    if (fields.Count() == 0 || fields[0] == "=")
        return;
    const int setId = IntField(stack, fields, 0, 0);
    if (name == "PLOAD") {
        double pressure = RealField(stack, fields, 1, 0.0);
        if (!ploadSets.Contains(setId))
            ploadSets.Set(setId, PressureSet());
        PressureSet& set = ploadSets.Get(setId);
        List<int> grids;
        // Fields 2 to 5 hold up to four corner grids. A triangle leaves the last one blank, and a
        // blank or 0 is passed over.
        for (int i = 2; i < 6 && i < fields.Count(); ++i) {
            const int grid = IntField(stack, fields, i, 0);
            if (grid > 0)
                grids.Append(grid);
        }
        passThroughKey = "BULKDATA";
        // The grids name the loaded face by its corners, all of them.
        int elem = -1;
        // The card names no element, so the search starts with elem at -1 and has only the grids
        // to go by. An empty faceNodes means that no face was found.
        int faceIndex = -1;
        List<int> faceNodes;
        Trivex normal;
        FindElementFace(elem, grids, faceIndex, faceNodes, normal);
        const FemModel::Elem* solidElem = faceNodes.Count() > 0 ? model.elems.Find(elem) : nullptr;
        const ElemClass* solid = nullptr;
        const SurfElemClass* surface = nullptr;
        if (solidElem)
            FemModel::ElemClassOf(solidElem->type, solid, surface);
        // A grid the deck does not define (an element may name it all the
        // same) gives the face or its element no place: that is no face.
        Dict<int, int> distinct;
        bool defined = true;
        for (int grid : grids) {
            distinct.Set(grid, 0);
            defined = defined && model.nodes.Contains(grid);
        }
        for (int i = 0; solidElem && i < solidElem->nodes.Count(); ++i)
            defined = defined && model.nodes.Contains(solidElem->nodes[i]);
        // Repeated grids count once, and the number must equal the corners of the face: three
        // grids of a four-cornered face do not name it. The checks on defined nodes come before
        // PloadPointsIntoElement, which reads the positions of these nodes.
        const bool onFace = solid && defined && solid->FaceCornerCount(faceIndex) == distinct.Count();
        // A model pressure loads its face along the outward normal (a PLOAD4,
        // positive inward, is read with its sign changed); a PLOAD loads
        // along its grids' normal, so the grids decide the sign.
        if (onFace && PloadPointsIntoElement(grids, *solidElem, *solid))
            pressure = -pressure;
        // grids and pressures run in parallel. They are filled even without a face, so the node
        // table still gets the pressure of such a card.
        for (int grid : grids) {
            set.grids.Append(grid);
            set.pressures.Append(pressure);
        }
        if (onFace) {
            AddFacePressure(set, elem, faceIndex, pressure);
        } else if (!ploadFaceWarned) {
            ploadFaceWarned = true;
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("%s, line %d: PLOAD on grids that are no face of a solid element: "
                                                   "the grids keep its pressure, a deck written has no card of it"),
                stack.TopName().CStr(), stack.Top().CardLineNumber());
        }
        return;
    }
    // From here on the card names its element in field 1, with the corner pressures in fields 2 to
    // 5.
    const int elemId = IntField(stack, fields, 1, 0);
    if (model.nativeElems.Contains(elemId)) {
        passThroughKey = "PLOAD";
        for (const String& line : stack.Top().CardLines())
            StorePassThroughLine(line);
        return;
    }
    if (!model.elems.Contains(elemId)) {
        Logger::Instance().Warning(
            TextCatalog::Instance().TranslateC("%s, line %d: %s on element %d ignored: the model has no such element"),
            stack.TopName().CStr(), stack.Top().CardLineNumber(), name.CStr(), elemId);
        return;
    }
    double sum = 0.0;
    int given = 0;
    for (int i = 2; i < 6 && i < fields.Count(); ++i) {
        if (fields[i].IsEmpty())
            continue;
        sum += RealField(stack, fields, i, 0.0);
        ++given;
    }
    if (given == 0)
        CardError(stack, "no pressure given");
    // The model keeps one pressure a face, the mean of those given, with the sign changed: 10, 20,
    // 30 and 40 give -25, a single 10 gives -10. The check on given comes before this division.
    const double pressure = -sum / given;
    // Field 8 names a coordinate system and fields 9 to 11 a direction. A system other than 0 or a
    // filled direction field is enough to count, even a direction field holding 0.0.
    bool direction = IntField(stack, fields, 8, 0) != 0;
    for (int i = 9; i < 12 && i < fields.Count(); ++i)
        direction = direction || !fields[i].IsEmpty();
    // A range of elements ("THRU") or a load direction has no condition of
    // the model: the card goes back to the deck as written.
    const bool range = fields.Count() > 6 && fields[6].Upper() == "THRU";
    if (direction || range) {
        if (direction && !pload4Warned) {
            Warn("Pload4 with direction is only supported for local+global;");
            Warn("where pload4 belongs to the global");
            pload4Warned = true;
        }
        passThroughKey = "PLOAD";
        StoreCardAsPassThrough("PLOAD4  ", fields);
        return;
    }
    passThroughKey = "BULKDATA";
    List<int> grids;
    for (int i = 6; i < 8 && i < fields.Count(); ++i) {
        const int grid = IntField(stack, fields, i, 0);
        if (grid > 0)
            grids.Append(grid);
    }
    int elem = elemId;
    int faceIndex = -1;
    List<int> faceNodes;
    Trivex normal;
    FindElementFace(elem, grids, faceIndex, faceNodes, normal);
    if (faceNodes.Count() == 0)
        return;
    if (!pload4Sets.Contains(setId))
        pload4Sets.Set(setId, PressureSet());
    PressureSet& set = pload4Sets.Get(setId);
    // One value for each card, beside the values by face and by node: ConvertPressureSets compares
    // these to decide between a single value and a table.
    set.cardPressures.Append(pressure);
    AddFacePressure(set, elem, faceIndex, pressure);
    // A node collects one pressure for each loaded face it belongs to, to be averaged later.
    // faceNodeOrder notes each node at its first appearance, so the members of the node set follow
    // the cards.
    for (int node : faceNodes) {
        if (!set.faceNodes.Contains(node)) {
            set.faceNodes.Set(node, List<double>());
            set.faceNodeOrder.Append(node);
        }
        set.faceNodes.Get(node).Append(pressure);
    }
}

// Tells whether the normal of the grid order points into the element. It needs at least three
// grids and defined nodes, as the caller checks. On top of a unit cube, grids counter-clockwise
// from above give the normal (0,0,2); the face centre lies (0,0,0.5) from the element centre, the
// product is 1 and the answer false. The reverse order gives -1 and true.
bool NastranDeckTranslator::PloadPointsIntoElement(const List<int>& grids, const FemModel::Elem& elem,
                                                   const ElemClass& solid) const
{
    // The load acts along the right-hand normal of the grid order; the
    // diagonals give it for a four-cornered face and, with the third grid
    // taken again, for a triangle.
    const Trivex& g1 = model.nodes.Get(grids[0]).position;
    const Trivex& g2 = model.nodes.Get(grids[1]).position;
    const Trivex& g3 = model.nodes.Get(grids[2]).position;
    const Trivex& g4 = grids.Count() > 3 ? model.nodes.Get(grids[3]).position : g3;
    const Trivex normal = Cross(g3 - g1, g4 - g2);
    Trivex faceCentre;
    for (int grid : grids)
        faceCentre += model.nodes.Get(grid).position;
    faceCentre = faceCentre / static_cast<double>(grids.Count());
    Trivex elemCentre;
    int corners = 0;
    // Corners are summed face by face, so one shared by three faces counts three times, and
    // corners counts the same way: a brick sums 24 positions for 8 corners, which leaves the mean
    // unchanged. Only corner nodes are used.
    for (int face = 0; face < solid.FaceCount(); ++face) {
        const int* positions = solid.FaceCorners(face);
        for (int c = 0; c < solid.FaceCornerCount(face); ++c, ++corners)
            elemCentre += model.nodes.Get(elem.nodes[positions[c]]).position;
    }
    elemCentre = elemCentre / static_cast<double>(corners);
    return Dot(normal, faceCentre - elemCentre) < 0.0;
}

// Files a pressure under the code of its element face. Pressures of several cards on one face stay
// separate in the list, because the writer makes a card for each. A face that gets no code is left
// out here.
void NastranDeckTranslator::AddFacePressure(PressureSet& set, int elemId, int faceIndex, double pressure)
{
    int code = 0;
    if (!Fem::TryFaceCode(elemId, faceIndex, code))
        return;
    if (!set.faces.Contains(code))
        set.faces.Set(code, List<double>());
    set.faces.Get(code).Append(pressure);
}

// Makes one condition for each pressure set, the PLOAD sets in the first pass and the PLOAD4 sets
// in the second. Sets of the two kinds with one id stay separate conditions.
void NastranDeckTranslator::ConvertPressureSets()
{
    for (int pload4 = 0; pload4 < 2; ++pload4) {
        for (const auto entry : pload4 ? pload4Sets : ploadSets) {
            const PressureSet& pressures = entry.value;
            List<int> members;
            Dict<int, double> table;
            if (!pload4) {
                // A grid on several PLOAD cards keeps the pressure of the last one, as Set
                // replaces the value.
                members = pressures.grids;
                for (int i = 0; i < pressures.grids.Count(); ++i)
                    table.Set(pressures.grids[i], pressures.pressures[i]);
            } else {
                members = pressures.faceNodeOrder;
                for (int node : members) {
                    const List<double>& values = pressures.faceNodes.Get(node);
                    double sum = 0.0;
                    for (double value : values)
                        sum += value;
                    // A node between faces at -10 and -20 gets -15. The list is never empty, since
                    // a node is entered together with its first pressure.
                    table.Set(node, sum / values.Count());
                }
            }
            if (members.Count() == 0)
                continue;
            // PLOAD cards fill no cardPressures, so their sets get a table in each case. A PLOAD4
            // set is uniform when its cards agree exactly, and as it has members it has at least
            // one card pressure to take the value from.
            bool uniform = pload4 != 0;
            for (double value : pressures.cardPressures)
                uniform = uniform && value == pressures.cardPressures[0];
            FemModel::Set& set = model.NodeSet(LoadSetName("press"));
            set.AddMembers(members, false);
            const int targetId = set.id;
            int tableIndex = -1;
            if (!uniform) {
                set.distributions.Append(table);
                tableIndex = set.distributions.Count() - 1;
            }
            FemModel::BoundCond& bc =
                model.MakeBcName(uniform ? 11 : 10, FemModel::BoundCond::NodeSetTarget, targetId);
            if (uniform) {
                bc.value = pressures.cardPressures[0];
            } else {
                bc.fromSetValues = 1;
                bc.setValueList = tableIndex;
            }
            // The faces go along with a single value as well as with a table: node values alone do
            // not tell which faces were loaded, and the writer prefers the recorded faces while
            // they agree with the table.
            bc.memberValues = pressures.faces;
            bc.attrs.Ensure().SetInt("nas_sid", entry.key);
            // The writer compares the node table with the faces by the rule
            // of the cards that made it.
            bc.attrs->SetString("nas_card", pload4 ? "PLOAD4" : "PLOAD");
            AttachBcToLoadSteps(bc.id, entry.key, 1);
        }
    }
    ploadSets.Clear();
    pload4Sets.Clear();
}

} // namespace ZTools
