#include "records/NastranCfcParams.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace ContactTest {

// Two unit bricks stacked along z, not joined: brick 1 on grids 1-8 (top
// face 5-8), brick 2 on grids 11-18 (bottom face 11-14 on brick 1's top).
const std::string kBricks = kUnitCubeGrids +
                            "GRID,11,,0.,0.,1.\nGRID,12,,1.,0.,1.\nGRID,13,,1.,1.,1.\nGRID,14,,0.,1.,1.\n"
                            "GRID,15,,0.,0.,2.\nGRID,16,,1.,0.,2.\nGRID,17,,1.,1.,2.\nGRID,18,,0.,1.,2.\n"
                            "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8\nCHEXA,2,1,11,12,13,14,15,16,+\n+,17,18\n"
                            "PSOLID,1,1\nMAT1,1,200.,,0.3\n";
// Surface 1: brick 1's top; 2: brick 2's bottom; 3: brick 2's top.
const std::string kSurfaces = "BSURFS,1,,,,1,5,6,7\nBSURFS,2,,,,2,11,12,13\nBSURFS,3,,,,2,15,16,17\n";

FemModel ReadDeck(const DeckFiles& files, const std::string& control, const std::string& bulk,
                  const char* name = "deck.bdf")
{
    FemModel model;
    EXPECT_TRUE(TranslateNastranDeck(
        model, files.Write(name, "SOL 101\nCEND\n" + control + "BEGIN BULK\n" + kBricks + bulk + "ENDDATA\n"), 0, 0));
    return model;
}

std::string Written(FemModel& model, const NastranOutOptions& options = NastranOutOptions())
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranDeck(out, model, options, 1));
    return out.str();
}

std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> texts;
    for (const String& text : list)
        texts.emplace_back(text.CStr());
    return texts;
}

std::vector<std::string> TextAttr(const FemModel::SurfPairDef& pair, const char* key)
{
    if (!pair.attrs || !pair.attrs->Has(key))
        return {};
    return Texts(pair.attrs->GetStringList(key));
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

using Strings = std::vector<std::string>;

// The names of a pair table, sorted.
Strings Names(const Dict<String, FemModel::SurfPairDef>& pairs)
{
    Strings names;
    for (const auto entry : pairs)
        names.emplace_back(entry.key.CStr());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NastranContact, OnlySelectedSetsBecomePairs)
{
    struct Row {
        const char* control;
        const char* bulk;
        Strings pairs;
        Strings bctparm3;
        Strings bctparm5;
    };
    const Row rows[] = {
        // No case-control selection: no pair, nothing written back.
        {"", "BCTSET,1,1,2\nBCRPARA,1,,0.\n", {}, {}, {}},
        // Set 7 combines 3 and 5; only 3 has parameters of its own.
        {"BCSET = 7\n", "BCTADD,7,3,5\nBCTSET,3,1,2\nBCTSET,5,3,2\nBCTPARM,3,PENN,10.\n", {"bcsid_3", "bcsid_5"},
         {"3", "PENN", "10."}, {}},
        // Set 5 takes the parameters of the combination.
        {"BCSET = 7\n", "BCTADD,7,3,5\nBCTSET,3,1,2\nBCTSET,5,3,2\nBCTPARM,3,PENN,10.\nBCTPARM,7,PENT,20.\n",
         {"bcsid_3", "bcsid_5"}, {"3", "PENN", "10."}, {"7", "PENT", "20."}},
        {"BCSET = 3\n", "BCTSET,3,1,2\nBCTSET,5,3,2\n", {"bcsid_3"}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.control) + row.bulk);
        DeckFiles files;
        WarningCapture warnings;
        FemModel model = ReadDeck(files, row.control, kSurfaces + row.bulk);
        // Cards left out are said to be.
        EXPECT_EQ(Warned(warnings, "The case control selects no contact or glue set (BCSET, BGSET), so these cards do "
                                   "nothing and a deck written leaves them out: "),
                  std::string(row.control).empty());
        EXPECT_EQ(Names(model.contactPairs), row.pairs);
        if (model.contactPairs.Contains("bcsid_3")) {
            EXPECT_EQ(TextAttr(model.contactPairs.Get("bcsid_3"), "contact_bctparm"), row.bctparm3);
        }
        if (model.contactPairs.Contains("bcsid_5")) {
            EXPECT_EQ(TextAttr(model.contactPairs.Get("bcsid_5"), "contact_bctparm"), row.bctparm5);
        }
        EXPECT_EQ(model.attrs.GetString("NastranVersion"), "NX");
        const std::string deck = Written(model);
        EXPECT_EQ(deck.find("BCTSET") != std::string::npos, !row.pairs.empty()) << deck;
    }
}

TEST(NastranContact, PairsCarryTheirCardFields)
{
    DeckFiles files;
    // A BCTSET of two lines, the second stopping short.
    FemModel model = ReadDeck(files, "BCSET = 4\n",
                              kSurfaces + "BCTSET,4,1,2,0.1,0.,0.5,,,+\n+,,3,2,0.2\nBCRPARA,1,,0.5\n");
    ASSERT_EQ(model.contactPairs.Count(), 2);
    const FemModel::SurfPairDef& first = model.contactPairs.Get("bcsid_4");
    EXPECT_EQ(TextAttr(first, "contact_data"), (Strings{"4", "1", "2", "0.1", "0.", "0.5"}));
    EXPECT_EQ(TextAttr(first, "contact_main_bcparams"), (Strings{"1", "", "0.5"}));
    EXPECT_EQ(Texts(first.firstSurfaces), Strings{"bsurfs_1"});
    EXPECT_EQ(Texts(first.secondSurfaces), Strings{"bsurfs_2"});
    // The second line is a definition of the same set, its surfaces in its
    // fields 3 and 4; stopping after its friction, it keeps the friction.
    const FemModel::SurfPairDef& second = model.contactPairs.Get("bcsid_4_2");
    EXPECT_EQ(TextAttr(second, "contact_data"), (Strings{"4", "3", "2", "0.2"}));
    EXPECT_TRUE(TextAttr(second, "contact_main_bcparams").empty());

    // A surface set of each BSURFS (its node ids) and a surface listing it.
    const FemModel::Set& nodes = model.nodeSets.Get(model.nodeSetIds.Get("bsurfs_1"));
    List<int> members;
    nodes.GetData(members, true);
    members.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
    EXPECT_EQ(std::vector<int>(members.begin(), members.end()), (std::vector<int>{5, 6, 7, 8}));
    ASSERT_TRUE(model.surfSetIds.Contains("bsurfs_1"));
    EXPECT_EQ(model.surfaces.Get(model.surfaceIds.Get("bsurfs_1")).type, 2);
}

