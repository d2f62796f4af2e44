#pragma once
// The fixture of the crack-face traction page tests: each page in a bare
// step-by-step wizard whose record holds the fields the pages read, and
// small readers of what the pages show.
#include "femodel/FemModel.h"
#include "gui/dialogs/tests/model/ViewFixture.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TractionTesting {

inline std::vector<double> Values(const ZTools::List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

inline std::vector<std::string> ListBoxRows(FX::FXListBox* box)
{
    std::vector<std::string> rows;
    for (int k = 0; k < box->getNumItems(); ++k)
        rows.push_back(box->getItemText(k).text());
    return rows;
}

/// A model whose load-step list holds the given number of entries.
inline void WithLoadStepEntries(ZTools::FemModel& model, int entries)
{
    while (model.loadSteps.Count() < entries)
        model.AddLoadStep();
}

class PageFixture : public ModelTesting::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        wizard = std::make_unique<Z3DVsWizard>(window);
        wizard->Set(ZTools::String("has_temp"), {Z3DDataMixin::TYPE_INT, &hasTemp});
        wizard->Set(ZTools::String("load_step"), {Z3DDataMixin::TYPE_INT, &loadStep});
        wizard->Set(ZTools::String("tract_type"), {Z3DDataMixin::TYPE_INT, &tractType});
    }
    void TearDown() override
    {
        wizard.reset();
        ViewFixture::TearDown();
    }
    template <class Page, class... Args>
    Page* Make(Args&&... args)
    {
        auto* page = new Page(wizard->AddPage(), wizard.get(), std::forward<Args>(args)...);
        wizard->AddPanel(page, ZTools::String("page"), ZTools::String("page"), ZTools::String());
        // A page's own dialogs open over its page dialog, which exists once the main window does.
        if (window->id())
            wizard->pages[-1]->create();
        return page;
    }

    int hasTemp = 0;
    int loadStep = -1;
    int tractType = 1;
    std::unique_ptr<Z3DVsWizard> wizard;
};

} // namespace TractionTesting
