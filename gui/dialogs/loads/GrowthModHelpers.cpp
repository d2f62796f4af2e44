#include "gui/dialogs/loads/GrowthModHelpers.h"

#include "gui/dialogs/loads/GrowthModPanel.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"
#include "gui/framework/Icons.h"
#include "gui/framework/UiText.h"

#include <fx.h>

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;
using ZTools::UPair;

// ---------------------------------------------------------------- the family

bool GrowthModHelper::IsComplete()
{
    if (!panel->valueArea->shown())
        return false;
    if (!panel->rateTable->IsComplete())
        return false;
    if (!panel->usesYieldStress)
        return true;
    if (panel->yieldMode.value == 0)
        return panel->yieldStress.value > 0.0;
    const GrowthModelData& model = *panel->model;
    return model.temperatureSets.Count() > 0 && model.temperatureSets[0].rSets.Count() > 0 &&
           model.temperatureSets[0].rSets[0].table.Count() > 0;
}

std::unique_ptr<GrowthModHelper> MakeGrowthModHelper(GrowthModPanel* panel)
{
    const GrowthModelData& model = *panel->model;
    const int kind = model.equation ? model.equation->Kind() : -1;
    // Kind codes of the equations with layouts of their own.
    constexpr int kNasgroV3 = 5, kNasgroV4 = 6, kComet = 12, kUser = 13;
    const int rate = panel->rateForm;
    const int ratio = panel->ratioForm;
    if (panel->tempDependent) {
        if (kind == kNasgroV3 || kind == kNasgroV4)
            return TempNasHelper::Make(panel);
        if (kind == kComet || kind == kUser)
            return nullptr;
        if (rate == 2 && ratio == 2)
            return TempTableTableHelper::Make(panel);
        if (rate == 2)
            return TempTableListHelper::Make(panel);
        if (ratio == 0 || ratio == 1)
            return nullptr;
        return TempListTableHelper::Make(panel);
    }
    if (kind == kNasgroV3 || kind == kNasgroV4 || kind == kUser)
        return nullptr;
    if (rate == 2 && ratio == 2)
        return NoTempTableTableHelper::Make(panel);
    return nullptr;
}

// ---------------------------------------------------------------- data-column layouts

int DataColumnHelper::Rows() const
{
    return panel->rowCount.value > 0 ? panel->rowCount.value : 0;
}

bool DataColumnHelper::RowHasData(int row) const
{
    const GrowthModelData& model = *panel->model;
    const int t = layout.rowsAreRValues ? 0 : row;
    const int r = layout.rowsAreRValues ? row : 0;
    return layout.tableData ? model.HasTable(t, r) : model.HasParams(t, r);
}

void DataColumnHelper::ShowRow(int row, bool set)
{
    ShowDataCell(panel->rateTable, row, 1, set, layout.filledText, panel->setValuesIcon.get());
}

List<double> DataColumnHelper::RowKeys() const
{
    List<double> keys;
    for (int i = 0; i < Rows(); ++i)
        keys.Append(TableValue(panel->rateTable, i, 0));
    return keys;
}

void DataColumnHelper::BuildValueWidgets()
{
    GrowthModPanel& p = *panel;
    if (layout.hideNasgro) {
        p.nasgro3Entry->hide();
        p.nasgro4Entry->hide();
    }
    p.valueArea->show();
    p.countRow->show();
    p.countLabel->setText(UiLabel(layout.rowsAreRValues ? "Number of R values: " : "Number of temperatures: "));
    p.fileButton->hide();
    if (!layout.rowsAreRValues) {
        p.interpGroup->show();
        p.extrapGroup->show();
    }
    p.rateTable->show();
    p.rateTable->setTableSize(Rows(), 2);
    p.rateTable->setVisibleColumns(2);
    p.rateTable->SetSize(Rows());
    if (!layout.rowsAreRValues) {
        p.tempInterp.Set(p.model->temperatureCode);
        p.tempExtrap.Set(p.model->temperatureCapped);
    }
    List<double> keys;
    if (!layout.rowsAreRValues)
        keys = p.model->Temperatures();
    else if (p.model->temperatureSets.Count() > 0)
        keys = p.model->RValues(0);
    if (keys.Count() == 0) {
        // Setting the count runs OnCountChanged, which sizes the model to it.
        p.rowCount.Set(5);
        for (int i = 0; i < Rows(); ++i)
            ShowRow(i, false);
    } else {
        p.rowCount.Set(keys.Count());
        // A loaded model shows every row as given, even one whose data are
        // missing; completeness still asks the model.
        for (int i = 0; i < keys.Count(); ++i) {
            SetTableValue(p.rateTable, i, 0, keys[i]);
            ShowRow(i, true);
        }
    }
    p.rateTable->setColumnText(0, layout.rowsAreRValues ? "R" : UiText("Temperature"));
    p.rateTable->setColumnText(1, UiText("data"));
    p.rateTable->dialogColumn = 1;
    p.rateTable->dialogCreator = this;
    p.rateTable->ownsCreator = false;
}

