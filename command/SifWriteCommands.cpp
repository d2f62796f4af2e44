/*
 * Turns command parameters into single write calls on the core, which produces the output files.
 * Constructors declare the parameters and bind them to members, and Execute reads those members.
 * For the tables, Execute checks the step or front numbers, translates flag words into codes and,
 * except for the history, converts the units texts, all before the core is called. One base serves
 * the tables of a single crack step and another the tables along a path, while the history table
 * and the plain data files stand apart. Print writes the command's parameter block and changes
 * nothing.
 */
#include "command/SifWriteCommands.h"

#include "command/StepRanges.h"
#include "command/ZclPrint.h"
#include "records/Units.h"

namespace {

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;

/// Error of an unknown word of the step and path tables' flags.
constexpr int kWriteSifFlagError = 134;
/// Error of an unknown word of the SIF history table's flags.
constexpr int kWriteSifHistFlagError = 135;

/// The words of one of the core's flag tables.
List<String> CoreWords(const Z3DCore::FlagWord* table)
{
    return WordsOf(table, &Z3DCore::FlagWord::word);
}

// Builds an optional text parameter whose default is the empty text, for the commands that take a
// format_string.
ZclParamDesc WriterTextParam(const char* name)
{
    return ZclParamDesc::Text(name, ZclString, false, ZclMemberText, "");
}

} // namespace

ZTools::Units UnitsFromText(const String& text)
{
    ZTools::Units units;
    // Empty text skips the parse, so the caller gets the Units as constructed instead of the
    // outcome of parsing nothing.
    if (!text.IsEmpty())
        units.FromString(text.CStr());
    return units;
}

// Declares and binds the shared parameters but does not call BuildParamIndex. The derived
// constructors add their own parameters and flag words first and then build the index, so a new
// step table must end its constructor with that call.
PCmdStepTableBase::PCmdStepTableBase(const char* commandName, Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand(commandName, logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true).Written());
    // The defaults given here repeat the member initialisers in the class (-1, 0, 1 and -1).
    // Change both together, or a command object and its declared parameters will disagree about an
    // omitted value.
    Declare(ZclParamDesc::Int("crack_step", false, -1));
    Declare(ZclParamDesc::Int("front_id", false, 0));
    // The rule sets only the lower limit, so 0 does not satisfy it. The upper limit depends on the
    // results the core holds and is checked when the command executes.
    Declare(ZclParamDesc::Int("load_step", false, 1).Taking(ZclValueRule::AtLeast(1.0)));
    Declare(ZclParamDesc::Int("load_substep", false, -1));
    Declare(ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags));
    Declare(UnitsTextParam("fem_units", ""));
    Declare(UnitsTextParam("display_units", ""));
    Bind("file_name", fileName);
    Bind("crack_step", crackStep);
    Bind("front_id", frontId);
    Bind("load_step", loadStep);
    Bind("load_substep", loadSubstep);
    Bind("flags", flags);
    Bind("fem_units", femUnits);
    Bind("display_units", displayUnits);
}

void PCmdStepTableBase::ResetParams()
{
    flags.Clear();
    femUnits = String();
    displayUnits = String();
}

void PCmdStepTableBase::RefuseStepsNotHeld() const
{
    // The crack step goes first because the load step and front checks below look up their counts
    // by it. An omitted crack_step keeps its default of -1, the last step, and needs no check of
    // its own.
    if (Wrote("crack_step"))
        RefuseUnlessCrackStep(*core, "crack_step", crackStep, true);
    if (Wrote("load_step"))
        RefuseUnlessLoadStep(*core, "load_step", loadStep, crackStep);
    // Unlike the two checks above, this one also runs when the parameter was not written. The
    // default front 0 is therefore refused as well if the crack step has no fronts.
    RefuseUnlessFront(*core, "front_id", frontId, crackStep);
}

// The file label is passed in because its padding differs between commands: WriteSif and WriteSERR
// use a wider one than the others. The units texts are not part of these lines.
void PCmdStepTableBase::PrintStepLines(std::ostream& out, const char* fileLabel) const
{
    PrintLine(out, fileLabel, fileName);
    PrintLine(out, "    crack_step  : ", crackStep);
    PrintLine(out, "    front_id    : ", frontId);
    PrintLine(out, "    load_step   : ", loadStep);
    PrintLine(out, "    load_substep: ", loadSubstep);
    PrintLine(out, "    flags       : ", flags);
}

