/*
 * Lets the user choose a Willenborg load interaction model and a yield stress, and carries both
 * between a caller and a set of observed values. The constructor binds the radio buttons and
 * number fields to those values, and enable groups tie the other widgets to the choice they belong
 * to. SetParams fills the values and through them the widgets, IsComplete judges the yield stress,
 * and GetParams reads the values back. The temperature table has no field of its own here: a
 * nested dialog edits a copy of it.
 */
#include "gui/dialogs/life/LoadSequenceOpts.h"

#include "gui/dialogs/life/TableFuncPanel.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "records/GrowthParams.h"

using namespace FX;
using ZTools::InterpFunc;
using ZTools::String;

namespace {

// The cast makes the first operand unsigned, so that flags from different FOX enumerations combine
// as plain integers and not as mixed enum types.
constexpr FXuint kGroupStyle = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X;
constexpr FXuint kFieldStyle = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

FXHorizontalFrame* Row(FXComposite* parent, FXuint options = 0)
{
    // The four zeros before the 20 remove the padding; the 20 is the horizontal spacing that keeps
    // two equations in one row apart.
    return new FXHorizontalFrame(parent, options, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0);
}

FXHorizontalFrame* TightRow(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void Gap(FXComposite* parent, int width)
{
    // An empty frame takes up room only because LAYOUT_FIX_WIDTH makes the layout honour the given
    // width; without it the spacer would shrink to its own default size.
    new FXFrame(parent, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, width, 0);
}

} // namespace

FXDEFMAP(LoadSequenceOpts) LoadSequenceOptsMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSequenceOpts::ID_EDIT_YIELD, LoadSequenceOpts::OnCmdEditYield),
};
FXIMPLEMENT(LoadSequenceOpts, Z3DDialogPanel, LoadSequenceOptsMap, ARRAYNUMBER(LoadSequenceOptsMap))

