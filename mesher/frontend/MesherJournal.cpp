#include "mesher/frontend/MesherJournal.h"

#include "base/NumberText.h"
#include "mesher/frontend/Flaw.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"

#include <charconv>
#include <cstring>
#include <string>

namespace Msh3D::MesherJournal {

using ZTools::Trivex;

namespace {

// Reals of the set-up and flaw records read back exactly; the parameter block
// keeps the shorter default form it has always had.
constexpr int kExactDigits = 17;
constexpr int kParamDigits = 6;

/// One journal line under construction, in place up to a length that holds
/// every node and element record: a region writes a million of them, and a
/// string on the heap for each took as long as formatting them.
class JournalLine {
public:
    explicit JournalLine(const char* tag) { Append(tag, std::strlen(tag)); }
    JournalLine& Int(int value)
    {
        // Straight into the line: an element's record has twenty-odd ids.
        constexpr std::size_t widest = 12; // the blank and "-2147483648"
        if (spilled.empty() && used + widest <= sizeof inPlace) {
            inPlace[used] = ' ';
            used = std::size_t(std::to_chars(inPlace + used + 1, inPlace + sizeof inPlace, value).ptr - inPlace);
            return *this;
        }
        char digits[16];
        digits[0] = ' ';
        const auto result = std::to_chars(digits + 1, digits + sizeof digits, value);
        Append(digits, std::size_t(result.ptr - digits));
        return *this;
    }
    JournalLine& Flag(bool value) { return Int(value ? 1 : 0); }
    JournalLine& Word(const char* word)
    {
        Append(" ", 1);
        Append(word, std::strlen(word));
        return *this;
    }
    JournalLine& Real(double value, int digits = kExactDigits)
    {
        // The text of GeneralText, formatted straight into the line: a node's
        // record has three reals.
        char number[ZTools::kNumberTextRoom + 1];
        number[0] = ' ';
        Append(number, std::size_t(ZTools::WriteGeneralText(number + 1, value, digits) - number));
        return *this;
    }
    JournalLine& Point(const Trivex& p) { return Real(p.x).Real(p.y).Real(p.z); }
    /// Writes the line and its end (no flush: a record flushes once).
    void WriteTo(std::ostream& out)
    {
        Append("\n", 1);
        if (spilled.empty())
            out.write(inPlace, std::streamsize(used));
        else
            out.write(spilled.data(), std::streamsize(spilled.size()));
    }

private:
    void Append(const char* text, std::size_t length)
    {
        if (spilled.empty() && used + length <= sizeof inPlace) {
            std::memcpy(inPlace + used, text, length);
            used += length;
            return;
        }
        if (spilled.empty())
            spilled.assign(inPlace, used);
        spilled.append(text, length);
    }

