#pragma once
// The program-wide tabs of the preferences dialog: directories, solvers and
// start-up switches ("General 1"), the optional menus and records
// ("General 2") and the default units ("Units"). Each panel reads the store
// when it is built and writes its keys only in Save, after the whole dialog
// was accepted.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/framework/EnableGroup.h"

#include <fx.h>

#include <memory>

/// Which solvers the program offers; the observer ids are the solver codes.
struct SolverAvailability {
    enum Code { ANSYS = 2, ABAQUS = 4, NASTRAN = 8, SIERRA = 16, TARMEK = 32 };
    static constexpr int Count = 5;
    /// The solver names as the settings spell them, in flag order.
    static const char* const kNames[Count];
    static const int kCodes[Count];

    /// The flag of the solver at the index of kNames.
    ZTools::ObsValue<bool>& Flag(int index);
    /// Whether any flag is set.
    bool Any() const;

    ZTools::ObsValue<bool> ansys{false};
    ZTools::ObsValue<bool> abaqus{false};
    ZTools::ObsValue<bool> nastran{false};
    ZTools::ObsValue<bool> sierra{false};
    ZTools::ObsValue<bool> tarmek{false};
};

/// Whether the path names an existing directory. One trailing separator is
/// dropped first (not that of the root "/"). Otherwise an "Invalid Path" box
/// over the owner names it, the path is emptied, and the result is false.
bool CheckDirectory(FX::FXWindow* owner, ZTools::String& path);

/// Whether a new file can be made in the directory: a file of a fresh name is
/// created exclusively and removed again, so no file already there is touched.
bool CanCreateFileIn(const ZTools::String& directory);

/// "General 1": the fallback and help directories, the available and default
/// solvers, file-panel and import switches, and the user NASGRO library.
class Z3DSetDefaultsPanel : public FX::FXHorizontalFrame, public ZTools::BoolObserver {
    FXDECLARE(Z3DSetDefaultsPanel)
protected:
    Z3DSetDefaultsPanel() = default;

public:
    enum { ID_BROWSE_FALLBACK = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_HELP, ID_BROWSE_LIBRARY, ID_LAST };

    /// Loads the solver flags into the record, which must outlive the panel.
    Z3DSetDefaultsPanel(FX::FXComposite* parent, SolverAvailability* availability);
    ~Z3DSetDefaultsPanel() override;

    /// Checks and writes the directories, then the solvers, switches and library.
    void Save();

    /// A solver flag changed (id: its code): the default solver moves to the
    /// first available one when it lost its solver, or had none.
    void OnChange(bool value, int id) override;

    long onCmdBrowseDirectory(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBrowseLibrary(FX::FXObject* sender, FX::FXSelector selector, void* data);

    SolverAvailability* availability = nullptr;
    FX::FXTextField* fallbackField = nullptr;
    FX::FXTextField* helpField = nullptr;
    FX::FXTextField* libraryField = nullptr;
    ZTools::ObsValue<bool> suppressDirBox{false};
    ZTools::ObsValue<bool> doubleSize{false};
    ZTools::ObsValue<bool> doCheckMesh{false};
    /// The default solver's code; 0 for none.
    ZTools::ObsValue<int> defaultFeInput{0};
    std::unique_ptr<Z3DEnableGroupObs> ansysGroup;
    std::unique_ptr<Z3DEnableGroupObs> abaqusGroup;
    std::unique_ptr<Z3DEnableGroupObs> nastranGroup;

private:
    void SaveFallbackDirectory();
};

/// "General 2": one check box per program switch of "prog_defs".
class Z3DSetDefaults2Panel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DSetDefaults2Panel)
protected:
    Z3DSetDefaults2Panel() = default;

public:
    static constexpr int SwitchCount = 9;
    /// The keys in the order of the boxes.
    static const char* const kKeys[SwitchCount];

    explicit Z3DSetDefaults2Panel(FX::FXComposite* parent);
    ~Z3DSetDefaults2Panel() override;

    /// Writes every switch as "true" or "false".
    void Save();

    ZTools::ObsValue<bool> switches[SwitchCount];
};

/// "Units": the default units of an imported model and of the display.
class Z3DSetUnitsPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DSetUnitsPanel)
protected:
    Z3DSetUnitsPanel() = default;

public:
    explicit Z3DSetUnitsPanel(FX::FXComposite* parent);
    ~Z3DSetUnitsPanel() override;

    /// Writes the two units words.
    void Save();

    UnitsSelection femUnits{false};
    UnitsSelection displayUnits{true};
};
