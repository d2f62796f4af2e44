#pragma once
#include "base/List.h"
#include "mesher/generate/NotchDesc.h"
#include "mesher/generate/NotchTempXCGeometry.h"
#include "mesher/generate/NotchTempXCMesh.h"
#include "mesher/insert/Template3D.h"

namespace Msh3D {

/// The template of a notch front: its cross-section is the meshed notch
/// profile (rings of triangles and quadrilaterals around the notch root)
/// instead of rings and sectors. On ring r the circumferential index runs
/// over the ring's half-width in the cross-section mesh, -w(r) .. w(r).
class NotchTemplate3D : public Template3D {
public:
    /// A template of the notch front, with its cross-section set up from the
    /// notch radius at the middle of the front and the draft angle at the
    /// draft location (NOTCH_DRAFT_LOCATION past the front's reference
    /// parameter). NOTCH_PARAM_TYPE picks the two given values: 0 total radius
    /// and arc count (the ring count is written back into `params`), 2 ring
    /// count and total radius (the arc count is written back), any other value
    /// ring count and arc count (the total radius is written back). Throws
    /// ArgumentError for a missing description or values the cross-section
    /// cannot be made of.
    NotchTemplate3D(int frontId, std::unique_ptr<NotchDesc> notch, const ZTools::TemplateParams& params,
                    bool closedFront, bool halfTemplate, SolidModel* body);

    std::unique_ptr<Template3D> Clone() const override;
    bool IsNotch() const override { return true; }

    int SectionCount(double radius, double startParam, double endParam) override;
    /// The angle positions of the outer ring's vertices about the notch
    /// centre in the profile at the parameter, the first and the last marking
    /// the two flanks (codes 3 and 4).
    ZTools::List<AnglePosition> GetAngles(double param, int side, bool fullCircle) override;
    int NodeCountPerSection() override;
    int VertexCountPerSection() override;
    /// Alternates the diagonals along the notch rings by the ring's arc parity.
    bool DiagonalParity(int position, int ring, int index) override;
    /// The cross-section mesh vertices of a ring, in order around it.
    ZTools::List<int> NotchRingVertices(int ring) const;
    /// w(r): the largest circumferential index on the ring; indices run -w .. w.
    int HalfWidth(int ring) const;
    /// The cross-section profile at a front parameter: the notch cross-section
    /// turned to the front's draft angle there.
    NotchTempXCGeometry ProfileAt(double param);
    /// In-plane coordinates (u ahead of the front, v across it, about the
    /// notch centre) of the ring's vertices in a profile, in ring order.
    ZTools::List<ZTools::Vec2D> RingCoordinates(int ring, const NotchTempXCGeometry& profile) const;

    // Template vertices in the mesh model and the queries of the mesher front end.

    /// As the crack template's, over every vertex of every ring (-w .. w).
    void AssignModelVertices(CoincidentVertices& registry) override;
    /// Flags every root vertex and the flank vertices of every ring as notch
    /// surface vertices (34) and lists the root vertex ahead of the front;
    /// pairs and the closure flag are left as they are.
    void FrontVertexFlags(ZTools::Dict<int, int>& flags, ZTools::Dict<int, int>& pairs,
                          ZTools::List<int>& frontList, bool& closed) override;
    ZTools::List<ZTools::List<int>> SectionNodeRuns(const VertexNodes& vertexToNode,
                                                    const EdgeNodes& edgeToNode) override;
    ZTools::List<ZTools::List<int>> OuterRingNodeRuns(const VertexNodes& vertexToNode,
                                                      const EdgeNodes& edgeToNode) override;
    ZTools::List<ZTools::List<int>> AheadLineNodeRuns(const VertexNodes& vertexToNode,
                                                      const EdgeNodes& edgeToNode) override;
    int RingCount() const override;
    int CircCount() const override;
    /// w(0) .. w(R).
    ZTools::List<int> ArcCounts() const override;
    bool UsesTetElements() const override { return params.TetElems; }
    /// The front's template points at the outer ring's angle steps -w .. w.
    ZTools::List<ZTools::Trivex> ArcPoints(double param, int side);
    /// Positions of the outer-ring vertices of a position, -w .. w.
    ZTools::List<ZTools::Trivex> RingPoints(int position) const;

    // Boundary faces and seams.

    /// The outer surface between the two flanks; a notch template has no caps.
    void BuildFaces() override;
    /// The notch faces: from the flank of ring 1 over the root ring to the
    /// other flank and out along both flanks; lower list and front vertices empty.
    void CrackFaceQuads(ZTools::List<ZTools::List<int>>& upper, ZTools::List<ZTools::List<int>>& lower,
                        ZTools::Dict<int, int>& frontVertexIds) override;
    /// Along both flanks and around surface ends; a free end writes a line to
    /// the mesher's message stream and adds no edges.
    void SeamEdges(ZTools::List<ZTools::UPair<int>>& edges, ZTools::List<SurfCode>& codes,
                   ZTools::List<ZTools::Trivex>& directions, ZTools::List<bool>& alongFront,
                   ZTools::List<double>& lengths) override;
    /// Only the two flank corners of the outer ring per position.
    void CrackMouthPoints(ZTools::List<ZTools::Trivex>& frontPoints,
                          ZTools::List<ZTools::UPair<ZTools::Trivex>>& cornerPoints,
                          ZTools::List<ZTools::UPair<SurfCode>>& cornerKinds) override;
    /// Empty lists: a notch has no intermediate surfaces.
    void SurfaceContactPoints(ZTools::List<ZTools::Trivex>& frontPoints,
                              ZTools::List<ZTools::Pair<int, ZTools::Trivex>>& surfaceVertices,
                              ZTools::List<ZTools::Trivex>& planeNormals) override;

    // Section vertices.

    /// Places the cross-section mesh in the notch section's plane: every ring's
    /// vertices at (p, j - w, ring); the outer flank corners get codes 3 and 4.
    void AddSection(const TempXSection& section, bool fullCircle, const ZTools::List<double>& ringFractions,
                    bool pairInner, ZTools::GeoSearchTree& surfaceTree, int& p) override;
    /// Places the cross-section mesh about the end's notch centre point, inner
    /// vertices projected onto the body (flank vertices onto its edges), the
    /// outer ring at the end's surface points.
    void AddEndSection(int side, bool fullCircle, const ZTools::List<double>& ringFractions, const SegmentEnd& end,
                       ZTools::GeoSearchTree& surfaceTree, ZTools::GeoSearchTree& edgeTree, int& p) override;
    void AliasPosition(double param, int side, bool fullCircle, int from, int to) override;
    /// Appends unit normals and offsets (-normal . first point) of the planes
    /// bounding a notch outline: through the outline points (2, 0, 1) and
    /// (2, 1, 3), through the last four (-4, -3, -1) and (-4, -1, -2), and the
    /// fan through the centre and the points 5 and 7, 7 and 9, ... Needs at
    /// least four points; the fan stops at the last point.
    static void OutlinePlanes(const ZTools::Trivex& centre, const ZTools::List<ZTools::Trivex>& outline,
                              ZTools::List<ZTools::Trivex>& normals, ZTools::List<double>& offsets);

    /// The end section of the notch at a front parameter: the outer ring's
    /// vertices about the notch centre (moved along the front by the sign
    /// when the end direction leans), flank points on the body's edges, the
    /// others on its faces, then the notch centre point as a last point.
    /// False only when the moved centre lies off the front.
    bool SampleSection(double param, double sign, int side, const ZTools::Trivex& direction, bool fullCircle,
                       ZTools::GeoSearchTree& faceTree, ZTools::GeoSearchTree& edgeTree, ZTools::Trivex& centre,
                       double& sampledParam, ZTools::List<ZTools::Trivex>& points,
                       ZTools::List<double>& angles) override;

    // Elements.

