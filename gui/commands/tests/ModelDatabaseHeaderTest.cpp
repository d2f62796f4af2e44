/*
 * Checks the reader that takes the version and the file names from the head of a model database,
 * and the helper that cuts the full deck suffix from a mesh file name. The header texts are short
 * strings read through a stream, each built around one rule: which header form gives the version,
 * which section a name must stand in, and where reading stops. The reader returns false only for
 * text without a single field; a missing version or an empty name still counts as read.
 */
#include "gui/commands/ModelDatabaseHeader.h"

#include <gtest/gtest.h>

#include <sstream>

using ZTools::ModelDatabaseHeader;
using ZTools::String;

namespace {

// Returns the header whether or not reading succeeded, so a mismatch shows the text that caused it
// and the test goes on.
ModelDatabaseHeader Read(const char* text, bool expectRead = true)
{
    std::istringstream in(text);
    ModelDatabaseHeader header;
    EXPECT_EQ(ZTools::ReadModelDatabaseHeader(in, "job.zdb", header), expectRead) << text;
    return header;
}

} // namespace

TEST(ModelDatabaseHeader, ReadsTheNamesOfAnOldHeaderAndTheLastExtraFileList)
{
    const ModelDatabaseHeader header = Read("Z3D_V6.5\n(\nVERSION: 5\nORIG_MODEL_NAME: my   part.inp\n"
                                            "EXTRA_MODEL_FILES: 2\na.inp\n\n  b   c.inp\n)\n"
                                            "STATICMETA\n(\nVERSION: 1\nMESH_FILE: job.inp\nRSLT_FILE: job.dtp\n"
                                            "GLOBAL_FILE: g.inp\nTEMP_FILE: t.dtp\n)\n");
    EXPECT_DOUBLE_EQ(header.version, 6.5);
    // A run of blanks inside a name shrinks to one, here and in the list below. The blank line
    // within that list is not counted as one of its two names.
    EXPECT_EQ(header.origModelName, "my part.inp");
    EXPECT_EQ(header.meshFile, "job.inp");
    EXPECT_EQ(header.resultsFile, "job.dtp");
    EXPECT_EQ(header.globalFile, "g.inp");
    ASSERT_EQ(header.extraFiles.Count(), 2);
    EXPECT_EQ(header.extraFiles[0], "a.inp");
    EXPECT_EQ(header.extraFiles[1], "b c.inp");

    // A later list replaces the earlier; a count past the end takes what there is.
    const ModelDatabaseHeader replaced =
        Read("Z3D_V7\nEXTRA_MODEL_FILES: 1\nfirst.inp\nEXTRA_MODEL_FILES: 5\nsecond.inp\n");
    ASSERT_EQ(replaced.extraFiles.Count(), 1);
    EXPECT_EQ(replaced.extraFiles[0], "second.inp");
    // A list line without a count takes no names, so x.inp is not read as one.
    EXPECT_EQ(Read("Z3D_V7\nEXTRA_MODEL_FILES:\nx.inp\n").extraFiles.Count(), 0);
}

// The version is either joined to the first field, as in Z3D_V7.25, or stands on a VERSION line
// after Z3DMETA. A first field with no number gives 0.0 and does not count as missing. An empty
// VERSION line is passed over for the next one, and of its value only the first field counts, so
// "8 extra" gives 8.0.
TEST(ModelDatabaseHeader, VersionOfEitherHeaderForm)
{
    const struct {
        const char* text;
        double version;
        bool missing;
    } cases[] = {
        {"Z3D_V6\n", 6.0, false},
        {"Z3D_V7.25\n", 7.25, false},
        {"Z3D_V\n", 0.0, false},
        {"\n\nZ3DMETA\n(\nX: 1\nVERSION:\nVERSION: 8 extra\n", 8.0, false},
        {"Z3DMETA\n(\nORIG_MODEL_NAME: a.cdb\n", 0.0, true},
    };
    for (const auto& c : cases) {
        const ModelDatabaseHeader header = Read(c.text);
        EXPECT_DOUBLE_EQ(header.version, c.version) << c.text;
        EXPECT_EQ(header.versionMissing, c.missing) << c.text;
    }
    // Without a version line the names are still read.
    EXPECT_EQ(Read("Z3DMETA\n(\nORIG_MODEL_NAME: a.cdb\n)\nSTATICMETA\n(\nMESH_FILE: m.cdb\n)\n").meshFile,
              "m.cdb");
}

