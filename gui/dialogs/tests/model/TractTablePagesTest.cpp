/*
 * Drives the traction pages that hold a function, a table or a surface selection by calling their
 * wizard hooks directly, without running the wizard's modal loop. Make puts a page into the
 * fixture's wizard; a test then changes its widgets or stored data and asks IsComplete whether
 * Next would be allowed. OnEnter carries stored data into the widgets and OnNext carries it back,
 * so the order of these calls decides which side wins.
 */
#include "gui/dialogs/model/TractTablePages.h"

#include "gui/dialogs/materials/InterpFuncEditor.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/tests/model/BrickModels.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/TractionPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::FemModel;
using TractionTesting::Values;
namespace adt = AnalysisTesting;

namespace {
using TractionPages = TractionTesting::PageFixture;
} // namespace

TEST_F(TractionPages, RadialOffsetAlongTheAxisIsDisabled)
{
    auto* page = Make<Radial1DPressPanel>();
    struct Case {
        int axis;
        bool enabled[3];
    };
    // Axis 2 straight after axis 0 also shows that a disabled field comes back: offset 0 is off
    // for axis 0 and on again for axis 2.
    for (const Case& c : {Case{0, {false, true, true}}, Case{2, {true, true, false}}, Case{1, {true, false, true}}}) {
        SCOPED_TRACE(c.axis);
        page->axis.Set(c.axis);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(page->offsetFields[k]->isEnabled(), c.enabled[k]) << k;
    }
}

TEST_F(TractionPages, OneDimensionalPagesNeedADistanceOfZeroOrMore)
{
    auto* radial = Make<Radial1DPressPanel>();
    // Both distances, -2 and -1, lie below zero, so the function has nothing in the range the page
    // accepts.
    ZTools::InterpFunc negative;
    negative.AddPoint(-2.0, 5.0);
    negative.AddPoint(-1.0, 6.0);
    radial->editor->SetFunction(negative);
    EXPECT_FALSE(radial->IsComplete());

    // A stored function of three points is shown on entry and committed on Next.
    ZTools::InterpFunc preset;
    for (double x : {0.0, 1.0, 2.0})
        preset.AddPoint(x, 10.0 * x);
    radial->function = preset;
    radial->OnEnter();
    EXPECT_TRUE(radial->IsComplete());
    EXPECT_EQ(radial->editor->GetFunction().Points().Count(), 3);
    // A stored function without points leaves the editor as it is.
    radial->function = ZTools::InterpFunc();
    // The editor still shows the three preset points, so OnNext writes them over the empty
    // function. The last one is x = 2 with value 10 * 2 = 20.
    radial->OnEnter();
    radial->OnNext();
    EXPECT_EQ(radial->function.Points().Count(), 3);
    EXPECT_DOUBLE_EQ(radial->function.Points()[2].second, 20.0);

    auto* surface = Make<SurfTreatPanel>();
    surface->editor->SetFunction(negative);
    EXPECT_FALSE(surface->IsComplete());

    // A function of one negative distance stays one point on both pages:
    // nothing at distance 0 is made up that would enable Next.
    ZTools::InterpFunc single;
    single.AddPoint(-1.0, 5.0);
    for (Z3DInterpFunc* editor : {radial->editor, surface->editor}) {
        editor->SetFunction(single);
        EXPECT_EQ(editor->GetFunction().Points().Count(), 1);
        EXPECT_DOUBLE_EQ(editor->GetFunction().Points()[0].first, -1.0);
    }
    EXPECT_FALSE(radial->IsComplete());
    EXPECT_FALSE(surface->IsComplete());
    surface->function = preset;
    surface->OnEnter();
    EXPECT_TRUE(surface->IsComplete());
}

TEST_F(TractionPages, RadialTableIsReadFromACommaSeparatedFile)
{
    // The main window must exist before Make, which creates the page's dialog only then; the file
    // dialog opens over it.
    Show();
    auto* page = Make<Radial2DPressPanel>();
    EXPECT_FALSE(page->saveButton->isEnabled());
    EXPECT_FALSE(page->IsComplete());
    EXPECT_FALSE(page->saveButton->isEnabled());

    // The first row holds just the y values, with no corner cell. Later rows start with their x
    // value, so 0.5 is x and 10, 20, 30 belong to y = 0, 1, 2.
    const std::string path = adt::HomeFile("radial.csv", "0,1,2\n0.5,10,20,30\n");
    std::string patterns;
    // The answer has to be in place before the press, because the press opens a modal dialog.
    adt::AnswerFileDialog(path, nullptr, &patterns);
    adt::Press(page->readButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_NE(patterns.find("csv"), std::string::npos);
    EXPECT_TRUE(page->IsComplete());
    EXPECT_TRUE(page->saveButton->isEnabled());
    page->OnNext();

    ZTools::InterpTable table;
    page->GetTable(table);
    EXPECT_EQ(Values(table.xValues), std::vector<double>{0.5});
    EXPECT_EQ(Values(table.yValues), (std::vector<double>{0, 1, 2}));
    for (int j = 0; j < 3; ++j) {
        // Cells are keyed by x index, then y index, not by coordinates: {0, 2} is x = 0.5, y = 2
        // and holds 30.
        const double* value = table.zValues.Find(ZTools::UPair<int>{0, j});
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(*value, 10.0 * (j + 1));
    }
}

TEST_F(TractionPages, TreatedSurfacePageNeedsASelectionAndDropsItOnBack)
{
    FemModel model;
    BrickModels::TwoBricks(model, 0.0);
    auto* page = Make<SurfTreatSelectPanel>(Z3DView::ViewState(), &model);
    // Surface 0 is selected below, so the test stops here if the view built no surfaces.
    ASSERT_GT(page->view->Faces().SurfaceCount(), 0);
    EXPECT_FALSE(page->IsComplete());
    page->OnEnter();
    // Index -1 is the last page added, which is the one Make has just built.
    EXPECT_STREQ(wizard->pages[-1]->hintLabel->getText().text(), "Shift+Click to select surfaces");
    page->view->Faces().SetSurfaceSelected(0, true);
    EXPECT_TRUE(page->IsComplete());
    page->OnNext();
    EXPECT_STREQ(wizard->pages[-1]->hintLabel->getText().text(), "");
    // Going back clears the selection, so the page is incomplete again although nothing was
    // deselected by hand.
    page->OnBack();
    EXPECT_FALSE(page->IsComplete());
}

