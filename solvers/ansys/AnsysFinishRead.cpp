/*
 * Completes a model once its deck has been read. FinishRead runs the steps its read mode calls
 * for: checks, the solid element types that must be present, and the load steps. For imports it
 * also turns native contact and surface elements into named node sets through helpers shared by
 * both passes. Those passes gather nodes in the order met, note the elements that merely repeat a
 * face of a solid, and remove them after their loops.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "mesher/frontend/MeshChecker.h"

#include <algorithm>
#include <climits>

namespace ZTools {

namespace {

// What a native element's records say about the element it was read from.
struct NativeRecord {
    int material = 0;
    int coordSys = 0;
    // From here on -1 means that the element does not carry the attribute; StoreNativeAttrs writes
    // it as 0.
    int typeId = -1;
    int realSet = -1;
    int section = -1;
    int shape = -1;
    int number = -1;
};

int IntAttr(const FemModel::Elem& elem, const char* name, int fallback)
{
    return elem.attrs && elem.attrs->Has(name) ? elem.attrs->GetInt(name) : fallback;
}

NativeRecord ReadNativeRecord(const FemModel& model, const FemModel::Elem& elem)
{
    NativeRecord record;
    record.material = elem.propId;
    // The element's property id is taken as a section id first. Where no such section exists, the
    // id itself stands for the material and the coordinate system stays 0.
    if (const FemModel::Section* section = model.sections.Find(elem.propId)) {
        record.material = section->matId;
        record.coordSys = section->coordSysId;
    }
    record.typeId = IntAttr(elem, "native_element_eset", -1);
    record.realSet = IntAttr(elem, "native_element_rc", -1);
    record.section = IntAttr(elem, "native_element_secid", -1);
    record.shape = IntAttr(elem, "native_element_eshp", -1);
    record.number = IntAttr(elem, "native_element_et", -1);
    return record;
}

// The nodes of a surface element join the group; true when they all exist
// and make a face of a solid element (the native element is then redundant).
bool GatherSurfaceNodes(const FemModel& model, const FemModel::Elem& elem, Dict<int, int>& group,
                        List<int>& groupOrder)
{
    const List<int> faceNodes = CollapsedSurfaceNodes(elem.nodes);
    // An element with an unsupported number of nodes adds nothing and is kept.
    if (faceNodes.Count() == 0)
        return false;
    // Nodes ahead of a missing one have joined the group by then and stay in it; the element is
    // not redundant in that case, and the face is not looked up.
    const bool missing = CollectElementNodes(model, faceNodes, group, &groupOrder);
    return !missing && model.ElementWithFaceNodes(faceNodes) >= 0;
}

void StoreNativeAttrs(FemModel::Set& set, const NativeRecord& record)
{
    set.attrs = std::make_unique<FemModel::AttrTable>();
    FemModel::AttrTable& attrs = *set.attrs;
    attrs.SetInt("native_element_mat", std::max(record.material, 0));
    attrs.SetInt("native_element_cs", std::max(record.coordSys, 0));
    attrs.SetInt("native_element_eset", std::max(record.typeId, 0));
    attrs.SetInt("native_element_et", std::max(record.number, 0));
    attrs.SetInt("native_element_rc", std::max(record.realSet, 0));
    attrs.SetInt("native_element_secid", std::max(record.section, 0));
    attrs.SetInt("native_element_eshp", std::max(record.shape, 0));
}

} // namespace

// Reduces a surface element to its distinct face nodes. Three or six nodes pass unchanged, and a
// quadrilateral whose fourth node repeats the third becomes a triangle: 1 2 3 3 gives 1 2 3. Node
// counts other than 3, 4, 6 and 8 give an empty list.
List<int> CollapsedSurfaceNodes(const List<int>& nodes)
{
    List<int> out;
    switch (nodes.Count()) {
    case 3:
    case 6:
        out = nodes;
        break;
    case 4:
        out = nodes;
        if (nodes[3] == nodes[2])
            out.RemoveAt(3);
        break;
    case 8:
        if (nodes[3] != nodes[2]) {
            out = nodes;
            break;
        }
        for (int k = 0; k < 3; ++k)
            out.Append(nodes[k]);
        // Of the midside nodes, those that fell onto the collapsed corner or repeat their
        // predecessor are dropped. 1 2 3 3 5 6 3 8 gives the six-node triangle 1 2 3 5 6 8.
        for (int k = 4; k < 8; ++k) {
            if (nodes[k] != nodes[2] && nodes[k] != nodes[k - 1])
                out.Append(nodes[k]);
        }
        break;
    default:
        break;
    }
    return out;
}

// Returns true when a node is missing from the model, and stops at that node. The dictionary
// serves as a set that keeps duplicates out, also across calls, while the optional list keeps the
// order in which nodes were first met.
bool CollectElementNodes(const FemModel& model, const List<int>& ids, Dict<int, int>& set, List<int>* order)
{
    for (int id : ids) {
        if (!model.nodes.Contains(id))
            return true;
        if (set.Contains(id))
            continue;
        set.Set(id, 0);
        if (order)
            order->Append(id);
    }
    return false;
}

// Modes below 5 get the material check, pilot nodes and element types; the importing modes also
// get the contact and surface sets.
void AnsysDeckTranslator::FinishRead(int readMode)
{
    // A sub-modelling local model is imported like a model of its own.
    const bool importing = readMode == Import || readMode == 3;
    if (meshCheckFlags != 0)
        Msh3D::MeshChecker::CheckImportedModel(*model, meshCheckFlags);
    if (readMode < 5) {
        CheckMaterials();
        if (importing)
            BuildNativeContactSets();
        SeparatePilotNodes();
        // The cracked mesh needs the three quadratic and linear solid types.
        int highest = 0;
        for (const auto entry : elementTypes)
            highest = std::max(highest, entry.key);
        // Deck types 1 = 185 and 4 = 154 lead to 5 = 186 and 6 = 187. With no types at all,
        // numbering starts at 1.
        for (int number : {185, 186, 187}) {
            bool present = false;
            for (const auto entry : elementTypes)
                present = present || entry.value == number;
            if (present)
                continue;
            // Past the largest type number, or, when the deck used the
            // largest there is, at the smallest one it leaves free.
            int next = highest < INT_MAX ? highest + 1 : 1;
            while (elementTypes.Contains(next))
                ++next;
            elementTypes.Set(next, number);
            highest = std::max(highest, next);
        }
        // Has to follow the loop above, so that the sections also receive the types added there.
        // The type table is replaced as a whole, the key options are set key by key.
        for (const auto entry : model->sections) {
            FemModel::Section& section = model->sections.Get(entry.key);
            section.intTable = elementTypes;
            for (const auto options : keyOptions)
                section.pairTable.Set(options.key, options.value);
        }
    }
    // loadStep is an index: a value of 2 needs three load steps.
    while (model->loadSteps.Count() < loadStep + 1)
        model->AddLoadStep();
    if (importing) {
        CheckTimeTables();
        CollectSurf154Nodes();
    }
}

// Makes a node set for each pairing of real-constant set and element type that has nodes of
// contact elements, numbers 170 and 174. A first pass lists the types used with each real-constant
// set, so elements without that attribute take no part.
void AnsysDeckTranslator::BuildNativeContactSets()
{
    // Real-constant set to the element type ids of its native elements.
    Dict<int, List<int>> typesOfRealSet;
    for (const auto entry : model->nativeElems) {
        const FemModel::Elem& elem = entry.value;
        if (!elem.attrs || !elem.attrs->Has("native_element_rc"))
            continue;
        const int realSet = elem.attrs->GetInt("native_element_rc");
        const int typeId = IntAttr(elem, "native_element_eset", -1);
        if (!typesOfRealSet.Contains(realSet))
            typesOfRealSet.Set(realSet, List<int>());
        List<int>& types = typesOfRealSet.Get(realSet);
        if (std::find(types.begin(), types.end(), typeId) == types.end())
            types.Append(typeId);
    }
    List<int> redundant;
    for (const auto entry : typesOfRealSet) {
        const int realSet = entry.key;
        List<String> targets;
        List<String> contacts;
        for (int typeId : entry.value) {
            Dict<int, int> group;
            List<int> groupOrder;
            NativeRecord last;
            for (const auto native : model->nativeElems) {
                const FemModel::Elem& elem = native.value;
                const NativeRecord record = ReadNativeRecord(*model, elem);
                if (record.realSet != realSet || record.typeId != typeId
                    || (record.number != 170 && record.number != 174))
                    continue;
                // The set carries the attributes of the last element that matched.
                last = record;
                if (GatherSurfaceNodes(*model, elem, group, groupOrder))
                    redundant.Append(native.key);
            }
            if (groupOrder.Count() == 0)
                continue;
            const String name = String::Format("contact_surface_%d_%d", realSet, typeId);
            FemModel::Set& set = model->NodeSet(name);
            set.AddMembers(groupOrder, false);
            StoreNativeAttrs(set, last);
            (last.number == 170 ? targets : contacts).Append(name);
        }
        // A pair is made only when the sides are unambiguous. If real-constant set 5 has type 2 =
        // 170 and type 3 = 174, contact_surface_5_2 is the target and contact_surface_5_3 the
        // contact of contact_pair_5. With a second contact type the node sets remain, but no pair
        // is made.
        if (targets.Count() == 1 && contacts.Count() == 1) {
            const String pairName = String::Format("contact_pair_%d", realSet);
            FemModel::SurfPairDef& pair = model->AddContactPair(pairName, targets[0], contacts[0]);
            if (!pair.attrs)
                pair.attrs = std::make_unique<FemModel::AttrTable>();
            pair.attrs->SetString("ansys_contact_pair", pairName);
        }
    }
    // Removed only now, because the loops above iterate over nativeElems. An element has one
    // real-constant set and one type, so its id is listed once at most.
    for (int id : redundant)
        model->RemoveNativeElem(id);
}

// Gathers the nodes of all elements of type 154 into a single set, whatever their real-constant
// set.
void AnsysDeckTranslator::CollectSurf154Nodes()
{
    Dict<int, int> group;
    List<int> groupOrder;
    List<int> redundant;
    bool met = false;
    NativeRecord last;
    for (const auto native : model->nativeElems) {
        const FemModel::Elem& elem = native.value;
        NativeRecord record = ReadNativeRecord(*model, elem);
        // Material and coordinate system given on the element itself take precedence over those
        // found through its section.
        record.material = IntAttr(elem, "native_element_mat", record.material);
        record.coordSys = IntAttr(elem, "native_element_cs", record.coordSys);
        // The number comes from the deck's type table here, not from the element's own attribute
        // as in BuildNativeContactSets.
        const int* number = elementTypes.Find(record.typeId);
        if (!number || *number != 154)
            continue;
        record.number = 154;
        met = true;
        last = record;
        if (GatherSurfaceNodes(*model, elem, group, groupOrder))
            redundant.Append(native.key);
    }
    if (groupOrder.Count() == 0)
        return;
    FemModel::Set& set = model->NodeSet("surf154_nodes");
    set.AddMembers(groupOrder, false);
    set.attrs = std::make_unique<FemModel::AttrTable>();
    if (met)
        StoreNativeAttrs(set, last);
    // With extra load-step files the node set is still made, but the native elements stay in the
    // model.
    if (hasExtraLoadStepFiles)
        return;
    for (int id : redundant)
        model->RemoveNativeElem(id);
}

} // namespace ZTools
