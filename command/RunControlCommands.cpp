#include "command/RunControlCommands.h"

#include "command/CrackTractCommands.h"
#include "command/KeywordTables.h"
#include "command/ZclPlayback.h"
#include "command/ZclPrint.h"
#include "core/RunLock.h"
#include "core/Z3DCore.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

using ZTools::List;
using ZTools::String;

// Include flags: checked, then unused; error 115.
const ZclKeyword kIncludeFlags[] = {{0, "INTERACTIVE"}, {1, "NATIVE"}, {2, "ABAQUS"}, {3, "ANSYS"},
                                    {4, "DARWIN"},      {-1, nullptr}};
// User extension hooks; error 131.
const ZclKeyword kUserExtFlags[] = {{1, "USER_INITIALIZE"}, {2, "USER_NEW_POINT"},   {8, "USER_KINK_ANG"},
                                    {16, "USER_CYCLES_RATE"}, {32, "USER_TIME_RATE"}, {64, "USER_START_STEP"},
                                    {128, "USER_END_STEP"},   {-1, nullptr}};

ZclParamDesc FlagsParam(List<String>& flags, const ZclKeyword* words)
{
    return ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags).Taking(words);
}

} // namespace

PCmdInclude::PCmdInclude(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("Include", logStream), core(coreObject)
{
    Declare(FlagsParam(flags, kIncludeFlags));
    Declare(ZclParamDesc::Path("file_name", true));
    Bind("flags", flags);
    Bind("file_name", fileName);
    BuildParamIndex();
}

void PCmdInclude::Execute()
{
    KeywordCodes<int>(kIncludeFlags, 115, flags);
    ZclPlayback* engine = ZclPlayback::Current().get();
    if (!engine)
        throw std::logic_error("Include needs a playing script");
    // A directory opens as a stream that reads nothing: it would play as an
    // empty script that succeeded.
    std::error_code error;
    std::ifstream script;
    if (std::filesystem::is_directory(fileName.CStr(), error))
        engine->IncludeFailed("Cannot open file (" + fileName + "): file_name names a directory, not a script");
    script.open(fileName.CStr());
    if (!script)
        engine->IncludeFailed("Cannot open file (" + fileName + ")");
    // The name is kept local: a nested Include of this command overwrites the member.
    const String playing = fileName;
    engine->Run(script, playing);
}

void PCmdInclude::Print(std::ostream& out)
{
    out << "executing an Include command\n";
    PrintLine(out, "    file_name         : ", fileName);
    out.flush();
}

PCmdGetBuildInfo::PCmdGetBuildInfo(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("GetBuildInfo", logStream), core(coreObject), out(logStream)
{
    BuildParamIndex();
}

void PCmdGetBuildInfo::Execute()
{
    buildNumber = core->buildNumber;
    buildDate = core->buildDate;
    // A user who asks for the build reads it on standard output; the
    // playback log keeps it too.
    const auto write = [this](std::ostream& stream) {
        stream << "    build number : " << buildNumber.CStr() << '\n' << std::flush;
        stream << "    build date   : " << buildDate.CStr() << '\n' << std::flush;
    };
    write(std::cout);
    if (out && out != &std::cout)
        write(*out);
}

void PCmdGetBuildInfo::Print(std::ostream& stream)
{
    stream << "executing a GetBuildInfo command\n" << std::flush;
}

PCmdSetWorkingDirectory::PCmdSetWorkingDirectory(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetWorkingDirectory", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("directory", true));
    Bind("directory", directory);
    BuildParamIndex();
}

void PCmdSetWorkingDirectory::Execute()
{
    // A directory that cannot be entered would leave the run writing in the
    // old one, under names the script means elsewhere.
    std::error_code error;
    const std::filesystem::path path(directory.CStr());
    if (!std::filesystem::is_directory(path, error))
        CommandParameterError(*core, "directory='" + directory + "'"
                                         + (std::filesystem::exists(path, error) ? " is a file" : " does not exist")
                                         + ": directory takes an existing directory");
    // The run's files are written in the directory it moves to from now on:
    // a run that holds the lock of its start directory takes that one's too,
    // before it moves, and stops when another run holds it.
    int holder = 0;
    if (!ZCore::ProcessRunLock().TakeAlso(directory, holder))
        throw ZCore::ExceptionBase(103, ZCore::RunLockRefusal(directory, holder));
    if (!core->SetWorkingDirectory(directory))
        throw ZCore::ExceptionBase(103, directory);
}

void PCmdSetWorkingDirectory::Print(std::ostream& out)
{
    out << "executing a SetWorkingDirectory command\n";
    PrintLine(out, "    directory         : ", directory);
    out.flush();
}

PCmdSetStatusFile::PCmdSetStatusFile(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetStatusFile", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true).Written());
    Bind("file_name", fileName);
    BuildParamIndex();
}

void PCmdSetStatusFile::Execute()
{
    // The file is written only as the run ends: a name it cannot be written
    // under would end the run without any status, as if it had succeeded.
    std::error_code error;
    const std::filesystem::path path(fileName.CStr());
    const std::filesystem::path directory = path.parent_path();
    if (std::filesystem::is_directory(path, error))
        CommandParameterError(*core, "file_name='" + fileName + "' is a directory: file_name takes the name of a file");
    if (!directory.empty() && !std::filesystem::is_directory(directory, error))
        CommandParameterError(*core, "file_name='" + fileName + "': the directory " + String(directory.string().c_str())
                                         + " does not exist; file_name takes a file in an existing directory");
    core->SetStatusFile(fileName);
}

void PCmdSetStatusFile::Print(std::ostream& out)
{
    out << "executing a SetStatusFile command\n";
    PrintLine(out, "    file_name         : ", fileName);
    out.flush();
}

const ZclKeyword* UserExtensionFlagWords()
{
    return kUserExtFlags;
}

PCmdSetUserExtensionsFile::PCmdSetUserExtensionsFile(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetUserExtensionsFile", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true));
    Declare(FlagsParam(flags, kUserExtFlags));
    Bind("file_name", fileName);
    Bind("flags", flags);
    BuildParamIndex();
}

void PCmdSetUserExtensionsFile::Execute()
{
    core->SetUserExtensionsFile(fileName, KeywordCodes<ZCore::Z3DCore::UserExtFlags>(kUserExtFlags, 131, flags),
                                true);
}

void PCmdSetUserExtensionsFile::Print(std::ostream& out)
{
    out << "executing a SetUserExtensionsFile command\n";
    PrintLine(out, "    file_name         : ", fileName);
    PrintLine(out, "    flags             : ", flags);
    out.flush();
}
