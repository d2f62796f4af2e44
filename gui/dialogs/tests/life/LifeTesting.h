#pragma once
// Growth parameter records and a button press for the tests of the growth
// parameter pages.
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

namespace growth_records {

/// A rate model part that only says it exists.
class PresentPart : public ZTools::GrowthModelData {
public:
    std::unique_ptr<ZTools::GrowthModelData> Clone() const override { return std::make_unique<PresentPart>(*this); }
};

inline ZTools::Units Word(int length, int stress, int temperature, int time, int passes = 0)
{
    ZTools::Units units;
    units.Set(ZTools::Units::LengthField, length);
    units.Set(ZTools::Units::StressField, stress);
    units.Set(ZTools::Units::TemperatureField, temperature);
    units.Set(ZTools::Units::TimeField, time);
    units.Set(ZTools::Units::PassesField, passes);
    return units;
}

/// m, MPa, C, sec.
inline ZTools::Units SiWord()
{
    return Word(ZTools::Units::LEN_M, ZTools::Units::STR_MPA, ZTools::Units::TEMP_C, ZTools::Units::TIME_SEC);
}

/// A schedule of one constant-amplitude cycle on load step 1, or an empty root.
inline std::unique_ptr<ZTools::FatigueLoadSchedule> CyclicSchedule(bool withEvent = true)
{
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    if (withEvent) {
        auto cycle = std::make_unique<ZTools::SimpleCyclic>();
        cycle->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        schedule->AddEvent(std::move(cycle));
    }
    return schedule;
}

/// A rate model with the asked parts, stored as the record's current model.
inline void SetRate(ZTools::GrowthParams& params, bool cycles, bool time)
{
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    if (cycles)
        rate->cyclesPart = std::make_unique<PresentPart>();
    if (time)
        rate->timePart = std::make_unique<PresentPart>();
    params.SetGrowthRate({0, 0, 0}, std::move(rate));
    params.SetCurrentGrowthRate({0, 0, 0});
}

/// A subcritical record the life page accepts: SI units, one cyclic event, a
/// da/dN model, MTS kinking, a load step map of two steps.
inline ZTools::GrowthParams CompleteSubcritical()
{
    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    params.femUnits = SiWord();
    params.loadSchedule = CyclicSchedule();
    SetRate(params, true, false);
    params.kinkAngle = 1;
    params.loadStepMap = std::make_unique<ZTools::LoadStepMap>();
    return params;
}

/// What a click on the button sends.
inline void Press(FX::FXButton* button)
{
    button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

/// Whether the box's Accept button is on, after the update it would get.
inline bool AcceptEnabled(Z3DDialogBox& box)
{
    FX::FXButton* accept = box.acceptButton;
    accept->getTarget()->handle(accept, FXSEL(FX::SEL_UPDATE, accept->getSelector()), nullptr);
    return accept->isEnabled() != 0;
}

} // namespace growth_records
