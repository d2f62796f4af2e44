/*
 * Turns the station list of a notch outline into a closed patch surface. Build asks the kind for n
 * stations plus a closing copy of the first, walks neighbouring pairs to lay tubes, closures and
 * walls, then triangulates the outline once and uses that mesh for both the upper and the lower
 * face. Patches join through the vertex ids stored in the stations, and one running counter hands
 * these out, first to the outline and then to the interior face points. FindThirds stands apart
 * from this flow: it finds the parameters that split a curve into three parts of equal length.
 */
#include "flaws/NotchParamFlaw.h"

#include <cmath>
#include <numbers>

namespace ZTools {

namespace {

constexpr double kNotchHalfPi = std::numbers::pi / 2.0;

/// The ten grid points and corner roles of the four tube patches between two
/// stations: grid point 7 a + m is point m of arc a.
constexpr int kTubeGrid[4][10] = {
    {6, 12, 5, 18, 11, 4, 24, 17, 10, 3},
    {24, 18, 25, 12, 19, 26, 6, 13, 20, 27},
    {0, 1, 8, 2, 9, 16, 3, 10, 17, 24},
    {24, 23, 16, 22, 15, 8, 21, 14, 7, 0},
};

/// A patch with the same normal at its corners whose edge 2 (corner 2 to
/// corner 0) passes through two points, the first at one third from corner 2.
CubicBezSurf CurvedEdgeTwoPatch(const Trivex& c0, const Trivex& c1, const Trivex& c2, const Trivex& normal,
                                const Trivex& near, const Trivex& far)
{
    // Edge k owns slots 2k and 2k + 1, so the two points of edge 2 go into slots 4 and 5; the
    // other slots are fillers for edges whose flag is false.
    const Trivex points[6] = {Trivex(), Trivex(), Trivex(), Trivex(), near, far};
    const bool flags[3] = {false, false, true};
    return CubicBezSurf(c0, c1, c2, normal, normal, normal, std::span<const Trivex, 6>(points),
                        std::span<const bool, 3>(flags));
}

CubicBezSurf FlatNormalPatch(const Trivex& c0, const Trivex& c1, const Trivex& c2, const Trivex& normal)
{
    return CubicBezSurf(c0, c1, c2, normal, normal, normal);
}

/// Unit (dy, -dx, 0) of the planar step from a to b: the outward side of an
/// outline running from a to b counterclockwise.
Trivex OutlineSideNormal(const Trivex& a, const Trivex& b)
{
    // A step along +x, (1, 0), gives (0, -1, 0), which lies outside a counterclockwise outline.
    // The z of both points is ignored.
    return Trivex(b.y - a.y, -(b.x - a.x), 0.0).Normalized();
}

} // namespace

NotchParamFlaw::NotchParamFlaw(NotchType type, const List<double>& shape, const TemplateParams& params)
    : ParametricFlaw(type, shape, params)
{
}

// The steps depend on their order: the side patches need the station list, and AddFacePatches
// needs the interior stations that FaceTriangles appends to it.
void NotchParamFlaw::Build()
{
    ClearSurface();
    Stations stations;
    int counter = 0;
    const int n = BuildStations(stations, counter);
    // The pair loops read stations[i + 1] up to i = n - 1, so the closing copy at index n must
    // exist. The surface is cleared before this test, so a rejected shape does not keep the
    // patches of an earlier build.
    if (n <= 0 || stations.Count() < n + 1) return;
    AddSidePatches(n, stations);
    const List<PlanarMesh::Triangle> triangles = FaceTriangles(n, stations, counter);
    AddFacePatches(n, triangles, stations);
    BuildFrontGeometry(n, stations, frontGeometry);
    RebuildVertices();
}

int NotchParamFlaw::Register(int& nextId, const Trivex& point)
{
    vertices.Set(nextId, point);
    return nextId++;
}

// Takes three consecutive ids, in the order tip, upper, lower. The third points keep their
// defaults until SetThirdStations fills them. The closing copy of station 0 must not be made
// through this method, since it would get new ids and the last patches would not join the first.
void NotchParamFlaw::AddTipStation(Stations& stations, int& nextId, const Trivex& mid, const Trivex& localX,
                                   const Trivex& centre, const Trivex& upperNormal, const Trivex& lowerNormal,
                                   bool isTip)
{
    const double r = Radius();
    PointData station;
    station.isTip = isTip;
    station.tip = mid;
    station.localX = localX;
    station.tipId = Register(nextId, mid);
    // The upper and lower points hang on the centre, not on the tip, so a centre shifted by
    // FaceEndCentre takes both along into the plate face.
    station.upper = centre + Trivex(0.0, 0.0, r);
    station.upperId = Register(nextId, station.upper);
    station.lower = centre - Trivex(0.0, 0.0, r);
    station.lowerId = Register(nextId, station.lower);
    station.centre = centre;
    station.upperNormal = upperNormal;
    station.lowerNormal = lowerNormal;
    // The upper point lies straight above the centre and the tip beside it, so the arc between
    // them is a quarter turn. A kind that moves the upper point has to change this angle with it.
    station.halfAngle = kNotchHalfPi;
    stations.Append(station);
}

void NotchParamFlaw::SetThirdStations(Stations& stations, const Trivex& first, const Trivex& firstX,
                                      const Trivex& second, const Trivex& secondX) const
{
    const double r = Radius();
    // Writes to the last entry, so it has to follow the AddTipStation call of the same station
    // before another station is appended.
    PointData& station = stations[-1];
    const Trivex tips[2] = {first, second}, directions[2] = {firstX, secondX};
    for (int k = 0; k < 2; ++k) {
        station.thirdTip[k] = tips[k];
        station.thirdLocalX[k] = directions[k];
        // Third centres lie exactly r behind their tips, so with unit directions SectionArc takes
        // its circular branch for them; only the stations themselves can have a shifted centre.
        station.thirdCentre[k] = tips[k] - r * directions[k];
        station.thirdUpper[k] = station.thirdCentre[k] + Trivex(0.0, 0.0, r);
        station.thirdLower[k] = station.thirdCentre[k] - Trivex(0.0, 0.0, r);
        station.thirdUpperNormal[k] = Trivex(0.0, 0.0, 1.0);
        station.thirdLowerNormal[k] = Trivex(0.0, 0.0, -1.0);
        station.thirdHalfAngle[k] = kNotchHalfPi;
        station.thirdParam[k] = 0.0;
    }
}

FrontGeomSegment NotchParamFlaw::StationSegment(const PointData& from, const PointData& to, bool straight)
{
    const Trivex points[4] = {from.tip, from.thirdTip[0], from.thirdTip[1], to.tip};
    // Only the directions change for a straight part; the four points are the same in both cases.
    const Trivex directions[4] = {from.localX, straight ? from.localX : from.thirdLocalX[0],
                                  straight ? from.localX : from.thirdLocalX[1], straight ? from.localX : to.localX};
    return TemplateSegment(points, directions);
}

Trivex NotchParamFlaw::FaceEndCentre(const Trivex& point, const Trivex& localX, const Trivex& tangent,
                                     const Trivex& face) const
{
    const Trivex centre = point - Radius() * localX;
    const double along = face.Dot(tangent);
    // A tangent parallel to the face never reaches its plane, and the division below would fail,
    // so the centre stays where it is.
    if (along == 0.0) return centre;
    // Slides along the tangent until (centre - point) . face is 0. With r = 1, point at the
    // origin, localX (1, 0, 0), tangent (0, 1, 0) and face (0.6, 0.8, 0), the centre (-1, 0, 0)
    // has the product -0.6 and moves by 0.75 to (-1, 0.75, 0), where the product is -0.6 + 0.6 =
    // 0.
    return centre - ((centre - point).Dot(face) / along) * tangent;
}

void NotchParamFlaw::TipArc(const Trivex& centre, const Trivex& localX, const Trivex& upperNormal, double radius,
                            double halfAngle, Trivex (&points)[7])
{
    // The double cross product keeps the part of upperNormal perpendicular to localX, so a tilted
    // face normal still gives an arc axis at right angles to localX. For localX = x and a normal
    // along z it is z itself.
    const Trivex v = localX.Cross(upperNormal).Cross(localX).Normalized();
    ArcPoints(centre, radius * localX, radius * v, halfAngle, points);
}

void NotchParamFlaw::SectionArc(const Trivex& centre, const Trivex& tip, const Trivex& localX,
                                const Trivex& upperNormal, double radius, double halfAngle, Trivex (&points)[7])
{
    const Trivex reach = tip - centre;
    // The tolerance scales with the radius, so rounding in the centre does not send an ordinary
    // section down the oblique branch.
    if ((reach - radius * localX).Length() <= 1e-9 * radius) {
        TipArc(centre, localX, upperNormal, radius, halfAngle, points);
        return;
    }
    // An end section whose centre was moved into a plate face cuts the tube
    // obliquely: its arc reaches the tip, so that tube, closure and front
    // meet at the tip vertex.
    const Trivex v = localX.Cross(upperNormal).Cross(localX).Normalized();
    ArcPoints(centre, reach, radius * v, halfAngle, points);
}

void NotchParamFlaw::ArcPoints(const Trivex& centre, const Trivex& across, const Trivex& up, double halfAngle,
                               Trivex (&points)[7])
{
    const double b = halfAngle;
    // With a half angle of 90 degrees the points lie at -90, -60, -30, 0, 30, 60 and 90 degrees,
    // counted from the tip at index 3. Patches pick points by these indices, so the order from
    // lower to upper is fixed.
    points[0] = std::cos(b) * across - std::sin(b) * up;
    points[1] = 0.99 * (std::cos(2.0 * b / 3.0) * across - std::sin(2.0 * b / 3.0) * up);
    points[2] = 0.99 * (std::cos(b / 3.0) * across - std::sin(b / 3.0) * up);
    points[3] = across;
    for (int m = 4; m < 7; ++m) {
        // Points 4, 5 and 6 mirror points 2, 1 and 0. The mirroring has to come before the centre
        // is added, or a centre off z = 0 would be mirrored too.
        points[m] = points[6 - m];
        points[m].z = -points[m].z;
    }
    for (Trivex& point : points)
        point += centre;
}

// The ids must follow the corner order of the surface; the order also sets the side to which the
// right-hand normal points.
void NotchParamFlaw::AddNotchPatch(int id0, int id1, int id2, const CubicBezSurf& surface)
{
    Patch patch;
    patch.vertexIds[0] = id0;
    patch.vertexIds[1] = id1;
    patch.vertexIds[2] = id2;
    patch.surface = surface;
    patches.Append(patch);
}

// Lays four patches over the tube piece between stations i and j, two above the tip line and two
// below it. The four arcs come from station i, its two third points and station j, so the third
// points of j are not read here.
void NotchParamFlaw::AddTubePatches(int i, int j, const Stations& stations)
{
    const double r = Radius();
    const PointData& si = stations[i];
    const PointData& sj = stations[j];
    Trivex grid[28];
    auto arcInto = [&grid](int arc, const Trivex& centre, const Trivex& tip, const Trivex& localX,
                           const Trivex& normal, double radius, double half) {
        Trivex points[7];
        SectionArc(centre, tip, localX, normal, radius, half, points);
        for (int m = 0; m < 7; ++m)
            grid[7 * arc + m] = points[m];
    };
    arcInto(0, si.centre, si.tip, si.localX, si.upperNormal, r, si.halfAngle);
    for (int k = 0; k < 2; ++k)
        arcInto(1 + k, si.thirdCentre[k], si.thirdTip[k], si.thirdLocalX[k], si.thirdUpperNormal[k], r,
                si.thirdHalfAngle[k]);
    arcInto(3, sj.centre, sj.tip, sj.localX, sj.upperNormal, r, sj.halfAngle);

    const int corners[4][3] = {
        {si.upperId, sj.tipId, si.tipId},
        {sj.tipId, si.upperId, sj.upperId},
        {si.lowerId, si.tipId, sj.tipId},
        {sj.tipId, sj.lowerId, si.lowerId},
    };
    for (int p = 0; p < 4; ++p) {
        Trivex points[10];
        for (int m = 0; m < 10; ++m)
            points[m] = grid[kTubeGrid[p][m]];
        AddNotchPatch(corners[p][0], corners[p][1], corners[p][2],
                      CubicBezSurf(true, std::span<const Trivex>(points, 10), true));
    }
}

// Closes the side between the last tip station j and the flat station o after it with four
// triangles. The edges along the tip arc take the same SectionArc points as the tube end, so
// closure and tube share one curve.
void NotchParamFlaw::AddEndClosure(int j, int o, const Stations& stations)
{
    const PointData& sj = stations[j];
    const PointData& so = stations[o];
    const Trivex normal = OutlineSideNormal(sj.tip, so.tip);
    Trivex arc[7];
    SectionArc(sj.centre, sj.tip, sj.localX, sj.upperNormal, Radius(), sj.halfAngle, arc);
    // Edge 2 runs from the tip up to the upper point, so the point nearer the tip, arc[4], comes
    // first. In the lower patch the edge runs from the lower point to the tip, hence arc[1] before
    // arc[2].
    AddNotchPatch(sj.upperId, so.tipId, sj.tipId, CurvedEdgeTwoPatch(sj.upper, so.tip, sj.tip, normal, arc[4], arc[5]));
    AddNotchPatch(so.tipId, sj.upperId, so.upperId, FlatNormalPatch(so.tip, sj.upper, so.upper, normal));
    AddNotchPatch(sj.tipId, so.tipId, sj.lowerId, CurvedEdgeTwoPatch(sj.tip, so.tip, sj.lower, normal, arc[1], arc[2]));
    AddNotchPatch(so.tipId, so.lowerId, sj.lowerId, FlatNormalPatch(so.tip, so.lower, sj.lower, normal));
}

// Counterpart of AddEndClosure with the flat station o ahead of the tip station i. The arc edges
// are traversed the other way round, so the arc points appear in swapped order.
void NotchParamFlaw::AddStartClosure(int i, int o, const Stations& stations)
{
    const PointData& si = stations[i];
    const PointData& so = stations[o];
    const Trivex normal = OutlineSideNormal(so.tip, si.tip);
    Trivex arc[7];
    SectionArc(si.centre, si.tip, si.localX, si.upperNormal, Radius(), si.halfAngle, arc);
    AddNotchPatch(si.tipId, so.upperId, si.upperId, CurvedEdgeTwoPatch(si.tip, so.upper, si.upper, normal, arc[5], arc[4]));
    AddNotchPatch(so.tipId, so.upperId, si.tipId, FlatNormalPatch(so.tip, so.upper, si.tip, normal));
    AddNotchPatch(si.lowerId, so.lowerId, si.tipId, CurvedEdgeTwoPatch(si.lower, so.lower, si.tip, normal, arc[2], arc[1]));
    AddNotchPatch(si.tipId, so.lowerId, so.tipId, FlatNormalPatch(si.tip, so.lower, so.tip, normal));
}

void NotchParamFlaw::AddWall(int i, int j, const Stations& stations)
{
    const PointData& si = stations[i];
    const PointData& sj = stations[j];
    const Trivex d = (sj.tip - si.tip).Normalized();
    // The step direction turned a quarter to the left: (1, 0, 0) gives (0, 1, 0), which points
    // into a counterclockwise outline.
    const Trivex normal(-d.y, d.x, 0.0);
    AddNotchPatch(si.upperId, sj.tipId, si.tipId, FlatNormalPatch(si.upper, sj.tip, si.tip, normal));
    AddNotchPatch(sj.tipId, si.upperId, sj.upperId, FlatNormalPatch(sj.tip, si.upper, sj.upper, normal));
    AddNotchPatch(si.lowerId, si.tipId, sj.tipId, FlatNormalPatch(si.lower, si.tip, sj.tip, normal));
    AddNotchPatch(sj.tipId, sj.lowerId, si.lowerId, FlatNormalPatch(sj.tip, sj.lower, si.lower, normal));
}

// Walks the n outline pairs once. For n = 4 with stations tip, tip, flat, flat, pair 0 adds the
// start closure towards station 3, the tube and the end closure towards station 2; pair 1 is
// skipped, pair 2 is a wall, and pair 3 adds nothing because the start closure already covers it.
void NotchParamFlaw::AddSidePatches(int n, const Stations& stations)
{
    bool newFront = true;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1;
        const bool tipI = stations[i].isTip, tipJ = stations[j].isTip;
        if (tipI && tipJ) {
            if (newFront) {
                fronts.AppendDefault();
                newFront = false;
            }
            // The station before 0 is n - 1; index n is only the copy of station 0.
            const int previous = i == 0 ? n - 1 : i - 1;
            const bool runStarts = !stations[previous].isTip;
            AddTubePatches(i, j, stations);
            // A run of only two tip stations both starts and ends here; it
            // needs both closures to stay closed.
            if (runStarts) AddStartClosure(i, previous, stations);
            fronts[-1].Append(stations[i].tipId);
            // The test on i keeps i + 2 within the list, whose last index is n. Each tube adds
            // only its first tip id to the front, so the last tip of a run is added here.
            if (i < n - 1 && !stations[i + 2].isTip) {
                AddEndClosure(j, i + 2, stations);
                fronts[-1].Append(stations[j].tipId);
                i = j; // the pair (j, j + 1) is closed already
            }
        } else if (tipI != tipJ) {
            if (tipI && fronts.Count() > 0) fronts[-1].Append(stations[i].tipId);
        } else {
            // A wall ends the current front, so the next tube opens a new list.
            newFront = true;
            AddWall(i, j, stations);
        }
    }
    if (closedFront && fronts.Count() > 0 && fronts[-1].Count() > 0) {
        // A closed front repeats its first vertex at the end to mark the loop.
        const int first = fronts[-1][0];
        fronts[-1].Append(first);
    }
}

