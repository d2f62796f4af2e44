#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "records/GrowthParams.h"

#include <ostream>

class ZclCommand;

namespace ZCore {
class Z3DCore;
}

/// The crack-growth parameters of a batch command, into a GrowthParams
/// record: growth type, units, K equivalence, kink criterion, retardation,
/// the load schedule (lines or a mission file), the load-step map, the
/// growth-rate models (lines or model words with their values) and the
/// quasi-static or constant-amplitude load model.
///
/// Numbers and switches bind straight into the record; words, lines and
/// lists bind to the members below, which Parse converts. One table in the
/// source gives every parameter's name, type, default, member and log line.
class GrowthParamMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Builds the record from the written parameters. Unknown words give
    /// their table's fallback code, never an error. A load schedule file
    /// that cannot be opened or read, or model words with too few values,
    /// end the run with a framed parameter error (exit 2, 1 and 3). The
    /// format errors of the schedule, model, map and load lines pass on.
    bool Parse(ZCore::Z3DCore& core, std::ostream* log);
    /// The group's lines of the command block, values as written.
    void Print(std::ostream& out) const;
    /// Whether the statement being run wrote any parameter of the group.
    static bool AnyWritten(const ZclCommand& statement);
    /// The record a writer of the growth results integrates with: the
    /// group's when the statement wrote any of its parameters, else the
    /// core's growth parameters set before, when there are any. When both
    /// exist, the statement's own words are named in a warning.
    const ZTools::GrowthParams& ParamsForResults(const ZclCommand& statement, const ZCore::Z3DCore& core) const;
    /// Back to the record's defaults and empty words and lists; the
    /// extension type and the pairing words keep their values.
    void ResetParams();

    ZTools::GrowthParams params;

    ZTools::String growthType;
    ZTools::String femUnits;
    ZTools::String equivType;
    ZTools::String serrEquivSign;
    ZTools::String loadSequenceAlg;
    ZTools::String kinkAngleStrategy;
    ZTools::String kinkAngleParameter;
    ZTools::String extensionType;
    ZTools::String loadSchedule;
    ZTools::String dynPairingHcfLcf;
    ZTools::String dynPairingMetric;

    ZTools::List<ZTools::String> loadScheduleData;
    ZTools::List<ZTools::String> growthModel;
    ZTools::List<ZTools::String> quasiStaticLoads;
    ZTools::List<ZTools::String> loadStepMap;

    bool serrEquiv = false;
    bool serrEff = false;
    ZTools::String loadModel;
    double constMedianStep = -1.0;
    double constCyclesStep = -1.0;
    ZTools::String units;
    ZTools::List<double> frontExtensionMult;
    ZTools::List<ZTools::String> fcgModelFlags;
    ZTools::String fcgModelUnits;
    ZTools::String fcgModelTitle;
    ZTools::List<double> fcgModelProps;
    double constantAmpR = 0.0;

private:
    /// The loads of the quasi-static or constant-R load model word, when the
    /// growth type is unset or is the model's own.
    void ApplyLoadModel();
    void ReadScheduleFile(ZCore::Z3DCore& core, std::ostream* log);
    void BuildModelFromWords(ZCore::Z3DCore& core, std::ostream* log);
};
