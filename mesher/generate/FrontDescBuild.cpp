/*
 * Builds a crack front from a solid model: one segment per model edge in the vertex chains, with
 * the faces around it, its front curve and its extension direction. The constructor runs
 * AddSegment for the edges, rotates a closed front to its new start and then assigns parameters
 * and radii. AddSegment picks a start face, lets AddSurfaces walk around the edge from there, and
 * derives the extension direction from the in-face curves collected on the way. The sign of a face
 * or edge id carries its orientation, so lookups of records use the absolute value.
 * SmoothDirections is a separate step that the constructor does not run.
 */
#include "mesher/generate/FrontDesc.h"

#include "mesher/frontend/MesherStreams.h"
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::FrontGeomSegment;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Face flag that marks the faces a flagged front takes its direction from.
constexpr int kFlaggedFace = 2;
// Region value of a face entry whose face has no record.
constexpr int kNoFaceRecord = -1000;
// Steps of the walk around a front edge.
constexpr int kMaxWalkSteps = 50;

// Inverse of the Vandermonde matrix of the in-face sample parameters.
constexpr double kSampleFit[4][4] = {
    {1.836914, -1.502932, 0.87012, -0.204102},
    {-9.951166, 19.072293, -12.041047, 2.919921},
    {16.699208, -43.066478, 36.035233, -9.667963},
    {-8.789057, 26.367237, -26.367237, 8.789057},
};

// Takes a signed face id; a face without a record counts as not flagged.
bool HasFlaggedRecord(const SolidModel& model, int face)
{
    const SolidModel::FaceData* record = model.faces.Find(std::abs(face));
    return record && (record->flags & kFlaggedFace) != 0;
}

// The curve through four vectors taken at 0, 1/3, 2/3 and 1.
CubicBezCurve CurveThroughThirds(const Trivex (&values)[4])
{
    return CubicBezCurve(values[0], values[1], values[2], values[3], true);
}

// The negated in-face curve of an entry, sampled at the thirds.
void NegatedInFace(const FrontDesc::SurfData& entry, Trivex (&out)[4])
{
    for (int k = 0; k < 4; ++k)
        out[k] = -entry.inFace.Evaluate(k / 3.0);
}

// The first face around the edge whose regions show where the crack opens: a
// face without a record, one with the same region on both sides, the only
// face, or one without a region ahead that runs against the front edge.
bool StartFaceByRegions(const SolidModel& model, const List<int>& faces, bool forward, int& start, int& regionB)
{
    // The order of the tests matters. A lone face with regions (-1, 3) must give -1, and the
    // direction test after it could return 3 instead. When no face matches, start and regionB keep
    // the caller's values.
    const int m = faces.Count();
    for (int f : faces) {
        const SolidModel::FaceData* face = model.faces.Find(std::abs(f));
        if (!face)
            regionB = kNoFaceRecord;
        else if (face->region0 == face->region1)
            regionB = face->region0;
        else if (face->region0 == -1 && m == 1)
            regionB = -1;
        else if (face->region0 == -1 && (forward ? f < 0 : f > 0))
            regionB = face->region1;
        else
            continue;
        start = f;
        return true;
    }
    return false;
}

// The segment's front curve read off the first face that has a boundary curve
// along the edge; false when none has.
bool FrontCurveFromFaces(const SolidModel& model, const List<int>& faces, int vA, int vB, bool forward,
                         CubicBezCurve& curve)
{
    for (int f : faces) {
        // A face that runs against the front has its side curve looked up from vB to vA, and s
        // then falls from 1 to 0, so the points still come out from vA to vB: for k = 1, s is 2/3.
        const bool along = (f > 0) == forward;
        const ZTools::BSpline3D* side = along ? model.FaceSideCurve(f, vA, vB) : model.FaceSideCurve(f, vB, vA);
        const TrimmedFace* geometry = model.faceGeometry.Find(std::abs(f));
        if (!side || !geometry)
            continue;
        Trivex points[4];
        for (int k = 0; k < 4; ++k) {
            const double s = along ? k / 3.0 : 1.0 - k / 3.0;
            // The side curve lives in the parameter plane of the face; the surface turns its (u,
            // v) into a point in space.
            const Trivex uv = side->Evaluate(s);
            points[k] = geometry->surface.Evaluate(uv.x, uv.y);
        }
        curve = CurveThroughThirds(points);
        return true;
    }
    return false;
}

