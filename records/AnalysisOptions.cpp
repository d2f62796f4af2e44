#include "records/AnalysisOptions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZTools {

namespace {

// Whether the file can be written, without changing it: an existing file is
// opened for appending and closed unwritten; a missing one is created and
// removed again (only when this call created it).
bool CanWriteWithoutChange(const char* path)
{
    int file = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (file >= 0) {
        ::close(file);
        return true;
    }
    if (errno != ENOENT)
        return false;
    file = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0)
        return false;
    ::close(file);
    ::unlink(path);
    return true;
}

// Whether the path names a file that can be opened for reading; a directory
// opens but holds no model, so it does not count.
bool CanReadFile(const char* path)
{
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status {};
    const bool readable = ::fstat(file, &status) == 0 && !S_ISDIR(status.st_mode);
    ::close(file);
    return readable;
}

} // namespace

std::unique_ptr<AnalysisOptions> AnalysisOptions::Clone() const
{
    return std::make_unique<AnalysisOptions>(*this);
}

void AnalysisOptions::SetDefaults()
{
    *this = AnalysisOptions();
}

bool AnalysisOptions::CheckWritableRunFiles(const String& fileName, const char* deckExtension,
                                            AnalysisFileReporter& reporter) const
{
    const String base = fileName.PathWithoutExtension();
    const String deck = base + deckExtension;
    if (!CanWriteWithoutChange(deck)) {
        reporter.AnalysisFileError(deck);
        return false;
    }
    const String database = base + ".zdb";
    if (!CanWriteWithoutChange(database)) {
        reporter.AnalysisFileError(database);
        return false;
    }
    return true;
}

bool AnalysisOptions::CheckGlobalModelAndTractions(AnalysisFileReporter& reporter)
{
    if (!connect_global) {
        global_model = "";
    } else if (!CanReadFile(global_model)) {
        reporter.AnalysisFileError(global_model);
        return false;
    }
    // Missing traction files only warn; the run goes on.
    if (cface_tract)
        reporter.CheckCrackTractionFiles();
    return true;
}

} // namespace ZTools
