/*
 * Converts crack-front templates and their node positions between memory and two keyword-led text
 * sections. The readers advance one shared line position, so a helper relies on the line its
 * caller left current and must leave the right one behind. Output is in version 2, while input may
 * also use older layouts, whose front nodes are worked out from ring and circle counts instead of
 * being read. The position record is built from a template and a mesh, and its stored tolerance
 * later decides whether a node still lies where it was saved.
 */
#include "records/TemplateNodes.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "femodel/FemModel.h"

#include <cstdint>
#include <iostream>
#include <string>

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

using TemplateFormat = TemplateNodes::FormatException;

int TemplateField(FileIterator& in, int index)
{
    return ZTools::LeadingInt(in.Field(index));
}

// The keyword line with the count, then the ids ten a line, each preceded by a blank.
void WriteTemplateIdList(std::ostream& out, const char* keyword, const List<int>& ids)
{
    Line(keyword).Add(ids.Count()).WriteTo(out);
    // With 23 ids, start takes 0, 10 and 20, giving lines of 10, 10 and 3 ids. An empty list
    // writes just the keyword line with count 0.
    for (int start = 0; start < ids.Count(); start += 10) {
        Line line("");
        for (int i = start; i < ids.Count() && i < start + 10; ++i)
            line.Add(ids[i]);
        line.WriteTo(out);
    }
}

// Steps to the keyword line, then reads its count of ids, ten a line.
void ReadTemplateIdList(FileIterator& in, const char* keyword, List<int>& ids)
{
    HouseFormat::NextLine<TemplateFormat>(in);
    if (in.Field(0) != keyword)
        HouseFormat::Fail<TemplateFormat>(in);
    const int count = TemplateField(in, 1);
    // Here left is the number of ids still to come, so a count of 23 reads lines of 10, 10 and 3.
    // A zero or negative count reads no further line, which matches what the writer produces for
    // an empty list.
    for (int left = count; left > 0; left -= 10) {
        HouseFormat::NextLine<TemplateFormat>(in);
        const int onLine = left < 10 ? left : 10;
        for (int i = 0; i < onLine; ++i)
            ids.Append(TemplateField(in, i));
    }
}

// A version-1 "RINGS:" or "CIRC:" block: a count of values, the last one read kept.
int ReadVersionOneCountBlock(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<TemplateFormat>(in);
    HouseFormat::ExpectKeyword<TemplateFormat>(in, keyword, 2);
    const int count = TemplateField(in, 1);
    int value = 0;
    // A short block fits on one line, whose first field is the result.
    if (count >= 1 && count <= 9) {
        HouseFormat::NextLine<TemplateFormat>(in);
        return TemplateField(in, 0);
    }
    // Longer blocks hold ten values a line. For a count of 25 the loop reads two full lines and
    // keeps the first field of the second; a count of 0 reads nothing and returns 0.
    for (int i = 0; i < count / 10; ++i) {
        HouseFormat::NextLine<TemplateFormat>(in);
        value = TemplateField(in, 0);
    }
    // The partly filled last line is stepped over without being used, so that the next read lands
    // on the following keyword.
    if (count % 10 > 0)
        HouseFormat::NextLine<TemplateFormat>(in);
    return value;
}

// Reads a count that stands on the keyword's own line, the layout used for every version except 1.
int ReadTemplateValueLine(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<TemplateFormat>(in);
    if (in.Field(0) != keyword)
        HouseFormat::Fail<TemplateFormat>(in);
    return TemplateField(in, 1);
}

// Collects the optional lines in whatever order they come, until the next front or the closing
// bracket. Unknown keywords are skipped, and the flag keywords count by their presence alone, so a
// value after them has no effect.
void ReadOptionalTemplateLines(FileIterator& in, TemplateNodes::FrontData& front)
{
    front.symmetric = false;
    front.notch = 0;
    HouseFormat::NextLine<TemplateFormat>(in);
    while (in.Field(0) != "}" && in.Field(0) != "FRONT:") {
        const String keyword = in.Field(0);
        if (keyword == "SYMMETRIC:")
            front.symmetric = true;
        else if (keyword == "NOTCH:")
            front.notch = 1;
        else if (keyword == "TETS:")
            front.tets = true;
        else if (keyword == "START_ELEM_ID:")
            front.start_elem_id = TemplateField(in, 1);
        else if (keyword == "CORNER_STRIDE:")
            front.corner_stride = TemplateField(in, 1);
        else if (keyword == "MID_STRIDE:")
            front.mid_stride = TemplateField(in, 1);
        else if (keyword == "RING_STARTS:") {
            // Field 0 is the keyword, so the values start at 1. They are appended, so a second
            // such line would extend the list.
            for (int i = 1; i < in.Peek(); ++i)
                front.ring_starts.Append(TemplateField(in, i));
        }
        HouseFormat::NextLine<TemplateFormat>(in);
    }
    // The line that ended the loop belongs to the caller, which steps forward again before it
    // looks for "FRONT:" or the closing bracket.
    in.PushBackLine();
}

