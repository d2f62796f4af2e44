/*
 * Turns the faces of the templates into curved triangular faces of a new solid model.
 * AddTemplateFaces walks the templates, picks the model vertices of a face and hands it on whole,
 * as one or two triangles, or, if a seam trace put extra vertices on a side, to
 * AddSplitTemplateFace, which triangulates the longer outline. Both ways end in
 * AddTemplateTriangle, which has MakeTriangleFace build the patch and then stores it. Two ids are
 * kept per corner: the model id, which both crack faces share, and the template vertex's own id.
 * Seams must be traced beforehand, since the traces decide what is split.
 */
#include "mesher/insert/TemplateInsert.h"

#include "geometry/BSpline3D.h"
#include "geometry/BezierTrianglePatch.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/generate/PlanarPolygonMesh.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <span>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;

namespace {

// Region codes and kind of the template faces in the new model.
constexpr int kTfRegionA = SolidModel::SpecialRegion;
constexpr int kTfRegionB = SolidModel::EnclosedTemplateRegion;
constexpr int kTfFaceKind = 64;
// A patch whose corners distort more than this is built the distortion-safe way.
constexpr double kTfMaxCornerDistortion = 90.0;
// Weights of the straight side thirds.
constexpr double kTfNearThird = 0.666666667;
constexpr double kTfFarThird = 0.333333333;

// The side bit of side k when bit k of the face code is set.
int TfSideBit(int code, int k)
{
    return (code >> k) & 1 ? 1 << k : 0;
}

// The straight thirds of the side from p to q.
void TfStraightThirds(const Trivex& p, const Trivex& q, Trivex& first, Trivex& second)
{
    // The weights add up to 1, so both points stay on the line: between 0 and 3 they fall at about
    // 1 and 2.
    first = kTfNearThird * p + kTfFarThird * q;
    second = kTfFarThird * p + kTfNearThird * q;
}

} // namespace

// A missing key counts as no bits, so a vertex shared by two sides collects both: 1 and then 2
// gives 3.
void TemplateInsert::OrIntBits(int key, int bits, Dict<int, int>& table)
{
    if (int* value = table.Find(key)) {
        *value |= bits;
        return;
    }
    table.Set(key, bits);
}

// Builds the patch from its boundary. The list inner holds six side thirds, two per side in side
// order; with fewer the sides are straight. Bit i of sideFlags pulls the thirds of the side from
// corner i to the next corner onto the surface in faceTree, while the corners stay where they are.
TrimmedFace TemplateInsert::MakeTriangleFace(int id, int id2, const int (&vertexIds)[3], const Trivex& p0,
                                             const Trivex& p1, const Trivex& p2, const List<Trivex>& inner,
                                             int regionA, int regionB, int sideFlags, ZTools::GeoSearchTree& faceTree)
{
    // A triangle with all three sides on the body surface would be pulled
    // flat onto it: none of its sides is pulled then.
    if (sideFlags == 7)
        sideFlags = 0;
    const Trivex corners[3] = {p0, p1, p2};
    // Slots 0 to 2 are the corners, slots 3 + 2i and 4 + 2i the thirds of side i. Side 2, from
    // corner 2 back to corner 0, thus uses 7 and 8.
    Trivex points[9] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i) {
        Trivex& first = points[3 + 2 * i];
        Trivex& second = points[4 + 2 * i];
        if (inner.Count() >= 6) {
            first = inner[2 * i];
            second = inner[2 * i + 1];
        } else {
            TfStraightThirds(corners[i], corners[(i + 1) % 3], first, second);
        }
        if (sideFlags & (1 << i)) {
            // The foot on the body's faces, not the nearest point of their edges.
            first = Template3D::NearestOnSurface(faceTree, first);
            second = Template3D::NearestOnSurface(faceTree, second);
        }
    }
    // Distortion is judged after the pull, because moving the thirds changes the angles at the
    // corners.
    const std::span<const Trivex, 9> boundary(points, 9);
    CubicBezSurf patch;
    if (ZTools::BezierTrianglePatch::CornerDistortion(boundary) > kTfMaxCornerDistortion) {
        // A folded corner loses its curved sides before the safe build.
        if (ZTools::BezierTrianglePatch::IsFolded(boundary)) {
            for (int i = 0; i < 3; ++i)
                TfStraightThirds(corners[i], corners[(i + 1) % 3], points[3 + 2 * i], points[4 + 2 * i]);
        }
        patch = ZTools::BezierTrianglePatch::Build(boundary);
    } else {
        patch = CubicBezSurf(false, std::span<const Trivex>(points, 9), false);
    }
    List<BSpline3D> sides;
    // In the parameter plane corner 0 sits at (0, 1), corner 1 at (0, 0) and corner 2 at (1, 0),
    // so the three lines follow the order of the vertex loop and close it.
    sides.Append(BSpline3D(List<Trivex>{{0, 1, 0}, {0, 0, 0}}, true));
    sides.Append(BSpline3D(List<Trivex>{{0, 0, 0}, {1, 0, 0}}, true));
    sides.Append(BSpline3D(List<Trivex>{{1, 0, 0}, {0, 1, 0}}, true));
    const List<int> loop{vertexIds[0], vertexIds[1], vertexIds[2]};
    return TrimmedFace(id, id2, patch, loop, loop, sides, regionA, regionB);
}

