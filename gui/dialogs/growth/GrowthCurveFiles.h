#pragma once
// The EXTENSION and KINK_ANGLE files of the grow crack wizard: per crack
// front, the raw values along the front and the samples of the polynomial
// fitted through them. Written, never read.
#include "base/List.h"
#include "base/Pair.h"

#include <ostream>

namespace growth_curves {

/// One front's curve: raw (position, value) pairs in point order and the
/// fit's samples in increasing position.
struct FrontCurve {
    ZTools::List<ZTools::UPair<double>> raw;
    ZTools::List<ZTools::UPair<double>> fit;
};

/// Writes the file: the heading ("EXTENSION" or "KINK_ANGLE"), then one block
/// per front; false when the stream failed. The stream's state is restored.
bool WriteCurveFile(std::ostream& out, const char* heading, const ZTools::List<FrontCurve>& fronts);

} // namespace growth_curves
