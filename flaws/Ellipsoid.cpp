/*
 * Scales 32 fixed unit points by the three semi-axes and joins them into 60 cubic patches that
 * close round the origin. The ring table says which five points surround each of the 12 patch
 * centres. Build clears the old surface before it checks the semi-axes, so a refused shape stays
 * empty.
 */
#include "flaws/Ellipsoid.h"

namespace ZTools {

namespace {

// The squares of kS and kL, like those of kP and kQ, add up to 1 and kK is 1/sqrt(3), so the
// points have unit length and land on the ellipsoid once scaled.
constexpr double kS = 0.5257311121191337, kL = 0.8506508083520401, kP = 0.9341723589627159;
constexpr double kQ = 0.35682208977308993, kK = 0.5773502691896258;

/// Icosahedron vertices (0 to 11), then the normalised vertices of its dual
/// dodecahedron (12 to 31).
const Trivex kUnitPoints[32] = {
    {0, kS, kL},    {0, kS, -kL},   {0, -kS, kL},    {0, -kS, -kL},  {kS, kL, 0},     {kS, -kL, 0},
    {-kS, kL, 0},   {-kS, -kL, 0},  {kL, 0, kS},     {-kL, 0, kS},   {kL, 0, -kS},    {-kL, 0, -kS},
    {kP, kQ, 0},    {-kP, kQ, 0},   {kP, -kQ, 0},    {-kP, -kQ, 0},  {kQ, 0, kP},     {kQ, 0, -kP},
    {-kQ, 0, kP},   {-kQ, 0, -kP},  {0, kP, kQ},     {0, -kP, kQ},   {0, kP, -kQ},    {0, -kP, -kQ},
    {-kK, -kK, -kK}, {kK, -kK, -kK}, {-kK, kK, -kK}, {kK, kK, -kK},  {-kK, -kK, kK},  {kK, -kK, kK},
    {-kK, kK, kK},  {kK, kK, kK},
};

/// The dodecahedron pentagon around each icosahedron vertex.
constexpr int kRings[12][5] = {
    {16, 31, 20, 30, 18}, {17, 19, 26, 22, 27}, {16, 18, 28, 21, 29}, {17, 25, 23, 24, 19},
    {12, 27, 22, 20, 31}, {14, 29, 21, 23, 25}, {13, 30, 20, 22, 26}, {15, 24, 23, 21, 28},
    {12, 31, 16, 29, 14}, {13, 15, 28, 18, 30}, {12, 14, 25, 17, 27}, {13, 26, 19, 24, 15},
};

} // namespace

Ellipsoid::Ellipsoid(const List<double>& shape) : ParametricFlaw(EllipsoidVoidType, shape)
{
}

void Ellipsoid::Build()
{
    ClearSurface();
    const double axes[3] = {Param(0), Param(1), Param(2)};
    const char* refusals[3] = {"Ellipsoid not built: the semi-axis a must be positive",
                               "Ellipsoid not built: the semi-axis b must be positive",
                               "Ellipsoid not built: the semi-axis c must be positive"};
    for (int k = 0; k < 3; ++k) {
        // The negated test refuses NaN as well as zero and negative values.
        if (!(axes[k] > 0.0)) {
            TemplateWarning(refusals[k]);
            return;
        }
    }
    Trivex normals[32];
    for (int i = 0; i < 32; ++i) {
        const Trivex& u = kUnitPoints[i];
        vertices.Set(i, Trivex(axes[0] * u.x, axes[1] * u.y, axes[2] * u.z));
        // The normal follows u divided by the axes, and the minus turns it inwards: axes 2, 1, 1
        // with u = (kK, kK, kK) give (-1/3, -2/3, -2/3).
        normals[i] = -Trivex(u.x / axes[0], u.y / axes[1], u.z / axes[2]).Normalized();
    }
    for (int centre = 0; centre < 12; ++centre) {
        for (int j = 0; j < 5; ++j) {
            Patch patch;
            patch.vertexIds[0] = centre;
            // The rings run counterclockwise seen from outside, so j + 1 goes before j to make the
            // corners wind with the inward normals.
            patch.vertexIds[1] = kRings[centre][(j + 1) % 5];
            patch.vertexIds[2] = kRings[centre][j];
            const int* ids = patch.vertexIds;
            patch.surface = CubicBezSurf(vertices.Get(ids[0]), vertices.Get(ids[1]), vertices.Get(ids[2]),
                                         normals[ids[0]], normals[ids[1]], normals[ids[2]]);
            patches.Append(patch);
        }
    }
    RebuildVertices();
}

} // namespace ZTools
