#pragma once
// The five fretting nucleation criterion pages of the nucleation wizard. Each
// shows its criterion's life relation parameter = a N^b + c N^d, takes a to d
// typed in ("user-defined") or from the life data's two-term power-law fit
// ("curve-fit"), holds the criterion's material constants, plots the life
// relation, saves and loads its values as a parameter file, and shows the
// wizard's two shared choices: where stresses are evaluated ("do_averaging")
// and whether a surface residual stress is added ("add_residual"), which
// also choose the page that follows.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/dialogs/fretting/CriterionParamFile.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

namespace ZTools {
class FrettingLifeData;
}
class Z3DFloatFieldObs;
class Z3DRadioButtonObs;

/// The life relation a N^b + c N^d at N = 1, 2, 4, ... while N < 1e9 and the
/// value stays above 0 (a first value of 0 or less is kept and ends it).
ZTools::List<ZTools::Pair<double, double>> LifeCurvePoints(double a, double b, double c, double d);

/// What the criterion pages share: the coefficients, the terms choice and
/// its observer, the file, plot and successor rules. A page class builds its
/// own widgets with the helpers below, then registers the terms observer and
/// sets its defaults.
class NucleationCriterionPanel : public Z3DWizardPanel, public ZTools::IntObserver {
    FXDECLARE(NucleationCriterionPanel)
protected:
    NucleationCriterionPanel() = default;

public:
    enum { ID_WRITE = FX::FXHorizontalFrame::ID_LAST, ID_READ, ID_PLOT, ID_UPDATE, ID_LAST };
    /// `terms` values.
    enum { USER_DEFINED = 0, CURVE_FIT = 1 };

    /// A model constant: its value, the file keyword and the parameter key.
    struct Constant {
        ZTools::ObsValue<double>* value = nullptr;
        const char* fileKey = "";
        const char* paramKey = "";
    };

    ~NucleationCriterionPanel() override;

    /// Offers "curve-fit" only while the life data holds the two-term power law.
    void OnEnter() override;
    /// 1 ("SelectResidual") with a residual stress, else 2
    /// ("NucleationScale") for averaged stresses, else 0 ("Contour").
    int SuccessorIndex() override;
    /// The terms observer: curve-fit takes the four fitted coefficients and
    /// locks their fields, or explains why it cannot and goes back to
    /// user-defined.
    void OnChange(int value, int id) override;

    /// a, b, c, d and the constants under their parameter keys, each
    /// inserted or overwritten.
    void GetParams(ZTools::Dict<ZTools::String, double>& params) const;
    /// The panel's parameter file: section name and keywords in file order.
    CriterionFileFormat FileFormat() const;
    /// The values in file order (a to d, then the constants).
    ZTools::List<double> FileValues() const;
    /// Reads a parameter file from the stream into the panel, each value as
    /// it comes; false, with nothing changed, when its header is not this
    /// panel's.
    bool ReadParams(std::istream& in);

