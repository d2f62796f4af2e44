/*
 * Derives the surface data of a finished crack or notch template from its sections, which are
 * addressed by position p along the front, column c around it and ring r away from it. The outer
 * skin, the crack or notch faces, the seam edges and the contact points are read from the same
 * vertex table, so the sections must be built first. Faces and seam edges hold template vertex
 * indices, while the crack-face quadrilaterals hold model vertex ids and so also need those ids
 * assigned beforehand. Results go into lists that are cleared on entry, which makes a repeated
 * call replace the earlier result. The notch variants count columns from -w to w about the middle
 * instead of from 0 to the column count.
 */
#include "mesher/frontend/MesherStreams.h"
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// Model vertex placeholder of a lower crack-face quadrilateral that a half template does not have.
constexpr int kNoFace = -2;

// The vertex order is kept as given, because it fixes the winding of the face. In the code, bit i
// marks the edge that leaves vertex i, as BuildFaces sets it.
Template3D::Face MakeFace(int a, int b, int c, int d, int code)
{
    Template3D::Face face;
    face.vertices[0] = a;
    face.vertices[1] = b;
    face.vertices[2] = c;
    face.vertices[3] = d;
    face.code = code;
    return face;
}

// A triangle shares the four-slot face layout, and -1 in the last slot tells it from a
// quadrilateral.
Template3D::Face MakeTriangle(int a, int b, int c, int code)
{
    return MakeFace(a, b, c, -1, code);
}

bool Contains(const List<int>& list, int value)
{
    for (int v : list) {
        if (v == value)
            return true;
    }
    return false;
}

// Mean of the unit vectors a0 -> a1 and b0 -> b1, not normalised again.
Trivex MeanDirection(const Trivex& a0, const Trivex& a1, const Trivex& b0, const Trivex& b1)
{
    // The result is shorter than a unit vector unless both directions agree: (1,0,0) and (0,1,0)
    // give (0.5,0.5,0), of length about 0.71. Opposite directions cancel to zero, so callers that
    // need a unit vector must normalise it themselves.
    return ((a1 - a0).Normalized() + (b1 - b0).Normalized()) * 0.5;
}

// Appends one seam edge to the five parallel lists.
struct SeamLists {
    // These are references to the caller's lists, so the struct must not outlive them. Entry i of
    // all five describes the same edge, which holds as long as edges are added through Add and
    // removed through Clear.
    List<UPair<int>>& edges;
    List<Template3D::SurfCode>& codes;
    List<Trivex>& directions;
    List<bool>& alongFront;
    List<double>& lengths;

    void Add(const Template3D& t, int a, int b, Template3D::SurfCode code, const Trivex& direction, bool along)
    {
        edges.Append({a, b});
        codes.Append(code);
        directions.Append(direction);
        alongFront.Append(along);
        // The length is the straight distance between the two template vertices at the time of the
        // call, so moving a vertex afterwards leaves it stale.
        lengths.Append(t.vertices.Get(a).position.Distance(t.vertices.Get(b).position));
    }

    void Clear()
    {
        edges.Clear();
        codes.Clear();
        directions.Clear();
        alongFront.Clear();
        lengths.Clear();
    }
};

} // namespace

// Returns a reference into the vertex table rather than a copy, so it should not be held across
// changes to that table.
const Trivex& Template3D::PositionAt(int p, int c, int r) const
{
    return vertices.Get(VertexAt(p, c, r)).position;
}

// The stored kind is cast without a range check, so whoever fills the vertices must store SurfCode
// values in it.
Template3D::SurfCode Template3D::KindAt(int p, int c, int r) const
{
    return static_cast<SurfCode>(vertices.Get(VertexAt(p, c, r)).kind);
}

List<int> Template3D::EndPositionsOfTypes(std::initializer_list<SType> types) const
{
    List<int> positions;
    for (const ZTools::Pair<int, SType>& end : endTypes) {
        for (SType type : types) {
            if (end.second == type) {
                positions.Append(end.first);
                // Leaving the inner loop keeps an end from being listed twice when the caller
                // names the same type more than once.
                break;
            }
        }
    }
    return positions;
}

