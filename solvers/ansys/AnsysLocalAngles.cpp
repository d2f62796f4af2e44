/*
 * Converts a set of axes into the three angles of the ANSYS LOCAL command and finds the time
 * columns around the current time. The angles come from a search: AxesToLocalAngles lists
 * candidates from inverse sines and cosines, RebuildsAxes tests the combinations against the axes,
 * and RefineAngles sharpens the first that fits. FindTimeColumns is independent of this and needs
 * its times in ascending order.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

constexpr double kPi = 3.14159265358979323846;

double ClampedAcos(double value)
{
    // Rounding can push a cosine just past 1, and acos would then return NaN.
    return std::acos(std::clamp(value, -1.0, 1.0));
}

// Whether the three rotations rebuild the axes, component by component within 1e-4.
bool RebuildsAxes(double phi, double theta, double psi, const Trivex& u, const Trivex& v, const Trivex& w)
{
    const double cf = std::cos(phi), sf = std::sin(phi);
    const double ct = std::cos(theta), st = std::sin(theta);
    const double cs = std::cos(psi), ss = std::sin(psi);
    const Trivex axes[3][2] = {
        {u, Trivex(cf * cs - st * sf * ss, st * cf * ss + sf * cs, -ct * ss)},
        {v, Trivex(-sf * ct, ct * cf, st)},
        {w, Trivex(cf * ss + st * sf * cs, sf * ss - st * cf * cs, ct * cs)},
    };
    for (const auto& pair : axes) {
        const Trivex difference = pair[0] - pair[1];
        if (std::fabs(difference.x) > 1e-4 || std::fabs(difference.y) > 1e-4 || std::fabs(difference.z) > 1e-4)
            return false;
    }
    return true;
}

// The accepted angles recomputed with atan2 on the same branch (the sign of
// cos theta): acos and asin lose half the digits near their ends, and the
// axes must come back to full precision.
void RefineAngles(double& phi, double& theta, double& psi, const Trivex& u, const Trivex& v, const Trivex& w)
{
    const double sign = std::cos(theta) < 0 ? -1.0 : 1.0;
    const double planar = std::hypot(v.x, v.y);
    // With the y axis along z, atan2 would see only zeros and lose the turn already found, so the
    // angles are kept.
    if (planar == 0.0)
        return;
    phi = std::atan2(-v.x * sign, v.y * sign);
    theta = std::atan2(v.z, planar * sign);
    psi = std::atan2(-u.z * sign, w.z * sign);
}

} // namespace

// For u (0,1,0), v (-1,0,0) and w (0,0,1) the candidates phi 90, theta 0 and psi 0 fit, and the
// result is (90, 0, 0) in degrees.
Trivex AxesToLocalAngles(const Trivex& u, const Trivex& v, const Trivex& w)
{
    double thetas[2];
    double phis[4];
    double psis[4] = {0.0, 0.0, 0.0, 0.0};
    const bool yAlongZ = v.z == 1.0;
    if (yAlongZ) {
        thetas[0] = thetas[1] = kPi / 2;
    } else {
        thetas[0] = std::asin(v.z);
        // A sine fits two angles: v.z 0.5 gives 30 and 150 degrees, -0.5 gives -30 and -150.
        thetas[1] = thetas[0] > 0 ? kPi - thetas[0] : -kPi - thetas[0];
    }
    // Here phi and psi turn about the same line, so psi stays 0 and phi carries the whole turn.
    // Equal thetas catch v.z = -1.
    if (yAlongZ || thetas[0] == thetas[1]) {
        const double p = ClampedAcos(u.x);
        phis[0] = phis[2] = p;
        phis[1] = phis[3] = -p;
    } else {
        const double c1 = std::cos(thetas[0]);
        const double c2 = std::cos(thetas[1]);
        // The cosine is the same for a turn and its opposite, so both signs become candidates.
        phis[0] = ClampedAcos(v.y / c1);
        phis[1] = -phis[0];
        phis[2] = ClampedAcos(v.y / c2);
        phis[3] = -phis[2];
        psis[0] = ClampedAcos(w.z / c1);
        psis[1] = -psis[0];
        psis[2] = ClampedAcos(w.z / c2);
        psis[3] = -psis[2];
    }
    const double degrees = 180.0 / kPi;
    for (double phi : phis) {
        for (double theta : thetas) {
            for (double psi : psis) {
                // LOCAL's order: the turn about z, then about x, then about y.
                if (!RebuildsAxes(phi, theta, psi, u, v, w))
                    continue;
                double refinedPhi = phi, refinedTheta = theta, refinedPsi = psi;
                if (!yAlongZ)
                    RefineAngles(refinedPhi, refinedTheta, refinedPsi, u, v, w);
                return Trivex(refinedPhi * degrees, refinedTheta * degrees, refinedPsi * degrees);
            }
        }
    }
    // Reached when no candidate fits, as with a left-handed set, which no rotation can rebuild.
    return Trivex(0.0, 0.0, 0.0);
}

// For times 0, 1, 3 a current time of 2 gives columns 1 and 2, while 5 gives 2 and 2; equal
// indices mean a single column. An empty list leaves both arguments untouched.
void AnsysDeckTranslator::FindTimeColumns(const List<double>& times, int& first, int& second) const
{
    const int count = times.Count();
    if (count == 0)
        return;
    const double t = currentTime;
    if (t < times[0]) {
        first = second = 0;
        return;
    }
    if (t > times[count - 1]) {
        first = second = count - 1;
        return;
    }
    for (int k = 0; k < count; ++k) {
        if (times[k] == t) {
            first = second = k;
            return;
        }
        if (k < count - 1 && times[k] < t && t < times[k + 1]) {
            first = k;
            second = k + 1;
            return;
        }
    }
}

} // namespace ZTools
