/*
 * Turns the model's boundary conditions and initial conditions into Abaqus keyword blocks.
 * WriteModelBoundaryConditions handles the model data, taken from load step 0, while
 * WriteLoadStepBcs walks the conditions of the step in stepNumber and hands each to a writer
 * chosen by its type. Both first ask WritesCondition whether the target set has content, and the
 * displacement, potential and temperature writers end in WriteSetData, which emits the data lines.
 * The last header written is kept in lastBoundaryLine so that neighbouring displacement conditions
 * can share one block, which makes the order of calls matter.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <algorithm>

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// Degree-of-freedom texts of the displacement component bits, in bit order.
struct DofText {
    std::uint32_t bit;
    const char* text;
};
// Entry i belongs to degree of freedom i + 1, and WriteSubmodelBoundary indexes the table that
// way, so the order must stay. Each text holds the first and last degree of freedom with the
// separators around them, ready to stand between a set name and a value.
const DofText DisplacementDofs[] = {
    {FemModel::BoundCond::X, ", 1, 1, "},   {FemModel::BoundCond::Y, ", 2, 2, "},
    {FemModel::BoundCond::Z, ", 3, 3, "},   {FemModel::BoundCond::RX, ", 4, 4, "},
    {FemModel::BoundCond::RY, ", 5, 5, "},  {FemModel::BoundCond::RZ, ", 6, 6, "},
};

} // namespace

// Gives null for a condition on another kind of target as well as for a negative id, so callers
// treat null as "no node set here" and not as an error.
const FemModel::Set* AbaqusDeckWriter::TargetNodeSet(const FemModel::BoundCond& condition) const
{
    if (condition.targetKind != FemModel::BoundCond::NodeSetTarget || condition.targetId < 0)
        return nullptr;
    return model.nodeSets.Find(condition.targetId);
}

// True means only that no empty set stands in the way. A condition whose set cannot be found also
// passes, without a warning, and it is left to the individual writer to return when it has no
// target.
bool AbaqusDeckWriter::WritesCondition(const FemModel::BoundCond& condition) const
{
    if (condition.targetKind == FemModel::BoundCond::ElemSetTarget && condition.targetId >= 0) {
        // The element-set writer leaves an empty set out.
        const FemModel::Set* set = model.elemSets.Find(condition.targetId);
        // Nested and whole-model sets pass whatever their own size, as does the set named by
        // WholeModelGravitySet, so a size of zero counts against ordinary sets only.
        if (!set || (set->flags & (FemModel::Set::Nested | FemModel::Set::WholeModel)) || set->Size() > 0 ||
            set->name == WholeModelGravitySet)
            return true;
        Logger::Instance().Warning(
            TextCatalog::Instance().TranslateC("Condition %s not written: its element set %s holds no element"),
            condition.name.CStr(), set->name.CStr());
        return false;
    }
    const FemModel::Set* set = TargetNodeSet(condition);
    // A null set here covers conditions that target something other than a node set, so those pass
    // too.
    if (!set || (set->flags & FemModel::Set::Nested) || HoldsModelNode(*set))
        return true;
    Logger::Instance().Warning(
        TextCatalog::Instance().TranslateC("Condition %s not written: its node set %s holds no node of the model"),
        condition.name.CStr(), set->name.CStr());
    return false;
}

// The caller writes the keyword line first; this adds data lines only. The text in middle brings
// its own separators: for a set FIX and ", 2, 2, " the line is "FIX, 2, 2, " followed by the
// value.
void AbaqusDeckWriter::WriteSetData(const FemModel::BoundCond& condition, const FemModel::Set& set,
                                    const char* middle)
{
    if (!condition.fromSetValues) {
        Line(set.name + middle + Real(condition.value));
        return;
    }
    // The index selects one of the value tables stored on the set. An index outside the list
    // leaves the condition without data lines.
    if (condition.setValueList < 0 || condition.setValueList >= set.distributions.Count())
        return;
    const Dict<int, double>& table = set.distributions[condition.setValueList];
    // Ascending node ids: the same model always gives the same deck. A node
    // the model lacks has no line: the solver would refuse the deck for it.
    List<int> nodes;
    for (auto entry : table) {
        if (model.nodes.Contains(entry.key) || model.nativeNodes.Contains(entry.key))
            nodes.Append(entry.key);
    }
    std::sort(nodes.begin(), nodes.end());
    for (int i = 0; i < nodes.Count(); ++i)
        Line(String(nodes[i]) + middle + Real(table.Get(nodes[i])));
}

// ---------------------------------------------------------------------------
// The conditions of a load step

void AbaqusDeckWriter::ScanOpNew(bool& dispNew, bool& forceNew, bool& pressNew)
{
    dispNew = forceNew = pressNew = false;
    if (stepNumber < 0 || stepNumber >= model.loadSteps.Count())
        return;
    const FemModel::LoadStep& step = model.loadSteps[stepNumber];
    // The loop ends early once all three flags are set, since further conditions cannot change the
    // result.
    for (int i = 0; i < step.bcIds.Count() && !(dispNew && forceNew && pressNew); ++i) {
        const FemModel::BoundCond* condition = model.boundConds.Find(step.bcIds[i]);
        if (!condition || ConditionText(*condition, "OP").Upper() != "NEW")
            continue;
        const int type = condition->type;
        if (type == 1 || type == 2)
            dispNew = true;
        else if (type == 4 || type == 5)
            forceNew = true;
        else if (type == 10 || type == 11 || type == 13 || type == 14)
            pressNew = true;
    }
}

// Expects stepNumber to be set beforehand; a number outside the load steps writes nothing but
// still clears the remembered headers.
void AbaqusDeckWriter::WriteLoadStepBcs()
{
    lastBoundaryLine = lastCloadLine = lastDloadLine = "";
    lastBcType = 0;
    if (stepNumber < 0 || stepNumber >= model.loadSteps.Count())
        return;
    bool dispNew = false;
    bool forceNew = false;
    bool pressNew = false;
    // Step 0 is not scanned, so its flags stay false and its headers get no op=NEW from here.
    if (stepNumber > 0)
        ScanOpNew(dispNew, forceNew, pressNew);
    const FemModel::LoadStep& step = model.loadSteps[stepNumber];
    for (int i = 0; i < step.bcIds.Count(); ++i) {
        const FemModel::BoundCond* condition = model.boundConds.Find(step.bcIds[i]);
        if (!condition || !WritesCondition(*condition))
            continue;
        // A change of type may put another keyword between two blocks. The remembered headers are
        // dropped so that the next condition writes its own header again; otherwise its data lines
        // could land under the wrong keyword. Types 1 and 2 share a writer but count as a change
        // as well.
        if (condition->type != lastBcType) {
            lastBoundaryLine = lastCloadLine = lastDloadLine = "";
            lastBcType = condition->type;
        }
        switch (condition->type) {
        case 1:
        case 2:
            WriteDisplacement(*condition, dispNew);
            break;
        case 4:
        case 5:
            WriteCload(*condition, forceNew);
            break;
        case 10:
        case 11:
        case 13:
        case 14:
            WriteSurfaceLoad(*condition, pressNew);
            break;
        case 16:
        case 17:
            WriteTemperature(*condition);
            break;
        case 22:
            WriteSubmodelDsload(*condition);
            break;
        case 24:
        case 25:
        case 26:
            WriteBodyLoad(*condition);
            break;
        case 32:
        case 33:
            WriteCurrentDensity(*condition);
            break;
        case 19:
        case 20:
            WriteSurfaceTemp(*condition);
            break;
        case 21:
            WriteSubmodelBoundary(*condition);
            break;
        case 28:
        case 29:
        case 34:
        case 35:
            break;   // written by nothing: crack-face tractions and initial velocities
        case 30:
        case 31:
            WritePotential(*condition);
            break;
        default:
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Condition %s not written: ABAQUS takes no condition of type %d"),
                condition->name.CStr(), condition->type);
            break;
        }
    }
}

// Needs a model with at least one load step, because entry 0 is read directly. It also leaves
// stepNumber at 0 for whatever is written next.
void AbaqusDeckWriter::WriteModelBoundaryConditions()
{
    stepNumber = 0;
    // Without this reset, a header left over from earlier writing could match the first one here
    // and be suppressed.
    lastBoundaryLine = "";
    const FemModel::LoadStep& step = model.loadSteps[0];
    // Uniform and per-node values alike: a model-data block of unequal node
    // values is one per-node condition, which the solver would otherwise
    // never get.
    for (int i = 0; i < step.bcIds.Count(); ++i) {
        const FemModel::BoundCond* condition = model.boundConds.Find(step.bcIds[i]);
        if (condition && (condition->type == 1 || condition->type == 2) && WritesCondition(*condition))
            WriteDisplacement(*condition, false);
        // Loads are step data: one of the model level (a load set no subcase
        // selects) acts in no step.
        if (condition && (condition->type == 4 || condition->type == 5 || condition->type == 10 ||
                          condition->type == 11 || condition->type == 13 || condition->type == 14))
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Condition %s not written: a load of the model data acts in no step"),
                condition->name.CStr());
    }
}

// ---------------------------------------------------------------------------
// *Boundary

void AbaqusDeckWriter::WriteBoundaryHeader(const String& type, const String& op, const String& amplitude, bool fixed)
{
    String line = "*Boundary";
    if (!type.IsEmpty())
        line += String(", type=") + type;
    if (!op.IsEmpty())
        line += String(", op=") + op;
    if (!amplitude.IsEmpty())
        line += String(", amplitude=") + amplitude;
    if (fixed)
        line += ", fixed";
    if (line.Upper() == lastBoundaryLine.Upper())
        return;
    Line(line);
    lastBoundaryLine = line;
}

// The op parameter comes from the step-wide flag and not from the condition's own OP attribute, so
// that all displacement headers of a step agree.
void AbaqusDeckWriter::WriteDisplacement(const FemModel::BoundCond& condition, bool opNew)
{
    const FemModel::Set* set = TargetNodeSet(condition);
    if (!set)
        return;
    // Checked before the header goes out, since a condition without any of the six components
    // would leave a keyword line with no data.
    if (!(condition.components & (FemModel::BoundCond::X | FemModel::BoundCond::Y | FemModel::BoundCond::Z |
                                  FemModel::BoundCond::RX | FemModel::BoundCond::RY | FemModel::BoundCond::RZ)))
        return;
    // A TYPE attribute replaces the default "displacement", and the same data lines then follow
    // under that type.
    const String type = condition.attrs && condition.attrs->Has("TYPE") ? ConditionText(condition, "TYPE")
                                                                         : String("displacement");
    WriteBoundaryHeader(type, opNew ? "NEW" : "", ConditionText(condition, "AMPLITUDE"),
                        condition.attrs && condition.attrs->Has("FIXED"));
    // A condition on several components (from another solver's deck) gets a
    // data line for each.
    for (const DofText& dof : DisplacementDofs) {
        if (condition.components & dof.bit)
            WriteSetData(condition, *set, dof.text);
    }
}

// Writes a header for every condition and neither reads nor updates lastBoundaryLine. Unlike
// WriteDisplacement it takes op from the condition itself.
void AbaqusDeckWriter::WriteOwnBoundary(const FemModel::BoundCond& condition, const char* dofText)
{
    const FemModel::Set* set = TargetNodeSet(condition);
    if (!set)
        return;
    String line = "*Boundary";
    if (condition.attrs && condition.attrs->Has("OP"))
        line += String(", op=") + ConditionText(condition, "OP");
    if (condition.attrs && condition.attrs->Has("AMPLITUDE"))
        line += String(", amplitude=") + ConditionText(condition, "AMPLITUDE");
    Line(line);
    WriteSetData(condition, *set, dofText);
}

void AbaqusDeckWriter::WritePotential(const FemModel::BoundCond& condition)
{
    WriteOwnBoundary(condition, ", 9, 9, ");
}

void AbaqusDeckWriter::WriteSurfaceTemp(const FemModel::BoundCond& condition)
{
    WriteOwnBoundary(condition, ", 11, 11, ");
}

// Writes the set with a range of degrees of freedom and no value. Components X, Y and Z, for
// example, give first = 1 and last = 3, hence "name, 1, 3".
void AbaqusDeckWriter::WriteSubmodelBoundary(const FemModel::BoundCond& condition)
{
    const FemModel::Set* set = TargetNodeSet(condition);
    if (!set)
        return;
    // Zero means that no component has been found yet; real numbers start at 1.
    int first = 0;
    int last = 0;
    for (int dof = 1; dof <= 6; ++dof) {
        if (condition.components & DisplacementDofs[dof - 1].bit) {
            if (first == 0)
                first = dof;
            last = dof;
        }
    }
    if (first == 0)
        return;
    const String op = ConditionText(condition, "OP");
    // The default -1 marks an absent attribute, and the parameter is then left off the line.
    const int step = ConditionInt(condition, "STEP", -1);
    const int inc = ConditionInt(condition, "INC", -1);
    String line = "*Boundary, submodel ";
    if (!op.IsEmpty())
        line += String(", op=") + op;
    if (step != -1)
        line += String(", step=") + String(step);
    if (inc != -1)
        line += String(", inc=") + String(inc);
    Line(line);
    Line(String::Format("%s, %d, %d", set->name.CStr(), first, last));
}

// ---------------------------------------------------------------------------
// Temperatures and initial conditions

void AbaqusDeckWriter::WriteTemperature(const FemModel::BoundCond& condition)
{
    // The stored text is written as the complete keyword line and takes the place of any set
    // values, so no target set is needed in this case.
    if (condition.attrs && condition.attrs->Has("temperature_from_file")) {
        Line(condition.attrs->GetString("temperature_from_file"));
        return;
    }
    const FemModel::Set* set = TargetNodeSet(condition);
    if (!set)
        return;
    out << "*Temperature\n";
    WriteSetData(condition, *set, ", ");
}

// The flag tells the caller whether an initial temperature went out, from a value or from a file.
// It is reset first, so it is also valid after the early return.
void AbaqusDeckWriter::WriteInitialConditions(bool& temperatureWritten)
{
    temperatureWritten = false;
    const FemModel::LoadStep& step = model.loadSteps[0];
    const FemModel::AttrTable* attrs = step.attrs.get();
    if (!attrs)
        return;
    // A value takes precedence: the file line is considered only if the value attribute is absent.
    if (attrs->Has("initial_conditions_temperature_value")) {
        Line("*Initial conditions, type=temperature");
        // One line per initial temperature, on the set it was given for.
        bool written = false;
        for (int i = 0; i < step.bcIds.Count(); ++i) {
            const FemModel::BoundCond* condition = model.boundConds.Find(step.bcIds[i]);
            if (!condition || condition->type != 17)
                continue;
            if (const FemModel::Set* set = TargetNodeSet(*condition)) {
                Line(set->name + ", " + Real(condition->value));
                written = true;
            }
        }
        // The general value is a fallback for all_nodes. As soon as one condition of type 17 has
        // written its set, it is not used.
        if (!written)
            Line(String("all_nodes, ") + Real(attrs->GetFloat("initial_conditions_temperature_value")));
        temperatureWritten = true;
    } else if (attrs->Has("initial_conditions_temperature_file")) {
        Line(attrs->GetString("initial_conditions_temperature_file"));
        temperatureWritten = true;
    }
    if (attrs->Has("initial_conditions_stress")) {
        Line(attrs->GetString("initial_conditions_stress"));
        // The stress data lines belong under the keyword line just written, so they are looked at
        // only inside this branch.
        if (attrs->Has("initial_stress_data")) {
            const List<String>& lines = attrs->GetStringList("initial_stress_data");
            for (int i = 0; i < lines.Count(); ++i)
                Line(lines[i]);
        }
    }
    if (attrs->Has("initial_conditions_field"))
        Line(attrs->GetString("initial_conditions_field"));
    // All three velocity attributes must be present, since together they form the single data
    // line: set, direction, value.
    if ((writeMode == 1 || writeMode == 2) && attrs->Has("initial_conditions_velocity_nset") &&
        attrs->Has("initial_conditions_velocity_dir") && attrs->Has("initial_conditions_velocity_value")) {
        Line("*Initial Conditions, type=VELOCITY");
        Line(attrs->GetString("initial_conditions_velocity_nset") + ", " +
             String(attrs->GetInt("initial_conditions_velocity_dir")) + ", " +
             Real(attrs->GetFloat("initial_conditions_velocity_value")));
    }
}

} // namespace ZTools
