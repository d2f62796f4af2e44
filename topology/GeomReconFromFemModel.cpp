#include "topology/GeomRecon.h"

#include "femodel/FemModel.h"

#include <cstdint>
#include <iostream>
#include <limits>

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

} // namespace

void ApplyGeomRecon(const FemModel& model, GeomRecon& target, bool mergeSections, bool reconstruct)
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
    AddModelNodes(model, target);
    // Every inner face is met twice, and a solid mesh has about as many
    // edges as faces (a brick mesh three of each per element, a tetrahedral
    // one two faces and one or two edges). The faces on the boundary are met
    // once: at most every side is a face of its own.
    std::int64_t faceSides = 0;
    for (const auto& entry : model.elems)
        if (entry.value.type >= 0 && entry.value.type <= 7)
            faceSides += kSolidFaceCounts[entry.value.type / 2];
    target.topology.Expect(static_cast<int>(faceSides / 2), static_cast<int>(faceSides / 2), static_cast<int>(faceSides));
    // On a large mesh the look-ups of an element's faces and edges miss the
    // cache: they are asked for a few elements ahead, so that the misses of
    // several elements overlap.
    // The node lists those look-ups read are asked for further ahead still.
    constexpr int kLookAhead = 4;
    constexpr int kListsAhead = 8;
    auto ahead = model.elems.begin();
    for (int i = 0; i < kLookAhead && ahead != model.elems.end(); ++i)
        ++ahead;
    auto listsAhead = ahead;
    for (int i = kLookAhead; i < kListsAhead && listsAhead != model.elems.end(); ++i)
        ++listsAhead;
    for (const auto& entry : model.elems) {
        if (listsAhead != model.elems.end()) {
            PrefetchLine((*listsAhead).value.nodes.begin());
            ++listsAhead;
        }
        if (ahead != model.elems.end()) {
            const Fem::Elem& next = (*ahead).value;
            if (next.type >= 0 && next.type <= 7 && next.nodes.Count() >= kSolidNodeCounts[next.type])
                target.topology.Prefetch(kSolidTables[next.type / 2](), next.nodes.begin());
            ++ahead;
        }
        const Fem::Elem& elem = entry.value;
        if (elem.type < 0 || elem.type > 7)
            continue;
        GeomRecon::ElemInput input;
        input.id = entry.key;
        input.property = elem.propId;
        if (mergeSections) {
            if (const Fem::Section* section = model.sections.Find(elem.propId))
                input.property = sectionRegion.Get(UPair<int>{section->kind, section->matId});
        }
        input.kind = elem.type / 2;
        input.quadratic = 0;
        const int count = kSolidNodeCounts[elem.type];
        if (elem.nodes.Count() < count)
            throw GeomReconException();
        for (int i = 0; i < count; ++i)
            input.nodes[i] = elem.nodes[i];
        target.AddElement(input);
    }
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
