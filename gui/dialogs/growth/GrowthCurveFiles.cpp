/*
 * Writes one text block per crack front, raw pairs before fitted samples, and reports whether the
 * stream took it all.
 */
#include "gui/dialogs/growth/GrowthCurveFiles.h"

#include <iomanip>
#include <ios>
#include <locale>

namespace growth_curves {

namespace {

// The width applies to the next output alone, so it pads the first number of a pair and not the
// second.
void WritePairs(std::ostream& out, const ZTools::List<ZTools::UPair<double>>& pairs)
{
    out << "{\n";
    for (const auto& pair : pairs)
        out << std::setw(22) << pair.first << ' ' << pair.second << '\n';
    out << "}\n";
}

} // namespace

bool WriteCurveFile(std::ostream& out, const char* heading, const ZTools::List<FrontCurve>& fronts)
{
    const std::ios_base::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    // The classic locale keeps a point as decimal sign and adds no digit grouping, whatever locale
    // the stream had.
    const std::locale locale = out.imbue(std::locale::classic());
    out.unsetf(std::ios_base::floatfield);
    out.precision(15);
    out << heading << "\n{\nVERSION: 1\nNUM_CRACK_FRONTS: " << fronts.Count() << '\n';
    for (int i = 0; i < fronts.Count(); ++i) {
        out << "CRACK_FRONT: " << i << ' ' << fronts[i].raw.Count() << '\n';
        out << "RAW_DATA\n";
        WritePairs(out, fronts[i].raw);
        out << "FIT_DATA\n";
        WritePairs(out, fronts[i].fit);
    }
    out << "}\n";
    out.flush();
    // Read after the flush, so that a failure to write buffered text counts too.
    const bool ok = static_cast<bool>(out);
    out.flags(flags);
    out.precision(precision);
    out.imbue(locale);
    return ok;
}

} // namespace growth_curves
