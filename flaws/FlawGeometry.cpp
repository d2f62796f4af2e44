#include "flaws/FlawGeometry.h"

#include "base/Assert.h"
#include "base/IdSlots.h"
#include "base/Logger.h"
#include "base/Prefetch.h"
#include "base/TextCatalog.h"
#include "base/TrivexLanes.h"
#include "base/TrivexQuads.h"
#include "geometry/BezierBasis.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace ZTools {

namespace {

constexpr int kCornerControlPoints[3] = {0, 6, 9};
/// The control points of patch edges 0, 1 and 2 in edge order.
constexpr int kEdgeControlPoints[3][4] = {{0, 1, 3, 6}, {6, 7, 8, 9}, {9, 5, 2, 0}};

/// The barycentric (u, v) of the points at t = 0, 1/3, 2/3, 1 along each patch edge.
constexpr double kEdgeParameters[3][4][2] = {
    {{0.0, 1.0}, {0.0, 2.0 / 3.0}, {0.0, 1.0 / 3.0}, {0.0, 0.0}},
    {{0.0, 0.0}, {1.0 / 3.0, 0.0}, {2.0 / 3.0, 0.0}, {1.0, 0.0}},
    {{1.0, 0.0}, {2.0 / 3.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}, {0.0, 1.0}},
};

/// The Bernstein weights a front segment is sampled with: the curve's point
/// and tangent weights at t = 0, 1/3, 2/3 and 1, and the patch's first
/// derivative weights at the edge parameters above. Formed once by the very
/// formulas the curve and patch evaluations form them with at every call, so
/// that the sums over them give the same bits; forming them took a front
/// segment as long as the rest of its sampling.
struct EdgeSampleWeights {
    DoublePair point[4][4];
    DoublePair tangent[4][4];
    DoublePair su[3][4][10];
    DoublePair sv[3][4][10];
    // The same weights for four lanes, one per curve point, term by term:
    // the curve's [term][point] and the patch's [edge][crack][term][point],
    // the points of a crack in the edge's direction, of the others against it.
    alignas(32) double pointQuads[4][4];
    alignas(32) double tangentQuads[4][4];
    alignas(32) double suQuads[3][2][10][4];
    alignas(32) double svQuads[3][2][10][4];
    /// Whether every weight outside the kept terms below is zero.
    bool zerosAsKept = true;

