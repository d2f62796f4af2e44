#include "solvers/nastran/NastranDeckTranslator.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "mesher/frontend/MeshChecker.h"

namespace ZTools {

namespace {

// Mode values of the main pass that the entry points set.
constexpr int LoadStepMode = 4;
constexpr int MeshOnlyMode = 7;

List<int> MakeList(std::initializer_list<int> values)
{
    List<int> list;
    for (int value : values)
        list.Append(value);
    return list;
}

bool IsBeginBulk(NastranFileIterator& top)
{
    const List<String>& fields = top.Fields(-1);
    return fields.Count() > 0 && fields[0].Upper() == "BULK";
}

} // namespace

const Dict<int, List<int>>& NastranElemNodeOrder()
{
    // Built in this key order, so that the table's walk is the same everywhere.
    static const Dict<int, List<int>> order = [] {
        Dict<int, List<int>> table;
        table.Set(0, MakeList({1, 2, 4, 3}));
        table.Set(2, MakeList({4, 3, 2, 1, 5}));
        table.Set(4, MakeList({3, 2, 1, 6, 5, 4}));
        table.Set(6, MakeList({4, 1, 8, 5, 3, 2, 7, 6}));
        table.Set(1, MakeList({1, 2, 4, 3, 5, 9, 8, 10, 6, 7}));
        table.Set(3, MakeList({4, 3, 2, 1, 5, 8, 7, 6, 9, 13, 12, 11, 10}));
        table.Set(5, MakeList({3, 2, 1, 6, 5, 4, 8, 7, 9, 14, 13, 15, 12, 11, 10}));
        // The card numbers the mid-sides of the bottom edges 9-12, of the
        // vertical edges 13-16 and of the top edges 17-20; the model's brick
        // takes them in its own edge order.
        table.Set(7, MakeList({4, 1, 8, 5, 3, 2, 7, 6, 12, 20, 10, 18, 16, 13, 15, 14, 11, 9, 19, 17}));
        table.Set(11, MakeList({1, 2, 3, 4, 5, 6, 7, 8}));
        table.Set(9, MakeList({1, 2, 3, 4, 5, 6}));
        table.Set(10, MakeList({1, 2, 3, 4}));
        table.Set(8, MakeList({1, 2, 3}));
        return table;
    }();
    return order;
}

const List<int>& NastranMat9Order()
{
    // The k-th coefficient of a symmetric 6 x 6 matrix given row by row over
    // its upper triangle, at its place in the triangle packed column by column.
    static const List<int> order =
        MakeList({0, 1, 3, 6, 10, 15, 2, 4, 7, 11, 16, 5, 8, 12, 17, 9, 13, 18, 14, 19, 20});
    return order;
}

NastranDeckTranslator::NastranDeckTranslator(FemModel& model, NastranFileStack& deck, int checkOption)
    : model(model), deck(&deck), checkOption(checkOption)
{
    BuildTables();
    FillCardTable();
    if (model.loadSteps.Count() == 0)
        model.AddLoadStep();
}

NastranDeckTranslator::NastranDeckTranslator(FemModel& model, NastranFileStack& deck, bool loadStep)
    : NastranDeckTranslator(model, deck, 0)
{
    using T = NastranDeckTranslator;
    cardTable.Clear();
    const auto solids = {"CHEXA", "CPENTA", "CTETRA", "CPYRAM"};
    const auto shells = {"CQUAD8", "CTRIA6", "CQUAD4", "CTRIA3", "CQUADR", "CTRIAR"};
    if (!loadStep) {
        BindBoth(cardTable, {"GRID"}, &T::OnGridCard);
        BindBoth(cardTable, solids, &T::OnSolidElementCard);
        BindBoth(cardTable, shells, &T::ReadNativeElementCard);
        Bind(cardTable, {"SET1", "SET3"}, &T::ReadSetCard);
        return;
    }
    Bind(cardTable, {"SUBCASE"}, &T::OnSubcaseCard);
    BindBoth(cardTable, {"GRID"}, &T::OnGridCard);
    BindBoth(cardTable, solids, &T::OnSolidElementCard);
    BindBoth(cardTable, {"CBAR", "CBEAM", "CBUSH", "CELAS2", "CROD"}, &T::ReadNativeElementCard);
    BindBoth(cardTable, shells, &T::ReadNativeElementCard);
    BindBoth(cardTable, {"PSOLID", "PBAR", "PBUSH", "PROD", "PBEAM", "PSHELL"}, &T::ReadPropertyCard);
    BindMaterialCards();
    Bind(cardTable, {"SET"}, &T::ReadCaseControlSet);
    Bind(cardTable, {"SET1", "SET3"}, &T::ReadSetCard);
    BindConstraintCards();
    BindBoth(cardTable, {"BOLTLD"}, &T::OnBoltLoadCard);
    BindContactCards();
}

void NastranDeckTranslator::BindMaterialCards()
{
    BindBoth(cardTable, {"MAT1", "MAT4", "MAT5", "MAT9", "MAT11", "MATT1", "MATT4", "MATT9", "MATT11", "TABLEM1",
                         "TABLEM2", "TABLEM3"},
             &NastranDeckTranslator::ReadMaterialCard);
}

void NastranDeckTranslator::BindContactCards()
{
    using T = NastranDeckTranslator;
    BindBoth(cardTable, {"BCTSET", "BCTADD", "BCTPARM", "BCTPARA", "BCRPARA", "BGSET", "BGADD", "BGPARM", "CYCSET",
                         "CYCADD"},
             &T::OnContactCard);
    BindBoth(cardTable, {"BSURFS"}, &T::OnBsurfsCard);
    BindBoth(cardTable, {"BSURF", "CYCAXIS", "BOLT", "BOLTFOR"}, &T::OnKeptContactCard);
    BindBoth(cardTable, {"BCSET"}, &T::OnBcsetCard);
}

void NastranDeckTranslator::BindConstraintCards()
{
    using T = NastranDeckTranslator;
    BindBoth(cardTable, {"SPC", "SPC1", "SPCD"}, &T::OnSpcCard);
    BindBoth(cardTable, {"SPCADD"}, &T::OnSpcaddCard);
    BindBoth(cardTable, {"LOAD"}, &T::OnLoadCard);
    BindBoth(cardTable, {"DLOAD"}, &T::OnDloadCard);
}

void NastranDeckTranslator::BindLoadCards()
{
    using T = NastranDeckTranslator;
    BindBoth(cardTable, {"FORCE", "FORCE1", "FORCE2", "MOMENT"}, &T::OnForceCard);
    BindBoth(cardTable, {"GRAV"}, &T::OnGravCard);
    BindBoth(cardTable, {"RFORCE"}, &T::OnRforceCard);
    BindBoth(cardTable, {"TEMP"}, &T::OnTempCard);
    Bind(cardTable, {"TEMPERATURE", "TEMP(LOAD)", "TEMP(MATERIAL)", "TEMP(BOTH)", "TEMP(INITIAL)",
                     "TEMPERATURE(INITIAL)", "TEMP(INIT)"},
         &T::SelectTemperatureSet);
    BindBoth(cardTable, {"TEMPD"}, &T::OnTempdCard);
    BindBoth(cardTable, {"PLOAD", "PLOAD1", "PLOAD2", "PLOAD4"}, &T::OnPressureCard);
}

void NastranDeckTranslator::Bind(Dict<String, Handler>& table, std::initializer_list<const char*> names,
                                 Handler handler)
{
    for (const char* name : names)
        table.Set(String(name), handler);
}

void NastranDeckTranslator::BindBoth(Dict<String, Handler>& table, std::initializer_list<const char*> names,
                                     Handler handler)
{
    for (const char* name : names) {
        table.Set(String(name), handler);
        table.Set(String(name) + "*", handler);
    }
}

void NastranDeckTranslator::BuildTables()
{
    elemNodeOrder = NastranElemNodeOrder();
    mat9Order = NastranMat9Order();

    using T = NastranDeckTranslator;
    Bind(preScanTable, {"CEND"}, &T::PreScanNothing);
    Bind(preScanTable, {"SUBCASE"}, &T::PreScanSubcase);
    Bind(preScanTable, {"BEGIN"}, &T::PreScanBegin);
    BindBoth(preScanTable, {"GRID", "POINT"}, &T::PreScanGrid);
    BindBoth(preScanTable, {"SPOINT", "EPOINT"}, &T::PreScanScalarPoints);
    BindBoth(preScanTable, {"CELAS1", "CELAS2", "CELAS3", "CELAS4", "CDAMP1", "CDAMP2", "CDAMP3", "CDAMP4",
                            "CMASS1", "CMASS2", "CMASS3", "CMASS4"},
             &T::PreScanScalarElement);
    BindBoth(preScanTable, {"CHEXA", "CPENTA", "CTETRA", "CPYRAM"}, &T::PreScanSolid);
    BindBoth(preScanTable, {"SPCADD", "LOAD", "DLOAD", "TLOAD1", "TLOAD2"}, &T::PreScanSkip);
    BindBoth(preScanTable, {"RLOAD1", "RLOAD2"}, &T::PreScanRload);
    Bind(preScanTable, {"EIGR", "EIGRL"}, &T::PreScanEigr);
    BindBoth(preScanTable, {"CORD1C", "CORD1R", "CORD1S", "CORD2C", "CORD2R", "CORD2S"}, &T::PreScanCoord);
    Bind(preScanTable, {"ENDDATA"}, &T::PreScanEndData);
}

void NastranDeckTranslator::FillCardTable()
{
    using T = NastranDeckTranslator;
    Bind(cardTable, {"ID", "DESC"}, &T::IgnoreCard);
    BindBoth(cardTable, {"GRID", "POINT"}, &T::OnGridCard);
    BindBoth(cardTable, {"CHEXA", "CPENTA", "CTETRA", "CPYRAM"}, &T::OnSolidElementCard);
    BindBoth(cardTable, {"CBAR", "CBEAM", "CBUSH", "CELAS2", "CROD", "CQUAD8", "CTRIA6", "CQUAD4", "CTRIA3",
                         "CQUADR", "CTRIAR"},
             &T::ReadNativeElementCard);
    BindBoth(cardTable, {"PSOLID", "PBAR", "PBUSH", "PROD", "PBEAM", "PSHELL"}, &T::ReadPropertyCard);
    Bind(cardTable, {"ENDDATA"}, &T::OnEndData);
    // Cards whose translation is not built yet stay in the deck as text.
    Bind(cardTable, {"SET"}, &T::ReadCaseControlSet);
    Bind(cardTable, {"BCRESULTS(SORT1"}, &T::OnBcresultsRequest);
    Bind(cardTable, {"SET1", "SET3"}, &T::ReadSetCard);
    Bind(cardTable, {"SOL"}, &T::OnSolCard);
    Bind(cardTable, {"TITLE"}, &T::OnTitleCard);
    Bind(cardTable, {"K2GG", "P2G"}, &T::OnMatrixSelectionCard);
    Bind(cardTable, {"SUBCASE"}, &T::OnSubcaseCard);
    Bind(cardTable, {"PARAM", "TSTEP1", "TSTEP1*"}, &T::OnParamCard);
    Bind(cardTable, {"NLCNTL"}, &T::OnNlcntlCard);
    Bind(cardTable, {"METHOD"}, &T::OnMethodCard);
    BindLoadCards();
    BindMaterialCards();
    BindBoth(cardTable, {"CORD1C", "CORD1R", "CORD1S", "CORD2C", "CORD2R", "CORD2S"}, &T::OnCoordCard);
    BindBoth(cardTable, {"RBE1", "RBE2", "RBE3"}, &T::ReadRigidElementCard);
    Bind(cardTable, {"MPC"}, &T::ReadMpcCard);
    BindConstraintCards();
    Bind(cardTable, {"OMIT"}, &T::OnOmitCard);
    BindBoth(cardTable, {"BOLTLD"}, &T::OnBoltLoadCard);
    BindContactCards();
}

// ---------------------------------------------------------------------------
// Numbers of fields

void NastranDeckTranslator::CardError(NastranFileStack& stack, const String& what) const
{
    NastranFileIterator& top = stack.Top();
    const String line = top.CardLines().Count() > 0 ? top.CardLines()[0] : String(top.Line());
    // The cause in place of the missing field's words: the card's fields are
    // there, and what is wrong with them is said.
    throw FileIterator::NumValuesExc(line, stack.TopName(), top.CardLineNumber(), what);
}

int NastranDeckTranslator::CardId(NastranFileStack& stack, const List<String>& fields, const char* what) const
{
    const int id = IntField(stack, fields, 0, 0);
    if (id <= 0)
        CardError(stack, String::FormatUnbounded("field 2 (\"%s\") is no %s id",
                                                 fields.Count() > 0 ? fields[0].CStr() : "", what));
    return id;
}

void NastranDeckTranslator::WarnIfNoGrid(NastranFileStack& stack, const String& cardName, const List<String>& fields,
                                         int index) const
{
    if (index >= fields.Count() || fields[index].IsEmpty())
        return;
    // The pre-scan has read every grid of the deck by now.
    const int grid = IntField(stack, fields, index, 0);
    if (model.nodes.Contains(grid) || model.nativeNodes.Contains(grid))
        return;
    Logger::Instance().Warning(
        TextCatalog::Instance().TranslateC("%s, line %d: %s on grid %d: the model has no such grid"),
        stack.TopName().CStr(), stack.Top().CardLineNumber(), cardName.CStr(), grid);
}

int NastranDeckTranslator::IntField(NastranFileStack& stack, const List<String>& fields, int index,
                                    int defaultValue) const
{
    if (index >= fields.Count() || fields[index].IsEmpty())
        return defaultValue;
    int value = 0;
    if (!ParseNastranInt(fields[index], value))
        CardError(stack, String::FormatUnbounded("field %d (\"%s\") is not an integer", index + 2,
                                                 fields[index].CStr()));
    return value;
}

double NastranDeckTranslator::RealField(NastranFileStack& stack, const List<String>& fields, int index,
                                        double defaultValue) const
{
    if (index >= fields.Count() || fields[index].IsEmpty())
        return defaultValue;
    double value = 0.0;
    if (!ParseNastranReal(fields[index], value))
        CardError(stack, String::FormatUnbounded("field %d (\"%s\") is not a number", index + 2,
                                                 fields[index].CStr()));
    return value;
}

// ---------------------------------------------------------------------------
// The passes

void NastranDeckTranslator::PreScan(const String& fileName)
{
    preScanFiles.Open(fileName);
    preScanFiles.Start();
    String name;
    while (!preScanFiles.AtEnd()) {
        preScanFiles.Top().CardName(name);
        if (const Handler* handler = preScanTable.Find(name))
            (this->*(*handler))();
        else
            preScanFiles.Top().SkipCard();
        preScanFiles.Advance();
    }
    ResolveCoordSystems();
    passThroughKey = String();
}

void NastranDeckTranslator::RefuseLineOfNoCard(NastranFileStack& stack) const
{
    // Every card reads its own continuation lines: a line met here that
    // starts as one continues no line before it, and kept as text it would
    // be a line of no card in the written deck, its data lost to the card
    // they were written for. So is a line that starts with a number.
    const char* line = stack.Top().Line();
    int lead = 0;
    while (lead < 8 && line[lead] == ' ')
        ++lead;
    const char first = lead < 8 ? line[lead] : '\0';
    if ((first == '+' || first == '*') && lead == 0)
        CardError(stack, "a continuation line that continues no card: no line before it ends in its marker");
    // A marker after blanks: the line is neither a blank-name-field
    // continuation nor one of its marker.
    if (first == '+' || first == '*')
        CardError(stack, "a continuation line that continues no card: its name field starts with a blank before "
                         "its \"+\" or \"*\", and a continuation's marker starts in column 1");
    if ((first >= '0' && first <= '9') || first == '-' || first == '.')
        CardError(stack, "a line of data that continues no card: no line before it ends in a marker or a comma "
                         "that it continues, and a card's name starts with a letter");
}

void NastranDeckTranslator::ReadCards(int mode)
{
    passMode = mode;
    inBulkData = !hasBeginBulk;
    if (!hasSubcase) {
        loadStepIndex = 1;
        if (model.loadSteps.Count() <= 1)
            model.AddLoadStep();
    }
    if (inBulkData)
        deck->SwitchToBulk();
    deck->Start();
    String name;
    while (!deck->AtEnd()) {
        deck->Top().CardName(name);
        if (inBulkData && deck->TopIsBulk() && name.CStr()[0] == '=')
            CardError(*deck, "replication lines (\"=\", \"==\") are not read: write the cards out in full");
        if (inBulkData && deck->TopIsBulk())
            RefuseLineOfNoCard(*deck);
        if (name == "BEGIN" && IsBeginBulk(deck->Top())) {
            inBulkData = true;
            passThroughKey = "BEGINBULK";
            deck->SwitchToBulk();
        } else if (const Handler* handler = cardTable.Find(name)) {
            keepPassThrough = false;
            (this->*(*handler))();
            if (keepPassThrough)
                CollectPassThrough();
        } else {
            CollectPassThrough();
        }
        deck->Advance();
    }
    PostRead();
}

void NastranDeckTranslator::CollectPassThrough()
{
    // A bulk card the translator does not read, after a card that named no
    // section for it (a native element, a block stored already), is kept with
    // the bulk data: dropped, it would be missing from the written deck, and
    // its continuation lines would come up as cards of no card. A blank line
    // is no card.
    if (passThroughKey.IsEmpty() && inBulkData && deck->TopIsBulk() && deck->TopTokenCount() > 0)
        passThroughKey = "BULKDATA";
    if (passThroughKey.IsEmpty())
        return;
    const String key = passThroughKey;
    List<String> lines;
    // A case-control card its handler read on over a trailing comma (a SET
    // list) is kept with every line of it, not its last alone.
    const List<String>& cardLines = deck->Top().CardLines();
    if (!deck->TopIsBulk() && cardLines.Count() > 1)
        lines = cardLines;
    else
        lines.Append(String(deck->Top().Line()));
    deck->Top().ReadCard();
    bool beginBulk = false;
    String name;
    while (!deck->AtEnd()) {
        NastranFileIterator& top = deck->Top();
        if (deck->TopTokenCount() == 0) {
            top.ReadCard();
            continue;
        }
        top.CardName(name);
        if (name == "BEGIN") {
            if (IsBeginBulk(top)) {
                inBulkData = true;
                deck->SwitchToBulk();
                beginBulk = true;
                break;
            }
            top.ReadCard();
            continue;
        }
        if (name == "INCLUDE" || cardTable.Contains(name)) {
            deck->PushBackCurrentLine();
            break;
        }
        lines.Append(String(top.Line()));
        if (name.Substring(0, 11) == "GROUNDCHECK" && lines[-1].Length() > 0 && lines[-1].CStr()[lines[-1].Length() - 1] == ',') {
            top.ReadCard();
            if (deck->AtEnd())
                break;
            lines.Append(String(top.Line()));
        }
        top.ReadCard();
    }
    StorePassThrough(key, lines);
    if (beginBulk)
        passThroughKey = "BEGINBULK";
}

void NastranDeckTranslator::StorePassThrough(const String& key, const List<String>& lines)
{
    FemModel::AttrTable* table = &model.attrs;
    if (key == "SUBCASE") {
        if (loadStepIndex >= model.loadSteps.Count()) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("%s not saved as pass-through data"),
                                       key.CStr());
            return;
        }
        table = &model.loadSteps[loadStepIndex].attrs.Ensure();
    } else {
        passThroughKey = String();
    }
    if (!table->Has(key))
        table->SetStringList(key, List<String>());
    List<String>& stored = table->GetStringList(key);
    for (const String& line : lines)
        stored.Append(line);
}

