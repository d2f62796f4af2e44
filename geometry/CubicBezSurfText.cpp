/*
 * Turns a triangular cubic patch into text and back, and writes outline segments, triangles and a
 * label computed from it. Write and Read are a pair: a keyword line, one line of three coordinates
 * per control point, then a closing line, so a change to one must be matched in the other. The
 * remaining writers take positions from Evaluate at parameters within the triangle where both are
 * non-negative and sum to at most 1.
 */
#include "geometry/CubicBezSurf.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>

namespace ZTools {

namespace {

// A control point coordinate; text that is not a whole number is reported
// like a missing one, with the line it stands on.
double ReadCoordinate(FileIterator& in, int field)
{
    double value = 0.0;
    if (!ParseDouble(in.Field(field), value))
        throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber(),
                                         "a control point coordinate that is not a number");
    return value;
}

void WritePoint(std::ostream& out, const Trivex& p)
{
    out << GeneralText(p.x, 15) << ' ';
    out << GeneralText(p.y, 15) << ' ';
    out << GeneralText(p.z, 15);
}

} // namespace

void CubicBezSurf::Write(std::ostream& out) const
{
    out << "BEZ_SURF (\n";
    for (const Trivex& p : controlPoints) {
        for (int axis = 0; axis < 3; ++axis)
            out << ' ' << GeneralText(p[axis], 17, 24);
        out << '\n';
    }
    out << ")\n";
}

bool CubicBezSurf::Read(FileIterator& in)
{
    in.Next();
    if (std::strcmp(in.Field(0), "BEZ_SURF") != 0) {
        std::cerr << "Error reading CubicBezSurf" << std::endl;
        return false;
    }
    // All ten points first: a short block leaves the patch as it was.
    decltype(controlPoints) read;
    for (Trivex& p : read) {
        in.Next();
        // Separate statements fix the reading order, so the leftmost bad field is the one
        // reported; constructor arguments could be evaluated in any order.
        double x = ReadCoordinate(in, 0);
        double y = ReadCoordinate(in, 1);
        double z = ReadCoordinate(in, 2);
        p = Trivex(x, y, z);
    }
    // Reset only after the loop, so an exception from ReadCoordinate leaves samples as untouched
    // as the points.
    samples.reset();
    std::copy(std::begin(read), std::end(read), std::begin(controlPoints));
    in.Next(); // the closing ")"
    return true;
}

void CubicBezSurf::WriteSamples(std::ostream& out, int n) const
{
    // The three pairs follow the three sides of the parameter triangle. For n = 4 and i = 1 the
    // third runs from (0.75, 0.25) to (0.5, 0.5). Each b equals the next a exactly, so consecutive
    // segments join.
    for (int i = 0; i < n; ++i) {
        double a = double(i) / n;
        double b = double(i + 1) / n;
        const Trivex segments[3][2] = {{Evaluate(a, 0.0), Evaluate(b, 0.0)},
                                       {Evaluate(0.0, a), Evaluate(0.0, b)},
                                       {Evaluate(1.0 - a, a), Evaluate(1.0 - b, b)}};
        for (const auto& segment : segments) {
            out << "e";
            for (const Trivex& p : segment)
                for (int axis = 0; axis < 3; ++axis)
                    out << ' ' << GeneralText(p[axis], 15, 22);
            out << std::endl;
        }
    }
}

void CubicBezSurf::WriteTriangles(std::ostream& out, int n, const Trivex& colour,
                                  bool withColour) const
{
    // n counts points per side, and a single point would make the divisor n - 1 zero.
    if (n < 2)
        return;
    auto gridPoint = [&](int row, int column) {
        return Evaluate(double(column) / (n - 1), double(row) / (n - 1));
    };
    auto writeTriangle = [&](const Trivex& a, const Trivex& b, const Trivex& c) {
        out << "p 3 ";
        WritePoint(out, a);
        out << ' ';
        WritePoint(out, b);
        out << ' ';
        WritePoint(out, c);
        if (withColour) {
            out << ' ';
            WritePoint(out, colour);
        }
        out << std::endl;
    };
    // Triangles are written in two passes: first those with their base on row i, then the inverted
    // ones between them, wound the same way in parameter space. For n = 4 that is 6 + 3 = 9
    // triangles.
    for (int i = 0; i <= n - 2; ++i)
        for (int j = 0; j <= n - 2 - i; ++j)
            writeTriangle(gridPoint(i, j), gridPoint(i, j + 1), gridPoint(i + 1, j));
    for (int i = 0; i <= n - 2; ++i)
        for (int j = 1; j <= n - 2 - i; ++j)
            writeTriangle(gridPoint(i, j), gridPoint(i + 1, j), gridPoint(i + 1, j - 1));
}

void CubicBezSurf::WriteLabel(std::ostream& out, const char* text) const
{
    Trivex centre = Evaluate(0.3333, 0.3333);
    out << "t " << centre.x << ' ' << centre.y << ' ' << centre.z << ' ' << text << std::endl;
}

} // namespace ZTools
