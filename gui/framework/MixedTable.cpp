#include "gui/framework/MixedTable.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "gui/framework/UiText.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/TableNumberText.h"

using namespace FX;

FXIMPLEMENT(Z3DMixedTblTextField, Z3DTblTextField, nullptr, 0)

// ---------------------------------------------------------------- items

FXIMPLEMENT(Z3DMixedTableItem, FXTableItem, nullptr, 0)

Z3DMixedTableItem::Z3DMixedTableItem(const FXString& text, FXIcon* icon, void* data, int editorOptions)
    : FXTableItem(text, icon, data), editorOptions(editorOptions)
{
    setJustify(RIGHT | CENTER_Y);
}

FXWindow* Z3DMixedTableItem::getControlFor(FXTable* table)
{
    if (editorOptions < 0)
        return nullptr;
    auto* field = new Z3DMixedTblTextField(table, 1, table, FXTable::ID_ACCEPT_INPUT, static_cast<FXuint>(editorOptions),
                                           table->getMarginLeft(), table->getMarginRight(), table->getMarginTop(),
                                           table->getMarginBottom());
    field->SetUpFor(table, getJustify(), getText());
    return field;
}

FXIMPLEMENT(Z3DMixedIntTableItem, Z3DMixedTableItem, nullptr, 0)
Z3DMixedIntTableItem::Z3DMixedIntTableItem(const FXString& text, FXIcon* icon, void* data)
    : Z3DMixedTableItem(text, icon, data, TEXTFIELD_ENTER_ONLY | TEXTFIELD_INTEGER)
{
}

FXIMPLEMENT(Z3DMixedBoolTableItem, Z3DMixedTableItem, nullptr, 0)
Z3DMixedBoolTableItem::Z3DMixedBoolTableItem(const FXString& text, FXIcon* icon, void* data)
    : Z3DMixedTableItem(text, icon, data, TEXTFIELD_ENTER_ONLY | TEXTFIELD_INTEGER)
{
}

FXIMPLEMENT(Z3DMixedFloatTableItem, Z3DMixedTableItem, nullptr, 0)
Z3DMixedFloatTableItem::Z3DMixedFloatTableItem(const FXString& text, FXIcon* icon, void* data)
    : Z3DMixedTableItem(text, icon, data, TEXTFIELD_ENTER_ONLY | TEXTFIELD_REAL)
{
}

FXIMPLEMENT(Z3DMixedStringTableItem, Z3DMixedTableItem, nullptr, 0)
Z3DMixedStringTableItem::Z3DMixedStringTableItem(const FXString& text, FXIcon* icon, void* data)
    : Z3DMixedTableItem(text, icon, data, TEXTFIELD_ENTER_ONLY)
{
}

FXIMPLEMENT(Z3DMixedDialogTableItem, Z3DMixedTableItem, nullptr, 0)
Z3DMixedDialogTableItem::Z3DMixedDialogTableItem(const FXString& text, FXIcon* icon, void* data, int columnType,
                                                 const Z3DMixedCellEditorFactory* factory)
    : Z3DMixedTableItem(text, icon, data), columnType(columnType), factory(factory ? factory->Clone() : nullptr)
{
}

