#include "mesher/frontend/RmshRegion3D.h"

#include "base/IdRoom.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/generate/SurfaceMesher.h"
#include "mesher/solid/TrimmedFace.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// The flag word of the face group's first facet; 0 when it has none.
int FirstFacetFlags(const SolidModel& model, const SolidModel::FaceGroupData& face)
{
    if (face.faces.Count() == 0)
        return 0;
    const SolidModel::FaceData* facet = model.faces.Find(std::abs(face.faces[0]));
    return facet ? facet->flags : 0;
}

// The patch of a facet as the face group uses it: turned over for a facet
// that the group uses reversed, so that the normal is the face's. Only the
// patch is copied: its trimming curves are not needed, and a face of
// thousands of facets copied them all.
ZTools::CubicBezSurf PatchAsUsed(const TrimmedFace& facet, int signedFacet)
{
    ZTools::CubicBezSurf patch = facet.surface;
    if (signedFacet < 0)
        patch.Flip();
    return patch;
}

// Bits 4 and 8 exchanged: the crack side of a mated copy.
int SwapCrackSideBits(int flags)
{
    if (flags & 4)
        return (flags & ~4) | 8;
    if (flags & 8)
        return (flags & ~8) | 4;
    return flags;
}

/// A model face for a refusal text: its id and, when known, a point of its
/// boundary in the caller's frame.
ZTools::String FaceText(int faceId, const Trivex* near, const Trivex& offset)
{
    ZTools::String text = ZTools::String::Format("face %d", faceId);
    if (near) {
        const Trivex p = *near + offset;
        text += ZTools::String::Format(" near (%.6g, %.6g, %.6g)", p.x, p.y, p.z);
    }
    return text;
}

// The surface mesher's input for a face: its loop nodes at the places pointOf(loop,
// position, node) gives, each node once in loop order, its loops, and every facet's patch
// with the sizes at its corners.
template <class PointOf>
void AddFaceInput(SurfaceMesher& mesher, const SolidModel& solid, const MeshEdgeNodes& edgeNodes,
                  const MeshParams& params, const SolidModel::FaceGroupData& face, const List<List<int>>& loops,
                  const List<List<Trivex>>& directions, double faceSize, const PointOf& pointOf)
{
    Set<int> added;
    for (int l = 0; l < loops.Count(); ++l) {
        const List<int>& loop = loops[l];
        for (int k = 0; k < loop.Count(); ++k) {
            const int node = loop[k];
            if (added.Add(node))
                mesher.AddNode(node, pointOf(l, k, node), 0, 0);
        }
    }
    mesher.SetLoops(loops, directions);

    const List<int>& facets = face.faces;
    for (int f = 0; f < facets.Count(); ++f) {
        const int signedFacet = facets[f];
        // A face of thousands of facets: each facet's record is a miss or two in a
        // large table, asked for ahead of its turn in two steps (its bucket, then its
        // entry), and its patch when the entry is in.
        const Dict<int, TrimmedFace>& geometry = solid.faceGeometry;
        if (f + 16 < facets.Count())
            geometry.Prefetch(std::abs(facets[f + 16]));
        if (f + 8 < facets.Count())
            geometry.PrefetchFirst(std::abs(facets[f + 8]));
        if (f + 4 < facets.Count())
            if (const TrimmedFace* ahead = geometry.Find(std::abs(facets[f + 4])))
                ZTools::PrefetchLine(&ahead->surface);
        // The corners keep their places when a facet is turned over.
        const TrimmedFace& facet = geometry.Get(std::abs(signedFacet));
        const ZTools::CubicBezSurf patch = PatchAsUsed(facet, signedFacet);
        double sizes[3];
        for (int i = 0; i < 3; ++i) {
            const double* size = edgeNodes.VertexSize(facet.cornerVertices[i]);
            sizes[i] = size ? *size : faceSize;
        }
        // The stored constant, a little off the exact centroid.
        double largest = 0.0;
        double smallest = 0.0;
        patch.PrincipalCurvatures(0.333333, 0.333333, largest, smallest);
        const double k = std::max(std::abs(largest), std::abs(smallest));
        const Trivex c0 = patch.Evaluate(0.0, 1.0);
        const Trivex c1 = patch.Evaluate(0.0, 0.0);
        const Trivex c2 = patch.Evaluate(1.0, 0.0);
        const double m = (c0.Distance(c1) + c1.Distance(c2) + c2.Distance(c0)) / 3.0;
        if (k > params.SurfCurvatureRefineFactor * m) {
            const double q = params.SurfCurvatureRefineFactor / k;
            if (q > faceSize * params.SurfCurvatureRefineLimit) {
                for (double& size : sizes)
                    size = std::min(size, q);
            }
        }
        mesher.AddPatch(patch, Trivex(sizes[0], sizes[1], sizes[2]));
    }
}