// The lines of a BCTSET or BGSET card, each its fields 2 to 9: the set id
// (blank on a continuation line), then the line's definition in fields 3
// to 7.
using DefinitionLines = std::vector<Strings>;

// The card in one of the field formats a deck may hold it in.
std::string CardText(const std::string& name, const DefinitionLines& lines, const std::string& format)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Strings fields = lines[i];
        fields.resize(8);
        const bool first = i == 0;
        const bool last = i + 1 == lines.size();
        if (format == "small, markers") {
            Strings line{first ? name : "+C" + std::to_string(i)};
            line.insert(line.end(), fields.begin(), fields.end());
            text += SmallLine(line, last ? "" : "+C" + std::to_string(i + 1));
        } else if (format == "small, blank-led") {
            Strings line{first ? name : ""};
            line.insert(line.end(), fields.begin(), fields.end());
            text += SmallLine(line);
        } else if (format == "large") {
            // Two lines of four 16-column fields hold one line of eight.
            for (int half = 0; half < 2; ++half) {
                text += String::Format("%-8s", half == 0 && first ? (name + "*").c_str() : "*").CStr();
                for (int k = 0; k < 4; ++k)
                    text += String::Format("%16s", fields[half * 4 + k].c_str()).CStr();
                text += "\n";
            }
        } else {
            // Free field, continued by a marker or by a line led by a comma.
            // A last line ending in a comma would go on in the next card.
            const bool markers = format == "free, markers";
            while (last && !fields.empty() && fields.back().empty())
                fields.pop_back();
            std::string line = first ? name : (markers ? "+F" + std::to_string(i) : "");
            for (const std::string& field : fields)
                line += "," + field;
            if (!last)
                line += markers ? ",+F" + std::to_string(i + 1) : ",";
            text += line + "\n";
        }
    }
    return text;
}

// A written card line: the name, then fields right-aligned in 8 columns,
// and the continuation marker in field 10 when there is one.
std::string WrittenLine(const std::string& name, const Strings& fields, bool continued)
{
    std::string line = String::Format("%-8s", name.c_str()).CStr();
    for (const std::string& field : fields)
        line += String::Format("%8s", field.c_str()).CStr();
    if (continued) {
        line.resize(72, ' ');
        line += "+";
    }
    return line + "\n";
}

// Surface 4: brick 1's bottom.
const std::string kFourSurfaces = kSurfaces + "BSURFS,4,,,,1,1,2,3\n";

const char* const kDefinitionFormats[] = {"small, markers", "small, blank-led", "large", "free, markers",
                                          "free, blank-led"};

struct DefinitionCard {
    const char* title;
    bool glue;
    DefinitionLines lines;
    // The kept fields of each pair, in line order: the set id, the two
    // surfaces and the values the line gives.
    std::vector<Strings> pairData;
    // The card as written back.
    std::string written;
};

std::vector<DefinitionCard> DefinitionCards()
{
    return {
        // Two pairs, 2 to 1 and 3 to 4, each with a maximum search distance.
        {"contact, two lines",
         false,
         {{"108", "2", "1", "", "", ".25"}, {"", "3", "4", "", "", ".25"}},
         {{"108", "2", "1", "", "", ".25"}, {"108", "3", "4", "", "", ".25"}},
         WrittenLine("BCTSET", {"108", "2", "1", "", "", ".25"}, true) +
             WrittenLine("+", {"", "3", "4", "", "", ".25"}, false)},
        {"contact, three lines, the second stopping after its friction",
         false,
         {{"60", "1", "2", "0.1", "0.", "0.5"}, {"", "2", "1", "0.3"}, {"", "3", "4", "", "", ".25"}},
         {{"60", "1", "2", "0.1", "0.", "0.5"}, {"60", "2", "1", "0.3"}, {"60", "3", "4", "", "", ".25"}},
         WrittenLine("BCTSET", {"60", "1", "2", "0.1", "0.", "0.5"}, true) +
             WrittenLine("+", {"", "2", "1", "0.3"}, true) +
             WrittenLine("+", {"", "3", "4", "", "", ".25"}, false)},
        {"glue, two lines",
         true,
         {{"4", "1", "2", "0.5", "", "0.1"}, {"", "3", "2", "0.2", "", "2."}},
         {{"4", "1", "2", "0.5", "", "0.1"}, {"4", "3", "2", "0.2", "", "2."}},
         WrittenLine("BGSET", {"4", "1", "2", "0.5000", "", "0.1000"}, true) +
             WrittenLine("+", {"", "3", "2", "0.2000", "", "2.0000"}, false)},
        {"glue, three lines",
         true,
         {{"4", "1", "2", "0.5", "", "0.1"}, {"", "3", "2", "0.2", "", "2."}, {"", "4", "3", "1.5", "", ".01"}},
         {{"4", "1", "2", "0.5", "", "0.1"}, {"4", "3", "2", "0.2", "", "2."}, {"4", "4", "3", "1.5", "", ".01"}},
         WrittenLine("BGSET", {"4", "1", "2", "0.5000", "", "0.1000"}, true) +
             WrittenLine("+", {"", "3", "2", "0.2000", "", "2.0000"}, true) +
             WrittenLine("+", {"", "4", "3", "1.5000", "", "0.0100"}, false)},
    };
}

// A kept value read again from a written deck: the same number.
void ExpectSameValues(const Strings& read, const Strings& again)
{
    ASSERT_EQ(read.size(), again.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        double a = 0.0;
        double b = 0.0;
        if (ParseNastranReal(read[i].c_str(), a) && ParseNastranReal(again[i].c_str(), b))
            EXPECT_DOUBLE_EQ(a, b) << i;
        else
            EXPECT_EQ(read[i], again[i]) << i;
    }
}

