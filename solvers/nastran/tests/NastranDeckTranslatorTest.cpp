/*
 * Reads small Nastran decks into a FemModel and, in most tests, writes the model out again, then
 * compares the tables, the deck text or the error raised. A deck comes from the data directory or
 * is written through DeckFiles, Translate turns it into a model, and Written turns the model back
 * into text. Cards with no model equivalent are followed on the same path: they stay as text or as
 * native elements and must come out in the right place. The later tests cover the numbering: which
 * ids survive writing, which are moved and which are refused. Expected card text is matched by
 * exact columns, so a change of field width or order in the writer shows up here.
 */
#include "base/ExceptBase.h"
#include "base/tests/WarningCapture.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace {

// Reads with both trailing switches at 0, so the mesh check exercised in
// PostReadChecksTheMeshAndDropsEmptySets does not run. EXPECT_TRUE is not fatal: after a failed
// read the caller still gets the model as far as it was filled.
FemModel Translate(const String& path)
{
    FemModel model;
    EXPECT_TRUE(TranslateNastranDeck(model, path, 0, 0));
    return model;
}

// Start of a large-field grid line: the name padded to 8 columns, then the id right-aligned in 16.
// The fixed width keeps a search exact, since the id must end in column 24: looking for grid 5
// does not hit grid 50 or 15.
std::string GridStar(int id)
{
    return String::Format("%-8s%16d", "GRID*", id).CStr();
}

String DataPath(const char* name)
{
    return String(ZORVA3D_TEST_DATA) + "/" + name;
}

// Compares by id, not by table order. Equal counts plus a hit for each expected id mean that both
// tables hold the same ids. A fatal assertion in here leaves this helper only; the calling test
// goes on.
void ExpectSameMesh(const FemModel& expected, const FemModel& actual, double relative)
{
    ASSERT_EQ(expected.nodes.Count(), actual.nodes.Count());
    for (const auto entry : expected.nodes) {
        SCOPED_TRACE(entry.key);
        const FemModel::Node* node = actual.nodes.Find(entry.key);
        ASSERT_NE(node, nullptr);
        const Trivex& a = entry.value.position;
        const Trivex& b = node->position;
        // The tolerance grows with the node's largest coordinate but never drops below the one for
        // 1.0, so values near zero are compared absolutely. With relative 1e-5, a node at (200, 0,
        // 0) may differ by 2e-3 in each coordinate, and one at (0.1, 0, 0) by 1e-5.
        const double scale = std::max({1.0, std::abs(a.x), std::abs(a.y), std::abs(a.z)});
        EXPECT_NEAR(a.x, b.x, relative * scale);
        EXPECT_NEAR(a.y, b.y, relative * scale);
        EXPECT_NEAR(a.z, b.z, relative * scale);
    }
    ASSERT_EQ(expected.elems.Count(), actual.elems.Count());
    for (const auto entry : expected.elems) {
        SCOPED_TRACE(entry.key);
        const FemModel::Elem* elem = actual.elems.Find(entry.key);
        ASSERT_NE(elem, nullptr);
        EXPECT_EQ(entry.value.type, elem->type);
        EXPECT_EQ(entry.value.propId, elem->propId);
        // Fatal, because the loop below indexes both node lists by the same counter.
        ASSERT_EQ(entry.value.nodes.Count(), elem->nodes.Count());
        for (int i = 0; i < elem->nodes.Count(); ++i)
            EXPECT_EQ(entry.value.nodes[i], elem->nodes[i]);
    }
}

// The model is taken by non-const reference because the writer takes it that way. A test that
// needs the state before writing has to copy the model first.
std::string Written(FemModel& model, const NastranOutOptions& options = NastranOutOptions(), int kind = 1)
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranDeck(out, model, options, kind));
    return out.str();
}

TEST(NastranDeck, GmshMeshInEveryFieldFormat)
{
    const FemModel free = Translate(DataPath("box_free.bdf"));
    const FemModel small = Translate(DataPath("box_small.bdf"));
    const FemModel large = Translate(DataPath("box_large.bdf"));
    // The absolute counts are checked on one model; the comparisons below carry them over to the
    // other two.
    EXPECT_EQ(small.nodes.Count(), 48);
    EXPECT_EQ(small.elems.Count(), 18);
    // An 8-column field has room for only a few significant digits, so the same mesh read from
    // different formats agrees no closer than the small-field text allows.
    ExpectSameMesh(small, free, 1e-5);
    ExpectSameMesh(small, large, 1e-5);
    for (const FemModel* model : {&free, &small, &large}) {
        EXPECT_GE(model->loadSteps.Count(), 2);
        for (const auto entry : model->elems) {
            EXPECT_EQ(entry.value.type, FemModel::ElemBrick8);
            // A positive Jacobian shows that the corners were stored in right-handed order. A
            // reader that swapped the bottom and top faces would keep all counts and still fail
            // here.
            EXPECT_GT(CentroidJacobian(*model, entry.value), 0.0) << "element " << entry.key;
        }
    }
}

