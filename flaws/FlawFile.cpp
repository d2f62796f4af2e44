// The FLAWSURF section: a flaw file of its own and a section of the model database.
#include "flaws/FlawGeometry.h"

#include "base/NumberText.h"
#include "records/HouseFormat.h"

#include <climits>
#include <cmath>

namespace ZTools {

using ZTools::HouseFormat::Line;

namespace {

// The version Write puts out and the newest one read. ReadFlawSurf also compares with it to choose
// the old front layout, so raising it would send version 6 files to ReadOldFronts unless that test
// is changed with it.
constexpr int kFlawFileVersion = 6;
constexpr int kFlawDigits = 15;
// Layout only: the reader counts ids, not lines, so another value stays readable. A front of 23
// ids takes lines of 10, 10 and 3.
constexpr int kIdsPerLine = 10;

// Being noreturn, it lets the callers go on below a failed check without an else or a return.
[[noreturn]] void ThrowFlawFormat(const FileIterator& in, const char* what)
{
    HouseFormat::ThrowSectionError<FlawGeometry::FormatException>(in, "FLAWSURF", what);
}

// The loops below have no end-of-input test of their own; stopping at a section that is cut short
// is left to this call.
void NextFlawLine(FileIterator& in)
{
    HouseFormat::NextSectionLine<FlawGeometry::FormatException>(in, "FLAWSURF");
}

/// Steps one line that must start with the keyword.
void ExpectFlawKeyword(FileIterator& in, const char* keyword)
{
    NextFlawLine(in);
    if (in.Field(0) != keyword)
        ThrowFlawFormat(in, String::Format("\"%s\" expected", keyword));
}

Trivex ReadFlawPoint(FileIterator& in)
{
    NextFlawLine(in);
    return Trivex(LeadingDouble(in.Field(0)), LeadingDouble(in.Field(1)), LeadingDouble(in.Field(2)));
}

/// Reads id lines until the list holds at least `count` ids.
void ReadFlawIds(FileIterator& in, int count, List<int>& ids)
{
    // Whole lines are taken, with Peek() as the number of fields on the current line, so a last
    // line that holds more ids than needed adds them all. A count of 0 reads no line, which fits
    // Write, as it puts out no id line for an empty front.
    while (ids.Count() < count) {
        NextFlawLine(in);
        for (int i = 0; i < in.Peek(); ++i)
            ids.Append(LeadingInt(in.Field(i)));
    }
}

void SkipFlawLines(FileIterator& in, int count)
{
    for (int i = 0; i < count; ++i)
        NextFlawLine(in);
}

// Takes four lines, the control points in the order WriteFlawCurve puts them out.
CubicBezCurve ReadFlawCurve(FileIterator& in)
{
    Trivex points[4];
    for (Trivex& point : points)
        point = ReadFlawPoint(in);
    return CubicBezCurve(points[0], points[1], points[2], points[3], false);
}

/// The segments of the last front-geometry list that a FRONT_LOCX or
/// FRONT_DRAFT_ANGLE block of `count` segments fills.
List<FrontGeomSegment>& LastSegments(FlawGeometry& flaw, FileIterator& in, int count)
{
    if (flaw.frontGeometry.Count() == 0)
        ThrowFlawFormat(in, "no \"FRONT_GEOM:\" block before this one");
    // Index -1 is the last list, the one the latest FRONT_GEOM: block appended, so a block of
    // local x curves or draft angles has to follow the geometry it belongs to.
    List<FrontGeomSegment>& segments = flaw.frontGeometry[-1];
    // Fewer segments are accepted and leave the rest as they were: after a geometry block of 3, a
    // count of 2 fills segments 0 and 1, and a count of 4 is refused before any is written.
    if (count > segments.Count())
        ThrowFlawFormat(in, "more segments than the \"FRONT_GEOM:\" block");
    return segments;
}

/// One optional block; FormatException for an unknown keyword.
void ReadOptionalBlock(FlawGeometry& flaw, FileIterator& in)
{
    const String keyword = in.Field(0);
    if (keyword == "FRONT_GEOM:") {
        const int count = LeadingInt(in.Field(1));
        // List f of frontGeometry belongs to front f, so blocks are matched to fronts by their
        // order alone. With two fronts a third block is refused, and a flaw without fronts can
        // have none.
        if (flaw.frontGeometry.Count() >= flaw.fronts.Count())
            ThrowFlawFormat(in, "more front geometry blocks than fronts");
        flaw.frontGeometry.Append(List<FrontGeomSegment>());
        for (int i = 0; i < count; ++i) {
            FrontGeomSegment segment;
            segment.curve = ReadFlawCurve(in);
            flaw.frontGeometry[-1].Append(segment);
        }
    } else if (keyword == "FRONT_LOCX:") {
        const int count = LeadingInt(in.Field(1));
        List<FrontGeomSegment>& segments = LastSegments(flaw, in, count);
        for (int i = 0; i < count; ++i)
            segments[i].localX = ReadFlawCurve(in);
    } else if (keyword == "FRONT_DRAFT_ANGLE:") {
        const int count = LeadingInt(in.Field(1));
        List<FrontGeomSegment>& segments = LastSegments(flaw, in, count);
        for (int i = 0; i < count; ++i) {
            NextFlawLine(in);
            FrontGeomSegment& segment = segments[i];
            // Four zero coefficients mean no draft angle, so the flag is derived from the numbers
            // rather than stored in the file.
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                segment.draftAngle[k] = LeadingDouble(in.Field(k));
                any = any || segment.draftAngle[k] != 0.0;
            }
            segment.hasDraftAngle = any;
        }
    } else if (keyword == "INT_FRONT_PTS:" || keyword == "TRIM_FRONT_PTS:" || keyword == "RETAINED_SURF_POINTS:") {
        // These blocks hold one line per counted item. They are stepped over and nothing of them
        // is kept, so Write cannot put them out again.
        SkipFlawLines(in, LeadingInt(in.Field(1)));
    } else if (keyword == "TRIM_FACETS:") {
        // A facet has the size of a patch record: the SURF: line, then one line of ids and ten of
        // control points, the 11 skipped here. A count of 2 therefore uses up 24 lines.
        const int count = LeadingInt(in.Field(1));
        for (int i = 0; i < count; ++i) {
            ExpectFlawKeyword(in, "SURF:");
            SkipFlawLines(in, 11);
        }
    } else if (keyword == "BIMATERIAL_FLAG:") {
        flaw.biMaterialFlag = true;
        flaw.biMaterialAngle = LeadingDouble(in.Field(1));
    } else if (keyword == "SYMMETRY_CRACK:") {
        flaw.symmetryFlag = true;
        // The surface name and type are taken only as a pair; a bare keyword, or one with a single
        // field after it, sets just the flag.
        if (in.Peek() > 2) {
            flaw.symmetrySurfName = in.Field(1);
            flaw.symmetrySurfType = in.Field(2) == "SURF_SET" ? 1 : 0;
        }
    } else if (keyword == "ANCHOR_NODES:") {
        // The file holds only node ids. The point and normal lists get a placeholder for each id
        // so that the three lists keep the same length and index.
        for (int i = 1; i < in.Peek(); ++i) {
            flaw.anchorNodes.Append(LeadingInt(in.Field(i)));
            flaw.anchorPoints.Append(Trivex());
            flaw.anchorNormals.Append(false);
        }
    } else {
        // A block's length follows from its keyword, so an unknown one cannot be stepped over and
        // ends the read.
        ThrowFlawFormat(in, "unknown keyword");
    }
}

/// Turns each front to run along the patch edge of its first two vertices,
/// unless the template is a notch template.
void OrientFronts(FlawGeometry& flaw)
{
    if (flaw.templateParams.TemplateType == TemplateParams::NotchTemplate)
        return;
    for (int f = 0; f < flaw.fronts.Count(); ++f) {
        List<int>& front = flaw.fronts[f];
        // The direction is judged from the first two ids, so a shorter front has none to correct.
        if (front.Count() < 2)
            continue;
        const int e = front[0], g = front[1];
        for (int p = 0; p < flaw.patches.Count(); ++p) {
            const int* ids = flaw.patches[p].vertexIds;
            int found = -1;
            // found is 1 when the patch runs from e to g and 0 when it runs from g to e. In a
            // patch (4, 7, 9), a front starting 7, 9 matches at j = 1 and is kept; one starting 9,
            // 7 matches at j = 2, where (2 + 2) % 3 is the corner of 7, and is reversed.
            for (int j = 0; j < 3; ++j) {
                if (ids[j] == e && ids[(j + 1) % 3] == g)
                    found = 1;
                else if (ids[j] == e && ids[(j + 2) % 3] == g)
                    found = 0;
            }
            if (found < 0)
                continue;
            if (found == 0)
                front.Reverse();
            // The first patch that has the edge decides. A front whose first edge lies on no patch
            // keeps its order.
            break;
        }
    }
}

void WriteFlawCurve(std::ostream& out, const CubicBezCurve& curve)
{
    for (const Trivex& point : curve.controlPoints)
        Line("    ").AddReal(point.x, kFlawDigits).AddReal(point.y, kFlawDigits).AddReal(point.z, kFlawDigits).WriteTo(out);
}

} // namespace

