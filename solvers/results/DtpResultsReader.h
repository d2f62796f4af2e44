#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemResults.h"

#include <fstream>
#include <memory>

namespace ZTools {

/// Reads the neutral results file and every file it includes into the
/// results (values of the file replace what the results hold under the same
/// keys). Throws DtpFileStack::FileOpenError when a file cannot be opened and
/// FileIterator::NumValuesExc, naming the file and line, for a value that is
/// not a number or a value line cut short; the results are then unchanged.
bool ReadDtpResults(FemResults& results, const String& fileName);
/// The same; the steps the file announces replace the list.
bool ReadDtpResultsAndSteps(FemResults& results, List<ResultsId>& steps, const String& fileName);
/// Reads only the values (and time) of the filter's step, filed under the replacement id.
bool ReadDtpStepAs(FemResults& results, const ResultsId& filter, const ResultsId& replacement, const String& fileName);
/// Reads only the values (and time) of one step, under its own id.
bool ReadDtpStep(FemResults& results, const ResultsId& filter, const String& fileName);
/// Replaces the list by the steps the file announces (LOADSTEP and SUBSTEP records).
bool ListDtpSteps(List<ResultsId>& steps, const String& fileName);
/// Appends the steps the file at that path announces, in file order; throws
/// as ReadDtpResults does, the list then unchanged.
bool ListDtpLoadSteps(const String& path, List<ResultsId>& steps);

/// The open results file and the files it includes, the last one read.
/// An included file is looked for beside the file that includes it.
class DtpFileStack {
public:
    /// A file that cannot be opened, that is already on the stack, or
    /// includes nested too deep. Carries the name as written.
    class FileOpenError : public ExceptBase {
    public:
        explicit FileOpenError(const String& fileName);
        String fileName;
    };

    static constexpr int MaxDepth = 32;

    DtpFileStack() = default;
    ~DtpFileStack();
    DtpFileStack(const DtpFileStack&) = delete;
    DtpFileStack& operator=(const DtpFileStack&) = delete;

    /// Opens the file (beside the top file when the name is relative and a
    /// file is open) and makes its first line current. Names are kept as
    /// given; an included name that does not open is tried with '\' as '/'.
    void Open(const String& name);
    /// The next line: finished files are closed, INCLUDE lines followed.
    void Next();
    /// Follows INCLUDE lines from the current line on, closing finished files.
    void FollowIncludes();
    /// Hands the current line back to the top file, to be read again.
    void PushBack();
    /// Whether no line is left.
    bool AtEnd() const;
    int FieldCount();
    String& Field(int index);
    /// Ends the read: FileIterator::NumValuesExc naming the file, the line
    /// and what is wrong with it.
    [[noreturn]] void Fail(const char* what) const;
    const char* Line() const;

private:
    void Pop();

    List<std::unique_ptr<std::ifstream>> streams;
    List<std::unique_ptr<FileIterator>> iterators;
    List<String> names;
    List<String> canonicalNames;
};

/// The state of one read of a neutral results file.
class DtpResultsReader {
public:
    using Handler = void (DtpResultsReader::*)();

    DtpResultsReader();

    /// Reads every record into `own`.
    void ReadRecords(const String& fileName);
    /// Reads only the step records.
    void ReadStepRecords(const String& fileName);

    FemResults own;
    List<ResultsId> steps;
    ResultsId filter{-1, -1};
    ResultsId replacement{-1, -1};

private:
    void Loop(const String& fileName, const Dict<String, Handler>& table);
    [[noreturn]] void Fail(const char* what);
    int IntAt(int index);
    double RealAt(int index);
    /// False when the block is not to be read; sets `storeId`.
    bool StartBlock();
    /// Calls take for every value line of the block (first field a digit,
    /// field count accepted) and hands the first other line back; a line that
    /// starts with a digit but has another count is a cut line. Returns the
    /// number of value lines.
    template <class Take>
    int ValueLines(int minFields, int maxFields, Take take);
    void StoreScalarBlock(FemResults::ResultsType type, bool firstWins);

    void OnInclude();
    void OnPhase();
    void OnLoadStep();
    void OnSubStep();
    void OnTime();
    void OnDisplacement();
    void OnVoltage();
    void OnTemperature();
    void OnPressure();
    void OnShear();
    void OnSlip();
    void OnGap();
    void OnStatus();
    void OnContact();
    void OnStress();
    void OnStrain();
    void OnElasticStrain();
    void OnThermalStrain();
    void OnLogStrain();
    void OnInitialStress();
    void OnInitialStrain();
    void OnElasticEnergy();
    void OnPlasticEnergy();
    void OnFlux();
    void OnGradient();
    void OnCmbl();
    void ReadTensorBlock(FemResults::ResultsType type, bool elementNodal);
    void ReadPointLists(FemResults::ResultsType type, bool tensors);
    void ReadVectorPart(int firstComponent);

    DtpFileStack stack;
    Dict<String, Handler> fullTable;
    Dict<String, Handler> stepTable;
    int loadStep = 1;
    int subStep = 0;
    ResultsId currentId{0, -1};
    ResultsId storeId{0, -1};
    bool phaseSkip = false;
};

} // namespace ZTools