// The mesher's triangles that stand, as the face's elements.
List<RmshRegion3D::Element> StandingElements(const List<BaseSurfaceMesher::Element>& triangles)
{
    List<RmshRegion3D::Element> elements;
    for (const BaseSurfaceMesher::Element& triangle : triangles) {
        if (triangle.Deleted())
            continue;
        RmshRegion3D::Element element;
        for (int i = 0; i < 3; ++i)
            element.nodes[i] = triangle.nodes[i];
        elements.Append(element);
    }
    return elements;
}

// Whether two points are the same bit for bit (a zero's sign and a NaN's bits count).
bool SameBits(const Trivex& a, const Trivex& b)
{
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x)
        && std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y)
        && std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
}

} // namespace

/// What MeshFaceAhead leaves for the face's turn: its loops, the surface mesher advanced
/// over them (null when the turn is to mesh the face itself) and, when the ids of the
/// face's turn were foreseen, the mesh made with them.
struct RmshRegion3D::FaceAhead {
    List<List<int>> loops;
    List<List<Trivex>> directions;
    double faceSize = -1.0;
    std::unique_ptr<SurfaceMesher> mesher;
    /// The base the new nodes were moved to before the mesh was finished; -1 when not.
    long long base = -1;
    /// The boundary nodes' places the mesh was made with, kept before it was finished so
    /// that the turn can check them without the surface mesher.
    std::vector<std::pair<int, Trivex>> inputPlaces;
    bool placesKept = false;
    Dict<int, Trivex> nodes;
    List<BaseSurfaceMesher::Element> triangles;
    /// What finishing the mesh raised.
    std::exception_ptr failure;
};

// The id bases of the meshed faces' turns as far as they are foreseen: the first is the
// counter's as the turns start (a kept face takes no ids); a face without a mate moves the
// next one's up by its new nodes and the one id its turn leaves out, where a mated face's
// copy takes ids of its own, so that the next base is known only after its turn. Each turn
// checks the base it was given against its own.
class RmshRegion3D::TurnBases {
public:
    TurnBases(std::size_t faces, long long first) : bases(faces, -1), steps(faces, -1)
    {
        if (faces > 0)
            bases[0] = first;
    }
    /// The step from face k's base to the next.
    void Step(std::size_t k, long long step)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            steps[k] = step;
            Follow(k);
        }
        changed.notify_all();
    }
    /// Face k's base as its turn finds it, unless foreseen already.
    void Known(std::size_t k, long long base)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (k >= bases.size() || bases[k] >= 0)
                return;
            bases[k] = base;
            Follow(k);
        }
        changed.notify_all();
    }
    /// Face k's base once foreseen; -1 once stopped.
    long long Wait(std::size_t k)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return stopped || bases[k] >= 0; });
        return stopped ? -1 : bases[k];
    }
    void Stop()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopped = true;
        }
        changed.notify_all();
    }

