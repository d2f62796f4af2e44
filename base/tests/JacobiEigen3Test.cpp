#include "base/JacobiEigen3.h"

#include "ExpectTrivexNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

TEST(JacobiEigen3, DiagonalTensorIsSortedAndRightHanded)
{
    Trivex u1, u2, u3;
    const Trivex values = JacobiEigen3(ColTensor(3, 1, 2, 0, 0, 0), u1, u2, u3);
    EXPECT_EQ(values, Trivex(3, 2, 1));
    EXPECT_EQ(u1, Trivex(1, 0, 0));
    EXPECT_EQ(u2, Trivex(0, 0, 1));
    EXPECT_EQ(u3, Trivex(0, -1, 0));
}

TEST(JacobiEigen3, HydrostaticTensorKeepsTheAxes)
{
    Trivex u1, u2, u3;
    EXPECT_EQ(JacobiEigen3(ColTensor(-4, -4, -4, 0, 0, 0), u1, u2, u3), Trivex(-4, -4, -4));
    EXPECT_EQ(u1, Trivex(1, 0, 0));
    EXPECT_EQ(u2, Trivex(0, 1, 0));
    EXPECT_EQ(u3, Trivex(0, 0, 1));
}

TEST(JacobiEigen3, PureShear)
{
    Trivex u1, u2, u3;
    const Trivex values = JacobiEigen3(ColTensor(0, 0, 0, 5, 0, 0), u1, u2, u3);
    ExpectTrivexNear(values, Trivex(5, 0, -5), 1e-14);
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(std::fabs(u1.Dot(Trivex(h, h, 0))), 1.0, 1e-14);
    EXPECT_NEAR(std::fabs(u2.z), 1.0, 1e-14);
}

TEST(JacobiEigen3, GeneralTensorsDecompose)
{
    const ColTensor tensors[] = {
        ColTensor(10, -3, 4, 2, -1, 5),
        ColTensor(1, 2, 3, 4, 5, 6),
        ColTensor(1e-3, 2e6, -7, 0.5, 1e3, -20),
        ColTensor(1, 1, 1, 1, 1, 1),
    };
    for (const ColTensor& t : tensors) {
        SCOPED_TRACE(t[5]);
        Trivex u[3];
        const Trivex values = JacobiEigen3(t, u[0], u[1], u[2]);
        EXPECT_GE(values.x, values.y);
        EXPECT_GE(values.y, values.z);
        const double scale = std::fabs(values.x) + std::fabs(values.z);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(u[i].Length(), 1.0, 1e-12);
            ExpectTrivexNear(t * u[i], u[i] * values[i], 1e-12 * scale);
        }
        EXPECT_NEAR(u[0].Dot(u[1]), 0.0, 1e-12);
        EXPECT_NEAR(u[0].Cross(u[1]).Dot(u[2]), 1.0, 1e-12);
    }
}