// The straight front curve between the two vertices.
CubicBezCurve ChordCurve(const SolidModel& model, int vA, int vB)
{
    const SolidModel::VertexData* a = model.vertices.Find(vA);
    const SolidModel::VertexData* b = model.vertices.Find(vB);
    const Trivex pa = a ? a->position : Trivex();
    const Trivex pb = b ? b->position : Trivex();
    // The inner points sit at the exact thirds, which gives the line a constant derivative.
    // Unevenly spaced points would have a second derivative and fail IsStraightSegment.
    const Trivex points[4] = {pa, pa + (pb - pa) / 3.0, pa + 2.0 * (pb - pa) / 3.0, pb};
    return CurveThroughThirds(points);
}

// Straight enough for the direction smoothing: the second derivative at 0.333 is
// negligible against the squared first derivative.
bool IsStraightSegment(const CubicBezCurve& curve)
{
    const Trivex* p = curve.controlPoints;
    // These are the weights of the second derivative of a cubic Bezier curve at u = 0.333: 6(1 -
    // u) = 4.002 for the first control point and 6u = 1.998 for the last. They add up to 0, so the
    // position of the curve in space has no effect.
    const Trivex second = 4.002 * p[0] - 6.006 * p[1] + 0.006 * p[2] + 1.998 * p[3];
    return second.Length() < curve.Tangent(0.333).LengthSquared() * 1e-5;
}

// In-face values of every entry of a segment at local u.
List<Trivex> InFaceValues(const FrontDesc::SegData& seg, double u)
{
    List<Trivex> values(seg.surfs.Count());
    for (const FrontDesc::SurfData& entry : seg.surfs)
        values.Append(entry.inFace.Evaluate(u));
    return values;
}

} // namespace

FrontDesc::FrontDesc(double radius, bool closedFront, const List<List<int>>& chains,
                     const List<List<FrontGeomSegment>>* geometry, SolidModel& model, bool flaggedFaces)
    : closed(closedFront), useFlaggedFaces(flaggedFaces), hasGeometry(geometry != nullptr)
{
    for (int i = 0; i < chains.Count(); ++i) {
        const List<int>& chain = chains[i];
        for (int j = 0; j + 1 < chain.Count(); ++j) {
            const int edge = model.FindEdgeId(chain[j], chain[j + 1]);
            // A pair of consecutive vertices that is not a model edge leaves no segment, so
            // segment indices need not match chain positions. Given geometry is therefore read by
            // chain position i, j.
            if (edge < 0 || !model.edges.Contains(edge))
                continue;
            const FrontGeomSegment* given = geometry ? &(*geometry)[i][j] : nullptr;
            AddSegment(chain[j], chain[j + 1], given, model);
        }
    }
    // The rotation comes before the parameters, because these are counted from segment 0 in its
    // final place.
    if (closed)
        RotateToRegionStart();
    SetParameters(radius);
}

void FrontDesc::RotateToRegionStart()
{
    const int n = segs.Count();
    if (n < 2)
        return;
    // Segments whose start face has a negative second region form the runs looked for below. The
    // front will start in the middle of one such run.
    const auto regionAt = [this](int k) { return segs[k].surfs[0].regionSecond; };
    int s = 0;
    if (regionAt(0) >= 0) {
        int k = 1;
        while (k < n && regionAt(k) >= 0)
            ++k;
        if (k == n)
            return;
        int e = k;
        while (e + 1 < n && regionAt(e + 1) < 0)
            ++e;
        // s is the sum of the run's first and last index, twice its middle, so that a middle
        // between two segments is not lost. For a run from 2 to 4 in six segments, s = 6, the new
        // start is segment 3 and paramOffset is 0.5.
        s = k + e;
    } else {
        int f = 0;
        while (f + 1 < n && regionAt(f + 1) < 0)
            ++f;
        if (f == n - 1)
            return;  // every start face lacks a region
        // Segment 0 lies inside a run that may reach back across the old start: f is its last
        // index and g its first one before the wrap, or n if it does not wrap. With six segments
        // and a run over 4, 5 and 0, f = 0 and g = 4, so s = 10 and the new start is segment 5.
        int g = n;
        while (g > 0 && regionAt(g - 1) < 0)
            --g;
        s = n + g + f;
    }
    const int c = (s / 2) % n;
    // The offset counts segments as equal parts of the front, whatever their lengths. It is set
    // even when the start segment stays the same, since s = 1 still means half a segment.
    paramOffset = std::fmod(static_cast<double>(s) / (2.0 * n), 1.0);
    if (c == 0)
        return;
    // The list is refilled from its own entries, so they have to be copied before Clear.
    const List<SegData> old = segs;
    segs.Clear();
    for (int i = 0; i < n; ++i)
        segs.Append(old[(c + i) % n]);
}