List<Z3DCore::WriteSifFlags> PCmdStepTableBase::SifCodes() const
{
    // The code type has to be spelled out, since no argument of the template mentions it. Codes
    // come back in the order of the words: a repeated word gives a repeated code, and an empty
    // list gives an empty list.
    return CoreFlagCodes<Z3DCore::WriteSifFlags>(Z3DCore::WriteSifFlagWords, kWriteSifFlagError, flags);
}

List<Z3DCore::WriteResolvedFlags> PCmdStepTableBase::ResolvedCodes() const
{
    // Uses the same error number as SifCodes but another word table, so a word valid for one group
    // of commands may be unknown to the other.
    return CoreFlagCodes<Z3DCore::WriteResolvedFlags>(Z3DCore::WriteResolvedFlagWords, kWriteSifFlagError, flags);
}

PCmdWriteSif::PCmdWriteSif(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdStepTableBase("WriteSif", coreObject, logStream)
{
    Declare(WriterTextParam("format_string"));
    Bind("format_string", formatString);
    // Both the command base and the mixin have a member called params, so each use must name its
    // class; the bare name would be ambiguous. The command's params describe the parameters, while
    // the mixin's params hold the values passed to the core.
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    SifCompParamsMixin::BindParams(bindings);
    // The table named here must be the one Execute uses to find the codes. With two different
    // tables, a word offered for flags could still fail the lookup with error 134.
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteSifFlagWords));
    BuildParamIndex();
}

void PCmdWriteSif::Execute()
{
    RefuseStepsNotHeld();
    // The codes are worked out into a local before anything else is converted, so an unknown word
    // ends the command here, ahead of the mixin's Parse and the core call.
    const List<Z3DCore::WriteSifFlags> codes = SifCodes();
    const ZTools::Units fem = UnitsFromText(femUnits);
    const ZTools::Units display = UnitsFromText(displayUnits);
    // Parse has to come before the write, because the call below reads the mixin's params.
    SifCompParamsMixin::Parse();
    core->WriteSif(fileName, crackStep, frontId, loadStep, loadSubstep, codes, SifCompParamsMixin::params, fem,
                   display);
}

void PCmdWriteSif::Print(std::ostream& out)
{
    out << "executing a WriteSif command\n";
    PrintStepLines(out, "    file_name   : ");
    PrintLine(out, "    format      : ", formatString);
    SifCompParamsMixin::Print(out);
    out.flush();
}

PCmdWriteSERR::PCmdWriteSERR(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdStepTableBase("WriteSERR", coreObject, logStream)
{
    Declare(WriterTextParam("format_string"));
    Bind("format_string", formatString);
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteSifFlagWords));
    BuildParamIndex();
}

void PCmdWriteSERR::Execute()
{
    RefuseStepsNotHeld();
    // The codes and units are converted inside the argument list. Arguments are evaluated before
    // the function is entered, so an unknown flag word still throws before the core starts
    // writing.
    core->WriteSERR(fileName, crackStep, frontId, loadStep, loadSubstep, SifCodes(), UnitsFromText(femUnits),
                    UnitsFromText(displayUnits));
}

void PCmdWriteSERR::Print(std::ostream& out)
{
    out << "executing a WriteSERR command\n";
    PrintStepLines(out, "    file_name   : ");
    out.flush();
}

PCmdWriteCOD::PCmdWriteCOD(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdStepTableBase("WriteCOD", coreObject, logStream)
{
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteSifFlagWords));
    BuildParamIndex();
}

void PCmdWriteCOD::Execute()
{
    RefuseStepsNotHeld();
    // No mixin group takes part here: the shared step parameters are the whole input, and the flag
    // words go through the write SIF table.
    core->WriteCOD(fileName, crackStep, frontId, loadStep, loadSubstep, SifCodes(), UnitsFromText(femUnits),
                   UnitsFromText(displayUnits));
}

void PCmdWriteCOD::Print(std::ostream& out)
{
    out << "executing a WriteCOD command\n";
    PrintStepLines(out, "    file_name : ");
    out.flush();
}

