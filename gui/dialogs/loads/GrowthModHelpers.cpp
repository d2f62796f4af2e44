#include "gui/dialogs/loads/GrowthModHelpers.h"

#include "gui/dialogs/loads/GrowthModState.h"
#include "gui/dialogs/loads/GrowthModPanels.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"
#include "growth/rates/NasgroEntryData.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Icons.h"
#include "gui/framework/UiText.h"

#include <fx.h>

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;
using ZTools::UPair;

namespace {

void SetColumnTitles(FloatTable* table, int first, const List<ZTools::String>& names, int count)
{
    for (int j = 0; j < count && j < names.Count(); ++j)
        table->setColumnText(first + j, names[j].CStr());
}

// The parameters of set (t, 0) when it exists, else nothing.
List<double> FirstRParams(const GrowthModelData& model, int t)
{
    if (t >= model.temperatureSets.Count() || model.temperatureSets[t].rSets.Count() == 0)
        return List<double>();
    return model.temperatureSets[t].rSets[0].params;
}

void SetRatioParams(GrowthModelData& model, int t, const List<double>& values)
{
    if (t >= model.temperatureSets.Count())
        model.SetTempCount(t + 1);
    model.temperatureSets[t].ratioParams = values;
    model.temperatureSets[t].ratioDataKind = 1;
}

// The parameter set's first value (its Kc in a rate-table layout); 0 when
// the set is missing or holds none.
double FirstParam(const GrowthModelData& model, int t, int r)
{
    if (t >= model.temperatureSets.Count() || r >= model.temperatureSets[t].rSets.Count())
        return 0.0;
    const List<double>& params = model.temperatureSets[t].rSets[r].params;
    return params.Count() > 0 ? params[0] : 0.0;
}

// The box every row data dialog runs in: owned by the editor panel, a title
// bar only, 10 pixels of margin and spacing (the box's defaults).
std::unique_ptr<Z3DDialogBox> NewDataBox(GrowthModState* owner)
{
    return std::make_unique<Z3DDialogBox>(owner->Window(), UiLabel("Enter/Edit data"));
}

// Runs the box modally under the mouse pointer; whether it was accepted.
bool RunDataBox(Z3DDialogBox& box)
{
    box.create();
    return box.execute(PLACEMENT_CURSOR) != 0;
}

} // namespace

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

std::unique_ptr<GrowthModHelper> MakeGrowthModHelper(GrowthModState* panel)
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
        if (kind == kComet)
            return CometHelper::Make(panel);
        if (kind == kUser)
            return UserHelper::Make(panel);
        if (rate == 2 && ratio == 2)
            return TempTableTableHelper::Make(panel);
        if (rate == 2)
            return TempTableListHelper::Make(panel);
        if (ratio == 0)
            return TempListNoneHelper::Make(panel);
        if (ratio == 1)
            return TempListListHelper::Make(panel);
        return TempListTableHelper::Make(panel);
    }
    if (kind == kNasgroV4)
        return NoTempNas4Helper::Make(panel);
    if (kind == kNasgroV3)
        return NoTempNas3Helper::Make(panel);
    if (kind == kUser)
        return UserHelper::Make(panel);
    if (rate == 2 && (ratio == 0 || ratio == 1))
        return NoTempTableListHelper::Make(panel);
    if (rate == 2)
        return NoTempTableTableHelper::Make(panel);
    if (ratio == 0)
        return NoTempListNoneHelper::Make(panel);
    if (ratio == 1)
        return NoTempListListHelper::Make(panel);
    return NoTempListTableHelper::Make(panel);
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
    GrowthModState& p = *panel;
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
    GrowthModState& p = *panel;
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
    GrowthModState& p = *panel;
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

void DataColumnHelper::MarkRowFilled(int row)
{
    ShowDataCell(panel->rateTable, row, 1, true, "view/edit values", panel->setValuesIcon.get());
    panel->rateTable->update();
}

NoTempTableTableHelper::NoTempTableTableHelper(GrowthModState* panel)
    : DataColumnHelper(panel, Layout{true, true, false, "view/edit data"})
{
}

std::unique_ptr<GrowthModHelper> NoTempTableTableHelper::Make(GrowthModState* panel)
{
    return std::make_unique<NoTempTableTableHelper>(panel);
}

