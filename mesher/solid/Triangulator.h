#pragma once
#include "base/Dict.h"
#include "base/Heap.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "mesher/solid/TriangleCorners.h"

#include <fstream>
#include <memory>

namespace Msh3D {

/// Advancing-front triangulator of one simple boundary loop: vertices 0 to
/// n - 1 in loop order, the interior on the left when the loop is seen against
/// its normal. Triangles use loop vertices only. The shortest live front edge
/// is taken first and joined to the apex that sees it under the largest angle
/// and passes the candidate tests; when the front is used up, edge swaps
/// improve the shapes. The kinds differ in where their points live and in the
/// geometric predicates, which are virtual. A run never throws: an empty
/// triangle list is its failure.
class Triangulator {
public:
    /// A front edge; edges are appended only, so an index stays valid for the run.
    struct Edge {
        int index = -1;     ///< own position in `edges`
        int startUse = -1;  ///< use (in `vertUses`) where the edge starts
        int endUse = -1;    ///< use where it ends
        double length = 0.0;
    };

    /// A vertex pair, smaller index first, whatever the edge's direction.
    struct EdgeKey {
        int low = 0;
        int high = 0;
        static EdgeKey Of(int a, int b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }
        bool operator==(const EdgeKey&) const = default;
    };

    /// One passage of the front through a vertex; a vertex may stand on the
    /// front more than once.
    struct VertUse {
        int vertex = -1;
        int prevVertex = -1;
        int nextVertex = -1;
        int inEdge = -1;   ///< front edge ending at this use
        int outEdge = -1;  ///< front edge starting at it
    };

    /// The one or two triangles of an edge of the triangulation.
    struct EdgeTriangles {
        int from = -1;  ///< the edge as it runs in its first triangle
        int to = -1;
        int tri0 = -1;
        int tri1 = -1;  ///< -1 when the edge has one triangle
        int side0 = -1; ///< side k joins corners k and (k + 1) mod 3
        int side1 = -1;
    };

    /// The live front edges by length, shortest on top. The base heap removes
    /// entries by handle, so the handle of every queued edge is kept here.
    class EdgeHeapClass : public ZTools::Heap<int> {
    public:
        EdgeHeapClass() : ZTools::Heap<int>(100) {}
        /// -1 when edge e1 is shorter than e2, 1 when longer, 0 when equal or NaN.
        int Compare(const int& e1, const int& e2) const override;
        /// Queues edge e (the owner's edge list must hold it).
        void PushEdge(int e);
        /// Takes the shortest edge off; -1 when empty.
        int PopEdge();
        /// Removes edge e when it is queued; nothing otherwise.
        void RemoveEdge(int e);
        /// Empties the heap and forgets the handles.
        void Reset();
        bool Empty() const { return Count() == 0; }

        const ZTools::List<Edge>* edges = nullptr;

    private:
        ZTools::List<Handle*> handles;
    };

    Triangulator();
    Triangulator(const Triangulator&) = delete;
    Triangulator& operator=(const Triangulator&) = delete;
    virtual ~Triangulator();

    // Predicates of the kind, in their fixed order. Arguments are vertex indices.

    /// True rejects apex c for the front edge from a to b.
    virtual bool CrossesFront(int a, int b, int c) = 0;
    /// True rejects the last triangle of a three-vertex front loop.
    virtual bool ClosingTriangleCrosses(int a, int b, int c) = 0;
    /// True rejects a triangle made by an edge swap.
    virtual bool SwappedTriangleCrosses(int a, int b, int c) = 0;
    /// -1 when the triangle is not positive, else the kind's shape measure.
    virtual double TriangleQuality(const ZTools::UTriple<int>& triangle) = 0;
    /// Twice the signed area of (a, b, c), positive counter-clockwise.
    virtual double SignedArea(int a, int b, int c) = 0;
    /// The angle at b from a to c: the interior angle for a positive triangle.
    virtual double Angle(int a, int b, int c) = 0;
    /// Distance of two points.
    virtual double EdgeLength(int a, int b) = 0;
    /// Writes one frame of the debug dump; the base writes nothing.
    virtual void DumpStep(const ZTools::String& note);

