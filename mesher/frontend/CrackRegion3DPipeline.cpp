/*
 * Inserts a crack or a closed body, given as a flaw surface, into a mesh region and remeshes
 * around it, either in one run or in two phases with caller-supplied volume meshes between them.
 * The entry points journal the flaw and work on a checked copy numbered above the region's nodes.
 * CreateDriver centres region and flaw and sets up the driver, which inserts the flaw and meshes
 * the surfaces and, in a full run, the volume. HandBack then completes the output and moves
 * coordinates back. The two-phase path keeps driver and flaw in members, so the surface phase must
 * run first.
 */
#include "mesher/frontend/CrackRegion3D.h"

#include "base/IdRoom.h"
#include "base/Timers.h"
#include "femodel/FemModel.h"
#include "mesher/frontend/MesherJournal.h"
#include "mesher/frontend/RmshRegion3D.h"
#include "mesher/insert/Template3D.h"
#include "mesher/generate/VolumeMesh.h"

#include <algorithm>
#include <exception>

namespace Msh3D {

using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

/// The caller's progress callback as the driver calls it: whatever the
/// callback throws is remembered, so that the error translation of the
/// meshing stages hands the caller's own exception back instead of a mesher error.
struct ProgressRelay {
    CrackRegion3D::ProgressFunction callback = nullptr;
    void* data = nullptr;
    std::exception_ptr thrown;

    // The relay itself travels as the untyped data argument, and the caller's own data is taken
    // from the member. The callback is called without a null test, so the relay may be installed
    // only when there is a callback.
    static void Call(int stage, int value, void* relay)
    {
        auto* self = static_cast<ProgressRelay*>(relay);
        try {
            self->callback(stage, value, self->data);
        } catch (...) {
            // Throwing on unwinds the mesher, while the stored pointer keeps the original object
            // and type for a handler further out that would otherwise replace it.
            self->thrown = std::current_exception();
            throw;
        }
    }
    /// Rethrows the callback's exception when it threw one.
    void RethrowCallbackError() const
    {
        if (thrown)
            std::rethrow_exception(thrown);
    }
};

/// Why the flaw is not well formed (no facets at all, an id it names that is
/// not one of its vertices or facets, a front of fewer than two vertices),
/// empty when it is: the renumbering and the checks read them unchecked.
ZTools::String FlawFault(const Flaw& flaw)
{
    using ZTools::String;
    // Without facets the surface checks below would call the surface closed,
    // which is no help to a user who read an empty flaw file.
    if (flaw.Facets.Count() == 0)
        return "the flaw has no surface facets";
    // The checks stop at the first fault, so a flaw with several is reported one fault at a time.
    for (const auto& facet : flaw.Facets) {
        for (int corner : facet.value.corners) {
            if (!flaw.Vertices.Contains(corner))
                return String::Format("facet %d names vertex %d, which the flaw lacks", facet.key, corner);
        }
    }
    for (const auto& front : flaw.Fronts) {
        if (front.value.Count() < 2)
            return String::Format("front %d has fewer than two vertices", front.key);
        for (int vertex : front.value) {
            if (!flaw.Vertices.Contains(vertex))
                return String::Format("front %d names vertex %d, which the flaw lacks", front.key, vertex);
        }
    }
    for (const auto& pair : flaw.VertexPartners) {
        if (!flaw.Vertices.Contains(pair.key) || !flaw.Vertices.Contains(pair.value))
            return String::Format("vertex partners %d and %d name a vertex the flaw lacks", pair.key, pair.value);
    }
    for (const auto& kind : flaw.VertexKinds) {
        if (!flaw.Vertices.Contains(kind.key))
            return String::Format("a vertex kind names vertex %d, which the flaw lacks", kind.key);
    }
    for (const auto& pair : flaw.FacetPartners) {
        if (!flaw.Facets.Contains(pair.key) || !flaw.Facets.Contains(pair.value))
            return String::Format("facet partners %d and %d name a facet the flaw lacks", pair.key, pair.value);
    }
    return String();
}

/// The text of the exception being handled.
ZTools::String CurrentErrorText()
{
    try {
        // Throwing without an operand lets the handlers below sort the active exception by type.
        // It needs an exception in flight: called outside a catch block, this line would end the
        // program through std::terminate.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an error of unknown kind";
    }
}

// Shifting all ten control points of a cubic triangular patch moves the surface by the same offset
// without changing its shape. The patch is built anew from the shifted points. Callers pass a
// negated centre to shift towards the origin and the centre itself to shift back.
void MovePatch(ZTools::CubicBezSurf& patch, const Trivex& offset)
{
    Trivex points[10];
    for (int k = 0; k < 10; ++k)
        points[k] = patch.controlPoints[k] + offset;
    patch = ZTools::CubicBezSurf(true, points, false);
}

} // namespace

