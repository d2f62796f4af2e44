/*
 * CheckSolidModel runs four passes over one model, each adding a line per mismatch to a shared
 * string stream; an empty stream at the end means success. The first pass recounts edge uses from
 * the face loops and compares them with the chains stored at the edges. The later passes hold the
 * lookup indexes and the face geometry against the model's edges and face loops. A mismatch does
 * not end the run, so one failure message lists the findings of all passes. A counter snapshot
 * taken before an edit adds a comparison that a single state of the model cannot give.
 */
#pragma once
// Invariant checks of the solid model for the mesher's tests:
//   EXPECT_TRUE(CheckSolidModel(model));
//   SolidModelCounters before = SolidModelCounters::Of(model); ... edit ...
//   EXPECT_TRUE(CheckSolidModel(model, &before));
#include "mesher/SolidModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace Msh3D::Testing {

/// The id counters that never decrease, taken before an operation.
struct SolidModelCounters {
    int maxVertexId = 0;
    int maxFaceId = 0;
    int lastEdgeId = 0;
    static SolidModelCounters Of(const SolidModel& model)
    {
        // The order must follow the field declarations: all three are int, so a swapped pair would
        // still compile.
        return {model.maxVertexId, model.maxFaceId, model.lastEdgeId};
    }
};

/// What CheckSolidModel demands beyond the kept invariants.
struct SolidModelCheckOptions {
    /// Every face has its TrimmedFace (true while faces come in through AddFace only).
    bool everyFaceHasGeometry = true;
};

