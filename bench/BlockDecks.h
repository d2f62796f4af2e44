// What the deck benchmarks share: ABAQUS decks of blocks of twenty-node
// bricks written at run time into a scratch folder of the process, the
// process's peak resident size, and the two floors a deck stage is measured
// by: reading and parsing the deck's numbers, and formatting and writing as
// many nodes and elements.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZBench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A temporary folder of this process, removed at exit by the destructor of
// the static that holds it.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorva-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

inline const std::filesystem::path& ScratchDir()
{
    static const ScratchFolder folder;
    return folder.path;
}

// The ABAQUS deck of an n x n x n block of C3D20R bricks of the given edge
// with its lowest corner at the origin, written on first use into the scratch
// folder (a 60-block deck is about 70 MB, so it is never kept).
inline const std::string& BlockDeck(int n, double edge)
{
    static std::map<std::pair<int, double>, std::string> decks;
    const auto found = decks.find({n, edge});
    if (found != decks.end())
        return found->second;
    const std::string path =
        (ScratchDir() / ("block-" + std::to_string(n) + "-" + std::to_string(decks.size()) + ".inp")).string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot write " + path);
    // Grid of half steps: a node where at most one index is odd.
    const int m = 2 * n + 1;
    std::vector<int> ids(static_cast<size_t>(m) * m * m, 0);
    const auto at = [m](int i, int j, int k) { return (static_cast<size_t>(k) * m + j) * m + i; };
    std::fputs("*HEADING\nC3D20R block\n*NODE, NSET=ALL\n", out);
    int next = 0;
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i)
                if ((i % 2) + (j % 2) + (k % 2) <= 1) {
                    ids[at(i, j, k)] = ++next;
                    std::fprintf(out, "%d, %.12g, %.12g, %.12g\n", next, 0.5 * edge * i, 0.5 * edge * j,
                                 0.5 * edge * k);
                }
    static const int corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                      {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    static const int mids[12][3] = {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2},
                                    {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    std::fputs("*ELEMENT, TYPE=C3D20R, ELSET=BLOCK\n", out);
    int element = 0;
    for (int c = 0; c < n; ++c)
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a) {
                int nodes[20];
                for (int q = 0; q < 8; ++q)
                    nodes[q] = ids[at(2 * a + corners[q][0], 2 * b + corners[q][1], 2 * c + corners[q][2])];
                for (int q = 0; q < 12; ++q)
                    nodes[8 + q] = ids[at(2 * a + mids[q][0], 2 * b + mids[q][1], 2 * c + mids[q][2])];
                std::fprintf(out, "%d", ++element);
                for (int q = 0; q < 20; ++q)
                    std::fprintf(out, q == 14 ? ", %d,\n" : (q == 15 ? "%d" : ", %d"), nodes[q]);
                std::fputs("\n", out);
            }
    std::fputs("*NSET, NSET=BOTTOM, GENERATE\n", out);
    // The bottom layer's nodes are the first ones written.
    int bottom = 0;
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
            bottom += ids[at(i, j, 0)] != 0 ? 1 : 0;
    std::fprintf(out, "1, %d, 1\n", bottom);
    std::fputs("*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n"
               "*SOLID SECTION, ELSET=BLOCK, MATERIAL=STEEL\n"
               "*BOUNDARY\nBOTTOM, 3, 3\n1, 1, 2\n",
               out);
    std::fprintf(out, "%d, 2, 2\n", ids[at(m - 1, 0, 0)]);
    std::fputs("*STEP\n*STATIC\n*END STEP\n", out);
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + path);
    return decks.emplace(std::make_pair(n, edge), path).first->second;
}

// A size in MB from /proc/self/status (VmHWM, VmRSS), -1 when it is not there.
inline double StatusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::strtod(line.c_str() + length, nullptr) / 1024.0;
    return -1.0;
}

