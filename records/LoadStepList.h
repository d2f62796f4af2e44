#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <ostream>

namespace ZTools {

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

    /// The text lines: "NO_LOAD_STEPS:", "ONE_STEP: ..." or "NUM_STEPS: n" and n item lines.
    ZTools::List<ZTools::String> FormatLines() const;
    /// Writes every line of FormatLines behind the prefix.
    void Write(std::ostream& out, const ZTools::String& prefix) const;
    /// Reads the list from the line after the current one; leaves the iterator
    /// on the last line used. Resets non-default temperature multipliers and
    /// offsets with a warning. Throws FormatError or FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in);

    /// Same items (solver code and maxChoice not compared).
    bool operator==(const LoadStepList& other) const;

    ZTools::List<LoadStepItem> items;
    /// (result set, item index) pairs, a cache built from a load step map.
    ZTools::List<ZTools::UPair<int>> resolved;
};

} // namespace ZTools
