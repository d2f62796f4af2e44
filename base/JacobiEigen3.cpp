#include "base/JacobiEigen3.h"

#include <cmath>
#include <utility>

namespace ZTools {

namespace {

constexpr int kMaxSweeps = 50;

/// Applies the Jacobi rotation with sine s and τ = s / (1 + c) to the pair (g, h).
void RotatePair(double& g, double& h, double s, double tau)
{
    const double gOld = g, hOld = h;
    g = gOld - s * (hOld + gOld * tau);
    h = hOld + s * (gOld - hOld * tau);
}

} // namespace

Trivex JacobiEigen3(const ColTensor& tensor, Trivex& u1, Trivex& u2, Trivex& u3)
{
    double a[3][3] = {
        {tensor[0], tensor[3], tensor[5]},
        {tensor[3], tensor[1], tensor[4]},
        {tensor[5], tensor[4], tensor[2]},
    };
    double v[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    double d[3] = {a[0][0], a[1][1], a[2][2]};
    double b[3] = {d[0], d[1], d[2]};
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        const double offDiagonal = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (offDiagonal == 0.0)
            break;
        const double threshold = sweep < 4 ? 0.2 * offDiagonal / 9.0 : 0.0;
        double z[3] = {0.0, 0.0, 0.0};
        for (const auto& pair : kPairs) {
            const int p = pair[0], q = pair[1];
            const int r = 3 - p - q;
            const double g = 100.0 * std::fabs(a[p][q]);
            if (sweep >= 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                a[p][q] = a[q][p] = 0.0;
                continue;
            }
            if (!(std::fabs(a[p][q]) > threshold))
                continue;
            double h = d[q] - d[p];
            double t;
            if (std::fabs(h) + g == std::fabs(h)) {
                t = a[p][q] / h;
            } else {
                const double theta = h / (2.0 * a[p][q]);
                t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                if (theta < 0.0)
                    t = -t;
            }
            const double c = 1.0 / std::sqrt(1.0 + t * t);
            const double s = t * c;
            const double tau = s / (1.0 + c);
            h = t * a[p][q];
            z[p] -= h;
            z[q] += h;
            d[p] -= h;
            d[q] += h;
            a[p][q] = a[q][p] = 0.0;
            RotatePair(a[r][p], a[r][q], s, tau);
            a[p][r] = a[r][p];
            a[q][r] = a[r][q];
            for (auto& row : v)
                RotatePair(row[p], row[q], s, tau);
        }
        for (int i = 0; i < 3; ++i) {
            b[i] += z[i];
            d[i] = b[i];
        }
    }

    for (int i = 0; i < 2; ++i)
        for (int k = i + 1; k < 3; ++k)
            if (d[k] > d[i]) {
                std::swap(d[i], d[k]);
                for (auto& row : v)
                    std::swap(row[i], row[k]);
            }
    u1 = {v[0][0], v[1][0], v[2][0]};
    u2 = {v[0][1], v[1][1], v[2][1]};
    u3 = {v[0][2], v[1][2], v[2][2]};
    if (u1.Cross(u2).Dot(u3) < 0.0)
        u3 = -u3;
    return {d[0], d[1], d[2]};
}

} // namespace ZTools
