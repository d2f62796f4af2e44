#include "mesher/solid/SolidModel.h"
#include "base/IdRoom.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

// One triangle of the quad: its face, direction and the vertices on its sides.
struct QuadSidesTriangle {
    int face = 0;
    bool forward = false;  ///< the long side's second end follows its first in the face
    int third = 0;         ///< the corner off the long side
    int mid = -1;          ///< the vertex on the long side, or -1
    int sideVertex = -1;   ///< the vertex on the quad side at the third corner, or -1
    List<int> corners;     ///< the three corners in loop order
};

// A corner off the long side and its neighbour along a side of the quad.
struct QuadSidesThird {
    int corner = 0;
    int neighbour = 0;
};

bool QuadSidesSamePair(int p, int q, int a, int b)
{
    return (p == a && q == b) || (p == b && q == a);
}

// Whether the loop is the triangle start-end-third (third one of the two
// candidates) with at most one vertex on the long side, at most one on the
// quad side at the third corner and none on the diagonal.
bool QuadSidesMatchLoop(const List<int>& loop, const int quad[4], int start, int end,
                        const List<QuadSidesThird>& thirds, QuadSidesTriangle& match)
{
    const int n = loop.Count();
    if (n < 3 || n > 5)
        return false;
    int counts[4] = {0, 0, 0, 0};
    int startAt = -1;
    for (int j = 0; j < n; ++j) {
        for (int q = 0; q < 4; ++q)
            counts[q] += loop[j] == quad[q] ? 1 : 0;
        if (loop[j] == start && startAt < 0)
            startAt = j;
    }
    const auto countOf = [&](int vertex) {
        for (int q = 0; q < 4; ++q) {
            if (quad[q] == vertex)
                return counts[q];
        }
        return 0;
    };
    if (countOf(start) != 1 || countOf(end) != 1)
        return false;
    int present = 0;
    QuadSidesThird third;
    for (const QuadSidesThird& candidate : thirds) {
        const int count = countOf(candidate.corner);
        if (count > 1)
            return false;
        if (count == 1)
            third = candidate;
        present += count;
    }
    if (present != 1)
        return false;

    // Corners from the start round the loop, and the vertices between them.
    int corner[3] = {start, 0, 0};
    List<int> gaps[3];
    int found = 1;
    for (int j = 1; j < n; ++j) {
        const int v = loop[(startAt + j) % n];
        if (v == end || v == third.corner)
            corner[found++] = v;
        else
            gaps[found - 1].Append(v);
    }
    match.forward = corner[1] == end;
    match.third = third.corner;
    match.mid = -1;
    match.sideVertex = -1;
    for (int g = 0; g < 3; ++g) {
        const int p = corner[g];
        const int q = corner[(g + 1) % 3];
        if (gaps[g].Count() == 0)
            continue;
        if (gaps[g].Count() > 1)
            return false;
        if (QuadSidesSamePair(p, q, start, end))
            match.mid = gaps[g][0];
        else if (QuadSidesSamePair(p, q, third.corner, third.neighbour))
            match.sideVertex = gaps[g][0];
        else
            return false;
    }
    match.corners.Clear();
    for (int v : loop) {
        if (v == start || v == end || v == third.corner)
            match.corners.Append(v);
    }
    return true;
}

int QuadSidesCornerIndex(const QuadSidesTriangle& triangle, int vertex)
{
    for (int k = 0; k < triangle.corners.Count(); ++k) {
        if (triangle.corners[k] == vertex)
            return k;
    }
    return 0;
}

// The first face of the vertex whose loop qualifies; false when none does.
bool QuadSidesFindTriangle(const SolidModel& model, const int quad[4], int start, int end,
                           const List<QuadSidesThird>& thirds, QuadSidesTriangle& match)
{
    const List<int>* candidates = model.vertexFaces.Find(start);
    if (!candidates)
        return false;
    for (int f : *candidates) {
        if (f <= 0 || !model.faces.Contains(f) || !model.faceGeometry.Contains(f))
            continue;
        if (QuadSidesMatchLoop(model.FaceVertices(f), quad, start, end, thirds, match)) {
            match.face = f;
            return true;
        }
    }
    return false;
}

struct QuadSidesCorners {
    Vec2D c[3];
};

// Sub-triangle corners in the square (s, t), by half and piece.
const QuadSidesCorners kQuadSidesPieces[2][5] = {
    {{{{0, 0}, {0.5, 0}, {0.5, 1}}},
     {{{0.5, 1}, {0, 1}, {0, 0}}},
     {{{0, 0}, {0.5, 0}, {0, 0.5}}},
     {{{0, 0.5}, {0.5, 0}, {0.5, 1}}},
     {{{0, 1}, {0, 0.5}, {0.5, 1}}}},
    {{{{0.5, 0}, {1, 0}, {1, 1}}},
     {{{1, 1}, {0.5, 1}, {0.5, 0}}},
     {{{1, 1}, {0.5, 1}, {1, 0.5}}},
     {{{1, 0.5}, {0.5, 1}, {0.5, 0}}},
     {{{1, 0}, {1, 0.5}, {0.5, 0}}}},
};