void NastranDeckTranslator::PostRead()
{
    if (checkOption != 0)
        Msh3D::MeshChecker::CheckImportedModel(model, checkOption);
    AddElementRanges();
    ClassifyCaseControlSets();
    PairCrackNodesByPlace();
    MergeOmitPyramids();
    ConvertForceSets();
    ConvertPressureSets();
    ConvertSpcSets();
    ConvertTempSets();
    ApplySectionsAndTables();
    ConvertContactDefinitions();
    RemoveUnusedSets();
}

namespace {

// Ids of the sets that are not whole-model sets and name no record the model holds.
template <class Records>
List<int> UnusedSets(const Dict<int, FemModel::Set>& sets, const Records& records, const Records& nativeRecords)
{
    List<int> unused;
    List<int> members;
    for (const auto entry : sets) {
        const FemModel::Set& set = entry.value;
        if (set.flags & FemModel::Set::WholeModel)
            continue;
        set.GetData(members, true);
        bool used = false;
        for (int id : members)
            used = used || records.Contains(id) || nativeRecords.Contains(id);
        if (!used)
            unused.Append(entry.key);
    }
    return unused;
}

} // namespace

void NastranDeckTranslator::RemoveUnusedSets()
{
    const List<int> nodeSets = UnusedSets(model.nodeSets, model.nodes, model.nativeNodes);
    const List<int> elemSets = UnusedSets(model.elemSets, model.elems, model.nativeElems);
    for (int id : nodeSets)
        model.DeleteNodeSet(id);
    for (int id : elemSets)
        model.DeleteElemSet(id);
}

