/*
 * Writes a finite element model to a line-based text format and reads it back. The layout is
 * positional: nodes, elements, three set sections, surfaces, boundary conditions and flags follow
 * one another in a fixed order, and the reader finds its way by that order and by the count on a
 * section's first line, not by section names. Writing checks the records first and then emits
 * text. Reading collects the whole input into a temporary structure through one shared line cursor
 * and touches the model's tables after the last line was accepted. A change to a record's layout
 * therefore has to be made on both sides.
 */
#include "base/FileIterator.h"
#include "base/ExceptBase.h"
#include "base/NumberText.h"
#include "base/Platform.h"
#include "femodel/FemModel.h"

#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace ZTools {

namespace {

// Keywords of the model text file. The element section ends with the node
// section's words; readers never look at end lines.
constexpr const char* SetSectionHeads[] = {"BEGIN NODESETS: ", "BEGIN ELEMSETS: ", "BEGIN SURFSETS: "};
// Indexed like SetSectionHeads: node, element, surface sets. Write and Read list their tables in
// this same order, so reordering one array alone would put sets into the wrong table.
constexpr const char* SetSectionEnds[] = {"END NODESETS", "END ELEMSETS", "END SURFSETS"};

// A name the format can carry as one field.
void CheckTextField(const String& text, const char* what, int id)
{
    // An empty name fails at once, and the loop stops at the first blank or line break. "TOP FACE"
    // is refused because it would split into two fields: a reader expecting the surface type in
    // the third field would find FACE there.
    bool single = text.Length() > 0;
    for (const char* c = text.CStr(); single && *c; ++c)
        single = *c != ' ' && *c != '\t' && *c != '\r' && *c != '\n';
    if (!single)
        throw ZTools::ArgumentError(String::FormatUnbounded("%s %d: name \"%s\" cannot be written as one field",
                                                            what, id, text.CStr())
                                        .CStr());
}

void CheckNotEmpty(int count, const char* what, int id)
{
    // The reader skips lines without fields, so an empty list would not read back.
    if (count == 0)
        throw ZTools::ArgumentError(String::FormatUnbounded("%s %d is empty and cannot be written", what, id).CStr());
}

// Distribution columns are checked because each takes one line even when it has no entries. The
// members and the list need no check, since WriteSetRecord leaves out their block when they are
// empty.
void CheckSetWritable(const FemModel::Set& set, const char* what)
{
    CheckTextField(set.name, what, set.id);
    for (const Dict<int, double>& column : set.distributions)
        CheckNotEmpty(column.Count(), "distribution column of set", set.id);
}

// Appends the integers, each after one blank.
void AppendInts(std::string& text, const List<int>& values)
{
    for (int value : values) {
        text += ' ';
        text += std::to_string(value);
    }
}

void AppendReal(std::string& text, double value)
{
    // Seventeen significant digits are enough to tell any two doubles apart, so a value survives
    // writing and reading without rounding drift.
    text += GeneralText(value, 17).CStr();
}

// The current line of the model text file with checked field access; every
// fault names the line.
class ModelTextLines {
public:
    explicit ModelTextLines(FileIterator& in) : in(in) {}

