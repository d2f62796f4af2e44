/*
 * Gives three commands one shared way to declare, pack and print the same unit words. Each
 * constructor registers the words through one helper, and each Execute packs them into a Units
 * value and hands it to the core. SetFemUnits and SetUnits make the same core call;
 * SetDisplayUnits makes its own.
 */
#include "command/UnitsCommands.h"

#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "records/Units.h"

namespace {

/// Declares and binds the group's four words as the command's only parameters.
void DeclareUnits(ZclCommand& command, UnitsMixin& units)
{
    units.DeclareParams(command.params);
    units.BindParams(command.bindings);
    // Last, since it indexes the declarations added above.
    command.BuildParamIndex();
}

ZTools::Units UnitsOf(const UnitsMixin& units)
{
    ZTools::Units result;
    // Parse joins separate bit fields, so codes 0x2 for length, 0x30 for stress and 0x100 for
    // temperature with an empty DARWIN field give 0x132. An unknown word throws here, before the
    // core is called.
    result.word = static_cast<std::uint32_t>(units.Parse());
    return result;
}

void PrintUnits(std::ostream& out, const char* header, const UnitsMixin& units)
{
    out << header;
    PrintLine(out, "    model_length   : ", units.modelLength);
    PrintLine(out, "    model_stress   : ", units.modelStress);
    PrintLine(out, "    temperature    : ", units.temperature);
    PrintLine(out, "    DARWIN_units   : ", units.darwinUnits);
    out.flush();
}

} // namespace

PCmdSetFemUnits::PCmdSetFemUnits(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetFemUnits", logStream), core(coreObject)
{
    // The same object is passed twice, once as the command and once as the word group it also
    // inherits from.
    DeclareUnits(*this, *this);
}

void PCmdSetFemUnits::Execute()
{
    core->SetFemUnits(UnitsOf(*this));
}

void PCmdSetFemUnits::Print(std::ostream& out)
{
    PrintUnits(out, "executing a SetFemUnits command\n", *this);
}

PCmdSetDisplayUnits::PCmdSetDisplayUnits(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetDisplayUnits", logStream), core(coreObject)
{
    DeclareUnits(*this, *this);
}

void PCmdSetDisplayUnits::Execute()
{
    core->SetDisplayUnits(UnitsOf(*this));
}

void PCmdSetDisplayUnits::Print(std::ostream& out)
{
    PrintUnits(out, "executing a SetDisplayUnits command\n", *this);
}

PCmdSetUnits::PCmdSetUnits(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetUnits", logStream), core(coreObject)
{
    DeclareUnits(*this, *this);
}

void PCmdSetUnits::Execute()
{
    core->SetFemUnits(UnitsOf(*this));
}

void PCmdSetUnits::Print(std::ostream& out)
{
    PrintUnits(out, "executing a SetUnits command\n", *this);
}
