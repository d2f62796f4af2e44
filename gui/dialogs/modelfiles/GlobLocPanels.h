#pragma once
// The two import pages of a model split into a global model and a local
// submodel: the division of a read model into its files, and the files of a
// model divided before.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <cstdint>

class MeshInState;
class CropPanel;
class Zorva3DObjectBase;

/// The names of a division's files for a model file B.E: B_GLOBAL.E,
/// B_LOCAL.E and B_RETAINED_ELEMS.txt.
struct DivisionFileNames {
    explicit DivisionFileNames(const ZTools::String& modelFile);
    ZTools::String global;
    ZTools::String local;
    ZTools::String retained;
};

/// "globloc": where the division's files go; Next writes the retained
/// elements, has the core divide the model and reads the local deck.
class GlobLocPanel : public Z3DWizardPanel {
    FXDECLARE(GlobLocPanel)
protected:
    GlobLocPanel() = default;

public:
    enum { ID_SELECT_DIRECTORY = Z3DWizardPanel::ID_LAST, ID_LAST };
    enum Successor { TO_SURF = 0, TO_UNITS = 1, TO_END = 2 };

    /// The crop page's panel holds the selections of the local model.
    GlobLocPanel(FX::FXComposite* parent, MeshInState* wizard, Zorva3DObjectBase* application,
                 CropPanel* cropPanel);
    ~GlobLocPanel() override;

    void OnEnter() override;
    bool IsComplete() override;
    void OnNext() override;
    int SuccessorIndex() override;
    /// "Set Directory": the directory chooser from dirName.
    void SelectDirectory();
    long onCmdSelectDirectory(FX::FXObject*, FX::FXSelector, void*);

    MeshInState* wizard = nullptr;
    Zorva3DObjectBase* application = nullptr;
    CropPanel* cropPanel = nullptr;
    ZTools::ObsValue<ZTools::String> dirName;
    ZTools::ObsValue<ZTools::String> globalFileName;
    ZTools::ObsValue<ZTools::String> localFileName;
    ZTools::ObsValue<ZTools::String> retainedFileName;

private:
    /// Writes the retained elements and divides; false, with the user told,
    /// when either fails.
    bool Divide(const ZTools::String& retainedPath, const ZTools::String& globalPath,
                const ZTools::String& localPath);
};

/// "getglobloc": the global and local decks of a model divided before.
class GetGlobLocPanel : public Z3DWizardPanel {
    FXDECLARE(GetGlobLocPanel)
protected:
    GetGlobLocPanel() = default;

public:
    enum { ID_BROWSE_GLOBAL = Z3DWizardPanel::ID_LAST, ID_BROWSE_LOCAL, ID_LAST };
    enum Successor { TO_SURF = 0, TO_EXTRA = 1, TO_UNITS = 2, TO_END = 3 };

    GetGlobLocPanel(FX::FXComposite* parent, MeshInState* wizard, std::uint32_t solverSet);
    ~GetGlobLocPanel() override;

    bool IsComplete() override;
    void OnNext() override;
    int SuccessorIndex() override;
    /// "Browse" of the global (true) or the local deck.
    void Browse(bool global);
    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);

    MeshInState* wizard = nullptr;
    ZTools::String lastDir;
};
