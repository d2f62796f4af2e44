#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// "Submodeler": cuts a local submodel out of a full model, chosen by an
/// element file, element groups or a coordinate box, and writes the submodel
/// and the global model.
class PCmdSubmodeler : public ZclCommand {
public:
    PCmdSubmodeler(ZCore::Z3DCore* core, std::ostream* log);
    /// Every flag word and the model type are checked before the core is
    /// called; a batch run has no interactive selection, so INTERACTIVE is
    /// refused with error 200.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties every list, so an omitted list is empty.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::String> flags;
    ZTools::String modelType;
    ZTools::String origFileName;
    ZTools::String elemFileName;
    ZTools::String submodelFileName;
    ZTools::String globalFileName;
    ZTools::List<ZTools::String> extraFiles;
    ZTools::List<ZTools::String> elemGroups;
    ZTools::List<double> xRange;
    ZTools::List<double> yRange;
    ZTools::List<double> zRange;
};
