#pragma once
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/ViewInterfaces.h"

#include <fx.h>

#include <memory>

// Two windows that play a sequence of frames: a control that only moves an
// observed frame index, and a display with an OpenGL canvas into which the
// owner, observing the index, draws each frame.

class Z3DCanvas;
namespace Z3DView {
class DisplayManager;
}

/// First, Prev, Next, Last and Close over a frame index kept within
/// 0 .. count-1; the title reads "Frame i of n".
class Z3DMovieCntrl : public FX::FXMainWindow {
    FXDECLARE(Z3DMovieCntrl)
protected:
    Z3DMovieCntrl() = default;

public:
    enum { ID_PREV = FX::FXMainWindow::ID_LAST, ID_FIRST, ID_CLOSE, ID_LAST_FRAME, ID_NEXT, ID_LAST };

    /// The owner sets the index (not owned) to 0 before.
    Z3DMovieCntrl(FX::FXApp* app, const ZTools::String& title, ZTools::ObsValue<int>* frame, int count,
                  FX::FXuint options = FX::DECOR_TITLE);
    ~Z3DMovieCntrl() override;

    /// Shows the window and runs modally for it until Close; 1 after Close.
    int Run(FX::FXuint placement = FX::PLACEMENT_SCREEN);
    /// Back buttons while a frame lies before, forward buttons while one lies after.
    void UpdateButtons();
    void UpdateTitle();

    long onCmdPrev(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdFirst(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdClose(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdLastFrame(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* prevButton = nullptr;
    FX::FXButton* firstButton = nullptr;
    FX::FXButton* closeButton = nullptr;
    FX::FXButton* lastButton = nullptr;
    FX::FXButton* nextButton = nullptr;
    std::unique_ptr<FX::FXIcon> nextImage;
    std::unique_ptr<FX::FXIcon> prevImage;
    ZTools::ObsValue<int>* frame = nullptr;
    int count = 0;

private:
    /// Sets the index (observers hear first), then the buttons and title follow.
    void Show(int index);
};

/// The window the frames are drawn in: a canvas of 400 by 400 pixels in a
/// sunken frame. Closing it while a movie control runs hides it and ends
/// the run; the owner deletes it afterwards.
class Z3DMovieDisplay : public FX::FXMainWindow {
    FXDECLARE(Z3DMovieDisplay)
protected:
    Z3DMovieDisplay() = default;

public:
    /// Position, size, paddings and spacings are not used: the window starts
    /// at zero position, size and padding.
    Z3DMovieDisplay(FX::FXApp* app, const ZTools::String& title, Z3DView::DisplayManager* displayManager,
                    const Z3DView::Camera& camera, FX::FXuint options = FX::DECOR_ALL, FX::FXint x = 0,
                    FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0,
                    FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 0,
                    FX::FXint vSpacing = 0);

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onClose(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DView::Camera camera;
    /// Not owned; may be null.
    Z3DView::DisplayManager* displayManager = nullptr;
    Z3DCanvas* canvas = nullptr;
};
