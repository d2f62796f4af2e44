#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/framework/MainWindow.h"
#include "gui/plots/XYPlot.h"

#include <fx.h>

/// The units conversion of a result dialog, which its plot manager calls
/// for "Convert Units...".
class PlotConvUnitsDelagate {
public:
    virtual ~PlotConvUnitsDelagate() = default;
    /// The menu message's sender, selector and data.
    virtual long ConvertUnits(FX::FXObject* sender, FX::FXSelector selector, void* data) = 0;
};

/// A plot's points as the result dialogs hand them over.
using PlotCurvePoints = ZTools::List<ZTools::UPair<double>>;

/// The frame logic around the x-y plots of a result dialog: its menu bar
/// ("File", "Data", "Axes"), the curves last given to each plot, mirrored x
/// values ("Swap A-B"), the current plot, export as PNG or JPEG, and the
/// settings dialogs of the plots.
class PlotManager : public FX::FXObject, public Z3DMenuedMixin {
    FXDECLARE(PlotManager)

public:
    enum {
        ID_EXPORT_PNG = 0,
        ID_EXPORT_JPG = 1,
        ID_CLOSE = 3,
        ID_SWAP_AB = 4,
        ID_LEGEND = 6,
        ID_INFO_BOX = 7,
        ID_CONVERT_UNITS = 8,
        ID_FORMAT_X_AXIS = 9,
        ID_FORMAT_Y_AXIS = 10,
        ID_LABELS = 11,
    };

    struct PlotParams {
        bool hasData = false;
        /// The x values are shown as 1 - x.
        bool reversed = false;
        Z3DMXYPlot* plot = nullptr;
        /// The curves last shown, mirrored when reversed.
        ZTools::List<PlotCurvePoints> storedCurves;
        ZTools::List<ZTools::String> curveNames;
        /// Divisions of the plotted front between 0 and 1 (the SIF dialog's).
        ZTools::List<double> breaks;
    };

    PlotManager() = default;
    PlotManager(const PlotManager&) = delete;
    PlotManager& operator=(const PlotManager&) = delete;

    /// The menu bar in the parent with the items whose bits are given (the
    /// two exports always; "Close" when a close window is set). Bits 0 build nothing.
    void BuildMenus(FX::FXComposite* parent, int itemBits);
    /// Registers a plot (owned by the dialog); its index.
    int AddPlot(Z3DMXYPlot* plot);
    int AddPlot(Z3DMXYPlot* plot, const ZTools::List<ZTools::String>& names);
    /// A negative index greys the plot commands (all but "Close", and every
    /// menu without it) and keeps the current plot.
    void SetCurrentPlot(int index);
    /// New curves for the current plot. Curves whose first point has the
    /// largest double as y carry no values and are left out. Empty titles
    /// keep the plot's own.
    void SetPlotData(const ZTools::List<PlotCurvePoints>& curves, const ZTools::String& xTitle,
                     const ZTools::String& yTitle, const ZTools::List<ZTools::String>& names);

    long onCmdExportPng(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdExportJpg(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdClose(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSwapAB(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdLegend(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdInfoBox(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdConvertUnits(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdXAxis(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdYAxis(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdLabels(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Loads the settings and the curves (at the plot's double size) into
    /// the plot, lays it out and repaints it.
    static void Show(Z3DMXYPlot* plot, const Z3DMXYPlot::Settings& settings,
                     const ZTools::List<Z3DMXYPlot::Curve>& curves);

    ZTools::String fileMenuTitle;
    ZTools::String dataMenuTitle;
    ZTools::String axesMenuTitle;
    ZTools::List<MenuItem> fileItems;
    ZTools::List<MenuItem> dataItems;
    ZTools::List<MenuItem> axesItems;
    ZTools::List<MenuList> menuTable;
    int currentPlot = 0;
    ZTools::List<PlotParams> plotRecords;
    FX::FXComposite* owner = nullptr;
    FX::FXTopWindow* closeWindow = nullptr;
    bool closeByAccept = false;
    ZTools::List<ZTools::String> infoLines;
    PlotConvUnitsDelagate* unitsDelegate = nullptr;

private:
    PlotParams& Current();
    void EnablePlotCommands(bool enabled);
    void Export(bool png);
    void EditAxis(bool xAxis);
};

/// The plot drawn at double size (the widget's size when double size is
/// on) into a PNG or JPEG file. False, with nothing left behind, when the
/// file cannot be written.
bool ExportPlotPng(Z3DMXYPlot* plot, const ZTools::String& fileName);
bool ExportPlotJpeg(Z3DMXYPlot* plot, const ZTools::String& fileName);
/// The value labels and marker lines that name the front's ends and
/// divisions by letters, mirrored when reversed.
void SetBreakLabels(Z3DMXYPlot::Settings& settings, const ZTools::List<double>& breaks, bool reversed);
