#pragma once
// The simple load schedule wizard: a fatigue load schedule of one of a few
// common shapes (constant amplitude in one or several blocks, non-proportional
// constant amplitude, a cyclic transient, one spectrum, a hold time, or
// stress-corrosion holds read from a table file) without the full editor.
#include "gui/dialogs/loads/LoadScheduleWizardData.h"
#include "gui/framework/Wizard.h"
#include "records/LoadStepMap.h"

class ScheduleTypePanel;
class SimpConstAmpPanel;
class SimpConstAmpSingle;
class SimpConstAmpMult;
class NonPropConstAmpPanel;
class SimpleTransientPanel;
class SimpleSpectrumPanel;
class SimpleHoldTimePanel;

/// The wizard. After Execute returned true, `data.schedule` (null when the
/// file import was cancelled) and `loadStepMap` are the result.
class LoadScheduleWizard : public Z3DVsWizard {
public:
    /// availableSolvers: the solver codes offered (2 ANSYS, 4 ABAQUS, 8
    /// NASTRAN, 16 Sierra, 32 Tarmek); solverCode: the model's analysis code.
    LoadScheduleWizard(FX::FXWindow* owner, int availableSolvers, int solverCode, const ZTools::LoadStepMap& map);
    ~LoadScheduleWizard() override;

    LoadScheduleWizardData data;
    /// The wizard's copy of the model's map; the file import adds its steps to it.
    ZTools::LoadStepMap loadStepMap;

    ScheduleTypePanel* typePanel = nullptr;
    SimpConstAmpPanel* constAmpPanel = nullptr;
    SimpConstAmpSingle* singlePanel = nullptr;
    SimpConstAmpMult* multiplePanel = nullptr;
    NonPropConstAmpPanel* nonPropPanel = nullptr;
    SimpleTransientPanel* transientPanel = nullptr;
    SimpleSpectrumPanel* spectrumPanel = nullptr;
    SimpleHoldTimePanel* holdPanel = nullptr;
};
