/*
 * Builds a wizard page whose fields write straight into the wizard's shared record, so there is no
 * separate step to load or store them. The exponent field and the equivalent K group are bound to
 * members of that record, while the load steps are kept by the LoadStepDisplay, which IsComplete
 * asks for its count. The record has to be valid when the page is built and must outlive it.
 */
#include "gui/dialogs/life/QuasiStaticPanel.h"

#include "gui/dialogs/life/LifePanel.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

using namespace FX;

FXIMPLEMENT(QuasiStaticPanel, Z3DWizardPanel, nullptr, 0)

QuasiStaticPanel::QuasiStaticPanel(FXComposite* parent, GrowthParamWizardData* data, bool allowCftSteps,
                                   int availableSolvers)
    : Z3DWizardPanel(parent), data(data), availableSolvers(availableSolvers)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    auto* power = new FXGroupBox(column, UiLabel("Power law growth parameter"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* powerRow = new FXHorizontalFrame(power, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // With n = 2, a point whose K is 1.5 times the median grows by 1.5 squared, or 2.25 times the
    // median growth; a point at the median grows by the median amount for every n.
    new Z3DEquation(powerRow, "$\\Delta a_i = \\Delta a_{\\rm median} \\left( K_i / K_{\\rm median} \\right)^n$");
    new FXFrame(powerRow, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
    new FXLabel(powerRow, "n:", nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* exponent = new Z3DFloatFieldObs(&data->quasiStaticN, powerRow, 8, nullptr, 0,
                                          FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    // The bound is set after the field is built, so the colour has to be refreshed for the value
    // already in the record.
    exponent->SetGreaterThan(0.0);
    exponent->UpdateColour();

    // Only addresses are collected here: the group's widgets read and change the record itself.
    const EquivalentKValues values{&data->equivType, &data->equivSign, &data->gammaII, &data->gammaIII};
    equivGroup = BuildEquivalentKGroup(column, values,
                                       "$K^{\\rm equiv} = \\sqrt{\\KI^2 +\\left( \\gamma_{\\rm II} \\KII \\right)^2 "
                                       "+\\left( \\gamma_{\\rm III} \\KIII \\right)^2}$",
                                       20, true);

    auto* steps = new FXGroupBox(column, UiLabel("FEM Load Steps"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The flag that offers CFT steps travels in the same word as the layout options. The 0u keeps
    // that word unsigned when the flag is left out.
    loadSteps = new LoadStepDisplay(&stepsChanged, availableSolvers, steps,
                                    FXuint(LAYOUT_FILL_X) | (allowCftSteps ? LOADSTEP_ADD_CFT : 0u));
}

QuasiStaticPanel::~QuasiStaticPanel()
{
    // The bound widgets and the group observe the wizard's record, which
    // outlives the page; the group goes first, then the widgets.
    equivGroup.reset();
    // The load step display holds the address of stepsChanged, a member of this page, so it too
    // has to go before the members do.
    DeleteChildren(this);
}

// Only the number of chosen steps counts; the exponent and the equivalent K choices do not enter
// into it.
bool QuasiStaticPanel::IsComplete()
{
    return loadSteps->Steps().items.Count() > 0;
}