private:
    void Follow(std::size_t k)
    {
        for (; k + 1 < bases.size() && bases[k] >= 0 && steps[k] >= 0 && bases[k + 1] < 0; ++k)
            bases[k + 1] = bases[k] + steps[k];
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<long long> bases;
    std::vector<long long> steps;
    bool stopped = false;
};

bool RmshRegion3D::RetainsFace(int faceId) const
{
    const SolidModel::FaceGroupData& face = Solid->faceGroups.Get(faceId);
    if (face.faces.Count() == 0)
        return false;
    const int facet = std::abs(face.faces[0]);
    const int* group = Solid->retainedGroupOfFace.Find(facet);
    if (!group || *group < 0)
        return false;
    const SolidModel::RetainedGroup* old = Solid->retainedGroups.Find(*group);
    if (!old || old->nodes.Count() < 3 || old->nodes.Count() > 4)
        return false;
    for (const int node : old->nodes) {
        if (!Output.NodeIdMap.Contains(node))
            return false;
    }
    return true;
}

bool RmshRegion3D::KeepRetainedFace(int faceId)
{
    if (!RetainsFace(faceId))
        return false;
    const SolidModel::FaceGroupData& face = Solid->faceGroups.Get(faceId);
    const SolidModel::RetainedGroup* old =
        Solid->retainedGroups.Find(Solid->retainedGroupOfFace.Get(std::abs(face.faces[0])));
    const int flags = FirstFacetFlags(*Solid, face);
    Element element;
    for (int i = 0; i < old->nodes.Count(); ++i) {
        const int node = old->nodes[i];
        const int id = Output.NodeIdMap.Get(node);
        const CrackRegion3D::VertexEntry* vertex = VertexTable.Find(node);
        NodePoints.Set(id, vertex ? vertex->position : Solid->vertices.Get(node).position);
        if (flags != 0) {
            const int* sides = Output.NodeSides.Find(id);
            Output.NodeSides.Set(id, (sides ? *sides : 0) | flags);
        }
        element.nodes[i] = id;
    }
    FaceElements.Set(faceId, List<Element>{element});
    FaceNodeFlags.Set(faceId, flags);
    return true;
}

