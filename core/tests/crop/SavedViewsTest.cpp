/*
 * Pins down the text form of saved views: what the writers emit, what the readers accept or
 * reject, and that a core hands the section of a database on unchanged. Small helpers wrap entries
 * built from two fixed cameras into a section and parse it through a FileIterator, so the tests
 * compare plain names, numbers and lines. Names and cameras are parallel lists, and index 0 is the
 * reset view that a new list already holds.
 */
#include "core/crop/SavedViews.h"
#include "core/Z3DCore.h"
#include "core/tests/TextLines.h"
#include "records/AnalysisMeta.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZCoreTest::TextLines;
using ZTools::String;
using Z3DView::Camera;
using Z3DView::SavedViews;

namespace {

// Line by line, the first gives the eye and the third the up vector; the last four are field of
// view, near distance, far distance and the perspective flag. The values equal those a new list
// writes for its reset view.
const char* const ResetCamera = "0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n";
const char* const TopCamera = "0 5 0\n0 0 0\n0 0 -1\n20\n2.5\n7.5\n0\n";

SavedViews Read(const std::string& text)
{
    std::istringstream stream(text);
    ZTools::FileIterator in(stream);
    SavedViews views;
    Z3DView::ReadSavedViews(in, views);
    return views;
}

std::vector<std::string> Names(const SavedViews& views)
{
    return std::vector<std::string>(views.names.begin(), views.names.end());
}

// The tail stands where the closing brace belongs, so a caller can put a DEFAULT line before the
// brace or leave the brace out.
std::string Section(const std::string& views, const char* tail = "}\n")
{
    return "SAVED_VIEWS\n{\nVERSION: 1\n" + views + tail;
}

} // namespace

TEST(SavedViews, ANewListWritesThirteenLinesWithoutADefaultLine)
{
    std::ostringstream out;
    Z3DView::WriteSavedViews(out, SavedViews());
    EXPECT_EQ(TextLines(out.str()),
              (std::vector<std::string>{"SAVED_VIEWS", "{", "VERSION: 1", "NUM_VIEWS: 1", "NAME: (reset) (d)", "0 0 1",
                                        "0 0 0", "0 1 0", "35", "0.2", "1.8", "1", "}"}));
}

TEST(SavedViews, CameraTextReadsBackAndUsesTheDefaultNotation)
{
    Camera camera;
    camera.eye = {1e-07, -2.5, 1234567.0};
    camera.perspective = false;
    std::ostringstream out;
    // Under these settings 1e-07 would print as 0.000000100000000, so the expected line holds only
    // if the writer ignores the format of the stream it is given.
    out.precision(15);
    out.setf(std::ios::fixed);
    Z3DView::WriteCameraText(out, camera);
    EXPECT_EQ(TextLines(out.str())[0], "1e-07 -2.5 1.23457e+06");
    EXPECT_EQ(TextLines(out.str())[6], "0");

    std::istringstream in(ResetCamera);
    ZTools::FileIterator lines(in);
    const Camera read = Z3DView::ReadCameraText(lines);
    EXPECT_EQ(read.eye.z, 1.0);
    EXPECT_EQ(read.up.y, 1.0);
    EXPECT_EQ(read.fieldOfView, 35.0);
    EXPECT_EQ(read.nearDistance, 0.2);
    EXPECT_EQ(read.farDistance, 1.8);
    EXPECT_TRUE(read.perspective);
}

TEST(SavedViews, SectionReadsFromItsNameLineOrItsBrace)
{
    // The name with a double space and a tab must come back as "a b c", each run of blanks reduced
    // to one space.
    const std::string views = std::string("NUM_VIEWS: 3\nNAME: (reset)\n") + ResetCamera + "NAME: a  b\t c\n" +
                              TopCamera + "NAME: side (d)\n" + TopCamera;
    // Cutting 12 characters, the 11 of SAVED_VIEWS and its newline, makes the second text begin at
    // the brace.
    for (const std::string& text : {Section(views, "DEFAULT: 2\n}\n"), Section(views, "DEFAULT: 2\n}\n").substr(12)}) {
        SCOPED_TRACE(text.substr(0, 12));
        const SavedViews read = Read(text);
        EXPECT_EQ(Names(read), (std::vector<std::string>{"(reset)", "a b c", "side (d)"}));
        EXPECT_EQ(read.defaultView, 2);
        EXPECT_EQ(read.cameras[1].fieldOfView, 20.0);
        EXPECT_FALSE(read.cameras[2].perspective);
    }
}

