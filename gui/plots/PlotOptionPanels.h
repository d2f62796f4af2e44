#pragma once
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"
#include "gui/plots/XYPlot.h"

#include <fx.h>

#include <memory>

// Dialog panels that edit a plot's settings: one axis, the titles, and the
// legend or information box.

/// Range, major step, minor ticks and grid lines of one axis. While live,
/// every edit goes to the plot at once and the panel then shows what the
/// plot chose.
class AxisOptions : public Z3DDialogPanel,
                    public ZTools::IntObserver,
                    public ZTools::DoubleObserver,
                    public ZTools::BoolObserver {
    FXDECLARE(AxisOptions)
protected:
    AxisOptions() = default;

public:
    /// The title is not shown.
    AxisOptions(FX::FXComposite* parent, Z3DMXYPlot* plot, const ZTools::String& title, bool xAxis);
    ~AxisOptions() override;

    /// The record becomes the working copy; the panel shows its axis.
    void SetValues(const Z3DMXYPlot::Settings& settings);
    /// Writes the panel's axis into the record; the minor count becomes the user's.
    void GetValues(Z3DMXYPlot::Settings& settings) const;
    /// The edits into the plot, then the plot's choices into the panel.
    void Apply();

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;

    bool xAxis = true;
    Z3DMXYPlot::Settings working;
    Z3DMXYPlot* plot = nullptr;
    /// 0 "Auto", 1 "Fixed".
    ZTools::ObsValue<int> maxMode;
    ZTools::ObsValue<int> minMode;
    ZTools::ObsValue<int> majorMode;
    ZTools::ObsValue<double> maxValue;
    ZTools::ObsValue<double> minValue;
    ZTools::ObsValue<double> majorValue;
    ZTools::ObsValue<int> minorCount;
    ZTools::ObsValue<bool> majorLines;
    ZTools::ObsValue<bool> minorLines;
    bool live = false;
};

/// The title line and the two axis titles.
class EditLabels : public Z3DDialogPanel {
    FXDECLARE(EditLabels)
protected:
    EditLabels() = default;

public:
    EditLabels(FX::FXComposite* parent, Z3DMXYPlot* plot);
    ~EditLabels() override;

    void SetValues(const ZTools::String& newTitle, const ZTools::String& newXTitle, const ZTools::String& newYTitle);
    void GetValues(ZTools::String& outTitle, ZTools::String& outXTitle, ZTools::String& outYTitle) const;

    Z3DMXYPlot* plot = nullptr;
    ZTools::ObsValue<ZTools::String> title;
    ZTools::ObsValue<ZTools::String> xTitle;
    ZTools::ObsValue<ZTools::String> yTitle;
};

/// Whether the legend (or the information box) is shown, and where: nine
/// placement codes in a 3 by 3 grid, usable only while it is shown.
class InfoLegend : public Z3DDialogPanel {
    FXDECLARE(InfoLegend)
protected:
    InfoLegend() = default;

public:
    /// The placement codes, rows top to bottom, columns left to right.
    static constexpr int kPlacements[9] = {0x44, 0x42, 0x41, 0x24, 0x22, 0x21, 0x14, 0x12, 0x11};

    InfoLegend(FX::FXComposite* parent, Z3DMXYPlot* plot, const ZTools::String& checkText);
    ~InfoLegend() override;

    void SetValues(bool newShown, int newPlacement);
    void GetValues(bool& outShown, int& outPlacement) const;

    Z3DMXYPlot* plot = nullptr;
    ZTools::ObsValue<bool> shown;
    ZTools::ObsValue<int> placement;
    std::unique_ptr<FX::FXIcon> icons[9];
};
