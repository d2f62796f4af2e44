/*
 * Finds where a front must be cut into separate stretches, which way the cutting planes face
 * there, and how many cross-sections each stretch needs. FindSegmentEnds classifies the joints by
 * the body surface on either side and by the bend in the tangent, and SegmentEndDirections turns
 * that list into plane normals and shared kink points. RegionSplit shares the angular steps among
 * the faces around the front. SectionCount sizes the sweep from element size and turning, while
 * InsideParam marches along the front to find where the template ring lies deep enough in the
 * body. Surfaces are identified by face group key, with -1 for none.
 */
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include "geometry/GeoSearchTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

constexpr double kEndsPi = std::numbers::pi;
// Joints whose tangents meet below this cosine are always kinks.
constexpr double kKinkCosine = 0.79;
// Between kKinkCosine and this cosine a joint is a kink only for a wide template.
constexpr double kMildKinkCosine = 0.9;
// Faces of the symmetry plane carry this face flag.
constexpr int kSymmetryFaceFlag = 2;
// A face whose normal is this close to the symmetry normal lies in the symmetry plane.
constexpr double kSymmetryCosine = 0.98;
/// The most a curved front may turn between two cross-sections of a crack
/// template: an element layer that turns further lays the ring integrals of
/// its front points far out of the front's normal plane.
constexpr double kMaxSectionTurn = kEndsPi / 8.0;
/// Tangent samples along a stretch of front for its turn.
constexpr int kTurnSamples = 64;

Template3D::SegmentEnd MakeEnd(int index, double param, Template3D::SType type, int before, int after)
{
    Template3D::SegmentEnd end;
    end.index = index;
    end.param = param;
    end.type = type;
    end.surfaceBefore = before;
    end.surfaceAfter = after;
    return end;
}

Template3D::SType FrontEndType(int surface)
{
    return surface < 0 ? Template3D::FrontEndOffSurface : Template3D::FrontEndOnSurface;
}

// Unit normal of a signed face's patch at its first corner; zero without geometry.
Trivex FaceCornerNormal(const SolidModel& body, int face)
{
    const TrimmedFace* geometry = body.faceGeometry.Find(std::abs(face));
    if (!geometry)
        return {};
    const Trivex normal = geometry->surface.Normal(0.0, 1.0).Normalized();
    return face < 0 ? -normal : normal;
}

// The mean of the normals, each turned towards the first, with the first
// counted twice as the direction of a surface end; zero when there are none.
Trivex MeanNormal(const List<Trivex>& normals)
{
    if (normals.Count() == 0)
        return {};
    const Trivex first = normals[0];
    Trivex sum = first;
    for (const Trivex& n : normals)
        sum += n.Dot(first) < 0.0 ? -n : n;
    return (sum / static_cast<double>(normals.Count())).Normalized();
}

} // namespace

// Identifies a segment's surface by the group holding its first listed face; the other faces are
// not consulted. Signs are dropped on both sides because a face may be listed in either
// orientation. A missing body, an index out of range or a segment without faces gives -1.
int Template3D::SegmentSurface(int segment) const
{
    if (!body || segment < 0 || segment >= front->segs.Count() || front->segs[segment].surfs.Count() == 0)
        return -1;
    const int face = std::abs(front->segs[segment].surfs[0].face);
    for (const auto entry : body->faceGroups) {
        for (int member : entry.value.faces) {
            if (std::abs(member) != face)
                continue;
            // A stretch of front beyond the body's surface, on crack faces
            // with no region on either side, lies on no surface of the body:
            // the template leaves the body there.
            const SolidModel::FaceData* data = body->faces.Find(face);
            if (data && data->region0 == SolidModel::NoRegion && data->region1 == SolidModel::NoRegion)
                return -1;
            return entry.key;
        }
    }
    return -1;
}

// Solves w * (1 + q + ... + q^(n-1)) = radius for the innermost width w. Radius 7 with ratio 2 and
// 3 rings gives 7 * 1 / 7 = 1, so the rings are 1, 2 and 4 wide. Ratio 1 needs its own case
// because the formula becomes 0 / 0. The ring count must be positive.
double Template3D::FirstRingWidth(double radius) const
{
    const double q = params.ProgRatio;
    const int n = params.NumRings;
    if (q == 1.0)
        return radius / n;
    return radius * (q - 1.0) / (std::pow(q, n) - 1.0);
}