    /// Opens the debug dump file (truncated); it stays open until destruction.
    void OpenDebugStream(const ZTools::String& path);

    /// The run over the loop 0 .. n - 1 of the kind's points: a copy of
    /// `triangles` (each front edge start, end, apex), empty on failure.
    /// `tolerance` is the length tolerance; loopSize (the diagonal of the
    /// loop's bounding box) scales the area tolerance.
    ZTools::List<ZTools::UTriple<int>> Triangulate(int n, double tolerance, double loopSize);
    /// Updates the front after triangle `triangle` closed the front edge from
    /// use baseStartUse to baseEndUse with the apex use apexUse.
    void UpdateFront(int triangle, int baseStartUse, int baseEndUse, int apexUse);
    /// The live use of the vertex whose next vertex is `next`, or -1.
    int FindVertUse(int vertex, int next) const;
    /// Removes the use from the vertex's live uses (the entry goes with the last).
    void RemoveVertUse(int vertex, int use);
    /// Whether the front edge a -> b lies in the front's angle at the use.
    bool InCone(const VertUse& use, int a, int b);

    /// At most one edge swap that does not lower the smaller quality; true when swapped.
    bool SwapPass();
    /// Whether swapping the entry's edge is accepted (qa, qb the qualities now).
    bool SwapImproves(const EdgeTriangles& entry, double qa, double qb);
    /// The two triangles replacing tri0 and tri1 after swapping their diagonal.
    ZTools::UPair<ZTools::UTriple<int>> SwappedTriangles(const EdgeTriangles& entry) const;
    /// Whether segment P-Q and segment R-S cross as seen along `view`; with
    /// `ends` the parameters must lie in [paramMin, paramMax], else in [0, 1].
    bool SegmentsCrossInSpace(const ZTools::Trivex& p, const ZTools::Trivex& q, const ZTools::Trivex& r,
                              const ZTools::Trivex& s, const ZTools::Trivex& view, bool ends) const;

    ZTools::List<ZTools::UTriple<int>> triangles;
    ZTools::List<Edge> edges;
    ZTools::Dict<EdgeKey, int> frontEdges;
    ZTools::List<VertUse> vertUses;
    ZTools::Dict<int, ZTools::List<int>> vertexUses;
    EdgeHeapClass edgeHeap;
    ZTools::Dict<EdgeKey, EdgeTriangles> edgeTriangles;
    std::unique_ptr<std::ofstream> debugStream;
    double lengthTol = 0.0;
    double areaTol = 0.0;
    double paramMin = 0.0;
    double paramMax = 1.0;

protected:
    /// Angle from the dot product of the legs and half the signed area.
    static double AngleOf(double dot, double halfArea);
    /// sin A, sin B, sin C of a positive triangle by the law of sines.
    void TriangleSines(const ZTools::UTriple<int>& triangle, double& sinA, double& sinB, double& sinC);
    /// One "e", "t", "v" or "p 3" line of the dump.
    void DumpLine(const char* word, const ZTools::Trivex* points, int count, int label = -1);
    void DumpNoteAndEnd(const ZTools::String& note);

private:
    bool RunFront(int n);
    int BestApex(int c, int d);
    void DropFrontEdge(int a, int b);
    void RemoveTriangleUses(int startUse, int endUse, int apexUse);
    void AddUse(const VertUse& use);
    int AddEdge(int startUse, int endUse, double length, int a, int b);
};

inline std::int32_t DictHash(const Triangulator::EdgeKey& key) { return PairKeyHash(key.low, key.high); }

/// Length of the diagonal of the points' axis-aligned bounding box (0 when empty).
double BoxDiagonal(const ZTools::List<ZTools::Trivex>& points);
/// The same for plane points.
double BoxDiagonal(const ZTools::List<ZTools::Vec2D>& points);

} // namespace Msh3D
