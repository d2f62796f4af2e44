// Seeded data shared by a benchmark and its peer, so both run on the same input.
#pragma once
#include "base/Trivex.h"

#include <cmath>
#include <random>
#include <vector>

namespace ZBench {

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

} // namespace ZBench
