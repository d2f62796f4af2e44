#pragma once
#include "flaws/ParametricFlaw.h"

namespace ZTools {

/// A notch: a crack with a finite tip radius r (the template's notch radius),
/// built as a closed thin body around a planar outline in z = 0. Along front
/// parts of the outline the body ends in a tube of radius r, elsewhere in a
/// vertical wall. A kind lists its outline as stations; Build turns them into
/// a closed patch surface whose right-hand normals point into the body, the
/// fronts and (through the kind) the front geometry. Vertex ids start at 0.
class NotchParamFlaw : public ParametricFlaw {
public:
    /// One station of the outline (see the field comments); a default station
    /// is zero everywhere except the first third-point parameter, -1.
    struct PointData {
        int tipId = 0;
        int upperId = 0;
        int lowerId = 0;
        Trivex centre;      ///< centre of the tip circle of the cross section
        Trivex tip;         ///< front point (tip station) or outline point (flat)
        Trivex localX;      ///< outward unit normal of the outline in z = 0
        Trivex upper;       ///< where the upper face meets the tip arc
        Trivex lower;
        Trivex upperNormal; ///< unit normal of the upper face at `upper`
        Trivex lowerNormal;
        double polarAngle = 0.0; ///< polar angle of `upper` (drafted ellipse only)
        double halfAngle = 0.0;  ///< angle of the tip arc between tip and upper
        bool isTip = false;      ///< the station lies on a crack front
        // The same at the two third points of the segment to the next station.
        Trivex thirdCentre[2];
        Trivex thirdTip[2];
        Trivex thirdLocalX[2];
        Trivex thirdUpper[2];
        Trivex thirdUpperNormal[2];
        Trivex thirdLower[2];
        Trivex thirdLowerNormal[2];
        double thirdParam[2] = {-1.0, 0.0};
        double thirdHalfAngle[2] = {0.0, 0.0};
    };
    using Stations = List<PointData>;

    /// Parameters at one and two thirds of the length of a curve over [0, 1],
    /// from polylines of 2, 4, 8, ... chords until the estimates settle.
    class FindThirds {
    public:
        virtual ~FindThirds() = default;
        /// The curve point at t in [0, 1].
        virtual Trivex Function(double t) const = 0;
        /// (t1, t2); the last estimate when 100 refinements do not settle.
        void Find(double& first, double& second);
        /// Where the sample of dyadic index i (0 < i < 2^level) is stored.
        int SampleIndex(int i) const;

        List<Trivex> samples;
        Trivex start;
        Trivex end;
        int level = 0;
        double length = 0.0;

    private:
        void Refine();
        void Estimate(double& first, double& second);
    };

    NotchParamFlaw(NotchType type, const List<double>& shape, const TemplateParams& params);

    /// Builds the closed body, the fronts and the front geometry; a kind with
    /// unusable parameters gives no station and the flaw stays empty.
    void Build() override;

    /// Appends the n stations in outline order and a closing copy of station 0;
    /// returns n (0 for unusable parameters).
    virtual int BuildStations(Stations& stations, int& nextId) = 0;
    /// Appends one segment list per front to `out`.
    virtual void BuildFrontGeometry(int n, const Stations& stations, List<List<FrontGeomSegment>>& out) = 0;
    /// Triangulates the outline for the upper and lower faces and adds a face
    /// station for every interior vertex.
    virtual List<PlanarMesh::Triangle> FaceTriangles(int n, Stations& stations, int& nextId);

    /// The seven points of a tip cross section from the lower point over the
    /// tip to the upper point (the four inner ones at 0.99 r).
    static void TipArc(const Trivex& centre, const Trivex& localX, const Trivex& upperNormal, double radius,
                       double halfAngle, Trivex (&points)[7]);

    /// The front segment between two consecutive tip stations through the
    /// first one's third points; a straight part keeps the first station's
    /// local x all along.
    static FrontGeomSegment StationSegment(const PointData& from, const PointData& to, bool straight);

protected:
    /// The notch radius r of the template parameters.
    double Radius() const { return templateParams.NotchRadius; }
    /// Enters the point under the next id and returns the id.
    int Register(int& nextId, const Trivex& point);
    /// Appends a station with its tip, upper (centre + r z) and lower points.
    void AddTipStation(Stations& stations, int& nextId, const Trivex& mid, const Trivex& localX,
                       const Trivex& centre, const Trivex& upperNormal, const Trivex& lowerNormal, bool isTip);
    /// Fills the last station's third points from two front points and their
    /// local x directions.
    void SetThirdStations(Stations& stations, const Trivex& first, const Trivex& firstX, const Trivex& second,
                          const Trivex& secondX) const;
    /// The tip-circle centre of a front end in a plate face: the centre
    /// point - r localX moved along the front tangent into the face plane
    /// through the point with outward normal `face`.
    Trivex FaceEndCentre(const Trivex& point, const Trivex& localX, const Trivex& tangent, const Trivex& face) const;
    /// Fills face station v at (x, y) (n outline stations come first); a
    /// drafted kind lifts it onto its faces.
    virtual void SetFaceStation(Stations& stations, int v, int n, double x, double y, int& nextId);

private:
    /// TipArc of a station; where the tip does not lie at r along the local
    /// x (an end section moved into a plate face) the arc is stretched across
    /// to reach the tip.
    static void SectionArc(const Trivex& centre, const Trivex& tip, const Trivex& localX, const Trivex& upperNormal,
                           double radius, double halfAngle, Trivex (&points)[7]);
    /// The seven arc points centre + cos(angle) across - sin(angle) up.
    static void ArcPoints(const Trivex& centre, const Trivex& across, const Trivex& up, double halfAngle,
                          Trivex (&points)[7]);
    void AddSidePatches(int n, const Stations& stations);
    void AddTubePatches(int i, int j, const Stations& stations);
    void AddEndClosure(int j, int o, const Stations& stations);
    void AddStartClosure(int i, int o, const Stations& stations);
    void AddWall(int i, int j, const Stations& stations);
    void AddFacePatches(int n, const List<PlanarMesh::Triangle>& triangles, const Stations& stations);
    void AddNotchPatch(int id0, int id1, int id2, const CubicBezSurf& surface);
};

} // namespace ZTools
