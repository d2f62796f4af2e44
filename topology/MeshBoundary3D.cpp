/*
 * Turns a volume mesh into regions of face-connected elements of one property, plus the faces that
 * bound them. Elements are first grouped by property in AddElement; Build then splits those groups
 * by connectivity and collects faces whose two sides differ in property or have no second element.
 * Where quadrilaterals meet matching pairs of triangles, both are dropped and the two regions
 * joined. A region's label is its index in the region list, so a step that adds or removes a
 * region must keep the label tables in step with that list. LoadSurfaceModel fills the face tables
 * directly from shell elements, without regions.
 */
#include "topology/MeshBoundary3D.h"

#include "base/IdSlots.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "topology/GroupOps.h"

#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <ostream>
#include <vector>

namespace ZTools {

namespace {

/// Boundary face indices by corner set (corner order plays no part).
using FaceKeyTable = Dict<FaceKey, List<int>>;

// The keys serve as sets: {4, 9, 2} and {9, 2, 4} must find the same entry, because a triangle cut
// from a quadrilateral lists its corners in another order than the face it is matched with.
FaceKey CornerKey(std::initializer_list<int> corners) { return FaceKey::Of(int(corners.size()), corners.begin()); }
FaceKey CornerKey(const List<int>& corners) { return FaceKey::Of(corners.Count(), corners.begin()); }

// The cast is unchecked, so the data pointer registered beside this callback must be a Dict<int,
// Trivex>, and that table must live as long as positions are asked for.
Trivex NodeTablePosition(int node, void* data)
{
    return static_cast<const Dict<int, Trivex>*>(data)->Get(node);
}

} // namespace

// Only the addresses are kept, so both arguments must outlive the calls that read them, Build
// above all.
MeshBoundary3D::MeshBoundary3D(Z3D::MeshTopo3D& topologyValue, Dict<int, int>& retainedNodes)
    : topology(&topologyValue), retained_nodes(&retainedNodes)
{
}

MeshBoundary3D::MeshBoundary3D(const MeshBoundary3D& other)
    : topology(other.topology), retained_nodes(other.retained_nodes)
{
    CopyTables(other);
}

// The tables are copied as they stand, not rebuilt from the topology given here.
MeshBoundary3D::MeshBoundary3D(const MeshBoundary3D& other, Z3D::MeshTopo3D& topologyValue,
                               Dict<int, int>& retainedNodes)
    : topology(&topologyValue), retained_nodes(&retainedNodes)
{
    CopyTables(other);
}

// The regions are held by unique_ptr and so need a deep copy; afterwards a split or merge in one
// object leaves the other alone. The handler, the held warnings and the progress figures are not
// taken over.
void MeshBoundary3D::CopyTables(const MeshBoundary3D& other)
{
    regions = GroupOps::CopyGroups(other.regions);
    property_region = other.property_region;
    region_property = other.region_property;
    element_property = other.element_property;
    face_nodes = other.face_nodes;
    face_regions = other.face_regions;
    face_elements = other.face_elements;
    region_counter = other.region_counter;
    retained_faces = other.retained_faces;
    face_count = other.face_count;
}

void MeshBoundary3D::AddElement(int element, int property)
{
    element_property.Set(element, property);
    // The first element of a property opens its region. The counter is advanced before it is
    // stored, since the stored label is used as the index into the region list just below.
    if (!property_region.Contains(property)) {
        regions.Append(std::make_unique<Dict<int, int>>());
        ++region_counter;
        property_region.Set(property, region_counter);
        region_property.Set(region_counter, property);
    }
    regions[property_region.Get(property)]->Set(element, 0);
}

void MeshBoundary3D::Build()
{
    // Splitting moves elements between regions without changing their number, so this sum, taken
    // beforehand, is the right total for both passes.
    int total = 0;
    for (int i = 0; i < regions.Count(); ++i)
        total += regions[i]->Count();
    progressTotal = total;
    progressSpacing = ProgressSpacing(handler, total);
    // The split has to come first: the face search compares properties only, which tells regions
    // apart just when no two regions of one property share a face.
    SplitRegions();
    FindBoundaryFaces();
    ReportProgressDone(handler);
}

void MeshBoundary3D::SplitRegions()
{
    int visitedTotal = 0;
    int threshold = progressSpacing;
    // The count is read again on each turn, so regions appended below are visited too. A region of
    // three separate parts keeps one, hands two to a new region, and that one is split again on
    // its own turn.
    for (int i = 0; i < regions.Count(); ++i) {
        Dict<int, int>& region = *regions[i];
        if (region.Count() == 0)
            continue;
        // The region's elements by slot, in its table order; the walk marks
        // slots in an array, where a table by element id would miss the
        // cache on every neighbour asked.
        IdSlots slots;
        slots.Expect(region.Count());
        std::vector<int> elementOf;
        elementOf.reserve(static_cast<std::size_t>(region.Count()));
        region.WalkAhead([](int, int) {}, [&](int element, int) {
            // Slots are given out in the order of first sight, so elementOf[slot] is the element
            // of that slot as long as both are filled in this one loop.
            slots.FindOrAdd(element);
            elementOf.push_back(element);
        });
        // Each slot's neighbour slots, in its face order, read in one walk of
        // the region's order that asks for the face lists and records ahead:
        // the flood below jumps between elements, where each face record
        // would be a cache miss on its own.
        std::vector<int> firstNeighbour(elementOf.size() + 1, 0);
        std::vector<int> neighbours;
        neighbours.reserve(6 * elementOf.size());
        for (std::size_t slot = 0; slot < elementOf.size(); ++slot) {
            topology->PrefetchElementFaces(elementOf, slot);
            const int element = elementOf[slot];
            for (const int face : topology->ElementFaceList(element)) {
                const Z3D::MeshTopo3D::FaceRecord& record = topology->Face(face);
                const int other = record.slots[0] == element ? record.slots[1] : record.slots[0];
                // An element of another property is not in this region's slots and gives kNone, so
                // the flood never crosses into it.
                const int otherSlot = slots.Find(other);
                if (otherSlot != IdSlots::kNone)
                    neighbours.push_back(otherSlot);
            }
            // Slot s owns the entries from firstNeighbour[s] up to, but not including,
            // firstNeighbour[s + 1]. With two neighbours for slot 0 and one for slot 1 the starts
            // are 0, 2, 3, and slot 1 reads entry 2 alone.
            firstNeighbour[slot + 1] = static_cast<int>(neighbours.size());
        }
        std::vector<char> seen(elementOf.size(), 0);
        // Slot 0 exists because empty regions were skipped above.
        std::vector<int> pending{0};
        int reached = 0;
        // Every element is expanded once, so the walk receives a bounded number of pushes.
        while (!pending.empty()) {
            const int slot = pending.back();
            pending.pop_back();
            // A slot can be pushed by several neighbours before it is expanded; the later copies
            // are discarded here, which also keeps the count in `reached` exact.
            if (seen[static_cast<std::size_t>(slot)] != 0)
                continue;
            seen[static_cast<std::size_t>(slot)] = 1;
            ++reached;
            // Elements left behind are not counted now but when their new region has its turn, so
            // each is counted once and the count ends at the total.
            ReportPhaseProgress(handler, ++visitedTotal, progressTotal, progressSpacing, threshold, 0);
            const auto at = static_cast<std::size_t>(slot);
            for (int k = firstNeighbour[at]; k < firstNeighbour[at + 1]; ++k) {
                const int otherSlot = neighbours[static_cast<std::size_t>(k)];
                if (seen[static_cast<std::size_t>(otherSlot)] == 0)
                    pending.push_back(otherSlot);
            }
        }
        if (reached == region.Count())
            continue;
        // The elements not reached leave for a new region, in the order a
        // table of the region's elements filled in its order walks them.
        Dict<int, int> visited;
        for (const auto& entry : region)
            visited.Set(entry.key, seen[static_cast<std::size_t>(slots.Find(entry.key))]);
        auto split = std::make_unique<Dict<int, int>>();
        // The walk goes over the copy because members are removed from the region inside the loop.
        // The value is read before the removal.
        for (const auto& entry : visited)
            if (entry.value == 0) {
                split->Set(entry.key, region.Get(entry.key));
                region.Remove(entry.key);
            }
        // The count before the append is the index the new region is about to get: with three
        // regions in the list, the split part becomes region 3. The property's own entry in
        // property_region still leads to the part that stayed in place.
        region_property.Set(regions.Count(), region_property.Get(i));
        regions.Append(std::move(split));
    }
}

void MeshBoundary3D::FindBoundaryFaces()
{
    Dict<int, int> boundaryIndex; // topology face id -> boundary face index
    FaceKeyTable triangles;
    List<FaceVts> quads;
    // The properties by element id in an array: every face asks for its
    // neighbour's, which in the table would miss the cache each time.
    IdTable<int> propertyOf;
    propertyOf.Expect(element_property.Count());
    element_property.WalkAhead([](int, int) {}, [&propertyOf](int element, int property) {
        propertyOf.Set(element, property);
    });
    int done = 0;
    int threshold = progressSpacing;
    std::vector<int> members;
    for (int i = 0; i < regions.Count(); ++i) {
        // The region's elements first, so that their faces can be asked for ahead.
        members.clear();
        regions[i]->WalkAhead([](int, int) {}, [&members](int element, int) { members.push_back(element); });
        for (std::size_t m = 0; m < members.size(); ++m) {
            topology->PrefetchElementFaces(members, m);
            const int element = members[m];
            ReportPhaseProgress(handler, ++done, progressTotal, progressSpacing, threshold, 50);
            const int property = propertyOf.Get(element);
            for (const int face : topology->ElementFaceList(element)) {
                const Z3D::MeshTopo3D::FaceRecord& record = topology->Face(face);
                const int side = record.slots[0] == element ? 0 : 1;
                const int other = record.slots[1 - side];
                // Every element of the topology is registered, so the lookup succeeds.
                if (other >= 0 && propertyOf.Get(other) == property)
                    continue;
                // A face between two regions comes up twice, once from each side. The second visit
                // finds the index given on the first and fills in the other side.
                const int* known = boundaryIndex.Find(face);
                const int index = known ? *known : face_count;
                FaceVts corners(record.corners, record.count);
                if (record.count == 3) {
                    const FaceKey key = CornerKey(corners);
                    if (!triangles.Contains(key))
                        triangles.Set(key, List<int>());
                    // The index must not be listed twice when the face is met from its second
                    // side. Quadrilaterals may well be listed twice below; the repair step drops
                    // an index once only.
                    triangles.Get(key).AppendUnique(index);
                } else {
                    quads.Append(corners);
                }
                // One corner outside the retained nodes, or no node table at all, is enough for
                // the face not to count as retained.
                bool retained = true;
                for (const int node : corners)
                    retained = retained && retained_nodes && retained_nodes->Contains(node);
                // The corners are moved away here, so the key, the quadrilateral list and the
                // retained test must have used them before.
                face_nodes.Set(index, std::move(corners));
                if (!face_regions.Contains(index))
                    face_regions.Set(index, Pair<int, int>{-1, -1});
                // Sides follow the topology's slots, not the order of visits. If slot 0 lies in
                // region 0 and slot 1 in region 2, the entry goes from {-1, -1} to {0, -1} and
                // then {0, 2}; an outer face keeps one -1.
                Pair<int, int>& sides = face_regions.Get(index);
                (side == 0 ? sides.first : sides.second) = i;
                if (!face_elements.Contains(index))
                    face_elements.Set(index, side == 0 ? Pair<int, int>{element, other} : Pair<int, int>{other, element});
                if (retained)
                    retained_faces.Set(index, 1);
                if (!known) {
                    boundaryIndex.Set(face, index);
                    ++face_count;
                }
            }
        }
    }
    if (triangles.Count() > 0 && quads.Count() > 0)
        RepairBrickTetInterfaces(quads, triangles);
}

void MeshBoundary3D::RepairBrickTetInterfaces(const List<FaceVts>& quads, const Dict<FaceKey, List<int>>& triangles)
{
    // Boundary quadrilaterals by corner set, so a matched quadrilateral finds its own
    // entries without scanning every face.
    FaceKeyTable quadIndices;
    for (const auto& entry : face_nodes)
        if (entry.value.Count() == 4) {
            const FaceKey key = CornerKey(entry.value);
            if (!quadIndices.Contains(key))
                quadIndices.Set(key, List<int>());
            quadIndices.Get(key).Append(entry.key);
        }
    List<int> dropList;
    Dict<int, int> dropped;
    // The key must be in the table, which the callers make sure of. Set reports whether the index
    // is new, so dropList holds no index twice even when a quadrilateral was listed from both
    // sides.
    auto drop = [&](const FaceKeyTable& table, const FaceKey& key) {
        for (const int index : table.Get(key))
            if (dropped.Set(index, 1))
                dropList.Append(index);
    };
    for (const FaceVts& quad : quads) {
        // A quadrilateral can be cut along q0-q2 or q1-q3. For corners 10, 11, 12, 13 the first
        // cut gives {10, 11, 12} and {10, 12, 13}, the second {11, 12, 13} and {10, 11, 13}. One
        // triangle of each cut is looked up, and a hit decides which partner must be there too.
        const int q0 = quad[0], q1 = quad[1], q2 = quad[2], q3 = quad[3];
        FaceKey first = CornerKey({q0, q1, q2});
        FaceKey second = CornerKey({q1, q2, q3});
        bool matched = false;
        if (triangles.Contains(first)) {
            second = CornerKey({q0, q2, q3});
            matched = triangles.Contains(second);
        } else if (triangles.Contains(second)) {
            first = CornerKey({q0, q1, q3});
            matched = triangles.Contains(first);
        } else {
            continue;
        }
        // With only one half covered nothing is dropped, so the quadrilateral and the triangle
        // both remain boundary faces.
        if (!matched) {
            const char* text = "Error: brick face half exposed on brick/tet interface";
            if (heldWarnings)
                heldWarnings->Append(text);
            else
                Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
            continue;
        }
        drop(triangles, first);
        drop(triangles, second);
        drop(quadIndices, CornerKey(quad));
    }
    if (dropList.Count() == 0)
        return;

    // The first dropped face sets the region to keep, and the first different label on a later
    // face sets the one to merge. Faces {-1, 0} and {1, -1} give kept 0 and merged 1. If no second
    // label turns up, the faces go but the regions stay as they are.
    int kept = -1, merged = -1;
    for (const int face : dropList) {
        const Pair<int, int> sides = face_regions.Get(face);
        if (merged == -1) {
            if (kept == -1)
                kept = sides.first >= 0 ? sides.first : sides.second;
            else if (sides.first >= 0 && sides.first != kept)
                merged = sides.first;
            else if (sides.second >= 0 && sides.second != kept)
                merged = sides.second;
        }
        face_nodes.Remove(face);
        face_regions.Remove(face);
        retained_faces.Remove(face);
    }
    if (merged >= 0)
        MergeRegions(kept, merged);
}

// Elements of the merged region keep their own entry in element_property; only region labels
// change.
void MeshBoundary3D::MergeRegions(int kept, int merged)
{
    // Both indices still refer to the list before the removal, so the members must be copied over
    // first.
    for (const auto& entry : *regions[merged])
        regions[kept]->Set(entry.key, entry.value);
    regions[merged].reset();
    regions.RemoveAt(merged);
    // Labels above the merged region move down with the region list.
    auto relabel = [&](int& label) {
        // The two tests run one after the other on purpose, because the kept region may itself
        // move down. With kept 3 and merged 1, label 1 becomes 3 and then 2, which is where the
        // kept region now lies. A label of -1 passes both unchanged.
        if (label == merged)
            label = kept;
        if (label > merged)
            --label;
    };
    for (auto entry : face_regions) {
        relabel(entry.value.first);
        relabel(entry.value.second);
    }
    for (auto entry : property_region)
        relabel(entry.value);
    // Here the labels are the keys, so the table is built anew instead of being changed during its
    // walk. With merged 1, key 2 becomes 1, and the merged region's own property entry is left
    // out.
    Dict<int, int> properties;
    for (const auto& entry : region_property)
        if (entry.key != merged)
            properties.Set(entry.key > merged ? entry.key - 1 : entry.key, entry.value);
    region_property = std::move(properties);
    if (region_counter > merged)
        --region_counter;
}

void MeshBoundary3D::LoadSurfaceModel(const FemModel& model)
{
    int index = 0;
    for (const auto& entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        int cornerCount = 0;
        if (elem.type == 12 || elem.type == 13)
            cornerCount = 3;
        else if (elem.type == 14 || elem.type == 15)
            cornerCount = 4;
        else
            std::cout << "is this a surface model?  It should be if you are reading this..." << std::endl;
        // Only leading nodes are taken as corners, and never more than the element has. An element
        // of another type is reported but still takes an index, with an empty corner list.
        FaceVts corners(elem.nodes.begin(), std::min(cornerCount, elem.nodes.Count()));
        face_regions.Set(index, Pair<int, int>{-1, -1});
        // Each face gets an entry of 0 here, whereas the boundary search enters retained faces
        // only, with 1.
        retained_faces.Set(index, 0);
        face_nodes.Set(index, std::move(corners));
        ++index;
    }
}

MeshBoundary3D::FaceCursor::FaceCursor(const MeshBoundary3D& boundary)
    : boundary_(boundary), current_(boundary.face_nodes.begin()), end_(boundary.face_nodes.end())
{
}

void MeshBoundary3D::FaceCursor::Rewind()
{
    // Both iterators are taken again, since the end held so far describes the table as it was when
    // it was read.
    current_ = boundary_.face_nodes.begin();
    end_ = boundary_.face_nodes.end();
}

void MeshBoundary3D::FaceCursor::Next()
{
    if (current_ != end_)
        ++current_;
}

void MeshBoundary3D::PrintRegions(std::ostream& out, const List<std::unique_ptr<Dict<int, int>>>& regionList)
{
    for (int i = 0; i < regionList.Count(); ++i) {
        List<int> ids;
        for (const auto& entry : *regionList[i])
            ids.Append(entry.key);
        // Sorting makes the output independent of the table's order. Region 0 with elements 7 and
        // 3 prints as "0 2 [ 3 7 ]".
        std::sort(ids.begin(), ids.end());
        out << i << ' ' << regionList[i]->Count() << " [ ";
        for (const int id : ids)
            out << id << ' ';
        out << "]\n";
    }
}

std::unique_ptr<MeshBoundary3D> BuildMeshBoundary(const FemModel& model, BoundaryUpdateHandler* handler)
{
    Z3D::MeshTopo3D topology;
    // This table stays empty, so no face of the result is marked as retained.
    Dict<int, int> retainedNodes;
    Dict<int, Trivex> positions;
    for (const auto& entry : model.nodes)
        if (!positions.Set(entry.value.id, entry.value.position))
            throw DuplicateNodeId();
    topology.node_position = NodeTablePosition;
    topology.node_position_data = &positions;

    auto boundary = std::make_unique<MeshBoundary3D>(topology, retainedNodes);
    for (const auto& entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        // Types 0-1 have 4 corners, 2-3 have 5, 4-5 have 6 and 6-7 have 8; higher ones give 0 and
        // are skipped. A negative type would also come out as 4, hence the separate test below.
        const int cornerCount = elem.type <= 1 ? 4 : elem.type <= 3 ? 5 : elem.type <= 5 ? 6 : elem.type <= 7 ? 8 : 0;
        if (elem.type < 0 || cornerCount == 0)
            continue;
        if (elem.nodes.Count() < cornerCount)
            throw Z3D::MeshTopo3D::InvalidMesh();
        const int* corners = elem.nodes.begin();
        switch (cornerCount) {
        case 4: topology.AddTet(entry.key, corners); break;
        case 5: topology.AddPyramid(entry.key, corners); break;
        case 6: topology.AddWedge(entry.key, corners); break;
        default: topology.AddBrick(entry.key, corners); break;
        }
        // Each element that enters the topology is registered here as well; the face search relies
        // on finding a property for whatever neighbour the topology names.
        boundary->AddElement(entry.key, elem.propId);
    }
    // The handler must be set before Build, which derives the progress spacing from it.
    boundary->handler = handler;
    boundary->Build();
    // The topology and the node sets end with this call: the boundary answers from its own tables.
    boundary->topology = nullptr;
    boundary->retained_nodes = nullptr;
    return boundary;
}

} // namespace ZTools