FXWindow* Z3DMixedDialogTableItem::getControlFor(FXTable* table)
{
    auto* cell = static_cast<Z3DMixedTable::Cell*>(getData());
    if (factory == nullptr || cell == nullptr)
        return nullptr;
    Z3DDialogBox box(table, UiLabel("Material Table"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    const MixedTableEntryBase empty;
    const MixedTableEntryBase* entry = cell->entry != nullptr && cell->entry->type != 0 ? cell->entry : &empty;
    Z3DDialogPanel* panel = factory->CreatePanel(&box, entry);
    auto* result = dynamic_cast<Z3DMixedCellResult*>(panel);
    box.create();
    if (box.execute(PLACEMENT_CURSOR) && result != nullptr) {
        if (columnType == 11) {
            if (std::unique_ptr<ObsMixedTable> table = result->TakeTable())
                cell->model->SetTable(cell->row, cell->column, table.get());
        } else if (std::unique_ptr<ObsMixedTable::Cloneable> object = result->TakeObject()) {
            cell->model->SetPointer(cell->row, cell->column, object.get());
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- table

Z3DMixedTable::Column::Column(const Column& other)
{
    *this = other;
}

Z3DMixedTable::Column& Z3DMixedTable::Column::operator=(const Column& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    caption = other.caption;
    decimals = other.decimals;
    automaticDecimals = other.automaticDecimals;
    type = other.type;
    factory.reset(other.factory ? other.factory->Clone() : nullptr);
    return *this;
}

FXDEFMAP(Z3DMixedTable) Z3DMixedTableMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXTable::ID_ACCEPT_INPUT, Z3DMixedTable::TimerUpdate),
};
FXIMPLEMENT(Z3DMixedTable, FXTable, Z3DMixedTableMap, ARRAYNUMBER(Z3DMixedTableMap))

Z3DMixedTable::Z3DMixedTable(FXComposite* parent, ObsMixedTable* model, FXObject* target, FXSelector selector,
                             FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                             FXint padRight, FXint padTop, FXint padBottom)
    : FXTable(parent, target, selector, options, x, y, width, height, padLeft, padRight, padTop, padBottom),
      model(model)
{
    model->AddObserver(this);
}

Z3DMixedTable::~Z3DMixedTable()
{
    model->RemoveObserver(this);
}

void Z3DMixedTable::create()
{
    FXTable::create();
    setTableSize(model->Rows(), model->Columns(), FALSE);
    setStippleColor(FXRGB(255, 50, 0));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            savedColors[r][c] = getCellColor(r, c);
}

void Z3DMixedTable::disable()
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            savedColors[r][c] = getCellColor(r, c);
    FXTable::disable();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            setCellColor(r, c, getApp()->getBaseColor());
}

void Z3DMixedTable::enable()
{
    FXTable::enable();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            setCellColor(r, c, savedColors[r][c]);
}

Z3DMixedTable::Cell* Z3DMixedTable::CellAt(int row, int column)
{
    if (row < 0 || column < 0 || row >= getNumRows() || column >= getNumColumns())
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(getNumColumns()) + column;
    return at < cells.size() ? cells[at].get() : nullptr;
}

void Z3DMixedTable::setTableSize(FXint rows, FXint newColumns, FXbool notify)
{
    const int oldRows = getNumRows();
    const int oldColumns = getNumColumns();
    std::vector<std::unique_ptr<Cell>> resized;
    resized.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(newColumns));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < newColumns; ++c) {
            const std::size_t old = static_cast<std::size_t>(r) * static_cast<std::size_t>(oldColumns) + c;
            if (r < oldRows && c < oldColumns && old < cells.size()) {
                resized.push_back(std::move(cells[old]));
            } else {
                auto cell = std::make_unique<Cell>();
                *cell = {r, c, model->GetEntry(r, c), model};
                resized.push_back(std::move(cell));
            }
        }
    }
    if (newColumns != oldColumns)
        columns.resize(static_cast<std::size_t>(newColumns));
    // The toolkit drops the old items (their data pointed at the old records)
    // before the records go.
    FXTable::setTableSize(rows, newColumns, notify);
    cells = std::move(resized);
    Refresh();
    for (int c = 0; c < newColumns; ++c) {
        setColumnText(c, columns[static_cast<std::size_t>(c)].name.CStr());
        setColumnJustify(c, FXHeaderItem::CENTER_X);
    }
    for (int r = 0; r < rows; ++r) {
        setRowText(r, FXStringVal(r + 1));
        setRowJustify(r, FXHeaderItem::CENTER_X);
    }
}

int Z3DMixedTable::ColumnDecimals(int column) const
{
    int code = 3;
    for (int r = 0; r < getNumRows(); ++r) {
        const Cell* cell = cells[static_cast<std::size_t>(r) * getNumColumns() + column].get();
        if (cell->entry == nullptr || cell->entry->type != ObsMixedTable::TYPE_FLOAT)
            continue;
        const int own = ZTools::MixedDecimalsCode(static_cast<ObsMixedTable::FloatEntry*>(cell->entry)->value,
                                                  exponentDigits);
        if (own == 12)
            return 12;
        code = own > code ? own : code;
    }
    return code;
}

void Z3DMixedTable::UpdateCellText(int column, const Cell& cell)
{
    const Column& descriptor = columns[static_cast<std::size_t>(column)];
    FXString text;
    const int type = cell.entry ? cell.entry->type : 0;
    switch (type) {
    case ObsMixedTable::TYPE_INT:
        text = FXStringVal(static_cast<ObsMixedTable::IntEntry*>(cell.entry)->value);
        break;
    case ObsMixedTable::TYPE_BOOL:
        text = static_cast<ObsMixedTable::BoolEntry*>(cell.entry)->value ? "true" : "false";
        break;
    case ObsMixedTable::TYPE_FLOAT:
        text = ZTools::MixedNumberText(static_cast<ObsMixedTable::FloatEntry*>(cell.entry)->value,
                                       descriptor.decimals, exponentDigits)
                   .CStr();
        break;
    case ObsMixedTable::TYPE_STRING:
        text = static_cast<ObsMixedTable::StringEntry*>(cell.entry)->value.CStr();
        break;
    case ObsMixedTable::TYPE_TABLE:
    case ObsMixedTable::TYPE_POINTER:
        text = descriptor.caption.CStr();
        setItemJustify(cell.row, cell.column, FXTableItem::CENTER_X | FXTableItem::CENTER_Y);
        break;
    default:
        break;
    }
    setItemText(cell.row, cell.column, text, FALSE);
}

