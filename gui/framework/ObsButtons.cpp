/*
 * Keeps buttons and observable values in step in both directions. A click arrives as SEL_COMMAND
 * with ID_CHANGED at the button itself, whose handler writes to the value; the value then calls
 * OnChange on its observers, which redraws this button and any other bound to it. The handlers
 * therefore leave the button's look to OnChange. Buttons that stand for one number form a group
 * simply by sharing the same value.
 */
#include "gui/framework/ObsButtons.h"

using namespace FX;

// ---------------------------------------------------------------- check

FXDEFMAP(Z3DCheckButtonObs) Z3DCheckButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DCheckButtonObs::ID_CHANGED, Z3DCheckButtonObs::onCmdChanged),
};
FXIMPLEMENT(Z3DCheckButtonObs, Z3DCheckButton, Z3DCheckButtonObsMap, ARRAYNUMBER(Z3DCheckButtonObsMap))

Z3DCheckButtonObs::Z3DCheckButtonObs(ZTools::ObsValue<bool>* value, FXComposite* parent, const FXString& text,
                                     FXObject*, FXSelector, FXuint options, FXint x, FXint y, FXint width,
                                     FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : Z3DCheckButton(parent, text, nullptr, ID_CHANGED, options, x, y, width, height, padLeft, padRight, padTop,
                     padBottom),
      value(value)
{
    // The base constructor was given a null target; from here on the button's commands come back
    // to its own message map.
    setTarget(this);
    // The starting state is copied directly, so it does not depend on a callback at registration.
    setCheck(value->value);
    value->AddObserver(this, -1);
}

// Without this the value would keep a pointer to a destroyed button and call it at the next
// change.
Z3DCheckButtonObs::~Z3DCheckButtonObs()
{
    value->RemoveObserver(this);
}

void Z3DCheckButtonObs::OnChange(bool v, int)
{
    setCheck(v);
}

// FOX has already flipped the check mark when the command arrives, so the new state is read from
// the button. Comparing with TRUE stores the undecided MAYBE state as false.
long Z3DCheckButtonObs::onCmdChanged(FXObject*, FXSelector, void*)
{
    value->Set(getCheck() == TRUE);
    return 1;
}

// ---------------------------------------------------------------- toggle

FXDEFMAP(Z3DToggleButtonObs) Z3DToggleButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DToggleButtonObs::ID_CHANGED, Z3DToggleButtonObs::onCmdChanged),
};
FXIMPLEMENT(Z3DToggleButtonObs, FXButton, Z3DToggleButtonObsMap, ARRAYNUMBER(Z3DToggleButtonObsMap))

Z3DToggleButtonObs::Z3DToggleButtonObs(ZTools::ObsValue<bool>* value, FXComposite* parent, const FXString& text,
                                       FXIcon* icon, FXObject*, FXSelector, FXuint options, FXint x, FXint y,
                                       FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                       FXint padBottom)
    : FXButton(parent, text, icon, nullptr, ID_CHANGED, options, x, y, width, height, padLeft, padRight, padTop,
               padBottom),
      value(value)
{
    setTarget(this);
    setState(value->value ? STATE_DOWN : STATE_UP);
    value->AddObserver(this, -1);
}

Z3DToggleButtonObs::~Z3DToggleButtonObs()
{
    value->RemoveObserver(this);
}

// Holds the button down for true; setState sends no command, so this does not lead back to
// onCmdChanged.
void Z3DToggleButtonObs::OnChange(bool v, int)
{
    setState(v ? STATE_DOWN : STATE_UP);
}

// A push button springs up on release, before its command is sent, so its own state says nothing
// about the bool. The new state is worked out from the stored value instead, and OnChange presses
// the button down again if it is now true.
long Z3DToggleButtonObs::onCmdChanged(FXObject*, FXSelector, void*)
{
    value->Set(!value->value);
    return 1;
}

// ---------------------------------------------------------------- value button

FXDEFMAP(Z3DRButtonObs) Z3DRButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DRButtonObs::ID_CHANGED, Z3DRButtonObs::onCmdChanged),
};
FXIMPLEMENT(Z3DRButtonObs, FXButton, Z3DRButtonObsMap, ARRAYNUMBER(Z3DRButtonObsMap))