// Lays a strip of faces over the outermost ring between neighbouring positions, then closes the
// free ends with caps. Each strip cell is one quadrilateral, or two triangles for tetrahedral
// meshes. Positions where the front enters, leaves or changes surface get no cap here; their rim
// edges are marked in the face code instead.
void Template3D::BuildFaces()
{
    const List<int> surfaceEnds = EndPositionsOfTypes({EntersSurface, LeavesSurface, ChangesSurface});
    faces.Clear();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    const bool tets = params.TetElems;
    for (const UPair<int>& range : segmentRanges) {
        // The end of a range is exclusive, so a range of 0 to 4 gives the strips 0-1, 1-2 and 2-3.
        // No strip bridges two ranges.
        for (int p = range.first; p + 1 < range.second; ++p) {
            const int q = p + 1;
            // Edge 0 (h to l) lies on section p and edge 2 (m to o) on section q, hence the bits 1
            // and 4. A strip with surface ends on both sides gets 5, an inner strip 0.
            const int code = (Contains(surfaceEnds, p) ? 1 : 0) + (Contains(surfaceEnds, q) ? 4 : 0);
            for (int k = 0; k < circ; ++k) {
                const int h = VertexAt(p, k, rings);
                const int l = VertexAt(p, k + 1, rings);
                const int m = VertexAt(q, k + 1, rings);
                const int o = VertexAt(q, k, rings);
                if (!tets) {
                    faces.Append(MakeFace(h, l, m, o, code));
                    continue;
                }
                // Splitting the cell moves the marked edges. The first triangle keeps h-l as its
                // edge 0, so bit 1 stays. In the second triangle m-o becomes edge 1, so bit 4
                // shifts down to 2. Code 5 thus splits into 1 and 2, and code 4 into 0 and 2.
                const int c0 = code & 1;
                const int c1 = code >> 1;
                // The diagonal alternates between h-m and l-o from cell to cell along both
                // directions. With a single ring the alternation is off and all cells use l-o.
                if (rings != 1 && (rings + k + p) % 2 == 1) {
                    faces.Append(MakeTriangle(h, l, m, c0));
                    faces.Append(MakeTriangle(h, m, o, c1));
                } else {
                    faces.Append(MakeTriangle(h, l, o, c0));
                    faces.Append(MakeTriangle(l, m, o, c1));
                }
            }
        }
    }
    // Covers the section at position f. The band next to the front is a fan of triangles around
    // the one front vertex, even in brick meshes, and the bands outside it are cells between rings
    // r and r + 1. A start cap and an end cap face opposite ways, so their vertex orders are
    // reversed. With 8 columns and 3 rings a cap has 8 + 16 = 24 faces for bricks and 8 + 32 = 40
    // for tetrahedra.
    const auto addCap = [&](int f, bool atEnd) {
        const int front = VertexAt(f, 0, 0);
        for (int i = 0; i < circ; ++i) {
            const int a = VertexAt(f, i, 1);
            const int b = VertexAt(f, i + 1, 1);
            faces.Append(atEnd ? MakeTriangle(front, a, b, 0) : MakeTriangle(front, b, a, 0));
        }
        // Starts at ring 1 because the fan above already covers the area between the front and
        // that ring. With one ring the loop does nothing.
        for (int r = 1; r < rings; ++r) {
            for (int k = 0; k < circ; ++k) {
                const int a = VertexAt(f, k, r);
                const int b = VertexAt(f, k + 1, r);
                const int d = VertexAt(f, k + 1, r + 1);
                const int e = VertexAt(f, k, r + 1);
                const bool odd = (f + r + k) % 2 == 1;
                if (!tets) {
                    faces.Append(atEnd ? MakeFace(a, e, d, b, 0) : MakeFace(a, b, d, e, 0));
                } else if (!atEnd && odd) {
                    faces.Append(MakeTriangle(a, b, e, 0));
                    faces.Append(MakeTriangle(e, b, d, 0));
                } else if (!atEnd) {
                    faces.Append(MakeTriangle(a, d, e, 0));
                    faces.Append(MakeTriangle(a, b, d, 0));
                } else if (odd) {
                    faces.Append(MakeTriangle(a, e, d, 0));
                    faces.Append(MakeTriangle(a, d, b, 0));
                } else {
                    faces.Append(MakeTriangle(a, e, b, 0));
                    faces.Append(MakeTriangle(e, d, b, 0));
                }
            }
        }
    };
    for (int f : freeStartPositions)
        addCap(f, false);
    for (int f : freeEndPositions)
        addCap(f, true);
}

