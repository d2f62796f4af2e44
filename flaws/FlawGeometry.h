#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/frontend/FrontGeomSegment.h"
#include "records/HouseFormat.h"
#include "mesher/frontend/TemplateParams.h"

#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

namespace ZTools {

struct FlawTransform;

/// A crack, notch or void surface: cubic triangular patches whose corners are
/// numbered vertices, the crack fronts along the patch boundary, the front
/// geometry and the crack-front template parameters. Every flaw kind derives
/// from it.
class FlawGeometry {
public:
    enum FlawKind : int { Crack = 0, Notch = 1, Void = 2, UnknownKind = 3 };
    enum CrackType : int {
        GenericCrack = 0,
        ThroughCrackType = 1,
        CenterThroughCrackType = 2,
        EllipseCrackType = 3,
        LongSurfaceCrackType = 4,
        RingCrackType = 5,
        LongInteriorCrackType = 6,
        CurvedEllipseCrackType = 7,
        UserBoundaryCrackType = 8,
        UserMeshCrackType = 9,
        UnknownCrack = 10,
    };
    enum NotchType : int {
        EllipseNotchType = 0,
        ThroughNotchType = 1,
        CenterThroughNotchType = 2,
        LongSurfaceNotchType = 3,
        CurvedEllipseNotchType = 4,
        GenericNotch = 5,
        UnknownNotch = 6,
    };
    enum VoidType : int { EllipsoidVoidType = 0, UserVoidType = 1, GenericVoid = 2, UnknownVoid = 3 };

    /// A FLAWSURF section with a missing or unknown keyword, or one that ends
    /// before its ")"; lineNumber is the iterator's line.
    class FormatException : public HouseFormat::SectionError {
        using SectionError::SectionError;
    };
    /// A FLAWSURF version outside 1 to 6.
    class VersionException : public HouseFormat::SectionError {
        using SectionError::SectionError;
    };

    /// One patch: corner vertex ids (corner 0 is control point 0, corner 1
    /// control point 6, corner 2 control point 9) and the surface. Edge j runs
    /// from corner j to corner (j + 1) mod 3.
    struct Patch {
        int vertexIds[3] = {};
        CubicBezSurf surface;
    };

    /// Where a vertex lies in a patch: the patch index and the barycentric u, v.
    struct VtxRef {
        int patch = 0;
        double u = 0.0;
        double v = 0.0;
    };

    /// An empty flaw of unknown kind and types; nextVertexId 1.
    FlawGeometry();
    /// An empty crack of the type with a copy of the template parameters.
    FlawGeometry(CrackType type, const TemplateParams& templateParams);
    /// An empty notch of the type with a copy of the template parameters.
    FlawGeometry(NotchType type, const TemplateParams& templateParams);
    /// An empty void of the type with default template parameters.
    explicit FlawGeometry(VoidType type);
    FlawGeometry(const FlawGeometry& other) = default;
    FlawGeometry& operator=(const FlawGeometry& other) = default;
    virtual ~FlawGeometry();

    /// Builds the surface of a template flaw from its shape; nothing here.
    virtual void Build();
    /// The crack-front template radius this flaw suggests; -1 for none.
    virtual double DefaultTemplateRadius() const;

    /// Appends a patch and raises nextVertexId above its corner ids; the
    /// vertex table is left for RebuildVertices.
    void AddPatch(int a, int b, int c, const CubicBezSurf& surface);
    /// Appends a front and its segments.
    void AddFront(const List<int>& vertexIds, const List<FrontGeomSegment>& segments);
    /// Appends a front and makes the template parameters those given.
    void AddFront(const List<int>& vertexIds, const TemplateParams& params);
    /// Both of the above.
    void AddFront(const List<int>& vertexIds, const TemplateParams& params, const List<FrontGeomSegment>& segments);
    /// Empties patches, vertices, fronts and front geometry; the rest stays.
    void ClearSurface();
    /// Removes the patches at the given indices (each valid and once), then
    /// rebuilds the vertex table. Fronts are not touched.
    void DeletePatches(const List<int>& indices);
    /// The vertex table from the patch corners; a vertex shared by several
    /// patches takes the position of the last one.
    void RebuildVertices();
    /// One more than the larger of 1 and the largest vertex id.
    void UpdateNextVertexId();
    /// Appends the other flaw's surface, fronts and front geometry with fresh
    /// vertex ids; this flaw's type becomes the generic one of its kind.
    void Merge(const FlawGeometry& other);

    /// Whether the crack-front template is built on the front; a front past
    /// the end of templateFronts carries one.
    bool IsTemplateFront(int front) const;
    /// Marks the front as carrying the crack-front template or not.
    void SetTemplateFront(int front, bool withTemplate);
    /// The number of fronts that carry the crack-front template.
    int TemplateFrontCount() const;

