#include "solvers/ansys/tests/AnsysDeckWriting.h"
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

std::string Block(const std::vector<int>& ids, const std::string& name)
{
    std::string text = "CMBLOCK," + name + ",NODE," + std::to_string(ids.size()) + "\n(8i10)\n";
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

// The mesh with the node components FIXED (x = 0) and ENDFACE (x = 4), a
// material, and the solution opened: each case's load lines follow.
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
                deck.Element(ElemId(i, j, k), 1, {a, b, c, d, e, f, g, h});
            }
    if (positions)
        *positions = deck.positions;
    return "/PREP7\nET,1,185\n" + deck.NodeBlock() + deck.ElementBlock() + Block(NodesAtX(0), "FIXED")
           + Block(NodesAtX(kNx), "ENDFACE") + "MP,EX,1,2.0E5\nMP,PRXY,1,0.3\nFINISH\n/SOLU\n";
}

// What a deck applies at each SOLVE, by node and direction ("D 41 UX",
// "F 5 FY", "T 7"; "TUNIF" for BFUNIF; "P 3 6" for face 6 of element 3 with
// its four corner values), as the solver would hold it. Written for these
// tests, apart from the reader: the load commands in the forms the decks
// use, the node selection by NSEL, CMSEL and ALLSEL, FCUM, the deletions.
class CommandApplier {
public:
    using State = std::map<std::string, std::string>;

    /// The nodes of the mesh (node k + 1 at positions[k]); N lines of a deck add theirs.
    explicit CommandApplier(const std::vector<Trivex>& mesh)
    {
        for (std::size_t k = 0; k < mesh.size(); ++k)
            positions[static_cast<int>(k + 1)] = mesh[k];
        SelectAll();
    }

    std::vector<State> Apply(const std::string& deck)
    {
        std::istringstream in(deck);
        std::string line;
        std::vector<State> solves;
        while (std::getline(in, line)) {
            std::vector<std::string> f = Fields(line);
            if (f.empty())
                continue;
            const std::string keyword = Upper(f[0]);
            if (keyword == "N" && Upper(Get(f, 2)) == "LOC" && std::stoi(Get(f, 3)) > 0) {
                // R5.3 puts a solid key and a line location before the coordinates.
                const std::size_t at = Upper(f[1]) == "R5.3" ? 6 : Upper(f[1]) == "R5.0" ? 4 : 5;
                double xyz[3] = {0.0, 0.0, 0.0};
                for (std::size_t k = 0; k < 3; ++k)
                    xyz[k] = Get(f, at + k).empty() ? 0.0 : std::stod(Get(f, at + k));
                positions[std::stoi(f[3])] = Trivex(xyz[0], xyz[1], xyz[2]);
                SelectAll();
            } else if (keyword == "CMBLOCK") {
                ReadComponent(in, f);
            } else if (keyword == "SOLVE") {
                solves.push_back(Snapshot());
            } else if (keyword == "D" || keyword == "F") {
                Load(keyword == "F", f);
            } else if (keyword == "FCUM") {
                const std::string oper = Upper(Get(f, 1));
                fcum = oper == "ADD" ? 1 : oper.rfind("IGNO", 0) == 0 ? 2 : 0;
                fscale = Get(f, 2).empty() ? 1.0 : std::stod(Get(f, 2));
            } else if (keyword == "SFE") {
                std::vector<double> values;
                if (Upper(Get(f, 5)).rfind("R5", 0) == 0) {
                    std::getline(in, line);
                    for (const std::string& value : Fields(line))
                        values.push_back(std::stod(value));
                } else {
                    for (int k = 5; k < 9 && !Get(f, k).empty(); ++k)
                        values.push_back(std::stod(Get(f, k)));
                }
                while (values.size() < 4)
                    values.push_back(values.empty() ? 0.0 : values[0]);
                std::ostringstream text;
                for (double value : values)
                    text << " " << value;
                loads["P " + std::to_string(std::stoi(f[1])) + " " + std::to_string(std::stoi(f[2]))] = text.str();
            } else if (keyword == "BF") {
                for (int node : Nodes(Get(f, 1), "", ""))
                    loads["T " + std::to_string(node)] = Number(std::stod(Get(f, 3)));
            } else if (keyword == "BFUNIF") {
                loads["TUNIF"] = Number(std::stod(Get(f, 2)));
            } else if (keyword == "DDELE" || keyword == "FDELE" || keyword == "BFDELE" || keyword == "SFEDELE") {
                const char kind = keyword == "DDELE" ? 'D' : keyword == "FDELE" ? 'F' : keyword == "BFDELE" ? 'T' : 'P';
                for (auto at = loads.begin(); at != loads.end();)
                    at = at->first[0] == kind && at->first != "TUNIF" ? loads.erase(at) : std::next(at);
            } else if (keyword == "NSEL") {
                SelectNodes(f);
            } else if (keyword == "CMSEL") {
                const std::string type = Upper(Get(f, 1));
                const auto component = components.find(Upper(Get(f, 2)));
                if (component != components.end())
                    Select(type.empty() ? "S" : type, component->second);
            } else if (keyword == "ALLSEL") {
                SelectAll();
            }
        }
        return solves;
    }

private:
    static std::string Upper(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    static std::string Trim(const std::string& text)
    {
        const std::size_t first = text.find_first_not_of(" \t\r");
        return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
    }
    // Comma-separated fields (empty ones kept); a line without commas split at blanks.
    static std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> fields;
        if (Trim(line).empty() || Trim(line)[0] == '!' || Trim(line)[0] == '(')
            return fields;
        std::string field;
        if (line.find(',') == std::string::npos) {
            std::istringstream words(line);
            while (words >> field)
                fields.push_back(field);
            return fields;
        }
        std::istringstream parts(line);
        while (std::getline(parts, field, ','))
            fields.push_back(Trim(field));
        return fields;
    }
    static std::string Get(const std::vector<std::string>& f, std::size_t k) { return k < f.size() ? f[k] : ""; }
    static std::string Number(double value)
    {
        std::ostringstream text;
        text.precision(9);
        text << value;
        return text.str();
    }

