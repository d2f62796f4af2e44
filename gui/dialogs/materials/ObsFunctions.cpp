/*
 * Keeps curve, table and scatter data together with the observers to be told of changes. A change
 * is stored first and announced afterwards, so an observer that reads the data back sees the new
 * state. Notifications walk a copy of the observer list, and removal takes out one registration at
 * a time.
 */
#include "gui/dialogs/materials/ObsFunctions.h"

using ZTools::List;
using ZTools::UPair;

namespace {

// Stops at the first match: an observer registered twice stays registered once, and an unknown one
// changes nothing.
template <class Observer>
void RemoveFirst(List<Observer*>& observers, Observer* observer)
{
    for (int k = 0; k < observers.Count(); ++k) {
        if (observers[k] == observer) {
            observers.RemoveAt(k);
            return;
        }
    }
}

// A copy, so that an observer that unregisters during a notification does
// not shift the list being walked.
template <class Observer>
List<Observer*> Snapshot(const List<Observer*>& observers)
{
    // An observer removed during a round is still in this copy and may yet be called, so it must
    // stay alive until the round ends.
    return observers;
}

} // namespace

void ObsInterpFunc::RemoveObserver(InterpFuncObserver* observer)
{
    RemoveFirst(observers, observer);
}

void ObsInterpFunc::AddPoint(const UPair<double>& point)
{
    // Looked up before the insertion, since afterwards a new x could not be told from an existing
    // one.
    const int index = function.FindX(point.first);
    if (index < 0) {
        function.AddPoint(point.first, point.second);
        for (InterpFuncObserver* observer : Snapshot(observers))
            observer->PointAdded(this, point);
        return;
    }
    function.AddPoint(point.first, point.second);
    NotifyPointChanged(index, point);
}

void ObsInterpFunc::SetPoint(int index, const UPair<double>& point)
{
    if (index < 0 || index >= function.Count())
        return;
    if (function.Points()[index].first == point.first) {
        function.AddPoint(point.first, point.second);
        NotifyPointChanged(index, point);
        return;
    }
    // Copied because ClearPoints empties the curve. With x values 1, 2, 3, moving point 0 to x = 2
    // keeps 2 and 3, and AddPoint then gives the point at 2 the new y, leaving two points.
    List<UPair<double>> kept = function.Points();
    kept.RemoveAt(index);
    function.ClearPoints();
    for (const UPair<double>& other : kept)
        function.AppendPoint(other.first, other.second);
    AddPoint(point);
    NotifyBeginUpdate();
    // Every index is reported because the re-sort may have shifted any of them.
    for (int k = 0; k < function.Count(); ++k)
        NotifyPointChanged(k, function.Points()[k]);
    NotifyEndUpdate();
}

void ObsInterpFunc::NotifyPointChanged(int index, const UPair<double>& point)
{
    for (InterpFuncObserver* observer : Snapshot(observers))
        observer->PointChanged(this, index, point);
}

void ObsInterpFunc::NotifyBeginUpdate()
{
    for (InterpFuncObserver* observer : Snapshot(observers))
        observer->BeginUpdate(this);
}

void ObsInterpFunc::NotifyEndUpdate()
{
    for (InterpFuncObserver* observer : Snapshot(observers))
        observer->EndUpdate(this);
}

void ObsInterpTable::RemoveObserver(InterpTableObserver* observer)
{
    RemoveFirst(observers, observer);
}

// Observers are told even when the value equals the stored one.
void ObsInterpTable::SetCell(int row, int column, double value)
{
    table.zValues.Set(UPair<int>{row, column}, value);
    for (InterpTableObserver* observer : Snapshot(observers))
        observer->CellChanged(this, row, column, value);
}

// A stored 0 and an absent cell read alike.
double ObsInterpTable::Cell(int row, int column) const
{
    const double* found = table.zValues.Find(UPair<int>{row, column});
    return found ? *found : 0.0;
}

void ObsInterpTable::NotifyBeginUpdate()
{
    for (InterpTableObserver* observer : Snapshot(observers))
        observer->BeginUpdate(this);
}

void ObsInterpTable::NotifyEndUpdate()
{
    for (InterpTableObserver* observer : Snapshot(observers))
        observer->EndUpdate(this);
}

void ObsScatterFunc::RemoveObserver(ScatterFuncObserver* observer)
{
    RemoveFirst(observers, observer);
}
