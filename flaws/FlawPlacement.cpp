/*
 * Builds the matrix and translation that carry a flaw from its own frame into the model, applies
 * such a transform to whole flaw geometry, and measures an oriented box around a flaw's patches.
 * FlawOrient::Transform composes the local frame with two groups of rotations; TransformPoint and
 * Translation go through it and rebuild it on every call, as nothing is cached. ApplyLocal
 * composes a shorter chain of its own. FlawGeometry::Transformed takes a finished transform and
 * returns a changed copy, while PrincipalBox needs no placement and works from area-weighted patch
 * centres.
 */
#include "flaws/FlawPlacement.h"

#include "base/JacobiEigen3.h"
#include "flaws/FlawGeometry.h"

#include <cmath>

namespace ZTools {

namespace {

// One unit in the last place above pi/180, as placements have always been computed.
constexpr double kPlacementDegrees = 0.0174532925199433;

/// a · b of two matrices (translations ignored).
FlawTransform MatrixProduct(const FlawTransform& a, const FlawTransform& b)
{
    // All nine entries are overwritten below, so the identity it starts with doesn't matter. Its
    // translation stays at the default, which is why Transform sets the translation after the last
    // product.
    FlawTransform product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += a.matrix[3 * i + k] * b.matrix[3 * k + j];
            product.matrix[3 * i + j] = sum;
        }
    }
    return product;
}

} // namespace

Trivex FlawTransform::Apply(const Trivex& p) const
{
    return Turn(p) + translation;
}

Trivex FlawTransform::Turn(const Trivex& v) const
{
    const double* m = matrix;
    return Trivex(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                  m[6] * v.x + m[7] * v.y + m[8] * v.z);
}

FlawTransform FlawOrient::LocalFrame() const
{
    // Only z is normalised. xAxis and yAxis go in as stored, so axes that are not unit length or
    // not perpendicular scale or skew the placed flaw.
    const Trivex z = xAxis.Cross(yAxis).Normalized();
    FlawTransform frame;
    const Trivex columns[3] = {xAxis, yAxis, z};
    for (int j = 0; j < 3; ++j) {
        // The matrix is stored by rows, so column j fills entries j, 3 + j and 6 + j; yAxis (j =
        // 1) lands in entries 1, 4 and 7.
        frame.matrix[j] = columns[j].x;
        frame.matrix[3 + j] = columns[j].y;
        frame.matrix[6 + j] = columns[j].z;
    }
    return frame;
}

FlawTransform FlawOrient::RotationMatrix(int axisCode, double degrees)
{
    const double c = std::cos(degrees * kPlacementDegrees);
    const double s = std::sin(degrees * kPlacementDegrees);
    FlawTransform r;
    // Taking the code modulo 3 lets the model codes 0 to 2 and the own-axis codes 3 to 5 share the
    // same three matrices. Which kind a code is decides only on which side the caller multiplies.
    switch (axisCode % 3) {
    case 0: {
        const double m[9] = {1.0, 0.0, 0.0, 0.0, c, -s, 0.0, s, c};
        std::copy(m, m + 9, r.matrix);
        break;
    }
    case 1: {
        const double m[9] = {c, 0.0, s, 0.0, 1.0, 0.0, -s, 0.0, c};
        std::copy(m, m + 9, r.matrix);
        break;
    }
    default: {
        const double m[9] = {c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0};
        std::copy(m, m + 9, r.matrix);
        break;
    }
    }
    return r;
}

FlawTransform FlawOrient::Transform() const
{
    FlawTransform own;
    // Runs backwards so that the product is R0 R1 R2: each later rotation then turns about the
    // flaw's own axes as the earlier ones left them. Codes outside 3 to 5 are skipped here.
    for (int i = 2; i >= 0; --i) {
        if (rotationMags[i] != 0.0 && rotationAxes[i] >= 3 && rotationAxes[i] <= 5)
            own = MatrixProduct(RotationMatrix(rotationAxes[i], rotationMags[i]), own);
    }
    FlawTransform m = MatrixProduct(LocalFrame(), own);
    // Rotations about the model's axes multiply from the left in forward order, so rotation 0 acts
    // first and rotation 2 last, all of them after the local frame and the flaw's own rotations.
    for (int i = 0; i < 3; ++i) {
        if (rotationMags[i] != 0.0 && rotationAxes[i] >= 0 && rotationAxes[i] <= 2)
            m = MatrixProduct(RotationMatrix(rotationAxes[i], rotationMags[i]), m);
    }
    // localOffset is in flaw coordinates and so passes through the complete matrix; the other two
    // shifts are in model coordinates and are added unturned. Turn reads only the matrix, so using
    // m while setting its translation is fine.
    m.translation = m.Turn(localOffset) + translation + globalOffset;
    return m;
}

Trivex FlawOrient::TransformPoint(const Trivex& point) const
{
    return Transform().Apply(point);
}

Trivex FlawOrient::Translation() const
{
    return Transform().translation;
}

Trivex FlawOrient::ApplyLocal(const Trivex& point) const
{
    // Same chain as in Transform, but own-axis rotations (codes 3 to 5) and localOffset take no
    // part. The two methods agree only when those have no effect.
    FlawTransform m = LocalFrame();
    for (int i = 0; i < 3; ++i) {
        if (rotationMags[i] != 0.0 && rotationAxes[i] >= 0 && rotationAxes[i] <= 2)
            m = MatrixProduct(RotationMatrix(rotationAxes[i], rotationMags[i]), m);
    }
    return m.Turn(point) + translation + globalOffset;
}

