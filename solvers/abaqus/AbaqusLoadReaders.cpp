/*
 * Turns the data lines of the Abaqus load keywords into conditions on the current model. A reader
 * declares and parses its keyword's parameters, gathers the ones to keep as texts, handles OP=NEW
 * without data, and then walks the data lines up to the next keyword, which it pushes back for its
 * caller. Concentrated forces are collected over the whole block before conditions are made; the
 * other loads give a condition as each line is read. Labels with no condition of their own are
 * kept as text blocks of the step. CENT loads are completed later by FinishCentLoads, which needs
 * the elements, sections and materials to be in the model by then.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/FaceCode.h"
#include "base/Logger.h"
#include "femodel/CrackSetNames.h"

#include <cmath>
#include <utility>

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// Component bits of the degrees of freedom 1 to 6.
const std::uint32_t LoadDofBits[6] = {FemModel::BoundCond::X,  FemModel::BoundCond::Y,  FemModel::BoundCond::Z,
                                      FemModel::BoundCond::RX, FemModel::BoundCond::RY, FemModel::BoundCond::RZ};

// Stores the attribute texts that are set.
void SetText(Dict<String, String>& texts, const char* key, const String& value)
{
    // An empty text adds no key, so a parameter without a value leaves no trace on the condition.
    if (!value.IsEmpty())
        texts.Set(key, value);
}

// The six numbers from field `first` on.
List<double> SixFields(AbaqusFileStack& input, int first)
{
    // With first = 3 this reads fields 3 to 8, so a line needs at least nine fields to give all
    // six numbers: a point on the axis and then its direction.
    List<double> values;
    for (int f = first; f < first + 6; ++f)
        values.Append(LeadingDouble(input.Field(f)));
    return values;
}

// Target of a GRAV line whose first field is empty. ReadDload also compares against this name, so
// that such a load stays on this set and is not moved to set 0.
const char* const GravitySet = "_Whole_Model_Gravity_Elset";

} // namespace

// ---------------------------------------------------------------------------
// Shared by the load keywords

// Advances past the keyword line. An OP=NEW keyword without data lines only
// clears the step's earlier loads of its kind: kept as a one-line step block
// (the next keyword pushed back), and true is returned.
bool AbaqusDeckTranslator::StoreOpNewBlock(const String& op, const char* keyword)
{
    // Leaves the keyword line, so a caller that needs its text must have copied it before.
    input->Advance();
    // The comparison is exact, so callers pass OP in upper case. When false is returned, the input
    // stands on the first line after the keyword, ready for the data loop: "*Cload, op=NEW"
    // followed by "5, 1, 10." goes on to the loop, while the same line followed by "*Step" becomes
    // a block.
    if (op != "NEW" || !(input->AtEnd() || IsKeywordLine(input->Line())))
        return false;
    // The counter keeps block names apart: with nameCounter at 7 the block is "abaqus_*Cload_7".
    // It is shared with the text blocks of *DLOAD and *DSLOAD, so it has to be raised after each
    // block stored.
    StoreStepBlock(String::FormatUnbounded("abaqus_*%s_%d", keyword, nameCounter),
                   List<String>({String::FormatUnbounded("*%s, Op=new", keyword)}));
    ++nameCounter;
    input->PushBack();
    return true;
}

// The texts of the parameters a load keyword keeps on its conditions: the
// flags as "yes", OP and the upper-case ones upper-cased, the others as written.
Dict<String, String> AbaqusDeckTranslator::LoadTexts(const char* const* flags, const char* const* upper,
                                                     const char* const* written)
{
    // The three lists end with a null pointer, which is what stops the loops; a list without it
    // would be read past its end. An empty list therefore still holds one nullptr.
    Dict<String, String> texts;
    for (; *flags; ++flags) {
        if (params.Has(*flags))
            texts.Set(*flags, "yes");
    }
    // Unlike a flag, which only has to be present, these need a value: SetText leaves out a
    // parameter that was given with none.
    for (; *upper; ++upper)
        SetText(texts, *upper, params.Value(*upper).Upper());
    for (; *written; ++written)
        SetText(texts, *written, params.Value(*written));
    return texts;
}

// ---------------------------------------------------------------------------
// *CLOAD

void AbaqusDeckTranslator::ReadCload()
{
    // Names, normalise flags and the count given to Declare belong together by position, so a new
    // parameter has to be added to both arrays and to the count.
    static const char* const names[] = {"OP", "FOLLOWER", "AMPLITUDE", "REAL", "IMAGINARY", "LOAD CASE"};
    static const bool normalise[] = {true, true, false, true, true, true};
    params.Declare(names, normalise, 6);
    params.Parse(*input, true);
    WarnIgnoredParameters("*CLOAD");
    // FOLLOWER is a mere flag here, whereas *DLOAD and *DSLOAD keep its value as a text. The
    // writer relies on this difference when it builds the keyword lines.
    static const char* const flags[] = {"FOLLOWER", "REAL", "IMAGINARY", nullptr};
    static const char* const upper[] = {"OP", nullptr};
    static const char* const written[] = {"AMPLITUDE", "LOAD CASE", nullptr};
    const Dict<String, String> texts = LoadTexts(flags, upper, written);
    // OP is upper-cased here because StoreOpNewBlock looks for "NEW" in capitals only. The texts
    // are gathered before this call and later shared by the conditions of the block.
    if (StoreOpNewBlock(params.Value("OP").Upper(), "Cload"))
        return;
    if (stepIndex == 0)
        Logger::Instance().Warning("%s", Translated("*CLOAD not part of any *STEP"));
    // The crack node sets are merged once, at the first *CLOAD that comes this far, so they must
    // be filled by then. Later blocks use the same collection.
    if (!crackNodesMade) {
        crackNodesMade = true;
        for (const char* name : {Fem::AllMainSideNodesName, Fem::AllMateSideNodesName, Fem::AllFrontNodesName}) {
            if (const int* id = currentModel->nodeSetIds.Find(name))
                currentModel->nodeSets.Get(*id).MergeInto(crackNodes, false);
        }
    }

    // One table per degree of freedom, index 0 for degree 1. Conditions are made only after the
    // last data line, so the single nodes of a block give at most one condition per direction, not
    // one per line.
    DofTable tables[6];
    ConditionNodes named("*CLOAD", *currentModel);
    bool nonzeroSeen = false;
    for (; AtDataLine(); input->Advance()) {
        int key = -1;
        bool isNode = true;
        // On success key is a node number if isNode is true and a node set id otherwise; the two
        // number ranges overlap, so key means nothing without the flag.
        if (!NodeTarget("*CLOAD node set %s not defined; check case/spelling", key, isNode))
            continue;
        // A load on a single crack node is dropped without a message; a set that holds one is
        // reported below.
        if (isNode && (key < 1 || crackNodes.Contains(key)))
            continue;
        // A set is taken or left as a whole: a single crack node among its members is enough, and
        // none of them gets the load of this line.
        if (!isNode) {
            const FemModel::Set& set = currentModel->nodeSets.Get(key);
            List<int> members;
            set.GetData(members, true);
            bool onCrack = false;
            for (int m = 0; m < members.Count() && !onCrack; ++m)
                onCrack = crackNodes.Contains(members[m]);
            if (onCrack) {
                Logger::Instance().Warning(Translated("*CLOAD on node set %s skipped: the set holds crack nodes"),
                                           set.name.CStr());
                continue;
            }
        }
        // The fields are target, degree of freedom and magnitude. A missing magnitude counts as 0,
        // and the zero is still entered in the table, because a zero force can end the load of an
        // earlier step.
        const int dof = LeadingInt(input->Field(1));
        const double magnitude = input->FieldCount() > 2 ? LeadingDouble(input->Field(2)) : 0.0;
        // Marks the load step at the first magnitude that is not zero; a block of zeros leaves the
        // step without the attribute.
        if (!nonzeroSeen && magnitude != 0.0) {
            nonzeroSeen = true;
            CurrentLoadStep().attrs.Ensure().SetString("has_nonzero_force", "yes");
        }
        // Only 1 to 6 have a component bit and a table; any other number would index past both
        // arrays.
        if (dof < 1 || dof > 6)
            continue;
        tables[dof - 1].Sum(key, isNode, magnitude);
        if (isNode)
            named.Note(key, *input);
    }
    // The loop stopped on the next keyword line, which the caller still has to see, so it is
    // handed back.
    input->PushBack();
    KeepConditionNodes(std::move(named));

    // Conditions are made by direction from 1 to 6, within a direction first the one for single
    // nodes and then those for sets, in the order of setOrder.
    const String stem = mode == 4 ? "global_force_" : "force_";
    for (int dof = 0; dof < 6; ++dof) {
        const DofTable& table = tables[dof];
        if (table.nodes.Count() > 0) {
            currentModel->AllNodesSet();
            // The next set id is only a starting point for the name: if it is 12 and "force_12" is
            // already taken, the set becomes "force_13". Without the search the new load could
            // land in an existing set.
            int number = currentModel->NextNodeSetId();
            while (currentModel->nodeSetIds.Contains(stem + String(number)))
                ++number;
            bool allEqual = false;
            double first = 0.0;
            const int setId = MakeLoadNodeSet(table.nodes, stem + String(number), allEqual, first);
            AddNodalForce(static_cast<int>(LoadDofBits[dof]), setId, table.nodes, texts);
        }
        // Set loads stay on the deck's own set and are not merged with the single nodes.
        for (int i = 0; i < table.setOrder.Count(); ++i) {
            const int setId = table.setOrder[i];
            Dict<int, double> values;
            const double magnitude = table.sets.Get(setId);
            List<int> members;
            currentModel->nodeSets.Get(setId).GetData(members, true);
            // The magnitude goes to each member in full and is not shared out: 10 on a set of four
            // nodes makes 40 in all.
            for (int m = 0; m < members.Count(); ++m)
                values.Set(members[m], magnitude);
            AddNodalForce(static_cast<int>(LoadDofBits[dof]), setId, values, texts);
        }
    }
}

// ---------------------------------------------------------------------------
// *DLOAD

void AbaqusDeckTranslator::ReadDload()
{
    // Copied before the parameters are parsed, because a line with an unsupported label is later
    // stored together with its keyword line, when the input has long moved on.
    const String keywordLine = input->Line();
    static const char* const names[] = {"OP", "AMPLITUDE", "ORIENTATION", "FOLLOWER", "REAL", "IMAGINARY", "LOAD CASE"};
    static const bool normalise[] = {true, false, false, true, true, true, true};
    params.Declare(names, normalise, 7);
    params.Parse(*input, true);
    WarnIgnoredParameters("*DLOAD");
    static const char* const flags[] = {"ORIENTATION", "REAL", "IMAGINARY", nullptr};
    static const char* const upper[] = {"OP", "FOLLOWER", nullptr};
    static const char* const written[] = {"AMPLITUDE", "LOAD CASE", nullptr};
    const Dict<String, String> texts = LoadTexts(flags, upper, written);
    if (StoreOpNewBlock(params.Value("OP").Upper(), "Dload"))
        return;
    if (stepIndex == 0)
        Logger::Instance().Warning("%s", Translated("*DLOAD not part of any *STEP"));

    for (; AtDataLine(); input->Advance()) {
        const String first = input->Field(0);
        const String label = input->FieldCount() > 1 ? input->Field(1).Upper() : String();
        int elemId = 0;
        String setName;
        // The first field is tried in a fixed order: a plain element number, an empty field on a
        // GRAV line, an element of an instance, and last a set name. From here on either elemId is
        // above 0 or setName holds the target.
        if (StartsWithDigit(first)) {
            elemId = WrittenElemId(LeadingInt(first));
        } else if (first.IsEmpty() && label.StartsWith("GRAV")) {
            // The set is made if it is missing, but gets no members here.
            setName = GravitySet;
            if (!currentModel->elemSetIds.Contains(setName))
                currentModel->ElemSet(setName);
        } else if ((elemId = InstanceElemId(first)) < 0) {
            // The negative result only says that the field names no instance element; it is reset
            // so that the tests on elemId below see a set load.
            elemId = 0;
            setName = FlatName(first);
            ResolveElemSet(setName, false);
            if (!currentModel->elemSetIds.Contains(setName)) {
                Logger::Instance().Warning(Translated("*DLOAD elem set %s not defined; check case/spelling"),
                                           setName.CStr());
                setName = "";
            }
        }

        // The label's kind, face number, magnitude and vector data.
        int type = 0;
        // Defaults for what a label does not give: a gravity load has no axis, a rotation load no
        // direction, and axisKey stays null unless six axis values were read.
        int face = 0;
        double magnitude = 0.0;
        Trivex direction;
        List<double> axis;
        const char* axisKey = nullptr;
        bool shear = false;
        bool cent = false;
        if (label.StartsWith("P")) {
            // The number after the letter is the face: "P3" gives face 3.
            type = 10;
            face = LeadingInt(label.CStr() + 1);
            magnitude = LeadingDouble(input->Field(2));
        } else if (label.StartsWith("TRSHR") || label.StartsWith("TRVEC")) {
            // Both labels are five letters long, so one offset finds the face number of either:
            // "TRVEC2" gives face 2.
            type = 13;
            shear = label.StartsWith("TRSHR");
            face = LeadingInt(label.CStr() + 5);
            magnitude = LeadingDouble(input->Field(2));
            direction = FieldPoint(*input, 3);
        } else if (label.StartsWith("CENT")) {
            // CENTRIF begins with CENT as well, so this second test tells them apart. CENTRIF
            // gives the square of the angular speed, while the CENT magnitude still contains the
            // density.
            const bool centrif = label.StartsWith("CENTRIF");
            // The axis ends at field 8, so nine fields are needed. A shorter line is reported and
            // passed over, and the lines after it are still read.
            if (input->FieldCount() <= 8) {
                Logger::Instance().Warning("%s", Translated(centrif ? "Not enough data for centrif load"
                                                                    : "Not enough data for cent load"));
                continue;
            }
            type = 24;
            cent = !centrif;
            magnitude = LeadingDouble(input->Field(2));
            axis = SixFields(*input, 3);
            axisKey = "CENT";
        } else if (label.StartsWith("CORIO")) {
            type = 25;
            magnitude = LeadingDouble(input->Field(2));
            axis = SixFields(*input, 3);
            axisKey = "CORIO";
        } else if (label.StartsWith("GRAV")) {
            // The vector stands in fields 3 to 5, which takes six fields.
            if (input->FieldCount() <= 5) {
                Logger::Instance().Warning("%s", Translated("Not enough data for grav load"));
                continue;
            }
            type = 26;
            magnitude = LeadingDouble(input->Field(2));
            direction = FieldPoint(*input, 3);
        } else if (label.StartsWith("ROTA")) {
            if (input->FieldCount() <= 8) {
                Logger::Instance().Warning("%s", Translated("Not enough data for rota load"));
                continue;
            }
            // Gravity and ROTA share type 26. The axis list stored under "ROTA" is what tells them
            // apart, and the writer tests for it.
            type = 26;
            magnitude = LeadingDouble(input->Field(2));
            axis = SixFields(*input, 3);
            axisKey = "ROTA";
        } else {
            // The refusal has to come first, since it throws and nothing may be stored then. Each
            // such line becomes a block of its own, with a copy of the keyword line, so that it
            // stands without its neighbours.
            RefuseTextLoadInPart("*DLOAD");
            StoreStepBlock(String::Format("abaqus_*Dload_%d", nameCounter),
                           List<String>({keywordLine, String(input->Line())}));
            ++nameCounter;
            Logger::Instance().Warning(Translated("*DLOAD type %s passed through as is"),
                                       input->FieldCount() > 1 ? input->Field(1).CStr() : "");
            continue;
        }

        bool native = false;
        // A load on one element gets a set with that one member: element 12 goes to "fes_12",
        // which later loads on the element use again. The writer turns the set back into the
        // element number.
        if (elemId > 0) {
            setName = String("fes_") + String(elemId);
            if (!currentModel->elemSetIds.Contains(setName))
                currentModel->ElemSet(setName).AddMember(elemId);
            // Asked only for single elements; a load on a set is never marked native here.
            native = currentModel->nativeElems.Contains(elemId);
        }
        if (setName.IsEmpty()) {
            Logger::Instance().Warning(Translated("*DLOAD %s not applied"), label.CStr());
            return;
        }
        const int elemSetId = currentModel->elemSetIds.Get(setName);
        List<int> elements;
        currentModel->elemSets.Get(elemSetId).GetData(elements, true);

        FemModel::BoundCond* condition = nullptr;
        String origSetName;
        if (type == 10 || type == 13) {
            // A face set per element set and face label: another face of the
            // same elements is another load.
            const String key = setName + "\n" + String(face);
            // The line feed in the key keeps name and number apart: without it, set "A" with face
            // 12 and set "A1" with face 2 would both be "A12". The label is not part of the key,
            // so P2 and TRVEC2 on one set share their faces.
            const int* made = dloadFaceSets.Find(key);
            int faceSetId = made ? *made : -1;
            if (!made) {
                // The face set takes the element set's name if no face set has it yet, otherwise
                // the label is added: "WALL" first, then "WALL_P3".
                const String faceSetName = currentModel->surfSetIds.Contains(setName) ? setName + "_" + label : setName;
                FemModel::Set& faces = currentModel->AddSurfSet(faceSetName);
                AddElementFaces(faces, elements, face, String::Format("*DLOAD %s", label.CStr()).CStr(), setName);
                faceSetId = faces.id;
                dloadFaceSets.Set(key, faceSetId);
            }
            condition = &currentModel->MakeBcName(type, FemModel::BoundCond::SurfSetTarget, faceSetId);
            // Pressures and tractions are stored with the opposite sign, and the writer turns it
            // back: 5 in the deck is kept as -5. The traction's direction is not turned.
            condition->value = -magnitude;
            condition->direction = direction;
        } else {
            int target = elemSetId;
            // A set with as many members as set 0 is taken to be the whole of it, and the load
            // goes to set 0. The deck's name is kept as "orig_set_name". The gravity set is
            // exempt, since the writer recognises it by name.
            const FemModel::Set* whole = currentModel->elemSets.Find(0);
            if (setName != GravitySet && whole && elemSetId != 0) {
                List<int> all;
                whole->GetData(all, true);
                if (all.Count() == elements.Count()) {
                    target = 0;
                    origSetName = setName;
                }
            }
            condition = &currentModel->MakeBcName(type, FemModel::BoundCond::ElemSetTarget, target);
            if (type == 24) {
                // The magnitude is the square of the angular speed: 100 gives omega 10, and an
                // axis direction of (0, 0, 1) becomes (0, 0, 10). The axis is not brought to unit
                // length first.
                const double omega = std::sqrt(magnitude);
                condition->value = omega;
                condition->direction = Trivex(axis[3], axis[4], axis[5]) * omega;
                // For CENT the value just set is provisional. The raw magnitude and the set's
                // first element are noted so that FinishCentLoads can divide by that element's
                // density; an empty set gives -1, which finds no element.
                if (cent)
                    centLoads.push_back(
                        CentLoad{condition->id, elements.Count() > 0 ? elements[0] : -1, magnitude, currentModel});
            } else {
                condition->value = magnitude;
                condition->direction = direction;
            }
        }
        FemModel::AttrTable& attrs = condition->attrs.Ensure();
        if (!origSetName.IsEmpty())
            attrs.SetString("orig_set_name", origSetName);
        if (shear)
            attrs.SetInt("SHEAR_TRACTION", 2);
        // FinishCentLoads and the writer read the six values back under this same key.
        if (axisKey)
            attrs.SetFloatList(axisKey, axis);
        // Tells the writer that the face number is the deck's own and must not be translated.
        if (native)
            attrs.SetString("NATIVE_ELEM", "yes");
        AttachBoundCond(*condition, texts);
    }
    input->PushBack();
}

// Returns only when the main model is the current one and throws otherwise, so it has to be called
// before anything of the line is stored.
void AbaqusDeckTranslator::RefuseTextLoadInPart(const char* keyword)
{
    if (currentModel == &model)
        return;
    throw Refusal(String::FormatUnbounded(Translated("%s line %s inside a part or an instance: kept as text, it would name "
                                            "the part's own elements or surfaces in the model of its instances"),
                                 keyword, input->Line()));
}

// Replaces the provisional speed of each CENT load by sqrt(magnitude / density): a magnitude of
// 800 with density 8 gives omega 10, where ReadDload had set about 28.3. It looks up the density
// by way of element, section and material, so these must have been read before the call.
void AbaqusDeckTranslator::FinishCentLoads()
{
    for (const CentLoad& load : centLoads) {
        // A part's load reaches the model through its instances' copies.
        if (load.owner != currentModel)
            continue;
        // The condition is looked up by id, and an entry whose condition no longer exists is
        // passed over.
        FemModel::BoundCond* condition = currentModel->boundConds.Find(load.conditionId);
        if (!condition)
            continue;
        // Without an element, section, material or density the load is taken
        // as given per unit density.
        double density = 1.0;
        // Each lookup depends on the one before; the first that fails leaves the rest null, and
        // the density stays 1. The first element's density stands for the whole set.
        const FemModel::Elem* elem = currentModel->elems.Find(load.elemId);
        const FemModel::Section* section = elem ? currentModel->sections.Find(elem->propId) : nullptr;
        FemModel::MatProps* material = section ? currentModel->materials.Find(section->matId) : nullptr;
        if (material && material->Table(FemModel::MatProps::Density, 0)) {
            const double value = material->Value(FemModel::MatProps::Density, 0, 0.0);
            // Only a positive density is used: zero would divide by zero, and a negative one would
            // give the root of a negative number.
            if (value > 0.0)
                density = value;
        }
        const double omega = std::sqrt(load.magnitude / density);
        // ReadDload stored this list with six numbers; the last three are the direction, which is
        // scaled anew because the speed has changed.
        const List<double>& axis = condition->attrs->GetFloatList("CENT");
        condition->value = omega;
        condition->direction = Trivex(axis[3], axis[4], axis[5]) * omega;
    }
    // Entries passed over above are dropped too, so a second call does nothing until new CENT
    // loads are read.
    centLoads.clear();
}

// ---------------------------------------------------------------------------
// *DSLOAD and *DSECURRENT

void AbaqusDeckTranslator::ReadDsload()
{
    // Needed if the rest of the block has to be stored as text, when the input is already past the
    // keyword.
    const String keywordLine = input->Line();
    static const char* const names[] = {"OP",  "AMPLITUDE", "ORIENTATION", "SUBMODEL",
                                        "STEP", "INC",      "FOLLOWER",    "CONSTANT RESULTANT"};
    static const bool normalise[] = {true, false, false, true, true, true, true, true};
    params.Declare(names, normalise, 8);
    params.Parse(*input, true);
    WarnIgnoredParameters("*DSLOAD");
    const String op = params.Value("OP").Upper();
    const bool submodel = params.Has("SUBMODEL");
    const bool hasStep = params.Has("STEP");
    const bool hasInc = params.Has("INC");
    // These numbers mean something only together with hasStep and hasInc, which decide whether
    // they are stored.
    const int step = LeadingInt(params.Value("STEP"));
    const int inc = LeadingInt(params.Value("INC"));
    static const char* const flags[] = {nullptr};
    static const char* const upper[] = {"OP", "FOLLOWER", "CONSTANT RESULTANT", nullptr};
    static const char* const written[] = {"AMPLITUDE", nullptr};
    Dict<String, String> texts = LoadTexts(flags, upper, written);
    // Kept under the key "ORIENT" and with its value, while *DLOAD keeps only a flag under
    // "ORIENTATION".
    SetText(texts, "ORIENT", params.Value("ORIENTATION"));
    if (StoreOpNewBlock(op, "Dsload"))
        return;
    // With SUBMODEL the data lines name a surface and carry no magnitude that is read, so they get
    // a loop of their own that makes conditions of type 22 and leaves before the normal loads.
    if (submodel) {
        for (; AtDataLine(); input->Advance()) {
            if (StartsWithDigit(input->Field(0))) {
                Logger::Instance().Warning("%s", Translated("Only supporting surfaces with DSLOAD,Submodel"));
                input->Advance();
                break;
            }
            String name = FlatName(input->Field(0));
            ResolveSurfaceName(name);
            const int* surfaceId = currentModel->surfaceIds.Find(name);
            if (!surfaceId) {
                Logger::Instance().Warning(Translated("*DSLOAD, Submodel surface %s not defined; check case"),
                                           name.CStr());
                continue;
            }
            FemModel::BoundCond& condition =
                currentModel->MakeBcName(22, FemModel::BoundCond::SurfaceTarget, *surfaceId);
            FemModel::AttrTable& attrs = condition.attrs.Ensure();
            if (params.Has("OP"))
                attrs.SetString("OP", op);
            // Stored only if given, so that the writer can tell a missing STEP from one with a
            // number.
            if (hasStep)
                attrs.SetInt("STEP", step);
            if (hasInc)
                attrs.SetInt("INC", inc);
            AttachBoundCond(condition, Dict<String, String>());
        }
        input->PushBack();
        return;
    }
    if (stepIndex == 0)
        Logger::Instance().Warning("%s", Translated("*DSLOAD not part of any *STEP"));
    for (; AtDataLine(); input->Advance()) {
        String name = FlatName(input->Field(0));
        ResolveSurfaceName(name);
        const int* surfaceId = currentModel->surfaceIds.Find(name);
        if (!surfaceId) {
            Logger::Instance().Warning(Translated("Surface %s used, but does not exist yet"), name.CStr());
            return;
        }
        const String label = input->FieldCount() > 1 ? input->Field(1).Upper() : String();
        // The labels must match exactly: the surface already says which faces are loaded, so a
        // number as in "P3" is not accepted here.
        if (label != "P" && label != "TRVEC" && label != "TRSHR") {
            // The rest of the block is kept as it is.
            RefuseTextLoadInPart("*DSLOAD");
            // The lines before this one have become conditions already; the block takes the
            // keyword line, this line and the rest. The inner loop ends on the next keyword, which
            // the push back after the outer loop returns.
            List<String> lines({keywordLine});
            for (; AtDataLine(); input->Advance())
                lines.Append(String(input->Line()));
            StoreStepBlock(String::Format("abaqus_*Dsload_%d", nameCounter), lines);
            ++nameCounter;
            break;
        }
        const bool traction = label != "P";
        // The same types as for *DLOAD, but aimed at the surface itself, so no face set is made.
        FemModel::BoundCond& condition =
            currentModel->MakeBcName(traction ? 13 : 10, FemModel::BoundCond::SurfaceTarget, *surfaceId);
        // Same reversed sign as in ReadDload; for a traction the vector keeps its direction.
        condition.value = -LeadingDouble(input->Field(2));
        if (traction)
            condition.direction = FieldPoint(*input, 3);
        if (label == "TRSHR")
            condition.attrs.Ensure().SetInt("SHEAR_TRACTION", 2);
        AttachBoundCond(condition, texts);
    }
    input->PushBack();
}

// Makes a condition of type 33 for each line whose surface is known. Only the surface name and the
// magnitude in field 2 are read, and the sign is reversed as for pressures, which
// WriteCurrentDensity undoes.
void AbaqusDeckTranslator::ReadDsecurrent()
{
    static const char* const names[] = {"OP", "AMPLITUDE"};
    static const bool normalise[] = {true, false};
    params.Declare(names, normalise, 2);
    params.Parse(*input, true);
    WarnIgnoredParameters("*DSECURRENT");
    static const char* const flags[] = {nullptr};
    static const char* const upper[] = {"OP", nullptr};
    static const char* const written[] = {"AMPLITUDE", nullptr};
    const Dict<String, String> texts = LoadTexts(flags, upper, written);
    if (StoreOpNewBlock(params.Value("OP").Upper(), "Dsecurrent"))
        return;
    if (stepIndex == 0)
        Logger::Instance().Warning("%s", Translated("*DSECURRENT not part of any *STEP"));
    for (; AtDataLine(); input->Advance()) {
        String name = FlatName(input->Field(0));
        ResolveSurfaceName(name);
        const int* surfaceId = currentModel->surfaceIds.Find(name);
        // An unknown surface costs only its own line; the loop goes on with the next.
        if (!surfaceId)
            continue;
        FemModel::BoundCond& condition = currentModel->MakeBcName(33, FemModel::BoundCond::SurfaceTarget, *surfaceId);
        condition.value = -LeadingDouble(input->Field(2));
        AttachBoundCond(condition, texts);
    }
    input->PushBack();
}

} // namespace ZTools