TEST(NastranDeck, WriteThenReadGivesTheSameMesh)
{
    DeckFiles files;
    FemModel model = Translate(DataPath("box_small.bdf"));
    // Copied before Written gets the mutable model, so the comparison is against the mesh as it
    // was read.
    const FemModel original = model;
    const String written = files.Write("written.bdf", Written(model));
    // Much tighter than the 1e-5 between input formats: grids are written in 16-column fields, so
    // a round trip must lose almost nothing.
    ExpectSameMesh(original, Translate(written), 1e-8);
}

// Unit-cube grids of a 20-node CHEXA (corners 1-8, mid-sides 9-20 in card
// order: bottom edges, vertical edges, top edges), a 10-node CTETRA on grids
// 1, 2, 4, 5 and a CHEXA collapsed into a wedge.
const std::string kQuadraticDeck = kUnitCubeGrids + R"(GRID,9,,.5,0.,0.
GRID,10,,1.,.5,0.
GRID,11,,.5,1.,0.
GRID,12,,0.,.5,0.
GRID,13,,0.,0.,.5
GRID,14,,1.,0.,.5
GRID,15,,1.,1.,.5
GRID,16,,0.,1.,.5
GRID,17,,.5,0.,1.
GRID,18,,1.,.5,1.
GRID,19,,.5,1.,1.
GRID,20,,0.,.5,1.
GRID,21,,.5,.5,0.
GRID,22,,.5,.5,1.
GRID,23,,0.,.5,.5
GRID,24,,.5,0.,.5
GRID,25,,.5,.5,.5
CHEXA,1,7,1,2,3,4,5,6,+
+,7,8,9,10,11,12,13,14,+
+,15,16,17,18,19,20
CTETRA,2,7,1,2,4,5,9,21,12,13,24,23
CHEXA,3,7,1,2,2,4,5,6,+
+,6,8,9,2,21,12,13,14,+
+,14,16,17,6,22,20
)";

TEST(NastranDeck, QuadraticCardsKeepTheirGridOrder)
{
    DeckFiles files;
    FemModel model = Translate(files.Write("quadratic.bdf", kQuadraticDeck));
    const FemModel::Elem& hexa = model.elems.Get(1);
    const FemModel::Elem& tetra = model.elems.Get(2);
    // Card 3 repeats corner 2 as its third corner and 6 as its seventh, which leaves the triangles
    // 1, 2, 4 and 5, 6, 8. The mid-side fields of the two collapsed edges hold the corners 2 and 6
    // themselves, and grid 14 stands twice for the merged vertical edge. The reader has to drop
    // these repeats: 20 fields become 15 distinct grids.
    const FemModel::Elem& wedge = model.elems.Get(3);
    EXPECT_EQ(hexa.type, FemModel::ElemBrick20);
    EXPECT_EQ(tetra.type, FemModel::ElemTet10);
    EXPECT_EQ(wedge.type, FemModel::ElemWedge15);
    for (const FemModel::Elem* elem : {&hexa, &tetra, &wedge}) {
        SCOPED_TRACE(elem->id);
        EXPECT_GT(CentroidJacobian(model, *elem), 0.0);
        // Catches mid-side grids attached to the wrong edges, an error the centroid Jacobian need
        // not reveal.
        EXPECT_TRUE(MidsidesAtMidpoints(model, *elem));
    }
    // The integration points lie nearer the corners than the centroid does, so a locally folded
    // element is caught here even if its centre looks right.
    EXPECT_GT(SmallestGaussJacobian(model, hexa), 0.0);
    const std::string deck = Written(model);
    EXPECT_NE(deck.find("CHEXA          1       7       1       2       3       4       5       6\n"
                        "               7       8       9      10      11      12      13      14\n"
                        "              15      16      17      18      19      20\n"),
              std::string::npos)
        << deck;
    // The model's own 10-node order lists the last three mid-sides the other way round, as the
    // tetrahedra built in NastranFacesTest.cpp show. Getting the card's order back therefore
    // proves that the writer undoes the reader's reordering; neither side can be changed alone.
    EXPECT_NE(deck.find("CTETRA         2       7       1       2       4       5       9      21\n"
                        "              12      13      24      23\n"),
              std::string::npos)
        << deck;
    // The wedge's grids as a CPENTA card lists them: bottom triangle, its
    // mid-sides, the vertical edges' and the top triangle's.
    EXPECT_NE(deck.find("CPENTA         3       7       4       1       2       8       5       6\n"
                        "              12       9      21      16      13      14      20      17\n"
                        "              22\n"),
              std::string::npos)
        << deck;
}

