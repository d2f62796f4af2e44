#pragma once
#include "flaws/NotchParamFlaw.h"

namespace ZTools {

/// Embedded notch whose closed front is the ellipse (a cos t, b sin t): a flat
/// elliptical disc of half-thickness r with a rounded rim. With a draft angle
/// (the template's included angle in degrees) the faces are fans of planes
/// meeting at `apex` on the z axis, tangent to the tip arcs.
class EllipseNotch : public NotchParamFlaw {
public:
    /// Samples the turning of the ellipse normal between two angles.
    class EllipseFindThirds : public FindThirds {
    public:
        EllipseFindThirds(const EllipseNotch& notch, double angle0, double angle1);
        Trivex Function(double t) const override;

        const EllipseNotch& notch;
        double angle0 = 0.0;
        double angle1 = 0.0;
    };

    EllipseNotch(const List<double>& shape, const TemplateParams& params);

    int BuildStations(Stations& stations, int& nextId) override;
    void BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out) override;

    /// The unit outward normal of the ellipse at angle theta.
    Trivex EllipseNormal(double theta) const;
    /// The drafted cross section at theta: front point, local x, the polar
    /// angle phi of the local x and the half angle alpha of the tip arc, for
    /// faces through the apex height h.
    void DraftSection(double theta, double h, Trivex& point, Trivex& localX, double& phi, double& alpha) const;
    /// The station count: 50 (48 drafted) times 1 to 4 by the axis ratio.
    int StationCount() const;
    /// Whether the template asks for a draft angle.
    bool Drafted() const { return templateParams.NotchDraftAngle != 0.0; }

    /// The point where the drafted upper faces meet.
    Trivex apex;

protected:
    void SetFaceStation(Stations& stations, int v, int n, double x, double y, int& nextId) override;

private:
    int PlainStations(Stations& stations, int& nextId);
    int DraftStations(Stations& stations, int& nextId);
};

} // namespace ZTools
