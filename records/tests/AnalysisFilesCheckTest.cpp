/*
 * Runs CheckAnalysisFiles of five solver option records against real files in temporary
 * directories. A table hides the record types behind one function type, so the same scenarios can
 * loop over the solvers. Each run gets a reporter that stores the file names reported to it, and
 * the tests compare these, the result and the files left on disk with what they expect.
 */
#include "base/tests/TestFiles.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using ZTools::AnalysisFileReporter;
using ZTools::String;

namespace {

// Records what the check reports instead of showing it.
class RecordingReporter : public AnalysisFileReporter {
public:
    // Copies the name into a std::string for later comparison. The false answer is fixed, and the
    // tests expect the check itself to fail after such a report.
    bool AnalysisFileError(const String& name) override
    {
        errors.push_back(name.CStr());
        return false;
    }
    bool CheckCrackTractionFiles() override
    {
        ++tractionChecks;
        return tractionFilesPresent;
    }

    std::vector<std::string> errors;
    int tractionChecks = 0;
    // The answer given to the check's question about traction files; a test sets it to false to
    // play the missing case.
    bool tractionFilesPresent = true;
};

using PrepareOptions = std::function<void(ZTools::AnalysisOptions&)>;

struct CheckOutcome {
    bool passed;
    // Copied out because the record lives only inside the check function.
    std::string globalModel;   // the record's global model after the check
};

// Runs the check of one record type on a record prepared by the caller.
using FileCheck = std::function<CheckOutcome(const String& fileName, RecordingReporter&, const PrepareOptions&)>;

template <class Options>
FileCheck CheckOf()
{
    return [](const String& fileName, RecordingReporter& reporter, const PrepareOptions& prepare) {
        // A fresh record per call, so no setting carries over. The caller's function sees it as
        // the base class and can set only what AnalysisOptions offers.
        Options options;
        prepare(options);
        const bool passed = options.CheckAnalysisFiles(fileName, reporter);
        return CheckOutcome{passed, options.global_model.CStr()};
    };
}

struct SolverFiles {
    const char* solver;
    FileCheck check;
    const char* deckExtension;
    // False for records that are expected to leave global_model alone; the global model cases are
    // skipped for them.
    bool checksGlobalModel;
};

const SolverFiles kSolverFiles[] = {
    {"ABAQUS", CheckOf<ZTools::AbaqusOutOptions>(), ".inp", true},
    {"ANSYS", CheckOf<ZTools::AnsysOutOptions>(), ".cdb", true},
    {"NASTRAN", CheckOf<ZTools::NastranOutOptions>(), ".bdf", true},
    {"Sierra", CheckOf<ZTools::SierraOutOptions>(), ".i", false},
    {"Tarmek", CheckOf<ZTools::TarmekOutOptions>(), ".h5", false},
};

} // namespace

TEST(AnalysisFilesCheck, PassesWithoutLeavingOrChangingFiles)
{
    for (const SolverFiles& solver : kSolverFiles) {
        SCOPED_TRACE(solver.solver);
        // Created inside the loop so that files of one solver cannot influence the next.
        TempDirectory directory;
        const std::string base = directory / "bracket_crack_STEP_002";
        // The database exists already and must keep its contents; the deck
        // does not and must not be left behind.
        WriteTextFile(base + ".zdb", "earlier step\n");

        RecordingReporter reporter;
        const CheckOutcome outcome =
            solver.check((base + ".fem").c_str(), reporter, [](ZTools::AnalysisOptions& options) {
                // With the connection switched off, a leftover model name must not cause a report,
                // although no such file exists here.
                options.connect_global = false;
                options.global_model = "stale_global.inp";
            });
        EXPECT_TRUE(outcome.passed);
        EXPECT_TRUE(reporter.errors.empty());
        // Would fail if the check truncated or replaced the existing database when trying to open
        // it.
        EXPECT_EQ(ReadTextFile(base + ".zdb"), "earlier step\n");
        EXPECT_FALSE(std::filesystem::exists(base + solver.deckExtension));
        // The first three solvers in the table are expected to clear the unused name, while Sierra
        // and Tarmek keep it.
        EXPECT_EQ(outcome.globalModel, solver.checksGlobalModel ? "" : "stale_global.inp");
    }
}