// ---------------------------------------------------------------------------
// Handlers of this class

void NastranDeckTranslator::IgnoreCard()
{
    // Its continuation lines go with it.
    deck->Top().SkipCard();
}

void NastranDeckTranslator::OnEndData()
{
    String name;
    if (deck->Top().CardName(name) == "ENDDATA")
        inBulkData = false;
    passThroughKey = "ENDDATA";
}

void NastranDeckTranslator::KeepCardAsText()
{
    if (passThroughKey.IsEmpty())
        passThroughKey = inBulkData ? "BULKDATA" : "NAS_TITLE";
    keepPassThrough = true;
}

void NastranDeckTranslator::PreScanNothing() {}

void NastranDeckTranslator::PreScanSubcase()
{
    hasSubcase = true;
}

void NastranDeckTranslator::PreScanBegin()
{
    // The bulk data of a superelement is a model part of its own, with its
    // own grids and ids: rather no model than a part of one.
    if (String(preScanFiles.Top().Line()).Upper().Find(String("SUPER")) > 0)
        CardError(preScanFiles, "superelement bulk data (BEGIN SUPER) is not read");
    hasBeginBulk = true;
    preScanFiles.SwitchToBulk();
}

// A grid, solid or coordinate card met before any BEGIN is bulk data: the
// pre-scan reads it, and what follows it, with the bulk rules.
void NastranDeckTranslator::SwitchPreScanToBulk()
{
    if (preScanFiles.TopIsBulk())
        return;
    preScanFiles.SwitchToBulkKeepingLine();
    preScanFiles.Top().ReadCard();
}