// Lists the ends in order along the front, starting at parameter 0. Reads closedFront as set by
// the caller and may clear it at the end. The kinks list holds the index of the segment before
// each kink.
void Template3D::FindSegmentEnds(List<SegmentEnd>& ends, List<int>& kinks)
{
    ends.Clear();
    kinks.Clear();
    const List<FrontDesc::SegData>& segs = front->segs;
    const int n = segs.Count();
    int a = SegmentSurface(0);
    ends.Append(MakeEnd(0, 0.0, FrontEndType(a), a, a));

    bool kinkedClosure = false;
    // The closing joint lies between the last and first segments, so the loop over inner joints
    // never sees it and it is tested here. Only the sharp limit applies, and -1 stands for the
    // segment before the first.
    if (closedFront && ends[0].type == FrontEndOnSurface) {
        const Trivex endTangent = segs[n - 1].geom.curve.Tangent(1.0).Normalized();
        const Trivex startTangent = segs[0].geom.curve.Tangent(0.0).Normalized();
        if (endTangent.Dot(startTangent) < kKinkCosine) {
            ends[0] = MakeEnd(0, 0.0, Kink, a, a);
            kinks.Append(-1);
            kinkedClosure = true;
        }
    }

    for (int i = 0; i + 1 < n; ++i) {
        const int next = i + 1;
        const int b = SegmentSurface(next);
        // A change of surface takes precedence over a bend, so a joint gets at most one end. Bends
        // off any surface produce none.
        if (a != b) {
            const SType type = a == -1 ? EntersSurface : (b == -1 ? LeavesSurface : ChangesSurface);
            ends.Append(MakeEnd(next, segs[next].startParam, type, a, b));
        } else if (a >= 0) {
            // The tangent of pi/2 - acos(u) is u / sqrt(1 - u * u). At u = 0.85 it is about 1.61,
            // so the joint becomes a kink when the radius exceeds 1.61 first-ring widths: true for
            // radius 7 and width 1, false for a single ring, whose width is the radius.
            const double u = segs[i].geom.curve.Tangent(1.0).Normalized().Dot(
                segs[next].geom.curve.Tangent(0.0).Normalized());
            const double radius = segs[next].radiusStart;
            const bool sharp = u < kKinkCosine;
            const bool wideForBend = !sharp && u < kMildKinkCosine &&
                radius > FirstRingWidth(radius) * std::tan(kEndsPi / 2.0 - std::acos(u));
            if (sharp || wideForBend) {
                ends.Append(MakeEnd(next, segs[next].startParam, Kink, a, a));
                kinks.Append(i);
            }
        }
        a = b;
    }

    const int c = SegmentSurface(n - 1);
    if (!closedFront || kinkedClosure) {
        // The final end is kept even when a passage or kink starts the last
        // segment: without it the last segment would have no end to close it.
        if (ends[-1].param != 1.0)
            ends.Append(MakeEnd(n - 1, 1.0, FrontEndType(c), c, c));
        // A kinked closure is recorded at both ends of the parameter range. A closed front of four
        // segments with no other kink gives kinks {-1, 3} and Kink ends at indices 0 and 4.
        // Returning here leaves closedFront set.
        if (kinkedClosure) {
            kinks.Append(n - 1);
            ends[-1] = MakeEnd(n, 1.0, Kink, a, a);
            return;
        }
    } else {
        ends.Append(MakeEnd(n, 1.0, FrontEndType(c), c, c));
    }
    // A closed front stays closed for the template only if it starts and finishes on a surface at
    // the seam; otherwise it is handled as an open one.
    closedFront = front->closed && ends[0].index == 0 && ends[0].type == FrontEndOnSurface &&
        ends[-1].index == n && ends[-1].type == FrontEndOnSurface;
}

