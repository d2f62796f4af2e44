/*
 * Turns the per-front lists of a crack-front fitting statement into one complete fit record per
 * front. DeclareParams and BindParams tie each keyword to a member, so the lists hold the written
 * values by the time Parse runs. Parse takes the number of fronts from the longest list it counts
 * and fills the gaps from defaults registered in the core. Print shows the values as written,
 * before those defaults are filled in.
 */
#include "command/FitFrontParamMixin.h"

#include "base/ExceptBase.h"
#include "command/KeywordTables.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"

#include <algorithm>

namespace {

using ZTools::FitFrontParams;
using ZTools::List;

// Serves both the declaration of smoothing_method and the conversion in Parse, so a word added
// here is accepted and converted alike. The entry with the null word ends the table and must stay
// last.
const ZclKeyword kMethods[] = {
    {FitFrontParams::KINK_EXTEN_POLY, "KINK_EXTEN_POLY"}, {FitFrontParams::FIXED_ORDER_POLY, "FIXED_ORDER_POLY"},
    {FitFrontParams::MULTIPLE_POLY, "MULTIPLE_POLY"},     {FitFrontParams::MOVING_POLY, "MOVING_POLY"},
    {FitFrontParams::CUBIC_SPLINE, "CUBIC_SPLINE"},       {FitFrontParams::NOFIT_EXTRAP, "NOFIT_EXTRAP"},
    {FitFrontParams::NOFIT_NOEXTRAP, "NOFIT_NOEXTRAP"},   {FitFrontParams::HERMITIAN, "HERMITIAN"},
    {-1, nullptr}};

// Handed to KeywordCode as the error number for a method word that kMethods does not hold.
constexpr int kUnknownMethod = 125;

/// The registered default of a front-fit parameter.
template <class T>
T Registered(const ZCore::Z3DCore& core, const char* name)
{
    // The name "poly_order", for example, is looked up as "FitFrontParameters.poly_order".
    const ZTools::String key = ZTools::String("FitFrontParameters.") + name;
    // The cast checks nothing at run time, so T must be the type the default was registered with.
    return *static_cast<const T*>(core.parameterDefaults.Get(key).target);
}

/// Entry i of the written values, else the default.
template <class T>
T At(const List<T>& values, int i, T fallback)
{
    // The last written value is not repeated: with values {3} and fallback 2, front 0 gets 3 and
    // front 1 gets 2.
    return i < values.Count() ? values[i] : fallback;
}

/// The first and second value of a front's pair; a missing second, or an
/// empty or missing pair, takes the default.
template <class T>
void PairAt(const List<List<T>>& pairs, int i, T fallback, T& first, T& second)
{
    // Both take the fallback first, so the early return leaves a full pair. With a fallback of 0,
    // the pairs {{2}, {}, {1, 4}} give (2, 0), (0, 0) and (1, 4).
    first = fallback;
    second = fallback;
    if (i >= pairs.Count() || pairs[i].Count() == 0)
        return;
    first = pairs[i][0];
    if (pairs[i].Count() > 1)
        second = pairs[i][1];
}

} // namespace

// The names must match those in BindParams, and each list is given here with the kind that fits
// its member's type.
void FitFrontParamMixin::DeclareParams(List<ZclParamDesc>& declared)
{
    declared.Append(ZclParamDesc::ListOf("smoothing_method", ZclStringList, false, ZclMemberTextList,
                                         &smoothingMethod)
                        .Taking(kMethods));
    declared.Append(ZclParamDesc::ListOf("polynomial_order", ZclNumberList, false, ZclMemberIntList, &polynomialOrder));
    declared.Append(ZclParamDesc::ListOf("discard", ZclNumberListList, false, ZclMemberIntListList, &discard));
    declared.Append(
        ZclParamDesc::ListOf("extrapolate", ZclNumberListList, false, ZclMemberRealListList, &extrapolate));
    declared.Append(ZclParamDesc::ListOf("mult_poly_ratio", ZclNumberList, false, ZclMemberIntList, &multPolyRatio));
    declared.Append(ZclParamDesc::ListOf("mv_poly_range", ZclNumberList, false, ZclMemberIntList, &mvPolyRange));
    declared.Append(ZclParamDesc::ListOf("retain_all_nodes", ZclBoolList, false, ZclMemberFlagList, &retainAllNodes));
    declared.Append(ZclParamDesc::Bool("auto_adjust_fit", false, true));
    declared.Append(ZclParamDesc::ListOf("is_partial_fit", ZclBoolList, false, ZclMemberFlagList, &isPartialFit));
    declared.Append(ZclParamDesc::ListOf("partial_extension_tol", ZclNumberList, false, ZclMemberRealList,
                                         &partialExtensionTol));
}

void FitFrontParamMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    // The bindings hold the addresses of this object's members, so they are valid just as long as
    // the object stays alive and in place. The number goes with the member's type: the List<int>
    // members share 6 and the List<bool> members share 8, so changing a member's type means
    // changing its number too.
    bindings.Set("smoothing_method", {9, &smoothingMethod});
    bindings.Set("polynomial_order", {6, &polynomialOrder});
    bindings.Set("discard", {14, &discard});
    bindings.Set("extrapolate", {15, &extrapolate});
    bindings.Set("mult_poly_ratio", {6, &multPolyRatio});
    bindings.Set("mv_poly_range", {6, &mvPolyRange});
    bindings.Set("retain_all_nodes", {8, &retainAllNodes});
    bindings.Set("auto_adjust_fit", {3, &autoAdjustFit});
    bindings.Set("is_partial_fit", {8, &isPartialFit});
    bindings.Set("partial_extension_tol", {7, &partialExtensionTol});
}

void FitFrontParamMixin::Parse(const ZCore::Z3DCore& core, List<FitFrontParams::FitData>& out) const
{
    // Three polynomial orders and one discard pair give three records, the last two with the
    // default discard. The leading 1 gives a statement without lists one record made of defaults.
    const int fronts = std::max({1, smoothingMethod.Count(), polynomialOrder.Count(), discard.Count(),
                                 extrapolate.Count(), multPolyRatio.Count(), mvPolyRange.Count(),
                                 retainAllNodes.Count()});
    // The words are converted before the loop, so an unknown one throws while the caller's list is
    // still untouched.
    List<int> methods;
    for (const ZTools::String& word : smoothingMethod)
        methods.Append(KeywordCode(kMethods, kUnknownMethod, word));
    // The registered names differ from some keywords: smooth_type stands behind smoothing_method,
    // poly_order behind polynomial_order and retain behind retain_all_nodes.
    const int smoothType = Registered<int>(core, "smooth_type");
    const int polyOrder = Registered<int>(core, "poly_order");
    const int discardDefault = Registered<int>(core, "discard");
    const double extrapolateDefault = Registered<double>(core, "extrapolate");
    const int multPoly = Registered<int>(core, "mult_poly_ratio");
    const int mvPoly = Registered<int>(core, "mv_poly_range");
    const bool retain = Registered<bool>(core, "retain");
    for (int i = 0; i < fronts; ++i) {
        FitFrontParams::FitData data;
        data.smoothingType = At(methods, i, smoothType);
        data.polyOrder = At(polynomialOrder, i, polyOrder);
        PairAt(discard, i, discardDefault, data.discardFirst, data.discardLast);
        PairAt(extrapolate, i, extrapolateDefault, data.extrapFirst, data.extrapLast);
        data.multiPolyRatio = At(multPolyRatio, i, multPoly);
        data.movingPolyRange = At(mvPolyRange, i, mvPoly);
        data.retainAllNodes = At(retainAllNodes, i, retain);
        // A single flag rather than a list, so each front gets the same value.
        data.autoAdjustFit = autoAdjustFit;
        data.partialFit = false;
        data.partialExtTolerance = 0.0;
        out.Append(data);
    }
}

void FitFrontParamMixin::Print(std::ostream& out) const
{
    PrintLine(out, "    smoothing_method        : ", smoothingMethod);
    PrintLine(out, "    polynomial_order        : ", polynomialOrder);
    PrintLine(out, "    discard                 : ", discard);
    PrintLine(out, "    extrapolate             : ", extrapolate);
    PrintLine(out, "    mult_poly_ratio         : ", multPolyRatio);
    PrintLine(out, "    mv_poly_range           : ", mvPolyRange);
    PrintLine(out, "    retain_all_nodes        : ", retainAllNodes);
    PrintLine(out, "    auto_adjust_fit         : ", autoAdjustFit);
}

void FitFrontParamMixin::ResetParams()
{
    // The list lengths decide how many records Parse makes: a three-entry list left over here
    // would give the next statement at least three fronts.
    smoothingMethod.Clear();
    polynomialOrder.Clear();
    discard.Clear();
    extrapolate.Clear();
    multPolyRatio.Clear();
    mvPolyRange.Clear();
    retainAllNodes.Clear();
    isPartialFit.Clear();
    partialExtensionTol.Clear();
}