// Each line of a BCTSET or BGSET card holds one definition in its fields 3
// to 7, field 2 of a continuation line blank, in every field format and
// with either kind of continuation: each becomes a pair of the card's set,
// and the written card holds them again at the same places, one card with
// its parameters and its set named once.
TEST(NastranContact, EveryDefinitionOfACardBecomesAPair)
{
    for (const DefinitionCard& card : DefinitionCards()) {
        const std::string name = card.glue ? "BGSET" : "BCTSET";
        const std::string id = card.lines[0][0];
        const char* prefix = card.glue ? "bgsid_" : "bcsid_";
        const char* key = card.glue ? "tie_data" : "contact_data";
        Strings pairNames;
        for (std::size_t i = 0; i < card.lines.size(); ++i)
            pairNames.push_back(prefix + id + (i == 0 ? "" : "_" + std::to_string(i + 1)));
        std::sort(pairNames.begin(), pairNames.end());
        for (const char* format : kDefinitionFormats) {
            SCOPED_TRACE(std::string(card.title) + ", " + format);
            DeckFiles files;
            const std::string control = (card.glue ? "BGSET = " : "BCSET = ") + id + "\n";
            const std::string bulk =
                CardText(name, card.lines, format) + (card.glue ? "" : "BCTPARM," + id + ",PENN,10.\n");
            FemModel model = ReadDeck(files, control, kFourSurfaces + bulk);
            const Dict<String, FemModel::SurfPairDef>& pairs = card.glue ? model.ties : model.contactPairs;
            ASSERT_EQ(Names(pairs), pairNames) << bulk;
            for (std::size_t i = 0; i < card.lines.size(); ++i) {
                const std::string pairName = prefix + id + (i == 0 ? "" : "_" + std::to_string(i + 1));
                const FemModel::SurfPairDef& pair = pairs.Get(pairName.c_str());
                EXPECT_EQ(TextAttr(pair, key), card.pairData[i]) << pairName;
                EXPECT_EQ(Texts(pair.firstSurfaces), Strings{"bsurfs_" + card.pairData[i][1]}) << pairName;
                EXPECT_EQ(Texts(pair.secondSurfaces), Strings{"bsurfs_" + card.pairData[i][2]}) << pairName;
            }

            const std::string deck = Written(model);
            EXPECT_NE(deck.find(card.written), std::string::npos) << deck;
            EXPECT_EQ(Occurrences(deck, "\n" + name + " "), 1) << deck;
            if (!card.glue) {
                EXPECT_EQ(Occurrences(deck, String::Format("\nBCTPARM %8s    PENN     10.\n", id.c_str()).CStr()), 1)
                    << deck;
            }
            EXPECT_EQ(Occurrences(deck, "  " + control), 1) << deck;

            FemModel back;
            ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", deck), 0, 0));
            const Dict<String, FemModel::SurfPairDef>& again = card.glue ? back.ties : back.contactPairs;
            ASSERT_EQ(Names(again), pairNames) << deck;
            for (const std::string& pairName : pairNames) {
                const FemModel::SurfPairDef& pair = pairs.Get(pairName.c_str());
                const FemModel::SurfPairDef& read = again.Get(pairName.c_str());
                ExpectSameValues(TextAttr(pair, key), TextAttr(read, key));
                EXPECT_EQ(Texts(read.firstSurfaces), Texts(pair.firstSurfaces)) << pairName;
                EXPECT_EQ(Texts(read.secondSurfaces), Texts(pair.secondSurfaces)) << pairName;
            }
        }
    }
}

// A continuation line whose field 2 holds a value has its definition one
// field early (the layout a deck of an earlier writer of ours has): read
// as it stands each of its values would land in the field before its own.
// It is refused, naming the card's line and the fields the definition
// belongs in, as a line of values without its two surfaces is.
TEST(NastranContact, DefinitionLinesThatAreRefused)
{
    const struct {
        const char* title;
        std::string bulk;
        std::string refusal;
    } cases[] = {
        {"small field, field 2",
         SmallLine({"BCTSET", "108", "2", "1", "", "", ".25"}) + SmallLine({"", "3", "4", "", "", ".25"}),
         "field 2 of the card's line 2 holds \"3\": a definition lies in fields 3 to 9 of its line, and field 2 of a "
         "continuation line is blank"},
        {"free field, field 2", "BCTSET,4,1,2,0.1,,,,,\n,3,2,0.2\n", "field 2 of the card's line 2 holds \"3\""},
        {"free field, marker, third line", "BGSET,4,1,2,0.5,,,,,+A\n+A,,3,2,0.2,,,,,+B\n+B,4,3,1.5\n",
         "field 2 of the card's line 3 holds \"4\""},
        {"large field, field 2",
         std::string(String::Format("%-8s%16s%16s%16s%16s\n", "BGSET*", "4", "1", "2", "0.5").CStr()) +
             String::Format("%-8s%16s%16s\n", "*", "", "0.1").CStr() +
             String::Format("%-8s%16s%16s%16s\n", "*", "3", "2", "0.2").CStr(),
         "field 2 of the card's line 2 holds \"3\""},
        {"values without surfaces", "BCTSET,4,1,2,0.1,,,,,\n,,,,0.2\n",
         "the card's line 2: a definition whose source surface (\"\") is no BSURFS id"},
        {"values without a target", "BCTSET,4,1,2,0.1,,,,,\n,,3,,0.2\n",
         "the card's line 2: a definition whose target surface (\"\") is no BSURFS id"},
        {"first line without a target", "BGSET,4,1\n", "the card's line 1: a definition whose target surface"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DeckFiles files;
        const std::string before = "SOL 101\nCEND\nBCSET = 4\nBGSET = 4\nBEGIN BULK\n" + kBricks + kSurfaces;
        const int cardLine = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
        FemModel refused;
        try {
            TranslateNastranDeck(refused, files.Write("refused.bdf", before + c.bulk + "ENDDATA\n"), 0, 0);
            ADD_FAILURE() << "read without an error";
        } catch (const FileIterator::NumValuesExc& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("refused.bdf, line " + std::to_string(cardLine) + ": " + c.refusal),
                      std::string::npos)
                << message;
        }
    }
}

TEST(NastranContact, SurfaceCardsThatGiveNoSet)
{
    DeckFiles files;
    WarningCapture warnings;
    // Four fields only; then a face list ended by a blank element field; a
    // face that brick 1 does not have.
    FemModel model = ReadDeck(files, "",
                              "BSURFS,9,1,2,3\nBSURFS,3,,,,2,15,16,17,+\n+,,,,,1,5,6,7\nBSURFS,4,,,,1,1,7,15\n");
    EXPECT_TRUE(Warned(warnings, "BSURFS 4: element 1 has no face on grids 1, 7 and 15"));
    EXPECT_FALSE(model.nodeSetIds.Contains("bsurfs_4"));
    EXPECT_FALSE(model.nodeSetIds.Contains("bsurfs_9"));
    const FemModel::Set& set = model.nodeSets.Get(model.nodeSetIds.Get("bsurfs_3"));
    EXPECT_TRUE(set.Contains(15) && set.Contains(18));
    EXPECT_FALSE(set.Contains(5));

    FemModel quiet = ReadDeck(files, "", "BSURFS,9,1,2,3\n", "quiet.bdf");
    EXPECT_FALSE(quiet.attrs.Has("NastranVersion"));
}

