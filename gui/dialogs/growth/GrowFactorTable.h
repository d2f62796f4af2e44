#pragma once
// The grow flag and factor of each crack front, shared by the growth pages:
// the rule that turns front multipliers into rows and back, and the table
// that shows the rows.
#include "base/List.h"
#include "gui/framework/ObsCheckList.h"

#include <fx.h>

class Z3DChkFloatList;

/// One row per front: a factor above 0 is a growing front, 0 or less a
/// still one; fewer values than fronts give every front factor 1.
void LoadGrowFactors(ZTools::ObsCheckList<double>& rows, const ZTools::List<double>& multipliers, int fronts);
/// The check table over the rows, one labelled "1" to "n" per front, with
/// `visibleRows` rows on show; "Select all" and "Unselect all" only from ten fronts on.
Z3DChkFloatList* MakeGrowFactorTable(FX::FXComposite* parent, ZTools::ObsCheckList<double>* rows, int fronts,
                                     int visibleRows);
/// Writes the rows into the table's cells (the table does not observe its list).
void ShowGrowFactors(Z3DChkFloatList* table, const ZTools::ObsCheckList<double>& rows, int fronts);
