#include "gui/framework/MoviePlayer.h"

#include "core/crop/DisplayManager.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/Icons.h"

#include <algorithm>

using namespace FX;
using ZTools::String;

namespace {

// The control whose run is in progress, for the display's close box.
Z3DMovieCntrl* runningControl = nullptr;

} // namespace

// ---------------------------------------------------------------- control

FXDEFMAP(Z3DMovieCntrl) Z3DMovieCntrlMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DMovieCntrl::ID_PREV, Z3DMovieCntrl::onCmdPrev),
    FXMAPFUNC(SEL_COMMAND, Z3DMovieCntrl::ID_FIRST, Z3DMovieCntrl::onCmdFirst),
    FXMAPFUNC(SEL_COMMAND, Z3DMovieCntrl::ID_CLOSE, Z3DMovieCntrl::onCmdClose),
    FXMAPFUNC(SEL_COMMAND, Z3DMovieCntrl::ID_LAST_FRAME, Z3DMovieCntrl::onCmdLastFrame),
    FXMAPFUNC(SEL_COMMAND, Z3DMovieCntrl::ID_NEXT, Z3DMovieCntrl::onCmdNext),
    // A close box, when the owner gives one, ends the run like Close instead
    // of ending the application as a main window's close would.
    FXMAPFUNC(SEL_CLOSE, 0, Z3DMovieCntrl::onCmdClose),
};
FXIMPLEMENT(Z3DMovieCntrl, FXMainWindow, Z3DMovieCntrlMap, ARRAYNUMBER(Z3DMovieCntrlMap))

Z3DMovieCntrl::Z3DMovieCntrl(FXApp* app, const String& title, ZTools::ObsValue<int>* frame, int count,
                             FXuint options)
    : FXMainWindow(app, FXString(title.CStr()), nullptr, nullptr, options),
      nextImage(std::make_unique<Z3DRleIcon>(app, kNextIconRle)),
      prevImage(std::make_unique<Z3DRleIcon>(app, kBackIconRle)), frame(frame), count(count)
{
    buttonRow = new FXHorizontalFrame(this, LAYOUT_FILL_X);
    const FXuint look = FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT;
    // Packed from the right: they read Prev, First, Close, Last, Next.
    nextButton = new FXButton(buttonRow, "Next", nextImage.get(), this, ID_NEXT, look | ICON_AFTER_TEXT, 0, 0, 0, 0,
                              12, 12, 2, 2);
    lastButton = new FXButton(buttonRow, "Last", nullptr, this, ID_LAST_FRAME, look, 0, 0, 0, 0, 12, 12, 2, 2);
    closeButton = new FXButton(buttonRow, "Close", nullptr, this, ID_CLOSE, look, 0, 0, 0, 0, 12, 12, 2, 2);
    firstButton = new FXButton(buttonRow, "First", nullptr, this, ID_FIRST, look, 0, 0, 0, 0, 12, 12, 2, 2);
    prevButton = new FXButton(buttonRow, "Prev", prevImage.get(), this, ID_PREV, look | ICON_BEFORE_TEXT, 0, 0, 0, 0,
                              22, 22, 2, 2);
    prevButton->disable();
    firstButton->disable();
    UpdateButtons();
    UpdateTitle();
}

// The buttons borrow the images; they go first.
Z3DMovieCntrl::~Z3DMovieCntrl()
{
    while (getFirst())
        delete getFirst();
}

int Z3DMovieCntrl::Run(FXuint placement)
{
    create();
    show(placement);
    getApp()->refresh();
    Z3DMovieCntrl* const outer = runningControl;
    runningControl = this;
    const int result = static_cast<int>(getApp()->runModalFor(this));
    runningControl = outer;
    return result;
}

void Z3DMovieCntrl::UpdateButtons()
{
    const int index = frame->value;
    const bool before = index > 0;
    const bool after = index < count - 1;
    for (FXButton* button : {prevButton, firstButton}) {
        if (before)
            button->enable();
        else
            button->disable();
    }
    for (FXButton* button : {nextButton, lastButton}) {
        if (after)
            button->enable();
        else
            button->disable();
    }
}

void Z3DMovieCntrl::UpdateTitle()
{
    setTitle(FXStringFormat("Frame %d of %d", frame->value + 1, count));
}

void Z3DMovieCntrl::Show(int index)
{
    frame->Set(std::clamp(index, 0, std::max(count - 1, 0)));
    UpdateButtons();
    UpdateTitle();
}

long Z3DMovieCntrl::onCmdPrev(FXObject*, FXSelector, void*)
{
    Show(frame->value - 1);
    return 1;
}

long Z3DMovieCntrl::onCmdFirst(FXObject*, FXSelector, void*)
{
    Show(0);
    return 1;
}

long Z3DMovieCntrl::onCmdClose(FXObject*, FXSelector, void*)
{
    if (getApp()->isModal(this))
        getApp()->stopModal(this, 1);
    hide();
    return 1;
}

long Z3DMovieCntrl::onCmdLastFrame(FXObject*, FXSelector, void*)
{
    Show(count - 1);
    return 1;
}

long Z3DMovieCntrl::onCmdNext(FXObject*, FXSelector, void*)
{
    Show(frame->value + 1);
    return 1;
}

// ---------------------------------------------------------------- display

FXDEFMAP(Z3DMovieDisplay) Z3DMovieDisplayMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DMovieDisplay::onPaint),
    FXMAPFUNC(SEL_CLOSE, 0, Z3DMovieDisplay::onClose),
};
FXIMPLEMENT(Z3DMovieDisplay, FXMainWindow, Z3DMovieDisplayMap, ARRAYNUMBER(Z3DMovieDisplayMap))

Z3DMovieDisplay::Z3DMovieDisplay(FXApp* app, const String& title, Z3DView::DisplayManager* displayManager,
                                 const Z3DView::Camera& camera, FXuint options, FXint, FXint, FXint, FXint, FXint,
                                 FXint, FXint, FXint, FXint, FXint)
    : FXMainWindow(app, FXString(title.CStr()), nullptr, nullptr, options, 0, 0, 0, 0, 0, 0, 0, 0),
      camera(camera), displayManager(displayManager)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, DEFAULT_SPACING,
                                       DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    auto* sunken = new FXHorizontalFrame(column, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                         0, 0, 4, 4, 4, 4, 4, 4);
    canvas = new Z3DCanvas(sunken, app, this, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

long Z3DMovieDisplay::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXMainWindow::onPaint(sender, selector, data);
    if (displayManager)
        displayManager->Draw();
    return 1;
}

// The window stays for its owner to delete after the run: closing only
// hides it, and ends the run of the movie control that is playing.
long Z3DMovieDisplay::onClose(FXObject*, FXSelector, void*)
{
    hide();
    if (runningControl)
        runningControl->handle(this, FXSEL(SEL_COMMAND, Z3DMovieCntrl::ID_CLOSE), nullptr);
    return 1;
}
