#include "gui/framework/ObsFloatTable.h"

namespace ZTools {

void ObsFloatTable::SetValue(int row, int col, double value)
{
    List<double>& values = rows[row];
    if (col < values.Count()) {
        values[col] = value;
    } else {
        while (values.Count() <= col)
            values.Append(value);
    }
    for (int k = 0; k < observers.Count(); ++k)
        observers[k]->CellChanged(this, row, col, value);
}

void ObsFloatTable::RemoveObserver(FloatTableObserver* observer)
{
    for (int k = 0; k < observers.Count(); ++k) {
        if (observers[k] == observer) {
            observers.RemoveAt(k);
            return;
        }
    }
}

} // namespace ZTools
