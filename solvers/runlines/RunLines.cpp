#include "solvers/runlines/RunLines.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"

namespace ZTools {

namespace {

// A double quote or a line break would end the quoted executable or the
// command line early and let the rest of the text run as further arguments.
bool FitsCommandLine(const String& text)
{
    for (const char* p = text.CStr(); *p; ++p) {
        if (*p == '"' || *p == '\n' || *p == '\r')
            return false;
    }
    return true;
}

// The quoted executable, or false (the command emptied, a warning logged)
// when a text cannot be carried by the command line.
bool StartCommand(const String& modelPath, const AnalysisOptions& options, String& command)
{
    command = String();
    if (modelPath.IsEmpty())
        return false;
    for (const String* text : {&options.executable, &modelPath}) {
        if (!FitsCommandLine(*text)) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Cannot run a path holding a quote or a line break: %s"),
                                       text->CStr());
            return false;
        }
    }
    command = String("\"") + options.executable + "\"";
    return true;
}

bool UsesGlobalModel(const String& globalModel, const AnalysisOptions& options)
{
    return options.connect_global && !globalModel.IsEmpty();
}

} // namespace

void MakeTarmekCommand(const String& globalModel, const String& modelPath, TarmekOutOptions& options)
{
    String command;
    if (StartCommand(modelPath, options, command)) {
        String input = modelPath.PathWithoutExtension();
        if (UsesGlobalModel(globalModel, options))
            input += "_full";
        command += String(" -i ") + input;
    }
    options.command = command;
}

void MakeSierraCommand(const String& globalModel, const String& modelPath, SierraOutOptions& options)
{
    String command;
    if (StartCommand(modelPath, options, command)) {
        String input = modelPath.PathBaseName();
        if (UsesGlobalModel(globalModel, options)) {
            const String extension = globalModel.PathExtension();
            if (extension == "i" || extension == "fi")
                input += "_full";
            else
                Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Global model file name: %s not .i file"),
                                           globalModel.CStr());
        }
        command += String::FormatUnbounded("  -j %d adagio -i %s.i", options.num_procs, input.CStr());
    }
    options.command = command;
}

} // namespace ZTools