// Runs the work of an entry point and writes the text of a failure to the journal if one is open.
// The exception keeps its type on the way out; one that does not derive from std::exception passes
// without an entry.
void CrackRegion3D::RunJournalled(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        if (JournalOn && Journal)
            MesherJournal::WriteRefusal(*Journal, error.what());
        throw;
    }
}

void CrackRegion3D::InsertCrack(const Flaw& flaw)
{
    RunJournalled([&] {
        Flaw copy = PrepareCrack(flaw);
        RunPipeline(copy, -1);
    });
}

void CrackRegion3D::InsertCrackSurfaceOnly(const Flaw& flaw, List<std::unique_ptr<FemModel>>& surfaceModels,
                                           bool abaqus)
{
    RunJournalled([&] {
        // The prepared flaw goes into a member, not a local, because FinishVolumeMesh needs the
        // same renumbered and shifted copy later.
        StoredFlaw = PrepareCrack(flaw);
        RunSurfacePhase(StoredFlaw, surfaceModels, abaqus);
    });
}

void CrackRegion3D::InsertBody(const Flaw& flaw)
{
    RunJournalled([&] {
        // A body counts as filled when its material has a name other than NONE. This chooses only
        // the facet tag; the material id is passed on in both cases.
        const bool filled = !Params.InclusionMatName.IsEmpty() && Params.InclusionMatName != "NONE";
        Flaw copy = PrepareBody(flaw, filled ? 2 : 1);
        RunPipeline(copy, Params.InclusionMatId);
    });
}

void CrackRegion3D::InsertBodySurfaceOnly(const Flaw& flaw, List<std::unique_ptr<FemModel>>& surfaceModels,
                                          bool abaqus)
{
    RunJournalled([&] {
        StoredFlaw = PrepareBody(flaw, 1);
        RunSurfacePhase(StoredFlaw, surfaceModels, abaqus);
    });
}

void CrackRegion3D::FinishVolumeMesh(List<std::unique_ptr<FemModel>>& volumeModels)
{
    // Tested outside RunJournalled, so a call out of order is thrown to the caller without a
    // journal entry.
    if (!Driver)
        throw ZTools::ArgumentError("crack region: the volume meshes came without a surface phase before them");
    RunJournalled([&] { FinishVolumePhase(StoredFlaw, volumeModels); });
}

Flaw CrackRegion3D::PrepareCrack(const Flaw& flaw)
{
    JournalFlaw(flaw, true);
    // A short list of radii is padded with its first value until there is one per front: 0.2 and
    // 0.1 for three fronts become 0.2, 0.1, 0.2. An empty list stays empty.
    List<double>& radii = Template.Radii;
    while (radii.Count() > 0 && radii.Count() < flaw.Fronts.Count())
        radii.Append(radii[0]);
    Flaw copy = CheckedCopy(flaw, false);
    OrientFronts(copy);
    IsCrack = true;
    return copy;
}

Flaw CrackRegion3D::PrepareBody(const Flaw& flaw, int faceTag)
{
    JournalFlaw(flaw, false);
    Flaw copy = CheckedCopy(flaw, true, faceTag);
    IsCrack = false;
    // RunPipeline and RunSurfacePhase hand this mark to MeshSurfaces; IsCrack is the matching
    // state on the region.
    copy.IsClosedBody = true;
    return copy;
}

// Validates before it renumbers, since renumbering looks up the vertex ids without checks. The
// caller's flaw is left untouched.
Flaw CrackRegion3D::CheckedCopy(const Flaw& flaw, bool closed, int faceTag)
{
    const ZTools::String fault = FlawFault(flaw);
    if (!fault.IsEmpty())
        throw InvalidFlawError("flaw check: " + fault);
    // The flaw's vertices become nodes above the region's largest id.
    ZTools::RequireIdRoom(MaxNodeId, flaw.Vertices.Count(), "node");
    Flaw copy = flaw;
    // RenumberVertices hands back the first id after those it gave out. With MaxNodeId at 500 and
    // 20 vertices, next is 521 and MaxNodeId becomes 520, so later nodes start above the flaw's
    // own.
    const int next = copy.RenumberVertices(MaxNodeId + 1);
    copy.FillMissingPatches();
    MaxNodeId = next - 1;
    // A tag of zero or less leaves the facets with the tags they came with.
    if (faceTag > 0) {
        for (auto facet : copy.Facets)
            facet.value.tag = faceTag;
    }
    Dict<UPair<int>, int> edgeUses;
    // A body must give exactly 1 and a crack exactly 0; any other result is refused for both.
    if (CheckClosed(copy, edgeUses) != (closed ? 1 : 0))
        throw InvalidFlawError(closed ? "flaw check: the body's surface is open (an edge of one facet only)"
                                      : "flaw check: the crack's surface is closed (no edge of one facet only)");
    return copy;
}

