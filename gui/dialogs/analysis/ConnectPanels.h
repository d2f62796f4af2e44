#pragma once
// The last pages of the ANSYS, ABAQUS and NASTRAN branches of the analysis
// options wizard while a global model is connected: how the cracked local
// model is joined to the global one (merged nodes, a tie or constraint
// equations, contact), which local and global names form the connection,
// the extra connections and the command line. The pages edit the wizard's
// option record in place; the global deck is read again on every entry.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/dialogs/analysis/ConnectionNames.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

namespace ZTools {
class FemModel;
}

class Z3DIntListObs;
class Z3DToggleList;

/// What the three connection pages share.
class ConnectPanel : public Z3DWizardPanel, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(ConnectPanel)
protected:
    ConnectPanel() = default;

public:
    enum {
        ID_CONSTRAINT = Z3DWizardPanel::ID_LAST,
        ID_CONTACT,
        ID_ADD_CONNECTION,
        ID_DELETE_CONNECTION,
        ID_COMMAND,
        ID_LAST
    };

    ~ConnectPanel() override;

    /// Rebuilds the local and the global lists and the extra connections.
    void OnEnter() override;
    /// Finish: the deck was read once, and the ticks suit the connection type.
    /// What Finish still waits for, in the user's words; empty when nothing.
    ZTools::String Missing() const;
    bool IsComplete() override;
    /// The selected extra connection changed.
    void OnChange(int value, int id) override;
    /// "Show all labels" changed (not by OnEnter itself): the global list is rebuilt.
    void OnChange(bool value, int id) override;

    long onCmdConstraint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdContact(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAddConnection(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDeleteConnection(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DWizard* wizard = nullptr;
    SolverOptsFields* fields = nullptr;
    ConnectionOptsFields* connection = nullptr;
    ZTools::FemModel* model = nullptr;
    bool static_mode = false;
    /// ANSYS, ABAQUS or NASTRAN.
    int solver = 0;
    ZTools::List<ZTools::String> candidates;
    /// ABAQUS: the interaction names the contact dialog offers.
    ZTools::List<ZTools::String> surf_interactions;
    ZTools::ObsValue<bool> show_all{false};
    bool reentry = false;
    ZTools::ObsValue<int> selected_extra{-1};
    ZTools::List<ZTools::String> descriptions;
    bool global_file_read = false;
    Z3DToggleList* localList = nullptr;
    Z3DToggleList* globalList = nullptr;
    Z3DIntListObs* extraList = nullptr;
    /// Shows `Missing` under the lists.
    FX::FXLabel* missingLabel = nullptr;
    FX::FXButton* deleteButton = nullptr;
    FX::FXButton* addButton = nullptr;
    FX::FXButton* constraintButton = nullptr;
    FX::FXButton* contactButton = nullptr;
    FX::FXButton* commandButton = nullptr;

protected:
    struct Texts {
        const char* title;
        const char* constraintRadio;
        const char* constraintButton;
        const char* contactButton;
        const char* localTitle;
        const char* globalTitle;
        const char* commandTitle;
    };
    ConnectPanel(FX::FXComposite* parent, Z3DWizard* wizard, SolverOptsFields* fields,
                 ConnectionOptsFields* connection, ZTools::FemModel* model, bool staticMode, int solver,
                 const Texts& texts);
    /// ANSYS: the merge tolerance and the local midsides, below the radio row.
    void AnsysRows(FX::FXComposite* stack);
    /// The solver's extra-connection lists.
    virtual const ZTools::List<int>& ExtraTypes() const = 0;
    virtual const ZTools::List<ZTools::List<ZTools::String>>& ExtraMasters() const = 0;
    virtual const ZTools::List<ZTools::List<ZTools::String>>& ExtraSlaves() const = 0;
    virtual ZTools::List<ZTools::String>& GlobalFileNames() = 0;
    virtual void RemoveExtra(int index) = 0;
    virtual void AddConnection() = 0;
    virtual void EditConstraint() = 0;
    virtual void EditContact() = 0;
    virtual void EditCommand() = 0;
    /// The solver's own condition for a constraint or a contact.
    virtual bool SolverComplete() const { return true; }
    /// The local cut surface is not to be kept: a constraint joins the models.
    virtual void RetainRuleFired() {}
    /// What the global deck's elements decide; `scanned` false when not read.
    virtual void ElementRule(const AnalysisNames::GlobalDeckScan&, bool) {}
    /// Whether a deck of this name is read.
    bool KnownExtension(const ZTools::String& path) const;
    /// Fills the list of extra connections from the descriptions.
    void FillExtraList();
    /// The global deck named `global_model`; false when OnEnter must stop.
    bool ScanDeck(AnalysisNames::GlobalDeckScan& scan);
};

class AbaqusConnectPanel : public ConnectPanel {
    FXDECLARE(AbaqusConnectPanel)
protected:
    AbaqusConnectPanel() = default;

public:
    AbaqusConnectPanel(FX::FXComposite* parent, Z3DWizard* wizard, AbaqusOptsData* record,
                       ZTools::FemModel* model, bool staticMode);
    ~AbaqusConnectPanel() override;

    AbaqusOptsData* record = nullptr;

protected:
    const ZTools::List<int>& ExtraTypes() const override { return record->extra_types; }
    const ZTools::List<ZTools::List<ZTools::String>>& ExtraMasters() const override { return record->extra_masters; }
    const ZTools::List<ZTools::List<ZTools::String>>& ExtraSlaves() const override { return record->extra_slaves; }
    ZTools::List<ZTools::String>& GlobalFileNames() override { return record->global_file_names; }
    void RemoveExtra(int index) override;
    void AddConnection() override;
    void EditConstraint() override;
    void EditContact() override;
    void EditCommand() override;
    bool SolverComplete() const override;
    void ElementRule(const AnalysisNames::GlobalDeckScan& scan, bool scanned) override;
};

class AnsysConnectPanel : public ConnectPanel {
    FXDECLARE(AnsysConnectPanel)
protected:
    AnsysConnectPanel() = default;

public:
    AnsysConnectPanel(FX::FXComposite* parent, Z3DWizard* wizard, AnsysOptsData* record,
                      ZTools::FemModel* model, bool staticMode);
    ~AnsysConnectPanel() override;

    AnsysOptsData* record = nullptr;

protected:
    const ZTools::List<int>& ExtraTypes() const override { return record->extra_types; }
    const ZTools::List<ZTools::List<ZTools::String>>& ExtraMasters() const override { return record->extra_masters; }
    const ZTools::List<ZTools::List<ZTools::String>>& ExtraSlaves() const override { return record->extra_slaves; }
    ZTools::List<ZTools::String>& GlobalFileNames() override { return record->global_file_names; }
    void RemoveExtra(int index) override;
    void AddConnection() override;
    void EditConstraint() override;
    void EditContact() override;
    void EditCommand() override;
    bool SolverComplete() const override;
    void RetainRuleFired() override;
    void ElementRule(const AnalysisNames::GlobalDeckScan& scan, bool scanned) override;
};

class NastranConnectPanel : public ConnectPanel {
    FXDECLARE(NastranConnectPanel)
protected:
    NastranConnectPanel() = default;

public:
    NastranConnectPanel(FX::FXComposite* parent, Z3DWizard* wizard, NastranOptsData* record,
                        ZTools::FemModel* model, bool staticMode);
    ~NastranConnectPanel() override;

    NastranOptsData* record = nullptr;

protected:
    const ZTools::List<int>& ExtraTypes() const override { return record->extra_types; }
    const ZTools::List<ZTools::List<ZTools::String>>& ExtraMasters() const override { return record->extra_masters; }
    const ZTools::List<ZTools::List<ZTools::String>>& ExtraSlaves() const override { return record->extra_slaves; }
    ZTools::List<ZTools::String>& GlobalFileNames() override { return record->global_file_names; }
    void RemoveExtra(int index) override;
    void AddConnection() override;
    void EditConstraint() override;
    void EditContact() override;
    void EditCommand() override;
};

/// The last page of the Tarmek branch while a global model is connected: the
/// kind of connection and the local names that take part. The global model
/// is not read; the page only checks that a file of the type "model" is there.
class TarmekConnectPanel : public Z3DWizardPanel {
    FXDECLARE(TarmekConnectPanel)
protected:
    TarmekConnectPanel() = default;

public:
    enum { ID_COMMAND = Z3DWizardPanel::ID_LAST, ID_LAST };

    TarmekConnectPanel(FX::FXComposite* parent, Z3DWizard* wizard, TarmekOptsData* record,
                       ZTools::FemModel* model, bool staticMode);
    ~TarmekConnectPanel() override;

    /// Looks for the global model file and empties the global list.
    void OnEnter() override;
    /// Finish: a global model file was found and a local name is ticked.
    bool IsComplete() override;

    long onCmdCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DWizard* wizard = nullptr;
    Z3DToggleList* globalList = nullptr;
    Z3DToggleList* localList = nullptr;
    /// Names of the global model: none, as the file is not read.
    ZTools::List<ZTools::String> globalFileNames;
    TarmekOptsData* record = nullptr;
    bool globalFound = false;
    FX::FXButton* commandButton = nullptr;
};
