#include "mesher/insert/Template3D.h"
#include "mesher/insert/TemplateRadiusFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// Surface directions further apart than this (radians) leave an open angle range.
constexpr double kOpenRangeAngle = 0.001;
// More sections than this on one segment mean a template radius far too small for the front.
constexpr int kMaxSectionsPerSegment = 100000;

// Tetrahedral elements and the tetrahedral front element type are read by
// different operations (element generation, node runs); a template that set
// only one would write tetrahedra while reporting another node layout.
ZTools::TemplateParams WithAgreeingTetSwitches(const ZTools::TemplateParams& given)
{
    ZTools::TemplateParams params = given;
    if (params.TetElems || params.FrontElemType == ZTools::TemplateParams::TetFront) {
        params.TetElems = true;
        params.FrontElemType = ZTools::TemplateParams::TetFront;
    }
    return params;
}

} // namespace

Template3D::Template3D(int frontIdValue, std::unique_ptr<FrontDesc> frontValue, const ZTools::TemplateParams& paramsValue,
                       bool closedFrontValue, bool halfTemplateValue, SolidModel* bodyValue)
    : frontId(frontIdValue),
      front(std::move(frontValue)),
      params(WithAgreeingTetSwitches(paramsValue)),
      closedFront(closedFrontValue),
      halfTemplate(halfTemplateValue),
      body(bodyValue)
{
    if (!front)
        throw ZTools::ArgumentError("a crack-front template needs a front description");
}

Template3D::Template3D(const Template3D& other)
    : frontId(other.frontId),
      front(other.front->Clone()),
      params(other.params),
      closedFront(other.closedFront),
      halfTemplate(other.halfTemplate),
      body(other.body),
      simpleIntersection(other.simpleIntersection),
      wrapsAround(other.wrapsAround),
      freeStartPositions(other.freeStartPositions),
      freeEndPositions(other.freeEndPositions),
      segmentRanges(other.segmentRanges),
      segmentStartsRun(other.segmentStartsRun),
      elementIdBase(other.elementIdBase),
      endTypes(other.endTypes),
      elements(other.elements),
      tetSourceBricks(other.tetSourceBricks),
      tetSourcePrisms(other.tetSourcePrisms),
      faces(other.faces),
      frontVertices(other.frontVertices),
      vertices(other.vertices),
      modelToTemplate(other.modelToTemplate),
      firstFaceMate(other.firstFaceMate),
      secondFaceMate(other.secondFaceMate),
      vertexCount(other.vertexCount),
      elementCount(other.elementCount),
      vertexIndex(other.vertexIndex),
      positionParam(other.positionParam),
      sectionCentres(other.sectionCentres),
      positionCount(other.positionCount),
      regionCircOffsets(other.regionCircOffsets),
      regionCircCounts(other.regionCircCounts),
      symmetryNormal(other.symmetryNormal)
{
}

Template3D::~Template3D() = default;

std::unique_ptr<Template3D> Template3D::Clone() const
{
    return std::unique_ptr<Template3D>(new Template3D(*this));
}

void Template3D::Build(ZTools::GeoSearchTree& surfaceTree, ZTools::GeoSearchTree& edgeTree)
{
    // Every attempt starts from an empty template: an attempt changes the
    // closure flag and prepares the front description's frames, and the
    // strict retry must not start from those or from half-built positions.
    const bool closedAtStart = closedFront;
    ClearBuild(closedAtStart);
    if (!simpleIntersection) {
        std::unique_ptr<FrontDesc> frontAtStart = front->Clone();
        if (BuildAttempt(surfaceTree, edgeTree))
            return;
        front = std::move(frontAtStart);
        ClearBuild(closedAtStart);
        simpleIntersection = true;
    }
    if (!BuildAttempt(surfaceTree, edgeTree)) {
        ClearBuild(closedAtStart);
        throw TemplateError();
    }
}

