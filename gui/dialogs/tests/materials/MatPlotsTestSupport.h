#pragma once
// The units word of the growth-rate plot tests' models.
#include "records/Units.h"

namespace mat_plots_test_support {

/// Metres, MPa, Celsius and seconds.
inline ZTools::Units MetresMpaCelsius()
{
    ZTools::Units units;
    units.Set(ZTools::Units::LengthField, ZTools::Units::LEN_M);
    units.Set(ZTools::Units::StressField, ZTools::Units::STR_MPA);
    units.Set(ZTools::Units::TemperatureField, ZTools::Units::TEMP_C);
    units.Set(ZTools::Units::TimeField, ZTools::Units::TIME_SEC);
    return units;
}

} // namespace mat_plots_test_support
