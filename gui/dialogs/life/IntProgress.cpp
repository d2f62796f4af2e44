/*
 * Shows the progress of a cycle integration and lets the user cancel it. Begin() opens one of two
 * windows: the detailed one with steps, points and cycles when accelerated counting is off, or
 * else a plain progress dialog. The integration then reports through the progress methods, and a
 * false result asks it to stop. No thread is involved: the window is redrawn and Cancel noticed
 * only while such a report handles pending events, so reports have to come often.
 */
#include "gui/dialogs/life/IntProgress.h"

#include "gui/dialogs/life/LifeResults.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/UiText.h"

using namespace FX;

FXDEFMAP(CXCProgress) CXCProgressMap[] = {
    FXMAPFUNC(SEL_COMMAND, CXCProgress::ID_CANCEL_RUN, CXCProgress::onCmdCancel),
};
FXIMPLEMENT(CXCProgress, FXDialogBox, CXCProgressMap, ARRAYNUMBER(CXCProgressMap))

CXCProgress::CXCProgress(FXWindow* owner)
    : FXDialogBox(owner, UiLabel("Cycle by cycle integration"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10,
                  10, 10, 10)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
    new FXLabel(column, UiLabel("Crack growth steps"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    auto* stepFrame = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    stepBar = new FXProgressBar(stepFrame, nullptr, 0,
                                FXuint(PROGRESSBAR_NORMAL) | PROGRESSBAR_PERCENTAGE | LAYOUT_FILL_X);
    new FXLabel(column, UiLabel("Crack front points this step"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    auto* pointFrame = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    pointBar = new FXProgressBar(pointFrame, nullptr, 0,
                                 FXuint(PROGRESSBAR_NORMAL) | PROGRESSBAR_PERCENTAGE | LAYOUT_FILL_X);
    auto* cyclesRow = new FXHorizontalFrame(column, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(cyclesRow, UiLabel("Cumulative cycles: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    cyclesField = new FXTextField(cyclesRow, 15, nullptr, 0,
                                  FXuint(TEXTFIELD_NORMAL) | FRAME_SUNKEN | FRAME_THICK | JUSTIFY_RIGHT);
    // The field is for output only, so it starts at zero and is disabled against typing.
    cyclesField->setText("0");
    cyclesField->disable();
    cancelButton = new FXButton(column, UiLabel("Cancel"), nullptr, this, ID_CANCEL_RUN,
                                FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0, 0, 12, 12, 2, 2);
}

// create() makes the window on the display and has to come before show(). Handling the pending
// events here lets the window paint before the integration takes over.
void CXCProgress::Show()
{
    create();
    stepBar->setProgress(0);
    pointBar->setProgress(0);
    show(PLACEMENT_SCREEN);
    getApp()->runWhileEvents();
    getApp()->flush();
    cancelled = false;
}

// Handles waiting events first, because a click on Cancel reaches onCmdCancel() only inside that
// call, and tests the flag afterwards. Once cancelled, each later report also returns false until
// Show() clears the flag.
bool CXCProgress::Answer()
{
    getApp()->runWhileEvents();
    if (cancelled)
        return false;
    getApp()->flush();
    return true;
}

bool CXCProgress::SetStepProgress(int percent)
{
    // Negative input is raised to zero before the cast, as -1 would turn into 4294967295 as an
    // unsigned number.
    stepBar->setProgress(percent < 0 ? 0u : static_cast<FXuint>(percent));
    return Answer();
}

bool CXCProgress::SetPointProgress(int percent)
{
    pointBar->setProgress(percent < 0 ? 0u : static_cast<FXuint>(percent));
    return Answer();
}

bool CXCProgress::SetCycles(std::int64_t cycles)
{
    cyclesField->setText(LifeResults::GroupThousands(static_cast<long long>(cycles), separator).CStr());
    return Answer();
}

// Only records the wish. The window stays open, and the integration learns of it from the false
// result of the report in progress.
long CXCProgress::onCmdCancel(FXObject*, FXSelector, void*)
{
    cancelled = true;
    return 1;
}

IntProgress::IntProgress(FXWindow* window) : owner(window) {}

// Also closes a window that is still open, for example when a run is left early without End().
IntProgress::~IntProgress()
{
    cycleWindow.reset();
    progressDialog.reset();
}

void IntProgress::Begin(bool acceleratedCountingOff)
{
    mode = acceleratedCountingOff ? 1 : 0;
    // Only the window for the chosen mode is created. The other pointer stays null on a first run,
    // which is why the progress methods test it before use.
    if (mode != 0) {
        cycleWindow = std::make_unique<CXCProgress>(owner);
        cycleWindow->Show();
        return;
    }
    progressDialog = std::make_unique<Z3DProgressDialog>(owner, ZTools::String(UiText("Progress")),
                                                         ZTools::String(UiText("Integrating Cycles")), true);
    progressDialog->Show();
}

namespace {

// An empty range counts as finished, which also avoids dividing by zero. Fractions are cut off,
// not rounded: 2 of 3 gives 66. Multiplying as float avoids integer overflow for large i.
int Percent(int i, int n)
{
    if (n <= 0)
        return 100;
    return static_cast<int>(static_cast<float>(i) * 100.0f / static_cast<float>(n));
}

} // namespace

// Without a window the answer is true, so an integration that shows no progress simply carries on.
bool IntProgress::StepProgress(int step, int lastStep)
{
    const int percent = Percent(step, lastStep);
    if (mode != 0)
        return cycleWindow ? cycleWindow->SetStepProgress(percent) : true;
    return progressDialog ? progressDialog->SetProgress(percent) : true;
}

// The plain dialog has no bar for points, so in that mode the report does nothing and also does
// not check for Cancel; only StepProgress() does.
bool IntProgress::PointProgress(int point, int count)
{
    if (mode == 1 && cycleWindow)
        return cycleWindow->SetPointProgress(Percent(point, count));
    return true;
}

// Like the points, cycles appear only in the detailed window, and otherwise the run is told to
// continue.
bool IntProgress::CyclesProgress(std::int64_t cycles)
{
    if (mode == 1 && cycleWindow)
        return cycleWindow->SetCycles(cycles);
    return true;
}

void IntProgress::End()
{
    progressDialog.reset();
}
