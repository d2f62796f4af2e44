#pragma once
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

#include <memory>

// Dialog controls that show math text: each renders its text with the
// math-text object into an icon and shows that; the control's own text
// stays empty.

/// A rendered image as an opaque icon. Its etched (disabled) look marks the
/// pixels darker than the image's corners, so the formula is greyed out and
/// its background is not.
class Z3DEqnIcon : public FX::FXIcon {
    FXDECLARE(Z3DEqnIcon)
protected:
    Z3DEqnIcon() = default;

public:
    /// Copies `width` × `height` colours (red in the low byte).
    Z3DEqnIcon(FX::FXApp* app, const FX::FXColor* pixels, FX::FXint width, FX::FXint height);
    void render() override;
};

/// A label whose whole text is math text.
class Z3DEquation : public FX::FXLabel {
    FXDECLARE(Z3DEquation)
protected:
    Z3DEquation() = default;

public:
    Z3DEquation(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                FX::FXSelector message = 0, FX::FXuint options = FX::LABEL_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DEquation() override;
    /// Renders the text at the math-text object's current size on the label's background.
    void SetEquation(const FX::FXString& text);

protected:
    std::unique_ptr<Z3DEqnIcon> shown;
};

/// A label of plain text with math runs between '$' signs; the math is set
/// at "eqn_scale_fact" percent (120 when not set) of the label's font size.
class Z3DTextAndEqn : public FX::FXLabel {
    FXDECLARE(Z3DTextAndEqn)
protected:
    Z3DTextAndEqn() = default;

public:
    /// A character range [start, end) of the text and whether it is math.
    struct CharRun {
        int start = 0;
        int end = 0;
        bool math = false;
        bool operator==(const CharRun&) const = default;
    };

    Z3DTextAndEqn(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                  FX::FXSelector message = 0, FX::FXuint options = FX::LABEL_NORMAL, FX::FXint x = 0,
                  FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                  FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                  FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DTextAndEqn() override;
    /// Renders the runs side by side on their common baseline, plain runs in
    /// black in the label's font. Needs the application to be created.
    void SetText(const FX::FXString& text);

    /// The runs of a text; math runs keep their '$' signs, and an unclosed
    /// one takes the rest of the text.
    static ZTools::List<CharRun> SplitRuns(const FX::FXString& text);

protected:
    std::unique_ptr<Z3DEqnIcon> shown;
};

/// A tab item whose caption is math text, rendered once.
class Z3DEqnTabItem : public FX::FXTabItem {
    FXDECLARE(Z3DEqnTabItem)
protected:
    Z3DEqnTabItem() = default;

public:
    Z3DEqnTabItem(FX::FXTabBar* bar, const FX::FXString& text, FX::FXuint options = FX::TAB_TOP_NORMAL,
                  FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                  FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                  FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DEqnTabItem() override;

protected:
    std::unique_ptr<Z3DEqnIcon> shown;
};

/// A bound button with a formula beside it: pressing or typing on the
/// formula acts on the button; enabling the frame enables both.
class Z3DEqnButtonFrame : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DEqnButtonFrame)
protected:
    Z3DEqnButtonFrame() = default;
    Z3DEqnButtonFrame(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector message, FX::FXuint options,
                      FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height, FX::FXint padLeft,
                      FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom);

public:
    enum { ID_BUTTON = FX::FXHorizontalFrame::ID_LAST, ID_LABEL, ID_LAST };
    void enable() override;
    void disable() override;
    long onLabelEvent(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onLabelCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXCheckButton* checkButton = nullptr;   ///< the inner button of a check form
    FX::FXRadioButton* radioButton = nullptr;   ///< the inner button of a radio form
    FX::FXLabel* label = nullptr;

protected:
    FX::FXWindow* Button() const;
    /// The inner button, first in the row, with no text of its own.
    void AddCheckButton(ZTools::ObsValue<bool>* value);
    void AddRadioButton(ZTools::ObsValue<int>* value, int buttonValue);
    /// The formula beside the button.
    template <class Label>
    void AddLabel(const FX::FXString& text)
    {
        label = new Label(this, text, this, ID_LABEL, FX::FXuint(FX::LAYOUT_CENTER_Y) | FX::FXuint(FX::LABEL_NORMAL),
                          0, 0, 0, 0, 0, 2, 2, 2);
    }
};

class Z3DEqnCheckButtonObs : public Z3DEqnButtonFrame {
    FXDECLARE(Z3DEqnCheckButtonObs)
protected:
    Z3DEqnCheckButtonObs() = default;

public:
    Z3DEqnCheckButtonObs(ZTools::ObsValue<bool>* value, FX::FXComposite* parent, const FX::FXString& text,
                         FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint options = 0,
                         FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                         FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                         FX::FXint padBottom = 0);
};

class Z3DEqnRadioButtonObs : public Z3DEqnButtonFrame {
    FXDECLARE(Z3DEqnRadioButtonObs)
protected:
    Z3DEqnRadioButtonObs() = default;

public:
    Z3DEqnRadioButtonObs(ZTools::ObsValue<int>* value, int buttonValue, FX::FXComposite* parent,
                         const FX::FXString& text, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                         FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                         FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                         FX::FXint padBottom = 0);
};

class Z3DTextAndEqnCheckButtonObs : public Z3DEqnButtonFrame {
    FXDECLARE(Z3DTextAndEqnCheckButtonObs)
protected:
    Z3DTextAndEqnCheckButtonObs() = default;

public:
    Z3DTextAndEqnCheckButtonObs(ZTools::ObsValue<bool>* value, FX::FXComposite* parent, const FX::FXString& text,
                                FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint options = 0,
                                FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                                FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                                FX::FXint padBottom = 0);
};

class Z3DTextAndEqnRadioButtonObs : public Z3DEqnButtonFrame {
    FXDECLARE(Z3DTextAndEqnRadioButtonObs)
protected:
    Z3DTextAndEqnRadioButtonObs() = default;

public:
    Z3DTextAndEqnRadioButtonObs(ZTools::ObsValue<int>* value, int buttonValue, FX::FXComposite* parent,
                                const FX::FXString& text, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                                FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                                FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0,
                                FX::FXint padTop = 0, FX::FXint padBottom = 0);
};