TEST(NastranContact, GlueAndCyclicSelections)
{
    struct Row {
        const char* control;
        const char* bulk;
        Strings ties;
    };
    const Row rows[] = {
        {"BGSET = 6\n", "BGADD,6,2\nBGSET,2,1,2\nBGSET,3,3,2\n", {"bgsid_2"}},
        {"BGSET = 3\n", "BGSET,2,1,2\nBGSET,3,3,2,0.5\n", {"bgsid_3"}},
        // Nine fields: no second surface.
        {"CYCSET = 9\n", "CYCSET,9,ROT,4,,,,,,+\n+,1\n", {}},
        {"CYCSET = 9\n", "CYCSET,9,ROT,4,,,,,,+\n+,1,2\nCYCAXIS,1,2\n", {"cycsid_9"}},
        {"CYCSET = 5\n", "CYCADD,5,9,0\nCYCSET,9,ROT,4,,,,,,+\n+,1,2\n", {"cycsid_9"}},
        {"", "BGSET,2,1,2\nCYCSET,9,ROT,4,,,,,,+\n+,1,2\n", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.control) + row.bulk);
        DeckFiles files;
        FemModel model = ReadDeck(files, row.control, kSurfaces + row.bulk);
        EXPECT_EQ(Names(model.ties), row.ties);
    }
    DeckFiles files;
    FemModel glued = ReadDeck(files, "BGSET = 3\n", kSurfaces + "BGSET,3,3,2,0.5,,,,,+\n+,,1,2,,,2.\n", "glue.bdf");
    EXPECT_EQ(Names(glued.ties), (Strings{"bgsid_3", "bgsid_3_2"}));
    const std::string glueDeck = Written(glued);
    EXPECT_NE(glueDeck.find("BGSET          3       3       2  0.5000          0.0100                +\n"
                            "+                      1       2  1.0000          2.0000\n"),
              std::string::npos)
        << glueDeck;

    FemModel model = ReadDeck(files, "CYCSET = 9\n", kSurfaces + "CYCSET,9,ROT,4,,,,,,+\n+,1,2\nCYCAXIS,1,2\n");
    const FemModel::SurfPairDef& cyclic = model.ties.Get("cycsid_9");
    EXPECT_EQ(TextAttr(cyclic, "cyclic_symmetry"), (Strings{"9", "ROT", "4", "", "", "", "", "", "1", "2"}));
    const std::string deck = Written(model);
    EXPECT_NE(deck.find("CYCSET         9     ROT       4                                        +\n"
                        "+              1       2\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("CYCAXIS,1,2\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("  CYCSET = 9\n"), std::string::npos) << deck;
}