    EdgeSampleWeights();
};

// The terms with a weight not zero, a bit per term, of the sums above: on a
// patch edge most of the patch's derivative weights are zero, and so are a
// third of the curve's weights. The weights are checked against them when
// formed.
constexpr unsigned kPointTerms[4] = {0x1, 0xf, 0xf, 0x8};
constexpr unsigned kTangentTerms[4] = {0x3, 0xd, 0xb, 0xc};
constexpr unsigned kSuTerms[3][4] = {{0x006, 0x0de, 0x0de, 0x0c0}, {0x0c0, 0x340, 0x3c0, 0x300},
                                     {0x300, 0x3fe, 0x3fe, 0x006}};
constexpr unsigned kSvTerms[3][4] = {{0x003, 0x04b, 0x043, 0x048}, {0x048, 0x1f8, 0x1f8, 0x120},
                                     {0x120, 0x1ff, 0x1ff, 0x003}};
constexpr unsigned kAllCurveTerms = 0xf;
constexpr unsigned kAllPatchTerms = 0x3ff;

/// The terms kept at one point or another of an edge.
constexpr unsigned AnyPointTerms(const unsigned (&terms)[4])
{
    return terms[0] | terms[1] | terms[2] | terms[3];
}

EdgeSampleWeights::EdgeSampleWeights()
{
    const auto keeps = [this](unsigned terms, int count, auto valueOf) {
        for (int k = 0; k < count; ++k)
            if (!(terms >> k & 1) && valueOf(k) != 0.0) zerosAsKept = false;
    };
    for (int l = 0; l < 4; ++l) {
        const double t = l / 3.0;
        double pointWeights[4], tangentWeights[4];
        CurveWeights(t, pointWeights);
        CurveTangentWeights(t, tangentWeights);
        for (int k = 0; k < 4; ++k) {
            point[l][k] = DoublePair(pointWeights[k]);
            tangent[l][k] = DoublePair(tangentWeights[k]);
            pointQuads[k][l] = pointWeights[k];
            tangentQuads[k][l] = tangentWeights[k];
        }
        keeps(kPointTerms[l], 4, [&](int k) { return pointWeights[k]; });
        keeps(kTangentTerms[l], 4, [&](int k) { return tangentWeights[k]; });
    }
    for (int edge = 0; edge < 3; ++edge)
        for (int l = 0; l < 4; ++l) {
            const DoublePair u(kEdgeParameters[edge][l][0]), v(kEdgeParameters[edge][l][1]);
            PatchUWeights(u, v, su[edge][l]);
            PatchVWeights(u, v, sv[edge][l]);
            keeps(kSuTerms[edge][l], 10, [&](int k) { return su[edge][l][k].First(); });
            keeps(kSvTerms[edge][l], 10, [&](int k) { return sv[edge][l][k].First(); });
        }
    for (int edge = 0; edge < 3; ++edge)
        for (int crack = 0; crack < 2; ++crack)
            for (int l = 0; l < 4; ++l) {
                const int at = crack ? l : 3 - l;
                for (int k = 0; k < 10; ++k) {
                    suQuads[edge][crack][k][l] = su[edge][at][k].First();
                    svQuads[edge][crack][k][l] = sv[edge][at][k].First();
                }
            }
}

const EdgeSampleWeights& SampleWeights()
{
    static const EdgeSampleWeights weights;
    return weights;
}

/// The curve's sum of the terms of `Terms` (a bit per point), accumulated
/// from zero in index order as WeightedSum does, x and y side by side;
/// leaving out terms of weight zero keeps the sum's bits for finite points
/// (see CoordinateSumFinite).
template <unsigned Terms>
[[gnu::always_inline]] inline Trivex CurveTermSum(const Trivex* const (&curve)[4], const DoublePair (&weights)[4])
{
    PairedSum sum;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        if (Terms & (1u << k))
            sum.Add(weights[k], *curve[k]);
    return sum.Value();
}

/// The segment along patch edge `Edge`; for a crack in the edge's direction,
/// for the other kinds against it with the local x on the same side. With
/// `ZeroTermsOut` the sums leave out their terms of weight zero (points all
/// finite). What processors without the wider lanes run (EdgeSegmentInQuads
/// for the others).
template <int Edge, bool Crack, bool ZeroTermsOut>
[[gnu::flatten]] FrontGeomSegment EdgeSegmentOf(const EdgeSampleWeights& weights, const CubicBezSurf& surface)
{
    // The edge curve's control points (CubicBezSurf::EdgeCurve, run backwards
    // unless for a crack), read where the patch holds them: a copy of the
    // curve, stored point by point and loaded in pairs, held up every sum.
    const Trivex* curve[4];
    for (int k = 0; k < 4; ++k)
        curve[k] = &surface.controlPoints[kEdgeControlPoints[Edge][Crack ? k : 3 - k]];
    // CubicBezCurve::Evaluate and Tangent at l / 3 (WeightedSum's order) and
    // CubicBezSurf::Normal at the edge's parameters: the same sums over the
    // weights formed before.
    const auto pointAt = [&]<int L>(std::integral_constant<int, L>) {
        return CurveTermSum<ZeroTermsOut ? kPointTerms[L] : kAllCurveTerms>(curve, weights.point[L]);
    };
    const auto tangentAt = [&]<int L>(std::integral_constant<int, L>) {
        return CurveTermSum<ZeroTermsOut ? kTangentTerms[L] : kAllCurveTerms>(curve, weights.tangent[L]);
    };
    const bool flagged = (surface.flags & 63) != 0;
    // CubicBezSurf::Normal at the edge's parameters for two curve points
    // side by side, one in each lane of the crosses.
    const auto normalsAt = [&]<int A, int B>(std::integral_constant<int, A>, std::integral_constant<int, B>) {
        constexpr int atA = Crack ? A : 3 - A;
        constexpr int atB = Crack ? B : 3 - B;
        if (flagged) {
            const double* uvA = kEdgeParameters[Edge][atA];
            const double* uvB = kEdgeParameters[Edge][atB];
            return TrivexLanes(surface.Normal(uvA[0], uvA[1]), surface.Normal(uvB[0], uvB[1]));
        }
        const auto su = [&]<int At>(std::integral_constant<int, At>) {
            constexpr unsigned zeros = ZeroTermsOut ? kAllPatchTerms & ~kSuTerms[Edge][At] : 0;
            return PairedWeightedSumOfFinite<zeros>(surface.controlPoints, weights.su[Edge][At]);
        };
        const auto sv = [&]<int At>(std::integral_constant<int, At>) {
            constexpr unsigned zeros = ZeroTermsOut ? kAllPatchTerms & ~kSvTerms[Edge][At] : 0;
            return PairedWeightedSumOfFinite<zeros>(surface.controlPoints, weights.sv[Edge][At]);
        };
        using AtA = std::integral_constant<int, atA>;
        using AtB = std::integral_constant<int, atB>;
        return Cross(TrivexLanes(su(AtA()), su(AtB())), TrivexLanes(sv(AtA()), sv(AtB())));
    };
    // The local x of two curve points side by side: a frame's crosses,
    // square root and divisions wait on its products, and frame after frame
    // the segment waited on each in turn.
    const auto localXAt = [&]<int A, int B>(std::integral_constant<int, A> a, std::integral_constant<int, B> b) {
        const TrivexLanes normals = normalsAt(a, b);
        const TrivexLanes tangents(tangentAt(a), tangentAt(b));
        return Normalized(Crack ? Cross(tangents, normals) : Cross(normals, tangents));
    };
    using L0 = std::integral_constant<int, 0>;
    using L1 = std::integral_constant<int, 1>;
    using L2 = std::integral_constant<int, 2>;
    using L3 = std::integral_constant<int, 3>;
    // Made in place rather than over default zeros: the frames first (each
    // pair's normals before its tangents) and the curve points last, so that
    // fewer finished values wait in registers, or on the stack, for the rest.
    const TrivexLanes first = localXAt(L0(), L1());
    const TrivexLanes second = localXAt(L2(), L3());
    const Trivex points[4] = {pointAt(L0()), pointAt(L1()), pointAt(L2()), pointAt(L3())};
    const Trivex localX[4] = {first.First(), first.Second(), second.First(), second.Second()};
    const double noDraft[4] = {};
    return FrontGeomSegment(points, localX, noDraft, true);
}

ZORVA3D_AVX_BEGIN

/// Per lane, the sum of the terms of `Terms` (a bit per term) of
/// weights[k] times pointOf(k), accumulated from zero in index order as
/// PairedSum does. A lane whose own sum leaves out a term of weight zero
/// adds it here as ±0, which keeps the sum's bits for a finite point: a sum
/// begun at +0 is never -0.
template <unsigned Terms, int N, class PointOf>
[[gnu::always_inline]] inline TrivexQuad QuadTermSum(PointOf&& pointOf, const double (&weights)[N][4])
{
    TrivexQuad sum{DoubleQuad::Zero(), DoubleQuad::Zero(), DoubleQuad::Zero()};
#pragma GCC unroll 10
    for (int k = 0; k < N; ++k)
        if (Terms & (1u << k)) {
            const Trivex& point = pointOf(k);
            const DoubleQuad weight = DoubleQuad::Load(weights[k]);
            sum.x = sum.x + DoubleQuad::Broadcast(point.x) * weight;
            sum.y = sum.y + DoubleQuad::Broadcast(point.y) * weight;
            sum.z = sum.z + DoubleQuad::Broadcast(point.z) * weight;
        }
    return sum;
}

/// The control points of the curve through the points of the four lanes (at
/// t = 0, 1/3, 2/3 and 1), as CubicBezCurve makes them: each point's
/// coordinates side by side in the lanes.
[[gnu::always_inline]] inline void CurveThrough(const TrivexQuad& lanes, CubicBezCurve& curve)
{
    DoubleQuad points[4];
    lanes.Transpose(points);
    DoubleQuad inner[2];
    InnerPointsThrough(points[0], points[1], points[2], points[3], inner[0], inner[1]);
    StoreTrivexes({points[0], inner[0], inner[1], points[3]}, curve.controlPoints);
}

/// EdgeSegmentOf with the four curve points side by side in the lanes of
/// the wider registers: one square root and three divisions make the four
/// local x, where the pairs take two and six.
template <int Edge, bool Crack, bool ZeroTermsOut>
[[gnu::flatten]] FrontGeomSegment EdgeSegmentInQuadsOf(const EdgeSampleWeights& weights, const CubicBezSurf& surface)
{
    const Trivex* curve[4];
    for (int k = 0; k < 4; ++k)
        curve[k] = &surface.controlPoints[kEdgeControlPoints[Edge][Crack ? k : 3 - k]];
    const auto curvePoint = [&](int k) -> const Trivex& { return *curve[k]; };
    const auto patchPoint = [&](int k) -> const Trivex& { return surface.controlPoints[k]; };
    const TrivexQuad tangents = QuadTermSum<kAllCurveTerms>(curvePoint, weights.tangentQuads);
    TrivexQuad normals;
    if (surface.flags & 63) {
        Trivex each[4];
        for (int l = 0; l < 4; ++l) {
            const double* uv = kEdgeParameters[Edge][Crack ? l : 3 - l];
            each[l] = surface.Normal(uv[0], uv[1]);
        }
        normals = TrivexQuad(each[0], each[1], each[2], each[3]);
    } else {
        constexpr unsigned suTerms = ZeroTermsOut ? AnyPointTerms(kSuTerms[Edge]) : kAllPatchTerms;
        constexpr unsigned svTerms = ZeroTermsOut ? AnyPointTerms(kSvTerms[Edge]) : kAllPatchTerms;
        normals = Cross(QuadTermSum<suTerms>(patchPoint, weights.suQuads[Edge][Crack]),
                        QuadTermSum<svTerms>(patchPoint, weights.svQuads[Edge][Crack]));
    }
    const TrivexQuad localX = Normalized(Crack ? Cross(tangents, normals) : Cross(normals, tangents));
    const TrivexQuad points = QuadTermSum<kAllCurveTerms>(curvePoint, weights.pointQuads);
    FrontGeomSegment segment;
    CurveThrough(points, segment.curve);
    CurveThrough(localX, segment.localX);
    return segment;
}

/// CoordinateSumFinite four lanes wide, summed in another order: the same
/// answer for points whose sums do not overflow, and false where they do.
inline bool CoordinateSumFiniteInQuads(const Trivex (&points)[10])
{
    static_assert(sizeof(points) == 30 * sizeof(double), "the points hold their 30 coordinates one after the other");
    const double* coordinates = &points[0].x;
    __m256d even = _mm256_loadu_pd(coordinates), odd = _mm256_loadu_pd(coordinates + 4);
    even = _mm256_add_pd(even, _mm256_loadu_pd(coordinates + 8));
    odd = _mm256_add_pd(odd, _mm256_loadu_pd(coordinates + 12));
    even = _mm256_add_pd(even, _mm256_loadu_pd(coordinates + 16));
    odd = _mm256_add_pd(odd, _mm256_loadu_pd(coordinates + 20));
    even = _mm256_add_pd(even, _mm256_loadu_pd(coordinates + 24));
    odd = _mm256_add_pd(odd, _mm256_zextpd128_pd256(_mm_loadu_pd(coordinates + 28)));
    const __m256d sum = _mm256_add_pd(even, odd);
    return _mm256_movemask_pd(_mm256_cmp_pd(_mm256_sub_pd(sum, sum), _mm256_setzero_pd(), _CMP_NEQ_UQ)) == 0;
}

/// The segment along patch edge `Edge` four lanes wide, its terms of weight
/// zero left out where the patch's points are all finite.
template <int Edge, bool Crack>
FrontGeomSegment EdgeSegmentInQuads(const EdgeSampleWeights& weights, const CubicBezSurf& surface)
{
    if (weights.zerosAsKept && CoordinateSumFiniteInQuads(surface.controlPoints))
        return EdgeSegmentInQuadsOf<Edge, Crack, true>(weights, surface);
    return EdgeSegmentInQuadsOf<Edge, Crack, false>(weights, surface);
}

ZORVA3D_AVX_END

/// True only where every control point is finite: an infinity or a NaN
/// makes the sum of the coordinates infinite or NaN. Finite points so large
/// that their sum overflows give false as well, which only costs the sums
/// below their shortcut; one sum stands in for a test of every coordinate.
bool CoordinateSumFinite(const Trivex (&points)[10])
{
    DoubleLanes xy = Both(0.0);
    double z = 0.0;
#pragma GCC unroll 10
    for (const Trivex& point : points) {
        xy = xy + DoubleLanes(point.x, point.y);
        z += point.z;
    }
    const double sum = xy.First() + xy.Second() + z;
    return sum - sum == 0.0;
}

/// The segment along patch edge `Edge` in paired lanes, its terms of weight
/// zero left out where the patch's points are all finite.
template <int Edge, bool Crack>
FrontGeomSegment EdgeSegmentInPairs(const EdgeSampleWeights& weights, const CubicBezSurf& surface)
{
    if (weights.zerosAsKept && CoordinateSumFinite(surface.controlPoints))
        return EdgeSegmentOf<Edge, Crack, true>(weights, surface);
    return EdgeSegmentOf<Edge, Crack, false>(weights, surface);
}

using SegmentMaker = FrontGeomSegment (*)(const EdgeSampleWeights&, const CubicBezSurf&);
constexpr SegmentMaker kPairMakers[2][3] = {
    {EdgeSegmentInPairs<0, false>, EdgeSegmentInPairs<1, false>, EdgeSegmentInPairs<2, false>},
    {EdgeSegmentInPairs<0, true>, EdgeSegmentInPairs<1, true>, EdgeSegmentInPairs<2, true>},
};
constexpr SegmentMaker kQuadMakers[2][3] = {
    {EdgeSegmentInQuads<0, false>, EdgeSegmentInQuads<1, false>, EdgeSegmentInQuads<2, false>},
    {EdgeSegmentInQuads<0, true>, EdgeSegmentInQuads<1, true>, EdgeSegmentInQuads<2, true>},
};

/// The makers of the segments along patch edges 0, 1 and 2, for a crack or
/// another kind: four lanes wide unless `pairsOnly` or the processor lacks them.
const SegmentMaker* SegmentMakers(bool crack, bool pairsOnly)
{
    static const bool wide = __builtin_cpu_supports("avx");
    return (wide && !pairsOnly ? kQuadMakers : kPairMakers)[crack ? 1 : 0];
}

} // namespace

