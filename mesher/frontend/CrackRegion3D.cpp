/*
 * Sets up a crack region's configuration and holds its refusal texts, node lookups and
 * quadrilateral shape measure. The constructor makes the solid model and boundary finder and ties
 * the mesh topology to the region's node table. Setters store a value and, when the journal is on
 * and has a stream, write a matching record. Reconstruction angles live in ReconAngles and are
 * copied into the solid model after each change made here.
 */
#include "mesher/frontend/CrackRegion3D.h"

#include "mesher/frontend/MesherJournal.h"
#include "mesher/frontend/RmshRegion3D.h"
#include "mesher/insert/Template3D.h"

#include <algorithm>

namespace Msh3D {

using ZTools::Trivex;

namespace {

/// The mesh topology's position callback: the region node's position, or the
/// origin for a node that was never given (the topology only orders faces with it).
Trivex RegionNodePosition(int node, void* user)
{
    // The cast relies on the constructor having passed the address of RegionNodes, a table of
    // exactly this type.
    const auto* nodes = static_cast<const ZTools::Dict<int, Trivex>*>(user);
    const Trivex* position = nodes->Find(node);
    return position ? *position : Trivex();
}

} // namespace

namespace {

// Joins text and cause with ": ", so "surface meshing error" with cause "x" reads "surface meshing
// error: x". Either part may be empty, and then the other stands alone without a separator.
ZTools::String RefusalText(const char* text, const ZTools::String& cause)
{
    if (cause.IsEmpty())
        return text;
    // PyramidError passes an empty text, so its message is the cause by itself.
    if (text[0] == '\0')
        return cause;
    return ZTools::String(text) + ": " + cause;
}

} // namespace

CrackRegion3D::Refusal::Refusal(const char* text, const ZTools::String& cause)
    : ExceptBase(0, cause, RefusalText(text, cause).CStr())
{
}

CrackRegion3D::WatertightMeshError::WatertightMeshError(int face)
    : ExceptBase(0, ZTools::String(), ZTools::String::Format("problem with watertight mesh for face (%d)", face).CStr())
{
}

CrackRegion3D::CrackRegion3D()
    : VertexTable(std::make_unique<ZTools::Dict<int, VertexEntry>>()),
      Solid(std::make_unique<SolidModel>(0)),
      MeshBound(std::make_unique<FindMeshBound>(NodeFlags))
{
    MeshTopology.nodePosition = RegionNodePosition;
    // This points into the object itself; it stays valid because the class can't be copied or
    // assigned.
    MeshTopology.nodePositionUser = &RegionNodes;
    ReconAngles.SetFeatureAngle(KinkAngle);
    PushReconAngles();
    Params.LoadPrefs();
    Template.SetDefaults();
    // Comes after SetDefaults so that templates stay off, whatever the defaults hold, until
    // SetTemplateParams replaces the whole set.
    Template.UseTemplates = false;
}

// Defined here, where RmshRegion3D and Template3D are complete types, because the owning pointers
// in the class must be able to delete them.
CrackRegion3D::~CrackRegion3D() = default;

// The solid model holds its own copy, so a change to ReconAngles has no effect there until this
// runs.
void CrackRegion3D::PushReconAngles() { Solid->reconParams = ReconAngles; }

void CrackRegion3D::SetKinkAngle(double degrees)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteKinkAngle(*out, degrees);
    KinkAngle = degrees;
    ReconAngles.SetFeatureAngle(degrees);
    PushReconAngles();
}

void CrackRegion3D::SetPlanarSeed(double degrees, int facets)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WritePlanarSeed(*out, degrees, facets);
    PlanarSeed = true;
    PlanarAngle = degrees;
    PlanarFacets = facets;
    ReconAngles.SetPlanarSeed(degrees, facets);
    PushReconAngles();
}

void CrackRegion3D::SetIdplFlag(bool flag)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteInts(*out, "IDPL:", {flag ? 1 : 0});
    IdplFlag = flag;
}

void CrackRegion3D::SetMeshCommand(int command)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteMeshCommand(*out, command);
    MeshCommand = command;
}

void CrackRegion3D::MarkVertex(int node, bool second)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteInts(*out, "RVTX:", {node, second ? 1 : 0});
    AddNodeFlag(node, second ? 2 : 1);
}

