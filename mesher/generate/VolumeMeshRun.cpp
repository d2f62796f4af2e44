#include "mesher/generate/VolumeMesh.h"

#include "base/Timers.h"
#include "femodel/FemModel.h"
#include "mesher/generate/KeySpan.h"
#include "mesher/generate/VolumeSmooth.h"

#include <cstdint>
#include <iostream>
#include <vector>

namespace Msh3D {

using ZTools::FemModel;
using ZTools::List;

namespace {

// Tetrahedra with a smaller dihedral angle get their free corners moved after smoothing.
constexpr double kSmallestDihedralDegrees = 12.0;

// Which node ids a model being filled has, in an array by id where the vertex
// ids are dense (a look-up in the model's table of a million nodes is a miss
// per corner), else by the model's own table. The model gets its nodes only
// where Take says so.
class RunNodes {
public:
    template <class V>
    explicit RunNodes(const ZTools::Dict<int, V>& vertexTable)
    {
        const KeySpan span = KeySpanOf(vertexTable);
        if (!span.dense)
            return;
        low = span.low;
        taken.assign(span.Size(), 0);
    }
    /// Whether the model lacks the node, which the caller then adds: it counts as taken.
    bool Take(const FemModel& model, int id)
    {
        const std::int64_t slot = std::int64_t{id} - low;
        if (slot < 0 || slot >= static_cast<std::int64_t>(taken.size()))
            return !model.nodes.Contains(id);
        if (taken[slot])
            return false;
        taken[slot] = 1;
        return true;
    }

private:
    std::vector<char> taken;
    int low = 0;
};

// Adds the elements of a table with their type and the vertices they use.
template <class Table, class PositionOf>
void AddRunElements(FemModel& model, RunNodes& nodes, const Table& table, int type, PositionOf positionOf)
{
    for (const auto entry : table) {
        List<int> ids;
        for (int id : entry.value) {
            ids.Append(id);
            if (nodes.Take(model, id))
                model.AddNode(id, positionOf(id), 0);
        }
        model.AddElem(entry.key, 0, type, ids);
    }
}

template <class Table>
void AddRunElements(FemModel& model, RunNodes& nodes, const Table& table, int type,
                    const ZTools::Dict<int, VolumeMesh::Vertex>& vertices)
{
    AddRunElements(model, nodes, table, type, [&](int id) { return vertices.Get(id).position; });
}

} // namespace

void VolumeMesh::ReleaseFront()
{
    for (auto entry : faces)
        entry.value.queueHandle = nullptr;
    frontQueue.Release(kFrontQueueStartSize);
    faces.Clear();
    edges.Clear();
    faceIdByKey.Clear();
    edgeIdByKey.Clear();
    faceElements.Clear();
    faceBoxes.Clear();
    coincidentVertices.Clear();
    backtrackCounts.Clear();
    boundaryEdges.Clear();
    vertexTree.reset();
    octree.reset();
    ringNodePool.Release();
    std::vector<FrontPart>().swap(partScratch);
}

void VolumeMesh::ClearForRestart()
{
    ReleaseFront();
    pyramidNodes.Clear();
    tetNodes.Clear();
    vertices.Clear();
    boundaryVertexIds.Clear();
    nextElementId = nextFaceId = nextEdgeId = nextVertexId = 1;
}

std::unique_ptr<FemModel> VolumeMesh::Mesh(int elementLimit, int attempts, const FemModel& region)
{
    maxElements = elementLimit;
    maxRestarts = attempts;
    ZTools::Timers& timers = ZTools::Timers::Instance();
    bool meshed = false;
    ZTools::String lastFailure;
    for (int attempt = 0; attempt < attempts && !meshed; ++attempt) {
        if (attempt > 0) {
            std::cerr << "Restarting Volume Meshing" << std::endl;
            ClearForRestart();
        }
        LoadRegion(region);
        if (dumpOctree && octree)
            octree->Plot(std::cout);
        if (plotFront)
            PlotFront(std::cout);
        const double factor = attempts > 1 ? 1.0 - 0.25 * attempt / (attempts - 1) : 1.0;
        apexHeightFactor = idealPointFactor = factor;

        const int pyramidTimer = timers.Start("Pyramids:", 0);
        GeneratePyramids();
        timers.Stop(pyramidTimer);

        const int tetTimer = timers.Start("Tetrahedrals:", 0);
        try {
            AdvanceFront(debugArg, debugFaceId);
        } catch (const MeshingFailure& failure) {
            lastFailure = failure.detail;
            continue;
        }
        timers.Stop(tetTimer);
        meshed = true;
    }
    if (!meshed)
        throw MaxRestartError(ZTools::String::Format("all %d attempts failed", attempts)
                              + (lastFailure.IsEmpty() ? ZTools::String() : "; the last: " + lastFailure));

    ZTools::Dict<int, ZTools::Trivex> positions;
    for (const auto entry : vertices)
        positions.Set(entry.key, entry.value.position);
    // The front's records and tables are not needed any more. Freed before
    // the smoothing makes its tables, their memory holds those tables instead
    // of lying free beside them: the peak was the front and the qualities
    // together, and then the passes' tables on top of the front's free holes.
    ReleaseFront();
    vertices.Clear();
    const int smoothTimer = timers.Start("Smoothing:", 0);
    {
        VolumeSmooth smooth(tetNodes, pyramidNodes, positions, boundaryVertexIds);
        for (int round = 0; round < 3; ++round) {
            smooth.SmoothVertices();
            smooth.RemoveEdges(nextElementId);
            smooth.RemoveFaces(nextElementId);
        }
        smooth.RaiseSmallDihedrals(kSmallestDihedralDegrees);
    }
    timers.Stop(smoothTimer);
    // Face removal turns two tetrahedra into three: the limit holds for the result too.
    if (pyramidNodes.Count() + tetNodes.Count() > maxElements)
        throw MaxGeneratedElementsError();

    auto result = std::make_unique<FemModel>();
    auto smoothed = [&](int id) { return positions.Get(id); };
    RunNodes resultNodes(positions);
    AddRunElements(*result, resultNodes, pyramidNodes, 2, smoothed);
    AddRunElements(*result, resultNodes, tetNodes, 0, smoothed);
    return result;
}

void VolumeMesh::MeshPyramidsOnly(const FemModel& region, std::unique_ptr<FemModel>& pyramids,
                                  std::unique_ptr<FemModel>& surface)
{
    LoadRegion(region);
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const int pyramidTimer = timers.Start("Pyramids:", 0);
    GeneratePyramids();
    timers.Stop(pyramidTimer);

    pyramids = std::make_unique<FemModel>();
    RunNodes pyramidModelNodes(vertices);
    AddRunElements(*pyramids, pyramidModelNodes, pyramidNodes, 2, vertices);
    ZTools::Dict<int, std::array<int, 3>> facets;
    for (const auto entry : faces) {
        const Face& face = entry.value;
        facets.Set(face.id, {face.vertices[2]->id, face.vertices[1]->id, face.vertices[0]->id});
    }
    surface = std::make_unique<FemModel>();
    RunNodes surfaceNodes(vertices);
    AddRunElements(*surface, surfaceNodes, facets, 12, vertices);
}

} // namespace Msh3D
