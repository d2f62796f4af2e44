/*
 * Turns the meshed boundary faces of a solid into solid elements in Output. Faces are first
 * gathered into one closed boundary per region, parted into separate volumes where pieces lie
 * apart, and optionally covered with pyramids. The filled meshes are then renumbered into the
 * shared node and element ids. The building and the adding step are linked by RegionNodeUse and
 * the pyramid lists, so boundaries must be built first, and the meshes must be handed over in the
 * order of their models.
 */
#include "mesher/frontend/RmshRegion3D.h"

#include "base/Assert.h"
#include "base/IdRoom.h"
#include "base/IdSlots.h"
#include "femodel/FemModel.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"
#include "mesher/generate/VolumeMesh.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace Msh3D {

using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;

namespace {

// Corner count of a solid element type (0 to 7), else 0.
int SolidCornerCount(int type)
{
    // Types come in pairs with equal corner counts, so type 3 gives 5 and type 7 gives 8. The 0
    // for other types makes AddVolumeElements skip the element.
    static const int counts[8] = {4, 4, 5, 5, 6, 6, 8, 8};
    return type >= 0 && type < 8 ? counts[type] : 0;
}

// The corner order of an output element: r is the reverse flag.
void OrderCorners(int corners, bool reverse, const int* in, int* out)
{
    // Each table lists, per output position, the input corner to take. A reversed tetrahedron {10,
    // 11, 12, 13} comes out as {10, 12, 11, 13}, which turns it inside out.
    static const int tet[2][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}};
    static const int pyramid[2][5] = {{0, 1, 2, 3, 4}, {0, 3, 2, 1, 4}};
    static const int wedge[2][6] = {{0, 1, 2, 3, 4, 5}, {0, 2, 1, 3, 5, 4}};
    // The hexahedron runs the other way round from the other shapes: its corners stay in place
    // when reverse is set, and its two quads trade places when it is not.
    static const int hex[2][8] = {{4, 5, 6, 7, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7}};
    const int r = reverse ? 1 : 0;
    const int* order = corners == 4 ? tet[r] : corners == 5 ? pyramid[r] : corners == 6 ? wedge[r] : hex[r];
    // The input is read while the output is written, so the two arrays must not overlap.
    for (int i = 0; i < corners; ++i)
        out[i] = in[order[i]];
}

