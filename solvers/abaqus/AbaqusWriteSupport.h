#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/ParallelParts.h"
#include "base/String.h"
#include "femodel/FemModel.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace ZTools {
namespace AbaqusSupport {

/// The element set of a *DLOAD GRAV line without a set (the whole model): it
/// has no members and is written as a blank name.
inline constexpr const char* WholeModelGravitySet = "_Whole_Model_Gravity_Elset";

/// A text attribute of the condition; "" when it has none.
inline String ConditionText(const FemModel::BoundCond& condition, const char* key)
{
    return condition.attrs && condition.attrs->Has(key) ? condition.attrs->GetString(key) : String();
}

/// An int attribute of the condition; fallback when it has none.
inline int ConditionInt(const FemModel::BoundCond& condition, const char* key, int fallback)
{
    return condition.attrs && condition.attrs->Has(key) ? condition.attrs->GetInt(key) : fallback;
}

/// Whether the condition has the attribute.
inline bool ConditionHas(const FemModel::BoundCond& condition, const char* key)
{
    return condition.attrs && condition.attrs->Has(key);
}

/// Lines of a block gathered and handed to the stream in large pieces.
class LineBuffer {
public:
    explicit LineBuffer(std::ostream& out) : out_(out) { text_.resize(kSize); }
    ~LineBuffer() { Flush(); }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    /// Room for one line of at most `need` characters.
    char* Room(size_t need)
    {
        if (kSize - used_ < need)
            Flush();
        return text_.data() + used_;
    }
    /// Takes the text written into the room up to end.
    void Done(const char* end) { used_ = static_cast<size_t>(end - text_.data()); }
    /// Hands the lines gathered to the stream.
    void Flush()
    {
        out_.write(text_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static constexpr size_t kSize = 1 << 16;
    std::ostream& out_;
    std::string text_;
    size_t used_ = 0;
};

/// How the lines of a large block are shared out among threads: a block of at
/// least `from` records is formatted in rounds of up to `parts` pieces of
/// about `pieceBytes` characters each, every piece by a thread of its own
/// into a buffer of its own, while the calling thread writes the round
/// before; a block of any size holds only two rounds' buffers.
struct LineSplit {
    std::size_t from = 50000;
    std::size_t parts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::size_t pieceBytes = std::size_t{1} << 20;
};

/// Writes the lines of records 0 .. count - 1 in order: put(record, at)
/// writes the lines of a record, at most `room` characters, at `at` and
/// returns their end, or nullptr for a record it refuses (nothing written),
/// which refused(record) is then told of on the calling thread, in order.
/// put is called on several threads at once for a large block (see
/// LineSplit) and must not throw nor change anything it shares; the text is
/// the same as formatted on one thread. Whatever a piece fails with is
/// raised here, the first piece's first, before anything of its round is
/// written.
template <class Put, class Refused>
void WriteRecordLines(std::ostream& out, std::size_t count, std::size_t room, const Put& put, const Refused& refused,
                      const LineSplit& split = LineSplit())
{
    if (count < split.from || split.parts < 2) {
        LineBuffer lines(out);
        for (std::size_t record = 0; record < count; ++record) {
            if (char* end = put(record, lines.Room(room)))
                lines.Done(end);
            else
                refused(record);
        }
        return;
    }
    struct Piece {
        std::unique_ptr<char[]> text;
        std::size_t first = 0;
        std::size_t stop = 0;
        std::size_t used = 0;
        std::vector<std::size_t> refused;
    };
    const std::size_t perPiece = std::max<std::size_t>(1, split.pieceBytes / room);
    const std::size_t parts = std::min(split.parts, (count + perPiece - 1) / perPiece);
    // Two rounds' pieces, one formatted while the other is written. They are
    // allocated here, before anything is formatted: a block that cannot have
    // its room fails before writing a byte of it.
    std::vector<Piece> pieces(2 * parts);
    for (Piece& piece : pieces)
        piece.text = std::make_unique_for_overwrite<char[]>(perPiece * room);
    std::size_t waitingFrom = 0;
    std::size_t waiting = 0;
    const auto writeWaiting = [&] {
        for (std::size_t at = waitingFrom; at < waitingFrom + waiting; ++at) {
            const Piece& piece = pieces[at];
            for (const std::size_t record : piece.refused)
                refused(record);
            out.write(piece.text.get(), static_cast<std::streamsize>(piece.used));
        }
        waiting = 0;
    };
    for (std::size_t first = 0, round = 0; first < count; first += parts * perPiece, ++round) {
        const std::size_t from = round % 2 * parts;
        const std::size_t used = std::min(parts, (count - first + perPiece - 1) / perPiece);
        for (std::size_t part = 0; part < used; ++part) {
            Piece& piece = pieces[from + part];
            piece.first = first + part * perPiece;
            piece.stop = std::min(count, piece.first + perPiece);
            piece.refused.clear();
        }
        // Part 0, on this thread, writes the round before; a failure of the
        // write, else of the first failing piece, passes on before anything
        // of this round is written.
        RunPartsOrThrow(used + 1, [&](std::size_t part) {
            if (part == 0) {
                writeWaiting();
                return;
            }
            Piece& piece = pieces[from + part - 1];
            char* at = piece.text.get();
            for (std::size_t record = piece.first; record < piece.stop; ++record) {
                if (char* end = put(record, at))
                    at = end;
                else
                    piece.refused.push_back(record);
            }
            piece.used = static_cast<std::size_t>(at - piece.text.get());
        });
        waitingFrom = from;
        waiting = used;
    }
    writeWaiting();
}

/// The keys of a table in ascending order: the same model always gives the same deck.
template <class Value>
List<int> SortedKeys(const Dict<int, Value>& table)
{
    List<int> keys;
    for (auto entry : table)
        keys.Append(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace AbaqusSupport
} // namespace ZTools
