#include "mesher/Template3D.h"

#include <utility>

namespace Msh3D {

namespace {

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
    if (!simpleIntersection) {
        // The attempt changes the closure flag and prepares the front
        // description's frames; the strict retry must not start from those.
        const bool closedAtStart = closedFront;
        std::unique_ptr<FrontDesc> frontAtStart = front->Clone();
        if (BuildAttempt(surfaceTree, edgeTree))
            return;
        front = std::move(frontAtStart);
        ClearBuild(closedAtStart);
        simpleIntersection = true;
    }
    if (!BuildAttempt(surfaceTree, edgeTree))
        throw TemplateError();
}

bool Template3D::BuildAttempt(ZTools::GeoSearchTree& /*surfaceTree*/, ZTools::GeoSearchTree& /*edgeTree*/)
{
    // An attempt finds the segment ends, places the section sequences with
    // their vertices and generates the elements; the template does not have
    // those operations yet, so no attempt can place a section.
    return false;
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
