#pragma once

namespace ZTools {

class CrackGrowthData;
class CrackGrowthRate;
class GeomRecon;
class GrowthParams;
class GrowthPlan;
class GrowthVariables;

/// Results of AssignFrontTemperatures.
enum FrontMaterialStatus : int {
    FRONT_DATA_READY = 0,
    FRONT_TEMPERATURES_MISSING = 1,
    EVENTS_WITHOUT_TEMPERATURE = 2,
    FRONT_YIELD_STRESS_MISSING = 3,
};

/// Prepares the newest crack step of a subcritical growth for the growth
/// step: checks that a temperature-dependent rate model finds temperatures
/// (every load event has a source, and sources other than a constant or a
/// file need point temperatures), and gives every point of the newest step
/// the yield stress a yield-stress-dependent rate model needs, from the rate
/// model's table of yield stress against distance from the model surface.
/// `surface` may be null; a table of more than one entry then cannot be used.
/// Returns a FrontMaterialStatus; only the points' yield stresses change, and
/// either every point of the step gets one or none does.
int AssignFrontTemperatures(const GrowthParams& params, const GeomRecon* surface, CrackGrowthData& growth);

/// The temperature part of AssignFrontTemperatures alone: every load event
/// but the containers and the kinds that take their temperature elsewhere has
/// a temperature, and its source is a constant or a file unless the newest
/// step's first point carries temperatures. FRONT_DATA_READY,
/// EVENTS_WITHOUT_TEMPERATURE or FRONT_TEMPERATURES_MISSING.
int CheckEventTemperatures(const GrowthParams& params, const CrackGrowthData& growth);

/// Gives every point of the step (negative: counted from the newest) the
/// yield stress of the rate model's table: its one entry, or the entry
/// interpolated at the point's distance from the surface (null: no surface).
/// FRONT_YIELD_STRESS_MISSING, changing nothing, without a table or when the
/// table needs a surface that is missing or has no patches.
int AssignStepYieldStress(const CrackGrowthRate& rate, const GeomRecon* surface, CrackGrowthData& growth, int step);

/// Makes the step-size variable of the parameters' extension type non-zero:
/// a zero one takes the default. False when both are zero; true without a
/// change for the USER extension type or a non-zero variable.
bool EnsureStepSize(const GrowthParams& params, GrowthVariables& variables, double defaultStep);

/// Stores the plan's step size for growth step k (counted from 1; 0 counts as
/// 1) into the step-size variable of the parameters' extension type; nothing
/// for the USER extension type. A USER plan beyond its list takes the last
/// entry; an empty list gives 0.
void ApplyPlanStepSize(const GrowthParams& params, int growthStep, const GrowthPlan& plan,
                       GrowthVariables& variables);

} // namespace ZTools