// Weights of the three corners (in thirds) at the ten net positions of a
// cubic triangle patch, in the order of its points.
constexpr int kNetWeights[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                                    {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};

// Whether the (u, v) point lies on a side of the patch triangle.
bool OnPatchSide(const Vec2D& uv)
{
    constexpr double kOn = 1e-9;
    return std::fabs(uv.x) <= kOn || std::fabs(uv.y) <= kOn || std::fabs(uv.x + uv.y - 1.0) <= kOn;
}

} // namespace

void SolidModel::SplitFacesAtSideVertex(int vertex, List<int>& newFaces)
{
    const List<int>* around = vertexFaces.Find(vertex);
    if (around == nullptr)
        return;
    List<int> candidates;
    for (const int f : *around)
        if (f > 0)
            candidates.AppendUnique(f);
    for (const int f : candidates) {
        const TrimmedFace* geometry = faceGeometry.Find(f);
        const FaceData* data = faces.Find(f);
        if (geometry == nullptr || data == nullptr)
            continue;
        const int n = geometry->vertexIds.Count();
        if (n <= 3 || geometry->holeVertexIds.Count() > 0 || geometry->holeBridged
            || geometry->paramPoints.Count() != n || geometry->paramTriangles.Count() != n - 2)
            continue;
        bool onSides = true;
        for (const Vec2D& uv : geometry->paramPoints)
            onSides = onSides && OnPatchSide(uv);
        if (!onSides)
            continue;
        const CubicBezSurf patch = geometry->surface;
        const List<int> loop = geometry->vertexIds;
        const List<Vec2D> uvs = geometry->paramPoints;
        const List<ZTools::UTriple<int>> triangles = geometry->paramTriangles;
        const int flags = data->flags;
        const int region0 = data->region0;
        const int region1 = data->region1;
        RemoveFace(f);
        bool first = true;
        for (const ZTools::UTriple<int>& t : triangles) {
            int corner[3] = {t.first, t.second, t.third};
            // The loop runs counter-clockwise in (u, v); each piece runs the same way.
            const Vec2D &a = uvs[corner[0]], &b = uvs[corner[1]], &c = uvs[corner[2]];
            if ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) < 0.0)
                std::swap(corner[1], corner[2]);
            std::array<Trivex, 10> points;
            for (int i = 0; i < 10; ++i) {
                Vec2D uv{0.0, 0.0};
                for (int k = 0; k < 3; ++k) {
                    uv.x += kNetWeights[i][k] * uvs[corner[k]].x / 3.0;
                    uv.y += kNetWeights[i][k] * uvs[corner[k]].y / 3.0;
                }
                points[i] = patch.Evaluate(uv.x, uv.y);
            }
            const int id = first ? f : ++maxFaceId;
            AddTriangleFace(id, flags, region0, region1, List<int>{loop[corner[0]], loop[corner[1]], loop[corner[2]]},
                            CubicBezSurf(true, points, true));
            if (!first)
                newFaces.Append(id);
            first = false;
        }
    }
}

Trivex SolidModel::PatchSideMidpoint(int side, const CubicBezSurf& patch)
{
    switch (side) {
    case 0: return patch.Evaluate(0.0, 0.5);
    case 1: return patch.Evaluate(0.5, 0.0);
    default: return patch.Evaluate(0.5, 0.5);
    }
}

std::array<Trivex, 10> SolidModel::SubPatchPoints(int half, int piece, bool forward, bool thirdIsQ2, int k1, int k2,
                                                  const CubicBezSurf& patch1, const CubicBezSurf& patch2)
{
    const CubicBezCurve bottom = patch1.EdgeCurve(k1);
    const CubicBezCurve top = patch2.EdgeCurve(k2);
    // The diagonal's curve is not needed: each of the other two sides lies on
    // the triangle that holds it.
    const bool diagonalQ0Q2 = forward == thirdIsQ2;
    const CubicBezCurve right = diagonalQ0Q2 ? patch1.EdgeCurve((k1 + 1) % 3) : patch2.EdgeCurve((k2 + 2) % 3);
    const CubicBezCurve left = diagonalQ0Q2 ? patch2.EdgeCurve((k2 + 1) % 3) : patch1.EdgeCurve((k1 + 2) % 3);

    const QuadSidesCorners& corners = kQuadSidesPieces[half == 0 ? 0 : 1][piece];
    const Vec2D& c0 = corners.c[0];
    const Vec2D& c1 = corners.c[1];
    const Vec2D& c2 = corners.c[2];
    // Weights of c0, c1 and c2 (in thirds) at the patch's net positions.
    const int weights[10][3] = {{3, 0, 0}, {2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 1, 1},
                                {1, 0, 2}, {0, 3, 0}, {0, 2, 1}, {0, 1, 2}, {0, 0, 3}};
    Vec2D square[10];
    for (int i = 0; i < 10; ++i) {
        const double w0 = weights[i][0], w1 = weights[i][1], w2 = weights[i][2];
        square[i] = Vec2D{(w0 * c0.x + w1 * c1.x + w2 * c2.x) / 3.0, (w0 * c0.y + w1 * c1.y + w2 * c2.y) / 3.0};
    }
    std::array<Trivex, 10> points;
    for (int i = 0; i < 10; ++i)
        points[i] = CoonsPatchPoint(square[i], bottom, right, top, left);
    return points;
}

