#include "solvers/ansys/tests/AnsysCommandApplier.h"
#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysModelState.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "base/FileIterator.h"
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/AnsysTranslation.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// A block of 4 x 2 x 2 SOLID185 bricks of size 1 from x = 0 to 4; node
// (i, j, k) is 1 + i + 5 (j + 3 k), element (i, j, k) is 1 + i + 4 (j + 2 k).
constexpr int kNx = 4, kNy = 2, kNz = 2;

int NodeId(int i, int j, int k)
{
    return 1 + i + (kNx + 1) * (j + (kNy + 1) * k);
}

int ElemId(int i, int j, int k)
{
    return 1 + i + kNx * (j + kNy * k);
}

std::string Block(const std::vector<int>& ids, const std::string& name, const char* entity = "NODE")
{
    std::string text = "CMBLOCK," + name + "," + entity + "," + std::to_string(ids.size()) + "\n(8i10)\n";
    for (std::size_t n = 0; n < ids.size(); ++n) {
        text += FortranInt(ids[n], 10);
        if (n % 8 == 7 || n + 1 == ids.size())
            text += "\n";
    }
    return text;
}

std::vector<int> NodesAtX(int i)
{
    std::vector<int> ids;
    for (int k = 0; k <= kNz; ++k)
        for (int j = 0; j <= kNy; ++j)
            ids.push_back(NodeId(i, j, k));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The mesh with the node components FIXED (x = 0) and ENDFACE (x = 4), the
// element component LEFTELS (x < 1), the bricks at x > 3 of type and
// material 2, the others of 1, and the solution opened: each case's load
// lines follow.
std::string Mesh(std::vector<Trivex>* positions = nullptr)
{
    DeckWriter deck;
    for (int k = 0; k <= kNz; ++k)
        for (int j = 0; j <= kNy; ++j)
            for (int i = 0; i <= kNx; ++i)
                deck.Node(Trivex(i, j, k));
    for (int k = 0; k < kNz; ++k)
        for (int j = 0; j < kNy; ++j)
            for (int i = 0; i < kNx; ++i) {
                const int a = NodeId(i, j, k), b = NodeId(i + 1, j, k), c = NodeId(i + 1, j + 1, k),
                          d = NodeId(i, j + 1, k);
                const int e = NodeId(i, j, k + 1), f = NodeId(i + 1, j, k + 1), g = NodeId(i + 1, j + 1, k + 1),
                          h = NodeId(i, j + 1, k + 1);
                const int kind = i == kNx - 1 ? 2 : 1;
                deck.Element(ElemId(i, j, k), kind, {a, b, c, d, e, f, g, h}, kind);
            }
    if (positions)
        *positions = deck.positions;
    std::vector<int> left;
    for (int k = 0; k < kNz; ++k)
        for (int j = 0; j < kNy; ++j)
            left.push_back(ElemId(0, j, k));
    std::sort(left.begin(), left.end());
    return "/PREP7\nET,1,185\nET,2,185\n" + deck.NodeBlock() + deck.ElementBlock() + Block(NodesAtX(0), "FIXED")
           + Block(NodesAtX(kNx), "ENDFACE") + Block(left, "LEFTELS", "ELEM")
           + "MP,EX,1,2.0E5\nMP,PRXY,1,0.3\nMP,EX,2,2.1E5\nMP,PRXY,2,0.3\nFINISH\n/SOLU\n";
}

struct DeckCase {
    const char* name;
    std::string loads;   // the lines after the mesh
};

std::vector<DeckCase> Cases()
{
    const std::string corner = std::to_string(NodeId(kNx, 0, 0));
    const std::string mid = std::to_string(NodeId(2, 1, 1));
    std::string topFaces, endFaces;
    for (int j = 0; j < kNy; ++j)
        for (int i = 0; i < kNx; ++i)
            topFaces += "SFE," + std::to_string(ElemId(i, j, kNz - 1)) + ",6,PRES,,6\n";
    for (int k = 0; k < kNz; ++k)
        for (int j = 0; j < kNy; ++j)
            endFaces += "SFE," + std::to_string(ElemId(kNx - 1, j, k)) + ",3,PRES,,-20\n";
    const std::string fixed = "D,FIXED,ALL,0.0\n";
    return {
        {"ALL on a component's selection", "CMSEL,S,ENDFACE\nD,ALL,UX,0.01\nALLSEL\n" + fixed + "SOLVE\n"},
        {"a component in the node field, the label ALL", fixed + "F,ENDFACE,FY,2.0\nSOLVE\n"},
        {"the label ALL on a node", "D,1,ALL,0.0\nD,6,ALL,0.0\nD,16,ALL,0.0\nF," + corner + ",FZ,-1\nSOLVE\n"},
        {"a range of nodes", fixed + "D,5,UY,0.002,,45,10\nD,41,UZ,0.001,,45\nSOLVE\n"},
        {"further labels", fixed + "D," + corner + ",UX,0.01,,,,UZ,UY\nSOLVE\n"},
        {"cumulative forces", fixed + "FCUM,ADD\nF," + corner + ",FY,3\nF," + corner + ",FY,4\nFCUM,REPL,2\nF," + mid
                                  + ",FX,5\nFCUM\nF,ENDFACE,FZ,1\nFCUM,ADD\nF,ENDFACE,FZ,1\nSOLVE\n"},
        {"face pressures of unequal values", fixed + topFaces + endFaces + "SOLVE\n"},
        {"two load steps", fixed + "F,ENDFACE,FX,650\nSOLVE\nF,ENDFACE,FX,1300\nF," + mid + ",FY,1\nSOLVE\n"},
        {"a body load on some nodes beside a uniform one",
         fixed + "BFUNIF,TEMP,20\nNSEL,S,LOC,X,3,4\nBF,ALL,TEMP,200\nALLSEL\nSOLVE\n"},
        {"a later force on a node replaces the earlier", fixed + "F,ENDFACE,FX,80\n/COM, and one node more\nF," + corner
                                                             + ",FX,70\nSOLVE\n"},
        {"deletions", fixed + "F,ENDFACE,FX,5\nFDELE,ALL,ALL\nF," + corner + ",FY,2\nSOLVE\nDDELE,ALL,ALL\nD,FIXED,UX,0\n"
                                                                          "D,1,ALL,0\nSOLVE\n"},
        {"selections", fixed + "NSEL,S,NODE,,1,15\nNSEL,R,LOC,Y,1,2\nCMSEL,A,ENDFACE\nNSEL,U,NODE,,25\nF,ALL,FX,1\n"
                                "ALLSEL\nSOLVE\n"},
        {"the exterior", fixed + "NSEL,S,EXT\nNSEL,R,LOC,Y,0\nF,ALL,FY,-1\nESEL,ALL\nNSEL,S,EXT\nNSEL,R,LOC,Z,2\n"
                                 "F,ALL,FZ,2\nALLSEL\nSOLVE\n"},
        {"repeated lines of one run", fixed + "F," + corner + ",FX,1\nF," + corner + ",FX,2\nD,FIXED,UY,0.5\nSOLVE\n"},
        // An equation after a SOLVE holds from the next load step on only.
        {"equations of the set-up and of a later load step",
         fixed + "CE,1,0,1,UX,1,6,UX,-1\nF," + corner + ",FX,1\nSOLVE\nCE,2,0.001," + corner + ",UZ,1," + mid
             + ",UZ,-1\nCE,1,0,16,UX,0.5\nSOLVE\n"},
        {"the nodes of elements selected by number, type, material and element name",
         fixed + "ESEL,S,ELEM,,4,8,4\nNSLE,S\nD,ALL,UY,0.001\nESEL,S,TYPE,,2\nNSLE\nNSEL,R,LOC,Z,2\nF,ALL,FZ,3\n"
                 "ESEL,S,MAT,,1\nESEL,R,ELEM,,1,4\nNSLE,S,CORNER\nNSEL,U,LOC,X,0\nF,ALL,FX,1\nESEL,ALL\n"
                 "ESEL,U,ENAME,,SOLID185\nESEL,A,ELEM,,13\nNSLE,S,ALL\nF,ALL,FY,2\nESEL,INVE\nNSLE,S,MID\n"
                 "F,ALL,FY,5\nALLSEL\nSOLVE\n"},
        {"the nodes of an element component, and of one made from the selection",
         fixed + "CMSEL,S,LEFTELS\nNSLE\nNSLE,R,POS,7\nF,ALL,FZ,-1\nESEL,S,MAT,,2\nCM,RIGHTELS,ELEM\nCMSEL,A,LEFTELS\n"
                 "ESEL,U,ELEM,,1\nNSLE,S\nNSEL,R,LOC,Y,2\nF,ALL,FY,0.5\nESEL,ALL\nCMSEL,S,RIGHTELS\nNSEL,ALL\n"
                 "NSLE,U\nNSEL,R,LOC,Z,0\nF,ALL,FX,-2\nESEL,NONE\nCMSEL,A,RIGHTELS\nNSLE,A\nD,ALL,UZ,0.002\n"
                 "ALLSEL\nSOLVE\n"},
        {"the nodes of elements in a later load step",
         fixed + "F," + corner + ",FX,1\nSOLVE\nESEL,S,TYPE,,2\nNSLE\nF,ALL,FX,2\nESEL,ALL\nNSLE,S,CORNER\n"
                 "NSEL,R,LOC,X,0\nD,ALL,UZ,0.001\nALLSEL\nSOLVE\n"},
        // A pretension load holds from the load step it stands in.
        {"pretension loads of two load steps",
         fixed + "SLOAD,1,PL01,TINY,FORC,100,1,2\nF," + corner + ",FX,1\nSOLVE\nSLOAD,1,PL02,LOCK,,,2\nSOLVE\n"},
        // Every load stays until deleted or changed: a later step holds what
        // the one before left, a line on one node of a load changes that node only.
        {"loads carried into later load steps",
         fixed + "F,ENDFACE,FX,5\nBFUNIF,TEMP,20\nNSEL,S,LOC,X,3,4\nBF,ALL,TEMP,200\nALLSEL\nSOLVE\nF," + corner
             + ",FX,7\nD," + mid + ",UY,0.001\nBFUNIF,TEMP,30\nSOLVE\nFDELE,ALL,ALL\nF," + mid
             + ",FZ,1\nFCUM,ADD\nF," + mid + ",FZ,2\nSOLVE\nDDELE,ALL,ALL\nD,FIXED,UX,0\nSOLVE\n"},
        {"coupled sets of the set-up and of a later load step",
         fixed + "CP,1,UX,1,6\nF," + corner + ",FX,1\nSOLVE\nCP,2,UY," + corner + "," + mid + "\nCP,1,UX,16\nSOLVE\n"},
    };
}

std::vector<CommandApplier::State> Written(const std::string& deck, std::string& text,
                                           const std::vector<Trivex>& positions)
{
    DeckDirectory directory;
    FemModel model;
    std::istringstream unused;
    EXPECT_TRUE(TranslateAnsysDeck(unused, model, directory.Write("deck.cdb", deck).c_str(), 0, 0, false));
    AnsysOutOptions options;
    std::ostringstream out;
    EXPECT_TRUE(WriteAnsysDeck(out, model, options, AnsysDeckWriter::Analysis, "deck"));
    text = out.str();
    const std::size_t steps = text.find("_LSNUM");
    const std::vector<CommandApplier::State> states = CommandApplier(positions).Apply(text);
    // The load steps tell what went wrong.
    text = steps == std::string::npos ? text : text.substr(steps);
    return states;
}

std::string Listing(const CommandApplier::State& state)
{
    std::string text;
    for (const auto& [key, value] : state)
        text += key + " = " + value + "\n";
    return text;
}

// At every SOLVE the deck written from the deck read applies what the deck does.
void ExpectWrittenAsGiven(const std::string& deck, const std::vector<Trivex>& positions)
{
    const std::vector<CommandApplier::State> given = CommandApplier(positions).Apply(deck);
    ASSERT_FALSE(given.empty());
    ASSERT_FALSE(given.back().empty());
    std::string text;
    const std::vector<CommandApplier::State> written = Written(deck, text, positions);
    ASSERT_EQ(written.size(), given.size()) << text;
    for (std::size_t s = 0; s < given.size(); ++s)
        EXPECT_EQ(Listing(written[s]), Listing(given[s])) << "solve " << s + 1 << "\n" << text;
}

} // namespace

