/*
 * Reads the step-level keywords of an Abaqus deck and stores them as attributes and model changes
 * of the model's load steps. ReadStep raises stepIndex, and the other readers reach the step it
 * opened through CurrentLoadStep. A reader that collects data lines stops at the first line that
 * is not its own and pushes it back, so that the main pass sees it next. Output requests take one
 * of two ways: ReadOutputRequest stores them directly, while PassOutputRequestThrough passes the
 * block on and records what MakeWholeDeck must later rename to reach the same result.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// The upper-cased first characters of the text (all of it when shorter).
String UpperPrefix(const String& text, int length)
{
    return text.Substring(0, length).Upper();
}

} // namespace

// Adds load steps until stepIndex is a valid index of the current model. ReadStep raises the index
// before it calls this, so index 0 is left for data that stands ahead of the first step.
FemModel::LoadStep& AbaqusDeckTranslator::CurrentLoadStep()
{
    // Steps only stand at the top level; a deck whose steps stand inside a
    // part still gets one load step per step instead of an index past the end.
    while (currentModel->loadSteps.Count() <= stepIndex)
        currentModel->AddLoadStep();
    return currentModel->loadSteps[stepIndex];
}

// ---------------------------------------------------------------------------
// *STEP and its end

void AbaqusDeckTranslator::ReadStep()
{
    // PassOutputRequestThrough checks for this name to tell that it is inside a step; EndStep
    // clears it.
    blockName = "STEPBLOCK";
    static const char* const names[] = {"NAME",   "AMPLITUDE", "PERTURBATION", "INC",
                                        "NLGEOM", "SOLVER",    "CONVERT SDI",  "UNSYMM"};
    static const bool normalise[] = {false, false, true, true, true, true, false, true};
    // The two arrays run in parallel, and the count passed must match the length of both.
    params.Declare(names, normalise, 8);
    params.Parse(*input, true);
    WarnIgnoredParameters("*STEP");
    const String name = params.Value("NAME");
    const bool perturbation = params.Has("PERTURBATION");
    const String nlgeom = params.Value("NLGEOM");

    // The skipped step does not raise stepIndex, so the step after it takes the next index as if
    // this one were not there.
    if (name.Upper() == "EQUILIBRATE") {
        // A step the program's own runs add; it is not carried over.
        for (;;) {
            input->Advance();
            if (input->AtEnd())
                return;
            if (input->FieldCount() == 0)
                continue;
            const String keyword = input->Field(0).Upper();
            if (keyword == "*END STEP" || keyword == "*ENDSTEP")
                break;
        }
        // The end line goes back so that the main pass handles it like the end of any other step.
        input->PushBack();
        return;
    }

    const String stepLine = input->Line();
    ++stepIndex;
    FemModel::LoadStep& step = CurrentLoadStep();
    step.name = name;
    FemModel::AttrTable& attrs = step.attrs.Ensure();
    attrs.SetString("Step", stepLine);
    if (perturbation)
        attrs.SetString("Perturbation", "yes");
    if (!nlgeom.IsEmpty())
        attrs.SetString("Nlgeom", nlgeom);

    input->Advance();
    if (input->AtEnd())
        return;
    if (!IsKeywordLine(input->Line())) {
        // Text between *STEP and the next keyword is the step's free heading, which may run over
        // several lines.
        List<String> subheading;
        while (!input->AtEnd() && !IsKeywordLine(input->Line())) {
            subheading.Append(String(input->Line()));
            input->Advance();
        }
        attrs.SetStringList("StepSubhead", subheading);
        if (input->AtEnd())
            return;
    }

    const String procedure = input->Field(0).Upper();
    // These procedures keep a single data line, the increment data: "*STATIC" followed by "0.1,
    // 1.0" stores "0.1, 1.0" as StepIncrement. If a keyword follows at once there is no such line,
    // and the keyword goes back to the main pass.
    if (procedure == "*STATIC" || procedure == "*DYNAMIC") {
        attrs.SetString("StepSolve", input->Line());
        input->Advance();
        if (!input->AtEnd() && !IsKeywordLine(input->Line()))
            attrs.SetString("StepIncrement", input->Line());
        else
            input->PushBack();
        return;
    }
    const bool frequency = procedure == "*FREQUENCY" || procedure == "*STEADY STATE DYNAMICS";
    const bool modalDynamic = procedure == "*MODAL DYNAMIC";
    // Any other keyword is no procedure known here. It is returned unread, and the step stays
    // without a StepSolve attribute.
    if (!frequency && !modalDynamic && procedure != "*COUPLED TEMPERATURE-DISPLACEMENT" &&
        procedure != "*VISCO" && procedure != "*COUPLED THERMAL-ELECTRICAL") {
        input->PushBack();
        return;
    }
    attrs.SetString("StepSolve", input->Line());
    if (procedure == "*COUPLED TEMPERATURE-DISPLACEMENT")
        attrs.SetString("CoupledSolve", "coupled_temperature_displacement");
    if (frequency || modalDynamic) {
        attrs.SetString(frequency ? "modal_step" : "modal_dynamic", "yes");
        // The step gets its own mark, while the model as a whole is marked once; a value already
        // present is left alone.
        if (!model.attrs.Has("modal_analysis"))
            model.attrs.SetString("modal_analysis", "yes");
    }
    // These procedures may have several data lines, and all of them are kept in order, unlike the
    // single line of a static step.
    List<String> extra;
    for (input->Advance(); !input->AtEnd() && !IsKeywordLine(input->Line()); input->Advance())
        extra.Append(String(input->Line()));
    attrs.SetStringList("StepExtra", extra);
    input->PushBack();
}

void AbaqusDeckTranslator::EndStep()
{
    blockName = "";
}

void AbaqusDeckTranslator::EndLoadCase() {}

void AbaqusDeckTranslator::ReadLoadCase()
{
    // Nothing is read here; the keyword is only reported.
    Logger::Instance().Warning("%s", Translated("*LOAD CASE data not supported; use multiple *STEPs"));
}

void AbaqusDeckTranslator::ReadDistribution()
{
    blockName = "PRESTEP";
    keepBlock = true;
}

// ---------------------------------------------------------------------------
// *MODEL CHANGE

void AbaqusDeckTranslator::ReadModelChange()
{
    static const char* const names[] = {"ACTIVATE", "ADD", "REMOVE", "TYPE"};
    params.DeclareAll(names, 4);
    params.Parse(*input, true);
    WarnIgnoredParameters("*MODEL CHANGE");
    // The options are tested in a fixed order and a later one replaces an earlier one, so REMOVE
    // wins over ADD, and ADD over ACTIVATE. A value given with ADD is kept, as in "ADD=STRAIN
    // FREE".
    FemModel::ModelChange change;
    if (params.Has("ACTIVATE"))
        change.firstOption = "ACTIVATE";
    if (params.Has("ADD"))
        change.firstOption = params.Value("ADD").IsEmpty() ? String("ADD") : String("ADD=") + params.Value("ADD");
    if (params.Has("REMOVE"))
        change.firstOption = "REMOVE";
    if (params.Has("TYPE")) {
        change.secondOption = String("TYPE=") + params.Value("TYPE");
        if (params.Value("TYPE").Upper() == "ELEMENT") {
            Logger::Instance().Warning("%s", Translated("*MODEL CHANGE, TYPE=ELEMENT is not supported"));
            // Its one data line goes with it; a keyword line stays for the main pass.
            input->Advance();
            if (!input->AtEnd() && IsKeywordLine(input->Line()))
                input->PushBack();
            // Returning here drops the change, since it is appended to the step only at the end.
            return;
        }
    }
    if (params.Has("ADD") || params.Has("REMOVE")) {
        for (input->Advance(); AtDataLine();
             input->Advance()) {
            change.firstFields.Append(FlatName(input->Field(0)));
            // An absent second field is stored as an empty string so that both lists stay equally
            // long and an index refers to the same data line in each.
            change.secondFields.Append(input->FieldCount() > 1 ? FlatName(input->Field(1)) : String());
        }
        input->PushBack();
    }
    CurrentLoadStep().modelChanges.Append(change);
}

// ---------------------------------------------------------------------------
// Output requests

String AbaqusDeckTranslator::RequestBlockName(String& second) const
{
    // Joins the kind of request to the keyword: "*Output, field" gives the name "*Output_field"
    // and sets second to "field". Other keywords come back unchanged with second empty. The case
    // of the deck is kept, so callers compare in upper case.
    String name = input->Field(0);
    second = String();
    if (UpperPrefix(name, 7) == "*OUTPUT" && input->FieldCount() > 1) {
        second = input->Field(1);
        name = name + "_" + second;
    }
    return name;
}

void AbaqusDeckTranslator::ReadOutputRequest()
{
    // In this mode the request is read past without storing anything. Just its data lines are
    // skipped, so a following *NODE OUTPUT reaches the main pass as a keyword of its own.
    if (mode == 3) {
        for (input->Advance(); AtDataLine();
             input->Advance()) {
        }
        input->PushBack();
        return;
    }
    String second;
    const String name = RequestBlockName(second);
    const String secondUpper = second.Upper();
    const bool group = secondUpper == "HISTORY" || secondUpper == "FIELD";
    // The whole block is collected before any reason to drop it is tested. A return further down
    // therefore leaves the input behind the block, and none of its lines is taken for something
    // else.
    List<String> lines;
    lines.Append(String(input->Line()));
    for (input->Advance(); !input->AtEnd() && RequestReaderTakes(group); input->Advance())
        lines.Append(String(input->Line()));
    input->PushBack();
    if (stepIndex == 0)
        return;   // requests belong to steps
    FemModel::AttrTable& attrs = CurrentLoadStep().attrs.Ensure();
    const bool field = name.Upper() == "*OUTPUT_FIELD";
    // The attribute set below serves as the mark that this step already has a field request.
    if (field && attrs.Has("*OUTPUT_FIELD")) {
        Logger::Instance().Warning(Translated("Only one *output, %s per load step supported"), second.CStr());
        return;
    }
    if (field)
        attrs.SetInt("*OUTPUT_FIELD", 1);
    // The counter keeps the keys of equal requests apart: with nameCounter at 4, "*OUTPUT, FIELD"
    // is stored as "abaqus_*OUTPUT_FIELD_4". Dropped requests do not use up a number.
    StoreStepBlock(String::FormatUnbounded("abaqus_%s_%d", name.CStr(), nameCounter), lines);
    ++nameCounter;
}

// Returns false, with the input untouched, when the keyword is not of kind 1 or stands inside a
// material; the caller then has to deal with it. Otherwise the block is passed through and the
// result is true, even if it turns out to differ from what the full reader would store.
bool AbaqusDeckTranslator::PassOutputRequestThrough(const String& keyword)
{
    const int* kind = wholeDeckOnly.Find(keyword);
    if (!kind || *kind != 1 || !materialName.IsEmpty())
        return false;
    // The full table's reader drops a request outside a step and a second
    // *OUTPUT, FIELD of one step, and the main pass would keep this block
    // elsewhere than in a step of the model: no block to mend then.
    String second;
    const String name = RequestBlockName(second);
    const bool field = name.Upper() == "*OUTPUT_FIELD";
    bool same = mode != 3 && stepIndex != 0 && blockName == "STEPBLOCK" && currentModel == &model;
    for (const PassedRequest& passed : passedRequests)
        same = same && !(field && passed.field && passed.step == stepIndex);
    const String upper = second.Upper();
    // The two keys differ in how the block is named: for "*Output, field" and counter 4 they are
    // "abaqus_*OUTPUT_4" and "abaqus_*Output_field_4". Both, like the step number, are taken
    // before the block is passed through, while the input still stands on the request line.
    const String passedKey = String::FormatUnbounded("abaqus_%s_%d", input->Field(0).Upper().CStr(), nameCounter);
    const String readKey = String::FormatUnbounded("abaqus_%s_%d", name.CStr(), nameCounter);
    const int step = stepIndex;
    requestGroup = upper == "HISTORY" || upper == "FIELD";
    // The member points to a local variable, so it must be reset on every way out, also when an
    // exception passes through; otherwise it would dangle after the return.
    requestLinesSame = &same;
    try {
        PassThroughBlock();
    } catch (...) {
        requestLinesSame = nullptr;
        throw;
    }
    requestLinesSame = nullptr;
    // Only a block that matches the full reader's is recorded for renaming. Any other clears
    // wholeRead, which marks that this pass did not yield the whole deck.
    if (same)
        passedRequests.Append({step, passedKey, readKey, field});
    else
        wholeRead = false;
    return true;
}

// Decides whether the current line still belongs to the request. Data lines do, and an empty line
// ends the block. A keyword line belongs only to a HISTORY or FIELD request and only if it is one
// of the three below, so *NODE OUTPUT stays in the block while *END STEP ends it.
bool AbaqusDeckTranslator::RequestReaderTakes(bool group) const
{
    if (input->FieldCount() == 0)
        return false;
    if (!IsKeywordLine(input->Line()))
        return true;
    const String keyword = input->Field(0).Upper();
    return group && (keyword == "*NODE OUTPUT" || keyword == "*ELEMENT OUTPUT" || keyword == "*ENERGY OUTPUT");
}

// Brings the passed blocks to the state ReadOutputRequest would have left: the field mark is set,
// and each block is moved to its read key.
void AbaqusDeckTranslator::MakeWholeDeck(FemModel& model, const List<PassedRequest>& requests)
{
    for (const PassedRequest& request : requests) {
        FemModel::AttrTable& attrs = model.loadSteps[request.step].attrs.Ensure();
        if (request.field)
            attrs.SetInt("*OUTPUT_FIELD", 1);
        // With equal keys the removal below would delete the block that was just stored.
        if (request.readKey == request.passedKey)
            continue;
        attrs.SetStringList(request.readKey, attrs.GetStringList(request.passedKey));
        attrs.Remove(request.passedKey);
        // The list of block names has to follow the move, or it would still refer to the removed
        // key.
        for (String& key : attrs.GetStringList("pass_through_blocks")) {
            if (key == request.passedKey)
                key = request.readKey;
        }
    }
}

// ---------------------------------------------------------------------------
// *CONTOUR INTEGRAL

void AbaqusDeckTranslator::ReadContourIntegral()
{
    struct TypeRow {
        const char* type;
        const char* key;
        const char* value;
    };
    static const TypeRow types[] = {
        {"J", "contour_integral_J", "J"},
        {"C", "contour_integral_C", "C"},
        {"K FACTORS", "contour_integral_K", "K"},
        {"T-STRESS", "contour_integral_T", "T"},
    };
    // Parameters may stand in any order after the keyword. A type missing from the table sets no
    // attribute of its own, and the general contour_integral mark is set regardless.
    for (int i = 1; i < input->FieldCount(); ++i) {
        const String field = input->Field(i).Upper();
        if (field.Substring(0, 4) != "TYPE")
            continue;
        // Skips the five characters of "TYPE=", so "type=k factors" becomes "K FACTORS" and sets
        // contour_integral_K to "K".
        const String type = field.Substring(5);
        for (const TypeRow& row : types) {
            if (type == row.type)
                model.attrs.SetString(row.key, row.value);
        }
    }
    // The crack-front data lines are not kept: the written deck has its own.
    for (input->Advance(); AtDataLine();
         input->Advance()) {
    }
    model.attrs.SetString("contour_integral", "yes");
    input->PushBack();
}

} // namespace ZTools