    /// The kind's word ("crack", "notch", "void") with the type's suffix
    /// ("crack_ellipse"); a type code without a suffix gives the bare word,
    /// another kind "unknown_flaw".
    String TypeName() const;

    /// Area of the flat triangle through the patch corners.
    static double CornerArea(const CubicBezSurf& surface);
    /// The mean CornerArea of the patches; 0 without patches.
    double MeanPatchArea() const;

    /// Replaces the front geometry by segments along the patch edges of each
    /// front; a front edge that is no patch edge is warned about and skipped.
    void CollectFrontEdges();
    /// The same, given the patches' corner ids in patch order (three per
    /// patch, as vertexIds hold them): a builder that keeps them in a compact
    /// table spares the search a walk through the large patch records.
    void CollectFrontEdges(std::span<const int> patchCorners);

    /// Refines the surface one level: each patch becomes four patches through
    /// the old surface (three beside a sliver edge, whose edge stays whole),
    /// fronts gain their edge midpoints and front segments are halved. With
    /// `keep`, a new midpoint within 1% of the first patch's first edge of the
    /// point is moved onto it. A flaw without patches stays as it is.
    void Refine(bool keep, const Trivex& point);

    /// Reads a FLAWSURF section (with or without its name line) from the
    /// stream's position. Throws FormatException, VersionException,
    /// FileIterator::NumValuesExc or the template parameters' exceptions.
    static std::unique_ptr<FlawGeometry> ReadFile(std::istream& in);
    /// The same from an iterator; a plain flaw, handed out only when the whole
    /// section was read. An input without lines throws FormatException.
    static std::unique_ptr<FlawGeometry> ReadFlawSurf(FileIterator& in);
    /// The fronts of versions 1 to 5 with their template values.
    static void ReadOldFronts(FlawGeometry& flaw, FileIterator& in, int version, int frontCount, bool withTemplate);
    /// Writes the flaw as a version 6 FLAWSURF section; reals with 15
    /// significant digits, the stream's own settings untouched.
    void Write(std::ostream& out) const;

    /// The placed copy: vertices, patches and front curves mapped by M p + t,
    /// local x directions by M; everything else copied.
    std::unique_ptr<FlawGeometry> Transformed(const FlawTransform& transform) const;
    /// The principal axes of the patch centres weighted by patch area (third
    /// axis the normal of a flat crack), the extents of the centres along them
    /// and the centre of that box in model coordinates. Without patches: zero
    /// centre and extents and the model axes.
    void PrincipalBox(Trivex& centre, Trivex& extents, Trivex& first, Trivex& second, Trivex& third) const;

    int flawKind = UnknownKind;
    int crackType = UnknownCrack;
    int notchType = UnknownNotch;
    int voidType = UnknownVoid;
    List<Patch> patches;
    Dict<int, Trivex> vertices;
    /// Vertex ids per front; a closed front repeats its first id at the end.
    List<List<int>> fronts;
    /// Per front one segment per pair of consecutive vertices; may be empty.
    List<List<FrontGeomSegment>> frontGeometry;
    /// Per front, whether the crack-front template is built on it; the
    /// fronts past the end of the list carry one (the kinds' builds and the
    /// growth leave it empty).
    List<bool> templateFronts;
    TemplateParams templateParams;
    int nextVertexId = 1;
    bool biMaterialFlag = false;
    double biMaterialAngle = 0.0;
    bool symmetryFlag = false;
    String symmetrySurfName;
    /// 1 for a surface set, else a node set.
    int symmetrySurfType = 0;
    bool closedFront = false;
    List<int> anchorNodes;
    List<Trivex> anchorPoints;
    List<bool> anchorNormals;

protected:
    /// Replaces the front geometry by the segments along the given patch
    /// edges (patch, edge), one per front edge in front order, for a builder
    /// that knows them; a patch of -1 is warned about and skipped.
    void SegmentsAlongFrontEdges(const std::vector<UPair<int>>& uses);

private:
    /// For each front edge in front order, the first patch edge over it in
    /// patch order (patch, edge), or (-1, -1); cornerOf(p, k) is corner k of patch p.
    template <class CornerOf>
    std::vector<UPair<int>> FrontEdgeUses(CornerOf&& cornerOf) const;
};

/// The front segment CollectFrontEdges makes along patch edge `edge` (0..2):
/// a crack's in the edge's direction, the other kinds' against it. With
/// `pairsOnly` made in the paired lanes alone, as on processors without AVX.
FrontGeomSegment PatchEdgeFrontSegment(const CubicBezSurf& surface, int edge, bool crack, bool pairsOnly);

} // namespace ZTools
