#include "topology/GeomRecon.h"

#include "base/Prefetch.h"
#include "femodel/FemModel.h"
#include "femodel/NodePositions.h"

#include <cstdint>
#include <future>
#include <iostream>
#include <limits>
#include <vector>

namespace ZTools {

namespace {

/// Nodes passed for the solid element type codes 0 to 7.
const int kSolidNodeCounts[8] = {4, 10, 5, 13, 6, 15, 8, 20};
/// Topology tables of the solid kinds: tetrahedron, pyramid, wedge, brick.
const ElemTopology& (*const kSolidTables[4])() = {ElemTopology::Tetrahedron, ElemTopology::Pyramid,
                                                   ElemTopology::Wedge, ElemTopology::Hexahedron};
/// Faces of the solid kinds: tetrahedron, pyramid, wedge, brick.
const int kSolidFaceCounts[4] = {4, 5, 5, 6};

/// Every node of the model, retained when its attribute table has a "Retain" entry.
void AddModelNodes(const FemModel& model, GeomRecon& target)
{
    // On a large model every entry of the walk is a cache miss: they are
    // asked for ahead, with the place each one takes in the target.
    const auto ahead = [&target](int id, const Fem::Node&) { target.nodes.Prefetch(id); };
    model.nodes.WalkAhead(ahead, [&target](int id, const Fem::Node& node) {
        GeomRecon::NodeInput input;
        input.id = id;
        input.position = node.position;
        input.retained = node.attrs && node.attrs->Has("Retain");
        target.AddNode(input);
    });
}

/// Corner count of a surface facet element, or 0 (with a note on standard output) for an
/// element of another type.
int FacetCorners(const Fem::Elem& elem)
{
    if (elem.type == 12 || elem.type == 13)
        return 3;
    if (elem.type == 14 || elem.type == 15)
        return 4;
    std::cout << "unknown elemend type in GeomReconFromSurfFemModel" << std::endl;
    return 0;
}

/// The value of an element in one of the facet maps; throws when it has none.
int FacetMapValue(const Dict<int, int>& map, int element)
{
    const int* value = map.Find(element);
    if (!value)
        throw GeomReconException();
    return *value;
}

/// A model attribute that must be an integer map; throws when it is missing or of another kind.
const Dict<int, int>& FacetMap(const FemModel& model, const char* name)
{
    if (!model.attrs.Has(name))
        throw GeomReconException();
    try {
        return model.attrs.GetIntMap(name);
    } catch (const ZTools::LookupError&) {
        throw GeomReconException();
    }
}

/// Every solid element of the model, in its table's order, with its region
/// from its section (mergeSections) or its property id.
void AddModelElements(const FemModel& model, GeomRecon& target, bool mergeSections)
{
    Dict<UPair<int>, int> sectionRegion;
    if (mergeSections) {
        int next = 1;
        for (const auto& entry : model.sections) {
            const UPair<int> key{entry.value.kind, entry.value.matId};
            if (!sectionRegion.Contains(key))
                sectionRegion.Set(key, next++);
        }
    }
    // The elements in the table's order, with the face sides of the solids
    // counted on the way. The table's chains lie scattered over memory and a
    // walk by iterator waits for each record in turn; the walk that asks for
    // the chains ahead makes the list once, and the loop below then asks for
    // each record well before it needs it.
    struct Entry {
        int id;
        const Fem::Elem* elem;
    };
    std::vector<Entry> order;
    order.reserve(static_cast<std::size_t>(model.elems.Count()));
    std::int64_t faceSides = 0;
    model.elems.WalkAhead([](int, const Fem::Elem&) {}, [&](int id, const Fem::Elem& elem) {
        order.push_back({id, &elem});
        if (elem.type >= 0 && elem.type <= 7)
            faceSides += kSolidFaceCounts[elem.type / 2];
    });
    // Every inner face is met twice, and a solid mesh has about as many
    // edges as faces (a brick mesh three of each per element, a tetrahedral
    // one two faces and one or two edges). The faces on the boundary are met
    // once: at most every side is a face of its own.
    target.topology.Expect(static_cast<int>(faceSides / 2), static_cast<int>(faceSides / 2), static_cast<int>(faceSides));
    // On a large mesh the look-ups of an element's faces and edges miss the
    // cache: they are asked for a few elements ahead, so that the misses of
    // several elements overlap. Each stage needs what the one before it
    // loaded (the record, then its node list), so each looks less far ahead.
    constexpr std::size_t kRecordAhead = 16;
    constexpr std::size_t kListsAhead = 8;
    constexpr std::size_t kLookAhead = 4;
    const std::size_t count = order.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kRecordAhead < count)
            PrefetchLine(order[k + kRecordAhead].elem);
        if (k + kListsAhead < count)
            PrefetchNodeList(*order[k + kListsAhead].elem);
        if (k + kLookAhead < count) {
            const Fem::Elem& next = *order[k + kLookAhead].elem;
            if (next.type >= 0 && next.type <= 7 && next.nodes.Count() >= kSolidNodeCounts[next.type])
                target.topology.Prefetch(kSolidTables[next.type / 2](), next.nodes.begin());
        }
        const Fem::Elem& elem = *order[k].elem;
        if (elem.type < 0 || elem.type > 7)
            continue;
        GeomRecon::ElemInput input;
        input.id = order[k].id;
        input.property = elem.propId;
        if (mergeSections) {
            if (const Fem::Section* section = model.sections.Find(elem.propId))
                input.property = sectionRegion.Get(UPair<int>{section->kind, section->matId});
        }
        input.kind = elem.type / 2;
        input.quadratic = 0;
        const int corners = kSolidNodeCounts[elem.type];
        if (elem.nodes.Count() < corners)
            throw GeomReconException();
        for (int i = 0; i < corners; ++i)
            input.nodes[i] = elem.nodes[i];
        target.AddElement(input);
    }
}

} // namespace