TEST(NastranContact, KeptFieldsThatWouldNotFitTheirColumns)
{
    // A field read from a free or large field can be wider than the 8
    // columns it goes back into; written as it is it would run into the next.
    const struct {
        const char* what;
        const char* control;
        const char* bulk;
        const char* refusal; // empty: written, with the card below
        const char* card;
    } cases[] = {
        {"parameter", "BCSET = 3\n", "BCTSET,3,1,2\nBCTPARM,3,MAXS,123456789\n",
         "the deck would hold the field \"123456789\" of BCTPARM (bcsid_3)", ""},
        {"contact set id", "BCSET = 123456789\n", "BCTSET,123456789,1,2\n",
         "the deck would hold the field \"123456789\" of BCTSET", ""},
        {"cyclic type", "CYCSET = 9\n", "CYCSET,9,ROTATIONS,4,,,,,,+\n+,1,2\n",
         "the deck would hold the field \"ROTATIONS\" of CYCSET (cycsid_9)", ""},
        // A long real is shortened to fit, as a distance from 1000 up is; a
        // card that ends after its friction keeps it.
        {"long real", "BCSET = 3\n", "BCTSET,3,1,2,0.123456789\n", "", "BCTSET         3       1       20.123457\n"},
        {"friction only", "BCSET = 3\n", "BCTSET,3,1,2,0.3\n", "", "BCTSET         3       1       2     0.3\n"},
        {"large search distance", "BGSET = 3\n", "BGSET,3,3,2,1234.5\n", "",
         "BGSET          3       3       2  1234.5          0.0100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeckFiles files;
        FemModel model = ReadDeck(files, c.control, kSurfaces + c.bulk);
        ExpectWrittenOrRefused(model, c.refusal, c.card);
    }
}

// The face lines of the BSURFS card of the id: element and three corners.
std::string BsurfsCard(const std::string& deck, int id)
{
    const std::string start = "BSURFS  " + std::string(String::Format("%8d", id).CStr());
    const std::size_t at = deck.find(start);
    if (at == std::string::npos)
        return std::string();
    return deck.substr(at, deck.find('\n', at) - at);
}

TEST(NastranContact, ReadPairsAreWrittenBackOnce)
{
    DeckFiles files;
    // Pairs 3 and 5 share main surface 1 and its BCRPARA.
    FemModel model = ReadDeck(files, "BCSET = 7\n",
                              kSurfaces + "BCTADD,7,3,5\nBCTSET,3,1,2,0.1,0.,0.5\nBCTSET,5,1,3\nBCRPARA,1,,0.5\n"
                                          "BCTPARM,3,PENN,10.,PENT,20.,CTOL,0.1,MAXS,+\n+,5,SHLTHK,1\n");
    const std::string deck = Written(model);
    EXPECT_EQ(Occurrences(deck, "BSURFS         1"), 1) << deck;
    EXPECT_EQ(Occurrences(deck, "BCRPARA        1             0.5\n"), 1) << deck;
    EXPECT_NE(deck.find("BCTSET         3       1       2     0.1      0.     0.5\n"), std::string::npos) << deck;
    // Parameters past the eighth field continue on the next line.
    EXPECT_NE(deck.find("BCTPARM        3    PENN     10.    PENT     20.    CTOL     0.1    MAXS+\n"
                        "+              5  SHLTHK       1\n"),
              std::string::npos)
        << deck;
    // Surface 1 is brick 1's top face, written as a face, not as node ids.
    const std::string top = BsurfsCard(deck, 1);
    ASSERT_EQ(top.size(), 72u) << top;
    EXPECT_EQ(top.substr(40, 8), "       1");
    for (int k = 0; k < 3; ++k) {
        const int grid = std::stoi(top.substr(48 + 8 * k, 8));
        EXPECT_TRUE(grid >= 5 && grid <= 8) << top;
    }
    EXPECT_NE(deck.find("  BCSET = 6\n"), std::string::npos) << deck;

    // What is written reads back into the same pairs.
    FemModel back;
    TranslateNastranDeck(back, files.Write("back.bdf", deck), 0, 0);
    ASSERT_TRUE(back.contactPairs.Contains("bcsid_3"));
    EXPECT_EQ(TextAttr(back.contactPairs.Get("bcsid_3"), "contact_bctparm"),
              TextAttr(model.contactPairs.Get("bcsid_3"), "contact_bctparm"));
    EXPECT_EQ(TextAttr(back.contactPairs.Get("bcsid_5"), "contact_data"), (Strings{"5", "1", "3"}));
}

// A model of the two bricks with the given surface sets (node ids of the
// "bsurfs_" node sets of the same names).
FemModel BricksWithSurfaces(const DeckFiles& files)
{
    return ReadDeck(files, "", kSurfaces);
}

void AddSurfaceFromNodes(FemModel& model, const char* name, int id)
{
    List<int> nodes;
    model.nodeSets.Get(model.nodeSetIds.Get(name)).GetData(nodes, true);
    FemModel::Set& set = model.AddSurfSet(id, name);
    for (int node : nodes)
        set.AddMember(node);
}

TEST(NastranContact, PairsThatCannotBeWritten)
{
    DeckFiles files;
    WarningCapture warnings;
    FemModel model = BricksWithSurfaces(files);
    AddSurfaceFromNodes(model, "bsurfs_1", 1);
    FemModel::SurfPairDef& missingMate = model.AddContactPair("bcsid_1", "bsurfs_1", "bsurfs_2");
    missingMate.attrs.Ensure().SetStringList("contact_data", List<String>{"1", "1", "2"});
    AddSurfaceFromNodes(model, "bsurfs_3", 3);
    model.AddContactPair("bcsid_2", "bsurfs_1", "bsurfs_3").attrs.Ensure();
    const std::string deck = Written(model);
    EXPECT_TRUE(Warned(warnings, "Contact was defined, but a surface (bsurfs_2) is not found, "));
    EXPECT_TRUE(Warned(warnings, "so contact is dropped."));
    EXPECT_TRUE(Warned(warnings, "Contact pair bcsid_2 has no contact set; it is not written"));
    EXPECT_EQ(deck.find("BCTSET"), std::string::npos) << deck;
    EXPECT_EQ(deck.find("BSURFS"), std::string::npos) << deck;
}

// Shells 30 on brick 2's top and 31 beside it, for surfaces the model
// makes no pair of.
const std::string kShells = "GRID,21,,2.,0.,2.\nGRID,22,,2.,1.,2.\nCQUAD4,30,5,15,16,17,18\nCQUAD4,31,5,16,21,22,17\n"
                            "PSHELL,5,1,0.1\n";

TEST(NastranContact, SetsWhoseSurfacesMakeNoPairGoBackAsRead)
{
    struct Row {
        const char* name;
        std::string control;
        std::string bulk;
        // Lines the written deck holds, each once.
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"a shell surface in contact with a solid one", "BCSET = 10\n",
         "BCTSET,10,7,3,0.1\nBCRPARA,7,TOP,0.\nBSURF,7,30\n",
         {"  BCSET = 10", "BCTSET,10,7,3,0.1", "BCRPARA,7,TOP,0.", "BSURF,7,30", "BSURFS,3,,,,2,15,16,17",
          // The deck's other surfaces, of no set, go back as well.
          "BSURFS,1,,,,1,5,6,7", "BSURFS,2,,,,2,11,12,13"}},
        {"two shell surfaces glued", "BGSET = 20\n",
         "BGADD,20,21\nBGSET,21,7,8,1.5,,.01\nBSURF,7,30\nBSURF,8,31\nBCRPARA,8,TOP,0.,FLEX\n",
         {"  BGSET = 20", "BGADD,20,21", "BGSET,21,7,8,1.5,,.01", "BSURF,7,30", "BSURF,8,31",
          "BCRPARA,8,TOP,0.,FLEX"}},
        // A surface of two sets: its cards go out once.
        {"a contact and a glue set sharing a shell surface", "BCSET = 10\nBGSET = 20\n",
         "BCTSET,10,7,3,0.1\nBCRPARA,7,TOP,0.\nBSURF,7,30\nBSURF,8,31\nBGSET,20,7,8,1.5\n",
         {"  BCSET = 10", "  BGSET = 20", "BCTSET,10,7,3,0.1", "BGSET,20,7,8,1.5", "BCRPARA,7,TOP,0.", "BSURF,7,30",
          "BSURF,8,31", "BSURFS,3,,,,2,15,16,17"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeckFiles files;
        FemModel model = ReadDeck(files, row.control, kSurfaces + kShells + row.bulk);
        EXPECT_EQ(model.contactPairs.Count() + model.ties.Count(), 0);
        const std::string first = Written(model);
        FemModel back;
        ASSERT_TRUE(TranslateNastranDeck(back, files.Write("written.bdf", first), 0, 0));
        const std::string second = Written(back);
        for (const std::string* deck : {&first, &second}) {
            for (const std::string& line : row.lines)
                EXPECT_EQ(Occurrences(*deck, "\n" + line + "\n"), 1) << line << "\n" << *deck;
        }
    }
}

// The case control between "SUBCASE n" and the next subcase (or the bulk
// data), without the set definitions.
std::string SubcaseText(const std::string& deck, int subcase)
{
    const std::size_t start = deck.find("SUBCASE " + std::to_string(subcase) + "\n");
    if (start == std::string::npos)
        return std::string();
    const std::size_t next = deck.find("SUBCASE ", start + 8);
    const std::size_t bulk = deck.find("BEGIN BULK", start);
    return deck.substr(start, std::min(next, bulk) - start);
}

TEST(NastranContact, SetAsReadSelectedInASubcaseStaysInIt)
{
    DeckFiles files;
    const std::string control =
        "SUBCASE 1\n  SPC = 1\nSUBCASE 2\n  SPC = 1\n  BCSET = 10\n  BGSET = 20\nSUBCASE 3\n  SPC = 1\n  BCSET = 10\n";
    FemModel model = ReadDeck(files, control,
                              kSurfaces + kShells +
                                  "SPC1,1,123,1,2,3,4\nBCTSET,10,7,3,0.1\nBSURF,7,30\nBSURF,8,31\n"
                                  "BGSET,20,7,8,1.5\n");
    const std::string first = Written(model);
    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("written.bdf", first), 0, 0));
    const std::string second = Written(back);
    for (const std::string* deck : {&first, &second}) {
        // Once in each subcase that selected it, nowhere else.
        EXPECT_EQ(Occurrences(*deck, "  BCSET = 10\n"), 2) << *deck;
        EXPECT_EQ(Occurrences(*deck, "  BGSET = 20\n"), 1) << *deck;
        EXPECT_NE(SubcaseText(*deck, 2).find("  BCSET = 10\n"), std::string::npos) << *deck;
        EXPECT_NE(SubcaseText(*deck, 2).find("  BGSET = 20\n"), std::string::npos) << *deck;
        EXPECT_NE(SubcaseText(*deck, 3).find("  BCSET = 10\n"), std::string::npos) << *deck;
    }
}

