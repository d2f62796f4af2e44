/*
 * Builds the command line that starts an Abaqus job and can later swap the job name inside an
 * existing one. Both functions take the name from JobName, so a composed line and an adjusted line
 * agree on it.
 */
#include "solvers/abaqus/AbaqusCommandLine.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

namespace ZTools {

namespace {

// For a deck with base name "part" the result is "part", or "part_full" when a global model with
// extension "inp" is in use. The extension is compared exactly as spelled. The warn flag lets one
// caller report another extension and the other stay silent.
String JobName(const String& globalModelFile, const String& deckFile, bool useGlobalModel, bool warn)
{
    const String job = deckFile.PathBaseName();
    if (!useGlobalModel || globalModelFile.IsEmpty())
        return job;
    if (globalModelFile.PathExtension() == "inp")
        return job + "_full";
    if (warn)
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Global model file name %s not .inp file"),
                                   globalModelFile.CStr());
    return job;
}

} // namespace

void ComposeAbaqusCommandLine(const String& globalModelFile, const String& deckFile, AbaqusOutOptions& options)
{
    if (deckFile.IsEmpty()) {
        options.command = "";
        return;
    }
    // A launcher that already starts with a quote is taken as it is, which avoids doubled quotes.
    String line = options.executable.CStr()[0] == '"' ? options.executable : "\"" + options.executable + "\"";
    line += " job=";
    line += JobName(globalModelFile, deckFile, options.connect_global, true);
    if (options.num_procs > 1)
        line += String::Format(" cpus=%d", options.num_procs);
    if (!options.ask_delete)
        line += " ask_delete=NO";
    // Any value other than 0 and 1 adds neither switch.
    if (options.data_check == 1)
        line += " -interactive -datacheck ";
    else if (options.data_check == 0)
        line += " -interactive -analysis ";
    options.command = line;
}

void SetAbaqusJobName(String& commandLine, const String& globalModelFile, const String& deckFile,
                      bool useGlobalModel)
{
    if (commandLine.IsEmpty())
        return;
    const String job = JobName(globalModelFile, deckFile, useGlobalModel, false);
    const char* text = commandLine.CStr();
    String copy;
    const char* runStart = text;
    // Copies the text in pieces, with runStart marking the first character not yet copied. For
    // "abaqus job=old cpus=4" and the name "new" it takes "abaqus ", adds "job=new ", skips "old"
    // with its blank and finally appends "cpus=4".
    for (const char* p = text; *p;) {
        // The comparisons stop at the first mismatch, so the terminating null ends them before
        // anything behind it is read.
        if (p[0] == 'j' && p[1] == 'o' && p[2] == 'b' && p[3] == '=') {
            copy += String(runStart, static_cast<int>(p - runStart));
            copy += "job=";
            copy += job;
            copy += " ";
            p += 4;
            while (*p && *p != ' ')
                ++p;
            // The old blank is skipped because one was already added after the new name; keeping
            // it would double the gap.
            if (*p == ' ')
                ++p;
            runStart = p;
            continue;
        }
        ++p;
    }
    copy += runStart;
    commandLine = copy;
}

} // namespace ZTools
