#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/XYPolyFit.h"
#include "geometry/GeoSearchTree.h"
#include "growth/Basis.h"
#include "growth/step/FrontFitParams.h"
#include "mesher/frontend/FrontGeomSegment.h"

#include <cstdint>
#include <optional>

namespace ZTools {

class CrackGrowthData;
class GeoSearchTree;
class PolygonPlane;

/// The fronts of the flaw being grown, with everything the fitting of the new crack
/// fronts of one growth step needs: the current fronts (points, curved segments,
/// normals, lengths, closed flags), the old and new points of the newest crack step
/// with bases, extensions and kink angles, the fit's result store, the curve fits of
/// kink angle and extension, and the model surface for inside tests. Lives for one
/// fit or one preview; the current fronts are fixed at construction.
///
/// Lists "per front" hold one list per front. The lists of one growth front need not
/// have equal lengths: each receives an entry only for the points that carry its value.
class FlawFront {
public:
    /// Kinds of runs of points along a front.
    enum SegType : std::int32_t {
        EXTENDING = 0,   ///< extension above the threshold
        STALLED = 1,     ///< extension at or below the threshold
    };
    /// The result of the core's check of a fitted front.
    enum FitStatus : std::int32_t {
        FIT_OK = 0,
        ENDS_INSIDE_MODEL = 1,
        SPANS_SURFACE = 2,
        NEAR_SURFACE = 3,
        END_SPANS_SURFACE = 4,
        END_NEAR_SURFACE = 5,
        PARTLY_OUTSIDE = 6,
        EXCESSIVE_KINK = 7,
    };
    /// A run of points: its kind and its number of points.
    using Run = Pair<SegType, int>;
    /// Order statistics of a front's extensions.
    struct ExtensionStatistics {
        double secondSmallest = 0.0;
        double median = 0.0;
        double secondLargest = 0.0;
    };
    /// What CountLeadingStalled finds at the start of a window.
    struct StalledRun {
        int leading = 0;     ///< bad points before the first good one
        int following = 0;   ///< good points after them up to the next bad one
        List<int> indices;   ///< window indices of the leading bad points
    };

    // ---- current fronts ----
    List<List<Trivex>> frontPoints;              ///< points of the current fronts
    List<List<Trivex>> pointNormals;             ///< unit normal at each current point
    List<List<FrontGeomSegment>> frontSegments;  ///< curved segments, one fewer than points
    List<List<Trivex>> segmentNormals;           ///< unit normal of each segment
    List<bool> frontClosed;                      ///< first point equal to the last
    List<double> frontLengths;                   ///< length of each current front
    List<List<double>> pointSpacing;             ///< length of each segment
    // ---- the newest growth step ----
    List<int> matchedFront;                      ///< per growth front, its current front
    List<List<Trivex>> oldPoints;                ///< old front points
    List<List<Basis>> pointBases;                ///< local basis at each old point
    List<List<Trivex>> newPoints;                ///< grown front points
    List<List<double>> extensions;               ///< extension of each point
    // ---- the fit's result store ----
    List<List<Trivex>> fitOldPoints;             ///< old-front partners of the fitted points
    List<List<Trivex>> fitNewPoints;             ///< fitted new points
    List<List<double>> fitExtensions;            ///< extensions of the fitted points
    List<List<Basis>> fitBases;                  ///< bases of the fitted points
    // ---- curves along the growth fronts ----
    List<List<double>> pointPositions;           ///< normalised position along the front
    List<List<double>> kinkAngles;               ///< kink angle of each point, radians
    List<XYPolyFit> kinkFits;                    ///< per front, kink angle against position
    List<XYPolyFit> extensionFits;               ///< per front, extension against position
    std::int32_t curveSkipStart = 0;
    std::int32_t curveSkipEnd = 0;
    std::int32_t curveMaxOrder = 3;              ///< -1: no curve fits
    // ---- settings of the fit ----
    double surfaceTol = 1e-8;                    ///< tolerance of the surface tests
    GeoSearchTree* modelSurface = nullptr;       ///< not owned; none: every point is outside
    bool autoAdjust = true;                      ///< automatic fit adjustment allowed
    List<bool> noFitFlags;                       ///< per front: take the new points unfitted
    double sizeTol = 0.0;                        ///< model size measure; 0: the driver computes it
    double templateRadius = 0.0;                 ///< crack-front template radius
    bool partialNoticeGiven = false;             ///< the partial-extension notice was logged