FrontGeomSegment PatchEdgeFrontSegment(const CubicBezSurf& surface, int edge, bool crack, bool pairsOnly)
{
    ZASSERT(edge >= 0 && edge < 3);
    return SegmentMakers(crack, pairsOnly)[edge](SampleWeights(), surface);
}

FlawGeometry::FlawGeometry() = default;

FlawGeometry::FlawGeometry(CrackType type, const TemplateParams& params)
    : flawKind(Crack), crackType(type), templateParams(params)
{
}

FlawGeometry::FlawGeometry(NotchType type, const TemplateParams& params)
    : flawKind(Notch), notchType(type), templateParams(params)
{
}

FlawGeometry::FlawGeometry(VoidType type) : flawKind(Void), voidType(type) {}

FlawGeometry::~FlawGeometry() = default;

void FlawGeometry::Build() {}

double FlawGeometry::DefaultTemplateRadius() const
{
    return -1.0;
}

void FlawGeometry::AddPatch(int a, int b, int c, const CubicBezSurf& surface)
{
    Patch patch;
    patch.vertexIds[0] = a;
    patch.vertexIds[1] = b;
    patch.vertexIds[2] = c;
    patch.surface = surface;
    patches.Append(std::move(patch));
    for (int id : {a, b, c}) {
        if (id + 1 > nextVertexId)
            nextVertexId = id + 1;
    }
}

