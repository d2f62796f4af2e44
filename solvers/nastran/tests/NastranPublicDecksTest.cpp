// Public NASTRAN decks written by other programs, each beside another
// reader's reading of it (a .json file): every deck our translator reads must
// give that reading's grids, basic coordinates, solids and element counts, and
// its written deck must read back to the same mesh and do what the deck does:
// the same constraints, the same summed concentrated loads, and every card
// the writer does not make anew as often. Every deck it does not read must be
// refused for a cause it does not read, naming file and line.
#include "base/ExceptBase.h"
#include "femodel/FemModel.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranCardScanner.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace ZTools {
namespace {

// ---------------------------------------------------------------------------
// The readings are plain JSON: objects, arrays, strings and numbers.

struct Json {
    enum Kind { Null, Number, Text, Array, Object } kind = Null;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;
};

class JsonParser {
public:
    explicit JsonParser(const std::string& text) : text(text) {}

    /// The whole text as one value; throws std::runtime_error where it is no JSON.
    Json Parse()
    {
        Json value = Value();
        Blanks();
        if (at != text.size())
            Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const char* what) const
    {
        throw std::runtime_error(std::string("JSON: ") + what + " at character " + std::to_string(at));
    }
    void Blanks()
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    bool Take(char c)
    {
        Blanks();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    std::string ReadText()
    {
        if (!Take('"'))
            Fail("no string");
        std::string out;
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\' && at + 1 < text.size())
                ++at;
            out += text[at++];
        }
        if (at == text.size())
            Fail("unended string");
        ++at;
        return out;
    }
    Json Value()
    {
        Json value;
        Blanks();
        if (at == text.size())
            Fail("no value");
        const char c = text[at];
        if (c == '{') {
            value.kind = Json::Object;
            ++at;
            if (Take('}'))
                return value;
            do {
                std::string key = ReadText();
                if (!Take(':'))
                    Fail("no colon");
                value.members.emplace_back(std::move(key), Value());
            } while (Take(','));
            if (!Take('}'))
                Fail("unended object");
        } else if (c == '[') {
            value.kind = Json::Array;
            ++at;
            if (Take(']'))
                return value;
            do
                value.items.push_back(Value());
            while (Take(','));
            if (!Take(']'))
                Fail("unended array");
        } else if (c == '"') {
            value.kind = Json::Text;
            value.text = ReadText();
        } else if (text.compare(at, 4, "null") == 0) {
            at += 4;
        } else {
            value.kind = Json::Number;
            const char* start = text.c_str() + at;
            char* end = nullptr;
            value.number = std::strtod(start, &end);
            if (end == start)
                Fail("no number");
            at += static_cast<std::size_t>(end - start);
        }
        return value;
    }

