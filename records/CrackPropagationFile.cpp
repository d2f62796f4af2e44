/*
 * Writes the last crack step as text in two blocks. The first gives, front by front, the old point
 * positions, the new ones from NewPointPosition and the fitted front; the second gives the kink
 * angles and the fitted extensions. Both blocks are built in memory, then handed to SaveFileWhole
 * in one piece, whose result is returned.
 */
#include "records/CrackGrowthData.h"

#include "base/NumberText.h"
#include "base/Platform.h"

#include <locale>
#include <sstream>
#include <string>

using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

constexpr double kPropagationPi = 3.141592653589793;

// A real of the crack propagation file: 15 significant digits right-aligned in 22 characters.
String PropagationField(double value)
{
    return ZTools::GeneralText(value, 15, 22);
}

// Four blanks, then three 22-character fields with a blank between: 72 characters when the numbers
// fit.
void WritePropagationPoint(std::ostream& out, const Trivex& p)
{
    out << "    " << PropagationField(p.x).CStr() << ' ' << PropagationField(p.y).CStr() << ' '
        << PropagationField(p.z).CStr() << '\n';
}

// Opens the brace only; the caller closes it after the last front.
void WritePropagationHeader(std::ostream& out, const char* name, int fronts)
{
    out << name << "\n{\nVERSION: 1\nNUM_CRACK_FRONTS: " << fronts << '\n';
}

} // namespace

bool CrackGrowthData::WritePropagation(const String& fileName) const
{
    static const List<CrackFront> noFronts;
    // Index -1 is the last step. With no steps the empty list stands in, so both blocks are still
    // written, with NUM_CRACK_FRONTS: 0.
    const List<CrackFront>& fronts = steps.Count() > 0 ? steps[-1].fronts : noFronts;
    const int last = steps.Count() - 1;

    std::ostringstream out;
    // Keeps digit grouping out of the counts whatever the global locale is: 12000 never becomes
    // 12,000.
    out.imbue(std::locale::classic());
    WritePropagationHeader(out, "CRACK_PROPAGATION", fronts.Count());
    for (int i = 0; i < fronts.Count(); ++i) {
        const CrackFront& front = fronts[i];
        out << "OLD_FRT_PTS: " << i << ' ' << front.points.Count() << '\n';
        for (const FrontPoint& point : front.points)
            WritePropagationPoint(out, point.Coord);
        out << "NEW_FRT_PTS: " << i << ' ' << front.points.Count() << '\n';
        for (int k = 0; k < front.points.Count(); ++k)
            WritePropagationPoint(out, NewPointPosition(last, i, k));
        out << "FIT_FRT_PTS: " << i << ' ' << front.fitFrt.Count() << '\n';
        for (const Trivex& point : front.fitFrt)
            WritePropagationPoint(out, point);
    }
    out << "}\n";

    WritePropagationHeader(out, "CRACK_FRONT_KINK_ANGLE_EXTENSION", fronts.Count());
    for (int i = 0; i < fronts.Count(); ++i) {
        const CrackFront& front = fronts[i];
        out << "KINK_ANGLES: " << i << ' ' << front.points.Count() << '\n';
        // KAng is in radians, the file in degrees: 0.7853981633974483 is written as 45.
        for (const FrontPoint& point : front.points)
            out << PropagationField(point.KAng * 180.0 / kPropagationPi).CStr() << '\n';
        out << "EXTENSION: " << i << ' ' << front.fitExt.Count() << '\n';
        for (double extension : front.fitExt)
            out << PropagationField(extension).CStr() << '\n';
    }
    out << "}\n";

    // A failed write never leaves a half-written file behind.
    const std::string bytes = out.str();
    return ZTools::Platform::SaveFileWhole(fileName, bytes.data(), bytes.size());
}

} // namespace ZTools