void FlawGeometry::AddFront(const List<int>& vertexIds, const List<FrontGeomSegment>& segments)
{
    fronts.Append(vertexIds);
    frontGeometry.Append(segments);
}

void FlawGeometry::AddFront(const List<int>& vertexIds, const TemplateParams& params)
{
    fronts.Append(vertexIds);
    templateParams = params;
}

void FlawGeometry::AddFront(const List<int>& vertexIds, const TemplateParams& params,
                            const List<FrontGeomSegment>& segments)
{
    AddFront(vertexIds, params);
    frontGeometry.Append(segments);
}

void FlawGeometry::ClearSurface()
{
    patches.Clear();
    vertices.Clear();
    fronts.Clear();
    frontGeometry.Clear();
    templateFronts.Clear();
}

void FlawGeometry::DeletePatches(const List<int>& indices)
{
    List<int> order = indices;
    order.Sort([](const int& a, const int& b) { return a > b ? -1 : (a < b ? 1 : 0); });
    List<Patch> kept;
    int next = 0;
    for (int i = order.Count() - 1; i >= -1; --i) {
        // The patches before the next index to remove (smallest first).
        const int end = i >= 0 ? order[i] : patches.Count();
        ZASSERT(end >= next && end <= patches.Count());
        for (int p = next; p < end; ++p)
            kept.Append(std::move(patches[p]));
        next = end + 1;
    }
    patches = std::move(kept);
    RebuildVertices();
}