void TemplateInsert::AddTemplateTriangle(int id, const int (&vertexIds)[3], const List<Trivex>& inner, int sideFlags,
                                         const int (&own)[3], SolidModel& target, ZTools::GeoSearchTree& faceTree)
{
    const TrimmedFace face =
        MakeTriangleFace(id, id, vertexIds, RecordOf(vertexIds[0]).position, RecordOf(vertexIds[1]).position,
                         RecordOf(vertexIds[2]).position, inner, kTfRegionA, kTfRegionB, sideFlags,
                         faceTree);
    target.AddFace(id, kTfFaceKind, face);
    // The face is noted under the own ids: the model ids would hide the vertices of the second
    // crack face behind their mates. RecordTrace fills traceVertexSet.
    for (int v : own) {
        if (traceVertexSet.Contains(v))
            traceVertexFace.Set(v, id);
    }
}

// Ids run on from firstId, one per triangle, and the next free one is returned: three unsplit
// quads from 100 use 100 to 105 and give back 106.
int TemplateInsert::AddTemplateFaces(int firstId, SolidModel& target, TemplateEdges& edgeTable,
                                     ZTools::GeoSearchTree& faceTree)
{
    int id = firstId;
    for (const std::unique_ptr<Template3D>& templ : *templates) {
        templ->BuildFaces();
        for (const Template3D::Face& face : templ->faces) {
            const int n = face.vertices[3] < 0 ? 3 : 4;
            // Both crack faces use the first face's model vertices.
            int model[4] = {-1, -1, -1, -1};
            int own[4] = {-1, -1, -1, -1};
            for (int i = 0; i < n; ++i) {
                const int corner = face.vertices[i];
                own[i] = templ->vertices.Get(corner).modelVertex;
                model[i] = own[i];
                const int* mate = templ->firstFaceMate.Find(corner);
                if (templ->vertices.Get(corner).kind == Template3D::SecondCrackFace && mate)
                    model[i] = templ->vertices.Get(*mate).modelVertex;
            }
            bool split = false;
            for (int i = 0; i < n; ++i) {
                const int next = (i + 1) % n;
                List<int> trace;
                // The call stands before split so that it runs for every side, even once one side
                // is known to be split. A trace of two vertices adds nothing between the corners.
                split = (SeamVertexIds(model[i], model[next], trace) && trace.Count() > 2) || split;
                target.SetVertexTag(model[i], false);
                // Edges and neighbours go by own ids, which keeps the two crack faces apart here
                // although their triangles share model vertices. Neighbour lists take repeats: a
                // side used by two faces is entered twice.
                edgeTable.edges.Set(ZTools::SortedPair(own[i], own[next]), 1);
                for (const UPair<int>& side : {UPair<int>{own[i], own[next]}, UPair<int>{own[next], own[i]}}) {
                    if (List<int>* list = edgeTable.neighbours.Find(side.first))
                        list->Append(side.second);
                    else
                        edgeTable.neighbours.Set(side.first, List<int>{side.second});
                }
            }
            if (split) {
                // The callee moves id on by reference, so nothing is added to it here.
                AddSplitTemplateFace(model, own, n, face.code, target, id, faceTree);
                continue;
            }
            // The side flag of a triangle side lying along face side codeBit.
            const auto flag = [&face](int codeBit, int sideBit) { return ((face.code >> codeBit) & 1) << sideBit; };
            if (n == 4) {
                // The quad is cut from corner 0 to corner 2, and both halves run against the order
                // of face.vertices. Sides 0 and 1 of this half are face sides 3 and 2; the
                // diagonal gets no flag. With face code 9, this half gets flag 1 and the other
                // half flag 4.
                const int a[3] = {model[0], model[3], model[2]};
                const int ownA[3] = {own[0], own[3], own[2]};
                AddTemplateTriangle(id, a, List<Trivex>(), flag(3, 0) | flag(2, 1), ownA, target, faceTree);
                const int b[3] = {model[0], model[2], model[1]};
                const int ownB[3] = {own[0], own[2], own[1]};
                AddTemplateTriangle(id + 1, b, List<Trivex>(), flag(1, 1) | flag(0, 2), ownB, target, faceTree);
                target.AddRetainedGroup(List<int>{id, id + 1}, List<int>{model[3], model[2], model[1], model[0]});
                id += 2;
                continue;
            }
            const int t[3] = {model[0], model[2], model[1]};
            const int ownT[3] = {own[0], own[2], own[1]};
            AddTemplateTriangle(id, t, List<Trivex>(), flag(1, 1) | flag(0, 2), ownT, target, faceTree);
            target.AddRetainedGroup(List<int>{id}, List<int>{model[2], model[1], model[0]});
            id += 1;
        }
    }
    return id;
}

