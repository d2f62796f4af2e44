#include "mesher/solid/SolidModel.h"

#include "base/Assert.h"
#include "base/IdSlots.h"
#include "base/ParallelParts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

namespace Msh3D {

namespace {

// A check's walk over a large table cut into parts side by side:
// visit(part, errors, key, value) writes into its part's own text, and the
// texts joined in part order read as one walk's would. A small table is one
// part, walked here.
template <class Table, class Visit>
void CheckWalk(const Table& table, std::size_t parts, std::ostringstream& errors, const Visit& visit)
{
    std::vector<std::ostringstream> texts(parts);
    ZTools::WalkInParts(
        table, parts, [](const auto&, const auto&) {},
        [&](std::size_t part, const auto& key, const auto& value) { visit(part, texts[part], key, value); });
    for (const std::ostringstream& text : texts)
        errors << text.str();
}

// Parts of a check's walk over a table of `count` entries.
std::size_t CheckParts(int count)
{
    return ZTools::PartsFor(static_cast<std::size_t>(std::max(count, 0)));
}

int ConsistencyCountIn(const ZTools::List<int>& list, int value)
{
    int count = 0;
    for (int x : list)
        count += x == value ? 1 : 0;
    return count;
}

// Loops, edge references and face uses: every loop is a closed chain of known
// edges, and the face uses on each edge's chain are exactly its occurrences in
// the loops.
void CheckLoopsAndUses(const SolidModel& model, std::ostringstream& errors)
{
    // (edge, signed face) once per passage through a loop, sorted: the count
    // of a pair is the length of its run, and an edge's pairs stand together
    // in face order. A tree of counts cost a node per pair on every check.
    const std::size_t faceParts = CheckParts(model.faces.Count());
    std::vector<std::vector<std::pair<int, int>>> found(faceParts);
    CheckWalk(model.faces, faceParts, errors,
              [&](std::size_t part, std::ostringstream& out, int f, const SolidModel::FaceData& face) {
                  if (f == 0)
                      out << "face id 0\n";
                  const ZTools::List<int>& loop = face.edgeLoop;
                  const int n = loop.Count();
                  if (n < 2)
                      out << "face " << f << ": loop of " << n << " edges\n";
                  bool edgesKnown = true;
                  for (int e : loop) {
                      if (e == 0 || !model.edges.Contains(std::abs(e))) {
                          out << "face " << f << ": edge " << e << " not in the edge table\n";
                          edgesKnown = false;
                          continue;
                      }
                      found[part].emplace_back(std::abs(e), e < 0 ? -f : f);
                  }
                  if (!edgesKnown)
                      return;
                  for (int i = 0; i < n; ++i) {
                      const SolidModel::EdgeData& a = model.edges.Get(std::abs(loop[i]));
                      const SolidModel::EdgeData& b = model.edges.Get(std::abs(loop[(i + 1) % n]));
                      const int aEnd = loop[i] > 0 ? a.vertex1 : a.vertex0;
                      const int bStart = loop[(i + 1) % n] > 0 ? b.vertex0 : b.vertex1;
                      if (aEnd != bStart)
                          out << "face " << f << ": loop breaks after entry " << i << "\n";
                  }
              });
    // The parts' occurrences in part order, as one walk lists them.
    std::vector<std::pair<int, int>> occurrences = std::move(found[0]);
    for (std::size_t part = 1; part < faceParts; ++part)
        occurrences.insert(occurrences.end(), found[part].begin(), found[part].end());
    found.clear();
    // The occurrences in (edge, face) order, and where each edge's run of
    // them starts. Edge ids nearly always run densely from 1: they are put in
    // order by counting over their range, each edge's few faces sorted in
    // place, and an edge's run is then found by its id.
    std::vector<std::size_t> runStart;  // by edge id - lowEdge, one past the last
    int lowEdge = 0;
    if (!occurrences.empty()) {
        const auto [least, most] = std::minmax_element(
            occurrences.begin(), occurrences.end(),
            [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
        lowEdge = least->first;
        const std::int64_t range = std::int64_t{most->first} - lowEdge + 1;
        if (range <= ZTools::DenseIdReach(static_cast<std::int64_t>(occurrences.size()))) {
            runStart.assign(static_cast<std::size_t>(range) + 1, 0);
            for (const auto& occurrence : occurrences)
                ++runStart[static_cast<std::size_t>(occurrence.first - lowEdge) + 1];
            for (std::size_t i = 1; i < runStart.size(); ++i)
                runStart[i] += runStart[i - 1];
            std::vector<std::pair<int, int>> ordered(occurrences.size());
            std::vector<std::size_t> next(runStart.begin(), runStart.end() - 1);
            for (const auto& occurrence : occurrences)
                ordered[next[static_cast<std::size_t>(occurrence.first - lowEdge)]++] = occurrence;
            occurrences = std::move(ordered);
            for (std::size_t i = 0; i + 1 < runStart.size(); ++i)
                if (runStart[i + 1] - runStart[i] > 1)
                    std::sort(occurrences.begin() + static_cast<std::ptrdiff_t>(runStart[i]),
                              occurrences.begin() + static_cast<std::ptrdiff_t>(runStart[i + 1]));
        } else {
            std::sort(occurrences.begin(), occurrences.end());
        }
    }
    // The occurrences of an edge, empty when it has none.
    const auto runOf = [&](int e) {
        if (!runStart.empty()) {
            if (e < lowEdge || std::int64_t{e} - lowEdge + 1 >= static_cast<std::int64_t>(runStart.size()))
                return std::pair{occurrences.end(), occurrences.end()};
            const std::size_t at = static_cast<std::size_t>(e - lowEdge);
            return std::pair{occurrences.begin() + static_cast<std::ptrdiff_t>(runStart[at]),
                             occurrences.begin() + static_cast<std::ptrdiff_t>(runStart[at + 1])};
        }
        const auto first = std::lower_bound(occurrences.begin(), occurrences.end(),
                                            std::pair<int, int>{e, std::numeric_limits<int>::min()});
        auto last = first;
        while (last != occurrences.end() && last->first == e)
            ++last;
        return std::pair{first, last};
    };
    // The end of the run of equal values that starts at first.
    const auto runEnd = [](auto first, auto last) {
        return std::find_if(first, last, [&](const auto& value) { return value != *first; });
    };
    const std::size_t edgeParts = CheckParts(model.edges.Count());
    std::vector<std::vector<int>> partUses(edgeParts);  // the faces on one edge's chain, sorted
    CheckWalk(model.edges, edgeParts, errors,
              [&](std::size_t part, std::ostringstream& out, int e, const SolidModel::EdgeData& edge) {
                  if (e <= 0 || e > model.lastEdgeId)
                      out << "edge " << e << ": id outside 1.." << model.lastEdgeId << "\n";
                  std::vector<int>& uses = partUses[part];
                  uses.clear();
                  int guard = 0;
                  for (const SolidModel::FaceRef* use = edge.faceRefs; use && guard < 1000000;
                       use = use->next, ++guard)
                      uses.push_back(use->face);
                  std::sort(uses.begin(), uses.end());
                  const auto [edgeFirst, edgeLast] = runOf(e);
                  for (auto run = uses.begin(); run != uses.end();) {
                      const auto next = runEnd(run, uses.end());
                      const int face = *run;
                      const long count = next - run;
                      const auto [first, last] =
                          std::equal_range(edgeFirst, edgeLast, std::pair<int, int>{e, face});
                      const long inLoops = last - first;
                      if (inLoops != count)
                          out << "edge " << e << ": " << count << " uses of face " << face << ", " << inLoops
                              << " occurrences in its loop\n";
                      run = next;
                  }
                  for (auto run = edgeFirst; run != edgeLast; run = runEnd(run, edgeLast)) {
                      if (!std::binary_search(uses.begin(), uses.end(), run->second))
                          out << "edge " << e << ": face " << run->second << " uses it but is not on its chain\n";
                  }
              });
}

// The pair index knows every edge (unzipped edges share a pair).
void CheckPairIndex(const SolidModel& model, std::ostringstream& errors)
{
    for (const auto entry : model.edges) {
        const int e = entry.key;
        const SolidModel::EdgeData& edge = entry.value;
        const int* id = model.edgeIdByVertices.Find(SolidModel::EdgeKey::Of(edge.vertex0, edge.vertex1));
        if (!id) {
            errors << "edge " << e << ": vertex pair missing from edgeIdByVertices\n";
            continue;
        }
        const bool unzipped = edge.parentEdge != 0 || model.unzippedEdges.Contains(e);
        if (*id != e && !unzipped)
            errors << "edge " << e << ": its vertex pair maps to edge " << *id << "\n";
    }
}

// The vertex-to-face index and the duplicate-face index.
void CheckFaceIndexes(const SolidModel& model, std::ostringstream& errors)
{
    // The faces each part of the index walk met, counted once the parts are done.
    const std::size_t indexParts = CheckParts(model.facesByMinVertex.Count());
    std::vector<std::vector<int>> met(indexParts);
    CheckWalk(model.facesByMinVertex, indexParts, errors,
              [&](std::size_t part, std::ostringstream& out, int vertex, const ZTools::List<ZTools::UPair<int>>& pairs) {
                  for (const ZTools::UPair<int>& pair : pairs) {
                      if (!model.faces.Contains(pair.first))
                          continue;
                      met[part].push_back(pair.first);
                      const ZTools::List<int> loop = model.FaceVertices(pair.first);
                      if (pair.second < 0 || pair.second >= loop.Count() || loop[pair.second] != vertex)
                          out << "face " << pair.first << ": indexed under vertex " << vertex << " at "
                              << pair.second << ", which its loop does not hold there\n";
                  }
              });
    ZTools::IdTable<int> indexed;  // entries per face
    indexed.Expect(model.faces.Count());
    for (const std::vector<int>& faces : met)
        for (const int f : faces)
            ++indexed.FindOrAdd(f);
    met.clear();
    CheckWalk(model.faces, CheckParts(model.faces.Count()), errors,
              [&](std::size_t, std::ostringstream& out, int f, const SolidModel::FaceData&) {
                  const int* entries = indexed.Find(f);
                  const int count = entries ? *entries : 0;
                  if (count != 1)
                      out << "face " << f << ": " << count << " entries in facesByMinVertex\n";
                  const ZTools::List<int> loop = model.FaceVertices(f);
                  for (int v : loop) {
                      const ZTools::List<int>* list = model.vertexFaces.Find(v);
                      if (!list || ConsistencyCountIn(*list, f) < ConsistencyCountIn(loop, v))
                          out << "vertex " << v << ": vertexFaces misses a passage of face " << f << "\n";
                  }
              });
}

// The geometry of every face, whose loop is the face's own.
void CheckGeometry(const SolidModel& model, bool everyFaceHasGeometry, std::ostringstream& errors)
{
    CheckWalk(model.faces, CheckParts(model.faces.Count()), errors,
              [&](std::size_t, std::ostringstream& out, int f, const SolidModel::FaceData&) {
                  const TrimmedFace* geometry = model.faceGeometry.Find(f);
                  if (!geometry) {
                      if (everyFaceHasGeometry)
                          out << "face " << f << ": no TrimmedFace\n";
                      return;
                  }
                  if (geometry->holeVertexIds.Count() > 0)
                      return;
                  const ZTools::List<int> loop = model.FaceVertices(f);
                  bool same = loop.Count() == geometry->vertexIds.Count();
                  for (int i = 0; same && i < loop.Count(); ++i)
                      same = loop[i] == geometry->vertexIds[i];
                  if (!same)
                      out << "face " << f << ": TrimmedFace loop differs from the face's vertex loop\n";
              });
}

} // namespace

std::string SolidModel::CheckConsistency(bool everyFaceHasGeometry) const
{
    // The four checks only read the model: on a large model they run side by
    // side, each into its own text, joined in the same order as one by one.
    std::ostringstream errors[4];
    const auto check = [&](std::size_t part) {
        switch (part) {
        case 0:
            CheckLoopsAndUses(*this, errors[0]);
            break;
        case 1:
            CheckPairIndex(*this, errors[1]);
            break;
        case 2:
            CheckFaceIndexes(*this, errors[2]);
            break;
        default:
            CheckGeometry(*this, everyFaceHasGeometry, errors[3]);
            break;
        }
    };
    if (static_cast<std::size_t>(faces.Count()) >= ZTools::kEntriesPerPart) {
        ZTools::RunPartsOrThrow(4, check);
    } else {
        for (std::size_t part = 0; part < 4; ++part)
            check(part);
    }
    std::string text;
    for (const std::ostringstream& part : errors)
        text += part.str();
    return text;
}

void SolidModel::AssertConsistent() const
{
#if defined(ZORVA3D_CHECKS) && ZORVA3D_CHECKS
    const std::string errors = CheckConsistency(false);
    if (!errors.empty())
        ZTools::AssertFailed(("solid model invariants broken:\n" + errors).c_str(), __FILE__, __LINE__);
#endif
}

} // namespace Msh3D
