/*
 * Builds a kink-angle computer for a chosen criterion and turns stress intensity factors into the
 * angle at which a crack leaves its plane. The factory fills in the material, weights and
 * toughness; SetFrontFrame then orients the computer for a front point, and Compute gives the
 * angle. Most criteria pass a SearchContext, a view of the computer's fields and axes, to a search
 * object, while the others use a closed form, a constant or a user hook. The user criterion also
 * needs Update before Compute, and the non-proportional one needs its two states and constants
 * set.
 */
#include "fracture/drivers/KinkAngleComputers.h"

#include "femodel/FemWarning.h"
#include "fracture/fields/AnisoCTFields.h"
#include "fracture/fields/ZSymCTFields.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// DirectionalToughness reads entries 0 to 7 of the array without a length of its own, so the count
// has to be checked before a search starts.
constexpr int kToughnessParameters = 8;

/// The fields of a compliance already turned into the crack-front frame;
/// isotropic only when `allowIsotropic`.
std::unique_ptr<CrackTipFields> FieldsOfFrameCompliance(const Matrix6x6& S, bool allowIsotropic)
{
    switch (ClassifyCompliance(S)) {
    case IsotropicKind:
        if (allowIsotropic)
            return std::make_unique<IsotropicCTFields>(S);
        // Reached for an isotropic compliance when the caller has already settled on non-isotropic
        // fields, so the kind of the fields cannot change to isotropic behind the isotropicFields_
        // flag.
        return std::make_unique<AnisoCTFields>(S);
    case ZSymmetricKind:
        return std::make_unique<ZSymCTFields>(S);
    default:
        return std::make_unique<AnisoCTFields>(S);
    }
}

Matrix6x6 FrameCompliance(const Matrix6x6& S, const Trivex& x, const Trivex& y)
{
    // The third axis follows from the order of x and y; swapping them would reverse it.
    return RotateCompliance(S, x, y, x.Cross(y).Normalized());
}

std::unique_ptr<FieldKinkAngleComputer> NewComputer(int code)
{
    switch (code) {
    case PlanarKink: return std::make_unique<PlanarKinkAngleComputer>();
    case MtsKink: return std::make_unique<MtsKinkAngleComputer>();
    case MssKink: return std::make_unique<MssKinkAngleComputer>();
    case GenKink: return std::make_unique<GenKinkAngleComputer>();
    case SerrKink: return std::make_unique<SerrKinkAngleComputer>();
    case UserKink: return std::make_unique<UserKinkAngleComputer>();
    case MnplKink: return std::make_unique<MNPLKinkAngleComputer>();
    default: return nullptr;
    }
}

} // namespace

std::unique_ptr<KinkAngleComputer> MakeKinkAngleComputer(int code, double etaII, double etaIII,
                                                         const Matrix6x6& compliance, const Trivex& a,
                                                         const Trivex& b, bool isotropicToughness,
                                                         const List<double>& toughness)
{
    std::unique_ptr<FieldKinkAngleComputer> computer = NewComputer(code);
    if (!computer) {
        FemWarning("Unknown kink-angle criterion %d: no kink angles computed", code);
        return nullptr;
    }
    // Both refusals come before any field is built. Parameters beyond the eighth are accepted and
    // not read.
    if (!isotropicToughness && toughness.Count() < kToughnessParameters) {
        FemWarning("Directional toughness needs %d parameters but has %d: no kink angles computed",
                   kToughnessParameters, toughness.Count());
        return nullptr;
    }
    // The unturned compliance is kept because SetFrontFrame turns it afresh for each frame;
    // turning an already turned one would add up the rotations.
    computer->compliance_ = compliance;
    const Matrix6x6 turned = FrameCompliance(compliance, a, b);
    // Here a and b orient the fields only. The stored axes keep their defaults until
    // SetFrontFrame, which therefore has to come before Compute when the toughness depends on
    // direction.
    computer->fields_ = FieldsOfFrameCompliance(turned, true);
    computer->isotropicFields_ = computer->fields_->Kind() == IsotropicKind;
    computer->etaII_ = etaII;
    computer->etaIII_ = etaIII;
    computer->isotropicToughness_ = isotropicToughness;
    if (!isotropicToughness)
        computer->toughness_ = toughness;
    return computer;
}

void FieldKinkAngleComputer::SetFrontFrame(const Trivex& x, const Trivex& y)
{
    axisX_ = x;
    axisY_ = y;
    // An isotropic compliance is the same in every frame, so the fields stay. The axes are stored
    // before this return because a directional toughness still needs them.
    if (isotropicFields_)
        return;
    // This destroys the previous fields, so a search context taken earlier must not be used
    // afterwards.
    fields_ = FieldsOfFrameCompliance(FrameCompliance(compliance_, x, y), false);
}

KinkSearchContext FieldKinkAngleComputer::SearchContext() const
{
    KinkSearchContext context;
    // The context borrows the fields and the toughness array, so it must not outlive this computer
    // or the next change of frame. The toughness pointer is null only when no parameters were
    // stored, and then Scaled does not read it.
    context.fields = fields_.get();
    context.isotropicToughness = isotropicToughness_;
    context.axisX = axisX_;
    context.axisY = axisY_;
    context.toughness = toughness_.Count() > 0 ? &toughness_[0] : nullptr;
    return context;
}

