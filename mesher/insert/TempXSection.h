#pragma once
#include "base/FindRoot.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <array>
#include <iosfwd>
#include <memory>

namespace Msh3D {

/// A cutting plane near a segment end, applying on an angle range of a
/// section circle: normal·x + offset is the signed distance of x.
struct XCPlane {
    ZTools::Trivex normal;  ///< unit normal
    ZTools::Trivex point;   ///< a point of the plane
    double offset = 0.0;    ///< -(normal·point)
    double thetaMin = 0.0;
    double thetaMax = 0.0;
};

/// One planar circle of the template tube at a front parameter: a centre on
/// the front, a local frame (X the direction of angle 0, Z the normal of the
/// untilted plane), a radius and a tilt (alpha, beta) of the section plane.
/// Angles run in (-pi, pi]; with X ahead of the front and the front tangent as
/// the Y hint, the crack faces lie at -pi and +pi. After SetTilt the first
/// cutting plane is the section's own plane.
class TempXSection {
public:
    /// Tilt angles of the section plane about the local axes.
    struct Tilt {
        double alpha = 0.0;
        double beta = 0.0;
    };

    /// The signed distance of the section's circle point at an angle from
    /// one plane, for the one-dimensional minimiser. Neither is owned.
    class MinTheta : public ZTools::FindMinimum {
    public:
        MinTheta(const TempXSection& section, const XCPlane& plane) : section(&section), plane(&plane) {}
        double Function(double theta) override;

        const TempXSection* section;
        const XCPlane* plane;
    };

    /// A full section: X = xDirection normalised, Y = (yHint x X) normalised,
    /// Z = X x Y (each zero when of length 0), then SetTilt(tilt).
    TempXSection(double param, const ZTools::Trivex& centre, const ZTools::Trivex& xDirection,
                 const ZTools::Trivex& yHint, double radius, Tilt tilt);
    /// A point section (at a segment end lying in a body surface): centre and
    /// tilt only; axes, frame and radius zero, no planes.
    TempXSection(double param, const ZTools::Trivex& centre, Tilt tilt);
    TempXSection(const TempXSection&) = default;
    TempXSection& operator=(const TempXSection&) = default;
    virtual ~TempXSection() = default;

    /// A copy of the same dynamic type, planes included, owned by the caller.
    virtual std::unique_ptr<TempXSection> Clone() const;
    /// The circle point at the angle, lying in the tilted plane through the centre.
    virtual ZTools::Trivex PointAt(double theta) const;
    /// Stores the tilt and makes the first plane the section's own tilted plane.
    virtual void SetTilt(Tilt newTilt);
    /// atan2 of the point's offset from the centre along Y and X; the tilt is ignored.
    virtual double AngleOf(const ZTools::Trivex& point) const;
    /// Debug drawing in the mesher's plot language.
    virtual void Draw(std::ostream& out) const;

    /// The smallest signed distance of the circle from the plane over the
    /// plane's angle range; with keepOrientation false the plane is reversed first.
    double Clearance(const XCPlane& plane, bool keepOrientation) const;
    /// Whether the circle keeps the clearance from every plane of the other section.
    bool Clears(const TempXSection& other, double clearance, bool keepOrientation) const;
    /// Reduces the tilt by the deltas (halved after each failure) until the
    /// section clears the other; falls back on FitRadius. True when it clears.
    bool FitTilt(Tilt deltas, double clearance, const TempXSection& other, bool keepOrientation);
    /// Shrinks the radius in steps of 5% of the initial radius (at most ten)
    /// until the section clears the other; false, with the last radius tried, when it does not.
    bool FitRadius(double clearance, const TempXSection& other, bool keepOrientation);
    /// Sets the shrink step count and the radius that many steps below the initial one.
    void SetShrinkSteps(int k);

    /// The Y axis of the local frame.
    ZTools::Trivex YAxis() const { return {frame[1], frame[4], frame[7]}; }

    double param = 0.0;
    ZTools::Trivex centre;
    ZTools::Trivex xAxis;
    ZTools::Trivex zAxis;
    ZTools::List<XCPlane> planes;
    Tilt tilt;
    /// Unit normal of the tilted plane in local coordinates.
    ZTools::Trivex localNormal;
    double radius = 0.0;
    double initialRadius = 0.0;
    /// Shrink steps FitRadius took, summed over calls.
    int shrinkSteps = 0;
    /// Row by row; the columns are X, Y and Z in global coordinates.
    std::array<double, 9> frame{};

protected:
    /// The point of the tilted plane through the origin with local in-plane coordinates (u, v).
    ZTools::Trivex PlanePoint(const ZTools::Trivex& origin, double u, double v) const;
    /// SetTilt about the given centre of the plane.
    void SetTiltAbout(const ZTools::Trivex& origin, Tilt newTilt);
};

/// The cross-section of a notch template: the circle and the tilted plane are
/// centred at the notch centre instead of the front point.
class NotchXSection : public TempXSection {
public:
    NotchXSection(double param, const ZTools::Trivex& centre, const ZTools::Trivex& xDirection,
                  const ZTools::Trivex& yHint, double radius, Tilt tilt, const ZTools::Trivex& notchCentre);
    NotchXSection(double param, const ZTools::Trivex& centre, Tilt tilt, const ZTools::Trivex& notchCentre);

    std::unique_ptr<TempXSection> Clone() const override;
    ZTools::Trivex PointAt(double theta) const override;
    void SetTilt(Tilt newTilt) override;
    double AngleOf(const ZTools::Trivex& point) const override;
    void Draw(std::ostream& out) const override;

    /// The point of the tilted section plane with local in-plane coordinates (u, v).
    ZTools::Trivex PointAtLocal(double u, double v) const { return PlanePoint(notchCentre, u, v); }

    ZTools::Trivex notchCentre;
};

} // namespace Msh3D