TEST(AnalysisFilesCheck, ExistingDeckKeepsItsContents)
{
    TempDirectory directory;
    const std::string base = directory / "model";
    // The reverse of the previous test: here the deck exists and the database does not, and the
    // name passed in already carries the deck's extension.
    WriteTextFile(base + ".cdb", "/PREP7\n");
    RecordingReporter reporter;
    ZTools::AnsysOutOptions options;
    options.connect_global = false;
    EXPECT_TRUE(options.CheckAnalysisFiles((base + ".cdb").c_str(), reporter));
    EXPECT_EQ(ReadTextFile(base + ".cdb"), "/PREP7\n");
    EXPECT_FALSE(std::filesystem::exists(base + ".zdb"));
}

TEST(AnalysisFilesCheck, ReportsTheFirstFileThatCannotBeOpened)
{
    for (const SolverFiles& solver : kSolverFiles) {
        SCOPED_TRACE(solver.solver);
        TempDirectory directory;
        const std::string global = directory / "global.inp";
        WriteTextFile(global, "*NODE\n");

        struct Case {
            const char* what;
            std::string fileName;
            PrepareOptions prepare;
            // Serves as both the expected report and the expected result, since a case passes
            // exactly when no name is given.
            std::string reported;   // empty: the check passes
            bool onlyWithGlobalModel;
        };
        const std::string base = directory / "part";
        // A directory under the database's name makes opening it as a file fail without depending
        // on file permissions. The deck beside it can still be created, so the database is the
        // first failure.
        std::filesystem::create_directory(base + ".zdb");
        // Neither deck nor database can be created there, yet only the deck is expected in the
        // report, which pins down that the deck is tried first and the check stops after it.
        const std::string inMissingDirectory = directory / "no_such_directory/part";
        // The lambdas capture the directory and the global file name by reference; both outlive
        // this list within the loop pass. The global model cases leave connect_global at its
        // default.
        const std::vector<Case> cases = {
            {"deck in a missing directory", inMissingDirectory + ".fem", [](auto&) {},
             inMissingDirectory + solver.deckExtension, false},
            {"database name taken by a directory", base + ".fem", [](auto&) {}, base + ".zdb", false},
            {"missing global model", directory / "other.fem",
             [&](ZTools::AnalysisOptions& o) { o.global_model = (directory / "missing_global.inp").c_str(); },
             directory / "missing_global.inp", true},
            {"global model is a directory", directory / "other.fem",
             [&](ZTools::AnalysisOptions& o) { o.global_model = directory.path.c_str(); }, directory.path,
             true},
            {"readable global model", directory / "other.fem",
             [&](ZTools::AnalysisOptions& o) { o.global_model = global.c_str(); }, "", true},
        };
        for (const Case& c : cases) {
            // Sierra and Tarmek therefore run only the first two cases.
            if (c.onlyWithGlobalModel && !solver.checksGlobalModel)
                continue;
            SCOPED_TRACE(c.what);
            RecordingReporter reporter;
            const bool passed = solver.check(c.fileName.c_str(), reporter, c.prepare).passed;
            EXPECT_EQ(passed, c.reported.empty());
            // Comparing the whole list also catches a second report after the first failure.
            if (c.reported.empty())
                EXPECT_TRUE(reporter.errors.empty());
            else
                EXPECT_EQ(reporter.errors, std::vector<std::string>{c.reported});
        }
        // The cases using this name end both in success and in failure, so the test covers that no
        // new database remains either way.
        EXPECT_FALSE(std::filesystem::exists(directory / "other.zdb"));
    }
}

TEST(AnalysisFilesCheck, MissingTractionFilesOnlyWarn)
{
    TempDirectory directory;
    // The traction files are missing in both passes; only the option differs. When it is off the
    // reporter must not be asked at all, when it is on it is asked once.
    for (bool tractions : {false, true}) {
        SCOPED_TRACE(tractions);
        RecordingReporter reporter;
        reporter.tractionFilesPresent = false;
        ZTools::NastranOutOptions options;
        options.connect_global = false;
        options.cface_tract = tractions;
        // Expected to pass even when the reporter has just answered that the files are missing.
        EXPECT_TRUE(options.CheckAnalysisFiles((directory / "run.bdf").c_str(), reporter));
        EXPECT_EQ(reporter.tractionChecks, tractions ? 1 : 0);
    }
}