std::unique_ptr<FlawGeometry> FlawGeometry::ReadFile(std::istream& stream)
{
    FileIterator in(stream);
    return ReadFlawSurf(in);
}

// Reads the parts in the fixed order Write uses: version, patches, front count, kind, template and
// fronts, then the optional blocks up to the closing bracket. The steps after that need all of it,
// so they cannot move up. An exception on the way frees the half-read flaw.
std::unique_ptr<FlawGeometry> FlawGeometry::ReadFlawSurf(FileIterator& in)
{
    auto flaw = std::make_unique<FlawGeometry>();
    // An empty flaw file is no flaw: read as one, it would insert nothing.
    NextFlawLine(in);
    // The FLAWSURF line may already have been used up by the caller. Either way the current line
    // is now the opening bracket, and the next call steps on to VERSION:.
    if (in.Field(0) == "FLAWSURF")
        NextFlawLine(in);
    ExpectFlawKeyword(in, "VERSION:");
    const int version = LeadingInt(in.Field(1));
    // A version out of range has its own exception type, so a caller can tell it from a malformed
    // section.
    if (version < 1 || version > kFlawFileVersion) {
        throw VersionException(in.LineNumber(), String::Format("FLAWSURF line %d: version %d is not between 1 and %d",
                                                               in.LineNumber(), version, kFlawFileVersion));
    }

    ExpectFlawKeyword(in, "NUM_SURFS:");
    const int patchCount = LeadingInt(in.Field(1));
    for (int p = 0; p < patchCount; ++p) {
        // The number after SURF: is not read; patches are numbered by their order in the file.
        ExpectFlawKeyword(in, "SURF:");
        NextFlawLine(in);
        const int a = LeadingInt(in.Field(0)), b = LeadingInt(in.Field(1)), c = LeadingInt(in.Field(2));
        for (int id : {a, b, c}) {
            // The flaw numbers its next vertex one past the largest id.
            if (id < 0 || id == INT_MAX)
                ThrowFlawFormat(in, "vertex id out of range");
        }
        CubicBezSurf surface;
        for (Trivex& point : surface.controlPoints)
            point = ReadFlawPoint(in);
        flaw->AddPatch(a, b, c, surface);
    }

    ExpectFlawKeyword(in, "NUM_FRONTS:");
    const int frontCount = LeadingInt(in.Field(1));
    // Versions 1 and 2 have no DO_TEMPLATE: line and count as having the template.
    bool withTemplate = true;
    if (version >= 3) {
        ExpectFlawKeyword(in, "DO_TEMPLATE:");
        withTemplate = LeadingInt(in.Field(1)) != 0;
    }
    // Stays a crack for versions before 4, which have no FLAW_TYPE: line, and for a type other
    // than the two tested below.
    flaw->flawKind = Crack;
    if (version >= 4) {
        // Only the keyword is checked; its value has no effect.
        ExpectFlawKeyword(in, "RETAIN_FRT_PTS:");
        ExpectFlawKeyword(in, "FLAW_TYPE:");
        const String& type = in.Field(1);
        // A VOID that comes with a template is taken as a notch, since a void has no fronts to
        // carry one. Write gives a void DO_TEMPLATE: 0, so it comes back as a void.
        if (type == "NOTCH")
            flaw->flawKind = Notch;
        else if (type == "VOID")
            flaw->flawKind = withTemplate ? Notch : Void;
    }

    if (version < kFlawFileVersion) {
        ReadOldFronts(*flaw, in, version, frontCount, withTemplate);
    } else {
        if (withTemplate) {
            // The line is checked and then pushed back so that the parameters' own Read starts on
            // its keyword line.
            ExpectFlawKeyword(in, "TEMPLATE_PARAMS");
            in.PushBackLine();
            flaw->templateParams.Read(in);
        }
        for (int f = 0; f < frontCount; ++f) {
            ExpectFlawKeyword(in, "FRONT:");
            List<int> front;
            // Field 1 is the front's number and is passed over; field 2 is the count of its ids.
            ReadFlawIds(in, LeadingInt(in.Field(2)), front);
            flaw->fronts.Append(std::move(front));
        }
    }
    // A crack or notch without a template has fronts that carry none.
    if (!withTemplate)
        for (int f = 0; f < flaw->fronts.Count(); ++f)
            flaw->SetTemplateFront(f, false);

    // Each block reader stops on the last line of its block, so the step in the loop header lands
    // on the next keyword or on the bracket.
    for (NextFlawLine(in); in.Field(0) != ")"; NextFlawLine(in))
        ReadOptionalBlock(*flaw, in);

    // Without a template ReadOldFronts leaves a radius of 0, which any patch area would exceed,
    // hence the withTemplate test.
    if (version <= 4 && withTemplate && frontCount > 0) {
        const TemplateParams& params = flaw->templateParams;
        // Keeps Radii[0] from being read on an empty list; a notch uses its total radius and needs
        // no list.
        const bool hasRadius = flaw->flawKind == Notch || params.Radii.Count() > 0;
        // The square root of the mean patch area is compared as a length: a mean area of 4 gives
        // 2, which is refined for a radius of 0.5 and left alone for 3.
        const double radius = flaw->flawKind == Notch ? params.NotchTotalRadius : hasRadius ? params.Radii[0] : 0.0;
        // Old files held coarse patches; they are refined once to the radius.
        if (hasRadius && std::sqrt(flaw->MeanPatchArea()) > radius)
            flaw->Refine(false, Trivex());
    }
    // Comes after the refinement, which changes the patches, and before the segments are made,
    // since those follow the order of the front's ids.
    OrientFronts(*flaw);
    // Collecting clears the whole list first, so if two fronts came with one geometry block, both
    // are made anew from the patch edges.
    if (flaw->frontGeometry.Count() < flaw->fronts.Count())
        flaw->CollectFrontEdges();
    // AddPatch stores patches and raises nextVertexId but leaves the vertex table alone, so the
    // table is filled here from the patch corners.
    flaw->RebuildVertices();
    return flaw;
}

