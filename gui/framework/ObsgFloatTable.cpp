#include "gui/framework/ObsgFloatTable.h"

#include "base/NumberText.h"

using namespace FX;

FXDEFMAP(Z3DObsgFloatFixedSizeTable) Z3DObsgFloatFixedSizeTableMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXTable::ID_ACCEPT_INPUT, Z3DObsgFloatFixedSizeTable::onTypingPause),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_MOVE_LEFT, Z3DObsgFloatFixedSizeTable::onMoveLeft),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_MOVE_RIGHT, Z3DObsgFloatFixedSizeTable::onMoveRight),
};
FXIMPLEMENT(Z3DObsgFloatFixedSizeTable, Z3DFloatTable, Z3DObsgFloatFixedSizeTableMap,
            ARRAYNUMBER(Z3DObsgFloatFixedSizeTableMap))

Z3DObsgFloatFixedSizeTable::Z3DObsgFloatFixedSizeTable(FXComposite* parent, ZTools::ObsFloatTable* model,
                                                       const ZTools::List<ZTools::String>& columnLabels,
                                                       const ZTools::List<ZTools::String>& rowLabels,
                                                       FXObject* target, FXSelector selector, FXuint options,
                                                       FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                                       FXint padRight, FXint padTop, FXint padBottom)
    : Z3DFloatTable(parent, target, selector, options, x, y, width, height, padLeft, padRight, padTop, padBottom),
      model(model), columnLabels(columnLabels), rowLabels(rowLabels)
{
    setVisibleColumns(columnLabels.Count());
    setVisibleRows(rowLabels.Count());
    model->AddObserver(this);
    echo = true;
    setTableSize(rowLabels.Count(), columnLabels.Count(), FALSE);
    Refresh();
}

Z3DObsgFloatFixedSizeTable::~Z3DObsgFloatFixedSizeTable()
{
    model->RemoveObserver(this);
}

void Z3DObsgFloatFixedSizeTable::Refresh()
{
    for (int c = 0; c < columnLabels.Count(); ++c)
        setColumnText(c, columnLabels[c].CStr());
    for (int r = 0; r < rowLabels.Count(); ++r)
        setRowText(r, rowLabels[r].CStr());
    for (int r = 0; r < model->rows.Count() && r < getNumRows(); ++r) {
        for (int c = 0; c < model->rows[r].Count() && c < getNumColumns(); ++c)
            ShowValue(r, c, model->GetValue(r, c));
    }
}

void Z3DObsgFloatFixedSizeTable::CellChanged(ZTools::ObsFloatTable*, int row, int col, double value)
{
    if (echo && row >= 0 && col >= 0 && row < getNumRows() && col < getNumColumns())
        ShowValue(row, col, value);
}

void Z3DObsgFloatFixedSizeTable::acceptInput(FXbool notify)
{
    const FXTableRange range = input;
    const bool editing = editor != nullptr;
    Z3DFloatTable::acceptInput(notify);
    if (!editing)
        return;
    for (int i = range.fm.row; i <= range.to.row; ++i) {
        for (int j = range.fm.col; j <= range.to.col; ++j) {
            // The model's rows come from the owning panel; no row is added here.
            if (i >= 0 && j >= 0 && i < model->rows.Count())
                model->SetValue(i, j, ZTools::LeadingDouble(getItemText(i, j).text()));
        }
    }
}

long Z3DObsgFloatFixedSizeTable::onTypingPause(FXObject*, FXSelector, void*)
{
    const FXTextField* field = Editor();
    const int row = input.fm.row;
    const int col = input.fm.col;
    if (field != nullptr && row >= 0 && col >= 0 && row < model->rows.Count()) {
        const double value = ZTools::LeadingDouble(field->getText().text());
        echo = false;
        model->SetValue(row, col, value);
        echo = true;
    }
    return 1;
}

void Z3DObsgFloatFixedSizeTable::MoveTo(int row, int column)
{
    if (getNumRows() == 0 || getNumColumns() == 0)
        return;
    setCurrentItem(row, column, TRUE);
    makePositionVisible(row, column);
}

long Z3DObsgFloatFixedSizeTable::onMoveLeft(FXObject*, FXSelector, void*)
{
    const int r = getCurrentRow();
    const int c = getCurrentColumn();
    const int rows = getNumRows();
    const int columns = getNumColumns();
    if (c > 0)
        MoveTo(r, c - 1);
    else if (r > 0)
        MoveTo(r - 1, columns - 1);
    else
        MoveTo(rows - 1, columns - 1);
    return 1;
}

long Z3DObsgFloatFixedSizeTable::onMoveRight(FXObject*, FXSelector, void*)
{
    const int r = getCurrentRow();
    const int c = getCurrentColumn();
    const int rows = getNumRows();
    const int columns = getNumColumns();
    if (c < columns - 1)
        MoveTo(r, c + 1);
    else if (r < rows - 1)
        MoveTo(r + 1, 0);
    else
        MoveTo(0, 0);
    return 1;
}
