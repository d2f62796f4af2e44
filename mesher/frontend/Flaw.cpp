/*
 * Builds up and renumbers the triangulated surface of a flaw. A facet's id ties it to its patch,
 * its partner and its place in the order list, as a vertex id ties together the vertex tables,
 * facet corners and fronts. Renumbering therefore first maps the old ids to new ones and then
 * carries that map through the tables. Filling in patches reads corner positions, so the vertices
 * have to be present first.
 */
#include "mesher/frontend/Flaw.h"

#include <algorithm>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// The new id of an old one; ids the map does not know stay as they are.
int FlawNewId(const Dict<int, int>& newIds, int oldId)
{
    const int* found = newIds.Find(oldId);
    return found ? *found : oldId;
}

/// The same table under new keys (values unchanged).
template <class V>
Dict<int, V> FlawRekeyed(const Dict<int, V>& table, const Dict<int, int>& newIds)
{
    Dict<int, V> rebuilt;
    for (const auto& entry : table)
        rebuilt.Set(FlawNewId(newIds, entry.key), entry.value);
    return rebuilt;
}

/// An id-to-id table with both keys and values renumbered.
Dict<int, int> FlawRenumberedPairs(const Dict<int, int>& table, const Dict<int, int>& newIds)
{
    Dict<int, int> rebuilt;
    for (const auto& entry : table)
        rebuilt.Set(FlawNewId(newIds, entry.key), FlawNewId(newIds, entry.value));
    return rebuilt;
}

} // namespace

void Flaw::AddFacet(int a, int b, int c)
{
    Facets.Set(NextFacetId, FlawFacet{{a, b, c}, 0});
    FacetOrder.Append(NextFacetId);
    MaxVertexId = std::max(MaxVertexId, std::max(a, std::max(b, c)));
    ++NextFacetId;
}

void Flaw::AddFacet(int a, int b, int c, std::span<const Trivex, 10> controlPoints)
{
    // Stored before the facet because the other overload advances NextFacetId; afterwards the
    // patch would land under the next facet's id.
    Patches.Set(NextFacetId, ZTools::CubicBezSurf(true, controlPoints, false));
    AddFacet(a, b, c);
}

int Flaw::RenumberVertices(int first)
{
    // The map is complete before any table changes, and tables are rebuilt instead of rekeyed in
    // place, since old and new ids may overlap: vertices 5 and 6 with first = 6 become 6 and 7.
    Dict<int, int> newIds;
    int next = first;
    for (const auto& entry : Vertices)
        newIds.Set(entry.key, next++);
    MaxVertexId = next - 1;

    Vertices = FlawRekeyed(Vertices, newIds);
    VertexSizes = FlawRekeyed(VertexSizes, newIds);
    for (auto entry : Facets) {
        for (int& corner : entry.value.corners)
            corner = FlawNewId(newIds, corner);
    }
    for (auto entry : Fronts) {
        for (int i = 0; i < entry.value.Count(); ++i)
            entry.value[i] = FlawNewId(newIds, entry.value[i]);
    }
    VertexPartners = FlawRenumberedPairs(VertexPartners, newIds);
    VertexKinds = FlawRekeyed(VertexKinds, newIds);
    return next;
}

int Flaw::RenumberFacets(int first)
{
    Dict<int, int> newIds;
    int next = first;
    for (const auto& entry : Facets)
        newIds.Set(entry.key, next++);

    Facets = FlawRekeyed(Facets, newIds);
    Patches = FlawRekeyed(Patches, newIds);
    FacetPartners = FlawRenumberedPairs(FacetPartners, newIds);
    for (int i = 0; i < FacetOrder.Count(); ++i)
        FacetOrder[i] = FlawNewId(newIds, FacetOrder[i]);
    return next;
}

void Flaw::FillMissingPatches()
{
    for (const auto& entry : Facets) {
        if (Patches.Contains(entry.key))
            continue;
        const int* corners = entry.value.corners;
        const Trivex& p0 = Vertices.Get(corners[0]);
        const Trivex& p1 = Vertices.Get(corners[1]);
        const Trivex& p2 = Vertices.Get(corners[2]);
        // The corner order sets the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
        const Trivex normal = (p1 - p0).Cross(p2 - p0).Normalized();
        Patches.Set(entry.key, ZTools::CubicBezSurf(p0, p1, p2, normal, normal, normal));
    }
}

double Flaw::VertexSize(int vertex) const
{
    // A stored size wins even when it is zero or negative; the default serves only vertices
    // without an entry.
    if (const double* size = VertexSizes.Find(vertex))
        return *size;
    return DefaultSize > 0.0 ? DefaultSize : -1.0;
}

List<int> Flaw::FacetIds() const
{
    List<int> ids;
    for (const auto& entry : Facets)
        ids.Append(entry.key);
    return ids;
}

} // namespace Msh3D
