#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "mesher/generate/FrontDesc.h"
#include "mesher/insert/TempXSection.h"
#include "mesher/frontend/TemplateParams.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace ZTools {
class FemModel;
class GeoSearchTree;
class SearchTreeSpline;
}

namespace Msh3D {

class CoincidentVertices;
class SolidModel;

/// The crack-front template of one front: a structured tube of vertices and
/// elements around the front that the mesher places before the rest of the
/// region is meshed freely. Cross-sections are set along the front (position
/// p, counted from 0 over all segments in front order); each has concentric
/// rings r (0 the front itself, RingCount the outer ring) of vertices at
/// circumferential indices c (0 .. TEMP_NUM_CIRC for a crack template). A
/// template vertex is addressed by (p, c, r) through `vertexIndex`.
///
/// The template owns its front description, so that it and its clones answer
/// the description's queries long after the insertion step that built them.
/// It borrows the body model. Copies are deep: no container is shared.
class Template3D {
public:
    /// Build found no place for the cross-sections of a segment, in either attempt.
    class TemplateError : public ZTools::PlainError {
    public:
        TemplateError() : PlainError("the crack-front template could not be built") {}
    };
    /// A surface normal the template needed could not be found.
    class SurfaceNormalError : public ZTools::PlainError {
    public:
        SurfaceNormalError() : PlainError("a surface normal of the crack-front template could not be found") {}
    };

    /// Code of an angle position of a cross-section; also the `kind` of a vertex.
    enum SurfCode : int {
        InteriorPosition = 0,   ///< an angle position inside the material
        FirstCrackFace = 1,     ///< angle -pi of a full circle
        SecondCrackFace = 2,    ///< angle +pi of a full circle
        FirstBoundingSurface = 3, ///< start of an open angle range
        LastBoundingSurface = 4,  ///< end of an open angle range
        IntermediateSurface = 5,  ///< between two regions of a multi-region front
    };

    /// Type of a segment end. The high byte numbers the kind; the low bits are
    /// what the build tests (see the bit constants below).
    enum SType : int {
        FrontEndOffSurface = 256,  ///< front end on no body surface; nothing starts or ends
        FrontEndOnSurface = 518,   ///< front end on a body surface
        EntersSurface = 781,       ///< the front enters a body surface
        LeavesSurface = 1035,      ///< the front leaves a body surface
        ChangesSurface = 1295,     ///< the front passes from one body surface to another
        Kink = 1550,               ///< kink: one segment ends, the next starts with a kink section
        FreeEnd = 1794,            ///< the template ends inside the body
        FreeStart = 2052,          ///< the template starts inside the body
        FormerFreeStart = 2560,    ///< a dropped free start; nothing starts or ends
    };
    /// The end section lies in a body surface and is built from its surface points.
    static constexpr int InSurfaceBit = 1;
    /// A segment ends here.
    static constexpr int SegmentEndsBit = 2;
    /// A segment starts here.
    static constexpr int SegmentStartsBit = 4;

    /// One template vertex.
    struct TemplateVertex {
        int id = -1;
        int modelVertex = -1;  ///< model vertex id; -1 until the model vertices are assigned
        ZTools::Trivex position;
        int kind = InteriorPosition; ///< a SurfCode
        double size = -1.0;    ///< wanted edge length at the vertex; -1 when none
    };

    /// A boundary face of the template: a quadrilateral or (fourth id -1) a triangle.
    struct Face {
        int vertices[4] = {-1, -1, -1, -1};
        int code = 0;
    };

    /// Key of `vertexIndex`: (position, circumferential index, ring).
    using VertexKey = ZTools::UTriple<int>;

    /// One end of a stretch of front the tube runs along without interruption.
    struct SegmentEnd {
        /// Front segment that starts here; the last segment for the final end
        /// of an open front, the segment count for the closing end of a closed one.
        int index = 0;
        double param = 0.0;
        SType type = FrontEndOffSurface;
        int surfaceBefore = -1;  ///< surface id before the end; -1 none
        int surfaceAfter = -1;   ///< surface id after the end; -1 none
        /// The end cross-section lies in a body surface and is given by surfacePoints.
        bool inSurface = false;
        ZTools::Trivex direction;
        ZTools::Trivex point;  ///< centre of the end cross-section
        ZTools::List<ZTools::Trivex> surfacePoints;  ///< one per angle position
        ZTools::List<double> surfaceAngles;
    };

