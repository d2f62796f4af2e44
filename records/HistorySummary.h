#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace ZTools {

/// One model database written during crack growth: its step, file, time of
/// writing and how the step's extension was chosen.
struct HistoryItem {
    /// How the extension was chosen.
    enum ExtensionKind : std::int32_t { MEDIAN = 0, CYCLES = 1, USER = 2, NONE = 3 };

    /// A keyword out of place.
    class FormatException : public HouseFormat::SectionError {};

    std::int32_t step = 0;
    ZTools::String fileName;
    ZTools::String dateTime;   ///< local time in the C library's ctime form, without line end
    std::int32_t kind = NONE;
    double value = 0.0;        ///< the extension for MEDIAN and CYCLES, else 0

    HistoryItem() = default;
    /// Sets the fields and stamps the current local time.
    HistoryItem(int step, const ZTools::String& file, int kind, double value);

    /// Writes the item's four lines.
    void Write(std::ostream& out) const;
    /// Reads the item's four lines after the current line. Throws
    /// FormatException or FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in);

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
};

/// The model databases written for the crack-growth steps, one item per step,
/// stored as the section "HISTORY_SUMMARY".
class HistorySummary {
public:
    /// A bad keyword or a missing closing line.
    class FormatException : public HouseFormat::SectionError {};
    /// A version other than 1.
    class VersionException : public HouseFormat::SectionError {};

    /// Overwrites the last item when it has the same step, else appends one.
    void Record(int step, const ZTools::String& file, int kind, double value);
    /// Writes the section; an empty summary writes nothing.
    void Write(std::ostream& out) const;
    /// Empties the summary and reads the section (its name line present or
    /// already consumed) through an iterator of its own, leaving the stream
    /// just past the ")". Items read before a failure stay.
    void Read(std::istream& in);

    /// The items in step order.
    ZTools::List<HistoryItem> items;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(std::istream& in);
};

} // namespace ZTools
