#pragma once
#include "base/List.h"

#include <memory>

namespace ZTools {

/// A table of typed cells (rows × columns) that an editor shows; the rate
/// models fill it and read it back. The GUI's observable table implements it,
/// so the models never see a widget.
class ObsMixedTable {
public:
    virtual ~ObsMixedTable() = default;

    /// Gives the table this shape; cells that still fit keep their entries.
    virtual void Resize(int rows, int columns) = 0;
    /// Makes the cell a real entry holding the value.
    virtual void SetReal(int row, int column, double value) = 0;
    /// Makes the cell a nested-table entry holding a copy of the table.
    virtual void SetTable(int row, int column, const ObsMixedTable& table) = 0;
    /// The real of a real cell.
    virtual double Real(int row, int column) const = 0;
    /// The number of rows.
    virtual int Rows() const = 0;
};

/// A plain in-memory ObsMixedTable without observers: a scratch table for
/// models that build a nested table, and a stand-in for the editor's table.
class MixedTable : public ObsMixedTable {
public:
    MixedTable() = default;
    MixedTable(const MixedTable& other);
    MixedTable& operator=(const MixedTable& other);

    void Resize(int rows, int columns) override;
    void SetReal(int row, int column, double value) override;
    /// Copies the table's reals (and nested tables) when it is a MixedTable;
    /// another implementation's table is taken by its reals of the first two columns.
    void SetTable(int row, int column, const ObsMixedTable& table) override;
    /// Throws ArgumentError for a cell outside the table or one that holds no real.
    double Real(int row, int column) const override;
    int Rows() const override { return rows; }
    int Columns() const { return columns; }
    /// The nested table of a cell, or null when the cell holds none.
    const MixedTable* Table(int row, int column) const;

private:
    struct Cell {
        bool isReal = false;
        double real = 0.0;
        std::unique_ptr<MixedTable> table;
    };
    int rows = 0;
    int columns = 0;
    List<std::unique_ptr<Cell>> cells;   // row-major

    Cell& At(int row, int column);
    const Cell& At(int row, int column) const;
};

} // namespace ZTools
