#pragma once
// The run-options pages of the analysis options wizard, one per solver: the
// solver program, the pre-run Python script, whether the cracked local model
// is connected to a global model and in which file that model is, the
// crack-face conditions and the command line. They edit the solver's record
// in the wizard in place. A page whose global model is connected leads to
// the solver's connection page; otherwise it is the last page.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <functional>

namespace ZTools {
class FemModel;
}

class Z3DCheckButtonObs;
class Z3DForm;
class Z3DStringFieldObs;

/// What the run-options pages share: the layout pieces, the program and
/// script browses, the global model's missing-file test, and the page
/// behaviour of a page that may lead to a connection page (Next while the
/// global model is connected, Finish otherwise).
class RunOptionsPanel : public Z3DWizardPanel, public ZTools::BoolObserver, public ZTools::StringObserver {
    FXDECLARE(RunOptionsPanel)
protected:
    RunOptionsPanel() = default;
    /// `translated`: whether the page's own texts pass the UI-text catalogue.
    RunOptionsPanel(FX::FXComposite* parent, Z3DWizard* wizard, SolverOptsFields* fields,
                    bool staticMode, bool translated);

public:
    enum {
        ID_BROWSE_EXE = Z3DWizardPanel::ID_LAST,
        ID_BROWSE_PYTHON,
        ID_BROWSE_SCRIPT,
        ID_BROWSE_TRANSLATE,
        ID_BROWSE_GLOBAL,
        ID_EDIT_DEFAULTS,
        ID_CONTACT,
        ID_INITIAL_STRAIN,
        ID_COMMAND,
        ID_LAST
    };

    /// Removes the page's registrations from the record's fields.
    ~RunOptionsPanel() override;

    /// Brings the command line up to date and labels the forward button.
    void OnEnter() override;
    void OnNext() override;
    /// 0 (the connection page) while the global model is connected, else 1 (finish).
    int SuccessorIndex() override;
    void OnBack() override;
    /// `connect_global` changed: only relabels while the page is current;
    /// turned off, the command line is brought up to date first.
    void OnChange(bool value, int id) override;
    /// An observed program text changed: the command line is rebuilt, an
    /// edited one replaced.
    void OnChange(const ZTools::String& value, int id) override;

    /// Brings the global model name and the command line up to date; the
    /// base rebuilds the command.
    virtual void UpdateCommandLine();
    /// The record's command line for the wizard's base name and step.
    virtual ZTools::String DefaultCommand() const;

