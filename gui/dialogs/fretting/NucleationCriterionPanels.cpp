/*
 * Lets the user set up one of five nucleation criteria, each relating life to a damage parameter
 * by a N^b + c N^d plus constants of its own. The base panel owns the coefficients, the choice
 * between typed and fitted terms, the file and plot commands and the building blocks of the
 * layout. A derived constructor registers its constants, lays out the page through those blocks,
 * starts observing the terms and then sets its defaults. The list of constants drives the
 * parameter dictionary as well as file writing and reading, so its order must agree with the file
 * keywords.
 */
#include "gui/dialogs/fretting/NucleationCriterionPanels.h"

#include "growth/fretting/FrettingLifeData.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "gui/plots/PlotWindows.h"

#include <cmath>
#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::Pair;
using ZTools::String;

namespace {

constexpr int kCoefficientWidth = 24;
constexpr int kConstantWidth = 16;
constexpr int kDamageWidth = 19;

// The life data's fit that "curve-fit" can take: a x^b + c x^d.
bool HoldsTwoTermPowerLaw(const ZTools::FrettingLifeData* life)
{
    // Null life data counts as no fit. Type and id only tell the form of the fit; OnChange checks
    // the number of coefficients separately before it reads them.
    return life && life->fitType == 1 && life->fitId == 2;
}

// The strain-life coefficients of the SWT criteria: sigma_f^2 / E, 2B,
// epsilon_f sigma_f and B + C.
void SetSwtCoefficients(ObsValue<double>& a, ObsValue<double>& b, ObsValue<double>& c, ObsValue<double>& d, double E,
                        double sigmaF, double epsilonF, double bPrime, double cPrime)
{
    // With the default constants, a = 376.6 * 376.6 / 126100, about 1.1247, b = 2 * 0.000178 =
    // 0.000356, c = 32.4 * 376.6 = 12201.84 and d = -0.767 + 0.000178 = -0.766822. The exponents
    // come from B and C alone, so a change of E moves only a.
    a.Set(sigmaF * sigmaF / E);
    b.Set(2.0 * bPrime);
    c.Set(epsilonF * sigmaF);
    d.Set(cPrime + bPrime);
}

// The strain-life constants of the SWT criteria.
void SetSwtDefaults(ObsValue<double>& E, ObsValue<double>& sigmaF, ObsValue<double>& epsilonF,
                    ObsValue<double>& bPrime, ObsValue<double>& cPrime)
{
    // This sets the constants only. The coefficients a to d keep their old values until
    // UpdateCoefficients derives them anew, so the constructors call it right after this.
    E.Set(126100);
    sigmaF.Set(376.6);
    epsilonF.Set(32.4);
    bPrime.Set(0.000178);
    cPrime.Set(-0.767);
}

} // namespace

// Samples the life curve at doubling lives 1, 2, 4 and so on, which spaces the points evenly on a
// logarithmic life axis. A curve that stays positive gives 30 points, the last at 2^29 =
// 536870912, since 2^30 is past the limit of 1e9.
List<Pair<double, double>> LifeCurvePoints(double a, double b, double c, double d)
{
    List<Pair<double, double>> points;
    double n = 1.0;
    double y = 0.0;
    // The test comes after the append, so there is at least one point, at n = 1 with y = a + c. A
    // first value that is zero, negative or not a number is still kept as the last point, and the
    // curve ends there.
    do {
        y = a * std::pow(n, b) + c * std::pow(n, d);
        points.Append({n, y});
        n *= 2.0;
    } while (n < 1e9 && y > 0.0);
    return points;
}

FXDEFMAP(NucleationCriterionPanel) NucleationCriterionPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, NucleationCriterionPanel::ID_WRITE, NucleationCriterionPanel::onCmdWrite),
    FXMAPFUNC(SEL_COMMAND, NucleationCriterionPanel::ID_READ, NucleationCriterionPanel::onCmdRead),
    FXMAPFUNC(SEL_COMMAND, NucleationCriterionPanel::ID_PLOT, NucleationCriterionPanel::onCmdPlot),
    FXMAPFUNC(SEL_COMMAND, NucleationCriterionPanel::ID_UPDATE, NucleationCriterionPanel::onCmdUpdate),
};

