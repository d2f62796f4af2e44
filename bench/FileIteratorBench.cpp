// The line and field reader over a deck-like node list (id and three reals a
// line), against the limits of a plain read of the file and std::from_chars
// over the same bytes.
#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "bench/DataFiles.h"
#include "bench/FreshGenerators.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr int kNodeLines = 700'000;  // about 50 MB

// Writes the node file once into the build folder and reuses it afterwards.
const std::string& DeckPath() {
    static const std::string path = [] {
        const std::string file = std::string(ZORVA_BENCH_DATA_DIR) + "/nodes-deck.txt";
        // The keyword line has 26 bytes with its newline. A node line has 9 + 3 * (1 + 20) + 1 =
        // 73, so the whole file has 51,100,026. Any change to the header or the line format has to
        // be carried over here.
        const std::uintmax_t expected = 26 + static_cast<std::uintmax_t>(kNodeLines) * 73;
        std::error_code error;
        // The overload with an error code makes a missing file a reason to write one instead of an
        // exception. Size is the only test, so after a change that keeps the size, such as another
        // seed, the old file must be deleted by hand.
        if (std::filesystem::file_size(file, error) == expected && !error) return file;
        const std::string partial = ZBench::PartialFileFor(file);
        std::FILE* out = std::fopen(partial.c_str(), "wb");
        if (out == nullptr) throw std::runtime_error("cannot write " + partial);
        std::fputs("*NODE, NSET=ALL_NODES_XYZ\n", out);
        std::mt19937_64 random(2024);
        std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
        for (int i = 0; i < kNodeLines; ++i) {
            // Three separate statements fix the order of the draws; as arguments of one call they
            // could be evaluated in any order.
            const double x = coordinate(random);
            const double y = coordinate(random);
            const double z = coordinate(random);
            // The field widths are what keeps every line equally long: ids reach six digits of
            // nine, and a negative coordinate takes 19 characters of 20.
            std::fprintf(out, "%9d %20.12E %20.12E %20.12E\n", i + 1, x, y, z);
        }
        // The file has to be closed before its size is taken, because buffered bytes reach it only
        // then. The result of fclose also reports a failure of that last flush.
        const bool written = std::fclose(out) == 0;
        if (!written || std::filesystem::file_size(partial) != expected)
            throw std::runtime_error("node file " + partial + " was not written whole");
        // Renaming comes last, so the final name never appears before the size check has passed.
        std::filesystem::rename(partial, file);
        return file;
    }();
    return path;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The string gets its full size first, so one read call can fill it. A file that comes up
    // short sets the stream's fail state and ends in the exception below.
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + path);
    return bytes;
}

// Called after the timed loop, so asking for the file size costs no measured time.
void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(DeckPath())));
}

void OursLines(benchmark::State& state) {
    const std::string& path = DeckPath();
    for (auto _ : state) {
        ZTools::BufferedInputFile in(path.c_str(), std::ios::binary);
        ZTools::FileIterator it(in);
        long lines = 0;
        // The first Next moves onto the first line, and More is asked after each step. The keyword
        // line counts too, giving 700,001.
        for (it.Next(); it.More(); it.Next()) ++lines;
        if (lines != kNodeLines + 1) state.SkipWithError("wrong line count");
    }
    SetBytes(state);
}

void PeerLines(benchmark::State& state) {
    const std::string& path = DeckPath();
    for (auto _ : state) {
        const std::string bytes = ReadWhole(path);
        long lines = 0;
        // Counts newlines, which equals the line count because the last line also ends in one.
        // After that one p equals the end, the remaining length is 0 and memchr returns null.
        for (const char* p = bytes.data(); (p = static_cast<const char*>(
                                                std::memchr(p, '\n', bytes.data() + bytes.size() - p))) != nullptr;
             ++p)
            ++lines;
        if (lines != kNodeLines + 1) state.SkipWithError("wrong line count");
    }
    SetBytes(state);
}

void OursFields(benchmark::State& state) {
    const std::string& path = DeckPath();
    for (auto _ : state) {
        ZTools::BufferedInputFile in(path.c_str(), std::ios::binary);
        ZTools::FileIterator it(in);
        double sum = 0;
        long nodes = 0;
        it.Next();  // the keyword line
        for (it.Next(); it.More(); it.Next()) {
            int id = 0;
            double xyz[3];
            bool ok = ZTools::ParseInt(it.Field(0).CStr(), id);
            // The parse stands to the left of &&, so each field is converted even after an earlier
            // one has failed.
            for (int a = 0; a < 3; ++a) ok = ZTools::ParseDouble(it.Field(1 + a).CStr(), xyz[a]) && ok;
            if (!ok) state.SkipWithError("bad field");
            // All four fields enter the sum, so none of the conversions can be dropped as unused.
            sum += xyz[0] + xyz[1] + xyz[2] + id;
            ++nodes;
        }
        benchmark::DoNotOptimize(sum);
        if (nodes != kNodeLines) state.SkipWithError("wrong node count");
    }
    SetBytes(state);
}

// Reads the file whole and parses every line with std::from_chars.
void PeerFields(benchmark::State& state) {
    const std::string& path = DeckPath();
    for (auto _ : state) {
        const std::string bytes = ReadWhole(path);
        // Starts just past the keyword line; this relies on the deck having a newline there.
        const char* p = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size())) + 1;
        const char* end = bytes.data() + bytes.size();
        double sum = 0;
        long nodes = 0;
        // std::from_chars does not skip leading blanks, and the fields are padded on the left:
        // node 1 has eight blanks before its digit.
        auto skipBlanks = [&p, end] {
            while (p < end && (*p == ' ' || *p == '\t')) ++p;
        };
        while (p < end) {
            int id = 0;
            double xyz[3];
            skipBlanks();
            auto r = std::from_chars(p, end, id);
            bool ok = r.ec == std::errc();
            // Parsing goes on at the first character the conversion did not use.
            p = r.ptr;
            for (int a = 0; a < 3; ++a) {
                skipBlanks();
                auto rd = std::from_chars(p, end, xyz[a]);
                ok = ok && rd.ec == std::errc();
                p = rd.ptr;
            }
            if (!ok) {
                state.SkipWithError("bad field");
                break;
            }
            while (p < end && *p != '\n') ++p;
            // Steps over the newline. After the last line this puts p exactly at end, which
            // finishes the loop.
            ++p;
            sum += xyz[0] + xyz[1] + xyz[2] + id;
            ++nodes;
        }
        benchmark::DoNotOptimize(sum);
        if (nodes != kNodeLines) state.SkipWithError("wrong node count");
    }
    SetBytes(state);
}

BENCHMARK(OursLines)->Setup(ZBench::FreshGenerators)->Name("FileIterator.Lines50MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerLines)->Setup(ZBench::FreshGenerators)->Name("FileIterator.Lines50MB/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(OursFields)->Setup(ZBench::FreshGenerators)->Name("FileIterator.Fields50MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerFields)->Setup(ZBench::FreshGenerators)->Name("FileIterator.Fields50MB/peer")->Unit(benchmark::kMillisecond);

} // namespace