    long onCmdBrowseExe(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBrowsePython(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBrowseScript(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The page has been entered and not left by Next.
    bool active = false;
    Z3DWizard* wizard = nullptr;
    SolverOptsFields* fields = nullptr;
    bool static_mode = true;
    bool translated = true;
    /// The Python interpreter and script fields of the record, null when it has none.
    ZTools::ObsValue<ZTools::String>* pythonExe = nullptr;
    ZTools::ObsValue<ZTools::String>* pythonScript = nullptr;
    /// The executable browse's title.
    const char* exeTitle = "";

    Z3DStringFieldObs* executableField = nullptr;
    Z3DCheckButtonObs* connectButton = nullptr;
    Z3DStringFieldObs* globalField = nullptr;
    FX::FXButton* globalBrowseButton = nullptr;
    FX::FXButton* contactButton = nullptr;
    FX::FXButton* commandButton = nullptr;
    /// Null in growth mode.
    Z3DCheckButtonObs* fileOnlyButton = nullptr;

protected:
    /// A page text, through the catalogue or as written.
    FX::FXString Text(const char* text) const;
    /// The raised outer group box and the stack of grooved groups inside.
    FX::FXVerticalFrame* OuterStack(const char* title);
    /// A grooved group box in the stack holding a three-column grid.
    Z3DForm* GridGroup(FX::FXComposite* stack, const char* title);
    /// A grooved group box in the stack holding one row.
    FX::FXHorizontalFrame* RowGroup(FX::FXComposite* stack, const char* title);
    /// A grid row: label, text field of the columns, " Browse " with the message.
    Z3DStringFieldObs* FileRow(Z3DForm* grid, int row, const char* label, ZTools::ObsValue<ZTools::String>* value,
                               int columns, FX::FXSelector browse);
    /// "Connect to global model" and the global model row; the file name field
    /// and its Browse are enabled while connected (with the label when `labelInGroup`).
    void GlobalModelGroup(FX::FXComposite* stack, const char* check, const char* label, int columns,
                          bool ownRow, bool labelInGroup);
    /// " View/Edit Command " and, in static mode, the spacer and "Write files
    /// but DO NOT run analysis"; `blanks` is the spacer. With `notConnected`
    /// both are usable only while no global model is connected.
    void CommandGroup(FX::FXComposite* stack, const char* title, const char* blanks, bool gap, bool notConnected);
    /// Registers the page as an observer of a text (id -1), for the destructor to remove.
    void ObserveText(ZTools::ObsValue<ZTools::String>* value);
    /// Registers the page as the observer of `connect_global`.
    void ObserveConnection();
    /// Next or Finish on the forward button.
    void LabelForward(bool next);
    /// The wizard's named values "base_name" and "current_step".
    ZTools::String BaseName() const;
    int Step() const;
    /// Tells the user when the connected global model cannot be opened (a
    /// name without a directory is looked for in the working directory).
    void CheckGlobalModelExists();
    /// The global-model browse: a chosen file other than the present one
    /// becomes the global model (the connection page's names and ticks of
    /// the old one are dropped); chosen or not, the command line follows.
    void BrowseGlobalModel(const ZTools::String& patterns, const FX::FXString& title);
    /// The texts of an ABAQUS, ANSYS or NASTRAN page.
    struct SolverPageTexts {
        const char* options;
        const char* runTime;
        const char* executable;
        const char* script;
        const char* tractions;
        const char* contact;
        const char* command;
        const char* blanks;
    };
    /// The layout of an ABAQUS, ANSYS or NASTRAN page: the programs (with the
    /// licence products when `license` is given), the local output, the
    /// global model, the crack-face conditions (`extras` adds to their row)
    /// and the command.
    template <class Record>
    void BuildSolverPage(const SolverPageTexts& texts, Record* record, ZTools::ObsValue<ZTools::String>* license,
                         bool labelInGroup, const std::function<void(FX::FXHorizontalFrame*)>& extras);
    /// Called before a newly chosen global model is set.
    virtual void NewGlobalModel(const ZTools::String&) {}

    /// The record's connection fields, null for a record without (Sierra).
    ConnectionOptsFields* connection = nullptr;

private:
    ZTools::List<ZTools::ObsValue<ZTools::String>*> observedTexts;
    bool observesConnection = false;
};

/// The ABAQUS run options.
class RunAbaqusOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunAbaqusOptionsPanel)
protected:
    RunAbaqusOptionsPanel() = default;

public:
    RunAbaqusOptionsPanel(FX::FXComposite* parent, Z3DWizard* wizard, AbaqusOptsData* record,
                          ZTools::FemModel* model, bool staticMode);

    /// The crack-face contact needs an interaction name; a connected global model a file name.
    bool IsComplete() override;
    /// The global model loses its directory unless paths are kept; a stored
    /// command line keeps its text with the job name brought up to date.
    void UpdateCommandLine() override;
    ZTools::String DefaultCommand() const override;

    long onCmdBrowseGlobal(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdEditDefaults(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdContact(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    AbaqusOptsData* record = nullptr;
    /// The surface interactions the imported model defines.
    ZTools::List<ZTools::String> interactionNames;

protected:
    void NewGlobalModel(const ZTools::String& path) override;
};

/// The ANSYS run options, with the licence product and the initial strain.
class RunAnsysOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunAnsysOptionsPanel)
protected:
    RunAnsysOptionsPanel() = default;

public:
    /// The licence products offered, in order.
    static const char* const kLicenses[];

    RunAnsysOptionsPanel(FX::FXComposite* parent, Z3DWizard* wizard, AnsysOptsData* record,
                         bool staticMode);

    /// A connected global model needs a file name; initial strain needs both files.
    bool IsComplete() override;
    /// A stored command line keeps its text with the input and output files
    /// brought up to date.
    void UpdateCommandLine() override;
    ZTools::String DefaultCommand() const override;

    long onCmdBrowseGlobal(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdEditDefaults(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdContact(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdInitialStrain(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    AnsysOptsData* record = nullptr;
    FX::FXButton* defineButton = nullptr;
};

/// The NASTRAN run options; the global model must be a deck of second-order solids.
class RunNastranOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunNastranOptionsPanel)
protected:
    RunNastranOptionsPanel() = default;

public:
    RunNastranOptionsPanel(FX::FXComposite* parent, Z3DWizard* wizard, NastranOptsData* record,
                           ZTools::FemModel* model, bool staticMode);

    /// A connected global model needs a valid deck; a name not checked
    /// yet (typed into the field) is checked first.
    bool IsComplete() override;
    /// Checks the global model and always rebuilds the command line.
    void UpdateCommandLine() override;
    ZTools::String DefaultCommand() const override;

    long onCmdBrowseGlobal(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdEditDefaults(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdContact(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    NastranOptsData* record = nullptr;
    /// The global model name whose deck `global_model_valid` describes.
    ZTools::String checkedGlobalModel;

protected:
    void NewGlobalModel(const ZTools::String& path) override;

private:
    void CheckGlobalModel(const ZTools::String& path);
};

/// 1 when the file opens and is a NASTRAN deck ("bdf", "nas" or "dat") with
/// second-order solid elements, else 0.
int CheckNastranGlobalModel(const ZTools::String& fileName);

/// The Sierra run options: always the last page.
class RunSierraOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunSierraOptionsPanel)
protected:
    RunSierraOptionsPanel() = default;

public:
    RunSierraOptionsPanel(FX::FXComposite* parent, Z3DWizard* wizard, SierraOptsData* record,
                          ZTools::FemModel* model, bool staticMode);

    // A last page: nothing on entering, leaving or going back.
    void OnEnter() override {}
    void OnNext() override {}
    int SuccessorIndex() override { return 0; }
    void OnBack() override {}
    ZTools::String DefaultCommand() const override;

    long onCmdBrowseTranslate(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBrowseGlobal(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    SierraOptsData* record = nullptr;
};

/// The Tarmek run options: leads to the Tarmek connection page while connected.
class RunTarmekOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunTarmekOptionsPanel)
protected:
    RunTarmekOptionsPanel() = default;

public:
    RunTarmekOptionsPanel(FX::FXComposite* parent, Z3DWizard* wizard, TarmekOptsData* record,
                          ZTools::FemModel* model, bool staticMode);

    /// A connected global model needs a file name.
    bool IsComplete() override;
    ZTools::String DefaultCommand() const override;

    long onCmdBrowseGlobal(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    TarmekOptsData* record = nullptr;
};