PCmdWriteEPJ::PCmdWriteEPJ(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdStepTableBase("WriteEPJ", coreObject, logStream)
{
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteSifFlagWords));
    BuildParamIndex();
}

void PCmdWriteEPJ::Execute()
{
    RefuseStepsNotHeld();
    core->WriteEPJ(fileName, crackStep, frontId, loadStep, loadSubstep, SifCodes(), UnitsFromText(femUnits),
                   UnitsFromText(displayUnits));
}

void PCmdWriteEPJ::Print(std::ostream& out)
{
    out << "executing a WriteEPJ command\n";
    PrintStepLines(out, "    file_name : ");
    out.flush();
}

// Delegates to the protected constructor, which takes the command name as an argument. That lets a
// derived command reuse the parameters, checks and printing under its own name.
PCmdWriteResolved::PCmdWriteResolved(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdWriteResolved("WriteResolvedSif", coreObject, logStream)
{
}

PCmdWriteResolved::PCmdWriteResolved(const char* commandName, Z3DCore* coreObject, std::ostream* logStream)
    : PCmdStepTableBase(commandName, coreObject, logStream)
{
    SifCompParamsMixin::DeclareParams(ZclCommand::params);
    SifCompParamsMixin::BindParams(bindings);
    // Resolved tables have their own flag words. ResolvedCodes reads the same table, and the two
    // must stay paired.
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteResolvedFlagWords));
    BuildParamIndex();
}

// Holds the steps common to the resolved tables and leaves the choice of core operation to the
// virtual Write. An override can count on checked step numbers, translated flags and a parsed
// mixin group.
void PCmdWriteResolved::Execute()
{
    RefuseStepsNotHeld();
    const List<Z3DCore::WriteResolvedFlags> codes = ResolvedCodes();
    const ZTools::Units fem = UnitsFromText(femUnits);
    const ZTools::Units display = UnitsFromText(displayUnits);
    SifCompParamsMixin::Parse();
    Write(codes, fem, display);
}

void PCmdWriteResolved::Write(const List<Z3DCore::WriteResolvedFlags>& codes, const ZTools::Units& fem,
                              const ZTools::Units& display)
{
    core->WriteResolvedSif(fileName, crackStep, frontId, loadStep, loadSubstep, codes, SifCompParamsMixin::params,
                           fem, display);
}

void PCmdWriteResolved::Print(std::ostream& out)
{
    // Prints the stored command name instead of a fixed one, so the derived command needs no Print
    // of its own.
    out << "executing a " << name.CStr() << " command\n";
    PrintStepLines(out, "    file_name : ");
    SifCompParamsMixin::Print(out);
    out.flush();
}

