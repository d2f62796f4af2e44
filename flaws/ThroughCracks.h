#pragma once
#include "flaws/ParametricFlaw.h"

#include <functional>
#include <memory>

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

/// A through or centre crack whose fronts run on, along the same quadratic
/// fronts, past each plate face on which the test finds a front end (the
/// ends given in the crack's own frame): by a twentieth of the thickness.
/// A front that ends exactly on a face of the part leaves the crack's side
/// edge in that face, which the model intersection cannot cut cleanly; a
/// front reaching past the face is trimmed by it like any crack sticking
/// out of the part. The copy is built in a frame moved by shift along x
/// (0, or negative when it reaches past the face x = 0). Null for other
/// flaws, for a thickness that is not positive and when no end is on a face.
std::unique_ptr<ParametricFlaw> WidenedPastPlateFaces(const FlawGeometry& flaw,
                                                      const std::function<bool(const Trivex&)>& endOnFace,
                                                      double& shift);

} // namespace ZTools