    /// Copies the current fronts, sets them up and loads the newest crack step.
    FlawFront(const List<List<Trivex>>& points, const List<List<Trivex>>& normals,
              const List<List<FrontGeomSegment>>& segments, const CrackGrowthData& growthData);
    FlawFront(const FlawFront&) = delete;
    FlawFront& operator=(const FlawFront&) = delete;

    /// Sets the model surface of the inside tests (not owned; null for none).
    void SetModelSurface(GeoSearchTree* tree) { modelSurface = tree; }
    /// (Re)loads the old and new points of the newest crack step, the result store,
    /// `surfaceTol` and the curve fits; growth data without steps or fronts only clears.
    void LoadGrowthStep(const CrackGrowthData& growthData);
    /// The closest point of the current fronts: front is in (-1 searches all) and out;
    /// the segment, the distance and the foot on the segment's curve are out. Front -1
    /// comes back when there are no current points.
    void ClosestFrontPoint(const Trivex& point, int& front, int& segment, double& dist, Trivex& foot) const;

    // ---- extension and kink-angle curves ----
    /// Appends one kink-angle fit per growth front (nothing with `curveMaxOrder` -1).
    void FitKinkCurves();
    /// Appends one extension fit per growth front.
    void FitExtensionCurves();
    /// Stores new curve settings and refits both curves; equal settings change nothing.
    void SetCurveFitOptions(int skipStart, int skipEnd, int maxOrder);
    /// Plot data of a front's extension curve: the data points, the curve from -0.05 to
    /// 1.05, the order and correlation of the fit (left alone without curve fits).
    void ExtensionCurve(int front, List<UPair<double>>& points, List<UPair<double>>& curve, int& order,
                        double& correlation, int skipStart, int skipEnd, int maxOrder);
    /// The same for the kink angle.
    void KinkCurve(int front, List<UPair<double>>& points, List<UPair<double>>& curve, int& order,
                   double& correlation, int skipStart, int skipEnd, int maxOrder);
    /// The mean extension of a front that has extensions.
    double MeanExtension(int front) const;

    // ---- messages ----
    /// Logs a text through the UI-text catalogue at level WARNING.
    static void Warn(const char* text);
    /// Logs that the new front crosses its old front at an end (front counted from 1).
    static void LogEndIntersection(int front, int end);

    // ---- polyline clean-up ----
    /// Second smallest, median (element count/2) and second largest; needs two values.
    static ExtensionStatistics ExtensionStats(const List<double>& values);
    /// True unless the model surface reports the point outside at the tolerance.
    bool IsInsideOrNear(const Trivex& point, double tol) const;
    /// The model surface's class of the point (1 inside, 2 near, 3 outside; 3 without a surface).
    int PointClass(const Trivex& point, double tol) const;
    /// Keeps points first .. count - last - 1; false and unchanged when both counts are below 1.
    static bool DiscardEnds(List<Trivex>& points, int first, int last);
    /// oldPoint + extension (cos(angle) row 0 + sin(angle) row 1).
    static Trivex NewPointFromKink(double angle, const Basis& basis, const Trivex& oldPoint, double extension);
    /// Removes the points where the front doubles back (self-crossing loops first unless
    /// skipLoops) and the values at the same indices; returns the number removed.
    static int RemoveReversals(List<Trivex>& points, List<double>& values, bool skipLoops);
    /// Removes the points of loops where the front crosses itself; returns their number.
    static int RemoveSelfCrossings(List<Trivex>& points);
    /// The points in the plane's in-plane coordinates (third coordinate 0).
    static List<Trivex> InPlane(PolygonPlane& plane, const List<Trivex>& points);
    /// Crossing test of segments a-b and c-d lying in one plane.
    static bool SegmentsIntersect(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d);
    /// Re-spaces the five points of an end (0 first, 1 last) along a spline through them;
    /// only with more than five points.
    static void SmoothEnd(List<Trivex>& points, int end);
    /// Inserts the midpoint (and the mean value) into every segment longer than 1.95
    /// times the median segment.
    static void RefineLongSegments(List<Trivex>& points, List<double>& values);