// Sets only the face data; an interior station has no tip or arc. The entry at v must already
// exist.
void NotchParamFlaw::SetFaceStation(Stations& stations, int v, int, double x, double y, int& nextId)
{
    const double r = Radius();
    PointData& station = stations[v];
    station.upper = Trivex(x, y, r);
    station.upperNormal = Trivex(0.0, 0.0, 1.0);
    station.upperId = Register(nextId, station.upper);
    station.lower = Trivex(x, y, -r);
    station.lowerNormal = Trivex(0.0, 0.0, -1.0);
    station.lowerId = Register(nextId, station.lower);
}

List<PlanarMesh::Triangle> NotchParamFlaw::FaceTriangles(int n, Stations& stations, int& nextId)
{
    PlanarMesh mesh;
    Dict<int, int> visited;
    for (int j = 0; j < n; ++j) {
        // The mesh is built on the upper points, where the faces meet the tube, not on the tips
        // further out.
        mesh.AddVertex(j, Vec2D(stations[j].upper.x, stations[j].upper.y));
        visited.Set(j, 0);
    }
    for (int j = 0; j + 1 < n; ++j)
        mesh.AddEdge(j, j + 1);
    mesh.AddEdge(n - 1, 0);
    // Entry n of the station list is the closing copy; generated vertices
    // come after it.
    mesh.nextVertexId = n + 1;
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    for (const PlanarMesh::Triangle& triangle : triangles) {
        for (int k = 0; k < 3; ++k) {
            const int v = triangle[k];
            // Outline stations are marked beforehand and keep their ids; an interior vertex shared
            // by several triangles is registered once.
            if (visited.Contains(v) || v < 0) continue;
            visited.Set(v, 0);
            while (stations.Count() <= v)
                stations.AppendDefault();
            const Vec2D& p = mesh.vertices.Get(v).position;
            SetFaceStation(stations, v, n, p.x, p.y, nextId);
        }
    }
    return triangles;
}