// The notch skin is the same kind of strip over the outermost ring, but columns run from -w to w,
// which gives 2w cells per step. All face codes are 0 and no caps are added.
void NotchTemplate3D::BuildFaces()
{
    faces.Clear();
    const int rings = RingCount();
    const int w = HalfWidth(rings);
    const bool tets = params.TetElems;
    for (const UPair<int>& range : segmentRanges) {
        for (int p = range.first; p + 1 < range.second; ++p) {
            const int q = p + 1;
            for (int j = -w; j < w; ++j) {
                const int h = VertexAt(p, j, rings);
                const int l = VertexAt(p, j + 1, rings);
                const int m = VertexAt(q, j + 1, rings);
                const int o = VertexAt(q, j, rings);
                if (!tets) {
                    // DiagonalParity receives the outermost band, rings - 1, and the column
                    // shifted by w so that it counts from 0. With w = 3 the columns -3 to 2 become
                    // 0 to 5.
                    faces.Append(MakeFace(h, l, m, o, 0));
                } else if (DiagonalParity(p, rings - 1, j + w)) {
                    faces.Append(MakeTriangle(h, l, m, 0));
                    faces.Append(MakeTriangle(h, m, o, 0));
                } else {
                    faces.Append(MakeTriangle(h, l, o, 0));
                    faces.Append(MakeTriangle(l, m, o, 0));
                }
            }
        }
    }
}

// Lists both crack faces as quadrilaterals of model vertices, one per position step and ring band,
// ordered inner p, inner q, outer q, outer p. The upper face follows the last column and the lower
// face column 0. Entry i of both lists covers the same patch. AssignModelVertices must have run
// before.
void Template3D::CrackFaceQuads(List<List<int>>& upper, List<List<int>>& lower, ZTools::Dict<int, int>& frontVertexIds)
{
    upper.Clear();
    lower.Clear();
    frontVertexIds.Clear();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    for (const UPair<int>& range : segmentRanges) {
        for (int p = range.first; p + 1 < range.second; ++p) {
            for (int r = 0; r < rings; ++r) {
                // At ring 0 the two faces meet in the front vertex, which is stored under column
                // 0, so the upper face has to fetch it there too.
                const int c0 = r == 0 ? 0 : circ;
                upper.Append({ModelVertexAt(p, c0, r), ModelVertexAt(p + 1, c0, r), ModelVertexAt(p + 1, circ, r + 1),
                              ModelVertexAt(p, circ, r + 1)});
                if (r == 0) {
                    // The keys are template vertex indices, unlike the model ids in the
                    // quadrilaterals, and the value is set to 0. Neighbouring steps set a shared
                    // position twice, which does no harm.
                    frontVertexIds.Set(VertexAt(p, 0, 0), 0);
                    frontVertexIds.Set(VertexAt(p + 1, 0, 0), 0);
                }
                // A half template has no lower face, but a placeholder is still appended so that
                // both lists stay equally long.
                if (halfTemplate)
                    lower.Append({kNoFace, kNoFace, kNoFace, kNoFace});
                else
                    lower.Append({ModelVertexAt(p, 0, r), ModelVertexAt(p + 1, 0, r), ModelVertexAt(p + 1, 0, r + 1),
                                  ModelVertexAt(p, 0, r + 1)});
            }
        }
    }
}

