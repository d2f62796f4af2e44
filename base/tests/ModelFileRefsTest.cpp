/*
 * Feeds short texts to the two readers that pick file names out of a model file. Each helper puts
 * a FileIterator on the first line, fills the outputs with values a reader may have to keep or
 * clear, runs the reader and turns the result into standard strings for comparison. Where the scan
 * ends is checked as well, since a caller goes on from there.
 */
#include "base/ModelFileRefs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

struct FileNames {
    std::string mesh;
    std::string results;
    std::string global;
    std::string current; // first field of the line the scan ended on
};

// The outputs start as "kept", which tells a keyword that was missing from one that was present
// with an empty name.
FileNames ScanNames(const std::string& text, const char* before = "kept")
{
    std::istringstream in(text);
    FileIterator input(in);
    // Moves to the first line; the reader expects a current line when it is called.
    input.Next();
    String mesh(before), results(before), global(before);
    ReadModelFileNames(input, mesh, results, global);
    FileNames names {std::string(mesh), std::string(results), std::string(global), ""};
    // The field is read only if there is a current line with at least one field. At the end of the
    // input the name stays empty.
    if (input.More() && input.Peek() > 0)
        names.current = static_cast<const char*>(input.Field(0));
    return names;
}

std::vector<std::string> ScanExtras(const std::string& text)
{
    std::istringstream in(text);
    FileIterator input(in);
    input.Next();
    List<FileName> files;
    // Must not survive the call, even when the text has no block of extra files.
    files.Append(FileName("stale.inp"));
    ReadExtraModelFiles(input, files);
    EXPECT_FALSE(input.More());
    std::vector<std::string> names;
    for (const FileName& name : files)
        names.push_back(static_cast<const char*>(name));
    return names;
}

} // namespace

TEST(ModelFileRefs, FileNames)
{
    struct Case {
        const char* name;
        const char* text;
        FileNames expected;
    };
    // In the first case the empty RSLT_FILE replaces "kept" by an empty name and the scan runs on
    // to the closing line. In the second it ends on the GLOBAL_FILE line, so other.cdb is not
    // taken. In the third the run of blanks inside the name becomes one.
    const Case cases[] = {
        {"ends at the closing line", "MESH_FILE: a.cdb\nRSLT_FILE:\nGLOBAL_FILE: g.cdb\n)\nMESH_FILE: late.cdb\n",
            {"a.cdb", "", "g.cdb", ")"}},
        {"ends once both are known", "RSLT_FILE: r.rst\nMESH_FILE: m.cdb\nGLOBAL_FILE: g.cdb\nMESH_FILE: other.cdb\n",
            {"m.cdb", "r.rst", "g.cdb", "GLOBAL_FILE:"}},
        {"names with blanks", "OTHER: 1\nMESH_FILE:   my   model.cdb\n", {"my model.cdb", "kept", "kept", ""}},
        {"missing keywords keep the outputs", "VERSION: 3\nSTEP: 2\n", {"kept", "kept", "kept", ""}},
        {"a closing line with more is passed over", ") x\nGLOBAL_FILE: g\n)", {"kept", "kept", "g", "GLOBAL_FILE:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileNames names = ScanNames(c.text);
        EXPECT_EQ(names.mesh, c.expected.mesh);
        EXPECT_EQ(names.results, c.expected.results);
        EXPECT_EQ(names.global, c.expected.global);
        EXPECT_EQ(names.current, c.expected.current);
    }
}

TEST(ModelFileRefs, ExtraModelFiles)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> expected;
    };
    // A name is a whole line, blanks included. A later block replaces the names of an earlier one,
    // a count of 5 with one line left yields that one name, and without a count the following line
    // is not taken as a name.
    const Case cases[] = {
        {"one block", "EXTRA_MODEL_FILES: 2\npart one.inp\nb.inp\n", {"part one.inp", "b.inp"}},
        {"only the last block counts", "EXTRA_MODEL_FILES: 1\na.inp\nX: 1\nEXTRA_MODEL_FILES: 1\nb.inp\nY: 2\n",
            {"b.inp"}},
        {"a count beyond the input", "EXTRA_MODEL_FILES: 5\na.inp\n", {"a.inp"}},
        {"no count", "EXTRA_MODEL_FILES:\na.inp\n", {}},
        {"no block", "MESH_FILE: m.cdb\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanExtras(c.text), c.expected);
    }
}
