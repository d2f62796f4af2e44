#include "solvers/ansys/AnsysTranslation.h"

#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysFileStack.h"

namespace ZTools {

bool TranslateAnsysDeck(std::istream&, FemModel& model, const String& fileName, int mode, int meshCheckFlags,
                        bool hasExtraLoadStepFiles)
{
    AnsysFileStack input;
    input.PushFile(fileName);
    // The mesh only: the mesh keywords alone, so that no material, load or
    // load step of the deck reaches the model; nothing to pre-scan for.
    if (mode == AnsysDeckTranslator::MeshOnly) {
        MakeMeshOnlyTranslator(model, input, meshCheckFlags)->MainPass(mode);
        return true;
    }
    AnsysDeckTranslator translator(model, input, meshCheckFlags, hasExtraLoadStepFiles);
    translator.Prescan(fileName);
    translator.MainPass(mode);
    return true;
}

bool TranslateAnsysLoadStepDeck(std::istream&, FemModel& model, const String& fileName)
{
    AnsysFileStack input;
    input.PushFile(fileName);
    MakeLoadStepTranslator(model, input)->MainPass(AnsysDeckTranslator::Analysis);
    return true;
}

bool TranslateAnsysExtraLoadStep(std::istream&, FemModel& model, const String& fileName, int loadStepIndex, int mode)
{
    while (model.loadSteps.Count() < loadStepIndex + 1)
        model.AddLoadStep();
    model.loadSteps[loadStepIndex].attrs.Ensure().SetString("extra_load_step_file", fileName);
    AnsysFileStack input;
    input.PushFile(fileName);
    AnsysDeckTranslator translator(model, input, 0, false);
    translator.loadStep = loadStepIndex;
    translator.lastWrittenLoadStep = loadStepIndex - 1;
    translator.MainPass(mode);
    return true;
}

bool ReadAnsysMesh(std::istream& stream, FemModel& model, const String& fileName)
{
    return TranslateAnsysDeck(stream, model, fileName, AnsysDeckTranslator::MeshOnly, 0, false);
}

void OnSolu(AnsysDeckTranslator& translator)
{
    translator.stage = 2;
    translator.stageAtFinish = 0;
    translator.passLineThrough = true;
}

void OnSolve(AnsysDeckTranslator& translator)
{
    if (translator.input->FieldCount() == 1) {
        FemModel& model = *translator.model;
        while (model.loadSteps.Count() <= translator.loadStep)
            model.AddLoadStep();
        model.loadSteps[translator.loadStep].attrs.Ensure().SetString("ansys_solve", "yes");
        // The solve ends its load step: the loads after it are the next one's.
        translator.lastWrittenLoadStep = translator.loadStep;
    }
    translator.passLineThrough = true;
}

void OnSload(AnsysDeckTranslator& translator)
{
    // A pretension load after a SOLVE is the next step's, as every load is:
    // filed in the step solved before it, it would act a step early.
    if (translator.StepEnded())
        translator.EnsureLoadStep();
    translator.category = translator.loadStep != 0 ? "BCDATA" : "PRE_SOLU";
    translator.passLineThrough = true;
}

void OnSfgrad(AnsysDeckTranslator&)
{
}

void OnTitle(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.category = "ANS_TITLE";
    if (input.FieldCount() < 2) {
        translator.model->attrs.SetString("title", "translated ANSYS cdb file");
        return;
    }
    String title = String(input.Line()).Substring(7);
    title.Replace('\r', ' ');
    title.Replace('\n', ' ');
    translator.model->attrs.SetString("title", title);
}

} // namespace ZTools