double MtsClosedFormAngle(const Trivex& K)
{
    const double KI2 = K.x * K.x;
    const double KII2 = K.y * K.y;
    // Without K_I and K_II there is no hoop stress to maximise.
    if (KI2 + KII2 == 0.0)
        return 0.0;
    // K_I = K_II = 1 gives (3 + 3) / 10 = 0.6, an angle of 0.927 in size; pure K_II gives 1/3, or
    // 1.231. Pure K_I gives 1, where rounding could pass 1 and make acos return NaN, hence the
    // cap.
    const double x = std::min(1.0, (3.0 * KII2 + std::sqrt(KI2 * KI2 + 8.0 * KI2 * KII2)) / (KI2 + 9.0 * KII2));
    const double theta = std::acos(x);
    // The squares have lost the sign of K_II, so it is put back here: the crack turns to negative
    // angles for positive K_II.
    return K.y > 0.0 ? -theta : theta;
}

double PlanarKinkAngleComputer::Compute(const Trivex&) const
{
    return 0.0;
}

double MtsKinkAngleComputer::Compute(const Trivex& K) const
{
    // The closed form knows neither anisotropic fields nor a toughness that varies with direction,
    // so either one forces the search.
    if (HasIsotropicFields() && HasIsotropicToughness())
        return MtsClosedFormAngle(K);
    FindMaxTensileAngle search(K, SearchContext());
    return search.FindAngle();
}

double MssKinkAngleComputer::Compute(const Trivex& K) const
{
    FindMaxShearAngle search(K, etaII_, etaIII_, SearchContext());
    return search.FindAngle();
}

double GenKinkAngleComputer::Compute(const Trivex& K) const
{
    FindMaxTensileAngle tensile(K, SearchContext());
    FindMaxShearAngle shear(K, etaII_, etaIII_, SearchContext());
    const double tensileAngle = tensile.FindAngle();
    const double shearAngle = shear.FindAngle();
    // Value gives the criterion itself, not the negated function that is minimised. The tensile
    // value is signed and the shear value is a root, so a compressive tensile value cannot win.
    return tensile.Value(tensileAngle) > shear.Value(shearAngle) ? tensileAngle : shearAngle;
}

double SerrKinkAngleComputer::Compute(const Trivex& K) const
{
    FindMaxSERRAngle search(K, etaII_, etaIII_, SearchContext());
    return search.FindAngle();
}

void UserKinkAngleComputer::Update(const CrackGrowthData* growth, int step, int front, int point)
{
    // Only the pointer is stored, so the growth data must stay alive until Compute has run.
    growth_ = growth;
    step_ = step;
    front_ = front;
    point_ = point;
}

double UserKinkAngleComputer::Compute(const Trivex&) const
{
    if (!growth_)
        throw GrowthModel::UserModelError("the user kink-angle criterion was given no crack-front point");
    UserAPI& bridge = UserAPI::Instance();
    // As for every hook, the flag word decides; a criterion without its hook
    // has no angle to give.
    if (bridge.IsLoaded() && !bridge.IsEnabled(UserAPI::ON_KINK_ANGLE))
        throw GrowthModel::UserModelError(bridge.NotCalledReason(UserAPI::ON_KINK_ANGLE, "user kink-angle criterion"));
    double angle = 0.0;
    bool delivered = false;
    try {
        delivered = bridge.OnKinkAngle(growth_, step_, front_, point_, angle);
    } catch (const UserAPI::KCriticalException&) {
        FemWarning("Critical K exception, setting angle to 0.0");
        // The critical signal is not an error here: the point continues straight ahead and the run
        // goes on.
        return 0.0;
    }
    if (!delivered)
        throw GrowthModel::UserModelError(bridge.HookFailure(UserAPI::ON_KINK_ANGLE));
    return angle;
}

FindMaxMNPLAngle MNPLKinkAngleComputer::MakeSearch(int mode, const KinkSearchContext& context) const
{
    // The weights are passed unsquared because the search squares them. It copies the states and
    // constants, so later changes to these members do not reach it.
    return FindMaxMNPLAngle(state1, state2, mode, etaII_, etaIII_, constants, context);
}

double MNPLKinkAngleComputer::Compute(const Trivex&) const
{
    const KinkSearchContext context = SearchContext();
    if (!twoCriteria) {
        FindMaxMNPLAngle search = MakeSearch(FindMaxMNPLAngle::Energy, context);
        return search.FindAngle();
    }
    FindMaxMNPLAngle tensile = MakeSearch(FindMaxMNPLAngle::Tensile, context);
    FindMaxMNPLAngle shear = MakeSearch(FindMaxMNPLAngle::Shear, context);
    const double tensileAngle = tensile.FindAngle();
    const double shearAngle = shear.FindAngle();
    // The comparison uses the values divided by toughness, the same ones each search maximised;
    // undivided values could pick the other angle.
    return tensile.ScaledValueAt(tensileAngle) > shear.ScaledValueAt(shearAngle) ? tensileAngle : shearAngle;
}

double MNPLKinkAngleComputer::EvaluateAt(double theta, double& R) const
{
    KinkSearchContext context = SearchContext();
    context.isotropicToughness = true;
    if (!twoCriteria)
        return MakeSearch(FindMaxMNPLAngle::Energy, context).ValueAt(theta, R);
    // Both calls write R, and both write the same value, since R depends on the states and θ but
    // not on the mode.
    const double tensile = MakeSearch(FindMaxMNPLAngle::Tensile, context).ValueAt(theta, R);
    const double shear = MakeSearch(FindMaxMNPLAngle::Shear, context).ValueAt(theta, R);
    return std::max(tensile, shear);
}

} // namespace ZTools
