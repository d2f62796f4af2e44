#pragma once
// The option records of an analysis run, one per solver, as the static and
// the growth analysis commands hand them to the analysis set-up wizard.
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

#include <memory>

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