    /// An empty template of the front. It takes over the front description (a
    /// NotchDesc for a notch template) and keeps its own copy of the
    /// parameters, in which tetrahedral elements (TET_ELEMS) and the
    /// tetrahedral front element type are made to agree: either switch sets
    /// both, so that the elements and the node runs follow one layout.
    /// Throws ArgumentError for a missing front description.
    Template3D(int frontId, std::unique_ptr<FrontDesc> front, const ZTools::TemplateParams& params, bool closedFront,
               bool halfTemplate, SolidModel* body);
    virtual ~Template3D();
    Template3D& operator=(const Template3D&) = delete;

    /// A deep copy of the same dynamic type (its own front description), owned by the caller.
    virtual std::unique_ptr<Template3D> Clone() const;

    // Segment ends and front sampling.

    /// The ends, kinks and surface passages along the front, in front order,
    /// and the segment indices of the kinks (-1 for a kinked start of a closed
    /// front). Replaces `closedFront` by whether the template closes on itself.
    void FindSegmentEnds(ZTools::List<SegmentEnd>& ends, ZTools::List<int>& kinks);
    /// One direction and one list of kink section points per end, in end order.
    void SegmentEndDirections(const ZTools::List<SegmentEnd>& ends, bool fullCircle,
                              ZTools::List<ZTools::Trivex>& directions,
                              ZTools::List<ZTools::List<ZTools::Trivex>>& kinkPoints);
    /// Shares the circumferential elements among the regions of a multi-region front.
    void RegionSplit();
    /// Number of cross-section intervals for the stretch of front between two parameters.
    virtual int SectionCount(double radius, double startParam, double endParam);
    /// Width of the innermost ring when ring widths grow by TEMP_PROG_RATIO out to the radius.
    double FirstRingWidth(double radius) const;
    /// The front parameter, searched from segment a towards segment b in
    /// direction ±1, from which every angle position of the tube lies inside
    /// the body by more than 0.75 of the template radius.
    double InsideParam(int startSegment, int endSegment, int direction, ZTools::GeoSearchTree& surfaceTree,
                       ZTools::GeoSearchTree* halfTree, double firstAngle, double angleStep);
    /// Whether the segment p0-p1 crosses the tree's surfaces; hit gets the crossing nearest p0.
    static bool SegmentCrossing(ZTools::GeoSearchTree& tree, const ZTools::Trivex& p0, const ZTools::Trivex& p1,
                                ZTools::Trivex& hit);
    // Section sequences and angle positions.

    /// Angle position and its SurfCode.
    using AnglePosition = ZTools::Pair<double, SurfCode>;
    /// The cross-sections of one segment, in order along the front, with the tilts at its ends.
    struct SectionSequence {
        TempXSection::Tilt startTilt;
        TempXSection::Tilt endTilt;
        ZTools::List<std::unique_ptr<TempXSection>> sections;
    };

    /// The angle positions 0 .. TEMP_NUM_CIRC around the front at a parameter.
    virtual ZTools::List<AnglePosition> GetAngles(double param, int side, bool fullCircle);
    /// The n + 1 cross-sections of a segment between two ends, tilts smoothed;
    /// false (and no sections) when the tilts cannot be fitted.
    virtual bool BuildSections(SectionSequence& sequence, int count, double radius, int startSide, int endSide,
                               const SegmentEnd& start, const SegmentEnd& end);
    /// Fraction of the outer radius per ring: 0 for the front, 1 for the outer ring.
    ZTools::List<double> RingFractions() const;
    /// Keeps neighbouring sections of a sequence from cutting each other; false when a tilt cannot be fitted.
    static bool SmoothSectionTilts(SectionSequence& sequence);
    /// Intervals for a length with element sizes a and b at its ends: the integer
    /// part of 2·length / (a + b), plus one when the fraction is at least 0.1.
    static int SubdivisionCount(double length, double sizeA, double sizeB);
    /// The section tilt that turns the section normal towards the direction, in the front frame at (param, side).
    TempXSection::Tilt TiltToward(double param, int side, const ZTools::Trivex& direction);

    // Section vertices.

