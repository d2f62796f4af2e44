/*
 * Feeds hand-written section texts to the template node reader and checks what it derives, what it
 * refuses and what survives a write and read. The local helpers turn an id count and a text into a
 * parsed TemplateNodes, so the tests differ in the text alone. A second group builds
 * TemplateNodeCoords from such templates and an FEM model, then looks nodes up by id and position.
 * There the tolerance depends on whether the model has elements, so the model is built up in two
 * stages.
 */
#include "records/TemplateNodes.h"

#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <sstream>

using ZTools::FemModel;
using ZTools::Trivex;
using namespace ZTools;

namespace {

// Ten ids to a line; the last line ends with a newline even when it is short. 191 ids give
// nineteen full lines and one line with a single id.
std::string IdLines(int count, int first)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(first + i) + (i % 10 == 9 || i + 1 == count ? "\n" : " ");
    return text;
}

TemplateNodes ReadTemplates(const std::string& text)
{
    std::istringstream stream(text);
    ZTools::FileIterator in(stream);
    TemplateNodes templates;
    templates.Read(in);
    return templates;
}

} // namespace

TEST(TemplateNodes, VersionOneDerivesFrontNodes)
{
    // The text carries no FRONT_NODES list, so the front nodes must be worked out from RINGS and
    // CIRC. With 3 rings and 8 around, the five front nodes lie at offsets 0, 70, 95, 165 and 190
    // in the node list, in steps of 70 and 25 by turns. Offset 190 is the last entry of the 191,
    // so this is the shortest list that still fits.
    std::string text = "TEMPLATENODES\n{\nVERSION: 1\nNUM_FRONTS: 1\nFRONT: 2 0 5\nNODES: 191\n";
    text += IdLines(191, 1000);
    text += "RINGS: 1\n3\nCIRC: 1\n8\n}\n";
    const TemplateNodes templates = ReadTemplates(text);
    ASSERT_EQ(templates.fronts.Count(), 1);
    const TemplateNodes::FrontData& front = templates.fronts[0];
    EXPECT_EQ(front.num_rings, 3);
    EXPECT_EQ(front.num_circ, 8);
    EXPECT_EQ(front.stride, 1);
    EXPECT_FALSE(front.closed);
    const int expected[] = {1000, 1070, 1095, 1165, 1190};
    ASSERT_EQ(front.front_nodes.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(front.front_nodes[i], expected[i]);
}

TEST(TemplateNodes, VersionOneCountsPastTheNodeListAreRefused)
{
    // No front nodes could be derived: the section is refused, naming the counts.
    struct CountCase { const char* counts; const char* named; };
    // A number too large for an int is read as 2147483647, which is why the first message names
    // that value and not 9999999999. The huge counts also check that the offset arithmetic cannot
    // wrap round to an index that seems to fit.
    const CountCase cases[] = {
        {"RINGS: 1\n3\nCIRC: 1\n9999999999\n}\n", "RINGS 3 and CIRC 2147483647 do not fit its 191 template nodes"},
        {"RINGS: 1\n2147483647\nCIRC: 1\n8\n}\n", "RINGS 2147483647 and CIRC 8 do not fit its 191 template nodes"},
        {"RINGS: 1\n192\nCIRC: 1\n8\n}\n", "RINGS 192 and CIRC 8"},
        {"RINGS: 1\n-1\nCIRC: 1\n8\n}\n", "RINGS -1 and CIRC 8"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.counts);
        std::string text = "TEMPLATENODES\n{\nVERSION: 1\nNUM_FRONTS: 1\nFRONT: 2 0 5\nNODES: 191\n";
        text += IdLines(191, 1000);
        text += c.counts;
        // Catching the base class shows that a caller who handles any section error gets this one
        // too; the cast then checks the exact type. An exception of another kind leaves the test
        // body and fails the test.
        try {
            ReadTemplates(text);
            ADD_FAILURE() << "read as sound";
        } catch (const HouseFormat::SectionError& error) {
            EXPECT_NE(dynamic_cast<const TemplateNodes::FormatException*>(&error), nullptr);
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("front 2"), std::string::npos) << error.what();
        }
    }
    // Counts the node list holds still derive the front.
    const TemplateNodes templates =
        ReadTemplates("TEMPLATENODES\n{\nVERSION: 0\nNUM_FRONTS: 1\nFRONT: 2 0 1\nNODES: 3\n1 2 3\n"
                      "RINGS: 3\nCIRC: 3\n}\n");
    // A single front node sits at offset 0, so three template nodes are enough whatever the ring
    // counts are. In this version the counts stand on the keyword line itself.
    ASSERT_EQ(templates.fronts[0].front_nodes.Count(), 1);
    EXPECT_EQ(templates.fronts[0].front_nodes[0], 1);
}

