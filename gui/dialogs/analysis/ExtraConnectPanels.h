#pragma once
// The small wizards that define one extra connection between the local
// (cracked) model and the global model besides the main one: a self or
// paired contact or a constraint between named entities of the two models,
// with its own contact and constraint options. The option record changes
// only when the caller appends the connection after Finish.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <utility>

namespace ZTools {
class FemModel;
}

class Z3DCheckButtonObs;
class Z3DToggleList;

/// What the three solvers' pages share: the kind of the connection, the
/// global and the local names with their ticks, and the two option buttons.
class ExtraConnectPanel : public Z3DWizardPanel {
    FXDECLARE(ExtraConnectPanel)
protected:
    ExtraConnectPanel() = default;

public:
    enum { ID_CONTACT = Z3DWizardPanel::ID_LAST, ID_CONSTRAINT, ID_LAST };

    /// The texts and enable ranges that differ per solver.
    struct Layout {
        const char* title;
        /// (caption, kind) of the kind radios.
        ZTools::List<std::pair<const char*, int>> kinds;
        const char* globalTitle;
        const char* localTitle;
        bool globalMasterCheck;
        /// The contact button is enabled for these kinds.
        int contactMin, contactMax;
        /// The global list is enabled from this kind to 3.
        int globalMin;
    };

    ~ExtraConnectPanel() override;

    /// Every entry starts with no name ticked.
    void OnEnter() override;

    long onCmdContact(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdConstraint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// 0 none, 1 self (single) contact, 2 paired contact, 3 constraint.
    ZTools::ObsValue<int> kind{0};
    /// The global side is the master (ABAQUS only; the others always make it so).
    ZTools::ObsValue<bool> global_master{true};
    ZTools::List<ZTools::String> global_choices;
    ZTools::List<ZTools::String> local_choices;
    ZTools::ObsList<bool> global_ticks;
    ZTools::ObsList<bool> local_ticks;
    Z3DToggleList* globalList = nullptr;
    Z3DToggleList* localList = nullptr;
    FX::FXButton* contactButton = nullptr;
    FX::FXButton* constraintButton = nullptr;
    /// Null but on the ABAQUS page.
    Z3DCheckButtonObs* masterButton = nullptr;

protected:
    ExtraConnectPanel(FX::FXComposite* parent, const Layout& layout);

    virtual void EditContact() = 0;
    virtual void EditConstraint() = 0;

    /// The names ticked in the list, in list order.
    static ZTools::List<ZTools::String> Ticked(const ZTools::List<ZTools::String>& names,
                                               const ZTools::List<bool>& ticks);
    /// At least one name ticked on each side.
    bool BothSidesTicked() const;

    /// The kind and the options of the record's last connection, if any.
    template <class Record, class Contact, class Constraint>
    void StartFromLast(const Record& record, Contact& contact, Constraint& constraint);
    /// Reads the global deck when its names are not known yet (NASTRAN needs
    /// it to open; a malformed deck is reported) and offers the names, none
    /// ticked. False when the deck could not be read: the page stays as it was.
    template <class Record>
    bool OfferNames(Record& record, int solver, ZTools::List<ZTools::String>* interactions);
    /// Appends the connection to the record's five lists and its description.
    template <class Record, class Contact, class Constraint>
    void Append(Record& record, ZTools::List<ZTools::String>& descriptions, const Contact& contact,
                const Constraint& constraint) const;
};

class AbaqusExtraConnectPanel : public ExtraConnectPanel {
    FXDECLARE(AbaqusExtraConnectPanel)
protected:
    AbaqusExtraConnectPanel() = default;

public:
    /// The model's "surface interactions" are offered by the contact dialog.
    AbaqusExtraConnectPanel(FX::FXComposite* parent, ZTools::FemModel* model);
    ~AbaqusExtraConnectPanel() override;

