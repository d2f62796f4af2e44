#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <ostream>

namespace ZTools {

/// Where the crack-face tractions of a load step come from when they are
/// taken from outside results.
struct LoadStepCFTInfo {
    int loadStep = -1;        ///< the map's load step (equals its key; -1 after a read)
    int extStep = 0;          ///< load step of the outside results
    int extSubStep = 0;       ///< sub-step of the outside results
    int modelType = 0;        ///< solver code of the outside model (0 none, 1 own database, 2 ANSYS, ...)
    ZTools::String meshFile;
    ZTools::String stressFile;
    bool modal = false;
    int secondSubStep = -1;   ///< -1 when there is none

    bool operator==(const LoadStepCFTInfo&) const = default;
};

/// How the result sets of the FE results lie over load steps (from 1) and
/// sub-steps: result set i (from 0) belongs to one (load step, sub-step) pair.
/// Each load step also has flags, an optional label and an optional record of
/// outside traction results. Lookups rebuild the index first when it is stale.
class LoadStepMap {
public:
    /// A (load step, sub-step) pair.
    struct StepDesc {
        std::int32_t step = 0;
        std::int32_t subStep = 0;
        bool operator==(const StepDesc&) const = default;
    };

    /// Step flag bits.
    enum : int {
        CFT_STEP = 0x1,       ///< the step carries crack-face tractions
        EXTERNAL_CFT = 0x2,   ///< from outside results (it has a LoadStepCFTInfo)
        PENDING = 0x4,        ///< the next added traction step takes this one over
        FROM_MODEL = 0x8,     ///< taken over from the FE model's load steps
        MODAL = 0x10,         ///< the outside results are modal
    };

    /// The section has a bad keyword, too few fields or ends early.
    class FormatError : public HouseFormat::SectionError {};
    /// The section's version is newer than this program reads.
    class VersionError : public HouseFormat::SectionError {};

    /// An empty map, stale.
    LoadStepMap() = default;

    /// Rebuilds the result-set index from the sub-step ranges.
    void Rebuild();
    /// Number of load steps.
    int NumLoadSteps() const { return subRanges_.Count(); }
    /// Number of sub-steps of an existing step (1 for a step without sub-steps).
    int NumSubSteps(int step) const;
    /// Number of result sets.
    int NumResultSets();
    /// The step's first and last sub-step; (0, 0) beyond the map.
    ZTools::UPair<int> SubStepRange(int step) const;
    /// Result set of the step's final sub-step; a step beyond the map warns and
    /// answers for load step 1 (0 for an empty map); a step below 1 has no
    /// result set (-1).
    int StepResultIndex(int step);
    /// Result set of a (step, sub-step) pair; sub-step -1 is the final one; a
    /// pair not in the map answers for the step's final sub-step.
    int ResultIndex(int step, int subStep);
    /// Result sets of the first and the last sub-step of an existing step.
    ZTools::UPair<int> ResultIndexRange(int step);
    /// The (step, sub-step) pair of a result set; (-1, -1) past the last one.
    StepDesc ResultSetStep(int index);
    /// The (step, sub-step) pair of every result set in index order.
    ZTools::List<ZTools::UPair<int>> ResultSets();

    /// The step's label, empty when it has none.
    ZTools::String Label(int step) const;
    /// Sets or replaces the step's label.
    void SetLabel(int step, const ZTools::String& text);
    /// The step exists and its last sub-step is above 0.
    bool HasSubSteps(int step) const;
    /// The step exists and carries crack-face tractions.
    bool HasCft(int step) const;
    /// The step exists and is pending.
    bool IsPending(int step) const;
    /// The step's flags (0 beyond the map).
    int Flags(int step) const;

    /// Appends steps without sub-steps, flagged FROM_MODEL, until there are n.
    void EnsureSteps(int n);
    /// Widens the step's sub-step range upward to include the sub-step.
    void AddSubStep(int step, int subStep);
    /// Marks an existing step as carrying crack-face tractions.
    void FlagCftStep(int step);
    /// Marks a step as pending (nothing for a step outside the map).
    void SetPending(int step);
    /// Gives an existing step outside traction results.
    void SetExternalCft(int step, int modelType, const ZTools::String& meshFile, const ZTools::String& stressFile,
                        int extStep, int extSubStep, bool modal, int secondSubStep);
    /// Adds (or takes over the pending last) step for tractions; returns its number.
    int AddTractionLoadStep();
    /// Adds (or takes over the pending last) step for outside tractions; returns its number.
    int AddCftLoadStep(int modelType, const ZTools::String& meshFile, const ZTools::String& stressFile, int extStep,
                       int extSubStep, bool modal, int secondSubStep);
    /// Removes an existing step; later steps, their labels and their traction
    /// records move down by one.
    void RemoveStep(int step);
    /// The traction records of the traction steps in ascending step order,
    /// each with its load step set.
    ZTools::List<LoadStepCFTInfo> CftSteps() const;

    /// Reads the "LOAD_STEP_MAP" section; the current line is the one before it.
    /// Leaves the iterator on the closing ")". Throws FormatError, VersionError
    /// or FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in);
    /// Writes the section, every line starting with the prefix.
    void Write(std::ostream& out, const ZTools::String& prefix) const;
    /// Reads the line-list form of the command parameter. Throws FormatError or VersionError.
    void ReadLines(const ZTools::List<ZTools::String>& lines);
    /// The line-list form.
    ZTools::List<ZTools::String> WriteLines() const;

    /// The labels, by step.
    const ZTools::Dict<int, ZTools::String>& Labels() const { return labels_; }
    /// The outside traction records, by step.
    const ZTools::Dict<int, LoadStepCFTInfo>& ExternalTractions() const { return externalCft_; }
    /// Whether the result-set index must be rebuilt before the next lookup.
    bool IsStale() const { return stale_; }

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadLinesInPlace(const ZTools::List<ZTools::String>& lines);
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    bool StepExists(int step) const { return step >= 1 && step <= subRanges_.Count(); }
    void EnsureIndex();
    void ClearAll();
    int AddTractionStep(int flags);
    void StoreCft(int step, int modelType, const ZTools::String& meshFile, const ZTools::String& stressFile,
                  int extStep, int extSubStep, bool modal, int secondSubStep);
    void AppendRange(int first, int last, int flags);
    void ReadLabelEntry(const ZTools::List<ZTools::String>& fields);
    void ReadCftEntry(const ZTools::List<ZTools::String>& fields);
    int WrittenLabelCount() const;

    bool stale_ = true;
    int resultSetCount_ = 0;
    ZTools::Dict<ZTools::UPair<int>, int> resultIndex_;
    ZTools::List<StepDesc> resultSets_;
    ZTools::List<ZTools::UPair<int>> subRanges_;
    ZTools::List<int> stepFlags_;
    ZTools::Dict<int, ZTools::String> labels_;
    ZTools::Dict<int, LoadStepCFTInfo> externalCft_;
};

} // namespace ZTools
