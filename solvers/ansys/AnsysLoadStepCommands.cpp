/*
 * Handles the deck commands that set the translation stage, move between load steps or describe
 * the analysis of a step. Findings go into the translator (stage, category, current load step) or
 * into the attributes of the current step, where the deck writer can look them up. OnPrep7 sets
 * stage 1, OnLswrite 2 and OnPost1 3, and other handlers choose their category by it, so the
 * result depends on the order of the commands in the deck.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <cctype>
#include <cstring>

namespace ZTools {

namespace {

// LSWRITE numbers beyond this are taken as a damaged deck, not as that many load steps.
constexpr int MaxLoadStepJump = 10000;

// Adds steps until the current index exists, since a command may come before anything else has
// created its step. With loadStep 2 and one step stored, two more are added.
FemModel::AttrTable& StepAttrs(AnsysDeckTranslator& translator)
{
    FemModel& model = *translator.model;
    while (model.loadSteps.Count() <= translator.loadStep)
        model.AddLoadStep();
    return model.loadSteps[translator.loadStep].attrs.Ensure();
}

// The word must be given in upper case, as only the text is converted. Text after the word still
// matches: "finish" starts with "FINI".
bool StartsWithUpper(const char* text, const char* word)
{
    for (; *word; ++text, ++word) {
        if (*text == '\0' || std::toupper(static_cast<unsigned char>(*text)) != *word)
            return false;
    }
    return true;
}

bool IsCommentLine(AnsysFileStack& input)
{
    if (input.FieldCount() == 0)
        return false;
    const String& first = input.Field(0);
    return first.CStr()[0] == '!' || first == "/COM";
}

} // namespace

// The running count of LSNUM lines, not the number on the line, decides whether a new step begins.
// The first LSNUM at step 0 moves to step 1; if LSWRITE has already moved to step 3, it stays
// there. The number is kept only as an attribute, and only when positive.
void OnLsnum(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.category = "BCDATA";
    const int number = input.FieldCount() >= 2 ? LeadingInt(input.Field(1)) : 0;
    ++translator.lsnumCount;
    if (translator.loadStep < translator.lsnumCount) {
        ++translator.loadStep;
        translator.CarryEarlierLoads();
    }
    FemModel::AttrTable& attrs = StepAttrs(translator);
    if (number > 0)
        attrs.SetInt("lsnum", number);
    translator.passLineThrough = true;
}

void OnLswrite(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.category = "BCDATA";
    translator.stage = 2;
    if (!input.Empty()) {
        CommaSplitLine(input.Top());
        if (input.FieldCount() >= 2 && !input.Field(1).IsEmpty()) {
            const int number = LeadingInt(input.Field(1));
            // The step only moves forward. LSWRITE,3 at step 1 fills the list up to index 3, four
            // entries counting the one at 0, and makes 3 current; a lower or missing number leaves
            // the current step.
            if (number != -1 && translator.loadStep < number) {
                if (number - translator.loadStep > MaxLoadStepJump) {
                    FemWarning("LSWRITE,%d would add %d load steps; not read", number, number - translator.loadStep);
                } else {
                    FemModel& model = *translator.model;
                    while (model.loadSteps.Count() <= number)
                        model.AddLoadStep();
                    translator.loadStep = number;
                }
            }
        }
    }
    translator.lastWrittenLoadStep = translator.loadStep;
    translator.passLineThrough = true;
}

// WriteLoadStepClears tests only that this attribute is present and then prints lsclear,all.
void OnLsclear(AnsysDeckTranslator& translator)
{
    StepAttrs(translator).SetString("lsclear", "all");
}

void OnLssolve(AnsysDeckTranslator& translator)
{
    CommaSplitLine(translator.input->Top());
}

void OnNsubst(AnsysDeckTranslator& translator)
{
    CommaSplitLine(translator.input->Top());
    StepAttrs(translator).SetString("ansys_nsubst", "yes");
    translator.passLineThrough = true;
}

void OnNldiag(AnsysDeckTranslator& translator)
{
    StepAttrs(translator).SetString("nldiag", "off");
}

void OnNolist(AnsysDeckTranslator& translator)
{
    translator.category = "PREP7";
    translator.passLineThrough = true;
}

void OnPrep7(AnsysDeckTranslator& translator)
{
    translator.stage = 1;
    translator.passLineThrough = true;
}

void OnPost1(AnsysDeckTranslator& translator)
{
    translator.stage = 3;
}

void OnSection(AnsysDeckTranslator& translator)
{
    translator.category = translator.loadStep != 0 ? "BCDATA" : "PRE_SOLU";
    translator.passLineThrough = true;
}

void OnNeutral(AnsysDeckTranslator& translator)
{
    FemWarning("ANSYS .cdb file contains :NEUTRAL data");
    FemWarning("Use ANSYS command: CDWRITE,DB,file_name,cdb");
    // The loop below stops with the :CDWR line still on top; without such a line the whole input
    // is used up.
    AnsysFileStack& input = *translator.input;
    while (!input.Empty() && !StartsWithUpper(input.Line(), ":CDWR"))
        input.Advance();
}

void OnAntype(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    // Saved before the look-ahead, which moves the top of the stack past this line.
    translator.antypeLine = input.Line();
    CommaSplitLine(input.Top());
    int code = 0;
    bool lookAhead = false;
    // A bare ANTYPE keeps code 0. An empty or unlisted value is settled by the next line that is
    // not a comment: 3 for a modal PERTURB, otherwise 5 with a warning.
    if (input.FieldCount() >= 2) {
        if (input.Field(1).IsEmpty()) {
            lookAhead = true;
        } else {
            switch (LeadingInt(input.Field(1))) {
            case 0: code = 0; break;
            case 2: code = 1; break;
            case 3:
                code = 2;
                FemWarning("ANTYPE harmonic is not supported yet");
                break;
            case 4: code = 4; break;
            default: lookAhead = true; break;
            }
        }
    }
    if (lookAhead) {
        // A linear perturbation names its analysis on the PERTURB line after the ANTYPE.
        input.Advance();
        while (!input.Empty()) {
            CommaSplitLine(input.Top());
            if (!IsCommentLine(input))
                break;
            input.Advance();
        }
        const bool perturbModal = !input.Empty() && input.FieldCount() >= 2
                                  && input.Field(0).Upper().Substring(0, 7) == "PERTURB"
                                  && input.Field(1).Upper().Substring(0, 5) == "MODAL";
        if (perturbModal) {
            code = 3;
        } else {
            code = 5;
            FemWarning("ANTYPE is unknown for load step %d", translator.loadStep);
        }
    }
    StepAttrs(translator).SetInt("analysis_type", code);
    if (translator.stage == 1)
        translator.category = "ANS_TITLE";
    translator.analysisType = code;
    // Comes after the stage 1 choice, so a modal analysis overrides ANS_TITLE.
    if (code == 1 || code == 3)
        translator.category = "MODAL_BCDATA";
    translator.passLineThrough = true;
}

void OnAux15(AnsysDeckTranslator& translator)
{
    FemWarning("Skipping ANSYS data: /AUX15 to FINISH");
    AnsysFileStack& input = *translator.input;
    while (!input.Empty()) {
        if (input.FieldCount() > 0 && StartsWithUpper(input.Line(), "FINI"))
            return;
        input.Advance();
    }
}

void OnComment(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    // A release line leaves lastComment alone. Other comments replace it, and the material
    // handlers compare it to recognise the frames around zeroed expansion data.
    if (input.FieldCount() > 3 && input.Field(2) == "RELEASE") {
        translator.release = input.Field(3);
        return;
    }
    translator.lastComment = input.Line();
}

void OnComponent(AnsysDeckTranslator& translator)
{
    translator.category = String();
    FemWarning("%s - passed through", translator.input->Line());
    translator.passLineThrough = true;
    // A node component of the selection: the load commands may name it;
    // an element component: a later CMSEL may select it.
    AnsysFileStack& input = *translator.input;
    CommaSplitLine(input.Top());
    const String name = PositionalField(input, 1).Upper();
    const String entity = PositionalField(input, 2).Upper();
    if (!name.IsEmpty() && entity == "NODE" && translator.unfollowedSelection.IsEmpty())
        translator.selectionComponents.Set(name, translator.SelectedNodes());
    if (!name.IsEmpty() && entity == "ELEM") {
        // An element component is held in one of the two tables, not both: redefining a name
        // removes it from the other, so a lookup cannot find an outdated set.
        if (translator.unfollowedElementSelection.IsEmpty()) {
            translator.selectionElementComponents.Set(name, translator.SelectedElements());
            translator.unfollowedElementComponents.Remove(name);
        } else {
            translator.selectionElementComponents.Remove(name);
            translator.unfollowedElementComponents.Set(name, translator.unfollowedElementSelection);
        }
    }
}

void OnCdwrite(AnsysDeckTranslator& translator)
{
    CommaSplitLine(translator.input->Top());
}

} // namespace ZTools
