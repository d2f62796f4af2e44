/*
 * Drives the reading of an ANSYS deck by looking up the first field of each line in a table of
 * handlers. The constructor fills the tables, and the two factory functions then swap the main one
 * for a smaller set of keywords. MainPass runs the handlers, which act on shared members such as
 * stage, category, lastComment and passLineThrough. Lines without a handler, or whose handler asks
 * for it, go to PassThrough, and blocks that the deck writer marks with comments are skipped and
 * noted as model attributes.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

namespace ZTools {

namespace {

// The comment that opens the crack-face contact block the deck writer makes.
const char* const kCrackFaceContactStart = "/COM, CRACK FACE CONTACT PAIR CREATION - START";
// The comment that opens the J-integral macro the deck writer makes.
const char* const kJintMacroStart = "/COM, macro for computing J integral";

// The keyword tables a keyword is entered in.
enum Variant : int { Full = 1, LoadStep = 2, MeshOnly = 4 };

// Lookup is by the whole upper-case keyword, so a short form such as DDEL needs a row beside
// DDELE. A keyword left out of a variant is not an error there: its lines go to PassThrough.
struct KeywordEntry {
    const char* keyword;
    KeywordHandler handler;
    int variants;
};

// The main-pass keywords with their handlers, in the order they are entered.
const KeywordEntry kMainKeywords[] = {
    {"ET", OnElementType, Full | LoadStep | MeshOnly},
    {"ETBLOCK", OnElementTypeBlock, Full | LoadStep | MeshOnly},
    {"TYPE", OnType, Full},
    {"LOCAL", OnLocal, Full | LoadStep},
    {"NBLOCK", OnNblock, Full | LoadStep | MeshOnly},
    {"EBLOCK", OnElementBlock, Full | LoadStep | MeshOnly},
    {"CMSEL", OnComponentSelect, Full},
    {"NSEL", OnNodeSelect, Full | LoadStep},
    {"ALLSEL", OnSelectAll, Full | LoadStep},
    {"ALLS", OnSelectAll, Full | LoadStep},
    {"ESEL", OnElementSelect, Full | LoadStep},
    {"ESLN", OnElementSelect, Full | LoadStep},
    {"ESLA", OnElementSelect, Full | LoadStep},
    {"ESLL", OnElementSelect, Full | LoadStep},
    {"ESLV", OnElementSelect, Full | LoadStep},
    {"NSLE", OnNodesOfElements, Full | LoadStep},
    {"NSLA", OnUnfollowedNodeSelect, Full | LoadStep},
    {"NSLK", OnUnfollowedNodeSelect, Full | LoadStep},
    {"NSLL", OnUnfollowedNodeSelect, Full | LoadStep},
    {"NSLV", OnUnfollowedNodeSelect, Full | LoadStep},
    {"CSYS", OnCoordinateSystem, Full | LoadStep},
    {"FCUM", OnForceAccumulation, Full | LoadStep},
    {"DCUM", OnLoadAccumulation, Full | LoadStep},
    {"SFCUM", OnLoadAccumulation, Full | LoadStep},
    {"BFCUM", OnLoadAccumulation, Full | LoadStep},
    {"*IF", OnIf, Full},
    {"DDEL", OnDispDelete, Full},
    {"DDELE", OnDispDelete, Full},
    {"SFEDEL", OnSfeDelete, Full},
    {"SFEDELE", OnSfeDelete, Full},
    {"FDEL", OnForceDelete, Full},
    {"FDELE", OnForceDelete, Full},
    {"BFDEL", OnBodyForceDelete, Full},
    {"BFDELE", OnBodyForceDelete, Full},
    {"BFEDELE", OnBodyForceDelete, Full},
    {"EXTOPT", OnIgnored, Full},
    {"CINT", OnIgnored, Full},
    {"FINISH", OnFinish, Full},
    {"FINI", OnFinish, Full},
    {"D", OnDisplacements, Full | LoadStep},
    {"DBLOCK", OnDisplacements, Full | LoadStep},
    {"F", OnForces, Full | LoadStep},
    {"FBLOCK", OnForces, Full | LoadStep},
    {"BFBLOCK", OnBodyForceBlock, Full | LoadStep},
    {"BFEBLOCK", OnElementBodyForceBlock, Full},
    {"BF", OnBodyForce, Full | LoadStep},
    {"BFE", OnElementBodyForce, Full | LoadStep},
    {"BFUNIF", OnUniformTemperature, Full | LoadStep},
    {"SFE", OnSfe, Full | LoadStep},
    {"SFEBLOCK", OnSfe, Full | LoadStep},
    {"MPTEMP", OnMptemp, Full | LoadStep},
    {"MPDATA", OnMpdata, Full | LoadStep},
    {"MP", OnMp, Full | LoadStep},
    {":NEUTRAL", OnNeutral, Full},
    {"/AUX15", OnAux15, Full},
    {"/COM", OnComment, Full | MeshOnly},
    {"/NOLIST", OnNolist, Full},
    {"*SET", OnSetParameter, Full},
    {"*DIM", OnTableDim, Full},
    {"KEYOP", OnKeyop, Full},
    {"_LSNUM", OnLsnum, Full | LoadStep},
    {"_LSNUM=", OnLsnum, Full | LoadStep},
    {"LSWRITE", OnLswrite, Full | LoadStep},
    {"CMBLOCK", OnComponentBlock, Full | LoadStep | MeshOnly},
    {"CM", OnComponent, Full},
    {"LSCLEAR", OnLsclear, Full},
    {"NLDIAG", OnNldiag, Full},
    {"ANTYPE", OnAntype, Full | LoadStep},
    {"NSUBST", OnNsubst, Full},
    {"NSUBS", OnNsubst, Full},
    {"LSSOLVE", OnLssolve, Full},
    {"CDWRITE", OnCdwrite, Full},
    {"ACEL", OnInertia, Full | LoadStep},
    {"OMEGA", OnInertia, Full | LoadStep},
    {"DOMEGA", OnInertia, Full | LoadStep},
    {"CGLOC", OnInertia, Full | LoadStep},
    {"CGOMEGA", OnInertia, Full | LoadStep},
    {"DCGOMG", OnInertia, Full | LoadStep},
    {"CMOM", OnInertia, Full | LoadStep},
    {"CMOMEGA", OnInertia, Full | LoadStep},
    {"CMDO", OnInertia, Full | LoadStep},
    {"CMDOMEGA", OnInertia, Full | LoadStep},
    {"CMRO", OnInertia, Full | LoadStep},
    {"CP", OnCoupling, Full},
    {"CE", OnConstraintEquation, Full},
    {"CERIG", OnConstraintEquation, Full},
    {"CECMOD", OnConstraintEquation, Full},
    {"SECTYPE", OnSection, Full | LoadStep},
    {"SECDATA", OnSection, Full | LoadStep},
    {"SECMODIF", OnSection, Full | LoadStep},
    {"/PREP7", OnPrep7, Full | LoadStep},
    {"/POST1", OnPost1, Full},
    {"/SOLU", OnSolu, Full | LoadStep},
    {"/SOLUTION", OnSolu, Full | LoadStep},
    {"SOLVE", OnSolve, Full},
    {"SOLV", OnSolve, Full},
    {"SLOAD", OnSload, Full | LoadStep},
    {"SFGRAD", OnSfgrad, Full},
    {"/TITLE", OnTitle, Full},
    {"N", OnNodeLine, Full | LoadStep | MeshOnly},
    {"EN", OnElementLine, Full | LoadStep | MeshOnly},
    {"SE", OnSe, Full | LoadStep},
    {"TB", OnMaterialTable, Full | LoadStep},
    {"SFCONTROL", OnSfcontrol, Full},
    {"TREF", OnTref, Full | LoadStep},
    {"TIME", OnTime, Full | LoadStep},
};

// There is no variant here: the constructor enters these rows for every translator, whichever main
// table it ends up with.
struct PrescanEntry {
    const char* keyword;
    KeywordHandler handler;
};

const PrescanEntry kPrescanKeywords[] = {
    {":CDWRITE", PrescanCdwrite}, {"ANTYPE", PrescanAntype},
    {"*DIM", PrescanTableDim},    {"DELTIM", PrescanDeltim},
    {"TIME", PrescanTime},        {"BF", PrescanBodyForce},
    {"BFBLOCK", PrescanBodyForceBlock}, {"SFE", PrescanSurfaceLoad},
    {"SFEBLOCK", PrescanSurfaceLoadBlock}, {"F", PrescanForces},
    {"FBLOCK", PrescanForces},    {"D", PrescanDisplacements},
    {"DBLOCK", PrescanDisplacements}, {"ACEL", PrescanInertia},
    {"OMEGA", PrescanInertia},    {"DOMEGA", PrescanInertia},
    {"CGLOC", PrescanInertia},    {"CGOMEGA", PrescanInertia},
    {"DCGOMG", PrescanInertia},
};

// Labels of one property share a bit and differ in component: EX, EY and EZ are bit 1 with
// components 0, 1 and 2. The bits are distinct powers of two, so a set of them fits in one int.
struct PropertyCode {
    const char* label;
    int bit;
    int component;
};

// PRXY and NUXY have bits of their own, 2 and 256, so the major and minor Poisson's ratios stay
// apart.
const PropertyCode kPropertyCodes[] = {
    {"EX", 1, 0},   {"EY", 1, 1},   {"EZ", 1, 2},   {"PRXY", 2, 0},   {"PRYZ", 2, 1},   {"PRXZ", 2, 2},
    {"NUXY", 256, 0}, {"NUYZ", 256, 1}, {"NUXZ", 256, 2}, {"GXY", 4, 0}, {"GYZ", 4, 1}, {"GXZ", 4, 2},
    {"ALPX", 8, 0}, {"ALPY", 8, 1}, {"ALPZ", 8, 2}, {"DENS", 128, 0},
};

// ANSYS element numbers by what they become.
const int kSolidNumbers[] = {5,  45,  46,  62,  64,  65,  69,  70,  87,  90,  92,  95,  96,  97,
                             98, 117, 122, 123, 127, 128, 147, 148, 164, 185, 186, 187, 190, 200};
const int kContactNumbers[] = {170, 173, 174, 175, 177};
const int kSurfaceNumbers[] = {153, 154};

// Node layouts: for each node of the FE-model element, in the model's order,
// the 1-based position in the ANSYS element's node list.
struct Layout {
    int code;
    // In the row of code 4, which begins 4, 1, 8, the model's first node is the fourth of the
    // ANSYS list, its second the first and its third the eighth.
    List<int> positions;
};

// The index is the row from 0 to LayoutCount - 1 and is not checked; it is not the code, which is
// one higher. Rows may leave positions out: code 3 passes over 4 and 8, where a brick collapsed to
// a prism repeats a node.
const Layout& LayoutRow(int index)
{
    static const Layout kLayouts[] = {
        {1, {1, 2, 5, 3}},
        {2, {4, 3, 2, 1, 5}},
        {3, {1, 3, 2, 5, 7, 6}},
        {4, {4, 1, 8, 5, 3, 2, 7, 6}},
        {5, {1, 2, 4, 3, 5, 9, 8, 10, 6, 7}},
        {6, {1, 2, 5, 3, 9, 18, 17, 19, 10, 12}},
        {7, {4, 3, 2, 1, 5, 11, 10, 9, 12, 20, 19, 18, 17}},
        {8, {1, 3, 2, 5, 7, 6, 12, 10, 9, 16, 14, 13, 17, 19, 18}},
        {9, {4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13}},
    };
    return kLayouts[index];
}

// Has to match the number of rows in LayoutRow, because the constructor counts up to it: too small
// loses layouts, too large reads past the table.
constexpr int LayoutCount = 9;

} // namespace

// elementsReadBefore is settled here, before a line is read, so it tells of elements the model
// already had and not of those this translator adds.
AnsysDeckTranslator::AnsysDeckTranslator(FemModel& model, AnsysFileStack& input, int meshCheckFlags,
                                         bool hasExtraLoadStepFiles)
    : model(&model), input(&input), meshCheckFlags(meshCheckFlags), hasExtraLoadStepFiles(hasExtraLoadStepFiles),
      elementsReadBefore(model.elems.Count() > 0 || model.nativeElemNodes.Count() > 0)
{
    for (int number : kSurfaceNumbers)
        surfaceElementNumbers.Add(number);
    for (int number : kContactNumbers)
        contactElementNumbers.Add(number);
    for (int number : kSolidNumbers)
        solidElementNumbers.Add(number);
    for (int row = 0; row < LayoutCount; ++row)
        ansysNodeOrder.Set(LayoutRow(row).code, LayoutRow(row).positions);
    for (const PrescanEntry& entry : kPrescanKeywords)
        prescanHandlers.Set(String(entry.keyword), entry.handler);
    // The full table is the default; MakeLoadStepTranslator and MakeMeshOnlyTranslator replace it
    // after construction.
    EnterMainHandlers(Full);
    // The three global systems of ANSYS.
    coordinateSystemKinds.Set(0, 0);
    // For the global systems the number and the kind agree: 1 is cylindrical and 2 spherical, the
    // same codes that WriteLocalSystems puts in a LOCAL line.
    coordinateSystemKinds.Set(1, 1);
    coordinateSystemKinds.Set(2, 2);
    for (const PropertyCode& code : kPropertyCodes)
        materialPropertyCodes.Set(String(code.label), Pair<int, int>{code.bit, code.component});
}

AnsysDeckTranslator::~AnsysDeckTranslator() = default;

// Each turn of the loop deals with the line on top of the input and then advances once. A handler
// that reads further lines must therefore end with PushBack, as OnCoupling does, or the line after
// its data is lost.
void AnsysDeckTranslator::MainPass(int passMode)
{
    mode = passMode;
    if (mode == 5 || mode == 6) {
        // An extra load-step file holds nothing but solution data.
        category = "BCDATA";
        stage = 2;
    }
    while (!input->Empty()) {
        // A line without fields gets no handler and is passed through like one with an unknown
        // keyword.
        const KeywordHandler* handler =
            input->FieldCount() > 0 ? mainHandlers.Find(input->Field(0).Upper()) : nullptr;
        if (!handler) {
            PassThrough();
        } else if (lastComment == kCrackFaceContactStart) {
            // The skip starts at the first line with a known keyword after lastComment has taken
            // the opening text, and that line's own handler is not run.
            SkipCrackFaceContactBlock();
        } else if (lastComment == kJintMacroStart) {
            SkipJintMacro();
        } else {
            // A table stays open across successive *SET lines; the next line that runs another
            // handler closes it.
            if (input->Field(0).Upper() != "*SET")
                openTable = String();
            // Cleared before each call, so a request made by an earlier handler does not also send
            // this line to the text.
            passLineThrough = false;
            (*handler)(*this);
            if (passLineThrough)
                PassThrough();
        }
        // Stage 3 ends the reading before the advance, so the current line stays on top of the
        // input. FinishRead runs in this case too.
        if (stage == 3)
            break;
        input->Advance();
    }
    FinishRead(mode);
}

// Drops lines up to and including the end marker. If the marker does not come, the rest of the
// input is dropped.
void AnsysDeckTranslator::SkipMarkedBlock(const char* endMarker)
{
    for (;;) {
        // The line is compared before Advance replaces it, and it must equal the marker in full,
        // blanks included.
        const bool atEnd = String(input->Line()) == endMarker;
        input->Advance();
        if (input->Empty() || atEnd)
            break;
    }
    // The loop has moved one line past the marker; stepping back lets MainPass's Advance land on
    // that line. Clearing lastComment afterwards keeps the next line from being taken for the
    // start of the same block.
    input->PushBack();
    lastComment = String();
}

void AnsysDeckTranslator::SkipJintMacro()
{
    if (lastComment != kJintMacroStart)
        return;
    SkipMarkedBlock("/COM, end Jint macro");
    // The commands themselves are gone, so the attribute is what remains to tell that the deck had
    // them. A value set earlier is kept.
    if (!model->attrs.Has("contour_integral"))
        model->attrs.SetString("contour_integral", "yes");
}

void AnsysDeckTranslator::SkipCrackFaceContactBlock()
{
    if (lastComment != kCrackFaceContactStart)
        return;
    SkipMarkedBlock("/COM, CRACK FACE CONTACT PAIR CREATION - END");
    // As with the J-integral macro, the attribute stands in for the skipped lines and does not
    // replace a value already there.
    if (!model->attrs.Has("crack_face_contact"))
        model->attrs.SetString("crack_face_contact", "contact");
}

// Starts from an empty table, so a call replaces the earlier variant and does not add to it.
void AnsysDeckTranslator::EnterMainHandlers(int variant)
{
    mainHandlers.Clear();
    for (const KeywordEntry& entry : kMainKeywords) {
        // One common bit is enough: NBLOCK has 1 + 2 + 4 = 7, and 7 & 4 is not 0, so it is entered
        // for MeshOnly; TYPE has 1, and 1 & 2 is 0, so LoadStep does without it.
        if (entry.variants & variant)
            mainHandlers.Set(String(entry.keyword), entry.handler);
    }
}

// CP and CE are not in the load-step table, so in such a file they go to PassThrough and do not
// reach OnCoupling or OnConstraintEquation.
std::unique_ptr<AnsysDeckTranslator> MakeLoadStepTranslator(FemModel& model, AnsysFileStack& input)
{
    auto translator = std::make_unique<AnsysDeckTranslator>(model, input, 0, false);
    translator->EnterMainHandlers(LoadStep);
    return translator;
}

// Leaves the handlers for element types, nodes, elements, component blocks and comments; loads,
// materials and solution commands are passed through. The table must be swapped before MainPass is
// called.
std::unique_ptr<AnsysDeckTranslator> MakeMeshOnlyTranslator(FemModel& model, AnsysFileStack& input,
                                                            int meshCheckFlags)
{
    auto translator = std::make_unique<AnsysDeckTranslator>(model, input, meshCheckFlags, false);
    translator->EnterMainHandlers(MeshOnly);
    return translator;
}

} // namespace ZTools
