/*
 * Prepares files for ANSYS batch runs: a macro that turns a database into a CDB file, a Workbench
 * deck edited to write its load steps, and a CDB file extended to solve them. The two functions
 * that yield a command line clear it first and fill it last, so an empty command means the
 * preparation failed. Deck edits keep a copy of the original, write the new text to a second file
 * and rename that over the deck.
 */
#include "solvers/ansys/AnsysInputConversion.h"

#include "solvers/ansys/AnsysFileIterator.h"

#include "base/FileOutput.h"
#include "base/Platform.h"
#include "femodel/FemWarning.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ZTools {

namespace {

namespace fs = std::filesystem;

// Load-step files are looked for up to this number.
constexpr int MaxLoadStepFiles = 9999;

// The base name goes into ANSYS commands unquoted (/FILNAME, RESUME,
// CDWRITE): only plain names of a length ANSYS accepts are let through.
bool PlainBaseName(const String& base)
{
    // From 1 to 32 letters, digits, '_', '.' or '-': "part-1.v2" passes, "my part" does not.
    bool plain = !base.IsEmpty() && base.Length() <= 32;
    for (const char* p = base.CStr(); plain && *p; ++p)
        plain = std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '.' || *p == '-';
    if (!plain)
        FemWarning("File name not usable in ANSYS commands: %s", base.CStr());
    return plain;
}

// The word must be given in lower case, since only the text is folded. It is matched as a prefix,
// so "solv" finds both "SOLVE" and "solv".
bool StartsWithLower(const char* text, const char* word)
{
    for (; *word; ++text, ++word) {
        if (*text == '\0' || std::tolower(static_cast<unsigned char>(*text)) != *word)
            return false;
    }
    return true;
}

void ReportCopy(const String& from, const String& to)
{
    const String description = String::FormatUnbounded("copy \"%s\"  \"%s\"", from.CStr(), to.CStr());
    FemWarning("Error executing: %s", description.CStr());
}

// "part.dat" with the tag: "part_orig_.dat".
String TaggedName(const String& fileName, const char* tag)
{
    return String::FormatUnbounded("%s%s.%s", fileName.PathWithoutExtension().CStr(), tag,
                                   fileName.PathExtension().CStr());
}

bool CopyFile(const String& from, const String& to)
{
    std::error_code error;
    fs::copy_file(fs::path(from.CStr()), fs::path(to.CStr()), fs::copy_options::overwrite_existing, error);
    if (!error)
        return true;
    ReportCopy(from, to);
    return false;
}

// The edited text replaces the file it came from; the edited file goes either way.
bool ReplaceWithEdited(const String& edited, const String& target)
{
    // The edited file lies beside its target, as TaggedName changes only the end of the name, so
    // the rename stays within one directory.
    std::error_code error;
    fs::rename(fs::path(edited.CStr()), fs::path(target.CStr()), error);
    if (!error)
        return true;
    ReportCopy(edited, target);
    fs::remove(fs::path(edited.CStr()), error);
    return false;
}

// Every line of the file that has a field, as it stands.
template <class Visit>
void ForEachLine(std::istream& in, const String& name, Visit&& visit)
{
    AnsysFileIterator lines(in, name);
    for (lines.Next(); lines.More(); lines.Next())
        visit(lines.Line());
}

// The edited file is synced before it takes the place of the one it came
// from; one that cannot be written whole goes, the original stays.
bool Finished(Platform::FileOutput& out, const String& name)
{
    if (out.Close(true))
        return true;
    std::error_code error;
    fs::remove(fs::path(name.CStr()), error);
    FemWarning("Error writing file: %s", name.CStr());
    return false;
}

} // namespace

// Writes dbconv.mac beside the database. For part.db the macro resumes part.db and writes
// part.cdb.
void AnsysDbToCdb(const String& dbFileName, const String& executable, const String& product, String& command)
{
    command = String();
    const String base = dbFileName.PathBaseName();
    if (!PlainBaseName(base))
        return;
    // A name equal to its own file name part has no directory; the macro then goes to the working
    // directory.
    const String directory = dbFileName.PathFileName() == dbFileName ? String() : dbFileName.PathDirectory();
    const fs::path macro = directory.IsEmpty() ? fs::path("dbconv.mac") : fs::path(directory.CStr()) / "dbconv.mac";
    const std::string name(base.CStr());
    const std::string text = "/BATCH,LIST\n/FILNAME,'" + name + "',0\nresum," + name + ",db\n/PREP7\ncdwrite,db," + name +
                             ",cdb\nFINI\n/EXIT,NOSAVE\n\n";
    // ANSYS runs the macro: whole, or the one before stays.
    if (!Platform::SaveFileWhole(String(macro.string().c_str()), text.data(), text.size())) {
        FemWarning("Error writing file: %s", macro.string().c_str());
        return;
    }
    command = String::FormatUnbounded("\"%s\" -b", executable.CStr());
    if (!product.IsEmpty())
        command += String::FormatUnbounded(" -p %s", product.CStr());
    // The macro and its output are named without a directory, so the command has to run in the
    // directory the macro was written to.
    command += " -i \"dbconv.mac\" -o \"dbconv.out\" ";
}

