#include "gui/shell/SessionLog.h"

#include <gtest/gtest.h>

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