    char inPlace[256];
    std::size_t used = 0;
    std::string spilled;
};

/// A line of the values alone, separated by blanks.
void WriteRealsLine(std::ostream& out, const double* values, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            text += ' ';
        text += ZTools::GeneralText(values[k], kExactDigits).CStr();
    }
    out << text << '\n';
}

void WritePointLine(std::ostream& out, const Trivex& p)
{
    const double values[3] = {p.x, p.y, p.z};
    WriteRealsLine(out, values, 3);
}

const char* ShapeLetter(int shape)
{
    switch (shape) {
    case 0: return "T";
    case 1: return "P";
    case 2: return "W";
    case 3: return "B";
    default: return "?";
    }
}

/// Node slots an element of the shape and order lists.
int JournalNodeCount(int shape, int order)
{
    static const int linear[4] = {4, 5, 6, 8};
    static const int quadratic[4] = {10, 13, 15, 20};
    if (shape < 0 || shape > 3)
        return 20;
    return order == 0 ? linear[shape] : quadratic[shape];
}

void WriteParamInt(std::ostream& out, const char* name, int value)
{
    JournalLine(name).Int(value).WriteTo(out);
}

void WriteParamReal(std::ostream& out, const char* name, double value)
{
    JournalLine(name).Real(value, kParamDigits).WriteTo(out);
}

void WriteFlawFacets(std::ostream& out, const Flaw& flaw)
{
    for (const int id : flaw.FacetOrder) {
        const Flaw::FlawFacet& facet = flaw.Facets.Get(id);
        const ZTools::CubicBezSurf* patch = flaw.Patches.Find(id);
        JournalLine("FFAC:")
            .Int(facet.corners[0])
            .Int(facet.corners[1])
            .Int(facet.corners[2])
            .Flag(patch != nullptr)
            .WriteTo(out);
        if (!patch)
            continue;
        for (const Trivex& point : patch->controlPoints)
            WritePointLine(out, point);
    }
}

void WriteFlawCurves(std::ostream& out, const Flaw& flaw)
{
    for (const auto& entry : flaw.FrontCurves) {
        const ZTools::List<ZTools::FrontGeomSegment>& segments = entry.value;
        const bool withDraft = segments.Count() > 0 && segments[0].hasDraftAngle;
        JournalLine("NGEO:").Int(entry.key).Int(segments.Count()).Flag(withDraft).WriteTo(out);
        for (const ZTools::FrontGeomSegment& segment : segments) {
            for (const Trivex& point : segment.curve.controlPoints)
                WritePointLine(out, point);
            for (const Trivex& point : segment.localX.controlPoints)
                WritePointLine(out, point);
            if (!withDraft)
                continue;
            WriteRealsLine(out, segment.draftAngle, 4);
        }
    }
}

// One megabyte: the node and element records of a million-node region make
// some sixty, which the default buffer of a few kilobytes wrote in thousands
// of system calls.
constexpr std::size_t kFileBufferBytes = std::size_t(1) << 20;

} // namespace

JournalFile::JournalFile(const char* fileName) : buffer(std::make_unique<char[]>(kFileBufferBytes))
{
    // A file stream takes its buffer only before it opens.
    file.rdbuf()->pubsetbuf(buffer.get(), std::streamsize(kFileBufferBytes));
    file.open(fileName, std::ios::out | std::ios::trunc);
}

void WriteInts(std::ostream& out, const char* tag, std::initializer_list<int> values)
{
    JournalLine line(tag);
    for (const int value : values)
        line.Int(value);
    line.WriteTo(out);
    out.flush();
}

void WriteSymmetryFaces(std::ostream& out, const ZTools::List<int>& faceKeys)
{
    JournalLine("SYMS:").Int(faceKeys.Count()).WriteTo(out);
    std::string rest;
    for (int i = 0; i < faceKeys.Count(); ++i) {
        if (i % 10 == 0)
            rest += '\n';
        rest += ' ';
        rest += std::to_string(faceKeys[i]);
    }
    out << rest << '\n';
    out.flush();
}

void WriteNode(std::ostream& out, int id, const Trivex& position, bool retained)
{
    JournalLine("NODE:").Int(id).Point(position).Flag(retained).WriteTo(out);
}

void WriteElement(std::ostream& out, int id, int region, int shape, int order, const int (&nodes)[20])
{
    const int count = JournalNodeCount(shape, order);
    JournalLine("ELEM:").Int(id).Int(region).Word(ShapeLetter(shape)).Word(order == 0 ? "L" : "Q").Int(count).WriteTo(
        out);
    JournalLine nodeLine("   ");
    for (int i = 0; i < count; ++i)
        nodeLine.Int(nodes[i]);
    nodeLine.WriteTo(out);
}

void WriteBoundaryFace(std::ostream& out, int id, const ZTools::List<int>& corners, int regionA, int regionB,
                       bool retained)
{
    const bool quad = corners.Count() == 4;
    JournalLine("BFCT:")
        .Int(id)
        .Int(corners.Count())
        .Int(corners[0])
        .Int(corners[1])
        .Int(corners[2])
        .Int(quad ? corners[3] : -1)
        .Int(regionA)
        .Int(regionB)
        .Flag(retained)
        .WriteTo(out);
}

void WriteTemplateParams(std::ostream& out, const ZTools::TemplateParams& params)
{
    out << "TEMPLATE_PARAMS: " << '\n';
    params.Write(out);
    out.flush();
}

void WriteKinkAngle(std::ostream& out, double degrees)
{
    JournalLine("ATHS:").Real(degrees).WriteTo(out);
    out.flush();
}

void WritePlanarSeed(std::ostream& out, double degrees, int facets)
{
    JournalLine("PLNS:").Real(degrees).Int(facets).WriteTo(out);
    out.flush();
}