// Before version 6 each front carries its own parameters, while the flaw has one set. Radii are
// kept by index; for the other values a later front overwrites an earlier one.
void FlawGeometry::ReadOldFronts(FlawGeometry& flaw, FileIterator& in, int version, int frontCount,
                                 bool withTemplate)
{
    TemplateParams& params = flaw.templateParams;
    for (int f = 0; f < frontCount; ++f) {
        ExpectFlawKeyword(in, "FRONT:");
        List<int> front;
        ReadFlawIds(in, LeadingInt(in.Field(2)), front);
        flaw.fronts.Append(std::move(front));
        // Looks one line ahead. Without a template that line belongs to the next front or to the
        // optional blocks, so it is pushed back below.
        NextFlawLine(in);
        if (!withTemplate) {
            params.Radii.Clear();
            params.Radii.Append(0.0);
            params.RadiusType = TemplateParams::AbsoluteRadius;
            in.PushBackLine();
            continue;
        }
        if (in.Field(0) != "RADII:")
            ThrowFlawFormat(in, "\"RADII:\" expected");
        const int index = LeadingInt(in.Field(1));
        const int count = LeadingInt(in.Field(2));
        // The radius index names a front; any other would grow the list without bound.
        if (index < 0 || index >= frontCount)
            ThrowFlawFormat(in, "radius index outside the fronts");
        List<double> values;
        // Reads at least one line, even for a count of 0, because the middle value is taken below.
        do {
            NextFlawLine(in);
            for (int i = 0; i < in.Peek(); ++i)
                values.Append(LeadingDouble(in.Field(i)));
        } while (values.Count() < count);
        // Fills the gap up to the index with -1: index 2 on an empty list makes three entries and
        // then sets the last.
        while (params.Radii.Count() <= index)
            params.Radii.Append(-1.0);
        // One radius stands for the whole front, the middle one in file order, not by size: of 5
        // values the third, and of 4 also the third.
        params.Radii[index] = values[values.Count() / 2];
        params.RadiusType = TemplateParams::AbsoluteRadius;

        ExpectFlawKeyword(in, "TEMP_PAR:");
        // A short line leaves the parameters past its end as they were. Fields 1, 6, 7 and 9 are
        // passed over, and a version 1 line is used up to field 5.
        const int fields = in.Peek();
        if (fields > 2)
            params.ProgRatio = LeadingDouble(in.Field(2));
        if (fields > 3)
            params.NumRings = LeadingInt(in.Field(3));
        if (fields > 4)
            params.NumCirc = LeadingInt(in.Field(4));
        if (fields > 5)
            params.MaxAspect = LeadingDouble(in.Field(5));
        if (version > 1) {
            if (fields > 8)
                params.SimpleIntersect = LeadingInt(in.Field(8)) != 0;
            if (fields > 10)
                params.NotchRadius = LeadingDouble(in.Field(10));
            if (fields > 11)
                params.TetElems = LeadingInt(in.Field(11)) != 0;
        }
    }
}

