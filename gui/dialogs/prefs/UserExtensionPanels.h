#pragma once
// The two panels of a user's Python extension file: the choice of the hooks
// the file defines, and the interpreter's message when it cannot be imported.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <cstdint>

class Z3DCheckButtonObs;

/// The loaded file's name and one check box per hook: a box can be ticked
/// only when the file defines its hook.
class UserExtensionOpts : public Z3DDialogPanel {
    FXDECLARE(UserExtensionOpts)
protected:
    UserExtensionOpts() = default;

public:
    /// The hooks in the order of the boxes, as the interpreter's hook bits.
    static constexpr int kHookCount = 7;
    static const std::int32_t kHookBits[kHookCount];

    UserExtensionOpts(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~UserExtensionOpts() override;

    /// Shows the file name; each box is enabled when `defined` has its hook
    /// and ticked when `inUse` has it.
    void Load(const ZTools::String& file, std::int32_t defined, std::int32_t inUse);
    /// The hook bits of the ticked boxes.
    std::int32_t Store() const;

    ZTools::ObsValue<ZTools::String> fileName;
    ZTools::ObsValue<bool> hooks[kHookCount];
    Z3DCheckButtonObs* boxes[kHookCount] = {};
};

/// A heading, the line that says where the error arose (none when empty),
/// and the interpreter's error text below them, scrolled where it is long.
class UserExtensionError : public FX::FXVerticalFrame {
    FXDECLARE(UserExtensionError)
protected:
    UserExtensionError() = default;

public:
    UserExtensionError(FX::FXComposite* parent, const ZTools::String& message, const ZTools::String& errorText,
                       const ZTools::String& place = ZTools::String());

    FX::FXLabel* placeLabel = nullptr;
    FX::FXText* text = nullptr;
};
