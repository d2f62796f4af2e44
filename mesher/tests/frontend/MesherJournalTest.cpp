/*
 * Pins down, byte for byte, the text that calls on the front end leave in its journal. The setters
 * of CrackRegion3D hand their input to MesherJournal, which writes to the stream the region points
 * at while its switch is on; some tests call the writers directly. Node, element and boundary face
 * records may wait in the stream's buffer until a record such as STND flushes them, so the order
 * of calls decides when text reaches the file. The last tests use a real file, once with a path
 * that cannot be opened.
 */
#include "mesher/frontend/CrackRegion3D.h"

#include "base/tests/TestFiles.h"
#include "mesher/frontend/MesherJournal.h"
#include "mesher/tests/frontend/CrackRegionFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Msh3D::CrackRegion3D;
using Msh3D::Flaw;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// A front end whose journal goes to the stream.
void JournalTo(CrackRegion3D& region, std::ostringstream& out)
{
    // The region gets the stream's address, so the stream must live for as long as calls may write
    // to it. Both members matter: with JournalOn false nothing is written even though the pointer
    // is set.
    region.Journal = &out;
    region.JournalOn = true;
}

} // namespace

TEST(MesherJournal, SetUpAndRegionRecords)
{
    CrackRegion3D region;
    std::ostringstream out;
    JournalTo(region, out);
    region.SetIdplFlag(true);
    region.MarkVertex(12, true);
    region.AddNode(3, Trivex(0.1, -2.5, 1e-20), true);
    // Written as T Q 10: T for the tetrahedron, Q for order 1, then the number of node ids on the
    // following line.
    region.AddElement(CrackRegionElem(17, 2, CrackRegion3D::Tetrahedron, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    region.AddBoundaryFace(4, List<int>{1, 2, 3}, 0, -1, false);
    // A face record has four node slots. Four ids fill them, but three or five give the first
    // three and a -1, so this face is written as 5 5 1 2 3 -1 with its true count kept.
    region.AddBoundaryFace(5, List<int>{1, 2, 3, 4, 5}, 1, 2, true);
    region.AddBoundaryFace(6, List<int>{1, 2, 3, 4}, 1, 2, true);
    region.SetRegionMaterial(1, 8);
    // Written to 17 significant digits, enough to read back the same double, so 0.1 shows as
    // 0.10000000000000001 while the 25.0 below is just 25.
    region.SetKinkAngle(0.1);
    region.SetPlanarSeed(25.0, 4);
    region.AddTrimRegion(3);
    region.SetMeshCommand(0);
    region.SetMeshCommand(1);
    region.SetMaxElemId(99);
    region.SetMaxNodeId(98);

    const std::string expected = "IDPL: 1\n"
                                 "RVTX: 12 1\n"
                                 "NODE: 3 0.10000000000000001 -2.5 9.9999999999999995e-21 1\n"
                                 "ELEM: 17 2 T Q 10\n"
                                 "    1 2 3 4 5 6 7 8 9 10\n"
                                 "BFCT: 4 3 1 2 3 -1 0 -1 0\n"
                                 "BFCT: 5 5 1 2 3 -1 1 2 1\n"
                                 "BFCT: 6 4 1 2 3 4 1 2 1\n"
                                 "RMAT: 1 8\n"
                                 "ATHS: 0.10000000000000001\n"
                                 "PLNS: 25 4\n"
                                 "TRGN: 3\n"
                                 "MCMD: PYRAMID\n"
                                 "MCMD: CONSTRAINT\n"
                                 "STEL: 99\n"
                                 "STND: 98\n";
    EXPECT_EQ(out.str(), expected);
    // The caller's stream keeps its own formatting state.
    EXPECT_EQ(out.precision(), 6);
}

// A node's coordinates read as printf's general form to 17 digits writes
// them, whole numbers (written by a shorter path) among them.
TEST(MesherJournal, NodeCoordinatesAsPrintfWritesThem)
{
    // The values lie where the output changes form. 1e16 still prints all its digits, but 1e17
    // takes an exponent. -0.0 must keep its sign, which a conversion to an integer would drop.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so 9007199254740992 is what gets
    // tested. The last value is just under 300 and must not pass for a whole number.
    const double values[] = {0.0,    -0.0,   5.0,    -35.0,   100.0, 123456789012345.0, -999999999999999.0,
                             1e15,   1e15 + 1.0, 1e16, 1e17,  1e22,  2.5,  -0.5,  0.1,  1e-20,
                             4503599627370497.0, 9007199254740993.0, 299.99999999999994};
    for (const double value : values) {
        SCOPED_TRACE(value);
        CrackRegion3D region;
        std::ostringstream out;
        JournalTo(region, out);
        // The negated y sends each value through with both signs.
        region.AddNode(1, Trivex(value, -value, value), false);
        char x[64], y[64];
        std::snprintf(x, sizeof x, "%.17g", value);
        std::snprintf(y, sizeof y, "%.17g", -value);
        EXPECT_EQ(out.str(), std::string("NODE: 1 ") + x + " " + y + " " + x + " 0\n");
    }
}

TEST(MesherJournal, ElementLetters)
{
    struct Case {
        int shape;
        int order;
        const char* firstLine;
        int slots;
    };
    const Case cases[] = {{1, 0, "ELEM: 1 0 P L 5", 5},  {2, 1, "ELEM: 1 0 W Q 15", 15},
                          {3, 0, "ELEM: 1 0 B L 8", 8},  {3, 1, "ELEM: 1 0 B Q 20", 20},
                          {7, 0, "ELEM: 1 0 ? L 20", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        std::ostringstream out;
        // WriteElement is given no count and takes as many ids as shape and order call for. The
        // unknown shape 7 gets the letter ? and 20 slots, so the array must hold 20.
        int nodes[20] = {};
        Msh3D::MesherJournal::WriteElement(out, 1, 0, c.shape, c.order, nodes);
        std::istringstream lines(out.str());
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        EXPECT_EQ(first, c.firstLine);
        std::string slots = "   ";
        for (int i = 0; i < c.slots; ++i)
            slots += " 0";
        EXPECT_EQ(second, slots);
    }
}

TEST(MesherJournal, SymmetryFacesTenToALine)
{
    struct Case {
        const char* name;
        int count;
        const char* expected;
    };
    // An empty line follows the count, and without keys nothing comes after it. Twelve keys fill
    // one line of ten and start a second, which still has to end with a newline.
    const Case cases[] = {
        {"none", 0, "SYMS: 0\n\n"},
        {"twelve", 12, "SYMS: 12\n\n 1 2 3 4 5 6 7 8 9 10\n 11 12\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        std::ostringstream out;
        JournalTo(region, out);
        List<int> keys;
        for (int i = 1; i <= c.count; ++i)
            keys.Append(i);
        region.SetSymmetryFaces(keys);
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST(MesherJournal, MeshParamsBlock)
{
    CrackRegion3D region;
    std::ostringstream out;
    JournalTo(region, out);
    region.Params.SetDefaults();
    // This block is written on request and not by a setter. Its reals are in short form: 1.4 here,
    // where a node record would show 1.3999999999999999.
    region.JournalMeshParams();
    const std::string expected = "MSHP: START_PARAMS:\n"
                                 "MSHP: MaxGenElems: 1000000\n"
                                 "MSHP: SurfMaxInternalCELRatio: 20\n"
                                 "MSHP: SurfMeshDensityDeayRatio: 1.4\n"
                                 "MSHP: SurfCurvatureRefineFactor: 0.523\n"
                                 "MSHP: SurfCurvatureRefineLimit: 0.25\n"
                                 "MSHP: SurfCrackFrontDecayRatio: 2\n"
                                 "MSHP: VolOptimalSphereFactor: 0.75\n"
                                 "MSHP: VolOptimalSizeFactor: 1.2\n"
                                 "MSHP: VolOctreeRefineFactor: 2.2\n"
                                 "MSHP: DoCoarsenCrackMouth: 1\n"
                                 "MSHP: DoCrackProximityRefine: 1\n"
                                 "MSHP: MaxVolumeRestarts: 4\n"
                                 "MSHP: DoNotCoarsenUncracked: 0\n"
                                 "MSHP: InclusionMatName: \n"
                                 "MSHP: END_PARAMS:\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(MesherJournal, TemplateParamsFollowTheirTag)
{
    CrackRegion3D region;
    std::ostringstream out;
    JournalTo(region, out);
    ZTools::TemplateParams params;
    region.SetTemplateParams(params);
    std::ostringstream section;
    // The expected section comes from Write itself, so this test pins the tag line and what
    // follows it, not the section's own format.
    params.Write(section);
    EXPECT_EQ(out.str(), "TEMPLATE_PARAMS: \n" + section.str());
}

TEST(MesherJournal, FlawBlock)
{
    Flaw flaw;
    flaw.Vertices.Set(1, Trivex(0, 0, 0));
    flaw.Vertices.Set(2, Trivex(1, 0, 0));
    flaw.Vertices.Set(3, Trivex(0, 0.1, 0));
    // A facet record ends in 0 or 1. The 1 announces ten patch points on lines of their own, as
    // for the second facet below.
    flaw.AddFacet(1, 2, 3);
    std::array<Trivex, 10> points;
    for (int k = 0; k < 10; ++k)
        points[k] = Trivex(k, 0, 0);
    flaw.AddFacet(3, 2, 1, points);
    List<int> front;
    front.Append(2);
    front.Append(3);
    flaw.Fronts.Set(0, front);
    // Turning the template off is what brings in the FNTP line; the plain crack further down
    // leaves the default and gets none.
    flaw.UseTemplate = false;
    flaw.VertexSizes.Set(2, 0.5);
    flaw.SizePoints.Append(Flaw::SizePoint{1, 2, 3, 0.25});
    flaw.VertexKinds.Set(1, 1);
    // Vertex 3 with kind 2 appears on the FRTN line, while vertex 1 with kind 1 leaves no trace in
    // the expected text.
    flaw.VertexKinds.Set(3, 2);
    flaw.CutFlag = true;
    flaw.BimatIds[0] = 4;
    flaw.BimatIds[1] = 6;
    flaw.ListedFronts.Append(0);
    flaw.ListedFronts.Append(2);
    ZTools::FrontGeomSegment segment;
    segment.hasDraftAngle = true;
    segment.draftAngle[1] = 0.5;
    // The curve's points (k, 1, 0) and those of localX (0, 0, k) are easy to tell apart in the
    // NGEO block, where the curve comes first and the draft angles last.
    for (int k = 0; k < 4; ++k) {
        segment.curve.controlPoints[k] = Trivex(k, 1, 0);
        segment.localX.controlPoints[k] = Trivex(0, 0, k);
    }
    List<ZTools::FrontGeomSegment> segments;
    segments.Append(segment);
    flaw.FrontCurves.Set(0, segments);

    CrackRegion3D region;
    std::ostringstream out;
    JournalTo(region, out);
    // The flag picks the opening tag: false gives FLAW, and true gives CRCK in the direct call
    // below.
    region.JournalFlaw(flaw, false);
    // Dictionaries are written in their table order.
    const std::string expected = "FLAW:\n"
                                 "FVERT: 3 0 0.10000000000000001 0\n"
                                 "FVERT: 2 1 0 0\n"
                                 "FVERT: 1 0 0 0\n"
                                 "FFAC: 1 2 3 0\n"
                                 "FFAC: 3 2 1 1\n"
                                 "0 0 0\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0 0\n8 0 0\n9 0 0\n"
                                 "FFRT: 0 2 2 3\n"
                                 "NGEO: 0 1 1\n"
                                 "0 1 0\n1 1 0\n2 1 0\n3 1 0\n"
                                 "0 0 0\n0 0 1\n0 0 2\n0 0 3\n"
                                 "0 0.5 0 0\n"
                                 "FNTP:\n"
                                 "FNCS: 2 0.5\n"
                                 "FGCS: 1 2 3 0.25\n"
                                 "FRTN: 3\n"
                                 "FCOT: 1\n"
                                 "FBIM: 4 6\n"
                                 "FACN: 0 2\n"
                                 "ENDF:\n";
    EXPECT_EQ(out.str(), expected);

    // A plain crack: no patch lines, no FNTP, FCOT or FACN.
    Flaw plain;
    plain.Vertices.Set(1, Trivex(0, 0, 0));
    plain.AddFacet(1, 1, 1);
    std::ostringstream crack;
    Msh3D::MesherJournal::WriteFlaw(crack, plain, true);
    EXPECT_EQ(crack.str(), "CRCK:\nFVERT: 1 0 0 0\nFFAC: 1 1 1 0\nENDF:\n");
}

// A buffer that keeps what every flush handed on, as a file would hold it
// after a crash at that point.
class FlushRecorder : public std::stringbuf {
public:
    std::vector<std::string> flushed;

protected:
    // std::ostream::flush reaches the buffer through sync. The string kept is everything written
    // so far, not just the new part, so later entries contain the earlier ones. Returning 0
    // reports success; -1 would set the stream's bad bit.
    int sync() override
    {
        flushed.push_back(str());
        return 0;
    }
};

// The region's bulk records are not flushed one by one, but the next record
// of another kind hands them all on, so nothing of the input is missing from
// the file once the front end goes on to its own work.
TEST(MesherJournal, RegionRecordsGoOutWithTheNextRecord)
{
    FlushRecorder buffer;
    std::ostream out(&buffer);
    CrackRegion3D region;
    // Set by hand because JournalTo takes a string stream and this is a plain ostream.
    region.Journal = &out;
    region.JournalOn = true;
    region.SetIdplFlag(true);
    for (int id = 1; id <= 4; ++id)
        region.AddNode(id, Trivex(id, 0, 0), false);
    region.AddElement(CrackRegionElem(1, 0, CrackRegion3D::Tetrahedron, 0, {1, 2, 3, 4}));
    region.AddBoundaryFace(1, List<int>{1, 2, 3}, 0, -1, false);
    region.SetMaxNodeId(4);
    // IDPL and STND flush once each, and the nodes, element and face between them add no entry.
    // The test stops here on any other count, as the entries are indexed next.
    ASSERT_EQ(buffer.flushed.size(), 2u);
    EXPECT_EQ(buffer.flushed[0], "IDPL: 1\n");
    EXPECT_EQ(buffer.flushed[1], buffer.str());
    EXPECT_EQ(buffer.str(), "IDPL: 1\n"
                            "NODE: 1 1 0 0 0\nNODE: 2 2 0 0 0\nNODE: 3 3 0 0 0\nNODE: 4 4 0 0 0\n"
                            "ELEM: 1 0 T L 4\n    1 2 3 4\n"
                            "BFCT: 1 3 1 2 3 -1 0 -1 0\n"
                            "STND: 4\n");
}

TEST(MesherJournal, NothingWrittenWhenOff)
{
    CrackRegion3D region;
    std::ostringstream out;
    region.Journal = &out;
    // The stream is connected, so the switch alone has to keep the calls below silent.
    region.JournalOn = false;
    region.SetIdplFlag(true);
    region.SetKinkAngle(120.0);
    region.SetPlanarSeed(10.0, 3);
    region.SetMeshCommand(1);
    region.MarkVertex(1, false);
    region.SetMaxElemId(1);
    region.SetMaxNodeId(1);
    region.SetSymmetryFaces(List<int>{11, 12});
    region.SetTemplateParams(ZTools::TemplateParams());
    region.AddTrimRegion(1);
    region.AddNode(1, Trivex(0, 0, 0), false);
    region.AddElement(CrackRegionElem(1, 0, CrackRegion3D::Tetrahedron, 0, {1, 2, 3, 4}));
    region.AddBoundaryFace(1, List<int>{1, 2, 3}, 0, -1, false);
    region.SetRegionMaterial(0, 1);
    region.JournalMeshParams();
    region.JournalFlaw(Flaw(), true);
    EXPECT_EQ(out.str(), "");
}

// The journal's file holds every record in order once a flushing record
// follows, also when the region's records run past the file's large buffer,
// and an earlier run's journal is emptied first.
TEST(MesherJournal, FileHoldsEveryRecordPastItsBuffer)
{
    // Declared first and so destroyed last, after the JournalFile that writes into it.
    const TempDirectory dir;
    const std::string path = dir / "debug.tst";
    {
        std::ofstream earlier(path);
        // If the file were not emptied, the tail of this longer line would still stand after the
        // first record.
        earlier << "RUN: of an earlier insertion, longer than this one's first record\n";
    }
    Msh3D::MesherJournal::JournalFile file(path.c_str());
    ASSERT_TRUE(file.Stream().is_open());
    std::ostringstream expected;
    const auto both = [&](const auto& write) {
        write(file.Stream());
        write(expected);
    };
    both([](std::ostream& out) { Msh3D::MesherJournal::WriteInts(out, "IDPL:", {1}); });
    // Reads the file while the journal still has it open, so what it finds got there by writing
    // and flushing, not by closing.
    const auto readBack = [&path] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(readBack(), "IDPL: 1\n");
    // Some two megabytes of node records, twice the buffer.
    const int nodes = 40000;
    for (int id = 1; id <= nodes; ++id)
        both([id](std::ostream& out) {
            Msh3D::MesherJournal::WriteNode(out, id, Trivex(0.1 * id, -1.0 / id, 3e-7 * id), id % 3 == 0);
        });
    both([](std::ostream& out) { Msh3D::MesherJournal::WriteInts(out, "STND:", {nodes}); });
    // Makes sure that the text really runs past the buffer; 2 << 20 is 2097152 bytes.
    ASSERT_GT(expected.str().size(), std::size_t(2) << 20);
    // Compared as a bool, so that a mismatch does not print two strings of over two megabytes
    // each.
    EXPECT_TRUE(readBack() == expected.str());
}

TEST(MesherJournal, FileThatCannotBeOpenedLosesItsWrites)
{
    const TempDirectory dir;
    const std::string path = dir / "missing/debug.tst";
    // The directory named missing does not exist, so opening fails. The constructor must not
    // throw, and a later write is dropped, with the stream left in its failed state.
    Msh3D::MesherJournal::JournalFile file(path.c_str());
    EXPECT_FALSE(file.Stream().is_open());
    Msh3D::MesherJournal::WriteInts(file.Stream(), "IDPL:", {1});
    EXPECT_FALSE(file.Stream().good());
}