    /// The next line that holds a field; the end of the input is a fault.
    void Next()
    {
        // Reaching the end is turned into an exception here, so callers can loop on record counts
        // without testing for the end themselves. A file cut off in the middle of a section cannot
        // pass as a complete one.
        in.Next();
        if (!in.More())
            throw FileIterator::NumValuesExc(String(), in.Name(), in.LineNumber() + 1, "unexpected end of input");
    }
    void PushBack() { in.PushBackLine(); }
    // The number of fields on the current line. The overload that takes a section name returns a
    // record count instead.
    int Count() { return in.Peek(); }
    [[noreturn]] void Fail(const String& what)
    {
        throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber(), what);
    }
    void Require(int count)
    {
        // A lower bound: further fields on the line are accepted and ignored.
        if (in.Peek() < count)
            Fail(String::Format("%d fields needed", count));
    }
    const String& Text(int index)
    {
        Require(index + 1);
        return in.Field(index);
    }
    int Int(int index)
    {
        // A missing field is reported by Text before the conversion is tried. Indexes count from
        // zero in the code but from one in the message, so index 2 is reported as field 3.
        int value = 0;
        if (!ParseInt(Text(index).CStr(), value))
            Fail(String::Format("field %d is not a whole number", index + 1));
        return value;
    }
    double Real(int index)
    {
        double value = 0.0;
        if (!ParseDouble(Text(index).CStr(), value))
            Fail(String::Format("field %d is not a number", index + 1));
        return value;
    }
    /// A record count: the integer of field 2 of a section's first line.
    int Count(const char* section)
    {
        // "BEGIN NODES: 12" splits into BEGIN, NODES: and 12, so the count sits at index 2. The
        // blank after the colon in the section heads is what keeps it a field of its own.
        const int count = Int(2);
        // The loops over records run while the count is above zero, so without this test a
        // negative count would pass silently as an empty section.
        if (count < 0)
            Fail(String::FormatUnbounded("negative %s count", section));
        return count;
    }
    /// Skips the end line of one section and reads the first line of the next.
    int NextSection(const char* section)
    {
        // The first call lands on the end line of the section just read, the second on the next
        // section's first line. This holds only if the caller has consumed exactly its records.
        Next();
        Next();
        return Count(section);
    }

private:
    // Held by reference, so the iterator must outlive this object. Read and ReadSetRecord each
    // wrap the same iterator and thereby share one reading position.
    FileIterator& in;
};

// Fields in pairs (id, value) into the table.
template <class Value, class Convert>
void ReadPairs(ModelTextLines& lines, Dict<int, Value>& table, Convert&& convert)
{
    // The line "3 7 5 9" gives the entries 3 -> 7 and 5 -> 9. convert receives the index of the
    // value field rather than its text, which lets one loop serve both whole numbers and reals.
    const int count = lines.Count();
    if (count % 2 != 0)
        lines.Fail("an id without its value");
    for (int k = 0; k < count; k += 2)
        table.Set(lines.Int(k), convert(k + 1));
}

// What the file holds, in file order, stored into the model only once all of
// it has been read.
struct ModelTextContent {
    List<FemModel::Node> nodes;
    List<FemModel::Elem> elems;
    // Node, element and surface sets, in the order of their sections.
    List<FemModel::Set> sets[3];
    List<FemModel::Surface> surfaces;
    List<FemModel::BoundCond> boundConds;
    // Tells a file without the flag from one that sets it to 0; in the first case the model keeps
    // its present value.
    bool hasFromLinear = false;
    bool fromLinear = false;
};

} // namespace

// A header line with id, name and flags, followed by up to three optional blocks, each opened by
// its keyword. Set 5 named TOP with flags 0 and the list 11, 12 becomes "5 TOP 0", "Slist:" and "
// 11 12". The block order matters, because ReadSetRecord looks for each keyword once, in this
// sequence. Names and columns are not checked here; Write does that beforehand.
void FemModel::WriteSetRecord(const Set& set, std::ostream& out) const
{
    std::string text = std::to_string(set.id) + ' ' + set.name.CStr() + ' ' + std::to_string(set.flags) + '\n';
    if (set.members.Count() > 0) {
        text += "Sdict:\n";
        for (auto entry : set.members)
            text += ' ' + std::to_string(entry.key) + ' ' + std::to_string(entry.value);
        text += '\n';
    }
    if (set.list.Count() > 0) {
        text += "Slist:\n";
        AppendInts(text, set.list);
        text += '\n';
    }
    if (set.distributions.Count() > 0) {
        // The column count is needed because each column fills a line of its own, whereas the two
        // blocks above always take a single line.
        text += "DistList: " + std::to_string(set.distributions.Count()) + '\n';
        for (const Dict<int, double>& column : set.distributions) {
            for (auto entry : column) {
                text += ' ' + std::to_string(entry.key) + ' ';
                AppendReal(text, entry.value);
            }
            text += '\n';
        }
    }
    out << text;
}