void CrackRegion3D::ReportProgress(int stage) const
{
    if (Progress)
        Progress(stage, 0, ProgressData);
}

// Takes a flaw from CheckedCopy and changes it in place: its coordinates are shifted and its
// facets renumbered. The order matters, because the region surface is built from centred
// coordinates and the driver is constructed on the tables built before it.
std::unique_ptr<RmshRegion3D> CrackRegion3D::CreateDriver(Flaw& flaw, int inclusionMatId, bool fullRun,
                                                           Dict<int, UPair<int>>& faceCodes)
{
    Center = CenterRegion();
    ShiftFlaw(Center, flaw);
    // Mid-side nodes are not vertices of the region surface. Without flags
    // there is nothing to take out, and the edges need not be walked.
    if (NodeFlags.Count() > 0) {
        for (const auto& entry : EdgeMidsides)
            NodeFlags.Remove(entry.value);
    }
    BuildRegionSurface(faceCodes, flaw, inclusionMatId);
    // The boundary finder's face table of every input element is read no
    // more: an empty finder takes its place for the rest of the run.
    MeshBound = std::make_unique<FindMeshBound>(NodeFlags);
    // Only the symmetry lookup of a full run reads the face codes later, so the surface phase
    // drops them here.
    if (!fullRun)
        faceCodes.Clear();
    NextFaceId = flaw.RenumberFacets(NextFaceId);

    auto driver = std::make_unique<RmshRegion3D>(Solid, *VertexTable, Output, RegionMaterials, QuadPairs, NodeFlags,
                                                 TrimRegions, MeshCommand == 0);
    if (Progress) {
        driver->Progress = Progress;
        driver->ProgressInterval = ProgressInterval;
        driver->ProgressData = ProgressData;
    }
    // The remesh makes nodes and elements above the largest ids, as many as
    // it takes: each hand-out checks again that an id is left.
    ZTools::RequireIdRoom(MaxElemId, 1, "element");
    ZTools::RequireIdRoom(MaxNodeId, 1, "node");
    // Fresh ids start one above the maxima. MaxNodeId already includes the flaw's vertices, so new
    // nodes cannot collide with them, and the driver's vertices count from the same start as the
    // output nodes.
    Output.NextElemId = MaxElemId + 1;
    Output.NextNodeId = MaxNodeId + 1;
    driver->NextVertexId = MaxNodeId + 1;
    Solid->maxVertexId = MaxNodeId;
    driver->ReportOffset = Center;
    if (fullRun && IsSymmetry) {
        for (int key : SymmetryFaces) {
            // A face may be split into two triangles, and a negative second id means there is just
            // one: the pair 12 and 13 adds both, 12 and -1 adds only 12. A face without an entry
            // is skipped.
            const UPair<int>* triangles = faceCodes.Find(key);
            if (!triangles)
                continue;
            driver->SymmetryPatches.Add(triangles->first);
            if (triangles->second >= 0)
                driver->SymmetryPatches.Add(triangles->second);
        }
        driver->InsertState.symmetricCrack = true;
    }
    driver->Params = Params;
    // Comes after the parameters are handed over and before any insertion, so the tree is built on
    // the surface without the flaw.
    if (Params.DoNotCoarsenUncracked)
        driver->BuildFaceSearchTree();
    return driver;
}

// Shared by both paths. Vertices go in before the facets that use them, and sizes and edge records
// are set up before nodes are placed on the edges. With translateErrors the driver's insertion
// errors become this class's errors of the same name; other exceptions pass unchanged. Without it,
// the driver's own types reach the caller.
void CrackRegion3D::InsertAndPlaceEdgeNodes(RmshRegion3D& driver, Flaw& flaw, bool translateErrors)
{
    ReportProgress(3);
    driver.AddFlawVertices(flaw);
    if (!translateErrors) {
        driver.InsertFlaw(flaw, Template, FrontTemplates, NextFaceId);
    } else {
        try {
            driver.InsertFlaw(flaw, Template, FrontTemplates, NextFaceId);
        } catch (const RmshRegion3D::InsertInRetained& error) {
            throw InsertInRetained(error.cause);
        } catch (const RmshRegion3D::WatertightMeshError& error) {
            throw WatertightMeshError(error.face);
        } catch (const RmshRegion3D::WatertightLeakError& error) {
            throw WatertightLeakError(error.cause);
        } catch (const RmshRegion3D::TemplateSurfaceError& error) {
            throw TemplateSurfaceError(error.cause);
        } catch (const RmshRegion3D::FlawNotInsideError& error) {
            throw FlawNotInsideError(error.cause);
        }
    }
    driver.SetVertexSizes();
    driver.InitEdgeRecords();
    driver.AdjustEdgeSizes(flaw);
    driver.PlaceEdgeNodes();
    ReportProgress(4);
}

