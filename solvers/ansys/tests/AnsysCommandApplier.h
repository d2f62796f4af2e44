/*
 * Runs a deck line by line and records which loads stand at each SOLVE, so that tests can compare
 * decks by effect and not by text. Apply splits a line into fields, acts on the keyword and
 * changes the members: the mesh, the node and element selections, the named components and the map
 * of loads. Each SOLVE copies that map into the result. Order matters as it does in a deck: ET
 * lines must come before the element block that uses them, and selections before the commands that
 * act on them. Loads are kept as text under text keys, so two states can be compared directly.
 */
#pragma once
// An applier of ANSYS deck commands written for the tests, apart from the
// reader, to tell what a deck does at each SOLVE.

#include "base/Trivex.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools::AnsysTest {

// What a deck applies at each SOLVE, by node and direction ("D 41 UX",
// "F 5 FY", "T 7"; "TUNIF" for BFUNIF; "P 3 6" for face 6 of element 3 with
// its four corner values; "E 5 UZ 1" for the term of node 5, UZ in
// equation 1; "C 5 UX 2" for node 5 in coupled set 2 of UX), as the solver would hold it. Written for these
// tests, apart from the reader: the load commands in the forms the decks
// use, the node selection by NSEL, CMSEL, NSLE and ALLSEL, the element
// selection by ESEL and CMSEL, FCUM, the deletions, SLOAD.
class CommandApplier {
public:
    using State = std::map<std::string, std::string>;

    /// The nodes of the mesh (node k + 1 at positions[k]); N lines of a deck add theirs.
    explicit CommandApplier(const std::vector<Trivex>& mesh)
    {
        // Node ids start at 1 while the vector starts at 0.
        for (std::size_t k = 0; k < mesh.size(); ++k)
            positions[static_cast<int>(k + 1)] = mesh[k];
        SelectAll();
    }

