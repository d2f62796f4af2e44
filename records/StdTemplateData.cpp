#include "records/StdTemplateData.h"

#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

#include <stdexcept>

using ZTools::HouseFormat::Fail;
using ZTools::HouseFormat::Line;
using ZTools::HouseFormat::NextLine;
using ZTools::Dict;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

// Ids per line of a corner set (10, 9) and of a side set (9, 9, 9, 7).
const int kCornerLineSizes[] = {10, 9};
const int kSideLineSizes[] = {9, 9, 9, 7};

template <int N>
void WriteIdLines(std::ostream& out, const List<int>& ids, const int (&sizes)[N])
{
    int next = 0;
    for (int size : sizes) {
        // Four blanks, then a blank before each id: outside fracture codes read this layout.
        Line line("    ");
        for (int k = 0; k < size; ++k)
            line.Add(ids[next++]);
        line.WriteTo(out);
    }
}

template <int N>
void ReadIdLines(FileIterator& in, List<int>& ids, const int (&sizes)[N])
{
    for (int size : sizes) {
        NextLine<STFormatException>(in);
        for (int k = 0; k < size; ++k)
            ids.Append(ZTools::LeadingInt(in.Field(k)));
    }
}

void WriteNodeTable(std::ostream& out, const char* keyword, const Dict<int, Trivex>& table)
{
    Line(keyword).Add(table.Count()).WriteTo(out);
    for (const auto& entry : table) {
        Line line(" ");
        line.Add(entry.key);
        for (double value : {entry.value.x, entry.value.y, entry.value.z})
            line.Add(ZTools::GeneralText(value, 15, 22));
        line.WriteTo(out);
    }
}

void ReadNodeTable(FileIterator& in, Dict<int, Trivex>& table)
{
    const int count = ZTools::LeadingInt(in.Field(1));
    for (int i = 0; i < count; ++i) {
        NextLine<STFormatException>(in);
        const Trivex value(ZTools::LeadingDouble(in.Field(1)), ZTools::LeadingDouble(in.Field(2)),
                           ZTools::LeadingDouble(in.Field(3)));
        table.Set(ZTools::LeadingInt(in.Field(0)), value);
    }
}

void ExpectTemplateKeyword(FileIterator& in, const char* keyword)
{
    NextLine<STFormatException>(in);
    if (in.Field(0) != keyword)
        Fail<STFormatException>(in);
}

// Element tables of a segment: wedges (sectors 0-7) take three entries of each
// list, bricks (8-15) four, placed at fixed positions of the 20-node brick.
const int kWedgeCorner[8][3] = {{0, 1, 3},  {0, 3, 5},  {0, 5, 7},   {0, 7, 9},
                                {0, 9, 11}, {0, 11, 13}, {0, 13, 15}, {0, 15, 17}};
const int kWedgeSide[8][3] = {{0, 2, 4},    {4, 6, 8},    {8, 10, 12},  {12, 14, 16},
                              {16, 18, 20}, {20, 22, 24}, {24, 26, 28}, {28, 30, 32}};
const int kBrickCorner[8][4] = {{1, 2, 4, 3},     {3, 4, 6, 5},     {5, 6, 8, 7},     {7, 8, 10, 9},
                                {9, 10, 12, 11},  {11, 12, 14, 13}, {13, 14, 16, 15}, {15, 16, 18, 17}};
const int kBrickSide[8][4] = {{1, 3, 5, 2},     {5, 7, 9, 6},     {9, 11, 13, 10},  {13, 15, 17, 14},
                              {17, 19, 21, 18}, {21, 23, 25, 22}, {25, 27, 29, 26}, {29, 31, 33, 30}};
const int kBrickCornerA[4] = {1, 5, 7, 3};
const int kBrickCornerB[4] = {0, 4, 6, 2};
const int kBrickSideA[4] = {17, 15, 19, 13};
const int kBrickSideB[4] = {16, 14, 18, 12};
const int kBrickCornerMid[4] = {8, 10, 11, 9};

} // namespace

void StdTemplateData::CheckSets() const
{
    if (side_sets.Count() < corner_sets.Count() || closed.Count() < corner_sets.Count())
        throw ZTools::ArgumentError("standard template data: a front lacks its side sets or closed flag");
    for (int i = 0; i < corner_sets.Count(); ++i) {
        for (const List<int>& set : corner_sets[i])
            if (set.Count() < CORNER_SET_SIZE)
                throw ZTools::ArgumentError("standard template data: a corner set has fewer than 19 node ids");
        for (const List<int>& set : side_sets[i])
            if (set.Count() < SIDE_SET_SIZE)
                throw ZTools::ArgumentError("standard template data: a side set has fewer than 34 node ids");
    }
}

void StdTemplateData::Write(std::ostream& out) const
{
    CheckSets();
    HouseFormat::WriteLine(out, "STD_TEMPLATE_DATA");
    HouseFormat::WriteLine(out, "{");
    HouseFormat::WriteLine(out, "VERSION: 1");
    Line("NUM_FRONTS:").Add(corner_sets.Count()).WriteTo(out);
    for (int i = 0; i < corner_sets.Count(); ++i) {
        const List<List<int>>& corners = corner_sets[i];
        const List<List<int>>& sides = side_sets[i];
        Line("CRACK_FRONT:").Add(i).Add(corners.Count()).Add(sides.Count()).Add(closed[i] ? "CLOSED" : "OPEN")
            .WriteTo(out);
        for (int j = 0; j < corners.Count(); ++j) {
            Line("  CORNER_SET:").Add(j).WriteTo(out);
            WriteIdLines(out, corners[j], kCornerLineSizes);
        }
        for (int k = 0; k < sides.Count(); ++k) {
            Line("  SIDE_SET:").Add(k).WriteTo(out);
            WriteIdLines(out, sides[k], kSideLineSizes);
        }
    }
    WriteNodeTable(out, "NODE_COORDS:", node_coords);
    if (node_disps.Count() > 0)
        WriteNodeTable(out, "NODE_DISP:", node_disps);
    HouseFormat::WriteLine(out, "}");
}

