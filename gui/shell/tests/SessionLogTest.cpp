#include "gui/shell/SessionLog.h"

#include "base/ExceptBase.h"
#include "command/BatchRegistration.h"
#include "command/ZclPlayback.h"
#include "core/Z3DCore.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "records/Units.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

/// A file whose text the test keeps after the log has closed it.
struct KeptFile : std::ostringstream {
    explicit KeptFile(std::string* kept) : kept(kept) {}
    ~KeptFile() override { *kept = str(); }
    std::string* kept;
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// The recorder writes a statement and flushes it when its operation starts.
// The statement reaches the file when the next one comes or the command ends;
// a refused one reaches it as comment lines carrying the reason.
TEST(SessionLog, AStatementWaitsForItsOperationAndARefusedOneBecomesAComment)
{
    std::string closed;
    auto file = std::make_unique<KeptFile>(&closed);
    KeptFile* written = file.get();
    {
        SessionLogStream log(std::move(file));
        log << "\nOpenMeshModel(\n    file_name='block.inp')\n" << std::flush;
        EXPECT_EQ(written->str(), "");
        EXPECT_TRUE(log.Buffer().Holds());

        log << "\nInsertParamFlaw(\n    flaw_params=[1,1],\n    translation=[5,5,10])\n" << std::flush;
        EXPECT_EQ(written->str(), "\nOpenMeshModel(\n    file_name='block.inp')\n");
        log.Buffer().Refuse(ZTools::String("The flaw does not appear to be inside\nthe crack must cross the body"));
        EXPECT_FALSE(log.Buffer().Holds());
        EXPECT_EQ(written->str(), "\nOpenMeshModel(\n    file_name='block.inp')\n"
                                  "# refused: InsertParamFlaw(\n"
                                  "#       flaw_params=[1,1],\n"
                                  "#       translation=[5,5,10])\n"
                                  "#   error: The flaw does not appear to be inside\n"
                                  "#   the crack must cross the body\n");

        // Nothing held: a later error refuses nothing.
        log.Buffer().Refuse(ZTools::String("another error"));
        EXPECT_EQ(written->str().find("another error"), std::string::npos);

        // The end of the command writes the statement as it is.
        log << "\nSetUnits(\n    model_length=MM)\n" << std::flush;
        log.Buffer().Commit();
        EXPECT_TRUE(EndsWith(written->str(), "\nSetUnits(\n    model_length=MM)\n")) << written->str();

        // The log's end writes a statement still held.
        log << "\nCloseModel()\n" << std::flush;
    }
    EXPECT_TRUE(EndsWith(closed, "model_length=MM)\n\nCloseModel()\n")) << closed;
}

// A statement stands once the core operation that wrote it has returned: an
// error shown later in the same task command (a later operation refusing
// before it records anything) refuses nothing of it, while an error of the
// operation itself still turns it into a comment. The log then replays.
TEST(SessionLog, AStatementStandsOnceItsOperationReturned)
{
    ZTools::Units inches;
    inches.Set(ZTools::Units::LengthField, ZTools::Units::LEN_INCH);
    inches.Set(ZTools::Units::StressField, ZTools::Units::STR_PSI);
    inches.Set(ZTools::Units::TemperatureField, ZTools::Units::TEMP_F);
    const std::string unitsCall = "\nSetUnits(\n    model_length=INCH,\n    model_stress=PSI,\n    temperature=F)\n";
    struct Case {
        const char* what;
        std::function<void(ZCore::Z3DCore&)> later;
        bool laterRefused;
    };
    const Case cases[] = {
        {"an insertion refused before it records",
         [](ZCore::Z3DCore& core) {
             ZTools::ParametricFlaw flaw;
             core.InsertParamFlaw(flaw, ZTools::FlawOrient(), 1, nullptr);
         },
         false},
        {"a load schedule refused after it recorded",
         [](ZCore::Z3DCore& core) { core.SetLoadSchedule(ZTools::String("no-such-mission.txt")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string closed;
        ZCore::Z3DCore core;
        auto stream = std::make_unique<SessionLogStream>(std::make_unique<KeptFile>(&closed));
        SessionLogBuffer& buffer = stream->Buffer();
        core.recorder.AttachSessionLog(std::move(stream));
        core.recording = true;

        // One task command: the units are set, then the later call fails and
        // its error is shown.
        core.SetFemUnits(inches);
        try {
            c.later(core);
            ADD_FAILURE() << "the later call was not refused";
        } catch (const ZTools::ExceptBase&) {
            buffer.Refuse(ZTools::String("shown error"));
        }
        buffer.Commit();
        core.recorder.DetachSessionLog().reset();

        EXPECT_EQ(closed.rfind(unitsCall, 0), 0u) << closed;
        EXPECT_EQ(closed.find("# refused: SetUnits"), std::string::npos) << closed;
        EXPECT_EQ(closed.find("# refused: SetLoadSchedule") != std::string::npos, c.laterRefused) << closed;

        // Played as a batch run plays it: every statement left runs.
        ZCore::Z3DCore replayed;
        std::istringstream statements(closed);
        std::ostringstream playbackLog;
        ZclCommandTable table;
        RegisterBatchCommands(&replayed, &playbackLog, table);
        ZclPlayback engine(table, playbackLog, replayed);
        engine.exitOnError = true;
        EXPECT_NO_THROW(engine.Run(statements, ZTools::String("session01.log"))) << closed;
        EXPECT_EQ(replayed.femUnits.word, inches.word);
    }
}
