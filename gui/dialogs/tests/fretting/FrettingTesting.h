#pragma once
// The criterion pages hosted in a plain wizard that holds the two choices
// the nucleation wizard shares with them, with plain pages for their
// successors.
#include "growth/fretting/FrettingLifeData.h"
#include "gui/dialogs/fretting/NucleationCriterionPanels.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/framework/Wizard.h"
#include "gui/framework/testing/GuiTest.h"

#include <functional>

namespace fretting_testing {

class CriterionPages : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiTest::GuiFixture::SetUp();
        wizard = new Z3DWizard(window, "Fretting nucleation");
        wizard->Set("do_averaging", {Z3DDataMixin::TYPE_OBS_INT, &doAveraging});
        wizard->Set("add_residual", {Z3DDataMixin::TYPE_OBS_BOOL, &addResidual});
        const ZTools::List<ZTools::String> next{ZTools::String("Contour"), ZTools::String("SelectResidual"),
                                                ZTools::String("NucleationScale")};
        seq = new EquivalentStressPanel(wizard->switcher, wizard, &life, &doAveraging, &addResidual);
        wizard->AddPanel(seq, "EquivStress", next);
        gcrit = new CriticalShearStressPanel(wizard->switcher, wizard, &life, &doAveraging, &addResidual);
        wizard->AddPanel(gcrit, "CritShearStress", next);
        swt = new SmithWatsonTopperPanel(wizard->switcher, wizard, &life, &doAveraging, &addResidual);
        wizard->AddPanel(swt, "SmithWatsonTopper", next);
        ruiz = new RuizPanel(wizard->switcher, wizard, &life, &doAveraging);
        wizard->AddPanel(ruiz, "Ruiz-Chen", "NucleationScale");
        mswt = new ModifiedSWTPanel(wizard->switcher, wizard, &life, &doAveraging, &addResidual);
        wizard->AddPanel(mswt, "ModifiedSWT", next);
        for (const char* name : {"Contour", "SelectResidual", "NucleationScale"})
            wizard->AddPanel(new Z3DWizardPanel(wizard->switcher), name, "");
        doAveraging.Set(0);
        addResidual.Set(false);
    }
    void TearDown() override
    {
        delete wizard;
        GuiTest::GuiFixture::TearDown();
    }
    /// The five pages in the wizard's order.
    ZTools::List<NucleationCriterionPanel*> Pages() const { return {seq, gcrit, swt, ruiz, mswt}; }
    /// Runs the steps inside the wizard's modal loop, then cancels it.
    void Run(const std::function<void()>& steps)
    {
        GuiTest::AnswerModal([this, steps](FX::FXWindow*) {
            steps();
            wizard->handle(wizard, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr);
        });
        wizard->execute(FX::PLACEMENT_CURSOR);
    }
    /// The life data fitted with a x^b + c x^d.
    void FitTwoTermPowerLaw(const ZTools::List<double>& coefficients)
    {
        life.fitType = 1;
        life.fitId = 2;
        life.coefficients = coefficients;
    }

    ZTools::FrettingLifeData life;
    ZTools::ObsValue<int> doAveraging;
    ZTools::ObsValue<bool> addResidual;
    Z3DWizard* wizard = nullptr;
    EquivalentStressPanel* seq = nullptr;
    CriticalShearStressPanel* gcrit = nullptr;
    SmithWatsonTopperPanel* swt = nullptr;
    RuizPanel* ruiz = nullptr;
    ModifiedSWTPanel* mswt = nullptr;
};

} // namespace fretting_testing
