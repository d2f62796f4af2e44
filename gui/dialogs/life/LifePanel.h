#pragma once
// The page of subcritical crack growth: FE model units, load schedule, growth
// rate model, the mixed-mode and effective delta K rules, load interaction,
// integration options and the dynamic pairing metric. It works on copies and
// writes them into a growth parameter record only when its owner asks.
#include "base/InterpFunc.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/framework/Wizard.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <fx.h>

#include <memory>

class Z3DLabelGroupBox;
class Z3DRleIcon;

namespace ZTools {
class CrackGrowthData;
}

/// The observable record of the life page.
struct LifePanelData {
    ZTools::ObsValue<ZTools::Units> femUnits;
    ZTools::ObsValue<bool> scheduleDefined{false};
    ZTools::ObsValue<bool> scheduleComplete{false};
    /// The schedule has an event that needs a da/dN model.
    bool needsCyclesModel = true;
    /// The schedule has an event that needs a da/dt model.
    bool needsTimeModel = true;
    ZTools::ObsValue<bool> hasCyclesModel{false};
    ZTools::ObsValue<bool> hasTimeModel{false};
    /// 0 K_I, 1 square root of the weighted squares, 2 resolved shear.
    ZTools::ObsValue<int> equivType{0};
    /// The sign of the equivalent K: 0 from K_I, 1 K_II, 2 K_III, 3 positive, 4 negative.
    ZTools::ObsValue<int> equivSign{0};
    ZTools::ObsValue<double> gammaII{0.0};
    ZTools::ObsValue<double> gammaIII{0.0};
    /// 0 Kmax - Kmin, 1 Kmax - max(Kmin, 0) (the closure flag).
    ZTools::ObsValue<int> deltaKeff{0};
    ZTools::ObsValue<bool> accelerate{true};
    ZTools::ObsValue<bool> constantTimeK{false};
    ZTools::ObsValue<bool> useLoadInteraction{false};
    /// The load interaction parameters have been given.
    ZTools::ObsValue<bool> loadInteractionSet{false};
    /// 0 delta K, 1 da/dN.
    ZTools::ObsValue<int> pairingMetric{0};
    ZTools::ObsValue<bool> simplifiedPairing{false};
    /// 0 none, 1 generalized Willenborg, 2 modified generalized Willenborg.
    int sequenceAlgorithm = 0;
    double shutoffRatio = 0.0;
    double phi0 = 0.0;
    /// Yield stress against temperature.
    ZTools::InterpFunc yieldStress;
    std::unique_ptr<ZTools::FatigueLoadSchedule> schedule;
    std::unique_ptr<ZTools::LoadStepMap> stepMap;
    std::unique_ptr<ZTools::CrackGrowthRate> growthRate;
    ZTools::String scheduleLabel;
    ZTools::String rateLabel;
    /// The file the da/dN part came from or was last saved to.
    ZTools::String cyclesFile;
    /// The same for the da/dt part.
    ZTools::String timeFile;
};

/// The subcritical growth page of the growth parameter wizard, and the panel
/// of the fatigue life window's "Growth Parameters" dialog.
class LifePanel : public Z3DWizardPanel, public ZTools::BoolObserver, public ZTools::UnitsObserver {
    FXDECLARE(LifePanel)
protected:
    LifePanel() = default;

public:
    enum {
        ID_NEW_SCHEDULE = Z3DWizardPanel::ID_LAST,
        ID_READ_SCHEDULE,
        ID_VIEW_SCHEDULE,
        ID_SAVE_SCHEDULE,
        ID_SCHEDULE_WIZARD,
        ID_NEW_MODEL,
        ID_READ_MODEL,
        ID_VIEW_CYCLES,
        ID_VIEW_TIME,
        ID_SAVE_MODEL,
        ID_INTERACTION_PARAMS,
        ID_LAST
    };
    /// Observer ids under which the panel watches its record.
    enum { OBS_SCHEDULE = 64, OBS_CYCLES = 65, OBS_TIME = 66, OBS_INTERACTION = 70, OBS_UNITS = -1 };

    /// stepMap: the map handed to the simple schedule wizard when it has a
    /// load step, else the crack growth data's latest map is used.
    LifePanel(FX::FXComposite* parent, int availableSolvers, int solverCode, ZTools::CrackGrowthData* crackData,
              const ZTools::LoadStepMap* stepMap, int offerCftSteps, bool allowResolvedShear);
    ~LifePanel() override;

    /// Loads the panel from a record.
    void SetParams(const ZTools::GrowthParams& gp);
    /// Writes the panel into a record: the working copy first, then the page's values.
    void GetParams(ZTools::GrowthParams& gp);
    /// Recomputes the derived flags and the schedule and model buttons.
    void UpdateStatus();
    /// Schedule defined and complete, the needed rate model parts present,
    /// load interaction parameters given when asked for, all four units set.
    bool IsComplete() override;

    void OnChange(bool value, int id) override;
    void OnChange(const ZTools::Units& newUnits, int id, const ZTools::Units& oldUnits) override;

