/*
 * Fits a template into the body: its outer vertices are moved onto the body's surface, its seam
 * edges are traced over the body's faces, and those faces are split along the traces.
 * InsertTemplate runs the steps in a fixed order and traces the seams twice; LocateSeamEnd settles
 * an end, TracePath walks between two ends and RecordTrace files the result. They share the
 * location cache, the trace tables and a map from replaced body vertex ids to the ids that took
 * their place. Registry, template and body each hold vertex positions, so a move has to reach all
 * that know the vertex.
 */
#include "mesher/insert/TemplateInsert.h"

#include "base/ParallelParts.h"
#include "base/RangeSearchTree.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// The arc an outer vertex swings through towards the body, in radians.
constexpr double kFtContactSweep = 1.5;
// Share of the registry's tolerance within which the arc meets a face.
constexpr double kFtContactTolerance = 0.5;
// Vertex flag of a vertex lying on a seam trace along a bounding surface.
constexpr int kFtSeamVertexFlag = 0x200;

// A box per body face: the cube about the centre of the patch's box that holds
// the sphere around that box. Each box depends on its face alone, so on a
// large body they are worked out in parts side by side; they go into the tree
// one by one in the face table's order all the same, which makes the same tree.
void FtFillFaceTree(const SolidModel& body, ZTools::RangeSearchTree& tree)
{
    using Box = ZTools::RangeSearchTree::AABB;
    const auto ahead = [&body](int face, const SolidModel::FaceData&) { body.faceGeometry.Prefetch(face); };
    const auto hasGeometry = [&body](int face, const SolidModel::FaceData&) {
        return body.faceGeometry.Contains(face);
    };
    const auto boxOf = [&body](int face, const SolidModel::FaceData&) {
        Trivex low, high;
        body.faceGeometry.Get(face).surface.BoundingBox(low, high);
        const Trivex centre = (low + high) * 0.5;
        // Half the diagonal is the radius of the sphere around the box. A box from (0, 0, 0) to
        // (2, 2, 1) has a diagonal of 3, so its cube reaches 1.5 from the centre (1, 1, 0.5) along
        // each axis.
        const double half = 0.5 * low.Distance(high);
        Box box{};
        for (int k = 0; k < 3; ++k) {
            box.min[k] = centre[k] - half;
            box.max[k] = centre[k] + half;
        }
        box.id = face;
        return box;
    };
    const std::vector<Box> boxes = ZTools::CollectInParts<Box>(
        body.faces, ZTools::PartsFor(static_cast<std::size_t>(body.faces.Count())), ahead, hasGeometry, boxOf);
    for (const Box& box : boxes)
        tree.Insert(box);
}

bool FtAlongBoundingSurface(Template3D::SurfCode code)
{
    return code == Template3D::FirstCrackFace || code == Template3D::SecondCrackFace ||
           code == Template3D::FirstBoundingSurface || code == Template3D::LastBoundingSurface;
}

} // namespace

