#include "core/NamedNodes.h"

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "femodel/TextNodes.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <algorithm>

namespace ZCore {

using ZTools::FemModel;
using ZTools::List;
using ZTools::MapBc;
using ZTools::String;

List<MapBc::LostNode> NamedNodesInRebuiltPart(const FemModel& model, const ZTools::Dict<int, int>& kept)
{
    List<MapBc::LostNode> named;
    if (model.attrs.Has(ZTools::kTextNodeOwners) && model.attrs.Has(ZTools::kTextNodes)) {
        const List<String>& owners = model.attrs.GetStringList(ZTools::kTextNodeOwners);
        const List<int>& ids = model.attrs.GetIntList(ZTools::kTextNodes);
        for (int i = 0; i < owners.Count() && i < ids.Count(); ++i)
            named.Append(MapBc::LostNode{owners[i], ids[i]});
    }
    for (const auto entry : model.equations)
        for (const int id : entry.value.nodes)
            named.Append(MapBc::LostNode{String::Format("equation %d", entry.key), id});
    for (const auto entry : model.mpcs) {
        const FemModel::Mpc& mpc = entry.value;
        const char* kind = mpc.type == 0 ? "RBE2" : mpc.type == 1 ? "RBE3" : "MPC";
        const String owner = String::Format("%s %d", kind, mpc.elemId >= 0 ? mpc.elemId : entry.key);
        for (const List<int>* ids : {&mpc.refNodes, &mpc.nodes, &mpc.extraNodes})
            for (const int id : *ids)
                named.Append(MapBc::LostNode{owner, id});
    }
    if (named.Count() == 0)
        return named;
    const auto retained = [&model, &kept](int id) {
        const FemModel::Node* node = model.nodes.Find(id);
        return kept.Contains(id) || (node && node->attrs && node->attrs->Has("Retain"));
    };
    // The nodes of the elements that have a node the mesher may move or drop.
    ZTools::Dict<int, int> besideRebuilt;
    for (const auto entry : model.elems) {
        const List<int>& nodes = entry.value.nodes;
        bool rebuilt = false;
        for (const int id : nodes)
            rebuilt = rebuilt || (id > 0 && !retained(id));
        if (rebuilt)
            for (const int id : nodes)
                besideRebuilt.Set(id, 0);
    }
    FemModel::FacesByNode faces;
    model.ExteriorFacesByNode(faces);
    List<MapBc::LostNode> inside;
    for (const MapBc::LostNode& node : named) {
        if (node.node > 0 && besideRebuilt.Contains(node.node) && !faces.Contains(node.node)
            && std::none_of(inside.begin(), inside.end(), [&node](const MapBc::LostNode& other) {
                   return other.node == node.node && other.owner == node.owner;
               }))
            inside.Append(node);
    }
    return inside;
}

void RefuseLostNamedNodes(const List<MapBc::LostNode>& lost, const String& after)
{
    // A rigid element or equation naming a node the new mesh lacks would
    // tie or constrain something else, or nothing.
    String detail;
    for (int i = 0; i < lost.Count() && i < 8; ++i)
        detail += lost[i].node > 0
                      ? String::FormatUnbounded("%s%s names node %d", i > 0 ? "; " : "", lost[i].owner.CStr(),
                                                lost[i].node)
                      : String::FormatUnbounded("%s%s takes its nodes from the selection or a component",
                                                i > 0 ? "; " : "", lost[i].owner.CStr());
    if (lost.Count() > 8)
        detail += String::Format("; and %d more", lost.Count() - 8);
    ZTools::Logger::Instance().Warning(
        "%s", String::FormatUnbounded("The cracked mesh has no node where %s", detail.CStr()).CStr());
    throw ExceptionBase(165, detail + after);
}

} // namespace ZCore