void RmshRegion3D::MeshSurfaces(bool closedBody)
{
    EdgeNodes.SetModel(*Solid);
    EdgeNodes.SetSurfaceSizes(Params, InsertedFacets());
    if (!closedBody && Params.DoCrackProximityRefine)
        EdgeNodes.RefineNearCrackFront(Params.SurfCrackFrontDecayRatio, Templates);

    // Every face's turn, in the order of the table: its old facet kept, or meshed (and
    // its mate with it, which then has no turn of its own). Which faces are kept depends
    // on nothing the turns change.
    struct Turn {
        int faceId;
        bool retained;
    };
    std::vector<Turn> turns;
    std::vector<int> meshed;
    Set<int> done;
    for (const auto entry : Solid->faceGroups) {
        const int faceId = entry.key;
        if (done.Contains(faceId))
            continue;
        if (RetainsFace(faceId)) {
            turns.push_back({faceId, true});
            continue;
        }
        meshed.push_back(faceId);
        turns.push_back({faceId, false});
        done.Add(faceId);
        const int mate = entry.value.mate;
        if (mate >= 0)
            done.Add(mate);
    }

    // A face's mesh depends on its loops, its patches and sizes, and on where its new
    // nodes' ids start only through the clean-up's order of the nodes: the advancing front,
    // most of the work, only tells ids apart. So the faces' fronts are advanced side by
    // side on threads, numbering from the ids' start before the first face, and each face
    // moves its new nodes to where its turn's ids will start as soon as that is foreseen,
    // and is finished there. Each turn, in order, takes that mesh when it is the one the
    // turn would make (the same boundary places and the same base), else meshes the face
    // itself. The threads read only the solid model, the edge nodes and the settings,
    // which the turns leave alone.
    const auto oneByOne = [&] {
        for (const Turn& turn : turns) {
            if (turn.retained)
                KeepRetainedFace(turn.faceId);
            else
                MeshFace(turn.faceId, NodePoints, Output.CrackNodePairs);
        }
    };
    const std::size_t workers = ZTools::PartsFor(meshed.size(), 1);
    if (workers < 2) {
        oneByOne();
        return;
    }
    const int base = std::max(Output.NextNodeId, 1);
    // The places of the edges' nodes as the turns start, which the threads read while the
    // turns add to the table; a turn checks that its nodes lie there still.
    Dict<int, Trivex> placesAtStart;
    for (const auto edge : EdgeNodes.edges)
        for (const MeshEdgeNodes::EdgeNode& node : edge.value.nodes)
            if (const Trivex* place = NodePoints.Find(node.node))
                placesAtStart.Set(node.node, *place);
    std::vector<FaceAhead> ahead(meshed.size());
    std::vector<std::promise<void>> advanced(meshed.size());
    std::vector<std::future<void>> waits;
    waits.reserve(meshed.size());
    for (std::promise<void>& promise : advanced)
        waits.push_back(promise.get_future());
    TurnBases bases(meshed.size(), base);
    std::atomic<std::size_t> next {0};
    std::atomic<bool> stop {false};
    const auto work = [&] {
        for (std::size_t k = next.fetch_add(1); k < meshed.size(); k = next.fetch_add(1)) {
            if (!stop.load(std::memory_order_relaxed))
                MeshFaceAhead(meshed[k], base, placesAtStart, bases, k, ahead[k]);
            // A finished mesh with no messages to write is not needed by the turn: its
            // tables (a large face's patches, nodes and elements) go here, beside the turns,
            // once the turn may start.
            std::unique_ptr<SurfaceMesher> spent;
            if (ahead[k].base >= 0 && !ahead[k].failure && ahead[k].mesher
                && ahead[k].mesher->heldReusedEdgeMessages == 0)
                spent = std::move(ahead[k].mesher);
            advanced[k].set_value();
            spent.reset();
        }
    };
    std::vector<std::future<void>> threads;
    // A turn that fails stops the faces not yet begun and the waits for bases; the
    // threads are waited for before what they read or write goes.
    struct StopFirst {
        std::atomic<bool>& stop;
        TurnBases& bases;
        ~StopFirst()
        {
            stop.store(true);
            bases.Stop();
        }
    };
    const StopFirst stopFirst {stop, bases};
    try {
        for (std::size_t w = 0; w < workers; ++w)
            threads.push_back(std::async(std::launch::async, work));
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those started take every face.
    }
    if (threads.empty()) {
        oneByOne();
        return;
    }
    std::size_t k = 0;
    for (const Turn& turn : turns) {
        if (turn.retained) {
            KeepRetainedFace(turn.faceId);
            continue;
        }
        waits[k].wait();
        MeshFaceFromAhead(turn.faceId, ahead[k], NodePoints, Output.CrackNodePairs);
        ahead[k] = FaceAhead();
        ++k;
        bases.Known(k, std::max(Output.NextNodeId, 1));
    }
}

