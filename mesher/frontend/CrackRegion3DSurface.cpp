#include "mesher/frontend/CrackRegion3D.h"

#include "base/FaceCode.h"

#include <algorithm>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::UPair;

namespace {

// Split quadrilaterals whose mid-edge cross is more lopsided than this are
// listed for the driver, which treats them apart.
constexpr double kPoorQuadQuality = 0.3;

// Facets of the region boundary are flat triangles of this kind.
constexpr int kRegionFacetKind = 1;

// Corner counts of the element shapes, by ElemShape.
constexpr int kShapeCorners[] = {4, 5, 6, 8};

} // namespace

void CrackRegion3D::FillMeshTopology()
{
    FillTopology(MeshTopology);
}

void CrackRegion3D::CheckMeshTopology() const
{
    // The topology refuses a face that already has an element on each side
    // when another one comes, which needs a face met three times. The
    // boundary finder has seen every face of every element: when it met
    // none that often, the topology would find nothing, and a large region
    // is spared building one.
    if (MeshBound && MeshBound->ElementCount() == RegionElems.Count() && !MeshBound->SomeFaceMetThrice())
        return;
    // Nothing of the run reads the topology again: it is made on the side and
    // let go at once, instead of being held through the meshing, for which a
    // large model's faces and edges were a good part of the memory.
    ZTools::MeshTopo3D topology;
    topology.nodePosition = MeshTopology.nodePosition;
    topology.nodePositionUser = MeshTopology.nodePositionUser;
    FillTopology(topology);
}

void CrackRegion3D::FillTopology(ZTools::MeshTopo3D& topology) const
{
    // The table's order scatters the elements over memory: the walk asks for
    // each element, and for the topology's lists at its corners, a few
    // entries before its turn.
    const auto askAhead = [&topology](int, const RegionElem& soon) {
        if (soon.shape >= Tetrahedron && soon.shape <= Hexahedron)
            topology.Prefetch(kShapeCorners[soon.shape], soon.nodes);
    };
    const auto add = [&topology](int, const RegionElem& element) {
        switch (element.shape) {
        case Tetrahedron: topology.AddTet(element.id, element.nodes); break;
        case Pyramid: topology.AddPyramid(element.id, element.nodes); break;
        case Wedge: topology.AddWedge(element.id, element.nodes); break;
        case Hexahedron: topology.AddHex(element.id, element.nodes); break;
        default: break;
        }
    };
    topology.Expect(RegionElems.Count(), RegionNodes.Count());
    RegionElems.WalkAhead(askAhead, add);
}

void CrackRegion3D::BuildRegionSurface(Dict<int, UPair<int>>& faceCodes, Flaw& flaw, int inclusionMaterial)
{
    if (FacesGiven) {
        BuildFromGivenFaces();
        return;
    }
    BuildFromBoundary(faceCodes);

    for (const auto& entry : NodeFlags) {
        if (entry.value & 1)
            Solid->SetVertexTag(entry.key, false);
        if (entry.value & 2)
            Solid->SetVertexTag(entry.key, true);
        EnterBoundaryVertex(entry.key);
    }
    // Each region's material is its elements' region number unless the caller
    // gave that number a material of its own. The regions here are the
    // boundary finder's pieces, not the caller's numbers.
    RegionMaterials.Clear();
    for (const auto& entry : MeshBound->RegionNumbers()) {
        const int* given = GivenMaterials ? GivenMaterials->Find(entry.value) : nullptr;
        RegionMaterials.Set(entry.key, given ? *given : entry.value);
    }
    if (inclusionMaterial < 0)
        return;
    int highest = -1;
    for (const auto& entry : RegionMaterials)
        highest = std::max(highest, entry.key);
    RegionMaterials.Set(highest + 1, inclusionMaterial);
    flaw.InclusionRegion = highest + 1;
}

void CrackRegion3D::BuildFromBoundary(Dict<int, UPair<int>>& faceCodes)
{
    MeshBound->Compute();
    const auto& sidesOf = MeshBound->BoundarySides();
    const auto& ownersOf = MeshBound->BoundaryOwners();
    for (const auto& entry : MeshBound->BoundaryFaces()) {
        const List<int>& corners = entry.value;
        const UPair<int>& sides = sidesOf.Get(entry.key);
        const FindMeshBound::FaceOwners& owners = ownersOf.Get(entry.key);
        const bool retained = MeshBound->RetainedFaces().Contains(entry.key);
        const int first = NextFaceId;
        const UPair<int> code{first, corners.Count() == 4 ? first + 1 : -1};
        faceCodes.Set(ZTools::Fem::FaceCode(owners.firstOwner, owners.firstLocal), code);
        if (owners.secondOwner >= 0)
            faceCodes.Set(ZTools::Fem::FaceCode(owners.secondOwner, owners.secondLocal), code);

        if (corners.Count() == 4) {
            // Each corner's position is looked up once for the facets, the
            // shape check and the vertex table.
            const ZTools::Trivex* const positions[4] = {&NodePosition(corners[0]), &NodePosition(corners[1]),
                                                        &NodePosition(corners[2]), &NodePosition(corners[3])};
            AddSplitQuad(first, first + 1, &corners[0], positions, sides.first, sides.second, retained);
            NextFaceId += 2;
            const double quality = QuadShapeQuality(positions);
            if (quality < kPoorQuadQuality)
                QuadPairs.Append(QuadPair{first, first + 1, quality, {corners[0], corners[1], corners[2], corners[3]}});
            for (int k = 0; k < 4; ++k)
                EnterBoundaryVertex(corners[k], *positions[k]);
            continue;
        }
        Solid->AddFacet(first, kRegionFacetKind, sides.first, sides.second, corners[0], corners[1], corners[2],
                        NodePosition(corners[0]), NodePosition(corners[1]), NodePosition(corners[2]), retained);
        NextFaceId += 1;
        for (const int corner : corners)
            EnterBoundaryVertex(corner);
    }
}

