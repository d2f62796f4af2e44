/*
 * Shows one of two pages, depending on whether the display's own copy of a spectrum holds any
 * range. The owner hands a spectrum in, and the buttons pass it to modal dialogs. The selection
 * and edit handlers take a result back, and raise the owner's flag, after the dialog was accepted.
 * A separate small dialog panel binds one integer field to an observable value.
 */
#include "gui/dialogs/loads/LoadSpectrumDisplay.h"

#include "growth/loading/LoadSpectrum.h"
#include "gui/dialogs/materials/LoadSpectrumEdit.h"
#include "gui/dialogs/materials/LoadSpectrumView.h"
#include "gui/dialogs/materials/SpectrumWizard.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"

using namespace FX;

namespace {

constexpr FXuint kButtonOptions = FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y;

FXButton* PageButton(FXComposite* parent, const char* text, FXObject* target, FXSelector message)
{
    return new FXButton(parent, UiLabel(text), nullptr, target, message, kButtonOptions, 0, 0, 0, 0, 20, 20, 2, 2);
}

} // namespace

FXDEFMAP(LoadSpectrumDisplay) LoadSpectrumDisplayMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumDisplay::ID_SELECT_SPECTRUM, LoadSpectrumDisplay::onCmdSelect),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumDisplay::ID_EDIT_SPECTRUM, LoadSpectrumDisplay::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumDisplay::ID_DISPLAY_SPECTRUM, LoadSpectrumDisplay::onCmdDisplay),
};
FXIMPLEMENT(LoadSpectrumDisplay, FXSwitcher, LoadSpectrumDisplayMap, ARRAYNUMBER(LoadSpectrumDisplayMap))

LoadSpectrumDisplay::LoadSpectrumDisplay(ZTools::ObsValue<bool>* modified, FXComposite* parent, FXuint options,
                                         FXint x, FXint y, FXint width, FXint height)
    : FXSwitcher(parent, options | LAYOUT_FILL_Y, x, y, width, height), modified(modified)
{
    icon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);

    // The order in which the two frames are built gives their page numbers: this one is page 0 and
    // the next is page 1, as Refresh expects.
    auto* empty = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* emptyRow = new FXHorizontalFrame(empty, LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    emptyLabel = new FXLabel(emptyRow, UiLabel("No spectrum "), icon.get(),
                             FXuint(LABEL_NORMAL) | ICON_BEFORE_TEXT | LAYOUT_CENTER_Y);
    selectButton = PageButton(emptyRow, "Select a load spectrum", this, ID_SELECT_SPECTRUM);

    auto* defined = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* definedRow = new FXHorizontalFrame(defined, LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    spectrumLabel = new FXLabel(definedRow, UiLabel("Spectrum: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    editButton = PageButton(definedRow, "Edit", this, ID_EDIT_SPECTRUM);
    displayButton = PageButton(definedRow, "Display", this, ID_DISPLAY_SPECTRUM);
    setCurrent(0);
}

// Defined here because the header only forward-declares the icon and spectrum types, and
// unique_ptr needs the complete types to delete them.
LoadSpectrumDisplay::~LoadSpectrumDisplay() = default;

void LoadSpectrumDisplay::SetSpectrum(const ZTools::LoadSpectrum& given)
{
    // The copy is made before the old object is released, so the display's own spectrum may be
    // passed in. A pointer taken earlier from Spectrum() is invalid afterwards.
    spectrum = std::make_unique<ZTools::LoadSpectrum>(given);
    Refresh();
}

void LoadSpectrumDisplay::Refresh()
{
    // A spectrum object without ranges counts as none, so an accepted but empty selection still
    // shows page 0.
    setCurrent(spectrum && spectrum->ranges.Count() > 0 ? 1 : 0);
}

long LoadSpectrumDisplay::onCmdSelect(FXObject*, FXSelector, void*)
{
    SpectrumWizard wizard(this);
    if (!wizard.Execute())
        return 1;
    // Nothing is created or overwritten until the wizard was accepted; a cancelled selection keeps
    // the old spectrum.
    if (!spectrum)
        spectrum = std::make_unique<ZTools::LoadSpectrum>();
    wizard.CopySpectrum(*spectrum);
    Refresh();
    if (modified)
        modified->Set(true);
    return 1;
}

long LoadSpectrumDisplay::onCmdEdit(FXObject*, FXSelector, void*)
{
    if (!spectrum)
        spectrum = std::make_unique<ZTools::LoadSpectrum>();
    Z3DDialogBox box(this, UiLabel("Load spectrum"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* editor = new LoadSpectrumEdit(box.container, &box);
    // The editor is filled from the spectrum and read back after acceptance, so cancelling leaves
    // the ranges as they were. The editor belongs to the box on the stack and must be read before
    // this method returns.
    editor->SetSpectrum(*spectrum);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // The page stays as it is until the owner gives the display a spectrum again.
    editor->GetSpectrum(*spectrum);
    if (modified)
        modified->Set(true);
    return 1;
}

long LoadSpectrumDisplay::onCmdDisplay(FXObject*, FXSelector, void*)
{
    if (!spectrum)
        return 1;
    // Nothing is read back from the view, so the owner's flag stays untouched.
    Z3DPopupFrame frame(this, UiLabel("Load spectrum"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* view = new LoadSpectrumView(frame.content, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    view->SetSpectrum(*spectrum);
    frame.execute(PLACEMENT_CURSOR);
    return 1;
}

// ---------------------------------------------------------------- number of spectra

FXIMPLEMENT(NumSpectraPanel, Z3DDialogPanel, nullptr, 0)

NumSpectraPanel::NumSpectraPanel(FXComposite* parent, Z3DDialogBox* owner, FXuint options)
    : Z3DDialogPanel(parent, owner, options)
{
    new FXLabel(this, UiLabel("Number of spectra: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DIntFieldObs(&numSpectra, this, 5, nullptr, 0,
                       FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
}

NumSpectraPanel::~NumSpectraPanel()
{
    // The field points to numSpectra. Members die before the base class destructor deletes
    // remaining child windows, so the field has to go first.
    DeleteChildren(this);
}
