/*
 * Builds and later adapts the command line that runs ANSYS in batch mode on a model file.
 * AnsysJobCommand composes it from the run options, while AnsysUpdateCommandFiles changes only the
 * input and output arguments of an existing text, so hand edits elsewhere survive. Both reject an
 * unquotable name before composing anything and derive the deck and listing names from one base,
 * so the two differ only in extension.
 */
#include "solvers/ansys/AnsysJobCommand.h"

#include "femodel/FemWarning.h"

#include <cstring>

namespace ZTools {

namespace {

// Whether a file name can stand between the double quotes of a command argument.
bool QuotableFileName(const String& name)
{
    // Spaces are allowed because the arguments are quoted; a double quote, carriage return or line
    // feed would end the argument or the command early.
    if (std::strpbrk(name.CStr(), "\"\r\n") == nullptr)
        return true;
    FemWarning("File name not usable in the ANSYS command: %s", name.CStr());
    return false;
}

// The model file's name as the command gives it, without its extension.
String CommandBase(const String& modelFileName, bool includePath)
{
    return includePath ? modelFileName.PathWithoutExtension() : modelFileName.PathBaseName();
}

String QuotedArgument(const char* option, const String& base, const char* extension)
{
    return String::FormatUnbounded("%s \"%s%s\"", option, base.CStr(), extension);
}

// Copies the command from `position` on, replacing the argument that starts
// there (the option and its value up to the end word and a closing quote).
int SkipOldArgument(const char* command, int position, const char* endWord)
{
    // For -i "a.cdb" -b with position 3, the end word starts at 5, the closing quote stands at 9
    // and the result is 10, the space before -b.
    const int length = static_cast<int>(std::strlen(command));
    const int wordLength = static_cast<int>(std::strlen(endWord));
    for (int k = position; k + wordLength <= length; ++k) {
        if (std::strncmp(command + k, endWord, wordLength) != 0)
            continue;
        // The end word counts only where the argument ends: in a.cdb2.cdb the first match is
        // followed by 2, so the search goes on to the second.
        const char after = command[k + wordLength];
        if (after == '"')
            return k + wordLength + 1;
        if (after == ' ' || after == '\0')
            return k + wordLength;
    }
    return length;
}

} // namespace

void AnsysJobCommand(const String& modelFileName, AnsysOutOptions& options)
{
    // Cleared first, so an early return cannot leave the command of an earlier model file.
    options.command = String();
    if (modelFileName.IsEmpty() || !QuotableFileName(modelFileName))
        return;
    const String base = CommandBase(modelFileName, options.include_path);
    String command;
    if (options.executable.CStr()[0] == '"')
        command += options.executable;
    else
        command += String::FormatUnbounded("\"%s\"", options.executable.CStr());
    command += " -b";
    if (!options.license.IsEmpty())
        command += String::FormatUnbounded(" -p %s", options.license.CStr());
    if (options.total_mem > 0)
        command += String::Format(" -m %d", options.total_mem);
    if (options.db_mem > 0)
        command += String::Format(" -db %d", options.db_mem);
    if (options.num_procs > 1)
        command += String::Format(" -np %d", options.num_procs);
    if (options.use_mpi) {
        command += " -dis";
        static const char* const kLibraries[] = {"", " -mpi pcmpi", " -mpi intelmpi", " -mpi openmpi"};
        // Only 1 to 3 add an -mpi option; any other value leaves the choice of library to ANSYS.
        if (options.mpi_lib >= 1 && options.mpi_lib <= 3)
            command += kLibraries[options.mpi_lib];
    } else {
        command += " -smp";
    }
    if (options.add_usercmd)
        command += String(" ") + options.usercmd;
    if (options.set_jobname > 0) {
        // The value 1 takes the same base as the files, path included when include_path is set; a
        // larger value takes the user's name, or "file" when that is empty.
        const String jobName = options.set_jobname == 1 ? base
                               : options.jobname.IsEmpty() ? String("file")
                                                           : options.jobname;
        command += String(" -j ") + jobName;
    }
    command += String(" ") + QuotedArgument("-i", base, ".cdb");
    command += String(" ") + QuotedArgument("-o", base, ".out");
    options.command = command;
}

void AnsysUpdateCommandFiles(String& command, bool includePath, const String& modelFileName)
{
    if (command.IsEmpty())
        return;
    if (!QuotableFileName(modelFileName)) {
        command = String();
        return;
    }
    const String base = CommandBase(modelFileName, includePath);
    const String input = QuotedArgument("-i", base, ".cdb");
    const String output = QuotedArgument("-o", base, ".out");
    // This points into command, so the result grows in a separate string and replaces command only
    // after the scan.
    const char* text = command.CStr();
    const int length = command.Length();
    String updated;
    bool hasOutput = false;
    for (int k = 0; k < length;) {
        if (std::strncmp(text + k, "-i ", 3) == 0) {
            updated += input;
            updated += " ";
            k = SkipOldArgument(text, k + 3, ".cdb");
        } else if (std::strncmp(text + k, "-o ", 3) == 0) {
            updated += output;
            updated += " ";
            hasOutput = true;
            k = SkipOldArgument(text, k + 3, ".out");
        } else {
            updated += String(text[k]);
            ++k;
        }
    }
    if (!hasOutput)
        updated += String(" ") + output;
    command = updated;
}

} // namespace ZTools