List<double> FlawOrient::RotationMags() const
{
    List<double> mags;
    // Uses the same test as RotationAxes, so entry n of one list belongs to entry n of the other.
    // With angles 0, 30, 0 and axes 0, 1, 2 the lists are {30} and {2}.
    for (double mag : rotationMags) {
        if (mag != 0.0)
            mags.Append(mag);
    }
    return mags;
}

List<int> FlawOrient::RotationAxes() const
{
    List<int> axes;
    for (int i = 0; i < 3; ++i) {
        if (rotationMags[i] != 0.0)
            axes.Append(rotationAxes[i] + 1);
    }
    return axes;
}

std::unique_ptr<FlawGeometry> FlawGeometry::Transformed(const FlawTransform& transform) const
{
    // Works on a copy, so this flaw stays as it is; whatever the loops below don't touch, such as
    // vertex ids, is carried over unchanged.
    auto placed = std::make_unique<FlawGeometry>(*this);
    for (auto entry : placed->vertices)
        entry.value = transform.Apply(entry.value);
    for (int p = 0; p < placed->patches.Count(); ++p) {
        // The mapped points are held here because the surface is replaced by a default one before
        // they are written back. Mapping the control points maps the whole patch exactly, since a
        // Bezier surface follows any affine transform of them.
        Trivex points[10];
        for (int k = 0; k < 10; ++k)
            points[k] = transform.Apply(placed->patches[p].surface.controlPoints[k]);
        placed->patches[p].surface = CubicBezSurf();
        for (int k = 0; k < 10; ++k)
            placed->patches[p].surface.controlPoints[k] = points[k];
    }
    for (int f = 0; f < placed->frontGeometry.Count(); ++f) {
        for (int s = 0; s < placed->frontGeometry[f].Count(); ++s) {
            FrontGeomSegment& segment = placed->frontGeometry[f][s];
            for (int k = 0; k < 4; ++k) {
                segment.curve.controlPoints[k] = transform.Apply(segment.curve.controlPoints[k]);
                // localX holds directions, so it is turned without the translation that the
                // curve's points receive.
                segment.localX.controlPoints[k] = transform.Turn(segment.localX.controlPoints[k]);
            }
        }
    }
    return placed;
}

void FlawGeometry::PrincipalBox(Trivex& centre, Trivex& extents, Trivex& first, Trivex& second, Trivex& third) const
{
    // These defaults are the result for a flaw without patches: model axes, and a centre and
    // extents of default vectors.
    first = Trivex(1.0, 0.0, 0.0);
    second = Trivex(0.0, 1.0, 0.0);
    third = Trivex(0.0, 0.0, 1.0);
    centre = Trivex();
    extents = Trivex();
    if (patches.Count() == 0)
        return;
    List<double> weights;
    List<Trivex> centres;
    double total = 0.0;
    for (int p = 0; p < patches.Count(); ++p) {
        // Weighting by corner area keeps a region cut into many small patches from pulling the
        // mean and the axes towards itself.
        weights.Append(CornerArea(patches[p].surface));
        centres.Append(patches[p].surface.Evaluate(1.0 / 3.0, 1.0 / 3.0));
        total += weights[-1];
    }
    Trivex mean;
    double squaredWeights = 0.0;
    for (int p = 0; p < patches.Count(); ++p) {
        // Patches without area count alike when all are degenerate.
        const double w = total > 0.0 ? weights[p] / total : 1.0 / patches.Count();
        weights[p] = w;
        mean = mean + centres[p] * w;
        squaredWeights += w * w;
    }
    // Weighted covariance of the patch centres, six entries being enough for a symmetric matrix.
    double c[6] = {};  // xx, yy, zz, xy, yz, xz
    for (int p = 0; p < patches.Count(); ++p) {
        const Trivex d = centres[p] - mean;
        const double w = weights[p];
        c[0] += w * d.x * d.x;
        c[1] += w * d.y * d.y;
        c[2] += w * d.z * d.z;
        c[3] += w * d.x * d.y;
        c[4] += w * d.y * d.z;
        c[5] += w * d.x * d.z;
    }
    // The unbiased weighting does not change the axes; with one patch it
    // would divide by zero, so it is left out there.
    if (squaredWeights < 1.0 - 1e-12) {
        // For two patches of equal area the squared weights sum to 0.5, so the entries are
        // doubled.
        for (double& value : c)
            value /= 1.0 - squaredWeights;
    }
    JacobiEigen3(ColTensor(c[0], c[1], c[2], c[3], c[4], c[5]), first, second, third);
    const Trivex axes[3] = {first, second, third};
    double middles[3] = {};
    double spans[3] = {};
    for (int k = 0; k < 3; ++k) {
        double lowest = 0.0, highest = 0.0;
        for (int p = 0; p < patches.Count(); ++p) {
            // The box spans patch centres, not corners, so the surface can reach beyond it and a
            // single patch gives zero extents.
            const double projection = (centres[p] - mean).Dot(axes[k]);
            if (p == 0 || projection < lowest)
                lowest = projection;
            if (p == 0 || projection > highest)
                highest = projection;
        }
        spans[k] = highest - lowest;
        // Relative to the mean, which need not lie halfway: projections from -1 to 3 give a span
        // of 4 and a middle of 1, and the centre moves by that 1 along the axis.
        middles[k] = 0.5 * (highest + lowest);
    }
    extents = Trivex(spans[0], spans[1], spans[2]);
    centre = mean + axes[0] * middles[0] + axes[1] * middles[1] + axes[2] * middles[2];
}

} // namespace ZTools