// Versions 0 and 1 derive the front nodes from the ring and circle counts; a
// count past the node list (or below zero) leaves nothing to derive them from.
void CheckShapeCounts(const FileIterator& in, const TemplateNodes::FrontData& front)
{
    const int nodeCount = front.nodes.Count();
    // Both bounds are inclusive: with 40 nodes, counts of 0 and 40 pass, while -1 and 41 raise the
    // error.
    if (front.num_rings >= 0 && front.num_circ >= 0 && front.num_rings <= nodeCount && front.num_circ <= nodeCount)
        return;
    const int line = in.LineNumber();
    const String where = in.Name().Length() > 0 ? String::FormatUnbounded("%s, line %d", in.Name().CStr(), line)
                                                : String::Format("line %d", line);
    TemplateFormat error(line, String::FormatUnbounded("TEMPLATENODES at %s: front %d: RINGS %d and CIRC %d do not "
                                                       "fit its %d template nodes",
                                                       where.CStr(), front.id, front.num_rings, front.num_circ,
                                                       nodeCount));
    error.fileName = in.Name();
    throw error;
}

// The line closing a section: ")" or "}".
template <class Error>
void ReadTemplateSectionEnd(FileIterator& in)
{
    // Error is a parameter because the two sections have separate exception types. Either bracket
    // is accepted, though the writers here use "}".
    HouseFormat::NextLine<Error>(in);
    if (in.Field(0) != ")" && in.Field(0) != "}")
        HouseFormat::Fail<Error>(in);
}

} // namespace

void TemplateNodes::Read(FileIterator& in)
{
    // ReadInPlace fills its record step by step, so it runs on the record handed to the lambda and
    // not directly on this one.
    ZTools::ReadAllOrNothing(*this, [&in](TemplateNodes& read) { read.ReadInPlace(in); });
}

void TemplateNodes::ReadInPlace(FileIterator& in)
{
    fronts.Clear();
    HouseFormat::NextLine<FormatException>(in);
    // The current line is the section name or, if the caller has consumed that, the opening
    // bracket. After this test it is the bracket line in both cases, and the next step passes over
    // it without checking its text.
    if (in.Field(0) == "TEMPLATENODES")
        HouseFormat::NextLine<FormatException>(in);
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    const int version = TemplateField(in, 1);
    if (version > 2)
        HouseFormat::Fail<VersionException>(in);
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "NUM_FRONTS:", 1);
    const int frontCount = TemplateField(in, 1);

    for (int f = 0; f < frontCount; ++f) {
        fronts.AppendDefault();
        // Index -1 names the front just appended, so the reference has to be taken after the
        // append and anew on each pass.
        FrontData& front = fronts[-1];
        HouseFormat::NextLine<FormatException>(in);
        if (in.Field(0) != "FRONT:")
            HouseFormat::Fail<FormatException>(in);
        front.id = TemplateField(in, 1);
        front.linear = TemplateField(in, 2);
        front.num_layers = TemplateField(in, 3);
        // The last two fields are optional. A line such as "FRONT: 3 0 9" has four fields and
        // gives an open front with stride 1.
        front.closed = in.Peek() >= 5 && TemplateField(in, 4) != 0;
        front.stride = in.Peek() >= 6 ? TemplateField(in, 5) : 1;
        ReadTemplateIdList(in, "NODES:", front.nodes);
        if (version >= 2)
            ReadTemplateIdList(in, "FRONT_NODES:", front.front_nodes);
        // Version 1 has its own count blocks and no optional lines; the other versions share the
        // one-line counts and the optional lines.
        if (version == 1) {
            front.num_rings = ReadVersionOneCountBlock(in, "RINGS:");
            front.num_circ = ReadVersionOneCountBlock(in, "CIRC:");
        } else {
            front.num_rings = ReadTemplateValueLine(in, "RINGS:");
            front.num_circ = ReadTemplateValueLine(in, "CIRC:");
            ReadOptionalTemplateLines(in, front);
        }
        // The check must come first, because DeriveFrontNodes returns quietly on a count past the
        // node list and would leave the front without nodes and without an error.
        if (version < 2) {
            CheckShapeCounts(in, front);
            DeriveFrontNodes(front);
        }
    }
    ReadTemplateSectionEnd<FormatException>(in);
}

