#pragma once
#include "flaws/ParametricFlaw.h"

namespace ZTools {

/// A crack entering a plate from one edge: a, b, c are the front's y at x = 0,
/// at mid-thickness and at x = d, d is the plate thickness. The front is the
/// quadratic through those three points; the patches form a fixed grid.
class ThroughCrack : public ParametricFlaw {
public:
    ThroughCrack(const List<double>& shape, const TemplateParams& params);

    /// Builds the grid of patches, the front and its geometry. A thickness or
    /// mean length that is not positive logs a warning and builds nothing.
    void Build() override;
    /// A tenth of the smallest non-zero one of a, b, c.
    double DefaultTemplateRadius() const override;

    /// The front point at s (0 on the face x = 0, 1 on the far face).
    Trivex FrontPoint(double s) const;
    /// The unit local x direction of the front at s.
    Trivex FrontLocalX(double s) const;

    /// Patch columns across the thickness (front edges).
    int columnCount = 0;
    /// Patch rows from the mouth to the front.
    int rowCount = 0;
};

/// A crack inside a plate with a front on each side: a, b, c the upper
/// front's y at x = 0, mid-thickness and x = g; d, e, f the lower front's
/// distances below y = 0; g the plate thickness.
class CenterCrack : public ParametricFlaw {
public:
    CenterCrack(const List<double>& shape, const TemplateParams& params);

    /// Builds the eight patches, both fronts and their geometry.
    void Build() override;
    /// The smaller of the through-crack radius of a, b, c and of d, e, f.
    double DefaultTemplateRadius() const override;

    /// Upper and lower front points and local x directions at s.
    Trivex UpperPoint(double s) const;
    Trivex UpperLocalX(double s) const;
    Trivex LowerPoint(double s) const;
    Trivex LowerLocalX(double s) const;
};

} // namespace ZTools
