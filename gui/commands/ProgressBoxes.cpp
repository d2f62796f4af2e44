/*
 * Drives the status windows that the core's long operations report to. Each report changes the
 * text or state of the window's lines, then calls the window's Update, which handles pending
 * events and returns false once the user has cancelled. The stage and growth boxes turn that false
 * into an exception thrown through the running operation, while the solver box returns it from
 * Poll for its caller to act on. The growth box can also steer a solver box: it restarts it when
 * an FE analysis begins and hides it in the other phases.
 */
#include "gui/commands/ProgressBoxes.h"

#include "core/Z3DCore.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"

#include <algorithm>

using namespace FX;
using ZTools::String;

namespace {

void SetLine(Z3DStatusMessage& window, int line, bool lit)
{
    // Lit and grey are simply the enabled and disabled states of the label, so a line keeps its
    // text while grey.
    if (lit)
        window.lines[line]->enable();
    else
        window.lines[line]->disable();
}

void GreyLines(Z3DStatusMessage& window)
{
    for (int line = 0; line < 3; ++line)
        SetLine(window, line, false);
}

void ShowPleaseWait(Z3DMainWindow* mainWindow)
{
    // The main window may be null; the box then works without a status line.
    if (mainWindow)
        mainWindow->SetStatus(String(UiText("Please wait ...")));
}

// The window is created here and stays hidden until the core's Show.
std::unique_ptr<Z3DStatusMessage> MakeStatusWindow(Z3DMainWindow* mainWindow, const char* title)
{
    return std::make_unique<Z3DStatusMessage>(mainWindow, String(UiText(title)));
}

// Hides the window and lets the toolkit take it down; the events are handled
// without the window's modal loop, which would show it again.
bool HideAndRefresh(Z3DStatusMessage& window)
{
    window.hide();
    return window.Update(false);
}

} // namespace

StageStatusBox::StageStatusBox(Z3DMainWindow* mainWindow, const char* title, bool raiseOnStage)
    : mainWindow(mainWindow), statusWindow(MakeStatusWindow(mainWindow, title)), raiseOnStage(raiseOnStage)
{
    // The order of these lines is fixed: SetStage addresses them by index, 0 to 2.
    statusWindow->AddLine(String(UiText("Doing geometric intersections...")));
    statusWindow->AddLine(String(UiText("Surface meshing...")));
    statusWindow->AddLine(String(UiText("Volume meshing...")));
    statusWindow->Update(false);
}

StageStatusBox::~StageStatusBox() = default;

void StageStatusBox::SetStage(int stage, int)
{
    int line = -1;
    if (stage == 1)
        line = 0;
    else if (stage == 4)
        line = 1;
    else if (stage == 5)
        line = 2;
    if (line >= 0)
        SetLine(*statusWindow, line, true);
    // The exception leaves through the core's operation, so code after a report does not run once
    // the user has cancelled. AutoGrowthStatus throws a different type, and a handler has to match
    // the box in use.
    if (!statusWindow->Update(line >= 0 && raiseOnStage))
        throw Zorva3DObjectBase::CancelException();
    ShowPleaseWait(mainWindow);
}

void StageStatusBox::Show()
{
    statusWindow->show(PLACEMENT_SCREEN);
}

bool StageStatusBox::Hide()
{
    return HideAndRefresh(*statusWindow);
}

void StageStatusBox::DisableStages()
{
    GreyLines(*statusWindow);
}

InsertStatus::InsertStatus(Z3DMainWindow* mainWindow) : StageStatusBox(mainWindow, "Flaw Insertion Status", true) {}

GrowStatus::GrowStatus(Z3DMainWindow* mainWindow) : StageStatusBox(mainWindow, "Flaw Extension Status", true) {}

AutoGrowInsStatus::AutoGrowInsStatus(Z3DMainWindow* mainWindow)
    : StageStatusBox(mainWindow, "Flaw Extension Status", false)
{
}

AutoGrowthStatus::AutoGrowthStatus(Z3DMainWindow* mainWindow, int totalSteps)
    : total_steps(totalSteps), mainWindow(mainWindow),
      statusWindow(MakeStatusWindow(mainWindow, "Automatic crack growth status"))
{
    statusWindow->AddLine(total_steps > 0
                              ? String::Format(UiText("    Crack growth step  1 of %d     "), total_steps)
                              : String(UiText("    Crack growth step  1           ")));
    statusWindow->AddLine(String(UiText("        Doing FEM Analysis...")));
    statusWindow->AddLine(String(UiText("        Doing Growth/Remesh...")));
}

AutoGrowthStatus::~AutoGrowthStatus() = default;

void AutoGrowthStatus::SetStep(int step, int phase)
{
    // Set before the Update below can throw, so a cancel noticed in this very report still leaves
    // the flag telling that re-meshing was reached.
    if (phase == 2)
        remeshed = true;
    if (solverRun) {
        // A step's solver run follows its "Doing FEM Analysis..." report.
        if (phase == 1) {
            // Set ahead of the restart, since the next Poll reads it to place the box.
            solverRun->placeUnder = statusWindow.get();
            solverRun->Restart();
        } else {
            solverRun->Hide();
        }
    }
    const String text = total_steps > 0 ? String::Format(UiText("    Crack growth step %d of %d "), step, total_steps)
                                        : String::Format(UiText("    Crack growth step  %d      "), step);
    statusWindow->lines[0]->setText(FXString(text.CStr()));
    SetLine(*statusWindow, 0, true);
    // Phase 0 greys both lines, 1 lights only the analysis and 2 only the growth. Any other phase
    // leaves the two as they were.
    if (phase >= 0 && phase <= 2) {
        SetLine(*statusWindow, 1, phase == 1);
        SetLine(*statusWindow, 2, phase == 2);
    }
    if (!statusWindow->Update(false))
        throw ZCore::Z3DCore::CancelException();
    ShowPleaseWait(mainWindow);
}

