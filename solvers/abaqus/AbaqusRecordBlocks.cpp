/*
 * Supplies the steps beneath the parallel reading of long data blocks: probing whether a block is
 * long, choosing how many parts a window gets, cutting it at line starts and handing out its
 * lines. The line walk checks no bounds inside a line, so a window must be cut to its whole lines
 * first, as WholeLinesEnd does. A line it cannot take is left in place for the caller.
 */
#include "solvers/abaqus/AbaqusRecordBlocks.h"

#include "base/ParallelParts.h"

#include <array>
#include <cstring>
#include <thread>

namespace ZTools {

namespace {

// The bytes a line is judged by: its end, and what makes it unusual anywhere in it.
enum class LineByte : unsigned char { Plain, End, Unusual };

constexpr std::array<LineByte, 256> MakeLineBytes()
{
    // Value initialisation makes each entry Plain, the enumerator of value 0. The casts to
    // unsigned char matter where char is signed: 0xFF would otherwise index at -1.
    std::array<LineByte, 256> bytes {};
    bytes[static_cast<unsigned char>('\n')] = LineByte::End;
    bytes[static_cast<unsigned char>('\r')] = LineByte::End;
    for (const char c : {'"', '\0', '\xff'})
        bytes[static_cast<unsigned char>(c)] = LineByte::Unusual;
    return bytes;
}
constexpr std::array<LineByte, 256> kLineBytes = MakeLineBytes();

} // namespace

bool WindowLines::SkipLine()
{
    if (at >= end)
        return false;
    std::size_t stop = at;
    while (text[stop] != '\n' && text[stop] != '\r')
        ++stop;
    // CR LF counts as one line end. Looking one byte past a CR is within the window, since its
    // last byte is an LF.
    at = stop + 1 + (text[stop] == '\r' && text[stop + 1] == '\n' ? 1 : 0);
    ++linesRead;
    return true;
}

RecordRead WindowLines::Next()
{
    for (;;) {
        if (at >= end)
            return RecordRead::WindowEnd;
        // The window ends just after an LF, so every line here has its end.
        const char* const start = text + at;
        const char* p = start;
        bool unusual = false;
        for (LineByte kind; (kind = kLineBytes[static_cast<unsigned char>(*p)]) != LineByte::End; ++p)
            unusual = unusual || kind == LineByte::Unusual;
        // Returns before at or linesRead changes, so the caller still finds the line at Place().
        if (unusual)
            return RecordRead::Unusual;
        const std::size_t size = static_cast<std::size_t>(p - start);
        // A line of 20 bytes at place 100 that ends in CR LF puts the next one at 122.
        const std::size_t next = at + size + 1 + (*p == '\r' && p[1] == '\n' ? 1 : 0);
        const char* first = start;
        while (first < p && (*first == ' ' || *first == '\t'))
            ++first;
        if (first == p) {
            // No field: the line reader passes over it.
            at = next;
            ++linesRead;
            continue;
        }
        while (first < p && (*first == ' ' || *first == '\t' || *first == ','))
            ++first;
        // A line of commas alone is not blank: it leaves no first byte here, so c is NUL and the
        // line counts as unusual.
        const char c = first < p ? *first : '\0';
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'))
            return RecordRead::Unusual;
        // The buffer is reused, and assign clears it whole, so nothing of a longer earlier line
        // remains behind this one.
        line.assign(size + 32, '\0');
        std::memcpy(line.data(), start, size);
        length = static_cast<int>(size);
        at = next;
        ++linesRead;
        return RecordRead::Read;
    }
}

int WindowParts(const ParallelReadLimits& limits, std::size_t bytes)
{
    int most = limits.parts;
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of one.
    if (most <= 0)
        most = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    const std::size_t share = std::max<std::size_t>(limits.partBytes, 1);
    // With the default 256 KiB share, 600000 bytes give 2 parts, while a full 8 MiB window would
    // give 32 and is held to the most allowed.
    return static_cast<int>(std::clamp<std::size_t>(bytes / share, 1, static_cast<std::size_t>(most)));
}

std::size_t PartStart(const char* text, std::size_t end, int part, int parts)
{
    if (part <= 0)
        return 0;
    if (part >= parts)
        return end;
    // An LF always ends a line, alone or after a CR.
    std::size_t at = end / static_cast<std::size_t>(parts) * static_cast<std::size_t>(part);
    // With 1000 bytes in 4 parts, part 1 looks from 250 on, and an LF at 260 makes it start at
    // 261. Part 0 ends at that same place, so parts neither overlap nor leave a gap; one inside a
    // long line may be empty.
    const void* lf = std::memchr(text + at, '\n', end - at);
    return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) + 1 : end;
}

std::size_t WholeLinesEnd(const std::string& text)
{
    const std::size_t lf = text.rfind('\n');
    return lf == std::string::npos ? 0 : lf + 1;
}

bool MayBeLongBlock(AbaqusFileStack& input, const ParallelReadLimits& limits, std::string& text)
{
    if (!input.PeekAhead(text, limits.probeBytes))
        return false;
    WindowLines lines(text.data(), 0, WholeLinesEnd(text));
    int count = 0;
    RecordRead read;
    while ((read = lines.Next()) == RecordRead::Read) {
        if (++count >= limits.minLines)
            return true;
    }
    // A full probe that ends inside the block.
    return read == RecordRead::WindowEnd && text.size() >= limits.probeBytes;
}

void RunRecordParts(int parts, const std::function<void(std::size_t)>& read)
{
    RunParts(static_cast<std::size_t>(parts), read);
}

} // namespace ZTools
