#pragma once
// The per-front grow flags and factors of the growth pages as the task's
// front multipliers.
#include "base/CheckList.h"
#include "base/List.h"
#include "base/Logger.h"
#include "gui/framework/UiText.h"

/// One multiplier per row: its factor when it grows, else 0.0. A growing
/// row of factor 0 is logged as a warning.
inline void GrowFactorMultipliers(const ZTools::CheckList<double>& rows, ZTools::List<double>& out)
{
    out.Clear();
    for (int i = 0; i < rows.Count(); ++i) {
        if (!rows.checks[i]) {
            out.Append(0.0);
            continue;
        }
        out.Append(rows.values[i]);
        if (rows.values[i] == 0.0)
            ZTools::Logger::Instance().Warning("%s", UiText("Crack growth flag is true, but factor = 0.0"));
    }
}