    // ---- old-front matching and the result store ----
    /// One old-front partner per new point into oldOut; may drop a doubled end pair from
    /// both; stores the result and recomputes its extensions and bases with thr.
    void MatchOldPoints(int front, List<Trivex>& newPts, List<Trivex>& oldOut, double thr);
    /// Stores the three lists as the front's result; logs "Error during fitting" when
    /// their counts differ.
    void StoreFitResult(int front, const List<Trivex>& newPts, const List<Trivex>& oldPts, const List<double>& ext);
    /// Copies the front's stored result into the three working lists.
    void TakeFitResult(int front, List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork) const;
    /// The last four and the first four points of a closed front, in that order: the
    /// stretch across its closing point that the fits smooth on its own.
    static List<Trivex> ClosingJoint(const List<Trivex>& points);
    /// Closes the working lists of a closed front: each non-empty list repeats its first
    /// entry at the end.
    static void CloseFitLists(List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork);
    /// Rebuilds the stored extensions and bases of a front from its stored pairs.
    void RecomputeFitExtensions(int front, double thr);
    /// The basis at the current front point closest to the point.
    Basis LocalBasisAt(const Trivex& point) const;
    /// Whether newPt lies behind oldPt against the basis' growth direction (never with thr 0).
    static bool PointBehind(const Trivex& oldPt, const Trivex& newPt, const Basis& basis, double thr);

    // ---- crossings of new and old front ends ----
    /// 0 or 1 for the end at which the new front crosses its old front or the current
    /// front, -1 for none (closed fronts and short ends never cross).
    int FindEndIntersection(int front, const List<Trivex>& newPts, const List<Trivex>& oldPts, double tol) const;
    /// Whether the new window crosses the old or the current window, in their fitted plane.
    static bool FrontsCross(const List<Trivex>& newWin, const List<Trivex>& oldWin, const List<Trivex>& curWin);

    // ---- end extrapolation to the model surface ----
    /// Extrapolates the line through the window to the model surface from param (in and,
    /// in adjust mode, out) in steps; out is the end point. True: add out beyond the
    /// present end; false: replace the present end by out.
    bool ExtrapolateToSurface(const List<Trivex>& window, double& param, double step, Trivex& out, bool adjust);
    /// The start of the points over the first three; extrapOut is the amount used.
    /// Returns true when a point was inserted.
    bool ExtrapolateStart(List<Trivex>& points, const FitFrontParams::FitData& fitData, double& extrapOut,
                          bool adjust);
    /// The end over the last three points; returns true when a point was appended.
    bool ExtrapolateEnd(List<Trivex>& points, const FitFrontParams::FitData& fitData, double& extrapOut,
                        bool adjust);
    /// Extrapolates (with adjustment) and smooths the start, then the end, and stores the
    /// amounts used in the record.
    void ExtrapolateAndSmoothEnds(List<Trivex>& points, FitFrontParams::FitData& record);
    /// The first count points, or the last count in front order, into window.
    static void EndPoints(const List<Trivex>& points, bool fromEnd, int count, List<Trivex>& window);

    // ---- partial extension ----
    /// Appends the runs of stalled (at or below x) and extending values; a last value
    /// that changes kind belongs to no run.
    static void SplitExtensionRuns(const List<double>& values, double x, List<Run>& runs);
    /// Marks the front's record a partial fit with tolerance x (a moving polynomial).
    void SetPartialFit(FitParamList& fitParams, int front, double x) const;
    /// As SetPartialFit, also adjusting the end discards and the window from the runs.
    void AdjustPartialFit(FitParamList& fitParams, int front, double x) const;
    /// Clears the front's partial flag.
    static void ClearPartialFit(FitParamList& fitParams, int front);

