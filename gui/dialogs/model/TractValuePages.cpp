/*
 * Provides two pages that enter traction values and publish them in the wizard's record. The
 * pressure page is one bound field; the polynomial page combines nine bound vector components with
 * a coefficient table whose row count follows the order. Table texts are not bound to the record:
 * OnNext copies them into the coefficient list and OnEnter writes the list back into the table.
 * IsComplete checks the input and switches the warning icons, and both pages leave the choice of
 * successor to TractionRecord.
 */
#include "gui/dialogs/model/TractValuePages.h"

#include "base/String.h"
#include "gui/dialogs/model/TractionRecord.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsFields.h"
#include "gui/dialogs/model/TractionWidgets.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

#include <algorithm>

using namespace FX;
using ZTools::String;

namespace {

// The comparison is exact because the directions are divided by their length: a vector of 1e-6
// still has a direction, the zero vector has none.
bool IsZeroVector(double x, double y, double z)
{
    return x == 0.0 && y == 0.0 && z == 0.0;
}

// A polynomial of a higher order is no traction anyone measures, and a
// typed order in the millions would build a table of that many rows.
constexpr int kMaxPolynomialOrder = 30;

void ShowWarningIf(FXWindow* window, bool on)
{
    if (on)
        window->show();
    else
        window->hide();
}

} // namespace

// ---------------------------------------------------------------- constant pressure

FXIMPLEMENT(ConstPressPanel, Z3DWizardPanel, nullptr, 0)

ConstPressPanel::ConstPressPanel(FXComposite* parent, Z3DVsWizard* owner)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    FXGroupBox* group = TractionGroup(this, "Constant Crack Face Pressure");
    auto* row = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Pressure value "));
    TractionRealField(&pressure, row);
    new FXLabel(group, UiLabel("A positive value will open the crack."));
    wizard->Set(String("press_value"), {Z3DDataMixin::TYPE_OBS_DOUBLE, &pressure});
}

ConstPressPanel::~ConstPressPanel()
{
    // The pressure field is bound to a member that is destroyed after this body, so it is deleted
    // first.
    DeleteChildren(this);
}

int ConstPressPanel::SuccessorIndex()
{
    return TractionRecord::TemperatureSuccessor(*wizard);
}

// ---------------------------------------------------------------- polynomial

FXIMPLEMENT(Polynomial1DPressPanel, Z3DWizardPanel, nullptr, 0)

