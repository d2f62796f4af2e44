/*
 * Gives a plain dialog box four small panels, each asking for one thing: a growth step, a
 * directory, a crack mesh file or a results file. The three file panels wrap a browser, let a
 * choice in it act as the box's accept button and bind their members into the box's named data by
 * address. OnNext copies the browser's path into the bound text, so the owner gets the final value
 * only after that call and must read it while the panel lives. The step panel binds nothing and is
 * asked through SelectedStep.
 */
#include "gui/dialogs/prefs/ChooserPanels.h"

#include "gui/framework/FileDialogs.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

constexpr int kMostVisibleSteps = 15;

// Choosing an entry in the browser (Enter, a double click) works like the
// owner box's accept button.
void WireToAccept(Z3DFilePanel* browser, Z3DDialogBox* owner)
{
    if (owner)
        browser->SetAcceptHookup(owner->acceptButton, owner, Z3DDialogBox::ID_PANEL_ACCEPT);
}

// Without an owner nothing is bound, and the value can be read only from the panel's own member.
// The box receives a pointer, so later changes to the member show through the name.
void Bind(Z3DDialogBox* owner, const char* name, String& text)
{
    if (owner)
        owner->Set(String(name), {Z3DDataMixin::TYPE_STRING, &text});
}

void Bind(Z3DDialogBox* owner, const char* name, ZTools::ObsValue<bool>& flag)
{
    if (owner)
        owner->Set(String(name), {Z3DDataMixin::TYPE_OBS_BOOL, &flag});
}

} // namespace

FXIMPLEMENT(CrackStepPanel, Z3DDialogPanel, nullptr, 0)

CrackStepPanel::CrackStepPanel(FXComposite* parent, Z3DDialogBox* owner, int stepCount)
    : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(column, UiLabel("Crack Growth Step"), nullptr, JUSTIFY_LEFT);
    list = new Z3DIntListBoxObs(&index, column, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X);
    // Rows run backwards so that row 0 is the latest step. With stepCount 4 the rows hold 3, 2, 1,
    // 0, and selecting row 1 makes SelectedStep return 2. List and steps must grow together, since
    // the row indexes steps.
    for (int step = stepCount - 1; step >= 0; --step) {
        list->appendItem(FXString(String::Format("%d", step).CStr()));
        steps.Append(step);
    }
    // With no steps the list stays empty, but this entry keeps SelectedStep from indexing an empty
    // list.
    if (steps.Count() == 0)
        steps.Append(0);
    // The height stays between 1 and 15 rows: 0 steps give 1, 6 give 6 and 40 give 15, with the
    // rest reached by scrolling.
    list->setNumVisible(std::clamp(stepCount, 1, kMostVisibleSteps));
    if (stepCount == 1)
        list->disable();
    index.Set(0);
}

CrackStepPanel::~CrackStepPanel()
{
    DeleteChildren(this);
}

FXIMPLEMENT(LogFilePathPanel, Z3DDialogPanel, nullptr, 0)

LogFilePathPanel::LogFilePathPanel(FXComposite* parent, Z3DDialogBox* owner, const String& failedDirectory)
    : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(column, UiLabel("A session file cannot be opened in the directory:"), nullptr, JUSTIFY_LEFT);
    new FXLabel(column, FXString(failedDirectory.CStr()), nullptr, JUSTIFY_LEFT);
    new FXLabel(column, UiLabel("please select a new directory"), nullptr, JUSTIFY_LEFT);
    new FXHorizontalSeparator(column);
    browser = new Z3DFilePanel(column, String(), Z3DFilePanel::CHOOSE_DIRECTORY);
    new FXHorizontalSeparator(column);
    WireToAccept(browser, owner);
    Bind(owner, "path_name", pathName);
}

LogFilePathPanel::~LogFilePathPanel()
{
    DeleteChildren(this);
}

void LogFilePathPanel::OnNext()
{
    // The path is taken before the browser runs its own OnNext.
    pathName = browser->FilePath();
    browser->OnNext();
}

FXIMPLEMENT(ReadCrackMeshPanel, Z3DDialogPanel, nullptr, 0)

ReadCrackMeshPanel::ReadCrackMeshPanel(FXComposite* parent, Z3DDialogBox* owner, const List<String>& extensions,
                                       const List<String>& typeNames)
    : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    browser = new Z3DFilePanel(column, MakeFilePatterns(extensions, typeNames), Z3DFilePanel::OPEN_FILE);
    extraFrontCheck = new Z3DCheckButtonObs(&extraFrontFile, column, UiLabel("Extra front file"));
    // The check starts disabled, and IsComplete enables it once the STL pattern is current.
    extraFrontCheck->disable();
    WireToAccept(browser, owner);
    Bind(owner, "file_name", fileName);
    Bind(owner, "pattern", pattern);
    Bind(owner, "extra_frtfile", extraFrontFile);
}

ReadCrackMeshPanel::~ReadCrackMeshPanel()
{
    DeleteChildren(this);
}

void ReadCrackMeshPanel::TakeBrowserValues()
{
    // Before a file is chosen the browser's path is its directory.
    fileName = browser->fileName.value.Length() > 0 ? browser->FilePath() : String();
    pattern = String(browser->fileList->getPattern().text());
}

bool ReadCrackMeshPanel::IsComplete()
{
    // This query also refreshes the bound values and the check button, so it has side effects
    // beyond its answer.
    TakeBrowserValues();
    // Only an STL surface can come with a separate file of front points.
    if (pattern == String("*.stl,*.STL"))
        extraFrontCheck->enable();
    else
        extraFrontCheck->disable();
    return fileName.Length() > 0;
}

void ReadCrackMeshPanel::OnNext()
{
    // The values are read again on accepting, so they do not depend on when IsComplete last ran.
    TakeBrowserValues();
    browser->OnNext();
}

FXIMPLEMENT(ReadDispPanel, Z3DDialogPanel, nullptr, 0)

ReadDispPanel::ReadDispPanel(FXComposite* parent, Z3DDialogBox* owner, const String& patterns)
    : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    browser = new Z3DFilePanel(column, patterns, Z3DFilePanel::OPEN_FILE);
    new Z3DCheckButtonObs(&doMapResults, column, UiLabel("Do map results"));
    doMapResults.Set(true);
    WireToAccept(browser, owner);
    Bind(owner, "file_name", fileName);
    Bind(owner, "do_map_results", doMapResults);
}

ReadDispPanel::~ReadDispPanel()
{
    DeleteChildren(this);
}

bool ReadDispPanel::IsComplete()
{
    return browser->IsComplete();
}

void ReadDispPanel::OnNext()
{
    // "file_name" is filled only here; until then the bound text stays empty, whatever the browser
    // shows.
    fileName = browser->FilePath();
    browser->OnNext();
}