void FrontDesc::SetParameters(double radius)
{
    // The total has to be known before the first division, hence two passes. Both use the same
    // sampling, so the running sum ends at the total. One segment's endParam and the next one's
    // startParam come from the same value, which leaves no gap between ranges.
    totalLength = 0.0;
    for (const SegData& seg : segs)
        totalLength += CurveLength(seg.geom.curve, 100);
    double running = 0.0;
    for (SegData& seg : segs) {
        seg.startParam = running / totalLength;
        running += CurveLength(seg.geom.curve, 100);
        seg.endParam = running / totalLength;
        seg.radiusStart = seg.radiusEnd = radius;
    }
    if (segs.Count() > 0)
        segs[-1].endParam = 1.0;
}

void FrontDesc::AddSegment(int vA, int vB, const FrontGeomSegment* geometry, SolidModel& model)
{
    // The segment is appended before it is filled, because AddSurfaces works on the last segment
    // of the list.
    segs.AppendDefault();
    segs[-1].startVertex = vA;
    segs[-1].endVertex = vB;

    const int edge = model.FindEdgeId(vA, vB);
    const SolidModel::EdgeData* record = edge < 0 ? nullptr : model.edges.Find(edge);
    // The model stores an edge in one direction. If the front runs the other way, the edge id is
    // negated and the walk around the edge turns the other way too.
    const bool forward = record ? record->vertex0 == vA : true;
    const int signedEdge = forward ? edge : -edge;
    const List<int> faces = record ? model.EdgeFaces(edge) : List<int>();
    const int m = faces.Count();

    // Start face: first by its regions, then by the face flag.
    int start = 0;
    int regionA = -1;
    int regionB = -1;
    bool secondPass = false;
    // If neither the regions nor the flag yield a face, start stays 0 and AddSurfaces makes a
    // single entry without a walk.
    if (!StartFaceByRegions(model, faces, forward, start, regionB)) {
        secondPass = true;
        for (int f : faces) {
            if (!HasFlaggedRecord(model, f))
                continue;
            const SolidModel::FaceData& face = model.faces.Get(std::abs(f));
            start = f;
            regionA = face.region0;
            regionB = face.region1;
            break;
        }
    }
    AddSurfaces(vA, vB, start, m, regionA, regionB, signedEdge, forward, secondPass, model);

    SegData& seg = segs[-1];
    // Given geometry replaces both the front curve and the extension direction; the face entries
    // above are built in either case.
    if (geometry) {
        seg.geom = *geometry;
        return;
    }
    // An edge that no face gives a boundary curve for still gets a usable front: its chord.
    if (!FrontCurveFromFaces(model, faces, vA, vB, forward, seg.geom.curve))
        seg.geom.curve = ChordCurve(model, vA, vB);

    Trivex directions[4];
    // The extension direction points away from the crack: opposite to the start face when that
    // face stands alone or was found by its flag, otherwise away from the opening between the
    // first and last faces. The front curve must be set by now, as BisectorDirections turns about
    // its tangent.
    if (seg.surfs.Count() == 1 || secondPass) {
        NegatedInFace(seg.surfs[0], directions);
    } else if (!useFlaggedFaces) {
        BisectorDirections(segs.Count() - 1, directions);
    } else {
        for (const SurfData& entry : seg.surfs) {
            if (HasFlaggedRecord(model, entry.face)) {
                NegatedInFace(entry, directions);
                break;
            }
        }
    }
    seg.geom.localX = CurveThroughThirds(directions);
}