TEST(NastranContact, SetAsReadWhoseFacesChangedIsLeftOutWithAWarning)
{
    DeckFiles files;
    FemModel model = ReadDeck(files, "BCSET = 10\n",
                              kSurfaces + kShells + "BCTSET,10,7,3,0.1\nBSURF,7,30\n");
    // The solid under surface 3 is no longer the one the deck named.
    for (int& node : model.elems.Get(2).nodes) {
        if (node == 15)
            node = 1;
    }
    WarningCapture warnings;
    const std::string deck = Written(model);
    EXPECT_TRUE(Warned(warnings, "Contact set BCSET 10 not written: its surface BSURFS 3 names element 2 on grids 15 16 "
                                 "17, which the model no longer has as read; the bodies it joins are not connected"));
    EXPECT_EQ(deck.find("BCTSET"), std::string::npos) << deck;
    EXPECT_EQ(deck.find("BCSET ="), std::string::npos) << deck;
}

TEST(NastranContact, TieWithIdsOnlyTakesTheDefaults)
{
    DeckFiles files;
    FemModel model = BricksWithSurfaces(files);
    AddSurfaceFromNodes(model, "bsurfs_1", 1);
    AddSurfaceFromNodes(model, "bsurfs_2", 2);
    model.AddTie("bgsid_8").firstSurfaces.Append("bsurfs_1");
    model.ties.Get("bgsid_8").secondSurfaces.Append("bsurfs_2");
    model.ties.Get("bgsid_8").attrs.Ensure().SetStringList("tie_data", List<String>{"8", "1", "2"});
    const std::string deck = Written(model);
    EXPECT_NE(deck.find("BGSET          8       1       2  1.0000          0.0100\n"), std::string::npos) << deck;
    EXPECT_EQ(Occurrences(deck, "BSURFS  "), 2) << deck;
    EXPECT_NE(deck.find("  BGSET = 8\n"), std::string::npos) << deck;
}