void NastranDeckTranslator::PreScanEndData()
{
    preScanPastEndData = true;
}

void NastranDeckTranslator::PreScanGrid()
{
    if (preScanPastEndData) {
        preScanFiles.Top().SkipCard();
        return;
    }
    SwitchPreScanToBulk();
    inBulkData = true;
    ReadGridCard(preScanFiles);
    inBulkData = false;
}

void NastranDeckTranslator::PreScanSolid()
{
    if (preScanPastEndData) {
        preScanFiles.Top().SkipCard();
        return;
    }
    SwitchPreScanToBulk();
    inBulkData = true;
    ReadSolidElementCard(preScanFiles);
    inBulkData = false;
}

void NastranDeckTranslator::PreScanCoord()
{
    if (preScanPastEndData) {
        preScanFiles.Top().SkipCard();
        return;
    }
    SwitchPreScanToBulk();
    // Every system must exist before the grids given in it are read.
    inBulkData = true;
    ReadCoordCard(preScanFiles);
    inBulkData = false;
}

void NastranDeckTranslator::PreScanScalarPoints()
{
    if (preScanPastEndData) {
        preScanFiles.Top().SkipCard();
        return;
    }
    SwitchPreScanToBulk();
    // A scalar or extra point holds a grid id: the highest one bounds the
    // ids that new nodes may take, which must never make a grid of one. The
    // card itself stays in the deck as read.
    const List<String> fields = preScanFiles.Top().Fields(-1);
    for (const String& field : fields)
        RaiseScalarPointBound(field);
}