// Walks the notch profile from one flank across the notch surface to the other and adds a
// quadrilateral per step. The whole surface goes into the upper list; the lower list and the front
// ids stay empty. With HalfWidth(0) = 2 and 3 rings there are 4 quadrilaterals across ring 0 and 6
// on the flanks, so 10 per position step.
void NotchTemplate3D::CrackFaceQuads(List<List<int>>& upper, List<List<int>>& lower,
                                     ZTools::Dict<int, int>& frontVertexIds)
{
    upper.Clear();
    lower.Clear();
    frontVertexIds.Clear();
    const int rings = RingCount();
    const auto quad = [&](int p, int j0, int r0, int j1, int r1) {
        upper.Append({ModelVertexAt(p, j0, r0), ModelVertexAt(p + 1, j0, r0), ModelVertexAt(p + 1, j1, r1),
                      ModelVertexAt(p, j1, r1)});
    };
    for (const UPair<int>& range : segmentRanges) {
        for (int p = range.first; p + 1 < range.second; ++p) {
            // Rings can differ in width, so b and d hold the half widths of rings 0 and 1 and the
            // flank quadrilaterals join their outermost columns. The first flank pair is added
            // without a loop, so at least one ring is required.
            const int b = HalfWidth(0);
            int d = HalfWidth(1);
            quad(p, -d, 1, -b, 0);
            for (int j = -b; j < b; ++j)
                quad(p, j, 0, j + 1, 0);
            quad(p, b, 0, d, 1);
            for (int k = 1; k < rings; ++k) {
                const int e = HalfWidth(k + 1);
                quad(p, -e, k + 1, -d, k);
                quad(p, d, k, e, k + 1);
                // The outer width of this band is the inner width of the next one.
                d = e;
            }
        }
    }
}

// Collects the edges where the template skin meets other surfaces, in three passes: lines along
// the front on the outer ring, arcs around surface ends, and radial lines on free ends. Each edge
// carries a direction that points from it into the adjoining template face. alongFront is true for
// the first pass alone.
void Template3D::SeamEdges(List<UPair<int>>& edges, List<SurfCode>& codes, List<Trivex>& directions,
                           List<bool>& alongFront, List<double>& lengths)
{
    SeamLists seams{edges, codes, directions, alongFront, lengths};
    seams.Clear();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    // Adds the outer-ring edge from p to q in column j. The column named by toward selects the
    // side the direction points to.
    const auto along = [&](int p, int q, int j, int toward, SurfCode code) {
        const Trivex direction =
            MeanDirection(PositionAt(p, j, rings), PositionAt(p, toward, rings), PositionAt(q, j, rings),
                          PositionAt(q, toward, rings));
        seams.Add(*this, VertexAt(p, j, rings), VertexAt(q, j, rings), code, direction, true);
    };
    for (const UPair<int>& range : segmentRanges) {
        for (int p = range.first; p + 1 < range.second; ++p) {
            // On a closed front the last position repeats the first, so the last edge must return
            // to position 0. With 5 positions, p = 3 gives q = 4 % 4 = 0.
            const int q = closedFront && positionCount > 1 ? (p + 1) % (positionCount - 1) : p + 1;
            // When the template wraps around, its first and last outer columns are the two crack
            // faces, so one line under FirstCrackFace stands for both and the last column is left
            // out below.
            along(p, q, 0, 1, wrapsAround ? FirstCrackFace : FirstBoundingSurface);
            for (int j : regionCircOffsets)
                along(p, q, j, j + 1, IntermediateSurface);
            if (!wrapsAround)
                along(p, q, circ, circ - 1, LastBoundingSurface);
        }
    }
    for (const ZTools::Pair<int, SType>& end : endTypes) {
        const SType type = end.second;
        if (type != EntersSurface && type != LeavesSurface && type != ChangesSurface)
            continue;
        const int e = end.first;
        // A crack-face kind in column 0 of the outer ring means that this section closes on
        // itself. The arc then ends by joining the last column back to column 0: with 8 columns, g
        // = 7 pairs with 0 rather than 8.
        const bool fullCircle = KindAt(e, 0, rings) == FirstCrackFace;
        // The neighbouring section lies inside the template, which is behind the end when the
        // front leaves the surface and ahead of it otherwise. That neighbour must exist.
        const int next = type == LeavesSurface ? e - 1 : e + 1;
        for (int g = 0; g < circ; ++g) {
            const int h = fullCircle ? (g + 1) % circ : g + 1;
            const Trivex direction = type == LeavesSurface
                ? MeanDirection(PositionAt(e, g, rings), PositionAt(next, h, rings), PositionAt(e, h, rings),
                                PositionAt(next, g, rings))
                : MeanDirection(PositionAt(e, g, rings), PositionAt(next, g, rings), PositionAt(e, h, rings),
                                PositionAt(next, h, rings));
            seams.Add(*this, VertexAt(e, g, rings), VertexAt(e, h, rings), KindAt(e, g, rings), direction, false);
        }
    }
    if (closedFront)
        return;
    for (const ZTools::Pair<int, SType>& end : endTypes) {
        if (end.second != FreeEnd && end.second != FreeStart)
            continue;
        const int e = end.first;
        const bool fullCircle = KindAt(e, 0, rings) == FirstCrackFace;
        for (int i = 0; i < rings; ++i) {
            // At the front all columns can fall on one point, where a difference between columns
            // has no direction. The first radial edge therefore takes its direction from ring 1
            // alone.
            const Trivex first = i == 0 ? (PositionAt(e, 1, 1) - PositionAt(e, 0, 1)).Normalized()
                                        : MeanDirection(PositionAt(e, 0, i), PositionAt(e, 1, i),
                                                        PositionAt(e, 0, i + 1), PositionAt(e, 1, i + 1));
            seams.Add(*this, VertexAt(e, 0, i), VertexAt(e, 0, i + 1),
                      fullCircle ? FirstCrackFace : FirstBoundingSurface, first, false);
            // On a section that closes on itself the radial line in column 0 serves both crack
            // faces, so the last column adds nothing.
            if (fullCircle)
                continue;
            // Ring 0 may hold just one vertex, stored under column 0, so the innermost edge of the
            // last column has to start there.
            const int c = i > 0 ? circ : 0;
            const Trivex last = i == 0 ? (PositionAt(e, circ - 1, 1) - PositionAt(e, circ, 1)).Normalized()
                                       : MeanDirection(PositionAt(e, circ, i), PositionAt(e, circ - 1, i),
                                                       PositionAt(e, circ, i + 1), PositionAt(e, circ - 1, i + 1));
            seams.Add(*this, VertexAt(e, c, i), VertexAt(e, circ, i + 1), LastBoundingSurface, last, false);
        }
    }
}

