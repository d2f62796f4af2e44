#pragma once
#include "gui/framework/TableFiles.h"

#include <fx.h>

// The file commands of the function-table editors: each asks for the file with
// the common file dialogs and reads or writes one table layout. A cancelled
// dialog or a file that cannot be opened changes nothing (the dialogs report
// the failure).

/// "Read from file" of the curve editor; true when points were read.
bool AskReadCurvePoints(FX::FXWindow* owner, ZTools::TablePoints& points);
/// "Save to file" of the curve editor. A failed write is reported and gives false.
bool AskSaveCurvePoints(FX::FXWindow* owner, const ZTools::TablePoints& points);
/// "Read Data From File" of the grid editor.
bool AskReadGridTable(FX::FXWindow* owner, ZTools::TableGrid& grid);
/// "Save Data To File" of the grid editor: commas for a ".csv" name, else tabs.
bool AskSaveGridTable(FX::FXWindow* owner, const ZTools::TableGrid& grid);
/// "Open..." of the scatter-data editor.
bool AskReadScatterPoints(FX::FXWindow* owner, ZTools::TablePoints& points);
/// "Save..." and "Save As..." of the scatter-data editor (it keeps no file name).
bool AskSaveScatterPoints(FX::FXWindow* owner, const ZTools::TablePoints& points);
/// "Open..." of the value-list editor.
bool AskReadValueList(FX::FXWindow* owner, ZTools::List<double>& values);
/// "Save..." and "Save As..." of the value-list editor. A failed write is reported and gives false.
bool AskSaveValueList(FX::FXWindow* owner, const ZTools::List<double>& values);
/// "Open..." of the two-variable editor: the comma form into an empty family;
/// a file not of that form is reported ("File read Error") and gives false.
bool AskReadCurveFamilyCsv(FX::FXWindow* owner, ZTools::InterpFunc2D& family);
/// "Open AFGROW format...": the rate-table form into an empty family; the
/// number of points read, or -1 when no file was opened.
int AskReadCurveFamilyTable(FX::FXWindow* owner, ZTools::InterpFunc2D& family);
/// "Save..." and "Save As..." of the two-variable editor. A failed write is reported and gives false.
bool AskSaveCurveFamily(FX::FXWindow* owner, const ZTools::InterpFunc2D& family, const ZTools::String& keyLabel,
                        const ZTools::String& xLabel, const ZTools::String& yLabel);
