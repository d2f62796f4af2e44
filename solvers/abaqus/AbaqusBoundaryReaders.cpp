/*
 * Turns the *BOUNDARY, *TEMPERATURE and *INITIAL CONDITIONS blocks of an Abaqus deck into
 * conditions and attributes of the current model, and skips *FIELD data. A reader starts on the
 * keyword line, takes its parameters, then advances through the data lines; a loop that stops at a
 * line it does not own pushes that line back for whoever reads next. Targets resolve to a node id
 * or a node set, and single nodes are gathered into tables, since the conditions made here sit on
 * node sets. A condition joins a load step as an id with a factor: the open step for boundary and
 * temperature data, step 0 for initial conditions.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// Component bit of a displacement degree of freedom 1 to 6.
constexpr std::uint32_t DofBits[6] = {FemModel::BoundCond::X,  FemModel::BoundCond::Y,  FemModel::BoundCond::Z,
                                      FemModel::BoundCond::RX, FemModel::BoundCond::RY, FemModel::BoundCond::RZ};

// The value tables of one *BOUNDARY keyword, in the order the conditions are
// made: degrees of freedom 1 to 6, then 11 (temperature), then 9 (potential).
constexpr int DofSlots = 8;
// Maps a degree of freedom to its table index: 3 gives 2, 11 gives 6 and 9 gives 7. Others, such
// as 7, 8 and 10, give -1, which the caller must test before indexing. The order must agree with
// DofBits and with the slot tests in ReadBoundary.
int SlotOfDof(int dof)
{
    if (dof >= 1 && dof <= 6)
        return dof - 1;
    if (dof == 11)
        return 6;
    if (dof == 9)
        return 7;
    return -1;
}

} // namespace

// Holds the address of the model, not a copy, so the model must outlive this record. Nodes added
// to the model after the record is made are therefore seen by WarnOfMissing.
AbaqusDeckTranslator::ConditionNodes::ConditionNodes(const char* keyword, const FemModel& target)
    : keyword(keyword), target(&target)
{
}

// Records where a node was named, with the file as an index into the list of names, so that a name
// is not stored for each node.
void AbaqusDeckTranslator::ConditionNodes::Note(int node, const AbaqusFileStack& input)
{
    const int line = input.LineNumber();
    const String file = input.FileName();
    // The name is compared with the last one alone. A deck that goes from a main file into an
    // include and back gets three entries, and its last part uses index 2, so the index of the
    // current file is Count() - 1 whenever an entry is made.
    if (files.Count() == 0 || files[-1] != file)
        files.Append(file);
    // A line that names its node again (one degree of freedom after
    // another) adds nothing; a node of an earlier line is told apart when
    // the nodes are looked for.
    if (!named.empty() && named.back().node == node && named.back().line == line &&
        named.back().file == files.Count() - 1)
        return;
    named.push_back({node, files.Count() - 1, line});
}

// Sums up the whole block in one message, however many nodes are missing. It has to run once the
// model holds its nodes, because a node not yet read would count as missing; a node counts as
// present if either of the model's two node tables has it.
void AbaqusDeckTranslator::ConditionNodes::WarnOfMissing() const
{
    // The first line that names a missing node is that node's first line.
    const Named* first = nullptr;
    // Serves as a set of ids: a missing node 7 named on three lines counts once.
    Dict<int, int> missing;
    for (const Named& entry : named) {
        if (target->nodes.Contains(entry.node) || target->nativeNodes.Contains(entry.node))
            continue;
        missing.Set(entry.node, 0);
        if (!first)
            first = &entry;
    }
    if (!first)
        return;
    Logger::Instance().Warning(
        Translated("%s (%s, line %d): %d nodes the model lacks (the first node %d); not written to a deck"), keyword,
        files[first->file].CStr(), first->line, missing.Count(), first->node);
}

// Takes over the record of one keyword block for a later check, leaving the caller's object moved
// from.
void AbaqusDeckTranslator::KeepConditionNodes(ConditionNodes&& block)
{
    // Records made while the instance's own model is the current one are dropped here, as are
    // records without nodes.
    if (block.Empty() || (instanceModel && currentModel == instanceModel.get()))
        return;
    conditionNodes.push_back(std::move(block));
}

// ---------------------------------------------------------------------------
// Conditions on node sets

void AbaqusDeckTranslator::AttachBoundCond(FemModel::BoundCond& condition, const Dict<String, String>& texts)
{
    // The attribute table is asked for only when there is something to put in it.
    if (texts.Count() > 0) {
        FemModel::AttrTable& attrs = condition.attrs.Ensure();
        for (auto entry : texts)
            attrs.SetString(entry.key, entry.value);
    }
    FemModel::LoadStep& step = CurrentLoadStep();
    // The two lists run in parallel: the factor at an index belongs to the condition id at the
    // same index, so they must grow together.
    step.bcIds.Append(condition.id);
    step.factors.Append(1.0);
}

// Common path of the uniform and nodal makers below. A null table means one value for the whole
// set; otherwise the table gives a value for each node and the value argument is ignored.
void AbaqusDeckTranslator::AddSetCondition(int type, int components, int setId, double value,
                                           const Dict<int, double>* table, const Dict<String, String>& texts)
{
    FemModel::BoundCond& condition = currentModel->MakeBcName(type, FemModel::BoundCond::NodeSetTarget, setId,
                                                              static_cast<std::uint32_t>(components), String());
    if (table) {
        FemModel::Set& set = currentModel->nodeSets.Get(setId);
        // The numbers are stored on the node set and the condition refers to them by position. If
        // the set already has two distributions, this one gets index 2. Removing or reordering a
        // set's distributions would make its conditions point at other values.
        set.distributions.Append(*table);
        condition.fromSetValues = 1;
        condition.setValueList = set.distributions.Count() - 1;
    } else {
        condition.value = value;
    }
    AttachBoundCond(condition, texts);
}

// The uniform form is type 2 and the nodal form type 1; the components are a bit mask built from
// DofBits, not a degree of freedom number.
void AbaqusDeckTranslator::AddUniformDisp(int components, int setId, double value, const Dict<String, String>& texts)
{
    AddSetCondition(2, components, setId, value, nullptr, texts);
}

void AbaqusDeckTranslator::AddNodalDisp(int components, int setId, const Dict<int, double>& table,
                                        const Dict<String, String>& texts)
{
    AddSetCondition(1, components, setId, 0.0, &table, texts);
}

// A temperature has no direction, so the component mask is 0, as it is for the potentials below.
void AbaqusDeckTranslator::AddUniformSurfTemp(int setId, double value, const Dict<String, String>& texts)
{
    AddSetCondition(20, 0, setId, value, nullptr, texts);
}

void AbaqusDeckTranslator::AddNodalSurfTemp(int setId, const Dict<int, double>& table,
                                            const Dict<String, String>& texts)
{
    AddSetCondition(19, 0, setId, 0.0, &table, texts);
}

// The type numbers follow no common order: the uniform form is the higher one for displacement (2
// and 1) and temperature (20 and 19), but the lower one here (30 and 31).
void AbaqusDeckTranslator::AddUniformPotential(int setId, double value, const Dict<String, String>& texts)
{
    AddSetCondition(30, 0, setId, value, nullptr, texts);
}

void AbaqusDeckTranslator::AddNodalPotential(int setId, const Dict<int, double>& table,
                                             const Dict<String, String>& texts)
{
    AddSetCondition(31, 0, setId, 0.0, &table, texts);
}

void AbaqusDeckTranslator::AddNodalForce(int components, int setId, const Dict<int, double>& table,
                                         const Dict<String, String>& texts)
{
    AddSetCondition(4, components, setId, 0.0, &table, texts);
}

// Puts the nodes of the table into the named set and reports whether one value would do for them
// all. The members are added to whatever set the name gives, so the caller has to pick an unused
// name. An empty table leaves allEqual true and first at 0.0.
int AbaqusDeckTranslator::MakeLoadNodeSet(const Dict<int, double>& table, const String& name, bool& allEqual,
                                          double& first)
{
    FemModel::Set& set = currentModel->NodeSet(name);
    allEqual = true;
    bool firstSeen = false;
    first = 0.0;
    for (auto entry : table) {
        set.AddMember(entry.key);
        if (!firstSeen) {
            first = entry.value;
            firstSeen = true;
            // A NaN is unequal even to itself, but a table with a single entry is never compared,
            // so the first value needs its own test. Without it a lone NaN would count as a
            // uniform value.
            if (std::isnan(first))
                allEqual = false;
        } else if (!(entry.value == first)) {
            allEqual = false;
        }
    }
    return set.id;
}

// Resolves the first field of a data line in three steps: a number is a node id, then a name is
// tried as a node of an instance, then as a node set. The meaning of key depends on isNode. On
// false, key and isNode hold nothing usable and the line should be skipped; on true, a written
// node id may still be below 1, so callers test it.
bool AbaqusDeckTranslator::NodeTarget(const char* undefinedMessage, int& key, bool& isNode)
{
    const String target = input->Field(0);
    isNode = true;
    if (StartsWithDigit(target)) {
        key = WrittenNodeId(LeadingInt(target));
        return true;
    }
    key = InstanceNodeId(target);
    if (key >= 0)
        return true;
    String name = FlatName(target);
    ResolveNodeSet(name);
    // The lookup comes after ResolveNodeSet, which gets the chance to provide the set under this
    // name first.
    const int* setId = currentModel->nodeSetIds.Find(name);
    if (!setId) {
        Logger::Instance().Warning(Translated(undefinedMessage), name.CStr());
        return false;
    }
    key = *setId;
    isNode = false;
    return true;
}

// ---------------------------------------------------------------------------
// *BOUNDARY

void AbaqusDeckTranslator::BcCodeDofs(const String& code, List<int>& dofs)
{
    // Rows shorter than six are filled up with zeros by the language, so count, not the array
    // size, says how many entries are real.
    struct CodeRow {
        const char* code;
        int dofs[6];
        int count;
    };
    // The match is exact and in capitals, so callers pass the code in upper case. XSYMM, for
    // example, appends 1, 5 and 6. The plain numbers are here because a line with two fields, such
    // as "12, 3", comes through this table too.
    static const CodeRow codes[] = {
        {"ENCASTRE", {1, 2, 3, 4, 5, 6}, 6}, {"PINNED", {1, 2, 3}, 3}, {"XSYMM", {1, 5, 6}, 3},
        {"YSYMM", {2, 4, 6}, 3},  {"ZSYMM", {3, 4, 5}, 3},  {"XASYMM", {2, 3, 4}, 3},
        {"YASYMM", {1, 3, 5}, 3}, {"ZASYMM", {1, 2, 6}, 3}, {"1", {1}, 1},
        {"2", {2}, 1},            {"3", {3}, 1},            {"4", {4}, 1},
        {"5", {5}, 1},            {"6", {6}, 1},            {"11", {11}, 1},
    };
    for (const CodeRow& row : codes) {
        if (code == row.code) {
            for (int i = 0; i < row.count; ++i)
                dofs.Append(row.dofs[i]);
            return;
        }
    }
    Logger::Instance().Warning(Translated("Unknown boundary condition code: %s"), code.CStr());
}

// Appends the degrees of freedom of the current data line. With fewer than three fields the second
// is a code; otherwise the second and third are the ends of a range. "8, 2, 4" gives 2, 3 and 4,
// "8, 2, , 0.5" gives just 2 because the last is blank, and a last below the first gives none.
void AbaqusDeckTranslator::ParseDofs(List<int>& dofs)
{
    if (input->FieldCount() < 3) {
        BcCodeDofs(input->Field(1).Upper(), dofs);
        return;
    }
    const int first = LeadingInt(input->Field(1));
    const int last = input->Field(2).IsEmpty() ? first : LeadingInt(input->Field(2));
    // Only degrees of freedom 1 to 11 are read; a wider range adds nothing else.
    for (int dof = std::max(first, 1); dof <= std::min(last, 11); ++dof)
        dofs.Append(dof);
}

// Works in two passes: the data lines are first sorted into one table for each slot, then the
// tables are turned into conditions. The keyword's parameters travel along as texts and are
// attached to each condition made here from those tables.
void AbaqusDeckTranslator::ReadBoundary()
{
    static const char* const names[] = {"OP", "TYPE", "SUBMODEL", "STEP", "INC", "FIXED", "AMPLITUDE"};
    params.DeclareAll(names, 7);
    params.Parse(*input, true);
    WarnIgnoredParameters("*BOUNDARY");
    const String op = params.Value("OP").Upper();
    Dict<String, String> texts;
    if (params.Has("OP"))
        texts.Set("OP", op);
    if (params.Has("FIXED"))
        texts.Set("FIXED", "yes");
    if (params.Has("AMPLITUDE"))
        texts.Set("AMPLITUDE", params.Value("AMPLITUDE"));
    if (params.Has("TYPE"))
        texts.Set("TYPE", params.Value("TYPE").Upper());
    const bool submodel = params.Has("SUBMODEL");
    // -1 stands for a parameter that was not given, and ReadSubmodelBoundary leaves such a number
    // out of the attributes.
    const int submodelStep = submodel && params.Has("STEP") ? LeadingInt(params.Value("STEP")) : -1;
    const int submodelInc = submodel && params.Has("INC") ? LeadingInt(params.Value("INC")) : -1;

    input->Advance();
    // With OP=NEW and no data lines there is nothing to make a condition from, yet the keyword
    // still has an effect in the deck, so its text is stored as a step block. The counter keeps
    // the block names apart, and the keyword line just reached is pushed back.
    if (op == "NEW" && IsKeywordLine(input->Line())) {
        List<String> lines;
        lines.Append("*Boundary, Op=new");
        StoreStepBlock(String::Format("abaqus_*Boundary_%d", nameCounter), lines);
        ++nameCounter;
        input->PushBack();
        return;
    }
    if (submodel) {
        ReadSubmodelBoundary(params.Has("OP") ? op : String(), submodelStep, submodelInc);
        return;
    }

    PrescribedRuns tables[DofSlots];
    ConditionNodes named("*BOUNDARY", *currentModel);
    bool nonzeroSeen = false;
    for (; AtDataLine(); input->Advance()) {
        int key = -1;
        bool isNode = true;
        if (!NodeTarget("*Boundary node set %s not defined; check case/spelling", key, isNode))
            continue;
        // Drops node ids below 1. Set ids are not held to this limit.
        if (isNode && key < 1)
            continue;
        List<int> dofs;
        ParseDofs(dofs);
        const double magnitude = input->FieldCount() > 3 ? LeadingDouble(input->Field(3)) : 0.0;
        // Marks the open step once, at the first magnitude other than zero; a missing fourth field
        // counts as 0.0.
        if (!nonzeroSeen && magnitude != 0.0) {
            nonzeroSeen = true;
            CurrentLoadStep().attrs.Ensure().SetString("has_nonzero_disp", "yes");
        }
        for (int i = 0; i < dofs.Count(); ++i) {
            const int slot = SlotOfDof(dofs[i]);
            if (slot < 0)
                continue;
            // A line covering several degrees of freedom is spread over the slots: "5, 1, 3, 0.2"
            // adds node 5 with 0.2 to slots 0, 1 and 2. Degree of freedom 10 within a range has no
            // slot and is passed over.
            tables[slot].Add(key, isNode, magnitude);
            if (isNode)
                named.Note(key, *input);
        }
    }
    input->PushBack();
    KeepConditionNodes(std::move(named));

    const bool global = mode == 4;
    // Line order is kept within a slot, not between slots: the conditions for degree of freedom 1
    // come before those for 2, even if the deck wrote them the other way round.
    for (int slot = 0; slot < DofSlots; ++slot) {
        const int components = slot < 6 ? static_cast<int>(DofBits[slot]) : 0;
        const char* prefix = slot < 6 ? "disp_" : slot == 6 ? "surftemp_" : "elecpot_";
        // In line order, so that the solver lets the same lines win.
        for (const PrescribedRuns::Run& run : tables[slot].runs) {
            if (!run.isNode) {
                // A node-set line makes its own uniform condition.
                if (slot < 6)
                    AddUniformDisp(components, run.setId, run.value, texts);
                else if (slot == 6)
                    AddUniformSurfTemp(run.setId, run.value, texts);
                else
                    AddUniformPotential(run.setId, run.value, texts);
                continue;
            }
            // A run of node lines makes one condition on a node set of its own.
            currentModel->AllNodesSet();
            // Named after the id the new set gets; a deck's own set of that
            // name is not added to.
            const String stem = String(global ? "global_" : "") + prefix;
            // If the next id is 12 but the deck already has a set "disp_12", the name becomes
            // "disp_13". The number in the name can therefore differ from the set's id, so the id
            // returned by MakeLoadNodeSet is the one to use.
            int number = currentModel->NextNodeSetId();
            while (currentModel->nodeSetIds.Contains(stem + String(number)))
                ++number;
            const String name = stem + String(number);
            bool allEqual = false;
            double first = 0.0;
            const int setId = MakeLoadNodeSet(run.nodes, name, allEqual, first);
            if (slot < 6) {
                // Nodes 4, 5 and 6 at 0.1 become one uniform condition; if node 6 had 0.2, the
                // table would go onto the set as a distribution instead.
                if (allEqual)
                    AddUniformDisp(components, setId, first, texts);
                else
                    AddNodalDisp(components, setId, run.nodes, texts);
            } else if (slot == 6) {
                if (allEqual)
                    AddUniformSurfTemp(setId, first, texts);
                else
                    AddNodalSurfTemp(setId, run.nodes, texts);
            } else {
                if (allEqual)
                    AddUniformPotential(setId, first, texts);
                else
                    AddNodalPotential(setId, run.nodes, texts);
            }
        }
    }
}

// Makes one type 21 condition for each data line that names a known set. No magnitude is read, and
// op is empty when the keyword had no OP.
void AbaqusDeckTranslator::ReadSubmodelBoundary(const String& op, int step, int inc)
{
    for (; AtDataLine(); input->Advance()) {
        if (StartsWithDigit(input->Field(0))) {
            Logger::Instance().Warning("%s", Translated("Only support NSETS for *BOUNDARY submodel bcs"));
            input->Advance();
            break;
        }
        String name = FlatName(input->Field(0));
        List<int> dofs;
        ParseDofs(dofs);
        // Gathers the line's degrees of freedom into one mask, so 1 to 3 gives X, Y and Z
        // together. Those above 6 have no bit and add nothing.
        std::uint32_t components = 0;
        for (int i = 0; i < dofs.Count(); ++i) {
            if (dofs[i] >= 1 && dofs[i] <= 6)
                components |= DofBits[dofs[i] - 1];
        }
        ResolveNodeSet(name);
        const int* setId = currentModel->nodeSetIds.Find(name);
        if (!setId) {
            Logger::Instance().Warning(Translated("*Boundary node set %s not defined; check case/spelling"), name.CStr());
            continue;
        }
        FemModel::BoundCond& condition =
            currentModel->MakeBcName(21, FemModel::BoundCond::NodeSetTarget, *setId, components, String());
        FemModel::AttrTable& attrs = condition.attrs.Ensure();
        attrs.SetString("SUBMODEL", "yes");
        if (!op.IsEmpty())
            attrs.SetString("OP", op);
        if (step != -1)
            attrs.SetInt("STEP", step);
        if (inc != -1)
            attrs.SetInt("INC", inc);
        // Set without looking at a value, unlike in ReadBoundary, because the lines read here
        // supply none.
        CurrentLoadStep().attrs.Ensure().SetString("has_nonzero_disp", "yes");
        AttachBoundCond(condition, Dict<String, String>());
    }
    input->PushBack();
}

// ---------------------------------------------------------------------------
// *TEMPERATURE, *INITIAL CONDITIONS and *FIELD

void AbaqusDeckTranslator::ReadTemperature()
{
    static const char* const names[] = {"FILE",      "BSTEP", "BINC", "INTERPOLATE", "MIDSIDE",
                                        "OP",        "EXTERIOR TOLERANCE", "ABSOLUTE EXTERIOR TOLERANCE",
                                        "AMPLITUDE", "ESTEP", "EINC"};
    // Runs in parallel with names, entry by entry; a parameter added to one array must be added to
    // the other at the same place, and the count passed below raised.
    static const bool normalise[] = {false, true, true, true, true, true, true, true, false, true, true};
    params.Declare(names, normalise, 11);
    params.Parse(*input, true);
    if (!params.unknownText.IsEmpty())
        Logger::Instance().Warning(Translated("For keyword TEMPERATURE*, ignoring parameter: %s"),
                                   params.unknownText.CStr());
    FemModel::Set& wholeModel = currentModel->AllNodesSet();
    // The id is kept so that the set can be fetched again after the data lines, rather than
    // through a reference held while other node sets are being resolved.
    const int wholeModelId = wholeModel.id;
    // With a file the temperatures are not read here: the whole keyword line is stored on the
    // condition, and the reader returns without advancing.
    if (!params.Value("FILE").IsEmpty()) {
        FemModel::BoundCond& condition = currentModel->MakeBcName(16, FemModel::BoundCond::NodeSetTarget, wholeModelId);
        condition.attrs.Ensure().SetString("temperature_from_file", input->Line());
        AttachBoundCond(condition, Dict<String, String>());
        CurrentLoadStep().attrs.Ensure().SetString("has_nonzero_temp", "yes");
        return;
    }

    Dict<int, double> nodeTable;
    ConditionNodes named("*TEMPERATURE", *currentModel);
    List<int> setIds;
    List<double> setValues;
    for (input->Advance(); AtDataLine();
         input->Advance()) {
        const String target = input->Field(0);
        // The temperature is the second field whenever the line has one.
        const double temperature = input->FieldCount() > 1 ? LeadingDouble(input->Field(1)) : 0.0;
        int node = -1;
        if (StartsWithDigit(target)) {
            node = WrittenNodeId(LeadingInt(target));
        } else {
            // A name is tried as an instance node before it is tried as a set, the same order as
            // in NodeTarget.
            node = InstanceNodeId(target);
            if (node < 0) {
                String name = FlatName(target);
                ResolveNodeSet(name);
                const int* setId = currentModel->nodeSetIds.Find(name);
                if (!setId) {
                    Logger::Instance().Warning(Translated("*BOUNDARY node set %s not defined; check case or spelling"),
                                               name.CStr());
                    continue;
                }
                setIds.Append(*setId);
                setValues.Append(temperature);
                continue;
            }
        }
        if (node >= 1) {
            // Keyed by node, so a node has one temperature in the table, and the nodes together
            // make a single condition.
            nodeTable.Set(node, temperature);
            named.Note(node, *input);
        }
    }
    input->PushBack();
    KeepConditionNodes(std::move(named));

    if (nodeTable.Count() > 0) {
        FemModel::Set& set = currentModel->nodeSets.Get(wholeModelId);
        set.distributions.Append(nodeTable);
        FemModel::BoundCond& condition = currentModel->MakeBcName(16, FemModel::BoundCond::NodeSetTarget, wholeModelId);
        // The condition sits on the whole-model set, while its distribution holds just the nodes
        // the deck named; the index is that of the distribution appended above.
        condition.fromSetValues = 1;
        condition.setValueList = set.distributions.Count() - 1;
        AttachBoundCond(condition, Dict<String, String>());
    }
    // The two lists run in parallel, one entry for each set line, and the conditions follow the
    // order of those lines. They are added after the one for the node table.
    for (int i = 0; i < setIds.Count(); ++i) {
        FemModel::BoundCond& condition = currentModel->MakeBcName(17, FemModel::BoundCond::NodeSetTarget, setIds[i]);
        condition.value = setValues[i];
        AttachBoundCond(condition, Dict<String, String>());
    }
    // Tells that temperatures were given at all; values of zero set it too.
    if (nodeTable.Count() > 0 || setIds.Count() > 0)
        CurrentLoadStep().attrs.Ensure().SetString("has_nonzero_temp", "yes");
}

void AbaqusDeckTranslator::ReadInitialConditions()
{
    static const char* const names[] = {"TYPE", "FILE", "USER", "STEP", "INC", "VARIABLE", "INTERPOLATE"};
    static const bool normalise[] = {true, false, true, false, false, false, true};
    params.Declare(names, normalise, 7);
    params.Parse(*input, true);
    WarnIgnoredParameters("*INITIAL CONDITIONS");
    const String type = params.Value("TYPE").Upper();
    // Taken before the input moves on, because several branches below store or report the keyword
    // line after the data lines have been read.
    const String keywordLine = input->Line();
    // Initial conditions belong to the model, whatever step is open.
    FemModel::LoadStep& modelStep = currentModel->loadSteps[0];
    FemModel::AttrTable& attrs = modelStep.attrs.Ensure();

    if (type == "TEMPERATURE") {
        // Only the keyword line is kept for a file; no condition is made.
        if (!params.Value("FILE").IsEmpty()) {
            attrs.SetString("initial_conditions_temperature_file", keywordLine);
            return;
        }
        for (input->Advance(); AtDataLine();
             input->Advance()) {
            if (StartsWithDigit(input->Field(0))) {
                Logger::Instance().Warning(Translated("Initial conditions at node %d not set"), LeadingInt(input->Field(0)));
                continue;
            }
            String name = FlatName(input->Field(0));
            ResolveNodeSet(name);
            const double value = LeadingDouble(input->Field(1));
            const int* setId = currentModel->nodeSetIds.Find(name);
            if (!setId) {
                Logger::Instance().Warning("%s", Translated("Initial conditions not set"));
                continue;
            }
            int targetId = *setId;
            // A set of nearly every node stands for the whole model, which
            // stays right when the model is remeshed.
            if (const int* allId = currentModel->nodeSetIds.Find("all_nodes")) {
                const FemModel::Set& all = currentModel->nodeSets.Get(*allId);
                // A set flagged as the whole model is measured by the model's node count instead
                // of its own size.
                const double allCount = (all.flags & FemModel::Set::WholeModel) ? currentModel->nodes.Count()
                                                                                : all.Size();
                // In a model of 1000 nodes, a set of 995 is replaced by the whole-model set, while
                // one of 980 keeps its own id.
                if (name != "all_nodes" && currentModel->nodeSets.Get(targetId).Size() >= 0.99 * allCount)
                    targetId = *allId;
            }
            FemModel::BoundCond& condition = currentModel->MakeBcName(17, FemModel::BoundCond::NodeSetTarget, targetId);
            condition.value = value;
            // Added to the model step by hand, since AttachBoundCond would put the condition into
            // the step that is open.
            modelStep.bcIds.Append(condition.id);
            modelStep.factors.Append(1.0);
            // These attributes belong to the step, not to the condition, so with several set lines
            // they hold the value of the last one.
            attrs.SetFloat("initial_conditions_temperature_value", value);
            attrs.SetFloat("ref_temp", value);
        }
        input->PushBack();
        return;
    }
    if (type == "STRESS") {
        // Stored before the branches part, so the attribute is there for user-defined and
        // file-based stresses as well.
        attrs.SetString("initial_conditions_stress", keywordLine);
        if (params.Has("USER"))
            return;
        if (params.Has("FILE")) {
            Logger::Instance().Warning(Translated("%s will not map to remeshed model"), keywordLine.CStr());
            return;
        }
        List<String> data;
        // The data lines are kept as text, without taking the numbers apart, and their order is
        // that of the deck.
        for (input->Advance(); AtDataLine();
             input->Advance())
            data.Append(String(input->Line()));
        input->PushBack();
        attrs.SetStringList("initial_stress_data", data);
        Logger::Instance().Warning(Translated("%s will not map to remeshed elements"), keywordLine.CStr());
        return;
    }
    if (type == "FIELD") {
        // With VARIABLE the keyword line alone is recorded as an attribute; other field conditions
        // go through KeepAsRead.
        if (params.Has("VARIABLE"))
            attrs.SetString("initial_conditions_field", keywordLine);
        else {
            Logger::Instance().Warning(Translated("%s not handled yet"), keywordLine.CStr());
            KeepAsRead();
        }
        return;
    }
    if (type == "VELOCITY") {
        // Only the first data line is read; a keyword line stays for the main pass.
        input->Advance();
        if (input->AtEnd() || input->FieldCount() == 0)
            return;
        if (IsKeywordLine(input->Line())) {
            input->PushBack();
            return;
        }
        if (StartsWithDigit(input->Field(0)))
            return;
        String name = FlatName(input->Field(0));
        ResolveNodeSet(name);
        const int direction = LeadingInt(input->Field(1));
        const double value = LeadingDouble(input->Field(2));
        const int* setId = currentModel->nodeSetIds.Find(name);
        if (!setId) {
            Logger::Instance().Warning("%s", Translated("Initial conditions not set"));
            return;
        }
        // The condition carries just the set. Direction and value go into the step's attributes,
        // so whoever uses the condition has to read both places. For "SETA, 2, 5.0" the attributes
        // hold direction 2 and value 5.0.
        FemModel::BoundCond& condition = currentModel->MakeBcName(34, FemModel::BoundCond::NodeSetTarget, *setId);
        modelStep.bcIds.Append(condition.id);
        modelStep.factors.Append(1.0);
        attrs.SetString("initial_conditions_velocity_nset", name);
        attrs.SetInt("initial_conditions_velocity_dir", direction);
        attrs.SetFloat("initial_conditions_velocity_value", value);
        return;
    }
    Logger::Instance().Warning(Translated("Initial condition %s not handled yet"),
                               input->FieldCount() > 1 ? input->Field(1).CStr() : "");
    // Kept as read, so the deck written still holds them.
    KeepAsRead();
}

// Steps over the data lines so that they are not taken for those of another keyword, then pushes
// back the line that ended the block.
void AbaqusDeckTranslator::ReadField()
{
    Logger::Instance().Warning("%s", Translated("*FIELD data not read"));
    for (input->Advance(); AtDataLine();
         input->Advance()) {
    }
    input->PushBack();
}

} // namespace ZTools