// Follows the same scheme as the crack template with the outer columns -w and w as the two
// boundary lines. Directions point to the next column inwards, -w + 1 and w - 1. There are no
// intermediate surface lines and no wrap-around section.
void NotchTemplate3D::SeamEdges(List<UPair<int>>& edges, List<SurfCode>& codes, List<Trivex>& directions,
                                List<bool>& alongFront, List<double>& lengths)
{
    SeamLists seams{edges, codes, directions, alongFront, lengths};
    seams.Clear();
    const int rings = RingCount();
    const int w = HalfWidth(rings);
    for (const UPair<int>& range : segmentRanges) {
        for (int p = range.first; p + 1 < range.second; ++p) {
            const int q = p + 1;
            seams.Add(*this, VertexAt(p, -w, rings), VertexAt(q, -w, rings), FirstBoundingSurface,
                      MeanDirection(PositionAt(p, -w, rings), PositionAt(p, -w + 1, rings), PositionAt(q, -w, rings),
                                    PositionAt(q, -w + 1, rings)),
                      true);
            seams.Add(*this, VertexAt(p, w, rings), VertexAt(q, w, rings), LastBoundingSurface,
                      MeanDirection(PositionAt(p, w, rings), PositionAt(p, w - 1, rings), PositionAt(q, w, rings),
                                    PositionAt(q, w - 1, rings)),
                      true);
        }
    }
    for (const ZTools::Pair<int, SType>& end : endTypes) {
        const SType type = end.second;
        if (type != EntersSurface && type != LeavesSurface && type != ChangesSurface)
            continue;
        const int e = end.first;
        const int next = type == LeavesSurface ? e - 1 : e + 1;
        for (int c = -w; c < w; ++c) {
            seams.Add(*this, VertexAt(e, c, rings), VertexAt(e, c + 1, rings), KindAt(e, c, rings),
                      MeanDirection(PositionAt(e, c, rings), PositionAt(next, c, rings), PositionAt(e, c + 1, rings),
                                    PositionAt(next, c + 1, rings)),
                      false);
        }
    }
    if (closedFront)
        return;
    for (const ZTools::Pair<int, SType>& end : endTypes) {
        if (end.second == FreeEnd || end.second == FreeStart)
            MesherStream(MessageStream) << "Notch template end caps not implemented yet" << std::endl;
    }
}