// Writes the current version whatever version was read, in the order ReadFlawSurf expects, so a
// change here needs its match there.
void FlawGeometry::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "FLAWSURF");
    HouseFormat::WriteLine(out, "(");
    Line("VERSION:").Add(kFlawFileVersion).WriteTo(out);
    Line("NUM_SURFS:").Add(patches.Count()).WriteTo(out);
    for (int p = 0; p < patches.Count(); ++p) {
        Line("SURF:").Add(p).WriteTo(out);
        const int* ids = patches[p].vertexIds;
        Line("   ").Add(ids[0]).Add(ids[1]).Add(ids[2]).WriteTo(out);
        for (const Trivex& point : patches[p].surface.controlPoints)
            Line("   ").AddReal(point.x, kFlawDigits).AddReal(point.y, kFlawDigits).AddReal(point.z, kFlawDigits).WriteTo(out);
    }
    // A void (or a flaw of unknown kind, written as one) has no fronts.
    const bool withFronts = flawKind == Crack || flawKind == Notch;
    Line("NUM_FRONTS:").Add(withFronts ? fronts.Count() : 0).WriteTo(out);
    // A crack or notch none of whose fronts carries the crack-front template
    // is the file's flaw without a template: no template block follows.
    const bool withTemplate = withFronts && (fronts.Count() == 0 || TemplateFrontCount() > 0);
    Line("DO_TEMPLATE:").Add(withTemplate ? 1 : 0).WriteTo(out);
    // The reader requires this line but ignores its value, so a constant will do.
    HouseFormat::WriteLine(out, "RETAIN_FRT_PTS: 0");
    Line("FLAW_TYPE:").Add(flawKind == Crack ? "CRACK" : flawKind == Notch ? "NOTCH" : "VOID").WriteTo(out);
    if (withFronts) {
        if (withTemplate)
            templateParams.Write(out);
        for (int f = 0; f < fronts.Count(); ++f) {
            Line("FRONT:").Add(f).Add(fronts[f].Count()).WriteTo(out);
            for (int start = 0; start < fronts[f].Count(); start += kIdsPerLine) {
                Line ids("");
                for (int i = start; i < fronts[f].Count() && i < start + kIdsPerLine; ++i)
                    ids.Add(fronts[f][i]);
                ids.WriteTo(out);
            }
        }
        // Stops at the shorter of the two lists, because the reader refuses more geometry blocks
        // than fronts.
        for (int f = 0; f < fronts.Count() && f < frontGeometry.Count(); ++f) {
            const List<FrontGeomSegment>& segments = frontGeometry[f];
            Line("FRONT_GEOM:").Add(segments.Count()).WriteTo(out);
            for (int s = 0; s < segments.Count(); ++s)
                WriteFlawCurve(out, segments[s].curve);
            // Must follow this front's FRONT_GEOM: block and precede the next one, as the reader
            // attaches it to the last geometry list.
            Line("FRONT_LOCX:").Add(segments.Count()).WriteTo(out);
            for (int s = 0; s < segments.Count(); ++s)
                WriteFlawCurve(out, segments[s].localX);
            if (segments.Count() == 0 || !segments[0].hasDraftAngle)
                continue;
            Line("FRONT_DRAFT_ANGLE:").Add(segments.Count()).WriteTo(out);
            for (int s = 0; s < segments.Count(); ++s) {
                Line line("    ");
                for (double coefficient : segments[s].draftAngle)
                    line.AddReal(coefficient, kFlawDigits);
                line.WriteTo(out);
            }
        }
    }
    // The reader sets the flag from the keyword's presence, so nothing is written when it is off.
    if (biMaterialFlag)
        Line("BIMATERIAL_FLAG:").AddReal(biMaterialAngle, kFlawDigits).WriteTo(out);
    if (symmetryFlag)
        Line("SYMMETRY_CRACK:").Add(symmetrySurfName).Add(symmetrySurfType == 1 ? "SURF_SET" : "NODE_SET").WriteTo(out);
    if (anchorNodes.Count() > 0) {
        Line anchors("ANCHOR_NODES:");
        for (int i = 0; i < anchorNodes.Count(); ++i)
            anchors.Add(anchorNodes[i]);
        anchors.WriteTo(out);
    }
    // Ends the reader's loop over the optional blocks, so it has to stay the last line.
    HouseFormat::WriteLine(out, ")");
}

} // namespace ZTools