    /// Vertices of a regular cross-section at position p (advanced); with
    /// pairInner the inner crack-face vertices are paired as well.
    virtual void AddSection(const TempXSection& section, bool fullCircle, const ZTools::List<double>& ringFractions,
                            bool pairInner, ZTools::GeoSearchTree& surfaceTree, int& p);
    /// Vertices of an end cross-section lying in a body surface, from the end's surface points.
    virtual void AddEndSection(int side, bool fullCircle, const ZTools::List<double>& ringFractions,
                               const SegmentEnd& end, ZTools::GeoSearchTree& surfaceTree,
                               ZTools::GeoSearchTree& edgeTree, int& p);
    /// Vertices of the section at a kink, with a single front vertex.
    void KinkSection(const TempXSection& section, bool fullCircle, const ZTools::List<double>& ringFractions,
                     const SegmentEnd& end, ZTools::GeoSearchTree& surfaceTree, int& p);
    /// Makes position `to` share the vertices of position `from`; creates no vertex.
    virtual void AliasPosition(double param, int side, bool fullCircle, int from, int to);
    /// A new template vertex; returns its id.
    int NewVertex(const ZTools::Trivex& position, double size);
    /// The template vertex id at (p, c, r); throws LookupError when there is none.
    int VertexAt(int p, int c, int r) const;
    /// Model vertex id of the template vertex at (p, c, r); -1 before AssignModelVertices.
    int ModelVertexAt(int p, int c, int r) const;

    // Segment-end repair.

    /// The segment ends with surface ends sampled in the body surface, or
    /// replaced by free ends and starts where the whole tube lies inside.
    ZTools::List<SegmentEnd> RepairSegmentEnds(const ZTools::List<SegmentEnd>& ends,
                                               const ZTools::List<ZTools::Trivex>& directions, bool fullCircle,
                                               ZTools::GeoSearchTree& edgeTree);

    /// Samples the end cross-section at a front parameter with its outer
    /// points on the body faces (crack-face points on the edges); false when
    /// the front meets the surface too flat or a point does not lie on the
    /// crack's surface. The crack template ignores the sign.
    virtual bool SampleSection(double param, double sign, int side, const ZTools::Trivex& direction, bool fullCircle,
                               ZTools::GeoSearchTree& faceTree, ZTools::GeoSearchTree& edgeTree,
                               ZTools::Trivex& centre, double& sampledParam, ZTools::List<ZTools::Trivex>& points,
                               ZTools::List<double>& angles);

    // Body-face search trees (possibly empty).

    /// Every face except the outer faces lying in the symmetry plane.
    std::unique_ptr<ZTools::SearchTreeSpline> NonSymmetryFacesTree() const;
    /// flaggedOnly: the outer faces flagged as such; otherwise every face between different regions.
    std::unique_ptr<ZTools::SearchTreeSpline> FlaggedFacesTree(bool flaggedOnly) const;
    /// The faces between the region and another.
    std::unique_ptr<ZTools::SearchTreeSpline> RegionFacesTree(int region) const;

    // Node runs, element node lists and vertex flags.

    /// Model vertex id to FE node id.
    using VertexNodes = ZTools::Dict<int, int>;
    /// FE node pair (smaller first) to the midside node on that edge.
    using EdgeNodes = ZTools::Dict<ZTools::UPair<int>, int>;

    /// Appends the FE nodes of the section at position p to the last run,
    /// ring by ring, vertices and midside nodes interleaved.
    void SectionNodes(int p, const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode,
                      ZTools::List<ZTools::List<int>>& runs);
    /// Appends the FE nodes of the radial line straight ahead of the front.
    void AheadLineNodes(int p, const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode,
                        ZTools::List<ZTools::List<int>>& runs);
    /// Appends the FE nodes of the outer ring.
    void OuterRingNodes(int p, const VertexNodes& vertexToNode, const EdgeNodes& edgeToNode,
                        ZTools::List<ZTools::List<int>>& runs);
    /// FE node of the template vertex (p, c, r).
    int NodeAt(int p, int c, int r, const VertexNodes& vertexToNode) const;
    /// The midside node between two FE nodes: a itself when they are equal, -1 when the edge has none.
    static int MidNode(int a, int b, const EdgeNodes& edgeToNode);
    /// Brick between positions p and p + 1 at sector c of ring r, then the region id.
    ZTools::List<int> BrickNodes(int p, int r, int c, int region) const;
    /// Brick between positions p and q.
    ZTools::List<int> BrickNodesBetween(int p, int q, int c, int r, int region) const;
    /// Collapsed brick at a constrained front: the front vertex twice at each position.
    ZTools::List<int> CollapsedBrickNodes(int p, int q, int c, int region) const;
    /// Front wedge of sector k between positions p and q.
    ZTools::List<int> FrontWedgeNodes(int p, int q, int k, int region) const;
    /// Stores the five tetrahedra of a brick; parity picks the diagonals.
    void SplitBrick(const ZTools::List<int>& brick, int region, bool parity);
    /// Stores the three tetrahedra of a prism (a front wedge, or with
    /// frontWedge clear a notch prism); parity picks the diagonals.
    void SplitPrism(const ZTools::List<int>& prism, int region, bool parity, bool frontWedge);
    /// flags[vertex] |= bits.
    static void AddVertexFlags(ZTools::Dict<int, int>& flags, int vertex, int bits);

    // Elements.

    /// Quadratic node count of one cross-section.
    virtual int NodeCountPerSection();
    /// Vertex count of one cross-section.
    virtual int VertexCountPerSection();
    /// TEMP_NUM_CIRC for free collapsed-brick front elements, else 0.
    int CollapsedFrontCount() const;
    /// Half of CollapsedFrontCount.
    int CollapsedFrontHalfCount() const;
    /// Fills `elements` between neighbouring positions of every segment.
    virtual void GenerateElements();
    /// Region id of every circumferential sector at a front parameter.
    virtual ZTools::List<int> RegionIds(double param, bool wraps);
    /// Which diagonal pattern the cell at (position, ring, index) uses.
    virtual bool DiagonalParity(int position, int ring, int index);
    /// The template's wedges and bricks as a stand-alone FE model, moved by shift; returns out.
    virtual ZTools::FemModel& MakeFemModel(ZTools::FemModel& out, const ZTools::Trivex& shift);

    // Template vertices in the mesh model and the queries of the mesher front end.

    /// Gives every template vertex a model vertex id: a registry vertex found
    /// at its position (the vertex moves onto it) when no other template
    /// vertex took that one, else a fresh id from the registry's counter,
    /// which is advanced. The registry's vertices are not changed.
    virtual void AssignModelVertices(CoincidentVertices& registry);
    /// ORs the front and crack-face bits into flags (by model vertex id),
    /// pairs coincident crack-face vertices, lists the front vertices and
    /// reports whether the template closes on itself.
    virtual void FrontVertexFlags(ZTools::Dict<int, int>& flags, ZTools::Dict<int, int>& pairs,
                                  ZTools::List<int>& frontList, bool& closed);
    /// Per run of connected segments, the FE nodes of every section and mid-section.
    virtual ZTools::List<ZTools::List<int>> SectionNodeRuns(const VertexNodes& vertexToNode,
                                                            const EdgeNodes& edgeToNode);
    /// Per run, the FE nodes of the outer ring of every section and mid-section.
    virtual ZTools::List<ZTools::List<int>> OuterRingNodeRuns(const VertexNodes& vertexToNode,
                                                              const EdgeNodes& edgeToNode);
    /// Per run, the FE nodes of the radial line straight ahead of the front.
    virtual ZTools::List<ZTools::List<int>> AheadLineNodeRuns(const VertexNodes& vertexToNode,
                                                              const EdgeNodes& edgeToNode);
    /// Per run, the positions of the front vertices (p, 0, 0).
    virtual ZTools::List<ZTools::List<ZTools::Trivex>> FrontPolylines();
    /// Per run, the number of points FrontPolylines lists for it.
    ZTools::List<int> FrontRunEdgeCounts() const;
    /// R: the ring count.
    virtual int RingCount() const;
    /// Angle positions per ring: TEMP_NUM_CIRC + 1 (TEMP_NUM_CIRC for a notch template).
    virtual int CircCount() const;
    /// Per ring, the half-width of a notch cross-section; empty for a crack template.
    virtual ZTools::List<int> ArcCounts() const;
    /// Whether the mesher meshes the template with tetrahedra (never for a crack template).
    virtual bool UsesTetElements() const { return false; }
    /// Model vertex ids of the front vertices at the free ends, then at the free starts.
    ZTools::List<int> FreeEndFrontVertices() const;
    /// Moves template vertices, and their model vertices in the registry with their groups.
    void MoveVertices(const ZTools::List<ZTools::Pair<int, ZTools::Trivex>>& moves, CoincidentVertices& registry);