// Returns false when the template yields neither front nor corner points, before any vertex is
// moved. Throws TemplateInsertError when a cut face cannot be triangulated; the moves made up to
// then are not undone here.
bool TemplateInsert::InsertTemplate(Template3D& templ)
{
    ZTools::RangeSearchTree faceTree;
    FtFillFaceTree(*body, faceTree);

    List<Trivex> frontPoints;
    List<UPair<Trivex>> cornerPoints;
    List<UPair<Template3D::SurfCode>> cornerKinds;
    templ.CrackMouthPoints(frontPoints, cornerPoints, cornerKinds);
    if (frontPoints.Count() == 0 && cornerPoints.Count() == 0)
        return false;

    // Outer vertices on intermediate surfaces swing about the front onto the body faces.
    List<Trivex> centres;
    List<ZTools::Pair<int, Trivex>> contacts;
    List<Trivex> axes;
    templ.SurfaceContactPoints(centres, contacts, axes);
    List<ZTools::Pair<int, Trivex>> moves;
    for (int j = 0; j < contacts.Count(); ++j) {
        const Trivex& point = contacts[j].second;
        const double radius = centres[j].Distance(point);
        // The arc starts at the contact itself, so angle 0 in the search below stands for a vertex
        // that need not move.
        const Trivex direction = radius > 0.0 ? (point - centres[j]) / radius : Trivex();
        for (int face : faceTree.Query(point)) {
            const TrimmedFace* geometry = body->faceGeometry.Find(face);
            if (!geometry)
                continue;
            Trivex hit;
            double angle = 0.0;
            ZTools::Vec2D uv;
            // The search runs one way only, from 0 to 1.5 radians or about 86 degrees. Each face
            // that is hit adds its own move, so a vertex can appear in the list more than once.
            if (ArcPatchHit(centres[j], direction, axes[j], radius, 0.0, kFtContactSweep, geometry->surface,
                            kFtContactTolerance * registry->tolerance, hit, angle, uv))
                moves.Append({contacts[j].first, hit});
        }
    }
    // This comes before the seams are read, because directions and locations below are taken from
    // the template's vertex positions.
    templ.MoveVertices(moves, *registry);

    // The five lists run in parallel: entry k of each belongs to seam k.
    List<UPair<int>> seams;
    List<Template3D::SurfCode> codes;
    List<Trivex> references;
    List<bool> edgeFlags;
    List<double> lengths;
    templ.SeamEdges(seams, codes, references, edgeFlags, lengths);

    // The first pass moves the located ends and the body vertices the traces
    // snap onto; its traces are dropped. The second traces the moved body.
    Dict<int, int> renames;
    for (pass = 1; pass <= 2; ++pass) {
        if (pass == 2) {
            // Cached locations would still describe the body before the first pass moved it. The
            // tables cleared here hold the current template's traces only; traceVertexLists and
            // traceVertexSet are left alone and keep gathering over all templates.
            locatedEntity.Clear();
            locatedKind.Clear();
            locatedPosition.Clear();
            traceVertices.Clear();
            traceFaces.Clear();
            tracePoints.Clear();
            traceEdges.Clear();
        }
        for (int k = 0; k < seams.Count(); ++k) {
            const int first = templ.vertices.Get(seams[k].first).modelVertex;
            const int second = templ.vertices.Get(seams[k].second).modelVertex;
            // An end without a model vertex has a negative id, and its seam is not traced.
            if (first < 0 || second < 0)
                continue;
            const auto templatePosition = [&](int vertex) {
                return templ.vertices.Get(templ.modelToTemplate.Get(vertex).first).position;
            };
            const Trivex delta = templatePosition(second) - templatePosition(first);
            const Trivex direction = delta.Length() > 0.0 ? delta.Normalized() : Trivex();
            // Seams that meet at a vertex find its location in the cache, so within a pass the
            // vertex is placed once and the seams agree on it.
            const PointInfo start = LocateSeamEnd(first, templ, codes[k], edgeFlags[k], lengths[k], references[k],
                                                  faceTree, renames);
            PointInfo end = LocateSeamEnd(second, templ, codes[k], edgeFlags[k], lengths[k], references[k],
                                          faceTree, renames);
            // Only the end carries the data of the walk; the start needs just its location.
            end.direction = direction;
            end.surfCode = codes[k];
            end.refDirection = references[k];
            end.templ = &templ;
            end.faceTree = &faceTree;
            end.tolerance = registry->tolerance;
            List<PointInfo> trace;
            TracePath(start, end, templ, codes[k], edgeFlags[k], lengths[k], references[k], faceTree, trace);
            if (pass == 2)
                RecordTrace(trace, codes[k], renames);
        }
    }
    // The loop leaves the member at 3, so it is set back before the faces are split.
    pass = 2;

    // A later seam may have renumbered a body vertex that an earlier trace stored as an edge end.
    // The stored pairs must carry the new ids before the split uses them.
    for (const auto entry : traceEdges) {
        for (UPair<int>& pair : entry.value) {
            if (const int* renamed = renames.Find(pair.first))
                pair.first = *renamed;
            if (const int* renamed = renames.Find(pair.second))
                pair.second = *renamed;
        }
    }
    try {
        SplitBodyFaces();
    } catch (const TrimmedFace::WatertightMeshError&) {
        throw TemplateInsertError(templ.frontId, "cuts a body face along its seam traces into a piece whose loop "
                                                 "cannot be triangulated");
    }
    return true;
}