TEST(NastranDeck, LinearOrderWritesCornersOnly)
{
    DeckFiles files;
    FemModel model = Translate(files.Write("quadratic.bdf", kQuadraticDeck));
    NastranOutOptions options;
    // The elements in the model stay quadratic; the option acts on the written cards, so the same
    // deck as above now yields 4 and 8 grids per card.
    options.elem_order = 1;
    const std::string deck = Written(model, options);
    EXPECT_NE(deck.find("CTETRA         2       7       1       2       4       5\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("CHEXA          1       7       1       2       3       4       5       6\n"
                        "               7       8\n"),
              std::string::npos)
        << deck;
    // Grid 21 is a mid-side of the tetrahedron and the wedge and a corner of nothing, so it must
    // vanish along with the mid-side fields. Grid 8 is a corner and must stay.
    EXPECT_EQ(deck.find(GridStar(21)), std::string::npos);
    EXPECT_NE(deck.find(GridStar(8)), std::string::npos);
}

// Cards the model does not represent are filed as text under the kind of card they followed, and
// the writer puts them back after that group. The key under which a line is kept thus decides
// where it reappears.
TEST(NastranDeck, PassThroughTextReturnsInPlace)
{
    DeckFiles files;
    // The lower-case "begin bulk" is deliberate input: the line must be recognised whatever its
    // case. GRID 6 stands after ENDDATA and must not be read as a card.
    const String path = files.Write("deck.dat", R"(ID plate,run
SOL 101
CEND
TITLE = plate
DISPLACEMENT(PRINT) = 5
begin bulk
PARAM,POST,0
GRID,1,,0.,0.,0.
GRID,2,,1.,0.,0.
GRID,3,,0.,1.,0.
GRID,4,,0.,0.,1.
GRID,5,,1.,1.,1.
EIGRL,10,,,6
SUPORT,1,123
CTETRA,1,2,1,2,3,4
PSOLID,2,3
PBAR,7,3,1.0
CBAR,9,7,1,5,0.,0.,1.
ENDDATA
GRID,6,,1.,1.,1.
)");
    FemModel model = Translate(path);
    EXPECT_EQ(model.nodes.Count(), 5);
    EXPECT_FALSE(model.nodes.Contains(6));
    const List<String>& afterGrid = model.attrs.GetStringList("GRID");
    // Both lines followed the last GRID, so they share its list, in deck order. The count is fatal
    // because the two entries are indexed next.
    ASSERT_EQ(afterGrid.Count(), 2);
    EXPECT_STREQ(afterGrid[0], "EIGRL,10,,,6");
    EXPECT_STREQ(afterGrid[1], "SUPORT,1,123");
    // Text after ENDDATA is kept too, but as text: the same line is absent from the node table
    // above.
    EXPECT_STREQ(model.attrs.GetStringList("ENDDATA")[0], "GRID,6,,1.,1.,1.");
    // A property card for a native element has a list of its own, although it followed PSOLID in
    // the deck.
    EXPECT_STREQ(model.attrs.GetStringList("PNATIVE")[0], "PBAR,7,3,1.0");
    EXPECT_STREQ(model.attrs.GetStringList("BEGINBULK")[0], "PARAM,POST,0");
    const FemModel::Section& section = model.sections.Get(2);
    EXPECT_EQ(section.matId, 3);
    // CBAR has no element type in the model, so it goes to nativeElems. Its property id 7 comes
    // before the grids, which are the third and fourth fields, here 1 and 5.
    const FemModel::Elem& bar = model.nativeElems.Get(9);
    ASSERT_EQ(bar.nodes.Count(), 2);
    EXPECT_EQ(bar.nodes[0], 1);
    EXPECT_EQ(bar.nodes[1], 5);
    EXPECT_STREQ(bar.attrs->GetString("native_element_type"), "CBAR");

    const std::string deck = Written(model);
    const auto at = [&deck](const char* text) { return deck.find(text); };
    // Fatal because of the ordering test that follows: find returns npos for missing text, the
    // largest possible position, and a "greater than" comparison would then pass.
    ASSERT_NE(at("PBAR,7,3,1.0"), std::string::npos) << deck;
    EXPECT_GT(at("PBAR,7,3,1.0"), at("PSOLID         2       3"));
    EXPECT_GT(at("EIGRL,10,,,6"), deck.find(GridStar(5)));
    // Together with the line above this pins the kept text between the last grid and the first
    // solid element. It also fails if the text is missing, as npos is less than nothing.
    EXPECT_LT(at("EIGRL,10,,,6"), at("CTETRA"));
    EXPECT_NE(at("CBAR           9       7       1       5      0.      0.      1.\n"), std::string::npos);
    // The case control request is not returned as read: "(PRINT) = 5" becomes a request for all
    // grids that also punches.
    EXPECT_NE(at("DISPLACEMENT(PRINT,PUNCH) = ALL\n"), std::string::npos);
    EXPECT_EQ(at("ID plate"), std::string::npos);
    EXPECT_LT(at("BEGIN BULK\nPARAM,POST,0\n"), at("$ Maximum node id: 5\n"));
    EXPECT_NE(at("ENDDATA -1\n"), std::string::npos);
}