// The boundary model of one region split into the volumes it bounds: a crack
// through the whole body leaves one region number on both sides, and each
// side is a volume of its own. Pieces that share no node are told apart;
// a piece inside another (a crack or a cavity within the body) stays with
// the piece around it. A model of one volume comes back as it was.
List<std::unique_ptr<FemModel>> SplitIntoVolumes(std::unique_ptr<FemModel> model)
{
    // Nodes joined by their elements, in slots of the model's node order:
    // the walk to a root halves its path, so that a boundary of a few
    // hundred thousand faces does not build chains as long as its rows.
    ZTools::IdSlots slots;
    // Slots are dense indexes from 0, which lets plain vectors stand in for maps keyed by node id.
    slots.Expect(model->nodes.Count());
    for (const auto node : model->nodes)
        slots.FindOrAdd(node.key);
    std::vector<int> parent(static_cast<std::size_t>(slots.Count()));
    // Each node starts as its own root, a piece of one node.
    std::iota(parent.begin(), parent.end(), 0);
    const auto slotOf = [&slots](int node) {
        const int slot = slots.Find(node);
        ZASSERT(slot != ZTools::IdSlots::kNone);
        return slot;
    };
    const auto root = [&parent](int slot) {
        while (parent[slot] != slot) {
            parent[slot] = parent[parent[slot]];
            slot = parent[slot];
        }
        return slot;
    };
    // Joining every node of an element to its first node is enough to put the whole element in one
    // piece. Elements that share a node then end under the same root.
    for (const auto entry : model->elems) {
        const List<int>& nodes = entry.value.nodes;
        for (int k = 1; k < nodes.Count(); ++k) {
            const int a = root(slotOf(nodes[0]));
            const int b = root(slotOf(nodes[k]));
            if (a != b)
                parent[b] = a;
        }
    }
    // Pieces in the order of their first element, with their node centroids.
    std::vector<int> pieceOfRoot(parent.size(), -1);
    List<List<int>> pieceElements;
    for (const auto entry : model->elems) {
        // The entry is a reference, so the new piece number is stored for all later elements under
        // that root. The vector already has its final size, which keeps the reference valid while
        // pieceElements grows.
        int& piece = pieceOfRoot[root(slotOf(entry.value.nodes[0]))];
        if (piece < 0) {
            piece = pieceElements.Count();
            pieceElements.AppendDefault();
        }
        pieceElements[piece].Append(entry.key);
    }
    List<std::unique_ptr<FemModel>> volumes;
    const int n = pieceElements.Count();
    // An empty model has no pieces and also comes back whole.
    if (n <= 1) {
        volumes.Append(std::move(model));
        return volumes;
    }
    // Each piece's sum runs over its nodes in the model's order.
    std::vector<Trivex> sums(static_cast<std::size_t>(n));
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    for (const auto node : model->nodes) {
        const int piece = pieceOfRoot[root(slotOf(node.key))];
        // This needs every node of the model to belong to some element, since only roots met
        // through elements have a piece number.
        ZASSERT(piece >= 0);
        sums[piece] += node.value.position;
        ++counts[piece];
    }
    List<Trivex> centroids;
    for (int i = 0; i < n; ++i)
        centroids.Append(counts[i] > 0 ? sums[i] / static_cast<double>(counts[i]) : sums[i]);
    // A piece's centroid that its neighbour's faces wrap (about a full solid
    // angle) lies inside that piece.
    const auto inside = [&](int inner, int outer) {
        // Seen from inside a closed surface the faces add up to 4 pi, from outside to about 0, so
        // 2 pi is the halfway mark. The absolute value is taken because the sign depends on which
        // way the faces are wound.
        double sum = 0.0;
        for (const int id : pieceElements[outer]) {
            List<Trivex> polygon;
            for (const int node : model->elems.Get(id).nodes)
                polygon.Append(model->nodes.Get(node).position);
            sum += RmshRegion3D::PolygonSolidAngle(centroids[inner], polygon);
        }
        return std::fabs(sum) > 2.0 * std::numbers::pi;
    };
    List<int> owner;
    // The holder is the first piece found around piece i, not necessarily the nearest one; the
    // walk below makes that difference harmless to the grouping.
    for (int i = 0; i < n; ++i) {
        int holder = -1;
        for (int j = 0; j < n && holder < 0; ++j) {
            if (j != i && inside(i, j))
                holder = j;
        }
        owner.Append(holder);
    }
    // Each piece goes with the outermost piece around it.
    List<int> volumeOf;
    int outerCount = 0;
    for (int i = 0; i < n; ++i) {
        int top = i;
        // With piece 0 inside 1 and 1 inside 2, the owners are {1, 2, -1} and all three end at top
        // 2, giving one volume. The step limit ends the walk even if owners form a cycle.
        for (int steps = 0; owner[top] >= 0 && steps < n; ++steps)
            top = owner[top];
        volumeOf.Append(top);
        outerCount += top == i ? 1 : 0;
    }
    // The model may be moved away only here, since the inside test above still reads it.
    if (outerCount <= 1) {
        volumes.Append(std::move(model));
        return volumes;
    }
    // Each outermost piece opens a volume and takes in the pieces nested in it. Node and element
    // ids are kept, because the output and RegionNodeUse are matched by node id later.
    for (int v = 0; v < n; ++v) {
        if (volumeOf[v] != v)
            continue;
        auto volume = std::make_unique<FemModel>();
        for (int i = 0; i < n; ++i) {
            if (volumeOf[i] != v)
                continue;
            for (const int id : pieceElements[i]) {
                const FemModel::Elem& elem = model->elems.Get(id);
                for (const int node : elem.nodes) {
                    if (!volume->nodes.Contains(node))
                        volume->AddNode(node, model->nodes.Get(node).position, 0);
                }
                volume->AddElem(id, 0, elem.type, elem.nodes);
            }
        }
        volumes.Append(std::move(volume));
    }
    return volumes;
}

} // namespace

