#pragma once
#include "base/BlockPool.h"
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/FullTensor.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <cstdint>

namespace ZTools {

/// One result set of an analysis: a load step and a sub-step (increment) of it.
/// Sub-step -1 stands for the last sub-step of the load step.
struct ResultsId {
    std::int32_t step = 0;
    std::int32_t subStep = -1;

    bool operator==(const ResultsId&) const = default;
};

/// step + 1000 × subStep, in wrapping 32-bit arithmetic.
inline std::int32_t DictHash(const ResultsId& id)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id.step)
                                     + 1000u * static_cast<std::uint32_t>(id.subStep));
}

class FemResults;

namespace FemResultsDetail {

/// Quantity of a stored value. Codes without an enumerator (41 to 47) are used
/// by casting; the container gives no code a meaning except Temperature.
enum ResultsType : std::int32_t {
    Displacement = 0,
    Stress = 2,
    TotalStrain = 3,
    Temperature = 4,
    PlasticStrain = 5,
    ContactStatus = 6,
    ContactPenetration = 7,
    ContactPressure = 8,
    ContactFriction = 9,
    ContactTotalStress = 10,
    ContactSlip = 11,
    ContactGap = 12,
    ContactHeatFlux = 13,
    ContactShear1 = 14,
    ContactShear2 = 15,
    FacePressure = 16,
    ElasticStrain = 18,
    ThermalStrain = 19,
    LogStrain = 20,
    ModeShape = 40,
    ElasticSed = 48,
    PlasticSed = 49,
    TotalSed = 50,
    PointStress = 51,
    Voltage = 52,
    ElemStress = 53,
    InitialStress = 56,
    InitialStrain = 57,
};

/// How a record stores its value.
enum ResultsKind : std::int32_t {
    ScalarKind = 0,
    VectorKind = 1,
    TensorKind = 2,
    Tensor3x3Kind = 3,
    ScalarListKind = 4,
    VectorListKind = 5,
    TensorListKind = 6,
    Tensor3x3ListKind = 7,
};

/// Key of one stored value: node or element id, quantity and result set.
struct ResultsKey {
    std::int32_t entity = 0;
    ResultsType type = Displacement;
    ResultsId id;

    bool operator==(const ResultsKey&) const = default;
};

/// entity + 10000 × type + 100000 × step + 10000000 × subStep, wrapping.
inline std::int32_t DictHash(const ResultsKey& key)
{
    const std::uint32_t sum = static_cast<std::uint32_t>(key.entity)
                              + 10000u * static_cast<std::uint32_t>(key.type)
                              + 100000u * static_cast<std::uint32_t>(key.id.step)
                              + 10000000u * static_cast<std::uint32_t>(key.id.subStep);
    return static_cast<std::int32_t>(sum);
}

/// A stored value: its storage kind and quantity; the subclasses hold the value.
class Results {
public:
    virtual ~Results() = default;
    /// A copy of this record taken from the target container's pool of its class.
    virtual Results* Clone(FemResults& target) const = 0;

    ResultsKind kind = ScalarKind;
    ResultsType type = Displacement;

protected:
    explicit Results(ResultsKind recordKind) : kind(recordKind) {}
    Results(const Results&) = default;
    Results& operator=(const Results&) = default;
};

/// A record of one value (a double, a vector or a tensor).
template <class T, ResultsKind Kind>
class SingleResults final : public Results {
public:
    using ValueType = T;
    static constexpr ResultsKind RecordKind = Kind;

    SingleResults() : Results(Kind) {}
    SingleResults(const SingleResults&) = default;
    SingleResults& operator=(const SingleResults&) = default;
    Results* Clone(FemResults& target) const override;

    T value{};
};

/// A record of one value per point of an element, with optional labels.
template <class T, ResultsKind Kind>
class ListResults final : public Results {
public:
    using ValueType = List<T>;
    static constexpr ResultsKind RecordKind = Kind;

    ListResults() : Results(Kind) {}
    ListResults(const ListResults&) = default;
    ListResults& operator=(const ListResults&) = default;
    Results* Clone(FemResults& target) const override;

    List<T> values;
    /// Empty unless the adding operation was given labels.
    List<int> labels;
};

} // namespace FemResultsDetail

