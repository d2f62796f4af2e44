/*
 * Opens a crack in the solid model by giving each crack face between two regions a reversed twin,
 * then unzipping the edges and vertices the two faces share. Vertices made by the split are
 * entered in the coincident-vertex registry and in the model's own set table, so later steps can
 * tell which ones belong together. Edges that stay joined are reported back; ChainEdges strings
 * such edges into vertex paths and AddNodePaths turns paths into mesh fronts.
 */
#include "mesher/insert/AddTemplate.h"

#include "base/IdRoom.h"

#include <cstdlib>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::SmallSet;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// States of a crack vertex while the twins are separated.
constexpr int OpenKeepVertex = 1;
constexpr int OpenSplitVertex = 2;

// Bits of a twin face's kind that it does not take over from its source face.
constexpr int OpenSourceOnlyBits = AddTemplate::CrackFaceBit | AddTemplate::TwinFaceBit;

// Records the vertices split from one vertex (the vertex first) in the
// model's vertex-set table.
void OpenAddVertexSet(SolidModel& model, int vertex, const List<int>& made)
{
    SmallSet<int, 2> set;
    set.Append(vertex);
    for (int id : made)
        set.Append(id);
    // Taken before the append, so it is the index the new set will have. A vertex that already had
    // a set is pointed at this one instead.
    const int index = model.coincidentSets.Count();
    model.coincidentSets.Append(std::move(set));
    model.coincidentSetOf.Set(vertex, index);
    for (int id : made)
        model.coincidentSetOf.Set(id, index);
}

} // namespace

int AddTemplate::MeshNode(int vertex, const Trivex& position, RegionMesh& mesh)
{
    // A vertex gets one node however often it is asked for; on later calls the position argument
    // is ignored.
    if (const int* node = mesh.NodeIdMap.Find(vertex))
        return *node;
    const int node = ZTools::TakeNextId(mesh.NextNodeId, "node");
    mesh.NodeIdMap.Set(vertex, node);
    mesh.VertexIdMap.Set(node, vertex);
    mesh.Nodes.Set(node, position);
    return node;
}

List<UPair<int>> AddTemplate::OpenCrackFaces(SolidModel& model, const TemplateInsert* insert, int& nextFaceId,
                                             CoincidentVertices& registry, CrackInsertRecord& record,
                                             List<UPair<int>>& keptEdges)
{
    List<UPair<int>> twins;
    // The twins must exist before the split, which unzips each source face from its twin.
    DuplicateCrackFaces(nextFaceId, model, twins, record.facePartners);
    SplitCrackVertices(model, insert, registry, twins, record.splitVertexSets, keptEdges);
    return twins;
}

void AddTemplate::DuplicateCrackFaces(int& nextFaceId, SolidModel& model, List<UPair<int>>& twins,
                                      Dict<int, int>& facePartners)
{
    twins.Clear();
    struct CrackFace {
        int face = 0;
        int region0 = -1;
        int region1 = -1;
    };
    // Faces are collected first because the loop below adds faces to the model. A crack face with
    // a region on one side only is left out, as there is nothing to separate.
    List<CrackFace> crackFaces;
    for (int face : model.FaceIds()) {
        const SolidModel::FaceData& data = model.faces.Get(face);
        if ((data.flags & CrackFaceBit) != 0 && data.region0 != SolidModel::NoRegion
            && data.region1 != SolidModel::NoRegion)
            crackFaces.Append({face, data.region0, data.region1});
    }

    // The source face keeps region1 and the twin takes region0, each with NoRegion on its first
    // side. With face 12 between regions 3 and 7 and nextFaceId 40, face 12 ends with (none, 7)
    // and face 40, reversed, with (none, 3). facePartners then holds 12 to 40 and 40 to -12, the
    // minus sign marking the way back from twin to source.
    for (const CrackFace& crack : crackFaces) {
        const int h = crack.face;
        const int t = nextFaceId;
        model.SetFaceRegions(h, SolidModel::NoRegion, crack.region1);
        facePartners.Set(h, t);
        facePartners.Set(t, -h);
        twins.Append({h, t});

        const int sourceFlags = model.faces.Get(h).flags;
        if (const TrimmedFace* geometry = model.faceGeometry.Find(h)) {
            TrimmedFace twin = *geometry;
            twin.Reverse();
            twin.region0 = SolidModel::NoRegion;
            twin.region1 = crack.region0;
            twin.id = t;
            model.AddFace(t, TwinFaceKind, twin);
        } else {
            List<int> loop = model.FaceVertices(h);
            loop.Reverse();
            model.AddFaceTopology(t, TwinFaceKind, SolidModel::NoRegion, crack.region0, loop);
        }
        model.faces.Get(t).flags |= sourceFlags & ~OpenSourceOnlyBits;
        ++nextFaceId;
    }
}

