/*
 * Reworks the ends of the front's segments where the front meets a body surface. For such an end
 * it first tries to lay a whole section into the surface, projecting each angle position onto the
 * faces or their edges. If that fails, the end stays as a plain copy and a free start or free end
 * is added at a parameter found by searching along the front. The face trees used for this are
 * built on first use and shared through one RepairTrees object for the whole pass.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include "geometry/SearchTreeSpline.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

constexpr double kRepairPi = std::numbers::pi;
// Below this |tangent . normal| the front meets the surface too flat for an end section.
constexpr double kGrazingCosine = 0.25;
// The same limit in strict mode.
constexpr double kStrictGrazingCosine = 0.8;
// A surface normal this close to the crack-face normal belongs to the same surface.
constexpr double kSameSurfaceCosine = 0.9;
// Allowed offset of a projected section point, as a fraction of the template radius.
constexpr double kSampleTolerance = 0.02;
// Symmetry-plane faces have a patch normal this close to the symmetry normal.
constexpr double kSymmetryPlaneCosine = 0.98;
// Region pair of a face without a region record.
constexpr int kNoRegionRecord = -1000;
// Face flag of the body's outer faces.
constexpr int kOuterFaceFlag = 1;

// Zero counts as not negative: (-1, 0) has opposite signs, (0, 3) has not.
bool OppositeSigns(int a, int b)
{
    return (a < 0) != (b < 0);
}

// The closest point of the tree with the unit normals of the faces meeting there.
Trivex NearestWithNormals(ZTools::GeoSearchTree& tree, const Trivex& point, List<Trivex>& normals)
{
    // Cleared before the empty-tree return, so a caller never reads the normals of an earlier
    // point.
    normals.Clear();
    if (!tree.root)
        return point;
    Trivex closest = point;
    tree.flags |= ZTools::GeoSearchTree::ClosestBounded;
    tree.ClosestFeature(point, closest, normals);
    // Callers compare dot products of these normals with cosine limits, which only works at unit
    // length.
    for (Trivex& n : normals)
        n = n.Normalized();
    return closest;
}

// Copies the end without its section data: the point, the surface points and angles and the
// `inSurface` mark keep their defaults. The direction comes from the caller, not from `end`.
Template3D::SegmentEnd PlainCopy(const Template3D::SegmentEnd& end, const Trivex& direction)
{
    Template3D::SegmentEnd copy;
    copy.index = end.index;
    copy.param = end.param;
    copy.type = end.type;
    copy.surfaceBefore = end.surfaceBefore;
    copy.surfaceAfter = end.surfaceAfter;
    copy.direction = direction;
    return copy;
}

} // namespace

// Builds a search tree from the body faces that `keep` accepts, given the face key and its two
// regions. Without a body, or when no face is accepted, the result is an empty tree and not a null
// pointer, so callers can dereference it.
std::unique_ptr<ZTools::SearchTreeSpline> Template3D::FacesTree(const std::function<bool(int, int, int)>& keep) const
{
    auto tree = std::make_unique<ZTools::SearchTreeSpline>();
    if (!body)
        return tree;
    for (const auto entry : body->faceGeometry) {
        const SolidModel::FaceData* record = body->faces.Find(entry.key);
        // A face without a record gets the same value on both sides. Filters that ask for two
        // different regions or for opposite signs therefore reject it.
        const int region0 = record ? record->region0 : kNoRegionRecord;
        const int region1 = record ? record->region1 : kNoRegionRecord;
        if (!keep(entry.key, region0, region1))
            continue;
        tree->ids.Append(entry.key);
        tree->patches.Set(entry.key, entry.value.surface);
    }
    if (tree->ids.Count() > 0)
        tree->BuildTree();
    return tree;
}

std::unique_ptr<ZTools::SearchTreeSpline> Template3D::NonSymmetryFacesTree() const
{
    return FacesTree([this](int face, int region0, int region1) {
        if (!OppositeSigns(region0, region1))
            return true;
        // The face is judged by its normal at this one parameter point. The limit 0.98 drops faces
        // within about 11 degrees of the symmetry normal, whichever way they point.
        const Trivex normal = body->faceGeometry.Get(face).surface.Normal(1.0 / 3.0, 1.0 / 3.0).Normalized();
        return std::fabs(normal.Dot(symmetryNormal)) < kSymmetryPlaneCosine;
    });
}

// With `flaggedOnly` the tree holds outer faces whose regions have opposite signs; otherwise it
// holds every face between two different regions, inner interfaces included.
std::unique_ptr<ZTools::SearchTreeSpline> Template3D::FlaggedFacesTree(bool flaggedOnly) const
{
    return FacesTree([this, flaggedOnly](int face, int region0, int region1) {
        if (!flaggedOnly)
            return region0 != region1;
        const SolidModel::FaceData* record = body->faces.Find(face);
        return record && (record->flags & kOuterFaceFlag) != 0 && OppositeSigns(region0, region1);
    });
}

std::unique_ptr<ZTools::SearchTreeSpline> Template3D::RegionFacesTree(int region) const
{
    return FacesTree([region](int, int region0, int region1) {
        return region0 != region1 && (region0 == region || region1 == region);
    });
}

Trivex Template3D::NearestEdgeOnSurface(ZTools::GeoSearchTree& faceTree, ZTools::GeoSearchTree& edgeTree,
                                        const Trivex& point)
{
    List<Trivex> footNormals;
    // Two projections in a row: first onto the faces, then from that foot to the nearest edge. The
    // edge is thus chosen by its distance from the surface and not from the original point.
    return NearestOn(edgeTree, NearestWithNormals(faceTree, point, footNormals), true);
}

// Projects the section at `param` onto the surface and returns false as soon as one position does
// not fit. By then `centre`, `points` and `angles` may be partly filled, so the caller must drop
// them on failure.
bool Template3D::SampleSection(double param, double /*sign*/, int side, const Trivex& direction, bool fullCircle,
                               ZTools::GeoSearchTree& faceTree, ZTools::GeoSearchTree& edgeTree, Trivex& centre,
                               double& sampledParam, List<Trivex>& points, List<double>& angles)
{
    points.Clear();
    angles.Clear();
    sampledParam = param;
    const Trivex tangent = front->Tangent(param, 0);
    const List<AnglePosition> positions = GetAngles(param, side, fullCircle);
    const int k = positions.Count();
    if (k < 2)
        return false;
    centre = NearestOnSurface(faceTree, front->Point(param));
    const double radius = front->Radius(param);
    const TempXSection section(param, centre, front->Direction(param, side), front->Tangent(param, side), radius,
                               TiltToward(param, side, direction));
    const double tolerance = kSampleTolerance * radius;

    double offset = 0.0;
    // Turns the section so that its first position points at the crack edge. If that position is
    // -pi and the edge lies at angle 3.04, the offset is 3.04 - pi = -0.10; -pi - 0.10 is the same
    // direction as 3.04.
    if (!halfTemplate && GivenRadius() > 0.0) {
        const double a = section.AngleOf(NearestOn(edgeTree, section.PointAt(positions[0].first), true));
        offset = a > 0.0 ? a - kRepairPi : a + kRepairPi;
    }
    const int circ = params.NumCirc;
    Trivex crackNormal;
    List<Trivex> normals;
    for (int i = 0; i < k; ++i) {
        const Trivex p = section.PointAt(offset + positions[i].first);
        Trivex q;
        // The first and last positions lie on the two crack faces, so they go to an edge; the
        // positions between them go to the faces.
        if (i == 0 || i == circ) {
            q = NearestEdgeOnSurface(faceTree, edgeTree, p);
            if (i == 0) {
                // The reference normal is read a tenth of the way towards the second position, off
                // the edge itself. With eight equal steps from -pi that is -3.14 + 0.1 * 0.785 =
                // -3.06, before the offset.
                const double blend = offset + 0.9 * positions[0].first + 0.1 * positions[1].first;
                NearestWithNormals(faceTree, section.PointAt(blend), normals);
                crackNormal = normals.Count() > 0 ? normals[0] : Trivex();
                const double limit = simpleIntersection ? kStrictGrazingCosine : kGrazingCosine;
                // The limit 0.25 allows about 75 degrees between the front and the surface normal,
                // the strict limit 0.8 only about 37.
                if (std::fabs(tangent.Dot(crackNormal)) < limit)
                    return false;
            }
        } else {
            q = NearestWithNormals(faceTree, p, normals);
            if (!halfTemplate) {
                const Trivex* same = nullptr;
                for (const Trivex& n : normals) {
                    // The absolute value accepts normals of either orientation. Where several
                    // faces meet at the closest point, one match is enough.
                    if (std::fabs(n.Dot(crackNormal)) >= kSameSurfaceCosine) {
                        same = &n;
                        break;
                    }
                }
                if (!same)
                    return false;
                // Only the part of the shift along the surface counts; moving along the normal is
                // what a projection should do. With a template radius of 2, a sideways slip above
                // 0.04 rejects the section.
                const Trivex offsetVector = q - p;
                const Trivex across = offsetVector - offsetVector.Dot(*same) * *same;
                if (across.Length() > tolerance)
                    return false;
            }
        }
        points.Append(q);
        // The angle is stored with the offset included and at the same index as its point, because
        // the section planes are later built from these pairs.
        angles.Append(offset + positions[i].first);
    }
    return true;
}

