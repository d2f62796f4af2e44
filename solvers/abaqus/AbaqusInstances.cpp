/*
 * Reads *INSTANCE blocks of an Abaqus deck and flattens each placed part into one model.
 * ReadInstance prepares a working copy of the part and its placement, and EndInstance passes both
 * through FlattenInstance to MergeInstanceModel. There ids are raised past the target's last ones,
 * names get the instance's prefix, points are moved and directions turned. The merge runs in
 * dependency order: nodes, elements, sets, surfaces and systems come before the sections,
 * constraints and conditions that look them up. CENT loads and nodal systems wait in lists shared
 * by all models, tagged with the model that owns them.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// Merges the local id map into the instance's map (an entry of the same key is replaced).
void MergeIdMap(Dict<String, Dict<int, int>>& maps, const String& instance, const Dict<int, int>& local)
{
    // The first merge under an instance name stores the whole map. FlattenInstance can merge twice
    // under one name, the part and then the instance's own data, and the second merge must add to
    // the first map instead of replacing it.
    if (!maps.Contains(instance)) {
        maps.Set(instance, local);
        return;
    }
    Dict<int, int>& map = maps.Get(instance);
    for (auto entry : local)
        map.Set(entry.key, entry.value);
}

// For a nested set this takes the keys of its direct members and leaves its sub-sets out;
// MergeInstanceModel links those by their scoped names.
List<int> RaisedIds(const FemModel::Set& set, int offset)
{
    List<int> ids;
    if (set.flags & FemModel::Set::Nested) {
        for (auto member : set.members)
            ids.Append(member.key + offset);
        return ids;
    }
    set.GetData(ids, true);
    for (int i = 0; i < ids.Count(); ++i)
        ids[i] += offset;
    return ids;
}

// Whether every id of the part, raised past the ids the model has, stays an
// id: node and element ids, the nodes the elements name and the face codes
// (element id × 10 + face).
bool RaisedIdsFit(const FemModel& source, long long nodeOffset, long long elemOffset)
{
    // The sums are formed in long long because an int sum could overflow before it was compared.
    // Both maxima start at 0, so an empty model is judged by the offsets alone.
    long long node = 0;
    long long elem = 0;
    for (const bool native : {false, true}) {
        for (auto entry : native ? source.nativeNodes : source.nodes)
            node = std::max<long long>(node, entry.key);
    }
    // Nodes named by an element count even if the model does not hold them, since
    // MergeInstanceModel raises those references as well.
    for (const bool native : {false, true}) {
        for (auto entry : native ? source.nativeElems : source.elems) {
            elem = std::max<long long>(elem, entry.key);
            for (int i = 0; i < entry.value.nodes.Count(); ++i)
                node = std::max<long long>(node, entry.value.nodes[i]);
        }
    }
    // Sets may name ids that no node or element of the source has, so their members are measured
    // too. The reference picks the maximum that matches the kind of set.
    for (const bool elements : {false, true}) {
        for (auto entry : elements ? source.elemSets : source.nodeSets) {
            if (entry.value.flags & FemModel::Set::WholeModel)
                continue;
            List<int> ids;
            if (entry.value.flags & FemModel::Set::Nested) {
                for (auto member : entry.value.members)
                    ids.Append(member.key);
            } else {
                entry.value.GetData(ids, true);
            }
            long long& largest = elements ? elem : node;
            for (int i = 0; i < ids.Count(); ++i)
                largest = std::max<long long>(largest, ids[i]);
        }
    }
    // A face code holds the element in all but its last digit: 123 is face 3 of element 12, so
    // dividing by 10 gives the element.
    long long faceElem = 0;
    for (auto entry : source.surfSets) {
        List<int> codes;
        entry.value.GetData(codes, true);
        for (int i = 0; i < codes.Count(); ++i)
            faceElem = std::max<long long>(faceElem, codes[i] / 10);
    }
    // The 9 stands for the largest last digit a face code can have. With a 32-bit int the raised
    // element may reach 214748363, whose largest code is 2147483639; 214748364 would give
    // 2147483649, past the limit of 2147483647.
    const long long limit = std::numeric_limits<int>::max();
    return node + nodeOffset <= limit && elem + elemOffset <= limit && (faceElem + elemOffset) * 10 + 9 <= limit;
}

// Appends a copy owned by `to` of every entry owned by `from`.
template <class Entry>
void CopyOwned(std::vector<Entry>& entries, const FemModel* from, const FemModel* to)
{
    // The count is taken before the loop because the loop appends to the same vector; the copies
    // themselves need no visit.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].owner != from)
            continue;
        // The entry is copied out by value first: push_back may move the vector's storage, and a
        // reference into it would then dangle.
        Entry copy = entries[i];
        copy.owner = to;
        entries.push_back(copy);
    }
}

// The ids of every node (elements false) or element of the model, raised.
List<int> AllIdsRaised(const FemModel& source, bool elements, int offset)
{
    List<int> ids;
    if (elements) {
        for (const bool native : {false, true}) {
            for (auto entry : native ? source.nativeElems : source.elems)
                ids.Append(entry.key + offset);
        }
    } else {
        // Native nodes are left out of this list, whereas the element branch takes both kinds.
        for (auto entry : source.nodes)
            ids.Append(entry.key + offset);
    }
    return ids;
}

// Where the conditions of one model go in the target, with the ids raised.
struct ConditionCopy {
    // The struct holds references, so it must not outlive the merge that builds it. Its offsets
    // have to be the ones the nodes and elements were copied with, or the conditions would land on
    // other ids.
    const FemModel& source;
    FemModel& target;
    const String& instance;
    int nodeOffset;
    int elemOffset;

    // The target's set of the scoped name of a node (elements false) or
    // element set of the source. A set that stands for the whole part
    // becomes the set of the part's own nodes or elements under that name:
    // in the model it is no longer the whole.
    int SetId(int sourceId, bool elements) const
    {
        // Set ids differ between the two models, so a set is carried over by name: source id to
        // name, name to scoped name, scoped name to target id. An unknown source id gives -1,
        // which makes Copy drop the condition.
        const FemModel::Set* set = (elements ? source.elemSets : source.nodeSets).Find(sourceId);
        if (!set)
            return -1;
        const String name = AbaqusDeckTranslator::ScopedName(set->name, instance);
        // A set counts as the whole part by its flag or by this reserved name, so the name works
        // even where the flag is not set.
        const bool whole = (set->flags & FemModel::Set::WholeModel) || set->name == "_Whole_Model_Gravity_Elset";
        const int* known = (elements ? target.elemSetIds : target.nodeSetIds).Find(name);
        FemModel::Set& copy = known ? (elements ? target.elemSets : target.nodeSets).Get(*known)
                                    : elements ? target.ElemSet(name) : target.NodeSet(name);
        // Filled only while empty, so a second condition on the same set, or a set the merge has
        // filled already, does not get the members again.
        if (whole && copy.Size() == 0)
            copy.AddMembers(AllIdsRaised(source, elements, elements ? elemOffset : nodeOffset), false);
        return copy.id;
    }

    // The target id of the condition's target; -1 when it has none there.
    int TargetId(FemModel::BoundCond& condition) const
    {
        // The argument is not const because the element set case may rewrite the condition's
        // "orig_set_name". Pass the copy that is to be stored, not the source's condition.
        const int id = condition.targetId;
        switch (condition.targetKind) {
        case FemModel::BoundCond::NodeSetTarget:
            return SetId(id, false);
        case FemModel::BoundCond::ElemSetTarget: {
            // A load the reader moved to the whole-model set keeps the set it was given on.
            const FemModel::Set* set = source.elemSets.Find(id);
            if (set && (set->flags & FemModel::Set::WholeModel) && condition.attrs &&
                condition.attrs->Has("orig_set_name")) {
                // The original set is preferred to the whole one: for instance I1 a load given on
                // LOADED is looked for as I1_LOADED. The attribute keeps the scoped name even if
                // the target has no such set; the code then falls through to the set of the whole
                // part.
                const String name =
                    AbaqusDeckTranslator::ScopedName(condition.attrs->GetString("orig_set_name"), instance);
                condition.attrs->SetString("orig_set_name", name);
                if (const int* known = target.elemSetIds.Find(name))
                    return *known;
            }
            return SetId(id, true);
        }
        case FemModel::BoundCond::SurfSetTarget: {
            const FemModel::Set* set = source.surfSets.Find(id);
            if (!set)
                return -1;
            // A face set that the target lacks is created empty, so the condition still has a
            // target. The surface case below creates nothing and gives -1 instead.
            const String name = AbaqusDeckTranslator::ScopedName(set->name, instance);
            const int* known = target.surfSetIds.Find(name);
            return known ? *known : target.AddSurfSet(name).id;
        }
        case FemModel::BoundCond::SurfaceTarget: {
            const FemModel::Surface* surface = source.surfaces.Find(id);
            const int* known =
                surface ? target.surfaceIds.Find(AbaqusDeckTranslator::ScopedName(surface->name, instance)) : nullptr;
            return known ? *known : -1;
        }
        case FemModel::BoundCond::NodeTarget:
            return id + nodeOffset;
        case FemModel::BoundCond::ElemTarget:
            return id + elemOffset;
        case FemModel::BoundCond::FaceTarget:
            // The offset applies to the element part of the code and the face digit is kept. With
            // elemOffset 1000, code 123 becomes (1000 + 12) * 10 + 3 = 10123; adding 1000 to the
            // code itself would give 1123, face 3 of element 112.
            return (elemOffset + id / 10) * 10 + id % 10;
        default:
            // The remaining kinds keep their id, as neither offset applies to them.
            return id;
        }
    }

    // Copies the condition into the target; its id there, or -1 when its
    // target is not there (said).
    int Copy(const FemModel::BoundCond& condition) const
    {
        // Work starts on a copy because TargetId may change its attributes.
        FemModel::BoundCond copy = condition;
        const int targetId = TargetId(copy);
        if (targetId < 0) {
            Logger::Instance().Warning(Translated("Condition %s of instance %s not copied: its target is not in the "
                                                    "model"),
                                       condition.name.CStr(), instance.CStr());
            return -1;
        }
        copy.targetId = targetId;
        // Values given per node are stored with the set, in a list the condition refers to by
        // index. Their keys are raised like the nodes, and the condition is pointed at the list
        // just appended to the target's set.
        if (copy.targetKind == FemModel::BoundCond::NodeSetTarget && copy.fromSetValues) {
            // Get can rely on the set being there: TargetId found it under the same id, or it
            // would have returned -1.
            const FemModel::Set& sourceSet = source.nodeSets.Get(condition.targetId);
            FemModel::Set& set = target.nodeSets.Get(targetId);
            Dict<int, double> values;
            // An index outside the source set's lists yields an empty list. It is appended all the
            // same, so setValueList stays a valid index into the target set.
            if (condition.setValueList >= 0 && condition.setValueList < sourceSet.distributions.Count()) {
                for (auto entry : sourceSet.distributions[condition.setValueList])
                    values.Set(entry.key + nodeOffset, entry.value);
            }
            set.distributions.Append(values);
            copy.setValueList = set.distributions.Count() - 1;
        }
        FemModel::BoundCond& stored =
            target.MakeBcName(copy.type, copy.targetKind, copy.targetId, copy.components, String());
        // MakeBcName gives the new condition its id and name in the target. Assigning the whole
        // copy overwrites both with the source's, so they are saved before the assignment and put
        // back after it.
        const int id = stored.id;
        const String name = stored.name;
        stored = copy;
        stored.id = id;
        stored.name = name;
        stored.owner = &target;
        return id;
    }
};

String PointsText(const Trivex& a, const Trivex& b)
{
    // Six numbers with up to eight significant digits, in the form of a "surf_data" line.
    return String::Format("%.8g, %.8g, %.8g, %.8g, %.8g, %.8g", a.x, a.y, a.z, b.x, b.y, b.z);
}

// The *TIE keyword line of the instance's copy of a tie: its NAME parameter
// gives the copy's name (added when the line has none) and its TIED NSET the
// instance's copy of the set; the other parameters are kept as written.
String InstanceTieLine(const String& line, const String& name, const String& instance)
{
    // Field 0 is the keyword itself, so the scan starts at 1. With name I1_T1 and instance I1,
    // "*TIE, NAME=T1, TIED NSET=N1" becomes "*TIE, NAME=I1_T1, TIED NSET=I1_N1".
    List<String> fields = line.Split(',');
    bool named = false;
    for (int i = 1; i < fields.Count(); ++i) {
        String key;
        const char* c = fields[i].CStr();
        // The key is the text before "=", with blanks and tabs dropped and in upper case, so "Tied
        // Nset" and "TIED NSET" both compare as TIEDNSET. After the loop c stands on the "=" or on
        // the end of the field.
        for (; *c && *c != '='; ++c) {
            if (*c != ' ' && *c != '\t')
                key += String(*c);
        }
        key = key.Upper();
        if (key == "NAME") {
            fields[i] = String(" NAME=") + name;
            named = true;
        } else if (key == "TIEDNSET" && *c == '=') {
            // The value is rewritten only if it is a single word; an empty value or one with
            // blanks inside leaves the field as written.
            List<String> value = String(c + 1).SplitWhitespace();
            if (value.Count() == 1)
                fields[i] = String(" TIED NSET=") + AbaqusDeckTranslator::ScopedName(value[0], instance);
        }
    }
    if (!named)
        fields.Append(String(" NAME=") + name);
    return String::Join(fields, ',');
}

} // namespace

// ---------------------------------------------------------------------------
// The placement of an instance

InstanceTransform InstanceTransform::Make(const Trivex& translation, const Trivex& a, const Trivex& b, double angle)
{
    // Builds the rotation about the axis from a to b, with the angle in degrees.
    InstanceTransform transform;
    transform.translation = translation;
    transform.a = a;
    transform.b = b;
    transform.angle = angle;
    // Without an angle or without an axis the rotation keeps its initial value. The test also
    // keeps a zero-length vector from being normalised.
    if (angle != 0.0 && !(a == b)) {
        // This is the axis-angle (Rodrigues) matrix for the unit axis u, turning by the right-hand
        // rule. For the z axis and 90 degrees c is about 0 and s and w about 1, so the rows are
        // (0, -1, 0), (1, 0, 0), (0, 0, 1) and the x direction turns into y.
        const Trivex u = (b - a).Normalized();
        const double theta = angle * std::numbers::pi / 180.0;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const double w = 1.0 - c;
        const double rows[3][3] = {
            {u.x * u.x * w + c, u.x * u.y * w - u.z * s, u.x * u.z * w + u.y * s},
            {u.x * u.y * w + u.z * s, u.y * u.y * w + c, u.y * u.z * w - u.x * s},
            {u.x * u.z * w - u.y * s, u.y * u.z * w + u.x * s, u.z * u.z * w + c},
        };
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                transform.rotation[i][j] = rows[i][j];
        }
    }
    return transform;
}

Trivex InstanceTransform::Turn(const Trivex& v) const
{
    // Rotation alone, for directions such as axes and normals; translation and axis position have
    // no part in it.
    return Trivex(rotation[0][0] * v.x + rotation[0][1] * v.y + rotation[0][2] * v.z,
                  rotation[1][0] * v.x + rotation[1][1] * v.y + rotation[1][2] * v.z,
                  rotation[2][0] * v.x + rotation[2][1] * v.y + rotation[2][2] * v.z);
}

Trivex InstanceTransform::Apply(const Trivex& point) const
{
    // The translation comes first and the turn about the axis through a second. With a translation
    // of (1, 0, 0) and 90 degrees about z through the origin, the point (0, 0, 0) goes to (0, 1,
    // 0); the reverse order would leave it at (1, 0, 0).
    return a + Turn(point + translation - a);
}

// ---------------------------------------------------------------------------
// Keywords

void AbaqusDeckTranslator::ReadInstance()
{
    static const char* const names[] = {"NAME", "PART"};
    static const bool normalise[] = {false, false};
    params.Declare(names, normalise, 2);
    params.Parse(*input, true);
    WarnIgnoredParameters("*INSTANCE");
    instanceName = CleanName(params.Value("NAME"));
    instancePart = CleanName(params.Value("PART"));
    instanceNames.Append(instanceName);
    // The instance's own keywords name the part's nodes, elements and sets
    // by the part's numbers and names: they are read into a copy of the part.
    const int* part = partIndex.Find(instancePart);
    // Remembered for FlattenInstance: when true, the instance's model already contains the part,
    // and merging the part as well would bring it in twice.
    instanceHoldsPart = part != nullptr;
    // A full copy lets the instance's keywords add to the part's data without changing the part,
    // which other instances may use too. An unknown part gives an empty model, and FlattenInstance
    // warns about it later.
    instanceModel = part ? std::make_unique<FemModel>(*parts[*part]) : std::make_unique<FemModel>();
    if (part) {
        // The copy's CENT loads and nodal systems wait as the part's do.
        CopyOwned(centLoads, parts[*part].get(), instanceModel.get());
        CopyOwned(partTransforms, parts[*part].get(), instanceModel.get());
    }
    // From here to EndInstance the current model is the instance's own. The face sets noted for
    // distributed loads are cleared with each such switch, here and in EndInstance and EndPart.
    currentModel = instanceModel.get();
    dloadFaceSets.Clear();
    nesting = 2;

    // The placement lines are optional. With none of them the angle stays 0, and Make then builds
    // no rotation.
    Trivex translation;
    Trivex a;
    Trivex b;
    double angle = 0.0;
    input->Advance();
    // A line that is not placement data has already been taken from the input, so it is pushed
    // back for the next reader; otherwise a keyword directly after *INSTANCE would be lost.
    if (input->AtEnd() || input->FieldCount() == 0 || IsKeywordLine(input->Line())) {
        input->PushBack();
    } else {
        translation = FieldPoint(*input, 0);
        input->Advance();
        // The second line must have exactly seven fields: two axis points of three coordinates
        // each and the angle. Anything else is pushed back and leaves the instance translated
        // only.
        if (!input->AtEnd() && input->FieldCount() == 7 && !IsKeywordLine(input->Line())) {
            a = FieldPoint(*input, 0);
            b = FieldPoint(*input, 3);
            angle = LeadingDouble(input->Field(6));
        } else {
            input->PushBack();
        }
    }
    instanceTransform = InstanceTransform::Make(translation, a, b, angle);
}

void AbaqusDeckTranslator::EndInstance()
{
    // The flattening has to wait for the end of the block, when the instance's own sets, sections
    // and loads have been read into its model.
    if (instanceModel) {
        FlattenInstance(instanceName, *instanceModel, instancePart, instanceTransform, model);
        // The instance's model is dropped with the next instance: its loads have their copies now.
        const FemModel* own = instanceModel.get();
        // Owners are compared by address. An entry left behind could match a later model that
        // happens to be allocated at the same place, and its load would then be copied into the
        // wrong instance.
        std::erase_if(centLoads, [own](const CentLoad& load) { return load.owner == own; });
        std::erase_if(partTransforms, [own](const PartTransform& transform) { return transform.owner == own; });
    }
    currentModel = &model;
    dloadFaceSets.Clear();
    nesting = 3;
}

void AbaqusDeckTranslator::EndPart()
{
    currentModel = &model;
    dloadFaceSets.Clear();
    nesting = 0;
}

void AbaqusDeckTranslator::ReadEnd()
{
    // The word is matched in upper case, while the warning shows it as written. INSTANCE passes
    // without action or warning here.
    const String& field = input->Field(1);
    const String what = field.Upper();
    if (what == "PART")
        EndPart();
    else if (what == "ASSEMBLY")
        EndAssembly();
    else if (what == "STEP")
        EndStep();
    else if (what != "INSTANCE")
        Logger::Instance().Warning(Translated("Unhandled *END %s"), field.CStr());
}

// ---------------------------------------------------------------------------
// Flattening

String AbaqusDeckTranslator::ScopedName(const String& name, const String& instance)
{
    // Without an instance the name is returned as it is, not even passed through CleanName.
    if (instance.IsEmpty())
        return name;
    String result = instance;
    bool closingQuote = false;
    // A quoted instance name gives up its closing quote so that the quotes can enclose the joined
    // name: "My Inst" and TOP become "My Inst_TOP", with the quotes around the whole.
    if (result.Length() > 0 && result.CStr()[result.Length() - 1] == '"') {
        result = result.Substring(0, result.Length() - 1);
        closingQuote = true;
    }
    result += "_";
    // An empty name yields the bare prefix, such as I1_. Callers that want an empty name to stay
    // empty must test for it first, as the rigid body and coupling copies do.
    if (name.IsEmpty())
        return result;
    // A quoted name loses its opening quote and keeps its closing one. If the instance brought no
    // opening quote, one is put in front: I1 and "Top Set" give "I1_Top Set", again quoted as a
    // whole.
    if (name.CStr()[0] == '"') {
        result += name.Substring(1);
        if (result.CStr()[0] != '"')
            result = String("\"") + result;
    } else {
        result += name;
        if (closingQuote)
            result += "\"";
    }
    return CleanName(result);
}

void AbaqusDeckTranslator::TransformOrientation(const InstanceTransform& transform, FemModel::CoordSys& cs)
{
    // The axes of a rectangular system are directions: the placement only
    // turns them. Points (the origin, the points of cylindrical and spherical
    // systems) move with the whole placement.
    if (cs.flags & (FemModel::CoordSys::Cylindrical | FemModel::CoordSys::Spherical)) {
        cs.firstVector = transform.Apply(cs.firstVector);
        cs.secondVector = transform.Apply(cs.secondVector);
    } else {
        cs.firstVector = transform.Turn(cs.firstVector);
        cs.secondVector = transform.Turn(cs.secondVector);
    }
    // The origin is a point for every kind of system, so it takes the full placement.
    cs.origin = transform.Apply(cs.origin);
}

void AbaqusDeckTranslator::FlattenInstance(const String& instance, FemModel& instanceOwn, const String& part,
                                           const InstanceTransform& transform, FemModel& target)
{
    // Both conditions matter: the flag describes the member instanceModel, so it says nothing
    // about another model passed in as instanceOwn.
    if (instanceHoldsPart && &instanceOwn == instanceModel.get()) {
        MergeInstanceModel(instanceOwn, transform, instance, target);
        return;
    }
    if (const int* index = partIndex.Find(part)) {
        MergeInstanceModel(*parts[*index], transform, instance, target);
    } else {
        Logger::Instance().Warning(Translated("*INSTANCE %s names the part %s, which was not read; only the "
                                                "instance's own data is used"),
                                   instance.CStr(), part.CStr());
    }
    // This second merge takes fresh offsets from the grown target, so the instance's own ids are
    // raised past those of the part just merged.
    MergeInstanceModel(instanceOwn, transform, instance, target);
}

void AbaqusDeckTranslator::MergeInstanceModel(FemModel& source, const InstanceTransform& transform,
                                              const String& instance, FemModel& target)
{
    // Raising by the target's last id keeps the new ids clear of the old: with a last node 100,
    // the part's node 5 becomes 105. The value is fixed before nodes are added, because everything
    // copied below must use the same offset.
    const int nodeOffset = target.lastNodeId;
    // Checked before anything is added, so an instance that does not fit leaves the target
    // unchanged instead of half merged.
    if (!RaisedIdsFit(source, nodeOffset, target.lastElemId)) {
        Logger::Instance().Warning(Translated("*INSTANCE %s left out: its ids, raised past those of the model, "
                                                "would pass the largest id"),
                                   instance.CStr());
        return;
    }
    Dict<int, int> nodeMap;
    for (auto entry : source.nodes) {
        FemModel::Node copy = entry.value;
        copy.position = transform.Apply(copy.position);
        target.AddNode(nodeOffset + entry.key, copy);
        nodeMap.Set(entry.key, nodeOffset + entry.key);
    }
    // The reference nodes of the part's couplings and beam constraints are
    // native nodes: each instance gets its own, placed with it, under the
    // same raised id that its sets, conditions and constraints name.
    for (auto entry : source.nativeNodes) {
        FemModel::Node copy = entry.value;
        copy.position = transform.Apply(copy.position);
        target.AddNativeNode(nodeOffset + entry.key, copy);
        nodeMap.Set(entry.key, nodeOffset + entry.key);
    }
    // Keeps, per instance name, which model id each id of the part received.
    MergeIdMap(nodeMaps, instance, nodeMap);

    const int elemOffset = target.lastElemId;
    Dict<int, int> elemMap;
    for (const bool native : {false, true}) {
        for (auto entry : native ? source.nativeElems : source.elems) {
            FemModel::Elem copy = entry.value;
            for (int i = 0; i < copy.nodes.Count(); ++i) {
                // A zero entry stays zero. Raised, it would become nodeOffset itself, the id of
                // the last node the target had before this merge.
                if (copy.nodes[i] != 0)
                    copy.nodes[i] += nodeOffset;
            }
            if (native)
                target.AddNativeElem(elemOffset + entry.key, copy);
            else
                target.AddElem(elemOffset + entry.key, copy);
            elemMap.Set(entry.key, elemOffset + entry.key);
        }
    }
    MergeIdMap(elemMaps, instance, elemMap);

    // Node and element sets under their scoped names.
    for (const bool elements : {false, true}) {
        const Dict<int, FemModel::Set>& sets = elements ? source.elemSets : source.nodeSets;
        for (auto entry : sets) {
            const FemModel::Set& set = entry.value;
            const bool nested = (set.flags & FemModel::Set::Nested) != 0;
            // Empty sets are dropped, except nested ones, whose content may lie entirely in their
            // sub-sets.
            if (!nested && set.Size() == 0)
                continue;
            const String name = ScopedName(set.name, instance);
            const List<int> ids = RaisedIds(set, elements ? elemOffset : nodeOffset);
            const int* known = elements ? target.elemSetIds.Find(name) : nullptr;
            FemModel::Set& copy = known ? target.elemSets.Get(*known) : elements ? target.ElemSet(name) : target.NodeSet(name);
            copy.AddMembers(ids, (set.flags & FemModel::Set::Ordered) != 0);
            copy.attrs.Ensure();
            // The attributes are copied as a whole, but only when this one key is present; a set
            // without it gets an empty or unchanged table.
            const char* kept = elements ? "element_type_name" : "submodel_data";
            if (set.attrs && set.attrs->Has(kept))
                copy.attrs->CopyFrom(*set.attrs);
            if (nested) {
                // Sub-sets are referred to by name, so each name gets the instance's prefix and
                // the nested copy draws on the copied sub-sets, not on the part's names.
                List<String> subSets = set.SubSetNames();
                for (int i = 0; i < subSets.Count(); ++i)
                    subSets[i] = ScopedName(subSets[i], instance);
                if (elements)
                    target.ElemSetFromNames(name, subSets);
                else
                    target.NodeSetFromNames(name, subSets);
            }
        }
    }

    // Face sets: element id × 10 + face.
    for (auto entry : source.surfSets) {
        const String name = ScopedName(entry.value.name, instance);
        // An existing face set of that name is extended, not replaced.
        const int* known = target.surfSetIds.Find(name);
        FemModel::Set& copy = known ? target.surfSets.Get(*known) : target.AddSurfSet(name);
        List<int> codes;
        entry.value.GetData(codes, true);
        for (int i = 0; i < codes.Count(); ++i)
            copy.AddMember((elemOffset + codes[i] / 10) * 10 + codes[i] % 10);
    }

    for (auto entry : source.surfaces) {
        const FemModel::Surface& surface = entry.value;
        List<int> members;
        // Types 1 and 2 are built from sets, of nodes and of faces respectively. Their ids are
        // translated through the set names, so the set copies above must be complete by now.
        if (surface.type == 1 || surface.type == 2) {
            const Dict<int, FemModel::Set>& sourceSets = surface.type == 1 ? source.nodeSets : source.surfSets;
            const Dict<String, int>& targetIds = surface.type == 1 ? target.nodeSetIds : target.surfSetIds;
            for (int i = 0; i < surface.setIds.Count(); ++i) {
                const FemModel::Set* set = sourceSets.Find(surface.setIds[i]);
                if (!set)
                    continue;
                const int* id = targetIds.Find(set->name);
                if (!id)
                    id = targetIds.Find(ScopedName(set->name, instance));
                if (id)
                    members.Append(*id);
                else
                    Logger::Instance().Warning(Translated("Surface %s of instance %s loses its set %s"),
                                               surface.name.CStr(), instance.CStr(), set->name.CStr());
            }
        }
        const String name = ScopedName(surface.name, instance);
        const int* known = target.surfaceIds.Find(name);
        FemModel::Surface& copy = known ? target.surfaces.Get(*known) : target.AddSurface(name, surface.type);
        // The member list replaces what a surface of that name held before, unlike the face sets
        // above, which grow.
        copy.setIds = members;
        if (surface.attrs)
            copy.attrs = surface.attrs;
        // These types are described by points instead of sets. The part's origin and points 100
        // along its axes are placed with the instance: under a translation of (5, 0, 0) without a
        // turn, type 3 gets the line "5, 0, 0, 5, 100, 0".
        if (surface.type == 3 || surface.type == 4) {
            List<String> lines;
            if (surface.type == 3) {
                lines.Append(PointsText(transform.Apply(Trivex(0, 0, 0)), transform.Apply(Trivex(0, 100, 0))));
            } else {
                lines.Append(PointsText(transform.Apply(Trivex(0, 0, 0)), transform.Apply(Trivex(100, 0, 0))));
                const Trivex c = transform.Apply(Trivex(0, 0, -100));
                lines.Append(String::Format("%.8g, %.8g, %.8g", c.x, c.y, c.z));
            }
            // The placement lines go in front of any "surf_data" lines the surface already has, so
            // their order in the list is part of the format.
            FemModel::AttrTable& attrs = copy.attrs.Ensure();
            if (attrs.Has("surf_data"))
                lines.AppendAll(attrs.GetStringList("surf_data"));
            attrs.SetStringList("surf_data", lines);
        }
    }

    for (auto entry : source.coordSystems) {
        if (entry.key < 1)
            continue;
        const FemModel::CoordSys& system = entry.value;
        const String scoped = ScopedName(system.name, instance);
        FemModel::CoordSys& copy = target.AddCoordSys(scoped);
        // Assigning the source's system overwrites the id and the scoped name. The id is restored
        // at once, since it must match the system's key in the target; the name is settled by the
        // loop below.
        const int id = copy.id;
        copy = system;
        copy.id = id;
        // The part's name stays the written one unless another system of the
        // model has it already (a second instance of the part).
        for (auto other : target.coordSystems) {
            if (other.key != id && other.value.name == system.name) {
                target.coordSystems.Get(id).name = scoped;
                break;
            }
        }
        TransformOrientation(transform, target.coordSystems.Get(id));
        // A nodal system of the part goes to the nodes of the copied set.
        const std::size_t transforms = partTransforms.size();
        // The bound is fixed because the loop may append to the list it reads. The set name is
        // built before push_back, after which the reference nodal may no longer be valid.
        for (std::size_t i = 0; i < transforms; ++i) {
            const PartTransform& nodal = partTransforms[i];
            if (nodal.owner != &source || nodal.coordSysId != entry.key)
                continue;
            const String setName = ScopedName(nodal.setName, instance);
            // In the main model the system can be assigned to its node set straight away. For
            // another target it goes on waiting, now owned by that target, until the target is
            // merged in its turn.
            if (&target == &model)
                transformSets.Set(id, setName);
            else
                partTransforms.push_back(PartTransform{id, setName, &target});
        }
        // An orientation kept as text is written as the deck wrote it: a turn
        // of the instance, or node numbers it names that the copy raised, do
        // not reach it.
        if (system.attrs && system.attrs->Has("orient_first_line")) {
            // Two axes are enough for the test: a rotation that leaves x and y in place leaves z
            // in place too.
            const bool turned = !(transform.Turn(Trivex(1, 0, 0)) == Trivex(1, 0, 0)) ||
                                !(transform.Turn(Trivex(0, 1, 0)) == Trivex(0, 1, 0));
            // Node numbers in the text matter only if they were raised. With nodeOffset 0, as for
            // the first instance in an empty model, they still fit and no warning is given.
            const bool byNodes = system.attrs->GetString("orient_first_line").Upper().Find(String("NODES")) >= 0;
            if (turned)
                Logger::Instance().Warning(Translated("Orientation %s of instance %s is kept as the deck wrote it; "
                                                        "the instance's rotation does not reach it"),
                                           system.name.CStr(), instance.CStr());
            else if (byNodes && nodeOffset != 0)
                Logger::Instance().Warning(Translated("Orientation %s of instance %s is kept as the deck wrote it; "
                                                        "the nodes it names are the part's, numbered otherwise in "
                                                        "the model"),
                                           system.name.CStr(), instance.CStr());
        }
    }

    for (auto entry : source.sections) {
        const FemModel::Section& section = entry.value;
        // The section's element set is carried over by name, as ids differ between the models; a
        // missing set in the target is created so that the section has an id to refer to.
        const FemModel::Set* sourceSet = source.elemSets.Find(section.elemSetId);
        const String setName = ScopedName(sourceSet ? sourceSet->name : String(), instance);
        const int* knownSet = target.elemSetIds.Find(setName);
        const int setId = knownSet ? *knownSet : target.ElemSet(setName).id;
        int matId = -1;
        int coordSys = 0;
        // A material id of -1 marks a section without material. It keeps coordinate system 0, and
        // its real and integer values are not copied below.
        if (section.matId != -1) {
            const FemModel::MatProps* material = source.materials.Find(section.matId);
            // Materials are matched by their unscoped name, so instances share them. If the target
            // has none of that name, an entry is added with the name alone.
            const String materialName = material ? material->name : String();
            const int* known = MaterialNamed(target, materialName);
            matId = known ? *known : target.AddMatProps(materialName).id;
            if (section.coordSysId > 0) {
                if (const FemModel::CoordSys* cs = source.coordSystems.Find(section.coordSysId))
                    coordSys = target.AddCoordSys(ScopedName(cs->name, instance)).id;
            }
        }
        FemModel::Section& copy = target.AddSection(matId, coordSys);
        copy.kind = section.kind;
        copy.elemSetId = setId;
        if (section.matId != -1) {
            copy.realValue = section.realValue;
            copy.intValue = section.intValue;
        }
        copy.attrs = section.attrs;
    }

    for (auto entry : source.rigidBodies) {
        FemModel::RigidBody& copy = target.AddRigidBody(target.NextRigidBodyId(), entry.value);
        // Empty names are skipped because ScopedName would turn them into the bare prefix, which
        // would look like a reference to a set.
        for (String* name : {&copy.refNode, &copy.pinNodeSet, &copy.tieNodeSet, &copy.elemSet, &copy.analyticalSurface}) {
            if (!name->IsEmpty())
                *name = ScopedName(*name, instance);
        }
    }

    // Couplings on the instance's copies of their reference node set and surface.
    for (auto entry : source.couplings) {
        const FemModel::Coupling& coupling = entry.value;
        FemModel::Coupling& copy =
            target.AddCoupling(target.NextCouplingId(), ScopedName(coupling.name, instance), coupling.kind);
        copy.refNode = coupling.refNode.IsEmpty() ? String() : ScopedName(coupling.refNode, instance);
        copy.surface = coupling.surface.IsEmpty() ? String() : ScopedName(coupling.surface, instance);
        copy.orientation = coupling.orientation;
        // The orientation is written under its copy's name.
        if (!coupling.orientation.IsEmpty()) {
            // The system is looked up by the scoped name it was added under, but the name written
            // is its current one, which may be the part's plain name. Without a match the
            // orientation stays as the part gave it.
            if (const int* cs = target.coordSysIds.Find(ScopedName(coupling.orientation, instance)))
                copy.orientation = target.coordSystems.Get(*cs).name;
        }
        copy.attrs = coupling.attrs;
    }

    // Ties on the instance's copies of their surfaces, under the instance's
    // name; the keyword line kept for the writer names the copy and its set.
    for (auto entry : source.ties) {
        FemModel::SurfPairDef copy = entry.value;
        copy.name = ScopedName(copy.name, instance);
        // Both sides of the tie are renamed, and copy.name is already scoped at this point, so the
        // rebuilt keyword line and the record carry the same name.
        for (List<String>* names : {&copy.firstSurfaces, &copy.secondSurfaces}) {
            for (int i = 0; i < names->Count(); ++i)
                (*names)[i] = ScopedName((*names)[i], instance);
        }
        if (copy.attrs && copy.attrs->Has("tie_data"))
            copy.attrs->SetString("tie_data", InstanceTieLine(copy.attrs->GetString("tie_data"), copy.name, instance));
        target.AddTie(copy);
    }

    // Pre-tension sections on the instance's copies of their node, surface
    // or element, the normal turned with the instance.
    for (auto entry : source.pretensionSections) {
        FemModel::PretensionSection copy = entry.value;
        // Numbered by count, so the ids run on from those of the instances merged before.
        copy.id = target.pretensionSections.Count() + 1;
        for (String* name : {&copy.node, &copy.surface}) {
            if (!name->IsEmpty())
                *name = ScopedName(*name, instance);
        }
        // The element field holds either a number or a set name. A number is raised as an id, "12"
        // with elemOffset 1000 giving "1012", while a name gets the prefix.
        if (copy.byElement)
            copy.element = String(LeadingInt(copy.element) + elemOffset);
        else if (!copy.element.IsEmpty())
            copy.element = ScopedName(copy.element, instance);
        copy.normal = transform.Turn(copy.normal);
        target.AddPretensionSection(copy.id, copy);
    }

    // Equations and multi-point constraints on the copied nodes and sets.
    for (auto entry : source.equations) {
        FemModel::Equation copy = entry.value;
        copy.id = target.equations.Count() + 1;
        // The nodes are raised without a test for zero, in contrast to the constraints below,
        // where zero and negative entries are kept.
        for (int i = 0; i < copy.nodes.Count(); ++i)
            copy.nodes[i] += nodeOffset;
        if (copy.attrs && copy.attrs->Has("group_list")) {
            List<String> groups = copy.attrs->GetStringList("group_list");
            for (int i = 0; i < groups.Count(); ++i)
                groups[i] = ScopedName(groups[i], instance);
            copy.attrs->SetStringList("group_list", groups);
        }
        if (copy.attrs && copy.attrs->Has("ref_group"))
            copy.attrs->SetString("ref_group", ScopedName(copy.attrs->GetString("ref_group"), instance));
        target.AddEquation(copy);
    }
    for (auto entry : source.mpcs) {
        FemModel::Mpc copy = entry.value;
        for (List<int>* ids : {&copy.nodes, &copy.refNodes, &copy.extraNodes}) {
            for (int i = 0; i < ids->Count(); ++i) {
                if ((*ids)[i] > 0)
                    (*ids)[i] += nodeOffset;
            }
        }
        // The positions are keyed by node id and are rebuilt in a new map, because raising keys in
        // place could overwrite entries not yet moved: with an offset of 100, node 1 would land on
        // an existing key 101.
        for (Dict<int, Trivex>* places : {&copy.positions, &copy.refPositions}) {
            Dict<int, Trivex> moved;
            for (auto place : *places)
                moved.Set(place.key + nodeOffset, transform.Apply(place.value));
            *places = moved;
        }
        for (const char* key : {"RefNode", "CouplingSurface"}) {
            if (copy.attrs && copy.attrs->Has(key))
                copy.attrs->SetString(key, ScopedName(copy.attrs->GetString(key), instance));
        }
        target.AddMpc(target.mpcs.Count() + 1, copy);
    }

    // Conditions of the part (or the instance) go to the same load steps of
    // the model, on the copies of their sets and surfaces.
    const ConditionCopy conditions{source, target, instance, nodeOffset, elemOffset};
    // The loads that wait now are counted once; copies appended in the loops below belong to the
    // target and must not be scanned as the source's.
    const std::size_t waiting = centLoads.size();
    for (int stepIndex = 0; stepIndex < source.loadSteps.Count(); ++stepIndex) {
        const FemModel::LoadStep& step = source.loadSteps[stepIndex];
        // A step without conditions is passed over completely: it adds no step to the target, and
        // its attributes are not carried over either.
        if (step.bcIds.Count() == 0)
            continue;
        // Steps correspond by position. If the source's third step has conditions and the target
        // has one step, two are added.
        while (target.loadSteps.Count() <= stepIndex)
            target.AddLoadStep();
        for (int i = 0; i < step.bcIds.Count(); ++i) {
            const FemModel::BoundCond* condition = source.boundConds.Find(step.bcIds[i]);
            const int id = condition ? conditions.Copy(*condition) : -1;
            if (id < 0)
                continue;
            FemModel::LoadStep& targetStep = target.loadSteps[stepIndex];
            targetStep.bcIds.Append(id);
            // The factors run parallel to the condition ids, so one is appended for every id; a
            // missing factor counts as 1.0.
            targetStep.factors.Append(i < step.factors.Count() ? step.factors[i] : 1.0);
            // A CENT load refers to its condition by id, so each load of this condition is
            // repeated with the new condition id and the raised element. Naming the target as
            // owner lets it be found there later.
            for (std::size_t c = 0; c < waiting; ++c) {
                if (centLoads[c].owner == &source && centLoads[c].conditionId == condition->id)
                    centLoads.push_back(CentLoad{id, centLoads[c].elemId + elemOffset, centLoads[c].magnitude, &target});
            }
        }
        if (!step.attrs)
            continue;
        FemModel::AttrTable& attrs = target.loadSteps[stepIndex].attrs.Ensure();
        // These entries are overwritten by each instance that has them, so the last one merged
        // prevails.
        for (const char* key : {"has_nonzero_disp", "has_nonzero_temp", "has_nonzero_force"}) {
            if (step.attrs->Has(key))
                attrs.SetString(key, step.attrs->GetString(key));
        }
        // Here the first value prevails: one already present in the target's step is not replaced
        // by a later instance.
        for (const char* key : {"initial_conditions_temperature_value", "ref_temp"}) {
            if (step.attrs->Has(key) && !attrs.Has(key))
                attrs.SetFloat(key, step.attrs->GetFloat(key));
        }
    }
}

} // namespace ZTools