// Fills models and regionIds in step, one entry per volume: a region 4 split in two gives the ids
// 4, 4. With pyramids, each volume also gets one entry in PyramidModels and PyramidMaterials.
void RmshRegion3D::BuildVolumeRegions(List<std::unique_ptr<FemModel>>& models, List<int>& regionIds,
                                      bool withPyramids)
{
    PyramidModels.Clear();
    PyramidMaterials.Clear();
    // The counter runs on across regions, so element ids do not repeat between the models.
    int nextElement = 1;
    List<int> regions;
    for (const auto entry : Solid->regionFaceGroups)
        regions.Append(entry.key);

    for (int index = 0; index < regions.Count(); ++index) {
        const int region = regions[index];
        Report(5, index);
        auto model = std::make_unique<FemModel>();
        for (const int faceId : Solid->regionFaceGroups.Get(region)) {
            const List<Element>* elements = FaceElements.Find(faceId);
            if (!elements)
                continue;
            // A face between two regions is used by both. It keeps its winding for region0 and is
            // reversed for the other, so that it faces the same way relative to each volume.
            const bool positive = Solid->faceGroups.Get(faceId).region0 == region;
            const int* flagsEntry = FaceNodeFlags.Find(faceId);
            const int flags = flagsEntry ? *flagsEntry : 0;
            for (const Element& element : *elements) {
                // A negative fourth node marks a triangle.
                const int count = element.nodes[3] < 0 ? 3 : 4;
                for (int i = 0; i < count; ++i) {
                    const int node = element.nodes[i];
                    if (!model->nodes.Contains(node)) {
                        const Trivex& position = NodePosition(node);
                        model->AddNode(node, position, 0);
                        // NextNodeId is held above every id stored here: after node 57 it is at
                        // least 58, so ids taken later cannot collide.
                        Output.Nodes.Set(node, position);
                        if (node >= Output.NextNodeId)
                            Output.NextNodeId = node + 1;
                    }
                    if (flags != 0) {
                        // Flags are or-ed in, because a node on the border of several faces
                        // collects the sides of all of them.
                        const int* sides = Output.NodeSides.Find(node);
                        Output.NodeSides.Set(node, (sides ? *sides : 0) | flags);
                    }
                }
                const int a = element.nodes[0];
                const int b = element.nodes[1];
                const int c = element.nodes[2];
                const int d = element.nodes[3];
                if (count == 3) {
                    model->AddElem(nextElement++, 0, ZTools::Fem::ElemTri3,
                                   positive ? List<int>{a, b, c} : List<int>{a, c, b});
                } else if (KeepQuads) {
                    model->AddElem(nextElement++, 0, ZTools::Fem::ElemQuad4,
                                   positive ? List<int>{a, b, c, d} : List<int>{a, d, c, b});
                } else {
                    // Both windings cut the quad along the diagonal a-c, so the regions on either
                    // side get the same two triangles and their meshes fit together.
                    model->AddElem(nextElement++, 0, ZTools::Fem::ElemTri3,
                                   positive ? List<int>{a, b, c} : List<int>{a, c, b});
                    model->AddElem(nextElement++, 0, ZTools::Fem::ElemTri3,
                                   positive ? List<int>{a, c, d} : List<int>{a, d, c});
                }
            }
        }
        // A region without a meshed face has no boundary to fill: it drops
        // out of both lists, so that mesh k still pairs with region k.
        if (model->elems.Count() == 0)
            continue;

        for (std::unique_ptr<FemModel>& piece : SplitIntoVolumes(std::move(model))) {
            if (withPyramids) {
                VolumeMesh mesher;
                // New pyramid nodes are numbered from the first free id, and NextNodeId is then
                // moved past them before the next volume starts.
                mesher.nextVertexId = Output.NextNodeId;
                std::unique_ptr<FemModel> pyramids;
                std::unique_ptr<FemModel> surface;
                mesher.MeshPyramidsOnly(*piece, pyramids, surface);
                for (const auto node : pyramids->nodes) {
                    Output.Nodes.Set(node.key, node.value.position);
                    if (node.key >= Output.NextNodeId)
                        Output.NextNodeId = node.key + 1;
                }
                PyramidModels.Append(std::move(pyramids));
                const int* material = RegionMaterials.Find(region);
                PyramidMaterials.Append(material ? *material : -1);
                // The surface left over by the pyramids takes the place of the quad boundary as
                // the model to be filled.
                piece = std::move(surface);
            }
            models.Append(std::move(piece));
            regionIds.Append(region);
        }
    }

    // A single mesh without pyramids needs no use lists; AddVolumeElements compares node positions
    // instead.
    if (models.Count() <= 1 && !withPyramids)
        return;
    RegionNodeUse = std::make_unique<Dict<int, List<int>>>();
    const auto use = [&](int node, int index) {
        if (List<int>* list = RegionNodeUse->Find(node))
            list->Append(index);
        else
            RegionNodeUse->Set(node, List<int>{index});
    };
    for (int k = 0; k < models.Count(); ++k)
        for (const auto node : models[k]->nodes)
            use(node.key, k);
    // Pyramid model j gets index models.Count() + j, the place AddVolumeElements gives it by
    // appending pyramids after the meshes. With 2 models, pyramid model 1 has index 3. Only nodes
    // also on surface j are listed, so others are renumbered.
    for (int j = 0; j < PyramidModels.Count(); ++j)
        for (const auto node : PyramidModels[j]->nodes)
            if (j < models.Count() && models[j]->nodes.Contains(node.key))
                use(node.key, models.Count() + j);
}

