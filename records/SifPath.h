#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "base/Vec4D.h"
#include "records/HouseFormat.h"

#include <ostream>

namespace ZTools {

/// The section "SIF_PATH_DATA" has a bad keyword or ends early.
class SPFormatException : public HouseFormat::SectionError {};
/// The section's version is above 3.
class SPVersionException : public HouseFormat::SectionError {};

/// One position followed across the crack fronts of successive growth steps,
/// with the stress-intensity data at each of its points.
class SifPath {
public:
    /// Marks a missing value in the K, J, T and temperature lists.
    static constexpr double MISSING = -1e26;

    /// Bits of `flags`: the per-point data the path holds.
    enum : int {
        NORMALIZED_COORD = 0x1,
        CARTESIAN_COORD = 0x2,
        FRONT_FRAME = 0x4,
        K_I = 0x8,
        K_II = 0x10,
        K_III = 0x20,
        TEMPERATURE = 0x40,
        J_VALUE = 0x80,
        T_STRESS = 0x100,
    };

    /// One point of the path.
    struct SifEntry {
        double coord = 0.0;                    ///< normalized position along its crack front
        ZTools::Trivex point;                  ///< position
        ZTools::Trivex frame[3];               ///< local crack-front frame (rows)
        ZTools::List<ZTools::Trivex> k_values; ///< K_I, K_II, K_III per load case
        ZTools::List<double> j_values;         ///< J per load case
        ZTools::List<double> t_values;         ///< T-stress per load case
        ZTools::List<double> temps;            ///< temperature per load case
        int front_index = 0;                   ///< crack front of its step holding the point
    };

    ZTools::List<SifEntry> entries;
    bool has_start_point = false;
    ZTools::Trivex start_point;
    bool has_start_length = false;
    double start_length = 0.0;
    int flags = 0;

    /// Clears flags and entries and reads the section. Throws
    /// SPFormatException, SPVersionException or FileIterator::NumValuesExc.
    void ReadFrom(ZTools::FileIterator& in);
    /// Writes the section in version 3.
    void Write(std::ostream& out) const;

    /// Reverses the order of the entries.
    void Reverse();
    /// The path length at the last point (the start length, or 0, without points).
    double TotalLength() const;
    /// The path length at every point.
    void CumulativeLengths(ZTools::List<double>& lengths) const;
    /// The cumulative lengths and, per point, the K_I of the load case (0 for
    /// every point when the path has no K_I). Throws std::out_of_range when a
    /// point has no such load case.
    void LengthsAndKI(ZTools::List<double>& lengths, ZTools::List<double>& kis, int loadCase) const;
    /// Per point the cumulative length and K_I, K_II, K_III of the load case
    /// (zeros when the path has no K_I). Throws std::out_of_range as above.
    void LengthsAndK(ZTools::List<ZTools::Vec4D>& rows, int loadCase) const;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    void ReadEntryLines(ZTools::FileIterator& in, SifEntry& entry, bool collectFlags);
    /// The K row of the load case at a point; throws std::out_of_range when absent.
    const ZTools::Trivex& LoadCaseK(int point, int loadCase) const;
};

} // namespace ZTools