    // ---- polynomial fits ----
    /// One polynomial of the record's order through the new points, reaching the model
    /// surface; false when it cannot be made or its ends cross the old front.
    bool FixedOrderPolyFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                           List<double>& extWork);
    /// 1.0 for a good fixed-order fit of the front's new points, -1.0 for a poor one.
    double FixedOrderFitQuality(int front, int order, int discardStart, int discardEnd);
    /// Three polynomial pieces blended at their joins; always true.
    bool MultiplePolyFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                         List<double>& extWork);
    /// Smooths the points in place by a sliding polynomial window (values thinned along).
    static void MovingPolyFit(List<Trivex>& points, List<double>& values, int order, int range, bool report);
    /// The moving-polynomial fit of one front with its repairs and end handling.
    bool MovingPolyFitFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                            List<double>& extWork, bool closed);
    /// Moves single stalled points to their neighbours' mean growth; halves odd end extensions.
    static void FillIsolatedStalled(List<Trivex>& newPts, const List<Trivex>& oldPts, List<double>& ext, double thr);
    /// Sets single growing points between stalled ones back onto the old front.
    static void ResetIsolatedGrowth(List<Trivex>& newPts, const List<Trivex>& oldPts, List<double>& ext, double thr);
    /// Evens out lone kink angles at the ends (and, for a partial fit, inside and near the
    /// template size), recomputing each changed point.
    void SmoothKinkAngles(List<double>& angles, const List<Basis>& bases, List<Trivex>& newPts,
                          const List<Trivex>& oldPts, const List<double>& ext, double thr, bool partial) const;
    /// The stalled or backward points at the start of a window.
    static StalledRun CountLeadingStalled(const List<Trivex>& newPts, const List<Trivex>& oldPts,
                                          const List<Basis>& bases, double scale, double thr,
                                          const List<double>& ext);
    /// Smooths the points where stalled and growing stretches meet.
    static void SmoothTransitions(List<Trivex>& newPts, const List<Trivex>& oldPts, List<double>& ext, double thr);

    // ---- spline, Hermite and unfitted paths ----
    /// Replaces n >= 3 points by the points at k / (n - 1) of a refined cubic B-spline
    /// through them; fewer points, or coincident neighbours, stay as they are.
    static void CubicSplineResample(List<Trivex>& points);
    /// The cubic spline fit of a front: trimmed, resampled, on an open front extrapolated
    /// over two-point end windows, on a closed front closed smoothly; false when two
    /// points or fewer are left.
    bool CubicSplineFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                        List<double>& extWork, bool closed);
    /// The Hermite cubic fit of a closed front in four pieces (points unchanged when it
    /// cannot be made), stored unmatched; always true.
    bool HermitianFit(int front, List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork);
    /// 1.0 for a good Hermite fit of the front; -1.0 when it cannot be made, 0 for a
    /// count mismatch, and the first negative advance when the fit moves a point behind
    /// its old position.
    double HermitianFitQuality(int front);
    /// The front's points as the kink-angle and extension curves gave them, trimmed and
    /// extrapolated; false with four points or fewer left, or when an end crosses the old front.
    bool KinkExtenFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                      List<double>& extWork);
    /// The unfitted path: the ends of a front of more than three points extrapolated,
    /// then matched to the old front; always true.
    bool NoFitFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                    List<double>& extWork);

    // ---- fitting driver ----
    /// Fits the new points of every front (one closed flag per front) into new fronts,
    /// with retries and fall-backs; the fitted new points, their old-front partners and
    /// extensions go to the outputs, one entry per front. Returns true when the fit
    /// failed (then nothing is output if a front has two extensions or fewer).
    bool FitFronts(FitParamList& fitParams, const List<bool>& closedFlags, List<List<Trivex>>& outNew,
                   List<List<Trivex>>& outOld, List<List<double>>& outExt, bool autoAdjustFit);
    /// The threshold below which a front's extension counts as small, from its
    /// statistics and the model size measure.
    static double SmallExtensionThreshold(const ExtensionStatistics& stats, double sizeTolerance);

    // ---- new front points from files or the user ----
    /// Takes old and new points per front and matches them to the current fronts; true.
    bool SetFronts(const List<List<Trivex>>& oldLists, const List<List<Trivex>>& newLists);
    /// Takes new points per front (no old points) and matches them; true.
    bool SetNewFronts(const List<List<Trivex>>& newLists);
    /// As SetFronts with the lists of the two maps in their iteration order; true.
    bool SetFrontsFromMaps(const Dict<int, List<Trivex>>& oldMap, const Dict<int, List<Trivex>>& newMap);
    /// As SetNewFronts with the lists of the map in its iteration order; true.
    bool SetNewFrontsFromMap(const Dict<int, List<Trivex>>& newMap);
    /// Derives feet, extensions, kink angles, bases and positions of the new points from
    /// the current fronts, fills the result store and refits the curves; true.
    bool MatchNewFronts();

    // ---- model-surface queries of the fit check ----
    /// The model surface's class of the point at the tolerance (outside without a surface).
    GeoSearchTree::PointType PointTypeOf(const Trivex& point, double tolerance) const;
    /// Per front, the outside points at each end less one (tolerance 2 x the front's
    /// template radius, else the previous front's, else 0.1), appended to counts.
    void EndsOutsideCounts(const List<List<Trivex>>& fronts, const List<double>& radii,
                           List<Pair<int, int>>& counts) const;
    /// Appends the class, distance and index of the points of a front closer to the
    /// model surface than twice the tolerance (without whole, the ends outside the model
    /// and points where the front runs into the surface are left out).
    void SurfaceProximity(const List<Trivex>& points, double tolerance, List<GeoSearchTree::PointType>& classes,
                          List<double>& distances, List<int>& indices, bool whole) const;
    /// Whether the classes go from inside to outside, and from outside back inside.
    static void ScanPointTypes(const List<GeoSearchTree::PointType>& classes, bool& wentOutside, bool& cameBack);
    /// The index of the smallest distance below the bound; unchanged when there is none.
    static void NearestSurfacePoint(const List<double>& distances, const List<int>& indices, double bound,
                                    int& index);
    /// The number of outside entries farther than the value.
    static int CountOutsideBeyond(const List<GeoSearchTree::PointType>& classes, const List<double>& distances,
                                  double value);
    /// The index of the farthest entry that is not inside; unchanged when there is none.
    static void FarthestNonInside(const List<GeoSearchTree::PointType>& classes, const List<double>& distances,
                                  const List<int>& indices, int& index);
    /// True when an end point, or a probe at the distance along its growth direction or
    /// normal, is not outside the model.
    bool EndProbesInside(const List<Trivex>& points, const List<Basis>& bases, double distance) const;
    /// True when neither end point is inside at the tolerance.
    bool EndsNotInside(const List<Trivex>& points, double tolerance) const;
    /// True when fewer interior points are inside the model than not.
    bool MostlyOutside(const List<Trivex>& points) const;

    // ---- fit corrections and planar kink check ----
    /// Scales every fitted extension (and the fitted point's advance) by the factor; the
    /// outputs receive the fitted points and extensions.
    void ScaleExtensions(double factor, List<List<Trivex>>& newOut, List<List<double>>& extOut);
    /// Moves the first and last fitted point of every front to the model surface; the
    /// output receives the fitted points.
    void ExtrapolateFitEnds(FitParamList& fitParams, List<List<Trivex>>& newOut);
    /// Projects the points of every front onto the plane of the current front of that index.
    void FlattenToFrontPlanes(List<List<Trivex>>& points) const;
    /// False, with a warning, at the first fitted point that kinks out of the plane of
    /// growth direction and normal of its old-front point by more than about one degree.
    bool CheckPlanarKinks() const;
    /// The feet of the front's fitted old points on its fitted new front; false when the
    /// old front is longer or an inner old point has no foot.
    bool ProjectOldOnNew(int front, List<Trivex>& feet) const;
    /// Rebuilds the fitted bases and extensions from the fitted pairs when the fitted
    /// old and new points hold the same number of fronts.
    void ResetFitBases();

