#include "mesher/generate/VolumeMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

// Whether x lies in the wedge by the pseudo-angles themselves: the direction's
// frame coordinates normalised and measured from the first side.
bool HeldByPseudoAngles(const VolumeMesh::CornerWedge& wedge, const Trivex& x)
{
    const Trivex toPoint = x - wedge.origin;
    const Trivex direction = Trivex(toPoint.Dot(wedge.e1), toPoint.Dot(wedge.e2), 0.0).Normalized();
    return VolumeMesh::PseudoAngle(Trivex(1.0, 0.0, 0.0), direction) > wedge.opposite;
}

// Wedges of corners with the normal along and against the corners' turn, at
// scales from tiny to huge, probed by points all round them, on their sides
// and their extensions, at the corner, very far off and not a number.
TEST(VolumeMeshGeometry, CornerWedgeHoldsWhatThePseudoAnglesSay)
{
    const double scales[] = {1.0, 1e-3, 1e-140, 1e-160, 1e140, 1e160};
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (double scale : scales) {
        SCOPED_TRACE(scale);
        int mismatches = 0;
        for (int t = 0; t < 60; ++t) {
            // Some corners at the coordinates' origin, so that probes can come
            // closer to them than the squares of their offsets can hold.
            const Trivex a = t % 4 == 3 ? Trivex() : Trivex(unit(generator), unit(generator), unit(generator)) * scale;
            const Trivex b = Trivex(unit(generator), unit(generator), unit(generator)) * scale;
            const Trivex c = Trivex(unit(generator), unit(generator), unit(generator)) * scale;
            VolumeMesh::Triangle triangle{{a, b, c}, (b - a).Cross(c - a).Normalized()};
            if (t % 3 == 2)
                triangle.normal = -triangle.normal;
            for (int corner = 0; corner < 3; ++corner) {
                const VolumeMesh::CornerWedge wedge(triangle, corner);
                const Trivex& origin = triangle.corners[corner];
                const Trivex& first = triangle.corners[(corner + 1) % 3];
                const Trivex& second = triangle.corners[(corner + 2) % 3];
                Trivex probes[48];
                int count = 0;
                for (int k = 0; k < 24; ++k)
                    probes[count++] = origin + Trivex(unit(generator), unit(generator), unit(generator)) * scale;
                for (double s : {0.5, 1.0, 2.0, -1.0}) {
                    probes[count++] = origin + (first - origin) * s;
                    probes[count++] = origin + (second - origin) * s;
                }
                probes[count++] = origin;
                for (double tiny : {1e-152, 1e-165, 1e-170, 1e-200})
                    probes[count++] = origin + Trivex(unit(generator), unit(generator), unit(generator)) * tiny;
                probes[count++] = origin + triangle.normal * scale;
                probes[count++] = origin - wedge.e2 * 1e300;
                probes[count++] = origin + (wedge.e1 - wedge.e2) * 1e300;
                probes[count++] = Trivex(std::nan(""), 0.0, 0.0);
                probes[count++] = origin + (second - first) * 1e300;
                probes[count++] = origin + (first - second) * 1e-300;
                probes[count++] = Trivex(0.0, 0.0, 0.0);
                for (int k = 0; k < count; ++k) {
                    mismatches += wedge.Holds(probes[k]) == HeldByPseudoAngles(wedge, probes[k]) ? 0 : 1;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace
