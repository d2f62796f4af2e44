#pragma once
#include "base/FindRoot.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Rotations.h"
#include "base/Trivex.h"
#include "records/ResolvedShearParams.h"

#include <memory>

namespace ZTools {

class CrackGrowthData;
class CrackTipFields;
class ModelMaterials;

/// Resolved shear and normal stress intensities of a crack-front point on the
/// four octahedral slip planes of a face-centred cubic crystal and their twelve
/// slip directions. Vectors are in the point's crack-front frame (x growth
/// direction, y crack-plane normal, z front tangent) unless said otherwise;
/// compliances are 6×6 in that frame with engineering shears. Nothing here
/// reports an error: a point without SIFs gives zeros.
namespace ResolvedSifs {

/// The 3×3 frames are three rows.
using Frame = Trivex[3];

/// What the largest resolved shear on each octahedral plane is: columns 0 to 3
/// the planes, column 4 a copy of the plane with the largest Krss.
struct MaxDirResolved {
    static constexpr int Columns = 5;
    double krss[Columns] = {};    ///< largest resolved shear over the in-plane directions
    double krns[Columns] = {};    ///< resolved normal value at that direction
    double phi[Columns] = {};     ///< in-plane angle of that direction, from t1 towards t2 (radians)
    double alpha[Columns] = {};   ///< angle of the plane normal's x-y projection to the crack normal, [0, π/2]
    /// The direction of largest shear in model axes ("GlobalX"), in the
    /// crack-front frame ("CrackX") and in the crystal axes ("MaterialX").
    Trivex direction[3][Columns];
};

/// The unit normal of octahedral plane 0 to 3 in crystal axes.
Trivex PlaneNormal(int plane);
/// The unit slip direction 0 to 2 of a plane in crystal axes.
Trivex SlipDirection(int plane, int direction);

/// A·B of two 3×3 matrices held as rows.
void MatrixProduct3(const Frame& a, const Frame& b, Frame& product);

/// (normal value on the plane n, shear along d, shear along d × n) of the
/// near-tip stress of K at r = 1/(2π) on the ray of d, scaled by
/// (d_x² + d_y²)^(1/4); σzz from plane strain. n and d are used as given.
Trivex ResolvedStress(const Trivex& n, const Trivex& d, const Matrix6x6& S, const Trivex& K);
/// The same with fields already made for S.
Trivex ResolvedStress(const Trivex& n, const Trivex& d, const Matrix6x6& S, const CrackTipFields& fields,
                      const Trivex& K);

/// The crack-tip fields ResolvedStress uses for a compliance: z-symmetric,
/// anisotropic, else isotropic.
std::unique_ptr<CrackTipFields> FieldsOf(const Matrix6x6& S);

/// The search for the in-plane direction of largest resolved shear on a plane
/// of normal n: directions d(φ) = cos φ t1 + sin φ t2 with t1 in the plane and
/// normal to the front where it can be, t2 = n × t1.
class FindMaxShear : public FindMinimum {
public:
    /// What FindMax gives.
    struct Result {
        Trivex resolved;   ///< ResolvedStress at the best direction; zeros when none is found
        double angle = 0.0;
        Trivex direction;  ///< d(angle)
    };

    /// The compliance is borrowed and must outlive the search. A normal along
    /// the crack normal (n_x = n_z = 0) takes t1 = local x.
    FindMaxShear(const Trivex& n, const Matrix6x6& S, const Trivex& K);
    ~FindMaxShear() override;

    /// −√(τ1² + τ2²) at d(φ).
    double Function(double phi) override;
    /// ResolvedStress at d(φ).
    Trivex ResolvedAt(double phi) const;
    /// The direction of d(φ).
    Trivex DirectionAt(double phi) const;
    /// A scan of 9° steps over the full circle whose convex windows are refined
    /// by Brent's method; the best refined maximum above 0 wins.
    Result FindMax();

    const Trivex& T1() const { return t1_; }
    const Trivex& T2() const { return t2_; }

private:
    Trivex n_;
    Trivex t1_;
    Trivex t2_;
    Trivex K_;
    const Matrix6x6* S_;
    std::unique_ptr<CrackTipFields> fields_;
};

/// The largest resolved shear on every octahedral plane for the SIFs K of a
/// point with frame L (rows in model axes). Sets the evaluator's orientation to
/// L and leaves it so.
MaxDirResolved MaxDirAt(const Trivex& K, ModelMaterials& materials, const Frame& L, const Trivex& position,
                        double temperature, int materialId);

/// Value kinds of SlipSystemKs.
enum ValueKind : int { ShearValue = 0, NormalValue = 1, RatioValue = 2 };
/// Slip senses of SlipSystemKs: the larger of both, forward, reverse.
enum Sense : int { EitherSense = 0, ForwardSense = 1, ReverseSense = 2 };
/// The plane index that asks SlipKsAlongFront for all four planes.
constexpr int AllPlanes = 4;

/// One value per slip direction of a plane: resolved shear, resolved normal
/// value or their ratio (0 when the normal value is 0), for the sense asked.
Trivex SlipSystemKs(int kind, int plane, int sense, const Trivex& K, ModelMaterials& materials, const Frame& L,
                    const Trivex& position, double temperature, int materialId);

/// (Krss, Krns, Krss/Krns) on the crack plane straight ahead; the ratio is 0
/// when Krns is 0.
Trivex CrackPlaneResolved(const Trivex& K, ModelMaterials& materials, const Frame& L, const Trivex& position,
                          double temperature, int materialId);

/// MaxDirAt for every point of a front, paired with its normalised position.
/// Empty for a crack step or front that does not exist.
List<Pair<double, MaxDirResolved>> MaxDirAlongFront(ModelMaterials& materials, CrackGrowthData& growth,
                                                    int crackStep, int front, int loadStep, int subStep);
/// SlipSystemKs of one plane for every point of a front.
List<Pair<double, Trivex>> PlaneSlipKsAlongFront(int kind, int plane, int sense, ModelMaterials& materials,
                                                 CrackGrowthData& growth, int crackStep, int front, int loadStep,
                                                 int subStep);
/// PlaneSlipKsAlongFront of one plane, or for AllPlanes the largest of the
/// twelve values per point in x (y and z 0).
List<Pair<double, Trivex>> SlipKsAlongFront(int kind, int plane, int sense, ModelMaterials& materials,
                                            CrackGrowthData& growth, int crackStep, int front, int loadStep,
                                            int subStep);

/// The growth parameters' hook: ResolvedStress on the plane whose normal is
/// `second` along the direction `first`, with the record's compliance.
Trivex ResolvedShearStressIntensity(const Trivex& first, const Trivex& second, const ResolvedShearParams& params,
                                    const Trivex& K);
/// Fills the record with the compliance of the point and the hook above.
void SetShearParams(ResolvedShearParams& params, const Matrix6x6& compliance);

} // namespace ResolvedSifs
} // namespace ZTools