private:
    void SetUpCurrentFronts();
    /// ClosestFrontPoint with the foot's parameter on its segment curve (0 without a segment).
    void ClosestFrontPlace(const Trivex& point, int& front, int& segment, double& dist, Trivex& foot,
                           double& t) const;
    void FitCurves(const List<List<double>>& values, List<XYPolyFit>& fits) const;
    void CurvePlot(int front, const List<List<double>>& values, const List<XYPolyFit>& fits,
                   List<UPair<double>>& points, List<UPair<double>>& curve, int& order, double& correlation,
                   int skipStart, int skipEnd, int maxOrder);
    /// ExtrapolateStart (end 0) or ExtrapolateEnd (end 1).
    bool ExtrapolateOneEnd(List<Trivex>& points, const FitFrontParams::FitData& fitData, double& extrapOut,
                           bool adjust, int end);
    /// Where the grown front meets the model surface at one end (0 first, 1 last) of the
    /// new points: the place where the old front leaves the model beyond them, moved along
    /// its growth direction by the extension the end's points lead to; none when the old
    /// front does not leave the model within three point spacings.
    struct GrownEnd {
        Trivex point;     ///< where the grown front meets the surface
        Trivex outward;   ///< unit tangent of the old front where it leaves the model
    };
    std::optional<GrownEnd> GrownFrontEnd(int front, const List<Trivex>& newWork, int end) const;
    /// The end handling of the moving-polynomial fit at one end of an open front.
    void ExtrapolateMovingEnd(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                              List<double>& extWork, List<Basis>& bases, const List<double>& angles, int end,
                              double thr, double scale, double& used);
    // The driver's steps for one front: each fills the three working lists and
    // returns false when the front could not be fitted.
    bool FitFront(int front, FitParamList& fitParams, bool closed, const ExtensionStatistics& stats, double threshold,
                  List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork);
    bool FitClosedFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                        List<double>& extWork);
    bool FitOpenFront(int front, FitParamList& fitParams, bool partial, double threshold, List<Trivex>& newWork,
                      List<Trivex>& oldWork, List<double>& extWork);
    bool FixedOrderFront(int front, FitParamList& fitParams, bool partial, double threshold, List<Trivex>& newWork,
                         List<Trivex>& oldWork, List<double>& extWork);
    bool MultiplePolyFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                           List<double>& extWork);
    bool MovingPolyFront(int front, FitParamList& fitParams, bool partial, double threshold, List<Trivex>& newWork,
                         List<Trivex>& oldWork, List<double>& extWork);
};

} // namespace ZTools
