/*
 * Reads a faceted surface from ASCII or binary STL into a finite element model. DetectStlFormat
 * tells the two forms apart; either reader then gives each corner a new id as it comes, collects
 * the facets, and calls MergeVertices and BuildModel in that order. STL repeats a corner's
 * coordinates in each facet that touches it, so the welding is what joins neighbouring facets. The
 * model is first touched in BuildModel, so a fault found while reading leaves it as it was.
 */
#include "solvers/stl/StlSurfaceReader.h"
#include "base/FileIterator.h"
#include "base/KdTree3D.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ZTools {

namespace {

// A fault of the binary file as a whole: it has no lines to name.
[[noreturn]] void Fail(const String& path, const String& what)
{
    throw FileIterator::NumValuesExc(String(), path, 0, what);
}

[[noreturn]] void FailAt(const FileIterator& lines, const String& what)
{
    throw FileIterator::NumValuesExc(String(lines.Line()), lines.Name(), lines.LineNumber(), what);
}

double Coordinate(FileIterator& lines, int index)
{
    double value = 0.0;
    // Infinity and not-a-number are refused even if they parse, since the distances that drive the
    // welding could not be compared.
    if (!ParseDouble(lines.Field(index).CStr(), value) || !std::isfinite(value))
        FailAt(lines, "a corner coordinate is not a number");
    return value;
}

std::uint32_t LittleEndian32(const unsigned char* bytes)
{
    // Widening each byte first keeps the shift by 24 out of an int's sign bit. Bytes 0C 00 00 00
    // give 12 on any host.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

float LittleEndianFloat(const unsigned char* bytes)
{
    const std::uint32_t bits = LittleEndian32(bytes);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <class Value>
List<int> SortedKeys(const Dict<int, Value>& table)
{
    List<int> keys;
    for (const auto entry : table)
        keys.Append(entry.key);
    // Compared rather than subtracted, as a - b could overflow.
    keys.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
    return keys;
}

} // namespace

bool DetectStlFormat(const String& path)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in)
        return false;
    unsigned char header[84] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const std::streamsize got = in.gcount();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path.CStr(), error);
    // The size is tested before the text because a binary header may itself begin with "solid".
    // For 12 facets it must be 84 + 600 = 684 bytes. The count is widened because 50 times it
    // outgrows 32 bits above 85,899,345 facets.
    if (!error && got == 84 && size == 84 + 50 * static_cast<std::uintmax_t>(LittleEndian32(header + 80)))
        return false;
    if (got < 5)
        return false;
    char start[6] = {};
    for (int i = 0; i < 5; ++i)
        start[i] = static_cast<char>(std::tolower(header[i]));
    return std::strcmp(start, "solid") == 0;
}

StlSurfaceReader::StlSurfaceReader(FemModel& model) : model(model) {}

void StlSurfaceReader::AddFacet(const List<int>& corners, const FileIterator& lines)
{
    if (corners.Count() < 3 || corners.Count() > 4)
        FailAt(lines, String::Format("a facet of %d corners", corners.Count()));
    facets.Set(nextFacetId++, corners);
}

void StlSurfaceReader::ReadAscii(std::istream& in, const String& path)
{
    FileIterator lines(in, path);
    for (lines.Next(); lines.More(); lines.Next()) {
        // Lines outside facet blocks are passed over, "solid" and "endsolid" included, so several
        // solids end up in one surface.
        if (lines.Field(0).Upper() != "FACET")
            continue;
        List<int> corners;
        bool inLoop = false;
        bool looped = false;
        for (;;) {
            lines.Next();
            if (!lines.More())
                FailAt(lines, "the input ends inside a facet");
            const String word = lines.Field(0).Upper();
            if (word == "ENDFACET")
                break;
            if (word == "OUTER") {
                if (lines.Field(1).Upper() == "LOOP") {
                    // Forgets corners met before the loop. Their entries in vertices stay until
                    // MergeVertices keeps only the used ones.
                    corners.Clear();
                    inLoop = true;
                }
            } else if (word == "ENDLOOP") {
                // Each closed loop becomes a facet of its own; an "endloop" with no open loop is
                // passed over.
                if (inLoop) {
                    AddFacet(corners, lines);
                    looped = true;
                }
                inLoop = false;
            } else if (word == "VERTEX") {
                const Trivex corner(Coordinate(lines, 1), Coordinate(lines, 2), Coordinate(lines, 3));
                vertices.Set(nextVertexId, corner);
                corners.Append(nextVertexId++);
            }
        }
        if (!looped)
            FailAt(lines, "a facet without a closed loop of corners");
    }
    MergeVertices();
    BuildModel();
}