void CrackRegion3D::RunPipeline(Flaw& flaw, int inclusionMatId)
{
    ReportProgress(0);
    CheckMeshTopology();
    Dict<int, UPair<int>> faceCodes;
    std::unique_ptr<RmshRegion3D> driver = CreateDriver(flaw, inclusionMatId, true, faceCodes);
    // The driver reports through the relay, so that an exception of the
    // caller's callback reaches the caller as it was thrown.
    ProgressRelay relay{Progress, ProgressData, nullptr};
    if (Progress) {
        // Replaces the direct callback that CreateDriver installed. The surface phase keeps the
        // direct one, as it does not translate meshing errors.
        driver->Progress = &ProgressRelay::Call;
        driver->ProgressData = &relay;
    }
    InsertAndPlaceEdgeNodes(*driver, flaw, true);
    try {
        driver->MeshSurfaces(flaw.IsClosedBody);
    } catch (...) {
        // Must come before the translation: if the callback threw, this leaves the handler with
        // the caller's exception, and only a failure of the mesher itself reaches the next line.
        relay.RethrowCallbackError();
        throw SurfMeshError("surface meshing: " + CurrentErrorText());
    }
    CollectQuadFaces(*driver);
    try {
        driver->MeshVolume();
    } catch (const VolumeMesh::MaxRestartError& error) {
        // The callback's exception could itself match any of these handlers, so each one asks the
        // relay first.
        relay.RethrowCallbackError();
        throw Max3DRestartError("volume meshing: " + error.detail);
    } catch (const VolumeMesh::MaxGeneratedElementsError&) {
        relay.RethrowCallbackError();
        throw Max3DElementsError(ZTools::String::Format("volume meshing: more than %d elements", Params.MaxGenElems));
    } catch (...) {
        relay.RethrowCallbackError();
        throw VolumeMeshError("volume meshing: " + CurrentErrorText());
    }
    HandBack(*driver, flaw);
}

void CrackRegion3D::RunSurfacePhase(Flaw& flaw, List<std::unique_ptr<FemModel>>& surfaceModels, bool abaqus)
{
    ReportProgress(0);
    Dict<int, UPair<int>> faceCodes;
    // The driver outlives this call for FinishVolumePhase; a further surface phase replaces it.
    // Until HandBack runs, the region's nodes and the stored flaw remain in centred coordinates.
    Driver = CreateDriver(flaw, -1, false, faceCodes);
    InsertAndPlaceEdgeNodes(*Driver, flaw, false);
    Driver->MeshSurfaces(flaw.IsClosedBody);
    CollectQuadFaces(*Driver);
    // Ids of an earlier surface phase must not mix with the new ones, which FinishVolumePhase
    // passes on together with the caller's volume models.
    VolumeRegionIds.Clear();
    Driver->BuildVolumeRegions(surfaceModels, VolumeRegionIds, abaqus);
}

void CrackRegion3D::FinishVolumePhase(Flaw& flaw, List<std::unique_ptr<FemModel>>& volumeModels)
{
    Driver->AddVolumeElements(volumeModels, VolumeRegionIds, false);
    HandBack(*Driver, flaw);
}

// Last step of both paths. Completion and the Jacobian check work while coordinates are still
// centred, which is why the check is given the centre; the shift back follows them.
void CrackRegion3D::HandBack(RmshRegion3D& driver, Flaw& flaw)
{
    // The mid-side nodes are numbered from one above the counter on.
    ZTools::RequireIdRoom(Output.NextNodeId, 1, "node");
    NextMidsideId = Output.NextNodeId + 1;
    FlawFrontCurves = flaw.FrontCurves;
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const int token = timers.Start("Complete_output:", 1);
    // This table exists only while the output is completed and the Jacobians are checked, and is
    // released straight afterwards.
    CurvedExtremes = std::make_unique<Dict<int, DetExtremes>>();
    CompleteOutput();
    CheckTemplateJacobians(Center);
    CurvedExtremes.reset();
    timers.Stop(token);
    // Copied while still centred, so it needs its own shift back below, separate from the flaw
    // passed in.
    InsertedFlaw = driver.Flaw;
    driver.ExportCrackSurfaces(CrackSurface);
    RestoreRegion(Center);
    RestoreFlaw(Center, flaw);
    RestoreFlaw(Center, InsertedFlaw);
}