    void LoadFromOptions(AbaqusOptsData& record);
    void AppendConnection(AbaqusOptsData& record, ZTools::List<ZTools::String>& descriptions) const;
    /// A kind, a named interaction for a contact, a name ticked on each side.
    bool IsComplete() override;

    ZTools::List<ZTools::String> surf_interactions;
    AbaqusContact contact;
    AbaqusConstraint constraint;

protected:
    void EditContact() override;
    void EditConstraint() override;
};

class AnsysExtraConnectPanel : public ExtraConnectPanel {
    FXDECLARE(AnsysExtraConnectPanel)
protected:
    AnsysExtraConnectPanel() = default;

public:
    explicit AnsysExtraConnectPanel(FX::FXComposite* parent);
    ~AnsysExtraConnectPanel() override;

    /// Also gives the contact the next free ids: 911 + 2n (n connections
    /// defined), the contact elements 912 + 2n.
    void LoadFromOptions(AnsysOptsData& record);
    void AppendConnection(AnsysOptsData& record, ZTools::List<ZTools::String>& descriptions) const;
    /// A kind, a degree of freedom for a constraint, a name ticked on each side.
    bool IsComplete() override;

    AnsysContact contact;
    AnsysConstraint constraint;

protected:
    void EditContact() override;
    void EditConstraint() override;
};

class NastranExtraConnectPanel : public ExtraConnectPanel {
    FXDECLARE(NastranExtraConnectPanel)
protected:
    NastranExtraConnectPanel() = default;

public:
    explicit NastranExtraConnectPanel(FX::FXComposite* parent);
    ~NastranExtraConnectPanel() override;

    /// Also gives the contact and glue sets the next ids: 603 and 703 first,
    /// then the last connection's plus 1.
    void LoadFromOptions(NastranOptsData& record);
    void AppendConnection(NastranOptsData& record, ZTools::List<ZTools::String>& descriptions) const;
    bool IsComplete() override;

    NastranContact contact;
    NastranConstraint constraint;

protected:
    void EditContact() override;
    void EditConstraint() override;
};

/// The one-page wizards ("AddConnection", a last page with Finish).
class AbaqusExtraConnectWizard : public Z3DWizard {
    FXDECLARE(AbaqusExtraConnectWizard)
protected:
    AbaqusExtraConnectWizard() = default;

public:
    AbaqusExtraConnectWizard(FX::FXWindow* owner, const FX::FXString& title, ZTools::FemModel* model);
    void LoadFromOptions(AbaqusOptsData& record) { page->LoadFromOptions(record); }
    void AppendConnection(AbaqusOptsData& record, ZTools::List<ZTools::String>& descriptions) const
    {
        page->AppendConnection(record, descriptions);
    }
    AbaqusExtraConnectPanel* page = nullptr;
};

class AnsysExtraConnectWizard : public Z3DWizard {
    FXDECLARE(AnsysExtraConnectWizard)
protected:
    AnsysExtraConnectWizard() = default;

public:
    AnsysExtraConnectWizard(FX::FXWindow* owner, const FX::FXString& title);
    void LoadFromOptions(AnsysOptsData& record) { page->LoadFromOptions(record); }
    void AppendConnection(AnsysOptsData& record, ZTools::List<ZTools::String>& descriptions) const
    {
        page->AppendConnection(record, descriptions);
    }
    AnsysExtraConnectPanel* page = nullptr;
};

class NastranExtraConnectWizard : public Z3DWizard {
    FXDECLARE(NastranExtraConnectWizard)
protected:
    NastranExtraConnectWizard() = default;

public:
    /// The model is not read: NASTRAN offers no interaction names.
    NastranExtraConnectWizard(FX::FXWindow* owner, const FX::FXString& title, ZTools::FemModel* model);
    void LoadFromOptions(NastranOptsData& record) { page->LoadFromOptions(record); }
    void AppendConnection(NastranOptsData& record, ZTools::List<ZTools::String>& descriptions) const
    {
        page->AppendConnection(record, descriptions);
    }
    NastranExtraConnectPanel* page = nullptr;
};
