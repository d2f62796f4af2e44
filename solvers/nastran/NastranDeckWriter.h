#pragma once
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/RecordedFaces.h"
#include "records/NastranOutOptions.h"

#include <ostream>
#include <map>
#include <set>
#include <utility>
#include <vector>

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

    // Sets.

    /// The model's node sets as SET1 cards, each after a "$ Set: " name line.
    void WriteNodeSets();
    /// The nodes of the displacement output SET, its id (outputSetId) and
    /// comment: the local cracked nodes, or all crack-front template nodes.
    /// Chosen before the case control is written, whose requests name it.
    void ChooseLocalCrackedNodesSet();
    void ChooseTemplateNodesSet();
    /// The displacement output SET line, when one was chosen.
    void WriteOutputSet();
    /// Whether the case-control SET of the id, as the deck read it (or as
    /// the insertion mapped it), holds every node of the output SET.
    bool CaseSetHoldsOutputNodes(int setId) const;
    /// The case-control SET of the crack node pairs; sets crackPairsSetId.
    void WriteCrackPairsSet();
    /// Whether a member of the set is a node or a point of the model.
    bool SetHasModelNodes(const FemModel::Set& set) const;
    /// Whether a member of the set has a card in the deck (IsWrittenGrid).
    bool SetHasWrittenGrids(const FemModel::Set& set) const;
    /// The ids of a case-control SET line, comma separated, wrapped before
    /// column 62; ends the line.
    void WriteCaseControlIdList(const List<int>& ids);
    /// Writes the kept case-control line at index as the SET of the members
    /// an insertion gave its set, when it is such a SET line, and moves index
    /// to its last continuation line; false (nothing written) otherwise.
    bool WriteMappedCaseSet(const List<String>& lines, int& index);

    // Executive and case control.

    /// The executive control (kept or default), CEND, the title and the
    /// kept title-block lines.
    void WriteExecutiveControl();
    /// The contact, glue and cyclic set selections, the global selections
    /// of load step 0 and one SUBCASE per further load step.
    void WriteCaseControl();
    /// The case-control lines load step 0 kept (those above the subcases),
    /// their output requests edited as EditTitleRequests does.
    void WriteLinesAboveSubcases();

    // Coordinate systems and rigid elements.

    /// CORD2R* and CORD2C* cards of the systems with ids from 1, then the
    /// kept "CORD" lines.
    void WriteCoordSystems();
    /// RBE2 cards of the rigid elements of type 0.
    void WriteRbe2Elements();
    /// RBE3 cards of the rigid elements of type 1.
    void WriteRbe3Elements();
    /// MPC cards of the equations read from MPC cards (those with a
    /// "nas_sid"), in id order.
    void WriteMpcEquations();

    // Boundary conditions.

    /// SPCADD, LOAD and DLOAD of the load steps' combinations, each set once,
    /// without the parts in emptiedSpcSets and emptiedLoadSets; a combination
    /// left with none is not written.
    void WriteLoadCombinations();
    /// The parts of a load combination that are not emptied sets.
    List<FemModel::IFPair> WrittenParts(const List<FemModel::IFPair>& parts) const;
    /// Fills emptiedSpcSets and emptiedLoadSets before anything is written.
    void CollectEmptiedSets();
    /// The set id a condition's cards are written with: its NASTRAN set id,
    /// else the one NumberConvertedSets gave it, else 1.
    int WrittenSetId(const FemModel::BoundCond& bc) const;
    /// Gives the conditions no NASTRAN card gave (those of a deck of another
    /// kind) their SPC and load sets: one set per group of conditions that
    /// act in the same subcases with the same factors, the model level's
    /// supports in every subcase; each subcase then selects its sets, through
    /// an SPCADD or a LOAD card when it has several. Runs before
    /// CollectEmptiedSets; ChooseConvertedSelections after it.
    void NumberConvertedSets();
    void ChooseConvertedSelections();
    /// The conditions WriteLoads goes through: each name once, by id from 1.
    List<const FemModel::BoundCond*> ConditionsToWrite() const;
    /// Every boundary condition once, by type.
    void WriteLoads();
    /// A displacement condition as SPC* (or SPCD* when read from SPCD) lines,
    /// one per grid of the model.
    void WriteSpcCondition(const FemModel::BoundCond& bc);
    /// Forces (or moments) of a set as FORCE* (MOMENT*) pairs of lines, one
    /// pair per grid of the model: the x condition writes its set's y and z
    /// partners with it; a component without partners is written with 0 for
    /// the others.
    void WriteForceCondition(const FemModel::BoundCond& bc, bool moment);
    /// TEMP* lines of the set by node id from a table, else one TEMPD card.
    void WriteTemperatureCondition(const FemModel::BoundCond& bc, int setId);
    void WriteRforceCondition(const FemModel::BoundCond& bc);
    void WriteGravCondition(const FemModel::BoundCond& bc);
    /// PLOAD4* cards of a pressure: one per face code of a surface set or
    /// face target; for a node set, one per face and pressure the condition
    /// records, else one per exterior face lying wholly in the set.
    void WritePressureCondition(const FemModel::BoundCond& bc);
    /// Face codes of the exterior faces whose corners all lie in the set, ascending.
    List<int> ExteriorFacesIn(const FemModel::Set& set);
    /// The condition's value at a node: its table entry, else its value.
    double ConditionValueAt(const FemModel::BoundCond& bc, int node) const;
    /// The id a node or point is written under.
    int WrittenNodeId(int node) const;
    /// The node ids a condition targets: its node, or its node set's members.
    List<int> TargetNodes(const FemModel::BoundCond& bc) const;
    /// Whether the id is a node or a point of the model.
    bool IsModelGrid(int id) const;
    /// Whether the deck has a GRID or POINT card of the id: a grid of the
    /// model, but not a mid-side node when linear elements are written.
    bool IsWrittenGrid(int id) const;
    /// Whether a constraint, force or moment has a grid with a card in the
    /// deck, and a rotation its grid; true for the other conditions.
    bool HasWrittenGrid(const FemModel::BoundCond& bc) const;
    /// Whether the condition is written: HasWrittenGrid, else said once per
    /// condition.
    bool WritesCondition(const FemModel::BoundCond& bc) const;

    // Materials.

    /// Each material as its kept card text, or as generated MAT1*, MAT9* or
    /// MAT11* cards with their MATT card and TABLEM2* tables; then the kept
    /// TABLEM text (when kept text was written) and the "MATERIAL" lines.
    void WriteMaterials();
    /// Appends one property's fields: its value (a table's card value is the
    /// factor 1 and the table is queued under the next table id) to the
    /// large-field list, the table id or blanks to the MATT list.
    void MaterialValueFields(const InterpFunc* table, List<String>& cardFields, List<String>& mattFields,
                             List<List<String>>& tables, int& nextTableId);
    /// The TABLEM2* fields of a temperature table: each point's temperature
    /// and value, then "ENDT".
    static List<String> TableFields(const InterpFunc& table);
    /// A TABLEM2* card (X1 = 0) of the fields.
    static void WriteTablem2Card(std::ostream& out, int tableId, const List<String>& fields);

    // Contact, glue, cyclic symmetry and connections.

    /// BCTSET, BCTPARM, BSURFS and BCRPARA cards of the model's contact pairs
    /// (not the global-connection ones).
    void WriteContactPairs();
    /// The BCTSET card of a contact set, a line per pair of the set, with
    /// its BCTPARM and the pairs' surfaces.
    void WriteContactSet(int setId);
    /// BGSET, BSURFS and BCRPARA cards of the glue tie pairs.
    void WriteTiePairs();
    /// CYCSET, BSURFS and BCRPARA cards of the cyclic tie pairs, then the
    /// kept "CYCSYM" lines.
    void WriteCyclicSymmetry();
    /// Contact between the two crack faces with the options' parameters.
    void WriteCrackFaceContact();
    /// The contact or glue of a local model with its global model.
    void WriteGlobalConnection();
    /// The options' extra contact and tie connections.
    void WriteExtraConnections();
    /// The BSURFS card of a surface set (its faces as element and three corner grids).
    void WriteBsurfs(int id, const FemModel::Set* surfSet);
    /// The face codes a surface set stands for: its members, or, for a set
    /// holding node ids, the faces those nodes cover (the crack faces of a
    /// crack side); ascending.
    List<int> SurfaceFaceCodes(const FemModel::Set& surfSet);
    /// Main and mate BSURFS ids for two surface sets (0 for a missing one),
    /// each above those handed out before; raises lastBsurfsId.
    void ChooseBsurfsIds(int mainSetId, int mateSetId, int& mainId, int& mateId);
    /// Whether the BSURFS id is not written yet; marks it written.
    bool TakeBsurfsId(int id);
    /// The surface set of a connection side: the named surface set, else one
    /// made from the node set of that name (with nodes), else null.
    FemModel::Set* ConnectionSurfSet(const String& name);

    /// The surface set of that name, or null.
    FemModel::Set* FindSurfSet(const String& name);
    /// The surface set of the first name, or null.
    const FemModel::Set* PairSurfSet(const List<String>& names);
    /// A pair's BSURFS card and its kept BCRPARA fields, unless the id is written.
    void WritePairSurface(int id, const FemModel::Set* surfSet, const List<String>* bcrpara);
    /// A connection side's BSURFS card and a BCRPARA card of the id, a blank
    /// field and the tail, unless the id is written.
    void WriteConnectionSide(int id, const FemModel::Set* surfSet, const char* bcrparaTail);

    /// Highest surface-set id; raised by the surface sets the writers add.
    int lastSurfSetId = 0;
    /// Highest BSURFS id handed out.
    int lastBsurfsId = 1;
    /// BSURFS ids already written to the deck.
    Dict<int, int> writtenBsurfsIds;
    /// The MAT9 coefficient order (card order to the packed component).
    List<int> mat9Order;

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
    /// The ids the native and rigid elements were written under so far: a
    /// rigid element keeps its own id only when no other element has it.
    Dict<int, int> writtenElemIds;
    /// Solid section id to the id its PSOLID is written under, where they differ.
    Dict<int, int> sectionOutIds;
    /// The property id every solid element is written with; 0: its own.
    int solidPropId = 0;
    /// Id of the displacement output SET; -1 until one is chosen.
    int outputSetId = -1;
    /// Its nodes and comment.
    Dict<int, int> outputSetNodes;
    String outputSetComment;
    /// Id of the case-control SET of the crack node pairs; -1 until written.
    int crackPairsSetId = -1;
    /// Names of the conditions written to this deck.
    Dict<String, int> writtenBcNames;
    /// Constraint and load set ids none of whose cards is written, as the
    /// combinations of only those: nothing may name them.
    Dict<int, int> emptiedSpcSets;
    Dict<int, int> emptiedLoadSets;
    /// Set id by condition id, of the conditions no NASTRAN card gave.
    Dict<int, int> convertedSetIds;
    /// Per load step, the sets of those conditions that it holds: SPC set
    /// ids, and load set ids with the step's factor.
    std::vector<std::vector<int>> convertedSpcGroups;
    std::vector<std::vector<FemModel::IFPair>> convertedLoadGroups;
    /// Per load step, the SPC and LOAD set it selects for them (-1: none),
    /// and the SPCADD and LOAD cards that combine several.
    std::vector<int> convertedSpcSelections;
    std::vector<int> convertedLoadSelections;
    std::vector<std::pair<int, std::vector<int>>> convertedSpcadds;
    std::vector<std::pair<int, std::vector<FemModel::IFPair>>> convertedLoads;
    /// The temperature sets of those conditions, by condition id (one per
    /// distinct list of a step's temperatures), and the one each step selects.
    std::map<int, std::vector<int>> convertedTempSetIds;
    std::vector<int> convertedTempSelections;
    /// The SPC and load set ids taken, for the ids of those combinations.
    std::set<int> spcUsedForCombinations;
    std::set<int> loadUsedForCombinations;
    /// Whether the list EditTitleRequests is editing has a punch request yet.
    bool punchRequestSeen = false;
    int bgaddId = -1;
    List<int> bgaddIds;
    int bctaddId = -1;
    List<int> bctaddIds;
    int cycaddId = -1;
    List<int> cycaddIds;
    /// The selected contact and glue sets read back as read ("BCSET 100")
    /// that the case control selects and the bulk data carries.
    List<String> contactSetsAsRead;

    /// Codes of the model's exterior faces, gathered on first use.
    Dict<int, int> exteriorFaceCodes;
    bool exteriorFacesBuilt = false;
    /// Whether a pressure's recorded faces still stand for it, with what it
    /// gathers on first use.
    RecordedFaces recordedFaces{model};