void FlawGeometry::RebuildVertices()
{
    vertices.Clear();
    for (int p = 0; p < patches.Count(); ++p) {
        for (int corner = 0; corner < 3; ++corner)
            vertices.Set(patches[p].vertexIds[corner], patches[p].surface.controlPoints[kCornerControlPoints[corner]]);
    }
}

void FlawGeometry::UpdateNextVertexId()
{
    int largest = 1;
    for (auto entry : vertices) {
        if (entry.key > largest)
            largest = entry.key;
    }
    nextVertexId = largest + 1;
}

void FlawGeometry::Merge(const FlawGeometry& other)
{
    int next = nextVertexId;
    for (auto entry : vertices) {
        if (entry.key >= next)
            next = entry.key + 1;
    }
    Dict<int, int> newIds;
    for (auto entry : other.vertices)
        newIds.Set(entry.key, next++);
    // Every corner and front id of the other flaw must be one of its vertices;
    // checked before anything changes (Get throws LookupError).
    for (int p = 0; p < other.patches.Count(); ++p)
        for (int id : other.patches[p].vertexIds)
            newIds.Get(id);
    for (int f = 0; f < other.fronts.Count(); ++f)
        for (int i = 0; i < other.fronts[f].Count(); ++i)
            newIds.Get(other.fronts[f][i]);

    for (auto entry : other.vertices)
        vertices.Set(newIds.Get(entry.key), entry.value);
    nextVertexId = next;
    for (int p = 0; p < other.patches.Count(); ++p) {
        Patch patch = other.patches[p];
        for (int& id : patch.vertexIds)
            id = newIds.Get(id);
        patches.Append(std::move(patch));
    }
    // The other flaw's fronts keep their template flags.
    if (other.TemplateFrontCount() < other.fronts.Count()) {
        for (int f = templateFronts.Count(); f < fronts.Count(); ++f)
            templateFronts.Append(true);
        for (int f = 0; f < other.fronts.Count(); ++f)
            SetTemplateFront(fronts.Count() + f, other.IsTemplateFront(f));
    }
    for (int f = 0; f < other.fronts.Count(); ++f) {
        List<int> front;
        for (int i = 0; i < other.fronts[f].Count(); ++i)
            front.Append(newIds.Get(other.fronts[f][i]));
        fronts.Append(std::move(front));
    }
    for (int f = 0; f < other.frontGeometry.Count(); ++f)
        frontGeometry.Append(other.frontGeometry[f]);
    if (flawKind == Crack)
        crackType = GenericCrack;
    else if (flawKind == Notch)
        notchType = GenericNotch;
    else if (flawKind == Void)
        voidType = GenericVoid;
}

