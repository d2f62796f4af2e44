#pragma once
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The fretting nucleation commands: import the contact model and its
// results, import the life data, compute the nucleation cycles. The fretting
// state itself lives in the core.

/// "FretModelImport": reads a contact model and the results of chosen load cases.
class PCmdFretModelImport : public ZclCommand {
public:
    PCmdFretModelImport(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties contact_pair.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String modelType;
    ZTools::String fileName;
    ZTools::List<ZTools::String> resultsFiles;
    ZTools::List<ZTools::List<int>> resultsLcs;
    ZTools::List<ZTools::String> contactPair;
    int resultsOption = 0;
};

/// "FretNucleationCycles": the nucleation life by one of five criteria,
/// optionally with residual stresses.
class PCmdFretNucleationCycles : public ZclCommand {
public:
    PCmdFretNucleationCycles(ZCore::Z3DCore* core, std::ostream* log);
    /// Words are checked first (110, 111); an rdata row of fewer than two
    /// numbers, or a criterion parameter named by no statement so far, ends
    /// the run as a parameter error before the core is called.
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String frettingModelType;
    ZTools::List<ZTools::String> frettingParamNames;
    ZTools::List<double> frettingParamVals;
    ZTools::String doAveraging;
    bool doAddResidual = false;
    ZTools::List<ZTools::List<double>> rdata;
    ZTools::String rfileName;
    ZTools::String saveFile;
    ZTools::List<int> maxLoadStep;
    ZTools::List<int> minLoadStep;
    /// Criterion parameters by name; names of earlier statements stay.
    ZTools::Dict<ZTools::String, double> fretParams;
    /// The residual stress curve of the last statement that added residuals.
    ZTools::InterpFunc residualFunction;
};

/// "FretNucleationDataImport": reads fretting life data and fits a life curve.
class PCmdFretNucleationDataImport : public ZclCommand {
public:
    PCmdFretNucleationDataImport(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String frettingRawDataFile;
    int frettingFunctionType = 0;
    int frettingFunctionId = 0;
};