void CrackRegion3D::BuildFromGivenFaces()
{
    // Facet id 0 is not allowed in the solid model: shift every given id up.
    const int shift = FaceIdZero ? 1 : 0;
    NextFaceId += shift;
    if (GivenFaces) {
        for (const auto& entry : *GivenFaces) {
            const GivenFace& face = entry.value;
            const int id = face.id + shift;
            const int cornerCount = face.corners[3] >= 0 ? 4 : 3;
            if (cornerCount == 4) {
                AddSplitQuad(id, NextFaceId, face.corners, face.regionA, face.regionB, face.retained);
                NextFaceId += 1;
            } else {
                Solid->AddFacet(id, kRegionFacetKind, face.regionA, face.regionB, face.corners[0], face.corners[1],
                                face.corners[2], NodePosition(face.corners[0]), NodePosition(face.corners[1]),
                                NodePosition(face.corners[2]), face.retained);
            }
            for (int k = 0; k < cornerCount; ++k)
                EnterBoundaryVertex(face.corners[k]);
        }
    }
    if (GivenMaterials) {
        for (const auto& entry : *GivenMaterials)
            RegionMaterials.Set(entry.key, entry.value);
    }
}

void CrackRegion3D::AddSplitQuad(int firstId, int secondId, const int* corners, int regionA, int regionB,
                                 bool retained)
{
    const ZTools::Trivex* const positions[4] = {&NodePosition(corners[0]), &NodePosition(corners[1]),
                                                &NodePosition(corners[2]), &NodePosition(corners[3])};
    AddSplitQuad(firstId, secondId, corners, positions, regionA, regionB, retained);
}

void CrackRegion3D::AddSplitQuad(int firstId, int secondId, const int* corners,
                                 const ZTools::Trivex* const (&positions)[4], int regionA, int regionB, bool retained)
{
    const ZTools::Trivex& p0 = *positions[0];
    const ZTools::Trivex& p1 = *positions[1];
    const ZTools::Trivex& p2 = *positions[2];
    const ZTools::Trivex& p3 = *positions[3];
    Solid->AddFacet(firstId, kRegionFacetKind, regionA, regionB, corners[0], corners[1], corners[2], p0, p1, p2,
                    false);
    Solid->AddFacet(secondId, kRegionFacetKind, regionA, regionB, corners[0], corners[2], corners[3], p0, p2, p3,
                    false);
    if (retained) {
        List<int> facets;
        facets.Append(firstId);
        facets.Append(secondId);
        List<int> nodes;
        for (int k = 0; k < 4; ++k)
            nodes.Append(corners[k]);
        Solid->AddRetainedGroup(facets, nodes);
    }
    QuadSplits.Set(firstId, secondId);
    QuadSplits.Set(secondId, firstId);
}

void CrackRegion3D::EnterBoundaryVertex(int node)
{
    EnterBoundaryVertex(node, NodePosition(node));
}

void CrackRegion3D::EnterBoundaryVertex(int node, const ZTools::Trivex& position)
{
    VertexTable->Set(node, VertexEntry{position, 1});
}

void CrackRegion3D::AddCrackTriangle(bool sideA, int a, int b, int c)
{
    List<int>& facets = CrackSurface.Facets;
    facets.Append(sideA ? 3 : -3);
    facets.Append(a);
    facets.Append(b);
    facets.Append(c);
}

void CrackRegion3D::AddCrackQuad(bool sideA, int a, int b, int c, int d)
{
    List<int>& facets = CrackSurface.Facets;
    facets.Append(sideA ? 4 : -4);
    facets.Append(a);
    facets.Append(b);
    facets.Append(c);
    facets.Append(d);
}

void CrackRegion3D::AddCrackNode(int node, const ZTools::Trivex& position, bool marked)
{
    CrackSurface.NodePositions.Set(node, position);
    if (marked)
        CrackSurface.MarkedNodes.Set(node, 1);
}

} // namespace Msh3D
