#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"

#include <memory>

namespace ZTools {

class FretContactData;
class FrettingLifeData;
class FrettingNucleationLife;

/// The temperature of a crack-face traction's load step.
struct CftTemperature {
    /// 0 none, 1 constant, 2 prior load step, 3 load step of the outside
    /// results, 4 mesh file.
    int source = 0;
    double constantTemperature = 0.0;
    /// -1 when unset.
    int loadStep = -1;
    String fileName;
    bool allowThermalExpansion = true;
};

/// Fretting nucleation parameters by name.
using FrettingParams = Dict<String, double>;

/// The initial-strain files of an ANSYS run and the number formats in which
/// they are written.
struct AnsysInitialStrain {
    String coordinateFile;
    String strainFile;
    String coordinateFormat = "3E23.14";
    String strainFormat = "6E23.14";
};

} // namespace ZTools

namespace ZCore {

/// What the fretting operations keep between calls. A copy is deep: the
/// fretting commands edit a copy and hand it back, so nothing the copy owns
/// may be shared with the core's record.
struct FrettingState {
    FrettingState();
    /// Copies every member; the criterion is copied as its common
    /// `FrettingNucleationLife` part (its results and inputs, not the
    /// criterion's own parameters).
    FrettingState(const FrettingState& other);
    FrettingState& operator=(const FrettingState& other);
    FrettingState(FrettingState&& other) noexcept;
    FrettingState& operator=(FrettingState&& other) noexcept;
    ~FrettingState();

    ZTools::String modelFileName;
    ZTools::List<ZTools::String> contactPairs;
    /// The result sets read, as (load step, sub-step), with the first and
    /// the last; more than two sets flag themselves.
    ZTools::List<ZTools::Pair<int, int>> resultIds;
    /// The pair of result sets a nucleation evaluates: the max load step
    /// (P + Qmax) and the min load step (P + Qmin).
    ZTools::Pair<int, int> firstId{0, -1};
    ZTools::Pair<int, int> lastId{0, -1};
    /// Set when the pair is to be searched among the result sets rather than
    /// taken as chosen (the "Find pair" choice).
    bool moreThanTwo = false;
    std::unique_ptr<ZTools::FretContactData> contactData;
    std::unique_ptr<ZTools::FrettingNucleationLife> nucleationLife;
    std::unique_ptr<ZTools::FrettingLifeData> lifeData;
    /// The main view's model display colours the material regions.
    bool colorRegions = false;
};

/// The options of a merged-flaw insertion.
struct MergeFlawOptions {
    int refinementLevel = 1;
    bool symmetric = false;
    ZTools::String symmetrySurfaceName;
    int symmetrySurfaceType = 0;
};

/// The options of a flaw given by user boundary points or a user mesh.
struct UserFlawOptions {
    bool symmetric = false;
    ZTools::String symmetrySurfaceName;
    int symmetrySurfaceType = 0;
    bool biMaterial = false;
    double biMaterialAngle = 0.0;
    /// 0 or less for none.
    int anchorNode = 0;
    bool anchorNormal = false;
};

/// Which crack fronts a merging growth step joins and how.
struct FrontMergeDescription {
    ZTools::List<ZTools::Trivex> mergeFitPoints;
    ZTools::List<int> mergeFronts;
    ZTools::List<bool> mergeOrder;
    ZTools::List<int> unmergedFronts;
    ZTools::List<ZTools::Trivex> unmergedFitPoints;
    ZTools::List<int> skippedFronts;
    /// Filled by the operation: old front number to new.
    ZTools::Dict<int, int> frontRenumbering;
};

} // namespace ZCore

namespace ZCore {

/// True when a recorded value differs from its default; a NaN always differs,
/// so a value the user never set cleanly is recorded rather than dropped.
inline bool Differs(double a, double b)
{
    return !(a == b);
}

} // namespace ZCore