// Appends one direction and one point list per end, so both outputs stay index-aligned with ends;
// the point list is filled only for kinks. A zero direction means that no cutting plane was
// determined, as at ends off the surface.
void Template3D::SegmentEndDirections(const List<SegmentEnd>& ends, bool fullCircle, List<Trivex>& directions,
                                      List<List<Trivex>>& kinkPoints)
{
    const int segmentCount = front->segs.Count();
    for (const SegmentEnd& end : ends) {
        kinkPoints.AppendDefault();
        Trivex direction;
        if ((end.type & InSurfaceBit) != 0 && body) {
            // A closing end may carry index n, one past the last segment, hence the clamp.
            const int segment = std::min(end.index, segmentCount - 1);
            const SolidModel::FaceGroupData* surface = body->faceGroups.Find(SegmentSurface(segment));
            List<int> surfaceFaces;
            if (surface)
                surfaceFaces = surface->faces;
            List<Trivex> symmetryNormals;
            for (int face : surfaceFaces) {
                const SolidModel::FaceData* record = body->faces.Find(std::abs(face));
                if (record && (record->flags & kSymmetryFaceFlag) != 0)
                    symmetryNormals.Append(FaceCornerNormal(*body, face));
            }
            // Writes the member symmetryNormal, which the face selection below reads, so this must
            // come first. It is recomputed at each such end and becomes zero when no face is
            // flagged.
            if (halfTemplate) {
                Trivex sum;
                for (const Trivex& n : symmetryNormals)
                    sum += n;
                symmetryNormal = symmetryNormals.Count() == 0 ? Trivex()
                                                              : (sum / symmetryNormals.Count()).Normalized();
            }
            List<Trivex> selected;
            for (int face : surfaceFaces) {
                const SolidModel::FaceData* record = body->faces.Find(std::abs(face));
                if (record && (record->flags & kSymmetryFaceFlag) != 0)
                    continue;
                // Symmetry faces have already been skipped. At a surface change a full template
                // keeps faces with different regions on their two sides; at other ends only faces
                // open to no region on one side count. A half template also drops faces nearly
                // parallel to the symmetry plane.
                const Trivex normal = FaceCornerNormal(*body, face);
                bool keep = false;
                if (end.type == ChangesSurface) {
                    keep = halfTemplate ? normal.Dot(symmetryNormal) <= kSymmetryCosine
                                        : record && record->region0 != record->region1;
                } else {
                    keep = !record || record->region0 < 0 || record->region1 < 0;
                    if (keep && halfTemplate)
                        keep = std::fabs(normal.Dot(symmetryNormal)) <= kSymmetryCosine;
                }
                if (keep)
                    selected.Append(normal);
            }
            direction = MeanNormal(selected);
            // Face normals may point either way, so the result is turned to run along the front.
            if (direction.Dot(front->Tangent(end.param, 0)) < 0.0)
                direction = -direction;
        } else if (end.type == Kink) {
            // At the closing joint index n stands for the start of segment 0. The arguments 1 and
            // 2 below select the two sides of the joint.
            const double k = front->segs[end.index == segmentCount ? 0 : end.index].startParam;
            const Trivex a1 = front->Binormal(k, 1).Normalized();
            const Trivex a2 = front->Binormal(k, 2).Normalized();
            const Trivex meanTangent = 0.5 * (front->Tangent(k, 1) + front->Tangent(k, 2));
            // Above 0.8, about 37 degrees, the binormals nearly agree and the front bends within
            // its own plane, so the mean tangent serves. Otherwise the plane is built to contain
            // the mean binormal and the line to the edge offset point. The direction is not
            // normalised in either case.
            if (a1.Dot(a2) > 0.8) {
                direction = meanTangent;
            } else {
                const Trivex m = (0.5 * (a1 + a2)).Normalized();
                const Trivex p = front->Point(k);
                const Trivex l = body ? (front->EdgeOffsetPoint(k, *body) - p).Normalized() : Trivex();
                direction = l.Cross(m);
                if (direction.Dot(meanTangent) < 0.0)
                    direction = -direction;
            }
            // Both stretches are projected into the common plane and averaged, so that they meet
            // in the same ring points instead of overlapping or gaping at the kink.
            for (const auto& angle : GetAngles(k, 3, fullCircle)) {
                const Trivex before = front->RingPointInPlane(k, 1, direction, angle.first);
                const Trivex after = front->RingPointInPlane(k, 2, direction, angle.first);
                kinkPoints[-1].Append(0.5 * (before + after));
            }
        } else if (end.type != FrontEndOffSurface) {
            direction = front->Tangent(end.param, 0);
        }
        directions.Append(direction);
    }
}

