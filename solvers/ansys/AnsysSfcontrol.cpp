/*
 * Carries surface loads through to the cracked deck in the solver's own terms. OnSfcontrol keeps
 * an SFCONTROL line and the SFEBLOCK after it as plain text under a numbered attribute of the load
 * step, and lists that attribute's name in pass_through_blocks. WriteNativePressures writes
 * element pressures back as SFE commands, undoing the sign change made when they were read.
 */
#include "solvers/ansys/AnsysAttributes.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <cstring>
#include <iomanip>
#include <ostream>

namespace ZTools {

namespace {

// The first value creates the list and later ones extend it, so several blocks of one load step
// add up.
void AppendToList(FemModel::AttrTable& attrs, const char* name, const String& value)
{
    if (StringListAttr(&attrs, name))
        attrs.GetStringList(name).Append(value);
    else
        attrs.SetStringList(name, {value});
}

} // namespace

void OnSfcontrol(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "BCDATA";
    translator.EnsureLoadStep();
    List<String> lines{String(input.Line())};
    // Stays true when every field after the keyword reads as zero; the line after such an
    // SFCONTROL is then not looked at and is left to the main reader.
    bool allZero = true;
    for (int field = 1; field < input.FieldCount(); ++field)
        allZero = allZero && LeadingDouble(input.Field(field)) == 0.0;
    // This happens before the early return below, so even an SFCONTROL that is not passed through
    // marks the coordinate system it names.
    if (input.FieldCount() > 3) {
        const int system = LeadingInt(input.Field(3));
        if (system != 0) {
            if (FemModel::CoordSys* found = model.coordSystems.Find(system))
                found->flags |= FemModel::CoordSys::NodalTransform;
        }
    }
    String table;
    if (!allZero) {
        input.Advance();
        if (!input.Empty() && String(input.Line()).Upper().Substring(0, 5) == "SFEBL") {
            lines.Append(String(input.Line()));
            for (;;) {
                input.Advance();
                if (input.Empty())
                    break;
                const String line(input.Line());
                lines.Append(line);
                const int open = line.Find('%');
                if (open >= 0) {
                    // The second percent sign is searched for in the text after the first, so its
                    // place in the whole line is open + close + 1. A name found on a later line
                    // replaces an earlier one.
                    const int close = line.Substring(open + 1).Find('%');
                    if (close >= 0)
                        table = line.Substring(open, open + close + 2);
                }
                if (input.FieldCount() > 1 && input.Field(1).Upper() == "END")
                    break;
            }
        } else if (!input.Empty()) {
            input.PushBack();
        }
    }
    if (lines.Count() <= 1)
        return;   // a lone SFCONTROL sets nothing the cracked deck needs
    if (!translator.sfeTablesPassedThrough) {
        FemWarning("SFCONTROL and SFEBLOCK data passed through; ");
        if (translator.mode == 0 || translator.mode == 3)
            FemWarning("pressure likely will not be mapped onto remeshed surface.");
    }
    // Set after the first block, which limits the warnings above to one per translator.
    translator.sfeTablesPassedThrough = true;
    FemModel::AttrTable& attrs = model.loadSteps[translator.loadStep].attrs.Ensure();
    // The running number keeps the names apart: the first block becomes ansys_BCDATA_0, the next
    // ansys_BCDATA_1.
    const String name = String::Format("ansys_%s_%d", translator.category.CStr(), translator.passThroughCount++);
    attrs.SetStringList(name, lines);
    AppendToList(attrs, "pass_through_blocks", name);
    if (!table.IsEmpty())
        AppendToList(attrs, "ansys_table_", table);
}

void AnsysDeckWriter::WriteNativePressures(const List<FemModel::NativePress>& pressures)
{
    std::ostream& out = *deck;
    out << std::scientific;
    for (const FemModel::NativePress& pressure : pressures) {
        // Pressures on elements that are in neither table of the model are dropped, since the deck
        // would otherwise load an element it does not define.
        if (!model->elems.Contains(pressure.elemId) && !model->nativeElems.Contains(pressure.elemId))
            continue;
        if (pressure.isTable) {
            out << "SFE, " << pressure.elemId << ", " << pressure.face << ", PRES,1," << pressure.tableName.CStr()
                << "\n";
            continue;
        }
        bool loaded = false;
        for (double value : pressure.values)
            loaded = loaded || std::abs(value) > 1e-15;
        if (!loaded)
            continue;
        out << "SFE, " << pressure.elemId << ", " << pressure.face << ", PRES,1,R5.0\n";
        // At most four values go on the line that R5.0 announces. A stored -2.5 is written as
        // 2.5000000e+00, the sign the deck had.
        for (int k = 0; k < 4 && k < pressure.values.Count(); ++k)
            out << " " << std::setw(15) << std::setprecision(7) << -pressure.values[k];
        out << "\n";
    }
    out.unsetf(std::ios::scientific);
    out << std::flush;
}

} // namespace ZTools