void TemplateNodes::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "TEMPLATENODES");
    HouseFormat::WriteLine(out, "{");
    HouseFormat::WriteLine(out, "VERSION: 2");
    Line("NUM_FRONTS:").Add(fronts.Count()).WriteTo(out);
    for (int f = 0; f < fronts.Count(); ++f) {
        const FrontData& front = fronts[f];
        // The order of these fields is the one ReadInPlace picks up by position, so both must
        // change together.
        Line("FRONT:")
            .Add(front.id)
            .Add(front.linear)
            .Add(front.num_layers)
            .Add(front.closed ? 1 : 0)
            .Add(front.stride)
            .WriteTo(out);
        WriteTemplateIdList(out, "NODES:", front.nodes);
        WriteTemplateIdList(out, "FRONT_NODES:", front.front_nodes);
        Line("RINGS:").Add(front.num_rings).WriteTo(out);
        Line("CIRC:").Add(front.num_circ).WriteTo(out);
        // Optional lines appear only where a value differs from the default the reader starts
        // with, so leaving one out loses nothing.
        if (front.symmetric)
            HouseFormat::WriteLine(out, "SYMMETRIC:");
        if (front.notch == 1)
            HouseFormat::WriteLine(out, "NOTCH:");
        if (front.tets)
            HouseFormat::WriteLine(out, "TETS:");
        // -1 means none; every real first element id, 1 included, is kept.
        if (front.start_elem_id != -1)
            Line("START_ELEM_ID:").Add(front.start_elem_id).WriteTo(out);
        // The corner stride decides for both lines: when it is 0 or less, the mid stride is not
        // written either.
        if (front.corner_stride > 0) {
            Line("CORNER_STRIDE:").Add(front.corner_stride).WriteTo(out);
            Line("MID_STRIDE:").Add(front.mid_stride).WriteTo(out);
        }
        if (front.ring_starts.Count() > 0) {
            Line line("RING_STARTS:");
            for (int i = 0; i < front.ring_starts.Count(); ++i)
                line.Add(front.ring_starts[i]);
            line.WriteTo(out);
        }
    }
    HouseFormat::WriteLine(out, "}");
}

void TemplateNodes::DeriveFrontNodes(FrontData& front)
{
    // Walks the node list layer by layer, with index at the first node of the current layer. Ids
    // are appended, so front_nodes should be empty on entry, and an early return keeps those found
    // so far.
    const List<int>& nodes = front.nodes;
    List<int>& derived = front.front_nodes;
    // Layer sizes come from the file: an index past the node list ends the
    // derivation instead of reading outside it, and counts no list could
    // hold end it before the sizes are formed.
    if (front.num_rings > nodes.Count() || front.num_circ > nodes.Count())
        return;
    // The layer sizes are products and can pass the int range: 50000 rings by 50000 circle
    // divisions already give 2,500,000,001 for a mid layer.
    const std::int64_t rings = front.num_rings;
    const std::int64_t circ = front.num_circ;
    // With 2 rings and a circle count of 8, a corner layer has 2 * 23 + 1 = 47 nodes and a mid
    // layer 2 * 8 + 1 = 17. A circle count of 2 has a fixed corner layer of 5, whatever the number
    // of rings.
    const std::int64_t cornerLayer = circ == 2 ? 5 : rings * (3 * circ - 1) + 1;
    const std::int64_t midLayer = rings * circ + 1;
    std::int64_t index = 0;
    auto take = [&](std::int64_t at) {
        if (at < 0 || at >= nodes.Count())
            return false;
        // The cast loses nothing, since the test above has kept the position below the list's int
        // count.
        derived.Append(nodes[static_cast<int>(at)]);
        return true;
    };
    // With stride 1, corner and mid layers alternate and neighbouring segments share a corner
    // layer. Five layers of 47 and 17 nodes give positions 0, 47, 64, 111 and 128; the last corner
    // layer is taken after the loop.
    if (front.stride == 1) {
        for (int i = 0; i < (front.num_layers - 1) / 2; ++i) {
            if (!take(index))
                return;
            index += cornerLayer;
            if (!take(index))
                return;
            index += midLayer;
        }
        if (!take(index))
            return;
        // A front that returns to its starting node is closed, even if its "FRONT:" line did not
        // say so.
        if (derived[0] == derived[-1])
            front.closed = true;
        return;
    }
    // With any other stride, a segment has its own corner, mid and corner layers, shared with no
    // neighbour. Six layers of the same sizes give positions 0, 47, 64, 111, 158 and 175, and
    // closed stays as it was read.
    for (int i = 0; i < front.num_layers / 3; ++i) {
        if (!take(index))
            return;
        index += cornerLayer;
        if (!take(index))
            return;
        index += midLayer;
        if (!take(index))
            return;
        index += cornerLayer;
    }
}

