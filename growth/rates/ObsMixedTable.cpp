/*
 * Keeps a row-major table whose cells hold a real, a nested table or nothing yet, and copies
 * nested tables in depth so that no two tables share cells. Access goes through At, which checks
 * the bounds.
 */
#include "growth/rates/ObsMixedTable.h"

#include "base/ExceptBase.h"

namespace ZTools {

MixedTable::MixedTable(const MixedTable& other)
{
    *this = other;
}

MixedTable& MixedTable::operator=(const MixedTable& other)
{
    if (this == &other)
        return *this;
    rows = other.rows;
    columns = other.columns;
    // The cells are owned singly, so the copy builds new ones. A nested table is copied by the
    // copy constructor, which comes back here for the next level.
    cells.Clear();
    for (const auto& cell : other.cells) {
        auto copy = std::make_unique<Cell>();
        copy->isReal = cell->isReal;
        copy->real = cell->real;
        if (cell->table)
            copy->table = std::make_unique<MixedTable>(*cell->table);
        cells.Append(std::move(copy));
    }
    return *this;
}

void MixedTable::Resize(int newRows, int newColumns)
{
    if (newRows < 0)
        newRows = 0;
    if (newColumns < 0)
        newColumns = 0;
    if (newRows == rows && newColumns == columns)
        return;
    List<std::unique_ptr<Cell>> resized;
    for (int row = 0; row < newRows; ++row) {
        for (int column = 0; column < newColumns; ++column) {
            // The old column count still locates the old cell. Going from 2 x 2 to 3 x 1, row 1
            // takes old index 2, and row 2 gets an empty cell whose real cannot be read until it
            // is set.
            if (row < rows && column < columns)
                resized.Append(std::move(cells[row * columns + column]));
            else
                resized.Append(std::make_unique<Cell>());
        }
    }
    cells = std::move(resized);
    rows = newRows;
    columns = newColumns;
}

MixedTable::Cell& MixedTable::At(int row, int column)
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        throw ArgumentError(String::FormatUnbounded("table cell (%d, %d) outside %d x %d", row, column, rows, columns));
    return *cells[row * columns + column];
}

const MixedTable::Cell& MixedTable::At(int row, int column) const
{
    return const_cast<MixedTable*>(this)->At(row, column);
}

void MixedTable::SetReal(int row, int column, double value)
{
    Cell& cell = At(row, column);
    cell.isReal = true;
    cell.real = value;
    cell.table.reset();
}

void MixedTable::SetTable(int row, int column, const ObsMixedTable& table)
{
    Cell& cell = At(row, column);
    // The copy is finished before the cell changes, so a throw while reading leaves the cell
    // alone, and the source may be the cell's own nested table or the table around it.
    auto copy = std::make_unique<MixedTable>();
    if (const auto* same = dynamic_cast<const MixedTable*>(&table)) {
        *copy = *same;
    } else {
        copy->Resize(table.Rows(), 2);
        for (int i = 0; i < table.Rows(); ++i)
            for (int j = 0; j < 2; ++j)
                copy->SetReal(i, j, table.Real(i, j));
    }
    cell.isReal = false;
    cell.table = std::move(copy);
}

double MixedTable::Real(int row, int column) const
{
    const Cell& cell = At(row, column);
    // A cell that was never set fails here just like one holding a nested table.
    if (!cell.isReal)
        throw ArgumentError(String::FormatUnbounded("table cell (%d, %d) holds no real", row, column));
    return cell.real;
}

const MixedTable* MixedTable::Table(int row, int column) const
{
    return At(row, column).table.get();
}

} // namespace ZTools