void RmshRegion3D::MeshFaceAhead(int faceId, int base, const Dict<int, Trivex>& placesAtStart, TurnBases& bases,
                                 std::size_t turn, FaceAhead& ahead)
{
    SurfaceMesher* mesher = nullptr;
    try {
        FaceLoops(faceId, ahead.loops, ahead.directions, ahead.faceSize);
        const SolidModel::FaceGroupData& face = Solid->faceGroups.Get(faceId);
        auto made = std::make_unique<SurfaceMesher>();
        made->holdMessages = true;
        // A node the copy lacks cannot be the turn's: the turn meshes the face itself.
        AddFaceInput(*made, *Solid, EdgeNodes, Params, face, ahead.loops, ahead.directions, ahead.faceSize,
                     [&](int, int, int node) -> const Trivex& { return placesAtStart.Get(node); });
        made->newNodeBase = base;
        if (face.mate > 0)
            made->curvatureCorrection = false;
        if (made->MayMoveNewNodes(base)) {
            made->Advance();
            made->ReleaseFront();
            ahead.mesher = std::move(made);
            mesher = ahead.mesher.get();
            if (face.mate < 0) {
                const long long count = static_cast<long long>(mesher->NewNodeCount());
                bases.Step(turn, count > 0 ? count + 1 : 0);
            }
        }
    } catch (...) {
        // The face's turn meshes it, and raises what that raises.
        ahead.mesher.reset();
        mesher = nullptr;
    }
    if (!mesher)
        return;
    // The rest of the mesh follows the ids: made here once the turn's base is foreseen.
    const long long turnBase = bases.Wait(turn);
    if (turnBase < 1 || turnBase > INT_MAX || !mesher->MayMoveNewNodes(static_cast<int>(turnBase)))
        return;
    try {
        ahead.inputPlaces.reserve(static_cast<std::size_t>(mesher->inputNodes.Count()));
        for (const auto entry : mesher->inputNodes)
            ahead.inputPlaces.emplace_back(entry.key, entry.value.position);
        ahead.placesKept = true;
        mesher->MoveNewNodes(static_cast<int>(turnBase));
        mesher->Finish(ahead.nodes, ahead.triangles);
    } catch (...) {
        ahead.failure = std::current_exception();
    }
    ahead.base = turnBase;
}

void RmshRegion3D::MeshFaceFromAhead(int faceId, FaceAhead& ahead, Dict<int, Trivex>& nodePoints,
                                     Dict<int, UPair<int>>& crackNodePairs)
{
    // The face was meshed ahead with its boundary nodes where they lay as the turns began:
    // it is this turn's mesh when they lie there now, bit for bit, and its new ids start
    // where this turn's do.
    bool same = ahead.base >= 0 && ahead.placesKept;
    if (same) {
        for (const auto& [node, place] : ahead.inputPlaces) {
            const Trivex* point = nodePoints.Find(node);
            if (!point || !SameBits(*point, place)) {
                same = false;
                break;
            }
        }
    }
    if (same) {
        try {
            ZTools::RequireIdRoom(Output.NextNodeId, 1, "node");
            same = ahead.base == std::max(Output.NextNodeId, 1);
        } catch (...) {
            same = false;
        }
    }
    if (!same) {
        ahead.mesher.reset();
        MeshFace(faceId, nodePoints, crackNodePairs);
        return;
    }

    if (ahead.mesher) {
        ahead.mesher->WriteHeldMessages();
        ahead.mesher.reset();
    }
    if (ahead.failure) {
        try {
            std::rethrow_exception(ahead.failure);
        } catch (...) {
            throw FaceMeshFailure(faceId, ahead.loops, nodePoints);
        }
    }
    StoreFaceMesh(faceId, ahead.loops, ahead.nodes, StandingElements(ahead.triangles), nodePoints, crackNodePairs);
}

void RmshRegion3D::MeshFace(int faceId, Dict<int, Trivex>& nodePoints, Dict<int, UPair<int>>& crackNodePairs)
{
    List<List<int>> loops;
    List<List<Trivex>> directions;
    double faceSize = -1.0;
    FaceLoops(faceId, loops, directions, faceSize);
    const SolidModel::FaceGroupData& face = Solid->faceGroups.Get(faceId);

    Dict<int, Trivex> nodes;
    List<BaseSurfaceMesher::Element> triangles;
    try {
        SurfaceMesher mesher;
        AddFaceInput(mesher, *Solid, EdgeNodes, Params, face, loops, directions, faceSize,
                     [&](int, int, int node) -> const Trivex& { return nodePoints.Get(node); });
        // The surface mesher numbers its nodes from one above the counter on.
        ZTools::RequireIdRoom(Output.NextNodeId, 1, "node");
        mesher.newNodeBase = std::max(Output.NextNodeId, 1);
        if (face.mate > 0)
            mesher.curvatureCorrection = false;
        mesher.Mesh(nodes, triangles);
    } catch (...) {
        throw FaceMeshFailure(faceId, loops, nodePoints);
    }
    StoreFaceMesh(faceId, loops, nodes, StandingElements(triangles), nodePoints, crackNodePairs);
}

