#pragma once
// The dialog panels that edit one contact definition of a solver: between
// the crack faces, between the local and the global model, or of an extra
// connection. Each panel edits its own copy of the element record; the page
// that opens it loads the copy first and stores it back only on Accept.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

class Z3DRadioButtonObs;
class Z3DStringFieldObs;
class Z3DStringListObs;
class Z3DIntFieldObs;

/// An ABAQUS contact: the contact kind, the surface interaction (one the
/// imported model defines, or a new one named here), behaviour, friction
/// and the contact switches. Accept needs a usable interaction name.
class AbaqusContactPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(AbaqusContactPanel)
protected:
    AbaqusContactPanel() = default;

public:
    /// `allKinds` also offers "node to surface" and "self contact".
    AbaqusContactPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::List<ZTools::String>& names,
                       bool allKinds);
    ~AbaqusContactPanel() override;

    /// Every field of the panel's record from the given one (the interaction source stays).
    void LoadValues(const AbaqusContact& record);
    /// Every field of the given record from the panel's.
    void StoreValues(AbaqusContact& record) const;
    /// A name that begins with a letter and, under "New", is no existing name.
    bool IsComplete() override;
    /// The interaction source changed: "Existing" picks the first existing
    /// name, "New" starts from an empty name.
    void OnChange(int value, int id) override;

    AbaqusContact values;
    /// 0 "Existing", 1 "New".
    ZTools::ObsValue<int> source;
    ZTools::List<ZTools::String> names;
    ZTools::Dict<ZTools::String, int> nameSet;
    Z3DRadioButtonObs* existingButton = nullptr;
    Z3DRadioButtonObs* newButton = nullptr;
    /// Null when the model defines no interaction.
    Z3DStringListObs* nameList = nullptr;
    Z3DStringFieldObs* nameField = nullptr;
};

/// A NASTRAN contact set: its id, friction and search distances. Nothing is refused.
class NastranContactPanel : public Z3DDialogPanel {
    FXDECLARE(NastranContactPanel)
protected:
    NastranContactPanel() = default;

public:
    /// `use` is "crack_face", "local_global" or "extra"; every use looks the same.
    NastranContactPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::String& use);
    ~NastranContactPanel() override;

    void LoadValues(const NastranContact& record);
    void StoreValues(NastranContact& record) const;

    ZTools::String use;
    NastranContact values;
};

/// An ANSYS contact pair (target elements 170, contact elements 174 with the
/// next id). The crack-face use adds the crack-front nodes; the connection
/// uses add the symmetric pair and which side is the target. Nothing is refused.
class AnsysContactPanel : public Z3DDialogPanel, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(AnsysContactPanel)
protected:
    AnsysContactPanel() = default;

public:
    /// `use` is "crack_face", "local_global" or "extra".
    AnsysContactPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::String& use);
    ~AnsysContactPanel() override;

    /// The 19 fields in the record's order; the loaded ET 174 id and
    /// asymmetric selection win over what the observers derive on the way.
    void LoadValues(const AnsysContact& record);
    void StoreValues(AnsysContact& record) const;
    /// The ET 170 id changed: the ET 174 id follows it.
    void OnChange(int value, int id) override;
    /// The symmetric pair changed (connection uses): without a pair the
    /// target side is chosen and there is no asymmetric selection.
    void OnChange(bool value, int id) override;

    ZTools::String use;
    AnsysContact values;
    Z3DRadioButtonObs* asymmetricOff = nullptr;
    Z3DRadioButtonObs* asymmetricOn = nullptr;
    /// Null in the crack-face use.
    Z3DRadioButtonObs* targetFirst = nullptr;
    Z3DRadioButtonObs* targetSecond = nullptr;
    Z3DIntFieldObs* et174Field = nullptr;
};
