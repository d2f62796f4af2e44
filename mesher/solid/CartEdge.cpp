/*
 * Evaluates, projects onto, writes and reads the curve of a face side, choosing the cubic or the
 * B-spline by isBezier. Write and Read mirror each other: a keyword line names the kind, then the
 * curve's data follow. Coordinates go through locale-independent conversions in both directions.
 */
#include "mesher/solid/CartEdge.h"

#include "base/FileIterator.h"
#include "mesher/frontend/MesherStreams.h"

#include <charconv>
#include <cstring>
#include <ostream>
#include <system_error>

namespace Msh3D {

using ZTools::FileIterator;
using ZTools::Trivex;

namespace {

// One coordinate as " %24.17g", independent of the locale.
void WriteCartCoordinate(std::ostream& out, double value)
{
    // The longest result of 17 digits has 24 characters, as in -1.7976931348623157e+308, so the
    // buffer has room to spare. 17 digits bring the same double back on reading.
    char text[40];
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
    const int length = static_cast<int>(end - text);
    out << ' ';
    // A value of 0.5 takes 3 characters and gets 21 blanks here, after the separating one.
    for (int pad = length; pad < 24; ++pad)
        out << ' ';
    out.write(text, length);
}

double ReadCartCoordinate(FileIterator& in, int field)
{
    const char* text = in.Field(field);
    // from_chars does not accept a leading plus sign.
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    double value = 0.0;
    const auto result = std::from_chars(text, end, value);
    // The whole field must be used up, so "1.5x" is refused although 1.5 could be read from it.
    if (result.ec != std::errc() || result.ptr != end)
        throw FileIterator::NumValuesExc(ZTools::String(in.Line()), in.Name(), in.LineNumber(),
                                         "a coordinate that is not a number");
    return value;
}

} // namespace

double CartEdge::NearestParameter(const Trivex& x, bool extend) const
{
    double t = 0.0;
    if (isBezier) {
        Trivex foot;
        double distance = 0.0;
        // A Bezier side ignores extend; the foot point and distance are not passed on.
        bezier.ProjectPoint(x, foot, t, distance);
    } else {
        spline.ClosestPoint(x, t, extend, 1e-7);
    }
    return t;
}

Trivex CartEdge::Evaluate(double t) const
{
    return isBezier ? bezier.Evaluate(t) : spline.Evaluate(t);
}

void CartEdge::Write(std::ostream& out) const
{
    if (!isBezier) {
        out << "CART_EDGE BSPL\n";
        spline.Write(out);
        return;
    }
    out << "CART_EDGE BEZ\n";
    for (const Trivex& p : bezier.controlPoints) {
        WriteCartCoordinate(out, p.x);
        WriteCartCoordinate(out, p.y);
        WriteCartCoordinate(out, p.z);
        out << '\n';
    }
}

void CartEdge::Read(FileIterator& in)
{
    in.Next();
    if (std::strcmp(in.Field(0), "CART_EDGE") != 0) {
        // Reading on after a wrong keyword would take the next block's lines
        // for this side's curve.
        MesherStream(MessageStream) << "error reading CART_EDGE" << std::endl;
        throw FileIterator::NumValuesExc(ZTools::String(in.Line()), in.Name(), in.LineNumber(), "CART_EDGE expected");
    }
    // A second field other than BEZ, or none, leads to the B-spline reader.
    if (in.Peek() >= 2 && std::strcmp(in.Field(1), "BEZ") == 0) {
        // The points go into a local curve first, so an exception at a later line leaves the side
        // as it was.
        ZTools::CubicBezCurve curve;
        for (Trivex& p : curve.controlPoints) {
            in.Next();
            const double x = ReadCartCoordinate(in, 0);
            const double y = ReadCartCoordinate(in, 1);
            const double z = ReadCartCoordinate(in, 2);
            p = Trivex(x, y, z);
        }
        isBezier = true;
        bezier = curve;
        return;
    }
    ZTools::BSpline3D curve;
    curve.Read(in);
    isBezier = false;
    spline = curve;
}

} // namespace Msh3D
