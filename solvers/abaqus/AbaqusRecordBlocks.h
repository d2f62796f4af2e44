#pragma once
#include "solvers/abaqus/AbaqusFileStack.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace ZTools {

/// When and how a long data block of a deck (nodes, elements) is read in
/// parts side by side. The defaults suit decks of millions of lines; a test
/// lowers them to make small blocks go the same way.
struct ParallelReadLimits {
    /// Blocks of fewer lines are read line by line.
    int minLines = 50000;
    /// Bytes of the deck looked at first, to see whether a block is that long.
    std::size_t probeBytes = std::size_t(1) << 16;
    /// Bytes of the deck read in parts in one go.
    std::size_t windowBytes = std::size_t(1) << 23;
    /// Bytes below which a window is not cut further.
    std::size_t partBytes = std::size_t(1) << 18;
    /// Most parts at a time; 0 for as many as the processor has cores, at most 8.
    int parts = 0;
};

/// How a data record of a window was read.
enum class RecordRead {
    Read,       ///< read whole, as the line-by-line reader would have read it
    Unusual,    ///< something the line-by-line reader alone handles (a keyword, a quote, a short record)
    WindowEnd,  ///< the record goes on past the bytes at hand
};

/// The lines of a window of a deck's text, one at a time, each copied out as
/// the line reader holds a current line (a NUL after it, 16 readable bytes
/// from any of its bytes on). Lines without fields are passed over as the
/// line reader passes over them. Only plain data lines are given: a line
/// whose first byte that is no blank, tab or comma is no digit, sign or
/// point, or that holds a double quote, a NUL or a 0xFF byte, is unusual.
class WindowLines {
public:
    /// The lines of text[from, end); end is just after a line end.
    WindowLines(const char* text, std::size_t from, std::size_t end)
        : text(text), at(from), end(end)
    {
    }
    /// Makes the next line current: Read, Unusual (the place stays before
    /// that line) or WindowEnd.
    RecordRead Next();
    /// Passes over the next line, whatever it holds; false at the window's end.
    bool SkipLine();
    /// The current line and its length.
    const char* Line() const { return line.data(); }
    int Length() const { return length; }
    /// Where the next line starts (the window's first byte is 0).
    std::size_t Place() const { return at; }
    /// Lines passed so far, blank ones included.
    int LinesRead() const { return linesRead; }

private:
    const char* text;
    std::size_t at;
    std::size_t end;
    std::vector<char> line;
    int length = 0;
    int linesRead = 0;
};

/// The place of a read record in its window.
struct RecordSpan {
    std::size_t start;
    std::size_t end;
    int lines;
};

/// Reads the records of a long data block whose next line follows the
/// current line of the input, in parts side by side, and hands them in file
/// order to store(records, first) (records[first..] are to go into the model
/// in that order; store may move from them) on this thread. A window of the
/// file is cut into parts at line starts; each part reads records with
/// parse(WindowLines&, Record&), which must be safe side by side, from its
/// start on, and a part whose start is inside a record (a record's
/// continuation line) finds the records again after the line it cannot read.
/// Only records read one after the other from the block's start are taken,
/// so a part that starts amiss costs time, never a wrong record. The reading
/// stops before the first record that is not read whole, and the input then
/// stands where the line-by-line reader goes on. A block found shorter than
/// limits.minLines is left wholly to that reader. Returns the lines read.
/// The number of parts a window of the bytes is cut into.
int WindowParts(const ParallelReadLimits& limits, std::size_t bytes);
/// The start of part k of n of a window of `end` bytes: the first line start
/// at or after its share.
std::size_t PartStart(const char* text, std::size_t end, int part, int parts);
/// Whether the window's first lines, up to probeBytes, may begin a long block:
/// they are data lines, or at least minLines of them come before an unusual one.
bool MayBeLongBlock(AbaqusFileStack& input, const ParallelReadLimits& limits, std::string& text);
/// The end of the window's whole lines (just after its last LF); 0 when none.
std::size_t WholeLinesEnd(const std::string& text);
/// Runs read(part) for parts 0 .. parts - 1 side by side.
void RunRecordParts(int parts, const std::function<void(std::size_t)>& read);