bool FlawGeometry::IsTemplateFront(int front) const
{
    return front < 0 || front >= templateFronts.Count() || templateFronts[front];
}

void FlawGeometry::SetTemplateFront(int front, bool withTemplate)
{
    if (front < 0)
        return;
    while (templateFronts.Count() <= front)
        templateFronts.Append(true);
    templateFronts[front] = withTemplate;
}

int FlawGeometry::TemplateFrontCount() const
{
    int count = 0;
    for (int f = 0; f < fronts.Count(); ++f)
        if (IsTemplateFront(f))
            ++count;
    return count;
}

double FlawGeometry::CornerArea(const CubicBezSurf& surface)
{
    const Trivex& a = surface.controlPoints[0];
    const Trivex& b = surface.controlPoints[6];
    const Trivex& c = surface.controlPoints[9];
    return 0.5 * (b - a).Cross(c - a).Length();
}

double FlawGeometry::MeanPatchArea() const
{
    if (patches.Count() == 0)
        return 0.0;
    double sum = 0.0;
    for (int p = 0; p < patches.Count(); ++p)
        sum += CornerArea(patches[p].surface);
    return sum / patches.Count();
}

void FlawGeometry::CollectFrontEdges()
{
    SegmentsAlongFrontEdges(FrontEdgeUses([&](int p, int corner) { return patches[p].vertexIds[corner]; }));
}