void StlSurfaceReader::ReadBinary(const String& path)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in)
        Fail(path, "cannot be opened");
    unsigned char header[84] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != 84)
        Fail(path, "shorter than an STL header");
    const std::uint32_t count = LittleEndian32(header + 80);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path.CStr(), error);
    // Extra bytes after the last facet are accepted here, though DetectStlFormat asks for the
    // exact size.
    if (error || size < 84 + 50 * static_cast<std::uintmax_t>(count))
        Fail(path, String::Format("shorter than its %u facets need", count));
    unsigned char facet[50];
    for (std::uint32_t k = 0; k < count; ++k) {
        in.read(reinterpret_cast<char*>(facet), sizeof facet);
        if (in.gcount() != 50)
            Fail(path, String::Format("facet %u cannot be read", k + 1));
        List<int> corners;
        for (int c = 0; c < 3; ++c) {
            // Bytes 0 to 11 hold the normal, which is not used. Corner c = 2 starts at byte 36,
            // and bytes 48 and 49 are ignored.
            const unsigned char* p = facet + 12 + 12 * c;
            const Trivex corner(LittleEndianFloat(p), LittleEndianFloat(p + 4), LittleEndianFloat(p + 8));
            if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
                Fail(path, String::Format("facet %u has a corner that is not a number", k + 1));
            vertices.Set(nextVertexId, corner);
            corners.Append(nextVertexId++);
        }
        facets.Set(nextFacetId++, corners);
    }
    MergeVertices();
    BuildModel();
}

void StlSurfaceReader::MergeVertices()
{
    double shortest = 1e15;
    for (const auto entry : facets) {
        const List<int>& corners = entry.value;
        for (int i = 0; i < corners.Count(); ++i) {
            const Trivex& a = vertices.Get(corners[i]);
            const Trivex& b = vertices.Get(corners[(i + 1) % corners.Count()]);
            shortest = std::min(shortest, Distance(a, b));
        }
    }
    // A hundredth of the shortest edge keeps the two ends of an edge from welding together: they
    // lie at least 100 tolerances apart, and a corner moves by less than one.
    mergeTolerance = shortest / 100.0;

    List<Trivex> points;
    List<int> ids;
    for (const auto entry : vertices) {
        points.Append(entry.value);
        ids.Append(entry.key);
    }
    // points and ids run in step, so the tree can answer with vertex ids. An empty list has no
    // first element to point to, hence the null.
    const KdTree3D tree(points.Count(), points.Count() ? &points[0] : nullptr, ids.Count() ? &ids[0] : nullptr);
    const Trivex reach(mergeTolerance, mergeTolerance, mergeTolerance);
    Dict<int, int> welded;
    Dict<int, List<int>> weldedFacets;
    for (const auto entry : facets) {
        List<int> corners;
        for (int id : entry.value) {
            if (const int* known = welded.Find(id)) {
                corners.Append(*known);
                continue;
            }
            const Trivex& p = vertices.Get(id);
            int smallest = id;
            for (int near : tree.FindNear(p - reach, p + reach)) {
                // The search box reaches beyond the tolerance at its corners, so the distance is
                // checked too. At tolerance 0.1 a corner off by (0.09, 0.09, 0) is in the box but
                // 0.127 away, and stays apart.
                if (near < smallest && Distance(vertices.Get(near), p) < mergeTolerance)
                    smallest = near;
            }
            welded.Set(id, smallest);
            corners.Append(smallest);
        }
        weldedFacets.Set(entry.key, corners);
    }

    // Facets with the same corners, in any order: the first met stays.
    Dict<Fem::Face, int> seen;
    facets.Clear();
    // Ascending ids make the first met the first read, whatever order the table iterates in. A
    // dropped facet leaves a gap in the ids.
    for (int facetId : SortedKeys(weldedFacets)) {
        const List<int>& corners = weldedFacets.Get(facetId);
        const Fem::Face key(corners.Count(), corners, 0);
        if (seen.Contains(key))
            continue;
        seen.Set(key, facetId);
        facets.Set(facetId, corners);
    }

    Dict<int, Trivex> used;
    for (const auto entry : facets) {
        for (int id : entry.value)
            used.Set(id, vertices.Get(id));
    }
    vertices = used;
}

// Node and element ids are the vertex and facet ids, gaps included. Nodes go in before the
// elements that refer to them.
void StlSurfaceReader::BuildModel()
{
    for (int id : SortedKeys(vertices))
        model.AddNode(id, vertices.Get(id), 0);
    for (int id : SortedKeys(facets)) {
        const List<int>& corners = facets.Get(id);
        model.AddElem(id, 1, corners.Count() == 4 ? FemModel::ElemSurfQuad4 : FemModel::ElemSurfTri3, corners);
    }
}

// Faults leave as exceptions, so a call that returns gives true.
bool ReadStlFile(std::istream& in, FemModel& model, const String& path)
{
    StlSurfaceReader reader(model);
    reader.ReadAscii(in, path);
    return true;
}

bool ReadStlBinaryFile(std::istream& /*in*/, FemModel& model, const String& path)
{
    StlSurfaceReader reader(model);
    reader.ReadBinary(path);
    return true;
}

} // namespace ZTools
