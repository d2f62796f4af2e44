#include "mesher/insert/TemplateInsert.h"

#include "mesher/insert/CoincidentVertices.h"
#include "mesher/generate/FrontDesc.h"
#include "mesher/generate/NotchDesc.h"
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/TemplateRadiusFit.h"
#include "mesher/solid/SolidModel.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <string>

namespace Msh3D {

using ZTools::List;

namespace {

// Registry kinds and flags of registered template vertices.
constexpr int kFrontVertexKind = 16;
constexpr int kFrontVertexFlags = 16;
constexpr int kTemplateVertexKind = 64;

// The crack radius given for the front; negative when none was given.
double FrontRadius(const ZTools::TemplateParams& params, int frontId)
{
    if (frontId < 0 || frontId >= params.Radii.Count())
        return -1.0;
    return params.Radii[frontId];
}

/// After the build of a template whose front was fitted to its radius (its
/// curvature, and its room to the body's surface near its ends): a
/// warning when the cross-sections carry less than the asked radius
/// somewhere, a refusal when less than a tenth of it. Only the built part of
/// the front counts; the front may run on outside the body.
void CheckFittedRadius(Template3D& templ, double asked)
{
    if (!(asked > 0.0) || templ.positionParam.Count() == 0)
        return;
    double smallest = asked;
    double where = 0.0;
    for (const auto entry : templ.positionParam) {
        const double radius = templ.front->Radius(entry.value);
        if (radius < smallest) {
            smallest = radius;
            where = entry.value;
        }
    }
    if (smallest < kLeastRadiusShare * asked) {
        const ZTools::String reason = ZTools::String::Format(
            "cannot carry its template radius %g: the front curves so tightly, or runs so close to the body's "
            "surface, that the largest radius that fits there is %g, less than a tenth of it; give the crack a "
            "template radius of %g or less, at the front point",
            asked, smallest, smallest);
        throw TemplateInsert::TemplateInsertError(templ.frontId, reason.CStr(), templ.front->Point(where));
    }
    if (smallest < asked) {
        ZTools::Logger::Instance().Warning(
            ZTools::TextCatalog::Instance().TranslateC(
                "Crack front %d cannot carry the template radius %g everywhere (it curves tightly or runs close "
                "to the body's surface): the radius is shrunk there along the front, to %g at the smallest"),
            templ.frontId + 1, asked, smallest);
    }
}

} // namespace

TemplateInsert::TemplateInsertError::TemplateInsertError(int frontId, const char* reason, const ZTools::Trivex& point)
    : TemplateInsertError(frontId, reason)
{
    placed = true;
    at = point;
}

TemplateInsert::TemplateInsertError::TemplateInsertError(int frontId, const char* reason)
    : TemplateInsertError()
{
    front = frontId;
    // The user reads fronts numbered from 1; -1 stands for a front not known.
    detail = frontId >= 0
                 ? ZTools::String::Format("a crack-front template could not be inserted: front %d %s", frontId + 1, reason)
                 : ZTools::String::Format("a crack-front template could not be inserted: a front %s", reason);
    SetMessage(detail.CStr());
}

TemplateInsert::TemplateInsert(SolidModel* body, CoincidentVertices* registry, bool symmetricCrack,
                               TemplateList* templates)
    : body(body), registry(registry), symmetricCrack(symmetricCrack), templates(templates)
{
}

int TemplateInsert::InsertTemplates(const FrontChains& frontChains, const FrontGeometry& frontData,
                                    const ZTools::TemplateParams& params, ZTools::GeoSearchTree& faceTree,
                                    ZTools::GeoSearchTree& edgeTree, int firstFaceId)
{
    nextFaceId = firstFaceId;
    for (const auto entry : frontChains) {
        const int frontId = entry.key;
        const List<List<int>>& segments = entry.value;
        if (segments.Count() == 0 || segments[0].Count() == 0 || segments[-1].Count() == 0)
            continue;
        const bool closed = segments[0][0] == segments[-1][-1];
        const List<List<ZTools::FrontGeomSegment>>* surface = frontData.Find(frontId);
        std::unique_ptr<Template3D> templ;
        if (params.TemplateType == ZTools::TemplateParams::NotchTemplate) {
            auto notch = std::make_unique<NotchDesc>(params.NotchRadius, params.NotchTotalRadius, closed, segments,
                                                     surface, *body);
            templ = std::make_unique<NotchTemplate3D>(frontId, std::move(notch), params, closed, symmetricCrack,
                                                      body);
        } else {
            auto front = std::make_unique<FrontDesc>(FrontRadius(params, frontId), closed, segments, surface, *body,
                                                     symmetricCrack);
            templ = std::make_unique<Template3D>(frontId, std::move(front), params, closed, symmetricCrack, body);
        }
        templates->Append(std::move(templ));
        Template3D& built = *(*templates)[-1];
        built.simpleIntersection = params.SimpleIntersect;
        BuildTemplate(built, faceTree, edgeTree);
        if (!built.IsNotch())
            CheckFittedRadius(built, FrontRadius(params, frontId));
        built.AssignModelVertices(*registry);
        RegisterVertices(built);
        if (symmetricCrack) {
            for (int vertex : built.FreeEndFrontVertices())
                body->SetVertexTag4(vertex);
        }
        // A template asked for is built or refused, never dropped: one
        // without cross-sections (no body surface found for its crack faces)
        // cannot be fitted.
        if (!InsertTemplate(built)) {
            templates->RemoveLast();
            throw TemplateInsertError(frontId, "has no cross-sections: its crack faces lie on no surface of the body");
        }
    }
    return nextFaceId;
}

void TemplateInsert::BuildTemplate(Template3D& templ, ZTools::GeoSearchTree& faceTree, ZTools::GeoSearchTree& edgeTree)
{
    try {
        templ.Build(faceTree, edgeTree);
    } catch (const Template3D::SurfaceNormalError&) {
        throw TemplateSurfaceError();
    } catch (const std::exception& error) {
        throw TemplateInsertError(templ.frontId, (std::string("was not built (") + error.what() + ")").c_str());
    }
}

void TemplateInsert::RegisterVertices(const Template3D& templ)
{
    for (const auto entry : templ.vertices) {
        const Template3D::TemplateVertex& vertex = entry.value;
        if (vertex.modelVertex < 0)
            continue;
        if (vertex.kind == Template3D::FirstCrackFace)
            registry->AddVertex(vertex.modelVertex, vertex.position, kFrontVertexKind, kFrontVertexFlags);
        else if (vertex.kind != Template3D::SecondCrackFace)
            registry->AddVertex(vertex.modelVertex, vertex.position, kTemplateVertexKind, 0);
    }
}

namespace {

// The coincident vertex on the second crack face of an inner-ring vertex on the
// first one, (p, 0, r) -> (p, C, r), in a section whose outer ring is paired
// across the crack (a full circle); -1 otherwise. Inside a tube only the outer
// ring is entered in secondFaceMate, but the inner rings' crack-face vertices
// are model vertices of the crack-face quadrilaterals too.
int InnerCrackFaceMate(const Template3D& templ, int templateVertex)
{
    if (templateVertex < 0)
        return -1;
    const int rings = templ.RingCount();
    const int circ = templ.params.NumCirc;
    for (const auto entry : templ.vertexIndex) {
        const Template3D::VertexKey& key = entry.key;
        if (entry.value != templateVertex || key.second != 0 || key.third <= 0 || key.third >= rings)
            continue;
        const int* outer = templ.vertexIndex.Find({key.first, 0, rings});
        if (!outer || !templ.secondFaceMate.Contains(*outer))
            continue;
        if (const int* mate = templ.vertexIndex.Find({key.first, circ, key.third}))
            return *mate != templateVertex ? *mate : -1;
    }
    return -1;
}

} // namespace

int TemplateInsert::CrackFaceMate(int vertex) const
{
    for (const std::unique_ptr<Template3D>& templ : *templates) {
        const ZTools::UPair<int>* mapped = templ->modelToTemplate.Find(vertex);
        if (!mapped)
            continue;
        const int* mate = templ->secondFaceMate.Find(mapped->first);
        if (!mate && mapped->first >= 0)
            mate = templ->secondFaceMate.Find(mapped->second);
        int inner = -1;
        if (!mate) {
            inner = InnerCrackFaceMate(*templ, mapped->first);
            if (inner < 0)
                inner = InnerCrackFaceMate(*templ, mapped->second);
            if (inner >= 0)
                mate = &inner;
        }
        if (!mate)
            continue;
        const Template3D::TemplateVertex* record = templ->vertices.Find(*mate);
        if (record && record->modelVertex >= 0)
            return record->modelVertex;
    }
    return -1;
}

} // namespace Msh3D
