// The NASTRAN card reader over bulk data in each field format: 10^6 grid
// cards and 2 x 10^5 twenty-node CHEXA cards, every field converted as the
// deck translator converts it, against std::from_chars over the numbers of
// the same bytes.
#include "bench/DataFiles.h"
#include "bench/FreshGenerators.h"
#include "solvers/nastran/NastranFileIterator.h"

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

// Measures how fast the card reader turns a deck into numbers, once per field format, beside a
// bare scan of the same file. DeckPath supplies the file, generating it through WriteCard if it is
// not on disk yet, and both benchmarks fetch it before their timing loop. Each pass then reads the
// file from the start and checks how much it found against the two counts here, so a reader that
// skips input reports an error and not a good time.
constexpr int kGrids = 1'000'000;
constexpr int kHexas = 200'000;

// The values index kFormatNames and the paths in DeckPath and are also the benchmark arguments, so
// they must stay 0, 1, 2 in the order of the names.
enum Format { FreeField = 0, SmallField = 1, LargeField = 2 };

const char* const kFormatNames[] = {"free", "small", "large"};

// Fields of a card laid out in one format: free field separated by commas,
// fixed fields right-aligned in 8 or 16 columns with continuation lines.
void WriteCard(std::FILE* out, Format format, const char* name, const std::string* fields, int count)
{
    if (format == FreeField) {
        std::fputs(name, out);
        for (int i = 0; i < count; ++i) {
            // A continuation line starts with the comma written next, which leaves its name field
            // empty. The 22 fields of a CHEXA card give lines of 8, 8 and 6.
            if (i > 0 && i % 8 == 0)
                std::fputs("\n", out);
            std::fputc(',', out);
            std::fputs(fields[i].c_str(), out);
        }
        std::fputc('\n', out);
        return;
    }
    // The name takes 8 columns and the fields 64, as 8 of 8 or 4 of 16. A CHEXA card of 22 fields
    // thus fills three lines in small field and six in large.
    const int perLine = format == SmallField ? 8 : 4;
    const int width = format == SmallField ? 8 : 16;
    std::fprintf(out, "%-8s", format == LargeField ? (std::string(name) + "*").c_str() : name);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % perLine == 0)
            std::fprintf(out, "\n%-8s", format == LargeField ? "*" : "");
        // The width only pads and never cuts: a longer text would push the following fields out of
        // their columns, so callers must keep each field within 8 or 16 characters.
        std::fprintf(out, "%*s", width, fields[i].c_str());
    }
    std::fputc('\n', out);
}