// Edits the deck so that a run writes the model and its load steps to files instead of solving,
// and gives the command for that run.
void AnsysPrepareWbDat(const String& datFileName, const String& executable, String& command)
{
    command = String();
    FemWarning("Editing .dat file to comment /eof,");
    FemWarning("turn off solve commands, and add lswrite");
    const String base = datFileName.PathBaseName();
    // The plain-name test covers the base name alone. The whole path goes into quoted arguments
    // below, which a quote or a line break in a directory name would break.
    if (!PlainBaseName(base) || std::strpbrk(datFileName.CStr(), "\"\r\n"))
        return;
    std::ifstream in(datFileName.CStr(), std::ios::binary);
    if (!in)
        return;
    if (!CopyFile(datFileName, TaggedName(datFileName, "_orig_")))
        return;
    const String edited = TaggedName(datFileName, "_edit_");
    {
        // The inner block ends the life of the output before the file is renamed.
        Platform::FileOutput out;
        out.Open(edited.CStr());
        int loadStep = 1;
        ForEachLine(in, datFileName, [&](const char* line) {
            if (StartsWithLower(line, "/eof")) {
                out << "!" << line << "\n";
            } else if (StartsWithLower(line, "_lsnum")) {
                out << "_lsnum=" << loadStep << "\n";
            } else if (StartsWithLower(line, "solv")) {
                // The model is written once, ahead of the first load step. A deck with two SOLVE
                // lines gets cdwrite and lswrite,1 at the first and lswrite,2 at the second, each
                // followed by the SOLVE line as a comment. An _lsnum line between them becomes
                // _lsnum=2, as the counter has already moved on.
                if (loadStep == 1)
                    out << "allsel,all,all\ncdwrite,db," << base.CStr() << ",cdb\n";
                out << "lswrite," << loadStep << "\n";
                ++loadStep;
                out << "!" << line << "\n";
            } else {
                out << line << "\n";
            }
        });
        if (!Finished(out, edited))
            return;
    }
    // Closed before the rename, because Windows does not replace a file that is still open.
    in.close();
    if (!ReplaceWithEdited(edited, datFileName))
        return;
    const String stem = datFileName.PathWithoutExtension();
    command = String::FormatUnbounded("\"%s\" -b -j %s -i \"%s.dat\" -o \"%s.out\"", executable.CStr(), base.CStr(),
                                      stem.CStr(), stem.CStr());
}

// Looks for the load-step files beside the CDB file and appends commands that read and solve each
// in turn. Without such files the CDB file is left untouched.
void AnsysAppendLoadStepInputs(const String& cdbFileName, List<String>& loadStepFiles)
{
    loadStepFiles.Clear();
    const String stem = cdbFileName.PathWithoutExtension();
    for (int n = 1; n <= MaxLoadStepFiles; ++n) {
        // Numbers have at least two digits: part.s01, part.s09, part.s10, part.s100. The first gap
        // ends the search, so with .s01 and .s03 only the first is used.
        const String candidate = n < 10 ? String::FormatUnbounded("%s.s%02d", stem.CStr(), n)
                                        : String::FormatUnbounded("%s.s%d", stem.CStr(), n);
        if (!std::ifstream(candidate.CStr()))
            break;
        loadStepFiles.Append(candidate);
    }
    if (loadStepFiles.Count() == 0)
        return;
    std::ifstream in(cdbFileName.CStr(), std::ios::binary);
    if (!in)
        return;
    if (!CopyFile(cdbFileName, TaggedName(cdbFileName, "_orig_")))
        return;
    const String edited = TaggedName(cdbFileName, "_edit_");
    {
        Platform::FileOutput out;
        out.Open(edited.CStr());
        bool finished = false;
        ForEachLine(in, cdbFileName, [&](const char* line) {
            out << line << "\n";
            // Assigned anew for each line, so that in the end it tells about the last one. A
            // FINISH in the middle of the file does not count, and the open processor is then left
            // by the line added below.
            finished = StartsWithLower(line, "fini");
        });
        if (!finished)
            out << "finish\n";
        // For part.s01 and part.s02 this writes /solu, /input,part.s01, solve, /input,part.s02,
        // solve and finish, each on its own line.
        out << "/solu\n";
        for (const String& file : loadStepFiles)
            out << "/input," << file.CStr() << "\nsolve\n";
        out << "finish\n";
        if (!Finished(out, edited))
            return;
    }
    in.close();
    ReplaceWithEdited(edited, cdbFileName);
}

} // namespace ZTools
