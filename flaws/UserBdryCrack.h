#pragma once
#include "flaws/ParametricFlaw.h"

namespace ZTools {

/// A planar crack given by its outline: ordered boundary points, each flagged
/// as a front point (1), a boundary point off the fronts (0) or an interior
/// point (2). The outline closes from the last point back to the first.
class UserBdryCrack : public ParametricFlaw {
public:
    /// No points; a copy of the template parameters.
    explicit UserBdryCrack(const TemplateParams& params);

    /// Triangulates the outline (with interior points) into flat patches, makes
    /// one front per run of front points and one template radius per front.
    void Build() override;
    /// The first template radius; -1 when there is none (no front).
    double DefaultTemplateRadius() const override;

    /// Resamples the front part of the outline along a smooth curve through
    /// `samples` + 1 points and puts the front first. False, changing nothing,
    /// for no samples or points, and (with a warning) for missing front points,
    /// interior points, front points that turn back, or too few front points
    /// to split a closed front into two curves.
    bool SmoothBoundary(int samples);

    List<Trivex> points;
    List<int> frontFlags;
};

} // namespace ZTools
