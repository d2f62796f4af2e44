#pragma once
// What the pages of the model import wizard work on: the deck and its files,
// the models read so far, the crop model and the names of a divided model,
// and the reads a page may ask for. The wizard derives from it; the pages of
// a divided model see nothing else of the wizard.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Platform.h"
#include "base/String.h"
#include "gui/dialogs/modelfiles/MeshCommon.h"

#include <functional>
#include <memory>
#include <optional>

namespace ZTools {
class FemModel;
}
class CropModelDisp;
class Z3DWizardPanel;

class MeshInState : public MeshCommonMixIn {
public:
    MeshInState();
    virtual ~MeshInState();
    MeshInState(const MeshInState&) = delete;
    MeshInState& operator=(const MeshInState&) = delete;

    /// Reads meshFile into model, with its checks; a failure tells the user,
    /// sets readFailed and cancels the wizard. A true scan fills bcNodes.
    virtual void ReadModel(Z3DWizardPanel* page, bool scan) = 0;
    /// Reads globalFile's load steps into globalModel, with the deck's stamp
    /// before the read and what makes the model a merged save's read of the
    /// deck; none when it fails.
    virtual void ReadGlobalModel(Z3DWizardPanel* page) = 0;
    /// Ends the wizard as its Cancel button does.
    virtual void Cancel() = 0;

    ZTools::ObsValue<int> importType{0};
    ZTools::ObsValue<int> meshType{0};
    ZTools::ObsValue<bool> hasExtraFiles{false};
    ZTools::String meshFile;
    ZTools::String origMeshFile;
    ZTools::String globalFile;
    ZTools::List<ZTools::FileName> extraFiles;
    ZTools::List<ZTools::FileName> savedExtraFiles;
    std::unique_ptr<ZTools::FemModel> model;
    std::unique_ptr<ZTools::FemModel> pristineModel;
    std::unique_ptr<ZTools::FemModel> globalModel;
    std::optional<ZTools::Platform::FileStamp> globalStamp;
    std::function<void(ZTools::FemModel&)> globalToWholeDeck;
    std::unique_ptr<CropModelDisp> cropModel;
    ZTools::Dict<int, int> bcNodes;
    ZTools::List<int> retainedNodes;
    bool retainAutoCutSurf = true;
    ZTools::ObsValue<ZTools::String> localName;
    ZTools::ObsValue<ZTools::String> globalName;
    int femUnits = 0;
    int readFailed = 0;
};