    long onCmdWrite(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdRead(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPlot(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdUpdate(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DWizard* wizard = nullptr;
    ZTools::FrettingLifeData* lifeData = nullptr;
    ZTools::ObsValue<double> a;
    ZTools::ObsValue<double> b;
    ZTools::ObsValue<double> c;
    ZTools::ObsValue<double> d;
    ZTools::ObsValue<int> terms;

    Z3DRadioButtonObs* curveFitButton = nullptr;
    ZTools::List<Z3DFloatFieldObs*> coefficientFields;
    FX::FXButton* updateButton = nullptr;

protected:
    /// What differs between the criteria besides the layout.
    struct Texts {
        const char* section = "";
        const char* fileTypeName = "";
        const char* yAxis = "";
        const char* legend = "";
        const char* notFourTerm = "";
    };

    NucleationCriterionPanel(FX::FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
                             const Texts& texts);

    /// a to d from the strain-life constants (the SWT pages).
    virtual void UpdateCoefficients() {}

    /// The titled group box and, inside it, the row of the untitled groups.
    FX::FXComposite* BuildFrame(const char* title);
    /// An untitled group in the row.
    FX::FXComposite* AddGroup(FX::FXComposite* row);
    /// The life relation, the terms choice, a to d, "Write" and "Read".
    void BuildLifeGroup(FX::FXComposite* row, const char* lifeRelation);
    /// A two-column grid for labelled value fields.
    FX::FXMatrix* AddGrid(FX::FXComposite* group);
    /// One math label and its field in a grid, with an optional plain label after the field.
    Z3DFloatFieldObs* AddField(FX::FXMatrix* grid, const char* label, ZTools::ObsValue<double>* value, int width,
                               const char* after = nullptr);
    /// A mixed plain and math note, through the catalogue as a whole.
    void AddNote(FX::FXComposite* group, const char* note);
    /// " Update (a-d)".
    void AddUpdateButton(FX::FXComposite* parent);
    /// The plot button, the evaluation group (with or without "averaged at
    /// node") and, with a residual flag, the residual group.
    void BuildChoices(const char* plotLabel, const char* evaluationTitle, bool averaged,
                      ZTools::ObsValue<int>* doAveraging, ZTools::ObsValue<bool>* addResidual);
    /// Registers the terms observer (id 0); the defaults follow.
    void ObserveTerms();
    /// "user-defined" with these coefficients.
    void SetDefaults(double aValue, double bValue, double cValue, double dValue);

    Texts texts;
    ZTools::List<Constant> constants;
    FX::FXComposite* outer = nullptr;
};

/// The equivalent stress criterion ("EquivStress").
class EquivalentStressPanel : public NucleationCriterionPanel {
    FXDECLARE(EquivalentStressPanel)
protected:
    EquivalentStressPanel() = default;

public:
    EquivalentStressPanel(FX::FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
                          ZTools::ObsValue<int>* doAveraging, ZTools::ObsValue<bool>* addResidual);

    ZTools::ObsValue<double> w_exponent;
    ZTools::ObsValue<double> alpha;
    ZTools::ObsValue<double> fs1;
};

/// The critical shear stress criterion ("CritShearStress").
class CriticalShearStressPanel : public NucleationCriterionPanel {
    FXDECLARE(CriticalShearStressPanel)
protected:
    CriticalShearStressPanel() = default;

public:
    CriticalShearStressPanel(FX::FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
                             ZTools::ObsValue<int>* doAveraging, ZTools::ObsValue<bool>* addResidual);

    ZTools::ObsValue<double> shear_modulus;
    ZTools::ObsValue<double> m_exponent;
};

/// The Smith-Watson-Topper criterion ("SmithWatsonTopper").
class SmithWatsonTopperPanel : public NucleationCriterionPanel {
    FXDECLARE(SmithWatsonTopperPanel)
protected:
    SmithWatsonTopperPanel() = default;

public:
    SmithWatsonTopperPanel(FX::FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
                           ZTools::ObsValue<int>* doAveraging, ZTools::ObsValue<bool>* addResidual);

    ZTools::ObsValue<double> elastic_modulus;
    ZTools::ObsValue<double> sigma_f_prime;
    ZTools::ObsValue<double> epsilon_f_prime;
    ZTools::ObsValue<double> b_prime;
    ZTools::ObsValue<double> c_prime;

protected:
    void UpdateCoefficients() override;
};

/// The Ruiz-Chen criterion ("Ruiz-Chen"): no constants and no residual
/// choice; its one successor is the averaging-length page.
class RuizPanel : public NucleationCriterionPanel {
    FXDECLARE(RuizPanel)
protected:
    RuizPanel() = default;

public:
    RuizPanel(FX::FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
              ZTools::ObsValue<int>* doAveraging);

    int SuccessorIndex() override { return 0; }
};

/// The modified SWT criterion, SWT with a fretting damage factor ("ModifiedSWT").
class ModifiedSWTPanel : public NucleationCriterionPanel {
    FXDECLARE(ModifiedSWTPanel)
protected:
    ModifiedSWTPanel() = default;

public:
    ModifiedSWTPanel(FX::FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
                     ZTools::ObsValue<int>* doAveraging, ZTools::ObsValue<bool>* addResidual);

    ZTools::ObsValue<double> elastic_modulus;
    ZTools::ObsValue<double> sigma_f_prime;
    ZTools::ObsValue<double> epsilon_f_prime;
    ZTools::ObsValue<double> b_prime;
    ZTools::ObsValue<double> c_prime;
    ZTools::ObsValue<double> tau_delta_thresh;
    ZTools::ObsValue<double> tau_delta_C;
    ZTools::ObsValue<double> tau_delta_m;
    ZTools::ObsValue<double> tau_delta_n;

protected:
    void UpdateCoefficients() override;
};
