#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/XYPolyFit.h"
#include "growth/Basis.h"
#include "growth/FrontFitParams.h"
#include "mesher/FrontGeomSegment.h"

#include <cstdint>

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
    /// The end handling of the moving-polynomial fit at one end of an open front.
    void ExtrapolateMovingEnd(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                              List<double>& extWork, List<Basis>& bases, const List<double>& angles, int end,
                              double thr, double scale, double& used);
};

} // namespace ZTools
