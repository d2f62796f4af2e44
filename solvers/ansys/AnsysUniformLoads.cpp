/*
 * Turns displacements, forces and pressures that have one value for many nodes or faces into sets
 * and boundary conditions of the model. Each load follows the same path: a name and component bits
 * are made from the label, a set is filled with the nodes or faces, a condition is made on that
 * set's id, and AddToLoadStep enters it in the translator's current load step. Pressures first
 * need their element faces found, either directly on a solid or through a map keyed by corner
 * nodes.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/FaceCode.h"
#include "femodel/FemWarning.h"

#include <algorithm>

namespace ZTools {

namespace {

// The label's component bit from a table; 0 when the label is not in it.
struct LabelBit {
    const char* label;
    std::uint32_t bit;
};

// The label is compared in upper case, so the table's entries must be upper case too.
std::uint32_t BitOf(const String& label, std::initializer_list<LabelBit> table)
{
    const String upper = label.Upper();
    for (const LabelBit& entry : table) {
        if (upper == entry.label)
            return entry.bit;
    }
    return 0;
}

bool IsMomentLabel(const String& label)
{
    const String upper = label.Upper();
    return upper == "MX" || upper == "MY" || upper == "MZ";
}

// The corner nodes of a surface-load element's face: the first four of eight,
// the first three of six, all of three or four.
List<int> CornerNodes(const List<int>& nodes)
{
    const int count = nodes.Count() == 8 ? 4 : nodes.Count() == 6 ? 3 : nodes.Count();
    List<int> corners;
    for (int i = 0; i < count; ++i)
        corners.Append(nodes[i]);
    return corners;
}

} // namespace

// The key depends neither on the order of the nodes nor on repeats: 7, 3, 5, 3 gives "3,5,7,".
// Whoever fills a face map must build its keys here too, or the lookup in PressFaces finds
// nothing.
String AnsysFaceMapKey(const List<int>& cornerNodes)
{
    List<int> sorted = cornerNodes;
    std::sort(sorted.begin(), sorted.end());
    String key;
    for (int i = 0; i < sorted.Count(); ++i) {
        if (i > 0 && sorted[i] == sorted[i - 1])
            continue;
        key += String::Format("%d,", sorted[i]);
    }
    return key;
}

// An unknown label leaves `bits` untouched, so the caller has to initialise it. ROTY, for example,
// gives 32.
void AnsysDeckTranslator::DispName(String& name, const String& label, std::uint32_t& bits) const
{
    name = String::Format("%s%d", mode == Analysis ? "global_disp_" : "disp_", model->NextNodeSetId());
    if (const std::uint32_t bit = BitOf(label, {{"UX", 1}, {"UY", 2}, {"UZ", 4}, {"ROTX", 16}, {"ROTY", 32}, {"ROTZ", 64}}))
        bits = bit;
}

// A force and the moment about the same axis share a bit; the condition type chosen in
// AddUniformForce tells them apart.
void AnsysDeckTranslator::ForceName(String& name, const String& label, std::uint32_t& bits) const
{
    name = String::Format("%s%d", mode == Analysis ? "global_force_" : "force_", model->NextNodeSetId());
    if (const std::uint32_t bit =
            BitOf(label, {{"FX", 1}, {"MX", 1}, {"FY", 2}, {"MY", 2}, {"FZ", 4}, {"MZ", 4}}))
        bits = bit;
}

// Adds the missing load steps first: with one step present and loadStep at 2, two are added. bcIds
// and factors run in parallel, so an id must not be appended without its factor.
void AnsysDeckTranslator::AddToLoadStep(const FemModel::BoundCond& condition)
{
    while (model->loadSteps.Count() <= loadStep)
        model->AddLoadStep();
    FemModel::LoadStep& step = model->loadSteps[loadStep];
    step.bcIds.Append(condition.id);
    step.factors.Append(1.0);
}

// The set comes first because the condition refers to it by id.
void AnsysDeckTranslator::AddUniformNodeLoad(int type, const String& setName, std::uint32_t bits,
                                             const List<int>& nodes, double value)
{
    FemModel::Set& set = model->NodeSet(setName);
    set.AddMembers(nodes, false);
    FemModel::BoundCond& condition = model->MakeBcName(type, FemModel::BoundCond::NodeSetTarget, set.id, bits, "");
    condition.value = value;
    condition.attrs.Ensure();
    AddToLoadStep(condition);
}

void AnsysDeckTranslator::AddUniformDisplacement(const String& label, const List<int>& nodes, double value)
{
    String name;
    std::uint32_t bits = 0;
    DispName(name, label, bits);
    AddUniformNodeLoad(2, name, bits, nodes, value);
}

void AnsysDeckTranslator::AddUniformForce(const String& label, const List<int>& nodes, double value)
{
    String name;
    std::uint32_t bits = 0;
    ForceName(name, label, bits);
    AddUniformNodeLoad(IsMomentLabel(label) ? 8 : 5, name, bits, nodes, value);
}

// Collects the faces as keys of `faces`, so a face named twice is held once. An entry on a solid
// gives its face directly; one on a native element gives the mapped face with the same corners,
// and only that case sets `transferred`. Entries that match neither are skipped.
void AnsysDeckTranslator::PressFaces(String& name, const List<FemModel::NativePress>& entries,
                                     const Dict<String, int>& faceMap, Dict<int, int>& faces,
                                     bool& transferred) const
{
    name = String::Format("press_%d", model->NextSurfSetId());
    for (const FemModel::NativePress& entry : entries) {
        if (const FemModel::Elem* solid = model->elems.Find(entry.elemId)) {
            const int localFace = AnsysFaceToLocalFace(solid->type, entry.face);
            int code = 0;
            if (Fem::TryFaceCode(entry.elemId, localFace, code))
                faces.Set(code, 1);
            else if (localFace >= 0)
                FemWarning("Pressure on face %d of element %d ignored: an element id above %d takes no face load",
                           entry.face, entry.elemId, Fem::kLargestFaceCodeElem);
            continue;
        }
        const FemModel::Elem* native = model->nativeElems.Find(entry.elemId);
        if (!native)
            continue;
        // The key ignores repeated nodes: a collapsed quadrilateral finds the triangle it is.
        if (const int* face = faceMap.Find(AnsysFaceMapKey(CornerNodes(native->nodes)))) {
            faces.Set(*face, 1);
            transferred = true;
        }
    }
}

// Returns the new condition without a pressure value; the caller fills that in.
FemModel::BoundCond& AnsysDeckTranslator::AddFaceSetPressure(int type, const List<FemModel::NativePress>& entries,
                                                             const Dict<String, int>& faceMap)
{
    String name;
    Dict<int, int> faces;
    bool transferred = false;
    PressFaces(name, entries, faceMap, faces, transferred);
    FemModel::Set& set = model->AddSurfSet(name);
    set.AddMembers(faces);
    FemModel::BoundCond& condition = model->MakeBcName(type, FemModel::BoundCond::SurfSetTarget, set.id, 0, "");
    condition.attrs.Ensure();
    AddToLoadStep(condition);
    return condition;
}

// The first value of the first entry stands for the whole set, so the entries passed in should
// share one pressure.
void AnsysDeckTranslator::AddPressure(const List<FemModel::NativePress>& entries, const Dict<String, int>& faceMap)
{
    FemModel::BoundCond& condition = AddFaceSetPressure(11, entries, faceMap);
    if (entries.Count() > 0 && entries[0].values.Count() > 0)
        condition.value = entries[0].values[0];
}

} // namespace ZTools
