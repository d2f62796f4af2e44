#pragma once
// The widgets every crack-face traction page builds alike.
#include "base/ObsValue.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <fx.h>

/// A group box with its title at the left, filling the width.
inline FX::FXGroupBox* TractionGroup(FX::FXComposite* parent, const char* title)
{
    return new FX::FXGroupBox(parent, UiLabel(title),
                              FX::FXuint(FX::GROUPBOX_TITLE_LEFT) | FX::FRAME_GROOVE | FX::LAYOUT_FILL_X);
}

/// A row without padding, filling the width.
inline FX::FXHorizontalFrame* TractionRow(FX::FXComposite* parent)
{
    return new FX::FXHorizontalFrame(parent, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

/// A right-aligned real field of 10 columns that takes only numbers.
inline Z3DFloatFieldObs* TractionRealField(ZTools::ObsValue<double>* value, FX::FXComposite* parent)
{
    return new Z3DFloatFieldObs(value, parent, 10, nullptr, 0, FX::FXuint(FX::TEXTFIELD_REAL) | FX::JUSTIFY_RIGHT);
}