using CardFields = std::vector<std::string>;

// The kept fields of a native element, blank fields at the end left out.
CardFields KeptFields(const FemModel::Elem& elem)
{
    // Works on the field texts as the reader stored them, so "0." and "0.0" count as different.
    CardFields out;
    for (const String& text : elem.attrs->GetStringList("native_element_fields"))
        out.emplace_back(text.CStr());
    // How many blank fields follow the last value depends on how the card was typed. Cutting them
    // makes cards in different formats comparable; blanks between values stay, since they hold the
    // columns in place.
    while (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

// The data fields of the written small-field card whose first line starts
// with the name: columns 9 to 72 of its line and of the continuation lines
// after it, blanks dropped, blank fields at the end left out.
CardFields WrittenFields(const std::string& deck, const std::string& name)
{
    std::istringstream in(deck);
    CardFields fields;
    // Set at the first line with the wanted name. From then on continuation lines are collected,
    // and the first line of another kind ends the search, so a second card of the same name is not
    // read.
    bool inCard = false;
    for (std::string line; std::getline(in, line);) {
        const bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '+');
        if (inCard && !continuation)
            break;
        // The name is padded to the full 8 columns, so that "CBAR" does not match a longer name
        // starting with the same letters. A line shorter than 8 characters simply compares
        // unequal.
        if (!inCard && line.compare(0, 8, String::Format("%-8s", name.c_str()).CStr()) != 0)
            continue;
        inCard = true;
        // Pads a short line with blanks and cuts a long one after column 72. Each line then yields
        // exactly eight fields, and the first field of a continuation has index 8 however short
        // the first line was.
        line.resize(72, ' ');
        for (int start = 8; start < 72; start += 8) {
            std::string field = line.substr(start, 8);
            field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
            fields.push_back(field);
        }
    }
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
    return fields;
}

// Native element cards whose first line stops short of its last field
// before a continuation, in each field format: the continuation's first
// field is the card's tenth whatever the first line's length, and the
// written card puts every kept field back in its column. The fields of the
// continuation were kept one place early: the written CBEAM had its W1A
// offset in the PB field and every offset a field early.
TEST(NastranDeck, NativeCardsKeepEachFieldInItsPlace)
{
    const std::string grids = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n";
    // One name column of 8 and four fields of 16. Two such lines carry the eight data fields of
    // one small-field line.
    const std::string large = "%-8s%16s%16s%16s%16s\n";
    const struct {
        const char* title;
        std::string card;
        const char* name;
        // Expected fields without the card name, so index 0 is the element id and index 8 the
        // first field of the continuation. For the bush, the first line gives 3, 8, 1, 2 and the
        // second 0., 0., 1.; the missing eighth field must appear as a blank, or 0.5 would land at
        // index 7.
        CardFields fields;
    } cases[] = {
        {"small-field beam",
         "CBEAM    1       1       1       2       0.      0.     1.\n"
         "                         0.     .438     0.      0.     .438     0.\n",
         "CBEAM",
         {"1", "1", "1", "2", "0.", "0.", "1.", "", "", "", "0.", ".438", "0.", "0.", ".438", "0."}},
        {"free-field beam", "CBEAM,1,1,1,2,0.,0.,1.\n,,,0.,.438,0.,0.,.438,0.\n", "CBEAM",
         {"1", "1", "1", "2", "0.", "0.", "1.", "", "", "", "0.", ".438", "0.", "0.", ".438", "0."}},
        {"small-field bar with a pin flag", SmallLine({"CBAR", "2", "7", "1", "2", "0.", "0.", "1."}) +
                                                SmallLine({"", "", "123", "0.", "0.1"}),
         "CBAR", {"2", "7", "1", "2", "0.", "0.", "1.", "", "", "123", "0.", "0.1"}},
        {"large-field bush",
         std::string(String::Format(large.c_str(), "CBUSH*", "3", "8", "1", "2").CStr()) +
             String::Format("%-8s%16s%16s%16s\n", "*", "0.", "0.", "1.").CStr() +
             String::Format("%-8s%16s\n", "*", "0.5").CStr(),
         "CBUSH", {"3", "8", "1", "2", "0.", "0.", "1.", "", "0.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DeckFiles files;
        // A beam property whose first line stops short is kept as written.
        const std::string property = SmallLine({"PBEAM", "1", "1", "1.0"}) + SmallLine({"", "0.", "0.5"});
        FemModel model = Translate(files.Write("deck.bdf", grids + c.card + property));
        // The first expected field doubles as the id to look up. These decks hold no solid
        // element, so nothing forces the native id to change.
        const FemModel::Elem* elem = model.nativeElems.Find(std::stoi(c.fields[0]));
        ASSERT_NE(elem, nullptr);
        EXPECT_EQ(KeptFields(*elem), c.fields);
        EXPECT_EQ(std::vector<int>(elem->nodes.begin(), elem->nodes.end()), (std::vector<int>{1, 2}));
        const std::string deck = Written(model);
        // Checked on the text and not only by reading back: a reader and a writer that shift
        // fields in opposite directions would cancel out in the round trip below.
        EXPECT_EQ(WrittenFields(deck, c.name), c.fields) << deck;
        EXPECT_NE(deck.find(property), std::string::npos) << deck;
        // The written deck is small-field whatever the input was, so the second read also shows
        // that the large-field and free-field cards lost nothing in the conversion.
        FemModel back = Translate(files.Write("back.bdf", deck));
        const FemModel::Elem* again = back.nativeElems.Find(elem->id);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(KeptFields(*again), c.fields);
    }
}

TEST(NastranDeck, IncludedDecks)
{
    DeckFiles files;
    files.Write("sub/mesh.bdf", "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nINCLUDE 'more.bdf'\n");
    files.Write("sub/more.bdf", "GRID,3,,0.,1.,0.\n");
    files.Write("mesh.BDF", "GRID,9,,0.,1.,0.\n");
    // 'more.bdf' is named by sub/mesh.bdf and lies beside it, so an include is looked up from the
    // directory of the file that names it. Reading must then return to the master deck, whose grid
    // 4 follows both includes.
    const String master = files.Write("master.bdf", "INCLUDE 'sub/mesh.bdf'\nINCLUDE 'mesh.BDF'\nGRID,4,,0.,0.,1.\n");
    // In place before the read, as that is when the warning is issued.
    WarningCapture warnings;
    FemModel model = Translate(master);
    // Grids 1 and 2 from sub/mesh.bdf, 3 from sub/more.bdf and 4 from the master. Grid 9 is left
    // out because the upper-case extension is not accepted: the file is skipped with a warning and
    // the read still succeeds.
    EXPECT_EQ(model.nodes.Count(), 4);
    EXPECT_FALSE(model.nodes.Contains(9));
    bool warned = false;
    for (const std::string& message : warnings.Messages())
        warned = warned || message.find("Unknown file type (BDF) not included") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(NastranDeck, DecksThatCannotBeRead)
{
    DeckFiles files;
    {
        FemModel model;
        EXPECT_THROW(TranslateNastranDeck(model, files.Path("missing.bdf"), 0, 0), NastranFileStack::FileOpenError);
        EXPECT_EQ(model.nodes.Count(), 0);
    }
    {
        const String self = files.Write("self.bdf", "GRID,1,,0.,0.,0.\nINCLUDE 'self.bdf'\n");
        FemModel model;
        // A deck that includes itself ends in the same error as a missing file instead of
        // recursing without end.
        EXPECT_THROW(TranslateNastranDeck(model, self, 0, 0), NastranFileStack::FileOpenError);
    }
    struct Case {
        const char* title;
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"text for a coordinate", "GRID,1,,0.,0.,0.\nGRID,2,,1.,abc,0.\n", "bad.bdf, line 2"},
        {"id out of range", "GRID,99999999999,,0.,0.,0.\n", "bad.bdf, line 1"},
        {"too few grids", "$ a comment\nCHEXA,1,1,1,2,3,4,5\n", "bad.bdf, line 2"},
        // No element may have an id below 1: the tables take such ids for none.
        {"solid element id below 1", "GRID,1,,0.,0.,0.\nCHEXA,-1,1,1,2,3,4,5,6,7,8\n",
         "bad.bdf, line 2: field 2 (\"-1\") is no element id"},
        {"shell element id 0", "CQUAD4,0,2,1,2,3,4\n", "bad.bdf, line 1: field 2 (\"0\") is no element id"},
        {"grid id 0", "GRID,0,,0.,0.,0.\n", "bad.bdf, line 1: field 2 (\"0\") is no grid id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const String path = files.Write("bad.bdf", c.text);
        FemModel model;
        // Written out instead of EXPECT_THROW so that the message can be examined. An exception of
        // another type is not caught here and fails the whole test.
        try {
            TranslateNastranDeck(model, path, 0, 0);
            ADD_FAILURE() << "no error";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
    }
}

TEST(NastranDeck, PostReadChecksTheMeshAndDropsEmptySets)
{
    DeckFiles files;
    // The cube meshed twice over: every node lies on another.
    std::string doubled = kUnitCubeGrids + "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8\nCHEXA,2,1,11,12,13,14,15,16,+\n+,17,18\n";
    // Grid id + 10 gets the position of corner id: 3 gives GRID,13 at (1, 1, 0) and 7 gives
    // GRID,17 at (1, 1, 1). These grids follow the elements that name them, so the reader must
    // accept references to grids defined later.
    for (int id = 1; id <= 8; ++id)
        doubled += String::Format("GRID,%d,,%d.,%d.,%d.\n", id + 10, (id == 2 || id == 3 || id == 6 || id == 7) ? 1 : 0,
                                  (id == 3 || id == 4 || id == 7 || id == 8) ? 1 : 0, id >= 5 ? 1 : 0)
                       .CStr();
    const String path = files.Write("doubled.bdf", doubled);
    FemModel model;
    // The sets exist before the read. Node 999 is in no deck, so set 5 has no member left
    // afterwards, while set 6 names grid 3 and survives.
    model.AddNodeSet(5, "ghost").AddMember(999);
    model.AddNodeSet(6, "kept").AddMember(3);
    // The failed check is reported through the attribute, not the return value: the read itself
    // succeeds.
    ASSERT_TRUE(TranslateNastranDeck(model, path, 1, 1));
    EXPECT_STREQ(model.attrs.GetString("status_check_fail"), "yes");
    EXPECT_FALSE(model.nodeSets.Contains(5));
    EXPECT_TRUE(model.nodeSets.Contains(6));
    FemModel unchecked;
    // The same deck with only the last argument changed: without the check the coincident nodes
    // leave no mark.
    ASSERT_TRUE(TranslateNastranDeck(unchecked, path, 1, 0));
    EXPECT_FALSE(unchecked.attrs.Has("status_check_fail"));
}

TEST(NastranDeck, MeshOnlyModeKeepsOtherCardsAsText)
{
    DeckFiles files;
    const String path =
        files.Write("mesh.bdf", "GRID,1,,0.,0.,0.\nFORCE,1,1,,1.0,1.,0.,0.\nCTRIA3,5,1,1,1,1\nPSOLID,1,1\n");
    FemModel model;
    // Only the mesh is interpreted in this mode. The triangle is kept as a native element, PSOLID
    // creates no section, and FORCE stays text under the card it followed.
    EXPECT_TRUE(ReadNastranMesh(model, path));
    EXPECT_EQ(model.nodes.Count(), 1);
    EXPECT_TRUE(model.nativeElems.Contains(5));
    EXPECT_EQ(model.sections.Count(), 0);
    EXPECT_STREQ(model.attrs.GetStringList("GRID")[0], "FORCE,1,1,,1.0,1.,0.,0.");
}

TEST(NastranDeck, PointsAndNativeIdsThatClash)
{
    DeckFiles files;
    const String path = files.Write("points.bdf", "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\n"
                                                  "GRID,4,,0.,0.,1.\nPOINT,4,,5.,5.,5.\nPOINT,7,,6.,6.,6.\n"
                                                  "CTETRA,1,1,1,2,3,4\nCELAS2,1,1.E5,1,1,2,1\n");
    FemModel model = Translate(path);
    // Points have a table of their own, which is why point 4 can be read beside grid 4 without
    // replacing it. The clash is settled when the deck is written.
    EXPECT_TRUE(model.nativeNodes.Contains(4));
    const std::string deck = Written(model);
    // The point sharing grid 4's id takes the first id above the highest.
    EXPECT_NE(deck.find(String::Format("%-8s%16d%16d  5.00000000e+00", "POINT*", 8, 0).CStr()), std::string::npos)
        << deck;
    // Point 7 clashes with nothing and keeps its id; it is also the highest node id, which makes 8
    // the next one free.
    EXPECT_NE(deck.find(String::Format("%-8s%16d", "POINT*", 7).CStr()), std::string::npos);
    // The spring clashes with the tetrahedron: every native id moves above the highest element id.
    EXPECT_NE(deck.find("CELAS2         3    1.E5       1       1       2       1\n"), std::string::npos) << deck;

    // Conditions on the id the grid and the moved point share stay on the
    // grid, in one numbering for constraints, forces and temperatures.
    FemModel loaded = Translate(files.Write("loaded.bdf", "SOL 101\nCEND\nSPC = 1\nLOAD = 2\nTEMP(LOAD) = 3\n"
                                                          "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
                                                          "GRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\nPOINT,4,,5.,5.,5.\n"
                                                          "CTETRA,1,1,1,2,3,4\nSPC1,1,123,4\nFORCE,2,4,,1.,1.,0.,0.\n"
                                                          "TEMP,3,4,20.\nENDDATA\n"));
    const std::string loadedDeck = Written(loaded);
    for (const char* card : {"SPC*    ", "FORCE*  ", "TEMP*   "}) {
        SCOPED_TRACE(card);
        std::istringstream lines(loadedDeck);
        int onGrid = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.compare(0, 8, card) == 0) {
                // Columns 25 to 40 are the second large field. All three card types hold the set
                // id first and the grid next, so one position serves them all.
                EXPECT_EQ(std::stoi(line.substr(24, 16)), 4) << line;
                onGrid += std::stoi(line.substr(24, 16)) == 4 ? 1 : 0;
            }
        }
        // The check inside the loop says nothing if no such card was written, so at least one must
        // have been found.
        EXPECT_GT(onGrid, 0) << loadedDeck;
    }
}

TEST(NastranDeck, MovedIdsThatWouldNotFitAreRefusedBeforeWriting)
{
    const std::string grids = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n";
    // Two limits meet here: 99999999 is the largest id that fits 8 columns, and 2147483647 is the
    // last int. Springs move by the highest element id plus one: 998 + 99999001 = 99999999 still
    // fits, 999 gives 100000000 and does not. With 2147483000 as the highest id, spring 646 would
    // land exactly on the last int, and that is already refused.
    const struct {
        const char* what;
        std::string text;
        const char* refusal; // empty: written
        const char* card;    // a card of the deck written
    } cases[] = {
        // The springs clash with tetrahedron 1 and move up by 99999001.
        {"springs fit", grids + "CTETRA,1,1,1,2,3,4\nCTETRA,99999000,1,1,2,3,4\nCELAS2,1,1.E5,1,1,2,1\n"
                                "CELAS2,998,1.E5,1,1,2,1\n", "", "CELAS2  99999999"},
        // One more would run into the next field of the small-field card.
        {"spring wider than its field", grids + "CTETRA,1,1,1,2,3,4\nCTETRA,99999000,1,1,2,3,4\n"
                                                "CELAS2,1,1.E5,1,1,2,1\nCELAS2,999,1.E5,1,1,2,1\n",
         "the deck would hold the element id 100000000, wider than the 8 columns of a small-field card", ""},
        {"grid wider than its field", grids + "GRID,100000000,,2.,2.,2.\nCTETRA,1,1,1,2,3,100000000\n",
         "the deck would hold the node id 100000000", ""},
        {"springs do not fit", grids + "CTETRA,1,1,1,2,3,4\nCTETRA,2147483000,1,1,2,3,4\n"
                                       "CELAS2,1,1.E5,1,1,2,1\nCELAS2,646,1.E5,1,1,2,1\n",
         "the model's element ids reach 2147483000: too few ids are left above it for the 2 new elements", ""},
        // The point sharing grid 4's id would take the id after the last int.
        {"point does not fit", grids + "GRID,2147483647,,2.,2.,2.\nPOINT,4,,5.,5.,5.\nCTETRA,1,1,1,2,3,4\n",
         "the model's node ids reach 2147483647: too few ids are left above it for a new node", ""},
        // Grids a rigid element or a node set names go into small fields too.
        {"rigid grid wider than its field", grids + "GRID,100000000,,2.,2.,2.\nCTETRA,1,1,1,2,3,4\n"
                                                    "RBE2,5,100000000,123,1,2\n",
         "the deck would hold the node id 100000000", ""},
        {"rigid element wider than its field", grids + "CTETRA,1,1,1,2,3,4\nRBE2,100000000,4,123,1,2\n",
         "the deck would hold the element id 100000000", ""},
        // A grid id read from a large field is kept as an id, never made a real.
        {"native grid wider than its field", grids + "CTETRA,1,1,1,2,3,4\nCROD*,5,1,\n*,123456789,4\n",
         "the deck would hold the field \"123456789\" of CROD 5", ""},
        // A grid no element names is written in a large field, whatever its id.
        {"grid at the last int", grids + "GRID,2147483647,,2.,2.,2.\nCTETRA,1,1,1,2,3,4\n", "",
         "GRID*         2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeckFiles files;
        FemModel model = Translate(files.Write("big.bdf", c.text.c_str()));
        // An empty refusal selects the outcome where the deck is written and must contain the
        // card; otherwise the refusal text is expected.
        ExpectWrittenOrRefused(model, c.refusal, c.card);
    }
}

TEST(NastranDeck, RigidElementsTakeIdsPastTheMovedNativeOnes)
{
    // The springs clash with tetrahedron 1 and move up to 4 and 5; the rigid
    // element, clashing too, takes the next id, not one of theirs.
    const std::string text = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                             "CTETRA,1,1,1,2,3,4\nCELAS2,1,1.E5,1,1,2,1\nCELAS2,2,1.E5,1,1,2,1\n"
                             "RBE2,1,4,123,1,2\n";
    DeckFiles files;
    FemModel model = Translate(files.Write("rigid.bdf", text.c_str()));
    // A rigid element is stored as a constraint, not in the element tables, so its id has to be
    // compared with theirs when the deck is written.
    ASSERT_EQ(model.mpcs.Count(), 1);
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string deck = out.str();
    // The highest element id is the spring's 2, so both springs move up by 3: 1 becomes 4 and 2
    // becomes 5. The rigid element then gets 6.
    EXPECT_NE(deck.find("CELAS2         4"), std::string::npos) << deck;
    EXPECT_NE(deck.find("CELAS2         5"), std::string::npos) << deck;
    EXPECT_NE(deck.find("RBE2           6       4     123       1       2\n"), std::string::npos) << deck;
}

TEST(NastranDeck, RigidElementsKeepTheirIdsOnlyWhereNoOtherElementHasThem)
{
    // Spring 7 keeps its id (no solid element has it), so the rigid element
    // 7 takes a new one; rigid element 9 keeps its own.
    const std::string text = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                             "CTETRA,1,1,1,2,3,4\nCELAS2,7,1.E5,1,1,2,1\nRBE2,7,4,123,1,2\nRBE2,9,3,123,1\n";
    DeckFiles files;
    FemModel model = Translate(files.Write("rigid.bdf", text.c_str()));
    ASSERT_EQ(model.mpcs.Count(), 2);
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string deck = out.str();
    // Only a clash with a solid element moves the native ids, and tetrahedron 1 does not clash
    // with spring 7.
    EXPECT_NE(deck.find("CELAS2         7"), std::string::npos) << deck;
    EXPECT_EQ(deck.find("RBE2           7"), std::string::npos) << deck;
    EXPECT_NE(deck.find("RBE2           9       3     123       1\n"), std::string::npos) << deck;
    // Matches the line from its second field on: the new id of the former rigid element 7 is left
    // open, but its grids and components must be unchanged.
    EXPECT_NE(deck.find("       4     123       1       2\n"), std::string::npos) << deck;
}

} // namespace
} // namespace ZTools