template <class Record, class Parse, class Store>
int ReadRecordsInParts(AbaqusFileStack& input, const ParallelReadLimits& limits, const Parse& parse,
                       const Store& store)
{
    struct Part {
        std::vector<Record> records;
        std::vector<RecordSpan> spans;
        bool failed = false;
    };
    struct Window {
        std::string text;
        std::size_t end = 0;   // just after the last whole line
        std::vector<Part> parts;
    };
    // Reads the records of each part of the window, side by side.
    const auto readParts = [&parse, &limits](Window& window) {
        const int parts = WindowParts(limits, window.end);
        window.parts.assign(static_cast<std::size_t>(parts), Part());
        const char* const text = window.text.data();
        const std::size_t end = window.end;
        RunRecordParts(parts, [&](std::size_t k) {
            Part& part = window.parts[k];
            const int index = static_cast<int>(k);
            const std::size_t from = PartStart(text, end, index, parts);
            const std::size_t to = PartStart(text, end, index + 1, parts);
            try {
                // About a record per 50 bytes: the lists grow little.
                part.spans.reserve((to - from) / 50 + 16);
                part.records.reserve((to - from) / 50 + 16);
                WindowLines lines(text, from, end);
                bool skipped = false;
                while (lines.Place() < to) {
                    const std::size_t start = lines.Place();
                    const int before = lines.LinesRead();
                    Record record {};
                    const RecordRead read = parse(lines, record);
                    if (read == RecordRead::WindowEnd)
                        break;
                    if (read == RecordRead::Unusual) {
                        // The first part starts at a record: nothing after
                        // this is taken. Any other may start inside one (on
                        // a continuation line) and tries the next line once.
                        if (k == 0 || skipped || !part.spans.empty())
                            break;
                        skipped = true;
                        lines = WindowLines(text, start, end);
                        if (!lines.SkipLine())
                            break;
                        continue;
                    }
                    part.records.push_back(std::move(record));
                    part.spans.push_back({start, lines.Place(), lines.LinesRead() - before});
                }
            } catch (...) {
                // Nothing of a part that failed is taken: its lines go to the
                // line-by-line reader, which meets the failure itself.
                part.failed = true;
            }
        });
    };
    // The window's text after the current line; false when there is none.
    const auto peek = [&input, &limits](Window& window) {
        if (!input.PeekAhead(window.text, limits.windowBytes))
            return false;
        window.end = WholeLinesEnd(window.text);
        return window.end > 0;
    };

    std::string probe;
    if (!MayBeLongBlock(input, limits, probe))
        return 0;
    Window windows[2];
    int current = 0;
    if (!peek(windows[0]))
        return 0;
    readParts(windows[0]);
    int linesTaken = 0;
    bool decided = false;
    for (;;) {
        Window& window = windows[current];
        // The records read one after the other from the window's start: per
        // part, the first taken and their count.
        std::size_t place = 0;
        int lines = 0;
        std::vector<std::pair<std::size_t, std::size_t>> taken(window.parts.size(), {0, 0});
        for (std::size_t k = 0; k < window.parts.size(); ++k) {
            const Part& part = window.parts[k];
            if (part.failed)
                break;
            if (part.spans.empty())
                continue;   // a part within a long line, or one that found no record: the next goes on
            const auto first = std::lower_bound(part.spans.begin(), part.spans.end(), place,
                                                [](const RecordSpan& span, std::size_t at) { return span.start < at; });
            if (first == part.spans.end() || first->start != place)
                break;
            auto next = first;
            for (; next != part.spans.end() && next->start == place; ++next) {
                place = next->end;
                lines += next->lines;
            }
            taken[k] = {static_cast<std::size_t>(first - part.spans.begin()), static_cast<std::size_t>(next - first)};
            if (next != part.spans.end())
                break;
        }
        // Whether the block goes on after them: the record there reads
        // whole (after a part that started amiss) or runs past the window.
        WindowLines after(window.text.data(), place, window.end);
        Record record {};
        const RecordRead there = place < window.end ? parse(after, record) : RecordRead::WindowEnd;
        bool stop = there == RecordRead::Unusual || place == 0
                    || (there == RecordRead::WindowEnd && window.text.size() < limits.windowBytes);
        if (!decided && stop && lines < limits.minLines)
            return 0;
        decided = true;
        input.SkipAhead(place, lines);
        linesTaken += lines;
        // The next window is read while this one's records go into the model.
        Window& following = windows[1 - current];
        std::future<void> reading;
        if (!stop && peek(following))
            reading = std::async(std::launch::async | std::launch::deferred, [&] { readParts(following); });
        else
            stop = true;
        for (std::size_t k = 0; k < taken.size(); ++k) {
            if (taken[k].second == 0)
                continue;
            std::vector<Record>& records = window.parts[k].records;
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(taken[k].first + taken[k].second),
                          records.end());
            store(records, taken[k].first);
        }
        window.parts.clear();
        if (stop)
            return linesTaken;
        reading.get();
        current = 1 - current;
    }
}

} // namespace ZTools