void Z3DMixedTable::Refresh()
{
    const int rows = getNumRows();
    const int cols = getNumColumns();
    for (int c = 0; c < cols; ++c) {
        if (columns[static_cast<std::size_t>(c)].automaticDecimals)
            columns[static_cast<std::size_t>(c)].decimals = ColumnDecimals(c);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell* cell = CellAt(r, c);
            // The model is the truth: a resized model moved its entries.
            cell->entry = model->GetEntry(r, c);
            itemColumn = c;
            itemType = columns[static_cast<std::size_t>(c)].type;
            if (getItem(r, c) == nullptr)
                setItem(r, c, createItem(FXString(), nullptr, cell), FALSE);
            else
                setItemData(r, c, cell);
            UpdateCellText(c, *cell);
            const bool empty = cell->entry == nullptr || cell->entry->type == 0;
            setItemStipple(r, c, empty ? STIPPLE_16 : STIPPLE_NONE);
        }
    }
    itemType = 0;
}

FXTableItem* Z3DMixedTable::createItem(const FXString& text, FXIcon* icon, void* data)
{
    switch (itemType) {
    case ObsMixedTable::TYPE_INT:
        return new Z3DMixedIntTableItem(text, icon, data);
    case ObsMixedTable::TYPE_BOOL:
        return new Z3DMixedBoolTableItem(text, icon, data);
    case ObsMixedTable::TYPE_FLOAT:
        return new Z3DMixedFloatTableItem(text, icon, data);
    case ObsMixedTable::TYPE_STRING:
        return new Z3DMixedStringTableItem(text, icon, data);
    case 11:
    case ObsMixedTable::TYPE_POINTER: {
        const bool known = itemColumn >= 0 && itemColumn < static_cast<int>(columns.size());
        return new Z3DMixedDialogTableItem(text, icon, data, itemType,
                                           known ? columns[static_cast<std::size_t>(itemColumn)].factory.get() : nullptr);
    }
    default:
        return new Z3DMixedTableItem(text, icon, data);
    }
}

FXWindow* Z3DMixedTable::getControlForItem(FXint row, FXint column)
{
    if (getItem(row, column) == nullptr) {
        itemColumn = column;
        itemType = column < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(column)].type : 0;
        setItem(row, column, createItem(FXString(), nullptr, CellAt(row, column)), FALSE);
        itemType = 0;
    }
    return getItem(row, column)->getControlFor(this);
}

void Z3DMixedTable::CellChanged(ObsMixedTable*, int row, int column, MixedTableEntryBase* entry)
{
    Cell* cell = CellAt(row, column);
    if (cell == nullptr)
        return;
    cell->entry = entry;
    Column& descriptor = columns[static_cast<std::size_t>(column)];
    if (descriptor.automaticDecimals) {
        const int code = ColumnDecimals(column);
        if (code != descriptor.decimals) {
            descriptor.decimals = code;
            for (int r = 0; r < getNumRows(); ++r) {
                if (r != row)
                    UpdateCellText(column, *CellAt(r, column));
            }
        }
    }
    itemType = entry->type;
    UpdateCellText(column, *cell);
    itemType = 0;
    setItemStipple(row, column, entry->type == 0 ? STIPPLE_16 : STIPPLE_NONE);
}

void Z3DMixedTable::StoreText(int row, int column, const FXString& text, bool fromTimer)
{
    if (row < 0 || column < 0 || column >= static_cast<int>(columns.size()))
        return;
    const int type = columns[static_cast<std::size_t>(column)].type;
    switch (type) {
    case ObsMixedTable::TYPE_INT:
        model->SetInt(row, column, ZTools::LeadingInt(text.text()));
        return;
    case ObsMixedTable::TYPE_FLOAT:
        model->SetFloat(row, column, ZTools::LeadingDouble(text.text()));
        return;
    case ObsMixedTable::TYPE_STRING:
        model->SetString(row, column, ZTools::String(text.text()));
        return;
    default:
        break;
    }
    if (fromTimer) {
        ZTools::Logger::Instance().Warning("%s", UiText("Unhandled in TimerUpdate"));
        return;
    }
    switch (type) {
    case ObsMixedTable::TYPE_EMPTY:
        model->ClearCell(row, column);
        break;
    case ObsMixedTable::TYPE_BOOL:
        model->SetBool(row, column, text == "true");
        break;
    case 11:
        ZTools::Logger::Instance().Warning("%s", UiText("Set table in accept input"));
        break;
    default:
        ZTools::Logger::Instance().Warning("%s", UiText("Unhandled in accept input"));
        break;
    }
}

void Z3DMixedTable::acceptInput(FXbool)
{
    if (editor == nullptr)
        return;
    const FXTableRange range = input;
    setItemFromControl(input.fm.row, input.fm.col, editor);
    cancelInput();
    for (int i = range.fm.row; i <= range.to.row; ++i)
        for (int j = range.fm.col; j <= range.to.col; ++j)
            if (i < model->Rows() && j < model->Columns())
                StoreText(i, j, getItemText(i, j), false);
}

long Z3DMixedTable::TimerUpdate(FXObject*, FXSelector, void*)
{
    const auto* field = dynamic_cast<FXTextField*>(editor);
    if (field == nullptr)
        return 1;
    const FXString text = field->getText();
    const FXTableRange range = input;
    for (int i = range.fm.row; i <= range.to.row; ++i)
        for (int j = range.fm.col; j <= range.to.col; ++j)
            if (i < model->Rows() && j < model->Columns())
                StoreText(i, j, text, true);
    return 1;
}
