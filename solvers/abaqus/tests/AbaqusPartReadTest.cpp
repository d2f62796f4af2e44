// Long node and element blocks are read in parts side by side: with the
// limits lowered so that a small deck is cut everywhere, the model and the
// messages must be those of the line-by-line read.
#include "base/NumberText.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

// A deck of nodes and 20-node bricks, with the changes of a case applied.
struct DeckCase {
    const char* name;
    std::string (*change)(std::string deck);
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A block of 20-node bricks, ids first + 1 .. first + count, each written on
// two lines (15 nodes and a comma, then 5), the nodes picked by the two steps.
std::string Bricks(const char* type, int first, int count, int step, int nodeStep)
{
    std::string block = std::string("*ELEMENT, TYPE=") + type + ", ELSET=BRICKS\n";
    for (int id = 1; id <= count; ++id) {
        std::string line = std::to_string(first + id);
        for (int n = 0; n < 20; ++n) {
            const int node = 1 + (id * step + n * nodeStep) % 300;
            line += (n == 15 ? "" : ", ") + std::to_string(node) + (n == 14 ? ",\n" : "");
        }
        block += line + "\n";
    }
    return block;
}

std::string BaseDeck()
{
    std::string deck = "*HEADING\nparts\n*NODE, NSET=NALL\n";
    for (int id = 1; id <= 300; ++id)
        deck += std::to_string(id) + ", " + std::to_string(id * 0.25) + ", " + std::to_string(-id) + ", 1.5e-3\n";
    deck += Bricks("C3D20R", 1000, 120, 7, 13);
    deck += "*NSET, NSET=B\n1, 2, 3\n";
    // Two sections, one over both kinds of brick: each element takes its
    // section, and each section the name of its elements' kind.
    deck += Bricks("C3D20", 3000, 30, 11, 17);
    deck += "*ELSET, ELSET=FEW\n1001, 1002, 3005\n*MATERIAL, NAME=M1\n*ELASTIC\n1., 0.3\n"
            "*MATERIAL, NAME=M2\n*ELASTIC\n2., 0.3\n*SOLID SECTION, ELSET=BRICKS, MATERIAL=M1\n"
            "*SOLID SECTION, ELSET=FEW, MATERIAL=M2\n";
    return deck;
}

const DeckCase kCases[] = {
    {"plain", [](std::string deck) { return deck; }},
    {"crlf",
     [](std::string deck) {
         std::string out;
         for (const char c : deck)
             out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return out;
     }},
    {"blank and comment lines",
     [](std::string deck) {
         deck = Replace(deck, "\n120, ", "\n\n  \t\n120, ");
         deck = Replace(deck, "\n1050, ", "\n** a note\n1050, ");
         return Replace(deck, "\n1080, ", "\n\n1080, ");
     }},
    // A short element at several places: its warning names its line.
    {"short elements",
     [](std::string deck) {
         for (const char* id : {"\n1002, ", "\n1031, ", "\n1077, ", "\n1119, "}) {
             const std::size_t at = deck.find(id);
             const std::size_t second = deck.find('\n', at + 1);
             const std::size_t comma = deck.find(',', second + 1);
             deck.erase(second + 1, comma - second + 1);
         }
         return deck;
     }},
    // A continuation line left out: the element takes the next line's.
    {"element line without its continuation",
     [](std::string deck) {
         const std::size_t at = deck.find("\n1040, ");
         const std::size_t second = deck.find('\n', at + 1);
         const std::size_t third = deck.find('\n', second + 1);
         return deck.erase(second + 1, third - second);
     }},
    {"elements on one and on three lines",
     [](std::string deck) {
         std::size_t at = deck.find("\n1010, ");
         deck.erase(deck.find(",\n", at) + 1, 1);
         at = deck.find("\n1060, ");
         const std::size_t comma = deck.find(", ", at + 8);
         return deck.replace(comma, 2, ",\n");
     }},
    {"quotes, a tab before a star, a NUL and a 0xFF byte",
     [](std::string deck) {
         deck = Replace(deck, "\n40, ", "\n40, \"1\", 7, ");
         deck = Replace(deck, "\n90, ", "\n\t*X\n90, ");
         deck = Replace(deck, "\n150, ", std::string("\n150, 3\0, ", 7));
         return Replace(deck, "\n1090, ", "\n1090\xff, ");
     }},
    {"repeated ids",
     [](std::string deck) {
         deck = Replace(deck, "\n77, ", "\n12, ");
         return Replace(deck, "\n1100, ", "\n1003, ");
     }},
    // Nodes and elements without a usable id are passed over, each with
    // its line.
    {"ids below 1",
     [](std::string deck) {
         deck = Replace(deck, "\n77, ", "\n0, ");
         deck = Replace(deck, "\n150, ", "\n-150, ");
         deck = Replace(deck, "\n230, ", "\nx230, ");
         deck = Replace(deck, "\n1020, ", "\n0, ");
         return Replace(deck, "\n1090, ", "\n-1090, ");
     }},
    {"keyword lines inside the blocks",
     [](std::string deck) {
         deck = Replace(deck, "\n200, ", "\n*NODE\n200, ");
         return Replace(deck, "\n1070, ", "\n  *ELEMENT, TYPE=C3D20R\n1070, ");
     }},
    {"last line without its end",
     [](std::string deck) {
         deck = deck.substr(0, deck.find("*NSET"));
         return deck.substr(0, deck.size() - 1);
     }},
};

// The model as read: nodes and elements in table order, sets and messages.
std::string Snapshot(const FemModel& model, const LogCapture& log)
{
    std::string text;
    for (const auto entry : model.nodes) {
        const Trivex& p = entry.value.position;
        text += "n " + std::to_string(entry.key) + " " + RoundTripText(p.x).CStr() + " " + RoundTripText(p.y).CStr()
                + " " + RoundTripText(p.z).CStr() + "\n";
    }
    for (const auto entry : model.elems) {
        text += "e " + std::to_string(entry.key) + " " + std::to_string(entry.value.id) + " "
                + std::to_string(static_cast<int>(entry.value.type));
        for (const int node : entry.value.nodes)
            text += " " + std::to_string(node);
        if (entry.value.attrs)
            text += std::string(" ") + entry.value.attrs->GetString("abaqus_native_element_eset").CStr();
        text += " p" + std::to_string(entry.value.propId) + "\n";
    }
    for (const auto entry : model.sections) {
        text += "s " + std::to_string(entry.key) + " " + std::to_string(entry.value.matId);
        for (const auto name : entry.value.textTable)
            text += " " + std::to_string(name.key) + "=" + name.value.CStr();
        text += "\n";
    }
    const auto sets = [&text](const char* kind, const auto& table) {
        for (const auto entry : table) {
            List<int> ids;
            entry.value.GetData(ids, true);
            text += std::string(kind) + " " + entry.value.name.CStr();
            for (const int id : ids)
                text += " " + std::to_string(id);
            text += "\n";
        }
    };
    sets("nset", model.nodeSets);
    sets("elset", model.elemSets);
    text += "last " + std::to_string(model.lastNodeId) + " " + std::to_string(model.lastElemId) + "\n";
    for (const std::string& message : log.messages)
        text += "log " + message + "\n";
    return text;
}

// The deck file read with the limits; the lines read in parts are counted.
std::string ReadWith(const std::string& path, const ParallelReadLimits& limits, long& linesInParts)
{
    LogCapture log;
    FemModel model;
    AbaqusFileStack stack;
    stack.Push(path.c_str());
    AbaqusDeckTranslator translator(model, stack, 0);
    translator.partLimits = limits;
    EXPECT_TRUE(translator.ReadDeck(0));
    linesInParts = translator.linesReadInParts;
    return Snapshot(model, log);
}

} // namespace

