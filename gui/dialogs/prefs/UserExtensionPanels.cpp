/*
 * Builds the two panels for a user's Python file. In the options panel each hook has an observed
 * bool and a check box tied to it; Load fills the bools from bit masks and Store folds them back
 * into one mask. Index i means the same hook in the labels, the bits, the bools and the boxes, so
 * the four must keep one order. The error panel only displays text and is filled completely by its
 * constructor.
 */
#include "gui/dialogs/prefs/UserExtensionPanels.h"

#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;

namespace {

const char* const kHookLabels[UserExtensionOpts::kHookCount] = {
    "Use the initialization (on_initialize) function",
    "Use the new point (on_new_point) function",
    "Use the kink angle (on_kink_angle) function",
    "Use the cycles growth rate (on_cycles_growth_rate) function",
    "Use the time growth rate (on_time_growth_rate) function",
    "Use the start step (on_start_step) function",
    "Use the end step (on_end_step) function",
};

} // namespace

// Each hook owns one bit, so a set of hooks is a plain sum: the first and third boxes ticked give
// 1 + 4 = 5.
const std::int32_t UserExtensionOpts::kHookBits[kHookCount] = {1, 2, 4, 8, 16, 32, 64};

FXIMPLEMENT(UserExtensionOpts, Z3DDialogPanel, nullptr, 0)

UserExtensionOpts::UserExtensionOpts(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(column, UiLabel("User Python File:"));
    new Z3DStringFieldObs(&fileName, column, 20, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    for (int i = 0; i < kHookCount; ++i)
        boxes[i] = new Z3DCheckButtonObs(&hooks[i], column, UiLabel(kHookLabels[i]));
}

UserExtensionOpts::~UserExtensionOpts()
{
    // The text field and the boxes hold pointers to fileName and hooks. Members are destroyed
    // before the base class, so the child windows have to go first.
    DeleteChildren(this);
}

void UserExtensionOpts::Load(const String& file, std::int32_t defined, std::int32_t inUse)
{
    fileName.Set(file);
    // The tick follows inUse and the enabling follows defined. With defined = 5 and inUse = 1,
    // boxes 0 and 2 are enabled, only box 0 is ticked, and Store gives 1 back.
    for (int i = 0; i < kHookCount; ++i) {
        hooks[i].Set((inUse & kHookBits[i]) != 0);
        // Both branches are needed because a later Load may have to enable a box that an earlier
        // file left disabled.
        if ((defined & kHookBits[i]) != 0)
            boxes[i]->enable();
        else
            boxes[i]->disable();
    }
}

std::int32_t UserExtensionOpts::Store() const
{
    std::int32_t bits = 0;
    for (int i = 0; i < kHookCount; ++i)
        if (hooks[i].value)
            bits |= kHookBits[i];
    return bits;
}

FXIMPLEMENT(UserExtensionError, FXVerticalFrame, nullptr, 0)

UserExtensionError::UserExtensionError(FXComposite* parent, const String& message, const String& errorText,
                                       const String& place)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    // The children stack in the order they are created. placeLabel stays null when place is empty,
    // so test it before use.
    new FXLabel(this, FXString(message.CStr()));
    // A deep folder's path wraps instead of widening the box off the screen.
    if (!place.IsEmpty())
        placeLabel = new Z3DWrappedLabel(this, FXString(place.CStr()), 640, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X);
    // A long traceback scrolls.
    text = new FXText(this, nullptr, 0, TEXT_READONLY | TEXT_WORDWRAP | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0,
                      640, 260);
    text->setText(FXString(errorText.CStr()));
}
