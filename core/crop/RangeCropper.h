#pragma once
#include "core/crop/Cropper.h"

namespace ZCore {

/// Keeps the nodes inside every active coordinate range: the submodeler's
/// x, y and z limits. Elements stay only when all their corners are inside.
class RangeCropper : public Cropper {
public:
    /// For x, y and z in turn: whether the range applies and its [minimum,
    /// maximum]; a range is read only when it applies (else it stays 0, 0).
    RangeCropper(bool xActive, const double* xRange, bool yActive, const double* yRange, bool zActive,
                 const double* zRange);

    /// 1 as soon as an active axis has the point beyond its range by more than
    /// the tolerance; else 2 when an axis has it within the tolerance of a
    /// bound; else 0 (also with no active axis).
    int Classify(const ZTools::Trivex& position, double tolerance) const override;

    bool active[3] = {false, false, false};
    /// [minimum, maximum] per axis x, y, z.
    double range[3][2] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
};

} // namespace ZCore