LoadSequenceOpts::LoadSequenceOpts(FXComposite* parent) : Z3DDialogPanel(parent, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    auto* model = new FXGroupBox(column, UiLabel("Willenborg model"), kGroupStyle, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* effective = Row(model);
    new Z3DEquation(effective, "$$K_{\\rm max}^{\\rm eff} = K_{\\rm max} - K_R$$");
    new Z3DEquation(effective, "$$K_{\\rm min}^{\\rm eff} = K_{\\rm min} - K_R$$");
    auto* reduction = Row(model);
    new Z3DEquation(reduction, "$$K_R = \\Phi \\left( K_{\\rm max}^{OL}\\sqrt{1 - \\frac{\\Delta a}{Z_{OL}}}- "
                               "K_{\\rm max} \\right)$$");
    new Z3DEquation(reduction, "$$Z_{OL} = \\frac{\\pi}{8} \\left(\\frac{K_{\\rm max}}{2.55 \\sigma_{ys}} "
                               "\\right)^2$$");

    new Z3DRadioButtonObs(&willenborgModel, 0, model, UiLabel("Generalized Willenborg"));
    new Z3DEquation(model, "$$\\Phi = \\left( 1 - \\frac{\\Delta K_{th}}{\\Delta K}\\right) / \\left( R_{SO} - 1 "
                           "\\right) $$",
                    nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    // The group watches the same value as the radio buttons, with 0 as its own choice, so the
    // shutoff ratio is open to input only under the generalized model. modifiedGroup does the same
    // for choice 1 and phi0.
    generalizedGroup = std::make_unique<Z3DEnableGroupObs>(&willenborgModel, 0, -1);
    auto* shutoffRow = TightRow(model);
    generalizedGroup->AddWidget(new Z3DEquation(shutoffRow, "$${\\rm Shutoff \\ ratio,} \\ R_{SO}: \\ $$"));
    generalizedGroup->AddWidget(new Z3DFloatFieldObs(&shutoffRatio, shutoffRow, 8, nullptr, 0, kFieldStyle));

    new Z3DRadioButtonObs(&willenborgModel, 1, model, UiLabel("Modified generalized Willenborg"));
    new Z3DEquation(model,
                    "$$ \\Phi = \\left\\{ \\matrix{2.523 \\Phi_0 / (1.0 + 3.5 (0.25-R_{UL})^{0.6})& {\\rm for} \\  "
                    "R_{UL} = K_{UL} / K_{OL} \\le 0.25\\cr 1.0 & {\\rm for} \\  R_{UL} = K_{UL} / K_{OL} > 0.25 "
                    "\\cr} \\right .$$",
                    nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    modifiedGroup = std::make_unique<Z3DEnableGroupObs>(&willenborgModel, 1, -1);
    auto* phiRow = TightRow(model);
    modifiedGroup->AddWidget(new Z3DEquation(phiRow, "$$\\Phi_0: \\ $$"));
    modifiedGroup->AddWidget(new Z3DFloatFieldObs(&phi0, phiRow, 8, nullptr, 0, kFieldStyle));

    auto* yield = new FXGroupBox(column, UiLabel("Yield stress"), kGroupStyle, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* yieldRow = TightRow(yield);
    new Z3DRadioButtonObs(&yieldMode, 0, yieldRow, UiLabel("Constant"));
    constantGroup = std::make_unique<Z3DEnableGroupObs>(&yieldMode, 0, -1);
    constantGroup->AddWidget(new Z3DEquation(yieldRow, "$$\\sigma_{ys}: \\ $$"));
    auto* constantField = new Z3DFloatFieldObs(&constantYield, yieldRow, 8, nullptr, 0, kFieldStyle);
    // The bound matches the test in IsComplete. The value starts at 0.0, which does not meet it,
    // so the colour is brought up to date once the bound is known.
    constantField->SetGreaterThan(0.0);
    constantField->UpdateColour();
    constantGroup->AddWidget(constantField);
    Gap(yieldRow, 20);
    new Z3DRadioButtonObs(&yieldMode, 1, yieldRow, UiLabel("Temperature dependent"));
    temperatureGroup = std::make_unique<Z3DEnableGroupObs>(&yieldMode, 1, -1);
    // The button sends ID_EDIT_YIELD to this panel, and the message map leads it to
    // OnCmdEditYield.
    editYieldButton = new FXButton(yieldRow, UiLabel("Set/Edit"), nullptr, this, ID_EDIT_YIELD,
                                   FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK);
    temperatureGroup->AddWidget(editYieldButton);
}

// The bound widgets go before the values they observe, the groups with the values.
LoadSequenceOpts::~LoadSequenceOpts()
{
    // Members are destroyed after this body and the base class later still. Left to the base
    // class, the children would outlive the values they are bound to.
    DeleteChildren(this);
}

// Each Set also notifies the bound widgets, so the enable groups take their state from here even
// when the choice stays the same.
void LoadSequenceOpts::SetParams(int sequenceAlgorithm, double shutoffValue, double phi0Value,
                                 const InterpFunc& yieldStress)
{
    willenborgModel.Set(sequenceAlgorithm == ZTools::GrowthParams::MOD_GEN_WILLENBORG ? 1 : 0);
    shutoffRatio.Set(shutoffValue);
    phi0.Set(phi0Value);
    const int count = yieldStress.Count();
    // A single point such as (20, 350) becomes the constant 350; no point at all gives 0, which
    // IsComplete does not accept.
    if (count < 2) {
        yieldMode.Set(0);
        constantYield.Set(count == 1 ? yieldStress.Points()[0].second : 0.0);
        return;
    }
    yieldTable = yieldStress.Points();
    yieldMode.Set(1);
}

// Both model parameters are handed back whichever model is chosen. A constant yield stress of 350
// leaves as the one point (1.0, 350), which SetParams turns into the constant 350 again, so the
// 1.0 carries no meaning as a temperature.
void LoadSequenceOpts::GetParams(int& sequenceAlgorithm, double& shutoffValue, double& phi0Value,
                                 InterpFunc& yieldStress)
{
    sequenceAlgorithm =
        willenborgModel.value == 1 ? ZTools::GrowthParams::MOD_GEN_WILLENBORG : ZTools::GrowthParams::GEN_WILLENBORG;
    shutoffValue = shutoffRatio.value;
    phi0Value = phi0.value;
    yieldStress.ClearPoints();
    if (yieldMode.value == 1) {
        for (const ZTools::UPair<double>& point : yieldTable)
            yieldStress.AppendPoint(point.first, point.second);
    } else {
        yieldStress.AppendPoint(1.0, constantYield.value);
    }
}

bool LoadSequenceOpts::IsComplete()
{
    // Only the chosen mode is judged: a table kept from an earlier edit does not make up for a
    // constant yield stress of 0.
    return yieldMode.value == 1 ? yieldTable.Count() > 0 : constantYield.value > 0.0;
}

// The box is a local object that owns the table panel, so the points have to be fetched before the
// handler returns. When the box is cancelled, yieldTable keeps its former points.
long LoadSequenceOpts::OnCmdEditYield(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Yield stress"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* table = new TableFuncPanel(box.container, String(UiText("Temperature")), String(UiText("Yield stress")));
    table->SetPoints(yieldTable);
    if (box.execute(PLACEMENT_CURSOR))
        yieldTable = table->GetPoints();
    return 1;
}
