/*
 * Carries the driver's own tables into the edge-node steps and keeps what they return for the
 * later stages. Vertex sizes, edge records, size refinement and node placing all work on the one
 * EdgeNodes object, so each step builds on the state the earlier ones left there. The placing step
 * fills the node id map and NodePoints, which the corner and position lookups then read.
 */
#include "mesher/frontend/RmshRegion3D.h"

#include "femodel/FemModel.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include <cstdlib>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;

// The solid pointer must already hold a model here, because EdgeNodes is built from the
// dereferenced pointer.
RmshRegion3D::RmshRegion3D(std::unique_ptr<SolidModel>& solid, VertexTableType& vertexTable,
                           CrackRegion3D::OutputMesh& output, Dict<int, int>& regionMaterials,
                           List<CrackRegion3D::QuadPair>& quadPairs, Dict<int, int>& nodeFlags,
                           Dict<int, int>& trimRegions, bool keepQuads)
    : VertexTable(vertexTable),
      RegionMaterials(regionMaterials),
      NodeFlags(nodeFlags),
      Solid(solid),
      QuadPairs(quadPairs),
      TrimRegions(trimRegions),
      KeepQuads(keepQuads),
      Output(output),
      EdgeNodes(*solid)
{
    Params.LoadPrefs();
}

// PyramidModels owns FemModel objects, which the header only forward declares, so the destructor
// is defined where that type is complete.
RmshRegion3D::~RmshRegion3D() = default;

void RmshRegion3D::Report(int stage, int value) const
{
    if (Progress)
        Progress(stage, value, ProgressData);
}

// Builds a new map on each call; a copy taken earlier does not follow later changes to
// VertexTable.
MeshEdgeNodes::PositionMap RmshRegion3D::VertexPositions() const
{
    MeshEdgeNodes::PositionMap positions;
    for (const auto entry : VertexTable)
        positions.Set(entry.key, entry.value.position);
    return positions;
}

Set<int> RmshRegion3D::InsertedFacets() const
{
    Set<int> facets;
    // Only the keys count, so patches of every side code are included, negative ones too.
    for (const auto entry : FlawPatches)
        facets.Add(entry.key);
    return facets;
}

const Trivex& RmshRegion3D::NodePosition(int node) const
{
    // NodePoints wins when a node is in both tables.
    if (const Trivex* p = NodePoints.Find(node))
        return *p;
    return Output.Nodes.Get(node);
}

void RmshRegion3D::SetVertexSizes()
{
    // Solid refers to the caller's pointer, which may hold another model by now, so each step sets
    // the model again.
    EdgeNodes.SetModel(*Solid);
    EdgeNodes.SetVertexSizes(VertexPositions(), PairedVertices, Templates);
}

void RmshRegion3D::InitEdgeRecords()
{
    EdgeNodes.SetModel(*Solid);
    EdgeNodes.BuildEdgeSegments(TemplateEdges, TemplateVertices, PairedVertices);
}

void RmshRegion3D::AdjustEdgeSizes(const Msh3D::Flaw& flaw)
{
    EdgeNodes.SetModel(*Solid);
    EdgeNodes.RefineEdges(flaw, InsertedFacets(), PairedVertices, Params.DoCoarsenCrackMouth, VertexPositions(),
                          SizedVertices, Templates, NextVertexId);
}

void RmshRegion3D::PlaceEdgeNodes()
{
    EdgeNodes.SetModel(*Solid);
    Set<int> kept;
    for (const auto entry : NodeFlags)
        kept.Add(entry.key);
    MeshEdgeNodes::VertexPairSet frontEdges;
    for (const auto front : Flaw.Fronts) {
        // A front 4, 7, 9 gives the pairs (4, 7) and (7, 9); a front of fewer than two vertices
        // gives none.
        for (int i = 0; i + 1 < front.value.Count(); ++i)
            frontEdges.Add(ZTools::SortedPair(front.value[i], front.value[i + 1]));
    }
    EdgeNodes.KeepFrontEdges(frontEdges);
    Dict<int, int> vertexOfNode;
    EdgeNodes.PlaceEdgeNodes(VertexPositions(), kept, {}, Output.NextNodeId, Output.NodeIdMap, vertexOfNode,
                             NodePoints);
}

void RmshRegion3D::FaceCornerNodes(int faceId, int nodes[3]) const
{
    // The corners of a facet are model vertices; every model vertex got its
    // node id when the edge nodes were placed.
    const List<int> corners = Solid->FaceVertices(faceId);
    // Only the first three corners are read, so the facet must have at least three.
    for (int i = 0; i < 3; ++i)
        nodes[i] = Output.NodeIdMap.Get(corners[i]);
}

} // namespace Msh3D
