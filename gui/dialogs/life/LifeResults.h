#pragma once
// What the fatigue life window shows of a life integration, computed apart
// from its widgets: the summary text, the points of its plots and the
// columns of its data table.
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "growth/loading/StepIntegrator.h"
#include "records/Units.h"

#include <cstdint>

namespace ZTools {
struct SifPathParams;
}

namespace LifeResults {

using Points = ZTools::List<ZTools::Pair<double, double>>;

/// The plotted life quantity.
enum Quantity { CYCLES = 0, PASSES = 1, TIME = 2 };
/// The crack growth measure the life is plotted with.
enum Measure { GROWTH_STEP = 0, SURFACE_LENGTH = 1, PATH = 2, VARIANCE = 3 };

/// The cancel code the window gives a run the user stopped.
constexpr int kUserCancel = 4112;

/// The value printed with "%lld", grouped in threes from the right with the separator.
ZTools::String GroupThousands(long long value, char separator = ',');

/// The pass noun of a units word's pass field ("Passes", "Missions",
/// "Flights", "Duty Cycles"; "Passes" for any other code), translated.
ZTools::String PassNoun(int passCode);

/// The life summary under the plot: the totals, then why the integration
/// stopped. `quantity` receives the life quantity the totals suggest (time
/// when there is time but no cycles, else cycles).
ZTools::String Summary(const ZTools::List<ZTools::IntegrationData>& results, int stopCode, bool accelerated,
                       const ZTools::Units& dataUnits, const ZTools::String& passLabel, int& quantity);

/// The value of a record for the life quantity.
double ValueOf(const ZTools::IntegrationData& record, int quantity);

/// Running step fraction against running life, from (0, 0).
Points GrowthStepCurve(const ZTools::List<ZTools::IntegrationData>& results, int quantity);

/// Running life against the length along the path. The table form stops at
/// the records also with a start step and gives the single row (0, 0)
/// without path points; both forms stop where the path points or the
/// records end.
Points PathCurve(const ZTools::List<ZTools::IntegrationData>& results, int quantity,
                 const ZTools::SifPathParams& path, const ZTools::List<ZTools::Trivex>& pathPoints, bool table);

/// The maximum, minimum, plus and minus one standard deviation curves of the
/// points' spread in percent of the running mean, one point per record but the last.
ZTools::List<Points> VarianceCurves(const ZTools::List<ZTools::IntegrationData>& results, int quantity);

/// The data table's two columns for the measure (no rows for other measures),
/// with their headers and format names.
struct Table {
    ZTools::List<ZTools::List<double>> columns;
    ZTools::List<ZTools::String> headers;
    ZTools::List<ZTools::String> formats;
};
Table DataTable(const ZTools::List<ZTools::IntegrationData>& results, int quantity, int measure,
                const ZTools::String& passLabel, const ZTools::SifPathParams& path,
                const ZTools::List<ZTools::Trivex>& pathPoints);

} // namespace LifeResults
