#include "records/GrowthParams.h"
#include "records/HouseFormat.h"
#include "records/IntList.h"
#include "records/InterpTable.h"
#include "records/LoadStepList.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::FileIterator;
using ZTools::List;
using namespace ZTools;

// A section that fails to read names the file and the line, and every error of
// the records is caught as a standard exception.
TEST(RecordErrors, SectionErrorNamesFileAndLine)
{
    std::istringstream text("RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n1 2\nstray\n");
    FileIterator in(text, "model/retained.txt");
    List<std::int32_t> values;
    try {
        IntList::Read(values, in);
        FAIL() << "the bad section was read";
    } catch (const std::exception& error) {
        const auto* section = dynamic_cast<const HouseFormat::SectionError*>(&error);
        ASSERT_NE(section, nullptr);
        EXPECT_STREQ(section->fileName, "model/retained.txt");
        EXPECT_EQ(section->lineNumber, 6);
        EXPECT_NE(std::string(error.what()).find("model/retained.txt, line 6: \"stray\""), std::string::npos)
            << error.what();
        EXPECT_STREQ(section->lineText, "stray");
    }
}

TEST(RecordErrors, LoadStepListFormatErrorIsASectionError)
{
    std::istringstream text("NUM_STEPS: 2\n1 NONE 1 1 0\n");
    FileIterator in(text, "steps.txt");
    LoadStepList steps;
    try {
        steps.Read(in);
        FAIL() << "the truncated list was read";
    } catch (const HouseFormat::SectionError& error) {
        EXPECT_STREQ(error.fileName, "steps.txt");
        EXPECT_GT(error.lineNumber, 0);
        EXPECT_NE(std::string(error.what()).find("the input ends"), std::string::npos) << error.what();
    }
}

TEST(RecordErrors, PlainErrorsAreStandardExceptions)
{
    const auto whatOf = [](auto&& action) -> std::string {
        try {
            action();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(nothing thrown)";
    };
    EXPECT_NE(whatOf([] { throw GrowthParams::MissingEData(); }), "");
    EXPECT_NE(whatOf([] { throw GrowthParams::BadGrowthOption(); }), "");
    EXPECT_NE(whatOf([] { throw InterpTable::RangeException(); }), "");
    EXPECT_NE(whatOf([] { throw IntList::VersionException(); }), "(nothing thrown)");
}
