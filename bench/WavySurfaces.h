// Seeded wavy height fields over the unit square as grids of interpolating
// cubic triangular patches, shared by the surface intersection benchmarks.
#pragma once
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"

#include <cmath>
#include <random>
#include <span>
#include <vector>

namespace ZBench {

/// A height field of a few seeded waves over the unit square.
struct WavyField {
    double amplitude[3];
    double frequency[3][2];
    double phase[3];
    double offset;

    WavyField(unsigned seed, double base)
    {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int k = 0; k < 3; ++k) {
            amplitude[k] = 0.02 + 0.03 * unit(random);
            frequency[k][0] = 1.0 + 3.0 * unit(random);
            frequency[k][1] = 1.0 + 3.0 * unit(random);
            phase[k] = 6.283185307179586 * unit(random);
        }
        offset = base;
    }
    double Height(double x, double y) const
    {
        double z = offset;
        for (int k = 0; k < 3; ++k)
            z += amplitude[k] * std::sin(6.283185307179586 * (frequency[k][0] * x + frequency[k][1] * y) + phase[k]);
        return z;
    }
};

/// The field on a grid of n x n squares, two interpolating patches per square:
/// patches 2 (i n + j) and 2 (i n + j) + 1 over square (i, j).
inline std::vector<ZTools::CubicBezSurf> WavySurface(const WavyField& field, int n)
{
    static const double kUV[10][2] = {{0, 1},         {0, 2.0 / 3},     {1.0 / 3, 2.0 / 3}, {0, 1.0 / 3},
                                      {1.0 / 3, 1.0 / 3}, {2.0 / 3, 1.0 / 3}, {0, 0},       {1.0 / 3, 0},
                                      {2.0 / 3, 0},   {1, 0}};
    std::vector<ZTools::CubicBezSurf> patches;
    const double h = 1.0 / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x0 = i * h, y0 = j * h;
            // Lower triangle: P6 at (x0, y0), P9 along x, P0 along y; the upper one mirrored.
            for (int half = 0; half < 2; ++half) {
                ZTools::Trivex samples[10];
                for (int k = 0; k < 10; ++k) {
                    const double u = kUV[k][0], v = kUV[k][1];
                    const double x = half == 0 ? x0 + u * h : x0 + h - u * h;
                    const double y = half == 0 ? y0 + v * h : y0 + h - v * h;
                    samples[k] = ZTools::Trivex(x, y, field.Height(x, y));
                }
                patches.emplace_back(true, std::span<const ZTools::Trivex>(samples, 10), true);
            }
        }
    return patches;
}

/// Every pair (patch of a, patch of b) over the same square of an n x n grid
/// or a neighbouring one, in grid order.
template <class Visit>
void ForEachNearPatchPair(int n, Visit visit)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj) {
                    const int k = i + di, l = j + dj;
                    if (k < 0 || l < 0 || k >= n || l >= n)
                        continue;
                    for (int p = 0; p < 2; ++p)
                        for (int q = 0; q < 2; ++q)
                            visit(2 * (i * n + j) + p, 2 * (k * n + l) + q);
                }
}

} // namespace ZBench