// Computes how many angular steps fall before each intermediate face, as a mean over the front
// weighted by segment length. The last sector is not stored; RegionIds fills it with the remaining
// steps. If no segment has an intermediate face, both lists stay empty.
void Template3D::RegionSplit()
{
    regionCircCounts.Clear();
    regionCircOffsets.Clear();
    List<double> acc;
    double total = 0.0;
    const int c = params.NumCirc;
    for (int i = 0; i < front->segs.Count(); ++i) {
        const FrontDesc::SegData& seg = front->segs[i];
        const int k = seg.surfs.Count();
        if (!((wrapsAround && k > 1) || k > 2))
            continue;
        // A wrapped section has no second bounding face, so only entry 0 is excluded; otherwise
        // the first and last faces are the limits. The first segment that qualifies fixes how many
        // sectors are accumulated.
        const int intermediate = wrapsAround ? k - 1 : k - 2;
        if (acc.Count() == 0) {
            for (int j = 0; j < intermediate; ++j)
                acc.Append(0.0);
        }
        const double d = 0.5 * (seg.startParam + seg.endParam);
        const std::array<double, 9> rows = front->FrameRows(d, 0);
        const Trivex x(rows[0], rows[1], rows[2]);
        const Trivex y(rows[3], rows[4], rows[5]);
        const auto angleOf = [&](int entry) {
            const Trivex v = front->FaceDirection(d, 0, entry);
            return std::atan2(v.Dot(y), v.Dot(x));
        };
        // Angles are measured in the frame at the middle of the segment, and a full turn runs from
        // -pi to pi.
        const double startAngle = wrapsAround ? -kEndsPi : angleOf(0);
        const double endAngle = wrapsAround ? kEndsPi : angleOf(k - 1);
        const double length = FrontDesc::CurveLength(seg.geom.curve, 100);
        double previous = startAngle;
        for (int j = 1; j <= intermediate && j <= acc.Count(); ++j) {
            const double theta = angleOf(j);
            // With a start at -90 degrees, an intermediate face at -22.5 and an end at 90, 8 steps
            // give 8 * 67.5 / 180 = 3 steps for the first sector.
            acc[j - 1] += c * (theta - previous) / (std::fabs(startAngle) + endAngle) * length;
            previous = theta;
        }
        total += length;
    }
    int offset = 0;
    for (double value : acc) {
        // Adding 0.5 before truncation rounds to the nearest step. The offsets are running sums,
        // so counts {3, 2} give offsets {3, 5}.
        const int count = static_cast<int>(value / total + 0.5);
        regionCircCounts.Append(count);
        offset += count;
        regionCircOffsets.Append(offset);
    }
}

// Takes the larger of two demands, element length limited by MaxAspect and turning limited by
// kMaxSectionTurn, and at least 1.
int Template3D::SectionCount(double radius, double startParam, double endParam)
{
    const double size = FirstRingWidth(radius) * params.MaxAspect;
    const int n = SubdivisionCount(front->Length(startParam, endParam), size, size);
    // The angle the front turns through along the stretch: a wide template
    // on a curved front would otherwise take few sections.
    double turn = 0.0;
    Trivex previous = front->Tangent(startParam, 0);
    for (int k = 1; k <= kTurnSamples && endParam > startParam; ++k) {
        const Trivex tangent = front->Tangent(startParam + (endParam - startParam) * k / kTurnSamples, 0);
        // This angle has no sign, so the turns of an S-shaped front add up instead of cancelling,
        // and the length of the tangents does not matter.
        turn += std::atan2(previous.Cross(tangent).Length(), previous.Dot(tangent));
        previous = tangent;
    }
    // The small subtraction keeps an exact multiple from rounding up: a quarter circle turns pi/2,
    // giving 4 sections rather than 5. A turn that is not finite is ignored.
    const int byTurn = std::isfinite(turn) ? static_cast<int>(std::ceil(turn / kMaxSectionTurn - 1e-9)) : 0;
    return std::max({n, byTurn, 1});
}