// Each deck's loads, read and written again: at every SOLVE the written deck
// applies to each node and direction (and each element face) what the given one did.
TEST(AnsysDeckLoads, TheWrittenDeckAppliesWhatTheGivenOneDid)
{
    std::vector<Trivex> positions;
    const std::string mesh = Mesh(&positions);
    for (const DeckCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ExpectWrittenAsGiven(mesh + c.loads, positions);
    }
    // The fuzz seeds of these forms, decks of one and two bricks of their own.
    for (const char* seed : {"load-forms.cdb", "element-selections.cdb"}) {
        SCOPED_TRACE(seed);
        ExpectWrittenAsGiven(FileText(std::filesystem::path(ZORVA3D_SOURCE_ROOT) / "fuzz/corpus/AnsysDeck" / seed), {});
    }
}

// Read, each load step holds what the solver holds at its SOLVE: the loads
// of the steps before it that no line deleted or changed, and its own.
TEST(AnsysDeckLoads, EachLoadStepReadHoldsWhatTheSolverHoldsAtItsSolve)
{
    std::vector<Trivex> positions;
    const std::string mesh = Mesh(&positions);
    for (const DeckCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<CommandApplier::State> given = CommandApplier(positions).Apply(mesh + c.loads);
        DeckDirectory directory;
        FemModel model;
        std::istringstream unused;
        ASSERT_TRUE(TranslateAnsysDeck(unused, model, directory.Write("deck.cdb", mesh + c.loads).c_str(), 0, 0, false));
        ASSERT_GE(model.loadSteps.Count(), static_cast<int>(given.size()) + 1);
        // The supports and forces: the temperatures of BFUNIF and face pressures are held otherwise.
        const auto supportsAndForces = [](const CommandApplier::State& state) {
            CommandApplier::State kept;
            for (const auto& [key, value] : state)
                if (key[1] == ' ' && (key[0] == 'D' || key[0] == 'F'))
                    kept[key] = value;
            return Listing(kept);
        };
        for (std::size_t s = 0; s < given.size(); ++s)
            EXPECT_EQ(supportsAndForces(HeldByStep(model, static_cast<int>(s) + 1)), supportsAndForces(given[s]))
                << "solve " << s + 1;
    }
}