RmshRegion3D::SurfMeshError RmshRegion3D::FaceMeshFailure(int faceId, const List<List<int>>& loops,
                                                          const Dict<int, Trivex>& nodePoints) const
{
    // Whatever the surface mesher raised: the face could not be meshed.
    ZTools::String why = "of an error of unknown kind";
    try {
        throw;
    } catch (const std::exception& error) {
        why = ZTools::String("of: ") + error.what();
    } catch (...) {
    }
    const Trivex* near = loops.Count() > 0 && loops[0].Count() > 0 ? nodePoints.Find(loops[0][0]) : nullptr;
    return SurfMeshError(FaceText(faceId, near, ReportOffset) + " did not mesh because " + why);
}

void RmshRegion3D::StoreFaceMesh(int faceId, const List<List<int>>& loops, const Dict<int, Trivex>& nodes,
                                 const List<Element>& elements, Dict<int, Trivex>& nodePoints,
                                 Dict<int, UPair<int>>& crackNodePairs)
{
    for (const auto entry : nodes) {
        if (nodePoints.Contains(entry.key))
            continue;
        nodePoints.Set(entry.key, entry.value);
        if (entry.key >= Output.NextNodeId)
            Output.NextNodeId = entry.key + 1;
    }
    const SolidModel::FaceGroupData& face = Solid->faceGroups.Get(faceId);
    const int flags = FirstFacetFlags(*Solid, face);
    FaceElements.Set(faceId, elements);
    FaceNodeFlags.Set(faceId, flags);
    if (face.mate >= 0)
        CopyMatedFace(faceId, face.mate, flags, loops, nodePoints, crackNodePairs);
}

void RmshRegion3D::FaceLoops(int faceId, List<List<int>>& loops, List<List<Trivex>>& directions,
                             double& faceSize)
{
    loops.Clear();
    directions.Clear();
    faceSize = -1.0;
    const SolidModel::FaceGroupData& face = Solid->faceGroups.Get(faceId);
    // Facet of the face -> whether the face uses it forwards.
    Dict<int, bool> sideOf;
    for (const int facet : face.faces)
        sideOf.Set(std::abs(facet), facet > 0);
    const auto lowerSize = [&](int vertex) {
        const double* size = EdgeNodes.VertexSize(vertex);
        if (!size)
            return;
        if (faceSize < 0.0 || *size < faceSize)
            faceSize = *size;
    };

    for (const List<int>& loop : face.loops) {
        List<int> loopNodes;
        List<Trivex> loopDirections;
        for (const int signedEdge : loop) {
            const int edgeId = std::abs(signedEdge);
            const SolidModel::EdgeCurveData& curve = Solid->edgeCurves.Get(edgeId);
            const List<MeshEdgeNodes::EdgeNode>& list = EdgeNodes.edges.Get(edgeId).nodes;
            for (const SolidModel::EdgeSegData& span : curve.spans)
                lowerSize(span.vertex0);
            if (curve.spans.Count() > 0)
                lowerSize(curve.spans[-1].vertex1);

            const int n = list.Count();
            for (int s = 0; s + 1 < n; ++s) {
                const MeshEdgeNodes::EdgeNode& a = signedEdge > 0 ? list[s] : list[n - 1 - s];
                const MeshEdgeNodes::EdgeNode& b = signedEdge > 0 ? list[s + 1] : list[n - 2 - s];
                const double mid = 0.5 * (a.param + b.param);
                // The facet of the face along the curve piece that holds the segment's middle.
                int facet = 0;
                for (const SolidModel::EdgeSegData& span : curve.spans) {
                    const double lo = std::min(span.t0, span.t1);
                    const double hi = std::max(span.t0, span.t1);
                    if (mid < lo || mid > hi || !Solid->edges.Contains(span.edgeId))
                        continue;
                    for (const int use : Solid->EdgeFaces(span.edgeId)) {
                        if (sideOf.Contains(std::abs(use))) {
                            facet = sideOf.Get(std::abs(use)) ? std::abs(use) : -std::abs(use);
                            break;
                        }
                    }
                    if (facet != 0)
                        break;
                }
                const Trivex middle = 0.5 * (a.position + b.position);
                Trivex normal;
                if (facet != 0) {
                    const TrimmedFace& geometry = Solid->faceGeometry.Get(std::abs(facet));
                    double u = 0.0;
                    double v = 0.0;
                    Trivex foot;
                    geometry.surface.ClosestPoint(middle, u, v, foot, true);
                    normal = geometry.surface.Normal(u, v).Normalized();
                    if (facet < 0)
                        normal = -normal;
                }
                // The face lies on the left of its loops seen along the normal.
                Trivex inward = normal.Cross(b.position - a.position);
                inward = (inward - normal * inward.Dot(normal)).Normalized();
                loopNodes.Append(a.node);
                loopDirections.Append(inward);
            }
        }
        loops.Append(loopNodes);
        directions.Append(loopDirections);
    }
}