// Sizes sections from the notch root instead of the template radius and sets no limit on turning.
// Growth 1.2, root radius 5 and aspect 2 give size 2, so a length of 9 takes 5 sections.
int NotchTemplate3D::SectionCount(double /*radius*/, double startParam, double endParam)
{
    const double size = (xcParams.growthRatio - 1.0) * xcParams.rootRadius * params.MaxAspect;
    const int n = SubdivisionCount(front->Length(startParam, endParam), size, size);
    return n == 0 ? 1 : n;
}

// Divides the length by the mean of the two sizes and drops a remainder below a tenth. With mean
// size 2, length 8.1 gives 4.05 and hence 4, while 8.4 gives 4.2 and hence 5. The result can be 0,
// for very short lengths or a zero size, so callers must raise it to 1 themselves.
int Template3D::SubdivisionCount(double length, double sizeA, double sizeB)
{
    const double x = 2.0 * length / (sizeA + sizeB);
    if (!std::isfinite(x) || x < 0.0)
        return 0;
    // Bounded so that a zero size cannot overflow the count.
    const double whole = std::min(std::floor(x), 1.0e7);
    return static_cast<int>(whole) + (x - whole >= 0.1 && whole < 1.0e7 ? 1 : 0);
}

// Casts rays from both points towards each other, far beyond the segment, and accepts the hit only
// if it falls between them, end points included. The hit argument may be overwritten even when the
// result is false, so read it only on success.
bool Template3D::SegmentCrossing(ZTools::GeoSearchTree& tree, const Trivex& p0, const Trivex& p1, Trivex& hit)
{
    if (!tree.root)
        return false;
    const double span = tree.RayLength();
    const Trivex along = (p1 - p0).Normalized();
    Trivex fromStart;
    Trivex fromEnd;
    int id = -1;
    const bool startHit = tree.NearestHit(p0, p0 + span * along, 0.0, 0.0, fromStart, id) != 0;
    const bool endHit = tree.NearestHit(p1, p1 - span * along, 0.0, 0.0, fromEnd, id) != 0;
    if (!startHit && !endHit)
        return false;
    if (startHit && endHit)
        hit = (fromStart - p0).Length() <= (fromEnd - p0).Length() ? fromStart : fromEnd;
    else
        hit = startHit ? fromStart : fromEnd;
    const double lengthSquared = (p1 - p0).LengthSquared();
    if (lengthSquared == 0.0)
        return false;
    const double t = (hit - p0).Dot(p1 - p0) / lengthSquared;
    return t >= 0.0 && t <= 1.0;
}