    // Boundary faces and seams.

    /// Rebuilds `faces`: the tube's outer surface (codes mark the sides lying
    /// in a section where the front meets a body surface) and, for a crack
    /// template, the caps at its free starts and free ends.
    virtual void BuildFaces();
    /// The crack-face quadrilaterals inside the tube as model vertex ids (a
    /// half template's lower ones are four -2 entries), and the template ids of
    /// the front vertices. Positions are paired within segments only, so no
    /// quadrilateral spans the gap between a free end and the next free start.
    virtual void CrackFaceQuads(ZTools::List<ZTools::List<int>>& upper, ZTools::List<ZTools::List<int>>& lower,
                                ZTools::Dict<int, int>& frontVertexIds);
    /// The edges where the outer surface meets the crack faces, intermediate
    /// surfaces, surface ends and free ends (template vertex ids), each with
    /// its code, inward direction, whether it runs along the front, and length.
    virtual void SeamEdges(ZTools::List<ZTools::UPair<int>>& edges, ZTools::List<SurfCode>& codes,
                           ZTools::List<ZTools::Trivex>& directions, ZTools::List<bool>& alongFront,
                           ZTools::List<double>& lengths);
    /// Per position, the front point and the two outer corners where the crack
    /// faces leave the tube, with the corners' kinds.
    virtual void CrackMouthPoints(ZTools::List<ZTools::Trivex>& frontPoints,
                                  ZTools::List<ZTools::UPair<ZTools::Trivex>>& cornerPoints,
                                  ZTools::List<ZTools::UPair<SurfCode>>& cornerKinds);
    /// Per outer vertex on an intermediate surface: the front point of its
    /// position, (vertex id, position) and the unit normal of the plane it
    /// spans with the front and its next outer vertex.
    virtual void SurfaceContactPoints(ZTools::List<ZTools::Trivex>& frontPoints,
                                      ZTools::List<ZTools::Pair<int, ZTools::Trivex>>& surfaceVertices,
                                      ZTools::List<ZTools::Trivex>& planeNormals);
    /// Position of the template vertex at (p, c, r).
    const ZTools::Trivex& PositionAt(int p, int c, int r) const;
    /// Kind of the template vertex at (p, c, r).
    SurfCode KindAt(int p, int c, int r) const;
    /// Positions of the end entries whose type is one of the given types.
    ZTools::List<int> EndPositionsOfTypes(std::initializer_list<SType> types) const;

    /// The nearest point of the tree's items, or the point itself when there is
    /// none; bounded sets the tree's bounded closest-point search first.
    static ZTools::Trivex NearestOn(ZTools::GeoSearchTree& tree, const ZTools::Trivex& point, bool bounded);
    /// The foot of the point on the nearest face of a face tree: inside a face
    /// the point on it, not on its boundary; the point itself when there is none.
    static ZTools::Trivex NearestOnSurface(ZTools::GeoSearchTree& tree, const ZTools::Trivex& point);
    /// Where a section point's crack face meets the body surface: on the edge
    /// nearest the point's foot on the faces. Nearest to the point itself, a
    /// section leaning off the surface could take an edge beyond it (of the
    /// crack surface running on outside the body) and leave the section's
    /// crack points off the surface its other points lie in.
    static ZTools::Trivex NearestEdgeOnSurface(ZTools::GeoSearchTree& faceTree, ZTools::GeoSearchTree& edgeTree,
                                               const ZTools::Trivex& point);
    /// Surface id of a front segment: the body surface (face group) holding its start face; -1 none.
    int SegmentSurface(int segment) const;
    /// Whether this is a notch template.
    virtual bool IsNotch() const { return false; }

    /// Builds positions, vertices and elements, starting from a cleared
    /// template. Unless `simpleIntersection` is set, a failed attempt is
    /// repeated in strict mode from a cleared template (front description
    /// included); throws TemplateError, leaving the template cleared, when the
    /// last attempt fails. surfaceTree searches the body's faces, edgeTree its edges.
    void Build(ZTools::GeoSearchTree& surfaceTree, ZTools::GeoSearchTree& edgeTree);