// The face's loops are walked edge by edge here: the mated edges are found per model edge.
void RmshRegion3D::CopyMatedFace(int faceId, int mateId, int flags, const List<List<int>>& /*loops*/,
                                 Dict<int, Trivex>& nodePoints, Dict<int, UPair<int>>& crackNodePairs)
{
    const int mateFlags = SwapCrackSideBits(flags);
    const SolidModel::FaceGroupData& face = Solid->faceGroups.Get(faceId);
    const SolidModel::FaceGroupData& mate = Solid->faceGroups.Get(mateId);
    Set<int> mateEdges;
    for (const List<int>& loop : mate.loops)
        for (const int edge : loop)
            mateEdges.Add(std::abs(edge));

    Dict<int, MateCandidates> nodeMap;
    Dict<int, UPair<int>> matedEdgeTable;
    const auto nodesOf = [&](int edgeId) -> const List<MeshEdgeNodes::EdgeNode>& {
        return EdgeNodes.edges.Get(edgeId).nodes;
    };
    for (const List<int>& loop : face.loops) {
        for (const int signedEdge : loop) {
            const int edgeId = std::abs(signedEdge);
            const List<MeshEdgeNodes::EdgeNode>& own = nodesOf(edgeId);
            const int n = own.Count();
            List<int> twins;
            if (!mateEdges.Contains(edgeId))
                twins = Solid->TwinsInFaceGroup(edgeId, mateId);
            for (const int twin : twins) {
                if (nodesOf(std::abs(twin)).Count() != n)
                    throw SurfMeshError(FaceText(faceId, n > 0 ? nodePoints.Find(own[0].node) : nullptr, ReportOffset)
                                        + ZTools::String::Format(" has %d nodes on edge %d and %d on its twin %d", n,
                                                                 edgeId, nodesOf(std::abs(twin)).Count(),
                                                                 std::abs(twin)));
            }
            const auto at = [&](int twin, int k) {
                const List<MeshEdgeNodes::EdgeNode>& other = nodesOf(std::abs(twin));
                return twin > 0 ? other[k].node : other[n - k - 1].node;
            };
            for (int k = 0; k < n; ++k) {
                const int node = own[k].node;
                if (twins.Count() == 0) {
                    if (!nodeMap.Contains(node))
                        nodeMap.Set(node, {node, -1});
                } else if (twins.Count() == 1) {
                    if (!nodeMap.Contains(node))
                        nodeMap.Set(node, {at(twins[0], k), -1});
                } else {
                    nodeMap.Set(node, {at(twins[0], k), at(twins[1], k)});
                    const int s1 = signedEdge * twins[0] > 0 ? std::abs(twins[0]) : -std::abs(twins[0]);
                    const int s2 = signedEdge * twins[1] > 0 ? std::abs(twins[1]) : -std::abs(twins[1]);
                    matedEdgeTable.Set(node, {s1, s2});
                }
            }
        }
    }

    List<Element> copies;
    for (const Element& element : FaceElements.Get(faceId)) {
        int mates[3];
        for (int i = 0; i < 3; ++i) {
            const int node = element.nodes[i];
            if (const MateCandidates* entry = nodeMap.Find(node)) {
                mates[i] = entry->second == -1 ? entry->first
                                               : PickMatedNode(*entry, matedEdgeTable.Get(node), element, nodePoints);
                continue;
            }
            const int id = ZTools::TakeNextId(Output.NextNodeId, "node");
            nodePoints.Set(id, nodePoints.Get(node));
            nodeMap.Set(node, {id, -1});
            mates[i] = id;
        }
        Element copy;
        copy.nodes[0] = mates[0];
        copy.nodes[1] = mates[2];
        copy.nodes[2] = mates[1];
        copies.Append(copy);
    }
    FaceElements.Set(mateId, copies);
    FaceNodeFlags.Set(mateId, mateFlags);

    for (const auto entry : nodeMap) {
        const int b = entry.key;
        const int e = entry.value.first;
        MatedNodes.Set(b, e);
        const UPair<int>* ofB = crackNodePairs.Find(b);
        const UPair<int>* ofE = crackNodePairs.Find(e);
        if (ofB && ofB->first != e) {
            const int d = ofB->first;
            crackNodePairs.Set(b, {e, d});
            crackNodePairs.Set(e, {d, b});
            crackNodePairs.Set(d, {b, e});
        } else if (!ofB && ofE) {
            const int h = ofE->first;
            crackNodePairs.Set(b, {e, h});
            crackNodePairs.Set(e, {h, b});
            crackNodePairs.Set(h, {b, e});
        } else if (!ofB && !ofE) {
            crackNodePairs.Set(b, {e, entry.value.second});
            crackNodePairs.Set(e, {b, -1});
        }
    }
}

