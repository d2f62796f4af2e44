#include "mesher/frontend/CrackRegion3D.h"

#include "base/IdRoom.h"
#include "mesher/frontend/MesherJournal.h"

#include <algorithm>

namespace Msh3D {

namespace {

// Edge ends and mid-side position of every edge of the quadratic shapes, in
// the element's node list; a row of -1 ends a table.
const int kMidsideTet[][3] = {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {2, 3, 7}, {1, 3, 8}, {0, 3, 9}, {-1, -1, -1}};
const int kMidsidePyramid[][3] = {{0, 1, 5},  {1, 2, 6},  {2, 3, 7},  {3, 0, 8},
                                  {0, 4, 9},  {1, 4, 10}, {2, 4, 11}, {3, 4, 12}, {-1, -1, -1}};
const int kMidsideWedge[][3] = {{0, 1, 6},  {1, 2, 7},  {2, 0, 8},  {3, 4, 9},  {4, 5, 10},
                                {5, 3, 11}, {0, 3, 12}, {1, 4, 13}, {2, 5, 14}, {-1, -1, -1}};
const int kMidsideHex[][3] = {{0, 1, 8},   {2, 3, 9},   {4, 5, 10},  {6, 7, 11},  {0, 2, 12},
                              {1, 3, 13},  {4, 6, 14},  {5, 7, 15},  {0, 4, 16},  {1, 5, 17},
                              {2, 6, 18},  {3, 7, 19},  {-1, -1, -1}};

const int (*RegionMidsideTable(int shape))[3]
{
    switch (shape) {
    case CrackRegion3D::Tetrahedron: return kMidsideTet;
    case CrackRegion3D::Pyramid: return kMidsidePyramid;
    case CrackRegion3D::Wedge: return kMidsideWedge;
    case CrackRegion3D::Hexahedron: return kMidsideHex;
    default: return nullptr;
    }
}

// The region's meshers take every element turned the other way from the FE
// model's element classes: the right-hand normal of each face of the boundary
// finder's tables points into the element. These corner orders turn an
// element given in the model's orientation (det J > 0) that way; each is its
// own inverse. A hexahedron's corner i + 2j + 4k swaps i and j.
const int kTurnTet[] = {0, 2, 1, 3};
const int kTurnPyramid[] = {0, 3, 2, 1, 4};
const int kTurnWedge[] = {0, 2, 1, 3, 5, 4};
const int kTurnHex[] = {0, 2, 1, 3, 4, 6, 5, 7};

/// The element as the meshers take it: its corners by the turn table, each
/// mid-side node moved with its edge.
CrackRegion3D::RegionElem TurnedForMeshing(const CrackRegion3D::RegionElem& given)
{
    const int* turn = nullptr;
    int corners = 0;
    switch (given.shape) {
    case CrackRegion3D::Tetrahedron: turn = kTurnTet; corners = 4; break;
    case CrackRegion3D::Pyramid: turn = kTurnPyramid; corners = 5; break;
    case CrackRegion3D::Wedge: turn = kTurnWedge; corners = 6; break;
    case CrackRegion3D::Hexahedron: turn = kTurnHex; corners = 8; break;
    default: return given;
    }
    CrackRegion3D::RegionElem turned = given;
    for (int i = 0; i < corners; ++i)
        turned.nodes[i] = given.nodes[turn[i]];
    if (given.order == 0)
        return turned;
    const int (*table)[3] = RegionMidsideTable(given.shape);
    for (int edge = 0; table[edge][0] >= 0; ++edge) {
        const int a = turn[table[edge][0]];
        const int b = turn[table[edge][1]];
        for (int from = 0; table[from][0] >= 0; ++from) {
            if ((table[from][0] == a && table[from][1] == b) || (table[from][0] == b && table[from][1] == a))
                turned.nodes[table[edge][2]] = given.nodes[table[from][2]];
        }
    }
    return turned;
}

} // namespace

void CrackRegion3D::ExpectRegionSize(int nodes, int elements)
{
    MeshBound->Expect(elements, nodes);
}

void CrackRegion3D::AddNode(int id, const ZTools::Trivex& position, bool retained)
{
    if (RegionNodes.Contains(id))
        throw DuplicateNodeError();
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteNode(*out, id, position, retained);
    RegionNodes.Add(id, position);
    if (retained)
        AddNodeFlag(id, 1);
    MaxNodeId = std::max(MaxNodeId, id);
}

void CrackRegion3D::AddElement(const RegionElem& given)
{
    if (RegionElems.Contains(given.id))
        throw DuplicateElemError();
    if (given.shape < Tetrahedron || given.shape > Hexahedron || given.order < 0 || given.order > 1)
        throw ZTools::ArgumentError(ZTools::String::Format(
            "crack region: element %d has shape %d and order %d; shapes are 0 tetrahedron, 1 pyramid, 2 wedge, "
            "3 hexahedron, orders 0 linear, 1 quadratic",
            given.id, given.shape, given.order));
    // The journal keeps the caller's element; a replay turns it again.
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteElement(*out, given.id, given.region, given.shape, given.order, given.nodes);
    const RegionElem element = TurnedForMeshing(given);
    if (ElemOrderUnset) {
        ElemOrder = element.order;
        ElemOrderUnset = false;
    } else if (element.order != ElemOrder) {
        throw OrderMismatchError();
    }
    RegionElems.Add(element.id, element);
    MaxElemId = std::max(MaxElemId, element.id);
    switch (element.shape) {
    case Tetrahedron: MeshBound->AddTetFaces(element.id, element.region, element.nodes); break;
    case Pyramid: MeshBound->AddPyramidFaces(element.id, element.region, element.nodes); break;
    case Wedge: MeshBound->AddWedgeFaces(element.id, element.region, element.nodes); break;
    case Hexahedron: MeshBound->AddHexFaces(element.id, element.region, element.nodes); break;
    default: break;
    }
    if (element.order != 0)
        RegisterMidsides(element);
}

void CrackRegion3D::RegisterMidsides(const RegionElem& element)
{
    const int (*table)[3] = RegionMidsideTable(element.shape);
    if (!table)
        return;
    // The edges' chains are asked for together before any is entered: on a
    // large region each entry is a cache miss, and so they overlap.
    ZTools::UPair<int> keys[12];
    int edges = 0;
    for (; table[edges][0] >= 0; ++edges) {
        keys[edges] = ZTools::SortedPair(element.nodes[table[edges][0]], element.nodes[table[edges][1]]);
        EdgeMidsides.Prefetch(keys[edges]);
    }
    for (int edge = 0; edge < edges; ++edge)
        EdgeMidsides.PrefetchFirst(keys[edge]);
    for (int edge = 0; edge < edges; ++edge) {
        const int midside = element.nodes[table[edge][2]];
        EdgeMidsides.Set(keys[edge], midside);
        ZTools::RaiseNextId(NextMidsideId, midside, "node");
    }
}

bool CrackRegion3D::AddBoundaryFace(int id, const ZTools::List<int>& corners, int regionA, int regionB,
                                    bool retained)
{
    // Reading three corners of a shorter list would reach past its end.
    if (corners.Count() < 3)
        throw ZTools::ArgumentError(ZTools::String::Format(
            "crack region: boundary face %d has %d node ids; a face needs three or four", id, corners.Count()));
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteBoundaryFace(*out, id, corners, regionA, regionB, retained);
    if (!GivenFaces)
        GivenFaces = std::make_unique<ZTools::Dict<int, GivenFace>>();
    GivenFace face;
    face.id = id;
    const int cornerCount = corners.Count() == 4 ? 4 : 3;
    for (int k = 0; k < cornerCount; ++k)
        face.corners[k] = corners[k];
    face.regionA = regionA;
    face.regionB = regionB;
    face.retained = retained;
    const bool isNew = GivenFaces->Set(id, face);
    FacesGiven = true;
    NextFaceId = std::max(NextFaceId, id + 1);
    if (id == 0)
        FaceIdZero = true;
    return isNew;
}

void CrackRegion3D::SetRegionMaterial(int region, int material)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteInts(*out, "RMAT:", {region, material});
    if (!GivenMaterials)
        GivenMaterials = std::make_unique<ZTools::Dict<int, int>>();
    GivenMaterials->Set(region, material);
    RegionMaterials.Set(region, material);
    // A material alone does not replace the boundary the elements give: only
    // given faces do.
}

} // namespace Msh3D