void NoTempTableTableHelper::CreateDialog(int row, int)
{
    GrowthModelData& model = *panel->model;
    std::unique_ptr<Z3DDialogBox> box = NewDataBox(panel);
    auto* rates = new GrowthModRatePanel(box->container, model.rateType, List<ZTools::String>());
    if (model.HasTable(0, row))
        rates->SetValues(model.temperatureSets[0].rSets[row].table, FirstParam(model, 0, row));
    if (!RunDataBox(*box))
        return;
    List<UPair<double>> pairs;
    double kc = 0.0;
    List<double> ratioValues;
    rates->GetValues(pairs, kc, ratioValues);
    model.SetParams(0, row, List<double>{kc});
    model.SetTable(0, row, pairs);
    MarkRowFilled(row);
}

TempListTableHelper::TempListTableHelper(GrowthModState* panel)
    : DataColumnHelper(panel, Layout{false, false, false, "view/edit values"})
{
}

std::unique_ptr<GrowthModHelper> TempListTableHelper::Make(GrowthModState* panel)
{
    return std::make_unique<TempListTableHelper>(panel);
}

void TempListTableHelper::CreateDialog(int row, int)
{
    GrowthModelData& model = *panel->model;
    const int nP = model.parameterNames.Count();
    List<ZTools::String> names{ZTools::String("R")};
    for (const ZTools::String& name : model.parameterNames)
        names.Append(name);
    std::unique_ptr<Z3DDialogBox> box = NewDataBox(panel);
    auto* params = new GrowthModParamPanel(box->container, names);
    if (model.temperatureSets.Count() > 0) {
        params->extrapolation.Set(model.ratioCapped);
        if (row < model.temperatureSets.Count() && model.temperatureSets[row].rSets.Count() > 0) {
            List<List<double>> rows;
            for (const GrowthModelData::PerRParams& set : model.temperatureSets[row].rSets) {
                List<double> values{set.R};
                // A set stored with fewer values leaves the other cells empty.
                for (int j = 0; j < nP && j < set.params.Count(); ++j)
                    values.Append(set.params[j]);
                rows.Append(values);
            }
            params->SetValues(rows);
        }
    }
    if (!RunDataBox(*box))
        return;
    model.ratioCapped = params->extrapolation.value;
    const List<List<double>> rows = params->GetValues();
    List<double> rs;
    for (const List<double>& values : rows)
        rs.Append(values.Count() > 0 ? values[0] : 0.0);
    model.SetRList(row, rs);
    for (int i = 0; i < rows.Count(); ++i) {
        List<double> values;
        for (int j = 1; j < rows[i].Count(); ++j)
            values.Append(rows[i][j]);
        model.SetParams(row, i, values);
    }
    MarkRowFilled(row);
}

TempNasHelper::TempNasHelper(GrowthModState* panel)
    : DataColumnHelper(panel, Layout{false, false, true, "view/edit values"})
{
}

std::unique_ptr<GrowthModHelper> TempNasHelper::Make(GrowthModState* panel)
{
    return std::make_unique<TempNasHelper>(panel);
}

void TempNasHelper::CreateDialog(int row, int)
{
    GrowthModelData& model = *panel->model;
    constexpr int kNasgroV4 = 6;
    const int version = model.EquationKind() == kNasgroV4 ? 4 : 3;
    std::unique_ptr<Z3DDialogBox> box = NewDataBox(panel);
    auto* nasgro = new GrowthModNasgroPanel(box->container, version, &panel->units.value);
    if (row < model.temperatureSets.Count() && model.temperatureSets[row].rSets.Count() > 0)
        nasgro->SetValues(model.temperatureSets[row].rSets[0].params);
    if (!RunDataBox(*box))
        return;
    model.SetParams(row, 0, nasgro->GetValues());
    MarkRowFilled(row);
}

TempTableListHelper::TempTableListHelper(GrowthModState* panel)
    : DataColumnHelper(panel, Layout{false, true, false, "view/edit data"})
{
}

std::unique_ptr<GrowthModHelper> TempTableListHelper::Make(GrowthModState* panel)
{
    return std::make_unique<TempTableListHelper>(panel);
}

