#pragma once
// The option records of an analysis run, one per solver, as the static and
// the growth analysis commands hand them to the analysis set-up wizard.
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

#include <memory>

class AnalysisOptsWizard;
class Zorva3DObjectBase;

namespace ZTools {
class FemModel;
}

/// Fills the five records (each gets a new one). A solver whose record the
/// core keeps from an earlier run gets a copy of it; any other a fresh record
/// filled from the solver preferences, the global model of the analysis
/// metadata and the crack-front template. The model-dependent options
/// (crack-face tractions and contact, initial strain, modal analysis,
/// contour integrals of the model's flags) are then set on all of them.
void PrepareSolverRunSettings(std::unique_ptr<ZTools::AnsysOutOptions>& ansys,
                              std::unique_ptr<ZTools::AbaqusOutOptions>& abaqus,
                              std::unique_ptr<ZTools::NastranOutOptions>& nastran,
                              std::unique_ptr<ZTools::SierraOutOptions>& sierra,
                              std::unique_ptr<ZTools::TarmekOutOptions>& tarmek, Zorva3DObjectBase& application,
                              const ZTools::FemModel& model);

/// The five records of one analysis run.
struct SolverRunRecords {
    std::unique_ptr<ZTools::AnsysOutOptions> ansys;
    std::unique_ptr<ZTools::AbaqusOutOptions> abaqus;
    std::unique_ptr<ZTools::NastranOutOptions> nastran;
    std::unique_ptr<ZTools::SierraOutOptions> sierra;
    std::unique_ptr<ZTools::TarmekOutOptions> tarmek;

    /// Fills the records (PrepareSolverRunSettings over the core's FE model)
    /// and loads them into the wizard with the model's solver code.
    void Prepare(Zorva3DObjectBase& application, AnalysisOptsWizard& wizard);
    /// The chosen solver's record of the run, as an analysis command hands it
    /// to the core: a copy of the solver's prepared record with the wizard's
    /// settings for it; with checkFiles, its run files checked against the
    /// file name (a failure told through the application); then a copy
    /// stored in the core for the next run (ANSYS, ABAQUS and NASTRAN with
    /// their crack-face contact, ANSYS with its initial strain files when it
    /// uses them). Null when the code (2, 4, 8, 16, 32) names no solver or
    /// the check failed.
    std::unique_ptr<ZTools::AnalysisOptions> TakeRunRecord(Zorva3DObjectBase& application,
                                                           AnalysisOptsWizard& wizard, int code,
                                                           const ZTools::String& fileName, bool checkFiles) const;
};
