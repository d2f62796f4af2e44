#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "records/NastranOutOptions.h"

#include <ostream>

namespace ZTools {

/// Writes one NASTRAN deck of a model: the blocks in their fixed order, the
/// pass-through text the reader kept put back at its place, the id ranges
/// raised as blocks add records. One writer per deck.
class NastranDeckWriter {
public:
    /// Deck kinds: the cracked mesh alone (for merging), the analysis deck.
    enum DeckKind : int { MeshDeck = 0, AnalysisDeck = 1 };

    NastranDeckWriter(std::ostream& out, FemModel& model, const NastranOutOptions& options, int deckKind);

    /// Writes the whole deck.
    void Write();

    /// "BEGIN BULK", its kept lines, the collapsed-hexahedron parameter and
    /// the BGADD, BCTADD and CYCADD summary cards.
    void WriteBeginBulk();
    /// Recomputes the id ranges and writes the highest node and element ids as comments.
    void WriteIdComments();
    /// The kept "BULKDATA" lines and "ENDDATA".
    void WriteEndData();
    /// The GRID* cards of the nodes and points, then the kept "GRID" lines.
    void WriteNodes();
    /// The solid element and native element cards, then the kept "ELEMENT"
    /// lines; raises the highest node and element ids by 2.
    void WriteElements();
    /// The PSOLID cards of the solid sections, then the kept "PSOLID" lines.
    void WriteProperties();
    /// The lines kept under the key: the model's (load step 0) or a load
    /// step's, whose output requests get a displacement punch request.
    void WritePassThrough(const String& key, int loadStepIndex);
    /// Adds the punch request and the output set to the DISPLACEMENT requests
    /// of kept case-control lines.
    void EditTitleRequests(List<String>& lines);
    /// The node ids of a set (nodes and points of the model, mid-side nodes
    /// left out for linear elements), ascending, through WriteIdList.
    void WriteSetIds(const FemModel::Set& set);
    /// Element id and the first three corners of each face code (element id
    /// x 10 + local face), two faces to a line after the first.
    void WriteFaceList(const List<int>& faceCodes);

    std::ostream& out;
    FemModel& model;
    const NastranOutOptions& options;
    int deckKind;
    String nastranVersion;
    /// Mid-side nodes of the quadratic elements, when linear elements are
    /// written or the mid-side nodes get no RBE3.
    Dict<int, int> midsideNodes;
    /// Point id to the id it is written under.
    Dict<int, int> pointIdMap;
    /// Native element id to the id it is written under.
    Dict<int, int> nativeIdMap;
    /// Id of the displacement output SET; -1 until one is written.
    int outputSetId = -1;
    bool punchRequestSeen = false;
    int bgaddId = -1;
    List<int> bgaddIds;
    int bctaddId = -1;
    List<int> bctaddIds;
    int cycaddId = -1;
    List<int> cycaddIds;

private:
    bool LinearElements() const { return options.elem_order == 1; }
    void WriteSummaryCard(const char* name, int id, const List<int>& ids);
    void WriteGridStar(const char* name, int id, const Trivex& position, int coordSys);
    void WriteNativeElements();
};

/// Writes the model as a NASTRAN deck of the kind (0 the cracked mesh for
/// merging, 1 the analysis deck) to the stream; flushes it at the end.
/// False when the stream failed.
bool WriteNastranDeck(std::ostream& out, FemModel& model, const NastranOutOptions& options, int deckKind);

} // namespace ZTools
