#pragma once
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/AttrTable.h"
#include "femodel/ClonePtr.h"

#include <cstdint>

namespace ZTools {

class FemModel;

namespace Fem {

class Set;
struct Surface;

/// A typed load or constraint on one target (a set, a surface, a node, an
/// element or a face). Copies carry every field; the attribute table and the
/// value table are cloned (or dropped when the source has none).
struct BoundCond {
    BoundCond() = default;

    /// Component bits of `components`.
    enum BcComponent : std::uint32_t { X = 1, Y = 2, Z = 4, N = 8, RX = 16, RY = 32, RZ = 64 };
    /// Values of `targetKind`.
    enum TargetKind : int {
        NoTarget = 0,
        NodeSetTarget = 1,
        ElemSetTarget = 2,
        SurfSetTarget = 3,
        SurfaceTarget = 4,
        NodeTarget = 5,
        ElemTarget = 6,
        FaceTarget = 7,
    };

    /// Sets the type and puts every other field back to its created default,
    /// except id, name, attributes and value table.
    void ResetToType(int newType);
    /// The owner's node set of the target id (for target kind 1).
    Set& NodeSet() const;
    /// The owner's element set of the target id (for target kind 2).
    Set& ElemSet() const;
    /// The owner's surface set of the target id (for target kind 3).
    Set& SurfSet() const;
    /// The owner's surface of the target id (for target kind 4).
    Fem::Surface& Surface() const;
    /// A new surface set (named name, or "surf_set_%d" when empty) of the
    /// faces whose nodes all lie in the target node set; returns its id.
    int MakeFaceSurfSet(const String& name) const;

    int id = 0;
    String name;
    ClonePtr<AttrTable> attrs;
    /// Per-member vector data.
    Dict<int, List<Trivex>> memberVectors;
    /// Per-member value lists.
    Dict<int, List<double>> memberValues;
    /// Type code 1 to 35 (0 when created).
    int type = 0;
    double value = 0.0;
    /// Direction or axis of tractions, accelerations and rotations.
    Trivex direction;
    /// Table or amplitude giving the values; empty when none.
    String tableName;
    std::uint32_t components = 0;
    int targetKind = NoTarget;
    /// Id of the target in its table; -1 when none.
    int targetId = -1;
    /// 1 when each member's value comes from a value list of the target set.
    int fromSetValues = 0;
    /// Index of that value list in the target set; -1 when none.
    int setValueList = -1;
    /// A value curve of the condition; null when none.
    ClonePtr<InterpFunc> valueTable;
    /// The model holding the condition (not owned).
    FemModel* owner = nullptr;
};

/// One ABAQUS model-change block kept for the writer.
struct ModelChange {
    ModelChange() = default;

    /// The block's option words.
    String firstOption;
    String secondOption;
    /// The first and the second field of each data line.
    List<String> firstFields;
    List<String> secondFields;
};

/// A load step: the ids of the boundary conditions active in it with a factor
/// each, and the solver's case data. Copies carry the case data only when the
/// source has it; the attribute table is cloned.
class LoadStep {
public:
    LoadStep() = default;
    /// A new load step, then copy assignment.
    LoadStep(const LoadStep& other);
    /// Copies the condition ids and factors, the owner, the case-data flag and,
    /// when it is set, the case data, the model changes and the name; the
    /// attribute table is cloned.
    LoadStep& operator=(const LoadStep& other);

    /// Empties the condition ids and their factors; the rest stays.
    void ClearBoundConds();
    /// Copies the four set ids, the SPC sets and both load combinations with their scales.
    void CopyCaseData(const LoadStep& other);

    /// The owner's condition whose id stands at the index of the step's list
    /// (negative counts from the end).
    BoundCond& BoundCondAt(int index) const;
    /// Removes the first occurrence of the id with its factor; the condition
    /// stays in the model.
    void RemoveBoundCond(int bcId);
    /// Whether one of the step's conditions has exactly that name.
    bool HasBoundCondNamed(const String& bcName) const;
    /// Adds the constraint set ids the step does not hold yet.
    void MergeSpcSets(const Dict<int, int>& ids);
    /// Appends one pair to the load combination.
    void AddLoadPair(const IFPair& pair);
    /// Appends one pair to the dynamic load combination.
    void AddDynLoadPair(const IFPair& pair);
    /// Replaces the load combination.
    void SetLoadPairs(const List<IFPair>& pairs);
    /// Replaces the dynamic load combination.
    void SetDynLoadPairs(const List<IFPair>& pairs);
    /// Sets the load scale and appends the pairs to the load combination.
    void SetLoadCombination(double scale, const List<IFPair>& pairs);
    /// Sets the dynamic load scale and appends the pairs to its combination.
    void SetDynLoadCombination(double scale, const List<IFPair>& pairs);

    String name;
    ClonePtr<AttrTable> attrs;
    /// Ids of the conditions active in the step, in order.
    List<int> bcIds;
    /// One factor per condition id.
    List<double> factors;
    /// The model holding the step (not owned).
    FemModel* owner = nullptr;
    /// Whether the case fields below are meaningful.
    bool hasCaseData = false;
    int spcSetId = -1;
    int loadSetId = -1;
    int dynLoadSetId = -1;
    int tempSetId = -1;
    /// Constraint set ids gathered for the step.
    Dict<int, int> spcSets;
    double loadScale = 1.0;
    /// (load set id, factor) pairs.
    List<IFPair> loadCombination;
    double dynLoadScale = 1.0;
    /// (dynamic load set id, factor) pairs.
    List<IFPair> dynLoadCombination;
    /// Element activations and removals of the step.
    List<ModelChange> modelChanges;
};

/// A time-value curve with a lookup hint. Copies clone the attribute table.
struct Amplitude {
    Amplitude() = default;

    /// The value at a time, interpolated linearly between the points around
    /// it; outside the points (or with fewer than two) a warning and 1.0.
    /// Lookups at rising times go on from the interval of the last one.
    double ValueAt(double time);

    int id = 0;
    String name;
    ClonePtr<AttrTable> attrs;
    /// (time, value) points in rising time.
    List<UPair<double>> points;
    /// Lookup hint: the last time looked up and its interval, -1 for none.
    double lastTime = -1.0;
    int lastInterval = -1;
};

} // namespace Fem
} // namespace ZTools