void RmshRegion3D::MeshVolume()
{
    List<std::unique_ptr<FemModel>> models;
    List<int> regionIds;
    BuildVolumeRegions(models, regionIds, false);
    List<std::unique_ptr<FemModel>> meshes;
    // A fresh mesher is used for each volume, and meshes keep the order of models so that
    // regionIds still applies by index.
    for (const std::unique_ptr<FemModel>& model : models) {
        VolumeMesh mesher;
        mesher.reportOffset = ReportOffset;
        meshes.Append(mesher.Mesh(Params.MaxGenElems, Params.MaxVolumeRestarts, *model));
    }
    // The setting of the first template decides for the whole model; with TemplateOnly the new
    // volume meshes are dropped and Output gets no solid elements from them.
    if (Templates.Count() > 0) {
        const Template3D& first = *(*Templates.begin()).value;
        if (first.params.ModelOutputType == ZTools::TemplateParams::TemplateOnly)
            return;
    }
    AddVolumeElements(meshes, regionIds, true);
}

// Appends the waiting pyramid models to meshes, so the caller's list grows and PyramidModels is
// emptied. The reverse flag applies to the given meshes only; pyramids are always reversed.
void RmshRegion3D::AddVolumeElements(List<std::unique_ptr<FemModel>>& meshes, const List<int>& regionIds,
                                     bool reverse)
{
    List<int> materials;
    List<bool> reverseFlags;
    for (int k = 0; k < meshes.Count(); ++k) {
        const int* material = k < regionIds.Count() ? RegionMaterials.Find(regionIds[k]) : nullptr;
        // A region without a material gets -1.
        materials.Append(material ? *material : -1);
        reverseFlags.Append(reverse);
    }
    for (int j = 0; j < PyramidModels.Count(); ++j) {
        meshes.Append(std::move(PyramidModels[j]));
        materials.Append(PyramidMaterials[j]);
        reverseFlags.Append(true);
    }
    PyramidModels.Clear();
    PyramidMaterials.Clear();
    ZASSERT(meshes.Count() <= 1 || RegionNodeUse);

    for (int k = 0; k < meshes.Count(); ++k) {
        const FemModel& mesh = *meshes[k];
        Dict<int, int> nodeMap;
        for (const auto node : mesh.nodes) {
            const int id = node.key;
            const Trivex& position = node.value.position;
            bool keep = false;
            if (meshes.Count() == 1) {
                // A node of the mesh that is not the output's node of the same
                // id (an inner node numbered into ids in use) gets a new id.
                const Trivex* known = Output.Nodes.Find(id);
                // The tolerance grows with the distance from the origin: at length 99 it is 1e-7.
                // An id not yet in the output is kept as it is.
                keep = !known || known->Distance(position) <= 1e-9 * (1.0 + position.Length());
            } else if (const List<int>* uses = RegionNodeUse->Find(id)) {
                // A boundary node keeps its id in each mesh that lists it, which joins
                // neighbouring volumes. An id not listed for mesh k, such as an inner node that
                // two meshes both numbered 501, gets a new id in each.
                for (const int index : *uses)
                    keep = keep || index == k;
            }
            if (keep) {
                nodeMap.Set(id, id);
                if (!Output.Nodes.Contains(id))
                    Output.Nodes.Set(id, position);
                if (id >= Output.NextNodeId)
                    Output.NextNodeId = id + 1;
            } else {
                const int newId = ZTools::TakeNextId(Output.NextNodeId, "node");
                nodeMap.Set(id, newId);
                Output.Nodes.Set(newId, position);
            }
        }
        for (const auto entry : mesh.elems) {
            const ZTools::Fem::Elem& elem = entry.value;
            const int corners = SolidCornerCount(elem.type);
            if (corners == 0)
                continue;
            // Eight is the largest corner count. Nodes of an element beyond its corners are not
            // copied into the linear element.
            int mapped[8];
            for (int i = 0; i < corners; ++i)
                mapped[i] = nodeMap.Get(elem.nodes[i]);
            CrackRegion3D::LinearElem out;
            out.id = ZTools::TakeNextId(Output.NextElemId, "element");
            out.cornerCount = corners;
            out.material = materials[k];
            OrderCorners(corners, reverseFlags[k], mapped, out.nodes);
            Output.LinearElems.Set(out.id, out);
        }
    }
}

} // namespace Msh3D