// A selection or a name the reader cannot follow is refused, naming its line.
TEST(AnsysDeckLoads, WhatTheReaderCannotFollowIsRefusedNamingTheLine)
{
    const std::string mesh = Mesh();
    const int meshLines = static_cast<int>(std::count(mesh.begin(), mesh.end(), '\n'));
    struct Refusal {
        const char* loads;
        int line;   // after the mesh
        const char* problem;
    };
    const Refusal refusals[] = {
        {"ESLN,S\nNSLE,S\nD,ALL,UX,0\n", 3, "of the elements selected by \"ESLN,S\""},
        {"ESEL,S,LIVE\nNSLE\nF,ALL,FX,1\n", 3, "\"ESEL,S,LIVE\""},
        {"NSLE,S,ACTIVE\nD,ALL,UX,0\n", 2, "\"NSLE,S,ACTIVE\""},
        {"ESLV,S\nCM,SOME,ELEM\nESEL,ALL\nCMSEL,S,SOME\nNSLE,S\nF,ALL,FX,1\n", 6, "\"ESLV,S\""},
        {"NSEL,S,NODE,,P\nF,ALL,FX,1\n", 2, "a selection this reader does not follow"},
        {"ESEL,S,MAT,,1\nNSEL,S,EXT\nF,ALL,FX,1\n", 3, "\"NSEL,S,EXT\""},
        {"D,P51X,UX,0\n", 1, "picked"},
        {"F,LOADED,FX,1\n", 1, "names no node component"},
        {"D,1,UX,0\nDDELE,5,UX\n", 2, "only the deletion of all"},
        {"FCUM,ADD\nF,5,FX,%T1%\n", 2, "table"},
        {"DCUM,ADD\n", 1, "DCUM"},
        {"SFCUM,PRES,REPL\nSFCUM,PRES,ADD\n", 2, "SFCUM: only the default"},
        {"BFCUM,TEMP,REPL,2\n", 1, "BFCUM"},
        {"D,1,UX,0\nD,2,UX,DISP\n", 2, "no number"},
        {"D,1,UX,0.01,,,,UQ\n", 1, "no displacement label"},
        {"CP,1,UX,5,ALL\n", 1, "no node number"},
        {"SFE,1,6,PRES,,6\nSFE,ALL,6,PRES,,6\n", 2, "give the elements by number"},
        // Written at the start of its step, the deletion would see the selection the step began with.
        {"NSEL,S,LOC,X,4\nF,1,FX,1\nSOLVE\nF,2,FX,1\nALLSEL\nFDELE,ALL,ALL\n", 6, "some nodes selected"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.loads);
        DeckDirectory directory;
        FemModel model;
        std::istringstream unused;
        const std::string path = directory.Write("deck.cdb", mesh + r.loads);
        try {
            TranslateAnsysDeck(unused, model, path.c_str(), 0, 0, false);
            ADD_FAILURE() << "read";
        } catch (const FileIterator::NumValuesExc& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(path + ", line " + std::to_string(meshLines + r.line) + ": "), std::string::npos)
                << message;
            EXPECT_NE(message.find(r.problem), std::string::npos) << message;
        }
    }
}

