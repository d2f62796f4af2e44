#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace ZTools {

namespace {

// The fields of the node and element lines, formatted straight into a line
// buffer: these lines are nearly the whole deck of a large model.

// The text right-aligned in width characters (never cut).
char* PutRight(char* at, const char* text, int length, int width)
{
    for (int i = length; i < width; ++i)
        *at++ = ' ';
    std::memcpy(at, text, static_cast<size_t>(length));
    return at + length;
}

// An id as "%8d" writes it.
char* PutId(char* at, int id)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, id);
    return PutRight(at, digits, static_cast<int>(result.ptr - digits), 8);
}

// A real as every real of the deck is written (AbaqusDeckWriter::Real),
// right-aligned in 19 characters.
char* PutReal(char* at, double value)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific, 11);
    return PutRight(at, digits, static_cast<int>(result.ptr - digits), 19);
}

// The node line of an id and a position with its line end, in at most
// kNodeLine characters.
constexpr size_t kNodeLine = 128;

char* PutNodeLine(char* at, int id, const Trivex& position)
{
    at = PutId(at, id);
    for (const double value : {position.x, position.y, position.z}) {
        *at++ = ',';
        at = PutReal(at, value);
    }
    *at++ = '\n';
    return at;
}

// Lines of a block gathered and handed to the stream in large pieces.
class LineBuffer {
public:
    explicit LineBuffer(std::ostream& out) : out_(out) { text_.resize(kSize); }
    ~LineBuffer() { Flush(); }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    /// Room for one line of at most `need` characters.
    char* Room(size_t need)
    {
        if (kSize - used_ < need)
            Flush();
        return text_.data() + used_;
    }
    void Done(const char* end) { used_ = static_cast<size_t>(end - text_.data()); }
    void Flush()
    {
        out_.write(text_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static constexpr size_t kSize = 1 << 16;
    std::ostream& out_;
    std::string text_;
    size_t used_ = 0;
};

} // namespace

void AbaqusDeckWriter::WriteNodes()
{
    Line(writeMode == 1 ? "*Node, nset=all_nodes" : "*Node");
    const bool linear = options.elem_order == 1;
    // Ascending ids, taken from the table: the ids may be far apart.
    List<int> ids;
    for (auto entry : model.nodes)
        ids.Append(entry.key);
    ids.Sort([](const int& a, const int& b) { return a < b ? -1 : (a > b ? 1 : 0); });
    {
        LineBuffer lines(out);
        for (int i = 0; i < ids.Count(); ++i) {
            if (!(linear && midsideNodes.Contains(ids[i])))
                lines.Done(PutNodeLine(lines.Room(kNodeLine), ids[i], model.nodes.Get(ids[i]).position));
        }
    }
    bool headerWritten = false;
    for (auto entry : model.nativeNodes) {
        if (model.nodes.Contains(entry.key))
            continue;
        if (!headerWritten)
            Line("*Node");
        headerWritten = true;
        char line[kNodeLine];
        out.write(line, PutNodeLine(line, entry.key, entry.value.position) - line);
    }
}

} // namespace ZTools

// ---------------------------------------------------------------------------
// Elements