namespace Detail {

inline int CountIn(const ZTools::List<int>& list, int value)
{
    int count = 0;
    for (int x : list)
        count += x == value ? 1 : 0;
    return count;
}

// Loops, edge references and face uses (invariant 1, and the converse: every
// use on a chain is an occurrence of the edge in that face's loop).
inline void CheckLoopsAndUses(const SolidModel& model, std::ostringstream& errors)
{
    std::map<std::pair<int, int>, int> occurrences;  // (edge, signed face) -> count in loops
    for (const auto entry : model.faces) {
        const int f = entry.key;
        // Zero cannot carry a direction: -0 equals 0, so forward and backward uses would fall
        // under one key below.
        if (f == 0)
            errors << "face id 0\n";
        const ZTools::List<int>& loop = entry.value.edgeLoop;
        const int n = loop.Count();
        // Two edges are the least accepted. An empty loop is reported here and then passes through
        // the loops below without a step, so the modulo by n is never reached.
        if (n < 2)
            errors << "face " << f << ": loop of " << n << " edges\n";
        bool edgesKnown = true;
        for (int e : loop) {
            if (e == 0 || !model.edges.Contains(std::abs(e))) {
                errors << "face " << f << ": edge " << e << " not in the edge table\n";
                edgesKnown = false;
                continue;
            }
            // The sign moves from the edge to the face: entry -5 in the loop of face 3 counts
            // under (5, -3), entry 5 under (5, 3). The use chains store signed faces in the same
            // way.
            ++occurrences[{std::abs(e), e < 0 ? -f : f}];
        }
        // The closure test looks up every edge of the loop, so one unknown id rules it out for the
        // whole face. The known edges have already been counted.
        if (!edgesKnown)
            continue;
        // A negative entry runs its edge backwards: for edge 4 from vertex 7 to 8, entry -4 ends
        // at 7. The last entry is compared with entry 0, which closes the loop.
        for (int i = 0; i < n; ++i) {
            const SolidModel::EdgeData& a = model.edges.Get(std::abs(loop[i]));
            const SolidModel::EdgeData& b = model.edges.Get(std::abs(loop[(i + 1) % n]));
            const int aEnd = loop[i] > 0 ? a.vertex1 : a.vertex0;
            const int bStart = loop[(i + 1) % n] > 0 ? b.vertex0 : b.vertex1;
            if (aEnd != bStart)
                errors << "face " << f << ": loop breaks after entry " << i << "\n";
        }
    }
    for (const auto entry : model.edges) {
        const int e = entry.key;
        if (e <= 0 || e > model.lastEdgeId)
            errors << "edge " << e << ": id outside 1.." << model.lastEdgeId << "\n";
        std::map<int, int> uses;
        // The guard ends the walk if the chain links back into itself; the huge count then shows
        // up as a mismatch instead of a hanging test.
        int guard = 0;
        for (const SolidModel::FaceRef* use = entry.value.faceRefs; use && guard < 1000000;
             use = use->next, ++guard)
            ++uses[use->face];
        for (const auto& [face, count] : uses) {
            auto it = occurrences.find({e, face});
            const int inLoops = it == occurrences.end() ? 0 : it->second;
            if (inLoops != count)
                errors << "edge " << e << ": " << count << " uses of face " << face << ", " << inLoops
                       << " occurrences in its loop\n";
        }
        // This direction finds faces that are absent from the chain; differing counts were
        // reported above. Pairs sort by edge first, and negating a positive int never gives less
        // than -2147483647, so the search lands on the edge's first entry. With loops giving (5,
        // -3) and (5, 2) but only face 2 on the chain, -3 is reported.
        for (auto it = occurrences.lower_bound({e, -2147483647}); it != occurrences.end() && it->first.first == e;
             ++it) {
            if (!uses.count(it->first.second))
                errors << "edge " << e << ": face " << it->first.second << " uses it but is not on its chain\n";
        }
    }
}

// Invariant 2: the pair index knows every edge (unzipped edges share a pair).
inline void CheckPairIndex(const SolidModel& model, std::ostringstream& errors)
{
    for (const auto entry : model.edges) {
        const int e = entry.key;
        const SolidModel::EdgeData& edge = entry.value;
        const int* id = model.edgeIdByVertices.Find(SolidModel::EdgeKey::Of(edge.vertex0, edge.vertex1));
        if (!id) {
            errors << "edge " << e << ": vertex pair missing from edgeIdByVertices\n";
            continue;
        }
        // The index holds one id per vertex pair, so of several edges between the same vertices
        // only one can be found. Unzipped edges may therefore map to another id, but their pair
        // must still be present.
        const bool unzipped = edge.parentEdge != 0 || model.unzippedEdges.Contains(e);
        if (*id != e && !unzipped)
            errors << "edge " << e << ": its vertex pair maps to edge " << *id << "\n";
    }
}

// Invariants 3 and 4: the vertex-to-face index and the duplicate-face index.
inline void CheckFaceIndexes(const SolidModel& model, std::ostringstream& errors)
{
    std::map<int, int> indexed;
    for (const auto entry : model.facesByMinVertex) {
        for (const ZTools::UPair<int>& pair : entry.value) {
            // Entries of faces that no longer exist are tolerated and not counted.
            if (!model.faces.Contains(pair.first))
                continue;
            ++indexed[pair.first];
            const ZTools::List<int> loop = model.FaceVertices(pair.first);
            // A pair holds a face id and a position in that face's vertex loop. If face 9 has the
            // loop {4, 1, 3}, the pair (9, 1) fits under vertex 1. The range test comes first so
            // that the loop is not read out of bounds.
            if (pair.second < 0 || pair.second >= loop.Count() || loop[pair.second] != entry.key)
                errors << "face " << pair.first << ": indexed under vertex " << entry.key << " at "
                       << pair.second << ", which its loop does not hold there\n";
        }
    }
    for (const auto entry : model.faces) {
        const int f = entry.key;
        // A face without any entry gets a count of 0 from the map and is reported, as is a face
        // indexed twice.
        if (indexed[f] != 1)
            errors << "face " << f << ": " << indexed[f] << " entries in facesByMinVertex\n";
        const ZTools::List<int> loop = model.FaceVertices(f);
        for (int v : loop) {
            const ZTools::List<int>* list = model.vertexFaces.Find(v);
            // A loop that passes a vertex twice needs the face twice in that vertex's list, hence
            // counts rather than membership. Surplus entries are accepted.
            if (!list || CountIn(*list, f) < CountIn(loop, v))
                errors << "vertex " << v << ": vertexFaces misses a passage of face " << f << "\n";
        }
    }
}

// Invariant 5: the geometry of every face, whose loop is the face's own.
inline void CheckGeometry(const SolidModel& model, const SolidModelCheckOptions& options,
                          std::ostringstream& errors)
{
    for (const auto entry : model.faces) {
        const int f = entry.key;
        const TrimmedFace* geometry = model.faceGeometry.Find(f);
        if (!geometry) {
            if (options.everyFaceHasGeometry)
                errors << "face " << f << ": no TrimmedFace\n";
            continue;
        }
        // Only faces without holes have their loops compared.
        if (geometry->holeVertexIds.Count() > 0)
            continue;
        const ZTools::List<int> loop = model.FaceVertices(f);
        // Comparison is by position, so {2, 3, 1} does not match {1, 2, 3} although both describe
        // the same cycle. Equal counts are required before any element is read.
        bool same = loop.Count() == geometry->vertexIds.Count();
        for (int i = 0; same && i < loop.Count(); ++i)
            same = loop[i] == geometry->vertexIds[i];
        if (!same)
            errors << "face " << f << ": TrimmedFace loop differs from the face's vertex loop\n";
    }
}

} // namespace Detail

/// Checks the invariants the building and editing operations keep; with
/// `before`, also that the id counters did not decrease since then.
inline ::testing::AssertionResult CheckSolidModel(const SolidModel& model, const SolidModelCounters* before = nullptr,
                                                  const SolidModelCheckOptions& options = {})
{
    std::ostringstream errors;
    Detail::CheckLoopsAndUses(model, errors);
    Detail::CheckPairIndex(model, errors);
    Detail::CheckFaceIndexes(model, errors);
    Detail::CheckGeometry(model, options, errors);
    // Equal counters pass, so an edit that creates nothing or only removes items is fine.
    if (before) {
        if (model.maxVertexId < before->maxVertexId)
            errors << "maxVertexId fell from " << before->maxVertexId << " to " << model.maxVertexId << "\n";
        if (model.maxFaceId < before->maxFaceId)
            errors << "maxFaceId fell from " << before->maxFaceId << " to " << model.maxFaceId << "\n";
        if (model.lastEdgeId < before->lastEdgeId)
            errors << "lastEdgeId fell from " << before->lastEdgeId << " to " << model.lastEdgeId << "\n";
    }
    const std::string text = errors.str();
    if (text.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "solid model invariants broken:\n" << text;
}

} // namespace Msh3D::Testing
