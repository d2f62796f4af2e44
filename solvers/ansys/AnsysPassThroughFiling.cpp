#include "solvers/ansys/AnsysAttributes.h"
#include "solvers/ansys/AnsysDeckTranslator.h"

namespace ZTools {

namespace {

void AppendLines(FemModel::AttrTable& attrs, const String& name, const List<String>& lines)
{
    List<String>& stored = attrs.GetStringList(name);
    for (const String& line : lines)
        stored.Append(line);
}

// A deletion is written at the start of its load step, before the step's
// loads: the loads of its kind that the step gave before it go with it here.
// Only a deletion of all of them can be written so; a deletion of some
// nodes, labels or faces is refused. `labels` are the label fields that
// stand for every load of the kind (an empty one is the default).
void MarkDeletion(AnsysDeckTranslator& translator, const char* attribute, int firstType, int lastType,
                  std::initializer_list<const char*> labels, int labelField = 2)
{
    FemModel& model = *translator.model;
    AnsysFileStack& input = *translator.input;
    CommaSplitLine(input.Top());
    auto field = [&input](int k) { return PositionalField(input, k).Upper(); };
    bool every = field(1) == "ALL" && translator.AllNodesSelected();
    bool labelAll = false;
    for (const char* label : labels)
        labelAll = labelAll || field(labelField) == label;
    // SFEDELE names the face keys (LKEY) before its label: all of them too.
    if (labelField == 3 && !(field(2).IsEmpty() || field(2) == "ALL"))
        labelAll = false;
    if (every && labelAll && !translator.stepStartsAllSelected)
        translator.Refuse("a deletion of all loads is written at the start of its load step, where this deck has "
                          "some nodes selected only; select all (ALLSEL) before the loads of the step");
    if (!every || !labelAll)
        translator.Refuse(String::FormatUnbounded("only the deletion of all of them, on ALL nodes or elements of a "
                                                  "whole selection, is read (%s,ALL,ALL)",
                                                  field(0).CStr()));
    // After a SOLVE the deletion belongs to the next load step, as every load does.
    translator.EnsureLoadStep();
    model.loadSteps[translator.loadStep].attrs.Ensure().SetString(attribute, "all,all,all");
    translator.DeleteStepConditions(firstType, lastType);
}

} // namespace

List<String> AnsysDeckTranslator::GatherPassThroughLines(int& newStage)
{
    List<String> lines;
    newStage = stage;
    if (input->FieldCount() > 0) {
        lines.Append(String(input->Line()));
        NoteTextNodes();
    }
    const bool modalBlock = category == "MODAL_BCDATA" && stage == 2;
    if (modalBlock && analysisType == 3)
        lines.Insert(0, antypeLine);   // a perturbed modal analysis starts from its ANTYPE
    for (;;) {
        input->Advance();
        if (input->Empty())
            break;
        if (input->FieldCount() == 0)
            continue;
        const String keyword = input->Field(0).Upper();
        if (modalBlock) {
            // A modal solution runs to its FINISH, whatever commands it holds.
            lines.Append(String(input->Line()));
            if (keyword == "FINISH" || keyword == "/CLEAR")
                break;
            continue;
        }
        if (stage == 0 && stageAtFinish == 2 && keyword == "/SOLU") {
            newStage = 2;
            lines.Append(String(input->Line()));
            continue;
        }
        if (mainHandlers.Contains(keyword)) {
            input->PushBack();
            break;
        }
        lines.Append(String(input->Line()));
        NoteTextNodes();
    }
    return lines;
}

void AnsysDeckTranslator::PassThrough()
{
    int newStage = stage;
    const List<String> lines = GatherPassThroughLines(newStage);
    while (model->loadSteps.Count() <= loadStep)
        model->AddLoadStep();
    if (category.IsEmpty() && stage == 0 && stageAtFinish == 0)
        return;
    if (stage == 0 && stageAtFinish == 1)
        category = "POST_PREP7";
    else if (stage == 0 && stageAtFinish == 2)
        category = "POST_SOLU";
    else if (loadStep == 0 && stage == 2)
        category = "PRE_BCDATA";
    else if (category.IsEmpty() && stage == 2)
        category = "BCDATA";
    stage = newStage;
    if (category.IsEmpty() || lines.Count() == 0)
        return;

    String blockName;
    if (category == "ANSYS_TABLE" && tableNames.Count() > 0) {
        blockName = String::FormatUnbounded("ansys_table_%s", tableNames[-1].CStr());
    } else {
        blockName = String::Format("ansys_%s_%d", category.CStr(), passThroughCount);
        ++passThroughCount;
    }
    FemModel::AttrTable& modelAttrs = model->attrs;
    if (category == "BCDATA" || category == "MODAL_BCDATA") {
        FemModel::AttrTable& attrs = model->loadSteps[loadStep].attrs.Ensure();
        attrs.SetStringList(blockName, lines);
        if (StringListAttr(&attrs, "pass_through_blocks"))
            attrs.GetStringList("pass_through_blocks").Append(blockName);
        else
            attrs.SetStringList("pass_through_blocks", {blockName});
        if (category == "MODAL_BCDATA") {
            category = "POST_SOLU";
            MarkModalStep(lines);
        }
    } else if (category == "POST_SOLU") {
        model->loadSteps[loadStep].attrs.Ensure().SetStringList("POST_SOLU", lines);
        category = String();
    } else if (category == "ANSYS_TABLE") {
        modelAttrs.SetStringList(blockName, lines);
    } else if (StringListAttr(&modelAttrs, category)) {
        AppendLines(modelAttrs, category, lines);
    } else if (StringListAttr(&modelAttrs, blockName)) {
        AppendLines(modelAttrs, blockName, lines);
    } else {
        modelAttrs.SetStringList(category, lines);
    }
}

void AnsysDeckTranslator::EnsureLoadStep()
{
    if (loadStep == lastWrittenLoadStep || loadStep < lsnumCount) {
        ++loadStep;
        // The written deck opens the step with the selection the deck had here.
        stepStartsAllSelected = allSelected && unfollowedSelection.IsEmpty();
        CarryEarlierLoads();
    }
    while (model->loadSteps.Count() <= loadStep)
        model->AddLoadStep();
}

void AnsysDeckTranslator::CarryEarlierLoads()
{
    while (model->loadSteps.Count() <= loadStep)
        model->AddLoadStep();
    const int from = loadStep - 1;
    // Step 0 holds the model's own conditions, which every step keeps anyway.
    if (from < 1)
        return;
    FemModel::LoadStep& step = model->loadSteps[loadStep];
    // A step read before (a file of load steps read onto a model) is not filled twice.
    if (step.bcIds.Count() > 0 || model->nativePressures.Contains(loadStep))
        return;
    const FemModel::LoadStep& before = model->loadSteps[from];
    step.bcIds = before.bcIds;
    step.factors = before.factors;
    if (const List<FemModel::NativePress>* pressures = model->nativePressures.Find(from)) {
        const List<FemModel::NativePress> carried = *pressures;
        model->nativePressures.Set(loadStep, carried);
    }
    // The nodes the carried conditions hold stay theirs until a later line replaces them.
    if (loadHoldersStep == from)
        loadHoldersStep = loadStep;
}

bool AnsysDeckTranslator::StepEnded() const
{
    if (lastWrittenLoadStep > 0)
        return true;
    const FemModel::AttrTable* first = model->loadSteps.Count() > 0 ? model->loadSteps[0].attrs.get() : nullptr;
    return first && first->Has("ansys_solve");
}

void OnFinish(AnsysDeckTranslator& translator)
{
    translator.stageAtFinish = translator.stage;
    translator.stage = 0;
    translator.category = String();
}

void OnIf(AnsysDeckTranslator& translator)
{
    // The block is dropped whole; a nested *IF ends at the first *ENDIF.
    AnsysFileStack& input = *translator.input;
    while (!input.Empty()) {
        if (input.FieldCount() > 0 && input.Field(0).Upper() == "*ENDIF")
            return;
        input.Advance();
    }
}

void OnIgnored(AnsysDeckTranslator&)
{
}

void OnBodyForceDelete(AnsysDeckTranslator& translator)
{
    MarkDeletion(translator, "delete_bodyforce", 16, 18, {"", "ALL", "TEMP"});
}

void OnDispDelete(AnsysDeckTranslator& translator)
{
    MarkDeletion(translator, "delete_disp", 1, 3, {"", "ALL"});
}

void OnForceDelete(AnsysDeckTranslator& translator)
{
    MarkDeletion(translator, "delete_force", 4, 9, {"", "ALL"});
    translator.appliedForces.Clear();
    translator.tableForces.Clear();
}

void OnSfeDelete(AnsysDeckTranslator& translator)
{
    MarkDeletion(translator, "delete_sfe", 10, 12, {"", "ALL", "PRES"}, 3);
    translator.model->nativePressures.Remove(translator.loadStep);
}

} // namespace ZTools