namespace ZTools {

namespace {

constexpr int MaxNodesPerLine = 15;

bool HasPrefix(const String& name, const char* prefix)
{
    const int length = static_cast<int>(std::char_traits<char>::length(prefix));
    return name.Length() >= length && name.Substring(0, length).Upper() == prefix;
}

// The name an element read with `name` is written with, for its type code:
// quadratic elements made from linear ones take the quadratic name.
String AdjustedTypeName(const String& name, int typeCode, int nodeCount)
{
    String adjusted = name;
    if (typeCode == 7) {
        if (HasPrefix(adjusted, "C3D8"))
            adjusted = "C3D20";
        if (HasPrefix(adjusted, "C3D15") && nodeCount == 20)
            adjusted = "C3D20";
    } else if (typeCode == 5 && HasPrefix(adjusted, "C3D6")) {
        adjusted = "C3D15";
    } else if (typeCode == 3 && HasPrefix(adjusted, "C3D8")) {
        adjusted = "C3D20";
    } else if (typeCode == 1 && HasPrefix(adjusted, "C3D4")) {
        adjusted = "C3D10";
    }
    return adjusted;
}

String NameOr(const Dict<int, String>& names, int typeCode, const char* fallback)
{
    const String* name = names.Find(typeCode);
    return name ? *name : String(fallback);
}

const List<int> BrickCorners = {1, 5, 4, 0, 3, 7, 6, 2};
const List<int> Brick20 = {1, 5, 4, 0, 3, 7, 6, 2, 17, 10, 16, 8, 19, 11, 18, 9, 13, 15, 14, 12};
const List<int> PyramidCorners = {3, 2, 1, 0, 4, 4, 4, 4};
const List<int> Pyramid13 = {3, 2, 1, 0, 4, 4, 4, 4, 7, 6, 5, 8, 4, 4, 4, 4, 12, 11, 10, 9};
const List<int> WedgeCorners = {0, 2, 1, 3, 5, 4};
const List<int> Wedge15 = {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13};
const List<int> WedgeAsBrick20 = {0, 3, 3, 0, 1, 4, 5, 2, 12, 3, 12, 0, 13, 10, 14, 7, 6, 9, 11, 8};
const List<int> TetCorners = {0, 1, 3, 2};
const List<int> Tet10 = {0, 1, 3, 2, 4, 8, 9, 6, 5, 7};
const List<int> Triangle = {0, 1, 2};

enum TemplateFilter { AnyElement, OutsideTemplate, InsideTemplate };

} // namespace

void AbaqusDeckWriter::ElementEntry(int id, const List<int>& nodes)
{
    // "%8d," a field, the last without its comma, MaxNodesPerLine nodes a
    // line; an id takes at most 11 characters.
    char line[12 * (MaxNodesPerLine + 1) + 2];
    char* at = PutId(line, id);
    *at++ = ',';
    for (int i = 0; i < nodes.Count(); ++i) {
        at = PutId(at, nodes[i]);
        if (i + 1 < nodes.Count())
            *at++ = ',';
        if ((i + 1) % MaxNodesPerLine == 0 || i + 1 == nodes.Count()) {
            *at++ = '\n';
            out.write(line, at - line);
            at = line;
        }
    }
    if (nodes.Count() == 0) {
        *at++ = '\n';
        out.write(line, at - line);
    }
}

Dict<int, String> AbaqusDeckWriter::RecordedTypeNames(bool coupled) const
{
    Dict<int, String> names;
    for (auto entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        const int typeCode = static_cast<int>(elem.type);
        if (elem.attrs && elem.attrs->Has("abaqus_native_element_eset")) {
            names.Set(typeCode, AdjustedTypeName(elem.attrs->GetString("abaqus_native_element_eset"), typeCode,
                                                 elem.nodes.Count()));
            continue;
        }
        const FemModel::Section* section = model.sections.Find(elem.propId);
        if (const String* name = section ? section->textTable.Find(typeCode) : nullptr)
            names.Set(typeCode, *name);
    }
    if (coupled) {
        for (int typeCode : {7, 5, 3})
            names.Set(typeCode, "C3D20T");
    }
    return names;
}

void AbaqusDeckWriter::WriteNativeElements()
{
    if (model.nativeElems.Count() == 0)
        return;
    // Native ids that a solid element also uses move up past the highest id;
    // ids that would not fit an int keep their own id.
    long long offset = 0;
    for (auto entry : model.nativeElems) {
        if (model.elems.Contains(entry.key))
            offset = static_cast<long long>(model.maxElemIdInUse) + 1;
    }
    auto moved = [offset](int id) {
        const long long written = id + offset;
        return written <= std::numeric_limits<int>::max() ? static_cast<int>(written) : id;
    };
    auto text = [](const FemModel::Elem& elem, const char* key) {
        return elem.attrs && elem.attrs->Has(key) ? elem.attrs->GetString(key) : String();
    };
    bool massBlock = false;
    for (auto entry : model.nativeElems) {
        if (text(entry.value, "native_element_etype") == "MASS" && !entry.value.attrs->Has("native_element_elset"))
            massBlock = true;
    }
    // In id order: the same model gives the same deck, whatever the order of
    // its tables.
    const List<int> ids = AbaqusSupport::SortedKeys(model.nativeElems);
    if (massBlock) {
        Line("*Element, type=MASS");
        for (const int id : ids) {
            const FemModel::Elem& elem = model.nativeElems.Get(id);
            if (text(elem, "native_element_etype") != "MASS")
                continue;
            ElementEntry(moved(id), elem.nodes);
            massIdMap.Set(id, moved(id));
        }
    }
    // The other native elements by type and set, the groups in the order met.
    List<String> groupHeaders;
    List<List<int>> groupIds;
    Dict<String, int> groupIndex;
    for (const int id : ids) {
        const FemModel::Elem& elem = model.nativeElems.Get(id);
        const String type = text(elem, "native_element_etype");
        if (massBlock && type == "MASS")
            continue;
        String set = text(elem, "native_element_elset");
        if (set.IsEmpty())
            set = type + "_elems";
        const String header = String("*Element, type=") + type + ", elset=" + set;
        if (!groupIndex.Contains(header)) {
            groupIndex.Set(header, groupHeaders.Count());
            groupHeaders.Append(header);
            groupIds.Append(List<int>());
        }
        groupIds[groupIndex.Get(header)].Append(id);
    }
    for (int group = 0; group < groupHeaders.Count(); ++group) {
        Line(groupHeaders[group]);
        for (int i = 0; i < groupIds[group].Count(); ++i) {
            const int id = groupIds[group][i];
            ElementEntry(moved(id), model.nativeElems.Get(id).nodes);
            nativeIdMap.Set(id, moved(id));
        }
    }
}

void AbaqusDeckWriter::WriteSolidBlock(int typeCode, int templateFilter, const String& typeName,
                                       const List<int>& positions, int otherTypeCode)
{
    List<int> ids;
    for (auto entry : model.elems) {
        const int type = static_cast<int>(entry.value.type);
        if (type != typeCode && type != otherTypeCode)
            continue;
        const bool inTemplate = templateElems.Contains(entry.key);
        if ((templateFilter == OutsideTemplate && inTemplate) || (templateFilter == InsideTemplate && !inTemplate))
            continue;
        ids.Append(entry.key);
    }
    if (ids.Count() == 0)
        return;
    ids.Sort([](const int& a, const int& b) { return a < b ? -1 : (a > b ? 1 : 0); });
    Line(String("*Element, type=") + typeName + ", Elset=all_elements");
    for (int i = 0; i < ids.Count(); ++i) {
        const FemModel::Elem& elem = model.elems.Get(ids[i]);
        List<int> nodes;
        for (int p = 0; p < positions.Count(); ++p) {
            if (positions[p] >= elem.nodes.Count()) {
                Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Error writing element %d"), ids[i]);
                nodes.Clear();
                break;
            }
            nodes.Append(elem.nodes[positions[p]]);
        }
        if (nodes.Count() > 0)
            ElementEntry(ids[i], nodes);
    }
}

void AbaqusDeckWriter::WriteElements()
{
    const bool linear = options.elem_order == 1;
    bool coupled = false;
    for (int step = 1; step < model.loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        if (loadStep.attrs && loadStep.attrs->Has("CoupledSolve") &&
            loadStep.attrs->GetString("CoupledSolve") == "coupled_temperature_displacement")
            coupled = true;
    }
    const Dict<int, String> names = RecordedTypeNames(coupled);
    WriteNativeElements();

    // Template elements keep their own blocks; under linear output they are
    // written as the linear elements they become.
    const String coupledName = "C3D20T";
    if (linear) {
        WriteSolidBlock(7, OutsideTemplate, NameOr(names, 6, "C3D8"), BrickCorners);
        WriteSolidBlock(7, InsideTemplate, NameOr(names, 6, "C3D8"), BrickCorners);
    } else {
        WriteSolidBlock(7, OutsideTemplate, NameOr(names, 7, "C3D20"), Brick20);
        WriteSolidBlock(7, InsideTemplate, coupled ? coupledName : String("C3D20"), Brick20);
    }
    WriteSolidBlock(6, AnyElement, NameOr(names, 6, "C3D8"), BrickCorners);
    if (linear)
        WriteSolidBlock(3, AnyElement, NameOr(names, 2, "C3D8"), PyramidCorners);
    else
        WriteSolidBlock(3, AnyElement, NameOr(names, 3, "C3D20"), Pyramid13);
    WriteSolidBlock(2, AnyElement, NameOr(names, 2, "C3D8"), PyramidCorners);
    if (linear) {
        WriteSolidBlock(5, OutsideTemplate, NameOr(names, 4, "C3D6"), WedgeCorners);
        WriteSolidBlock(5, InsideTemplate, NameOr(names, 4, "C3D6"), WedgeCorners);
    } else {
        const String wedgeName = NameOr(names, 5, "C3D15");
        WriteSolidBlock(5, OutsideTemplate, wedgeName, wedgeName == coupledName ? WedgeAsBrick20 : Wedge15);
        WriteSolidBlock(5, InsideTemplate, coupled ? coupledName : String("C3D15"), coupled ? WedgeAsBrick20 : Wedge15);
    }
    WriteSolidBlock(4, AnyElement, NameOr(names, 4, "C3D6"), WedgeCorners);
    if (linear)
        WriteSolidBlock(1, AnyElement, NameOr(names, 0, "C3D4"), TetCorners);
    else
        WriteSolidBlock(1, AnyElement, NameOr(names, 1, "C3D10"), Tet10);
    WriteSolidBlock(0, AnyElement, NameOr(names, 0, "C3D4"), TetCorners);
    if (writeMode == 3) {
        WriteSolidBlock(8, AnyElement, "S3", Triangle, 12);
    }
}

} // namespace ZTools