// Collects the outline with its trace vertices, triangulates it and adds one face per triangle. A
// quad with a trace of five vertices on one side has an outline of 1 + 4 + 1 + 1 = 7 vertices.
void TemplateInsert::AddSplitTemplateFace(const int (&model)[4], const int (&own)[4], int n, int code,
                                          SolidModel& target, int& id, ZTools::GeoSearchTree& faceTree)
{
    Dict<int, int> bits;
    Dict<int, int> direct;
    List<int> polygon;
    List<Trivex> points;
    List<int> corners;
    int bodySide = -1;
    int bodyIndex = -1;
    for (int j = 0; j < n; ++j) {
        const int from = model[j];
        const int to = model[(j + 1) % n];
        const int sideBit = TfSideBit(code, j);
        // Only corners whose two ids differ are stored; a vertex not found in this table later
        // counts as its own id.
        if (own[j] != from)
            direct.Set(from, own[j]);
        List<int> trace;
        SeamVertexIds(from, to, trace);
        if (trace.Count() < 3) {
            polygon.Append(from);
            points.Append(RecordOf(from).position);
            OrIntBits(from, sideBit, bits);
            OrIntBits(to, sideBit, bits);
            if (body->FindEdgeId(from, to) >= 0) {
                // This is the place of the side's start in the outline, not its id. If several
                // sides are body edges, the last one is kept.
                bodySide = j;
                bodyIndex = polygon.Count() - 1;
            }
        } else {
            // The last trace vertex is left out, because the next side enters its own start.
            for (int k = 0; k + 1 < trace.Count(); ++k) {
                polygon.Append(trace[k]);
                points.Append(RecordOf(trace[k]).position);
                OrIntBits(trace[k], sideBit, bits);
            }
        }
        corners.Append(from);
    }

    const int m = polygon.Count();
    // The loop is numbered by place in the outline, so the triangles can index both polygon and
    // points.
    List<int> indices;
    for (int i = 0; i < m; ++i)
        indices.Append(i);
    PlanarPolygonMesh mesh;
    mesh.TriangulateLoop(indices, points);
    const List<UTriple<int>> triangles = mesh.Triangles();

    SeamPatchThirds thirds;
    // The body side ends at the next place in the outline; the modulo brings the end of the last
    // side back to place 0.
    const bool curved = bodySide >= 0 &&
                        BuildSeamPatchCurves(triangles, model[bodySide], model[(bodySide + 1) % n], bodyIndex,
                                             (bodyIndex + 1) % m, points, thirds);
    const auto bitsOf = [&](int vertex) {
        const int* value = bits.Find(vertex);
        return value ? *value : 0;
    };
    List<int> faceIds;
    for (const UTriple<int>& triangle : triangles) {
        // Taken backwards, to give the same winding as the unsplit triangles of AddTemplateFaces.
        const int local[3] = {triangle.third, triangle.second, triangle.first};
        int vertexIds[3];
        int ownIds[3];
        for (int k = 0; k < 3; ++k) {
            vertexIds[k] = polygon[local[k]];
            const int* mapped = direct.Find(vertexIds[k]);
            ownIds[k] = mapped ? *mapped : vertexIds[k];
        }
        List<Trivex> inner;
        int sideFlags = 0;
        for (int k = 0; k < 3; ++k) {
            const int from = local[k];
            const int to = local[(k + 1) % 3];
            // Two ends that share a side bit mark a triangle side along that face side: 3 and 2
            // share bit 2, while 1 and 2 share none.
            if (bitsOf(vertexIds[k]) & bitsOf(vertexIds[(k + 1) % 3]))
                sideFlags |= 1 << k;
            if (!curved)
                continue;
            Trivex first, second;
            if (const auto* stored = thirds.Find(ZTools::SortedPair(from, to))) {
                // Thirds are stored from the lower to the higher place and swapped when the side
                // is walked the other way, so two triangles meeting at a side get the same curve.
                first = from < to ? stored->first : stored->second;
                second = from < to ? stored->second : stored->first;
            } else {
                TfStraightThirds(points[from], points[to], first, second);
            }
            inner.Append(first);
            inner.Append(second);
        }
        AddTemplateTriangle(id, vertexIds, inner, sideFlags, ownIds, target, faceTree);
        faceIds.Append(id);
        ++id;
    }
    // The outline lists the corners without the trace vertices, turned round to run with the
    // triangles.
    List<int> outline = corners;
    outline.Reverse();
    target.AddRetainedGroup(faceIds, outline);
}

} // namespace Msh3D