void AddTemplate::SplitCrackVertices(SolidModel& model, const TemplateInsert* insert, CoincidentVertices& registry,
                                     const List<UPair<int>>& twins, Dict<int, SmallSet<int, 2>>& splitVertexSets,
                                     List<UPair<int>>& keptEdges)
{
    // New vertex ids start at the registry's next id; the registry moves past
    // them as they are registered.
    int counter = registry.nextId - 1;

    // A vertex can be kept by one twin pair and split by another. Split wins in either order: keep
    // is written only when no state exists, while split overwrites. Vertices are therefore
    // unzipped only after all pairs have been seen.
    Dict<int, int> state;
    for (const UPair<int>& pair : twins) {
        const int h = pair.first;
        const int t = pair.second;
        List<int> split;
        List<int> keep;
        List<UPair<int>> kept;
        model.UnzipFaceEdges(h, t, split, keep, kept);
        for (int vertex : keep) {
            if (!state.Contains(vertex))
                state.Set(vertex, OpenKeepVertex);
        }
        for (int vertex : split)
            state.Set(vertex, OpenSplitVertex);
        keptEdges.AppendAll(kept);
        model.faceMates.Set(h, t);
        model.faceMates.Set(t, h);
    }

    for (const auto entry : state) {
        if (entry.value != OpenSplitVertex)
            continue;
        const int g = entry.key;
        int mate = -1;
        int hint = -1;
        if (insert) {
            mate = insert->CrackFaceMate(g);
            if (mate >= 0) {
                const int* face = insert->traceVertexFace.Find(g);
                hint = face ? *face : -1;
            }
        }
        List<int> made;
        model.UnzipVertex(made, g, mate, hint, &counter);
        if (made.Count() == 0)
            continue;

        const CoincidentVertices::Vertex* found = registry.vertices.Find(g);
        // Copied out rather than referenced, because AddVertex below stores new records in the
        // same table.
        const Trivex position = found ? found->position : Trivex();
        registry.AddFlags(g, 16);
        for (int id : made)
            registry.AddVertex(id, position, 4, 32);
        OpenAddVertexSet(model, g, made);

        SmallSet<int, 2> others;
        for (int id : made)
            others.Append(id);
        splitVertexSets.Set(g, others);
        // Each vertex maps to the others and not to itself: if 5 is split into 101 and 102, the
        // sets are 5 to {101, 102}, 101 to {5, 102} and 102 to {5, 101}.
        for (int id : made) {
            SmallSet<int, 2> set;
            set.Append(g);
            for (int other : made) {
                if (other != id)
                    set.Append(other);
            }
            splitVertexSets.Set(id, set);
        }
    }
    model.RebuildEdgeIdIndex();
}

// Edges are directed, and one is joined to a chain only where head meets tail. Edges (1,2), (3,4),
// (2,3) start two chains which the third edge links, giving the path 1, 2, 3, 4.
List<List<int>> AddTemplate::ChainEdges(const List<UPair<int>>& keptEdges)
{
    List<List<UPair<int>>> chains;
    for (const UPair<int>& edge : keptEdges) {
        int before = -1;
        int after = -1;
        for (int i = 0; i < chains.Count(); ++i) {
            if (chains[i][0].first == edge.second)
                before = i;
            if (chains[i][-1].second == edge.first)
                after = i;
        }
        if (before >= 0 && after < 0) {
            chains[before].Insert(0, edge);
        } else if (before >= 0) {
            chains[after].Append(edge);
            // When both ends meet the same chain, the edge closes a loop and nothing is merged.
            // Its path then repeats the first vertex at the end: (1,2), (2,3), (3,1) gives 1, 2,
            // 3, 1.
            if (before != after) {
                chains[after].AppendAll(chains[before]);
                chains.RemoveAt(before);
            }
        } else if (after >= 0) {
            chains[after].Append(edge);
        } else {
            chains.Append(List<UPair<int>>{edge});
        }
    }

    List<List<int>> paths;
    for (const List<UPair<int>>& chain : chains) {
        List<int> path;
        path.Append(chain[0].first);
        for (const UPair<int>& edge : chain)
            path.Append(edge.second);
        paths.Append(std::move(path));
    }
    return paths;
}

void AddTemplate::AddNodePaths(const List<List<int>>& chains, const CoincidentVertices& registry, RegionMesh& mesh)
{
    for (int i = 0; i < chains.Count(); ++i) {
        List<int> nodes;
        for (int vertex : chains[i]) {
            const CoincidentVertices::Vertex* found = registry.vertices.Find(vertex);
            nodes.Append(MeshNode(vertex, found ? found->position : Trivex(), mesh));
        }
        // A closed path repeats its first vertex, and MeshNode returns the same node for it, so
        // comparing the end nodes is enough. This must be worked out before nodes is moved away.
        const bool closed = nodes.Count() > 0 && nodes[0] == nodes[-1];
        mesh.Fronts.Append({std::move(nodes), i, closed});
    }
}

} // namespace Msh3D
