#pragma once
// The Cracks menu's flaw insertion commands: one flaw defined in the flaw
// wizard, a flaw read from flaw files and placed in the model, several flaws
// defined at once. Each hands its flaw to the core, which re-meshes the model
// around it, with the insertion progress box; a flaw added to a model that
// already holds one is merged with it and the union is inserted into the
// uncracked model.
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"

#include <memory>

class Zorva3DObjectBase;
class FlawWizard;
struct FlawWizardData;

namespace FX {
class FXWindow;
}

namespace ZTools {
class FlawGeometry;
}

/// Whether the new flaw may join the inserted one: the same kind, both or
/// neither symmetric, both or neither bi-material. The first difference is
/// shown in a "Crack Insertion Error" warning and gives false.
bool CheckFlawCompatibility(const ZTools::FlawGeometry& current, const ZTools::FlawGeometry& added,
                            FX::FXWindow* owner);

/// Whether a point of the flaw's fronts (the start of each front's first
/// segment, then every segment's end) lies inside the model by the
/// application's boundary tree. Symmetric flaws and flaws without fronts pass.
bool CheckFrontInsideModel(const ZTools::FlawGeometry& flaw, Zorva3DObjectBase& application);

/// Writes the flaw into the named file, whole or not at all; a file that
/// cannot be written shows "Unable to save temporary .crk file." and gives false.
bool WriteTemporaryFlawFile(const ZTools::FlawGeometry& flaw, const ZTools::String& fileName,
                            Zorva3DObjectBase& application);

/// A flaw insertion command over the application object; no undo state.
class FlawCommand : public Zui::ZuiCommand {
public:
    FlawCommand(const char* name, Zorva3DObjectBase* application) : ZuiCommand(name, false), application(application)
    {
    }
    /// While the model has a mesh and no automatic growth has run on it.
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};

/// Defines one flaw in the flaw wizard, saves it when asked and inserts it.
class CmdFlawWizard : public FlawCommand {
public:
    explicit CmdFlawWizard(Zorva3DObjectBase* application) : FlawCommand("CmdFlawWizard", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;

private:
    enum class Attempt { Inserted, Refused, Ended };
    /// One run of the wizard, opened with the kept values when there are
    /// some; the values are kept anew when the flaw is refused.
    Attempt RunWizard(int into, std::unique_ptr<FlawWizardData>& kept);
    /// Inserts the wizard's flaw: Refused when the core or a check refused
    /// it (the user was told why), Ended when nothing is to be inserted or
    /// the user cancelled.
    Attempt InsertDefined(FlawWizard& wizard, int into);
};

/// Reads a flaw from one flaw file (or the combination of several), has the
/// user place it in the model (a symmetric flaw on a symmetry plane of the
/// model) and inserts it.
class CmdFlawFromFile : public FlawCommand {
public:
    explicit CmdFlawFromFile(Zorva3DObjectBase* application) : FlawCommand("CmdFlawFromFile", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Defines several flaws at once and inserts them in one re-mesh, or saves
/// their union; a cracked model takes no further flaws this way.
class CmdMultipleFlawDialog : public FlawCommand {
public:
    explicit CmdMultipleFlawDialog(Zorva3DObjectBase* application)
        : FlawCommand("CmdMultipleFlawDialog", application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};