void FemModel::Write(std::ostream& out) const
{
    // Refuse before the first byte, so that no unreadable file is started.
    for (auto entry : elems)
        CheckNotEmpty(entry.value.nodes.Count(), "element", entry.key);
    const Dict<int, Set>* setTables[] = {&nodeSets, &elemSets, &surfSets};
    for (const Dict<int, Set>* table : setTables) {
        for (auto entry : *table)
            CheckSetWritable(entry.value, "set");
    }
    for (auto entry : surfaces) {
        CheckTextField(entry.value.name, "surface", entry.key);
        CheckNotEmpty(entry.value.setIds.Count(), "surface", entry.key);
    }
    for (auto entry : boundConds) {
        CheckTextField(entry.value.name, "boundary condition", entry.key);
        // An empty table name is allowed, since the word NONE is written in its place to keep the
        // field count constant.
        if (entry.value.tableName.Length() > 0)
            CheckTextField(entry.value.tableName, "table of boundary condition", entry.key);
    }

    std::string text = "BEGIN NODES: " + std::to_string(nodes.Count()) + '\n';
    for (auto entry : nodes) {
        text += std::to_string(entry.key);
        for (int axis = 0; axis < 3; ++axis) {
            text += ' ';
            AppendReal(text, entry.value.position[axis]);
        }
        text += '\n';
    }
    text += "END NODES\nBEGIN ELEMS: " + std::to_string(elems.Count()) + '\n';
    for (auto entry : elems) {
        const Elem& elem = entry.value;
        // The node count closes the element's first line, but Read does not use it: it takes as
        // many nodes as the following line has fields.
        text += std::to_string(entry.key) + ' ' + std::to_string(elem.propId) + ' ' + std::to_string(elem.type) +
                ' ' + std::to_string(elem.nodes.Count()) + "\n   ";
        AppendInts(text, elem.nodes);
        text += '\n';
    }
    text += "END NODES\n";
    // The collected text has to go out before the sets, because WriteSetRecord writes straight to
    // the stream.
    out << text;
    for (int section = 0; section < 3; ++section) {
        out << SetSectionHeads[section] << setTables[section]->Count() << '\n';
        for (auto entry : *setTables[section])
            WriteSetRecord(entry.value, out);
        out << SetSectionEnds[section] << '\n';
    }
    text = "BEGIN SURFACES: " + std::to_string(surfaces.Count()) + '\n';
    for (auto entry : surfaces) {
        const Surface& surface = entry.value;
        text += std::to_string(entry.key) + ' ' + surface.name.CStr() + ' ' + std::to_string(surface.type) + '\n';
        AppendInts(text, surface.setIds);
        text += '\n';
    }
    text += "END SURFACES\nBEGIN BC: " + std::to_string(boundConds.Count()) + '\n';
    for (auto entry : boundConds) {
        const BoundCond& condition = entry.value;
        // Thirteen fields per condition: id, name and type, four reals, the table name, then five
        // integers. Read demands the same thirteen and picks them by index 0 to 12, so a new field
        // belongs at the end or needs both sides renumbered.
        text += std::to_string(entry.key) + ' ' + condition.name.CStr() + ' ' + std::to_string(condition.type);
        for (double real : {condition.value, condition.direction.x, condition.direction.y, condition.direction.z}) {
            text += ' ';
            AppendReal(text, real);
        }
        text += ' ';
        text += condition.tableName.Length() > 0 ? condition.tableName.CStr() : "NONE";
        text += ' ' + std::to_string(condition.components) + ' ' + std::to_string(condition.targetKind) + ' ' +
                std::to_string(condition.targetId) + ' ' + std::to_string(condition.fromSetValues) + ' ' +
                std::to_string(condition.setValueList);
        text += '\n';
    }
    text += "END BC\nBEGIN FLAGS:\n    FROM_LINEAR ";
    text += fromLinear ? "1" : "0";
    text += "\nEND FLAGS\n";
    out << text;
    out.flush();
}

