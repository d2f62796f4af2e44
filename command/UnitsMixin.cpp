#include "command/UnitsMixin.h"

#include "command/KeywordTables.h"

void UnitsMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    // Assigned into a default element rather than appended: moved straight
    // into the list here, the optimiser took the descriptor's list pointer
    // (set to null by Text) for unset and warned.
    const struct {
        const char* name;
        ZTools::List<ZTools::String> words;
    } units[] = {{"model_length", LengthUnitWords()},
                 {"model_stress", StressUnitWords()},
                 {"temperature", TemperatureUnitWords()},
                 {"DARWIN_units", DarwinUnitsWords()}};
    for (const auto& unit : units) {
        declared.AppendDefault();
        declared[declared.Count() - 1] =
            ZclParamDesc::Text(unit.name, ZclString, false, ZclMemberText, "UNKNOWN").Taking(unit.words);
    }
}

void UnitsMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    bindings.Set("model_length", {4, &modelLength});
    bindings.Set("model_stress", {4, &modelStress});
    bindings.Set("temperature", {4, &temperature});
    bindings.Set("DARWIN_units", {4, &darwinUnits});
}

int UnitsMixin::Parse() const
{
    const int length = LengthUnitFromName(modelLength);
    const int stress = StressUnitFromName(modelStress);
    const int degrees = TemperatureUnitFromName(temperature);
    const int darwin = DarwinUnitsFromName(darwinUnits);
    return (length & 0xF) | (stress & 0xF0) | (degrees & 0xF00) | (darwin & 0xF00000);
}