void DataColumnHelper::OnCountChanged()
{
    GrowthModPanel& p = *panel;
    const int rows = Rows();
    p.rateTable->SetSize(rows);
    if (layout.rowsAreRValues) {
        p.model->SetRCount(0, rows);
        p.model->SetTempCount(1);
    } else {
        p.model->SetTempCount(rows);
    }
    for (int i = 0; i < rows; ++i)
        ShowRow(i, RowHasData(i));
}

bool DataColumnHelper::IsComplete()
{
    const FloatTable* table = panel->rateTable;
    if (table->getNumRows() < Rows())
        return false;
    for (int i = 0; i < Rows(); ++i) {
        if (table->getItemText(i, 0).empty() || !RowComplete(i))
            return false;
    }
    return true;
}

void DataColumnHelper::CopyToModel()
{
    GrowthModPanel& p = *panel;
    GrowthModelData& model = *p.model;
    if (layout.rowsAreRValues) {
        List<double> values = RowKeys();
        // The R sets already match the rows; never ask for more than exist.
        while (model.temperatureSets.Count() > 0 && values.Count() > model.temperatureSets[0].rSets.Count())
            values.RemoveAt(values.Count() - 1);
        if (model.temperatureSets.Count() > 0)
            model.SetRValues(0, values);
        return;
    }
    model.temperatureCode = p.tempInterp.value;
    model.temperatureCapped = p.tempExtrap.value;
    List<double> values = RowKeys();
    while (values.Count() > model.temperatureSets.Count())
        values.RemoveAt(values.Count() - 1);
    model.SetTemperatures(values);
}

void DataColumnHelper::CreateDialog(int, int)
{
    // The rows' data dialogs are not offered yet: the cell stays as it is.
}

NoTempTableTableHelper::NoTempTableTableHelper(GrowthModPanel* panel)
    : DataColumnHelper(panel, Layout{true, true, false, "view/edit data"})
{
}

std::unique_ptr<GrowthModHelper> NoTempTableTableHelper::Make(GrowthModPanel* panel)
{
    return std::make_unique<NoTempTableTableHelper>(panel);
}

TempListTableHelper::TempListTableHelper(GrowthModPanel* panel)
    : DataColumnHelper(panel, Layout{false, false, false, "view/edit values"})
{
}

std::unique_ptr<GrowthModHelper> TempListTableHelper::Make(GrowthModPanel* panel)
{
    return std::make_unique<TempListTableHelper>(panel);
}

TempNasHelper::TempNasHelper(GrowthModPanel* panel)
    : DataColumnHelper(panel, Layout{false, false, true, "view/edit values"})
{
}

std::unique_ptr<GrowthModHelper> TempNasHelper::Make(GrowthModPanel* panel)
{
    return std::make_unique<TempNasHelper>(panel);
}

TempTableListHelper::TempTableListHelper(GrowthModPanel* panel)
    : DataColumnHelper(panel, Layout{false, true, false, "view/edit data"})
{
}

std::unique_ptr<GrowthModHelper> TempTableListHelper::Make(GrowthModPanel* panel)
{
    return std::make_unique<TempTableListHelper>(panel);
}

TempTableTableHelper::TempTableTableHelper(GrowthModPanel* panel)
    : DataColumnHelper(panel, Layout{false, true, false, "view/edit data"})
{
}

std::unique_ptr<GrowthModHelper> TempTableTableHelper::Make(GrowthModPanel* panel)
{
    return std::make_unique<TempTableTableHelper>(panel);
}

void TempTableTableHelper::BuildValueWidgets()
{
    const GrowthModelData& model = *panel->model;
    rTables.Clear();
    kcValues.Clear();
    if (model.temperatureSets.Count() == 0) {
        for (int i = 0; i < 5; ++i) {
            rTables.Append(List<RTable>());
            kcValues.Append(List<double>());
        }
    }
    for (const GrowthModelData::PerTempParams& set : model.temperatureSets) {
        List<RTable> tables;
        List<double> kcs;
        for (const GrowthModelData::PerRParams& r : set.rSets) {
            tables.Append(RTable{r.R, r.table});
            kcs.Append(r.params.Count() > 0 ? r.params[0] : 0.0);
        }
        rTables.Append(tables);
        kcValues.Append(kcs);
    }
    DataColumnHelper::BuildValueWidgets();
}

bool TempTableTableHelper::RowComplete(int row) const
{
    return row < rTables.Count() && rTables[row].Count() > 0;
}

void TempTableTableHelper::CopyToModel()
{
    GrowthModelData& model = *panel->model;
    model.temperatureCode = panel->tempInterp.value;
    model.temperatureCapped = panel->tempExtrap.value;
    model.ResetTemperatures(RowKeys());
    for (int j = 0; j < Rows(); ++j) {
        List<double> rs;
        if (j < rTables.Count()) {
            for (const RTable& table : rTables[j])
                rs.Append(table.first);
        }
        model.SetRList(j, rs);
        for (int k = 0; k < rs.Count(); ++k) {
            const double kc = j < kcValues.Count() && k < kcValues[j].Count() ? kcValues[j][k] : 0.0;
            model.SetParams(j, k, List<double>{kc});
            model.SetTable(j, k, rTables[j][k].second);
        }
    }
}
