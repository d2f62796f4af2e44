// Seeded data shared by a benchmark and its peer, so both run on the same input.
#pragma once
#include "base/Trivex.h"
#include "bench/DataFiles.h"
#include "femodel/FemModel.h"

#include <cmath>
#include <stdexcept>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace ZBench {

/// A file of n seeded random nodal displacements, written once under the
/// bench data folder (through a partial file of its own, so a run cut short never leaves
/// a half file) and reused by later runs: the header text, then one row per
/// node printed with the row format (node id, then three values).
inline std::string SeededDisplacementFile(const std::string& path, const char* header, const char* rowFormat,
                                          int nodes)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        const std::string partial = PartialFileFor(path);
        std::FILE* out = std::fopen(partial.c_str(), "wb");
        if (out == nullptr)
            throw std::runtime_error("cannot write " + partial);
        std::mt19937_64 random(2024);
        std::uniform_real_distribution<double> value(-1e-3, 1e-3);
        std::fputs(header, out);
        for (int node = 1; node <= nodes; ++node) {
            const double x = value(random);
            const double y = value(random);
            const double z = value(random);
            std::fprintf(out, rowFormat, node, x, y, z);
        }
        if (std::fclose(out) != 0)
            throw std::runtime_error("cannot write " + partial);
        std::filesystem::rename(partial, path);
    }
    return path;
}

/// n points spread evenly at random over the unit cube; the same seed gives the same points.
inline std::vector<ZTools::Trivex> RandomPoints(int n, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<ZTools::Trivex> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = unit(random);
        const double y = unit(random);
        const double z = unit(random);
        points.emplace_back(x, y, z);
    }
    return points;
}

/// An axis-aligned box as the benchmarks hand it to both trees.
struct PlainBox {
    double min[3];
    double max[3];
    int id;
};

/// n boxes in the unit cube, each a few times the mean spacing wide, like the
/// element boxes of a mesh: a query box of the same size meets a few dozen.
inline std::vector<PlainBox> RandomBoxes(int n, unsigned seed) {
    const auto centres = RandomPoints(n, seed);
    std::mt19937_64 random(seed + 1);
    const double spacing = std::cbrt(1.0 / n);
    std::uniform_real_distribution<double> half(0.5 * spacing, 1.5 * spacing);
    std::vector<PlainBox> boxes;
    boxes.reserve(n);
    for (int i = 0; i < n; ++i) {
        PlainBox b {};
        for (int a = 0; a < 3; ++a) {
            const double h = half(random);
            b.min[a] = centres[i][a] - h;
            b.max[a] = centres[i][a] + h;
        }
        b.id = i;
        boxes.push_back(b);
    }
    return boxes;
}

/// A block of n³ eight-node bricks over [0, extent]³: node ids 1, 2, ... by
/// lattice index (x fastest), element ids 1, 2, ...; node m of a brick sits at
/// natural (bit 2, bit 1, bit 0) of m.
inline void AddBrickBlock(ZTools::FemModel& model, int n, double extent) {
    const int side = n + 1;
    const auto id = [side](int i, int j, int k) { return 1 + i + side * (j + side * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                model.AddNode(id(i, j, k), ZTools::Trivex(i * extent / n, j * extent / n, k * extent / n), 0);
    int elem = 0;
    ZTools::List<int> nodes;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                nodes.Clear();
                for (int m = 0; m < 8; ++m)
                    nodes.Append(id(i + ((m >> 2) & 1), j + ((m >> 1) & 1), k + (m & 1)));
                model.AddElem(++elem, 1, ZTools::FemModel::ElemBrick8, nodes);
            }
}

/// The peer of the results readers: the file read whole and every number
/// after the first occurrence of the marker converted with strtod; the count
/// of numbers, their sum into sum.
inline long StrtodScan(const std::string& path, const char* marker, double& sum) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::size_t start = bytes.find(marker);
    if (start == std::string::npos)
        return 0;
    const char* p = bytes.data() + start + std::char_traits<char>::length(marker);
    const char* end = bytes.data() + bytes.size();
    sum = 0.0;
    long numbers = 0;
    while (p < end) {
        char* next = nullptr;
        sum += std::strtod(p, &next);
        if (next == p)
            break;
        ++numbers;
        p = next;
    }
    return numbers;
}

} // namespace ZBench