TEST(TemplateNodes, RoundTrip)
{
    TemplateNodes templates;
    templates.fronts.AppendDefault();
    TemplateNodes::FrontData& front = templates.fronts[0];
    front.id = 3;
    front.num_layers = 3;
    front.closed = true;
    front.stride = 2;
    // Eleven nodes are one more than fits on a line, so the writer has to wrap: ten ids, then 30
    // alone.
    for (int i = 0; i < 11; ++i)
        front.nodes.Append(20 + i);
    front.front_nodes.Append(20);
    front.num_rings = 2;
    front.num_circ = 4;
    front.symmetric = true;
    front.notch = 1;
    front.tets = true;
    front.start_elem_id = 1;
    front.corner_stride = 7;
    front.mid_stride = 5;
    front.ring_starts.Append(0);
    front.ring_starts.Append(9);
    // Only the id of this front is set. It shows that an empty node list and the default start
    // element of -1 come back unchanged, and that reading the first front stops where the second
    // begins.
    templates.fronts.AppendDefault();
    templates.fronts[1].id = 4;
    std::ostringstream out;
    templates.Write(out);
    EXPECT_NE(out.str().find("NODES: 11\n 20 21 22 23 24 25 26 27 28 29\n 30\n"), std::string::npos);
    EXPECT_NE(out.str().find("START_ELEM_ID: 1\n"), std::string::npos);

    const TemplateNodes back = ReadTemplates(out.str());
    ASSERT_EQ(back.fronts.Count(), 2);
    const TemplateNodes::FrontData& read = back.fronts[0];
    EXPECT_EQ(read.id, 3);
    EXPECT_TRUE(read.closed);
    EXPECT_EQ(read.stride, 2);
    EXPECT_EQ(read.nodes.Count(), 11);
    EXPECT_EQ(read.front_nodes.Count(), 1);
    EXPECT_TRUE(read.symmetric && read.tets);
    EXPECT_EQ(read.notch, 1);
    EXPECT_EQ(read.start_elem_id, 1);
    EXPECT_EQ(read.corner_stride, 7);
    EXPECT_EQ(read.mid_stride, 5);
    EXPECT_EQ(read.ring_starts.Count(), 2);
    EXPECT_EQ(back.fronts[1].id, 4);
    EXPECT_EQ(back.fronts[1].start_elem_id, -1);
    EXPECT_EQ(back.fronts[1].nodes.Count(), 0);
}

TEST(TemplateNodes, ReadErrors)
{
    // An unsupported version has its own exception type, while a wrong keyword such as FRONTS for
    // FRONT is a format error.
    EXPECT_THROW(ReadTemplates("TEMPLATENODES\n{\nVERSION: 3\n"), TemplateNodes::VersionException);
    EXPECT_THROW(ReadTemplates("TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 1\nFRONTS: 1 0 0\n"),
                 TemplateNodes::FormatException);
    // A truncated front ends with an error instead of looping.
    EXPECT_THROW(ReadTemplates("TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 1\nFRONT: 1 0 0\nNODES: 0\n"
                               "FRONT_NODES: 0\nRINGS: 1\nCIRC: 2\nTETS:\n"),
                 TemplateNodes::FormatException);
    // Three nodes are announced and two are given. The count is checked by FileIterator, so its
    // exception comes through and not one of the section's own.
    EXPECT_THROW(ReadTemplates("TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 1\nFRONT: 1 0 0\nNODES: 3\n1 2\n"),
                 ZTools::FileIterator::NumValuesExc);
}

TEST(TemplateNodeCoords, BuildMatchAndRoundTrip)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(2, 0, 0), 0);
    TemplateNodes templates;
    templates.fronts.AppendDefault();
    templates.fronts[0].id = 7;
    templates.fronts[0].nodes.Append(1);
    templates.fronts[0].nodes.Append(2);
    templates.fronts[0].nodes.Append(9);   // not in the model
    TemplateNodeCoords coords;
    // With no elements in the model there is no edge length to scale by, so the tolerance stays at
    // 1e-15 and a point 0.1 away is refused. Node 9 has no coordinates to store and therefore
    // matches nothing, not even the origin.
    coords.Build(templates, model);
    EXPECT_EQ(coords.tolerance, 1e-15);
    EXPECT_TRUE(coords.Matches(2, Trivex(2, 0, 0)));
    EXPECT_FALSE(coords.Matches(2, Trivex(2, 0.1, 0)));
    EXPECT_FALSE(coords.Matches(9, Trivex()));

    ZTools::List<int> tet;
    model.AddNode(3, Trivex(0, 1, 0), 0);
    model.AddNode(4, Trivex(0, 0, 1), 0);
    for (int id : {1, 2, 3, 4})
        tet.Append(id);
    model.AddElem(1, 1, 0, tet);
    TemplateNodeCoords withMesh;
    withMesh.Build(templates, model);
    // The tolerance now equals half of the tetrahedron's shortest edge, which is 1 from node 1 to
    // node 3 or 4. A point 0.4 from node 1 therefore matches.
    EXPECT_DOUBLE_EQ(withMesh.tolerance, 0.5);
    EXPECT_TRUE(withMesh.Matches(1, Trivex(0.4, 0, 0)));

    std::ostringstream out;
    withMesh.Write(out);
    std::istringstream in(out.str());
    TemplateNodeCoords back;
    back.Read(in);
    ASSERT_EQ(back.fronts.Count(), 1);
    EXPECT_EQ(back.fronts[0].id, 7);
    // Two and not three: the node missing from the model was dropped in Build, so it is not
    // written either.
    EXPECT_EQ(back.fronts[0].coords.Count(), 2);
    EXPECT_DOUBLE_EQ(back.tolerance, 0.5);
    EXPECT_TRUE(back.Matches(2, Trivex(2, 0, 0)));

    std::istringstream badVersion("TEMPLATENODECOORDS\n{\nVERSION: 3\n");
    EXPECT_THROW(back.Read(badVersion), TemplateNodeCoords::VersionException);
}
