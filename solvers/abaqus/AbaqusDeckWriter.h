#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"

#include <ostream>

namespace ZTools {

/// Writes the ABAQUS deck of the model to the stream. writeMode: 0 the local
/// model of an analysis (no kept model-level text), 1 the deck the solver
/// runs, 2 the model as a deck, 3 a surface mesh for volume meshing. The
/// stream's format state is left as it was. False when the stream failed.
bool WriteAbaqusDeck(std::ostream& out, FemModel& model, const AbaqusOutOptions& options, int writeMode);

/// The writer object of one deck: the model's indexes it needs and the block
/// writers, called in the order of the deck.
class AbaqusDeckWriter {
public:
    AbaqusDeckWriter(std::ostream& out, FemModel& model, const AbaqusOutOptions& options, int writeMode);

    /// Writes the whole deck.
    void WriteDeck();
    /// "*Heading" and the model's title.
    void WriteHeading();
    /// The comment lines naming the highest node and element ids.
    void WriteMaxIds();
    /// The kept raw lines of a model-level block ("HEADING", "UNKNOWN",
    /// "PRESTEP", "CONTACT"); nothing when the model has none.
    void WriteBlock(const char* name);

    /// The node blocks: every node in id order (mid-side nodes left out when
    /// linear elements are asked for), then the native nodes.
    void WriteNodes();
    /// The element blocks: the native elements by type and set, then the solid
    /// elements, one block per type, in ascending id order.
    void WriteElements();

    /// The model's node sets, the template and crack-tip sets and all_nodes;
    /// then the sets made of other sets.
    void WriteNodeSets();
    /// The template rings, then the model's element sets.
    void WriteElemSets();
    /// One *Nset block, once per name in the deck; the ids in ascending order,
    /// or as given for an unsorted set; nothing for no ids.
    void WriteNodeSet(const String& name, const List<int>& ids, bool unsorted);
    void WriteNodeSetKeys(const String& name, const Dict<int, int>& ids, bool unsorted);
    /// One *Elset block of the ids in ascending order.
    void WriteElemSet(const String& name, const List<int>& ids);
    void WriteElemSetKeys(const String& name, const Dict<int, int>& ids);
    void WriteNestedNodeSets();
    void WriteNestedElemSets();
    /// Whether some node set of the model is made of other sets, one named so.
    bool IsSubSetName(const String& name) const;
    /// Whether the generate form (first, last a line) is shorter than the ids
    /// sixteen a line, for ids up to `highestId`.
    static bool GenerateIsShorter(int highestId, int idCount, int runCount);

    /// Every amplitude: its points four pairs a line, or its kept text.
    void WriteAmplitudes();

    /// A real as every real of the deck is written: "%.11e" (at most 19 characters).
    static String Real(double value);
    /// The node line of an id and a position.
    static String NodeLine(int id, const Trivex& position);

    std::ostream& out;
    FemModel& model;
    const AbaqusOutOptions& options;
    int writeMode;
    int stepNumber = 0;
    /// Mid-side nodes of the quadratic elements, when linear elements are asked for.
    Dict<int, int> midsideNodes;
    /// Crack-front template nodes and elements, and the elements of each ring.
    Dict<int, int> templateNodes;
    Dict<int, int> templateElems;
    List<Dict<int, int>> ringElems;
    /// Lower-case names of crack-side and template-ring element sets written
    /// so far, and upper-case names of the node sets written (values unused).
    Dict<String, int> writtenElemSets;
    Dict<String, int> writtenNodeSets;
    /// Crack-face-traction load steps run without thermal expansion.
    bool cftZeroExpansion = false;
    /// Native element id to the id it was written under, in the MASS block
    /// and in the other native blocks.
    Dict<int, int> massIdMap;
    Dict<int, int> nativeIdMap;

private:
    /// Writes the text and ends the line.
    void Line(const char* text);
    /// The header, then a compressed set's ranges as first, last, step.
    void WriteRanges(const String& header, const FemModel::Set& set);
    /// The ids sixteen a line, each followed by a comma, or as runs.
    void WriteIds(const List<int>& ids, bool generateForm);
    /// Writes one element entry: the id, then the nodes, at most 15 a line.
    void ElementEntry(int id, const List<int>& nodes);
    /// The ABAQUS type names the model's elements were read with, by type code.
    Dict<int, String> RecordedTypeNames(bool coupled) const;
    void WriteNativeElements();
    /// One solid block: the elements of the type code, or of the other one, (in
    /// or out of the template) with their nodes at the positions given.
    void WriteSolidBlock(int typeCode, int templateFilter, const String& typeName, const List<int>& positions,
                         int otherTypeCode = -1);
};

} // namespace ZTools