TEST(NastranContact, CrackFaceContactWithDefaultOptions)
{
    DeckFiles files;
    FemModel model = BricksWithSurfaces(files);
    // The bricks' common face as a crack: brick 1's top is the main side.
    FemModel::Set& pairs = model.NodeSet("all_crack_node_pairs");
    for (int k = 0; k < 4; ++k)
        pairs.AddMember(5 + k, 11 + k);
    for (int k = 0; k < 4; ++k) {
        model.NodeSet("all_main_side_nodes").AddMember(5 + k);
        model.NodeSet("all_mate_side_nodes").AddMember(11 + k);
    }
    NastranOutOptions options;
    options.cface_contact = true;
    const std::string deck = Written(model, options);
    EXPECT_NE(deck.find("$ Crack Face Contact: main side\nBCRPARA        2          0.0000\nBSURFS         2"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("$ Crack Face Contact: mate side\nBCRPARA        3          0.0000\nBSURFS         3"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("BCTSET       601       2       3  0.0000          0.0100\n"), std::string::npos) << deck;
    // Each side is its crack face, not the node ids of the side.
    EXPECT_EQ(BsurfsCard(deck, 2).substr(40, 8), "       1");
    EXPECT_EQ(BsurfsCard(deck, 3).substr(40, 8), "       2");

    // Without the "NX" version nothing of the contact is written.
    model.attrs.SetString("NastranVersion", "MSC");
    EXPECT_EQ(Written(model, options).find("BCTSET "), std::string::npos);
}

// The contact cards of a deck: its BCTSET, BCRPARA and BSURFS lines with
// their continuations, and its BCSET selection.
std::vector<std::string> ContactLines(const std::string& deck)
{
    std::vector<std::string> lines;
    std::istringstream in(deck);
    bool inCard = false;
    for (std::string line; std::getline(in, line);) {
        const bool starts = line.rfind("BCTSET", 0) == 0 || line.rfind("BCRPARA", 0) == 0 ||
                            line.rfind("BSURFS", 0) == 0 || line.find("BCSET") != std::string::npos;
        inCard = starts || (inCard && (line.rfind("+", 0) == 0 || line.rfind(" ", 0) == 0));
        if (inCard)
            lines.push_back(line);
    }
    return lines;
}

// The bricks with their common face as a crack, brick 1's top the main
// side: its nodes paired with the mate side's.
FemModel CrackedBricks(const DeckFiles& files)
{
    FemModel model = BricksWithSurfaces(files);
    FemModel::Set& pairs = model.NodeSet("all_crack_node_pairs");
    for (int k = 0; k < 4; ++k) {
        pairs.AddMember(5 + k, 11 + k);
        model.NodeSet("all_main_side_nodes").AddMember(5 + k);
        model.NodeSet("all_mate_side_nodes").AddMember(11 + k);
    }
    return model;
}

TEST(NastranContact, CrackFaceContactComesBackFromItsDeck)
{
    DeckFiles files;
    FemModel model = CrackedBricks(files);
    NastranOutOptions options;
    options.cface_contact = true;
    options.crack_contact.friction = 0.1;
    options.crack_contact.min_dist = 0.002;
    options.crack_contact.max_dist = 0.5;
    options.crack_contact.offset = 0.25;
    const std::string first = Written(model, options);
    // The offset stands in field 8 of the BCTSET line.
    EXPECT_NE(first.find("BCTSET       601       2       3  0.1000  0.0020  0.5000  0.2500\n"), std::string::npos)
        << first;
    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("first.bdf", first), 0, 0));
    ASSERT_TRUE(back.contactPairs.Contains("bcsid_601"));
    EXPECT_EQ(TextAttr(back.contactPairs.Get("bcsid_601"), "contact_data"),
              (Strings{"601", "2", "3", "0.1000", "0.0020", "0.5000", "0.2500"}));
    // Written again as the program's own deck is (a growth restart): the
    // same contact cards, the offset included, in the order of their kind.
    const std::string second = Written(back);
    std::vector<std::string> firstLines = ContactLines(first);
    std::vector<std::string> secondLines = ContactLines(second);
    std::sort(firstLines.begin(), firstLines.end());
    std::sort(secondLines.begin(), secondLines.end());
    EXPECT_EQ(secondLines, firstLines) << first << "\n----\n" << second;
    // Written with the crack-face contact again: the contact of the crack as
    // it is, once, not the one read beside it.
    const std::string third = Written(back, options);
    EXPECT_EQ(Occurrences(third, "\nBCTSET "), 1) << third;
    const std::size_t bctset = third.find("\nBCTSET       601");
    ASSERT_NE(bctset, std::string::npos) << third;
    EXPECT_EQ(third.substr(bctset + 33, 33), "  0.1000  0.0020  0.5000  0.2500\n") << third;
    // The pairs come back with their partners, so the mate side is the
    // mate faces again, not the main side's: the contact as first written.
    const FemModel::Set& pairsBack = back.nodeSets.Get(back.nodeSetIds.Get("all_crack_node_pairs"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pairsBack.ValueOf(5 + k), 11 + k);
    std::vector<std::string> thirdLines = ContactLines(third);
    std::sort(thirdLines.begin(), thirdLines.end());
    EXPECT_EQ(thirdLines, firstLines) << first << "\n----\n" << third;
    // The output set of the crack's nodes holds both sides again.
    const auto crackNodes = [](const std::string& deck) {
        const std::size_t at = deck.find("$ Set: all crack surface nodes\nSET ");
        const std::size_t equals = at == std::string::npos ? at : deck.find(" = ", at);
        return equals == std::string::npos ? std::string() : deck.substr(equals, deck.find('\n', equals) - equals);
    };
    EXPECT_EQ(crackNodes(first), " = 5, 6, 7, 8, 11, 12, 13, 14") << first;
    EXPECT_EQ(crackNodes(third), crackNodes(first)) << third;
}

// The cards of a deck by name, with how often each comes: a line that
// starts a card in column 1 (neither comment nor continuation).
std::map<std::string, int> CardCounts(const std::string& deck)
{
    std::map<std::string, int> counts;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '$' || line[0] == '+' || line[0] == '*' || line[0] == ' ')
            continue;
        std::string name = line.substr(0, line.find_first_of(" ,="));
        if (!name.empty() && name.back() == '*')
            name.pop_back();
        ++counts[name];
    }
    return counts;
}

TEST(NastranContact, CrackedDeckReadAndWrittenAgainHasTheSameCards)
{
    // A growth restart reads the deck it wrote and writes it again: the
    // crack's output set and its contact surfaces come back once, in the
    // form first written, and the deck does not grow from one step to the
    // next.
    DeckFiles files;
    FemModel model = CrackedBricks(files);
    NastranOutOptions options;
    options.cface_contact = true;
    const std::string first = Written(model, options);
    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("first.bdf", first), 0, 0));
    const std::string second = Written(back, options);
    EXPECT_EQ(CardCounts(second), CardCounts(first)) << first << "\n----\n" << second;
    EXPECT_EQ(Occurrences(second, "$ Set: all crack surface nodes\n"), 1) << second;
    EXPECT_EQ(Occurrences(second, "$ Set: bsurfs_"), 0) << second;
    FemModel again;
    ASSERT_TRUE(TranslateNastranDeck(again, files.Write("second.bdf", second), 0, 0));
    const std::string third = Written(again, options);
    EXPECT_EQ(third, second);
}

// The bricks with node sets "GLOBAL_SURF" (brick 1's top) and "LOCAL_SURF"
// (brick 2's bottom); with surfaces, surface sets 1 and 2 of their node ids.
FemModel ConnectedBricks(const DeckFiles& files, bool surfaces)
{
    FemModel model = BricksWithSurfaces(files);
    for (int k = 0; k < 4; ++k) {
        model.NodeSet("GLOBAL_SURF").AddMember(5 + k);
        model.NodeSet("LOCAL_SURF").AddMember(11 + k);
    }
    if (surfaces) {
        AddSurfaceFromNodes(model, "GLOBAL_SURF", 1);
        AddSurfaceFromNodes(model, "LOCAL_SURF", 2);
    }
    return model;
}

NastranOutOptions ConnectionOptions(int connectionType)
{
    NastranOutOptions options;
    options.connection_type = connectionType;
    options.global_surf_labels.Append("GLOBAL_SURF");
    options.merge_surf_labels.Append("LOCAL_SURF");
    return options;
}

