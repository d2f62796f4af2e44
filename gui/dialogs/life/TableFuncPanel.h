#pragma once
// A tabulated function y(x) edited as a two-column table of numbers: the
// number of values, the pairs typed or read from a data file, and a plot of
// them. The load interaction options edit the yield stress against
// temperature with it.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

class FloatTable;
class Z3DMXYPlot;

class TableFuncPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(TableFuncPanel)
protected:
    TableFuncPanel() = default;

public:
    enum { ID_TABLE = 54, ID_READ_FILE = 55, ID_PLOT = 56 };

    TableFuncPanel(FX::FXComposite* parent, const ZTools::String& xLabel, const ZTools::String& yLabel);
    ~TableFuncPanel() override;

    /// One row per point; fewer than two points open five rows (the given
    /// point in the first), so that a lone point is not taken for a table.
    void SetPoints(const ZTools::List<ZTools::UPair<double>>& points);
    /// One point per row, in row order; a cell that is no number reads 0.
    ZTools::List<ZTools::UPair<double>> GetPoints() const;
    /// Every cell holds a number text.
    bool IsComplete() override;
    /// The count changed: the table follows; from the second change on the
    /// dialog holding the panel fits itself to the table.
    void OnChange(int value, int id) override;

    long onCmdReadFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPlot(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::String xLabel;
    ZTools::String yLabel;
    ZTools::ObsValue<int> count{5};
    bool fitted = false;
    FloatTable* table = nullptr;
    FX::FXButton* readButton = nullptr;
    FX::FXButton* plotButton = nullptr;
};

/// The plot of a point list under the given axis titles.
class TableFuncPlot : public Z3DDialogPanel {
    FXDECLARE(TableFuncPlot)
protected:
    TableFuncPlot() = default;

public:
    TableFuncPlot(FX::FXComposite* parent, const ZTools::String& xLabel, const ZTools::String& yLabel,
                  const ZTools::List<ZTools::UPair<double>>& points);

    Z3DMXYPlot* plot = nullptr;
};