void NotchParamFlaw::AddFacePatches(int n, const List<PlanarMesh::Triangle>& triangles, const Stations& stations)
{
    // Only a triangle edge along the outline from a tip station to the next
    // follows the tip's boundary curve; a chord between two tip stations
    // further apart stays straight, as on the triangle across it.
    auto alongFront = [&](int from, int to) {
        // The modulo lets the edge from station n - 1 to 0 count as an outline edge. Interior
        // stations have indices above n and fail the first tests.
        return from < n && to < n && stations[from].isTip && stations[to].isTip && (from + 1) % n == to;
    };
    for (const PlanarMesh::Triangle& triangle : triangles) {
        // Swapping two corners reverses the winding, so that the upper and lower patches face
        // opposite ways.
        const int upperOrder[3] = {triangle[0], triangle[2], triangle[1]};
        Trivex corners[3], normals[3], points[6];
        bool flags[3] = {false, false, false};
        for (int k = 0; k < 3; ++k) {
            const PointData& station = stations[upperOrder[k]];
            corners[k] = station.upper;
            normals[k] = station.upperNormal;
            const int next = upperOrder[(k + 1) % 3];
            if (!alongFront(next, upperOrder[k])) continue;
            flags[k] = true;
            // The reversed edge runs against the outline, so the third points belong to `next` and
            // are taken last first. For triangle (2, 3, 7) the upper order is (2, 7, 3); its edge
            // 2 goes from 3 to 2 and takes thirdUpper[1], then thirdUpper[0], of station 2.
            points[2 * k] = stations[next].thirdUpper[1];
            points[2 * k + 1] = stations[next].thirdUpper[0];
        }
        AddNotchPatch(stations[upperOrder[0]].upperId, stations[upperOrder[1]].upperId,
                      stations[upperOrder[2]].upperId,
                      CubicBezSurf(corners[0], corners[1], corners[2], normals[0], normals[1], normals[2],
                                   std::span<const Trivex, 6>(points), std::span<const bool, 3>(flags)));

        for (int k = 0; k < 3; ++k) {
            const PointData& station = stations[triangle[k]];
            corners[k] = station.lower;
            normals[k] = station.lowerNormal;
            // The arrays are reused from the upper patch, so every flag is set anew. In triangle
            // (2, 3, 7) the front edge was edge 2 above but is edge 0 here.
            flags[k] = alongFront(triangle[k], triangle[(k + 1) % 3]);
            if (!flags[k]) continue;
            points[2 * k] = station.thirdLower[0];
            points[2 * k + 1] = station.thirdLower[1];
        }
        AddNotchPatch(stations[triangle[0]].lowerId, stations[triangle[1]].lowerId, stations[triangle[2]].lowerId,
                      CubicBezSurf(corners[0], corners[1], corners[2], normals[0], normals[1], normals[2],
                                   std::span<const Trivex, 6>(points), std::span<const bool, 3>(flags)));
    }
}