    /// Per segment, ring and position pair: a prism per triangle and a brick
    /// per quadrilateral of the ring's cells; split into tetrahedra with TET_ELEMS.
    void GenerateElements() override;
    /// TEMP_NUM_CIRC + 2 NOTCH_NUM_RINGS copies of the front's region where two
    /// surfaces meet at the notch; a line on the mesher's message stream and
    /// no ids for an interface notch front.
    ZTools::List<int> RegionIds(double param, bool wraps) override;
    /// Without tetrahedra the wedges and bricks; with them the bricks the
    /// tetrahedra were split from, a node set of one front vertex per position
    /// and an empty front surface set.
    ZTools::FemModel& MakeFemModel(ZTools::FemModel& out, const ZTools::Trivex& shift) override;
    /// The prism of a triangular cell between positions p and q, inner index
    /// i on ring r and outer indices o, o + 1 on ring r + 1, then the region.
    ZTools::List<int> NotchPrismNodes(int p, int q, int r, int inner, int outer, int region) const;

    // Node runs.

    /// FE node of a swept quadrilateral cell of ring `ring` from position a at
    /// the offsets d (along the sweep), e (across the ring), f (along it):
    /// a vertex node or the midside node between two corners.
    int NotchNodeAt(int a, int ring, int element, int d, int e, int f, const VertexNodes& vertexToNode,
                    const EdgeNodes& edgeToNode);
    /// The same for a swept triangular cell.
    int NotchPrismNodeAt(int a, int ring, int cell, int d, int e, int f, const VertexNodes& vertexToNode,
                         const EdgeNodes& edgeToNode);
    /// Appends the FE nodes of the section at a (layer -1), of the mid-section
    /// towards a + 1 (layer 0) or of the section at a + 1 (layer 1).
    void NotchSectionNodes(int a, int layer, bool tet, const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode,
                           ZTools::List<int>& list);
    /// Appends the FE nodes of the line straight ahead of the notch root.
    void NotchAheadLineNodes(int a, int layer, bool tet, const VertexNodes& vertexToNode,
                             const EdgeNodes& edgeToNode, ZTools::List<int>& list);
    /// Appends the FE nodes of the outer ring.
    void NotchOuterRingNodes(int a, int layer, bool tet, const VertexNodes& vertexToNode,
                             const EdgeNodes& edgeToNode, ZTools::List<int>& list);

    /// The front description seen as a notch description.
    NotchDesc& Notch() { return static_cast<NotchDesc&>(*front); }

    /// Ring counts, angles, radii and growth ratio of the cross-section mesh.
    NotchTempXCGeometry xcParams;
    /// The meshed notch cross-section.
    NotchTempXCMesh xcMesh;
    /// Per ring of the cross-section mesh, the parity that alternates the
    /// tetrahedral diagonals; filled on first use.
    ZTools::List<int> arcParity;

protected:
    NotchTemplate3D(const NotchTemplate3D&) = default;

    /// A notch section: the circle of the cross-section's outer radius about
    /// the notch centre, one root radius behind the front point.
    std::unique_ptr<TempXSection> FullSection(double param, int side, double radius,
                                              TempXSection::Tilt tilt) override;
    /// A notch point section about the end's notch centre point (its last
    /// surface point), planes through that centre and the other points.
    std::unique_ptr<TempXSection> SurfaceEndSection(const SegmentEnd& end, TempXSection::Tilt tilt) override;

private:
    /// Node runs from one of the notch list builders (section, ahead line, outer ring).
    using NotchListBuilder = void (NotchTemplate3D::*)(int, int, bool, const VertexNodes&, const EdgeNodes&,
                                                       ZTools::List<int>&);
    ZTools::List<ZTools::List<int>> NotchRuns(NotchListBuilder builder, const VertexNodes& vertexToNode,
                                              const EdgeNodes& edgeToNode);
    /// (ring, circumferential index) of a cross-section mesh vertex.
    ZTools::UPair<int> MeshVertexIndex(int meshVertex) const;
    /// FE node of the template vertex at position p of a mesh vertex.
    int MeshVertexNode(int p, int meshVertex, const VertexNodes& vertexToNode) const;
    /// The node of a cell of ring `ring` at the offsets: NotchNodeAt or NotchPrismNodeAt by its shape.
    int CellNode(int a, int ring, int cell, int d, int e, int f, const VertexNodes& vertexToNode,
                 const EdgeNodes& edgeToNode);
    /// The cross-section parameters of the notch front; writes the derived value into params.
    static NotchTempXCGeometry CrossSectionParams(NotchDesc& notch, ZTools::TemplateParams& params);
};

} // namespace Msh3D
