#pragma once
// What a user does in the growth rate model wizard to make a power-law
// time dependent model, for the tests that open the wizard from elsewhere.
#include "gui/dialogs/loads/GrowthModelWizard.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>
#include <vector>

namespace growth_model_wizard_test {

/// Schedules the answers to the wizard's pages: only the time dependent
/// model, "Power law", temperature independent, units and a value in every
/// cell, Finish. The page titles shown are appended to `titles`.
inline void AnswerPowerLawWizard(std::vector<std::string>& titles, const ZTools::Units& units)
{
    GuiTest::AnswerModal([&titles, units](FX::FXWindow* modal) {
        auto* select = static_cast<Z3DWizardDBox*>(modal);
        titles.push_back(select->getTitle().text());
        auto* wizard = dynamic_cast<GrowthModelWizard*>(select->wizard);
        ASSERT_NE(wizard, nullptr);
        wizard->data.makeTime.Set(true);
        GuiTest::AnswerModal([&titles, units](FX::FXWindow* time) {
            auto* timePage = static_cast<Z3DWizardDBox*>(time);
            titles.push_back(timePage->getTitle().text());
            GuiTest::AnswerModal([&titles, units](FX::FXWindow* temp) {
                auto* tempPage = static_cast<Z3DWizardDBox*>(temp);
                titles.push_back(tempPage->getTitle().text());
                GuiTest::AnswerModal([&titles, units](FX::FXWindow* edit) {
                    auto* editPage = static_cast<Z3DWizardDBox*>(edit);
                    titles.push_back(editPage->getTitle().text());
                    auto* editor = static_cast<GrowthModPanel*>(editPage->container->getFirst());
                    editor->units.Set(units);
                    for (int j = 0; j < editor->rateTable->getNumColumns(); ++j)
                        editor->rateTable->setItemText(0, j, j == 0 ? "1e-9" : "2");
                    // An incomplete page would keep the wizard open.
                    const bool complete = editor->IsComplete();
                    EXPECT_TRUE(complete);
                    growth_records::Press(complete ? editPage->nextButton : editPage->cancelButton);
                });
                growth_records::Press(tempPage->nextButton);
            });
            growth_records::Press(timePage->nextButton);
        });
        growth_records::Press(select->nextButton);
    });
}

} // namespace growth_model_wizard_test