Z3DRButtonObs::Z3DRButtonObs(ZTools::ObsValue<int>* value, int ownValue, FXComposite* parent, const FXString& text,
                             FXIcon* icon, FXObject*, FXSelector, FXuint options, FXint x, FXint y, FXint width,
                             FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXButton(parent, text, icon, nullptr, ID_CHANGED, options | FRAME_RAISED | FRAME_THICK, x, y, width, height,
               padLeft, padRight, padTop, padBottom),
      value(value), ownValue(ownValue)
{
    // The raised, thick frame is added to whatever options the caller passes, so the down state
    // stays visible.
    setTarget(this);
    setState(value->value == ownValue ? STATE_DOWN : STATE_UP);
    value->AddObserver(this, -1);
}

Z3DRButtonObs::~Z3DRButtonObs()
{
    value->RemoveObserver(this);
}

// Runs in every button bound to the value: when it goes from 1 to 2, the button with ownValue 1
// comes up and the one with 2 goes down. A number that no button owns leaves them all up.
void Z3DRButtonObs::OnChange(int v, int)
{
    setState(v == ownValue ? STATE_DOWN : STATE_UP);
}

long Z3DRButtonObs::onCmdChanged(FXObject*, FXSelector, void*)
{
    value->Set(ownValue);
    return 1;
}

// ---------------------------------------------------------------- radio

FXDEFMAP(Z3DRadioButtonObs) Z3DRadioButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DRadioButtonObs::ID_CHANGED, Z3DRadioButtonObs::onCmdChanged),
};
// The grouping comes from the shared value, not from a common parent, so the radio buttons of one
// choice may sit in different frames.
FXIMPLEMENT(Z3DRadioButtonObs, Z3DRadioButton, Z3DRadioButtonObsMap, ARRAYNUMBER(Z3DRadioButtonObsMap))

Z3DRadioButtonObs::Z3DRadioButtonObs(ZTools::ObsValue<int>* value, int ownValue, FXComposite* parent,
                                     const FXString& text, FXObject*, FXSelector, FXuint options, FXint x, FXint y,
                                     FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                     FXint padBottom)
    : Z3DRadioButton(parent, text, nullptr, ID_CHANGED, options, x, y, width, height, padLeft, padRight, padTop,
                     padBottom),
      value(value), ownValue(ownValue)
{
    setTarget(this);
    setCheck(value->value == ownValue);
    value->AddObserver(this, -1);
}

// The image form, protected because it exists for Z3DRadioIconObs. It must do the same binding as
// the text form above, so change the two together.
Z3DRadioButtonObs::Z3DRadioButtonObs(ZTools::ObsValue<int>* value, int ownValue, FXComposite* parent,
                                     FXIcon* image, FXuint options, FXint x, FXint y, FXint width, FXint height,
                                     FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : Z3DRadioButton(parent, image, nullptr, ID_CHANGED, options, x, y, width, height, padLeft, padRight, padTop,
                     padBottom),
      value(value), ownValue(ownValue)
{
    setTarget(this);
    setCheck(value->value == ownValue);
    value->AddObserver(this, -1);
}

Z3DRadioButtonObs::~Z3DRadioButtonObs()
{
    value->RemoveObserver(this);
}

void Z3DRadioButtonObs::OnChange(int v, int)
{
    setCheck(v == ownValue);
}

// Stores this button's number without looking at the check mark; the others clear theirs in
// OnChange.
long Z3DRadioButtonObs::onCmdChanged(FXObject*, FXSelector, void*)
{
    value->Set(ownValue);
    return 1;
}

// Has no message map of its own: ID_CHANGED is found in the base class's map, and the base also
// registers with the value and unregisters.
FXIMPLEMENT(Z3DRadioIconObs, Z3DRadioButtonObs, nullptr, 0)

Z3DRadioIconObs::Z3DRadioIconObs(ZTools::ObsValue<int>* value, int ownValue, FXComposite* parent, FXIcon* image,
                                 FXObject*, FXSelector, FXuint options, FXint x, FXint y, FXint width,
                                 FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : Z3DRadioButtonObs(value, ownValue, parent, image, options, x, y, width, height, padLeft, padRight, padTop,
                        padBottom)
{
}
