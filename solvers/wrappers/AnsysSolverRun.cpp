/*
 * Runs an ANSYS job as an outside program and deals with the files it leaves on disk. RunSolver
 * writes the command file, runs the command in the job's directory, reads the process count and
 * the job name back out of the command text, checks the listing or the volume mesh, and last
 * deletes the scratch files. The check has to come before the deletion, because the listing can
 * itself be among the names that ScratchFiles builds. Nothing is kept between calls; the steps are
 * linked only by arguments and by file names derived from the job base.
 */
#include "solvers/wrappers/AnsysWrapper.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

/// The integer value of a field as atoi reads it.
int IntOf(const String& text)
{
    return std::atoi(text.CStr());
}

/// The text after `option` up to the next blank; `endsLine` is set when no
/// blank follows.
String OptionValue(const String& command, const char* option, bool& endsLine)
{
    // The caller must already have found the option, since a position of -1 is not checked here.
    // In "-np 4 -b" the rest is "4 -b", its blank is at 1 and the value is "4"; if the command
    // ends in "-np 4", the whole rest is the value and endsLine is true.
    const int at = command.Find(option);
    const String rest = command.Substring(at + static_cast<int>(std::char_traits<char>::length(option)));
    const int blank = rest.Find(' ');
    endsLine = blank < 0;
    return endsLine ? rest : rest.Substring(0, blank);
}

/// Whether a listing line reports that ANSYS failed: a licence error, or an
/// error-message count above zero.
bool IsFailureLine(const List<String>& fields)
{
    auto upper = [&](int i) { return fields[i].Upper(); };
    if (fields.Count() >= 4 && upper(0) == "ANSYS" && upper(1) == "LICENSE" && upper(2) == "MANAGER" &&
        upper(3) == "ERROR:")
        return true;
    // "NUMBER OF ERROR MESSAGES ENCOUNTERED= 2" has six fields. The fifth is compared on its first
    // 11 letters, so the equals sign does no harm, and the sixth gives 2, a failure; 0 would not
    // be one. The count is tested first so that fields[5] exists.
    return fields.Count() >= 6 && upper(0) == "NUMBER" && upper(1) == "OF" && upper(2) == "ERROR" &&
           upper(3) == "MESSAGES" && upper(4).Substring(0, 11) == "ENCOUNTERED" && IntOf(fields[5]) > 0;
}

/// Throws 201 at the first failure line of the listing; a listing that does
/// not open is not checked.
void ScanListing(const String& jobBase)
{
    String name = jobBase + ".out";
    std::ifstream in(name.CStr());
    // The "_full" listing is only tried when the plain one does not open. The name is changed
    // along with it, so the exception below names the file that was really read.
    if (!in) {
        name = jobBase + "_full.out";
        in.open(name.CStr());
    }
    if (!in)
        return;
    if (AnsysWrapper::ListingReportsFailure(in))
        throw ExceptionBase(201, "ANSYS error; see " + name);
}

/// Warns when the volume meshing left no mesh or no ten-node tetrahedra.
void CheckVolumeMesh(const String& jobPath)
{
    const String directory = jobPath.PathDirectory();
    const String name = directory.IsEmpty() ? String("volume_mesh_from_surface_mesh.cdb")
                                            : directory + "/volume_mesh_from_surface_mesh.cdb";
    std::ifstream in(name.CStr());
    if (!in) {
        ZTools::Logger::Instance().Warning("ANSYS volume_mesh_from_surface_mesh.cdb not created");
        return;
    }
    bool inBlock = false;
    std::string line;
    while (std::getline(in, line)) {
        const List<String> fields = String(line.c_str()).SplitWhitespace();
        // Element lines count only after an EBLOCK header. The first one with more than ten fields
        // and 10 in the ninth ends the check without a warning.
        if (fields.Count() > 0 && fields[0].Substring(0, 6).Upper() == "EBLOCK")
            inBlock = true;
        if (inBlock && fields.Count() > 10 && IntOf(fields[8]) == 10)
            return;
    }
    ZTools::Logger::Instance().Warning("ANSYS volume meshing failed to create tet elements");
}

} // namespace

bool AnsysWrapper::ListingReportsFailure(std::istream& listing)
{
    // Reading stops at the first failure line, so the stream is not rewound or read to its end. An
    // empty listing reports no failure.
    std::string line;
    while (std::getline(listing, line))
        if (IsFailureLine(String(line.c_str()).SplitWhitespace()))
            return true;
    return false;
}