void FlawGeometry::CollectFrontEdges(std::span<const int> patchCorners)
{
    ZASSERT(patchCorners.size() == 3 * static_cast<std::size_t>(patches.Count()));
    SegmentsAlongFrontEdges(FrontEdgeUses([&](int p, int corner) { return patchCorners[3 * p + corner]; }));
}

template <class CornerOf>
std::vector<UPair<int>> FlawGeometry::FrontEdgeUses(CornerOf&& cornerOf) const
{
    // Each front edge follows the first patch edge over it in patch order
    // (patch, edge). The front edges are listed under the slot of their
    // smaller vertex id, so that a patch edge away from every front costs one
    // array look-up; the scan ends once every front edge has its patch edge.
    struct FrontEdge {
        int larger;           ///< the larger vertex id
        int next;             ///< the next front edge under the same slot, or -1
        UPair<int> use{-1, -1};
    };
    IdSlots smaller;
    smaller.Expect(3 * patches.Count());
    std::vector<int> firstAt;  // per slot, its first front edge or -1
    std::vector<FrontEdge> edges;
    std::vector<int> edgeOf;   // per front edge in front order, its entry in edges
    const auto find = [&](int slot, int larger) {
        int at = firstAt[slot];
        while (at >= 0 && edges[at].larger != larger)
            at = edges[at].next;
        return at;
    };
    for (const List<int>& front : fronts)
        for (int i = 0; i + 1 < front.Count(); ++i) {
            const UPair<int> key = SortedPair(front[i], front[i + 1]);
            const int slot = smaller.FindOrAdd(key.first);
            if (slot == static_cast<int>(firstAt.size()))
                firstAt.push_back(-1);
            int at = find(slot, key.second);
            if (at < 0) {
                at = static_cast<int>(edges.size());
                edges.push_back(FrontEdge{key.second, firstAt[slot]});
                firstAt[slot] = at;
            }
            edgeOf.push_back(at);
        }
    int open = static_cast<int>(edges.size());
    for (int p = 0; p < patches.Count() && open > 0; ++p) {
        const int corners[3] = {cornerOf(p, 0), cornerOf(p, 1), cornerOf(p, 2)};
        for (int edge = 0; edge < 3; ++edge) {
            const UPair<int> key = SortedPair(corners[edge], corners[(edge + 1) % 3]);
            const int slot = smaller.Find(key.first);
            if (slot == IdSlots::kNone)
                continue;
            const int at = find(slot, key.second);
            if (at >= 0 && edges[at].use.first < 0) {
                edges[at].use = UPair<int>{p, edge};
                --open;
            }
        }
    }
    std::vector<UPair<int>> uses;
    uses.reserve(edgeOf.size());
    for (const int at : edgeOf)
        uses.push_back(edges[at].use);
    return uses;
}

