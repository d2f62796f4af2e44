#pragma once
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

/// A placement as a matrix and a translation: p goes to M p + t.
struct FlawTransform {
    /// M by rows.
    double matrix[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    Trivex translation;

    /// M p + t.
    Trivex Apply(const Trivex& p) const;
    /// M v: a direction, not translated.
    Trivex Turn(const Trivex& v) const;
};

/// Where the user puts a flaw built in its own frame: up to three rotations,
/// a translation, the flaw's local x and y axes and two offsets.
struct FlawOrient {
    /// Per rotation 0, 1, 2 about the model's x, y, z axes; 3, 4, 5 about the flaw's own.
    int rotationAxes[3] = {0, 1, 2};
    /// Angles in degrees; a rotation of exactly 0 is skipped.
    double rotationMags[3] = {0.0, 0.0, 0.0};
    /// Where the flaw's origin goes.
    Trivex translation;
    /// A shift in the flaw's own coordinates, before the rotations.
    Trivex localOffset;
    /// Model directions of the flaw's local x and y axes, used as stored.
    Trivex xAxis{1.0, 0.0, 0.0};
    Trivex yAxis{0.0, 1.0, 0.0};
    /// A shift in model coordinates, after the rotations.
    Trivex globalOffset;

    /// Columns xAxis, yAxis and their normalised cross product (zero when that is zero).
    FlawTransform LocalFrame() const;
    /// The rotation about an axis by its code (codes 0 and 3 x, 1 and 4 y, 2 and 5 z).
    static FlawTransform RotationMatrix(int axisCode, double degrees);
    /// The whole placement.
    FlawTransform Transform() const;
    /// Transform applied to a point.
    Trivex TransformPoint(const Trivex& point) const;
    /// Where the flaw's origin ends up.
    Trivex Translation() const;
    /// The point mapped by the local frame and the rotations about the model
    /// axes only, plus translation and globalOffset.
    Trivex ApplyLocal(const Trivex& point) const;
    /// The angles that are not 0, in rotation order.
    List<double> RotationMags() const;
    /// The codes plus 1 of the rotations whose angle is not 0, in rotation order.
    List<int> RotationAxes() const;
};

} // namespace ZTools