void WriteRefusal(std::ostream& out, const char* text)
{
    out << "FAIL: " << text << '\n';
    out.flush();
}

void WriteMeshCommand(std::ostream& out, int command)
{
    out << (command == 0 ? "MCMD: PYRAMID" : "MCMD: CONSTRAINT") << '\n';
    out.flush();
}

void WriteMeshParams(std::ostream& out, const MeshParams& params)
{
    out << "MSHP: START_PARAMS:" << '\n';
    WriteParamInt(out, "MSHP: MaxGenElems:", params.MaxGenElems);
    WriteParamReal(out, "MSHP: SurfMaxInternalCELRatio:", params.SurfMaxInternalCELRatio);
    WriteParamReal(out, "MSHP: SurfMeshDensityDeayRatio:", params.SurfMeshDensityDeayRatio);
    WriteParamReal(out, "MSHP: SurfCurvatureRefineFactor:", params.SurfCurvatureRefineFactor);
    WriteParamReal(out, "MSHP: SurfCurvatureRefineLimit:", params.SurfCurvatureRefineLimit);
    WriteParamReal(out, "MSHP: SurfCrackFrontDecayRatio:", params.SurfCrackFrontDecayRatio);
    WriteParamReal(out, "MSHP: VolOptimalSphereFactor:", params.VolOptimalSphereFactor);
    WriteParamReal(out, "MSHP: VolOptimalSizeFactor:", params.VolOptimalSizeFactor);
    WriteParamReal(out, "MSHP: VolOctreeRefineFactor:", params.VolOctreeRefineFactor);
    WriteParamInt(out, "MSHP: DoCoarsenCrackMouth:", params.DoCoarsenCrackMouth ? 1 : 0);
    WriteParamInt(out, "MSHP: DoCrackProximityRefine:", params.DoCrackProximityRefine ? 1 : 0);
    WriteParamInt(out, "MSHP: MaxVolumeRestarts:", params.MaxVolumeRestarts);
    WriteParamInt(out, "MSHP: DoNotCoarsenUncracked:", params.DoNotCoarsenUncracked ? 1 : 0);
    JournalLine("MSHP: InclusionMatName:").Word(params.InclusionMatName.CStr()).WriteTo(out);
    out << "MSHP: END_PARAMS:" << '\n';
    out.flush();
}

void WriteFlaw(std::ostream& out, const Flaw& flaw, bool crack)
{
    out << (crack ? "CRCK:" : "FLAW:") << '\n';
    for (const auto& entry : flaw.Vertices)
        JournalLine("FVERT:").Int(entry.key).Point(entry.value).WriteTo(out);
    WriteFlawFacets(out, flaw);
    for (const auto& entry : flaw.Fronts) {
        JournalLine line("FFRT:");
        line.Int(entry.key).Int(entry.value.Count());
        for (const int vertex : entry.value)
            line.Int(vertex);
        line.WriteTo(out);
    }
    WriteFlawCurves(out, flaw);
    if (!flaw.UseTemplate)
        out << "FNTP:" << '\n';
    for (const auto& entry : flaw.VertexSizes)
        JournalLine("FNCS:").Int(entry.key).Real(entry.value).WriteTo(out);
    for (const Flaw::SizePoint& point : flaw.SizePoints)
        JournalLine("FGCS:").Real(point.x).Real(point.y).Real(point.z).Real(point.size).WriteTo(out);
    for (const auto& entry : flaw.VertexKinds) {
        if (entry.value == 2)
            JournalLine("FRTN:").Int(entry.key).WriteTo(out);
    }
    if (flaw.CutFlag) {
        out << "FCOT: 1" << '\n';
        if (flaw.BimatIds[0] >= 0)
            JournalLine("FBIM:").Int(flaw.BimatIds[0]).Int(flaw.BimatIds[1]).WriteTo(out);
    }
    if (flaw.ListedFronts.Count() > 0) {
        JournalLine line("FACN:");
        for (const int front : flaw.ListedFronts)
            line.Int(front);
        line.WriteTo(out);
    }
    out << "ENDF:" << '\n';
    out.flush();
}

} // namespace Msh3D::MesherJournal