// `directions` runs parallel to `ends`, one entry for each. The result keeps the order along the
// front and can be longer than the input, since a failed end brings one or two free ends with it.
List<Template3D::SegmentEnd> Template3D::RepairSegmentEnds(const List<SegmentEnd>& ends, const List<Trivex>& directions,
                                                           bool fullCircle, ZTools::GeoSearchTree& edgeTree)
{
    RepairTrees trees;
    // A half template spans 0 to pi, a full one -pi to pi. With NumCirc 8 the steps are pi/8 and
    // pi/4.
    trees.firstAngle = halfTemplate ? 0.0 : -kRepairPi;
    trees.angleStep = (kRepairPi - trees.firstAngle) / params.NumCirc;

    List<SegmentEnd> repaired;
    bool sawPassage = false;
    for (int i = 0; i < ends.Count(); ++i) {
        const SegmentEnd& end = ends[i];
        const SType type = end.type;
        if (type != EntersSurface && type != LeavesSurface && type != ChangesSurface) {
            repaired.Append(PlainCopy(end, directions[i]));
            continue;
        }
        ZTools::GeoSearchTree* faceTree = nullptr;
        double sign = type == EntersSurface ? 1.0 : -1.0;
        if (type == ChangesSurface) {
            sawPassage = true;
            if (!trees.between)
                trees.between = FlaggedFacesTree(false);
            faceTree = trees.between.get();
            sign = 0.0;
        } else {
            faceTree = &OuterTree(trees);
        }
        SegmentEnd sampled = PlainCopy(end, directions[i]);
        if (SampleSection(end.param, sign, 0, directions[i], fullCircle, *faceTree, edgeTree, sampled.point,
                          sampled.param, sampled.surfacePoints, sampled.surfaceAngles)) {
            sampled.inSurface = true;
            repaired.Append(sampled);
            continue;
        }
        // The free end goes on the side where the front runs on inside the body: after an entry,
        // before an exit, and on both sides of a passage. The failed sample is discarded and a
        // fresh plain copy takes its place.
        if (type == EntersSurface) {
            repaired.Append(PlainCopy(end, directions[i]));
            AddFreeStart(i, ends, repaired, false, trees);
        } else if (type == LeavesSurface) {
            AddFreeEnd(i, ends, repaired, false, trees);
            repaired.Append(PlainCopy(end, directions[i]));
        } else {
            AddFreeEnd(i, ends, repaired, true, trees);
            repaired.Append(PlainCopy(end, directions[i]));
            AddFreeStart(i, ends, repaired, true, trees);
        }
    }

    if (!sawPassage)
        return repaired;
    // A passage whose free end would lie before its free start keeps the
    // start only, as a position where nothing starts.
    for (int j = 0; j + 2 < repaired.Count(); ++j) {
        if (repaired[j].type == ChangesSurface && repaired[j + 1].type == FreeStart &&
            repaired[j + 2].type == FreeEnd && repaired[j + 2].param < repaired[j + 1].param) {
            // Removing the later entry first leaves the index of the free start valid. For a free
            // start at 0.62 and a free end at 0.58, only the entry at 0.62 remains, with its type
            // changed.
            repaired.RemoveAt(j + 2);
            repaired[j + 1].type = FormerFreeStart;
        }
    }
    return repaired;
}