void TempTableListHelper::CreateDialog(int row, int)
{
    GrowthModelData& model = *panel->model;
    const bool ratioValues = panel->ratioForm == 1;
    std::unique_ptr<Z3DDialogBox> box = NewDataBox(panel);
    auto* rates = new GrowthModRatePanel(box->container, model.rateType,
                                         ratioValues ? model.ratioParameterNames : List<ZTools::String>());
    if (row < model.temperatureSets.Count()) {
        const List<UPair<double>> pairs = model.TableAt(row, 0);
        if (pairs.Count() > 0) {
            const double kc = FirstParam(model, row, 0);
            if (ratioValues)
                rates->SetValues(pairs, kc, model.temperatureSets[row].ratioParams);
            else
                rates->SetValues(pairs, kc);
        }
    }
    if (!RunDataBox(*box))
        return;
    List<UPair<double>> pairs;
    double kc = 0.0;
    List<double> ratios;
    rates->GetValues(pairs, kc, ratios);
    model.SetParams(row, 0, List<double>{kc});
    model.SetTable(row, 0, pairs);
    if (ratioValues)
        SetRatioParams(model, row, ratios);
    MarkRowFilled(row);
}

TempTableTableHelper::TempTableTableHelper(GrowthModState* panel)
    : DataColumnHelper(panel, Layout{false, true, false, "view/edit data"})
{
}

std::unique_ptr<GrowthModHelper> TempTableTableHelper::Make(GrowthModState* panel)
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

void TempTableTableHelper::CreateDialog(int row, int)
{
    if (activeTablePanel)
        EditRateTable(row);
    else
        EditRValues(row);
}

void TempTableTableHelper::EditRValues(int row)
{
    while (rTables.Count() <= row)
        rTables.Append(List<RTable>());
    while (kcValues.Count() <= row)
        kcValues.Append(List<double>());
    std::unique_ptr<Z3DDialogBox> box = NewDataBox(panel);
    auto* tables = new GrowthModTablePanel(box->container, this);
    const bool prefilled = rTables[row].Count() > 0;
    if (prefilled) {
        List<double> rs;
        for (const RTable& table : rTables[row])
            rs.Append(table.first);
        tables->SetRValues(rs);
    }
    activeTablePanel = tables;
    activeRow = row;
    const bool accepted = RunDataBox(*box);
    activeTablePanel = nullptr;
    if (!accepted) {
        // The rate curves entered for a row that had none are dropped with it.
        if (!prefilled) {
            rTables[row].Clear();
            kcValues[row].Clear();
        }
        return;
    }
    const List<double> rs = tables->GetRValues();
    GrowthModelData& model = *panel->model;
    model.SetRList(row, rs);
    // Only the accepted R values stay: removed rows must not come back when
    // the whole layout is copied into the model.
    while (rTables[row].Count() > rs.Count())
        rTables[row].RemoveLast();
    while (rTables[row].Count() < rs.Count())
        rTables[row].Append(RTable{0.0, List<UPair<double>>()});
    while (kcValues[row].Count() > rs.Count())
        kcValues[row].RemoveLast();
    while (kcValues[row].Count() < rs.Count())
        kcValues[row].Append(0.0);
    for (int i = 0; i < rs.Count(); ++i) {
        rTables[row][i].first = rs[i];
        model.SetTable(row, i, rTables[row][i].second);
    }
    MarkRowFilled(row);
}