/// The results a solver computed for one FE model: values at nodes and per
/// element, keyed by entity id, quantity and result set. Records live in block
/// pools owned by the container; the tables point into them. A value is never
/// removed alone: the pools are freed together by assignment or destruction.
class FemResults {
public:
    using ResultsType = FemResultsDetail::ResultsType;
    using enum FemResultsDetail::ResultsType;
    using ResultsKind = FemResultsDetail::ResultsKind;
    using enum FemResultsDetail::ResultsKind;
    using ResultsKey = FemResultsDetail::ResultsKey;
    using Results = FemResultsDetail::Results;
    using ScalarResults = FemResultsDetail::SingleResults<double, ScalarKind>;
    using VectorResults = FemResultsDetail::SingleResults<Trivex, VectorKind>;
    using TensorResults = FemResultsDetail::SingleResults<ColTensor, TensorKind>;
    using Tensor3x3Results = FemResultsDetail::SingleResults<FullTensor, Tensor3x3Kind>;
    using ScalarListResults = FemResultsDetail::ListResults<double, ScalarListKind>;
    using VectorListResults = FemResultsDetail::ListResults<Trivex, VectorListKind>;
    using TensorListResults = FemResultsDetail::ListResults<ColTensor, TensorListKind>;
    using Tensor3x3ListResults = FemResultsDetail::ListResults<FullTensor, Tensor3x3ListKind>;

    FemResults() = default;
    /// An empty container, then copy assignment.
    FemResults(const FemResults& other);
    /// Frees every record, then holds clones of the other's records and copies
    /// of its type lists and per-set tables.
    FemResults& operator=(const FemResults& other);
    FemResults(FemResults&&) noexcept = default;
    FemResults& operator=(FemResults&&) noexcept = default;
    ~FemResults() = default;

    // Adding values: isElem 0 stores a nodal value, any other value an element
    // value. Each returns true for a new key, false when a stored value was
    // replaced (the replaced record stays in its pool).

    bool AddValue(int entity, int isElem, ResultsType type, double value, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const Trivex& value, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const ColTensor& value, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const FullTensor& value, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<double>& values, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<double>& values, const List<int>& labels,
                  const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<Trivex>& values, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<Trivex>& values, const List<int>& labels,
                  const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<ColTensor>& values, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<ColTensor>& values,
                  const List<int>& labels, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<FullTensor>& values, const ResultsId& id);
    bool AddValue(int entity, int isElem, ResultsType type, const List<FullTensor>& values,
                  const List<int>& labels, const ResultsId& id);

    /// Keeps the first and last sub-step of the id's load step current; every
    /// AddValue calls it first. Sub-step -1 enters the load step in
    /// `lastSubStep` when it is new there, but never touches `firstSubStep`.
    void NoteStepKey(const ResultsId& id);

    // Types present.

    /// Registers the type as present at nodes (isElem 0) or for elements, once.
    void AddType(ResultsType type, int isElem);
    /// Whether the type is registered: isElem 0 nodal, 1 element, else false.
    bool HasType(ResultsType type, int isElem) const;
    /// A copy of the element types when isElem, else of the nodal types.
    List<ResultsType> Types(bool isElem) const;

    // Lookups. Each normalises the id; temperature (type 4) follows the
    // uniform temperatures and the temperature sources first. The value
    // lookups throw LookupError when the value is absent or of another kind.

