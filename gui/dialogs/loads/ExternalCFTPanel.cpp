/*
 * Lets the user choose a solver, a mesh file and a result file, reads the pair, and offers the
 * load steps and sub-steps found in it. The browse handlers and SetSelection store file names and
 * then call Update, which reads through a CodeWrapper and refills both lists. A change of the
 * observed load step position comes back through OnChange, which refills the sub-steps. List
 * positions count from 0 with -1 for none, while load step numbers count from 1.
 */
#include "gui/dialogs/loads/ExternalCFTPanel.h"

#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "solvers/wrappers/CodeWrapper.h"

#include <algorithm>
#include <exception>
#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// Limits the drop-down height, not the entries: 40 steps show 15 rows and scroll, 4 steps show 4.
constexpr int kMaxVisibleStepRows = 15;

struct SolverButton {
    int code;
    const char* name;
};
// Each code is a single bit, so a mask can select the buttons to build: 6 gives ANSYS and ABAQUS.
// The code is also the radio button's value and the case label in the browse handlers, so the
// three must agree.
constexpr SolverButton kSolverButtons[] = {
    {2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {16, "SIERRA"}, {32, "Tarmek"},
};

// Keeps the two lists in step: the type name at an index describes the extension at the same
// index.
void AddType(List<String>& extensions, List<String>& typeNames, const char* extension, const char* typeName)
{
    extensions.Append(String(extension));
    typeNames.Append(String(typeName));
}

// Tries to open the file for reading; the stream closes itself on return.
bool FileOpens(const String& name)
{
    std::ifstream in(name.CStr());
    return in.is_open();
}

} // namespace

FXDEFMAP(ExternalCFTPanel) ExternalCFTPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ExternalCFTPanel::ID_BROWSE_MESH, ExternalCFTPanel::onCmdBrowseMesh),
    FXMAPFUNC(SEL_COMMAND, ExternalCFTPanel::ID_BROWSE_RESULT, ExternalCFTPanel::onCmdBrowseResult),
};
FXIMPLEMENT(ExternalCFTPanel, Z3DDialogPanel, ExternalCFTPanelMap, ARRAYNUMBER(ExternalCFTPanelMap))

