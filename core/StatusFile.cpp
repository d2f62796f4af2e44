// How a batch run ends: the status file an outside driver reads, the exit
// words, and the file move that puts output files in place whole.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/Platform.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace ZCore {

namespace fs = std::filesystem;

namespace {

struct StopWord {
    int bit;
    const char* word;
};
// The growth stop reasons in the order they are written.
const StopWord kStopWords[] = {
    {0x40, "MAX_STEPS"}, {0x4, "KCRIT"}, {0x10, "THRESH"}, {0x80, "MAX_CYCLES"},
    {0x100, "MAX_TIME"}, {0x200, "MAX_DEPTH"}, {0x400, "HCF_THRESH"},
};

} // namespace

const char* Z3DCore::StatusWord(int exitCode)
{
    static const char* const words[] = {"SUCCESS", "ERROR_FILE_FORMAT", "ERROR_FILE_NAME",
                                        "ERROR_PARAMETER", "ERROR_PARSE", "ERROR_STATUS"};
    return exitCode >= 0 && exitCode <= 5 ? words[exitCode] : "";
}

void Z3DCore::ExitWithStatus(int statusCode, const ZTools::List<ZTools::String>& messageLines)
{
    const char* word = StatusWord(statusCode);
    if (ZTools::String(word) != "SUCCESS")
        ZTools::Logger::Instance().Error(ZTools::TextCatalog::Instance().TranslateC("Error: %s"), word);
    WriteStatusFile(word, messageLines);
}

void Z3DCore::Exit()
{
    ZTools::Logger::Instance().Info("Exit");
    ZTools::List<ZTools::String> words;
    for (const StopWord& stop : kStopWords)
        if (growthStopReasons & stop.bit)
            words.Append(stop.word);
    WriteStatusFile("SUCCESS", words);
}

void Z3DCore::WriteStatusFile(const ZTools::String& statusWord, const ZTools::List<ZTools::String>& messageLines)
{
    if (statusFileName.IsEmpty())
        return;
    std::string text = std::string(statusWord.CStr()) + "\n";
    for (const ZTools::String& line : messageLines)
        text += std::string(line.CStr()) + "\n";
    // Written whole beside the status file under a name of this process's own
    // and renamed over it: a reader never sees half a file, and the runs
    // whose status files share a directory never share a temporary file.
    if (!ZTools::Platform::SaveFileWhole(statusFileName, text.data(), text.size()))
        ZTools::Logger::Instance().Error(ZTools::TextCatalog::Instance().TranslateC("Cannot write status file %s"),
                                         statusFileName.CStr());
}

void Z3DCore::MoveFileReplacing(const ZTools::String& source, const ZTools::String& target)
{
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (ZTools::Platform::ReplaceFile(source.CStr(), target.CStr()))
        return;
    // Another file system: copy, then remove the source.
    std::error_code error;
    fs::copy_file(source.CStr(), target.CStr(), fs::copy_options::overwrite_existing, error);
    if (error) {
        ZTools::Logger::Instance().Error(catalog.TranslateC("Error: %d copying file %s to %s"), error.value(),
                                         source.CStr(), target.CStr());
        throw BadFilename(target);
    }
    fs::remove(source.CStr(), error);
    if (error)
        ZTools::Logger::Instance().Error(catalog.TranslateC("Error: %d deleting file %s"), error.value(),
                                         source.CStr());
}

void Z3DCore::WaitForVolumeMesh()
{
    std::cout << "Press ENTER to continue when the volume mesh is created..." << std::flush;
    std::cin.clear();
    // A bounded count: ignore() reads the largest streamsize as "no limit".
    std::cin.ignore(2147483647, '\n');
}

void Z3DCore::RecordModelType(int code)
{
    if (const char* word = ModelTypeWord(code))
        recorder.AddText("model_type", word);
}

} // namespace ZCore
