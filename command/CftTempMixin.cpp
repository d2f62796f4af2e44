#include "command/CftTempMixin.h"

#include "command/KeywordTables.h"

namespace {

/// The temperature sources by their codes in the traction record.
const ZclKeyword kTemperatureSources[] = {{1, "CONSTANT"}, {2, "PRIOR_LS"}, {3, "DTP_LS"}, {4, "MESH_FILE"},
                                          {-1, nullptr}};

/// set_temp's value that selects the current form.
constexpr int kCurrentForm = -2;

} // namespace

void CftTempMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    declared.Append(ZclParamDesc::Text("temperature_source", ZclString, false, ZclMemberText, "")
                        .Taking(kTemperatureSources, "no temperature (unless set_temp chooses one)"));
    declared.Append(ZclParamDesc::Double("constant_temperature", false, 0.0));
    declared.Append(ZclParamDesc::Int("external_temp_loadstep", false, -1));
    declared.Append(ZclParamDesc::Text("temperature_file", ZclSingleQuotedString, false, ZclMemberPath, ""));
    declared.Append(ZclParamDesc::Bool("do_thermal_expansion", false, true));
    declared.Append(ZclParamDesc::Int("set_temp", false, kCurrentForm));
    declared.Append(ZclParamDesc::Int("therm_expan", false, 1));
    declared.Append(ZclParamDesc::Double("constant_temp", false, 0.0));
    declared.Append(ZclParamDesc::Int("loadstep_temp", false, -1));
    declared.Append(ZclParamDesc::Text("filename_temp", ZclString, false, ZclMemberText, ""));
    declared.Append(ZclParamDesc::Int("filename_loadstep", false, 0));
}

void CftTempMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    bindings.Set("temperature_source", {4, &temperatureSource});
    bindings.Set("constant_temperature", {2, &constantTemperature});
    bindings.Set("external_temp_loadstep", {1, &externalTempLoadStep});
    bindings.Set("temperature_file", {4, &temperatureFile});
    bindings.Set("do_thermal_expansion", {3, &doThermalExpansion});
    bindings.Set("set_temp", {1, &setTemp});
    bindings.Set("therm_expan", {1, &thermExpan});
    bindings.Set("constant_temp", {2, &constantTemp});
    bindings.Set("loadstep_temp", {1, &loadStepTemp});
    bindings.Set("filename_temp", {4, &fileNameTemp});
    bindings.Set("filename_loadstep", {1, &fileNameLoadStep});
}

ZTools::CftTemperature CftTempMixin::Parse() const
{
    ZTools::CftTemperature record;
    if (setTemp == kCurrentForm) {
        record.source = KeywordCodeOr(kTemperatureSources, temperatureSource, 0);
        if (record.source == 1)
            record.constantTemperature = constantTemperature;
        if (record.source == 4)
            record.fileName = temperatureFile;
        if (record.source >= 3 && externalTempLoadStep >= 0)
            record.loadStep = externalTempLoadStep;
        record.allowThermalExpansion = doThermalExpansion;
        return record;
    }
    if (setTemp == 0) {
        record.source = 1;
        record.constantTemperature = constantTemp;
    } else if (setTemp == 1) {
        record.source = 2;
    } else if (setTemp == 2) {
        record.source = 4;
        record.fileName = fileNameTemp;
        if (fileNameLoadStep != 0)
            record.loadStep = fileNameLoadStep;
    }
    record.allowThermalExpansion = thermExpan != 0;
    return record;
}

void CftTempMixin::Print(std::ostream& out) const
{
    out << "    temperature_source     : " << temperatureSource.CStr() << '\n';
    out << "    constant_temperature   : " << constantTemperature << '\n';
    out << "    external_temp_loadstep : " << externalTempLoadStep << '\n';
    if (!temperatureFile.IsEmpty())
        out << "    temperature_file       : " << temperatureFile.CStr() << '\n';
    out << "    do_thermal_expansion   : " << (doThermalExpansion ? 1 : 0) << '\n';
}
