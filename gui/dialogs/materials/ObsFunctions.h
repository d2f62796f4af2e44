#pragma once
// Observable function data of the function editors: every change goes through
// the observable object (or, for scatter data, through whoever changes the
// points), which tells its observers in registration order. A whole-content
// change is bracketed by BeginUpdate and EndUpdate so that tables, plots and
// change monitors rebuild once. Observers are not owned; the data must outlive
// them. Nothing here needs the toolkit.
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/Pair.h"
#include "records/InterpTable.h"

class ObsInterpFunc;
class ObsInterpTable;
class ObsScatterFunc;

class InterpFuncObserver {
public:
    virtual ~InterpFuncObserver() = default;
    virtual void PointChanged(ObsInterpFunc* function, int index, const ZTools::UPair<double>& point) = 0;
    virtual void PointAdded(ObsInterpFunc* function, const ZTools::UPair<double>& point) = 0;
    virtual void BeginUpdate(ObsInterpFunc* function) = 0;
    virtual void EndUpdate(ObsInterpFunc* function) = 0;
};

/// A one-variable curve whose points stay sorted by x.
class ObsInterpFunc {
public:
    void AddObserver(InterpFuncObserver* observer) { observers.Append(observer); }
    /// Takes out the first registration of the observer.
    void RemoveObserver(InterpFuncObserver* observer);

    /// A new x is inserted in order (PointAdded); an existing x takes the y (PointChanged).
    void AddPoint(const ZTools::UPair<double>& point);
    /// Point index takes the point. The same x changes only y; another x re-sorts
    /// the curve (merging into a point of equal x) and refreshes every observer
    /// inside one update.
    void SetPoint(int index, const ZTools::UPair<double>& point);
    void NotifyPointChanged(int index, const ZTools::UPair<double>& point);
    void NotifyBeginUpdate();
    void NotifyEndUpdate();

    ZTools::InterpFunc function;
    ZTools::List<InterpFuncObserver*> observers;
};

class InterpTableObserver {
public:
    virtual ~InterpTableObserver() = default;
    virtual void CellChanged(ObsInterpTable* table, int row, int column, double value) = 0;
    virtual void RowValueChanged(ObsInterpTable* table, int row, double value) = 0;
    virtual void ColumnValueChanged(ObsInterpTable* table, int column, double value) = 0;
    virtual void TableCleared(ObsInterpTable* table) = 0;
    virtual void BeginUpdate(ObsInterpTable* table) = 0;
    virtual void EndUpdate(ObsInterpTable* table) = 0;
};

/// A two-way table: rows are the x values, columns the y values.
class ObsInterpTable {
public:
    void AddObserver(InterpTableObserver* observer) { observers.Append(observer); }
    void RemoveObserver(InterpTableObserver* observer);

    /// Stores the value at (row, column) and tells every observer.
    void SetCell(int row, int column, double value);
    /// The stored value at (row, column), 0 when none.
    double Cell(int row, int column) const;
    void NotifyBeginUpdate();
    void NotifyEndUpdate();

    ZTools::InterpTable table;
    ZTools::List<InterpTableObserver*> observers;
};

class ScatterFuncObserver {
public:
    virtual ~ScatterFuncObserver() = default;
    virtual void PointChanged(ObsScatterFunc* data, int index, const ZTools::UPair<double>& point) = 0;
    virtual void PointAdded(ObsScatterFunc* data, const ZTools::UPair<double>& point) = 0;
    virtual void BeginUpdate(ObsScatterFunc* data) = 0;
    virtual void EndUpdate(ObsScatterFunc* data) = 0;
};

/// Scatter data: (x, y) points in the order given, duplicates allowed. It sends
/// no notification itself; whoever changes the points tells the observers.
class ObsScatterFunc {
public:
    int Count() const { return points.Count(); }
    const ZTools::UPair<double>& operator[](int index) const { return points[index]; }
    ZTools::UPair<double>& operator[](int index) { return points[index]; }
    void Append(const ZTools::UPair<double>& point) { points.Append(point); }
    void Clear() { points.Clear(); }

    void AddObserver(ScatterFuncObserver* observer) { observers.Append(observer); }
    /// Takes out the first registration of the observer.
    void RemoveObserver(ScatterFuncObserver* observer);

    ZTools::List<ZTools::UPair<double>> points;
    ZTools::List<ScatterFuncObserver*> observers;
};
