#pragma once
// The wizard the static-analysis and crack-growth-analysis tasks show before
// they run an outside solver: the solver choice, that solver's run options
// and its local/global connection, edited in the wizard's own option
// records and handed back as one core option record with its command line.
#include "base/String.h"
#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

namespace ZTools {
class FemModel;
}

class AbaqusConnectPanel;
class AnalysisCodePanel;
class AnsysConnectPanel;
class NastranConnectPanel;
class TarmekConnectPanel;
class RunAbaqusOptionsPanel;
class RunAnsysOptionsPanel;
class RunNastranOptionsPanel;
class RunSierraOptionsPanel;
class RunTarmekOptionsPanel;
class AnalysisOptsWizard;
class StaticAnalysisCodePanel;
class Z3DFilePanel;

/// The static analysis's first page: the name of the model database file
/// (.zdb) to write, which may not be the uncracked model's name nor hold a
/// blank ("base_name", "current_step" = -1).
class StaticAnalFilePanel : public Z3DWizardPanel {
    FXDECLARE(StaticAnalFilePanel)
protected:
    StaticAnalFilePanel() = default;

public:
    StaticAnalFilePanel(FX::FXComposite* parent, AnalysisOptsWizard* wizard);

    /// Remembers the uncracked model's base name, says it may not be used,
    /// and moves the browser to the working directory when one is given.
    void SetModelFile(const ZTools::String& modelFile, const ZTools::String& workingDirectory);
    bool IsComplete() override;
    void OnNext() override;
    /// The files of the chosen name that the run writes and that exist now:
    /// the database and the deck of the chosen solver.
    ZTools::List<ZTools::String> FilesToReplace() const;
    /// Asks before the run replaces existing files; false (No) keeps the page.
    bool ConfirmReplace();

    AnalysisOptsWizard* wizard = nullptr;
    Z3DFilePanel* filePanel = nullptr;
    FX::FXLabel* messageLabel = nullptr;
    ZTools::String uncracked_base;
    ZTools::String db_path;
    int current_step = -1;
};

/// The extension (".inp", ...) of the deck a run of the solver writes beside
/// its model database, or null for a code that is no solver's.
const char* SolverDeckExtension(int solverCode);

/// The analysis options wizard. Static-analysis mode starts at "StaticFile"
/// (the database file), growth mode at "Code" (solver, base name, step).
class AnalysisOptsWizard : public Z3DWizard {
    FXDECLARE(AnalysisOptsWizard)
protected:
    AnalysisOptsWizard() = default;

public:
    /// Builds the five records and all pages; `availableCodes` is the bitwise
    /// or of the solver codes that may be chosen. The model is borrowed.
    AnalysisOptsWizard(FX::FXWindow* owner, const FX::FXString& title, bool staticMode, int availableCodes,
                       ZTools::FemModel* model);
    ~AnalysisOptsWizard() override;

    /// Fixes the solver choice to the model's and loads the five records
    /// (ANSYS, ABAQUS, NASTRAN, Sierra, Tarmek) from the core records.
    void LoadSolverOptions(int modelCode, const ZTools::AnsysOutOptions& ansys,
                           const ZTools::AbaqusOutOptions& abaqus, const ZTools::NastranOutOptions& nastran,
                           const ZTools::SierraOutOptions& sierra, const ZTools::TarmekOutOptions& tarmek);
    /// Static-analysis mode: the uncracked model's file and the working directory (may be empty).
    void SetModelFile(const ZTools::String& modelFile, const ZTools::String& workingDirectory);
    /// Growth mode: the base file name shown on the first page.
    void SetBaseName(const ZTools::String& baseName);
    /// Growth mode: the current crack growth step shown on the first page.
    void SetCurrentStep(int step);
    /// The chosen solver code.
    int AnalysisCode() const;

    /// Next on the file page asks before existing files are replaced.
    long onCmdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Write the solver's record into the core record (a copy of the one
    /// loaded) with its command line: the stored command when there is one,
    /// else the one built from "base_name" and the step (-1 in static mode).
    void GetAbaqusOptions(ZTools::AbaqusOutOptions& options);
    void GetAnsysOptions(ZTools::AnsysOutOptions& options);
    void GetNastranOptions(ZTools::NastranOutOptions& options);
    void GetSierraOptions(ZTools::SierraOutOptions& options);
    void GetTarmekOptions(ZTools::TarmekOutOptions& options);

    bool static_mode = true;
    AbaqusOptsData abaqus;
    AnsysOptsData ansys;
    NastranOptsData nastran;
    SierraOptsData sierra;
    TarmekOptsData tarmek;
    /// The pages belong to the switcher; these are borrowed.
    StaticAnalFilePanel* filePage = nullptr;
    StaticAnalysisCodePanel* staticCodePage = nullptr;
    AnalysisCodePanel* growthCodePage = nullptr;
    RunAnsysOptionsPanel* ansysPage = nullptr;
    RunAbaqusOptionsPanel* abaqusPage = nullptr;
    RunNastranOptionsPanel* nastranPage = nullptr;
    RunSierraOptionsPanel* sierraPage = nullptr;
    RunTarmekOptionsPanel* tarmekPage = nullptr;
    AnsysConnectPanel* ansysConnectPage = nullptr;
    AbaqusConnectPanel* abaqusConnectPage = nullptr;
    NastranConnectPanel* nastranConnectPage = nullptr;
    TarmekConnectPanel* tarmekConnectPage = nullptr;
    ZTools::FemModel* model = nullptr;

private:
    void AddPages(int availableCodes);
    template <class Record, class Core>
    void GetOptions(const Record& record, Core& options);
};