PCmdWriteResolvedMaxDir::PCmdWriteResolvedMaxDir(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdWriteResolved("WriteResolvedMaxDir", coreObject, logStream)
{
}

// Replaces only the core call; the checks and conversions have already been done by the inherited
// Execute.
void PCmdWriteResolvedMaxDir::Write(const List<Z3DCore::WriteResolvedFlags>& codes, const ZTools::Units& fem,
                                    const ZTools::Units& display)
{
    core->WriteResolvedMaxDir(fileName, crackStep, frontId, loadStep, loadSubstep, codes,
                              SifCompParamsMixin::params, fem, display);
}

// The third number is a load substep for one command and a front material id for the others, so
// its name and default come from the derived class. The constructor's default replaces the
// member's initial -1; with "front_mat_id" and 1, for example, third starts at 1.
PCmdPathTableBase::PCmdPathTableBase(const char* commandName, const char* thirdName, int thirdDefault,
                                     Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand(commandName, logStream), core(coreObject), third(thirdDefault)
{
    Declare(ZclParamDesc::Path("file_name", true).Written());
    Declare(ZclParamDesc::Int("front_id", false, 0));
    Declare(ZclParamDesc::Int("load_step", false, 1).Taking(ZclValueRule::AtLeast(1.0)));
    Declare(ZclParamDesc::Int(thirdName, false, thirdDefault));
    SifPathParamMixin::DeclareParams(ZclCommand::params);
    Declare(ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags));
    Declare(UnitsTextParam("fem_units", ""));
    Declare(UnitsTextParam("display_units", ""));
    Bind("file_name", fileName);
    Bind("front_id", frontId);
    Bind("load_step", loadStep);
    Bind(thirdName, third);
    SifPathParamMixin::BindParams(bindings);
    Bind("flags", flags);
    Bind("fem_units", femUnits);
    Bind("display_units", displayUnits);
    // The index is built here, unlike in the step table base, because the derived constructors add
    // no parameters. They only attach the allowed words to the flags parameter declared above.
    BuildParamIndex();
}

void PCmdPathTableBase::ResetParams()
{
    flags.Clear();
    femUnits = String();
    displayUnits = String();
    // ParsePath may have forced a front into the path's params. Setting the defaults again keeps
    // that front from carrying over into the next use of the command.
    SifPathParamMixin::params.SetDefaults();
}

void PCmdPathTableBase::ParsePath()
{
    SifPathParamMixin::Parse();
    // Runs after Parse so that front_id has the last word over the fronts in the path group. A
    // front_id of 2 sets both ends to 2, whereas 0, the default, or a negative number leaves the
    // path's own fronts as they are.
    if (frontId > 0) {
        SifPathParamMixin::params.start_front = frontId;
        SifPathParamMixin::params.final_front = frontId;
    }
}

void PCmdPathTableBase::PrintResolvedPath(std::ostream& out)
{
    out << "executing a " << name.CStr() << " command\n";
    PrintLine(out, "    file_name    : ", fileName);
    PrintLine(out, "    front_id     : ", frontId);
    PrintLine(out, "    load_step    : ", loadStep);
    // The label is fixed to front_mat_id, so this block suits only commands that give the third
    // parameter that meaning. WriteSifPath uses it for the substep and prints its own block.
    PrintLine(out, "    front_mat_id : ", third);
    PrintLine(out, "    flags        : ", flags);
    SifPathParamMixin::Print(out);
    out.flush();
}

PCmdWriteSifPath::PCmdWriteSifPath(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdPathTableBase("WriteSifPath", "load_substep", -1, coreObject, logStream)
{
    // This command has a flag table of its own, separate from those of WriteSif and the resolved
    // tables. Execute must look the words up in the same one.
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteSifPathFlagWords));
}

void PCmdWriteSifPath::Execute()
{
    if (Wrote("load_step"))
        RefuseUnlessLoadStep(*core, "load_step", loadStep, -1);
    const List<Z3DCore::WriteSifPathFlags> codes =
        CoreFlagCodes<Z3DCore::WriteSifPathFlags>(Z3DCore::WriteSifPathFlagWords, kWriteSifFlagError, flags);
    const ZTools::Units fem = UnitsFromText(femUnits);
    const ZTools::Units display = UnitsFromText(displayUnits);
    ParsePath();
    // The front is not an argument of its own: it reaches the core only through the path params,
    // which is why ParsePath must run before this call.
    core->WriteSifPath(fileName, loadStep, third, SifPathParamMixin::params, codes, fem, display);
}

void PCmdWriteSifPath::Print(std::ostream& out)
{
    out << "executing a WriteSifPath command\n";
    PrintLine(out, "    file_name  : ", fileName);
    PrintLine(out, "    front_id   : ", frontId);
    PrintLine(out, "    load_step   : ", loadStep);
    PrintLine(out, "    load_substep: ", third);
    PrintLine(out, "    flags      : ", flags);
    SifPathParamMixin::Print(out);
    out.flush();
}

PCmdWriteResolvedSifPath::PCmdWriteResolvedSifPath(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdPathTableBase("WriteResolvedSifPath", "front_mat_id", 1, coreObject, logStream)
{
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteResolvedFlagWords));
}

void PCmdWriteResolvedSifPath::Execute()
{
    if (Wrote("load_step"))
        RefuseUnlessLoadStep(*core, "load_step", loadStep, -1);
    const List<Z3DCore::WriteResolvedFlags> codes =
        CoreFlagCodes<Z3DCore::WriteResolvedFlags>(Z3DCore::WriteResolvedFlagWords, kWriteSifFlagError, flags);
    const ZTools::Units fem = UnitsFromText(femUnits);
    const ZTools::Units display = UnitsFromText(displayUnits);
    ParsePath();
    // Here the third number is passed as the front material id, in the position where WriteSifPath
    // passes the substep.
    core->WriteResolvedSifPath(fileName, loadStep, third, SifPathParamMixin::params, codes, fem, display);
}

