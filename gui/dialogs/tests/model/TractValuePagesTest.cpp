/*
 * Tests the pages where a pressure distribution is typed in: which page follows them, and when the
 * polynomial page has enough input. Tests write to the fixture's variables or through the wizard's
 * record, and the pages react through the fields bound there. For the polynomial page the order
 * sets the number of table rows, and OnNext copies the texts into the coefficients while OnEnter
 * copies them back.
 */
#include "gui/dialogs/model/TractValuePages.h"

#include "gui/dialogs/tests/model/TractionPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using TractionTesting::Values;

namespace {
using TractionPages = TractionTesting::PageFixture;
} // namespace

TEST_F(TractionPages, DistributionPagesLeadToTemperatureOnlyForANewStepWithTemperatures)
{
    auto* constant = Make<ConstPressPanel>();
    auto* poly = Make<Polynomial1DPressPanel>();
    struct Case {
        int hasTemp;
        int loadStep;
        int successor;
    };
    // Successor 0 is the temperature page and 1 skips it. Only temperatures together with load
    // step -1, a new step, give 0; an existing step such as 2 skips the page even with
    // temperatures.
    for (const Case& c : {Case{1, -1, 0}, Case{0, -1, 1}, Case{1, 2, 1}, Case{0, 3, 1}}) {
        // The sum gives each case its own label: 9, -1, 12 and 3.
        SCOPED_TRACE(c.hasTemp * 10 + c.loadStep);
        hasTemp = c.hasTemp;
        loadStep = c.loadStep;
        EXPECT_EQ(constant->SuccessorIndex(), c.successor);
        EXPECT_EQ(poly->SuccessorIndex(), c.successor);
    }
    // A negative pressure is kept as typed.
    wizard->SetDouble(String("press_value"), -12.5);
    EXPECT_DOUBLE_EQ(constant->pressure.value, -12.5);
}

TEST_F(TractionPages, PolynomialPageNeedsBothDirectionsAndEveryCoefficient)
{
    auto* page = Make<Polynomial1DPressPanel>();
    auto rowTexts = [&] {
        std::vector<std::string> rows;
        for (int r = 0; r < page->table->getNumRows(); ++r)
            rows.push_back(page->table->getRowText(r).text());
        return rows;
    };
    // The default order is 3, and an order of n needs n + 1 rows, labelled 0 to n.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_FALSE(page->IsComplete());
    EXPECT_TRUE(page->forceWarning->shown());
    EXPECT_TRUE(page->variationWarning->shown());
    EXPECT_TRUE(page->tableWarning->shown());

    // One non-zero component is enough for each direction, and the two need not agree: z for the
    // force, x for the variation.
    page->forceZ.Set(1.0);
    page->variationX.Set(1.0);
    for (int r = 0; r < 4; ++r)
        page->table->setItemText(r, 0, FXString(String(r + 1).CStr()));
    EXPECT_TRUE(page->IsComplete());
    EXPECT_FALSE(page->forceWarning->shown());
    EXPECT_FALSE(page->tableWarning->shown());
    page->OnNext();
    EXPECT_EQ(Values(page->coefficients), (std::vector<double>{1, 2, 3, 4}));

    // A higher order keeps the typed rows and waits for the new ones.
    wizard->SetInt(String("poly_1D_poly_order"), 5);
    // Rows 4 and 5 are new and blank, which alone makes the page incomplete. Cutting the order to
    // 1 then leaves two filled rows, and it is complete again.
    ASSERT_EQ(page->table->getNumRows(), 6);
    EXPECT_STREQ(page->table->getItemText(3, 0).text(), "4");
    EXPECT_FALSE(page->IsComplete());
    wizard->SetInt(String("poly_1D_poly_order"), 1);
    ASSERT_EQ(page->table->getNumRows(), 2);
    EXPECT_STREQ(page->table->getItemText(1, 0).text(), "2");
    EXPECT_TRUE(page->IsComplete());
    wizard->SetInt(String("poly_1D_poly_order"), -1);
    EXPECT_EQ(page->table->getNumRows(), 0);
    EXPECT_FALSE(page->IsComplete());
    // An order past any use builds no table of that size and is refused.
    wizard->SetInt(String("poly_1D_poly_order"), 1000000000);
    // The table stops at 31 rows, orders 0 to 30. Filling them all does not help, since the order
    // itself is out of range.
    EXPECT_EQ(page->table->getNumRows(), 31);
    for (int r = 0; r < 31; ++r)
        page->table->setItemText(r, 0, "1");
    EXPECT_FALSE(page->IsComplete());
    EXPECT_TRUE(page->tableWarning->shown());

    // Entering shows the stored list cut to the order; uncommitted texts go.
    page->coefficients = List<double>{5, 6, 7, 8, 9};
    wizard->SetInt(String("poly_1D_poly_order"), 2);
    // This text is never committed by OnNext, so OnEnter replaces it with the stored 5. Order 2
    // shows three of the five stored values: 5, 6 and 7.
    page->table->setItemText(0, 0, "77");
    page->OnEnter();
    ASSERT_EQ(page->table->getNumRows(), 3);
    EXPECT_STREQ(page->table->getItemText(0, 0).text(), "5");
    EXPECT_STREQ(page->table->getItemText(2, 0).text(), "7");
}