void TemplateNodeCoords::Read(std::istream& stream)
{
    ZTools::ReadAllOrNothing(*this, [&stream](TemplateNodeCoords& read) { read.ReadInPlace(stream); });
}

void TemplateNodeCoords::ReadInPlace(std::istream& stream)
{
    fronts.Clear();
    FileIterator in(stream);
    HouseFormat::NextLine<FormatException>(in);
    if (in.Field(0) == "TEMPLATENODECOORDS")
        HouseFormat::NextLine<FormatException>(in);
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    // All accepted versions are read with the same layout, so the number is not kept.
    if (ZTools::LeadingInt(in.Field(1)) > 2)
        HouseFormat::Fail<VersionException>(in);
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "NUM_FRONTS:", 2);
    const int frontCount = ZTools::LeadingInt(in.Field(1));
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "TOLERANCE:", 2);
    tolerance = ZTools::LeadingDouble(in.Field(1));
    for (int f = 0; f < frontCount; ++f) {
        fronts.AppendDefault();
        FrontData& front = fronts[-1];
        HouseFormat::NextLine<FormatException>(in);
        HouseFormat::ExpectKeyword<FormatException>(in, "FRONT:", 2);
        front.id = ZTools::LeadingInt(in.Field(1));
        HouseFormat::NextLine<FormatException>(in);
        HouseFormat::ExpectKeyword<FormatException>(in, "NODES:", 2);
        const int nodeCount = ZTools::LeadingInt(in.Field(1));
        for (int i = 0; i < nodeCount; ++i) {
            HouseFormat::NextLine<FormatException>(in);
            // A node line holds the id, then x, y and z, in the order Write puts them.
            const ZTools::Trivex position(ZTools::LeadingDouble(in.Field(1)), ZTools::LeadingDouble(in.Field(2)),
                                          ZTools::LeadingDouble(in.Field(3)));
            front.coords.Set(ZTools::LeadingInt(in.Field(0)), position);
        }
    }
    ReadTemplateSectionEnd<FormatException>(in);
}

void TemplateNodeCoords::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "TEMPLATENODECOORDS");
    HouseFormat::WriteLine(out, "{");
    HouseFormat::WriteLine(out, "VERSION: 2");
    Line("NUM_FRONTS:").Add(fronts.Count()).WriteTo(out);
    Line("TOLERANCE:").AddReal(tolerance).WriteTo(out);
    for (int f = 0; f < fronts.Count(); ++f) {
        Line("FRONT:").Add(fronts[f].id).WriteTo(out);
        // This counts distinct stored ids. It can be smaller than the template's node list,
        // because Build drops repeats and nodes the model does not have.
        Line("NODES:").Add(fronts[f].coords.Count()).WriteTo(out);
        for (auto entry : fronts[f].coords)
            Line("").Add(entry.key).AddReal(entry.value.x).AddReal(entry.value.y).AddReal(entry.value.z).WriteTo(out);
    }
    HouseFormat::WriteLine(out, "}");
}

void TemplateNodeCoords::Build(const TemplateNodes& templates, const ZTools::FemModel& model)
{
    for (int f = 0; f < templates.fronts.Count(); ++f) {
        // A front is appended even if none of its nodes is found, so the new fronts follow the
        // order of the template's fronts.
        fronts.AppendDefault();
        FrontData& front = fronts[-1];
        front.id = templates.fronts[f].id;
        const List<int>& nodes = templates.fronts[f].nodes;
        for (int i = 0; i < nodes.Count(); ++i) {
            // Template lists may repeat an id, for instance where a closed front returns to its
            // start. An unknown id is never stored, so it is reported again at each repeat.
            if (front.coords.Contains(nodes[i]))
                continue;
            if (const ZTools::FemModel::Node* node = model.nodes.Find(nodes[i]))
                front.coords.Set(nodes[i], node->position);
            else
                std::cerr << "Unknown template node: " << nodes[i] << std::endl;
        }
    }
    const double shortest = model.MinEdgeLength();
    // A shortest edge of 0.2 gives a tolerance of 0.1. The small fallback keeps the tolerance
    // above zero when there is no edge to measure.
    tolerance = shortest > 0.0 ? 0.5 * shortest : 1e-15;
}

bool TemplateNodeCoords::Matches(int nodeId, const ZTools::Trivex& position) const
{
    for (int f = 0; f < fronts.Count(); ++f) {
        // The first front holding the node settles the answer, even if a later one stores a closer
        // position. With tolerance 0.1, an offset of (0.03, 0.04, 0) has length 0.05 and matches;
        // a length equal to the tolerance does too.
        if (const ZTools::Trivex* stored = fronts[f].coords.Find(nodeId))
            return (*stored - position).Length() <= tolerance;
    }
    return false;
}

} // namespace ZTools
