#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "records/CrackGrowthData.h"
#include "records/SifCompParams.h"
#include "records/TemplateNodes.h"

namespace ZTools {

class FemModel;
class FemResults;
class TemplateParams;

/// The per-front drivers behind the core's SIF, J-rings and crack-opening
/// operations: they run one template routine over every result set of the
/// load-step map in effect and store its records as the front's points in
/// the last crack step (merged field by field into a front with as many
/// points). Each returns a SifResult: 1 stored, 0 the method does not apply
/// to the template, 2 to 4 from the results check (nothing written then).

/// SIFs of one front by the parameters' method (M-integral, displacement
/// correlation, crack closure), or J of the ring domains when the J-rings
/// switch is set; modal pairs of result sets are combined into amplitudes.
/// Completes the parameters' reference temperature. Displacement correlation
/// and crack closure do not apply to notch templates, the M-integral and
/// crack closure not to templates of tetrahedra, crack closure not to a first
/// ring of collapsed bricks (result 0, front header written, no points).
int ComputeFrontSifs(bool symmetric, FemModel& model, const FemResults& results, const TemplateParams& templateParams,
                     const TemplateNodesFront& front, SifCompParams& params, CrackGrowthData& growth, int frontIndex,
                     const Dict<int, ColTensor>& initialFields);

/// Crack-opening displacements ("CODs") and the point where they are measured
/// ("DcPoint") of one front; 0 for a notch template.
int ComputeFrontCods(bool symmetric, FemModel& model, const FemResults& results, const TemplateParams& templateParams,
                     const TemplateNodesFront& front, SifCompParams& params, CrackGrowthData& growth, int frontIndex);

/// The local front axes of one layer (rows x, y, z).
struct FrontAxes {
    Trivex rows[3];
};

/// Per template layer: its front point's normalised position (the middle of
/// the layer as a fraction of the front), model position and local axes.
/// Empty lists for a template without a geometry iterator.
void FrontLayerGeometry(bool symmetric, const FemModel& model, const TemplateParams& templateParams,
                        const TemplateNodesFront& front, List<double>& normalised, List<Trivex>& positions,
                        List<FrontAxes>& axes);

/// Replaces the front's points by one point per template layer with only its
/// normalised position, coordinates and axes, and writes the front header.
void RecordFrontGeometry(bool symmetric, const FemModel& model, const TemplateParams& templateParams,
                         const TemplateNodesFront& front, CrackGrowthData& growth, int frontIndex);

/// The amplitudes of a modal pair of result sets a and b: K_I the amplitude
/// of mode I, K_II and K_III the other modes at the instant mode I peaks;
/// J (and T when `hasT`) the root of the sum of squares.
void CombineModalPair(const Trivex& Ka, double Ja, double Ta, const Trivex& Kb, double Jb, double Tb, bool hasT,
                      Trivex& K, double& J, double& T);

} // namespace ZTools