void FlawGeometry::SegmentsAlongFrontEdges(const std::vector<UPair<int>>& uses)
{
    frontGeometry.Clear();
    // Read through plain pointers: the compiler cannot tell that making a
    // segment leaves the lists alone, and read their sizes and storage again
    // after each one.
    const Patch* const patchAt = patches.begin();
    [[maybe_unused]] const int patchCount = patches.Count();
    const UPair<int>* const useAt = uses.data();
    const std::size_t useCount = uses.size();
    const auto surfaceOf = [&](const UPair<int>& use) -> const CubicBezSurf& {
        ZASSERT(use.first >= 0 && use.first < patchCount);
        return patchAt[use.first].surface;
    };
    // The patches of a long front lie scattered over the patch list: the
    // surfaces a few edges on are asked for ahead of their use, their flags
    // too, which may lie a line past the control points.
    constexpr std::size_t kAhead = 6;
    const auto prefetch = [&](std::size_t at) {
        if (at >= useCount || useAt[at].first < 0)
            return;
        const CubicBezSurf& surface = surfaceOf(useAt[at]);
        const char* points = reinterpret_cast<const char*>(surface.controlPoints);
        for (std::size_t offset = 0; offset < sizeof(CubicBezSurf::controlPoints); offset += 64)
            PrefetchLine(points + offset);
        PrefetchLine(points + sizeof(CubicBezSurf::controlPoints) - 1);
        PrefetchLine(&surface.flags);
    };
    for (std::size_t at = 0; at < kAhead; ++at)
        prefetch(at);
    const EdgeSampleWeights& weights = SampleWeights();
    const SegmentMaker* makers = SegmentMakers(flawKind == Crack, false);
    std::size_t listed = 0;
    for (int f = 0; f < fronts.Count(); ++f) {
        const int edgeCount = std::max(fronts[f].Count() - 1, 0);
        ZASSERT(listed + edgeCount <= useCount);
        frontGeometry.Append(List<FrontGeomSegment>(edgeCount));
        List<FrontGeomSegment>& segments = frontGeometry[f];
        for (int i = 0; i < edgeCount; ++i) {
            prefetch(listed + kAhead);
            const UPair<int>& use = useAt[listed++];
            if (use.first < 0) {
                Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Error collecting front edges"));
                continue;
            }
            // Made in the list's storage rather than aside and moved in.
            segments.AppendMade([&] { return makers[use.second](weights, surfaceOf(use)); });
        }
    }
}

String FlawGeometry::TypeName() const
{
    static const char* const crackSuffixes[] = {"_generic",         "_through",   "_center_through",
                                                "_ellipse",         "_elongated_surface", "_ring",
                                                "_elongated_interior", "_curved_ellipse", "_user_defined",
                                                "_user_defined",    "_unknown"};
    static const char* const notchSuffixes[] = {"_ellipse",        "_through", "_center_through", "_elongated_surface",
                                                "_curved_ellipse", "_generic", "_unknown"};
    static const char* const voidSuffixes[] = {"_ellipsoid", "_user_defined", "_generic", "_unknown"};
    auto compose = [](const char* word, int code, const char* const* suffixes, int count) {
        String name(word);
        if (code >= 0 && code < count)
            name += suffixes[code];
        return name;
    };
    switch (flawKind) {
    case Crack: return compose("crack", crackType, crackSuffixes, 11);
    case Notch: return compose("notch", notchType, notchSuffixes, 7);
    case Void: return compose("void", voidType, voidSuffixes, 4);
    default: return String("unknown_flaw");
    }
}

} // namespace ZTools
