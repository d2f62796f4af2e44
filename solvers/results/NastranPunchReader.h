#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "femodel/FemResults.h"

#include <istream>

namespace ZTools {

/// Reads every block of a NASTRAN punch file, and the displacement tables of
/// an F06 file, into the results: displacements and rotations, eigenvectors,
/// temperatures, contact pressures and grid-point stresses under (subcase,
/// 0), eigenvectors under (subcase, mode). Values the results hold already
/// stay (the first value wins). A value that is not a number ends the read
/// with FileIterator::NumValuesExc naming the input and line; the results
/// are then unchanged. The name is the input's, for messages.
bool ReadNastranPunch(std::istream& in, FemResults& results, const String& name = String());
/// The same for one subcase (and mode) of the punch file: only blocks of
/// the filter's id are read, their values stored under the replacement id
/// (when its load step is not -1).
bool ReadNastranPunchForFretting(std::istream& in, FemResults& results, const ResultsId& filter,
                                 const ResultsId& replacement, const String& name = String());
/// Replaces the list by the subcases of the punch file, each as (n, 0), in
/// the order first met.
bool ListNastranPunchSubcases(std::istream& in, List<ResultsId>& subcases, const String& name = String());
/// Appends the subcases of the punch file, each as (n, 0), in the order first
/// met. Throws as ReadNastranPunch does, the list then unchanged.
bool ListNastranPunchSteps(std::istream& in, List<ResultsId>& steps, const String& name = String());
/// Stores the temperatures (node, value) as nodal temperatures under the id,
/// where none is stored yet, and lists temperature as a nodal type.
void AddNodalTemperatures(const ResultsId& id, const List<Pair<int, double>>& temperatures, FemResults& results);

/// The state of one punch or F06 read.
class NastranPunchReader {
public:
    using Handler = void (NastranPunchReader::*)();

    NastranPunchReader(std::istream& in, FemResults* results, const String& name);

    /// Reads every block; in the block kinds' order the first that matches a line reads it.
    void ScanBlocks();
    /// Collects the subcases of the "$SUBCASE" lines.
    void ScanSubcases();

    ResultsId filter{-1, -1};
    ResultsId replacement{-1, -1};
    List<ResultsId> subcases;

private:
    void RegisterHandlers();
    void Start();
    bool AtEnd() const { return !lines.More(); }
    /// The handler name of the block kind the current line starts, or empty.
    String BlockKind();
    void OnSubcase();
    /// Reads the block header; false when the block is not to be read.
    bool ReadBlockHeader();
    bool ChooseResultsId(int subStep);
    void SkipHeaderLines();
    void NoteF06Subcase();
    List<String> SplitLastField() ;
    void ReadDisplacements();
    void ReadEigenvectors();
    void ReadVectorData(bool eigenvectors);
    void ReadTemperatures();
    void ReadContactPressure();
    void ReadGridPointStresses();
    void ReadF06Displacements();
    bool StartsWithDollar();
    void Store(int node, FemResults::ResultsType type, double value);
    void Store(int node, FemResults::ResultsType type, const Trivex& value);

    int IntField(int index);
    double RealField(int index);
    double RealOf(const List<String>& fields, int index);
    [[noreturn]] void Fail(const char* what, const String& text);

    std::istream& stream;
    FileIterator lines;
    FemResults* results;
    String name;
    int currentSubcase = 1;
    int currentSubStep = 0;
    ResultsId blockId;
    Dict<String, Handler> blockHandlers;
    Dict<String, Handler> subcaseHandlers;
};

} // namespace ZTools
