/*
 * Builds flat crack surfaces from a planar outline and supplies curve helpers for template flaws.
 * MeshBasedParamFlaw::Build asks the kind for its outline, triangulates it, turns the triangles
 * into patches whose outline edges follow the exact curve, and then adds the front, the radius and
 * the front geometry. OutlinePoints has to run first, because it also sets members that the kind's
 * later hooks read. A return before the patches are appended leaves the flaw empty.
 */
#include "flaws/ParametricFlaw.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <cmath>

namespace ZTools {

ParametricFlaw::ParametricFlaw() = default;

ParametricFlaw::ParametricFlaw(CrackType type, const List<double>& shape, const TemplateParams& params)
    : FlawGeometry(type, params), shapeParams(shape)
{
}

ParametricFlaw::ParametricFlaw(NotchType type, const List<double>& shape, const TemplateParams& params)
    : FlawGeometry(type, params), shapeParams(shape)
{
}

ParametricFlaw::ParametricFlaw(VoidType type, const List<double>& shape) : FlawGeometry(type), shapeParams(shape)
{
}

ParametricFlaw::~ParametricFlaw() = default;

double ParametricFlaw::Param(int i) const
{
    return i < shapeParams.Count() ? shapeParams[i] : 0.0;
}

void MeshBasedParamFlaw::Build()
{
    ClearSurface();
    const List<Vec2D> outline = OutlinePoints();
    outlineCount = outline.Count() - 1;
    const int n = outlineCount;
    if (outline.Count() < 2) return;

    Dict<int, Vec2D> positions;
    PlanarMesh mesh;
    mesh.allCandidates = true;
    MeshingFactors(mesh);
    // Outline vertices take the ids 0 to n - 1, the numbering the edge keys use; vertices added by
    // the triangulator are picked up from mesh.vertices below.
    for (int i = 0; i < n; ++i) {
        positions.Set(i, outline[i]);
        mesh.AddVertex(i, outline[i]);
    }
    for (int i = 0; i < n; ++i)
        mesh.AddEdge(i, (i + 1) % n);
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    if (triangles.Count() == 0) {
        TemplateWarning("Error defining new flaw");
        return;
    }

    // Interior points that land next to the centre are put on it, so that a
    // symmetric outline keeps a vertex exactly at the flaw's origin.
    const double firstEdge = std::hypot(outline[1].x - outline[0].x, outline[1].y - outline[0].y);
    for (const auto& entry : mesh.vertices) {
        // Outline points keep their exact positions. With a first edge of 0.2, an interior point
        // closer than 0.002 to the origin is moved onto it.
        if (positions.Contains(entry.key)) continue;
        Vec2D p = entry.value.position;
        if (0.01 * firstEdge > std::hypot(p.x, p.y)) p = Vec2D(0.0, 0.0);
        positions.Set(entry.key, p);
    }

    const Dict<UPair<int>, List<Trivex>> edgePoints = OutlineEdgePoints(n);
    AddOutlinePatches(triangles, positions, edgePoints, nullptr);
    fronts.Append(FrontIndices());
    SetTemplateRadius();
    frontGeometry = FrontGeometry(n);
    RebuildVertices();
}

void MeshBasedParamFlaw::AddOutlinePatches(const List<PlanarMesh::Triangle>& triangles,
                                           const Dict<int, Vec2D>& positions,
                                           const Dict<UPair<int>, List<Trivex>>& edgePoints,
                                           const Dict<UPair<int>, List<Trivex>>* moreEdgePoints)
{
    for (const PlanarMesh::Triangle& triangle : triangles) {
        Trivex corners[3];
        for (int j = 0; j < 3; ++j) {
            const Vec2D& p = positions.Get(triangle[j]);
            corners[j] = Trivex(p.x, p.y, 0.0);
        }
        const Trivex normal = (corners[2] - corners[1]).Cross(corners[0] - corners[1]).Normalized();
        Trivex points[6];
        bool flags[3] = {false, false, false};
        for (int j = 0; j < 3; ++j) {
            // The key is ordered, so a triangle finds its curved edge only when it runs along it
            // in the outline's direction. Edge j goes from corner j to the next corner and owns
            // the slots 2j and 2j + 1. An edge without two points stays straight.
            const UPair<int> key{triangle[j], triangle[(j + 1) % 3]};
            const List<Trivex>* thirds = edgePoints.Find(key);
            if (thirds == nullptr && moreEdgePoints != nullptr) thirds = moreEdgePoints->Find(key);
            if (thirds == nullptr || thirds->Count() < 2) continue;
            flags[j] = true;
            points[2 * j] = (*thirds)[0];
            points[2 * j + 1] = (*thirds)[1];
        }
        Patch patch;
        for (int j = 0; j < 3; ++j)
            patch.vertexIds[j] = triangle[j];
        patch.surface = CubicBezSurf(corners[0], corners[1], corners[2], normal, normal, normal,
                                     std::span<const Trivex, 6>(points), std::span<const bool, 3>(flags));
        patches.Append(patch);
    }
}

void MeshBasedParamFlaw::SetTemplateRadius()
{
    // Clearing first drops radii given to the constructor or left by an earlier Build.
    templateParams.Radii.Clear();
    templateParams.Radii.Append(TemplateRadius());
}

void ArcLengthThirds(const TemplateCurve& curve, double t0, double t1, double& first, double& second)
{
    constexpr int kChords = 100;
    const double step = (t1 - t0) / kChords;
    double lengths[kChords + 1];
    lengths[0] = 0.0;
    Trivex previous = curve(t0);
    for (int k = 1; k <= kChords; ++k) {
        const Trivex point = curve(t0 + k * step);
        lengths[k] = lengths[k - 1] + point.Distance(previous);
        previous = point;
    }
    const double total = lengths[kChords];
    // The negated test also catches NaN. A curve without length would divide by zero below, so it
    // gets plain thirds of the parameter instead.
    if (!(total > 0.0)) {
        first = t0 + (t1 - t0) / 3.0;
        second = t0 + 2.0 * (t1 - t0) / 3.0;
        return;
    }
    int k = 1;
    double* targets[2] = {&first, &second};
    const double fractions[2] = {1.0 / 3.0, 2.0 / 3.0};
    for (int which = 0; which < 2; ++which) {
        // k carries on from the first target, as two thirds cannot lie before one third. For
        // constant speed over 0 to 3 the first search stops at k = 34 and gives 33 * 0.03 + 0.03 *
        // (0.3333 - 0.33) / 0.01 = 1.
        while (k < kChords && lengths[k] / total < fractions[which])
            ++k;
        const double below = lengths[k - 1] / total, above = lengths[k] / total;
        *targets[which] = t0 + (k - 1) * step + step * (fractions[which] - below) / (above - below);
    }
}

FrontGeomSegment TemplateSegment(const Trivex (&points)[4], const Trivex (&localX)[4])
{
    const double noDraft[4] = {0.0, 0.0, 0.0, 0.0};
    return FrontGeomSegment(points, localX, noDraft, true);
}

double QuadraticFront(double s, double p0, double p1, double p2)
{
    // With p0 = 1, p1 = 2, p2 = 1 this is 1 + 4 s - 4 s * s, which is 2 at s = 1/2. The square
    // term vanishes when p1 is the mean of p0 and p2.
    return p0 + (4.0 * p1 - 3.0 * p0 - p2) * s + (2.0 * (p2 + p0) - 4.0 * p1) * s * s;
}

double QuadraticFrontSlope(double s, double p0, double p1, double p2)
{
    // The slope is per unit of s, so callers pair it with the plate thickness as the tangent's x
    // component.
    return (4.0 * p1 - 3.0 * p0 - p2) + 2.0 * (2.0 * (p2 + p0) - 4.0 * p1) * s;
}

void TemplateWarning(const char* message)
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(message));
}

} // namespace ZTools