// Returns freed heap to the system and restarts the peak resident size from
// the present one, so that each case reports its own peak. The present one is
// returned (start_rss_mb): what the process holds from the cases before, which
// the peak includes.
inline double ResetPeakRss()
{
    ::malloc_trim(0);
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd >= 0) {
        benchmark::DoNotOptimize(::write(fd, "5", 1));
        ::close(fd);
    }
    return StatusMb("VmRSS:");
}

// The process's peak resident size in MB (VmHWM, else the rusage maximum).
inline double PeakRssMb()
{
    const double peak = StatusMb("VmHWM:");
    if (peak >= 0.0)
        return peak;
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct ReadFloor {
    bool ok = false;
    double seconds = 0;
    long numbers = 0;
};

// The read floor of a deck: the file read whole with read() and every number
// on every line that is not a keyword or the heading converted by
// std::from_chars.
inline ReadFloor ReadAndParse(const std::string& deck)
{
    ReadFloor floor;
    const Clock::time_point start = Clock::now();
    const int fd = ::open(deck.c_str(), O_RDONLY);
    if (fd < 0)
        return floor;
    std::string bytes(std::filesystem::file_size(deck), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    double sum = 0;
    const char* p = bytes.data();
    const char* const end = p + done;
    bool heading = false;
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (eol == nullptr)
            eol = end;
        if (*p == '*' || heading) {
            heading = !heading && std::strncmp(p, "*HEADING", 8) == 0;
            p = eol + 1;
            continue;
        }
        while (p < eol) {
            while (p < eol && (*p == ' ' || *p == ','))
                ++p;
            double value = 0;
            const auto [next, error] = std::from_chars(p, eol, value);
            if (error != std::errc()) {
                ++p;
                continue;
            }
            sum += value;
            ++floor.numbers;
            p = next;
        }
        p = eol + 1;
    }
    benchmark::DoNotOptimize(sum);
    floor.seconds = Seconds(start, Clock::now());
    floor.ok = true;
    return floor;
}

// The write floor: as many node lines (an id and three reals of full
// precision) and twenty-node element lines as given formatted by
// std::to_chars into one large buffer, written with write() to a file of the
// scratch folder as it fills, the file removed after. Returns the seconds.
inline double FormatAndWrite(long nodes, long elements)
{
    const std::string path = (ScratchDir() / "write-floor.inp").string();
    const Clock::time_point start = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return -1.0;
    constexpr size_t kBuffer = 1 << 22;
    std::vector<char> buffer(kBuffer);
    size_t used = 0;
    bool ok = true;
    const auto flush = [&] {
        size_t done = 0;
        while (done < used) {
            const ssize_t put = ::write(fd, buffer.data() + done, used - done);
            if (put <= 0) {
                ok = false;
                break;
            }
            done += static_cast<size_t>(put);
        }
        used = 0;
    };
    const auto room = [&](size_t need) {
        if (kBuffer - used < need)
            flush();
        return buffer.data() + used;
    };
    for (long id = 1; id <= nodes; ++id) {
        char* p = room(128);
        char* const end = buffer.data() + kBuffer;
        p = std::to_chars(p, end, id).ptr;
        for (int axis = 0; axis < 3; ++axis) {
            *p++ = ',';
            *p++ = ' ';
            p = std::to_chars(p, end, 0.1234567890123 * static_cast<double>(id + axis)).ptr;
        }
        *p++ = '\n';
        used = static_cast<size_t>(p - buffer.data());
    }
    for (long id = 1; id <= elements; ++id) {
        char* p = room(256);
        char* const end = buffer.data() + kBuffer;
        p = std::to_chars(p, end, id).ptr;
        for (int q = 0; q < 20; ++q) {
            *p++ = ',';
            *p++ = q == 15 ? '\n' : ' ';
            p = std::to_chars(p, end, 4 * id + 97 * q + 1).ptr;
        }
        *p++ = '\n';
        used = static_cast<size_t>(p - buffer.data());
    }
    flush();
    ok = ::close(fd) == 0 && ok;
    const double seconds = Seconds(start, Clock::now());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return ok ? seconds : -1.0;
}

} // namespace ZBench