void FrontDesc::AddSurfaces(int vA, int vB, int s, int faceCount, int regionA, int regionB, int signedEdge,
                            bool forward, bool secondPass, SolidModel& model)
{
    List<SurfData>& surfs = segs[-1].surfs;
    SurfData first;
    first.face = s;
    // The kind records how the start face was chosen. AxesAt blends neighbouring frames only where
    // these kinds are equal, and SmoothDirections uses kind 0 to choose the negated start face
    // over the bisector.
    if (useFlaggedFaces) {
        first.kind = 2;
    } else if (secondPass) {
        first.kind = 0;
    } else if (regionA == regionB || faceCount == 1) {
        first.kind = 0;
        regionA = -1;
    } else {
        first.kind = 1;
    }
    first.inFace = FaceDirectionCurve(s, vA, vB, forward, model);
    first.regionFirst = regionA;
    first.regionSecond = regionB;
    surfs.Append(first);

    // Without a start face on the edge there is nothing to walk around.
    if (s == 0 || signedEdge == 0)
        return;
    const int edge = std::abs(signedEdge);
    int current = s;
    // The walk ends on coming back to the start face or on finding no neighbours. The step limit
    // ends it when the neighbours form a loop that never returns to s.
    for (int step = 0; step < kMaxWalkSteps; ++step) {
        int before = 0;
        int after = 0;
        // The edge is passed with the sign of the current face, so before and after are relative
        // to that face's own orientation.
        model.FaceNeighboursAtEdge(current, current > 0 ? edge : -edge, before, after, false);
        if (before == 0 && after == 0)
            return;
        const int next = forward ? after : before;
        if (next == s)
            return;
        SurfData entry;
        entry.face = next;
        entry.inFace = FaceDirectionCurve(next, vA, vB, forward, model);
        const SolidModel::FaceData* face = model.faces.Find(std::abs(next));
        const int a = face ? face->region0 : kNoFaceRecord;
        const int b = face ? face->region1 : kNoFaceRecord;
        // Faces with regions -1 and -2, or -2 on both sides, are reported and keep the default
        // regions of -1. They still get an entry, and the walk goes on.
        const bool mixedSpecial = (a == -1 && b == -2) || (a == -2 && b == -1);
        if (mixedSpecial || (a == -2 && b == -2)) {
            entry.kind = mixedSpecial ? 1 : 0;
            MesherStream(MessageStream) << "assigning region problem in CrackFrontDesc::AddSurfaces" << '\n';
        } else {
            entry.kind = 3;
            const bool alongFace = forward == (next > 0);
            // A face that runs against the front has its two regions swapped. For a forward edge,
            // face -4 with region0 = 2 and region1 = 5 is stored as first 5, second 2.
            entry.regionFirst = alongFace ? a : b;
            entry.regionSecond = alongFace ? b : a;
        }
        surfs.Append(entry);
        current = next;
    }
}

CubicBezCurve FrontDesc::FaceDirectionCurve(int face, int vA, int vB, bool forward, const SolidModel& model)
{
    if (!model.faces.Contains(std::abs(face)))
        return CubicBezCurve();
    static constexpr double kSamples[4] = {0.1, 0.366667, 0.633333, 0.9};
    const bool along = (face > 0) == forward;
    Trivex w[4];
    for (int i = 0; i < 4; ++i) {
        // The sample parameters are symmetric about 0.5, so reading them backwards from vB meets
        // the same places on the edge: 0.9 from vB is 0.1 from vA. w thus runs from vA to vB in
        // both cases.
        w[i] = along ? model.FaceSideFrame(std::abs(face), vA, vB, kSamples[i]).second
                     : model.FaceSideFrame(std::abs(face), vB, vA, kSamples[3 - i]).second;
    }
    // c holds the coefficients of the cubic c0 + c1 u + c2 u^2 + c3 u^3 through the four samples.
    // The samples stop at 0.1 and 0.9, so the values at the two vertices are extrapolated.
    // Evaluating at the thirds gives the form CurveThroughThirds needs.
    Trivex c[4];
    for (int k = 0; k < 4; ++k)
        c[k] = kSampleFit[k][0] * w[0] + kSampleFit[k][1] * w[1] + kSampleFit[k][2] * w[2] + kSampleFit[k][3] * w[3];
    const Trivex values[4] = {
        c[0],
        c[0] + c[1] / 3.0 + c[2] / 9.0 + c[3] / 27.0,
        c[0] + 2.0 * c[1] / 3.0 + 4.0 * c[2] / 9.0 + 8.0 * c[3] / 27.0,
        c[0] + c[1] + c[2] + c[3],
    };
    return CurveThroughThirds(values);
}

void FrontDesc::BisectorDirections(int seg, Trivex (&out)[4]) const
{
    const SegData& segment = segs[seg];
    for (int k = 0; k < 4; ++k) {
        const double u = k / 3.0;
        const Trivex dF = segment.surfs[0].inFace.Evaluate(u);
        const Trivex dL = segment.surfs[-1].inFace.Evaluate(u);
        // The in-face vectors are taken as unit length. The clamp matters because rounding can
        // push the product just past 1, where acos returns NaN.
        const double angle = std::acos(std::clamp(dF.Dot(dL), -1.0, 1.0));
        const Trivex axis = segment.geom.curve.Tangent(u).Normalized();
        const double x = axis.x, y = axis.y, z = axis.z;
        const double c = std::cos(angle / 2.0), s = std::sin(angle / 2.0), r = 1.0 - c;
        // This is the rotation matrix about the tangent, applied to the last face's direction with
        // half the angle. With the tangent along z, dF = (1, 0, 0) and dL = (0, -1, 0), it gives
        // (0.707, -0.707, 0), midway between the two, and the negation turns that into (-0.707,
        // 0.707, 0). The turn is always positive about the tangent, so it leads towards dF only
        // when dF lies on that side of dL.
        const Trivex rotated(
            (c + x * x * r) * dL.x + (x * y * r - z * s) * dL.y + (x * z * r + y * s) * dL.z,
            (x * y * r + z * s) * dL.x + (c + y * y * r) * dL.y + (y * z * r - x * s) * dL.z,
            (x * z * r - y * s) * dL.x + (y * z * r + x * s) * dL.y + (c + z * z * r) * dL.z);
        out[k] = -rotated;
    }
}

