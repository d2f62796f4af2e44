/*
 * Exchanges crack geometry with text streams: the surface goes out as flat STL facets, and target
 * points for the fronts come in from either of two formats. Both functions report failure through
 * their result, and the reader also empties its dictionary then.
 */
#include "gui/dialogs/flaw/crackeditor/CrackEditorFiles.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "flaws/EditCrackGeom.h"
#include "growth/step/CrackPropagationData.h"

#include <istream>
#include <ostream>

namespace ZTools {

namespace {

/// One STL line; flushed so that a viewer reading the file meanwhile sees whole lines.
bool WriteLine(std::ostream& out, const String& line)
{
    out << line.CStr() << '\n';
    out.flush();
    // The stream's state is sticky, so an earlier failure also makes this false.
    return static_cast<bool>(out);
}

String Coordinates(const Trivex& p)
{
    return GeneralText(p.x, 6) + " " + GeneralText(p.y, 6) + " " + GeneralText(p.z, 6);
}

} // namespace

bool WriteCrackStl(const EditCrackGeom& model, std::ostream& out)
{
    if (!WriteLine(out, String("solid")))
        return false;
    for (const auto entry : model.faces) {
        const CubicBezSurf& patch = entry.value.patch;
        const Trivex p1 = patch.Evaluate(0.0, 1.0);
        const Trivex p2 = patch.Evaluate(0.0, 0.0);
        const Trivex p3 = patch.Evaluate(1.0, 0.0);
        // The normal follows the right-hand rule for the order p1, p2, p3: corners (0,1,0),
        // (0,0,0), (1,0,0) give (0,-1,0) x (1,-1,0) = (0,0,1). Reordering the vertices below
        // without this product would make the two disagree.
        const Trivex normal = (p2 - p1).Cross(p3 - p1).Normalized();
        // The chain stops at the first line that fails, so nothing more is written after an error.
        const bool written = WriteLine(out, String("  facet normal ") + Coordinates(normal)) &&
                             WriteLine(out, String("    outer loop ")) &&
                             WriteLine(out, String("      vertex ") + Coordinates(p1)) &&
                             WriteLine(out, String("      vertex ") + Coordinates(p2)) &&
                             WriteLine(out, String("      vertex ") + Coordinates(p3)) &&
                             WriteLine(out, String("    endloop ")) && WriteLine(out, String("  endfacet "));
        if (!written)
            return false;
    }
    return WriteLine(out, String("endsolid"));
}

bool ReadFrontAdvancePoints(std::istream& in, bool isCrackFrontFile, Dict<int, List<Trivex>>& frontPoints)
{
    if (isCrackFrontFile) {
        CrackPropagationData data;
        // A parse error arrives as an exception and is turned into the false result here, so
        // callers need no handler for it.
        try {
            FileIterator lines(in);
            data.Read(lines);
        } catch (const std::exception&) {
            frontPoints.Clear();
            return false;
        }
        frontPoints = data.fitPointMap.Count() > 0 ? data.fitPointMap : data.newPointMap;
        return true;
    }

    FileIterator lines(in);
    lines.Rewind();
    List<Trivex> points;
    for (lines.Next(); lines.More(); lines.Next()) {
        // One line without exactly three fields rejects the whole file, including the points
        // already collected.
        if (lines.Peek() != 3) {
            frontPoints.Clear();
            return false;
        }
        points.Append(Trivex(LeadingDouble(lines.Field(0).CStr()), LeadingDouble(lines.Field(1).CStr()),
                             LeadingDouble(lines.Field(2).CStr())));
    }
    // The points are stored only after the last line has passed; if the loop met no line, front 1
    // gets an empty list and the result is still true.
    frontPoints.Set(1, points);
    return true;
}

} // namespace ZTools
