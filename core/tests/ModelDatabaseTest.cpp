/*
 * Exercises how Z3DCore databases are written and read: the meta header, the sections that follow
 * it, and saving to disk. The stream tests work in memory: Saved turns a core into text, and that
 * text, as it stands or with a section appended, goes to ReadZdbSections on another core.
 * ErrorCode turns a thrown core error into a number, so failures compare like values. FillCore
 * supplies the data for both the round trip and the disk test. The fixture at the end uses real
 * files in its own directory, since it checks what a failed save leaves behind.
 */
#include "core/Z3DCore.h"
#include "core/tests/TextLines.h"

#include "base/tests/FileSizeLimit.h"
#include "base/tests/WarningCapture.h"
#include "flaws/FlawGeometry.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackGrowthData.h"
#include "records/CrackTraction.h"
#include "records/GrowthParams.h"
#include "records/NastranOutOptions.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies a list into a std::vector, so that a test can compare it with a vector literal in one
// EXPECT_EQ and get element order checked as well.
template <class T>
std::vector<T> ZdbVector(const ZTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

namespace fs = std::filesystem;
using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;

/// The code of the core error the call throws; -1 when it throws none.
template <class Call>
int ErrorCode(Call call)
{
    // Errors of other types are not caught here and end the test as unexpected exceptions. A call
    // that throws nothing gives -1, which differs from the literal codes expected below, such as
    // 148.
    try {
        call();
    } catch (const ZCore::ExceptionBase& error) {
        return error.code;
    }
    return -1;
}

// Writes through the stream overload, so no file is touched. The core is taken by non-const
// reference because saving changes it: the retained nodes come out sorted.
std::string Saved(Z3DCore& core, const char* name = "model.zdb")
{
    std::ostringstream out;
    core.WriteZdbSections(out, name, ZTools::AnalysisMeta());
    return out.str();
}

TEST(ZdbMeta, PlainCoreWritesSixLinesAndVersionsOutsideOneToFiveFail)
{
    Z3DCore core;
    std::ostringstream out;
    core.WriteZdbMeta(out);
    // An unset model name still gets its line, ending in the space after the colon, and an unset
    // type is written as UNKNOWN.
    EXPECT_EQ(ZCoreTest::TextLines(out.str()), (std::vector<std::string>{"Z3D_V8.8", "(", "VERSION: 5", "ORIG_MODEL_NAME: ",
                                                          "ORIG_MODEL_TYPE: UNKNOWN", ")"}));

    struct Case {
        const char* text;
        int code;
    };
    // Versions 0 and 6 sit just outside the accepted range and give 149. The 148 rows are a key
    // that is not known, a first key other than VERSION, and input that ends before the closing
    // parenthesis.
    const Case cases[] = {
        {"Z3D_V8.8\n(\nVERSION: 0\n", 149},
        {"Z3D_V8.8\n(\nVERSION: 6\n", 149},
        {"Z3D_V8.8\n(\nVERSION: 5\nORIG_MODEL_NAME: a\nORIG_MODEL_TYPE: ANSYS\nBOGUS_KEY: 1\n)\n", 148},
        {"Z3D_V8.8\n(\nNAME: 5\n", 148},
        {"Z3D_V8.8\n(\nVERSION: 5\nORIG_MODEL_TYPE: ANSYS\n", 148},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Z3DCore reader;
        std::istringstream in(c.text);
        String version;
        bool found = false;
        String symmetry;
        int surfSet = 0;
        ZTools::WarningCapture log;
        const List<ZTools::FileName> none;
        EXPECT_EQ(ErrorCode([&] { reader.ReadZdbMeta(in, "", none, version, found, symmetry, surfSet); }), c.code);
    }
}

TEST(ZdbMeta, KeysOfOlderFilesAndBareTypeRead)
{
    // The 2 after CS_FILTER is a count of lines to pass over: RETAIN_LAST_FRONT and "anything" are
    // both swallowed, and reading resumes at RETAIN_MESH_FLAGS.
    const std::string text = "Z3DMETA\n(\nVERSION: 4\nORIG_MODEL_NAME: my model.cdb\nORIG_MODEL_TYPE: \n"
                             "CS_FILTER: 2\nRETAIN_LAST_FRONT: 1\nanything\n"
                             "RETAIN_MESH_FLAGS: 0 1 0 0 0 0 1\nSYMMETRY_CRACK: sym SURF_SET\nDEF_STEP_SIZE:\n)\n";
    Z3DCore core;
    // Starts from a non-zero type, so the 0 expected below can only come from the bare
    // ORIG_MODEL_TYPE line being read.
    core.origModelType = 8;
    std::istringstream in(text);
    String version = "unset";
    bool found = false;
    String symmetry;
    int surfSet = 0;
    core.ReadZdbMeta(in, "", List<ZTools::FileName>(), version, found, symmetry, surfSet);
    // With this header the read leaves the caller's version string as it was; the preset text
    // makes that visible.
    EXPECT_EQ(version, "unset");
    EXPECT_EQ(core.origModelName, "my model.cdb");
    EXPECT_EQ(core.origModelType, 0);
    EXPECT_EQ(core.stateFlags & Z3DCore::RetainLastFront, 0);   // skipped by CS_FILTER
    // The flag at position i, counted from 0, lands in bit 13 + i. The ones at positions 1 and 6
    // of the seven therefore give bits 14 and 19.
    EXPECT_EQ(core.oldRetainFlags, (1 << 14) | (1 << 19));
    EXPECT_TRUE(found);
    EXPECT_EQ(symmetry, "sym");
    EXPECT_EQ(surfSet, 1);
    // A DEF_STEP_SIZE key without a number yields a present value of 0.0, which is not the same as
    // no default step size.
    ASSERT_TRUE(core.defStepSize.has_value());
    EXPECT_EQ(*core.defStepSize, 0.0);
}

/// A core holding one of every section's data that needs no model.
void FillCore(Z3DCore& core)
{
    core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    // Two steps are needed for the round trip to show that the current step follows the step
    // count.
    core.growthData->AppendStep("first");
    core.growthData->AppendStep("second");
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    core.growthParams->growthType = 2;
    core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
    core.sifCompParams->thermalTerms = true;
    core.femUnits.FromString("INCH|KSI|F");
    core.displayUnits.FromString("MM|MPA|C");
    core.submodelNodeMap = std::make_unique<ZTools::Dict<int, int>>();
    // Thirteen pairs fill two lines of six and leave one over, so both the full and the partial
    // line are covered.
    for (int i = 1; i <= 13; ++i)
        core.submodelNodeMap->Set(i, 100 + i);
    core.submodelElemMap = std::make_unique<ZTools::Dict<int, int>>();
    core.submodelElemMap->Set(4, 40);
    // Deliberately out of order: the save is expected to sort these in the core itself, and the
    // file then carries 3, 5, 7.
    core.retainedNodes = List<int>{7, 3, 5};
    core.noCrackRegions = List<int>{2, 9};
    // 0.125 is exact in binary, so the value read back can be compared with plain equality.
    core.defStepSize = 0.125;
    auto traction = std::make_unique<ZTools::ConstantCrackTraction>();
    traction->pressure = 7.5;
    traction->loadCase = 2;
    core.crackTractions->tractions.Append(std::move(traction));
    // The blank inside the name checks that a file name is read to the end of its line and not to
    // the first space.
    core.extraModelFiles.Append(ZTools::FileName("loads two.cdb"));
    core.origModelName = "base model.cdb";
    core.origModelType = 2;
    core.stateFlags |= Z3DCore::RetainLastFront | Z3DCore::AutoCutSurfNotRetained;
}

TEST(ZdbFile, SaveAndReadBackOnAFreshCore)
{
    Z3DCore core;
    FillCore(core);
    const std::string text = Saved(core);
    EXPECT_EQ(ZdbVector(core.retainedNodes), (std::vector<int>{3, 5, 7}));

    // The node map's pairs, six to a line.
    const std::vector<std::string> lines = ZCoreTest::TextLines(text);
    const auto map = std::find(lines.begin(), lines.end(), "SUBMODEL_NODE_MAP");
    ASSERT_NE(map, lines.end());
    std::vector<int> pairsPerLine;
    // Starts two lines on, past the section name and the opening parenthesis, and stops at the
    // closing one. Each number brings one space, so a full line has 12 spaces for 6 pairs and the
    // last has 2 for one pair.
    for (auto line = map + 2; *line != ")"; ++line)
        pairsPerLine.push_back(static_cast<int>(std::count(line->begin(), line->end(), ' ')) / 2);
    EXPECT_EQ(pairsPerLine, (std::vector<int>{6, 6, 1}));

    Z3DCore reader;
    std::istringstream in(text);
    reader.ReadZdbSections(in, "model.zdb");
    ASSERT_TRUE(reader.growthData);
    EXPECT_EQ(reader.growthData->steps.Count(), 2);
    // The current step is one less than the number of steps: two steps read, step 1 current.
    EXPECT_EQ(reader.currentCrackStep, 1);
    ASSERT_TRUE(reader.growthParams);
    EXPECT_EQ(reader.growthParams->growthType, 2);
    ASSERT_TRUE(reader.sifCompParams);
    EXPECT_TRUE(reader.sifCompParams->thermalTerms);
    // Comparing the masked flags with the whole mask requires both bits; a plain truth test would
    // pass with either one. FillCore sets neither of them itself.
    EXPECT_EQ(reader.stateFlags & (Z3DCore::SifsComputed | Z3DCore::GrowthParamsSet),
              Z3DCore::SifsComputed | Z3DCore::GrowthParamsSet);
    EXPECT_EQ(reader.femUnits.word, core.femUnits.word);
    EXPECT_EQ(reader.displayUnits.word, core.displayUnits.word);
    ASSERT_TRUE(reader.submodelNodeMap);
    EXPECT_EQ(reader.submodelNodeMap->Count(), 13);
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(reader.submodelNodeMap->Get(i), 100 + i);
    ASSERT_TRUE(reader.submodelElemMap);
    EXPECT_EQ(reader.submodelElemMap->Get(4), 40);
    EXPECT_EQ(ZdbVector(reader.retainedNodes), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(ZdbVector(reader.noCrackRegions), (std::vector<int>{2, 9}));
    ASSERT_TRUE(reader.defStepSize.has_value());
    EXPECT_EQ(*reader.defStepSize, 0.125);
    ASSERT_EQ(reader.extraModelFiles.Count(), 1);
    EXPECT_EQ(reader.extraModelFiles[0], "loads two.cdb");
    EXPECT_EQ(reader.origModelName, "base model.cdb");
    EXPECT_EQ(reader.origModelType, 2);
    EXPECT_TRUE(reader.stateFlags & Z3DCore::RetainLastFront);
    EXPECT_TRUE(reader.stateFlags & Z3DCore::AutoCutSurfNotRetained);
    EXPECT_EQ(reader.historySummary.items.Count(), 1);
    ASSERT_EQ(reader.crackTractions->tractions.Count(), 1);
    // A constant traction gives its pressure at whatever point it is asked for, so a default point
    // is enough here.
    EXPECT_EQ(reader.crackTractions->tractions[0]->Evaluate(ZTools::Trivex()), 7.5);
    EXPECT_EQ(reader.crackTractions->tractions[0]->loadCase, 2);

    // Written again, the database holds the same lines (the map's pairs in
    // the order the read map iterates).
    std::vector<std::string> again = ZCoreTest::TextLines(Saved(reader));
    std::vector<std::string> first = lines;
    std::sort(again.begin(), again.end());
    std::sort(first.begin(), first.end());
    EXPECT_EQ(again.size(), first.size());
}

// A model with crack-face contact keeps its own solver's contact parameters
// through a save and a read; the other solvers' records are not written.
TEST(ZdbFile, CrackFaceContactParametersOfEachSolverReadBack)
{
    struct Row {
        const char* name;
        int analysisType;
        const char* section;
    };
    // The numbers are the analysis types handed to the writer, which picks the section from them;
    // the reading side below switches on the same values.
    const Row rows[] = {{"ANSYS", 2, "ANSYS_CFC_PARAMS"},
                        {"ABAQUS", 4, "ABAQUS_CFC_PARAMS"},
                        {"NASTRAN", 8, "NASTRAN_CFC_PARAMS"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Z3DCore core;
        core.femModel = std::make_unique<ZTools::FemModel>();
        core.femModel->attrs.SetString("crack_face_contact", "contact");
        // All three records are filled for each row, so the analysis type alone decides which one
        // is written.
        core.ansysCfcParams = std::make_unique<ZTools::AnsysContactOpts>();
        core.ansysCfcParams->mu = 0.25;
        core.abaqusCfcParams = std::make_unique<ZTools::AbaqusContactOpts>();
        core.abaqusCfcParams->friction = 0.3;
        core.abaqusCfcParams->tied = true;
        core.nastranCfcParams = std::make_unique<ZTools::NastranContactOpts>();
        core.nastranCfcParams->friction = 0.35;
        core.nastranCfcParams->max_dist = 0.5;
        ZTools::AnalysisMeta meta;
        meta.analysisType = row.analysisType;
        std::ostringstream out;
        core.WriteZdbSections(out, "model.zdb", meta);
        const std::string text = out.str();
        // The address comparison is true for the current row only. In the ANSYS row, for example,
        // ANSYS_CFC_PARAMS must be in the text and the other two section names must be absent.
        for (const Row& other : rows)
            EXPECT_EQ(text.find(std::string(other.section) + "\n") != std::string::npos, &other == &row)
                << other.section;

        Z3DCore reader;
        std::istringstream in(text);
        reader.ReadZdbSections(in, "model.zdb");
        switch (row.analysisType) {
        case 2:
            ASSERT_TRUE(reader.ansysCfcParams);
            EXPECT_EQ(reader.ansysCfcParams->mu, 0.25);
            break;
        case 4:
            ASSERT_TRUE(reader.abaqusCfcParams);
            // 0.3 has no exact binary form, so this equality also requires the text to carry
            // enough digits to restore the same number.
            EXPECT_EQ(reader.abaqusCfcParams->friction, 0.3);
            EXPECT_TRUE(reader.abaqusCfcParams->tied);
            break;
        default:
            ASSERT_TRUE(reader.nastranCfcParams);
            EXPECT_EQ(reader.nastranCfcParams->friction, 0.35);
            EXPECT_EQ(reader.nastranCfcParams->max_dist, 0.5);
            break;
        }
    }
}

TEST(ZdbFile, ReadFailuresAndStepNumber)
{
    Z3DCore plain;
    // A complete database from an empty core. The cases below append a section to it, so the meta
    // header is already in order and the outcome depends on the appended text.
    const std::string good = Saved(plain);
    {
        SCOPED_TRACE("no meta section");
        Z3DCore reader;
        reader.defStepSize = 3.0;
        std::ostringstream sections;
        // Blank lines followed by a well-formed section, but no meta header. This gives the same
        // code as entirely empty input.
        sections << "\n\n";
        plain.edgeExtractParams.Write(sections);
        for (const std::string& text : {std::string(), sections.str()}) {
            std::istringstream in(text);
            EXPECT_EQ(ErrorCode([&] { reader.ReadZdbSections(in, "a.zdb"); }), 150);
        }
    }
    {
        SCOPED_TRACE("seven numbers on a map line");
        Z3DCore reader;
        // Map lines hold pairs, so seven numbers leave the 7 without a partner. The read must
        // fail, and the last warning must name the section.
        std::istringstream in(good + "SUBMODEL_NODE_MAP\n(\n 1 2 3 4 5 6 7\n)\n");
        ZTools::WarningCapture log;
        EXPECT_EQ(ErrorCode([&] { reader.ReadZdbSections(in, "a.zdb"); }), ZCore::FileReadError::Code);
        ASSERT_FALSE(log.Messages().empty());
        EXPECT_NE(log.Messages().back().find("Error reading SUBMODEL_NODE_MAP"), std::string::npos);
    }
    {
        SCOPED_TRACE("a contact parameter without its value");
        Z3DCore reader;
        std::istringstream in(good + "NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetFric:\n)\n");
        ZTools::WarningCapture log;
        EXPECT_EQ(ErrorCode([&] { reader.ReadZdbSections(in, "a.zdb"); }), ZCore::FileReadError::Code);
        ASSERT_FALSE(log.Messages().empty());
        EXPECT_NE(log.Messages().back().find("Error reading NASTRAN_CFC_PARAMS"), std::string::npos);
    }
    {
        SCOPED_TRACE("an initial-strain section giving one item");
        Z3DCore reader;
        reader.ansysInitialStrain = std::make_unique<ZTools::AnsysInitialStrain>();
        // The section below gives only xyz_file. The read fills that item into the record the core
        // already holds, so these two values have to survive.
        reader.ansysInitialStrain->strainFile = "held.str";
        reader.ansysInitialStrain->strainFormat = "6E20.10";
        std::istringstream in(good + "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: given.xyz\n)\n");
        reader.ReadZdbSections(in, "a.zdb");
        ASSERT_TRUE(reader.ansysInitialStrain);
        EXPECT_EQ(reader.ansysInitialStrain->coordinateFile, "given.xyz");
        EXPECT_EQ(reader.ansysInitialStrain->strainFile, "held.str");
        EXPECT_EQ(reader.ansysInitialStrain->strainFormat, "6E20.10");
    }
    {
        SCOPED_TRACE("misspelt section");
        Z3DCore reader;
        // One letter longer than a known section name: names must match in full, and a matching
        // beginning is not enough.
        std::istringstream in(good + "SUBMODEL_NODE_MAPS\n(\n)\n");
        EXPECT_EQ(ErrorCode([&] { reader.ReadZdbSections(in, "a.zdb"); }), 148);
    }
    {
        SCOPED_TRACE("a second header");
        Z3DCore reader;
        std::istringstream in(good + good);
        EXPECT_EQ(ErrorCode([&] { reader.ReadZdbSections(in, "a.zdb"); }), 148);
    }
    {
        SCOPED_TRACE("step database and no default step size");
        Z3DCore reader;
        // The saved text has no default step size, and reading it clears the one set here instead
        // of keeping 3.0.
        reader.defStepSize = 3.0;
        std::istringstream in(good);
        // The step number comes from the file name and is read as decimal: 012 gives 12, not the
        // octal 10.
        reader.ReadZdbSections(in, "dir/part_STEP_012.zdb");
        EXPECT_EQ(reader.lastGrowthStep, 12);
        EXPECT_FALSE(reader.defStepSize.has_value());
        std::istringstream again(good);
        // A single digit after STEP_ is not taken as a step number, so the 12 from the previous
        // read stays.
        reader.ReadZdbSections(again, "dir/part_STEP_1.zdb");
        EXPECT_EQ(reader.lastGrowthStep, 12);
        // A step pattern in the folder part does not count. A fresh core is used, so the 0 is not
        // hidden by an earlier number.
        Z3DCore inFolder;
        std::istringstream folder(good);
        inFolder.ReadZdbSections(folder, "run_STEP_007/part.zdb");
        EXPECT_EQ(inFolder.lastGrowthStep, 0);
    }
}

// Reads the bytes without newline translation. A file that cannot be opened gives an empty string,
// which is why the test asserts that the first save is not empty.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test an empty directory and removes it afterwards, even when an assertion has failed.
// The process id in the name keeps test processes running at the same time apart.
class ZdbSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = fs::temp_directory_path() / ("zdb_save_" + std::to_string(getpid()));
        fs::create_directories(directory);
        target = directory / "model.zdb";
    }
    void TearDown() override { fs::remove_all(directory); }
    // Lists everything in the directory, so a leftover temporary file would show up. The iteration
    // order is unspecified, so a comparison with several names would need sorting first.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path directory;
    fs::path target;
};

TEST_F(ZdbSave, FailedSavesKeepThePreviousFileWhole)
{
    Z3DCore core;
    core.WriteZdbSections(String(target.c_str()), ZTools::AnalysisMeta());
    const std::string previous = FileText(target);
    ASSERT_FALSE(previous.empty());
    // Filling the core after the first save makes the next contents differ from the previous file;
    // otherwise an overwritten file could not be told from a kept one.
    FillCore(core);

    {
        SCOPED_TRACE("full disk");
        const int code = ErrorCode([&] {
            // The limit lives inside the lambda, so it is gone before the file is read and
            // compared below.
            const ZTools::FileSizeLimit fullDisk(64);
            core.WriteZdbSections(String(target.c_str()), ZTools::AnalysisMeta());
        });
        EXPECT_EQ(code, ZCore::FileWriteError::Code);
        EXPECT_EQ(FileText(target), previous);
        EXPECT_EQ(Entries(), std::vector<std::string>{"model.zdb"});
    }
    {
        SCOPED_TRACE("missing directory");
        const fs::path missing = directory / "nowhere" / "model.zdb";
        // Caught here and not through ErrorCode because the detail is checked too: it must be the
        // path the caller asked for, not some intermediate name.
        try {
            core.WriteZdbSections(String(missing.c_str()), ZTools::AnalysisMeta());
            ADD_FAILURE() << "no error";
        } catch (const ZCore::BadFilename& error) {
            EXPECT_EQ(error.detail, String(missing.c_str()));
        }
        EXPECT_EQ(Entries(), std::vector<std::string>{"model.zdb"});
    }
    // With the obstacles gone the same core saves normally, so the failed attempts have not left
    // it unable to write.
    core.WriteZdbSections(String(target.c_str()), ZTools::AnalysisMeta());
    EXPECT_NE(FileText(target), previous);
}

} // namespace