    /// "Read from file" (schedule): a schedule file; one whose load steps do
    /// not fit the map is taken only with its load step references cleared.
    long onCmdReadSchedule(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "Save to file" (schedule): the schedule as a FATIGUE_LOAD_SCHEDULE file.
    long onCmdSaveSchedule(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "Read from file" (rate model): the parts the file has replace the panel's.
    long onCmdReadModel(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "Save to file" (rate model): the model as a CRACK_GROWTH_RATE file.
    long onCmdSaveModel(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "Set/Edit parameters": the load sequence options.
    long onCmdLoadSequence(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "New schedule": the editor on a new empty schedule.
    long onCmdNewSchedule(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "View/Edit": the editor on the page's schedule.
    long onCmdEditSchedule(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "Wizard": the simple load schedule wizard.
    long onCmdScheduleWizard(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "View/Edit da/dN": the growth rate model editor on a copy of the da/dN part.
    long onCmdEditCyclesModel(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "View/Edit da/dt": the same for the da/dt part.
    long onCmdEditTimeModel(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// "New model": the growth rate model wizard; the parts it made replace the panel's.
    long onCmdNewModel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The rate model's line: each part's equation (and correction), the file
    /// it came from or was saved to, and what the schedule still needs.
    ZTools::String ModelDescription() const;

    int availableSolvers = 0;
    int solverCode = 0;
    LifePanelData data;
    ZTools::CrackGrowthData* crackData = nullptr;
    std::unique_ptr<ZTools::LoadStepMap> wizardStepMap;
    int offerCftSteps = 0;
    ZTools::GrowthParams params;
    UnitsDisplay* unitsDisplay = nullptr;
    Z3DLabelGroupBox* unitsBox = nullptr;
    Z3DLabelGroupBox* scheduleBox = nullptr;
    Z3DLabelGroupBox* rateBox = nullptr;
    FX::FXTextField* scheduleText = nullptr;
    FX::FXTextField* rateText = nullptr;
    FX::FXButton* newScheduleButton = nullptr;
    FX::FXButton* readScheduleButton = nullptr;
    FX::FXButton* viewScheduleButton = nullptr;
    FX::FXButton* saveScheduleButton = nullptr;
    FX::FXButton* scheduleWizardButton = nullptr;
    FX::FXButton* newModelButton = nullptr;
    FX::FXButton* readModelButton = nullptr;
    FX::FXButton* viewCyclesButton = nullptr;
    FX::FXButton* viewTimeButton = nullptr;
    FX::FXButton* saveModelButton = nullptr;
    FX::FXButton* interactionButton = nullptr;
    FX::FXLabel* interactionIconLabel = nullptr;
    std::unique_ptr<Z3DRleIcon> warningIcon;
    // Declared after `data`, whose values they observe, so they go first.
    std::unique_ptr<Z3DEnableGroupObs> scheduleGroup;
    std::unique_ptr<Z3DEnableGroupObs> cyclesGroup;
    std::unique_ptr<Z3DEnableGroupObs> timeGroup;
    std::unique_ptr<Z3DEnableOrGroupObs> modelGroup;
    std::unique_ptr<Z3DEnableGroupObs> equivGroup;
    std::unique_ptr<Z3DEnableGroupObs> interactionGroup;

private:
    /// Runs the "Load schedule" dialog on a copy of the schedule (a new one
    /// for null); Accept replaces the schedule, the parameters and the map.
    void EditSchedule(const ZTools::FatigueLoadSchedule* schedule);
    /// Runs the "Growth rate model" dialog on a copy of the part; Accept
    /// replaces the part by the edited copy. Nothing happens without the part.
    void EditRatePart(std::unique_ptr<ZTools::GrowthModelData>& part);
    void BuildLayout(bool allowResolvedShear);
    void BuildEquivalentK(FX::FXComposite* parent, bool allowResolvedShear);
    void UpdateRateIcon();
};

/// Whether every load step the schedule refers to is in the map (none is
/// without a map), and every sub-step it refers to is one of its step's.
bool ScheduleStepsFitMap(const ZTools::FatigueLoadSchedule& schedule, const ZTools::LoadStepMap* map);

/// Shows the icon on a label or button, creating it first when the widget
/// already exists on the server; null removes the icon.
void ShowLabelIcon(FX::FXLabel* label, FX::FXIcon* icon);

/// The values a mixed-mode equivalent K group edits.
struct EquivalentKValues {
    ZTools::ObsValue<int>* type = nullptr;
    ZTools::ObsValue<int>* sign = nullptr;
    ZTools::ObsValue<double>* gammaII = nullptr;
    ZTools::ObsValue<double>* gammaIII = nullptr;
};
/// Builds the group "Mixed-mode equivalent K" (the resolved-shear choice only
/// with the setting single_crystal) and returns the enable group of the gamma
/// factors and the sign choices, enabled while the type is 1.
std::unique_ptr<Z3DEnableGroupObs> BuildEquivalentKGroup(FX::FXComposite* parent, const EquivalentKValues& values,
                                                         const char* srrEquation, int signGap,
                                                         bool allowResolvedShear);
