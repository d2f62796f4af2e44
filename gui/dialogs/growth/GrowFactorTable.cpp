#include "gui/dialogs/growth/GrowFactorTable.h"

#include "base/String.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

void LoadGrowFactors(ZTools::ObsCheckList<double>& rows, const List<double>& multipliers, int fronts)
{
    rows.Clear();
    if (multipliers.Count() < fronts) {
        for (int i = 0; i < fronts; ++i)
            rows.Append(1.0, true);
        return;
    }
    for (double value : multipliers) {
        if (value > 0.0)
            rows.Append(value, true);
        else
            rows.Append(0.0, false);
    }
}

Z3DChkFloatList* MakeGrowFactorTable(FXComposite* parent, ZTools::ObsCheckList<double>* rows, int fronts,
                                     int visibleRows)
{
    List<String> labels;
    for (int i = 1; i <= fronts; ++i)
        labels.Append(String::Format("%d", i));
    auto* table = new Z3DChkFloatList(rows, labels, String(UiText("grow")), String(UiText("factor")), parent);
    Z3DChkFloatListCore* core = table->core;
    core->setScrollStyle(fronts <= visibleRows ? HSCROLLER_NEVER | VSCROLLER_NEVER : HSCROLLER_NEVER);
    core->setVisibleRows(visibleRows);
    core->setDefColumnWidth(80);
    core->setColumnWidth(0, 40);
    core->setColumnWidth(1, 75);
    core->setColumnJustify(0, FXHeaderItem::CENTER_X);
    core->setColumnJustify(1, FXHeaderItem::CENTER_X);
    core->setRowHeaderWidth(45);
    core->getCornerButton()->setText(UiLabel("front"));
    if (fronts < 10) {
        table->selectAllButton->hide();
        table->unselectAllButton->hide();
    }
    return table;
}

void ShowGrowFactors(Z3DChkFloatList* table, const ZTools::ObsCheckList<double>& rows, int fronts)
{
    if (!table)
        return;
    for (int i = 0; i < rows.Count() && i < fronts; ++i) {
        table->SetChecked(i, rows.checks[i]);
        table->ShowValue(i, rows.values[i]);
    }
}
