#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec4D.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <ostream>

namespace ZTools {

class LoadStepMap;
struct PointLoadData;

/// The FE load steps whose stress-intensity factors, each scaled, make up one
/// load case (here: the quasi-static loads of the growth parameters).
class LoadStepList {
public:
    /// A bad first word, a count without value or an item line of too few values.
    class FormatError : public HouseFormat::SectionError {};

    /// Sub-step codes.
    enum : std::int32_t { SUB_NONE = -1, SUB_FINAL = -2, SUB_ALL = -3, SUB_MAX = -4 };

    /// One load-step reference.
    struct LoadStepItem {
        LoadStepItem() = default;
        LoadStepItem(std::int32_t step, std::int32_t subStep, double scale, double tempMult, double tempOffset)
            : step(step), subStep(subStep), scale(scale), tempMult(tempMult), tempOffset(tempOffset)
        {
        }

        /// The item's values without keyword: the short form, or the long form
        /// when it names a model file.
        ZTools::String FormatLine() const;
        /// The item from the fields start, start + 1, ... Throws FormatError for
        /// fewer than five values.
        static LoadStepItem FromFields(const ZTools::List<ZTools::String>& fields, int start);

        std::int32_t step = -1;
        std::int32_t subStep = SUB_NONE;
        double scale = 1.0;
        double tempMult = 1.0;
        double tempOffset = 0.0;
        std::int32_t solver = 0;
        ZTools::String modelFile;
        ZTools::String resultsFile;
        std::int32_t resultStep = 0;
        std::int32_t resultIncrement = -1;
        std::int32_t maxChoice = 0;   ///< not stored
    };

    /// "NONE", "FINAL", "ALL", "MAX" or the number.
    static ZTools::String SubStepName(int code);
    /// The code of exactly one of those words, else the leading number of the text.
    static int SubStepCode(const char* word);
    /// "ANSYS" (2), "ABAQUS" (4), "NASTRAN" (8), "SIERRA" (16), "TARMEK" (32), else "UNKNOWN".
    static ZTools::String SolverName(int code);
    /// The code of exactly one of those five words, else 0.
    static int SolverCode(const char* word);

    LoadStepList() = default;
    /// Copies the items; the resolved pairs are not copied, so that a copy
    /// resolves afresh against the map of its first use.
    LoadStepList(const LoadStepList& other) : items(other.items) {}
    LoadStepList& operator=(const LoadStepList& other);
    LoadStepList(LoadStepList&&) = default;
    LoadStepList& operator=(LoadStepList&&) = default;

    /// The text lines: "NO_LOAD_STEPS:", "ONE_STEP: ..." or "NUM_STEPS: n" and n item lines.
    ZTools::List<ZTools::String> FormatLines() const;
    /// Writes every line of FormatLines behind the prefix.
    void Write(std::ostream& out, const ZTools::String& prefix) const;
    /// Reads the list from the line after the current one; leaves the iterator
    /// on the last line used. Resets non-default temperature multipliers and
    /// offsets with a warning. Throws FormatError or FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in);
    /// Reads the list from lines[index] on (lines split at single blanks);
    /// on return index is the last line used. Resets a non-default temperature
    /// multiplier and offset of the last item read, with a warning. Throws
    /// FormatError naming the line (from 1).
    void ReadLines(const ZTools::List<ZTools::String>& lines, int& index);

    /// Empties the items and the resolved pairs.
    void Clear();
    /// Rebuilds the (result set, item) pairs from the map. Items of a step
    /// below 1 (an outside step not yet given a number) resolve to nothing.
    void Resolve(LoadStepMap& map);
    /// Sum of scale times K over the resolved pairs, K read from one list per
    /// result set; resolves from the map first when no pairs are cached.
    ZTools::Trivex SumKAt(const ZTools::List<ZTools::Trivex>& kValues, LoadStepMap& map);
    /// The same reading K from the point data, interpolated by x when it has a
    /// next step; a missing K on either side enters as the sentinel.
    ZTools::Trivex SumK(double x, const PointLoadData& point);
    /// The same over the first crystallographic 4-vectors of the point data.
    ZTools::Vec4D SumCrystalA(double x, const PointLoadData& point);
    /// The same over the second crystallographic 4-vectors.
    ZTools::Vec4D SumCrystalB(double x, const PointLoadData& point);
    /// Mean of temp_mult * T + temp_offset over the resolved pairs whose result
    /// set has a temperature (not -1000); -1000 when none has.
    double Temperature(const ZTools::List<double>& temperatures, LoadStepMap& map);

    /// Same items (solver code and maxChoice not compared).
    bool operator==(const LoadStepList& other) const;

    ZTools::List<LoadStepItem> items;
    /// (result set, item index) pairs, a cache built from a load step map.
    ZTools::List<ZTools::UPair<int>> resolved;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadLinesInPlace(const ZTools::List<ZTools::String>& lines, int& index);
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    bool EnsureResolved(LoadStepMap* map);
    ZTools::Vec4D SumCrystal(double x, const PointLoadData& point, bool second);
};

/// The data of one crack step that the point lookups read: K vectors and
/// crystallographic 4-vectors per result set, and the step's load step map.
struct PointStepData {
    /// The largest double in the x component marks a result set without K.
    static constexpr double MissingK = 1.7976931348623157e308;

    const ZTools::List<ZTools::Trivex>* kValues = nullptr;   ///< borrowed
    LoadStepMap* stepMap = nullptr;                          ///< borrowed
    ZTools::List<ZTools::Vec4D> crystalA;
    ZTools::List<ZTools::Vec4D> crystalB;
    ZTools::Vec4D pointPair;
};

/// The K data of one crack-front point for every result set of one crack step,
/// and of the next crack step when the lookups interpolate between the two.
struct PointLoadData : PointStepData {
    bool interpolate = false;
    PointStepData next;

    /// K of the result set of (step, sub-step); (0, 0, 0) outside the K list.
    ZTools::Trivex K(int step, int subStep, double x) const;
    /// K of the result set of the step's final sub-step.
    ZTools::Trivex KFinal(int step, double x) const;
    /// First crystallographic 4-vector of the result set of (step, sub-step).
    ZTools::Vec4D CrystalA(int step, int subStep, double x) const;
    /// Second crystallographic 4-vector of the result set of (step, sub-step).
    ZTools::Vec4D CrystalB(int step, int subStep, double x) const;
    /// The point pair, interpolated by x when interpolating.
    ZTools::Vec4D PointPair(double x) const;
};

/// One outside load step of a schedule: an item that stands alone in its list
/// with a negative step number.
struct ExternalStepRef {
    std::int32_t step = 0;
    std::int32_t subStep = 0;
    double scale = 1.0;
    std::int32_t solver = 0;
    ZTools::String modelFile;
    ZTools::String resultsFile;
};

} // namespace ZTools