Polynomial1DPressPanel::Polynomial1DPressPanel(FXComposite* parent, Z3DVsWizard* owner)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    // The labels below take a plain pointer to this icon. The panel owns it, and the destructor
    // deletes the labels before the icon goes.
    warningIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
    FXGroupBox* group = TractionGroup(this, "1-D Polynomial Traction Distribution");
    new Z3DEquation(group, "${\\bf t} = \\frac{\\bf b}{\\left\\Vert {\\bf b} \\right\\Vert}"
                           "(a_0 + a_1u + a_2u^2 + ...)$");
    new Z3DEquation(group, "$u = \\frac{\\bf c}{\\left\\Vert {\\bf c} \\right\\Vert} \\cdot "
                           "\\left( {\\bf x} - {\\bf x_0} \\right)$");

    // Five columns: name, X, Y, Z and warning. Children fill the matrix in the order they are
    // made, so a row needs exactly five, and the blank labels stand in where a cell has no
    // content.
    auto* grid = new FXMatrix(group, 5, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(grid, "");
    for (const char* axis : {"X", "Y", "Z"})
        new FXLabel(grid, axis, nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    new FXLabel(grid, "");
    auto vectorRow = [&](const char* name, ZTools::ObsValue<double>& x, ZTools::ObsValue<double>& y,
                         ZTools::ObsValue<double>& z, FXLabel** warning) {
        new Z3DEquation(grid, name);
        TractionRealField(&x, grid);
        TractionRealField(&y, grid);
        TractionRealField(&z, grid);
        if (warning)
            *warning = new FXLabel(grid, "", warningIcon.get());
        else
            new FXLabel(grid, "");
    };
    vectorRow("$\\bf b$", forceX, forceY, forceZ, &forceWarning);
    vectorRow("$\\bf c$", variationX, variationY, variationZ, &variationWarning);
    // The origin may be zero, so its row has no warning.
    vectorRow("${\\bf x}_0$", originX, originY, originZ, nullptr);

    auto* orderRow = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(orderRow, UiLabel("Polynomial order:"));
    new Z3DIntFieldObs(&order, orderRow, 3, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT);
    auto* sunken = new FXVerticalFrame(orderRow, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    table = new FXTable(sunken, nullptr, 0, FXuint(TABLE_COL_SIZABLE) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->setScrollStyle(FXuint(HSCROLLER_NEVER) | VSCROLLER_NEVER);
    table->setRowHeaderWidth(30);
    tableWarning = new FXLabel(orderRow, "", warningIcon.get());

    // names and values are paired by position; a change in one array needs the same change in the
    // other.
    const String names[] = {"poly_1D_fd_x", "poly_1D_fd_y", "poly_1D_fd_z", "poly_1D_vd_x", "poly_1D_vd_y",
                            "poly_1D_vd_z", "poly_1D_orig_x", "poly_1D_orig_y", "poly_1D_orig_z"};
    ZTools::ObsValue<double>* values[] = {&forceX,     &forceY,     &forceZ,  &variationX, &variationY,
                                          &variationZ, &originX,    &originY, &originZ};
    for (int k = 0; k < 9; ++k)
        wizard->Set(names[k], {Z3DDataMixin::TYPE_OBS_DOUBLE, values[k]});
    wizard->Set(String("poly_1D_poly_order"), {Z3DDataMixin::TYPE_OBS_INT, &order});
    // The record sees the coefficients as of the last OnNext, not the texts being typed.
    wizard->Set(String("poly_1D_coeffs"), {Z3DDataMixin::TYPE_DOUBLE_LIST, &coefficients});

    // The table exists before the order's first change reaches it.
    RebuildTable();
    order.AddObserver(this, 0);
    order.Set(3);
}

Polynomial1DPressPanel::~Polynomial1DPressPanel()
{
    // The observer leaves before the table is deleted, since OnOrderChanged works on the table.
    order.RemoveObserver(this);
    DeleteChildren(this);
}

int Polynomial1DPressPanel::RowCount() const
{
    // An order n has n + 1 coefficients: order 3 gives 4 rows, order -1 gives 0, and order 100 is
    // cut to 31.
    return std::clamp(order.value + 1, 0, kMaxPolynomialOrder + 1);
}

void Polynomial1DPressPanel::RebuildTable()
{
    const int rows = RowCount();
    table->setTableSize(rows, 1);
    table->setColumnText(0, "a");
    for (int row = 0; row < rows; ++row)
        table->setRowText(row, FXString(String(row).CStr()));
    // A font is measured only once it exists on the display.
    FXFont* font = table->getFont();
    table->setColumnWidth(0, font && font->id() ? font->getTextWidth("0000000000") : 80);
    // The table has no scroll bars, so its visible size has to cover the full row count.
    table->setVisibleRows(rows);
    table->setVisibleColumns(1);
}

void Polynomial1DPressPanel::OnOrderChanged(int)
{
    // The texts are saved first because RebuildTable empties the cells. Going from order 3 to 1
    // saves four texts and restores two; going back to 3 leaves rows 2 and 3 blank, and IsComplete
    // then reports them.
    ZTools::List<FXString> kept;
    for (int row = 0; row < table->getNumRows(); ++row)
        kept.Append(table->getItemText(row, 0));
    RebuildTable();
    const int restored = std::min(kept.Count(), RowCount());
    for (int row = 0; row < restored; ++row)
        table->setItemText(row, 0, kept[row]);
    // The first call comes while the constructor is still setting the order, so the window is not
    // resized for it. Later changes fit the window to the new table height, provided it exists on
    // the display.
    if (!orderChangedBefore) {
        orderChangedBefore = true;
        return;
    }
    FXWindow* shell = getShell();
    if (shell && shell->id())
        shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

bool Polynomial1DPressPanel::IsComplete()
{
    // The order is tested apart from the rows: order -1 has no rows and so no empty cell, yet it
    // is incomplete. The checks run through to the end before the result is formed, so the three
    // icons are up to date even when the first check fails.
    const bool complete = order.value >= 0 && order.value <= kMaxPolynomialOrder;
    const bool noForce = IsZeroVector(forceX.value, forceY.value, forceZ.value);
    ShowWarningIf(forceWarning, noForce);
    const bool noVariation = IsZeroVector(variationX.value, variationY.value, variationZ.value);
    ShowWarningIf(variationWarning, noVariation);
    bool emptyCell = false;
    for (int row = 0; row < RowCount() && row < table->getNumRows(); ++row)
        if (table->getItemText(row, 0).empty())
            emptyCell = true;
    ShowWarningIf(tableWarning, emptyCell || !complete);
    return complete && !noForce && !noVariation && !emptyCell;
}

void Polynomial1DPressPanel::OnEnter()
{
    RebuildTable();
    // The order may have changed since the list was stored, so the shorter of the two counts
    // limits the copy. Before the first OnNext the list is empty and the cells stay blank.
    const int shown = std::min(coefficients.Count(), RowCount());
    for (int row = 0; row < shown; ++row)
        table->setItemText(row, 0, FXString(String::FormatUnbounded("%g", coefficients[row]).CStr()));
}

void Polynomial1DPressPanel::OnNext()
{
    // Clearing first lets the page be left repeatedly without the list growing. The index in the
    // list is the power of u.
    coefficients.Clear();
    for (int row = 0; row < RowCount() && row < table->getNumRows(); ++row)
        coefficients.Append(FieldDouble(table->getItemText(row, 0).text()));
}

int Polynomial1DPressPanel::SuccessorIndex()
{
    return TractionRecord::TemperatureSuccessor(*wizard);
}
