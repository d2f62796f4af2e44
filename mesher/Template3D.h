#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "mesher/FrontDesc.h"
#include "mesher/TemplateParams.h"

#include <memory>

namespace ZTools {
class GeoSearchTree;
}

namespace Msh3D {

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

    /// Builds positions, vertices and elements. Unless `simpleIntersection` is
    /// set, a failed attempt is repeated in strict mode from a cleared
    /// template (front description included); throws TemplateError when the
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

private:
    /// One build attempt; false when a segment found no place for its sections.
    bool BuildAttempt(ZTools::GeoSearchTree& surfaceTree, ZTools::GeoSearchTree& edgeTree);
    /// Empties everything an attempt makes and restores the closure flag.
    void ClearBuild(bool closedAtStart);
};

} // namespace Msh3D
