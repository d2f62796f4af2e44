/*
 * Stores solver values by entity, quantity and result set, and finds them again through the same
 * key. AddValue picks a record class for the value type and hands over to Store, which notes the
 * sub-step, takes a record from that class's pool and puts its pointer in the nodal or element
 * table. Lookups run through ResolveId, which turns sub-step -1 into the last noted one and sends
 * temperatures along uniform values and source links before a table is read. Copying, merging and
 * extracting share CloneRecords, so each container's tables point only into its own pools. The
 * first and last sub-step tables must keep up with the stored keys, because resolving an id
 * depends on them.
 */
#include "femodel/FemResults.h"

#include "base/ExceptBase.h"
#include "base/String.h"

namespace ZTools {

namespace {

// Being noreturn lets ListLabels end with this call instead of a return value.
[[noreturn]] void ThrowMissingResult(int entity, int isElem, int type, const ResultsId& id)
{
    throw LookupError(String::Format("no %s result of type %d for %d in result set (%d, %d)",
                                     isElem ? "element" : "nodal", type, entity, id.step, id.subStep));
}

} // namespace

// The members are already empty when the body runs, so the assignment has nothing to release and
// only clones.
FemResults::FemResults(const FemResults& other)
{
    *this = other;
}

FemResults& FemResults::operator=(const FemResults& other)
{
    // Without this check, ReleaseRecords would free the very records that are about to be cloned.
    if (this == &other)
        return *this;
    // Must come before the cloning: the clones are taken from these same pools, and releasing
    // afterwards would leave the new tables pointing at freed records. If a clone throws, the old
    // values are already gone.
    ReleaseRecords();
    CloneRecords(other.nodalResults, nodalResults, nullptr, false);
    CloneRecords(other.elemResults, elemResults, nullptr, false);
    nodalTypes = other.nodalTypes;
    elemTypes = other.elemTypes;
    uniformTemps = other.uniformTemps;
    tempSources = other.tempSources;
    pendingSubSteps = other.pendingSubSteps;
    lastSubStep = other.lastSubStep;
    firstSubStep = other.firstSubStep;
    stepTimes = other.stepTimes;
    return *this;
}

// Touches only the records and the two tables that point at them. Type lists, temperatures and
// sub-step tables keep their content, which is why operator= overwrites each of them afterwards.
void FemResults::ReleaseRecords()
{
    // The tables point into the pools: empty them together.
    nodalResults.Clear();
    elemResults.Clear();
    scalarPool.Release();
    vectorPool.Release();
    tensorPool.Release();
    tensor3x3Pool.Release();
    scalarListPool.Release();
    vectorListPool.Release();
    tensorListPool.Release();
    tensor3x3ListPool.Release();
}

// A null `keep` copies the whole table. Otherwise the map filters, and its values become the new
// ids only when `renumber` is set: with a map of 12 to 1, key 12 is stored as 1 (or as 12 without
// renumbering) and entity 13 is skipped. If two ids map to the same number, their records for one
// type and result set share a key and the later one replaces the earlier. The sub-step tables are
// not updated here; callers do that themselves.
void FemResults::CloneRecords(const Dict<ResultsKey, Results*>& source, Dict<ResultsKey, Results*>& target,
                              const Dict<int, int>* keep, bool renumber)
{
    for (auto entry : source) {
        ResultsKey key = entry.key;
        if (keep) {
            const int* mapped = keep->Find(key.entity);
            if (!mapped)
                continue;
            if (renumber)
                key.entity = *mapped;
        }
        // Clone is virtual, so the copy has the record's real class and comes from this
        // container's pool. Copying the pointer instead would leave it dangling once the source
        // releases its pools.
        target.Set(key, entry.value->Clone(*this));
    }
}

// Keeps the minimum: notes of 3, -1 and 1 for a load step leave 1.
void FemResults::NoteFirst(int step, int subStep)
{
    // -1 would read as "no sub-step yet": it never enters this table.
    if (subStep == -1)
        return;
    int* first = firstSubStep.Find(step);
    if (!first)
        firstSubStep.Set(step, subStep);
    else if (*first == -1 || subStep < *first)
        *first = subStep;
}

// Keeps the maximum, and unlike NoteFirst accepts -1 for a new load step: notes of -1, 4 and 2
// leave 4. A load step noted only with -1 therefore has an entry here but none in `firstSubStep`,
// and its sub-step -1 normalises to itself.
void FemResults::NoteLast(int step, int subStep)
{
    int* last = lastSubStep.Find(step);
    if (!last)
        lastSubStep.Set(step, subStep);
    else if (subStep > *last)
        *last = subStep;
}

void FemResults::NoteStepKey(const ResultsId& id)
{
    NoteFirst(id.step, id.subStep);
    NoteLast(id.step, id.subStep);
}

// Common end of the AddValue overloads. It does not register the type: HasType and Types know only
// what AddType, Merge, Extract or an assignment put in the lists.
template <class Record>
bool FemResults::Store(int entity, int isElem, ResultsType type, const typename Record::ValueType& value,
                       const List<int>* labels, const ResultsId& id)
{
    NoteStepKey(id);
    Record* record = PoolOf<Record>().Take();
    record->type = type;
    // Relies on the list kinds being numbered after the single kinds; IsListValue makes the same
    // comparison, so a new kind has to respect that order. The choice must be made at compile time
    // because a record class has either `value` or `values`, not both.
    if constexpr (Record::RecordKind >= FemResultsDetail::ScalarListKind) {
        record->values = value;
        if (labels)
            record->labels = *labels;
    } else {
        record->value = value;
    }
    Dict<ResultsKey, Results*>& table = isElem ? elemResults : nodalResults;
    // The key takes the id as passed, without normalising sub-step -1.
    return table.Set(ResultsKey{entity, type, id}, record);
}

// This overload and the ones below differ only in the record class they name; the class fixes the
// storage kind, which a later lookup has to match.
bool FemResults::AddValue(int entity, int isElem, ResultsType type, double value, const ResultsId& id)
{
    return Store<ScalarResults>(entity, isElem, type, value, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const Trivex& value, const ResultsId& id)
{
    return Store<VectorResults>(entity, isElem, type, value, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const ColTensor& value, const ResultsId& id)
{
    return Store<TensorResults>(entity, isElem, type, value, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const FullTensor& value, const ResultsId& id)
{
    return Store<Tensor3x3Results>(entity, isElem, type, value, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<double>& values,
                          const ResultsId& id)
{
    return Store<ScalarListResults>(entity, isElem, type, values, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<double>& values,
                          const List<int>& labels, const ResultsId& id)
{
    return Store<ScalarListResults>(entity, isElem, type, values, &labels, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<Trivex>& values,
                          const ResultsId& id)
{
    return Store<VectorListResults>(entity, isElem, type, values, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<Trivex>& values,
                          const List<int>& labels, const ResultsId& id)
{
    return Store<VectorListResults>(entity, isElem, type, values, &labels, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<ColTensor>& values,
                          const ResultsId& id)
{
    return Store<TensorListResults>(entity, isElem, type, values, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<ColTensor>& values,
                          const List<int>& labels, const ResultsId& id)
{
    return Store<TensorListResults>(entity, isElem, type, values, &labels, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<FullTensor>& values,
                          const ResultsId& id)
{
    return Store<Tensor3x3ListResults>(entity, isElem, type, values, nullptr, id);
}

bool FemResults::AddValue(int entity, int isElem, ResultsType type, const List<FullTensor>& values,
                          const List<int>& labels, const ResultsId& id)
{
    return Store<Tensor3x3ListResults>(entity, isElem, type, values, &labels, id);
}

// Any nonzero isElem registers an element type here, whereas HasType accepts only 0 and 1.
void FemResults::AddType(ResultsType type, int isElem)
{
    List<ResultsType>& types = isElem ? elemTypes : nodalTypes;
    types.AppendUnique(type);
}

bool FemResults::HasType(ResultsType type, int isElem) const
{
    if (isElem != 0 && isElem != 1)
        return false;
    const List<ResultsType>& types = isElem ? elemTypes : nodalTypes;
    for (ResultsType present : types) {
        if (present == type)
            return true;
    }
    return false;
}

List<FemResults::ResultsType> FemResults::Types(bool isElem) const
{
    return isElem ? elemTypes : nodalTypes;
}

// Only sub-step -1 needs the table: with 4 as the last sub-step of load step 3, (3, -1) becomes
// (3, 4). An explicit sub-step passes unchanged and unchecked, so true does not mean that the load
// step holds values.
bool FemResults::TryNormalize(const ResultsId& id, ResultsId& normal) const
{
    normal = id;
    if (id.subStep != -1)
        return true;
    const int* last = lastSubStep.Find(id.step);
    if (!last)
        return false;
    normal.subStep = *last;
    return true;
}

ResultsId FemResults::NormalizeId(const ResultsId& id) const
{
    ResultsId normal;
    if (!TryNormalize(id, normal))
        throw LookupError(String::Format("no results for load step %d", id.step));
    return normal;
}

// For temperature, each hop looks for a uniform value first and then for a source. If (2, 1) takes
// its temperatures from (1, -1), the last sub-step of load step 1 is 3 and (1, 3) has a uniform
// temperature, the second pass finds it. Stored records are not consulted on the way, so a set
// with a source is answered from the end of its chain even if it has temperature records of its
// own.
bool FemResults::ResolveId(ResultsType type, const ResultsId& id, ResultsId& resolved,
                           const double** uniform) const
{
    ResultsId current = id;
    if (type == Temperature) {
        // A chain that leads back to itself ends after as many hops as there
        // are sources: no chain without a cycle is longer.
        for (int hops = 0;; ++hops) {
            ResultsId normal;
            if (!TryNormalize(current, normal))
                break;
            // `uniform` is written only on this path. Callers set it to null beforehand and test
            // it afterwards to tell a uniform temperature from an id that still has to be looked
            // up in a table.
            if (const double* temperature = uniformTemps.Find(normal)) {
                *uniform = temperature;
                resolved = current;
                return true;
            }
            const ResultsId* source = tempSources.Find(current);
            if (!source || hops == tempSources.Count())
                break;
            current = *source;
        }
    }
    // The Contains test is needed for explicit sub-steps, which TryNormalize lets through: (7, 3)
    // fails here when nothing was noted for load step 7. A uniform temperature has already
    // returned above and needs no noted load step.
    return lastSubStep.Contains(current.step) && TryNormalize(current, resolved);
}

bool FemResults::HasValue(int entity, int isElem, ResultsType type, const ResultsId& id) const
{
    ResultsId resolved;
    const double* uniform = nullptr;
    if (!ResolveId(type, id, resolved, &uniform))
        return false;
    // A uniform temperature counts for whatever entity number is passed; no table is checked for
    // it.
    if (uniform)
        return true;
    const Dict<ResultsKey, Results*>& table = isElem ? elemResults : nodalResults;
    // The storage kind is not compared, so true does not promise that a particular value lookup
    // succeeds: ScalarValue still throws when a list is stored under the key.
    return table.Contains(ResultsKey{entity, type, resolved});
}

// Reads stored records only; a uniform temperature found on the way is ignored, and ScalarValue
// deals with it before coming here.
const FemResults::Results& FemResults::RecordAt(int entity, int isElem, ResultsType type, const ResultsId& id,
                                                ResultsKind kind) const
{
    ResultsId resolved;
    const double* uniform = nullptr;
    if (!ResolveId(type, id, resolved, &uniform))
        ThrowMissingResult(entity, isElem, type, id);
    const Dict<ResultsKey, Results*>& table = isElem ? elemResults : nodalResults;
    Results* const* record = table.Find(ResultsKey{entity, type, resolved});
    // The kind check is what makes the static_cast in RecordOf valid. A record of another kind
    // gives the same message as an absent one, and the message shows the resolved id: a request
    // for (3, -1) may be reported as (3, 4).
    if (!record || (*record)->kind != kind)
        ThrowMissingResult(entity, isElem, type, resolved);
    return **record;
}

double FemResults::ScalarValue(int entity, int isElem, ResultsType type, const ResultsId& id) const
{
    // A uniform temperature has no record, so it must be answered before the table lookup, and it
    // wins over a stored nodal or element temperature. Without one, RecordOf resolves the id again
    // and throws if nothing fits.
    if (type == Temperature) {
        ResultsId resolved;
        const double* uniform = nullptr;
        if (ResolveId(type, id, resolved, &uniform) && uniform)
            return *uniform;
    }
    return RecordOf<ScalarResults>(entity, isElem, type, id).value;
}

Trivex FemResults::VectorValue(int entity, int isElem, ResultsType type, const ResultsId& id) const
{
    return RecordOf<VectorResults>(entity, isElem, type, id).value;
}

ColTensor FemResults::TensorValue(int entity, int isElem, ResultsType type, const ResultsId& id) const
{
    return RecordOf<TensorResults>(entity, isElem, type, id).value;
}

FullTensor FemResults::Tensor3x3Value(int entity, int isElem, ResultsType type, const ResultsId& id) const
{
    return RecordOf<Tensor3x3Results>(entity, isElem, type, id).value;
}

// The reference, like those of the other list lookups, points into the pooled record and ends when
// the container is assigned to or destroyed. Replacing the key through AddValue stores a new
// record, so a reference taken earlier still reads the old list.
const List<double>& FemResults::ScalarListValues(int entity, int isElem, ResultsType type,
                                                 const ResultsId& id) const
{
    return RecordOf<ScalarListResults>(entity, isElem, type, id).values;
}

const List<Trivex>& FemResults::VectorListValues(int entity, int isElem, ResultsType type,
                                                 const ResultsId& id) const
{
    return RecordOf<VectorListResults>(entity, isElem, type, id).values;
}

const List<ColTensor>& FemResults::TensorListValues(int entity, int isElem, ResultsType type,
                                                    const ResultsId& id) const
{
    return RecordOf<TensorListResults>(entity, isElem, type, id).values;
}

const List<FullTensor>& FemResults::Tensor3x3ListValues(int entity, int isElem, ResultsType type,
                                                        const ResultsId& id) const
{
    return RecordOf<Tensor3x3ListResults>(entity, isElem, type, id).values;
}

// A list stored without labels gives an empty list, not an exception; the throw is for a missing
// record or a single value.
const List<int>& FemResults::ListLabels(int entity, int isElem, ResultsType type, const ResultsId& id) const
{
    ResultsId resolved;
    const double* uniform = nullptr;
    const Dict<ResultsKey, Results*>& table = isElem ? elemResults : nodalResults;
    Results* const* found =
        ResolveId(type, id, resolved, &uniform) ? table.Find(ResultsKey{entity, type, resolved}) : nullptr;
    if (found) {
        const Results* record = *found;
        // `labels` belongs to each list class and not to the common base, so the kind has to
        // select the cast. Single kinds leave the switch and reach the throw.
        switch (record->kind) {
        case ScalarListKind:
            return static_cast<const ScalarListResults*>(record)->labels;
        case VectorListKind:
            return static_cast<const VectorListResults*>(record)->labels;
        case TensorListKind:
            return static_cast<const TensorListResults*>(record)->labels;
        case Tensor3x3ListKind:
            return static_cast<const Tensor3x3ListResults*>(record)->labels;
        default:
            break;
        }
    }
    ThrowMissingResult(entity, isElem, type, id);
}

bool FemResults::IsListValue(int entity, int isElem, ResultsType type, const ResultsId& id) const
{
    // Stricter than the value lookups, which take any nonzero isElem as an element.
    if (isElem != 0 && isElem != 1)
        return false;
    ResultsId resolved;
    const double* uniform = nullptr;
    // A uniform temperature is one number, so it is never a list, whatever records exist.
    if (!ResolveId(type, id, resolved, &uniform) || uniform)
        return false;
    const Dict<ResultsKey, Results*>& table = isElem ? elemResults : nodalResults;
    Results* const* record = table.Find(ResultsKey{entity, type, resolved});
    return record && (*record)->kind >= ScalarListKind;
}

int FemResults::LastLoadStep() const
{
    // The flag separates an empty table from real keys, so a table holding only load step -5 gives
    // -5 and not the initial -1.
    bool any = false;
    int largest = -1;
    for (auto entry : lastSubStep) {
        if (!any || entry.key > largest)
            largest = entry.key;
        any = true;
    }
    return largest;
}

bool FemResults::IsPendingSubStep(int /*isElem*/, ResultsType type, const ResultsId& id) const
{
    // Since the id is not normalised, (2, -1) is false even while (2, 5) is pending.
    return type == Displacement && id.subStep > 0 && pendingSubSteps.Contains(id);
}

// Needs the exact id that was announced; sub-step -1 is not translated and would not remove the
// last one.
void FemResults::ClearPendingSubStep(const ResultsId& id)
{
    pendingSubSteps.Remove(id);
}

List<int> FemResults::EntityIds(int isElem, ResultsType type) const
{
    // Used as a set: an entity has a key for each result set it has values in, but must be listed
    // once. Entities covered only by a uniform temperature have no key and do not appear. The ids
    // come in the iteration order of this Dict, so callers that need them sorted must sort.
    Dict<int, int> seen;
    const Dict<ResultsKey, Results*>& table = isElem ? elemResults : nodalResults;
    for (auto entry : table) {
        if (entry.key.type == type)
            seen.Set(entry.key.entity, 1);
    }
    List<int> ids;
    for (auto entry : seen)
        ids.Append(entry.key);
    return ids;
}

// The per-set queries answer "none" for sub-step -1 of a load step without
// values instead of failing: there is nothing to normalise it to.

bool FemResults::HasUniformTemperature(const ResultsId& id) const
{
    ResultsId normal;
    return TryNormalize(id, normal) && uniformTemps.Contains(normal);
}

// Looks at this result set alone and does not follow temperature sources, as ScalarValue does. A
// stored 0 and no entry both give 0.0; HasUniformTemperature tells them apart.
double FemResults::UniformTemperature(const ResultsId& id) const
{
    ResultsId normal;
    const double* temperature = TryNormalize(id, normal) ? uniformTemps.Find(normal) : nullptr;
    return temperature ? *temperature : 0.0;
}

bool FemResults::HasTemperatureSource(const ResultsId& id) const
{
    ResultsId normal;
    return TryNormalize(id, normal) && tempSources.Contains(normal);
}

// Gives one link of the chain as it was stored, so the returned sub-step may itself be -1.
ResultsId FemResults::TemperatureSource(const ResultsId& id) const
{
    ResultsId normal;
    const ResultsId* source = TryNormalize(id, normal) ? tempSources.Find(normal) : nullptr;
    return source ? *source : ResultsId{-1, -1};
}

void FemResults::Merge(const FemResults& other)
{
    // Merging with itself would add nothing and would write to the tables while iterating over
    // them.
    if (this == &other)
        return;
    CloneRecords(other.nodalResults, nodalResults, nullptr, false);
    CloneRecords(other.elemResults, elemResults, nullptr, false);
    for (ResultsType type : other.nodalTypes)
        nodalTypes.AppendUnique(type);
    for (ResultsType type : other.elemTypes)
        elemTypes.AppendUnique(type);
    // For the per-set tables too, the other container's entry wins where both have the same id.
    for (auto entry : other.uniformTemps)
        uniformTemps.Set(entry.key, entry.value);
    for (auto entry : other.tempSources)
        tempSources.Set(entry.key, entry.value);
    for (auto entry : other.pendingSubSteps)
        pendingSubSteps.Set(entry.key, entry.value);
    // The cloned keys were not noted, so the ranges are joined here. Sub-steps 2 to 5 merged with
    // 1 to 3 of the same load step give 1 to 5; a plain Set would shrink the last one to 3 and
    // change what sub-step -1 means.
    for (auto entry : other.firstSubStep)
        NoteFirst(entry.key, entry.value);
    for (auto entry : other.lastSubStep)
        NoteLast(entry.key, entry.value);
    for (auto entry : other.stepTimes)
        stepTimes.Set(entry.key, entry.value);
}

FemResults FemResults::Extract(const Dict<int, int>& nodeMap, const Dict<int, int>& elemMap, bool renumber) const
{
    FemResults part;
    if (nodeMap.Count() > 0) {
        // Called on `part`, so that the clones come from its pools and outlive this container.
        part.CloneRecords(nodalResults, part.nodalResults, &nodeMap, renumber);
        // The type list is taken whole, so HasType can be true for a type that none of the kept
        // nodes has a value of; the same goes for elements below.
        part.nodalTypes = nodalTypes;
    }
    if (elemMap.Count() > 0) {
        part.CloneRecords(elemResults, part.elemResults, &elemMap, renumber);
        part.elemTypes = elemTypes;
    }
    part.uniformTemps = uniformTemps;
    part.tempSources = tempSources;
    part.pendingSubSteps = pendingSubSteps;
    // Copied unfiltered, so sub-step -1 resolves to the same result set as in the source, even if
    // no kept entity has a value there. LastLoadStep likewise gives the source's answer.
    part.firstSubStep = firstSubStep;
    part.lastSubStep = lastSubStep;
    part.stepTimes = stepTimes;
    return part;
}

} // namespace ZTools
