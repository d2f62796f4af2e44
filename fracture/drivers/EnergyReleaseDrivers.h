#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/List.h"
#include "records/CrackGrowthData.h"
#include "records/SifCompParams.h"
#include "records/TemplateNodes.h"

#include <functional>

namespace ZTools {

class FemModel;
class FemResults;
class LoadStepMap;
struct LayerPlanes;

/// The per-front drivers of the core's energy-release-rate operations. They
/// cut the template node list into layers themselves (full crack templates of
/// 15-node wedges around the front), make one front point per layer and
/// replace the front's points in the last crack step. Each returns a
/// SifResult: 1 stored; 0 the template cannot be used (a node list shorter
/// than its layers, too few rings, or a half template where the method needs
/// a full one; nothing written); 2, 3, 5 from the results check (nothing
/// written).

/// G_I, G_II, G_III ("Gs") and K ("Ks") of every layer by virtual crack
/// closure over the ring-1 wedges; a layer whose wedges have two materials is
/// an interface layer. `initialStresses` and `initialStrains` hold node id to
/// six values (xx, yy, zz, xy, yz, xz); a node missing from a map contributes
/// zero. Completes the parameters' reference temperature for thermal terms.
int ComputeFrontVcct(FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                     SifCompParams& params, CrackGrowthData& growth, int frontIndex,
                     const Dict<int, ColTensor>& initialStresses, const Dict<int, ColTensor>& initialStrains,
                     int loadStep, bool check);

/// G_I, G_II, G_III ("Gs") and K ("Ks") of every layer by virtual crack
/// extension: the stiffness derivative of the two innermost rings applied to
/// the mode I, II and III parts of the displacements (split by symmetry about
/// the crack plane), with the thermal load derivative under thermal terms and
/// the layer-width weight under the run-time pressure switch. Writes one line
/// of the three mode-coupling sums per layer and result set to standard output.
int ComputeFrontVce(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                    const SifCompParams& params, CrackGrowthData& growth, int frontIndex, int loadStep, bool check);

/// The electrostatic energy release rate per unit permittivity ("Js", one
/// per result set) of every layer, from the nodal voltages: the virtual
/// crack extension integral of ε φ,x (∇q · ∇φ) over the ring-1 wedges and
/// ring-2 bricks over the extension area. A half template takes its own axes
/// and counts every element twice. 5 when a template node lacks a voltage.
int ComputeFrontErr(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                    CrackGrowthData& growth, int frontIndex, int loadStep, bool check);

/// The results check of the closure and extension drivers (materials and
/// displacements, when `check`), then the refusal of a half template with a
/// warning (0): the full-template formulas would count one crack face only.
/// 1 to go on.
int CheckFullTemplateFront(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                           int loadStep, bool check, LoadStepMap& map);

/// The frame the layer drivers share, after their results check: cuts the
/// layers (at least `minRings` rings), writes the front's start and stop, runs
/// the layer step (which appends one point) for every layer, sets each point's
/// normalised position and replaces the front's points. 0 when the layers
/// cannot be cut, else 1.
int RunLayerDriver(const FemModel& model, const TemplateNodesFront& front, CrackGrowthData& growth, int frontIndex,
                   int minRings, const std::function<void(const LayerPlanes&, List<FrontPoint>&)>& layerStep);

} // namespace ZTools
