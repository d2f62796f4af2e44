#include "gui/framework/ObsMixedTable.h"

ObsMixedTable::ObsMixedTable(int rowCount, int columnCount)
    : rows(rowCount < 0 ? 0 : rowCount), columns(columnCount < 0 ? 0 : columnCount),
      entries(new std::unique_ptr<MixedTableEntry>[static_cast<std::size_t>(rows) * columns])
{
    for (int k = 0; k < rows * columns; ++k)
        entries[k] = std::make_unique<MixedTableEntry>();
}

ObsMixedTable::~ObsMixedTable() = default;

ObsMixedTable* ObsMixedTable::Clone() const
{
    auto* copy = new ObsMixedTable(rows, columns);
    for (int k = 0; k < rows * columns; ++k)
        copy->entries[k].reset(entries[k]->Clone());
    return copy;
}

void ObsMixedTable::Resize(int newRows, int newColumns)
{
    newRows = newRows < 0 ? 0 : newRows;
    newColumns = newColumns < 0 ? 0 : newColumns;
    if (newRows == rows && newColumns == columns)
        return;
    std::unique_ptr<std::unique_ptr<MixedTableEntry>[]> grid(
        new std::unique_ptr<MixedTableEntry>[static_cast<std::size_t>(newRows) * newColumns]);
    for (int r = 0; r < newRows; ++r) {
        for (int c = 0; c < newColumns; ++c) {
            auto& cell = grid[c + r * newColumns];
            if (r < rows && c < columns)
                cell = std::move(entries[c + r * columns]);
            else
                cell = std::make_unique<MixedTableEntry>();
        }
    }
    entries = std::move(grid);
    rows = newRows;
    columns = newColumns;
}

void ObsMixedTable::Store(int row, int column, MixedTableEntry* entry)
{
    entries[column + row * columns].reset(entry);
    for (int k = 0; k < observers.Count(); ++k)
        observers[k]->CellChanged(this, row, column, entry);
}

void ObsMixedTable::SetInt(int row, int column, int value)
{
    Store(row, column, new IntEntry(value));
}

void ObsMixedTable::SetBool(int row, int column, bool value)
{
    Store(row, column, new BoolEntry(value));
}

void ObsMixedTable::SetFloat(int row, int column, double value)
{
    Store(row, column, new FloatEntry(value));
}

void ObsMixedTable::SetString(int row, int column, const ZTools::String& value)
{
    Store(row, column, new StringEntry(value));
}

void ObsMixedTable::SetTable(int row, int column, const ObsMixedTable* table)
{
    Store(row, column, new ObsMixedTableEntry(table->Clone()));
}

void ObsMixedTable::SetPointer(int row, int column, const Cloneable* object)
{
    Store(row, column, new PointerEntry(object ? object->Clone() : nullptr));
}

void ObsMixedTable::ClearCell(int row, int column)
{
    if (entries[column + row * columns]->type == TYPE_EMPTY)
        return;
    Store(row, column, new MixedTableEntry());
}

int ObsMixedTable::GetInt(int row, int column) const
{
    // A cell of another type reads as 0 rather than as foreign memory.
    const auto* entry = dynamic_cast<const IntEntry*>(entries[column + row * columns].get());
    return entry ? entry->value : 0;
}

double ObsMixedTable::GetFloat(int row, int column) const
{
    const auto* entry = dynamic_cast<const FloatEntry*>(entries[column + row * columns].get());
    return entry ? entry->value : 0.0;
}

ObsMixedTable::MixedTableEntry* ObsMixedTable::GetEntry(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return nullptr;
    return entries[column + row * columns].get();
}

bool ObsMixedTable::HasAllEntries() const
{
    for (int k = 0; k < rows * columns; ++k) {
        if (!entries[k])
            return false;
    }
    return true;
}

void ObsMixedTable::RemoveObserver(MixedTableObserver* observer)
{
    for (int k = 0; k < observers.Count(); ++k) {
        if (observers[k] == observer) {
            observers.RemoveAt(k);
            return;
        }
    }
}
