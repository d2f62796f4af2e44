#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>
#include <FXTranslator.h>

#include <memory>

/// The program's translator of the toolkit's own labels (the buttons and
/// labels of its standard dialogs): a table filled at start-up.
class Z3DTranslator : public FX::FXTranslator {
    FXDECLARE(Z3DTranslator)
protected:
    Z3DTranslator() = default;

public:
    explicit Z3DTranslator(FX::FXApp* app);

    /// Inserts or replaces a label's translation; true when the label was new.
    /// Keys compare exactly, case and '&' included.
    bool AddTranslation(const ZTools::String& label, const ZTools::String& translation);
    /// The translation of the message, or the message itself.
    const FX::FXchar* tr(const FX::FXchar* context, const FX::FXchar* message,
                         const FX::FXchar* hint = nullptr) const override;

    /// Label to translation; null until the first entry.
    std::unique_ptr<ZTools::Dict<ZTools::String, ZTools::String>> labels;
};

/// The dialog in which the user picks the language on first use; the caller
/// reads `choice` after it ends.
class Z3DLanguage : public FX::FXDialogBox {
    FXDECLARE(Z3DLanguage)
protected:
    Z3DLanguage() = default;

public:
    enum { ID_LANGUAGE_SAVE = FX::FXDialogBox::ID_LAST, ID_LAST };
    Z3DLanguage(FX::FXApp* app, const ZTools::List<ZTools::String>& names);
    ~Z3DLanguage() override;

    long onCmdSave(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The index of the selected language.
    ZTools::ObsValue<int> choice{0};
    FX::FXButton* saveButton = nullptr;
};
