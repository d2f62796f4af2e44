/*
 * Writes the commands that open a load step and handles step data that goes with them: expansion
 * tables, table names and the modal mark. WriteLoadStepClears asks HeldLoadKinds what the
 * preceding step left behind and prints the matching deletions; a crack-face traction step instead
 * clears a fixed set and may zero the thermal expansion. Zeroing and restoring share one table
 * writer and the flag zeroCteWritten. Index 0 is the model level, so a preceding step is looked
 * for only from step 2 on.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <cstdlib>
#include <ostream>

namespace ZTools {

namespace {

void WriteLines(std::ostream& out, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        out << line << "\n";
}

// Where a crack-face traction step takes its temperatures from.
void WriteTractionStepTemperatures(std::ostream& out, const FemModel::AttrTable& attrs)
{
    if (!attrs.Has("CFT_temp_source")) {
        WriteLines(out, {"/COM, bf temps from previous load step retained", "/COM, uncomment the next line to change all temp",
                         "/COM, bf,all,TEMP,0"});
        return;
    }
    const String source = attrs.GetString("CFT_temp_source");
    if (source == "CONSTANT") {
        // Printed with the stream's own precision, so the value carries as many digits as the
        // numbers streamed directly.
        if (attrs.Has("CFT_constant_temp"))
            out << "bf,all,TEMP," << GeneralText(attrs.GetFloat("CFT_constant_temp"), static_cast<int>(out.precision())).CStr() << "\n";
    } else if (source == "PRIOR_LS") {
        if (attrs.Has("CFT_loadstep_temp")) {
            out << "/COM, bf temps from load step " << attrs.GetInt("CFT_loadstep_temp") << "\n";
            out << "/COM, not handled yet \n";
        } else {
            out << "/COM, bf temps from previous load step retained\n";
        }
    } else if (source == "MESH_FILE") {
        if (attrs.Has("CFT_file_temp"))
            WriteLines(out, {"/COM, delete existing bf temps", "bfdele,all,all", "bfedele,all,all",
                             "/COM, add bf temps from external file"});
    }
}

} // namespace

void AnsysDeckWriter::WriteLoadStepClears(const FemModel::LoadStep& step)
{
    const FemModel::AttrTable* attrs = step.attrs.get();
    std::ostream& out = *deck;
    // A traction step does not ask what was held: it deletes forces and surface loads and zeroes
    // the inertia loads in any case. It prints no ddele, so without lsclear the displacements stay
    // in force.
    if (attrs && attrs->Has("CFT_new_load_step")) {
        if (attrs->Has("lsclear"))
            out << "lsclear,all\n";
        WriteLines(out, {"/COM, clear any forces or pressures", "fdele,all,all,all", "sfedele,all,all,all",
                         "/COM, clear any rotation etc", "acel,0,0,0", "omega,0,0,0", "domega,0,0,0", "cgloc,0,0,0",
                         "cgomega,0,0,0", "dcgomg,0,0,0"});
        WriteTractionStepTemperatures(out, *attrs);
        // Expansion is zeroed only when the attribute is present and 0; a missing attribute leaves
        // it as it is.
        if (attrs->Has("CFT_allow_therm_expan") && attrs->GetInt("CFT_allow_therm_expan") == 0)
            ZeroExpansion();
        out << std::flush;
        return;
    }
    if (attrs && attrs->Has("lsclear"))
        out << "lsclear,all\n";
    // The solver keeps every load until it is deleted, and a step holds only
    // what it writes: what the step before wrote goes first.
    const unsigned held = loadStep >= 2 ? HeldLoadKinds(loadStep - 1) : 0;
    // The deletions act on the selected nodes and elements only.
    if (held != 0 && SelectsBefore(loadStep))
        out << "allsel\n";
    // A deletion follows either from the loads held or from a flag on this step. If step 1 has a
    // type 5 condition, step 2 prints fdele,all,all,all even without delete_force.
    const auto flagged = [attrs](const char* name) { return attrs && attrs->Has(name); };
    if ((held & HeldDisplacement) || flagged("delete_disp"))
        out << "ddele,all,all,all\n";
    if ((held & HeldPressure) || flagged("delete_sfe"))
        out << "sfedele,all,all,all\n";
    if ((held & HeldForce) || flagged("delete_force"))
        out << "fdele,all,all,all\n";
    if ((held & HeldTemperature) || flagged("delete_bodyforce"))
        WriteLines(out, {"bfdele,all,all", "bfedele,all,all"});
    out << std::flush;
    if (attrs && loadStep >= 2 && !attrs->Has("delete_force")) {
        const FemModel::AttrTable* previous = LoadStepAttrs(loadStep - 1);
        if (previous && previous->Has("CFT_added_to_load_step"))
            FemWarning("CFT forces from previous load step not deleted");
    }
}

// Returns a bit mask gathered from the given step and from step 0, whose supports count as held
// too. Conditions of types 2, 5 and 11 in the step set the displacement, force and pressure bits
// together. Indexes outside the list and ids without a condition are passed over.
unsigned AnsysDeckWriter::HeldLoadKinds(int index) const
{
    unsigned kinds = 0;
    for (const int s : {0, index}) {
        if (s < 0 || s >= model->loadSteps.Count())
            continue;
        for (int id : model->loadSteps[s].bcIds) {
            const FemModel::BoundCond* condition = model->boundConds.Find(id);
            if (!condition)
                continue;
            const int type = condition->type;
            // A type 17 condition marked as uniform is not counted, so on its own it causes no
            // bfdele.
            const bool uniform = condition->attrs && condition->attrs->Has("bf_unif_temp");
            if (type >= 1 && type <= 3)
                kinds |= HeldDisplacement;
            else if (s == 0)
                continue;   // of the model level, the supports only are written
            else if (type >= 4 && type <= 9)
                kinds |= HeldForce;
            else if (type >= 10 && type <= 14)
                kinds |= HeldPressure;
            else if (type == 16 || type == 18 || (type == 17 && !uniform))
                kinds |= HeldTemperature;
        }
    }
    // Native pressures are stored under the step index, outside bcIds, so the loop above cannot
    // see them.
    if (model->nativePressures.Contains(index))
        kinds |= HeldPressure;
    return kinds;
}

// Four points give MPTEMP lines with start locations 1 and 4, holding three temperatures and one,
// then two MPDATA lines with the same starts. The temperatures must come first, because MPDATA
// values refer by position to the temperature table given last. The zeros flag replaces the values
// only; count and temperatures stay those of the full table.
void AnsysDeckWriter::WriteMpLines(const InterpFunc& table, int materialId, const char* property, bool zeros)
{
    std::ostream& out = *deck;
    const List<UPair<double>>& points = table.Points();
    const int count = points.Count();
    // Three temperatures or values to a line, as the blocked form holds them.
    for (int first = 0; first < count; first += 3) {
        out << "MPTEMP,R5.0," << count << ", " << first + 1;
        for (int k = first; k < count && k < first + 3; ++k)
            out << ", " << points[k].first;
        out << "\n";
    }
    for (int first = 0; first < count; first += 3) {
        out << "MPDATA,R5.0," << count << "," << property << ", " << materialId << ", " << first + 1;
        for (int k = first; k < count && k < first + 3; ++k) {
            out << ", ";
            if (zeros)
                out << 0;
            else
                out << points[k].second;
        }
        out << "\n";
    }
}

void AnsysDeckWriter::WriteMpZeros(const InterpFunc& table, int materialId, const char* property)
{
    WriteMpLines(table, materialId, property, true);
}

void AnsysDeckWriter::WriteMpTable(const InterpFunc& table, int materialId, const char* property)
{
    WriteMpLines(table, materialId, property, false);
}

void AnsysDeckWriter::WriteExpansionTables(bool zeros)
{
    static const char* const kNames[3] = {"ALPX", "ALPY", "ALPZ"};
    std::ostream& out = *deck;
    for (auto entry : model->materials) {
        for (int component = 0; component < 3; ++component) {
            const InterpFunc* table = entry.value.Table(FemModel::MatProps::ThermalExpansion, component);
            if (!table || table->Count() == 0)
                continue;
            // The reader recognises these blocks by the exact comment before each table.
            out << (zeros ? "/COM, zero CTE for CFT\n" : "/COM, reset CTE after CFT\n");
            WriteMpLines(*table, entry.key, kNames[component], zeros);
        }
    }
    out << std::flush;
}

// The flag keeps a run of traction steps from writing the zero blocks again. RestoreExpansion
// lowers it, so a traction step after a restore writes them anew.
void AnsysDeckWriter::ZeroExpansion()
{
    if (zeroCteWritten)
        return;
    zeroCteWritten = true;
    WriteExpansionTables(true);
}

void AnsysDeckWriter::RestoreExpansion()
{
    zeroCteWritten = false;
    WriteExpansionTables(false);
}

// The dictionary serves as a set: the stored 0 carries nothing, and a name used by several steps
// appears once. Names come from table conditions, from the ansys_table_ list of a step and from
// native pressures given by a table.
void AnsysDeckWriter::CollectTableNames(Dict<String, int>& names) const
{
    auto add = [&names](const String& name) {
        if (!names.Contains(name))
            names.Set(name, 0);
    };
    for (int index = 0; index < model->loadSteps.Count(); ++index) {
        const FemModel::LoadStep& step = model->loadSteps[index];
        for (int id : step.bcIds) {
            const FemModel::BoundCond* condition = model->boundConds.Find(id);
            if (!condition)
                continue;
            switch (condition->type) {
            // These types carry a table name; 27 is the one OnInertia creates for a table in an
            // inertia command.
            case 3: case 6: case 9: case 12: case 15: case 18: case 27: add(condition->tableName); break;
            default: break;
            }
        }
        const FemModel::AttrTable* attrs = step.attrs.get();
        if (attrs && attrs->Has("ansys_table_")) {
            for (const String& name : attrs->GetStringList("ansys_table_"))
                add(name);
        }
        if (const List<FemModel::NativePress>* pressures = model->nativePressures.Find(index)) {
            for (const FemModel::NativePress& pressure : *pressures) {
                if (pressure.isTable)
                    add(pressure.tableName);
            }
        }
    }
}

// Looks for the first line that names a modal analysis, then marks both the model and the current
// step. ANTYPE,2 and PERTURB,MODAL qualify; a line with a single field is passed over before its
// second field would be read.
void AnsysDeckTranslator::MarkModalStep(const List<String>& lines)
{
    bool modal = false;
    for (const String& line : lines) {
        const List<String> fields = line.Split(',');
        if (fields.Count() < 2)
            continue;
        const String first = fields[0].Upper();
        const String second = fields[1].Upper();
        const bool perturbed = first.Substring(0, 7) == "PERTURB" && second == "MODAL";
        // ANTYPE,MODAL is not taken: only the number 2 marks the modal step here.
        const bool antype = first == "ANTYPE" && std::atoi(fields[1].CStr()) == 2;
        if (perturbed || antype) {
            modal = true;
            break;
        }
    }
    if (!modal)
        return;
    if (!model->attrs.Has("modal_analysis"))
        model->attrs.SetString("modal_analysis", "yes");
    while (model->loadSteps.Count() <= loadStep)
        model->AddLoadStep();
    model->loadSteps[loadStep].attrs.Ensure().SetString("modal_step", "yes");
}

} // namespace ZTools