private:
    bool LinearElements() const { return options.elem_order == 1; }
    void WriteSummaryCard(const char* name, int id, const List<int>& ids);
    void WriteGridStar(const char* name, int id, const Trivex& position, int coordSys);
    void WriteNativeElements();
    /// The highest id of the native elements written (0 for none), their
    /// count, and whether they clash with a solid element's id and so move up.
    int HighestNativeWritten(bool& clash, long long& written) const;
    /// Throws ArgumentError, before anything is written, when the native
    /// grids or elements that move above the largest id, or the new ids of
    /// rigid elements, would not fit, or when an element or grid id would be
    /// wider than a small field.
    void RequireRoomForMovedIds() const;
    /// Throws ArgumentError when a kept field of a native element written
    /// would be wider than its small field (an id read from a large field).
    void RequireNativeFieldsFit() const;
    /// ArgumentError naming the card and the pair when a field kept from a
    /// contact, tie or cyclic-symmetry card would not fit its 8 columns.
    void RequireKeptPairFieldsFit() const;
    /// Fills sectionOutIds and solidPropId before nodes and elements are written.
    void ChooseSectionIds();
    /// Adds the set's members that are nodes of the model (and, when asked,
    /// the partner each stores as its value) to ids.
    void AddCaseControlMembers(const FemModel::Set& set, Dict<int, int>& ids, bool withPartners) const;
    void WriteCaseControlSet(const char* comment, int id, const Dict<int, int>& ids);
    void CollectContactSetIds();
    /// The selected contact and glue sets kept as read that the deck can
    /// carry: none of their faces changed and no set of the model's pairs
    /// takes their selection; each other one is warned about.
    void ChooseContactSetsAsRead(int contactId, int glueId);
    /// The selections of those sets that stand in subcase `index` (0: above
    /// the subcases).
    void WriteContactSelectionsAsRead(int index);
    /// The first face ("surface element grids") kept with the card or set
    /// that the model no longer has on those grids; empty when none.
    String ChangedFace(const String& card) const;
    /// The cards of those sets, as read.
    void WriteContactSetsAsRead();
    void WriteSubcase(int index);
    /// A rigid element's reference grid as a GRID* card when it is no longer
    /// in the model; its written element id, or -1 when it has no grid to write.
    int PrepareRigidElement(const FemModel::Mpc& body, bool withCoordSys, List<int>& grids);
    /// The RBE2 (type 0) or RBE3 (type 1) cards.
    void WriteRigidElements(int type);
    /// The solid element of a face code and its class; null, with a
    /// warning, when the code names no face of a solid element.
    const FemModel::Elem* FaceElement(int code, const ElemClass*& solid) const;
};

/// Writes the model as a NASTRAN deck of the kind (0 the cracked mesh for
/// merging, 1 the analysis deck) to the stream; flushes it at the end.
/// False when the stream failed.
bool WriteNastranDeck(std::ostream& out, FemModel& model, const NastranOutOptions& options, int deckKind);

} // namespace ZTools