void StdTemplateData::Read(std::istream& stream)
{
    ZTools::ReadAllOrNothing(*this, [&stream](StdTemplateData& read) { read.ReadInPlace(stream); });
}

void StdTemplateData::ReadInPlace(std::istream& stream)
{
    corner_sets.Clear();
    side_sets.Clear();
    closed.Clear();
    node_coords.Clear();
    node_disps.Clear();
    FileIterator in(stream);
    ExpectTemplateKeyword(in, "STD_TEMPLATE_DATA");
    NextLine<STFormatException>(in);   // the opening line
    ExpectTemplateKeyword(in, "VERSION:");
    if (ZTools::LeadingDouble(in.Field(1)) != 1.0)
        Fail<STVersionException>(in);
    ExpectTemplateKeyword(in, "NUM_FRONTS:");
    const int fronts = ZTools::LeadingInt(in.Field(1));
    for (int i = 0; i < fronts; ++i) {
        corner_sets.AppendDefault();
        side_sets.AppendDefault();
        ExpectTemplateKeyword(in, "CRACK_FRONT:");
        const int cornerCount = ZTools::LeadingInt(in.Field(2));
        const int sideCount = ZTools::LeadingInt(in.Field(3));
        const String& state = in.Field(4);
        if (state != "CLOSED" && state != "OPEN")
            Fail<STFormatException>(in);
        closed.Append(state == "CLOSED");
        for (int j = 0; j < cornerCount; ++j) {
            corner_sets[-1].AppendDefault();
            ExpectTemplateKeyword(in, "CORNER_SET:");
            ReadIdLines(in, corner_sets[-1][-1], kCornerLineSizes);
        }
        for (int k = 0; k < sideCount; ++k) {
            side_sets[-1].AppendDefault();
            ExpectTemplateKeyword(in, "SIDE_SET:");
            ReadIdLines(in, side_sets[-1][-1], kSideLineSizes);
        }
    }
    ExpectTemplateKeyword(in, "NODE_COORDS:");
    ReadNodeTable(in, node_coords);
    NextLine<STFormatException>(in);
    if (in.Field(0) == "NODE_DISP:") {
        ReadNodeTable(in, node_disps);
        NextLine<STFormatException>(in);
    }
    if (in.Field(0) != "}")
        Fail<STFormatException>(in);
}

StdTemplateSector::StdTemplateSector(const List<int>& corner_a, const List<int>& corner_b,
                                     const List<int>& corner_mid, const List<int>& side_a, const List<int>& side_b,
                                     const Dict<int, Trivex>& node_coords, const Dict<int, Trivex>& node_disps)
    : corner_a(corner_a), corner_b(corner_b), corner_mid(corner_mid), side_a(side_a), side_b(side_b),
      node_coords(node_coords), node_disps(node_disps)
{
}

void StdTemplateSector::ElementNodes(int a, List<int>& nodes) const
{
    if (a < 0 || a >= SECTOR_COUNT)
        throw ZTools::LookupError("template sector number must be 0 to 15");
    for (const List<int>* corner : {&corner_a, &corner_b, &corner_mid})
        if (corner->Count() < StdTemplateData::CORNER_SET_SIZE)
            throw ZTools::ArgumentError("template sector: a corner list has fewer than 19 node ids");
    for (const List<int>* side : {&side_a, &side_b})
        if (side->Count() < StdTemplateData::SIDE_SET_SIZE)
            throw ZTools::ArgumentError("template sector: a side list has fewer than 34 node ids");

    nodes.Clear();
    if (a < 8) {
        const List<int>* lists[] = {&corner_a, &corner_b, &side_a, &side_b, &corner_mid};
        const int (*tables[])[3] = {kWedgeCorner, kWedgeCorner, kWedgeSide, kWedgeSide, kWedgeCorner};
        for (int list = 0; list < 5; ++list)
            for (int k = 0; k < 3; ++k)
                nodes.Append((*lists[list])[tables[list][a][k]]);
        return;
    }
    const int r = a - 8;
    for (int k = 0; k < 20; ++k)
        nodes.Append(-1);
    for (int k = 0; k < 4; ++k) {
        nodes[kBrickCornerA[k]] = corner_a[kBrickCorner[r][k]];
        nodes[kBrickCornerB[k]] = corner_b[kBrickCorner[r][k]];
        nodes[kBrickSideA[k]] = side_a[kBrickSide[r][k]];
        nodes[kBrickSideB[k]] = side_b[kBrickSide[r][k]];
        nodes[kBrickCornerMid[k]] = corner_mid[kBrickCorner[r][k]];
    }
}

void StdTemplateSector::ElementCoords(int a, List<Trivex>& points) const
{
    List<int> nodes;
    ElementNodes(a, nodes);
    points.Clear();
    for (int node : nodes)
        points.Append(node_coords.Get(node));
}

void StdTemplateSector::ElementDisps(int a, List<Trivex>& disps) const
{
    List<int> nodes;
    ElementNodes(a, nodes);
    disps.Clear();
    for (int node : nodes)
        disps.Append(node_disps.Get(node));
}

} // namespace ZTools