// Finds where the seam end lies on the body and carries that position to the registry, the
// template vertex and its mates on the crack faces, so that the faces do not drift apart.
TemplateInsert::PointInfo TemplateInsert::LocateSeamEnd(int vertex, Template3D& templ, Template3D::SurfCode code,
                                                        bool edgeFlag, double edgeLength, const Trivex& refDirection,
                                                        ZTools::RangeSearchTree& faceTree, Dict<int, int>& renames)
{
    PointInfo point;
    point.vertex = vertex;
    bool computed = false;
    LocateVertex(vertex, code, edgeFlag, edgeLength, refDirection, templ, faceTree, registry->tolerance, false,
                 point.entity, point.kind, point.position, point.fixed, computed);
    registry->MoveVertex(vertex, point.position, false);
    if (const UPair<int>* mapped = templ.modelToTemplate.Find(vertex)) {
        const int t = mapped->first;
        templ.vertices.Get(t).position = point.position;
        for (const Dict<int, int>* mates : {&templ.secondFaceMate, &templ.firstFaceMate}) {
            const int* mate = mates->Find(t);
            if (mate && templ.vertices.Contains(*mate))
                templ.vertices.Get(*mate).position = point.position;
        }
    }
    if (point.kind != AtVertex)
        return point;
    if (computed) {
        // LocateVertex leaves the position of such a hit at the template's point, so it is the
        // body vertex that moves, in each face around it. This is done only for a fresh location,
        // not for a cached one. The loop runs over a copy of the list and stays valid if the table
        // changes.
        const List<int>* faces = body->vertexFaces.Find(point.entity);
        const List<int> atVertex = faces ? *faces : List<int>();
        for (int face : atVertex)
            body->MoveFaceVertex(face, point.entity, point.position);
    } else if (const int* renamed = renames.Find(point.entity)) {
        // A cached location may name a body vertex that RecordTrace has since renumbered.
        point.entity = *renamed;
    }
    return point;
}

// Starts the trace with the located start and leaves the rest to WalkSeam. The walk holds pointers
// to the caller's objects and is meant for this one call.
void TemplateInsert::TracePath(const PointInfo& start, PointInfo& end, Template3D& templ, Template3D::SurfCode code,
                               bool edgeFlag, double edgeLength, const Trivex& refDirection,
                               ZTools::RangeSearchTree& faceTree, List<PointInfo>& trace)
{
    trace.Append(start);
    SeamWalk walk;
    walk.end = &end;
    walk.templ = &templ;
    walk.code = code;
    walk.edgeFlag = edgeFlag;
    walk.edgeLength = edgeLength;
    walk.refDirection = refDirection;
    walk.trace = &trace;
    walk.faceTree = &faceTree;
    WalkSeam(walk);
}

// Files a trace as parallel lists, one entry per point, and gives a body vertex the trace runs
// through the id of the trace's own vertex.
void TemplateInsert::RecordTrace(const List<PointInfo>& trace, Template3D::SurfCode code, Dict<int, int>& renames)
{
    if (trace.Count() == 0)
        return;
    List<int> vertexList;
    List<int> faceList;
    List<Trivex> pointList;
    List<UPair<int>> edgeList;
    for (const PointInfo& point : trace) {
        vertexList.Append(point.vertex);
        // A point on a face names that face, any other point the first id it crossed, or -1 if it
        // crossed none.
        if (point.kind == OnFace)
            faceList.Append(point.entity);
        else
            faceList.Append(point.crossedIds.Count() > 0 ? point.crossedIds[0] : -1);
        pointList.Append(point.position);
        UPair<int> ends{-1, -1};
        // The sign of the entity is dropped for the edge lookup. Points that are not on a known
        // body edge keep the ends -1, -1, which holds the list in step with the others.
        const int edge = std::abs(point.entity);
        if (point.kind == OnEdge && body->edges.Contains(edge))
            body->EdgeEnds(edge, ends.first, ends.second);
        edgeList.Append(ends);
        traceVertexSet.Set(point.vertex, 1);
        // From here on the body uses the trace's id. The rename is noted because cached locations
        // and edge ends stored earlier still carry the old one.
        if (point.kind == AtVertex && point.entity != point.vertex) {
            body->RenumberVertex(point.entity, point.vertex);
            renames.Set(point.entity, point.vertex);
        }
        if (point.kind == NearVertexCrossing && point.crossedIds.Count() >= 2)
            squeezes.Append(SqueezeInfo{point.crossedIds[1], point.crossedIds[0], point.vertex, point.position});
    }
    // The key is the same from either end, but the lists stay in walking order from start to end,
    // so a reader coming from the other end has to turn them round.
    const UPair<int> key = ZTools::SortedPair(trace[0].vertex, trace[-1].vertex);
    traceVertexLists.Set(key, vertexList);
    traceVertices.Set(key, vertexList);
    traceFaces.Set(key, faceList);
    tracePoints.Set(key, pointList);
    traceEdges.Set(key, edgeList);
    if (!FtAlongBoundingSurface(code))
        return;
    // Ids without a vertex record in the body are passed over.
    for (int vertex : vertexList) {
        if (SolidModel::VertexData* record = body->vertices.Find(vertex))
            record->flags |= kFtSeamVertexFlag;
    }
}

} // namespace Msh3D