bool Template3D::BuildAttempt(ZTools::GeoSearchTree& surfaceTree, ZTools::GeoSearchTree& edgeTree)
{
    wrapsAround = front->WrapsAround(0.5);
    ZTools::List<SegmentEnd> ends;
    ZTools::List<int> kinks;
    FindSegmentEnds(ends, kinks);
    front->SmoothDirections(kinks);

    bool fullCircle = !halfTemplate;
    if (fullCircle && front->FaceCount(0.5, 0) > 1 && !front->WrapsAround(0.5)) {
        const Trivex first = front->FaceDirection(0.5, 0, 0).Normalized();
        const Trivex last = front->FaceDirection(0.5, 0, -1).Normalized();
        if (std::acos(std::clamp(first.Dot(last), -1.0, 1.0)) > kOpenRangeAngle)
            fullCircle = false;
    }
    ZTools::List<Trivex> directions;
    ZTools::List<ZTools::List<Trivex>> kinkPoints;
    SegmentEndDirections(ends, fullCircle, directions, kinkPoints);
    const ZTools::List<double> fractions = RingFractions();
    // The radius is fitted to the front before the ends in the body's
    // surface are sampled with it, and they are sampled again when the room
    // to the surface there lowered it.
    const ZTools::List<SegmentEnd> found = ends;
    FitRadiusToCurvature(found);
    ends = RepairSegmentEnds(found, directions, fullCircle, edgeTree);
    if (FitRadiusToSurfaceEnds(ends))
        ends = RepairSegmentEnds(found, directions, fullCircle, edgeTree);

    endTypes.Clear();
    int d = 0;
    const int last = ends.Count() - 1;
    // The position that closes a closed front is the alias of position 0.
    const bool aliasesClosure = closedFront && last >= 1 &&
        ((ends[0].type == FrontEndOnSurface && ends[last].type == FrontEndOnSurface) ||
         (ends[last].type == Kink && ends[last - 1].type == Kink));
    for (int i = 0; i < last; ++i) {
        const SegmentEnd& start = ends[i];
        const SegmentEnd& end = ends[i + 1];
        if ((start.type & SegmentStartsBit) == 0 || (end.type & SegmentEndsBit) == 0)
            continue;
        if (!BuildSegment(start, end, i + 1 == last && !aliasesClosure, fullCircle, fractions, surfaceTree,
                          edgeTree, d))
            return false;
    }
    positionCount = d;
    if (aliasesClosure) {
        AliasPosition(0.0, 2, fullCircle, 0, d);
        ++positionCount;
    }
    GenerateElements();
    return true;
}

void Template3D::FitRadiusToCurvature(const ZTools::List<SegmentEnd>& ends)
{
    const double asked = GivenRadius();
    if (IsNotch() || !(asked > 0.0))
        return;
    // Only the stretches the tube is built along count: the front may run on
    // outside the body, where its curves meet no ring.
    ZTools::List<ZTools::UPair<double>> ranges;
    for (int i = 0; i + 1 < ends.Count(); ++i) {
        const SegmentEnd& start = ends[i];
        const SegmentEnd& end = ends[i + 1];
        if ((start.type & SegmentStartsBit) == 0 || (end.type & SegmentEndsBit) == 0)
            continue;
        if (end.param >= start.param) {
            ranges.Append({start.param, end.param});
        } else {
            ranges.Append({start.param, 1.0});
            ranges.Append({0.0, end.param});
        }
    }
    FitTemplateRadius(*front, asked, ranges);
}

bool Template3D::FitRadiusToSurfaceEnds(const ZTools::List<SegmentEnd>& ends)
{
    const double asked = GivenRadius();
    if (IsNotch() || !(asked > 0.0))
        return false;
    bool lowered = false;
    for (const SegmentEnd& end : ends) {
        const bool starts = (end.type & SegmentStartsBit) != 0;
        const bool finishes = (end.type & SegmentEndsBit) != 0;
        if (!end.inSurface || end.surfacePoints.Count() < 2 || starts == finishes)
            continue;
        // The surface's normal from the fan of its sampled points about the
        // end, turned to the side the template runs on into the body.
        Trivex normal;
        for (int k = 0; k + 1 < end.surfacePoints.Count(); ++k)
            normal += (end.surfacePoints[k] - end.point).Cross(end.surfacePoints[k + 1] - end.point);
        const Trivex along = front->Tangent(end.param, 0) * (starts ? 1.0 : -1.0);
        if (normal.Dot(along) < 0.0)
            normal = normal * -1.0;
        const double radius = front->Radius(end.param);
        const double bendRadius = SurfaceBendRadius(end.point, normal, end.surfacePoints, radius,
                                                    radius > 0.0 ? FirstRingWidth(radius) / radius : 0.0);
        lowered = FitRadiusToSurfaceEnd(*front, end.point, normal, asked, bendRadius) || lowered;
    }
    return lowered;
}