void AutoGrowthStatus::Show()
{
    statusWindow->Update(false);
    statusWindow->show(PLACEMENT_SCREEN);
}

bool AutoGrowthStatus::Hide()
{
    // The solver box goes first, as it is placed relative to this window.
    if (solverRun)
        solverRun->Hide();
    return HideAndRefresh(*statusWindow);
}

void AutoGrowthStatus::DisableStages()
{
    GreyLines(*statusWindow);
}

namespace {

// The lines of the solver box.
enum SolverLine { kProgramLine, kElapsedLine, kOutputLine };

// Long enough for a solver's progress line, short enough for the box, whose
// lines keep one width whatever they hold.
constexpr int kLongestShownLine = 72;
constexpr int kLineWidth = 520;

// Shows the box just under the window, or over it where the screen ends
// first; a window that is not up leaves the box to its usual place.
void ShowUnder(Z3DStatusMessage& box, FXWindow& above)
{
    // Returning without showing the box is enough: Poll's Update then brings it up in its usual
    // place.
    if (!above.shown())
        return;
    // The window must exist on the display before it is shown, and the flag records that; Hide
    // tests it as well.
    if (!box.created) {
        box.create();
        box.created = true;
    }
    constexpr int kGap = 8;
    const int width = box.getDefaultWidth();
    const int height = box.getDefaultHeight();
    const int screenWidth = box.getRoot()->getWidth();
    const int screenHeight = box.getRoot()->getHeight();
    // With the window at y 300, 200 high, and a box 150 high, y is 508 and the bottom edge 658. On
    // a screen 600 high that does not fit, so the box goes above, at 300 - 150 - 8 = 142.
    int y = above.getY() + above.getHeight() + kGap;
    if (y + height > screenHeight)
        y = above.getY() - height - kGap;
    // Centres the box on the window: at x 400 and 300 wide, a box 520 wide starts at 400 - 110 =
    // 290. The inner max keeps the upper bound from falling below 0 when the box is wider than the
    // screen, because std::clamp needs ordered bounds.
    const int x = std::clamp(above.getX() + (above.getWidth() - width) / 2, 0, std::max(0, screenWidth - width));
    box.position(x, std::clamp(y, 0, std::max(0, screenHeight - height)), width, height);
    box.show(PLACEMENT_DEFAULT);
}

String Shortened(const String& text)
{
    if (text.Length() <= kLongestShownLine)
        return text;
    // A text of 73 characters keeps its first 69 and gains three dots, which makes exactly 72.
    return text.Substring(0, kLongestShownLine - 3) + "...";
}

} // namespace

SolverRunStatus::SolverRunStatus(Z3DMainWindow* mainWindow)
    : mainWindow(mainWindow), statusWindow(MakeStatusWindow(mainWindow, "Solver Status"))
{
    for (int line = 0; line < 3; ++line) {
        statusWindow->AddLine(String());
        SetLine(*statusWindow, line, true);
        FXLabel* label = statusWindow->lines[line];
        // Without the fixed width the label would ask for a new size with every output line.
        label->setLayoutHints(label->getLayoutHints() | LAYOUT_FIX_WIDTH);
        label->setWidth(kLineWidth);
    }
    // Fills the lines just added, so it has to come after the loop.
    Restart();
}

void SolverRunStatus::Restart()
{
    // A steady clock, so a change of the system time cannot disturb the elapsed time.
    start = std::chrono::steady_clock::now();
    SetText(kProgramLine, String(UiText("Starting the solver ...")));
    SetText(kElapsedLine, String::Format(UiText("Elapsed time: %d:%02d"), 0, 0));
    SetText(kOutputLine, String(UiText("Waiting for the solver's output ...")));
}

SolverRunStatus::~SolverRunStatus() = default;

void SolverRunStatus::SetText(int line, const String& text)
{
    statusWindow->lines[line]->setText(FXString(text.CStr()));
}

void SolverRunStatus::Started(const String& commandLine)
{
    SetText(kProgramLine, String::Format(UiText("Running: %s"), Shortened(commandLine).CStr()));
}

void SolverRunStatus::Output(const String& line)
{
    SetText(kOutputLine, Shortened(line));
}

bool SolverRunStatus::Poll()
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // Minutes are not carried into hours: 125 seconds show as 2:05 and 3725 as 62:05.
    SetText(kElapsedLine, String::Format(UiText("Elapsed time: %d:%02d"), static_cast<int>(seconds / 60),
                                         static_cast<int>(seconds % 60)));
    ShowPleaseWait(mainWindow);
    // Tested at every poll, so a box taken down between two analyses comes up again under the
    // window with the next one.
    if (placeUnder && !statusWindow->shown())
        ShowUnder(*statusWindow, *placeUnder);
    return !statusWindow->Update(true);
}

void SolverRunStatus::Hide()
{
    // Makes the call harmless before the first Poll, or when the box is already down.
    if (statusWindow->created && statusWindow->shown())
        HideAndRefresh(*statusWindow);
}
