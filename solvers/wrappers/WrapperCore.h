#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"

#include <memory>

namespace ZTools {
class AnalysisMeta;
class CrackGrowthData;
class FemModel;
class FemResults;
class FlawGeometry;
class TemplateParams;
} // namespace ZTools

namespace ZCore {

/// The part of the analysis state that a solver run reads and writes: the
/// current model, the flaw and its templates, the crack-growth history, the
/// run's meta record, the outside analyses cached by name and the maps from a
/// merged model back to the submodel. The core holds it; the wrappers are
/// handed it, so they need nothing above them to read or change it.
struct WrapperState {
    WrapperState();
    WrapperState(const WrapperState&) = delete;
    WrapperState& operator=(const WrapperState&) = delete;
    ~WrapperState();

    std::unique_ptr<ZTools::CrackGrowthData> growthData;
    ZTools::String workingDirectory;
    ZTools::Dict<ZTools::String, std::unique_ptr<ZTools::FemModel>> extModels;
    ZTools::Dict<ZTools::String, std::unique_ptr<ZTools::FemResults>> extResults;
    std::unique_ptr<ZTools::FemModel> femModel;
    std::unique_ptr<ZTools::FlawGeometry> flawGeometry;
    std::unique_ptr<ZTools::AnalysisMeta> analysisMeta;
    std::unique_ptr<ZTools::Dict<int, int>> submodelElemMap;
    std::unique_ptr<ZTools::Dict<int, int>> submodelNodeMap;
    std::unique_ptr<ZTools::TemplateParams> templateParams;
};

/// What a wrapper asks of the object that holds the analysis state: the few
/// operations whose work belongs to that owner (its model database, its
/// cache of outside temperature analyses, its result-transfer tools). The
/// core implements it; tests of a wrapper alone give a small stand-in.
class WrapperCore : public WrapperState {
public:
    enum MapFlags : int {};

    virtual ~WrapperCore();
    /// Writes every section of a model database into the file, replacing it
    /// whole or not at all.
    virtual void WriteZdbSections(const ZTools::String& fileName, const ZTools::AnalysisMeta& meta) = 0;
    /// Writes the outside results' temperatures of a step into load step i
    /// of the target model.
    virtual void ApplyCftTemperatures(const ZTools::String& meshName, const ZTools::String& resultsName,
                                      int outsideStep, int outsideSubstep, int loadStep,
                                      ZTools::FemModel& target) = 0;
    /// Copies the first temperature condition of a load step of a cached
    /// temperature mesh into load step i of the target model.
    virtual void ApplyMeshFileTemperatures(int loadStep, ZTools::FemModel& target, int fileLoadStep,
                                           const ZTools::String& fileName) = 0;
    /// Keeps mesh tools over a model and results for result transfer.
    virtual void SetPrevMeshTool(const ZTools::FemModel& model, const ZTools::FemResults* results) = 0;
    /// Maps the analysis state between models.
    virtual void MapState(const ZTools::List<MapFlags>& flags, int second) = 0;
};

} // namespace ZCore