// Moves the region's nodes so that the middle of their bounding box lies at the origin, and
// returns the offset needed to undo it. Smaller coordinates lose less precision in differences. An
// empty region gives a default Trivex and nothing moves.
Trivex CrackRegion3D::CenterRegion()
{
    if (RegionNodes.Count() == 0)
        return Trivex();
    // Starting from a real node, not from zero, keeps the origin out of the box when the region
    // lies far from it.
    Trivex low = (*RegionNodes.begin()).value;
    Trivex high = low;
    for (const auto& entry : RegionNodes) {
        const Trivex& p = entry.value;
        low = Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    // This is the middle of the box, not the mean of the nodes, so uneven node density has no
    // influence. An x range of 10 to 14 gives 12 and becomes -2 to 2.
    const Trivex centre = (low + high) * 0.5;
    for (auto entry : RegionNodes)
        entry.value = entry.value - centre;
    return centre;
}

// Everything positional that the driver may read has to move with the region: vertices, patches,
// size points and the control points of the front curves.
void CrackRegion3D::ShiftFlaw(const Trivex& centre, Flaw& flaw)
{
    for (auto vertex : flaw.Vertices)
        vertex.value = vertex.value - centre;
    for (auto patch : flaw.Patches)
        MovePatch(patch.value, Trivex() - centre);
    for (Flaw::SizePoint& point : flaw.SizePoints) {
        point.x -= centre.x;
        point.y -= centre.y;
        point.z -= centre.z;
    }
    for (auto curves : flaw.FrontCurves) {
        for (ZTools::FrontGeomSegment& segment : curves.value) {
            for (Trivex& point : segment.curve.controlPoints)
                point = point - centre;
        }
    }
}

// Adds the centre to the vertex table and output nodes as well as the region's nodes, since they
// hold centred positions by then. It must run once per centring, as a second call would shift
// everything again.
void CrackRegion3D::RestoreRegion(const Trivex& centre)
{
    for (auto entry : RegionNodes)
        entry.value = entry.value + centre;
    for (auto entry : *VertexTable)
        entry.value.position = entry.value.position + centre;
    for (auto entry : Output.Nodes)
        entry.value = entry.value + centre;
}

void CrackRegion3D::RestoreFlaw(const Trivex& centre, Flaw& flaw)
{
    for (auto vertex : flaw.Vertices)
        vertex.value = vertex.value + centre;
    for (auto patch : flaw.Patches)
        MovePatch(patch.value, centre);
}

void CrackRegion3D::CollectQuadFaces(const RmshRegion3D& driver)
{
    QuadFaces.Clear();
    // The old list is cleared first, so these cases end with no quadrilaterals instead of stale
    // ones.
    if (MeshCommand == 0 || ElemOrder != 1)
        return;
    for (const auto& split : QuadSplits) {
        int first[3];
        int second[3];
        driver.FaceCornerNodes(split.key, first);
        driver.FaceCornerNodes(split.value, second);
        // Gives the index of the first corner that the other triangle lacks, or -1 when it has all
        // three.
        const auto lone = [](const int* corners, const int* other) {
            for (int k = 0; k < 3; ++k) {
                if (std::find(other, other + 3, corners[k]) == other + 3)
                    return k;
            }
            return -1;
        };
        const int j = lone(first, second);
        const int k = lone(second, first);
        // Triangles that do not share an edge make no quadrilateral.
        if (j < 0 || k < 0)
            continue;
        // The corners run around the outline with the shared edge as the diagonal between nodes 0
        // and 2. For triangles 5, 6, 7 and 7, 6, 9, j is 0 and k is 2, which gives 6, 9, 7, 5.
        QuadNodes quad;
        quad.nodes[0] = first[(j + 1) % 3];
        quad.nodes[1] = second[k];
        // This shared corner is read from the second triangle, which works when both wind the same
        // way and so run along the common edge in opposite directions.
        quad.nodes[2] = second[(k + 1) % 3];
        quad.nodes[3] = first[j];
        QuadFaces.Append(quad);
    }
}

} // namespace Msh3D