    /// Whether a value (or, for temperature, a uniform temperature) exists.
    bool HasValue(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    /// The scalar value; for temperature the uniform temperature when one applies.
    double ScalarValue(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    Trivex VectorValue(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    ColTensor TensorValue(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    FullTensor Tensor3x3Value(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    const List<double>& ScalarListValues(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    const List<Trivex>& VectorListValues(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    const List<ColTensor>& TensorListValues(int entity, int isElem, ResultsType type,
                                            const ResultsId& id) const;
    const List<FullTensor>& Tensor3x3ListValues(int entity, int isElem, ResultsType type,
                                                const ResultsId& id) const;
    /// The labels of a list value.
    const List<int>& ListLabels(int entity, int isElem, ResultsType type, const ResultsId& id) const;
    /// Whether isElem is 0 or 1 and a list value is stored under the key.
    bool IsListValue(int entity, int isElem, ResultsType type, const ResultsId& id) const;

    // Result sets.

    /// The id itself, or for sub-step -1 the last sub-step of its load step;
    /// throws LookupError for sub-step -1 of a load step never added.
    ResultsId NormalizeId(const ResultsId& id) const;
    /// The largest load step holding values, -1 when there is none.
    int LastLoadStep() const;
    /// Whether a displacement value of this positive sub-step is announced but
    /// not read yet (the id is taken as it is); isElem plays no part.
    bool IsPendingSubStep(int isElem, ResultsType type, const ResultsId& id) const;
    /// Forgets the announced sub-step.
    void ClearPendingSubStep(const ResultsId& id);
    /// Distinct entity ids of the type's values in any result set.
    List<int> EntityIds(int isElem, ResultsType type) const;

    // Temperatures given per result set.

    bool HasUniformTemperature(const ResultsId& id) const;
    /// The uniform temperature, 0 when none.
    double UniformTemperature(const ResultsId& id) const;
    bool HasTemperatureSource(const ResultsId& id) const;
    /// The result set whose temperatures this one takes over, (-1, -1) when none.
    ResultsId TemperatureSource(const ResultsId& id) const;

    // Combining containers.

    /// Adds everything of the other container, its values replacing equal keys.
    void Merge(const FemResults& other);
    /// The values of the mapped nodes and elements (renumbered to the map's
    /// values when asked) with every per-set table. An empty map takes no
    /// value and no type of its kind.
    FemResults Extract(const Dict<int, int>& nodeMap, const Dict<int, int>& elemMap, bool renumber) const;

    /// The pool of a record class.
    template <class Record>
    BlockPool<Record>& PoolOf();

    Dict<ResultsKey, Results*> nodalResults;
    Dict<ResultsKey, Results*> elemResults;
    List<ResultsType> nodalTypes;
    List<ResultsType> elemTypes;
    /// One temperature for every node of a result set.
    Dict<ResultsId, double> uniformTemps;
    /// The result set whose temperatures a result set takes over.
    Dict<ResultsId, ResultsId> tempSources;
    /// Sub-steps announced whose displacements were not read yet; keys only.
    Dict<ResultsId, double> pendingSubSteps;
    /// Load step to the largest sub-step added.
    Dict<int, int> lastSubStep;
    /// Load step to the smallest sub-step added.
    Dict<int, int> firstSubStep;
    /// Analysis time of a result set.
    Dict<ResultsId, double> stepTimes;
    BlockPool<ScalarResults> scalarPool;
    BlockPool<VectorResults> vectorPool;
    BlockPool<TensorResults> tensorPool;
    BlockPool<Tensor3x3Results> tensor3x3Pool;
    BlockPool<ScalarListResults> scalarListPool;
    BlockPool<VectorListResults> vectorListPool;
    BlockPool<TensorListResults> tensorListPool;
    BlockPool<Tensor3x3ListResults> tensor3x3ListPool;

private:
    template <class Record>
    bool Store(int entity, int isElem, ResultsType type, const typename Record::ValueType& value,
               const List<int>* labels, const ResultsId& id);
    /// The normalised id; false for sub-step -1 of a load step without values.
    bool TryNormalize(const ResultsId& id, ResultsId& normal) const;
    /// The id whose stored value answers a lookup: for temperature the end of
    /// the source chain, or the first id of it with a uniform temperature
    /// (then `uniform` points at it). False when the load step holds nothing.
    bool ResolveId(ResultsType type, const ResultsId& id, ResultsId& resolved, const double** uniform) const;
    /// The record of a lookup; throws LookupError when absent or of another kind.
    const Results& RecordAt(int entity, int isElem, ResultsType type, const ResultsId& id,
                            ResultsKind kind) const;
    template <class Record>
    const Record& RecordOf(int entity, int isElem, ResultsType type, const ResultsId& id) const
    {
        return static_cast<const Record&>(RecordAt(entity, isElem, type, id, Record::RecordKind));
    }
    /// Frees every pool with its records and empties the two value tables.
    void ReleaseRecords();
    /// Clones every record of the source table into this container under its
    /// key, renumbered through the map when one is given.
    void CloneRecords(const Dict<ResultsKey, Results*>& source, Dict<ResultsKey, Results*>& target,
                      const Dict<int, int>* keep, bool renumber);
    void NoteFirst(int step, int subStep);
    void NoteLast(int step, int subStep);
};

namespace FemResultsDetail {

template <class T, ResultsKind Kind>
Results* SingleResults<T, Kind>::Clone(FemResults& target) const
{
    SingleResults* copy = target.PoolOf<SingleResults>().Take();
    *copy = *this;
    return copy;
}

template <class T, ResultsKind Kind>
Results* ListResults<T, Kind>::Clone(FemResults& target) const
{
    ListResults* copy = target.PoolOf<ListResults>().Take();
    *copy = *this;
    return copy;
}

} // namespace FemResultsDetail

template <class Record>
BlockPool<Record>& FemResults::PoolOf()
{
    if constexpr (Record::RecordKind == FemResultsDetail::ScalarKind)
        return scalarPool;
    else if constexpr (Record::RecordKind == FemResultsDetail::VectorKind)
        return vectorPool;
    else if constexpr (Record::RecordKind == FemResultsDetail::TensorKind)
        return tensorPool;
    else if constexpr (Record::RecordKind == FemResultsDetail::Tensor3x3Kind)
        return tensor3x3Pool;
    else if constexpr (Record::RecordKind == FemResultsDetail::ScalarListKind)
        return scalarListPool;
    else if constexpr (Record::RecordKind == FemResultsDetail::VectorListKind)
        return vectorListPool;
    else if constexpr (Record::RecordKind == FemResultsDetail::TensorListKind)
        return tensorListPool;
    else
        return tensor3x3ListPool;
}

} // namespace ZTools