    void ReadComponent(std::istream& in, const std::vector<std::string>& f)
    {
        const std::size_t count = std::stoul(Get(f, 3));
        std::string line;
        std::getline(in, line);   // the format
        std::vector<int> entries;
        while (entries.size() < count && std::getline(in, line)) {
            std::istringstream numbers(line);
            int value = 0;
            while (numbers >> value)
                entries.push_back(value);
        }
        std::set<int> ids;
        for (std::size_t n = 0; n < entries.size(); ++n) {
            if (entries[n] >= 0)
                ids.insert(entries[n]);
            else
                for (int id = entries[n - 1]; id <= -entries[n]; ++id)
                    ids.insert(id);
        }
        if (Upper(Get(f, 2)) == "NODE")
            components[Upper(Get(f, 1))] = ids;
    }

    std::set<int> Nodes(const std::string& field, const std::string& last, const std::string& step)
    {
        if (Upper(field) == "ALL")
            return selected;
        if (std::isdigit(static_cast<unsigned char>(field[0]))) {
            std::set<int> ids;
            const int first = std::stoi(field);
            const int end = last.empty() ? first : std::stoi(last);
            for (int id = first; id <= end; id += step.empty() ? 1 : std::stoi(step))
                ids.insert(id);
            return ids;
        }
        return components.at(Upper(field));
    }

    void Load(bool force, const std::vector<std::string>& f)
    {
        std::vector<std::string> labels;
        const std::string label = Upper(Get(f, 2));
        if (!force && label == "ALL")
            labels = {"UX", "UY", "UZ"};
        else
            labels.push_back(label);
        for (std::size_t k = 7; !force && k < 12; ++k)
            if (!Get(f, k).empty())
                labels.push_back(Upper(Get(f, k)));
        const double value = Get(f, 3).empty() ? 0.0 : std::stod(Get(f, 3));
        for (int node : Nodes(Get(f, 1), Get(f, 5), Get(f, 6))) {
            for (const std::string& each : labels) {
                const std::string key = std::string(force ? "F " : "D ") + std::to_string(node) + " " + each;
                if (!force || fcum == 0) {
                    loads[key] = Number(force ? value * fscale : value);
                } else if (fcum == 1) {
                    const auto before = loads.find(key);
                    loads[key] = Number(value * fscale + (before == loads.end() ? 0.0 : std::stod(before->second)));
                }
            }
        }
    }

    void SelectAll()
    {
        for (const auto& [id, position] : positions)
            selected.insert(id);
    }

    void Select(const std::string& type, const std::set<int>& ids)
    {
        if (type == "S") {
            selected = ids;
        } else if (type == "A") {
            selected.insert(ids.begin(), ids.end());
        } else if (type == "U") {
            for (int id : ids)
                selected.erase(id);
        } else if (type == "R") {
            std::set<int> kept;
            for (int id : ids)
                if (selected.count(id))
                    kept.insert(id);
            selected = kept;
        }
    }

    void SelectNodes(const std::vector<std::string>& f)
    {
        const std::string type = Upper(Get(f, 1));
        std::set<int> ids;
        if (type == "ALL" || type == "NONE") {
            selected.clear();
            if (type == "ALL")
                SelectAll();
            return;
        }
        const std::string item = Upper(Get(f, 2));
        const double low = std::stod(Get(f, 4));
        const double high = Get(f, 5).empty() ? low : std::stod(Get(f, 5));
        for (const auto& [id, p] : positions) {
            const std::string axis = Upper(Get(f, 3));
            const double at = item == "NODE" ? id : axis == "X" ? p.x : axis == "Y" ? p.y : p.z;
            if (at >= low - 1e-6 && at <= high + 1e-6)
                ids.insert(id);
        }
        Select(type, ids);
    }

    State Snapshot() const { return loads; }

    std::map<int, Trivex> positions;
    std::set<int> selected;
    std::map<std::string, std::set<int>> components;
    State loads;
    int fcum = 0;
    double fscale = 1.0;
};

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
        {"repeated lines of one run", fixed + "F," + corner + ",FX,1\nF," + corner + ",FX,2\nD,FIXED,UY,0.5\nSOLVE\n"},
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
    // The fuzz seed of these forms, a deck of one brick of its own.
    SCOPED_TRACE("load-forms.cdb");
    ExpectWrittenAsGiven(FileText(std::filesystem::path(ZORVA3D_SOURCE_ROOT) / "fuzz/corpus/AnsysDeck/load-forms.cdb"),
                         {});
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
        {"ESEL,S,MAT,,1\nNSLE,S\nD,ALL,UX,0\n", 3, "\"NSLE,S\""},
        {"NSEL,S,EXT\nF,ALL,FX,1\n", 2, "a selection this reader does not follow"},
        {"D,P51X,UX,0\n", 1, "picked"},
        {"F,LOADED,FX,1\n", 1, "names no node component"},
        {"D,1,UX,0\nDDELE,5,UX\n", 2, "only the deletion of all"},
        {"FCUM,ADD\nF,5,FX,%T1%\n", 2, "table"},
        {"DCUM,ADD\n", 1, "DCUM"},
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