// Marches along the front from the start segment until rays 0 to NumCirc - 1 of the template ring
// are inside the body by at least depth, and returns that parameter. The direction must be +1 or
// -1, since it also scales the step. If the limit comes first, the last position accepted is
// returned.
double Template3D::InsideParam(int startSegment, int endSegment, int direction, ZTools::GeoSearchTree& surfaceTree,
                               ZTools::GeoSearchTree* halfTree, double firstAngle, double angleStep)
{
    ZTools::GeoSearchTree& tree = halfTemplate && halfTree ? *halfTree : surfaceTree;
    const int segmentCount = front->segs.Count();
    const auto wrapped = [&](int segment) { return segment >= segmentCount ? 0 : segment; };
    const FrontDesc::SegData& first = front->segs[wrapped(startSegment)];
    const double depth = 0.75 * first.radiusStart;
    const double totalLength = front->Length(0.0, 1.0);
    // Converts the depth into a parameter step: radius 2 on a front of length 30 gives depth 1.5
    // and a step of 0.05. A front of zero length gives step 0, and then no marching takes place.
    const double step = totalLength > 0.0 ? depth / totalLength * direction : 0.0;
    const double h = first.startParam;
    // Past the last segment of an open front the search may run to its end.
    const double limit = endSegment >= segmentCount && !front->closed ? 1.0
                                                                      : front->segs[wrapped(endSegment)].startParam;
    const int c = params.NumCirc;
    // Inside tests use the full surface tree even when crossings are searched in the half tree.
    const auto inside = [&](const Trivex& p) {
        return surfaceTree.root && surfaceTree.PointInside(p, 0.0, false) == ZTools::GeoSearchTree::Inside;
    };

    List<SurfInt> rays;
    List<Trivex> previous;
    List<Trivex> current;
    for (int j = 0; j <= c; ++j) {
        const double angle = firstAngle + j * angleStep;
        SurfInt ray;
        const Trivex before = front->RingPointInNormalPlane(h - step / 2.0, 0, angle);
        const Trivex now = front->RingPointInNormalPlane(h + step / 2.0, 0, angle);
        Trivex hit;
        if (SegmentCrossing(tree, before, now, hit)) {
            ray.crossed = true;
            ray.inside = inside(now);
            ray.hit = hit;
            // Being inside is not enough; the point must also have moved at least depth away from
            // where it crossed the surface.
            if (ray.inside && (now - hit).Length() >= depth) {
                ray.done = true;
                ray.param = h + step / 2.0;
            }
        } else if ((halfTemplate && j == c) || inside(now)) {
            // Rays already inside need no crossing. In a half template the last ray is accepted
            // without an inside test.
            ray.crossed = ray.inside = ray.done = true;
            ray.param = h + step / 2.0;
        }
        rays.Append(ray);
        previous.Append(before);
        current.Append(now);
    }

    // The first interval is centred on the start parameter. Starting at 0.5 with step 0.05, it
    // spans 0.475 to 0.525, and the next position tried is 0.575.
    double u = h - step / 2.0;
    double v = h + step / 2.0;
    // A march of more than the whole front length cannot find a better place.
    const int maxSteps = step == 0.0 ? 0 : static_cast<int>(std::ceil(1.0 / std::fabs(step))) + 2;
    for (int iteration = 0; iteration < maxSteps; ++iteration) {
        previous = current;
        const double w = v + step;
        if (direction > 0 ? w > limit : w < limit)
            return u;
        if (w == limit)
            return u;
        for (int j = 0; j <= c; ++j) {
            SurfInt& ray = rays[j];
            current[j] = front->RingPointInNormalPlane(w, 0, firstAngle + j * angleStep);
            if (!ray.crossed) {
                Trivex hit;
                if (SegmentCrossing(tree, previous[j], current[j], hit)) {
                    ray.crossed = true;
                    ray.inside = inside(current[j]);
                    ray.hit = hit;
                    if (ray.inside && (current[j] - hit).Length() >= depth) {
                        ray.done = true;
                        ray.param = w;
                    }
                }
            }
            if (!ray.inside) {
                ray.inside = inside(current[j]);
                // A zero param marks a ray that has not been given a position yet. A ray found
                // inside without a recorded crossing counts as crossed, but still has to pass the
                // depth test below.
                if (ray.inside && ray.param == 0.0) {
                    ray.crossed = true;
                    ray.done = false;
                    ray.param = w;
                }
            }
        }
        for (int j = 0; j <= c; ++j) {
            SurfInt& ray = rays[j];
            if (!ray.crossed || !ray.inside || ray.done)
                continue;
            // Now the distance to the nearest surface point counts, not the distance from the
            // crossing, so a ray running close under the surface stays open. The check of lastId
            // must follow the query, since it belongs to the latest search.
            Trivex nearest;
            if (tree.root)
                tree.ClosestPoint(current[j], nearest);
            if (tree.root && tree.lastId >= 0 && (current[j] - nearest).Length() > depth) {
                ray.done = true;
                ray.param = w;
            }
        }
        // Starts from the previous position and moves on to the furthest parameter among the
        // finished rays, so the result suits the slowest one. The ray at index c is tracked above
        // but does not hold up the result.
        u = v;
        bool all = true;
        for (int j = 0; j < c; ++j) {
            const SurfInt& ray = rays[j];
            if (ray.crossed && ray.inside && ray.done)
                u = direction == 1 ? std::max(u, ray.param) : std::min(u, ray.param);
            else
                all = false;
        }
        v = w;
        if (all)
            return u;
    }
    return u;
}

} // namespace Msh3D