TEST(SavedViews, AFirstResetEntryReplacesTheResetCameraAndAddsNoView)
{
    const SavedViews read =
        Read(Section(std::string("NUM_VIEWS: 2\nNAME: (reset) (d)\n") + TopCamera + "NAME: top\n" + ResetCamera));
    // The count of 2 includes the reset entry here, so two names result and not three.
    EXPECT_EQ(Names(read), (std::vector<std::string>{"(reset) (d)", "top"}));
    EXPECT_EQ(read.cameras[0].eye.y, 5.0);
    EXPECT_EQ(read.defaultView, 0);

    // A later entry of that name is a view of its own; "DEFAULT: 0" suffixes the reset entry.
    const SavedViews later = Read(Section(std::string("NUM_VIEWS: 2\nNAME: top\n") + TopCamera + "NAME: (reset)\n" +
                                              ResetCamera,
                                          "DEFAULT: 0\n}\n"));
    // Neither of the two entries read merges with the reset view held from the start, so three
    // names result.
    EXPECT_EQ(Names(later), (std::vector<std::string>{"(reset) (d)", "top", "(reset)"}));
}

TEST(SavedViews, MalformedSectionsThrowAndKeepTheViewsHeld)
{
    struct Case {
        const char* what;
        std::string text;
        int kind; // 0 format, 1 version, 2 too few values
    };
    const std::string one = std::string("NUM_VIEWS: 1\nNAME: top\n") + TopCamera;
    // In the cases built on one entry, "top" joins the reset view, so 0 and 1 are the valid
    // defaults: "DEFAULT: 2" fails on its range, "DEFAULT: 1" only on the brace missing after it.
    const Case cases[] = {
        {"version 2", "SAVED_VIEWS\n{\nVERSION: 2\nNUM_VIEWS: 0\n}\n", 1},
        {"two numbers on a camera line", Section("NUM_VIEWS: 1\nNAME: top\n0 5\n0 0 0\n0 0 1\n35\n1\n2\n1\n"), 0},
        {"two numbers on a single line", Section("NUM_VIEWS: 1\nNAME: top\n0 5 0\n0 0 0\n0 0 1\n35 1\n1\n2\n1\n"), 0},
        {"a word for a number", Section("NUM_VIEWS: 1\nNAME: top\n0 x 0\n0 0 0\n0 0 1\n35\n1\n2\n1\n"), 0},
        {"no count", "SAVED_VIEWS\n{\nVERSION: 1\nNAME: top\n", 0},
        {"a name line without a name", Section(std::string("NUM_VIEWS: 1\nNAME:\n") + TopCamera), 2},
        {"a missing name keyword", Section(std::string("NUM_VIEWS: 1\nTITLE: top\n") + TopCamera), 0},
        {"the input ends in a camera", Section("NUM_VIEWS: 1\nNAME: top\n0 5 0\n", ""), 0},
        {"a default naming no view", Section(one, "DEFAULT: 2\n}\n"), 0},
        {"a negative default", Section(one, "DEFAULT: -1\n}\n"), 0},
        {"no closing brace", Section(one, ")\n"), 0},
        {"no closing brace after the default", Section(one, "DEFAULT: 1\n"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream stream(c.text);
        ZTools::FileIterator in(stream);
        SavedViews views;
        // A name needs its camera at the same index, and the default of 1 points at this added
        // view.
        views.names.Append(String("kept"));
        views.cameras.Append(Camera());
        views.defaultView = 1;
        try {
            Z3DView::ReadSavedViews(in, views);
            ADD_FAILURE() << "read without an error";
        } catch (const Z3DView::ViewVersionException&) {
            EXPECT_EQ(c.kind, 1);
        } catch (const Z3DView::ViewFormatException&) {
            EXPECT_EQ(c.kind, 0);
        } catch (const ZTools::FileIterator::NumValuesExc&) {
            EXPECT_EQ(c.kind, 2);
        }
        // Some cases fail only after "top" was read in full, so this holds only if the reader
        // leaves the caller's list alone until the whole section has passed.
        EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset) (d)", "kept"}));
        EXPECT_EQ(views.defaultView, 1);
    }
}

TEST(SavedViews, ABatchCoreKeepsTheViewsOfADatabaseItReSaves)
{
    const std::string section =
        Section(std::string("NUM_VIEWS: 2\nNAME: (reset)\n") + ResetCamera + "NAME: top (d)\n" + TopCamera,
                "DEFAULT: 1\n}\n");
    ZCore::Z3DCore first;
    std::ostringstream plain;
    first.WriteZdbSections(plain, "model.zdb", ZTools::AnalysisMeta());
    const std::string withViews = plain.str().substr(0, plain.str().find("SAVED_VIEWS")) + section;

    ZCore::Z3DCore batch;
    std::istringstream in(withViews);
    batch.ReadZdbSections(in, "model.zdb");
    std::ostringstream again;
    batch.WriteZdbSections(again, "model.zdb", ZTools::AnalysisMeta());
    const std::string text = again.str();
    // Stops the test here, because substr with npos as its start would throw.
    ASSERT_NE(text.find("SAVED_VIEWS"), std::string::npos);
    // Compares up to the end of the text, so the section must also be the last thing written.
    EXPECT_EQ(text.substr(text.find("SAVED_VIEWS")), section);
}
