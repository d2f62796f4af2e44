#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "solvers/nastran/NastranFileStack.h"

namespace ZTools {

/// Element type code to the card grid numbers (from 1) that the model's
/// nodes 0, 1, 2 ... of that type take, for the solid and planar types.
const Dict<int, List<int>>& NastranElemNodeOrder();

/// Reads a NASTRAN deck into a FemModel: a pre-scan pass collects what the
/// main pass needs to know ahead (BEGIN BULK, SUBCASE, grids, solids), the
/// main pass hands every card to the handler its name selects, and the
/// post-read steps turn the collected tables into model records. Lines no
/// handler takes are kept in the model as pass-through text under a section
/// key, so that the deck writer can put them back.
class NastranDeckTranslator {
public:
    /// A card handler: reads the current card of the stack it is bound to.
    using Handler = void (NastranDeckTranslator::*)();

    /// The full translation: every keyword table, the given mesh check mask.
    NastranDeckTranslator(FemModel& model, NastranFileStack& deck, int checkOption);
    /// The load-step deck (loadStep true) or the mesh only (false); no mesh check.
    NastranDeckTranslator(FemModel& model, NastranFileStack& deck, bool loadStep);
    NastranDeckTranslator(const NastranDeckTranslator&) = delete;
    NastranDeckTranslator& operator=(const NastranDeckTranslator&) = delete;

    /// The first pass over the deck (opened again by name).
    void PreScan(const String& fileName);
    /// The main pass in the given mode, then the post-read steps.
    void ReadCards(int mode);

    /// Finds the exterior face of an element that the grids name. With
    /// elemId -1 the face is searched among all exterior faces and elemId is
    /// set; otherwise among the faces of that element. On success the face
    /// index and normal are set and the face's nodes appended to faceNodes;
    /// on failure nothing changes.
    void FindElementFace(int& elemId, const List<int>& gridIds, int& faceIndex, List<int>& faceNodes,
                         Trivex& normal);
    /// Fills the exterior face table and the faces by node.
    void BuildFaceLists();
    /// For a PLOAD4 on a solid's face: sets g1 to the local node written as
    /// G1 and returns the one written as G3 or G4, or -1 when none is needed.
    static int Pload4CornerPair(const FemModel::Elem& elem, int faceIndex, int& g1);

    // Translator state shared by the card handlers.
    FemModel& model;
    NastranFileStack* deck;
    NastranFileStack preScanFiles;
    int passMode = 0;
    int checkOption = 0;
    String passThroughKey;
    Dict<int, List<int>> elemNodeOrder;
    Dict<String, Handler> preScanTable;
    Dict<String, Handler> cardTable;
    List<int> mat9Order;
    bool hasBeginBulk = false;
    bool inBulkData = false;
    bool hasSubcase = false;
    bool facesBuilt = false;
    bool hasRload = false;
    Dict<int, int> rloadIds;
    Dict<int, int> eigrIds;
    FemModel::FaceTable faceTable;
    FemModel::FacesByNode faceLists;
    int loadStepIndex = 0;
    Dict<int, int> omitIds;
    bool keepPassThrough = false;
    List<int> bcsetIds;
    List<int> bgsetIds;
    List<int> cycsetIds;
    bool pload4Warned = false;
    /// The pre-scan met ENDDATA: grids and solids after it are not the model's.
    bool preScanPastEndData = false;

    // Reading the current card's fields as numbers: a field must be a number
    // as a whole; any other text ends the read with FileIterator::NumValuesExc
    // naming the deck and line. An empty field gives the default.

    /// The integer of field index (0-based in the list), or the default.
    int IntField(NastranFileStack& stack, const List<String>& fields, int index, int defaultValue) const;
    /// The NASTRAN real of field index, or the default.
    double RealField(NastranFileStack& stack, const List<String>& fields, int index, double defaultValue) const;
    /// Ends the read: the card on top of the stack is wrong as the text says.
    [[noreturn]] void CardError(NastranFileStack& stack, const String& what) const;

    // Handlers and readers of the mesh cards.

    void OnGridCard();
    void ReadGridCard(NastranFileStack& stack);
    void OnSolidElementCard();
    void ReadSolidElementCard(NastranFileStack& stack);
    void ReadNativeElementCard();
    void ReadPropertyCard();
    /// Post-read: two 10-node tetrahedra around an OMIT grid become one pyramid.
    void MergeOmitPyramids();

private:
    void BuildTables();
    void FillCardTable();
    void Bind(Dict<String, Handler>& table, std::initializer_list<const char*> names, Handler handler);
    /// The names with and without the large-field '*'.
    void BindBoth(Dict<String, Handler>& table, std::initializer_list<const char*> names, Handler handler);
    void CollectPassThrough();
    void StorePassThrough(const String& key, const List<String>& lines);
    void PostRead();
    void RemoveUnusedSets();
    void SwitchPreScanToBulk();

    // Main-pass handlers of this class.
    void IgnoreCard();
    void OnEndData();
    /// Keeps the card as pass-through text (cards whose translation is not built).
    void KeepCardAsText();

    // Pre-scan handlers.
    void PreScanNothing();
    void PreScanSubcase();
    void PreScanBegin();
    void PreScanGrid();
    void PreScanSolid();
    void PreScanCoord();
    void PreScanSkip();
    void PreScanRload();
    void PreScanEigr();
    void PreScanEndData();
};

/// Reads the deck (and the decks it includes) into the empty model: the
/// full translation in the given pass mode, with the mesh check mask (0 for
/// none). True when read; throws NastranFileStack::FileOpenError when a deck
/// cannot be opened and FileIterator::NumValuesExc for a malformed card.
bool TranslateNastranDeck(FemModel& model, const String& fileName, int passMode, int checkOption);
/// The load-step deck: the cards that a load step may change.
bool TranslateNastranLoadStepDeck(FemModel& model, const String& fileName);
/// The mesh only: grids, solid and shell elements and sets.
bool ReadNastranMesh(FemModel& model, const String& fileName);

} // namespace ZTools
