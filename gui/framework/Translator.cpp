/*
 * Swaps the toolkit's own labels for translations from a table and lets the user pick a language.
 * Toolkit lookups go through tr, which falls back to the original text; the dialog's radio buttons
 * write their index into `choice`, which outlives the modal loop.
 */
#include "gui/framework/Translator.h"

#include "gui/framework/ObsButtons.h"

using namespace FX;
using ZTools::String;

FXIMPLEMENT(Z3DTranslator, FXTranslator, nullptr, 0)

Z3DTranslator::Z3DTranslator(FXApp* app) : FXTranslator(app) {}

bool Z3DTranslator::AddTranslation(const String& label, const String& translation)
{
    if (!labels)
        labels = std::make_unique<ZTools::Dict<String, String>>();
    return labels->Set(label, translation);
}

const FXchar* Z3DTranslator::tr(const FXchar*, const FXchar* message, const FXchar*) const
{
    // With no table yet, or a null message, the argument goes back as it came, so null gives null.
    if (!labels || !message)
        return message;
    const String* translation = labels->Find(String(message));
    return translation ? translation->CStr() : message;
}

FXDEFMAP(Z3DLanguage) Z3DLanguageMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DLanguage::ID_LANGUAGE_SAVE, Z3DLanguage::onCmdSave),
};
FXIMPLEMENT(Z3DLanguage, FXDialogBox, Z3DLanguageMap, ARRAYNUMBER(Z3DLanguageMap))

Z3DLanguage::Z3DLanguage(FXApp* app, const ZTools::List<String>& names)
    : FXDialogBox(app, "Language", DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(frame, "Select a languge:");
    // Button i stands for value i of `choice`: with two names, picking the second leaves 1 there.
    for (int i = 0; i < names.Count(); ++i)
        new Z3DRadioButtonObs(&choice, i, frame, FXString(names[i].CStr()));
    new FXHorizontalSeparator(frame);
    saveButton = new FXButton(frame, tr("&Save"), nullptr, this, ID_LANGUAGE_SAVE,
                              FXuint(BUTTON_DEFAULT) | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X,
                              0, 0, 0, 0, 30, 30, 2, 2);
    saveButton->setFocus();
    choice.Set(0);
}

// The radio buttons observe `choice`, a member: they go before it does.
Z3DLanguage::~Z3DLanguage()
{
    // Deleting a child window unlinks it from its parent, so getFirst moves on and the loop ends.
    while (getFirst())
        delete getFirst();
}

long Z3DLanguage::onCmdSave(FXObject*, FXSelector, void*)
{
    // The modal result is 0 even after Save; the selection is read from `choice`.
    getApp()->stopModal(this, 0);
    hide();
    return 1;
}