void SolidModel::SplitQuadSides(const int quad[4], int mids[2], List<int>& newFaces)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    mids[0] = -1;
    mids[1] = -1;
    newFaces.Clear();
    const int q0 = quad[0], q1 = quad[1], q2 = quad[2], q3 = quad[3];

    QuadSidesTriangle first;
    if (!QuadSidesFindTriangle(*this, quad, q0, q1, List<QuadSidesThird>{{q2, q1}, {q3, q0}}, first))
        throw TopoUpdateError();
    const bool thirdIsQ2 = first.third == q2;
    // The second triangle must close the quad across the same diagonal and
    // run the same way, or the square's sides would come from the wrong curves.
    const int partner = thirdIsQ2 ? q0 : q1;
    QuadSidesTriangle second;
    if (!QuadSidesFindTriangle(*this, quad, q2, q3, List<QuadSidesThird>{{partner, partner == q0 ? q3 : q2}}, second)
        || second.forward != first.forward)
        throw TopoUpdateError();
    const bool forward = first.forward;
    const int k1 = QuadSidesCornerIndex(first, forward ? q0 : q1);
    const int k2 = QuadSidesCornerIndex(second, forward ? q2 : q3);
    for (const QuadSidesTriangle* triangle : {&first, &second}) {
        const int a = triangle == &first ? q0 : q2;
        const int b = triangle == &first ? q1 : q3;
        if (triangle->mid < 0 && !edges.Contains(FindEdgeId(a, b)))
            throw TopoUpdateError();
    }

    // Square of the first face's direction: Q0 Q1 is the split side q0-q1.
    const int Q[4] = {forward ? q0 : q1, forward ? q1 : q0, forward ? q2 : q3, forward ? q3 : q2};
    const int onQ12 = thirdIsQ2 ? first.sideVertex : second.sideVertex;
    const int onQ30 = thirdIsQ2 ? second.sideVertex : first.sideVertex;
    const int U = forward ? onQ12 : onQ30;
    const int N = forward ? onQ30 : onQ12;

    const CubicBezSurf patch1 = faceGeometry.Get(first.face).surface;
    const CubicBezSurf patch2 = faceGeometry.Get(second.face).surface;
    std::array<Trivex, 10> points[2][5];
    for (int half = 0; half < 2; ++half) {
        const bool split = (half == 0 ? N : U) >= 0;
        for (int piece = split ? 2 : 0; piece < (split ? 5 : 2); ++piece)
            points[half][piece] = SubPatchPoints(half, piece, forward, thirdIsQ2, k1, k2, patch1, patch2);
    }

    const auto midpoint = [&](int existing, int a, int b, int side, const CubicBezSurf& patch) {
        if (existing >= 0)
            return existing;
        ZTools::RequireIdRoom(maxVertexId, 1, "node");
        const int made = ++maxVertexId;
        const Trivex position = PatchSideMidpoint(side, patch);
        SplitEdgeAt(a, made, b, position, 1);
        vertices.Set(made, VertexData{position, 1});
        return made;
    };
    const int m01 = midpoint(first.mid, q0, q1, k1, patch1);
    const int m23 = midpoint(second.mid, q2, q3, k2, patch2);
    mids[0] = m01;
    mids[1] = m23;

    const FaceData* firstData = faces.Find(first.face);
    const int region0 = firstData ? firstData->region0 : -1000;
    const int region1 = firstData ? firstData->region1 : -1000;
    RemoveFace(first.face);
    RemoveFace(second.face);

    const int F[6] = {first.face, second.face, maxFaceId + 1, maxFaceId + 2, maxFaceId + 3, maxFaceId + 4};
    const auto add = [&](int id, int v0, int v1, int v2, int half, int piece) {
        const CubicBezSurf patch(true, points[half][piece], true);
        AddTriangleFace(id, 1, region0, region1, List<int>{v0, v1, v2}, patch);
        newFaces.Append(id);
    };
    if (N < 0) {
        add(F[0], Q[0], m01, m23, 0, 0);
        add(F[3], m23, Q[3], Q[0], 0, 1);
    } else {
        add(F[0], Q[0], m01, N, 0, 2);
        add(F[3], N, m01, m23, 0, 3);
        add(F[4], Q[3], N, m23, 0, 4);
    }
    if (U < 0) {
        add(F[1], m01, Q[1], Q[2], 1, 0);
        add(F[2], Q[2], m23, m01, 1, 1);
    } else {
        add(F[1], Q[2], m23, U, 1, 2);
        add(F[2], U, m23, m01, 1, 3);
        add(F[5], Q[1], U, m01, 1, 4);
    }
}

} // namespace Msh3D