ExternalCFTPanel::ExternalCFTPanel(FXComposite* parent, Z3DDialogBox* owner, int solverMask, int solverCode,
                                   FXuint options)
    : Z3DDialogPanel(parent, owner), temperatureMode((options & TEMPERATURE_MODE) != 0)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y | LAYOUT_FILL_X);

    auto* codes = new FXGroupBox(column, UiLabel("Analysis code:"), FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* codeRow = new FXHorizontalFrame(codes, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const SolverButton& solver : kSolverButtons)
        if ((solverMask & solver.code) != 0)
            new Z3DRadioButtonObs(&solverChoice, solver.code, codeRow, solver.name);

    auto* files = new FXGroupBox(column,
                                 temperatureMode ? UiLabel("Mesh based temperature distribution")
                                                 : UiLabel("Mesh based stress distribution"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* form = new Z3DForm(files);
    const FXuint fieldOptions = FXuint(TEXTFIELD_NORMAL) | FRAME_SUNKEN | FRAME_THICK;
    const FXuint buttonOptions = FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK;

    new FXLabel(form, UiLabel("Mesh filename:"));
    // Place names no widget, so each call has to follow directly after the widget it positions.
    // The first two numbers are column and row.
    form->Place(0, 0, 1, 1, 0, 2);
    new Z3DStringFieldObs(&meshFile, form, 30, nullptr, 0, fieldOptions);
    form->Place(1, 0, 1, 1, 0, 2);
    new FXButton(form, UiLabel(" Browse "), nullptr, this, ID_BROWSE_MESH, buttonOptions);
    form->Place(2, 0, 1, 1, 0, 2);

    new FXLabel(form, temperatureMode ? UiLabel("Temperature filename:") : UiLabel("Stress filename:"));
    form->Place(0, 1, 1, 1, 0, 2);
    new Z3DStringFieldObs(&resultFile, form, 30, nullptr, 0, fieldOptions);
    form->Place(1, 1, 1, 1, 0, 2);
    new FXButton(form, UiLabel(" Browse "), nullptr, this, ID_BROWSE_RESULT, buttonOptions);
    form->Place(2, 1, 1, 1, 0, 2);

    auto* stepLabel = new FXLabel(form, UiLabel("External load step: "));
    form->Place(0, 2, 1, 1, 0, 2);
    auto* stepFrame = new FXHorizontalFrame(form, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    form->Place(1, 2, 1, 1, 0, 2);
    loadStepList = new Z3DIntListBoxObs(&loadStepPosition, stepFrame, nullptr, 0, FRAME_NONE);

    auto* subLabel = new FXLabel(form, UiLabel("External substep: "));
    form->Place(0, 3, 1, 1, 0, 2);
    auto* subFrame = new FXHorizontalFrame(form, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    form->Place(1, 3, 1, 1, 0, 2);
    subStepList = new Z3DIntListBoxObs(&subStepPosition, subFrame, nullptr, 0, FRAME_NONE);

    readGroup = std::make_unique<Z3DEnableGroupObs>(&filesRead);
    for (FXWindow* widget : {static_cast<FXWindow*>(stepLabel), static_cast<FXWindow*>(stepFrame),
                             static_cast<FXWindow*>(loadStepList)})
        readGroup->AddWidget(widget);
    multipleGroup = std::make_unique<Z3DEnableGroupObs>(&hasSubSteps);
    subStepGroup = std::make_unique<Z3DEnableAndGroupObs>();
    // The sub-step widgets need both conditions: the files were read and the step has more than
    // one sub-step. Both groups therefore feed the combined group.
    readGroup->AddToGroup(subStepGroup.get());
    multipleGroup->AddToGroup(subStepGroup.get());
    for (FXWindow* widget : {static_cast<FXWindow*>(subLabel), static_cast<FXWindow*>(subFrame),
                             static_cast<FXWindow*>(subStepList)})
        subStepGroup->AddWidget(widget);

    // Only the load step position is observed. A new solver choice does not read the files again
    // by itself; that waits for the next Update.
    loadStepPosition.AddObserver(this, 0);

    solverChoice.Set(solverCode);
    recordedCode = solverCode;
    meshFile.Set(String());
    resultFile.Set(String());
    // This already calls OnChange, which fills both lists, so the lists must exist and the
    // observer be registered by now.
    loadStepPosition.Set(-1);
    subStepPosition.Set(-1);
    filesRead.Set(false);
    hasSubSteps.Set(false);
    Update();
}

ExternalCFTPanel::~ExternalCFTPanel()
{
    // The order matters. The combined group goes before the two that feed it, and the groups go
    // before the widgets they refer to. The children are deleted here because they use the
    // observable members, which would be gone by the time the base class destructor ran.
    loadStepPosition.RemoveObserver(this);
    subStepGroup.reset();
    multipleGroup.reset();
    readGroup.reset();
    DeleteChildren(this);
}

void ExternalCFTPanel::SetSelection(int solverCode, const String& mesh, const String& result, int loadStep,
                                    int subStep)
{
    recordedCode = solverCode;
    meshFile.Set(mesh);
    resultFile.Set(result);
    // A name that cannot be opened is replaced by an empty one, which Update and IsComplete treat
    // as no file chosen.
    if (!FileOpens(meshFile.value))
        meshFile.Set(String());
    if (!FileOpens(resultFile.value))
        resultFile.Set(String());
    // Has to come before the steps are chosen, because it refills the lists and resets their
    // selection.
    Update();
    if (meshFile.value.IsEmpty() || resultFile.value.IsEmpty())
        return;
    // Load steps count from 1 and positions from 0, so step 3 selects position 2. A step beyond
    // the end of the list leaves the selection made by Update.
    if (loadStep < 1)
        loadStepPosition.Set(-1);
    else if (loadStep - 1 < loadStepList->getNumItems())
        loadStepList->setCurrentItem(loadStep - 1);
    // Unlike the load step, the sub-step is handled as a list position, the form GetSelection
    // returns, and needs no shift.
    if (subStep >= 0 && subStep < subStepList->getNumItems())
        subStepList->setCurrentItem(subStep);
    else if (subStep < 0)
        subStepPosition.Set(-1);
}

ExternalCFTPanel::Selection ExternalCFTPanel::GetSelection() const
{
    Selection selection;
    // The code of the last read, not the button pressed now, so that it fits the files and steps
    // returned with it.
    selection.solverCode = recordedCode;
    selection.meshFile = meshFile.value;
    selection.resultFile = resultFile.value;
    // Position 2 gives step 3, and no choice (-1) gives 0.
    selection.loadStep = loadStepPosition.value + 1;
    selection.subStep = hasSubSteps.value && subStepPosition.value > 0 ? subStepPosition.value : 0;
    return selection;
}

bool ExternalCFTPanel::IsComplete()
{
    return !meshFile.value.IsEmpty() && !resultFile.value.IsEmpty();
}

// Receives a position and passes on a step number: position 4 fills the sub-steps of step 5. A
// negative position empties both lists.
void ExternalCFTPanel::OnChange(int value, int)
{
    if (value < 0) {
        FillLoadSteps(true);
        FillSubSteps(-1);
        return;
    }
    FillSubSteps(value + 1);
}

void ExternalCFTPanel::Update()
{
    // One file alone cannot be read, so after the first browse the lists just show their
    // placeholder.
    if (meshFile.value.IsEmpty() || resultFile.value.IsEmpty()) {
        FillLoadSteps(true);
        FillSubSteps(-1);
        return;
    }
    recordedCode = solverChoice.value;
    std::unique_ptr<ZCore::CodeWrapper> wrapper = ZCore::CodeWrapper::Create(recordedCode);
    if (wrapper) {
        try {
            wrapper->ReadModelStress(meshFile.value, resultFile.value, model, results);
        } catch (const std::exception&) {
            // A reader that throws has read nothing usable.
            model.reset();
            results.reset();
        }
    }
    if (!model || !results) {
        FillLoadSteps(true);
        FillSubSteps(-1);
        return;
    }
    // Replaced only after a successful read, since the reader needs the names as they were chosen.
    meshFile.Set(ZCore::CodeWrapper::LocalFileName(meshFile.value));
    resultFile.Set(ZCore::CodeWrapper::LocalFileName(resultFile.value));
    // Set before the lists are filled, because FillLoadSteps enables its list only when this is
    // true.
    filesRead.Set(true);
    if (results->LastLoadStep() <= 0) {
        FillLoadSteps(true);
        FillSubSteps(-1);
        return;
    }
    FillLoadSteps(false);
    FillSubSteps(1);
}

// Fills the list with steps 1 to the last one and selects the first, or shows a single disabled
// "--" when asked to or when there are no steps.
void ExternalCFTPanel::FillLoadSteps(bool empty)
{
    loadStepList->clearItems();
    if (empty || !results || results->LastLoadStep() <= 0) {
        // Nothing is chosen; set quietly, since the observer of the position
        // is what asks for this empty list.
        loadStepPosition.value = -1;
        loadStepList->appendItem("--");
        loadStepList->setNumVisible(1);
        loadStepList->disable();
        return;
    }
    const int count = results->LastLoadStep();
    for (int step = 1; step <= count; ++step)
        loadStepList->appendItem(String::Format("%d", step).CStr());
    loadStepList->setNumVisible(std::min(count, kMaxVisibleStepRows));
    if (filesRead.value)
        loadStepList->enable();
    loadStepList->setCurrentItem(0);
    FillSubSteps(1);
}

// Gives the first and last sub-step of a load step, or -1 for both when there are no results or
// the step is not recorded.
void ExternalCFTPanel::SubStepRange(int loadStep, int& first, int& last) const
{
    first = -1;
    last = -1;
    if (!results)
        return;
    if (const int* found = results->firstSubStep.Find(loadStep))
        first = *found;
    if (const int* found = results->lastSubStep.Find(loadStep))
        last = *found;
    // A step entered only through sub-step -1 has a last but no first sub-step.
    if (first < 0 && last >= 0)
        first = last;
}

void ExternalCFTPanel::FillSubSteps(int loadStep)
{
    subStepList->clearItems();
    // The old position belongs to the previous step's list, so it is reset before new entries
    // arrive.
    subStepPosition.Set(0);
    if (loadStep > 0) {
        int first = -1;
        int last = -1;
        SubStepRange(loadStep, first, last);
        // A range of one offers no choice and falls through to the placeholder: 1 to 4 lists four
        // entries, 5 to 5 shows "--".
        if (first < last) {
            for (int subStep = first; subStep <= last; ++subStep)
                subStepList->appendItem(String::Format("%d", subStep).CStr());
            subStepList->setNumVisible(std::min(last - first + 1, kMaxVisibleStepRows));
            hasSubSteps.Set(true);
            // Preselects the last sub-step: for 1 to 4 that is position 3.
            subStepList->setCurrentItem(last - first);
            return;
        }
    }
    hasSubSteps.Set(false);
    subStepList->appendItem("--");
    subStepList->setNumVisible(1);
    subStepList->setCurrentItem(0);
    subStepList->disable();
}

long ExternalCFTPanel::onCmdBrowseMesh(FXObject*, FXSelector, void*)
{
    List<String> extensions;
    List<String> typeNames;
    switch (solverChoice.value) {
    case 2:
        AddType(extensions, typeNames, "cdb", "Ansys");
        break;
    case 4:
        AddType(extensions, typeNames, "inp", "Abaqus");
        break;
    case 8:
        AddType(extensions, typeNames, "dat", "Nastran");
        AddType(extensions, typeNames, "nas", "Nastran");
        AddType(extensions, typeNames, "bdf", "Nastran");
        break;
    case 16:
        AddType(extensions, typeNames, "fi", "Sierra");
        break;
    case 32:
        AddType(extensions, typeNames, "hd5", "Tarmek");
        break;
    default:
        break;
    }
    std::ifstream stream;
    String name;
    if (!AskOpenFile(this, extensions, typeNames, stream, name, String(UiText("Locate the mesh file"))))
        return 1;
    // The dialog hands over an open stream, but only the name is needed; Update has the wrapper
    // read the file by name.
    stream.close();
    meshFile.Set(name);
    Update();
    return 1;
}

long ExternalCFTPanel::onCmdBrowseResult(FXObject*, FXSelector, void*)
{
    List<String> extensions;
    List<String> typeNames;
    switch (solverChoice.value) {
    case 2:
        AddType(extensions, typeNames, "str", "Ansys str");
        break;
    case 4:
        AddType(extensions, typeNames, "odb", "Abaqus odb");
        AddType(extensions, typeNames, "fil", "Abaqus fil");
        AddType(extensions, typeNames, "rpt", "Abaqus rpt");
        break;
    case 8:
        AddType(extensions, typeNames, "pch", "Nastran pch");
        break;
    default:
        break;
    }
    // Offered whatever the solver; for SIERRA and Tarmek it is the only type in the list.
    AddType(extensions, typeNames, "dtp", "neutral");
    std::ifstream stream;
    String name;
    // The same title in both modes: the reader is the stress reader.
    if (!AskOpenFile(this, extensions, typeNames, stream, name, String(UiText("Locate the stress file"))))
        return 1;
    stream.close();
    resultFile.Set(name);
    Update();
    return 1;
}
