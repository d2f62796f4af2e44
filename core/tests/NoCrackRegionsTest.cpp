/*
 * Checks the text form of the no-crack region list in both directions, and the trim regions a core
 * hands back. Read turns a section's text into a plain vector and lets the reader's exceptions
 * through, so one test compares whole lists while another sorts failures by exception type.
 */
#include "core/NoCrackRegions.h"

#include "base/FileIterator.h"
#include "core/Z3DCore.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

using ZTools::List;

std::vector<int> Read(const std::string& text)
{
    std::istringstream in(text);
    // The 99 must be gone from every result: reading replaces what the list held instead of adding
    // to it.
    List<int> regions{99};
    ZCore::ReadNoCrackRegions(regions, in);
    return std::vector<int>(regions.begin(), regions.end());
}

TEST(NoCrackRegions, SectionReadsWithOrWithoutItsNameLine)
{
    // NUM_REGIONS decides how much is taken: of "4 7 x 11" three values are read, x counting as 0,
    // and the 11 is left out.
    const std::string body = "(\nVERSION: 1\nNUM_REGIONS: 3\n    4 7 x 11\n)\n";
    EXPECT_EQ(Read("NO_CRACK_REGIONS\n" + body), (std::vector<int>{4, 7, 0}));
    EXPECT_EQ(Read(body), (std::vector<int>{4, 7, 0}));

    std::ostringstream out;
    ZCore::WriteNoCrackRegions(List<int>{12, 3}, out);
    EXPECT_EQ(out.str(), "NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: 2\n    12 3\n)\n");
    EXPECT_EQ(Read(out.str()), (std::vector<int>{12, 3}));
    std::ostringstream none;
    ZCore::WriteNoCrackRegions(List<int>(), none);
    EXPECT_EQ(none.str(), "");
}

TEST(NoCrackRegions, MalformedSectionsThrowTheirExceptions)
{
    struct Case {
        const char* text;
        int kind;   // 1 format, 2 version, 3 too few values
    };
    const Case cases[] = {
        {"NO_CRACK_REGIONS\n(\nVERSION: 2\nNUM_REGIONS: 1\n 3\n)\n", 2},
        {"NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: 1\n 3\n))\n", 1},
        {"NO_CRACK_REGIONS\n(\nVERSION: 1\nCOUNT: 1\n 3\n)\n", 1},
        {"NO_CRACK_REGIONS\n(\nREVISION: 1\n", 1},
        {"NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: 3\n 3 4\n)\n", 3},
        {"NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: 1\n 3\n", 1},
        {"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Stays 0 when Read returns normally, which matches no case, so a section wrongly accepted
        // fails here.
        int kind = 0;
        try {
            Read(c.text);
        } catch (const ZCore::NCRFormatException&) {
            kind = 1;
        } catch (const ZCore::NCRVersionException&) {
            kind = 2;
        } catch (const ZTools::FileIterator::NumValuesExc&) {
            kind = 3;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(NoCrackRegions, TrimRegionsGiveEachIdOnce)
{
    ZCore::Z3DCore core;
    core.SetTrimRegions(List<int>{5, 2, 5, 9, 2});
    ZTools::Dict<int, int> regions;
    // A key from before the call: five ids with two repeats give 3 entries, so 40 must have been
    // dropped.
    regions.Set(40, 1);
    core.GetTrimRegions(regions);
    EXPECT_EQ(regions.Count(), 3);
    for (const int id : {5, 2, 9})
        EXPECT_TRUE(regions.Contains(id)) << id;
}

} // namespace