void TempTableTableHelper::EditRateTable(int row)
{
    const GrowthModelData& model = *panel->model;
    std::unique_ptr<Z3DDialogBox> box = NewDataBox(panel);
    auto* rates = new GrowthModRatePanel(box->container, model.rateType, List<ZTools::String>());
    const bool stored = activeRow < rTables.Count() && row < rTables[activeRow].Count();
    if (stored && rTables[activeRow][row].second.Count() > 0) {
        const bool kcStored = activeRow < kcValues.Count() && row < kcValues[activeRow].Count();
        rates->SetValues(rTables[activeRow][row].second, kcStored ? kcValues[activeRow][row] : 0.0);
    }
    if (!RunDataBox(*box))
        return;
    activeTablePanel->MarkRowSet(row);
    while (rTables.Count() <= activeRow)
        rTables.Append(List<RTable>());
    while (kcValues.Count() <= activeRow)
        kcValues.Append(List<double>());
    while (rTables[activeRow].Count() <= row)
        rTables[activeRow].Append(RTable{0.0, List<UPair<double>>()});
    while (kcValues[activeRow].Count() <= row)
        kcValues[activeRow].Append(0.0);
    List<double> ratioValues;
    rates->GetValues(rTables[activeRow][row].second, kcValues[activeRow][row], ratioValues);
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

// ---------------------------------------------------------------- direct-entry layouts

void DirectEntryHelper::SizeRateTable(int rows, int columns)
{
    FloatTable* table = panel->rateTable;
    panel->valueArea->show();
    table->show();
    table->setTableSize(rows, columns);
    table->setVisibleColumns(columns);
    table->SetSize(rows);
    table->dialogColumn = -1;
    if (table->ownsCreator)
        delete table->dialogCreator;
    table->dialogCreator = nullptr;
    table->ownsCreator = false;
}

void DirectEntryHelper::FillRow(int row, int first, const List<double>& values, int count)
{
    for (int j = 0; j < count && j < values.Count(); ++j)
        SetTableValue(panel->rateTable, row, first + j, values[j]);
}

List<double> DirectEntryHelper::ReadRow(int row, int first, int count) const
{
    List<double> values;
    for (int j = 0; j < count; ++j)
        values.Append(TableValue(panel->rateTable, row, first + j));
    return values;
}

int DirectEntryHelper::Rows() const
{
    return panel->rowCount.value > 0 ? panel->rowCount.value : 0;
}

int DirectEntryHelper::ParamCount() const
{
    return panel->model->parameterNames.Count();
}

int DirectEntryHelper::RatioParamCount() const
{
    return panel->model->ratioParameterNames.Count();
}


std::unique_ptr<GrowthModHelper> NoTempListNoneHelper::Make(GrowthModState* panel)
{
    return std::make_unique<NoTempListNoneHelper>(panel);
}

bool NoTempListNoneHelper::HasYieldStressParam() const
{
    const List<ZTools::String>& names = panel->model->parameterNames;
    return names.Count() > 0 && !names[names.Count() - 1].IsEmpty() && names[names.Count() - 1].CStr()[0] == '|';
}

void NoTempListNoneHelper::BuildValueWidgets()
{
    GrowthModState& p = *panel;
    const bool yield = HasYieldStressParam();
    const int m = ParamCount() - (yield ? 1 : 0);
    SizeRateTable(1, m);
    SetColumnTitles(p.rateTable, 0, p.model->parameterNames, m);
    if (yield) {
        p.yieldRow->show();
        p.usesYieldStress = true;
    }
    p.yieldEditButton->setIconPosition(ICON_AFTER_TEXT);
    if (p.model->temperatureSets.Count() == 0) {
        p.yieldMode.Set(0);
        p.yieldStress.Set(0.0);
        p.yieldEditButton->setIcon(p.setValuesIcon.get());
        return;
    }
    const List<double> params = FirstRParams(*p.model, 0);
    FillRow(0, 0, params, m);
    if (!yield || params.Count() <= m)
        return;
    const double y = params[m];
    if (y >= 0.0) {
        p.yieldMode.Set(0);
        p.yieldStress.Set(y);
        p.yieldEditButton->setIcon(p.setValuesIcon.get());
    } else {
        p.yieldMode.Set(1);
        p.yieldStress.Set(0.0);
        p.yieldEditButton->setIcon(nullptr);
    }
}

void NoTempListNoneHelper::CopyToModel()
{
    const bool yield = HasYieldStressParam();
    List<double> values = ReadRow(0, 0, ParamCount() - (yield ? 1 : 0));
    if (yield)
        values.Append(panel->yieldMode.value != 0 ? -1.0 : panel->yieldStress.value);
    panel->model->SetParams(0, 0, values);
}

std::unique_ptr<GrowthModHelper> NoTempListListHelper::Make(GrowthModState* panel)
{
    return std::make_unique<NoTempListListHelper>(panel);
}

void NoTempListListHelper::BuildValueWidgets()
{
    GrowthModState& p = *panel;
    const int nP = ParamCount();
    const int nR = RatioParamCount();
    SizeRateTable(1, nP + nR);
    SetColumnTitles(p.rateTable, 0, p.model->parameterNames, nP);
    SetColumnTitles(p.rateTable, nP, p.model->ratioParameterNames, nR);
    if (p.model->temperatureSets.Count() == 0)
        return;
    FillRow(0, 0, FirstRParams(*p.model, 0), nP);
    FillRow(0, nP, p.model->temperatureSets[0].ratioParams, nR);
}

void NoTempListListHelper::CopyToModel()
{
    const int nP = ParamCount();
    panel->model->SetParams(0, 0, ReadRow(0, 0, nP));
    SetRatioParams(*panel->model, 0, ReadRow(0, nP, RatioParamCount()));
}

std::unique_ptr<GrowthModHelper> NoTempListTableHelper::Make(GrowthModState* panel)
{
    return std::make_unique<NoTempListTableHelper>(panel);
}

void NoTempListTableHelper::BuildValueWidgets()
{
    GrowthModState& p = *panel;
    const int nP = ParamCount();
    p.countRow->show();
    p.countLabel->setText(UiLabel("Number of R values: "));
    p.fileButton->show();
    SizeRateTable(1, nP + 1);
    if (p.model->temperatureSets.Count() == 0) {
        p.rowCount.Set(5);
    } else {
        const List<double> rs = p.model->RValues(0);
        p.rowCount.Set(rs.Count());
        for (int i = 0; i < rs.Count(); ++i) {
            SetTableValue(p.rateTable, i, 0, rs[i]);
            FillRow(i, 1, p.model->temperatureSets[0].rSets[i].params, nP);
        }
    }
    p.rateTable->setColumnText(0, "R");
    SetColumnTitles(p.rateTable, 1, p.model->parameterNames, nP);
}

void NoTempListTableHelper::OnCountChanged()
{
    panel->rateTable->SetSize(Rows());
    panel->model->SetRCount(0, Rows());
    panel->model->SetTempCount(1);
}

void NoTempListTableHelper::CopyToModel()
{
    GrowthModelData& model = *panel->model;
    List<double> rs;
    for (int i = 0; i < Rows(); ++i)
        rs.Append(TableValue(panel->rateTable, i, 0));
    model.SetRList(0, rs);
    for (int j = 0; j < Rows(); ++j)
        model.SetParams(0, j, ReadRow(j, 1, ParamCount()));
}

std::unique_ptr<GrowthModHelper> NoTempTableListHelper::Make(GrowthModState* panel)
{
    return std::make_unique<NoTempTableListHelper>(panel);
}

void NoTempTableListHelper::BuildValueWidgets()
{
    GrowthModState& p = *panel;
    p.countRow->show();
    p.countLabel->setText(UiLabel("Number of K values:"));
    p.fileButton->show();
    p.spacer->show();
    SizeRateTable(Rows(), 2);
    const bool stored = p.model->temperatureSets.Count() > 0;
    if (stored) {
        const List<UPair<double>> pairs = p.model->TableAt(0, 0);
        p.rowCount.Set(pairs.Count());
        for (int i = 0; i < pairs.Count(); ++i) {
            SetTableValue(p.rateTable, i, 0, pairs[i].first);
            SetTableValue(p.rateTable, i, 1, pairs[i].second);
        }
    }
    p.rateTable->setColumnText(0, p.columnHeaders[0].CStr());
    p.rateTable->setColumnText(1, p.columnHeaders[1].CStr());
    if (ParamCount() == 1) {
        p.scalarRow->show();
        p.scalarLabel->setText(ZTools::String::Format("%s: ", p.model->parameterNames[0].CStr()).CStr());
        const List<double> params = FirstRParams(*p.model, 0);
        if (stored && params.Count() > 0)
            p.scalarValue.Set(params[0]);
    }
    if (p.ratioForm == 1) {
        const int nR = RatioParamCount();
        p.ratioBlock->show();
        p.ratioTable->setTableSize(1, nR);
        p.ratioTable->setVisibleRows(1);
        p.ratioTable->setVisibleColumns(nR);
        SetColumnTitles(p.ratioTable, 0, p.model->ratioParameterNames, nR);
        // A table left by an earlier layout may have other header placements.
        for (int j = 0; j < nR; ++j)
            p.ratioTable->setColumnJustify(j, FXHeaderItem::LEFT | FXHeaderItem::CENTER_Y);
        p.ratioTable->setColumnHeaderMode(0);
        p.ratioTable->setRowHeaderMode(0);
        p.ratioTable->setRowText(0, "1");
        if (stored) {
            const List<double>& values = p.model->temperatureSets[0].ratioParams;
            for (int j = 0; j < nR && j < values.Count(); ++j)
                SetTableValue(p.ratioTable, 0, j, values[j]);
        }
    }
}

void NoTempTableListHelper::OnCountChanged()
{
    panel->rateTable->SetSize(Rows());
    panel->model->SetRCount(0, Rows());
    panel->model->SetTempCount(1);
}

void NoTempTableListHelper::CopyToModel()
{
    GrowthModState& p = *panel;
    List<UPair<double>> pairs;
    for (int i = 0; i < Rows(); ++i)
        pairs.Append(UPair<double>{TableValue(p.rateTable, i, 0), TableValue(p.rateTable, i, 1)});
    p.model->SetTable(0, 0, pairs);
    p.model->SetParams(0, 0, List<double>{p.scalarValue.value});
    if (p.ratioForm == 1) {
        List<double> values;
        for (int j = 0; j < RatioParamCount(); ++j)
            values.Append(TableValue(p.ratioTable, 0, j));
        SetRatioParams(*p.model, 0, values);
    }
}

bool NoTempTableListHelper::IsComplete()
{
    if (!(panel->scalarValue.value > 0.0) || !GrowthModHelper::IsComplete())
        return false;
    return panel->ratioForm != 1 || panel->ratioTable->IsComplete();
}

std::unique_ptr<GrowthModHelper> TempListNoneHelper::Make(GrowthModState* panel)
{
    return std::make_unique<TempListNoneHelper>(panel);
}

std::unique_ptr<GrowthModHelper> TempListListHelper::Make(GrowthModState* panel)
{
    return std::make_unique<TempListListHelper>(panel);
}

void TempListNoneHelper::BuildValueWidgets()
{
    GrowthModState& p = *panel;
    const int nP = ParamCount();
    const int nR = RatioColumns();
    p.countRow->show();
    p.fileButton->show();
    p.interpGroup->show();
    p.extrapGroup->show();
    p.countLabel->setText(UiLabel("Number of temperatures: "));
    p.tempInterp.Set(p.model->temperatureCode);
    p.tempExtrap.Set(p.model->temperatureCapped);
    SizeRateTable(1, nP + nR + 1);
    p.rateTable->setColumnText(0, UiText("Temperature"));
    SetColumnTitles(p.rateTable, 1, p.model->parameterNames, nP);
    SetColumnTitles(p.rateTable, 1 + nP, p.model->ratioParameterNames, nR);
    const List<double> temperatures = p.model->Temperatures();
    if (temperatures.Count() == 0) {
        p.rowCount.Set(5);
        return;
    }
    p.rowCount.Set(temperatures.Count());
    for (int i = 0; i < temperatures.Count(); ++i) {
        SetTableValue(p.rateTable, i, 0, temperatures[i]);
        FillRow(i, 1, FirstRParams(*p.model, i), nP);
        FillRow(i, 1 + nP, p.model->temperatureSets[i].ratioParams, nR);
    }
}

void TempListNoneHelper::OnCountChanged()
{
    panel->rateTable->SetSize(Rows());
    panel->model->SetTempCount(Rows());
}

void TempListNoneHelper::CopyToModel()
{
    GrowthModState& p = *panel;
    GrowthModelData& model = *p.model;
    const int nP = ParamCount();
    model.temperatureCode = p.tempInterp.value;
    model.temperatureCapped = p.tempExtrap.value;
    List<double> temperatures;
    for (int i = 0; i < Rows(); ++i)
        temperatures.Append(TableValue(p.rateTable, i, 0));
    model.ResetTemperatures(temperatures);
    for (int j = 0; j < Rows(); ++j) {
        model.SetParams(j, 0, ReadRow(j, 1, nP));
        if (RatioColumns() > 0)
            SetRatioParams(model, j, ReadRow(j, 1 + nP, RatioColumns()));
    }
}

std::unique_ptr<GrowthModHelper> UserHelper::Make(GrowthModState* panel)
{
    return std::make_unique<UserHelper>(panel);
}

void UserHelper::BuildValueWidgets()
{
    panel->labelGrid->hide();
    panel->unitsRow->hide();
    panel->conversionNote->hide();
    panel->valueArea->hide();
}

std::unique_ptr<GrowthModHelper> CometHelper::Make(GrowthModState* panel)
{
    return std::make_unique<CometHelper>(panel);
}

void CometHelper::BuildValueWidgets()
{
    GrowthModState& p = *panel;
    const int shared = ParamCount() - 1;
    SizeRateTable(1, shared);
    for (int j = 0; j < shared; ++j)
        p.rateTable->setColumnText(j, p.model->parameterNames[j + 1].CStr());
    p.secondTable->setColumnText(0, UiText("Temperature"));
    p.secondTable->setColumnText(1, UiText("exponent n"));
    p.spacer->show();
    p.secondBlock->show();
    p.computedNote->show();
    const List<double> temperatures = p.model->Temperatures();
    if (temperatures.Count() == 0) {
        p.secondCount.Set(3);
        return;
    }
    const List<double> first = FirstRParams(*p.model, 0);
    for (int j = 1; j <= shared && j < first.Count(); ++j)
        SetTableValue(p.rateTable, 0, j - 1, first[j]);
    p.secondCount.Set(temperatures.Count());
    for (int i = 0; i < temperatures.Count(); ++i) {
        SetTableValue(p.secondTable, i, 0, temperatures[i]);
        const List<double> params = FirstRParams(*p.model, i);
        if (params.Count() > 0)
            SetTableValue(p.secondTable, i, 1, params[0]);
    }
}

void CometHelper::OnSecondCountChanged()
{
    const int rows = panel->secondCount.value > 0 ? panel->secondCount.value : 0;
    panel->secondTable->SetSize(rows);
    panel->model->SetTempCount(rows);
}

void CometHelper::CopyToModel()
{
    GrowthModState& p = *panel;
    const int rows = p.secondCount.value > 0 ? p.secondCount.value : 0;
    List<double> temperatures;
    for (int i = 0; i < rows; ++i)
        temperatures.Append(TableValue(p.secondTable, i, 0));
    p.model->ResetTemperatures(temperatures);
    List<double> values{0.0};
    for (int j = 0; j < 5; ++j)
        values.Append(TableValue(p.rateTable, 0, j));
    for (int k = 0; k < rows; ++k) {
        values[0] = TableValue(p.secondTable, k, 1);
        p.model->SetParams(k, 0, values);
    }
}

bool CometHelper::IsComplete()
{
    return panel->rateTable->IsComplete() && panel->secondTable->IsComplete();
}

void CometHelper::OnNext()
{
    panel->spacer->hide();
    panel->secondBlock->hide();
    panel->computedNote->hide();
}

void CometHelper::OnBack()
{
    OnNext();
}

std::unique_ptr<GrowthModHelper> NoTempNas3Helper::Make(GrowthModState* panel)
{
    return std::make_unique<NoTempNas3Helper>(panel);
}

std::unique_ptr<GrowthModHelper> NoTempNas4Helper::Make(GrowthModState* panel)
{
    return std::make_unique<NoTempNas4Helper>(panel);
}

void NoTempNasHelper::BuildValueWidgets()
{
    GrowthModState& p = *panel;
    p.valueArea->hide();
    if (Version4()) {
        p.nasgro3Entry->hide();
        p.nasgro4Entry->show();
    } else {
        p.nasgro4Entry->hide();
        p.nasgro3Entry->show();
    }
    if (p.model->temperatureSets.Count() > 0) {
        const List<double> params = FirstRParams(*p.model, 0);
        if (Version4())
            SetNasgroValues(*p.nasgro4Data, params);
        else
            SetNasgroValues(*p.nasgro3Data, params);
    }
    IsComplete();
}

void NoTempNasHelper::CopyToModel()
{
    GrowthModState& p = *panel;
    p.model->SetParams(0, 0, Version4() ? NasgroValues(*p.nasgro4Data) : NasgroValues(*p.nasgro3Data));
}

bool NoTempNasHelper::IsComplete()
{
    GrowthModState& p = *panel;
    if (Version4()) {
        p.nasgro4Entry->CheckComplete();
        return p.nasgro4Data->IsValid();
    }
    p.nasgro3Entry->RefreshFieldColours();
    return p.nasgro3Data->IsValid();
}