TEST(AbaqusPartRead, PartsReadWhatTheLinesRead)
{
    ParallelReadLimits lineByLine;
    lineByLine.minLines = INT_MAX;
    TempDirectory dir;
    const std::string deck = dir / "deck.inp";
    for (const DeckCase& deckCase : kCases) {
        WriteTextFile(deck, deckCase.change(BaseDeck()));
        long linesInParts = 0;
        const std::string expected = ReadWith(deck, lineByLine, linesInParts);
        EXPECT_EQ(linesInParts, 0);
        // Part sizes that put the part starts on first and continuation
        // lines, and on each bad line, in one window or several.
        long mostInParts = 0;
        for (const std::size_t window : {std::size_t(700), std::size_t(4096), std::size_t(1) << 20}) {
            for (const std::size_t part : {61, 97, 128, 203, 331}) {
                ParallelReadLimits limits;
                limits.minLines = 1;
                limits.probeBytes = 256;
                limits.windowBytes = window;
                limits.partBytes = part;
                limits.parts = 7;
                SCOPED_TRACE(std::string(deckCase.name) + ", window " + std::to_string(window) + ", part "
                             + std::to_string(part));
                EXPECT_EQ(ReadWith(deck, limits, linesInParts), expected);
                mostInParts = std::max(mostInParts, linesInParts);
            }
        }
        // Most lines of each block go in parts.
        EXPECT_GT(mostInParts, 250) << deckCase.name;
    }
}

// A block shorter than the limit is read line by line.
TEST(AbaqusPartRead, ShortBlocksAreReadLineByLine)
{
    ParallelReadLimits limits;
    limits.minLines = 1000;
    limits.probeBytes = 256;
    limits.windowBytes = 1 << 20;
    TempDirectory dir;
    const std::string deck = dir / "deck.inp";
    WriteTextFile(deck, BaseDeck());
    long linesInParts = 0;
    ReadWith(deck, limits, linesInParts);
    EXPECT_EQ(linesInParts, 0);
}