void NastranDeckTranslator::PreScanScalarElement()
{
    if (preScanPastEndData) {
        preScanFiles.Top().SkipCard();
        return;
    }
    SwitchPreScanToBulk();
    // A spring, damper or mass names scalar points without an SPOINT card: a
    // grid field with component 0 or blank (forms 1 and 2: G1 and G2 after
    // the element and its property or value) or both point fields (forms 3
    // and 4: S1 and S2). Every id these fields hold bounds the new node ids:
    // a grid's lies below the highest grid anyway.
    String name;
    preScanFiles.Top().BaseCardName(name);
    const bool pointsOnly = name.Length() == 6 && (name.CStr()[5] == '3' || name.CStr()[5] == '4');
    const List<String> fields = preScanFiles.Top().AlignedFields(-1);
    const int places[] = {2, pointsOnly ? 3 : 4};
    for (const int at : places)
        if (at < fields.Count())
            RaiseScalarPointBound(fields[at]);
}

void NastranDeckTranslator::RaiseScalarPointBound(const String& field)
{
    int id = 0;
    if (!ParseNastranInt(field.CStr(), id) || id <= 0)
        return;
    const int highest = model.attrs.Has(ScalarPointIdsAttr) ? model.attrs.GetInt(ScalarPointIdsAttr) : 0;
    if (id <= highest)
        return;
    model.attrs.SetInt(ScalarPointIdsAttr, id);
    model.lastNodeId = std::max(model.lastNodeId, id);
}