void PCmdWriteResolvedSifPath::Print(std::ostream& out)
{
    PrintResolvedPath(out);
}

PCmdWriteResolvedMaxDirPath::PCmdWriteResolvedMaxDirPath(Z3DCore* coreObject, std::ostream* logStream)
    : PCmdPathTableBase("WriteResolvedMaxDirPath", "front_mat_id", 1, coreObject, logStream)
{
    TakeWords(ZclCommand::params, "flags", CoreWords(Z3DCore::WriteResolvedFlagWords));
}

void PCmdWriteResolvedMaxDirPath::Execute()
{
    if (Wrote("load_step"))
        RefuseUnlessLoadStep(*core, "load_step", loadStep, -1);
    const List<Z3DCore::WriteResolvedFlags> codes =
        CoreFlagCodes<Z3DCore::WriteResolvedFlags>(Z3DCore::WriteResolvedFlagWords, kWriteSifFlagError, flags);
    const ZTools::Units fem = UnitsFromText(femUnits);
    const ZTools::Units display = UnitsFromText(displayUnits);
    ParsePath();
    core->WriteResolvedMaxDirPath(fileName, loadStep, third, SifPathParamMixin::params, codes, fem, display);
}

void PCmdWriteResolvedMaxDirPath::Print(std::ostream& out)
{
    PrintResolvedPath(out);
}

PCmdWriteSifHistory::PCmdWriteSifHistory(Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("WriteSifHistory", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true).Written());
    Declare(ZclParamDesc::Int("front_id", false, 0));
    Declare(ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags)
                .Taking(CoreWords(Z3DCore::WriteSifHistFlagWords)));
    Declare(ZclParamDesc::Path("geometry_name", false).Written());
    Bind("file_name", fileName);
    Bind("front_id", frontId);
    Bind("flags", flags);
    Bind("geometry_name", geometryName);
    BuildParamIndex();
}

void PCmdWriteSifHistory::Execute()
{
    // The flags are translated before the front is checked, so if both are wrong the command
    // reports error 135 for the word. The separate number tells a history flag error from the 134
    // of the other tables.
    const List<Z3DCore::WriteSifHistFlags> codes =
        CoreFlagCodes<Z3DCore::WriteSifHistFlags>(Z3DCore::WriteSifHistFlagWords, kWriteSifHistFlagError, flags);
    // The -1 selects the last crack step, whose fronts decide which front_id values are accepted.
    // As the check is unconditional, it covers the default front 0 too.
    RefuseUnlessFront(*core, "front_id", frontId, -1);
    core->WriteSifHistory(fileName, frontId, codes, geometryName);
}

void PCmdWriteSifHistory::Print(std::ostream& out)
{
    out << "executing a WriteSifHistory command\n";
    PrintLine(out, "    file_name        : ", fileName);
    PrintLine(out, "    front_id         : ", frontId);
    PrintLine(out, "    flags            : ", flags);
    PrintLine(out, "    geometry_name    : ", geometryName);
    out.flush();
}

void PCmdWriteSifHistory::ResetParams()
{
    flags.Clear();
}

// The file name is the only parameter, so the index can be built here and the derived constructors
// supply nothing but the command name.
PCmdDataFileBase::PCmdDataFileBase(const char* commandName, Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand(commandName, logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true).Written());
    Bind("file_name", fileName);
    BuildParamIndex();
}

void PCmdDataFileBase::Print(std::ostream& out)
{
    out << "executing a " << name.CStr() << " command\n";
    PrintLine(out, "    file_name : ", fileName);
    out.flush();
}

void PCmdWriteCrackData::Execute()
{
    // With no step, front, flags or units among the parameters, there is nothing to check or
    // convert before the call.
    core->WriteCrackData(fileName);
}

void PCmdWriteKDerivData::Execute()
{
    core->WriteKDerivData(fileName);
}

void PCmdWriteStdTempData::Execute()
{
    core->WriteStdTempData(fileName);
}
