#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "core/CoreRecords.h"

#include <ostream>

/// The temperature parameters of the crack-face traction commands and the
/// CftTemperature record they make. Two forms: the current one chosen by the
/// word temperature_source, and an older numeric one chosen by set_temp (any
/// value but -2), which wins when both are written.
class CftTempMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// The record of the written parameters; an unknown source word means no
    /// temperature (with a warning naming it).
    ZTools::CftTemperature Parse() const;
    /// The current form's parameters, one line each.
    void Print(std::ostream& out) const;

    ZTools::String temperatureSource;
    double constantTemperature = 0.0;
    int externalTempLoadStep = -1;
    ZTools::String temperatureFile;
    bool doThermalExpansion = true;
    int setTemp = -2;
    int thermExpan = 1;
    double constantTemp = 0.0;
    int loadStepTemp = -1;
    ZTools::String fileNameTemp;
    int fileNameLoadStep = 0;
};
