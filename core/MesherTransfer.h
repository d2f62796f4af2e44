#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/frontend/CrackRegion3D.h"

#include <functional>
#include <memory>

namespace ZTools {
class CrackFrontIds;
class FemModel;
class FlawGeometry;
} // namespace ZTools

namespace ZCore {

// The transfer of a model and a flaw into the mesher's crack region, and of
// the re-meshed region back into a new FE model.

/// Region number of every section: for a model read from an ANSYS deck the
/// sections are numbered from 1 by their (section kind, material) pairs in
/// table order; otherwise a section's region is its id.
ZTools::Dict<int, int> SectionRegions(const ZTools::FemModel& model, bool ansys);
/// Region number to section id, the inverse of SectionRegions (the first
/// section of a pair for an ANSYS model).
ZTools::Dict<int, int> RegionSections(const ZTools::FemModel& model, bool ansys);

/// Feeds the mesher the nodes used by elements (retained when marked
/// "Retain"), the solid elements with their regions, and flags every node
/// marked "UEdge" as a kept vertex. The mesher's input errors pass through.
void SendVolumeToMesher(const ZTools::FemModel& model, bool ansys, Msh3D::CrackRegion3D& region);
/// The same, the nodes of `kept` retained too (the records' nodes the
/// insertion keeps: MapBc::ConstrainedNodes).
void SendVolumeToMesher(const ZTools::FemModel& model, bool ansys, Msh3D::CrackRegion3D& region,
                        const ZTools::Dict<int, int>& kept);

/// Feeds the mesher a surface-facet model: every node, the facets with the
/// regions and retained flags of the model attributes "FacetRgn0",
/// "FacetRgn1" and "RetainedFacets", and the "RegionMat" materials. Throws
/// ExceptionBase 165 when a facet lacks an entry in one of the tables.
void SendFacetsToMesher(const ZTools::FemModel& model, Msh3D::CrackRegion3D& region);
/// Fills the mesher's flaw from the flaw geometry; each front of a crack or
/// notch takes a new id from the front-id record.
void SendFlawToMesher(const ZTools::FlawGeometry& flaw, Msh3D::Flaw& input, ZTools::CrackFrontIds& frontIds);

/// Runs one meshing call of the mesher: true when it ended, false when the
/// user cancelled. Every failure becomes a core error: too many elements 170,
/// too many volume restarts 171, pyramid 172, insertion into a retained mesh
/// 166, invalid flaw 167, surface meshing 168, volume meshing 169, template
/// not conforming to a surface 185, flaw not inside 186, anything else 165.
/// In the surface phase for an outside volume mesher every failure but the
/// pyramid one is 165. The error's detail is the refusal's stage and cause, or
/// the text of any other error.
bool RunMesher(const std::function<void()>& call, bool surfacePhase = false);

/// Builds the new model's nodes, elements, crack-front template sets and
/// crack-face sets from the re-meshed region. Throws ExceptionBase 165 for an
/// element of a node count without a quadratic kind.
void TakeMesherResult(Msh3D::CrackRegion3D& region, bool useTemplates, ZTools::FemModel& newModel,
                      ZTools::CrackFrontIds& frontIds, const ZTools::FemModel& oldModel, bool ansys, bool notch);
/// "front_nodes_<id>" and "front_temp_nodes_<id>" of part `part` of a crack
/// template; nothing for a template of fewer than two rings.
void AddCrackTemplateSets(int frontId, const Msh3D::CrackRegion3D::FrontTemplateInfo& info, int part,
                          ZTools::FemModel& model);
/// The same for the notch template of the front id.
void AddNotchTemplateSets(int frontId, Msh3D::CrackRegion3D& region, ZTools::FemModel& model);
void AddNotchTemplateSets(int frontId, const Msh3D::CrackRegion3D::FrontTemplateInfo& info, ZTools::FemModel& model);
/// The template sets of every front id the record holds now, with the
/// template the mesher made for each: for a notch the first id's only; a
/// crack front without a template joins the terminated ids, and one whose
/// template came out in parts gives each part a new split id.
void AddFrontTemplateSets(const std::function<Msh3D::CrackRegion3D::FrontTemplateInfo(int)>& templateOf, bool notch,
                          ZTools::CrackFrontIds& frontIds, ZTools::FemModel& model);

/// The node ids of a surface model handed to an outside volume mesher, with
/// their positions: the mesher joins each volume to its region by node id,
/// and an outside mesher may number the nodes it returns afresh.
struct SurfaceNumbering {
    ZTools::List<int> ids;
    ZTools::List<ZTools::Trivex> points;
    /// Positions closer than this are the same node.
    double tolerance = 0.0;
};
SurfaceNumbering RecordSurfaceNumbering(const ZTools::FemModel& surface);
/// The nodes and elements of a volume model read back, every node at a
/// recorded position under its recorded id; another node keeps its id unless
/// a recorded node or one renumbered before holds it, and then takes the next
/// id above all of them.
std::unique_ptr<ZTools::FemModel> ApplySurfaceNumbering(const SurfaceNumbering& numbering,
                                                        const ZTools::FemModel& volume);

/// A crack-surface patch of the inserted flaw with its corner vertex ids.
struct MesherPatch {
    int vertexIds[3] = {0, 0, 0};
    ZTools::CubicBezSurf surface;
};
/// The patches of the flaw as the mesher inserted it, in facet order.
ZTools::List<MesherPatch> CollectMesherPatches(const Msh3D::CrackRegion3D& region);

/// The node set "all_crack_node_pairs" from packed face records (a signed
/// vertex count, then the vertices) and the node-to-mate map; with
/// allUnpaired every pair is marked -2.
void BuildCrackPairsFromFaces(const ZTools::List<int>& faceRecords, const ZTools::Dict<int, int>& mates,
                              bool allUnpaired, ZTools::FemModel& model);

/// Signed volume of the tetrahedron p0 p1 p2 p3 (with the factor 0.16666666667).
double TetVolume(const ZTools::Trivex& p0, const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                 const ZTools::Trivex& p3);

} // namespace ZCore
