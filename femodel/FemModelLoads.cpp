/*
 * Creates, names and deletes the conditions, amplitudes and load steps of a finite element model,
 * and answers questions that need a walk over the steps. Records sit in tables keyed by id, with a
 * second table from name to id that must follow when a stored name changes. Load steps hold
 * condition ids, not conditions, so the queries look each id up in boundConds. New conditions get
 * their id and name in MakeBcName, which AddBoundCondCopy and PrepareCftLoadSteps both use.
 * PrepareCftLoadSteps works on steps whose attributes and conditions are already in place.
 */
#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"

#include <algorithm>

namespace ZTools {

namespace {

/// The name word of each condition type code 1 to 35.
constexpr const char* BcTypeWords[] = {
    nullptr,       "DISP",        "DISP",         "DISP",     "FORCE",     "FORCE",     "FORCE",
    "MOMENT",      "MOMENT",      "MOMENT",       "PRESS",    "PRESS",     "PRESS",     "TRACT",
    "TRACT",       "TRACT",       "TEMP",         "TEMP",     "TEMP",      "SURF_TEMP", "SURF_TEMP",
    "SUBMOD_DISP", "SUBMOD_PRESS", "BODY",        "OMEGA",    "CORIOLIS",  "ACCEL",     "OMEGA",
    "CFT_PRESS",   "CFT_TRACT",   "ELEC_POT",     "ELEC_POT", "CUR_DENS",  "CUR_DENS",  "VELOCITY",
    "VELOCITY",
};
constexpr int LastBcType = 35;
// Ties the table length to the highest code: codes 1 to 35 plus the empty slot 0 make 36 entries,
// so extending only one of the two stops the build.
static_assert(sizeof(BcTypeWords) / sizeof(BcTypeWords[0]) == LastBcType + 1);

/// Component suffixes in bit order X, Y, Z, N, RX, RY, RZ.
constexpr const char* BcComponentSuffixes[] = {"_X", "_Y", "_Z", "_N", "_RX", "_RY", "_RZ"};

// Load step attributes.
constexpr const char* CftNewStep = "CFT_new_load_step";
constexpr const char* NonzeroTemp = "has_nonzero_temp";

bool IsDisplacementType(int type)
{
    return type == 1 || type == 2;
}

// ReferenceTemperature relies on this test before it takes value as the one temperature of the
// condition; codes 18 to 20 are thermal too but do not pass.
bool IsUniformTemperature(const FemModel::BoundCond& condition)
{
    return (condition.type == 16 || condition.type == 17) && condition.fromSetValues == 0;
}

bool HoldsAnyAttrNamed(const FemModel::AttrTable* attrs, std::initializer_list<const char*> names)
{
    if (!attrs)
        return false;
    for (const char* name : names) {
        if (attrs->Has(name))
            return true;
    }
    return false;
}

/// A displacement constraint of the source step as the crack-face steps take it.
struct CftConstraint {
    int id;
    /// Zero, not per member and not from a submodel: the condition itself fits.
    bool plain;
    int targetKind;
    int targetId;
    std::uint32_t components;
};

} // namespace

// Joins word, target and component suffixes. Type 1 on target TOP with components 5 (bits 0 and 2)
// gives DISP_TOP_X_Z. Types above 9 get no suffix, so their components do not show in the name. An
// unknown type still yields a usable name, after a warning.
String FemModel::GenBcName(int type, const String& target, std::uint32_t components)
{
    if (type < 1 || type > LastBcType) {
        FemWarning("FemModel::GenBcName Unknown BC type");
        String name("UNKN_BC_");
        name += target;
        return name;
    }
    String name(BcTypeWords[type]);
    name += "_";
    name += target;
    if (type > 9)
        return name;
    if ((components & 127u) == 0)
        FemWarning("FemModel::GenBcName missing components");
    for (int bit = 0; bit < 7; ++bit) {
        if (components & (1u << bit))
            name += BcComponentSuffixes[bit];
    }
    return name;
}

// The text becomes the middle part of a condition name. When it is empty the separators remain, so
// a type 1 condition with component X is then called DISP__X.
String FemModel::BcTargetText(int targetKind, int targetId) const
{
    // A target the model lacks (a condition copied into a model that has no
    // set of that name) names nothing rather than failing the copy.
    const auto nameOf = [targetId](const auto& table) {
        const auto* record = table.Find(targetId);
        return record ? record->name : String();
    };
    switch (targetKind) {
    case BoundCond::NodeSetTarget:
        return nameOf(nodeSets);
    case BoundCond::ElemSetTarget:
        return nameOf(elemSets);
    case BoundCond::SurfSetTarget:
        return nameOf(surfSets);
    case BoundCond::SurfaceTarget:
        return nameOf(surfaces);
    case BoundCond::NodeTarget:
        return String::Format("NODE%d", targetId);
    case BoundCond::ElemTarget:
        return String::Format("ELEM%d", targetId);
    case BoundCond::FaceTarget:
        return String::Format("FACE%d", targetId);
    default:
        return String();
    }
}

// Builds the record under a name not yet in bcIds. The first condition of a base name gets it
// bare, the next ones get _2, _3 and so on, so DISP_TOP_X is followed by DISP_TOP_X_2. The prefix
// is part of the base and therefore of the uniqueness test.
FemModel::BoundCond& FemModel::MakeBcName(int type, int targetKind, int targetId, std::uint32_t components,
                                          const String& prefix)
{
    String base = prefix;
    base += GenBcName(type, BcTargetText(targetKind, targetId), components);
    String name = base;
    // Among n names at most n suffixes are taken, so one of the first n + 1 is free.
    for (int suffix = 2; bcIds.Contains(name) && suffix <= bcIds.Count() + 2; ++suffix)
        name = String::Format("%s_%d", base.CStr(), suffix);

    BoundCond condition;
    condition.ResetToType(type);
    condition.name = name;
    condition.targetKind = targetKind;
    condition.targetId = targetId;
    condition.components = components;
    condition.owner = this;
    const int id = NextBcId();
    BoundCond& stored = StoreRecord(boundConds, &lastBcId, id, std::move(condition));
    // The local condition has been moved from, so the name is read from the stored record.
    bcIds.Set(stored.name, id);
    return stored;
}

FemModel::BoundCond& FemModel::MakeBcName(int type, int targetKind, int targetId)
{
    return MakeBcName(type, targetKind, targetId, 0, String());
}

FemModel::BoundCond& FemModel::AddBoundCondCopy(const BoundCond& other)
{
    const EditCheck<FemModel> editCheck(*this);
    BoundCond& stored = MakeBcName(other.type, other.targetKind, other.targetId, other.components, String());
    const int id = stored.id;
    // The assignment overwrites the whole record, including the id and owner MakeBcName had set.
    // Both are put back, and the name that came with the copy is entered in bcIds.
    stored = other;
    stored.id = id;
    stored.owner = this;
    bcIds.Set(stored.name, id);
    return stored;
}

void FemModel::DeleteBoundCond(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(boundConds, bcIds, name);
}

void FemModel::DeleteBoundCond(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(boundConds, bcIds, id);
}

FemModel::LoadStep& FemModel::AddLoadStep()
{
    const EditCheck<FemModel> editCheck(*this);
    loadSteps.Append(LoadStep());
    LoadStep& step = loadSteps[-1];
    step.owner = this;
    return step;
}

FemModel::Amplitude& FemModel::AddAmplitude(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    // Asking for a known name returns the existing amplitude unchanged. A name whose id no longer
    // leads to a record falls through and gets a new one.
    if (const int* id = amplitudeIds.Find(name)) {
        if (Amplitude* amplitude = amplitudes.Find(*id))
            return *amplitude;
    }
    return StoreNamedRecord(amplitudes, amplitudeIds, lastAmplitudeId, NextAmplitudeId(), name);
}

FemModel::Amplitude& FemModel::AddAmplitude(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreNamedRecord(amplitudes, amplitudeIds, lastAmplitudeId, id, String::Format("amplitude_%d", id));
}

FemModel::Amplitude& FemModel::AddAmplitude(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreNamedRecord(amplitudes, amplitudeIds, lastAmplitudeId, id, name);
}

FemModel::Amplitude& FemModel::AddAmplitude(int id, const Amplitude& other)
{
    const EditCheck<FemModel> editCheck(*this);
    const Amplitude copy = other; // other may be the amplitude stored under id
    Amplitude& stored = AddAmplitude(id);
    stored.name = copy.name;
    stored.points = copy.points;
    stored.attrs = copy.attrs;
    // Conditions name their amplitude: the copied name must lead to it too.
    amplitudeIds.Set(stored.name, id);
    return stored;
}

void FemModel::DeleteAmplitude(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(amplitudes, amplitudeIds, name);
}

void FemModel::DeleteAmplitude(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(amplitudes, amplitudeIds, id);
}

double FemModel::AmplitudeAt(const String& name, double time)
{
    const int* id = amplitudeIds.Find(name);
    ZASSERT(id && amplitudes.Contains(*id));
    // Repeats the asserted condition so that an unknown name yields the neutral factor 1.0 where
    // the assertion does not stop the program.
    if (!id || !amplitudes.Contains(*id))
        return 1.0;
    return amplitudes.Get(*id).ValueAt(time);
}

// Looks at the first load step only. Its ref_temp attribute wins over conditions; failing that,
// the first uniform temperature in the step's order counts. On false, value is 0.0, so callers
// must use the result to tell a missing temperature from a real zero.
bool FemModel::ReferenceTemperature(double& value) const
{
    value = 0.0;
    if (loadSteps.Count() == 0)
        return false;
    const LoadStep& step = loadSteps[0];
    if (step.attrs && step.attrs->Has("ref_temp")) {
        value = step.attrs->GetFloat("ref_temp");
        return true;
    }
    for (int bcId : step.bcIds) {
        const BoundCond& condition = boundConds.Get(bcId);
        if (IsUniformTemperature(condition)) {
            value = condition.value;
            return true;
        }
    }
    return false;
}

// A step counts as thermal through its attribute alone, even with no temperature condition listed,
// or through a condition of type 16 to 20.
bool FemModel::HasThermalLoad() const
{
    for (const LoadStep& step : loadSteps) {
        if (HoldsAnyAttrNamed(step.attrs.get(), {NonzeroTemp}))
            return true;
        for (int bcId : step.bcIds) {
            const int type = boundConds.Get(bcId).type;
            if (type >= 16 && type <= 20)
                return true;
        }
    }
    return false;
}

void FemModel::WarnOfConditionsInNoLoadStep() const
{
    // Used as a set: only the keys matter, and a condition held by several steps is entered once.
    Dict<int, int> listed;
    for (const LoadStep& step : loadSteps)
        for (int bcId : step.bcIds)
            listed.Set(bcId, 0);
    List<int> ids;
    for (auto entry : boundConds)
        if (!listed.Contains(entry.key))
            ids.Append(entry.key);
    // Sorting makes the warnings come in ascending id order, whatever order the table is walked
    // in.
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        FemWarning("Condition %s not written: no load step holds it", boundConds.Get(id).name.CStr());
}

// One condition of another type, a nonzero value or one of the named attributes is enough for
// false. Type 2 fails as well, although IsDisplacementType accepts it. A step with no conditions
// and none of the attributes gives true.
bool FemModel::HasOnlyZeroDisplacements(int stepIndex) const
{
    const LoadStep& step = loadSteps[stepIndex];
    if (HoldsAnyAttrNamed(step.attrs.get(), {"has_nonzero_disp", NonzeroTemp, CftNewStep, "CFT_added_to_load_step",
                                        "global_has_bcs"}))
        return false;
    for (int bcId : step.bcIds) {
        const BoundCond& condition = boundConds.Get(bcId);
        if (condition.type != 1 || condition.value != 0.0
            || HoldsAnyAttrNamed(condition.attrs.get(), {"DispTable", "PilotNode"}))
            return false;
    }
    return true;
}

void FemModel::PrepareCftLoadSteps()
{
    const EditCheck<FemModel> editCheck(*this);
    List<int> cftSteps;
    // Starts at 1, so the first load step is not taken as a crack-face step even if it has the
    // attribute.
    for (int i = 1; i < loadSteps.Count(); ++i) {
        if (HoldsAnyAttrNamed(loadSteps[i].attrs.get(), {CftNewStep}))
            cftSteps.Append(i);
    }
    if (cftSteps.Count() == 0)
        return;

    int sourceIndex = -1;
    // Searches backwards, so the constraints come from the last step that holds a displacement
    // condition, not from a mix of several steps.
    for (int i = loadSteps.Count() - 1; i >= 0 && sourceIndex < 0; --i) {
        for (int bcId : loadSteps[i].bcIds) {
            if (IsDisplacementType(boundConds.Get(bcId).type)) {
                sourceIndex = i;
                break;
            }
        }
    }
    // The first crack-face step already holding constraints means they were copied.
    if (sourceIndex < 0 || sourceIndex == cftSteps[0])
        return;

    // Gathers the constraints by value before anything is changed. The loop below adds conditions
    // to boundConds and ids to the steps, so it must not walk or refer into those tables while
    // doing so.
    List<CftConstraint> constraints;
    for (int bcId : loadSteps[sourceIndex].bcIds) {
        const BoundCond& condition = boundConds.Get(bcId);
        if (!IsDisplacementType(condition.type))
            continue;
        const bool plain = condition.value == 0.0 && condition.fromSetValues == 0
                           && !HoldsAnyAttrNamed(condition.attrs.get(), {"SUBMODEL"});
        constraints.Append(
            CftConstraint{bcId, plain, condition.targetKind, condition.targetId, condition.components});
    }

    for (int stepIndex : cftSteps) {
        const LoadStep& source = loadSteps[sourceIndex];
        LoadStep& step = loadSteps[stepIndex];
        if (source.hasCaseData) {
            step.hasCaseData = true;
            step.spcSets = source.spcSets;
            step.spcSetId = source.spcSetId;
        }
        for (const CftConstraint& constraint : constraints) {
            int bcId = constraint.id;
            // A plain constraint is shared: the step gets the id of the existing condition, unless
            // it already holds one of that name. For the others a new condition is made per step.
            // A prescribed X displacement on set TOP becomes cft_fixed_DISP_TOP_X in the first
            // crack-face step and cft_fixed_DISP_TOP_X_2 in the second.
            if (constraint.plain) {
                if (step.HasBoundCondNamed(boundConds.Get(bcId).name))
                    continue;
            } else {
                // Prescribed displacements become zero constraints of the same target.
                BoundCond& fixed = MakeBcName(2, constraint.targetKind, constraint.targetId, constraint.components,
                                              "cft_fixed_");
                fixed.value = 0.0;
                bcId = fixed.id;
            }
            // The two lists run in parallel, so each id appended needs its factor appended with
            // it.
            step.bcIds.Append(bcId);
            step.factors.Append(1.0);
        }
    }
}

} // namespace ZTools
