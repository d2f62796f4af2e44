/*
 * Turns the K values of a front point into shear and normal values on slip planes of the crystal.
 * For a point the compliance is taken in the crack-front frame, crack-tip fields are chosen from
 * it, and their stress on the ray of a direction is turned onto the plane. FindMaxShear searches
 * the directions in a plane, while SlipSystemKs evaluates just the tabulated ones. The along-front
 * functions gather the inputs from the growth data and repeat the point calculation in point
 * order. They share one material evaluator, whose orientation changes with every point.
 */
#include "fracture/drivers/ResolvedSifs.h"

#include "fracture/fields/AnisoCTFields.h"
#include "fracture/fields/CrackTipFields.h"
#include "fracture/fields/ZSymCTFields.h"
#include "records/CrackGrowthData.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <cmath>

namespace ZTools {
namespace ResolvedSifs {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kDegree = 0.017453292519943295;
/// The radius at which the stresses per unit K are read: 1/(2π), so that the
/// 1/√(2πr) of the near-tip field is 1.
constexpr double kUnitRadius = 0.15915494309189535;
/// Brent's tolerance: the 9° window in radians over 1000.
constexpr double kShearTolerance = 0.00015707963267948965;

// The three directions of a row lie in the plane of the same row: for plane 1, (1, -1, -1)·(0, -1,
// 1) = 0 + 1 - 1 = 0. The two tables must therefore be reordered together. The entries are not of
// unit length; PlaneNormal and SlipDirection normalise them.
const double kNormals[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
const double kDirections[4][3][3] = {
    {{0, 1, -1}, {-1, 0, 1}, {1, -1, 0}},
    {{0, -1, 1}, {-1, 0, -1}, {1, 1, 0}},
    {{0, 1, 1}, {1, 0, -1}, {-1, -1, 0}},
    {{0, -1, -1}, {1, 0, 1}, {-1, 1, 0}},
};

// m v: the rows are axes, so this gives the components of v along them.
Trivex Times(const Frame& m, const Trivex& v)
{
    return Trivex(m[0].Dot(v), m[1].Dot(v), m[2].Dot(v));
}

/// mᵀ v.
Trivex TransposeTimes(const Frame& m, const Trivex& v)
{
    // Undoes Times when the rows are orthonormal.
    return m[0] * v.x + m[1] * v.y + m[2] * v.z;
}

// Joins the two in-plane shears of a ResolvedStress result and ignores its normal value: (-2, 3,
// 4) gives 5.
double ShearOf(const Trivex& resolved)
{
    return std::sqrt(resolved.y * resolved.y + resolved.z * resolved.z);
}

/// The compliance in the frame L and the crystal-to-frame matrix Q = L·M.
/// A material without axes of its own has the model's axes.
Matrix6x6 FrameCompliance(ModelMaterials& materials, const Frame& L, const Trivex& position, double temperature,
                          int materialId, Frame& Q)
{
    FullTensor orientation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            orientation[3 * i + j] = L[i][j];
    // Set before the compliance is requested, because S is to be expressed in L.
    materials.SetOrientation(orientation);
    const Matrix6x6 S = materials.Compliance(materialId, position, temperature);
    const FullTensor axes = materials.MaterialAxes(materialId);
    Frame M;
    bool any = false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            M[i][j] = axes[3 * i + j];
            any = any || axes[3 * i + j] != 0.0;
        }
    // Nine zero entries mean no axes. Left as they are, they would make Q zero and with it every
    // plane normal turned by Q.
    if (!any)
        M[0] = Trivex(1, 0, 0), M[1] = Trivex(0, 1, 0), M[2] = Trivex(0, 0, 1);
    MatrixProduct3(L, M, Q);
    return S;
}

/// α of a plane normal in the frame: the angle between its x-y projection and
/// the crack normal, folded to [0, π/2]; π/2 for a normal along the front,
/// whose plane stands square to the crack plane.
double AlphaOf(const Trivex& n)
{
    const double projection = std::sqrt(n.x * n.x + n.y * n.y);
    if (projection == 0.0)
        return kHalfPi;
    // For n = (1, 1, 1)/√3 the projection is 0.816 and |n.y| is 0.577, so the ratio is 0.707 and α
    // is π/4. The cap at 1 keeps rounding from pushing acos out of its domain.
    const double ny = std::clamp(n.y, -1.0, 1.0);
    return std::acos(std::min(1.0, std::fabs(ny) / projection));
}

// The inputs of one point, copied out of the growth data. The defaults stand for what the point
// does not record.
struct FrontInput {
    double position = 0.0;   // normalised along the front
    Trivex K;
    double temperature = 0.0;
    Trivex coord;
    Frame L;
    int materialId = 1;
};

/// Every point's inputs of the along-front operations, in point order.
List<FrontInput> FrontInputs(CrackGrowthData& growth, int crackStep, int front, int loadStep, int subStep)
{
    List<FrontInput> inputs;
    const int steps = growth.steps.Count();
    // A negative step counts from the end: with 5 steps, -1 becomes 4, while -6 becomes -1 and
    // gives the empty list.
    const int step = crackStep < 0 ? steps + crackStep : crackStep;
    if (step < 0 || step >= steps || front < 0 || front >= growth.steps[step].fronts.Count())
        return inputs;
    LoadStepMap fallback;
    const int index = growth.LoadStepMapOr(step, fallback).ResultIndex(loadStep, subStep);
    for (const FrontPoint& point : growth.steps[step].fronts[front].points) {
        inputs.AppendDefault();
        FrontInput& input = inputs[-1];
        input.position = point.NPos;
        // An index outside the lists leaves K and the temperature at their defaults. The point
        // still gets its entry, so the result has one entry per front point.
        if (index >= 0 && index < point.Ks.Count())
            input.K = point.Ks[index];
        if (index >= 0 && index < point.Temp.Count())
            input.temperature = point.Temp[index];
        input.coord = point.Coord;
        for (int i = 0; i < 3; ++i)
            input.L[i] = point.Axes[i];
        // The point's own material where it records one.
        if ((point.presence & FrontPoint::HAS_SECT_ID) != 0 && point.SectId[0] >= 0)
            input.materialId = point.SectId[0];
    }
    return inputs;
}

/// The resolved values of one slip direction in the sense given (forward or reverse).
double SlipValue(int kind, const Trivex& n, const Trivex& d, const Matrix6x6& S, const CrackTipFields& fields,
                 const Trivex& K)
{
    const Trivex r = ResolvedStress(n, d, S, fields, K);
    const double shear = ShearOf(r);
    switch (kind) {
    case NormalValue:
        return r.x;
    case RatioValue:
        // The sign follows the normal value: a shear of 3 over a normal value of -6 gives -0.5.
        return r.x == 0.0 ? 0.0 : shear / r.x;
    default:
        return shear;
    }
}

} // namespace

Trivex PlaneNormal(int plane)
{
    ZASSERT(plane >= 0 && plane < 4);
    return Trivex(kNormals[plane][0], kNormals[plane][1], kNormals[plane][2]).Normalized();
}

Trivex SlipDirection(int plane, int direction)
{
    ZASSERT(plane >= 0 && plane < 4 && direction >= 0 && direction < 3);
    const double* d = kDirections[plane][direction];
    return Trivex(d[0], d[1], d[2]).Normalized();
}

void MatrixProduct3(const Frame& a, const Frame& b, Frame& product)
{
    // Built in a local first, so product may be the same array as a or b. Row i is the sum of b's
    // rows weighted by the entries of a's row i.
    Frame result;
    for (int i = 0; i < 3; ++i)
        result[i] = b[0] * a[i].x + b[1] * a[i].y + b[2] * a[i].z;
    for (int i = 0; i < 3; ++i)
        product[i] = result[i];
}

std::unique_ptr<CrackTipFields> FieldsOf(const Matrix6x6& S)
{
    switch (ClassifyCompliance(S)) {
    case ZSymmetricKind:
        return std::make_unique<ZSymCTFields>(S);
    case AnisotropicKind:
        return std::make_unique<AnisoCTFields>(S);
    default:
        return std::make_unique<IsotropicCTFields>(S);
    }
}

// Classifies S and builds the fields on every call. Loops over many directions should make the
// fields once and use the overload below.
Trivex ResolvedStress(const Trivex& n, const Trivex& d, const Matrix6x6& S, const Trivex& K)
{
    return ResolvedStress(n, d, S, *FieldsOf(S), K);
}

Trivex ResolvedStress(const Trivex& n, const Trivex& d, const Matrix6x6& S, const CrackTipFields& fields,
                      const Trivex& K)
{
    AngularStressTable table;
    // Only the x-y part of d picks the ray. For d along the front, atan2(0, 0) is 0 and the scale
    // below is 0 as well, so the five table stresses vanish.
    fields.AngularStress(kUnitRadius, std::atan2(d.y, d.x), table);
    // The fourth root of d_x² + d_y²: d = (0.6, 0, 0.8) gives √0.6 = 0.775, and a unit direction
    // in the x-y plane gives 1.
    const double scale = std::sqrt(std::sqrt(d.x * d.x + d.y * d.y));
    // Table rows σxx, σyy, τxy, τyz, τxz go to Voigt slots 0, 1, 3, 4, 5.
    const int slot[5] = {0, 1, 3, 4, 5};
    FieldStress stress{};
    // Each table row holds a stress per unit of the three K values, so the modes are added
    // linearly.
    for (int row = 0; row < 5; ++row)
        stress[slot[row]] = scale * (table[3 * row] * K.x + table[3 * row + 1] * K.y + table[3 * row + 2] * K.z);
    // The third row of S, which gives the zz strain. σzz comes last because it is solved from the
    // other five stresses so that this strain is zero; in an isotropic material that is ν(σxx +
    // σyy).
    const double zzRow[6] = {S[12], S[13], S[14], S[15], S[16], S[17]};
    stress[2] = ComplianceZz(zzRow, stress);

    // The new axes 1, 2 and 3 are d, n and d × n. With the slot order xx, yy, zz, xy, yz, xz, slot
    // 1 is then the normal stress on the plane, slot 3 the shear along d and slot 4 the shear
    // along d × n.
    const Matrix6x6 T = BondStressMatrix(d, n, d.Cross(n));
    double turned[6] = {};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            turned[i] += T[6 * i + j] * stress[j];
    return Trivex(turned[1], turned[3], turned[4]);
}

FindMaxShear::FindMaxShear(const Trivex& n, const Matrix6x6& S, const Trivex& K)
    : n_(n), K_(K), S_(&S), fields_(FieldsOf(S))
{
    const double inPlane = std::sqrt(n.x * n.x + n.z * n.z);
    if (inPlane == 0.0) {
        t1_ = Trivex(1.0, 0.0, 0.0);
    } else {
        // Here t1 is normal to n and has no y component, so it runs along the line where the plane
        // meets the crack plane, and its x is never positive. For n = (1, 1, 1)/√3 it is (-1, 0,
        // 1)/√2. The branch above takes n along y, for which the length divided by would be 0.
        const double sense = n.z >= 0.0 ? 1.0 : -1.0;
        t1_ = (Trivex(-std::fabs(n.z), 0.0, sense * n.x) / inPlane).Normalized();
    }
    // For a unit n, t1 and t2 are orthonormal, so d(φ) has unit length at every φ.
    t2_ = n.Cross(t1_);
}

FindMaxShear::~FindMaxShear() = default;

Trivex FindMaxShear::DirectionAt(double phi) const
{
    return t1_ * std::cos(phi) + t2_ * std::sin(phi);
}

Trivex FindMaxShear::ResolvedAt(double phi) const
{
    return ResolvedStress(n_, DirectionAt(phi), *S_, *fields_, K_);
}

// Negated because the base class searches for a minimum.
double FindMaxShear::Function(double phi)
{
    return -ShearOf(ResolvedAt(phi));
}

FindMaxShear::Result FindMaxShear::FindMax()
{
    Result result;
    double best = 0.0;
    double ahead = Function(9.0 * kDegree);
    double behind = 0.0;   // the value before the first sample
    // Each pass looks at the window i, i + 9, i + 18 degrees and needs one new sample, as the
    // other two move up at its end. The last window reaches 369°, so a peak where the circle
    // closes is bracketed too; the angle found there can slightly exceed 2π.
    for (int i = 0; i < 360; i += 9) {
        const double next = Function((i + 18) * kDegree);
        // The parabola through the window's three samples, in degrees from i.
        const double curvature = 0.00617284 * behind - 0.0123457 * ahead + 0.00617284 * next;
        // Samples of -1, -2, -1 give a curvature of 0.0123457 and a vertex at 9, the middle of the
        // window. Samples on a straight line have no vertex, and the test keeps them from dividing
        // by 0.
        if (curvature != 0.0) {
            const double vertex = -(0.222222 * ahead - 0.166667 * behind - 0.055556 * next) / (2.0 * curvature);
            // A middle sample below the mean of its neighbours makes the vertex a minimum of the
            // negated shear. A vertex outside the window is left to another window.
            if (vertex >= 0.0 && vertex <= 18.0 && ahead < (next + behind) / 2.0) {
                const double phi = Minimize(i * kDegree, (i + 9) * kDegree, (i + 18) * kDegree, kShearTolerance);
                const double value = -Function(phi);
                // Neighbouring windows overlap and can find the same peak; the strict test keeps
                // the first of equal values.
                if (value > best) {
                    best = value;
                    result.angle = phi;
                    result.resolved = ResolvedAt(phi);
                }
            }
        }
        behind = ahead;
        ahead = next;
    }
    // When nothing was refined, as for K = 0, the angle is 0 and the direction is t1.
    result.direction = DirectionAt(result.angle);
    return result;
}

MaxDirResolved MaxDirAt(const Trivex& K, ModelMaterials& materials, const Frame& L, const Trivex& position,
                        double temperature, int materialId)
{
    Frame Q;
    const Matrix6x6 S = FrameCompliance(materials, L, position, temperature, materialId, Q);
    MaxDirResolved record;
    int largest = 0;
    for (int plane = 0; plane < 4; ++plane) {
        // Q takes crystal components to the crack-front frame, in which S and K are given.
        const Trivex n = Times(Q, PlaneNormal(plane));
        FindMaxShear search(n, S, K);
        const FindMaxShear::Result found = search.FindMax();
        record.krss[plane] = ShearOf(found.resolved);
        record.krns[plane] = found.resolved.x;
        record.phi[plane] = found.angle;
        record.alpha[plane] = AlphaOf(n);
        // The transposes take the direction out of the crack-front frame again: Lᵀ to model axes,
        // Qᵀ to crystal axes.
        record.direction[0][plane] = TransposeTimes(L, found.direction);
        record.direction[1][plane] = found.direction;
        record.direction[2][plane] = TransposeTimes(Q, found.direction);
        // Strict, so among planes of equal shear the lowest index ends up in the last column.
        if (record.krss[plane] > record.krss[largest])
            largest = plane;
    }
    const int last = MaxDirResolved::Columns - 1;
    record.krss[last] = record.krss[largest];
    record.krns[last] = record.krns[largest];
    record.phi[last] = record.phi[largest];
    record.alpha[last] = record.alpha[largest];
    for (auto& kind : record.direction)
        kind[last] = kind[largest];
    return record;
}

Trivex SlipSystemKs(int kind, int plane, int sense, const Trivex& K, ModelMaterials& materials, const Frame& L,
                    const Trivex& position, double temperature, int materialId)
{
    Frame Q;
    const Matrix6x6 S = FrameCompliance(materials, L, position, temperature, materialId, Q);
    // Made once and shared by the six evaluations below.
    const std::unique_ptr<CrackTipFields> fields = FieldsOf(S);
    const Trivex n = Times(Q, PlaneNormal(plane));
    Trivex values;
    for (int s = 0; s < 3; ++s) {
        const Trivex d = Times(Q, SlipDirection(plane, s));
        const double forward = SlipValue(kind, n, d, S, *fields, K);
        // Reversing d also moves the ray to the opposite side of the front, where the stresses
        // differ. The reverse value is therefore not just the forward one with another sign.
        const double reverse = SlipValue(kind, n, -d, S, *fields, K);
        // The larger is taken by sign, not by size: normal values of -0.5 and 0.2 give 0.2.
        values[s] = sense == ForwardSense ? forward : sense == ReverseSense ? reverse : std::max(forward, reverse);
    }
    return values;
}

Trivex CrackPlaneResolved(const Trivex& K, ModelMaterials& materials, const Frame& L, const Trivex& position,
                          double temperature, int materialId)
{
    Frame Q;
    const Matrix6x6 S = FrameCompliance(materials, L, position, temperature, materialId, Q);
    // The ray straight ahead has a scale of 1. In an isotropic material K = (10, 5, 0) gives a
    // normal value of 10 and a shear of 5, so the result is (5, 10, 0.5).
    const Trivex r = ResolvedStress(Trivex(0.0, 1.0, 0.0), Trivex(1.0, 0.0, 0.0), S, K);
    const double shear = ShearOf(r);
    return Trivex(shear, r.x, r.x == 0.0 ? 0.0 : shear / r.x);
}

List<Pair<double, MaxDirResolved>> MaxDirAlongFront(ModelMaterials& materials, CrackGrowthData& growth,
                                                    int crackStep, int front, int loadStep, int subStep)
{
    List<Pair<double, MaxDirResolved>> entries;
    for (const FrontInput& input : FrontInputs(growth, crackStep, front, loadStep, subStep))
        entries.Append({input.position,
                        MaxDirAt(input.K, materials, input.L, input.coord, input.temperature, input.materialId)});
    return entries;
}

// The plane must be 0 to 3 here; AllPlanes is resolved by SlipKsAlongFront before it calls this.
List<Pair<double, Trivex>> PlaneSlipKsAlongFront(int kind, int plane, int sense, ModelMaterials& materials,
                                                 CrackGrowthData& growth, int crackStep, int front, int loadStep,
                                                 int subStep)
{
    List<Pair<double, Trivex>> entries;
    for (const FrontInput& input : FrontInputs(growth, crackStep, front, loadStep, subStep))
        entries.Append({input.position, SlipSystemKs(kind, plane, sense, input.K, materials, input.L, input.coord,
                                                     input.temperature, input.materialId)});
    return entries;
}

List<Pair<double, Trivex>> SlipKsAlongFront(int kind, int plane, int sense, ModelMaterials& materials,
                                            CrackGrowthData& growth, int crackStep, int front, int loadStep,
                                            int subStep)
{
    if (plane != AllPlanes)
        return PlaneSlipKsAlongFront(kind, plane, sense, materials, growth, crackStep, front, loadStep, subStep);
    List<Pair<double, Trivex>> planes[4];
    for (int p = 0; p < 4; ++p)
        planes[p] = PlaneSlipKsAlongFront(kind, p, sense, materials, growth, crackStep, front, loadStep, subStep);
    List<Pair<double, Trivex>> merged;
    // The four lists come from the same points in the same order, so index i is one point in all
    // of them.
    for (int i = 0; i < planes[0].Count(); ++i) {
        // Starts from a computed value instead of 0, so the largest of twelve negative values
        // stays negative.
        Pair<double, Trivex> entry{planes[0][i].first, Trivex(planes[0][i].second.x, 0.0, 0.0)};
        for (const auto& list : planes)
            for (int s = 0; s < 3; ++s)
                entry.second.x = std::max(entry.second.x, list[i].second[s]);
        merged.Append(entry);
    }
    return merged;
}

Trivex ResolvedShearStressIntensity(const Trivex& first, const Trivex& second, const ResolvedShearParams& params,
                                    const Trivex& K)
{
    // The hook receives the direction first, whereas ResolvedStress takes the normal first.
    return ResolvedStress(second, first, params.elasticMatrix, K);
}

void SetShearParams(ResolvedShearParams& params, const Matrix6x6& compliance)
{
    // The hook reads the compliance from the record, so the two are set together.
    params.elasticMatrix = compliance;
    params.resolvedShearStressIntensity = &ResolvedShearStressIntensity;
}

} // namespace ResolvedSifs
} // namespace ZTools
