/*
 * Gathers the ids of the nodes that boundary conditions act on, and tests whether the materials in
 * use carry the tables an elastic analysis needs. The collectors use the dictionary as a set: each
 * node id is a key with an unused value, so a node reached twice counts once and earlier entries
 * stay. Conditions on surfaces are passed on by name to the named collector, which walks the
 * surface's sets.
 */
#include "femodel/FemModel.h"

#include "femodel/ElemFaces.h"

namespace ZTools {

namespace {

/// Temperature conditions and type 24 act on no node for the purposes of the collectors.
bool IsNodelessBcType(int type)
{
    return type == 16 || type == 17 || type == 18 || type == 24;
}

void AddNodesOfSet(const Fem::Set& set, Dict<int, int>& out)
{
    List<int> ids;
    set.GetData(ids, true);
    for (int id : ids)
        out.Set(id, 0);
}

bool HasPoints(const Fem::MatProps& material, int kind)
{
    // A table that exists but has no points counts as absent.
    const InterpFunc* table = material.Table(kind, 0);
    return table && table->Points().Count() > 0;
}

} // namespace

void FemModel::CollectBcNodes(Dict<int, int>& out) const
{
    for (auto entry : boundConds) {
        const BoundCond& bc = entry.value;
        if (entry.key < 1 || IsNodelessBcType(bc.type))
            continue;
        // Conditions aimed at a single node, element or face fall to the default and add nothing.
        switch (bc.targetKind) {
        case BoundCond::NodeSetTarget:
            if (const Set* set = nodeSets.Find(bc.targetId))
                AddNodesOfSet(*set, out);
            break;
        case BoundCond::SurfSetTarget:
            if (const Set* set = surfSets.Find(bc.targetId)) {
                for (auto node : set->CollectFaceNodes())
                    out.Set(node.key, 0);
            }
            break;
        case BoundCond::SurfaceTarget:
            if (const Surface* surface = surfaces.Find(bc.targetId))
                CollectNamedNodes(surface->name, out);
            break;
        default:
            break;
        }
    }
}

void FemModel::CollectNamedNodes(const String& name, Dict<int, int>& out) const
{
    // A surface takes precedence over a node set of the same name; the set is tried only when no
    // surface has the name, not when the surface yields no nodes.
    if (const int* surfaceId = surfaceIds.Find(name)) {
        const Surface* surface = surfaces.Find(*surfaceId);
        if (!surface)
            return;
        for (int setId : surface->setIds) {
            if (surface->type == Surface::NodeBased) {
                if (const Set* set = nodeSets.Find(setId))
                    AddNodesOfSet(*set, out);
            } else if (surface->type == Surface::FaceBased) {
                const Set* set = surfSets.Find(setId);
                if (!set)
                    continue;
                List<int> codes;
                set->GetData(codes, true);
                // Each code packs an element id and a face number; faces of elements missing from
                // the table are skipped.
                for (int code : codes) {
                    if (const Elem* elem = elems.Find(Fem::FaceCodeElem(code)))
                        FaceNodesInto(*elem, Fem::FaceCodeFace(code), out);
                }
            }
        }
        return;
    }
    if (const Set* set = FindNamedSet(nodeSets, nodeSetIds, name))
        set->GetData(out, false);
}

bool FemModel::MaterialsComplete() const
{
    // Without this test, an empty table with no material ids to check would pass the loop and
    // count as complete.
    if (materials.Count() == 0)
        return false;
    Dict<int, int> materialIds;
    SolidMaterialIds(materialIds);
    for (auto entry : materialIds) {
        const MatProps* material = materials.Find(entry.key);
        if (!material || !HasElasticProps(*material))
            return false;
    }
    return true;
}

bool FemModel::HasElasticProps(const MatProps& material)
{
    // Kind 1 is mandatory, and either 2 or 256 completes it: 1 with 256 passes, 2 with 256 fails.
    return HasPoints(material, 1) && (HasPoints(material, 2) || HasPoints(material, 256));
}

} // namespace ZTools