    int frontId = 0;
    /// The front description, owned; never null.
    std::unique_ptr<FrontDesc> front;
    ZTools::TemplateParams params;
    /// The front's first point equals its last; the build replaces it by
    /// whether the template closes on itself.
    bool closedFront = false;
    /// The template covers angles 0 to pi: the crack lies in a symmetry plane of a half model.
    bool halfTemplate = false;
    /// The body model; borrowed, may be null for a template that is only queried.
    SolidModel* body = nullptr;
    /// Strict mode of section sampling.
    bool simpleIntersection = false;
    /// The surfaces around the front close the full circle.
    bool wrapsAround = false;
    ZTools::List<int> freeStartPositions;
    ZTools::List<int> freeEndPositions;
    /// Per segment: its first position and one past its last.
    ZTools::List<ZTools::UPair<int>> segmentRanges;
    /// Per segment: whether it starts a run of connected segments.
    ZTools::List<bool> segmentStartsRun;
    /// Global number of the template's first element in the region mesh.
    int elementIdBase = 0;
    /// Position and end type of every segment end, in order.
    ZTools::List<ZTools::Pair<int, SType>> endTypes;
    /// Element id to template vertex ids followed by the region id.
    ZTools::Dict<int, ZTools::List<int>> elements;
    /// Scratch element lists of the tetrahedral split.
    ZTools::Dict<int, ZTools::List<int>> tetSourceBricks;
    ZTools::Dict<int, ZTools::List<int>> tetSourcePrisms;
    ZTools::List<Face> faces;
    /// Front vertex id to its marker: 0, its angle index, or 1 at a kink.
    ZTools::Dict<int, int> frontVertices;
    ZTools::Dict<int, TemplateVertex> vertices;
    /// Model vertex id to the template vertices mapped onto it (second -1 when only one).
    ZTools::Dict<int, ZTools::UPair<int>> modelToTemplate;
    /// Second-crack-face vertex to the coincident first-crack-face vertex.
    ZTools::Dict<int, int> firstFaceMate;
    /// First-crack-face vertex to the coincident second-crack-face vertex.
    ZTools::Dict<int, int> secondFaceMate;
    /// The next template vertex id; ids are dense from 0.
    int vertexCount = 0;
    /// The next element id.
    int elementCount = 0;
    /// (p, c, r) to template vertex id; several triples may name one vertex.
    ZTools::Dict<VertexKey, int> vertexIndex;
    /// Position to the front parameter of its cross-section.
    ZTools::Dict<int, double> positionParam;
    /// Per segment, the centre points of its cross-sections.
    ZTools::List<ZTools::List<ZTools::Trivex>> sectionCentres;
    int positionCount = 0;
    /// Cumulative circumferential element counts of the regions around the front.
    ZTools::List<int> regionCircOffsets;
    /// Circumferential element count of each region.
    ZTools::List<int> regionCircCounts;
    /// Half template: unit mean normal of the symmetry plane's body faces.
    ZTools::Trivex symmetryNormal;

protected:
    /// A deep copy: containers copied, the front description cloned, the body shared.
    Template3D(const Template3D& other);