// Gives one entry per position in all three lists: the front point, and the positions and kinds of
// the outer ring's first and last columns.
void Template3D::CrackMouthPoints(List<Trivex>& frontPoints, List<UPair<Trivex>>& cornerPoints,
                                  List<UPair<SurfCode>>& cornerKinds)
{
    frontPoints.Clear();
    cornerPoints.Clear();
    cornerKinds.Clear();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    for (int p = 0; p < positionCount; ++p) {
        frontPoints.Append(PositionAt(p, 0, 0));
        cornerPoints.Append({PositionAt(p, 0, rings), PositionAt(p, circ, rings)});
        cornerKinds.Append({KindAt(p, 0, rings), KindAt(p, circ, rings)});
    }
}

// Corner points and kinds get an entry per position, but frontPoints stays empty, so it must not
// be indexed along with them.
void NotchTemplate3D::CrackMouthPoints(List<Trivex>& frontPoints, List<UPair<Trivex>>& cornerPoints,
                                       List<UPair<SurfCode>>& cornerKinds)
{
    frontPoints.Clear();
    cornerPoints.Clear();
    cornerKinds.Clear();
    const int rings = RingCount();
    const int w = HalfWidth(rings);
    for (int p = 0; p < positionCount; ++p) {
        cornerPoints.Append({PositionAt(p, -w, rings), PositionAt(p, w, rings)});
        cornerKinds.Append({KindAt(p, -w, rings), KindAt(p, w, rings)});
    }
}

// Finds the outer-ring vertices that lie on an intermediate surface and describes the plane
// through the front point, that vertex and the next column. The three lists run in parallel, and a
// position can add several entries or none.
void Template3D::SurfaceContactPoints(List<Trivex>& frontPoints, List<ZTools::Pair<int, Trivex>>& surfaceVertices,
                                      List<Trivex>& planeNormals)
{
    frontPoints.Clear();
    surfaceVertices.Clear();
    planeNormals.Clear();
    const int rings = params.NumRings;
    const int circ = params.NumCirc;
    for (int p = 0; p < positionCount; ++p) {
        const Trivex& front = PositionAt(p, 0, 0);
        // The first and last columns are left out, which also guarantees that column j + 1 exists.
        for (int j = 1; j < circ; ++j) {
            if (KindAt(p, j, rings) != IntermediateSurface)
                continue;
            const int v = VertexAt(p, j, rings);
            const Trivex& at = vertices.Get(v).position;
            const Trivex a = (at - front).Normalized();
            const Trivex b = (PositionAt(p, j + 1, rings) - front).Normalized();
            frontPoints.Append(front);
            surfaceVertices.Append({v, at});
            // The order of the product fixes the side the normal points to: with a = (1,0,0) and b
            // = (0,1,0) it is (0,0,-1). Swapping a and b would flip it.
            planeNormals.Append(b.Cross(a).Normalized());
        }
    }
}

// A notch template reports no contact points, and clearing the lists keeps a caller from reading
// those of an earlier template.
void NotchTemplate3D::SurfaceContactPoints(List<Trivex>& frontPoints, List<ZTools::Pair<int, Trivex>>& surfaceVertices,
                                           List<Trivex>& planeNormals)
{
    frontPoints.Clear();
    surfaceVertices.Clear();
    planeNormals.Clear();
}

} // namespace Msh3D
