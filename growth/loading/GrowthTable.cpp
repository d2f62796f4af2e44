/*
 * Builds a table of crack-growth quantities along one crack front and prints it as separated text.
 * A mask of GROWTH_ bits selects the columns, and GrowthTableHeader and GrowthTableRows test those
 * bits in the same sequence, so names and numbers match by position alone. A new column therefore
 * has to go into both functions at the same place. WriteGrowthTable prints header and rows as
 * handed over, without comparing their lengths.
 */
#include "growth/loading/GrowthTable.h"

#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"
#include "records/CrackGrowthData.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"

#include <algorithm>
#include <initializer_list>
#include <iomanip>

namespace ZTools {

std::vector<std::string> GrowthTableHeader(std::uint32_t columns)
{
    // NCoord has no bit of its own; it matches row[0], which GrowthTableRows fills before it looks
    // at the mask.
    std::vector<std::string> header{"NCoord"};
    auto addColumns = [&](std::uint32_t bit, std::initializer_list<const char*> names) {
        if (columns & bit)
            for (const char* name : names)
                header.emplace_back(name);
    };
    addColumns(GROWTH_KMAX, {"Kmax_I", "Kmax_II", "Kmax_III"});
    addColumns(GROWTH_KMIN, {"Kmin_I", "Kmin_II", "Kmin_III"});
    addColumns(GROWTH_DK, {"DK_I", "DK_II", "DK_III"});
    addColumns(GROWTH_KEQ, {"KmaxEq", "KminEq"});
    addColumns(GROWTH_KSTAT, {"Kstat_I", "Kstat_II", "Kstat_III"});
    addColumns(GROWTH_KHOLD, {"Khold_I", "Khold_II", "Khold_III"});
    addColumns(GROWTH_KTH, {"Kth"});
    addColumns(GROWTH_R, {"R"});
    addColumns(GROWTH_TEMP, {"Temp"});
    addColumns(GROWTH_CRD, {"X", "Y", "Z"});
    addColumns(GROWTH_AXES, {"e1-x", "e1-y", "e1-z", "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"});
    return header;
}

// Returns one row per front point, in point order unless GROWTH_REVERSE is set. A step or front
// index out of range gives an empty table, not an error.
std::vector<std::vector<double>> GrowthTableRows(const LoadEvent& event, FatigueLoadSchedule& schedule, int step,
                                                 int front, CrackGrowthData& growth, GrowthParams& params,
                                                 ModelMaterials* materials, const Units& displayUnits,
                                                 std::uint32_t columns)
{
    std::vector<std::vector<double>> rows;
    if (step < 0 || step >= growth.steps.Count() || front < 0 || front >= growth.steps[step].fronts.Count())
        return rows;
    const CrackFront& crackFront = growth.steps[step].fronts[front];
    CrackGrowthRate* rate = params.CurrentGrowthRate();
    for (int j = 0; j < crackFront.points.Count(); ++j) {
        PointLoadData data;
        EventTemperatures temperatures;
        // The schedule's pass prepares the loads and temperatures of point j that the event's own
        // GenerateCycles then takes, so the two calls cannot change places.
        schedule.GenerateCycles(step, front, j, growth, params, materials, data, temperatures);
        EventCycle cycle;
        const_cast<LoadEvent&>(event).GenerateCycles(cycle, 0.0, data, temperatures, 0, params);
        const FrontPoint& p = crackFront.points[j];
        // A keqMin of 2 and a keqMax of 20 give 0.1; a zero keqMax gives 0 instead of a division
        // by zero.
        const double r = cycle.keqMax != 0.0 ? cycle.keqMin / cycle.keqMax : 0.0;
        std::vector<double> row{p.NPos};
        auto add3 = [&row](const Trivex& v) { row.insert(row.end(), {v.x, v.y, v.z}); };
        if (columns & GROWTH_KMAX)
            add3(cycle.kmax);
        if (columns & GROWTH_KMIN)
            add3(cycle.kmin);
        if (columns & GROWTH_DK)
            add3(cycle.kmax - cycle.kmin);
        if (columns & GROWTH_KEQ)
            row.insert(row.end(), {cycle.keqMax, cycle.keqMin});
        if (columns & GROWTH_KSTAT)
            add3(cycle.kStatic);
        if (columns & GROWTH_KHOLD)
            add3(cycle.kHold);
        if (columns & GROWTH_KTH) {
            double threshold = 0.0;
            // Without a current growth rate the column stays and holds 0, so the columns after it
            // do not shift.
            if (rate) {
                RateContext context;
                if (cycle.hasTemperature) {
                    context.temperature = cycle.temperature;
                    context.flags |= RateContext::HAS_TEMPERATURE;
                }
                threshold = rate->CyclesThreshold(r, displayUnits, &context);
            }
            row.push_back(threshold);
        }
        if (columns & GROWTH_R)
            row.push_back(r);
        if (columns & GROWTH_TEMP)
            row.push_back(cycle.temperature);
        if (columns & GROWTH_CRD)
            add3(p.Coord);
        if (columns & GROWTH_AXES)
            for (const Trivex& axis : p.Axes)
                add3(axis);
        rows.push_back(std::move(row));
    }
    if (columns & GROWTH_REVERSE) {
        std::reverse(rows.begin(), rows.end());
        // The coordinate has to turn with the order: points at 0, 0.25 and 1 come out as rows 0,
        // 0.75 and 1.
        for (std::vector<double>& row : rows)
            row[0] = 1.0 - row[0];
    }
    return rows;
}

void WriteGrowthTable(std::ostream& out, const std::vector<std::string>& header,
                      const std::vector<std::vector<double>>& rows, char separator)
{
    // The precision set below would outlast this call on the caller's stream, so the old one is
    // kept and put back at the end.
    const std::streamsize precision = out.precision();
    for (std::size_t c = 0; c < header.size(); ++c)
        out << (c > 0 ? std::string(1, separator) : std::string()) << header[c];
    out << '\n' << std::setprecision(12);
    for (const std::vector<double>& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out << separator;
            out << row[c];
        }
        out << '\n';
    }
    out.precision(precision);
}

} // namespace ZTools
