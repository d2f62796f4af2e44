#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"

/// The unit words of the SetUnits, SetFemUnits and SetDisplayUnits commands
/// and the packed units word they make.
class UnitsMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Length, stress, temperature and DARWIN fields of the units word; the
    /// first unknown word throws its table's error.
    int Parse() const;

    ZTools::String modelLength;
    ZTools::String modelStress;
    ZTools::String temperature;
    ZTools::String darwinUnits;
};