    const std::string& text;
    std::size_t at = 0;
};

const Json* Member(const Json& object, const char* key)
{
    for (const auto& [name, value] : object.members) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// A deck's mesh as the other reader and as ours give it.

struct Reading {
    std::map<int, std::array<double, 3>> nodes;
    /// Element id to its card name and grid ids in the card's order.
    std::map<int, std::pair<std::string, std::vector<int>>> solids;
    /// Count of the beam, bar, bush, spring, rod and shell cards by name.
    std::map<std::string, int> native;
};

std::string TextOfFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Reading ReadingOfJson(const std::filesystem::path& path)
{
    const Json root = JsonParser(TextOfFile(path)).Parse();
    Reading reading;
    if (const Json* nodes = Member(root, "nodes")) {
        for (const auto& [id, xyz] : nodes->members)
            reading.nodes[std::stoi(id)] = {xyz.items.at(0).number, xyz.items.at(1).number, xyz.items.at(2).number};
    }
    if (const Json* solids = Member(root, "solids")) {
        for (const auto& [id, solid] : solids->members) {
            std::vector<int> grids;
            for (const Json& grid : solid.items.at(1).items)
                grids.push_back(static_cast<int>(grid.number));
            reading.solids[std::stoi(id)] = {solid.items.at(0).text, grids};
        }
    }
    if (const Json* native = Member(root, "native")) {
        for (const auto& [card, count] : native->members)
            reading.native[card] = static_cast<int>(count.number);
    }
    return reading;
}

// The card of a solid type: its linear and quadratic codes are 2k and 2k + 1.
const char* SolidCard(int type)
{
    static const char* const cards[] = {"CTETRA", "CPYRAM", "CPENTA", "CHEXA"};
    return cards[std::clamp(type / 2, 0, 3)];
}

Reading ReadingOfModel(const FemModel& model)
{
    Reading reading;
    for (const auto* table : {&model.nodes, &model.nativeNodes}) {
        for (const auto entry : *table) {
            // A POINT card gives a point, not a grid.
            if (entry.value.attrs && entry.value.attrs->Has("node_point"))
                continue;
            const Trivex& p = entry.value.position;
            reading.nodes[entry.key] = {p.x, p.y, p.z};
        }
    }
    // The model keeps a solid's nodes in its own order: put back in the card's.
    const auto& orders = NastranElemNodeOrder();
    for (const auto entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        const List<int>* order = orders.Find(elem.type);
        if (!order || order->Count() != elem.nodes.Count())
            continue;
        std::vector<int> grids(static_cast<std::size_t>(elem.nodes.Count()));
        for (int k = 0; k < elem.nodes.Count(); ++k)
            grids[static_cast<std::size_t>((*order)[k] - 1)] = elem.nodes[k];
        reading.solids[entry.key] = {SolidCard(elem.type), grids};
    }
    for (const auto entry : model.nativeElems) {
        if (entry.value.attrs && entry.value.attrs->Has("native_element_type"))
            ++reading.native[entry.value.attrs->GetString("native_element_type").CStr()];
    }
    return reading;
}

// ---------------------------------------------------------------------------
// What a deck does, as the other reader gives it and as our reading of the
// written deck gives it.

/// Constraints as set, grid and degree of freedom; the concentrated loads
/// summed per "set KIND grid system"; the bulk cards counted by name.
struct Doing {
    std::set<std::tuple<int, int, int>> constraints;
    std::map<std::string, std::array<double, 3>> loads;
    std::map<std::string, int> cards;
    bool contactSelected = false;
};

Doing DoingOfJson(const std::filesystem::path& path)
{
    const Json root = JsonParser(TextOfFile(path)).Parse();
    Doing doing;
    if (const Json* cards = Member(root, "cards")) {
        for (const auto& [card, count] : cards->members)
            doing.cards[card] = static_cast<int>(count.number);
    }
    if (const Json* spc = Member(root, "spc")) {
        for (const Json& item : spc->items) {
            // Component 0 holds a scalar point, which has no degree of freedom of a grid.
            const int dof = std::atoi(item.items.at(2).text.c_str());
            if (dof >= 1 && dof <= 6)
                doing.constraints.insert(
                    {static_cast<int>(item.items.at(0).number), static_cast<int>(item.items.at(1).number), dof});
        }
    }
    if (const Json* loads = Member(root, "loads")) {
        for (const auto& [key, xyz] : loads->members)
            doing.loads[key] = {xyz.items.at(0).number, xyz.items.at(1).number, xyz.items.at(2).number};
    }
    if (const Json* contact = Member(root, "contact_selected"))
        doing.contactSelected = contact->number != 0.0;
    return doing;
}

int DofOfBit(std::uint32_t bit)
{
    const std::uint32_t bits[6] = {1, 2, 4, 16, 32, 64};
    for (int d = 0; d < 6; ++d) {
        if (bits[d] == bit)
            return d + 1;
    }
    return 0;
}

/// The constraints and summed loads of a model read from a deck: SPCD
/// displacements are loads of their own, not constraints.
Doing DoingOfModel(const FemModel& model)
{
    Doing doing;
    for (const auto entry : model.boundConds) {
        const FemModel::BoundCond& bc = entry.value;
        if (entry.key < 1 || bc.targetKind != FemModel::BoundCond::NodeSetTarget || !bc.attrs ||
            !bc.attrs->Has("nas_sid"))
            continue;
        const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
        if (!set)
            continue;
        List<int> members;
        set->GetData(members, true);
        const int setId = bc.attrs->GetInt("nas_sid");
        const bool constraint = (bc.type == 1 || bc.type == 2) && bc.name.Find(String("SPCD")) < 0;
        if (constraint) {
            for (int grid : members)
                doing.constraints.insert({setId, grid, DofOfBit(bc.components)});
            continue;
        }
        const bool force = bc.type == 4 || bc.type == 5;
        const bool moment = bc.type == 7 || bc.type == 8;
        if (!force && !moment)
            continue;
        const int dof = DofOfBit(bc.components);
        const int component = (dof - 1) % 3;
        const int system = bc.attrs->Has("nas_cid") ? bc.attrs->GetInt("nas_cid") : 0;
        const Dict<int, double>* table = bc.fromSetValues && bc.setValueList >= 0 &&
                                                 bc.setValueList < set->distributions.Count()
                                             ? &set->distributions[bc.setValueList]
                                             : nullptr;
        for (int grid : members) {
            const double* value = table ? table->Find(grid) : &bc.value;
            const std::string key = std::to_string(setId) + (force ? " FORCE " : " MOMENT ") + std::to_string(grid) +
                                    " " + std::to_string(system);
            auto& sum = doing.loads.try_emplace(key, std::array<double, 3>{0.0, 0.0, 0.0}).first->second;
            sum[static_cast<std::size_t>(component)] += value ? *value : 0.0;
        }
    }
    return doing;
}

using NastranScan::BulkCard;
using NastranScan::DeckTextCards;

std::map<std::string, int> CardCounts(const std::vector<BulkCard>& cards)
{
    std::map<std::string, int> counts;
    for (const BulkCard& card : cards)
        ++counts[card.name];
    return counts;
}

/// The PSOLID cards of a deck that no solid card names.
int UnusedPsolids(const std::vector<BulkCard>& cards)
{
    std::set<std::string> used;
    for (const BulkCard& card : cards) {
        if ((card.name == "CTETRA" || card.name == "CPENTA" || card.name == "CHEXA" || card.name == "CPYRAM") &&
            card.fields.size() > 1)
            used.insert(card.fields[1]);
    }
    int unused = 0;
    for (const BulkCard& card : cards)
        unused += card.name == "PSOLID" && (card.fields.empty() || !used.count(card.fields[0]));
    return unused;
}

/// The cards the writer makes anew from the model, not counted one by one.
bool IsWrittenAnew(const std::string& card, bool contactSelected)
{
    static const std::set<std::string> anew = {"SPC",  "SPC1",   "SPCD",   "SPCADD", "FORCE", "MOMENT",
                                               "LOAD", "DLOAD",  "PLOAD",  "PLOAD4", "OMIT",  "ENDDATA"};
    // The contact and glue cards of a deck whose case control selects none
    // do nothing in it.
    static const std::regex contact("^(BC|BG|BSURF|BEDGE|BLSEG|BFRIC|BWIDTH|BOUTPUT)");
    return anew.count(card) || (!contactSelected && std::regex_search(card, contact));
}

std::string VectorText(const std::array<double, 3>& v)
{
    return String::Format("(%.9g, %.9g, %.9g)", v[0], v[1], v[2]).CStr();
}

// What the written deck does differently from the deck, as lines naming the
// first few faults of each kind: constraints and loads on the grids the other
// reader read, cards counted by name (a PSOLID no solid names may be left out).
std::vector<std::string> DoingDifferences(const Doing& expected, const Doing& found, const Reading& grids,
                                          int unusedPsolids)
{
    std::vector<std::string> out;
    int shown = 0;
    const auto note = [&](const std::string& line) {
        if (shown++ < 4)
            out.push_back(line);
    };
    const auto isGrid = [&](int grid) { return grids.nodes.count(grid) != 0; };
    for (const auto& c : expected.constraints) {
        if (isGrid(std::get<1>(c)) && !found.constraints.count(c))
            note(String::Format("constraint of set %d on grid %d, degree of freedom %d, is missing", std::get<0>(c),
                                std::get<1>(c), std::get<2>(c))
                     .CStr());
    }
    for (const auto& c : found.constraints) {
        if (isGrid(std::get<1>(c)) && !expected.constraints.count(c))
            note(String::Format("constraint of set %d on grid %d, degree of freedom %d, is not the deck's",
                                std::get<0>(c), std::get<1>(c), std::get<2>(c))
                     .CStr());
    }
    shown = 0;
    std::set<std::string> keys;
    for (const auto& [key, v] : expected.loads)
        keys.insert(key);
    for (const auto& [key, v] : found.loads)
        keys.insert(key);
    for (const std::string& key : keys) {
        std::istringstream words(key);
        std::string set, kind;
        int grid = 0;
        words >> set >> kind >> grid;
        if (!isGrid(grid))
            continue;
        const std::array<double, 3> zero = {0.0, 0.0, 0.0};
        const auto mine = found.loads.count(key) ? found.loads.at(key) : zero;
        const auto theirs = expected.loads.count(key) ? expected.loads.at(key) : zero;
        double size = 0.0;
        for (std::size_t c = 0; c < 3; ++c)
            size = std::max({size, std::abs(mine[c]), std::abs(theirs[c])});
        bool same = true;
        // The written deck gives eight digits.
        for (std::size_t c = 0; c < 3; ++c)
            same = same && std::abs(mine[c] - theirs[c]) <= 1e-7 * size + 1e-12;
        if (!same)
            note("load " + key + " is " + VectorText(mine) + " where the deck's is " + VectorText(theirs));
    }
    shown = 0;
    for (const auto& [card, count] : expected.cards) {
        if (IsWrittenAnew(card, expected.contactSelected))
            continue;
        const int mine = found.cards.count(card) ? found.cards.at(card) : 0;
        const bool fits =
            card == "PSOLID" ? mine <= count && mine >= count - unusedPsolids : mine == count;
        if (!fits)
            note(String::Format("%d %s cards where the deck has %d", mine, card.c_str(), count).CStr());
    }
    return out;
}

std::string Text(const std::vector<int>& ids)
{
    std::string out;
    for (int id : ids)
        out += (out.empty() ? "" : " ") + std::to_string(id);
    return out;
}

// What differs between two readings, as lines naming the first few faults of
// each kind; empty when they agree. The coordinates agree within 1e-9 of the
// model's size and, for a written deck (withNative off: only the nodes and
// solids are compared), within the half unit of the ninth digit its
// coordinates are written with.
std::vector<std::string> Differences(const Reading& expected, const Reading& found, bool withNative)
{
    std::vector<std::string> out;
    double size = 0.0;
    for (const auto& [id, p] : expected.nodes)
        size = std::max({size, std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
    const double tolerance = 1e-9 * std::max(size, 1e-3);
    int shown = 0;
    const auto note = [&](const std::string& line) {
        if (shown++ < 4)
            out.push_back(line);
    };
    if (expected.nodes.size() != found.nodes.size())
        note(std::to_string(found.nodes.size()) + " grids where the reading has " +
             std::to_string(expected.nodes.size()));
    for (const auto& [id, p] : expected.nodes) {
        const auto other = found.nodes.find(id);
        if (other == found.nodes.end()) {
            note("grid " + std::to_string(id) + " is missing");
            continue;
        }
        const auto& q = other->second;
        const auto near = [&](double a, double b) {
            return std::abs(a - b) <= tolerance + (withNative ? 0.0 : 5e-9 * std::abs(a));
        };
        if (!near(p[0], q[0]) || !near(p[1], q[1]) || !near(p[2], q[2]))
            note(String::Format("grid %d at (%.9g, %.9g, %.9g) where the reading has (%.9g, %.9g, %.9g)", id, q[0],
                                q[1], q[2], p[0], p[1], p[2])
                     .CStr());
    }
    shown = 0;
    if (expected.solids.size() != found.solids.size())
        note(std::to_string(found.solids.size()) + " solids where the reading has " +
             std::to_string(expected.solids.size()));
    for (const auto& [id, solid] : expected.solids) {
        const auto other = found.solids.find(id);
        if (other == found.solids.end())
            note("solid " + std::to_string(id) + " is missing");
        else if (other->second != solid)
            note("solid " + std::to_string(id) + " is " + other->second.first + " " + Text(other->second.second) +
                 " where the reading has " + solid.first + " " + Text(solid.second));
    }
    if (withNative && expected.native != found.native) {
        std::string counts;
        std::set<std::string> cards;
        for (const auto& [card, count] : expected.native)
            cards.insert(card);
        for (const auto& [card, count] : found.native)
            cards.insert(card);
        for (const std::string& card : cards) {
            const int mine = found.native.count(card) ? found.native.at(card) : 0;
            const int theirs = expected.native.count(card) ? expected.native.at(card) : 0;
            if (mine != theirs)
                counts += " " + card + " " + std::to_string(mine) + " (reading " + std::to_string(theirs) + ")";
        }
        out.push_back("element cards:" + counts);
    }
    return out;
}

// The causes a deck may be refused for: the forms the translator does not
// read. A field the card needs as a number that is a template ("%name") or an
// integer past the int range is refused as no integer or no id. Two more
// forms the model cannot hold: a solid with only some of its mid-side grids,
// and an executive control without CEND, which the case control cannot be
// told from.
bool IsKnownRefusal(const std::string& message)
{
    static const std::regex kinds(
        "superelement bulk data|replication lines|in the spherical coordinate system|"
        "\\(\"%[^\"]*\"\\) is (not an integer|not a number|no [a-z ]+ id)|"
        "\\(\"[-+]?[0-9]{10,}\"\\) is (not an integer|no [a-z ]+ id)|"
        "an INCLUDE of a logical name|mid-side grids left out is not read|ends in no CEND");
    return std::regex_search(message, kinds);
}

// Decks where the other reader is wrong and ours right, each shown by a small
// deck of its own in the card reader's tests: the deck and why.
const std::map<std::string, std::string> kReadingFaults = {};

struct DeckResult {
    std::string deck;
    std::string outcome;    // "read" or the refusal
    std::vector<std::string> faults;
};

DeckResult CheckDeck(const std::filesystem::path& deck, const DeckFiles& files)
{
    DeckResult result{deck.filename().string(), "read", {}};
    const String path(deck.string().c_str());
    FemModel model;
    try {
        TranslateNastranDeck(model, path, 0, 0);
    } catch (const std::exception& error) {
        const std::string message = error.what();
        result.outcome = "refused: " + message.substr(0, 200);
        const std::string where = result.deck + ", line ";
        if (message.find(where) == std::string::npos || !IsKnownRefusal(message))
            result.faults.push_back("refused for no cause it may be refused for: " + message.substr(0, 300));
        return result;
    }
    const Reading reading = ReadingOfJson(deck.string() + ".json");
    for (const std::string& fault : Differences(reading, ReadingOfModel(model), true))
        result.faults.push_back("read: " + fault);
    std::ostringstream out;
    try {
        WriteNastranDeck(out, model, NastranOutOptions(), 2);
    } catch (const std::exception& error) {
        result.faults.push_back(std::string("not written: ") + error.what());
        return result;
    }
    const String written = files.Write("written.bdf", out.str());
    FemModel again;
    try {
        TranslateNastranDeck(again, written, 0, 0);
    } catch (const std::exception& error) {
        result.faults.push_back(std::string("written deck refused: ") + error.what());
        return result;
    }
    for (const std::string& fault : Differences(ReadingOfModel(model), ReadingOfModel(again), false))
        result.faults.push_back("written deck read back: " + fault);
    Doing expected = DoingOfJson(deck.string() + ".json");
    Doing found = DoingOfModel(again);
    found.cards = CardCounts(DeckTextCards(out.str()));
    for (const std::string& fault :
         DoingDifferences(expected, found, reading, UnusedPsolids(DeckTextCards(TextOfFile(deck)))))
        result.faults.push_back("written deck does otherwise: " + fault);
    return result;
}

TEST(NastranPublicDecks, ReadAsTheOtherReaderReadsThemOrRefusedWithTheirCause)
{
    const std::filesystem::path directory = std::filesystem::path(ZORVA3D_SHARED_DECKS) / "nastran";
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        GTEST_SKIP() << "no public decks at " << directory.string() << ": the corpus is not checked";
    std::vector<std::filesystem::path> decks;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() != ".json" &&
            std::filesystem::exists(entry.path().string() + ".json", error))
            decks.push_back(entry.path());
    }
    std::sort(decks.begin(), decks.end());
    ASSERT_FALSE(decks.empty()) << directory.string();
    DeckFiles files;
    std::string report;
    std::string faults;
    int read = 0;
    for (const std::filesystem::path& deck : decks) {
        DeckResult result = CheckDeck(deck, files);
        const auto fault = kReadingFaults.find(result.deck);
        if (fault != kReadingFaults.end() && !result.faults.empty()) {
            result.outcome += " (the other reader's fault: " + fault->second + ")";
            result.faults.clear();
        }
        if (result.outcome == "read")
            ++read;
        else
            report += "  " + result.deck + ": " + result.outcome + "\n";
        if (result.faults.empty())
            continue;
        faults += result.deck + ":\n";
        for (const std::string& line : result.faults)
            faults += "    " + line + "\n";
    }
    std::cout << read << " of " << decks.size() << " public decks read, the others refused:\n" << report;
    EXPECT_TRUE(faults.empty()) << "decks read wrongly or refused wrongly:\n" << faults;
}

} // namespace
} // namespace ZTools