// Reads one record through the caller's iterator and replaces the contents of all output
// arguments. Absent blocks leave their container empty. Detecting an absent block takes a look at
// the following line, so a record must be followed by at least one more line; in a model file that
// is the next record or the section's end line.
void FemModel::ReadSetRecord(FileIterator& in, int& id, String& name, std::uint32_t& flags, Dict<int, int>& members,
                             List<int>& list, List<Dict<int, double>>& distributions)
{
    members.Clear();
    list.Clear();
    distributions = List<Dict<int, double>>();
    ModelTextLines lines(in);
    lines.Next();
    id = lines.Int(0);
    name = lines.Text(1);
    const int flagWord = lines.Int(2);
    flags = static_cast<std::uint32_t>(flagWord);

    lines.Next();
    // A next record starts with a whole number and an end line with END, so neither can be
    // mistaken for a block keyword.
    if (lines.Text(0) == "Sdict:") {
        lines.Next();
        ReadPairs(lines, members, [&lines](int index) { return lines.Int(index); });
    } else {
        // The line belongs to a later block, the next record or the section's end, so it is handed
        // back for the following Next call. Dropping this would lose that line.
        lines.PushBack();
    }
    lines.Next();
    if (lines.Text(0) == "Slist:") {
        lines.Next();
        for (int k = 0, count = lines.Count(); k < count; ++k)
            list.Append(lines.Int(k));
    } else {
        lines.PushBack();
    }
    lines.Next();
    if (lines.Text(0) == "DistList:") {
        const int count = lines.Int(1);
        if (count < 0)
            lines.Fail("negative distribution count");
        for (int column = 0; column < count; ++column) {
            lines.Next();
            Dict<int, double> table;
            ReadPairs(lines, table, [&lines](int index) { return lines.Real(index); });
            distributions.Append(table);
        }
    } else {
        lines.PushBack();
    }
}

