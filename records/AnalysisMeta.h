#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <ostream>

namespace ZTools {

/// How the static FE analysis of the current model is set up: its solver,
/// its files, the labels and sources of its load steps, its coordinate systems
/// and whether the crack-front elements are not quarter-point elements.
/// Stored as the section "STATICMETA".
class AnalysisMeta {
public:
    /// Where a load step comes from.
    enum LoadStepSource : std::int32_t { UNKNOWN = 0, GLOBAL = 1, SUBMODEL = 2, EXTRA = 3, Z3D = 4 };

    struct LoadStepInfo {
        ZTools::String label;   ///< a file name or a description ("1D Poly CFT")
        LoadStepSource source = UNKNOWN;
        bool operator==(const LoadStepInfo&) const = default;
    };

    /// A coordinate system of the model; its six reals are kept as read.
    struct CoordSysInfo {
        std::int32_t id = 0;
        std::int32_t type = 0;   ///< 0 Cartesian, 1 cylindrical, 2 spherical
        double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        bool operator==(const CoordSysInfo&) const = default;
    };

    /// A bad or missing keyword, or an unknown solver name.
    class FormatException : public HouseFormat::SectionError {};
    /// A version other than 1.
    class VersionException : public HouseFormat::SectionError {};

    std::int32_t analysisType = 0;   ///< solver code (2 ANSYS ... 32 TARMEK), 0 when none is set
    ZTools::String meshFile;
    ZTools::String resultFile;
    ZTools::String temperatureFile;
    ZTools::String contactPressureFile;
    ZTools::String globalFile;
    ZTools::List<ZTools::String> extraFiles;   ///< not part of the section
    bool notQuarterPoint = false;
    ZTools::List<LoadStepInfo> loadSteps;      ///< one per load step, in load-step order
    ZTools::List<CoordSysInfo> coordSystems;

    /// Reads the section; the iterator stands just before its "STATICMETA" line
    /// or just before its "(" line. Leaves the iterator on the ")" line. Throws
    /// FormatException, VersionException or FileIterator::NumValuesExc; the
    /// record is then unchanged.
    void Read(ZTools::FileIterator& in);
    /// Writes the section. A record without a known solver writes "ANAL_TYPE: UNKNOWN".
    void Write(std::ostream& out) const;

    /// "UNKNOWN", "GLOBAL", "SUBMODEL", "EXTRA" or "Z3D"; "UNKNOWN" for another value.
    static const char* LoadStepSourceName(LoadStepSource source);
    /// The source of an exact name; UNKNOWN for any other text.
    static LoadStepSource LoadStepSourceOf(const char* name);
    /// "CARTESIAN", "CYLINDRICAL" or "SPHERICAL"; "CARTESIAN" for another value.
    static const char* CoordSysTypeName(int type);
    /// The type of an exact name; 0 for any other text.
    static int CoordSysTypeOf(const char* name);

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    void Reset();
    /// Reads the entries of a LOAD_STEPS: or COORD_SYSTEMS: list; false when
    /// the list ran into the section's ")".
    bool ReadLoadSteps(ZTools::FileIterator& in, int count);
    bool ReadCoordSystems(ZTools::FileIterator& in, int count);
};

} // namespace ZTools