void FrontDesc::SmoothDirections(const List<int>& corners)
{
    const int n = segs.Count();
    int j = 0;
    List<Trivex> prevEnd;
    bool prevSmoothed = false;
    List<Trivex> firstStart;
    bool firstSmoothed = false;
    for (int i = 0; i < n; ++i) {
        // A corner whose following segment was curved (and so skipped) must not
        // hold the cursor back: later corners would be smoothed across.
        while (j < corners.Count() && corners[j] + 1 < i)
            ++j;
        SegData& seg = segs[i];
        // A curved segment keeps its directions. Clearing prevSmoothed makes the next segment
        // start from its own values instead of an outdated prevEnd.
        if (!IsStraightSegment(seg.geom.curve)) {
            prevSmoothed = false;
            continue;
        }
        const int m = seg.surfs.Count();

        List<Trivex> e;
        // Right after a corner the segment keeps its own start values. A corner of -1 matches i =
        // 0 and so keeps the closing joint of a closed front unsmoothed.
        if (j < corners.Count() && i == corners[j] + 1) {
            e = InFaceValues(seg, 0.0);
            ++j;
        } else if (i > 0) {
            e = prevSmoothed ? prevEnd : InFaceValues(seg, 0.0);
        } else if (closed) {
            // The last segment has not been changed yet, so the mean uses its original end values.
            // firstStart keeps the result for the last segment's end, which makes both sides of
            // the closing joint agree.
            const SegData& last = segs[n - 1];
            for (int k = 0; k < m; ++k) {
                Trivex sum = seg.surfs[k].inFace.Evaluate(0.0);
                if (k < last.surfs.Count())
                    sum += last.surfs[k].inFace.Evaluate(1.0);
                e.Append((0.5 * sum).Normalized());
            }
            firstStart = e;
            firstSmoothed = true;
        } else {
            e = InFaceValues(seg, 0.0);
        }

        List<Trivex> end;
        if (j < corners.Count() && i == corners[j]) {
            end = InFaceValues(seg, 1.0);
            prevSmoothed = false;
        } else if (i == n - 1) {
            end = firstSmoothed ? firstStart : InFaceValues(seg, 1.0);
        } else {
            const SegData& next = segs[i + 1];
            const int shared = std::min(m, next.surfs.Count());
            for (int k = 0; k < shared; ++k) {
                const Trivex own = seg.surfs[k].inFace.Evaluate(1.0);
                // The next segment is still unchanged here, and it later takes this result as its
                // start through prevEnd. For (1, 0, 0) and (0, 1, 0) both sides get (0.707, 0.707,
                // 0).
                end.Append(m == next.surfs.Count() ? (0.5 * (own + next.surfs[k].inFace.Evaluate(0.0))).Normalized()
                                                   : own);
            }
            prevEnd = end;
            prevSmoothed = true;
        }

        // Entries without a value at both ends keep their old curve. The others run linearly from
        // start to end and are not normalised in between.
        const int blended = std::min(e.Count(), end.Count());
        for (int k = 0; k < blended; ++k) {
            const Trivex values[4] = {e[k], 0.666667 * e[k] + 0.333333 * end[k], 0.333333 * e[k] + 0.666667 * end[k],
                                      end[k]};
            seg.surfs[k].inFace = CurveThroughThirds(values);
        }

        if (hasGeometry || useFlaggedFaces)
            continue;
        Trivex directions[4];
        // The extension direction is derived again because it depends on the in-face curves just
        // replaced.
        if (isNotch || seg.surfs[0].kind != 0)
            BisectorDirections(i, directions);
        else
            NegatedInFace(seg.surfs[0], directions);
        seg.geom.localX = CurveThroughThirds(directions);
    }
}

} // namespace Msh3D