// Writes the deck of a format once into the build folder and reuses it.
const std::string& DeckPath(Format format)
{
    // An empty entry means the deck has not been looked up in this run. The entries are static, so
    // the returned reference stays valid.
    static std::string paths[3];
    std::string& path = paths[format];
    if (!path.empty())
        return path;
    const std::string file = std::string(ZORVA_BENCH_DATA_DIR) + "/nastran-" + kFormatNames[format] + ".bdf";
    const std::string partial = ZBench::PartialFileFor(file);
    std::error_code error;
    // A file is accepted by its name alone. After a change to the counts, the seed or the layout,
    // the old decks must be deleted or they go on being used.
    if (std::filesystem::exists(file, error)) {
        path = file;
        return path;
    }
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot write " + partial);
    // The fixed seed makes each format start from the same draws, so the decks hold the same
    // coordinates, rounded to three decimals or, in large field, to nine.
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> coordinate(0.0, 999.0);
    std::string fields[22];
    char text[32];
    for (int id = 1; id <= kGrids; ++id) {
        fields[0] = std::to_string(id);
        fields[1] = "0";
        for (int a = 0; a < 3; ++a) {
            // Seven characters at most, so that small fields keep a blank between them.
            std::snprintf(text, sizeof text, format == LargeField ? "%.9f" : "%.3f", coordinate(random));
            fields[2 + a] = text;
        }
        WriteCard(out, format, "GRID", fields, 5);
    }
    std::uniform_int_distribution<int> grid(1, kGrids);
    for (int id = 1; id <= kHexas; ++id) {
        fields[0] = std::to_string(id);
        fields[1] = "1";
        // The nodes are independent draws, so an element may name one twice; the benchmarks only
        // convert and add them. The largest, 1000000, has seven digits and fits a small field.
        for (int g = 0; g < 20; ++g)
            fields[2 + g] = std::to_string(grid(random));
        WriteCard(out, format, "CHEXA", fields, 22);
    }
    // Closing writes out what is still buffered and can fail, so it is checked before the file
    // gets its final name.
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + partial);
    // Renaming comes last, so an interrupted run leaves nothing under the final name that a later
    // run would take for a whole deck.
    std::filesystem::rename(partial, file);
    path = file;
    return path;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A read shorter than the file size sets the fail bit, so a truncated read throws here.
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void Ours(benchmark::State& state)
{
    const std::string& path = DeckPath(static_cast<Format>(state.range(0)));
    for (auto _ : state) {
        // Opened inside the loop, so file reading is part of the time, as it is for the peer.
        std::ifstream in(path, std::ios::binary);
        ZTools::BulkDataIterator cards(in, path.c_str());
        ZTools::String name;
        double sum = 0.0;
        long grids = 0;
        long hexas = 0;
        for (cards.ReadCard(); cards.More(); cards.ReadCard()) {
            cards.BaseCardName(name);
            const ZTools::List<ZTools::String>& fields = cards.Fields(-1);
            int id = 0;
            bool ok = ZTools::ParseNastranInt(fields[0], id);
            if (name == "GRID") {
                double xyz[3] = {0, 0, 0};
                // The parser stands before "&& ok", so each field is still converted after an
                // earlier one has failed.
                for (int a = 0; a < 3; ++a)
                    ok = ZTools::ParseNastranReal(fields[2 + a], xyz[a]) && ok;
                // Only coordinates and node numbers enter this sum, while the peer adds every
                // number, so the two sums are not comparable.
                sum += xyz[0] + xyz[1] + xyz[2];
                ++grids;
            } else {
                for (int g = 2; g < fields.Count(); ++g) {
                    int node = 0;
                    ok = ZTools::ParseNastranInt(fields[g], node) && ok;
                    sum += node;
                }
                ++hexas;
            }
            if (!ok)
                state.SkipWithError("bad field");
        }
        benchmark::DoNotOptimize(sum);
        if (grids != kGrids || hexas != kHexas)
            state.SkipWithError("wrong card count");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}

// Reads the file whole and converts every number with std::from_chars: the
// name field of a line is passed over, blanks and commas separate.
void Peer(benchmark::State& state)
{
    const std::string& path = DeckPath(static_cast<Format>(state.range(0)));
    for (auto _ : state) {
        const std::string bytes = ReadWhole(path);
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        double sum = 0.0;
        long numbers = 0;
        while (p < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!lineEnd)
                lineEnd = end;
            // The name field: up to the first comma, or 8 columns.
            const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(lineEnd - p)));
            // In "GRID,1,0" p moves to the comma at offset 4, and on a free continuation line it
            // stays at offset 0. Without a comma the first 8 columns are passed over, or the whole
            // line if it is no longer than that.
            p = comma ? comma : (lineEnd - p > 8 ? p + 8 : lineEnd);
            while (p < lineEnd) {
                // std::from_chars does not skip leading blanks, so the padding and commas must be
                // gone before it is called.
                while (p < lineEnd && (*p == ' ' || *p == ','))
                    ++p;
                if (p == lineEnd)
                    break;
                double value = 0.0;
                const auto result = std::from_chars(p, lineEnd, value);
                if (result.ec != std::errc()) {
                    state.SkipWithError("bad number");
                    break;
                }
                sum += value;
                ++numbers;
                // Conversion stops at the first character that is not part of the number, and the
                // scan resumes there.
                p = result.ptr;
            }
            p = lineEnd + 1;
        }
        benchmark::DoNotOptimize(sum);
        // Five numbers per grid and 22 per CHEXA card: 5000000 + 4400000 = 9400000.
        if (numbers != 5L * kGrids + 22L * kHexas)
            state.SkipWithError("wrong number count");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}

} // namespace

// Each Arg is a Format value, which the benchmark reads back through state.range(0).
BENCHMARK(Ours)->Setup(ZBench::FreshGenerators)->Name("NastranDeck.Cards/ours")->Arg(FreeField)->Arg(SmallField)->Arg(LargeField)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("NastranDeck.Cards/peer")->Arg(FreeField)->Arg(SmallField)->Arg(LargeField)
    ->Unit(benchmark::kMillisecond);