    // Returns one state per SOLVE, in deck order. Loads, selections and components live in members
    // and are not reset, so a second call on the same object carries on from where the first one
    // ended.
    std::vector<State> Apply(const std::string& deck)
    {
        std::istringstream in(deck);
        std::string line;
        std::vector<State> solves;
        while (std::getline(in, line)) {
            // Blank lines, "!" comments and lines opening with "(" give no fields and are passed
            // over.
            std::vector<std::string> f = Fields(line);
            if (f.empty())
                continue;
            const std::string keyword = Upper(f[0]);
            // The results' macros select by their own parameters, and nothing after them is solved.
            if (keyword == "/POST1")
                break;
            // The block readers take their lines from this same stream, so the loop resumes after
            // the block's end.
            if (keyword == "NBLOCK") {
                ReadNodeBlock(in);
            } else if (keyword == "EBLOCK") {
                ReadElementBlock(in);
            } else if (keyword == "ET") {
                // ReadElementBlock looks the type up here, so an ET line that follows the block
                // has no effect on its elements.
                elementTypes[std::stoi(Get(f, 1))] = std::stoi(Get(f, 2));
            } else if (keyword == "CP" || keyword == "CE") {
                // CP,NSET,Lab,NODE1,... (as written from a database: CP,NSET,count,Lab,0,NODE1,...);
                // CE,NEQN,CONST,NODE1,Lab1,C1,NODE2,...
                ++couplingLines;
                // A digit at the start of the third field marks the counted form:
                // "CP,1,2,UX,0,5,6" has its nodes from field 5, "CP,1,UX,5,6" from field 3. An
                // empty third field counts as no digit.
                const bool counted = keyword == "CP" && std::isdigit(static_cast<unsigned char>(Get(f, 2)[0]));
                for (std::size_t k = counted ? 5 : 3; k < f.size(); k += keyword == "CP" ? 1 : 3)
                    if (!f[k].empty() && std::isdigit(static_cast<unsigned char>(f[k][0])))
                        coupledNodes.insert(std::stoi(f[k]));
                // An equation holds from its line on, a later line of its number adding terms:
                // "E node label NEQN" its coefficient, "EC NEQN" the constant of its last line.
                // A coupled set likewise: "C node label NSET".
                if (keyword == "CP")
                    for (std::size_t k = counted ? 5 : 3; k < f.size(); ++k)
                        if (!f[k].empty())
                            loads["C " + std::to_string(std::stoi(f[k])) + " " + Upper(Get(f, counted ? 3 : 2)) + " " +
                                  std::to_string(std::stoi(Get(f, 1)))] = "1";
                // For example "CE,2,0,5,UZ,1,7,UZ,-1" stores "EC 2" as 0, "E 5 UZ 2" as 1 and "E 7
                // UZ 2" as -1. Each term takes three fields, and a blank coefficient or constant
                // is 0.
                if (keyword == "CE") {
                    const std::string neqn = std::to_string(std::stoi(Get(f, 1)));
                    loads["EC " + neqn] = Number(Get(f, 2).empty() ? 0.0 : std::stod(Get(f, 2)));
                    for (std::size_t k = 3; k < f.size(); k += 3)
                        if (!f[k].empty())
                            loads["E " + std::to_string(std::stoi(f[k])) + " " + Upper(Get(f, k + 1)) + " " + neqn] =
                                Number(Get(f, k + 2).empty() ? 0.0 : std::stod(Get(f, k + 2)));
                }
            } else if (keyword == "N" && Upper(Get(f, 2)) == "LOC" && std::stoi(Get(f, 3)) > 0) {
                // R5.3 puts a solid key and a line location before the coordinates.
                const std::size_t at = Upper(f[1]) == "R5.3" ? 6 : Upper(f[1]) == "R5.0" ? 4 : 5;
                double xyz[3] = {0.0, 0.0, 0.0};
                for (std::size_t k = 0; k < 3; ++k)
                    xyz[k] = Get(f, at + k).empty() ? 0.0 : std::stod(Get(f, at + k));
                positions[std::stoi(f[3])] = Trivex(xyz[0], xyz[1], xyz[2]);
                // A new node must be in the selection, or a later "ALL" would miss it. This also
                // selects again each node dropped before.
                SelectAll();
            } else if (keyword == "CMBLOCK") {
                ReadComponent(in, f);
            } else if (keyword == "SOLVE") {
                solves.push_back(Snapshot());
            } else if (keyword == "D" || keyword == "F") {
                Load(keyword == "F", f);
            } else if (keyword == "FCUM") {
                const std::string oper = Upper(Get(f, 1));
                // An operation other than ADD or one beginning with IGNO, a blank one included,
                // returns to replacing. The factor returns to 1 when its field is blank.
                fcum = oper == "ADD" ? 1 : oper.rfind("IGNO", 0) == 0 ? 2 : 0;
                fscale = Get(f, 2).empty() ? 1.0 : std::stod(Get(f, 2));
            } else if (keyword == "SFE") {
                std::vector<double> values;
                // With a label beginning with R5 in field 5 the values stand on the next line,
                // which is consumed here; otherwise they are fields 5 to 8, up to the first blank.
                if (Upper(Get(f, 5)).rfind("R5", 0) == 0) {
                    std::getline(in, line);
                    for (const std::string& value : Fields(line))
                        values.push_back(std::stod(value));
                } else {
                    for (int k = 5; k < 9 && !Get(f, k).empty(); ++k)
                        values.push_back(std::stod(Get(f, k)));
                }
                // Missing corners take the first value: a lone 5 becomes 5 5 5 5, and 5, 7 becomes
                // 5 7 5 5. With no value at all the four are 0.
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
                // The key's first letter gives the kind of load. The line's other fields are not
                // read, so all loads of that kind go, whatever nodes or elements are named.
                // "TUNIF" also starts with T and has to be spared explicitly.
                const char kind = keyword == "DDELE" ? 'D' : keyword == "FDELE" ? 'F' : keyword == "BFDELE" ? 'T' : 'P';
                for (auto at = loads.begin(); at != loads.end();)
                    at = at->first[0] == kind && at->first != "TUNIF" ? loads.erase(at) : std::next(at);
            } else if (keyword == "NSEL") {
                SelectNodes(f);
            } else if (keyword == "CMSEL") {
                const std::string type = Upper(Get(f, 1));
                // Node components are looked up first, so a name held by both kinds selects nodes.
                // An unknown name leaves both selections as they were.
                const auto component = components.find(Upper(Get(f, 2)));
                const auto elementComponent = elementComponents.find(Upper(Get(f, 2)));
                if (component != components.end())
                    Select(type.empty() ? "S" : type, component->second);
                else if (elementComponent != elementComponents.end())
                    Select(type.empty() ? "S" : type, elementComponent->second, selectedElements);
            } else if (keyword == "ALLSEL") {
                SelectAll();
                SelectAllElements();
            } else if (keyword == "CM") {
                // The component is a copy of the selection at this point; selecting something else
                // later does not change it.
                if (Upper(Get(f, 2)) == "ELEM")
                    elementComponents[Upper(Get(f, 1))] = selectedElements;
                else
                    components[Upper(Get(f, 1))] = selected;
            } else if (keyword == "ESEL") {
                SelectElements(f);
            } else if (keyword == "NSLE") {
                NodesOfElements(f);
            } else if (keyword == "SLOAD") {
                // A pretension section's load, as the step holds it: "S SECID PLNLAB" its other fields.
                std::string rest;
                // "SLOAD,1,PL01,LOCK,FORC,100" is held as "S 1 PL01" with "LOCK,FORC,100". A later
                // line for the same section and label replaces the whole text.
                for (std::size_t k = 3; k < f.size(); ++k)
                    rest += (k > 3 ? "," : "") + Upper(f[k]);
                loads["S " + Get(f, 1) + " " + Upper(Get(f, 2))] = rest;
            }
        }
        return solves;
    }

