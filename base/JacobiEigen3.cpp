/*
 * Diagonalises a symmetric 3×3 matrix by zeroing one off-diagonal element after another with plane
 * rotations, while collecting the same rotations in the eigenvector columns. JacobiEigen3 spreads
 * the six tensor components into a full matrix, has SymmetricEigen3 solve it, and then orders the
 * values and columns together.
 */
#include "base/JacobiEigen3.h"

#include <cmath>
#include <utility>

namespace ZTools {

void SymmetricEigen3(const double matrix[3][3], double values[3], double vectors[3][3])
{
    double a[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            a[row][column] = matrix[row][column];
            vectors[row][column] = row == column ? 1.0 : 0.0;
        }
    double d[3], b[3], z[3] = {0.0, 0.0, 0.0};
    // d is the running diagonal, while b and z gather each sweep's changes, so that d is rebuilt
    // once per sweep and rounding errors build up less.
    for (int i = 0; i < 3; ++i)
        d[i] = b[i] = a[i][i];

    // Rotates the pair (x, y) by the current rotation.
    auto rotate = [](double& x, double& y, double s, double tau) {
        const double g = x, h = y;
        x = g - s * (h + g * tau);
        y = h + s * (g - h * tau);
    };
    // Element of the upper triangle of a for any index pair.
    auto upper = [&a](int i, int j) -> double& { return i < j ? a[i][j] : a[j][i]; };

    static const int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double sm = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        if (sm == 0.0)
            break;
        // The first four sweeps leave small elements alone and spend rotations on the larger ones.
        const double threshold = sweep < 4 ? 0.2 * sm / 9.0 : 0.0;
        for (const auto& pair : kPairs) {
            const int p = pair[0], q = pair[1], r = 3 - p - q;
            const double g = 100.0 * std::fabs(a[p][q]);
            // An element that even a hundredfold would not change either diagonal value is zeroed
            // without a rotation, which lets sm reach exactly 0.
            if (sweep >= 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
                a[p][q] = 0.0;
                continue;
            }
            if (!(std::fabs(a[p][q]) > threshold))
                continue;
            double h = d[q] - d[p];
            double t;
            if (std::fabs(h) + g == std::fabs(h)) {
                t = a[p][q] / h;
            } else {
                // Picks the smaller of the two possible rotations, at most 45°. For diagonal
                // values 2 and 2 with element 1, theta is 0 and t is 1, so the diagonal becomes 1
                // and 3.
                const double theta = 0.5 * h / a[p][q];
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
            a[p][q] = 0.0;
            rotate(upper(r, p), upper(r, q), s, tau);
            for (int row = 0; row < 3; ++row)
                rotate(vectors[row][p], vectors[row][q], s, tau);
        }
        for (int i = 0; i < 3; ++i) {
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0.0;
        }
    }
    for (int i = 0; i < 3; ++i)
        values[i] = d[i];
}

Trivex JacobiEigen3(const ColTensor& tensor, Trivex& u1, Trivex& u2, Trivex& u3)
{
    const double a[3][3] = {
        {tensor[0], tensor[3], tensor[5]},
        {tensor[3], tensor[1], tensor[4]},
        {tensor[5], tensor[4], tensor[2]},
    };
    double d[3], v[3][3];
    SymmetricEigen3(a, d, v);

    for (int i = 0; i < 2; ++i)
        for (int k = i + 1; k < 3; ++k)
            if (d[k] > d[i]) {
                // The columns move with their values, or the vectors would belong to the wrong
                // eigenvalues.
                std::swap(d[i], d[k]);
                for (auto& row : v)
                    std::swap(row[i], row[k]);
            }
    u1 = {v[0][0], v[1][0], v[2][0]};
    u2 = {v[0][1], v[1][1], v[2][1]};
    u3 = {v[0][2], v[1][2], v[2][2]};
    // A negated eigenvector is still one, so flipping u3 changes only the handedness.
    if (u1.Cross(u2).Dot(u3) < 0.0)
        u3 = -u3;
    return {d[0], d[1], d[2]};
}

} // namespace ZTools
