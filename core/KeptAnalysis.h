#pragma once
// An analysis in progress: the files it replaces and the core's record of
// the analysis they belong with go back together when it does not succeed.
#include "base/String.h"
#include "records/AnalysisMeta.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <memory>

namespace ZCore {

class Z3DCore;

/// Keeps the files an analysis replaces (KeptFiles) and the core's record of
/// the analysis before it (the analysis meta with its mesh and results, the
/// model file and database names). Without Commit (a solver that fails, a
/// Cancel, a signal) both go back: the core then names the files that are on
/// disk again, so a later save or SIF computation uses the earlier analysis.
class KeptAnalysis {
public:
    explicit KeptAnalysis(Z3DCore& core);
    KeptAnalysis(const KeptAnalysis&) = delete;
    KeptAnalysis& operator=(const KeptAnalysis&) = delete;
    ~KeptAnalysis();
    /// The analysis succeeded: its files and its record stay.
    void Commit();

private:
    Z3DCore& core;
    KeptFiles files;
    std::unique_ptr<ZTools::AnalysisMeta> meta;
    ZTools::String modelFileName;
    ZTools::String databaseFile;
    bool committed = false;
};

} // namespace ZCore
