/*
 * Runs a one-page export dialog that asks for a solver format, a target file and whether global
 * and local parts are merged. The wizard itself inherits the shared values, so the page and the
 * record functions work on the same observables. SetDefaults has to fill them before the page is
 * entered, because OnEnter copies the file name into the browser; OnNext brings the chosen path
 * back and GetResult writes the record. A change of solver reaches the page as an observer call,
 * which swaps the browser's file patterns.
 */
#include "gui/dialogs/modelfiles/MeshOutWizard.h"

#include "gui/framework/EnableGroup.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"

using namespace FX;
using ZTools::String;

FXIMPLEMENT(MeshOutPanel, Z3DWizardPanel, nullptr, 0)

MeshOutPanel::MeshOutPanel(FXComposite* parent, MeshOutWizard* wizard, MeshOutMembers* members,
                           std::uint32_t solverSet)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard), members(members)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXHorizontalFrame* row = MakeSolverTypeGroup(column, &members->meshType, solverSet);
    auto* merge = new Z3DCheckButtonObs(&members->mergeGlobalLocal, row, UiLabel("Merge global and local portions"),
                                        nullptr, 0, FXuint(CHECKBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    AddEnableGroup(&members->hasGlobal)->AddWidget(merge);
    FXGroupBox* group = MakeTitledGroup(column, "Mesh File");
    browser = MakePageBrowser(group, wizard->patternTexts[MeshCommonMixIn::ABAQUS_PATTERNS], Z3DFilePanel::SAVE_FILE,
                              parent);
    // Code 4 is ABAQUS and agrees with the patterns the browser was just built with. The observer
    // is added afterwards, so this first value does not go through OnChange; later ones, such as
    // that from SetDefaults, do.
    members->meshType.Set(4);
    members->meshType.AddObserver(this, 0);
}

// The members belong to the wizard and outlive the page, so the page must take itself off meshType
// or a later change would call a deleted object.
MeshOutPanel::~MeshOutPanel()
{
    DeleteChildren(this);
    members->meshType.RemoveObserver(this);
}

void MeshOutPanel::OnEnter()
{
    browser->fileName.Set(members->fileName);
}

bool MeshOutPanel::IsComplete()
{
    return browser->fileName.value.Length() > 0;
}

void MeshOutPanel::OnNext()
{
    members->fileName = browser->FilePath();
}

void MeshOutPanel::OnChange(int value, int)
{
    browser->SetPatterns(wizard->patternTexts[MeshCommonMixIn::PatternIndexOf(value)]);
}

FXIMPLEMENT(MeshOutOptions, Z3DDialogPanel, nullptr, 0)

MeshOutOptions::MeshOutOptions(FXComposite* parent, Z3DDialogBox* owner, MeshOutMembers* members)
    : Z3DDialogPanel(parent, owner), members(members)
{
    FXGroupBox* group = MakeTitledGroup(this, "Save As Options:");
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Define local elements as:"));
    new Z3DRadioButtonObs(&members->elemOrder, 0, row, UiLabel("all linear"));
    new Z3DRadioButtonObs(&members->elemOrder, 1, row, UiLabel("all quadratic"));
    new FXLabel(row, UiLabel(" (quadratic needed to compute SIFs)"));
    new Z3DCheckButtonObs(&members->transferBcs, column, UiLabel("Transfer all bc's"));
    auto* merge = new Z3DCheckButtonObs(&members->mergeGlobalLocal, column,
                                        UiLabel("Merge global and local models in output"));
    AddEnableGroup(&members->hasGlobal)->AddWidget(merge);
    // These writes go to the shared members, so building this panel after SetDefaults replaces the
    // record's element order and transfer choice.
    members->elemOrder.Set(1);
    members->transferBcs.Set(true);
}

MeshOutOptions::~MeshOutOptions()
{
    DeleteChildren(this);
}

MeshOutWizard::MeshOutWizard(FXWindow* owner, Zorva3DObjectBase* application) : Z3DVsWizard(owner)
{
    // The page's constructor reads patternTexts, so the texts must be built first.
    BuildPatternTexts();
    panel = new MeshOutPanel(AddPage(), this, this, application ? application->availableSolvers : 0);
    AddPanel(panel, String(UiText("Enter a file name")), String("start"), String());
}

MeshOutWizard::~MeshOutWizard()
{
    // The page's widgets observe the members: they go first.
    DeletePages();
}

void MeshOutWizard::SetDefaults(const MeshOutRecord& record)
{
    meshType.Set(record.solverCode);
    fileName = record.fileName;
    hasGlobal.Set(record.hasGlobal);
    mergeGlobalLocal.Set(record.merge);
    // The record's flag becomes a radio value and GetResult turns it back: quadratic true gives 1,
    // false gives 0.
    elemOrder.Set(record.quadratic ? 1 : 0);
    transferBcs.Set(record.transferBcs);
}

void MeshOutWizard::GetResult(MeshOutRecord& record) const
{
    record.solverCode = meshType.value;
    record.fileName = fileName;
    record.merge = mergeGlobalLocal.value;
    record.quadratic = elemOrder.value == 1;
    record.transferBcs = transferBcs.value;
}
