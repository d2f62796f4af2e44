// Coincident vertex pairs of the editable crack surface against a nanoflann
// radius search over the same vertices: a crack of about 10^4 flat faces with
// 100 vertices doubled, as a merge or a growth step leaves them.
#include "bench/FreshGenerators.h"
#include "bench/PeerTypes.h"
#include "flaws/EditCrackGeom.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kCells = 71; // 2 × 71² = 10 082 faces
constexpr int kDoubled = 100;

// Numbers the grid vertices row by row from 1, with 72 to a row: (0, 0) is 1, (71, 0) is 72, (0,
// 1) is 73 and (71, 71) is 5184.
int CrackVertexId(int i, int j)
{
    return 1 + i + j * (kCells + 1);
}

// A gently waved sheet over the unit square, at most 0.1 high. Equal i and j give equal
// coordinates, so a doubled vertex lies at distance zero from its grid vertex.
ZTools::Trivex CrackPoint(int i, int j)
{
    const double x = i / static_cast<double>(kCells);
    const double y = j / static_cast<double>(kCells);
    return ZTools::Trivex(x, y, 0.1 * std::sin(3.0 * x) * std::cos(2.0 * y));
}

// Gives all three corners the normal of the triangle's own plane. The corners must not lie on one
// line, or the cross product has no direction to normalize.
ZTools::CubicBezSurf FlatCrackPatch(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c)
{
    const ZTools::Trivex n = (b - a).Cross(c - a).Normalized();
    return ZTools::CubicBezSurf(a, b, c, n, n, n);
}

const ZTools::EditCrackGeom& Model()
{
    static const ZTools::EditCrackGeom model = [] {
        ZTools::EditCrackGeom built;
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i)
                built.InsertVertex(CrackVertexId(i, j), CrackPoint(i, j));
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                const int a = CrackVertexId(i, j), b = CrackVertexId(i + 1, j);
                const int c = CrackVertexId(i + 1, j + 1), d = CrackVertexId(i, j + 1);
                // Each cell is split along its diagonal a-c. The two faces run that diagonal in
                // opposite directions, so their normals point to the same side of the sheet.
                built.AddFace(a, b, c, FlatCrackPatch(CrackPoint(i, j), CrackPoint(i + 1, j), CrackPoint(i + 1, j + 1)));
                built.AddFace(a, c, d, FlatCrackPatch(CrackPoint(i, j), CrackPoint(i + 1, j + 1), CrackPoint(i, j + 1)));
            }
        }
        std::mt19937 random(99);
        std::uniform_int_distribution<int> pick(0, kCells);
        // The extra vertices take ids above the grid's, so none of them replaces a grid vertex. No
        // face refers to them.
        const int first = built.maxVertexId + 1;
        // The same grid point can be drawn more than once. Two copies of one point make three
        // coincident vertices and so three pairs, which means the pair count can exceed kDoubled.
        for (int k = 0; k < kDoubled; ++k)
            built.InsertVertex(first + k, CrackPoint(pick(random), pick(random)));
        return built;
    }();
    return model;
}

void Ours(benchmark::State& state)
{
    long pairs = 0;
    for (auto _ : state) {
        const ZTools::List<ZTools::UPair<int>> found = Model().CoincidentVertexPairs();
        pairs = found.Count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["faces"] = Model().faces.Count();
}

using CrackCloud = ZBench::PointCloud;
using CrackIndex = ZBench::PointIndex;

// The same limit as ours (1e-12 times the typical edge length, from the mean
// face area); limit and index are made in every iteration, as ours makes them.
void Peer(benchmark::State& state)
{
    // From here on a vertex is known by its position in this vector, not by its id; the matches
    // refer to the same positions.
    std::vector<ZTools::Trivex> points;
    for (auto entry : Model().vertices)
        points.push_back(entry.value);
    long pairs = 0;
    std::vector<std::pair<std::uint32_t, double>> matches;
    nanoflann::SearchParams params;
    // Only the number of matches counts, so sorting them by distance would be wasted time.
    params.sorted = false;
    for (auto _ : state) {
        // For this model the mean area is about 1 / 10,082, its root about 0.01, and the limit
        // therefore about 1e-14.
        const double limit = std::sqrt(Model().MeanFaceArea()) * 1e-12;
        CrackCloud cloud{&points};
        CrackIndex index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        index.buildIndex();
        // Reset in each iteration, so the counter reports the pairs of one pass and not a running
        // total.
        pairs = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double query[3] = {points[i].x, points[i].y, points[i].z};
            // The search works in squared distances, both for the radius passed in and for the
            // values returned, hence limit * limit.
            index.radiusSearch(query, limit * limit, matches, params);
            for (const auto& match : matches)
                pairs += match.first > i && match.second < limit * limit ? 1 : 0;
        }
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["faces"] = Model().faces.Count();
}

} // namespace

BENCHMARK(Ours)->Setup(ZBench::FreshGenerators)->Name("EditCrack.CoincidentPairs/ours/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("EditCrack.CoincidentPairs/peer/10000")->Unit(benchmark::kMillisecond);