    /// One element of the deck: its type's element number and its record's nodes, its type, material and real
    /// constant set.
    struct Element {
        // Stays 0 when no ET line defined the type before the block was read.
        int number = 0;
        // In record order, with 0 where the record leaves a place blank; FaceCorners and NSLE rely
        // on the corners coming first.
        std::vector<int> nodes;
        int type = 0;
        int material = 0;
        int real = 0;
    };

    std::map<int, Trivex> positions;
    std::map<int, Element> elements;
    /// The nodes that CP and CE lines name, and the number of those lines.
    std::set<int> coupledNodes;
    int couplingLines = 0;

    /// The corners of an element face by its ANSYS face number, as places
    /// (a collapsed face repeats a corner), with the element's centre; none
    /// when the element or face is unknown.
    std::vector<Trivex> FaceCorners(int elemId, int face, Trivex& centre) const
    {
        // ANSYS faces 1 to 6 by the corners I to P of the record (bricks), I to L (tetrahedra).
        static const int brick[6][4] = {{1, 0, 3, 2}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
        static const int tet[4][3] = {{1, 0, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
        std::vector<Trivex> corners;
        const auto found = elements.find(elemId);
        if (found == elements.end())
            return corners;
        const Element& element = found->second;
        // Elements 187 and 92 are read as tetrahedra with four corners, and any other number as a
        // brick with eight.
        const bool tetrahedron = element.number == 187 || element.number == 92;
        const std::size_t cornerCount = tetrahedron ? 4 : 8;
        // On an unknown face or too few nodes `centre` is left as the caller passed it.
        if (face < 1 || face > (tetrahedron ? 4 : 6) || element.nodes.size() < cornerCount)
            return corners;
        centre = Trivex();
        // The centre is the mean of the corner nodes alone, without mid-side nodes. A corner that
        // has no position makes at() throw.
        for (std::size_t c = 0; c < cornerCount; ++c)
            centre += positions.at(element.nodes[c]) / static_cast<double>(cornerCount);
        for (int c = 0; c < (tetrahedron ? 3 : 4); ++c)
            corners.push_back(positions.at(element.nodes[tetrahedron ? tet[face - 1][c] : brick[face - 1][c]]));
        return corners;
    }

private:
    // The widths of a block's format line: "(3i8,6e22.15)" gives 8 and 22, "(19i9)" 9 and 0.
    static std::pair<int, int> Widths(const std::string& format)
    {
        std::smatch match;
        int integer = 0, real = 0;
        // The first match counts, and a width not found stays 0.
        if (std::regex_search(format, match, std::regex("[0-9]+i([0-9]+)", std::regex::icase)))
            integer = std::stoi(match[1]);
        if (std::regex_search(format, match, std::regex("[0-9]+e([0-9]+)", std::regex::icase)))
            real = std::stoi(match[1]);
        return {integer, real};
    }
    static std::vector<std::string> Columns(const std::string& line, int width)
    {
        std::vector<std::string> columns;
        // Cuts by position, not at blanks, because neighbouring numbers may touch. A blank column
        // stays as an empty string so that later ones keep their place, and the test for a
        // positive width keeps the loop from running forever.
        for (std::size_t at = 0; width > 0 && at < line.size(); at += static_cast<std::size_t>(width))
            columns.push_back(Trim(line.substr(at, static_cast<std::size_t>(width))));
        return columns;
    }
    void ReadNodeBlock(std::istream& in)
    {
        std::string line;
        std::getline(in, line);
        const auto [integer, real] = Widths(line);
        while (std::getline(in, line)) {
            // A blank line, "-1" or an "N," line ends the block. That line is consumed here, so
            // Apply does not see it as a command.
            if (Trim(line).empty() || Upper(Trim(line)).rfind("N,", 0) == 0 || Trim(line) == "-1")
                break;
            const int id = std::stoi(line.substr(0, static_cast<std::size_t>(integer)));
            // Three integer columns come first, of which only the id is used; with width 8 the
            // coordinates start at offset 24. The length test is needed because substr throws when
            // it starts past the end. Missing coordinates are 0.
            const std::vector<std::string> values =
                line.size() > 3u * integer ? Columns(line.substr(3u * integer), real) : std::vector<std::string>();
            double xyz[3] = {0.0, 0.0, 0.0};
            for (std::size_t k = 0; k < 3 && k < values.size(); ++k)
                xyz[k] = values[k].empty() ? 0.0 : std::stod(values[k]);
            positions[id] = Trivex(xyz[0], xyz[1], xyz[2]);
        }
        SelectAll();
    }
    void ReadElementBlock(std::istream& in)
    {
        std::string line;
        std::getline(in, line);
        const int width = Widths(line).first;
        while (std::getline(in, line)) {
            std::vector<std::string> fields = Columns(line, width);
            if (fields.empty() || fields[0] == "-1")
                break;
            // Fields 0, 1 and 2 hold the material, type and real set, field 8 the node count,
            // field 10 the element's number, and the nodes start at field 11.
            const std::size_t count = static_cast<std::size_t>(std::stoi(fields[8]));
            Element element;
            const auto type = elementTypes.find(std::stoi(fields[1]));
            element.number = type == elementTypes.end() ? 0 : type->second;
            element.material = std::stoi(fields[0]);
            element.type = std::stoi(fields[1]);
            element.real = std::stoi(fields[2]);
            for (std::size_t k = 11; k < fields.size(); ++k)
                element.nodes.push_back(fields[k].empty() ? 0 : std::stoi(fields[k]));
            // Nodes that do not fit go on in the next lines: 19 columns leave room for 8, so a
            // ten-node element takes its last two from a second line.
            while (element.nodes.size() < count && std::getline(in, line))
                for (const std::string& field : Columns(line, width))
                    element.nodes.push_back(field.empty() ? 0 : std::stoi(field));
            elements[std::stoi(fields[10])] = element;
        }
        SelectAllElements();
    }

    static std::string Upper(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    static std::string Trim(const std::string& text)
    {
        // Dropping "\r" as well lets decks with Windows line ends read the same.
        const std::size_t first = text.find_first_not_of(" \t\r");
        return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
    }
    // Comma-separated fields (empty ones kept); a line without commas split at blanks.
    static std::vector<std::string> Fields(const std::string& line)
    {
        std::vector<std::string> fields;
        if (Trim(line).empty() || Trim(line)[0] == '!' || Trim(line)[0] == '(')
            return fields;
        // std::getline gives no field after a final comma, so "D,5,UX," has three fields; Get
        // makes up for the difference.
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
    // A field past the end reads as empty, so an omitted field and a blank one are treated alike.
    static std::string Get(const std::vector<std::string>& f, std::size_t k) { return k < f.size() ? f[k] : ""; }
    static std::string Number(double value)
    {
        // Nine significant digits hide rounding noise, so that 0.1 + 0.2 and 0.3 both read "0.3"
        // when states are compared as text.
        std::ostringstream text;
        text.precision(9);
        text << value;
        return text.str();
    }

    // A negative entry closes a range opened by the entry before it: 1, 5, -9 stands for 1 and 5
    // to 9. The count in field 3 is of entries, not of ids, so that example has a count of 3.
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
        else
            elementComponents[Upper(Get(f, 1))] = ids;
    }

    // Resolves a node field: "ALL" is the current selection, a number starts a range, and other
    // text names a node component, where an unknown name throws. With 5, 11 and step 3 the result
    // is 5, 8, 11; without an end it is the one node.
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
        // For a D line "ALL" means the three translations only; rotations have to be named.
        if (!force && label == "ALL")
            labels = {"UX", "UY", "UZ"};
        else
            labels.push_back(label);
        // A D line may carry further labels in fields 7 to 11, each given the same value.
        for (std::size_t k = 7; !force && k < 12; ++k)
            if (!Get(f, k).empty())
                labels.push_back(Upper(Get(f, k)));
        const double value = Get(f, 3).empty() ? 0.0 : std::stod(Get(f, 3));
        for (int node : Nodes(Get(f, 1), Get(f, 5), Get(f, 6))) {
            for (const std::string& each : labels) {
                const std::string key = std::string(force ? "F " : "D ") + std::to_string(node) + " " + each;
                // FCUM acts on forces only, so a displacement always replaces the one before. When
                // fcum is 2 neither branch runs and the force line has no effect.
                if (!force || fcum == 0) {
                    loads[key] = Number(force ? value * fscale : value);
                } else if (fcum == 1) {
                    // Adding 10 with factor 2 to a stored 5 gives 25. The factor applies to the
                    // new value only, and a node without a force starts from 0.
                    const auto before = loads.find(key);
                    loads[key] = Number(value * fscale + (before == loads.end() ? 0.0 : std::stod(before->second)));
                }
            }
        }
    }

    void SelectAll()
    {
        // Only inserts: ids already selected stay, even ones without a position. NSEL clears the
        // set before calling this.
        for (const auto& [id, position] : positions)
            selected.insert(id);
    }

    void SelectAllElements()
    {
        for (const auto& [id, element] : elements)
            selectedElements.insert(id);
    }

    void Select(const std::string& type, const std::set<int>& ids) { Select(type, ids, selected); }
    // S or a blank type replaces the selection, A adds to it, U removes from it and R keeps what
    // both have in common. Any other type leaves it unchanged.
    static void Select(const std::string& type, const std::set<int>& ids, std::set<int>& selection)
    {
        if (type == "S" || type.empty()) {
            selection = ids;
        } else if (type == "A") {
            selection.insert(ids.begin(), ids.end());
        } else if (type == "U") {
            for (int id : ids)
                selection.erase(id);
        } else if (type == "R") {
            // Built apart from `selection`, which is still being tested in the loop.
            std::set<int> kept;
            for (int id : ids)
                if (selection.count(id))
                    kept.insert(id);
            selection = kept;
        }
    }

    // ESEL,Type,Item,,VMIN,VMAX,VINC by element number, type, element name, material or real set.
    void SelectElements(const std::vector<std::string>& f)
    {
        const std::string type = Upper(Get(f, 1));
        if (type == "ALL" || type == "NONE") {
            selectedElements.clear();
            if (type == "ALL")
                SelectAllElements();
            return;
        }
        if (type == "INVE") {
            // The copy is needed because the selection is cleared before the test against it.
            const std::set<int> before = selectedElements;
            selectedElements.clear();
            for (const auto& [id, element] : elements)
                if (!before.count(id))
                    selectedElements.insert(id);
            return;
        }
        const std::string item = Get(f, 2).empty() ? "ELEM" : Upper(Get(f, 2));
        // An element name gives its number last (SOLID185).
        const auto number = [](const std::string& text) {
            return std::stoi(text.substr(std::min(text.find_first_of("0123456789"), text.size() - 1)));
        };
        const int low = number(Get(f, 4));
        const int high = Get(f, 5).empty() ? low : number(Get(f, 5));
        const int step = Get(f, 6).empty() ? 1 : std::stoi(Get(f, 6));
        std::set<int> ids;
        for (const auto& [id, element] : elements) {
            // An item other than these four names falls back to the element's own number, which is
            // also the default.
            const int value = item == "TYPE" ? element.type : item == "MAT" ? element.material
                              : item == "REAL" ? element.real : item == "ENAME" ? element.number : id;
            // The step counts from the low end: 2 to 8 by 3 takes 2, 5 and 8. Without a high end
            // only the low value matches.
            if (value >= low && value <= high && (value - low) % step == 0)
                ids.insert(id);
        }
        Select(type, ids, selectedElements);
    }

    // NSLE,Type,NodeType,Num: the nodes of the selected bricks and tetrahedra, all, corners, mid-side or the one
    // at place Num of the record.
    void NodesOfElements(const std::vector<std::string>& f)
    {
        const std::string nodeType = Get(f, 2).empty() ? "ALL" : Upper(Get(f, 2));
        std::set<int> ids;
        for (const int id : selectedElements) {
            const Element& element = elements.at(id);
            const std::size_t corners = element.number == 187 || element.number == 92 ? 4 : 8;
            for (std::size_t k = 0; k < element.nodes.size(); ++k) {
                // Num counts places from 1 while k starts at 0. It is converted only for POS, so
                // the other node types may leave it blank.
                const bool wanted = nodeType == "ALL" || (nodeType == "CORNER" && k < corners)
                                    || (nodeType == "MID" && k >= corners)
                                    || (nodeType == "POS" && k + 1 == std::stoul(Get(f, 3)));
                // A 0 marks a blank place in the record, not a node.
                if (element.nodes[k] > 0 && wanted)
                    ids.insert(element.nodes[k]);
            }
        }
        Select(Upper(Get(f, 1)), ids);
    }

    void SelectNodes(const std::vector<std::string>& f)
    {
        const std::string type = Upper(Get(f, 1));
        std::set<int> ids;
        if (type == "ALL" || type == "NONE") {
            // Cleared for ALL too, since SelectAll would otherwise keep ids that no position
            // stands for.
            selected.clear();
            if (type == "ALL")
                SelectAll();
            return;
        }
        const std::string item = Upper(Get(f, 2));
        if (item == "EXT") {
            // The exterior of the test decks' meshes, which are boxes: the nodes on their bounding box.
            Trivex least = positions.begin()->second, most = least;
            for (const auto& [id, p] : positions) {
                // Each coordinate is widened on its own, so the two points become opposite corners
                // of the box even when no node lies there.
                least = Trivex(std::min(least.x, p.x), std::min(least.y, p.y), std::min(least.z, p.z));
                most = Trivex(std::max(most.x, p.x), std::max(most.y, p.y), std::max(most.z, p.z));
            }
            for (const auto& [id, p] : positions)
                if (std::fabs(p.x - least.x) < 1e-9 || std::fabs(p.x - most.x) < 1e-9 || std::fabs(p.y - least.y) < 1e-9
                    || std::fabs(p.y - most.y) < 1e-9 || std::fabs(p.z - least.z) < 1e-9 || std::fabs(p.z - most.z) < 1e-9)
                    ids.insert(id);
            Select(type, ids);
            return;
        }
        const double low = std::stod(Get(f, 4));
        const double high = Get(f, 5).empty() ? low : std::stod(Get(f, 5));
        for (const auto& [id, p] : positions) {
            const std::string axis = Upper(Get(f, 3));
            // An axis other than X or Y is taken as Z. Node numbers go through the same comparison
            // as coordinates.
            const double at = item == "NODE" ? id : axis == "X" ? p.x : axis == "Y" ? p.y : p.z;
            // The margin lets nodes slightly off a plane still match, and is far too small to let
            // in a neighbouring node number.
            if (at >= low - 1e-6 && at <= high + 1e-6)
                ids.insert(id);
        }
        Select(type, ids);
    }

    // Returned by value, so that later commands do not change the states already collected.
    State Snapshot() const { return loads; }

    // From the type number of an ET line to its element number: "ET,1,185" gives 1 to 185.
    std::map<int, int> elementTypes;
    std::set<int> selected;
    std::map<std::string, std::set<int>> components;
    std::set<int> selectedElements;
    std::map<std::string, std::set<int>> elementComponents;
    // One entry per key, so a repeated load overwrites the earlier one. Entries last from one
    // SOLVE to the next until a deletion removes them.
    State loads;
    // 0 replaces an earlier force, 1 adds to it, 2 ignores the new one.
    int fcum = 0;
    double fscale = 1.0;
};

} // namespace ZTools::AnsysTest