int HighestNodeIdTaken(const FemModel& model)
{
    model.UpdateIdRanges();
    const int points = model.attrs.Has(ScalarPointIdsAttr) ? model.attrs.GetInt(ScalarPointIdsAttr) : 0;
    return std::max(model.maxNodeIdInUse, points);
}

void NastranDeckTranslator::PreScanSkip()
{
    preScanFiles.Top().SkipCard();
}

void NastranDeckTranslator::PreScanRload()
{
    hasRload = true;
    const List<String>& fields = preScanFiles.Top().Fields(-1);
    if (fields.Count() >= 2)
        rloadIds.Set(IntField(preScanFiles, fields, 0, 0), 0);
}

void NastranDeckTranslator::PreScanEigr()
{
    const List<String>& fields = preScanFiles.Top().Fields(-1);
    if (fields.Count() >= 2)
        eigrIds.Set(IntField(preScanFiles, fields, 0, 0), 0);
}

// ---------------------------------------------------------------------------
// Entry points

namespace {

template <class... Args>
bool Translate(FemModel& model, const String& fileName, int mode, Args&&... args)
{
    NastranFileStack deck;
    deck.Open(fileName);
    NastranDeckTranslator translator(model, deck, std::forward<Args>(args)...);
    translator.PreScan(fileName);
    translator.ReadCards(mode);
    return true;
}

} // namespace

bool TranslateNastranDeck(FemModel& model, const String& fileName, int passMode, int checkOption)
{
    return Translate(model, fileName, passMode, checkOption);
}

bool TranslateNastranLoadStepDeck(FemModel& model, const String& fileName)
{
    return Translate(model, fileName, LoadStepMode, true);
}

bool ReadNastranMesh(FemModel& model, const String& fileName)
{
    return Translate(model, fileName, MeshOnlyMode, false);
}

} // namespace ZTools