void ApplyGeomRecon(const FemModel& model, GeomRecon& target, bool mergeSections, bool reconstruct)
{
    // The nodes fill tables of their own (positions and retained flags) that
    // adding the elements neither reads nor writes: they are entered on a
    // thread of their own meanwhile (after the elements when no thread can
    // be started).
    std::future<void> nodesAdded =
        std::async(std::launch::async | std::launch::deferred, [&model, &target] { AddModelNodes(model, target); });
    try {
        AddModelElements(model, target, mergeSections);
    } catch (...) {
        nodesAdded.get();   // a failure of the nodes comes first, as they come first
        throw;
    }
    nodesAdded.get();
    if (reconstruct)
        target.Reconstruct(false);
}

void GeomReconFromSurfFemModel(const FemModel& model, GeomRecon& target)
{
    std::cout << "Surf Recon: start" << std::endl;
    double shortest = std::numeric_limits<double>::max();
    for (const auto& entry : model.elems) {
        const Fem::Elem& elem = entry.value;
        const int corners = FacetCorners(elem);
        if (corners == 0)
            continue;
        if (elem.nodes.Count() < corners)
            throw GeomReconException();
        for (int i = 0; i < corners; ++i) {
            const Fem::Node* a = model.nodes.Find(elem.nodes[i]);
            const Fem::Node* b = model.nodes.Find(elem.nodes[(i + 1) % corners]);
            if (!a || !b)
                throw GeomReconException();
            shortest = std::min(shortest, a->position.Distance(b->position));
        }
    }
    std::cout << "THE SHORTEST EDGE IS " << shortest << std::endl;

    const Dict<int, int>& region0 = FacetMap(model, "FacetRgn0");
    const Dict<int, int>& region1 = FacetMap(model, "FacetRgn1");
    const Dict<int, int>& retained = FacetMap(model, "RetainedFacets");
    target.volume_mode = false;
    AddModelNodes(model, target);
    for (const auto& entry : model.elems) {
        const Fem::Elem& elem = entry.value;
        const int corners = FacetCorners(elem);
        if (corners == 0)
            continue;
        int facetNodes[4] = {elem.nodes[0], elem.nodes[1], elem.nodes[2], corners == 4 ? elem.nodes[3] : -1};
        target.AddSurfaceFacet(entry.key, corners, facetNodes, FacetMapValue(region0, entry.key),
                               FacetMapValue(region1, entry.key), FacetMapValue(retained, entry.key) != 0);
    }
    if (model.attrs.Has("RegionMat"))
        for (const auto& entry : FacetMap(model, "RegionMat"))
            target.SetRegionMaterial(entry.key, entry.value);
    target.Reconstruct(false);
}

} // namespace ZTools
