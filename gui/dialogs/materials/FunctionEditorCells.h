#pragma once
// Cell texts and the locked look shared by the function editors' tables.
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"

#include <fx.h>

/// A number as the function editors show it ("%g").
inline FX::FXString FunctionCellText(double value)
{
    return FX::FXString(ZTools::String::Format("%g", value).CStr());
}

/// Locks an editor table (disabled, light grey, so that it reads as not
/// editable) or opens it (enabled, white).
void LockEditorTable(FX::FXTable* table, bool locked);

/// One row per point, numbered from 1, holding x and y (or y alone), then an
/// empty entry row for a new point; the table takes that size.
void ObsFillPointRows(FX::FXTable* table, const ZTools::List<ZTools::UPair<double>>& points, bool withX);

/// Asks "Save data to a file before closing?"; true unless the user answers No.
bool AskSaveBeforeClosing(FX::FXWindow* owner);

/// A value typed into column `column` of an x-y table's entry row `row`: the
/// first of the two values records which one came (state 1 after x, 2 after
/// y) and moves to the other cell, giving false; the second completes the
/// point and gives true (the caller resets the state).
bool EntryRowComplete(FX::FXTable* table, int& state, int row, int column);