// ---- FindThirds ----

int NotchParamFlaw::FindThirds::SampleIndex(int i) const
{
    // i / 2^level = m / 2^b with m odd: level b stored its 2^(b - 1) samples
    // after the 2^(b - 1) - 1 of the levels before.
    int m = i, b = level;
    // For level 3 and i = 6, m becomes 3 and b becomes 2, which gives index 1 + 1 = 2, the sample
    // at 3/4. The loop relies on i > 0, as 0 stays even for ever.
    while (m % 2 == 0) {
        m /= 2;
        --b;
    }
    return (1 << (b - 1)) - 1 + (m - 1) / 2;
}

void NotchParamFlaw::FindThirds::Refine()
{
    ++level;
    const int count = 1 << level;
    // Even indices repeat points of coarser levels, so only the odd ones are evaluated.
    // SampleIndex depends on this order of appending.
    for (int i = 1; i < count; i += 2)
        samples.Append(Function(double(i) / count));
}

void NotchParamFlaw::FindThirds::Estimate(double& first, double& second)
{
    const int count = 1 << level;
    List<double> lengths(count + 1);
    lengths.Append(0.0);
    Trivex previous = start;
    for (int k = 1; k <= count; ++k) {
        // The end points are not kept in the sample list, so the last chord takes `end` directly.
        const Trivex point = k == count ? end : samples[SampleIndex(k)];
        lengths.Append(lengths[-1] + point.Distance(previous));
        previous = point;
    }
    length = lengths[count];
    // A curve without length has no thirds to measure, so the parameters are split evenly instead
    // of dividing by zero.
    if (!(length > 0.0)) {
        first = 1.0 / 3.0;
        second = 2.0 / 3.0;
        return;
    }
    int w = 1;
    // Finds the chord that holds the fraction and interpolates linearly in it. Chords of length 1
    // and 3 put the middle sample at 0.25 of the length, so one third lies at 0.5 + 0.5 * (0.0833
    // / 0.75), about 0.556. The index w is kept between calls, so fractions must be asked for in
    // rising order.
    auto interpolate = [&](double fraction) {
        while (w < count && lengths[w] / length < fraction)
            ++w;
        const double below = lengths[w - 1] / length, above = lengths[w] / length;
        return (w - 1.0) / count + (1.0 / count) * (fraction - below) / (above - below);
    };
    first = interpolate(1.0 / 3.0);
    second = interpolate(2.0 / 3.0);
}

void NotchParamFlaw::FindThirds::Find(double& first, double& second)
{
    start = Function(0.0);
    end = Function(1.0);
    // Clearing the list lets one object be used again; the midpoint must be its first entry, as
    // SampleIndex expects for level 1.
    samples.Clear();
    samples.Append(Function(0.5));
    level = 1;
    Estimate(first, second);
    Trivex q1 = Function(first), q2 = Function(second);
    // Each level doubles the samples; sixteen levels are far past any
    // convergence and keep the sample list bounded.
    for (int pass = 0; pass < 100 && level < 16; ++pass) {
        // Starting at level 1, the level limit ends the loop after 15 passes with 65535 samples,
        // well before the pass limit.
        Refine();
        Estimate(first, second);
        const Trivex r1 = Function(first), r2 = Function(second);
        // Convergence is judged by how far the curve points move relative to the curve length, not
        // by the change in parameter, so an uneven parametrization does not distort the test.
        if ((r1 - q1).Length() / length < 0.001 && (r2 - q2).Length() / length < 0.001) return;
        q1 = r1;
        q2 = r2;
    }
}

} // namespace ZTools
