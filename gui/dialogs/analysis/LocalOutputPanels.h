#pragma once
// The dialog panels of a run-options page's " Edit Defaults " button: what
// the solver writes for the cracked local model and whether it computes the
// crack-front contour integrals itself, with each solver's own extras; and
// the ANSYS initial-strain files. Each panel edits its own values, loaded
// from the option record before the dialog runs and stored back on Accept.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <initializer_list>

class Z3DCheckButtonObs;
class Z3DStringFieldObs;

/// What the three local-output panels share: the results rows, the contour
/// integral switch and its types (bit 2 << i of the record's type set).
class LocalOutputPanel : public Z3DDialogPanel {
    FXDECLARE(LocalOutputPanel)
protected:
    LocalOutputPanel() = default;
    LocalOutputPanel(FX::FXComposite* parent, Z3DDialogBox* owner);

public:
    ~LocalOutputPanel() override;

    ZTools::ObsValue<int> output_frequency;
    ZTools::ObsValue<int> output_nset;
    ZTools::ObsValue<bool> contour_integral;
    /// The contour integral types in the order of their bits (2, 4, 8, 16).
    ZTools::ObsValue<bool> contour_types[4];
    int typeCount = 0;
    Z3DCheckButtonObs* contourButton = nullptr;

protected:
    /// The group box of the panel, returning the frame for its rows.
    FX::FXVerticalFrame* Group(const char* title);
    /// "Output results: " with the two choices of output_frequency.
    void AddFrequencyRow(FX::FXComposite* stack, const char* last, const char* every);
    /// "Extract results: " with the three choices of output_nset.
    void AddExtractRow(FX::FXComposite* stack);
    /// The contour integral switch and, when there are types, " type: " and
    /// their untranslated names, enabled while the switch is on.
    void AddContourRow(FX::FXComposite* stack, const char* caption, std::initializer_list<const char*> typeNames);
    /// The switch cannot be used on front elements other than plain bricks.
    template <class Record>
    void CheckFrontElements(const Record& record);
    /// The ticks from the record's type set.
    void LoadTypes(int types);
    /// The type set of the ticks.
    int TypeBits() const;
    /// How many types are ticked.
    int TickedTypes() const;
};

/// ABAQUS: frames, result nodes, the template section with its material
/// file, and the *contour integral with the types J, C, K, T.
class AbaqusLocalPanel : public LocalOutputPanel {
    FXDECLARE(AbaqusLocalPanel)
protected:
    AbaqusLocalPanel() = default;

public:
    enum { ID_BROWSE = LocalOutputPanel::ID_LAST, ID_LAST };

    AbaqusLocalPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~AbaqusLocalPanel() override;

    void LoadValues(const AbaqusOptsData& record);
    void StoreValues(AbaqusOptsData& record) const;
    /// Contour integrals need at least one type.
    bool IsComplete() override;
    /// Asks for the template material file.
    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool> template_section;
    ZTools::ObsValue<int> template_rings;
    ZTools::ObsValue<ZTools::String> template_material;
    FX::FXButton* browseButton = nullptr;
};

/// ANSYS: substeps, result nodes, dropping the constraint equations, and the
/// contour integral with one of JINT and MFOR.
class AnsysLocalPanel : public LocalOutputPanel {
    FXDECLARE(AnsysLocalPanel)
protected:
    AnsysLocalPanel() = default;

public:
    AnsysLocalPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~AnsysLocalPanel() override;

    void LoadValues(const AnsysOptsData& record);
    void StoreValues(AnsysOptsData& record) const;
    /// Contour integrals need exactly one type.
    bool IsComplete() override;

    ZTools::ObsValue<bool> drop_all_constraints;
};

/// NASTRAN: result nodes, RBE3 on mid-side nodes, the geometry check; the
/// contour integral switch only shows the stored value.
class NastranLocalPanel : public LocalOutputPanel {
    FXDECLARE(NastranLocalPanel)
protected:
    NastranLocalPanel() = default;

public:
    NastranLocalPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~NastranLocalPanel() override;

    void LoadValues(const NastranOptsData& record);
    void StoreValues(NastranOptsData& record) const;

    ZTools::ObsValue<bool> rbe3_midsides;
    ZTools::ObsValue<bool> geomcheck_off;
};

/// The two text files of an ANSYS initial-strain run (node coordinates and
/// node strains) and their read formats. Always complete.
class AnsysInStrainPanel : public Z3DDialogPanel {
    FXDECLARE(AnsysInStrainPanel)
protected:
    AnsysInStrainPanel() = default;

public:
    enum { ID_BROWSE_COORDS = Z3DDialogPanel::ID_LAST, ID_BROWSE_STRAIN, ID_LAST };

    AnsysInStrainPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~AnsysInStrainPanel() override;

    /// The four texts into the panel's values and fields (nobody notified).
    void LoadValues(const AnsysInStrain& record);
    /// The four texts into the record (its observers are not notified).
    void StoreValues(AnsysInStrain& record) const;

    long onCmdBrowseCoords(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBrowseStrain(FX::FXObject* sender, FX::FXSelector selector, void* data);

    AnsysInStrain values;
    Z3DStringFieldObs* xyzField = nullptr;
    Z3DStringFieldObs* strainField = nullptr;
    Z3DStringFieldObs* xyzFormatField = nullptr;
    Z3DStringFieldObs* strainFormatField = nullptr;
};