bool Template3D::BuildSegment(const SegmentEnd& start, const SegmentEnd& end, bool closesFront, bool fullCircle,
                              const ZTools::List<double>& fractions, ZTools::GeoSearchTree& surfaceTree,
                              ZTools::GeoSearchTree& edgeTree, int& d)
{
    const int startSide = start.type == Kink ? 2 : 0;
    const int endSide = end.type == Kink ? 1 : 0;
    const double radius = 0.5 * (front->Radius(start.param) + front->Radius(end.param));
    // A front without a usable radius cannot be sampled; the attempt fails
    // instead of placing degenerate or countless sections. A notch tube takes
    // its size from its cross-section instead.
    if (!IsNotch() && (!(radius > 0.0) || !std::isfinite(radius)))
        return false;
    int count = SectionCount(radius, start.param, end.param);
    if (count > kMaxSectionsPerSegment)
        return false;
    if (closedFront && count % 2 == 1)
        ++count;
    SectionSequence sequence;
    if (!BuildSections(sequence, count, radius, startSide, endSide, start, end) || sequence.sections.Count() == 0)
        return false;
    const ZTools::List<std::unique_ptr<TempXSection>>& sections = sequence.sections;
    sectionCentres.AppendDefault();
    for (const std::unique_ptr<TempXSection>& section : sections)
        sectionCentres[-1].Append(section->centre);

    endTypes.Append({d, start.type});
    const bool freeStart = start.type != Kink && (start.type & (InSurfaceBit | SegmentEndsBit)) == 0 &&
        (start.type & SegmentStartsBit) != 0;
    if (freeStart)
        freeStartPositions.Append(d);
    segmentRanges.Append({d, -1});
    segmentStartsRun.Append(segmentRanges.Count() == 1 || (start.type & SegmentEndsBit) == 0);

    // A notch section at a kink is the notch profile in the kink's section
    // plane; the single front vertex of a kink section belongs to the rings
    // of a crack template.
    if (start.type == Kink && !IsNotch())
        KinkSection(*sections[0], fullCircle, fractions, start, surfaceTree, d);
    else if ((start.type & InSurfaceBit) != 0 && start.inSurface)
        AddEndSection(startSide, fullCircle, fractions, start, surfaceTree, edgeTree, d);
    else
        AddSection(*sections[0], fullCircle, fractions, freeStart, surfaceTree, d);
    for (int k = 1; k + 1 < sections.Count(); ++k)
        AddSection(*sections[k], fullCircle, fractions, false, surfaceTree, d);
    segmentRanges[-1].second = d + 1;

    // An end that starts the next segment leaves its position to that segment,
    // except the front's last end, which always closes its segment.
    if ((end.type & SegmentStartsBit) != 0 && !closesFront)
        return true;
    const bool freeEnd = end.type == FreeEnd ||
        ((end.type & SegmentEndsBit) != 0 && (end.type & (InSurfaceBit | SegmentStartsBit)) == 0);
    if (freeEnd)
        freeEndPositions.Append(d);
    endTypes.Append({d, end.type});
    if ((end.type & InSurfaceBit) != 0 && end.inSurface)
        AddEndSection(1, fullCircle, fractions, end, surfaceTree, edgeTree, d);
    else
        AddSection(*sections[-1], fullCircle, fractions, freeEnd, surfaceTree, d);
    return true;
}

void Template3D::ClearBuild(bool closedAtStart)
{
    closedFront = closedAtStart;
    wrapsAround = false;
    freeStartPositions.Clear();
    freeEndPositions.Clear();
    segmentRanges.Clear();
    segmentStartsRun.Clear();
    elementIdBase = 0;
    endTypes.Clear();
    elements.Clear();
    tetSourceBricks.Clear();
    tetSourcePrisms.Clear();
    faces.Clear();
    frontVertices.Clear();
    vertices.Clear();
    modelToTemplate.Clear();
    firstFaceMate.Clear();
    secondFaceMate.Clear();
    vertexCount = 0;
    elementCount = 0;
    vertexIndex.Clear();
    positionParam.Clear();
    sectionCentres.Clear();
    positionCount = 0;
    regionCircOffsets.Clear();
    regionCircCounts.Clear();
    symmetryNormal = ZTools::Trivex();
}

} // namespace Msh3D
