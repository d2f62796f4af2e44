#pragma once
#include "base/List.h"

namespace ZTools {

class ObsFloatTable;

/// Told of every value stored in an ObsFloatTable, after it was stored.
class FloatTableObserver {
public:
    virtual ~FloatTableObserver() = default;
    virtual void CellChanged(ObsFloatTable* table, int row, int col, double value) = 0;
};

/// Rows of doubles (rows may differ in length) bound to widgets through
/// FloatTableObserver. The table changes its data first and then tells every
/// registration, first to last. Observers are borrowed and remove themselves
/// before they are destroyed.
class ObsFloatTable {
public:
    ObsFloatTable() = default;
    virtual ~ObsFloatTable() = default;

    /// rows[row][col]; the caller keeps both inside the table.
    double GetValue(int row, int col) const { return rows[row][col]; }
    /// Appends an empty row; nobody is told.
    void AppendRow() { rows.Append(List<double>()); }
    /// Stores the value at (row, col) of an existing row. A column past the
    /// row's end fills every position from the end up to col with the value,
    /// so a row never has holes and never shrinks. Then every registration is
    /// told, also when the value did not change.
    void SetValue(int row, int col, double value);

    /// Appends a registration; an observer added twice is told twice.
    void AddObserver(FloatTableObserver* observer) { observers.Append(observer); }
    /// Removes the first registration of the observer; nothing when it has none.
    void RemoveObserver(FloatTableObserver* observer);

    List<List<double>> rows;
    List<FloatTableObserver*> observers;
};

} // namespace ZTools
