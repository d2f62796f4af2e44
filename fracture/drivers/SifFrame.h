#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "femodel/FemResults.h"
#include "fracture/integrals/FractureParams.h"
#include "records/CrackGrowthData.h"
#include "records/SifCompParams.h"
#include "records/TemplateNodes.h"

namespace ZTools {

class FemModel;
class LoadStepMap;
class TemplateParams;

/// The steps every stress-intensity driver shares: completing the reference
/// temperature, the option word of the template routines, the result-set
/// entries, the check that the FE results cover the template, the normalised
/// front positions, the front header, turning per-point records into front
/// points and storing them in the last crack step.

/// What a driver reports for one front.
enum SifResult : int {
    SifNotApplicable = 0,       ///< the method does not apply to the template
    SifStored = 1,              ///< results stored
    SifNoMaterial = 2,          ///< material data missing or inconsistent
    SifNoDisplacement = 3,      ///< a template node lacks a displacement
    SifNoTemperature = 4,       ///< a template node lacks a temperature
    SifNoVoltage = 5,           ///< a template node lacks a voltage
};

/// Option bits handed to the template routines.
namespace SifOptions {
enum : int {
    Thermal = 1,            ///< set per result set by the routines themselves
    SingleSection = 4,      ///< the model has exactly one element section
    InitialStress = 8,
    InitialStrain = 16,
    Notch = 32,             ///< set by the routines for a notch template
    Symmetric = 64,         ///< the template covers half of a symmetric crack
    TetTemplate = 128,
    LargeRotations = 1024,
    Epj = 2048,
    FiniteStrains = 8192,
};
/// The bits the crack-opening displacement driver hands over.
constexpr int CodMask = SingleSection | Symmetric | TetTemplate | LargeRotations;
} // namespace SifOptions

/// The id of the last template node found without a needed value (-1 until
/// one is found); the results checks set it, nothing resets it.
int LastMissingNodeId();

/// With thermal terms on and the reference temperature unset (-10000), sets it
/// to the model's reference temperature, or 0 when the model has none.
void CompleteReferenceTemperature(const FemModel& model, SifCompParams& params);

/// The option word of the template routines for a front.
int SifOptionWord(const FemModel& model, const TemplateParams& templateParams, const SifCompParams& params,
                  bool symmetric);

/// One entry per result set of the map, in the map's order, with the switches
/// of its terms and its modal pairing. `openingsOnly` stops after the
/// no-displacement flag (the crack-opening displacement driver).
List<FractureParams::LoadStepData> LoadStepEntries(FemModel& model, const FemResults& results,
                                                    const SifCompParams& params, LoadStepMap& map,
                                                    bool openingsOnly);

/// The crack-face load factor of a result set: the amplitude of the first
/// crack-face traction of its load step at the set's time, else 1.0; cached
/// by load step for one driver call.
double CrackFaceLoadFactor(const ResultsId& set, FemModel& model, const FemResults& results,
                           Dict<int, double>& cache);

/// Whether every template node has its displacements (and, with thermal terms
/// on, temperatures) for every result set of the map (load step -1) or for the
/// final sub-step of one load step. Returns a SifResult; on a missing value
/// records the node in LastMissingNodeId and writes one line naming it to
/// "debug_sif.txt" in the working directory.
int CheckFrontResults(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                      const SifCompParams& params, int loadStep, LoadStepMap& map);
/// The same for the nodal voltages of the electrostatic driver.
int CheckFrontVoltages(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                       int loadStep, LoadStepMap& map);

/// Front node id to its arc-length position along the front over the total
/// length (a closed front adds its closing chord); all 0 for a front of zero length.
Dict<int, double> NormalisedFrontPositions(const FemModel& model, const TemplateNodesFront& front);

/// Marks the front of the last crack step symmetric when the template is, and
/// sets its start and stop to the first and last front node.
void WriteFrontHeader(CrackGrowthData& growth, const FemModel& model, const TemplateNodesFront& front,
                      int frontIndex);

/// Appends the front point of a record: node, coordinates, axes, section ids,
/// normalised position and temperatures, with their flags.
void AppendFrontPoint(List<FrontPoint>& points, const FractureParams::PointParams& record,
                      const Dict<int, double>& positions);

/// Stores the points in the front of the last crack step: merged field by
/// field when `mergeSameCount` and the front holds as many points, otherwise
/// replacing the front's points.
void StoreFrontPoints(CrackGrowthData& growth, int frontIndex, const List<FrontPoint>& points,
                      bool mergeSameCount);

/// A node's temperature in a result set: the reference temperature for a
/// perturbation step or a node without one.
double NodeTemperature(int nodeId, const FemModel& model, const FemResults& results, const ResultsId& set);

/// The plane (0 first corner, 1 mid, 2 second corner) of node k of a ring-1
/// 15-node wedge of a template layer.
int WedgeNodePlane(int k);
/// The index of node k of the i-th ring-1 wedge in its plane's node list, for
/// C elements around.
int WedgeNodeIndex(int i, int k, int C);

} // namespace ZTools
