#pragma once
// What the model-file wizard tests share: the application the wizards see
// and the pages of a page-dialog wizard as a user meets them.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/Wizard.h"
#include "gui/framework/Zorva3DObjectBase.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ModelFileTesting {

/// The application as the wizards see it: every solver, a core, and the
/// error messages it was asked to show.
class WizardTestApp : public Zorva3DObjectBase {
public:
    explicit WizardTestApp(ZCore::Z3DCore* core) : Zorva3DObjectBase(core) { availableSolvers = 2 | 4 | 8 | 16 | 32; }
    void ReportError(const ZTools::String& message) override { errors.push_back(message.CStr()); }
    std::vector<std::string> errors;
};

inline std::string ModalTitle(FX::FXWindow* modal)
{
    return static_cast<FX::FXTopWindow*>(modal)->getTitle().text();
}

inline Z3DWizardDBox* PageOf(FX::FXWindow* modal)
{
    return dynamic_cast<Z3DWizardDBox*>(modal);
}

template <class Panel>
Panel* PagePanel(FX::FXWindow* modal)
{
    Z3DWizardDBox* page = PageOf(modal);
    return page ? dynamic_cast<Panel*>(page->container->getFirst()) : nullptr;
}

/// The check button of a bool, searched under the window.
inline Z3DCheckButtonObs* CheckOf(FX::FXWindow* window, const ZTools::ObsValue<bool>* value)
{
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* check = dynamic_cast<Z3DCheckButtonObs*>(child); check && check->value == value)
            return check;
        if (Z3DCheckButtonObs* found = CheckOf(child, value))
            return found;
    }
    return nullptr;
}

inline void PressNext(FX::FXWindow* modal)
{
    Z3DWizardDBox* page = PageOf(modal);
    ASSERT_NE(page, nullptr) << ModalTitle(modal);
    AnalysisTesting::Press(page->nextButton);
}

inline void PressId(FX::FXWindow* modal, FX::FXSelector id)
{
    modal->handle(modal, FXSEL(FX::SEL_COMMAND, id), nullptr);
}

} // namespace ModelFileTesting