TEST(ModelDatabaseHeader, SectionReadStopsAtItsEndOrAtACompleteGlobalLine)
{
    // Names outside STATICMETA, or after its end, are not the database's files.
    ModelDatabaseHeader header = Read("Z3D_V7\nORIG_MODEL_NAME: o.cdb\nMESH_FILE: wrong.cdb\nSTATICMETA\n(\n"
                                      "MESH_FILE: m.cdb\n)\nRSLT_FILE: wrong.dtp\n");
    EXPECT_EQ(header.meshFile, "m.cdb");
    EXPECT_EQ(header.resultsFile, "");

    // A global line after both names ends the read; before them it does not.
    header = Read("Z3D_V7\nORIG_MODEL_NAME: o\nSTATICMETA\n(\nMESH_FILE: m\nRSLT_FILE: r\nGLOBAL_FILE: g\n"
                  "MESH_FILE: later\n)\n");
    EXPECT_EQ(header.meshFile, "m");
    header = Read("Z3D_V7\nORIG_MODEL_NAME: o\nSTATICMETA\n(\nMESH_FILE: m\nGLOBAL_FILE: g\nRSLT_FILE: r\n)\n");
    // Only the mesh name was known at the global line, so stopping there would have lost this one.
    EXPECT_EQ(header.resultsFile, "r");
    EXPECT_EQ(header.globalFile, "g");

    // Empty values stay empty; a section without its end reads to the end of the file.
    header = Read("Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE:\nRSLT_FILE:   \nGLOBAL_FILE: g");
    EXPECT_EQ(header.origModelName, "");
    EXPECT_EQ(header.meshFile, "");
    // The last line has neither a line end nor a closing bracket after it, and its value still
    // counts.
    EXPECT_EQ(header.globalFile, "g");
}

TEST(ModelDatabaseHeader, AFileWithoutAFieldIsNoDatabase)
{
    for (const char* text : {"", "\n \n\t\n"}) {
        std::istringstream in(text);
        ModelDatabaseHeader header;
        // Set beforehand to tell a header left untouched from one that was cleared before the read
        // failed.
        header.meshFile = "kept";
        EXPECT_FALSE(ZTools::ReadModelDatabaseHeader(in, "job.zdb", header));
        EXPECT_EQ(header.meshFile, "kept");
    }
}

// The suffix is found in any case and returned in lower case, while the name keeps its own:
// Job_Full.INP becomes Job.INP and "_full.inp" is returned. Nothing is cut when no stem would be
// left, as with "_full.cdb", or when the extension is not a deck's, as with .dtp.
TEST(ModelDatabaseHeader, FullDeckSuffixIsCutKeepingTheCase)
{
    const struct {
        const char* name;
        const char* after;
        const char* suffix;
    } cases[] = {
        {"Part_FULL.cdb", "Part.cdb", "_full.cdb"},
        {"/d/Job_Full.INP", "/d/Job.INP", "_full.inp"},
        {"a_full.bdf", "a.bdf", "_full.bdf"},
        {"_full.cdb", "_full.cdb", ""},
        {"part_full.dtp", "part_full.dtp", ""},
        {"part.cdb", "part.cdb", ""},
    };
    for (const auto& c : cases) {
        // The name is cut in place, so each case works on its own String.
        String name(c.name);
        EXPECT_EQ(ZTools::CutFullMeshSuffix(name), c.suffix) << c.name;
        EXPECT_EQ(name, c.after) << c.name;
    }
}
