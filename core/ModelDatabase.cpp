// The model database (.zdb): its meta section and the whole file, written in
// one fixed order of house-format sections and read back section by section.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/Platform.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/SifHistParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackFaceNodes.h"
#include "records/CrackFrontIds.h"
#include "records/CrackGrowthData.h"
#include "records/CrackTraction.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/IntList.h"
#include "records/LoadStepMap.h"
#include "records/NastranCfcParams.h"
#include "records/SifCompParams.h"
#include "records/SifPath.h"
#include "records/TemplateNodes.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <locale>
#include <sstream>

namespace ZCore {

namespace {

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

// Written to the VERSION line of the meta section and also the highest number the reader accepts.
// Retained-mesh flags are adopted only from files below it, so raising it changes which files
// count as old there.
constexpr int kMetaVersion = 5;

// One table serves both directions, so a name that is written can be turned back into its code.
// The codes 2, 4 and 8 are also the values of meta.analysisType by which the contact record is
// chosen on saving.
struct SolverName {
    int code;
    const char* name;
};
const SolverName kSolverNames[] = {{4, "ABAQUS"}, {2, "ANSYS"}, {32, "TARMEK"}, {8, "NASTRAN"}, {16, "SIERRA"}};

// Gives nullptr for a code outside the table, 0 included; the meta writer then puts the word
// UNKNOWN.
const char* SolverNameOf(int code)
{
    for (const SolverName& entry : kSolverNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// Any name outside the table gives 0. That covers UNKNOWN too, so a model of type 0 comes back as
// type 0.
int SolverCodeOf(const String& name)
{
    for (const SolverName& entry : kSolverNames)
        if (name == entry.name)
            return entry.code;
    return 0;
}

/// The fields of the current line joined by single blanks.
String WholeLine(FileIterator& in)
{
    String text = in.Field(0);
    for (int i = 1; i < in.Peek(); ++i) {
        text += " ";
        text += in.Field(i);
    }
    return text;
}

bool IsClosing(FileIterator& in)
{
    // False at the end of the stream as well as on an ordinary line, so a loop that waits for the
    // closing line must test More() itself or it would not stop on a truncated file. A ")"
    // followed by more fields does not close a section.
    return in.More() && in.Peek() == 1 && in.Field(0) == ")";
}

/// Steps past lines up to and including the next ")" line (or the end).
void SkipToClosing(FileIterator& in)
{
    // Steps before it tests, so the line that is current on entry is never looked at. It stops on
    // the ")" itself, and the caller's own Next() then reaches the following section.
    for (in.Next(); in.More() && !IsClosing(in); in.Next()) {
    }
}

/// The three digits after "_STEP_" in a name as a step number; -1 when the
/// name has none.
int StepNumberIn(const String& name)
{
    const int at = name.Find("_STEP_");
    if (at < 0)
        return -1;
    // Skips the six characters of "_STEP_". A name that ends early is caught by the loop below,
    // since its terminator is not a digit: "a_STEP_01" gives -1, while "a_STEP_012" gives 12.
    const char* digits = name.CStr() + at + 6;
    for (int i = 0; i < 3; ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return -1;
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

/// The number (from 1) of the line the stream has read last, or is in the
/// middle of; 0 before the first. Counted again from the start, as it is only
/// asked for a failed read.
int LineAtStreamPosition(std::istream& stream)
{
    // After a failed read tellg() would answer -1, so the error state has to be cleared before the
    // position is asked for.
    stream.clear();
    const std::streamoff end = stream.tellg();
    if (end <= 0)
        return 0;
    stream.seekg(0);
    int line = 0;
    char last = '\n';
    for (std::streamoff at = 0; at < end && stream.get(last); ++at)
        if (last == '\n')
            ++line;
    return last == '\n' ? line : line + 1;
}

/// The step number of a step database: the three digits after "_STEP_" (in
/// any case) in the file's base name, found after its first character; -1
/// without. The folders the file is in have no say.
int DatabaseStepNumber(const String& fileName)
{
    // Upper-casing lets "Model_step_007.zdb" give 7. A base name that begins with "_STEP_" gives
    // -1, because the match must lie at index 1 or later.
    const String name = fileName.PathBaseName().Upper();
    return name.Find("_STEP_") >= 1 ? StepNumberIn(name) : -1;
}

// The detail is the key or word that did not fit. Raised inside a section's try block, this error
// is turned into a FileReadError by ReadZdbSections; raised outside one, it reaches the caller as
// 148.
[[noreturn]] void FormatError(const String& detail)
{
    throw ExceptionBase(148, detail);
}

} // namespace

// ---- Meta section ----

void Z3DCore::WriteZdbMeta(std::ostream& out)
{
    // The order of the first three entries is fixed, since the reader demands VERSION,
    // ORIG_MODEL_NAME and ORIG_MODEL_TYPE one after the other. The entries behind the extra files
    // may come in any order.
    const char* solver = SolverNameOf(origModelType);
    out << "Z3D_V" << zdbVersion.CStr() << "\n(\n";
    out << "VERSION: " << kMetaVersion << "\n";
    out << "ORIG_MODEL_NAME: " << origModelName.CStr() << "\n";
    // A bare key cannot be read back by older readers: type 0 has its word.
    out << "ORIG_MODEL_TYPE: " << (solver ? solver : "UNKNOWN") << "\n";
    // The count tells the reader how many of the following lines are file names and not keys.
    // Without extra files the key is left out, and the reader puts the line it looked at back.
    if (extraModelFiles.Count() > 0) {
        out << "EXTRA_MODEL_FILES: " << extraModelFiles.Count() << "\n";
        for (const ZTools::FileName& file : extraModelFiles)
            out << file.CStr() << "\n";
    }
    if (stateFlags & RetainLastFront)
        out << "RETAIN_LAST_FRONT: 1\n";
    // The key has no value: its presence alone sets the flag on reading.
    if (stateFlags & AutoCutSurfNotRetained)
        out << "AUTO_CUT_SURF_NOT_RETAINED: \n";
    if (defStepSize) {
        // A separate stream with the classic locale keeps the decimal point a period whatever the
        // global locale is, and leaves the locale of the output stream alone.
        std::ostringstream number;
        number.imbue(std::locale::classic());
        number << *defStepSize;
        out << "DEF_STEP_SIZE: " << number.str() << "\n";
    }
    out << ")\n";
}

void Z3DCore::ReadZdbMeta(std::istream& stream, const String& origName, const List<ZTools::FileName>& extraFiles,
                          String& version, bool& symmetryFound, String& symmetryName, int& symmetrySurfSet)
{
    // Reading restarts at the beginning with an iterator of its own, although the caller has
    // already taken the header line. Both iterators share the stream, so this reader must stop on
    // the closing line for the caller to go on with the next section.
    stream.clear();
    stream.seekg(0);
    FileIterator in(stream);
    in.Next();
    if (in.More()) {
        const String first = in.Field(0);
        // The version text is what follows the five characters "Z3D_V". With the header Z3DMETA it
        // stays as the caller passed it. A newer version here only logs a warning; the VERSION
        // number below is what decides whether the file is refused.
        if (std::strncmp(first.CStr(), "Z3D_V", 5) == 0) {
            version = String(first.CStr() + 5);
            if (ZTools::LeadingDouble(version.CStr()) > ZTools::LeadingDouble(zdbVersion.CStr()))
                ZTools::Logger::Instance().Warning(
                    ZTools::TextCatalog::Instance().TranslateC("Attempting to read version %s file with %s"),
                                                   version.CStr(), zdbVersion.CStr());
        }
    }
    in.Next();   // "("
    in.Next();
    if (in.Field(0) != "VERSION:")
        FormatError(in.Field(0));
    const int fileVersion = ZTools::LeadingInt(in.Field(1));
    // Accepts 1 to 5. A file with VERSION 6 ends here with error 149, which keeps an unsupported
    // version apart from the malformed layout reported as 148.
    if (fileVersion < 1 || fileVersion > kMetaVersion)
        throw ExceptionBase(149, in.Field(1));
    in.Next();
    if (in.Field(0) != "ORIG_MODEL_NAME:")
        FormatError(in.Field(0));
    // A name given by the caller replaces the stored one, but the line must still be there.
    // RestOfLine keeps a name that contains blanks in one piece.
    origModelName = origName.IsEmpty() ? in.RestOfLine() : origName;
    in.Next();
    if (in.Field(0) != "ORIG_MODEL_TYPE:")
        FormatError(in.Field(0));
    // A key without a value is accepted and means type 0.
    origModelType = in.Peek() > 1 ? SolverCodeOf(in.Field(1)) : 0;
    extraModelFiles = extraFiles;

    // Set when a nested loop has already taken the closing ")". Without it the key loop would read
    // on into the next section and reject its name as an unhandled entry.
    bool ended = false;
    // Version 2 may carry a single extra model name, which is read past and not kept. When the
    // line is something else it goes back, so that the key loop below sees it.
    if (fileVersion == 2) {
        in.Next();
        if (in.Field(0) != "EXTRA_MODEL_NAME:")
            in.PushBackLine();
    } else if (fileVersion >= 3) {
        in.Next();
        if (in.Field(0) == "EXTRA_MODEL_FILES:") {
            const int count = ZTools::LeadingInt(in.Field(1));
            for (int i = 0; i < count && in.More(); ++i) {
                in.Next();
                if (!in.More())
                    break;
                // Names from the file are taken only when the caller gave none. The lines are
                // stepped over either way, or the key loop would take a file name for a key.
                if (extraFiles.Count() == 0)
                    extraModelFiles.Append(ZTools::FileName(WholeLine(in)));
                ended = IsClosing(in);
            }
        } else {
            in.PushBackLine();
        }
    }

    // Collected apart from the core's state, because it depends on the file version whether the
    // flags are used at all.
    int retainFlags = 0;
    // Keys that are followed by a count and then that many lines. The lines are skipped and
    // nothing from them is kept; they are recognised only so that a file holding them can still be
    // opened.
    static const char* const countKeys[] = {"MATERIAL_FILTER:", "CS_FILTER:",        "BC_FILTER:",
                                            "GROUP_FILTER:",    "CONSTRAINT_FILTER:", "RESIDSURF_FILTER:",
                                            "TRIMMED_FRONTS:"};
    while (!ended) {
        in.Next();
        // The section has to end with its ")" line, so running out of input while a key is
        // expected is a format error.
        if (!in.More())
            FormatError("end of file");
        const String key = in.Field(0);
        if (key == ")" && in.Peek() == 1)
            break;
        const bool countKey = std::any_of(std::begin(countKeys), std::end(countKeys),
                                          [&](const char* name) { return key == name; });
        if (countKey) {
            const int count = ZTools::LeadingInt(in.Field(1));
            for (int i = 0; i < count && in.More(); ++i) {
                in.Next();
                ended = IsClosing(in);
            }
            if (!in.More())
                ended = true;
        } else if (key == "IGNORE_MAT_BDRY:" || key == "INVERT_RETAIN_MESH:") {
            // The single line after the key is skipped. Should it be the ")" already, the section
            // ends here.
            in.Next();
            ended = !in.More() || IsClosing(in);
        } else if (key == "RETAIN_MESH_FLAGS:") {
            // Field i, from 1 to 7, sets bit 12 + i. The fields "1 0 1" set bits 13 and 15, which
            // is 8192 + 32768 = 40960. Fields that are absent or not exactly "1" leave their bit
            // clear.
            for (int i = 1; i <= 7; ++i)
                if (i < in.Peek() && in.Field(i) == "1")
                    retainFlags |= 1 << (12 + i);
        } else if (key == "RETAIN_LAST_FRONT:") {
            if (in.Field(1) == "1")
                stateFlags |= RetainLastFront;
        } else if (key == "AUTO_CUT_SURF_NOT_RETAINED:") {
            stateFlags |= AutoCutSurfNotRetained;
        } else if (key == "SYMMETRY_CRACK:") {
            // The flaw does not exist yet at this point, so the values go out through the
            // reference parameters and are put on the flaw when FLAWSURF is read. An entry with
            // fewer than three fields is ignored.
            if (in.Peek() >= 3) {
                symmetryFound = true;
                symmetryName = in.Field(1);
                symmetrySurfSet = in.Field(2) == "SURF_SET" ? 1 : 0;
            }
        } else if (key == "DEF_STEP_SIZE:") {
            // The key without a number still makes the step size present, with the value 0, which
            // is different from a file that lacks the key.
            if (!defStepSize)
                defStepSize = 0.0;
            if (in.Peek() > 1)
                defStepSize = ZTools::LeadingDouble(in.Field(1).CStr());
        } else {
            // An unknown key refuses the file and is not skipped, because its number of lines
            // cannot be known. A key added to WriteZdbMeta therefore needs a branch here as well.
            ZTools::Logger::Instance().Error(ZTools::TextCatalog::Instance().TranslateC("Unhandled zdb entry: %s"),
                                             key.CStr());
            FormatError(key);
        }
    }
    // In a file of the current version the flags are parsed and dropped. In an older one they are
    // handed on only if at least one bit is set.
    if (fileVersion < kMetaVersion && retainFlags != 0)
        oldRetainFlags = retainFlags;
}

// ---- Submodel maps ----

void Z3DCore::WriteSubmodelMap(std::ostream& out, const ZTools::Dict<int, int>& map, const String& name)
{
    // An empty map leaves no section, so after reading it back the core gets no map from the file,
    // not an empty one.
    if (map.Count() == 0)
        return;
    out << name.CStr() << "\n(\n";
    int onLine = 0;
    for (const auto entry : map) {
        out << ' ' << entry.key << ' ' << entry.value;
        // Six pairs go on a line: eight pairs make one line of six and one of two.
        if (++onLine == 6) {
            out << '\n';
            onLine = 0;
        }
    }
    // Ends a partly filled line. Otherwise the ")" would join the last pairs and no longer be
    // recognised as the closing line.
    if (onLine > 0)
        out << '\n';
    out << ")\n";
}

void Z3DCore::ReadSubmodelMap(FileIterator& in, ZTools::Dict<int, int>& map)
{
    map.Clear();
    in.Next();   // "("
    in.Next();
    for (;;) {
        // The closing line has one field, which is odd, so a single test catches the regular end,
        // a broken pair and the end of the stream. Only the first of these returns; the others
        // throw with the line and its number.
        if (!in.More() || in.Peek() % 2 != 0) {
            if (IsClosing(in))
                return;
            // An odd field count, or the end before ")": the pair is incomplete.
            throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber());
        }
        for (int k = 0; k + 1 < in.Peek(); k += 2)
            map.Set(ZTools::LeadingInt(in.Field(k)), ZTools::LeadingInt(in.Field(k + 1)));
        in.Next();
    }
}

// ---- The whole file ----

void Z3DCore::WriteZdbSections(std::ostream& out, const String& fileName, const ZTools::AnalysisMeta& meta)
{
    // A zero-based index: four steps give 3. Without growth data it is 0, the same as for a single
    // step.
    const int lastStep = growthData && growthData->steps.Count() > 0 ? growthData->steps.Count() - 1 : 0;
    historySummary.Record(lastStep, fileName, 3, 0.0);

    WriteZdbMeta(out);
    historySummary.Write(out);
    meta.Write(out);
    // The core keeps a copy of the meta it has just written. The address test skips the copy when
    // the caller passed the core's own record.
    if (!analysisMeta)
        analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    if (analysisMeta.get() != &meta)
        *analysisMeta = meta;

    // Front ids, templates, SIF parameters and growth settings are saved only along with a flaw. A
    // core without one writes none of these sections, even if it holds the records.
    if (flawGeometry) {
        flawGeometry->Write(out);
        if (noCrackRegions.Count() > 0)
            std::cerr << "Need to save Trimmed Flaw!!!\n";
        if (crackFrontIds)
            crackFrontIds->Write(out);
        if (femModel) {
            // The template sections are derived anew from the current model, not from the records
            // read out of an earlier database. The coordinates are built from the node lists, so
            // the lists must be complete first.
            ZTools::TemplateNodes templates;
            GetFrontTemplates(*femModel, templates.fronts);
            if (templates.fronts.Count() > 0) {
                templates.Write(out);
                ZTools::TemplateNodeCoords coordinates;
                coordinates.Build(templates, *femModel);
                coordinates.Write(out);
            }
        }
        if (sifCompParams)
            sifCompParams->Write(out);
        if (growthParams)
            growthParams->Write(out, String());
        if (growthVariables)
            growthVariables->Write(out);
    }
    // Also rebuilt from the model at each save, and not tied to the presence of a flaw.
    if (femModel) {
        ZTools::CrackFaceNodes faceNodes;
        faceNodes.BuildFromModel(*femModel);
        faceNodes.Write(out);
    }
    if (crackTractions && crackTractions->tractions.Count() > 0)
        crackTractions->Write(out);
    // The crack-face contact record of the model's own solver.
    if (femModel && femModel->attrs.Has("crack_face_contact")) {
        // The choice goes by the analysis type of the meta being written, not by origModelType. At
        // most one record is written, and none if the core lacks the one that matches.
        if (meta.analysisType == 2 && ansysCfcParams)
            ansysCfcParams->WriteCfcParams(out);
        else if (meta.analysisType == 4 && abaqusCfcParams)
            abaqusCfcParams->Write(out);
        else if (meta.analysisType == 8 && nastranCfcParams)
            ZTools::WriteNastranCfcParams(out, *nastranCfcParams);
    }
    // Written only when the ANSYS options have initial strain switched on. The values are copied
    // into the file record because that type does the reading and writing of the section.
    if (meta.analysisType == 2 && ansysOptions && ansysOptions->initial_strain && ansysInitialStrain) {
        ZTools::AnsysInitialStrainFiles files;
        files.xyz_file = ansysInitialStrain->coordinateFile;
        files.strain_file = ansysInitialStrain->strainFile;
        files.xyz_format = ansysInitialStrain->coordinateFormat;
        files.strain_format = ansysInitialStrain->strainFormat;
        files.Write(out);
    }
    edgeExtractParams.Write(out);
    meshParams.Write(out);
    if (noCrackRegions.Count() > 0) {
        // The layout is checked strictly on reading: the VERSION key, the NUM_REGIONS key, then
        // exactly that many lines with one region each. Changes here have to be matched in
        // ReadZdbSections.
        out << "NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: " << noCrackRegions.Count() << "\n";
        for (int region : noCrackRegions)
            out << "    " << region << "\n";
        out << ")\n";
    }
    if (growthData && growthData->steps.Count() > 0)
        growthData->WriteSection(out);
    if (sifHistParams)
        sifHistParams->Write(out);
    if (sifPathData)
        sifPathData->Write(out);
    if (femUnits.word != 0)
        femUnits.Write(out, "FEM_UNITS");
    if (displayUnits.word != 0)
        displayUnits.Write(out, "DISPLAY_UNITS");
    if (submodelNodeMap)
        WriteSubmodelMap(out, *submodelNodeMap, "SUBMODEL_NODE_MAP");
    if (submodelElemMap)
        WriteSubmodelMap(out, *submodelElemMap, "SUBMODEL_ELEM_MAP");
    if (retainedNodes.Count() > 0) {
        // Sorts the core's own list in place, so saving also changes the order in which the core
        // holds the retained nodes.
        std::sort(retainedNodes.begin(), retainedNodes.end());
        ZTools::IntList::Write(retainedNodes, "RETAINED_NODES", out);
    }
    if (viewWrapper)
        viewWrapper->WriteViews(out);
    // Stream errors persist until cleared, so this one test after the flush also covers the writes
    // before it.
    out.flush();
    if (!out)
        throw BadFilename(fileName);
}

void Z3DCore::WriteZdbSections(const String& fileName, const ZTools::AnalysisMeta& meta)
{
    // The whole text is built in memory first. If a section throws while it is written, the file
    // on disk has not been touched and has not been registered as kept.
    std::ostringstream text;
    WriteZdbSections(text, fileName, meta);
    // A run that fails after this removes a database it made: it would name
    // results that are not there.
    KeptFiles::Keep(fileName, KeptFiles::Made);
    SaveFileWhole(fileName, text.str());
}

void Z3DCore::SaveFileWhole(const String& fileName, const std::string& bytes)
{
    // errno has to be read directly after the failed call; another call in between could overwrite
    // the cause.
    if (!ZTools::Platform::SaveFileWhole(fileName, bytes.data(), bytes.size()))
        ThrowSaveFailed(fileName, errno);
}

String Z3DCore::WriteTemporaryBeside(const String& fileName, const std::string& bytes)
{
    // The first half of a save in two steps: an empty name signals failure, otherwise the caller
    // passes the returned name to ReplaceByTemporary once it wants the target replaced.
    const String temporary = ZTools::Platform::WriteTemporaryBeside(fileName, bytes.data(), bytes.size());
    if (temporary.IsEmpty())
        ThrowSaveFailed(fileName, errno);
    return temporary;
}

void Z3DCore::ReplaceByTemporary(const String& temporary, const String& fileName)
{
    if (!ZTools::Platform::ReplaceByTemporary(temporary, fileName))
        ThrowSaveFailed(fileName, errno);
}

void Z3DCore::ReadZdbSections(std::istream& stream, const String& fileName)
{
    // An empty name and an empty list mean that the model names stored in the file are used.
    ReadZdbSections(stream, fileName, String(), List<ZTools::FileName>());
}

void Z3DCore::ReadZdbSections(std::istream& stream, const String& fileName, const String& origName,
                              const List<ZTools::FileName>& extraFiles)
{
    // A default step size absent from the file is absent after the open,
    // whatever the previous model had.
    defStepSize.reset();
    ZTools::Logger& log = ZTools::Logger::Instance();
    // Section readers come in two kinds. Those that take the iterator expect their header line
    // again, hence PushBackLine before them; those that take the stream start behind the header.
    // Mixing the two up would lose or repeat a line.
    FileIterator in(stream, fileName);
    bool metaRead = false;
    bool symmetryFound = false;
    String symmetryName;
    int symmetrySurfSet = 0;
    zdbFileVersion = String();

    // A section that cannot be read makes the whole database unreadable: the
    // user is told the file, the section and the line, and no half-read
    // record stays in the core.
    auto failed = [&](const char* section, const std::exception& error) {
        // The exception is returned and not thrown, so each catch block shows its own throw. The
        // type and number of the original error end here; its text survives only in the log.
        const String message = String("Error reading ") + section;
        log.Error("%s (%s, line %d: %s)", ZTools::TextCatalog::Instance().TranslateC(message.CStr()), fileName.CStr(),
                  LineAtStreamPosition(stream), error.what());
        ResetAnalysisState();
        stateFlags = 0;
        return FileReadError(fileName);
    };

    // Relies on each section reader stopping at its closing line, so that Next() lands on the
    // following section name.
    for (in.Next(); in.More(); in.Next()) {
        const String name = in.Field(0);
        const char* section = name.CStr();
        if (std::strncmp(section, "Z3D_V", 5) == 0 || name == "Z3DMETA") {
            // The meta reader starts over at the first line: a second header
            // would send the loop back to where it was.
            if (metaRead)
                FormatError(name);
            try {
                ReadZdbMeta(stream, origName, extraFiles, zdbFileVersion, symmetryFound, symmetryName,
                            symmetrySurfSet);
            } catch (const std::exception& error) {
                throw failed("Z3DMETA", error);
            }
            metaRead = true;
            continue;
        }

        // Remembered and raised after the try block, so that an unknown section is reported as
        // format error 148 with its name and not turned into a read failure of a known section.
        bool unknown = false;
        try {
            if (name == "CRACK_GROWTH_DATA") {
                growthData = std::make_unique<ZTools::CrackGrowthData>();
                ReadCrackGrowthDataSection(*growthData, stream);
                const int count = growthData->steps.Count();
                // Becomes -1 when the section holds no steps.
                currentCrackStep = count - 1;
                // The name is consulted only from two steps on. A missing number and a step 0 both
                // end as 0. The value is provisional: a step number in the database's file name
                // replaces it at the end.
                const int number = count >= 2 ? StepNumberIn(growthData->steps[-1].name) : -1;
                lastGrowthStep = number > 0 ? number : 0;
            } else if (name == "ANSYS_CFC_PARAMS") {
                // Items the section does not give keep the values the core holds.
                in.PushBackLine();
                if (!ansysCfcParams)
                    ansysCfcParams = std::make_unique<ZTools::AnsysContactOpts>();
                ansysCfcParams->ReadCfcParams(in);
            } else if (name == "ABAQUS_CFC_PARAMS") {
                in.PushBackLine();
                if (!abaqusCfcParams)
                    abaqusCfcParams = std::make_unique<ZTools::AbaqusContactOpts>();
                abaqusCfcParams->Read(in);
            } else if (name == "NASTRAN_CFC_PARAMS") {
                in.PushBackLine();
                if (!nastranCfcParams)
                    nastranCfcParams = std::make_unique<ZTools::NastranContactOpts>();
                ZTools::ReadNastranCfcParams(*nastranCfcParams, in);
            } else if (name == "ANSYS_INITIAL_STRAIN") {
                // Items the section does not give keep the values the core holds.
                if (!ansysInitialStrain)
                    ansysInitialStrain = std::make_unique<ZTools::AnsysInitialStrain>();
                // The record is filled with the core's values before the read because all four are
                // copied back afterwards; items absent from the section would otherwise be
                // replaced by the record's defaults.
                ZTools::AnsysInitialStrainFiles files;
                files.xyz_file = ansysInitialStrain->coordinateFile;
                files.strain_file = ansysInitialStrain->strainFile;
                files.xyz_format = ansysInitialStrain->coordinateFormat;
                files.strain_format = ansysInitialStrain->strainFormat;
                in.PushBackLine();
                files.Read(in);
                ansysInitialStrain->coordinateFile = files.xyz_file;
                ansysInitialStrain->strainFile = files.strain_file;
                ansysInitialStrain->coordinateFormat = files.xyz_format;
                ansysInitialStrain->strainFormat = files.strain_format;
            } else if (name == "GROWTHMETA" || name == "FATIGUEMETA" || name == "FLAWSURFMESH") {
                SkipToClosing(in);
            } else if (name == "MATERIALMETA" || name == "MATERIAL_DATA") {
                // SkipToClosing does not test the current line, so a ")" directly after the name
                // must be caught here. Otherwise the skip would swallow the next section.
                in.Next();
                if (in.More() && !IsClosing(in))
                    SkipToClosing(in);
            } else if (name == "GROWTH_CRITERION") {
                // Nothing is taken from this old section; it only makes sure that a parameter
                // record exists.
                if (!sifCompParams)
                    sifCompParams = std::make_unique<ZTools::SifCompParams>();
                SkipToClosing(in);
                log.Warning("%s", ZTools::TextCatalog::Instance().TranslateC("Skip old_growth_crit Load"));
            } else if (name == "SIERRA_ELEM_MAP") {
                in.Next();   // "("
                for (in.Next(); in.More() && !IsClosing(in); in.Next())
                    for (int i = 0; i < in.Peek(); ++i)
                        (void)ZTools::LeadingInt(in.Field(i));
            } else if (name == "HISTORY_SUMMARY") {
                historySummary.Read(stream);
            } else if (name == "STATICMETA") {
                analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
                in.PushBackLine();
                analysisMeta->Read(in);
            } else if (name == "FLAWSURF") {
                in.PushBackLine();
                flawGeometry = ZTools::FlawGeometry::ReadFlawSurf(in);
                // The state flags follow the content: a flaw section without patches or without
                // fronts does not set the corresponding flag.
                if (flawGeometry->patches.Count() > 0)
                    stateFlags |= InsertedFlaw;
                if (flawGeometry->fronts.Count() > 0)
                    stateFlags |= FlawFronts;
                // Works because the meta section is written ahead of the flaw, so the symmetry
                // entry has been read by now.
                if (symmetryFound) {
                    flawGeometry->symmetryFlag = true;
                    flawGeometry->symmetrySurfName = symmetryName;
                    flawGeometry->symmetrySurfType = symmetrySurfSet;
                }
                // Replaces whatever parameters the core held with a copy of the flaw's. A
                // TEMPLATE_PARAMS section that follows then finds them present and is dropped.
                templateParams = std::make_unique<ZTools::TemplateParams>(flawGeometry->templateParams);
            } else if (name == "CRACKFRONTIDS") {
                crackFrontIds = std::make_unique<ZTools::CrackFrontIds>();
                in.PushBackLine();
                crackFrontIds->ReadFrom(in);
            } else if (name == "TEMPLATENODES") {
                // Kept as the file's own record, apart from the templates that are derived from
                // the model on saving.
                zdbTemplateNodes = std::make_unique<ZTools::TemplateNodes>();
                in.PushBackLine();
                zdbTemplateNodes->Read(in);
            } else if (name == "TEMPLATENODECOORDS") {
                zdbTemplateCoords = std::make_unique<ZTools::TemplateNodeCoords>();
                zdbTemplateCoords->Read(stream);
            } else if (name == "CRACKFACENODES") {
                zdbCrackFaceNodes = std::make_unique<ZTools::CrackFaceNodes>();
                in.PushBackLine();
                zdbCrackFaceNodes->ReadFrom(in);
            } else if (name == "CRACK_TRACT_LIST") {
                // Read into a local first, so the core's list is exchanged only after the read has
                // succeeded.
                auto tractions = std::make_unique<ZTools::CrackTractionList>();
                tractions->Read(stream);
                crackTractions = std::move(tractions);
            } else if (name == "SIF_COMP_PARAMS") {
                sifCompParams = std::make_unique<ZTools::SifCompParams>();
                in.PushBackLine();
                sifCompParams->Read(in);
                // The flag is raised by the mere presence of the section.
                stateFlags |= SifsComputed;
            } else if (name == "GROWTH_PARAMS") {
                growthParams = std::make_unique<ZTools::GrowthParams>();
                in.PushBackLine();
                growthParams->Read(in);
                stateFlags |= GrowthParamsSet;
                // A load step map already held takes precedence. Otherwise the core gets a copy,
                // so it and the growth parameters each own their map.
                if (!loadStepMap && growthParams->loadStepMap)
                    loadStepMap = std::make_unique<ZTools::LoadStepMap>(*growthParams->loadStepMap);
            } else if (name == "GROWTH_VARIABLES") {
                growthVariables = std::make_unique<ZTools::GrowthVariables>();
                in.PushBackLine();
                growthVariables->Read(in);
            } else if (name == "TEMPLATE_PARAMS") {
                // Template parameters already held (from the flaw, or set
                // before the open) win: the section is read and dropped.
                auto params = std::make_unique<ZTools::TemplateParams>();
                in.PushBackLine();
                params->Read(in);
                if (!templateParams)
                    templateParams = std::move(params);
            } else if (name == "EDGE_EXTRACT_PARAMS") {
                edgeExtractParams.Read(stream);
            } else if (name == "MESH_PARAMS") {
                meshParams.Read(stream);
            } else if (name == "NO_CRACK_REGIONS") {
                noCrackRegions.Clear();
                in.Next();   // "("
                in.Next();
                if (in.Field(0) != "VERSION:")
                    FormatError(in.Field(0));
                in.Next();
                if (in.Field(0) != "NUM_REGIONS:")
                    FormatError(in.Field(0));
                const int count = ZTools::LeadingInt(in.Field(1));
                for (int i = 0; i < count; ++i) {
                    in.Next();
                    // Too few lines fail here, too many at the closing test below: NUM_REGIONS 2
                    // with three lines stops at the third. Both errors pass through the
                    // surrounding catch and reset the core.
                    if (!in.More() || IsClosing(in))
                        FormatError(")");
                    noCrackRegions.Append(ZTools::LeadingInt(in.Field(0)));
                }
                in.Next();
                if (!IsClosing(in))
                    FormatError(in.More() ? in.Field(0) : String(")"));
            } else if (name == "SIF_HIST_PARAMS") {
                sifHistParams = std::make_unique<ZTools::SifHistParams>();
                sifHistParams->Read(stream);
            } else if (name == "SIF_PATH_DATA") {
                sifPathData = std::make_unique<ZTools::SifPath>();
                in.PushBackLine();
                sifPathData->ReadFrom(in);
            } else if (name == "FEM_UNITS" || name == "UNITS") {
                // UNITS is accepted as another name for the section; saving writes FEM_UNITS.
                in.PushBackLine();
                femUnits.Read(in);
            } else if (name == "DISPLAY_UNITS") {
                in.PushBackLine();
                displayUnits.Read(in);
            } else if (name == "SUBMODEL_NODE_MAP") {
                submodelNodeMap = std::make_unique<ZTools::Dict<int, int>>();
                ReadSubmodelMap(in, *submodelNodeMap);
            } else if (name == "SUBMODEL_ELEM_MAP") {
                submodelElemMap = std::make_unique<ZTools::Dict<int, int>>();
                ReadSubmodelMap(in, *submodelElemMap);
            } else if (name == "RETAINED_NODES") {
                in.PushBackLine();
                ZTools::IntList::Read(retainedNodes, in);
            } else if (name == "SAVED_VIEWS") {
                viewWrapper->ReadViews(stream);
            } else {
                unknown = true;
            }
        } catch (const std::exception& error) {
            throw failed(section, error);
        }
        if (unknown)
            FormatError(name);
    }

    // Reached by an empty stream as well as by a file of valid sections without a header. Sections
    // may have been loaded by then, so the core is reset before error 150 is thrown.
    if (!metaRead) {
        ResetAnalysisState();
        stateFlags = 0;
        throw ExceptionBase(150, String());
    }
    const int stepNumber = DatabaseStepNumber(fileName);
    // The file name has the last word over the growth data: "job_STEP_004.zdb" sets 4, and
    // "_STEP_000" sets 0. Without such a number the value from the growth section stays.
    if (stepNumber >= 0)
        lastGrowthStep = stepNumber;
}

} // namespace ZCore