// Returns null for a full template, which has no symmetry plane to leave out. Otherwise `trees`
// owns the tree and the pointer is valid as long as `trees` lives.
ZTools::GeoSearchTree* Template3D::HalfTree(RepairTrees& trees) const
{
    if (!halfTemplate)
        return nullptr;
    if (!trees.half)
        trees.half = NonSymmetryFacesTree();
    return trees.half.get();
}

ZTools::GeoSearchTree& Template3D::OuterTree(RepairTrees& trees) const
{
    if (!trees.outer)
        trees.outer = FlaggedFacesTree(true);
    return *trees.outer;
}

Template3D::SegmentEnd Template3D::FreeEndAt(double param, SType type, int surface)
{
    SegmentEnd end;
    end.index = front->SegmentAt(param);
    end.param = param;
    end.type = type;
    // A free end lies within one region, so both sides get the same surface.
    end.surfaceBefore = end.surfaceAfter = surface;
    end.direction = front->Tangent(param, 0);
    return end;
}

void Template3D::AddFreeStart(int i, const List<SegmentEnd>& ends, List<SegmentEnd>& out, bool byRegion,
                              RepairTrees& trees)
{
    const SegmentEnd& end = ends[i];
    const int surface = end.surfaceAfter;
    // After the last end the search goes on to the first one, as on a closed front.
    const SegmentEnd& next = i + 1 < ends.Count() ? ends[i + 1] : ends[0];
    // The final end of an open front carries its last segment's index; the
    // search runs to the end of the front, not to the start of that segment.
    const bool frontEnd = !front->closed && next.param >= 1.0;
    // On an open front with 10 segments the final end carries index 9; the limit becomes 10, so
    // that the last segment is searched too.
    const int limit = frontEnd ? front->segs.Count() : next.index;
    std::unique_ptr<ZTools::SearchTreeSpline> regionTree;
    if (byRegion)
        regionTree = RegionFacesTree(surface);
    // At a passage the tree is limited to the faces of the region on this side. `regionTree` owns
    // it and must outlive the search below.
    ZTools::GeoSearchTree& tree = byRegion ? *regionTree : OuterTree(trees);
    const double x = InsideParam(end.index, limit, 1, tree, HalfTree(trees), trees.firstAngle, trees.angleStep);
    out.Append(FreeEndAt(x, FreeStart, surface));
}

void Template3D::AddFreeEnd(int i, const List<SegmentEnd>& ends, List<SegmentEnd>& out, bool byRegion,
                            RepairTrees& trees)
{
    const SegmentEnd& end = ends[i];
    const int surface = end.surfaceBefore;
    // Mirrors AddFreeStart: the search runs backwards to the previous end, and from the first end
    // it wraps round to the last.
    const int limit = i > 0 ? ends[i - 1].index : ends[-1].index;
    std::unique_ptr<ZTools::SearchTreeSpline> regionTree;
    if (byRegion)
        regionTree = RegionFacesTree(surface);
    ZTools::GeoSearchTree& tree = byRegion ? *regionTree : OuterTree(trees);
    const double x = InsideParam(end.index, limit, -1, tree, HalfTree(trees), trees.firstAngle, trees.angleStep);
    out.Append(FreeEndAt(x, FreeEnd, surface));
}

} // namespace Msh3D
