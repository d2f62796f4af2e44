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

/// What the fretting operations keep between calls.
struct FrettingState {
    FrettingState();
    ~FrettingState();

    ZTools::String modelFileName;
    ZTools::List<ZTools::String> contactPairs;
    /// The result sets read, as (load step, sub-step), with the first and
    /// the last; more than two sets flag themselves.
    ZTools::List<ZTools::Pair<int, int>> resultIds;
    ZTools::Pair<int, int> firstId{0, -1};
    ZTools::Pair<int, int> lastId{0, -1};
    bool moreThanTwo = false;
    std::unique_ptr<ZTools::FretContactData> contactData;
    std::unique_ptr<ZTools::FrettingNucleationLife> nucleationLife;
    std::unique_ptr<ZTools::FrettingLifeData> lifeData;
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