// A file of load steps read onto a model read before knows none of its
// element records: ALL after NSLE there is refused, not a selection of no node.
TEST(AnsysDeckLoads, TheNodesOfElementsReadFromAnotherFileAreRefused)
{
    DeckDirectory directory;
    FemModel model;
    std::istringstream unused;
    ASSERT_TRUE(TranslateAnsysDeck(unused, model, directory.Write("deck.cdb", Mesh()).c_str(), 0, 0, false));
    const std::string steps = directory.Write("steps.s01", "/SOLU\nESEL,ALL\nNSLE,S\nD,ALL,UX,0\nSOLVE\n");
    try {
        TranslateAnsysLoadStepDeck(unused, model, steps.c_str());
        ADD_FAILURE() << "read";
    } catch (const FileIterator::NumValuesExc& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(steps + ", line 4: "), std::string::npos) << message;
        EXPECT_NE(message.find("of elements read from another file"), std::string::npos) << message;
    }
}

// Forces add up on a node that two conditions of a load step load (as
// conditions mapped onto a new mesh do), where a later F line would replace
// the one before it.
TEST(AnsysDeckLoads, ForcesOfTwoConditionsOnANodeAreWrittenAsTheirSum)
{
    DeckDirectory directory;
    FemModel model;
    std::istringstream unused;
    std::vector<Trivex> positions;
    ASSERT_TRUE(TranslateAnsysDeck(unused, model, directory.Write("deck.cdb", Mesh(&positions)).c_str(), 0, 0, false));
    model.AddLoadStep();
    FemModel::Set& face = model.NodeSet("force_face");
    face.AddMembers(List<int>{5, 10, 15}, false);
    FemModel::BoundCond& uniform = model.MakeBcName(5, FemModel::BoundCond::NodeSetTarget, face.id, 1 | 2, "");
    uniform.value = 2.0;
    FemModel::Set& corner = model.NodeSet("force_corner");
    corner.AddMembers(List<int>{10}, false);
    corner.distributions.Append(Dict<int, double>());
    corner.distributions[0].Set(10, 70.0);
    FemModel::BoundCond& one = model.MakeBcName(4, FemModel::BoundCond::NodeSetTarget, corner.id, 1, "");
    one.fromSetValues = 1;
    one.setValueList = 0;
    for (const FemModel::BoundCond* condition : {&uniform, &one}) {
        model.loadSteps[1].bcIds.Append(condition->id);
        model.loadSteps[1].factors.Append(1.0);
    }
    AnsysOutOptions options;
    std::ostringstream out;
    ASSERT_TRUE(WriteAnsysDeck(out, model, options, AnsysDeckWriter::Analysis, "deck"));
    const std::vector<CommandApplier::State> applied = CommandApplier(positions).Apply(out.str());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(Listing(applied[0]), "F 10 FX = 72\nF 10 FY = 2\nF 15 FX = 2\nF 15 FY = 2\nF 5 FX = 2\nF 5 FY = 2\n");
}
