#pragma once
#include "base/Trivex.h"

#include <functional>
#include <random>
#include <vector>

namespace ZTools::ElemTest {

/// Reproducible points in the box [low, high]³ (planar classes ignore ζ).
inline std::vector<Trivex> RandomPoints(int count, double low, double high, unsigned seed = 7)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(low, high);
    std::vector<Trivex> points;
    for (int i = 0; i < count; ++i) {
        const double x = uniform(generator), y = uniform(generator), z = uniform(generator);
        points.push_back({x, y, z});
    }
    return points;
}

/// Central difference of value i of a vector function along an axis.
inline double CentralDifference(const std::function<void(const Trivex&, double*)>& f, const Trivex& p, int axis,
    int index, double step = 1e-5)
{
    Trivex forward = p, backward = p;
    forward[axis] += step;
    backward[axis] -= step;
    double plus[64], minus[64];
    f(forward, plus);
    f(backward, minus);
    return (plus[index] - minus[index]) / (2 * step);
}

} // namespace ZTools::ElemTest
