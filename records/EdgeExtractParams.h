#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace ZTools {

/// A keyword out of place in the "EDGE_EXTRACT_PARAMS" section.
class EEFormatException : public HouseFormat::SectionError {};
/// A version other than 1.
class EEVersionException : public HouseFormat::SectionError {};

/// The settings with which a part's surface mesh is split into faces and
/// edges: the feature-edge kink angle, the planar-seed options and the user's
/// retain lines (two ends, an infinite-extent flag and a tolerance per line).
class EdgeExtractParams {
public:
    /// Writes the "EDGE_EXTRACT_PARAMS" section.
    void Write(std::ostream& out) const;
    /// Reads the section through an iterator of its own; the name line may have
    /// been consumed by the caller. Fields read before a failure keep their new
    /// values. Throws EEFormatException, EEVersionException or FileIterator::NumValuesExc.
    void Read(std::istream& in);

    /// Number of retain lines.
    int NumRetainLines() const { return retainInfinite.Count(); }
    /// Appends a retain line.
    void AddRetainLine(const ZTools::Trivex& first, const ZTools::Trivex& second, bool infinite, double tolerance);

    double kinkAngle = 150.0;         ///< degrees, feature-edge test
    bool doPlanarSeed = false;
    double planarAngle = 179.0;       ///< degrees, planar-seed test
    std::int32_t minPlanarFacets = 5;
    ZTools::List<ZTools::Trivex> retainEnds;   ///< two per line, first end then second
    ZTools::List<bool> retainInfinite;
    ZTools::List<double> retainTolerance;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(std::istream& in);
};

} // namespace ZTools