int RmshRegion3D::PickMatedNode(const MateCandidates& entry, const UPair<int>& matedEdges, const Element& element,
                                const Dict<int, Trivex>& nodePoints) const
{
    const int m = matedEdges.first;
    const List<MeshEdgeNodes::EdgeNode>& list = EdgeNodes.edges.Get(std::abs(m)).nodes;
    const int n = list.Count();
    const auto nodeAt = [&](int k) -> const MeshEdgeNodes::EdgeNode& { return m > 0 ? list[k] : list[n - 1 - k]; };
    Trivex r;
    Trivex p;
    for (int k = 0; k < n; ++k) {
        if (nodeAt(k).node != entry.first)
            continue;
        if (k == 0 && n > 1) {
            r = nodeAt(0).position;
            p = nodeAt(1).position;
        } else if (k > 0) {
            r = nodeAt(k - 1).position;
            p = nodeAt(k).position;
        }
        break;
    }
    const Trivex& a = nodePoints.Get(element.nodes[0]);
    const Trivex& b = nodePoints.Get(element.nodes[1]);
    const Trivex& c = nodePoints.Get(element.nodes[2]);
    const Trivex centroid = (a + b + c) / 3.0;
    return (centroid - r).Cross(p - r).Dot((a - b).Cross(c - b)) > 0.0 ? entry.first : entry.second;
}

} // namespace Msh3D