TEST(NastranContact, GlobalConnectionPairs)
{
    DeckFiles files;
    FemModel model = ConnectedBricks(files, true);
    FemModel::SurfPairDef& contact =
        model.AddContactPair("Z3D_LG_CONTACT_PAIR_LOCAL_SURF_GLOBAL_SURF", "GLOBAL_SURF", "LOCAL_SURF");
    contact.attrs.Ensure().SetInt("bcset_id", 602);
    const std::string contactDeck = Written(model, ConnectionOptions(2));
    EXPECT_NE(contactDeck.find("  BCSET = 602\n"), std::string::npos) << contactDeck;
    EXPECT_NE(contactDeck.find("BCRPARA        2          0.0000\nBSURFS         2                               1"),
              std::string::npos)
        << contactDeck;
    EXPECT_NE(contactDeck.find("BCRPARA        3          0.0000\nBSURFS         3                               2"),
              std::string::npos)
        << contactDeck;
    EXPECT_NE(contactDeck.find("BCTSET       602       2       3  0.0000          0.0100\n"), std::string::npos)
        << contactDeck;
    EXPECT_EQ(Occurrences(contactDeck, "BCTSET "), 1) << contactDeck;
    // Only the analysis deck connects the models.
    std::ostringstream meshDeck;
    WriteNastranDeck(meshDeck, model, ConnectionOptions(2), 0);
    EXPECT_EQ(meshDeck.str().find("BCTSET"), std::string::npos);

    model.contactPairs.Clear();
    model.AddTie("Z3D_LG_TIE_SURFACE_LOCAL_SURF_GLOBAL_SURF").firstSurfaces.Append("GLOBAL_SURF");
    model.ties.Get("Z3D_LG_TIE_SURFACE_LOCAL_SURF_GLOBAL_SURF").secondSurfaces.Append("LOCAL_SURF");
    const std::string glueDeck = Written(model, ConnectionOptions(1));
    EXPECT_NE(glueDeck.find("BSURFS         2                               1"), std::string::npos) << glueDeck;
    EXPECT_NE(glueDeck.find("BCRPARA        2          0.0000    FLEX\n"), std::string::npos) << glueDeck;
    EXPECT_NE(glueDeck.find("BCRPARA        3          0.0000    FLEX\n"), std::string::npos) << glueDeck;
    EXPECT_NE(glueDeck.find("BGSET        701       2       3  1.0000          0.0100\n"), std::string::npos)
        << glueDeck;
    EXPECT_NE(glueDeck.find("  BGSET = 701\n"), std::string::npos) << glueDeck;
}

TEST(NastranContact, ExtraConnections)
{
    DeckFiles files;
    FemModel model = ConnectedBricks(files, false);
    NastranOutOptions options;
    NastranContactOpts contact;
    contact.bctset_id = 50;
    contact.friction = 0.2;
    contact.min_dist = 0.001;
    contact.max_dist = 0.5;
    contact.offset = 0.01;
    options.AddContactConnection(AnalysisOptions::PAIRED_CONTACT, List<String>{"GLOBAL_SURF"},
                                 List<String>{"LOCAL_SURF"}, contact);
    NastranConstraintOpts glue;
    glue.bgset_id = 60;
    options.AddConstraintConnection(List<String>{"GLOBAL_SURF"}, List<String>{"NOWHERE"}, glue);
    options.AddConstraintConnection(List<String>{"NOWHERE"}, List<String>{"NEITHER"}, glue);
    const std::string deck = Written(model, options);
    // Surface sets are made from the node sets: ids 1 and 2, not above the
    // first BSURFS id, so the BSURFS ids are 2 and 3.
    EXPECT_NE(deck.find("BSURFS         2                               1"), std::string::npos) << deck;
    EXPECT_NE(deck.find("BCRPARA        2          0.0000\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("BCTSET        50       2       3  0.2000  0.0010  0.5000  0.0100\n"), std::string::npos)
        << deck;
    // The glue shares the global surface but gets new ids; its missing side
    // is a BSURFS without faces.
    EXPECT_NE(deck.find("BSURFS         4                               1"), std::string::npos) << deck;
    EXPECT_NE(deck.find("BCRPARA        4          0.0000    FLEX\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("BSURFS         5                        \nBCRPARA        5          0.0000    FLEX\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("BGSET         60       4       5  1.0000          0.0100\n"), std::string::npos) << deck;
    EXPECT_EQ(Occurrences(deck, "\nBGSET   "), 1) << deck;
    EXPECT_TRUE(model.surfSetIds.Contains("LOCAL_SURF"));
}

TEST(NastranContact, CfcParamsSectionRoundTrip)
{
    NastranContactOpts written;
    written.bctset_id = 77;
    written.bsurf_main_id = 5;
    written.bsurf_mate_id = 6;
    written.friction = 0.15;
    written.min_dist = 1e-4;
    written.max_dist = 0.3;
    written.offset = 0.1 / 3.0;
    std::ostringstream out;
    WriteNastranCfcParams(out, written);
    EXPECT_EQ(out.str().substr(0, 92), "NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetId: 77\nBSurfMainId: 5\nBSurfMateId: 6\n"
                                       "BCTSetFric: 0.15\n");
    std::istringstream in(out.str());
    FileIterator lines(in);
    NastranContactOpts read;
    ReadNastranCfcParams(read, lines);
    EXPECT_EQ(read.bctset_id, 77);
    EXPECT_EQ(read.bsurf_main_id, 5);
    EXPECT_EQ(read.bsurf_mate_id, 6);
    EXPECT_EQ(read.friction, written.friction);
    EXPECT_EQ(read.min_dist, written.min_dist);
    EXPECT_EQ(read.max_dist, written.max_dist);
    EXPECT_EQ(read.offset, written.offset);
}

TEST(NastranContact, CfcParamsSectionErrors)
{
    struct Row {
        const char* text;
        bool warned;
        int bctsetId;
    };
    const Row rows[] = {
        {"NASTRAN_CFC_PARAMS\n(\nVERSION: 2\nBCTSetId: 5\n)\n", true, 1},
        {"NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetId: 5\nBCTSetId: 6\n)\n", false, 6},
        {"NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetId: 5\nFriction: 1\nBCTSetId: 6\n)\n", true, 5},
        {"NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetId: 5\n", true, 5},
        {"(\nVERSION: 1\nBCTSetId: 9\n)\n", false, 9},
        {"NASTRAN_CFC_PARAMS\n(\nBCTSetId: 5\n)\n", true, 1},
        {"", true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        WarningCapture warnings;
        std::istringstream in(row.text);
        FileIterator lines(in);
        NastranContactOpts params;
        ReadNastranCfcParams(params, lines);
        EXPECT_EQ(params.bctset_id, row.bctsetId);
        EXPECT_EQ(params.max_dist, 0.01);
        EXPECT_EQ(Warned(warnings, "Error in NASTRAN_CFC_PARAMS"), row.warned);
    }
    for (const char* text : {"NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetMaxD: x\n)\n",
                             "NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCTSetId: 1.5\n)\n",
                             "NASTRAN_CFC_PARAMS\n(\nVERSION: 1\nBCOffset:\n)\n"}) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        FileIterator lines(in);
        NastranContactOpts params;
        EXPECT_THROW(ReadNastranCfcParams(params, lines), FileIterator::NumValuesExc);
    }
}

} // namespace ContactTest
} // namespace ZTools