// Parses everything first and stores afterwards, so a malformed line throws before any table of
// the model has changed. No table is cleared here: the records are added to what the model already
// holds.
void FemModel::Read(std::istream& in, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    // A stream that was read to its end carries failure bits, and seekg does nothing while the
    // fail bit is set, so the state is cleared before rewinding.
    in.clear();
    in.seekg(0);
    FileIterator iterator(in, name);
    ModelTextLines lines(iterator);
    ModelTextContent content;

    // No end line precedes the first section, so a single step is taken here instead of
    // NextSection.
    lines.Next();
    for (int count = lines.Count("node"); count > 0; --count) {
        lines.Next();
        lines.Require(4);
        Node node;
        node.id = lines.Int(0);
        node.position = Trivex(lines.Real(1), lines.Real(2), lines.Real(3));
        content.nodes.Append(node);
    }
    for (int count = lines.NextSection("element"); count > 0; --count) {
        lines.Next();
        lines.Require(3);
        Elem elem;
        elem.id = lines.Int(0);
        elem.propId = lines.Int(1);
        elem.type = static_cast<ElemType>(lines.Int(2));
        // Nodes stand on a line of their own, and all its fields are taken.
        lines.Next();
        for (int k = 0, fields = lines.Count(); k < fields; ++k)
            elem.nodes.Append(lines.Int(k));
        content.elems.Append(elem);
    }
    for (List<Set>& sets : content.sets) {
        for (int count = lines.NextSection("set"); count > 0; --count) {
            Set set;
            ReadSetRecord(iterator, set.id, set.name, set.flags, set.members, set.list, set.distributions);
            sets.Append(set);
        }
    }
    for (int count = lines.NextSection("surface"); count > 0; --count) {
        lines.Next();
        lines.Require(3);
        Surface surface;
        surface.id = lines.Int(0);
        surface.name = lines.Text(1);
        surface.type = lines.Int(2);
        lines.Next();
        for (int k = 0, fields = lines.Count(); k < fields; ++k)
            surface.AddSetId(lines.Int(k));
        content.surfaces.Append(surface);
    }
    for (int count = lines.NextSection("boundary condition"); count > 0; --count) {
        lines.Next();
        lines.Require(13);
        BoundCond condition;
        condition.id = lines.Int(0);
        condition.name = lines.Text(1);
        // Called before the other fields are filled in, so that whatever it resets is overwritten
        // by the values from the file and not the other way round.
        condition.ResetToType(lines.Int(2));
        condition.value = lines.Real(3);
        condition.direction = Trivex(lines.Real(4), lines.Real(5), lines.Real(6));
        if (lines.Text(7) != "NONE")
            condition.tableName = lines.Text(7);
        condition.components = static_cast<std::uint32_t>(lines.Int(8));
        condition.targetKind = lines.Int(9);
        condition.targetId = lines.Int(10);
        condition.fromSetValues = lines.Int(11);
        condition.setValueList = lines.Int(12);
        content.boundConds.Append(condition);
    }
    // Steps over the end of the boundary conditions and the first line of the flags. NextSection
    // does not fit, as the flags carry no count; they are read by keyword up to the END line, and
    // unknown words are skipped.
    lines.Next();
    lines.Next();
    for (lines.Next(); lines.Text(0) != "END"; lines.Next()) {
        if (lines.Text(0) == "FROM_LINEAR") {
            content.hasFromLinear = true;
            content.fromLinear = lines.Int(1) == 1;
        }
    }

    // Everything read: store it in file order, so that of two records with one
    // id the later one stays.
    for (const Node& node : content.nodes)
        AddNode(node.id, node.position, 0);
    for (const Elem& elem : content.elems)
        AddElem(elem.id, elem.propId, elem.type, elem.nodes);
    // These four arrays run in parallel with content.sets: one section index selects the table,
    // name map, id counter and kind that belong together.
    Dict<int, Set>* setTables[] = {&nodeSets, &elemSets, &surfSets};
    Dict<String, int>* nameMaps[] = {&nodeSetIds, &elemSetIds, &surfSetIds};
    int* counters[] = {&lastNodeSetId, &lastElemSetId, &lastSurfSetId};
    const std::uint32_t kinds[] = {Set::NodeSetKind, Set::ElemSetKind, Set::SurfSetKind};
    for (int section = 0; section < 3; ++section) {
        for (Set& read : content.sets[section]) {
            Set& stored =
                StoreSet(*setTables[section], *nameMaps[section], *counters[section], read.id, read.name, kinds[section]);
            // Assigned after StoreSet, so the flags from the file are the ones that remain.
            stored.flags = read.flags;
            stored.members = read.members;
            stored.list = read.list;
            stored.distributions = read.distributions;
        }
    }
    for (const Surface& read : content.surfaces)
        AddSurface(read.id, read.name, read.type).AddSetIds(read.setIds);
    for (BoundCond& read : content.boundConds) {
        // The condition was built apart from any model, so its owner is filled in before it is
        // stored.
        read.owner = this;
        StoreRecord(boundConds, &lastBcId, read.id, read);
        bcIds.Set(read.name, read.id);
    }
    if (content.hasFromLinear)
        fromLinear = content.fromLinear;
}

// The text is built in memory first, so a record that Write refuses throws before the path is
// touched. Callers meet two kinds of failure: that exception, and the result of the save itself.
bool FemModel::WriteFile(const String& path) const
{
    std::ostringstream text;
    Write(text);
    const std::string bytes = text.str();
    return Platform::SaveFileWhole(path, bytes.data(), bytes.size());
}

// Returns false when the file cannot be opened; faults in its content leave as exceptions from
// Read, with the path as the input's name.
bool FemModel::ReadFile(const String& path)
{
    const EditCheck<FemModel> editCheck(*this);
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in)
        return false;
    Read(in, path);
    return true;
}

} // namespace ZTools
