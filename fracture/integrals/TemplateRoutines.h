#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/List.h"
#include "fracture/integrals/FractureParams.h"

namespace ZTools {

class FemModel;
class FemResults;
class TemplateParams;
struct TemplateNodesFront;

/// The routines that evaluate one crack front over its template: every layer
/// of the template gives one record, every load-step entry one value of each
/// of its per-set lists (NO_DBL_VALUE for an entry without results). They fill
/// the caller's list and return it; a template they cannot walk leaves it
/// empty. A value that comes out non-finite (a zero measuring distance, a
/// degenerate element, a negative energy release rate under a root) is stored
/// as NO_DBL_VALUE, with one warning per front.

/// J of the ring domains 0..1, 0..2, ... of every layer (small strain, or
/// from the solver's integration-point stresses with option bit 2048).
List<FractureParams::JOnlyParams>& EvaluateJRings(List<FractureParams::JOnlyParams>& out, FemModel& model,
                                                  const FemResults& results, const TemplateParams& templateParams,
                                                  const TemplateNodesFront& front,
                                                  const List<FractureParams::LoadStepData>& entries,
                                                  const Dict<int, ColTensor>& initialFields,
                                                  double referenceTemperature, int options);

/// K, J and T of every layer by the interaction integral over rings 0 and 1;
/// T only for a homogeneous isotropic front. Templates of tetrahedra are not
/// integrated (empty list).
List<FractureParams::CrackParams>& EvaluateMIntegral(List<FractureParams::CrackParams>& out, FemModel& model,
                                                     const FemResults& results, const TemplateParams& templateParams,
                                                     const TemplateNodesFront& front,
                                                     const List<FractureParams::LoadStepData>& entries,
                                                     const Dict<int, ColTensor>& initialFields,
                                                     double referenceTemperature, int options);

/// K of every layer by displacement correlation: the crack-face opening at
/// the outer node of the first ring turned into K with the near-tip
/// displacements of the front's material (isotropic closed form, oriented
/// anisotropic or bimaterial fields).
List<FractureParams::CrackParams>& EvaluateDisplacementCorrelation(
    List<FractureParams::CrackParams>& out, FemModel& model, const FemResults& results,
    const TemplateParams& templateParams, const TemplateNodesFront& front,
    const List<FractureParams::LoadStepData>& entries, double referenceTemperature, int options);

/// The crack-opening displacement (Δy, Δx, Δz) of every layer at the outer
/// node of the first ring, and that node's model position.
List<FractureParams::CODParams>& EvaluateCrackOpening(List<FractureParams::CODParams>& out, FemModel& model,
                                                      const FemResults& results, const TemplateParams& templateParams,
                                                      const TemplateNodesFront& front,
                                                      const List<FractureParams::LoadStepData>& entries,
                                                      double referenceTemperature, int options);

/// G and K of every layer by virtual crack closure over the first ring's
/// 15-node wedges (quarter-point weights with TEMP_USE_QRTR_POINTS), less the
/// work of crack-face loads. Other first rings are not integrated (empty list).
List<FractureParams::CrackParams>& EvaluateCrackClosure(List<FractureParams::CrackParams>& out, FemModel& model,
                                                        const FemResults& results,
                                                        const TemplateParams& templateParams,
                                                        const TemplateNodesFront& front,
                                                        const List<FractureParams::LoadStepData>& entries,
                                                        double referenceTemperature, int options);

/// Whether crack closure can integrate the template: a crack template whose
/// first ring is 15-node wedges.
bool CrackClosureFitsTemplate(const TemplateParams& templateParams);

/// Whether the interaction integral can integrate the template's elements
/// (bricks and wedges; not tetrahedra).
bool MIntegralFitsTemplate(const TemplateParams& templateParams);

/// Keeps non-finite results out of the records: the no-value marker instead,
/// with one warning per front.
class FiniteResults {
public:
    double Check(double value, int nodeId);
    Trivex Check(const Trivex& value, int nodeId);

private:
    bool warned_ = false;
};

} // namespace ZTools