// The derived panels pass no map of their own, so their button messages are found in this one. A
// new command needs its entry here to work in all five.
FXIMPLEMENT(NucleationCriterionPanel, Z3DWizardPanel, NucleationCriterionPanelMap,
            ARRAYNUMBER(NucleationCriterionPanelMap))

NucleationCriterionPanel::NucleationCriterionPanel(FXComposite* parent, Z3DWizard* owner,
                                                   ZTools::FrettingLifeData* life, const Texts& texts)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), lifeData(life), texts(texts)
{
}

NucleationCriterionPanel::~NucleationCriterionPanel()
{
    // The bound widgets observe the panel's own values: they go first.
    DeleteChildren(this);
}

// Must run before the other building steps. It sets outer, the column to which BuildChoices later
// adds the plot button and choices, and returns the row on top of that column, where the groups
// stand side by side.
FXComposite* NucleationCriterionPanel::BuildFrame(const char* title)
{
    auto* box = new FXGroupBox(this, UiLabel(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X |
                                                         LAYOUT_FILL_Y);
    outer = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    return new FXHorizontalFrame(outer, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

FXComposite* NucleationCriterionPanel::AddGroup(FXComposite* row)
{
    auto* group = new FXGroupBox(row, FXString(), FXuint(FRAME_GROOVE) | LAYOUT_FILL_Y);
    return new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
}

FXMatrix* NucleationCriterionPanel::AddGrid(FXComposite* group)
{
    // By columns with a count of two, the matrix fills row by row: first child label, second child
    // field. Whatever is added to the grid must therefore come in pairs.
    return new FXMatrix(group, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
}

// Adds exactly two children to the grid, the label and one cell, to keep its columns in step. The
// field is bound to the given value, which must outlive it; the destructor deletes the widgets
// first for that reason.
Z3DFloatFieldObs* NucleationCriterionPanel::AddField(FXMatrix* grid, const char* label, ObsValue<double>* value,
                                                     int width, const char* after)
{
    new Z3DEquation(grid, label, nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_RIGHT | LAYOUT_CENTER_Y);
    FXComposite* cell = grid;
    // A trailing text would be a third child and push each later label into the field column, so
    // field and text share one frame as a single cell.
    if (after)
        cell = new FXHorizontalFrame(grid, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* field = new Z3DFloatFieldObs(value, cell, width, nullptr, 0,
                                       FXuint(TEXTFIELD_REAL) | JUSTIFY_LEFT | FRAME_SUNKEN | FRAME_THICK);
    if (after)
        new FXLabel(cell, UiLabel(after), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    return field;
}

void NucleationCriterionPanel::AddNote(FXComposite* group, const char* note)
{
    new Z3DTextAndEqn(group, UiLabel(note));
}

void NucleationCriterionPanel::AddUpdateButton(FXComposite* parent)
{
    // The pointer is kept so that OnChange can disable the button while fitted terms are in use.
    // Panels without derived coefficients do not call this, and OnChange tests the pointer before
    // using it.
    updateButton = new FXButton(parent, UiLabel(" Update (a-d)"), nullptr, this, ID_UPDATE);
}

// Sets up what OnEnter and OnChange work on, the curve-fit button and the four coefficient fields,
// so it has to run before ObserveTerms.
void NucleationCriterionPanel::BuildLifeGroup(FXComposite* row, const char* lifeRelation)
{
    FXComposite* group = AddGroup(row);
    new Z3DEquation(group, lifeRelation);
    auto* choice = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(choice, UiLabel("Terms:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DRadioButtonObs(&terms, USER_DEFINED, choice, UiLabel("user-defined"));
    curveFitButton = new Z3DRadioButtonObs(&terms, CURVE_FIT, choice, UiLabel("curve-fit"));
    FXMatrix* grid = AddGrid(group);
    // The fields are collected so that OnChange can lock or unlock all four together. The
    // constants' fields are not in this list and stay editable with either choice of terms.
    coefficientFields.Append(AddField(grid, R"($a \colon \ $)", &a, kCoefficientWidth));
    coefficientFields.Append(AddField(grid, R"($b \colon \ $)", &b, kCoefficientWidth));
    coefficientFields.Append(AddField(grid, R"($c \colon \ $)", &c, kCoefficientWidth));
    coefficientFields.Append(AddField(grid, R"($d \colon \ $)", &d, kCoefficientWidth));
    auto* buttons = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(buttons, UiLabel("Write"), nullptr, this, ID_WRITE);
    new FXButton(buttons, UiLabel("Read"), nullptr, this, ID_READ);
}

// Adds to the outer column beneath the row of groups, so it is called last in the layout. The
// averaging value and the residual flag belong to the caller, not to the panel; the radio values
// 0, 1 and 2 are what SuccessorIndex later compares in the wizard's record.
void NucleationCriterionPanel::BuildChoices(const char* plotLabel, const char* evaluationTitle, bool averaged,
                                            ObsValue<int>* doAveraging, ObsValue<bool>* addResidual)
{
    new FXButton(outer, UiLabel(plotLabel), nullptr, this, ID_PLOT, FXuint(BUTTON_NORMAL) | LAYOUT_LEFT);
    auto* evaluation = new FXGroupBox(outer, UiLabel(evaluationTitle),
                                      FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* radios = new FXHorizontalFrame(evaluation, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DRadioButtonObs(doAveraging, 0, radios, UiLabel("node"));
    new Z3DRadioButtonObs(doAveraging, 1, radios, UiLabel("element centroid"));
    // Without this button the user cannot pick value 2 on the page, as for the Ruiz-Chen
    // criterion.
    if (averaged)
        new Z3DRadioButtonObs(doAveraging, 2, radios, UiLabel("averaged at node"));
    // A null flag means the criterion offers no residual stress, and the whole group is left out.
    if (!addResidual)
        return;
    auto* residual = new FXGroupBox(outer, UiLabel("Surface treatment residual:"),
                                    FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new Z3DCheckButtonObs(addResidual, residual, UiLabel("Add residual stress"));
}

// Called once the widgets exist, because OnChange reaches for the coefficient fields and the
// curve-fit button.
void NucleationCriterionPanel::ObserveTerms()
{
    terms.AddObserver(this, 0);
}

void NucleationCriterionPanel::SetDefaults(double aValue, double bValue, double cValue, double dValue)
{
    // The terms go first, so the coefficients that follow are set as user-defined values and not
    // under a fit.
    terms.Set(USER_DEFINED);
    a.Set(aValue);
    b.Set(bValue);
    c.Set(cValue);
    d.Set(dValue);
}

// Checked on each entry to the page and not just once in the constructor, since the life data is
// held by pointer and may hold another fit by the time the user comes to this page.
void NucleationCriterionPanel::OnEnter()
{
    if (HoldsTwoTermPowerLaw(lifeData))
        curveFitButton->enable();
    else
        curveFitButton->disable();
}

// Picks the following page by index: 1 when residual stress is to be added, 2 when results are
// averaged at the node, 0 otherwise. Residual stress is tested first, so with the flag on and
// do_averaging at 2 the answer is 1.
int NucleationCriterionPanel::SuccessorIndex()
{
    const Z3DDataMixin::Item& residual = wizard->Get("add_residual");
    // The record's entry is read as a flag only if it has one of the two boolean kinds; with
    // another kind it counts as off. This matters for a criterion that has no residual choice.
    const bool flag = residual.type == Z3DDataMixin::TYPE_BOOL || residual.type == Z3DDataMixin::TYPE_OBS_BOOL;
    if (flag && wizard->GetBool("add_residual"))
        return 1;
    if (wizard->GetInt("do_averaging") == 2)
        return 2;
    return 0;
}

// Follows the choice of terms. User-defined terms unlock the coefficients and the update button;
// curve-fit copies the life data's coefficients and locks them, so that what is shown stays equal
// to the fit. A fit that does not suit is refused and the choice goes back.
void NucleationCriterionPanel::OnChange(int value, int)
{
    if (value != CURVE_FIT) {
        for (Z3DFloatFieldObs* field : coefficientFields)
            field->setEditable(TRUE);
        if (updateButton)
            updateButton->enable();
        return;
    }
    // The count is tested along with the form, because the button is enabled by form alone and
    // four entries are read below.
    if (HoldsTwoTermPowerLaw(lifeData) && lifeData->coefficients.Count() == 4) {
        a.Set(lifeData->coefficients[0]);
        b.Set(lifeData->coefficients[1]);
        c.Set(lifeData->coefficients[2]);
        d.Set(lifeData->coefficients[3]);
        for (Z3DFloatFieldObs* field : coefficientFields)
            field->setEditable(FALSE);
        // An update would overwrite the fitted a to d with values derived from the strain-life
        // constants.
        if (updateButton)
            updateButton->disable();
        return;
    }
    ShowInfoBox(this, String(UiText("Set coefficients")), String(UiText(texts.notFourTerm)));
    // The choice returns to user-defined before the button is disabled, so the panel is not left
    // on an option that the user can no longer press. The coefficients keep their former values.
    terms.Set(USER_DEFINED);
    curveFitButton->disable();
}

// Keys here are the short parameter names, for instance "w" where the file says "w_exponent:". The
// dictionary is not cleared, so entries under other keys stay.
void NucleationCriterionPanel::GetParams(ZTools::Dict<String, double>& params) const
{
    params.Set(String("a"), a.value);
    params.Set(String("b"), b.value);
    params.Set(String("c"), c.value);
    params.Set(String("d"), d.value);
    for (const Constant& constant : constants)
        params.Set(String(constant.paramKey), constant.value->value);
}

// The keywords are a to d followed by the constants in their registered order. FileValues lists
// its numbers in the same order and ReadParams maps indices back by it, so the three must be
// changed together.
CriterionFileFormat NucleationCriterionPanel::FileFormat() const
{
    CriterionFileFormat format;
    format.section = String(texts.section);
    for (const char* keyword : {"a:", "b:", "c:", "d:"})
        format.keywords.Append(String(keyword));
    for (const Constant& constant : constants)
        format.keywords.Append(String(constant.fileKey));
    return format;
}

List<double> NucleationCriterionPanel::FileValues() const
{
    // Position k here belongs to keyword k of FileFormat; for the critical shear stress panel,
    // positions 4 and 5 are the shear modulus and the exponent m.
    List<double> values{a.value, b.value, c.value, d.value};
    for (const Constant& constant : constants)
        values.Append(constant.value->value);
    return values;
}

bool NucleationCriterionPanel::ReadParams(std::istream& in)
{
    ObsValue<double>* coefficients[] = {&a, &b, &c, &d};
    CriterionParamTarget target;
    target.setTerms = [this](int value) { terms.Set(value); };
    target.setValue = [&](int keyword, double value) {
        // The first four keyword indices are the coefficients and the rest are shifted by four
        // into the constants. In the equivalent stress panel, index 5 is constants[1], which is
        // alpha. The values are set through the observed objects, so the bound fields follow.
        if (keyword < 4)
            coefficients[keyword]->Set(value);
        else
            constants[keyword - 4].value->Set(value);
    };
    return ReadCriterionParams(in, FileFormat(), target);
}

long NucleationCriterionPanel::onCmdWrite(FXObject*, FXSelector, void*)
{
    SaveFileStream out;
    String fileName;
    // A dialog that yields no file ends the command quietly; returning 1 tells the toolkit that
    // the message was handled.
    if (!AskSaveFile(this, List<String>{String("txt")}, List<String>{String(UiText(texts.fileTypeName))}, out,
                     fileName))
        return 1;
    const bool written = WriteCriterionParams(out, FileFormat(), terms.value, FileValues());
    // The stream is closed before it is tested, because buffered data may only reach the disk on
    // closing and a full disk would show up just then.
    out.close();
    if (!written || out.fail())
        ShowWriteError(this, fileName);
    return 1;
}

long NucleationCriterionPanel::onCmdRead(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("txt"), String(".txt"), in, fileName, String(UiText("Locate file"))))
        return 1;
    ReadParams(in);
    return 1;
}

long NucleationCriterionPanel::onCmdPlot(FXObject*, FXSelector, void*)
{
    // The curve is drawn from the present coefficients, typed or fitted. Edited strain-life
    // constants show in it only after an update has carried them into a to d.
    ShowPlotWindow(getApp(), LifeCurvePoints(a.value, b.value, c.value, d.value), String("$N_i$"),
                   String(texts.yAxis), String(UiText(texts.legend)), true, false);
    return 1;
}

long NucleationCriterionPanel::onCmdUpdate(FXObject*, FXSelector, void*)
{
    // The call is virtual: the two criteria with strain-life constants override it with their own
    // derivation, and they are also the ones that add the button.
    UpdateCoefficients();
    return 1;
}

// ---------------------------------------------------------------- the five criteria

FXIMPLEMENT(EquivalentStressPanel, NucleationCriterionPanel, nullptr, 0)

EquivalentStressPanel::EquivalentStressPanel(FXComposite* parent, Z3DWizard* wizard,
                                             ZTools::FrettingLifeData* lifeData, ObsValue<int>* doAveraging,
                                             ObsValue<bool>* addResidual)
    : NucleationCriterionPanel(parent, wizard, lifeData,
                               {"FRETTING_SEQ_PARAMS", "SEQ data", R"($\sigma_{\rm eq}$)", "Equivalent Stress Model",
                                "Can only set values from 4-term power law."})
{
    // Each entry ties a value to its file keyword and its parameter name. The order sets the
    // layout of the file, not of the page, where alpha comes first and w last.
    constants = {{&w_exponent, "w_exponent:", "w"}, {&alpha, "alpha:", "alpha"}, {&fs1, "fs1:", "fs1"}};
    FXComposite* row = BuildFrame("Equivalent stress model:");
    BuildLifeGroup(row, R"($\sigma_{\rm eq} = aN_i^b + cN_i^d$)");
    FXComposite* model = AddGroup(row);
    new Z3DEquation(model, R"($\sigma_{\rm eq} = (F_{s2}/F_{s1})^{1/\alpha} \ \sigma_{\rm eff,max})");
    new Z3DEquation(model, R"($\sigma_{\rm eff} = 0.5 (\Delta \sigma_{\rm psu})^w \ (\sigma_{\rm max})^{1-w})");
    new Z3DEquation(model, R"($F_{s2} = \sigma_{\rm eff} / \sigma_{\rm eff,max} \ \Delta A$)");
    FXMatrix* grid = AddGrid(model);
    AddField(grid, R"($\alpha \colon \ $)", &alpha, kConstantWidth);
    AddField(grid, R"($F_{s1} \colon \ $)", &fs1, kConstantWidth);
    AddField(grid, R"($w \colon \ $)", &w_exponent, kConstantWidth);
    AddNote(model, R"($\Delta \sigma_{\rm psu}, \ \sigma_{\rm max},$ and $\Delta A$ from FE results)");
    BuildChoices(" Plot Ni vs Seq ", "Compute stress at:", true, doAveraging, addResidual);

    ObserveTerms();
    // At one cycle these give 52476 + 450.85 = 52926.85. The first term falls off much faster, so
    // at the last plotted life of 2^29 the second carries nearly all of the remaining 220 or so.
    SetDefaults(52476, -0.6471, 450.85, -0.03582);
    w_exponent.Set(0.43);
    alpha.Set(35);
    fs1.Set(-0.161);
}

FXIMPLEMENT(CriticalShearStressPanel, NucleationCriterionPanel, nullptr, 0)

CriticalShearStressPanel::CriticalShearStressPanel(FXComposite* parent, Z3DWizard* wizard,
                                                   ZTools::FrettingLifeData* lifeData, ObsValue<int>* doAveraging,
                                                   ObsValue<bool>* addResidual)
    : NucleationCriterionPanel(parent, wizard, lifeData,
                               {"FRETTING_TCRIT_PARAMS", "Tcrit data", R"($T_{\rm crit}$)",
                                "Critical Shear Stress Model", "Can only set values from 4-term power law."})
{
    // With two constants the parameter file has six keywords, a to d and these.
    constants = {{&shear_modulus, "shear_modulus:", "G"}, {&m_exponent, "m_exponent:", "m"}};
    FXComposite* row = BuildFrame("Critical shear stress model:");
    BuildLifeGroup(row, R"($\tau_{\rm crit} = aN_i^b + cN_i^d$)");
    FXComposite* model = AddGroup(row);
    new Z3DEquation(model, R"($\tau_{\rm crit} = (1+\sigma_{yy}/\sigma_{xx}) \ \ \tau_{\rm max}/(G(1-R_{\tau})^m)$)");
    FXMatrix* grid = AddGrid(model);
    AddField(grid, R"($G \colon \ $)", &shear_modulus, kConstantWidth, " (shear modulus)");
    AddField(grid, R"($m \colon \ $)", &m_exponent, kConstantWidth);
    AddNote(model, R"($\sigma_{yy}, \ \sigma_{xx}, \ \tau_{\rm max},$ and $\ R_{\tau}$ from FE results)");
    BuildChoices(" Plot Ni vs Tcrit ", "Compute stress at:", true, doAveraging, addResidual);

    ObserveTerms();
    SetDefaults(6.46, -0.686, 0.00465, 0.0122);
    shear_modulus.Set(46982);
    m_exponent.Set(0.45);
}

FXIMPLEMENT(SmithWatsonTopperPanel, NucleationCriterionPanel, nullptr, 0)

SmithWatsonTopperPanel::SmithWatsonTopperPanel(FXComposite* parent, Z3DWizard* wizard,
                                               ZTools::FrettingLifeData* lifeData, ObsValue<int>* doAveraging,
                                               ObsValue<bool>* addResidual)
    : NucleationCriterionPanel(parent, wizard, lifeData,
                               {"FRETTING_SWT_PARAMS", "SWT data", R"($\Gamma_{\rm SWT})", "Smith-Watson-Topper Model",
                                "Can only set values from 4-term power law."})
{
    // These five constants are both stored in the file and used to derive a to d. The file holds
    // the coefficients as well, so values typed over the derived ones are written as they stand.
    constants = {{&elastic_modulus, "elastic_modulus:", "E"},
                 {&sigma_f_prime, "sigma_f_prime:", "sf"},
                 {&epsilon_f_prime, "epsilon_f_prime:", "ef"},
                 {&b_prime, "b_prime:", "B"},
                 {&c_prime, "c_prime:", "C"}};
    FXComposite* row = BuildFrame("Smith-Watson-Topper model:");
    BuildLifeGroup(row, R"($\Gamma_{\rm swt} = aN_i^b + cN_i^d$)");
    FXComposite* model = AddGroup(row);
    new Z3DEquation(model, R"($$\Gamma_{\rm swt} = \sigma_{\rm max} \ \frac{\Delta \varepsilon}{2} = )"
                           R"(\frac{\sigma_f^2}{E} (2N_f)^{2B} +\sigma_f \varepsilon_f (2N_f)^{B+C}$$)");
    FXMatrix* grid = AddGrid(model);
    AddField(grid, R"($E \colon \ $)", &elastic_modulus, kConstantWidth, " (elastic modulus)");
    AddField(grid, R"($\sigma_f \colon \ $)", &sigma_f_prime, kConstantWidth);
    AddField(grid, R"($\varepsilon_f \colon \ $)", &epsilon_f_prime, kConstantWidth);
    AddField(grid, R"($B \colon \ )", &b_prime, kConstantWidth);
    AddField(grid, R"($C \colon \ )", &c_prime, kConstantWidth);
    auto* updateRow = new FXHorizontalFrame(model, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    AddUpdateButton(updateRow);
    AddNote(updateRow, R"($\sigma_{max}$ and $\Delta \varepsilon$ from FE results)");
    BuildChoices(" Plot Ni vs SWT ", "Compute stress and strain at:", true, doAveraging, addResidual);

    ObserveTerms();
    // SetDefaults is not used here, because this criterion has no fixed coefficients: the
    // constants are set first, then a to d are derived from them. In the reverse order the
    // derivation would work on values not yet set.
    terms.Set(USER_DEFINED);
    SetSwtDefaults(elastic_modulus, sigma_f_prime, epsilon_f_prime, b_prime, c_prime);
    UpdateCoefficients();
}

// Runs at construction and on the update button, not while a constant is being typed. It replaces
// a to d whatever they held, including values typed by hand.
void SmithWatsonTopperPanel::UpdateCoefficients()
{
    SetSwtCoefficients(a, b, c, d, elastic_modulus.value, sigma_f_prime.value, epsilon_f_prime.value, b_prime.value,
                       c_prime.value);
}

FXIMPLEMENT(RuizPanel, NucleationCriterionPanel, nullptr, 0)

RuizPanel::RuizPanel(FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
                     ObsValue<int>* doAveraging)
    : NucleationCriterionPanel(parent, wizard, lifeData,
                               {"FRETTING_RUIZ_CHEN_PARAMS", "Ruiz-Chen data", R"($\kappa_2$)", "Ruiz-Chen Model",
                                "Can only set values from 4-term power law."})
{
    FXComposite* row = BuildFrame("Ruiz-Chen model:");
    // This criterion registers no constants, so its file and its parameters consist of a to d
    // alone, and there is no update button to derive them.
    BuildLifeGroup(row, R"($\kappa_2 = aN_i^b + cN_i^d$)");
    FXComposite* model = AddGroup(row);
    new Z3DEquation(model, R"($\kappa_2 = \sigma_t \ \tau \ \delta$)");
    AddNote(model, R"($\sigma_t, \ \tau,$ and $\delta$ from FE results)");
    // Neither nodal averaging nor residual stress is offered: the third radio button is left out
    // and the null flag drops the residual group.
    BuildChoices(" Plot Ni vs Ruiz-Chen ", "Compute data at:", false, doAveraging, nullptr);

    ObserveTerms();
    // The curve starts at 10 + 0.1 = 10.1 for one cycle and falls slowly, both exponents being
    // negative.
    SetDefaults(10, -0.1, 0.1, -0.01);
}

FXIMPLEMENT(ModifiedSWTPanel, NucleationCriterionPanel, nullptr, 0)

ModifiedSWTPanel::ModifiedSWTPanel(FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData,
                                   ObsValue<int>* doAveraging, ObsValue<bool>* addResidual)
    : NucleationCriterionPanel(parent, wizard, lifeData,
                               {"FRETTING_MSWT_PARAMS", "SWT data", R"($m \Gamma_{\rm SWT}$)", "Modified SWT Model",
                                "Can only set values from 4-term power law"})
{
    // The first five entries are the strain-life constants in the same order and with the same
    // keys as in the plain SWT panel; the four of the fretting damage factor follow them, at
    // keyword indices 9 to 12.
    constants = {{&elastic_modulus, "elastic_modulus:", "E"},   {&sigma_f_prime, "sigma_f_prime:", "sf"},
                 {&epsilon_f_prime, "epsilon_f_prime:", "ef"},  {&b_prime, "b_prime:", "B"},
                 {&c_prime, "c_prime:", "C"},                   {&tau_delta_thresh, "tau_delta_thresh:", "td_th"},
                 {&tau_delta_C, "tau_delta_C:", "td_C"},        {&tau_delta_m, "tau_delta_m:", "td_m"},
                 {&tau_delta_n, "tau_delta_n:", "td_n"}};
    FXComposite* row = BuildFrame("Modified SWT model:");
    BuildLifeGroup(row, R"($m \Gamma_{\rm swt} = aN_i^b + cN_i^d$)");

    FXComposite* damage = AddGroup(row);
    new Z3DEquation(damage, R"($$m \Gamma_{\rm swt} = \sigma_{\rm max}\frac{\Delta \varepsilon}{2} D_{\rm fret}$$)");
    new Z3DEquation(damage, R"($$D_{\rm fret} = (1 + C \tau \delta)^{m} \langle 1 - )"
                            R"(\frac{\tau \delta}{(\tau \delta)_{\rm th}} \rangle^n$$)");
    FXMatrix* damageGrid = AddGrid(damage);
    // The labels C and m stand for the damage factor's own constants here. The C in the strain
    // group below is c_prime, a different value, and the parameter names "td_C" and "C" keep the
    // two apart.
    AddField(damageGrid, R"($C \colon \ $)", &tau_delta_C, kDamageWidth);
    AddField(damageGrid, R"($m \colon \ $)", &tau_delta_m, kDamageWidth);
    AddField(damageGrid, R"($n \colon \ $)", &tau_delta_n, kDamageWidth);
    AddField(damageGrid, R"($(\tau \delta )_{th} \colon \ $)", &tau_delta_thresh, kDamageWidth);
    AddNote(damage, R"($\sigma_{\rm max}, \ \Delta \varepsilon, \ \tau ,$ and $\delta$ from FE results)");

    FXComposite* strain = AddGroup(row);
    new Z3DEquation(strain, R"($$\sigma_{\rm max} \frac{\Delta \varepsilon}{2} = \frac{\sigma_f^2}{E} (2N_f)^{2B}+ )"
                            R"(\sigma_f \varepsilon_f (2N_f)^{B+C}$$)");
    FXMatrix* strainGrid = AddGrid(strain);
    AddField(strainGrid, R"($E \colon \ $)", &elastic_modulus, kConstantWidth);
    AddField(strainGrid, R"($\sigma_f \colon \ $)", &sigma_f_prime, kConstantWidth);
    AddField(strainGrid, R"($\varepsilon_f \colon \ $)", &epsilon_f_prime, kConstantWidth);
    AddField(strainGrid, R"($B \colon \ $)", &b_prime, kConstantWidth);
    AddField(strainGrid, R"($C \colon \ $)", &c_prime, kConstantWidth);
    AddUpdateButton(strain);
    BuildChoices(" Plot Ni vs mSWT ", "Compute stress and strain at:", true, doAveraging, addResidual);

    ObserveTerms();
    terms.Set(USER_DEFINED);
    SetSwtDefaults(elastic_modulus, sigma_f_prime, epsilon_f_prime, b_prime, c_prime);
    // Only the strain-life constants have to be set by now. The damage constants below do not
    // enter a to d, so they may follow, and changing them calls for no update.
    UpdateCoefficients();
    tau_delta_thresh.Set(1.36);
    tau_delta_C.Set(1);
    tau_delta_m.Set(3.7);
    tau_delta_n.Set(0.25);
}

// The derivation is the same as for the plain SWT criterion; the damage factor has no part in the
// coefficients.
void ModifiedSWTPanel::UpdateCoefficients()
{
    SetSwtCoefficients(a, b, c, d, elastic_modulus.value, sigma_f_prime.value, epsilon_f_prime.value, b_prime.value,
                       c_prime.value);
}
