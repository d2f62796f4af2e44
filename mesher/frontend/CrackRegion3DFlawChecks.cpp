/*
 * Prepares the triangle facets of a flaw for use as a crack surface. CheckClosed counts how many
 * facets use each edge, and an edge used once marks the open boundary. MakeTwoSided takes such
 * counts, which must match the flaw's current facets, and adds a reversed back side joined to the
 * front along that boundary. OrientFronts separately makes each front's vertex order follow the
 * winding of a facet on it.
 */
#include "mesher/frontend/CrackRegion3D.h"

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::UPair;

namespace {

/// The reversed copy of a facet made by MakeTwoSided, before it is added.
struct TwoSidedBackFacet {
    int original = 0;
    int corners[3] = {-1, -1, -1};
};

} // namespace

// Counting finishes before the test, so edgeUses is complete whichever result is returned. A flaw
// without facets gives 1.
int CrackRegion3D::CheckClosed(const Flaw& flaw, Dict<UPair<int>, int>& edgeUses)
{
    edgeUses.Clear();
    for (const auto& entry : flaw.Facets) {
        const int* corners = entry.value.corners;
        for (int k = 0; k < 3; ++k) {
            const UPair<int> edge = ZTools::SortedPair(corners[k], corners[(k + 1) % 3]);
            if (int* uses = edgeUses.Find(edge))
                ++*uses;
            else
                edgeUses.Set(edge, 1);
        }
    }
    // An edge used three or more times (a non-manifold junction) still closes.
    for (const auto& entry : edgeUses) {
        if (entry.value == 1)
            return 0;
    }
    return 1;
}

void CrackRegion3D::OrientFronts(Flaw& flaw)
{
    for (auto front : flaw.Fronts) {
        List<int>& vertices = front.value;
        if (vertices.Count() < 2)
            continue;
        const int a = vertices[0];
        const int b = vertices[1];
        // The first facet holding both a and b decides. For facet (5, 7, 9), a front starting 7, 9
        // stays, while one starting 7, 5 is reversed.
        for (const auto& facet : flaw.Facets) {
            const int* corners = facet.value.corners;
            int k = 0;
            while (k < 3 && corners[k] != a)
                ++k;
            if (k == 3)
                continue;
            if (corners[(k + 1) % 3] == b)
                break;
            if (corners[(k + 2) % 3] == b) {
                vertices.Reverse();
                break;
            }
        }
    }
}

void CrackRegion3D::MakeTwoSided(Flaw& flaw, const Dict<UPair<int>, int>& edgeUses)
{
    Dict<int, int>& partners = flaw.VertexPartners;
    for (const auto& entry : edgeUses) {
        if (entry.value != 1)
            continue;
        // A vertex partnered with itself is shared by both sides.
        partners.Set(entry.key.first, entry.key.first);
        partners.Set(entry.key.second, entry.key.second);
    }

    // The back side shares the vertices of boundary edges and gets a partner
    // vertex everywhere else.
    List<TwoSidedBackFacet> backFacets;
    for (const auto& entry : flaw.Facets) {
        const int* corners = entry.value.corners;
        int back[3] = {-1, -1, -1};
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3;
            const int* uses = edgeUses.Find(ZTools::SortedPair(corners[k], corners[next]));
            if (uses && *uses == 1) {
                back[k] = corners[k];
                back[next] = corners[next];
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (back[k] != -1)
                continue;
            if (const int* partner = partners.Find(corners[k])) {
                back[k] = *partner;
                continue;
            }
            back[k] = ++flaw.MaxVertexId;
            // Recorded at once, so that later facets at this corner reuse the same new vertex.
            partners.Set(corners[k], back[k]);
        }
        // Reversed corners flip the normal: (1, 2, 3) with 3 partnered to 8 becomes (8, 2, 1).
        // Adding waits until the loop over Facets is over.
        backFacets.Append(TwoSidedBackFacet{entry.key, {back[2], back[1], back[0]}});
    }

    for (const auto& entry : partners) {
        if (entry.key == entry.value)
            continue;
        const ZTools::Trivex position = flaw.Vertices.Get(entry.key);
        flaw.Vertices.Set(entry.value, position);
        if (const double* size = flaw.VertexSizes.Find(entry.key)) {
            const double value = *size;
            flaw.VertexSizes.Set(entry.value, value);
        }
    }

    for (const TwoSidedBackFacet& facet : backFacets) {
        // Read before AddFacet, relying on the new facet taking this id.
        const int newId = flaw.NextFacetId;
        flaw.AddFacet(facet.corners[0], facet.corners[1], facet.corners[2]);
        flaw.FacetPartners.Set(facet.original, newId);
    }

    // The final table drops shared vertices and works both ways: 3 to 8 also gives 8 to 3.
    Dict<int, int> pairs;
    for (const auto& entry : partners) {
        if (entry.key == entry.value)
            continue;
        pairs.Set(entry.key, entry.value);
        pairs.Set(entry.value, entry.key);
    }
    partners = std::move(pairs);
}

} // namespace Msh3D
