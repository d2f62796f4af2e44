#pragma once
// Growth-rate curves of a material model: da/dN against delta K, or da/dt
// against K, on logarithmic axes; one curve, a family over temperature, or
// families over stress ratio and yield stress, in plot units of the user's
// choice. The model is only read.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/framework/ObsList.h"
#include "records/Units.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class GrowthModelData;
}
class Z3DMXYPlot;

/// What the model offers the plots.
enum MatPlotFlags : int {
    MP_CYCLES = 1,       ///< da/dN against delta K
    MP_TIME = 2,         ///< da/dt against K
    MP_TEMPS = 4,        ///< more than one temperature
    MP_RATIO = 8,        ///< depends on the stress ratio R
    MP_YIELD = 16,       ///< depends on the yield stress
    MP_TEMP_RANGE = 32,  ///< takes any temperature of a range, not a table of them
};

/// The admissible temperatures of a model that takes a range, in the word's
/// temperature unit: Fahrenheit 0 to 2500, Kelvin 273 to 1673, else 0 to 1400.
ZTools::UPair<double> DefaultTempRange(const ZTools::Units& units);
/// The largest yield stress offered in the word's stress unit: psi 150000,
/// ksi 150, Pa 1e9, else 1000.
double DefaultMaxYieldStress(const ZTools::Units& units);

/// One plot request; the plot panel and the parameter panel observe it.
class MatPlotOptions {
public:
    MatPlotOptions() { Reset(); }
    MatPlotOptions(const MatPlotOptions&) = delete;
    MatPlotOptions& operator=(const MatPlotOptions&) = delete;

    /// Stores every default through its observable (the units' observers
    /// hear the old and the new word); `flags` stays.
    void Reset();

    int flags = 0;
    /// 0 one curve, 1 a family over temperature, 2 families over R and/or yield stress.
    ZTools::ObsValue<int> plotKind{0};
    ZTools::ObsValue<double> temperature{0.0};
    ZTools::ObsValue<double> rRatio{0.0};
    ZTools::ObsValue<double> yieldStress{0.0};
    ZTools::ObsValue<bool> useModelTemps{false};
    ZTools::ObsValue<bool> severalTemps{false};
    ZTools::ObsValue<double> minTemp{0.0};
    ZTools::ObsValue<double> maxTemp{0.0};
    ZTools::ObsValue<double> tempLow{0.0};
    ZTools::ObsValue<double> tempHigh{0.0};
    ZTools::ObsValue<int> numTempCurves{0};
    ZTools::ObsValue<int> maxTempCurves{0};
    ZTools::ObsValue<double> minR{0.0};
    ZTools::ObsValue<double> maxR{0.0};
    ZTools::ObsValue<double> rLow{0.0};
    ZTools::ObsValue<double> rHigh{0.0};
    ZTools::ObsValue<int> numRCurves{0};
    ZTools::ObsValue<int> maxRCurves{0};
    ZTools::ObsValue<double> minYs{0.0};
    ZTools::ObsValue<double> maxYs{0.0};
    ZTools::ObsValue<double> ysLow{0.0};
    ZTools::ObsValue<double> ysHigh{0.0};
    ZTools::ObsValue<int> numYsCurves{0};
    ZTools::ObsValue<int> maxYsCurves{0};
    ZTools::ObsValue<ZTools::Units> plotUnits;
};

/// The plot of the requested curves; every change of an observed option
/// redraws it, and a request it cannot draw leaves the last good curves.
class MatPlotsNPanel : public FX::FXVerticalFrame,
                       public ZTools::IntObserver,
                       public ZTools::DoubleObserver,
                       public ZTools::BoolObserver,
                       public ZTools::UnitsObserver {
    FXDECLARE(MatPlotsNPanel)
protected:
    MatPlotsNPanel() = default;

public:
    /// The model and the options are borrowed and must outlive the panel.
    MatPlotsNPanel(FX::FXComposite* parent, const ZTools::GrowthModelData* model, MatPlotOptions* options,
                   FX::FXuint frameOptions = 0);
    ~MatPlotsNPanel() override;

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;
    void OnChange(const ZTools::Units& newUnits, int id, const ZTools::Units& oldUnits) override;

    /// The x and y titles (math text) in the plot units.
    void MakeAxisTitles(ZTools::String& xTitle, ZTools::String& yTitle) const;
    /// Rebuilds the curves, legends and title lines; false when the request
    /// is out of range or the model cannot give its curves.
    bool ComputeCurves();
    bool ComputeSingleCurve();
    bool ComputeTempCurves();
    bool ComputeFamilyCurves();
    void Redraw();

    const ZTools::GrowthModelData* model = nullptr;
    MatPlotOptions* options = nullptr;
    ZTools::List<ZTools::List<ZTools::UPair<double>>> curves;
    ZTools::List<ZTools::String> legends;
    ZTools::List<ZTools::String> textLines;
    Z3DMXYPlot* plot = nullptr;

private:
    /// One curve per R (and yield stress) over the family's common range.
    bool AddFamily(const ZTools::List<double>& temperatures, const ZTools::List<double>& rValues,
                   const ZTools::List<double>& yieldStresses, std::uint32_t mask,
                   const ZTools::List<ZTools::String>& names);
    void AddTemperatureLine();
    void Observe(bool on);
};