    /// A full cross-section of the tube at the front parameter, its axes
    /// taken on the given side of a joint.
    virtual std::unique_ptr<TempXSection> FullSection(double param, int side, double radius,
                                                      TempXSection::Tilt tilt);
    /// The point section of an end lying in a body surface, with one cutting
    /// plane per pair of consecutive surface points.
    virtual std::unique_ptr<TempXSection> SurfaceEndSection(const SegmentEnd& end, TempXSection::Tilt tilt);
    /// Appends to the section the planes through the centre and the
    /// consecutive pairs among the first `count` surface points of the end.
    static void AddSurfacePlanes(TempXSection& section, const ZTools::Trivex& centre, const SegmentEnd& end,
                                 int count);
    /// The stand-alone FE model of the wedges and bricks in `elements`.
    ZTools::FemModel& ElementsFemModel(ZTools::FemModel& out, const ZTools::Trivex& shift);
    /// AssignModelVertices over the circumferential index range of every ring.
    void AssignModelVerticesOver(CoincidentVertices& registry, const ZTools::List<ZTools::UPair<int>>& ringIndices);
    /// Gives one template vertex its model vertex id (AssignModelVertices).
    void AssignModelVertex(int vertex, CoincidentVertices& registry, int& nextId);
    /// One list per run of connected segments: start(first position of the
    /// run), then step(a) for every position a followed by another in its segment.
    ZTools::List<ZTools::List<int>> NodeRuns(
        const std::function<void(int, ZTools::List<ZTools::List<int>>&)>& start,
        const std::function<void(int, ZTools::List<ZTools::List<int>>&)>& step) const;
    /// FE node of a template vertex id: its model vertex, else its own id + 1.
    int FemNodeId(int vertex) const;
    /// Where the node of a template vertex lies.
    ZTools::Trivex FemNodePosition(int vertex) const;

private:
    /// The trees and the angle range of one segment-end repair.
    struct RepairTrees {
        std::unique_ptr<ZTools::SearchTreeSpline> outer;
        std::unique_ptr<ZTools::SearchTreeSpline> half;
        std::unique_ptr<ZTools::SearchTreeSpline> between;
        double firstAngle = 0.0;
        double angleStep = 0.0;
    };
    /// Appends a free start placed where the tube after input end i lies inside the body.
    void AddFreeStart(int i, const ZTools::List<SegmentEnd>& ends, ZTools::List<SegmentEnd>& out, bool byRegion,
                      RepairTrees& trees);
    /// Appends a free end placed where the tube before input end i lies inside the body.
    void AddFreeEnd(int i, const ZTools::List<SegmentEnd>& ends, ZTools::List<SegmentEnd>& out, bool byRegion,
                    RepairTrees& trees);
    /// A free start or free end at the parameter, inside the given surface.
    SegmentEnd FreeEndAt(double param, SType type, int surface);
    /// The half-template tree, made on first need; null for a full template.
    ZTools::GeoSearchTree* HalfTree(RepairTrees& trees) const;
    /// The tree of the body's outer faces, made on first need: a front with
    /// no end in the body's surface never asks for it.
    ZTools::GeoSearchTree& OuterTree(RepairTrees& trees) const;
    /// A tree over the faces with geometry that keep(face, region0, region1) accepts.
    std::unique_ptr<ZTools::SearchTreeSpline> FacesTree(const std::function<bool(int, int, int)>& keep) const;
    /// The front vertices of a position with k angle positions.
    void AddFrontVertices(int p, int k, const ZTools::Trivex& frontPoint);
    /// Pairs the outer (and with pairInner the inner) crack-face vertices of a position and marks their kinds.
    void PairCrackFaces(int p, bool fullCircle, bool pairInner);
    /// The entry of TEMP_RADII for this front; 0 when there is none.
    double GivenRadius() const;
    /// The positions of one segment between two ends; closesFront makes the
    /// end build its position even when it would start another segment.
    bool BuildSegment(const SegmentEnd& start, const SegmentEnd& end, bool closesFront, bool fullCircle,
                      const ZTools::List<double>& fractions, ZTools::GeoSearchTree& surfaceTree,
                      ZTools::GeoSearchTree& edgeTree, int& d);
    /// Lowers a crack template's radius along the stretches of front between
    /// the ends (as found, before their repair) where the front curves too
    /// tightly for it (TemplateRadiusFit).
    void FitRadiusToCurvature(const ZTools::List<SegmentEnd>& ends);
    /// Near the ends lying in the body's surface, lowers a crack template's
    /// radius where the ring would reach the surface; true when it lowered any.
    bool FitRadiusToSurfaceEnds(const ZTools::List<SegmentEnd>& ends);
    /// One build attempt; false when a segment found no place for its sections.
    bool BuildAttempt(ZTools::GeoSearchTree& surfaceTree, ZTools::GeoSearchTree& edgeTree);
    /// Empties everything an attempt makes and restores the closure flag.
    void ClearBuild(bool closedAtStart);
};

/// How one angle position of the tube met the body surface while the front
/// was marched for a place where the whole tube lies inside.
struct SurfInt {
    bool crossed = false;  ///< the ray at this angle has crossed the body surface
    bool inside = false;   ///< its latest sample point lies inside the body
    bool done = false;     ///< the ray is settled
    double param = 0.0;    ///< front parameter at which it settled
    ZTools::Trivex hit;    ///< the crossing point
};

} // namespace Msh3D
