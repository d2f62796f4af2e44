#pragma once
// The NASGRO material database wizard: a material of the built-in catalogue
// chosen in four steps (class, group, material, condition), its constants
// read into a NASGRO 3 record in metric (MPa, mm) or US customary (ksi, in)
// units, shown for a last edit, and handed back with a four-line description.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "growth/rates/Nasgro3.h"
#include "growth/rates/NasgroEntryData.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

class NasgroPropsWizard;
class Nasgro3ScrollEntry;
class Z3DRadioList;
struct Nasgro3DatabaseChoice;

/// The units page, shown only when the caller's units are neither.
class NasgroP0Panel : public Z3DWizardPanel {
    FXDECLARE(NasgroP0Panel)
protected:
    NasgroP0Panel() = default;

public:
    NasgroP0Panel(FX::FXComposite* parent, ZTools::ObsValue<int>* unitsChoice);
};

/// A page choosing one line of a catalogue level from a radio list. It
/// publishes the chosen line's key, index and name (the text from the key's
/// blank on) in the wizard's named data.
class NasgroSelectPanel : public Z3DWizardPanel {
    FXDECLARE(NasgroSelectPanel)
protected:
    NasgroSelectPanel() = default;
    /// `level` 1 to 4; the names are those of this page's key, index and name.
    NasgroSelectPanel(FX::FXComposite* parent, NasgroPropsWizard* wizard, int level, const char* keyName,
                      const char* indexName, const char* nameName);

public:
    ~NasgroSelectPanel() override;
    /// Pages 2 to 4: the lines of the previous page's choice, the first selected.
    void OnEnter() override;
    /// A line to choose: a parent without children leaves nothing to go on with.
    bool IsComplete() override;
    /// Publishes the chosen line.
    void OnNext() override;

    NasgroPropsWizard* wizard = nullptr;
    int level = 1;
    ZTools::ObsValue<int> selection{0};
    ZTools::List<ZTools::String> texts;
    Z3DRadioList* list = nullptr;
    /// The table index just before the first listed line.
    int firstIndex = 0;
    int chosenIndex = 0;
    ZTools::String chosenKey;
    ZTools::String chosenName;
};

/// The material classes.
class NasgroP1Panel : public NasgroSelectPanel {
    FXDECLARE(NasgroP1Panel)
protected:
    NasgroP1Panel() = default;

public:
    NasgroP1Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

/// The groups of the chosen class.
class NasgroP2Panel : public NasgroSelectPanel {
    FXDECLARE(NasgroP2Panel)
protected:
    NasgroP2Panel() = default;

public:
    NasgroP2Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

/// The materials of the chosen group.
class NasgroP3Panel : public NasgroSelectPanel {
    FXDECLARE(NasgroP3Panel)
protected:
    NasgroP3Panel() = default;

public:
    NasgroP3Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

/// The conditions of the chosen material.
class NasgroP4Panel : public NasgroSelectPanel {
    FXDECLARE(NasgroP4Panel)
protected:
    NasgroP4Panel() = default;

public:
    NasgroP4Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard);
};

/// The chosen condition's constants in a NASGRO 3 entry, under the four names.
class NasgroP5Panel : public Z3DWizardPanel {
    FXDECLARE(NasgroP5Panel)
protected:
    NasgroP5Panel() = default;

public:
    NasgroP5Panel(FX::FXComposite* parent, NasgroPropsWizard* wizard, int entryHeight);
    /// Fills the names, the description and the record from the chosen
    /// condition's property record; without one all stay as they are.
    void OnEnter() override;

    NasgroPropsWizard* wizard = nullptr;
    FX::FXLabel* names[4] = {};
    Nasgro3ScrollEntry* entry = nullptr;
};

class NasgroPropsWizard : public Z3DWizard {
    FXDECLARE(NasgroPropsWizard)
protected:
    NasgroPropsWizard() = default;

public:
    /// `unitsChoice` 0 metric, 1 US customary, -1 ask first (then metric is
    /// preset); `entryHeight` is the visible height of the last page's entry.
    NasgroPropsWizard(FX::FXWindow* owner, const FX::FXString& title, int unitsChoice, int entryHeight);
    ~NasgroPropsWizard() override;

    /// The record as a parameter set, named by the record's label.
    ZTools::Nasgro3 GetNasgro3() const;
    /// Resizes the dialog to its pages after a page refilled itself.
    void FitToContent();

    ZTools::Nasgro3EntryData material;
    ZTools::ObsValue<int> unitsChoice{0};
    ZTools::String description;
    NasgroP0Panel* unitsPage = nullptr;
    NasgroSelectPanel* selectPages[4] = {};
    NasgroP5Panel* propertiesPage = nullptr;
};

/// The NASGRO 3 entry's database: runs the wizard modally over the owner
/// (the last page's entry 250 pixels high); on Finish the choice holds the
/// material, its units and its description.
bool OpenNasgro3Database(FX::FXWindow* owner, int unitsChoice, Nasgro3DatabaseChoice& choice);