// Bits accumulate and are never cleared here: marking a node with 1 and then with 2 leaves 3.
void CrackRegion3D::AddNodeFlag(int node, int bit)
{
    if (int* flags = NodeFlags.Find(node))
        *flags |= bit;
    else
        NodeFlags.Set(node, bit);
}

void CrackRegion3D::SetMaxElemId(int id)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteInts(*out, "STEL:", {id});
    MaxElemId = id;
}

void CrackRegion3D::SetMaxNodeId(int id)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteInts(*out, "STND:", {id});
    MaxNodeId = id;
}

void CrackRegion3D::SetSymmetryFaces(const ZTools::List<int>& faceKeys)
{
    // Set even for an empty list, so the call alone makes the crack a symmetry crack.
    IsSymmetry = true;
    SymmetryFaces = faceKeys;
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteSymmetryFaces(*out, SymmetryFaces);
}

// Delegates to the list overload, so one journal record is written, with the keys in the set's
// iteration order.
void CrackRegion3D::SetSymmetryFaces(const ZTools::Set<int>& faceKeys)
{
    ZTools::List<int> keys;
    for (const int key : faceKeys)
        keys.Append(key);
    SetSymmetryFaces(keys);
}

void CrackRegion3D::SetTemplateParams(const ZTools::TemplateParams& params)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteTemplateParams(*out, params);
    Template = params;
}

void CrackRegion3D::AddTrimRegion(int region)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteInts(*out, "TRGN:", {region});
    // Keyed by region, so adding the same region twice leaves one entry.
    TrimRegions.Set(region, 1);
}

// Records Params as it stands at the call; later changes need another call to reach the journal.
void CrackRegion3D::JournalMeshParams()
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteMeshParams(*out, Params);
}

void CrackRegion3D::JournalFlaw(const Flaw& flaw, bool crack)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteFlaw(*out, flaw, crack);
}

const Trivex& CrackRegion3D::NodePosition(int node) const
{
    // A missing node is an error here, whereas the topology callback falls back to the origin.
    if (const Trivex* position = RegionNodes.Find(node))
        return *position;
    throw ZTools::ArgumentError(
        ZTools::String::Format("crack region: node %d is used by the region but was never given", node));
}

double CrackRegion3D::QuadShapeQuality(int n0, int n1, int n2, int n3) const
{
    const Trivex* const corners[4] = {&NodePosition(n0), &NodePosition(n1), &NodePosition(n2), &NodePosition(n3)};
    return QuadShapeQuality(corners);
}

// Compares the two vectors from the centre to the midpoints of adjacent edges, each against the
// other's perpendicular part. A 4 by 1 rectangle has lengths 2 and 0.5, giving 0.25.
double CrackRegion3D::QuadShapeQuality(const Trivex* const (&corners)[4])
{
    const Trivex& p0 = *corners[0];
    const Trivex& p1 = *corners[1];
    const Trivex& p2 = *corners[2];
    const Trivex& p3 = *corners[3];
    const Trivex centre = (p0 + p1 + p2 + p3) * 0.25;
    const Trivex d1 = (p1 + p2) * 0.5 - centre;
    const Trivex d2 = (p2 + p3) * 0.5 - centre;
    const double d1Squared = d1.LengthSquared();
    const double d2Squared = d2.LengthSquared();
    // A quadrilateral collapsed onto a line or point has no shape to speak of:
    // 0 sends it to the poorly shaped list.
    if (d1Squared == 0.0 || d2Squared == 0.0)
        return 0.0;
    // Smaller over larger, so the result lies in 0 to 1 whichever way round the lengths come; two
    // zero lengths give 0 instead of dividing by zero.
    const auto ratio = [](double a, double b) {
        const double larger = std::max(a, b);
        return larger > 0.0 ? std::min(a, b) / larger : 0.0;
    };
    // Subtracting the projection on d1 leaves the part of d2 perpendicular to it. The divisions
    // need the zero test above.
    const double r1 = ratio(d1.Length(), (d2 - d1 * (d2.Dot(d1) / d1Squared)).Length());
    const double r2 = ratio(d2.Length(), (d1 - d2 * (d1.Dot(d2) / d2Squared)).Length());
    // Both directions are needed for skew: corners (0,0), (1,0), (2,1), (1,1) give r1 = 1 but r2 =
    // 0.5, so the result is 0.5.
    return std::min(r1, r2);
}

} // namespace Msh3D
