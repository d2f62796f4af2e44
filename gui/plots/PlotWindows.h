#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"

#include <fx.h>

// Small modal "XY Plot" windows that show point lists in one x-y plot and
// return when the user closes them.

using PlotPoints = ZTools::List<ZTools::Pair<double, double>>;

/// One curve; the flags make either axis logarithmic.
void ShowPlotWindow(FX::FXApp* app, const PlotPoints& points, const ZTools::String& xTitle,
                    const ZTools::String& yTitle, const ZTools::String& title, bool logX, bool logY);
/// Two curves, each drawn with a line, symbols or both; an empty second
/// list gives a one-curve plot.
void ShowTwoCurvePlotWindow(FX::FXApp* app, const PlotPoints& first, bool firstLine, bool firstSymbols,
                            const PlotPoints& second, bool secondLine, bool secondSymbols,
                            const ZTools::String& xTitle, const ZTools::String& yTitle, const ZTools::String& title);