List<String> AnsysWrapper::ScratchFiles(const String& jobBase, const String& deleteList, int processCount,
                                        bool jobNameGiven, const String& jobName)
{
    List<String> extensions;
    for (const String& item : deleteList.Split(',')) {
        if (item.Upper() == "OUT")
            extensions.Append(item);
        else
            extensions.Append("." + TrimBlanks(item));
    }
    extensions.Append(".r0??");
    extensions.Append(".DSP");

    const String& b = jobBase;
    // A base that already ends in "_full" gets no second suffix here. Base "job" with ".db" gives
    // job.db, job.DB, job_full.db and job_full.DB; base "job_full" gives only the first two forms.
    const bool fullBase = b.Length() >= 5 && b.Substring(b.Length() - 5) == "_full";
    List<String> names;
    for (const String& e : extensions) {
        names.Append(b + e);
        names.Append(b + e.Upper());
        if (!fullBase) {
            names.Append(b + "_full" + e);
            names.Append(b + "_full" + e.Upper());
        }
    }
    if (processCount <= 1)
        return names;

    // The per-process listings ANSYS names after the job name it was given
    // are written where it ran: the job's directory.
    const String directory = b.PathDirectory();
    const String j = (directory.IsEmpty() ? String() : directory + "/") +
                     (jobNameGiven && !jobName.IsEmpty() ? jobName : String("file"));
    // Process numbers start at 0: a count of 2 with base "run" covers run0, run_0 and run_full0,
    // then the same names with 1.
    for (int p = 0; p < processCount; ++p) {
        const String i(p);
        for (const String& e : extensions) {
            names.Append(b + i + e);
            names.Append(b + "_full" + i + e);
            names.Append(b + "_" + i + e);
            names.Append(b + "_" + "_full" + i + e);
        }
        names.Append(b + i + ".rst");
        names.Append(b + "_full" + i + ".rst");
        names.Append(b + i + ".out");
        names.Append(b + "_full" + i + ".out");
        names.Append(b + "_" + i + ".rst");
        names.Append(b + "_" + "_full" + i + ".rst");
        names.Append(b + "_" + i + ".out");
        names.Append(b + "_" + "_full" + i + ".out");
        for (const char* e : {".err", ".log", ".out"})
            names.Append(j + i + e);
        for (const char* e : {".err", ".log", ".out"})
            names.Append(j + "_" + i + e);
    }
    return names;
}

bool AnsysWrapper::RunSolver(const String& command, const String&, const String& baseName, bool fileOnly,
                             bool deleteFiles, String deleteList, bool checkOutput, bool volumeMesh)
{
    const String jobBase = baseName.PathWithoutExtension();
    WriteCommandFile(baseName, command);
    if (fileOnly)
        return false;
    try {
        // A command that fails with an ExceptionBase gives the same false as a file-only call, and
        // neither the listing check nor the deletion takes place.
        RunCommandInDir(baseName, command, String());
    } catch (const ExceptionBase&) {
        return false;
    }

    bool distributed = command.Find("-dis ") >= 0;
    int processCount = 1;
    bool endsLine = false;
    if (command.Find("-np ") >= 0) {
        processCount = IntOf(OptionValue(command, "-np ", endsLine));
        if (processCount > 1)
            distributed = true;
    }
    const bool jobNameGiven = command.Find("-j ") >= 0;
    String jobName;
    if (jobNameGiven) {
        jobName = OptionValue(command, "-j ", endsLine);
        // A job name that runs to the end of the command is dropped; ScratchFiles then uses "file"
        // in its place.
        if (endsLine)
            jobName = String();
    }

    // An error found in the listing throws out of RunSolver at this point, so the scratch files of
    // a failed job stay on disk.
    if (checkOutput) {
        if (volumeMesh)
            CheckVolumeMesh(baseName);
        else
            ScanListing(jobBase);
    }

    if (baseName.PathBaseName().Length() > 32) {
        ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
        ZTools::Logger::Instance().Warning("%s", catalog.TranslateC("ANSYS file names > 32 chars are truncated"));
        ZTools::Logger::Instance().Warning("%s",
                                           catalog.TranslateC("Extraneous files might not be deleted automatically"));
    }

    if (deleteFiles) {
        if (!distributed) {
            // The command did not ask for several processes, but a results file of process 0 shows
            // that there were some. Their number is unknown, so names for processes 0 to 3 are
            // tried.
            for (const char* middle : {"0", "_0", "_full0", "_full_0"}) {
                if (std::ifstream((jobBase + middle + ".rst").CStr())) {
                    processCount = 4;
                    break;
                }
            }
        }
        DeleteFiles(ScratchFiles(jobBase, deleteList, processCount, jobNameGiven, jobName));
    }
    return true;
}

} // namespace ZCore
