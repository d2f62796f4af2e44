#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/frontend/FrontGeomSegment.h"
#include "mesher/generate/NotchTempXCGeometry.h"
#include "mesher/generate/NotchTempXCMesh.h"
#include "mesher/frontend/TemplateParams.h"

#include <memory>

namespace ZTools {

/// The preview tube of the crack-front template along one front: cross-sections
/// of the template radius (a crack template) or of the notch cross-section mesh
/// (a notch template), placed along runs of front segments between kinks, tilted
/// at kinks and front ends and eased into their neighbours, with their rim and
/// radial points and the quadrilaterals between consecutive cross-sections.
/// Built once per drawing; Build may be called again.
class DisplayTemplate {
public:
    /// One cross-section of the tube.
    struct XSection {
        Trivex position;           ///< centre on the front
        /// Unit normal of the section plane in the local frame with its second
        /// and third components negated: (0, 0, -1) is perpendicular to the front.
        Trivex tilt;
        double arcPosition = 0.0;  ///< distance along the sector from its first section
        Trivex frame[3];           ///< e1, e2 (tangent × direction), e3 (front tangent)
        List<int> lowerIds;        ///< lower half rim, ids into points
        List<int> upperIds;        ///< upper half rim
        List<int> radialIds;       ///< the radial line from behind the front to ahead of it
    };

    /// A run of front segments between kinks (or the front's ends).
    struct Sector {
        int startKind = 0;  ///< 0 at the front start, 2 after a kink
        int endKind = 3;    ///< 3 while open, 2 before a kink, 1 at the front end
        int firstSegment = 0;
        int lastSegment = -1;
        int intervals = -1;
        double spacing = -1.0;
        Trivex startTangent;
        Trivex endTangent;
        Trivex startDirection;
        Trivex endDirection;
        BSpline3D path;
        List<Trivex> directionSamples;
        List<double> directionParams;
        List<std::unique_ptr<XSection>> sections;
    };

    /// Straight segments between consecutive front points; the direction curve
    /// of each runs between normal × chord at its two ends.
    DisplayTemplate(const List<Trivex>& frontPoints, const List<Trivex>& frontNormals, const TemplateParams* params,
                    bool circCountPerHalf);
    /// From the front's segments (copied).
    DisplayTemplate(const List<FrontGeomSegment>& segments, const TemplateParams* params, bool circCountPerHalf);

    /// The flaw kinds a display template of an inserted flaw is made for.
    enum FlawKind : int { CrackFlaw = 0, NotchFlaw = 1, OtherFlaw = 2 };
    /// A crack-surface patch of the inserted flaw with its three corner indices.
    struct SurfacePatch {
        int corners[3] = {0, 0, 0};
        CubicBezSurf surface;
    };
    /// The display template of an inserted flaw of the kind, over its own copy
    /// of the template parameters; it receives the flaw's surface patches.
    DisplayTemplate(FlawKind kind, const TemplateParams& params);
    /// Appends a crack-surface patch with its corner indices.
    void AddSurfacePatch(const CubicBezSurf& surface, int a, int b, int c);
    virtual ~DisplayTemplate() = default;

    /// Builds sectors, paths, spacing, cross-sections, tilts and points for the
    /// template radius (a notch template uses its total radius instead). The
    /// work and the points are bounded whatever the radius (see
    /// kMaxDrawnIntervals); maxIntervalsPerSegment counts the template's own
    /// elements.
    void Build(double radius);

    /// The full circle of rim points of a cross-section: 0 the first of the
    /// front, -1 the last, any other index a front segment; empty without segments.
    List<Trivex> SectionRim(int index) const;
    /// Quadrilaterals (A[j], B[j], B[j + 1], A[j + 1]) between consecutive
    /// cross-sections of each sector, of the lower rims.
    List<List<int>> LowerQuads() const;
    /// The same over the upper rims.
    List<List<int>> UpperQuads() const;
    /// The same over the radial lines.
    List<List<int>> RadialQuads() const;

    /// Ring fractions 0 = f0 < f1 < ... < fN = 1 of a crack template.
    static List<double> RingFractions(int rings, double ratio);
    /// (sin a, sin b cos a, -cos b cos a).
    static Trivex TiltOf(double alpha, double beta);
    /// (alpha, beta) of a tilt.
    static void TiltAngles(const Trivex& tilt, double& alpha, double& beta);

    /// The most cross-section intervals a template is drawn with, over all
    /// its sectors; a template that asks for more is drawn with its sections
    /// spread over this many.
    static constexpr int kMaxDrawnIntervals = 2000;

    List<FrontGeomSegment> segments;
    const TemplateParams* params = nullptr;
    bool circCountPerHalf = false;
    List<Sector> sectors;
    Dict<int, Trivex> points;
    std::unique_ptr<Msh3D::NotchTempXCGeometry> notchGeometry;
    std::unique_ptr<Msh3D::NotchTempXCMesh> notchMesh;
    int maxIntervalsPerSegment = 0;
    FlawKind flawKind = CrackFlaw;
    List<SurfacePatch> surfacePatches;

private:
    /// The parameters params points to when the template keeps its own.
    std::unique_ptr<TemplateParams> ownParams;

    bool IsNotch() const { return params->TemplateType == TemplateParams::NotchTemplate; }
    void FindSectors();
    void BuildPaths();
    void ChooseSpacing(double radius);
    void PlaceSections();
    void RelaxTilts(double radius);
    void MakePoints(double radius);
    void MakeCrackPoints(XSection& section, double radius, const List<double>& fractions);
    void MakeNotchPoints(XSection& section);
    Trivex DirectionAt(const Sector& sector, double g) const;
    XSection MakeSection(const Sector& sector, double g, const Trivex& planeNormal, double arcPosition) const;
    Trivex SearchTilt(const XSection& c, const XSection& b, double stepAlpha, double stepBeta, double sign,
                      double radius) const;
    double Clearance(const XSection& c, const XSection& b, double alpha, double beta, double sign,
                     double radius) const;
    /// The notch cross-section mesh's node lists ring by ring, inner ring first.
    List<List<int>> NotchRings() const;
    Trivex MapNotchNode(const XSection& section, const Trivex& tilt, int node) const;
    int AddPoint(const Trivex& point);
    List<List<int>> Quads(List<int> XSection::*ids) const;
};

} // namespace ZTools
