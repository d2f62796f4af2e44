/*
 * Turns the per-step records of a life integration into summary text, plot points and table
 * columns. The records hold increments, so the curves and tables are running sums, and ValueOf
 * picks which life quantity is summed. The variance curves read the cycle and time fields directly
 * instead. DataTable takes its path rows from PathCurve, so plot and table share one calculation
 * there, while its growth step rows are summed on their own. No function keeps anything between
 * calls, so they can be called in any order.
 */
#include "gui/dialogs/life/LifeResults.h"

#include "base/TextCatalog.h"
#include "growth/step/SifHistParams.h"

#include <cmath>

using ZTools::IntegrationData;
using ZTools::List;
using ZTools::Pair;
using ZTools::String;
using ZTools::Trivex;

namespace LifeResults {

namespace {

// Several callers use the result as a printf-style format, so a translation must keep the same
// conversions in the same order.
const char* Text(const char* text)
{
    return ZTools::TextCatalog::Instance().TranslateC(text);
}

// Lies below 2147483647, so a non-negative count under this limit fits the 32-bit int that the %d
// lines cast to.
constexpr double kGroupedLimit = 2e8;

// "Total <label> : <n>" with the count grouped, or in %g past the limit.
String TotalLine(const String& label, double value)
{
    // The cast drops any fraction, so callers round up first: 2.5 cycles arrive here as 3.
    if (value < kGroupedLimit)
        return String::Format(Text("Total %s : %s\n"), label.CStr(),
                              GroupThousands(static_cast<long long>(value)).CStr());
    return String::Format(Text("Total %s : %g\n"), label.CStr(), value);
}

// "Total <label> : <n>" as a plain integer, or in %g past the limit.
String PassesLine(const String& label, double passes)
{
    // The limit is tested on the rounded count, which is also what gets printed below it: 12.25
    // passes show as 13. Past the limit the unrounded value goes to %g.
    const double rounded = std::ceil(passes);
    if (rounded < kGroupedLimit)
        return String::Format(Text("Total %s : %d\n"), label.CStr(), static_cast<int>(rounded));
    return String::Format(Text("Total %s : %g\n"), label.CStr(), passes);
}

String StopReason(int stopCode, bool accelerated)
{
    switch (stopCode) {
    case 1:
        return String(Text("    The full load schedule has been considered\n"));
    case 4:
        return String(Text("    max K >= critical K\n"));
    // The only reason whose text depends on the accelerated option.
    case 16: {
        String text(Text("    DK <= threshold DK\n"));
        if (accelerated)
            text += Text("    Note: computed actual threshold cycles\n    and/or times may not be accurate with\n"
                         "    the accelerated counting option turned on.\n");
        return text;
    }
    case 512:
        return String(Text("    The maximum crack depth has been reached\n"));
    case kUserCancel:
        return String(Text("    The user canceled the integration process\n"));
    // Every code without a case of its own ends up here, 0 included.
    default:
        return String(Text("    all available crack steps considered\n"));
    }
}

// Length of the path segment from point i to point i + 1; the caller must make sure that i + 1 is
// a valid index.
double Seg(const List<Trivex>& points, int i)
{
    return (points[i + 1] - points[i]).Length();
}

} // namespace

String GroupThousands(long long value, char separator)
{
    // The std::string takes its own copy, since the formatted String is a temporary that ends with
    // this statement.
    std::string digits = String::Format("%lld", value).CStr();
    std::string grouped;
    // Three digits move from the end of digits to the front of grouped on each turn. 1234567 gives
    // "1234" and ",567", then "1" and ",234,567", which join to "1,234,567". Exactly three digits
    // left stop the loop, so no separator leads the number.
    while (digits.size() > 3) {
        grouped = std::string(1, separator) + digits.substr(digits.size() - 3) + grouped;
        digits.resize(digits.size() - 3);
    }
    return String((digits + grouped).c_str());
}

String PassNoun(int passCode)
{
    switch (passCode) {
    case ZTools::Units::MISSIONS:
        return String(Text("Missions"));
    case ZTools::Units::FLIGHTS:
        return String(Text("Flights"));
    case ZTools::Units::DUTY_CYCLES:
        return String(Text("Duty Cycles"));
    default:
        return String(Text("Passes"));
    }
}

String Summary(const List<IntegrationData>& results, int stopCode, bool accelerated, const ZTools::Units& dataUnits,
               const String& passLabel, int& quantity)
{
    double cycles = 0.0;
    double time = 0.0;
    double passes = 0.0;
    for (const IntegrationData& record : results) {
        cycles += static_cast<double>(record.cycles);
        time += record.time;
        passes += static_cast<double>(record.passes);
    }
    // PASSES is never suggested. Records with both time and cycles, or with neither, give CYCLES.
    quantity = time > 0.0 && cycles == 0.0 ? TIME : CYCLES;
    const String timeLabel = dataUnits.TimeLabel();
    const double c = std::ceil(cycles);
    String text;
    // This text has no line end of its own, so the newline added after the branches closes it;
    // after the other branches that newline makes a blank line.
    if (time <= 0.0 && cycles <= 0.0) {
        text += Text("Zero cycles; Zero time");
    } else if (time > 0.0 && cycles > 0.0) {
        if (c < kGroupedLimit)
            text += String::Format(Text("Total load cycles : %d   Total time : %g %s\n"), static_cast<int>(c), time,
                                   timeLabel.CStr());
        else
            text += String::Format(Text("Total load cycles : %g   Total time : %g %s\n"), c, time, timeLabel.CStr());
        text += PassesLine(passLabel, passes);
    } else if (time > 0.0) {
        text += String::Format(Text("Total time : %g %s\n"), time, timeLabel.CStr());
        text += PassesLine(passLabel, passes);
    } else {
        text += TotalLine(String(Text("Load Cycles")), c);
        text += TotalLine(passLabel, std::ceil(passes));
    }
    text += "\n";
    text += Text("Integration was Stopped Because:\n");
    text += StopReason(stopCode, accelerated);
    return text;
}

// Any quantity other than TIME and PASSES reads as cycles.
double ValueOf(const IntegrationData& record, int quantity)
{
    if (quantity == TIME)
        return record.time;
    return static_cast<double>(quantity == PASSES ? record.passes : record.cycles);
}

// Gives one point more than there are records. Fractions 1, 1, 0.5 with 100, 200, 50 cycles give
// (0, 0), (1, 100), (2, 300), (2.5, 350).
Points GrowthStepCurve(const List<IntegrationData>& results, int quantity)
{
    Points points{{0.0, 0.0}};
    double x = 0.0;
    double y = 0.0;
    for (const IntegrationData& record : results) {
        x += record.fraction;
        y += ValueOf(record, quantity);
        points.Append(Pair<double, double>{x, y});
    }
    return points;
}

Points PathCurve(const List<IntegrationData>& results, int quantity, const ZTools::SifPathParams& path,
                 const List<Trivex>& pathPoints, bool table)
{
    Points points;
    // The table flag matters only here: a table still gets one row, a plot gets no points.
    if (pathPoints.Count() == 0) {
        if (table)
            points.Append(Pair<double, double>{0.0, 0.0});
        return points;
    }
    double length = 0.0;
    double value = 0.0;
    const int start = path.start_step;
    // Only a path from step 0 can begin with a length already behind it, either given directly or
    // measured from the start point to the first path point. Any other start type begins at 0.
    if (start == 0) {
        if (path.start_type == ZTools::SifPathStartType::LENGTH)
            length = path.start_length;
        else if (path.start_type == ZTools::SifPathStartType::POINT)
            length = (pathPoints[0] - path.start_point).Length();
        points.Append(Pair<double, double>{0.0, length});
        // n + 1 points bound n segments, and each segment needs its record. With segments of 2 and
        // 3, fractions 1 and 0.5, cycles 100 and 40 and a start length of 1, the points are (0,
        // 1), (100, 3), (140, 4.5).
        const int n = std::min(results.Count(), pathPoints.Count() - 1);
        for (int i = 0; i < n; ++i) {
            length += Seg(pathPoints, i) * results[i].fraction;
            value += ValueOf(results[i], quantity);
            points.Append(Pair<double, double>{value, length});
        }
        return points;
    }
    // A later start reads the path from its first point and the records from
    // the start step on; a final step past either ends where they end.
    points.Append(Pair<double, double>{0.0, 0.0});
    // final_step is exclusive: start 2 and final 5 take the life of records 2, 3 and 4, if the
    // path has at least four points.
    for (int i = 0; start + i < path.final_step && i + 1 < pathPoints.Count() && start + i < results.Count(); ++i) {
        length += Seg(pathPoints, i) * results[i].fraction;
        value += ValueOf(results[start + i], quantity);
        points.Append(Pair<double, double>{value, length});
    }
    return points;
}

List<Points> VarianceCurves(const List<IntegrationData>& results, int quantity)
{
    // The four curves are made before the loop, so callers can index them even when there are too
    // few records for a point.
    List<Points> curves;
    for (int k = 0; k < 4; ++k)
        curves.AppendDefault();
    double cycles = 0.0;
    double time = 0.0;
    for (int i = 0; i + 1 < results.Count(); ++i) {
        const IntegrationData& record = results[i];
        cycles += static_cast<double>(record.cycles);
        time += record.time;
        // The zeros stay when the running total is still 0, which avoids a division by zero, and
        // for PASSES, which has no spread here.
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        if (quantity == TIME && time != 0.0) {
            values[0] = (record.maxTime - time) * 100.0 / time;
            values[1] = (record.minTime - time) * 100.0 / time;
            values[2] = record.timeStdDev / time * 100.0;
            values[3] = -values[2];
        } else if (quantity == CYCLES && cycles != 0.0) {
            // The spread is relative to the running total, not to the record's own count. A total
            // of 200 with maximum 250, minimum 160 and deviation 20 gives 25, -20, 10 and -10.
            values[0] = (static_cast<double>(record.maxCycles) - cycles) * 100.0 / cycles;
            values[1] = (static_cast<double>(record.minCycles) - cycles) * 100.0 / cycles;
            values[2] = record.cyclesStdDev / cycles * 100.0;
            values[3] = -values[2];
        }
        for (int k = 0; k < 4; ++k)
            curves[k].Append(Pair<double, double>{static_cast<double>(i), values[k]});
    }
    return curves;
}

namespace {

// Load cycles are counted whole; passes and time may be fractions.
String LifeFormat(int quantity)
{
    return String(quantity == CYCLES ? "FIXED0" : "FLOAT");
}

} // namespace

Table DataTable(const List<IntegrationData>& results, int quantity, int measure, const String& passLabel,
                const ZTools::SifPathParams& path, const List<Trivex>& pathPoints)
{
    Table table;
    // Both columns exist for every measure; one that is not handled below returns them empty,
    // without headers or formats.
    table.columns.AppendDefault();
    table.columns.AppendDefault();
    const String lifeHeader = quantity == TIME     ? String(Text("Time"))
                              : quantity == PASSES ? passLabel
                                                   : String(Text("Cycles"));
    if (measure == GROWTH_STEP) {
        table.headers = List<String>{String(Text("Crack_Step")), lifeHeader};
        table.formats = List<String>{String("FIXED0"), LifeFormat(quantity)};
        // The first column counts the records; the plot's x is their running fraction.
        table.columns[0].Append(0.0);
        table.columns[1].Append(0.0);
        double value = 0.0;
        for (int i = 0; i < results.Count(); ++i) {
            value += ValueOf(results[i], quantity);
            table.columns[0].Append(i + 1.0);
            table.columns[1].Append(value);
        }
    } else if (measure == PATH) {
        // Life comes first here, matching the (life, length) order of the PathCurve points,
        // whereas the growth step table puts it second.
        table.headers = List<String>{lifeHeader, String(Text("Path_Len"))};
        table.formats = List<String>{LifeFormat(quantity), String("FLOAT")};
        for (const auto& row : PathCurve(results, quantity, path, pathPoints, true)) {
            table.columns[0].Append(row.first);
            table.columns[1].Append(row.second);
        }
    }
    return table;
}

} // namespace LifeResults
