#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemResults.h"

#include <istream>

#include <vector>

namespace ZTools {

/// Reads the printed listing (nodal solution tables, contact tables, surface
/// loads) into the results under (1, 0): nodal stresses averaged over the
/// element rows of a node. True when read; a line lacking a field the reader
/// needs, or a value that is no number, ends the read with
/// FileIterator::NumValuesExc naming the line, the results then unchanged.
bool ReadAnsysListing(std::istream& in, FemResults& results, const String& name = String());
/// The same, but stress tables give each element its list of stress rows
/// (element stresses) instead of nodal stresses.
bool ReadAnsysResults(std::istream& in, FemResults& results, const String& name = String());
/// The same as ReadAnsysListing, every value stored under the given id.
bool ReadAnsysResultsForFretting(std::istream& in, FemResults& results, const ResultsId& id,
                                 const String& name = String());

/// Splits a listing line whose numbers run together (a '-' right after a
/// digit starts a new number): appends the first seven whitespace-separated
/// pieces, or all four, to pieces and returns their number when there are
/// four or at least seven; else appends nothing and returns 0.
int SplitIfExponential(const String& line, List<String>& pieces);

/// The state of one listing read.
class AnsysListingReader {
public:
    using Handler = void (AnsysListingReader::*)();

    AnsysListingReader(FileIterator& lines, FemResults& target, const ResultsId& id);

    /// Reads every line of the stream from its start.
    void ReadLines(bool perElementStress);
    /// Merges what was read into the caller's results.
    void MergeResults();

private:
    void RegisterHandlers();
    /// The table reader a NODE header's second field chooses; null for none.
    Handler TableReader(const String& column, bool inElement) const;

    // Line handlers.
    void CheckCoordinateSystem();
    void OnElement();
    void OnNodeTable();
    void OnSurfaceLoad();

    // Table readers and their row rules.
    void ReadTable(void (AnsysListingReader::*row)());
    void ReadDisplacements();
    void DisplacementRow();
    /// Stores the rows of the table just read into `displacements`, as Set
    /// of each in turn would.
    void StoreDisplacementRows();
    void ReadStresses();
    void StressRow();
    void ReadElementStresses();
    void ReadStrains();
    void StrainRow();
    void ReadE1Strains();
    void E1StrainRow();
    void ReadSig1Stresses();
    void Sig1StressRow();
    void ReadTemperatures();
    void TemperatureRow();
    void ReadContact();

    /// A row of a node and six tensor components, whole or split; false
    /// after the warning when it holds no tensor.
    bool TensorRow(const char* warning, int& node, ColTensor& value);
    /// The tensor of fields (or pieces) first to first + 5.
    ColTensor TensorOf(const List<String>& fields, int first);
    void AddRow(int node, const ColTensor& value, Dict<int, ColTensor>& first, Dict<int, List<ColTensor>>& rows);
    /// Stores the nodes' mean rows (or first values) where none is stored yet.
    void StoreMeans(FemResults::ResultsType type, const Dict<int, ColTensor>& first,
                    const Dict<int, List<ColTensor>>& rows);
    void StoreFirst(FemResults::ResultsType type, const Dict<int, ColTensor>& first);

    /// The fields of the current line.
    List<String> Fields();
    /// The node number of a numbered row.
    int NodeOf(const String& text);
    double Value(const String& text);
    [[noreturn]] void Fail(const char* what, const String& text);
    bool AtEnd() const { return !lines.More(); }

    FileIterator& lines;
    FemResults own;
    FemResults& target;
    ResultsId id;
    bool perElementStress = false;
    int currentElement = 0;
    Dict<String, Handler> handlers;
    Dict<int, Trivex> displacements;
    /// The rows of the displacement table being read, in their order.
    std::vector<Pair<int, Trivex>> displacementRows;
    Dict<int, ColTensor> firstStress;
    Dict<int, List<ColTensor>> stressRows;
    Dict<int, ColTensor> firstStrain;
    Dict<int, List<ColTensor>> strainRows;
    Dict<int, double> temperatures;
};

} // namespace ZTools
