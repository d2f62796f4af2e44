/*
 * Edits a load spectrum as text in a table and turns the cells back into ranges on request.
 * SetSpectrum and the file wizard both fill the spectrum member, set rowCount from it, then size
 * and fill the table in that order. From then on the cells hold the current state: Scale and
 * Offset rewrite them in place, and the member catches up only when GetSpectrum parses them. The
 * amount for Scale and Offset comes from a small modal dialog whose panel is defined at the end.
 */
#include "gui/dialogs/materials/LoadSpectrumEdit.h"

#include "base/NumberText.h"
#include "gui/dialogs/materials/SpectrumWizard.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::LoadSpectrum;
using ZTools::String;

namespace {

// The cells are the working copy, so whatever this text keeps of a value is what the next scaling,
// offset or GetSpectrum starts from.
FXString LoadText(double value)
{
    return FXString(ZTools::GeneralText(value, 6, 10).CStr());
}

} // namespace

FXDEFMAP(LoadSpectrumEdit) LoadSpectrumEditMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumEdit::ID_SCALE, LoadSpectrumEdit::onCmdScale),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumEdit::ID_OFFSET, LoadSpectrumEdit::onCmdOffset),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumEdit::ID_READ_FILE, LoadSpectrumEdit::onCmdReadFile),
};

FXIMPLEMENT(LoadSpectrumEdit, Z3DDialogContainer, LoadSpectrumEditMap, ARRAYNUMBER(LoadSpectrumEditMap))

LoadSpectrumEdit::LoadSpectrumEdit(FXComposite* parent, Z3DDialogBox*, FXuint options, FXint x, FXint y,
                                   FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                   FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DDialogContainer(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                         vSpacing)
{
    table = new Z3DFloatTable(this, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* buttons = new FXHorizontalFrame(parent, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_FILL_X, 0, 0, 0, 0, DEFAULT_SPACING,
                                          DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    scaleButton = new FXButton(buttons, UiLabel("Scale"), nullptr, this, ID_SCALE, FXuint(BUTTON_NORMAL) | LAYOUT_LEFT, 0, 0,
                               0, 0, 2, 2, 2, 2);
    offsetButton = new FXButton(buttons, UiLabel("Offset"), nullptr, this, ID_OFFSET,
                                FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_X, 0, 0, 0, 0, 2, 2, 2, 2);
    readButton = new FXButton(buttons, UiLabel("Read file"), nullptr, this, ID_READ_FILE,
                              FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2, 2);
    SetupTable();
}

LoadSpectrumEdit::~LoadSpectrumEdit() = default;

// Works from rowCount, which must be set beforehand, and has to be followed by FillTable when
// there are ranges to show. With the default limit of 30, a table of 5 rows shows all of them
// without a scroller, while one of 40 rows shows 30 and always has the vertical scroller.
void LoadSpectrumEdit::SetupTable()
{
    table->setTableSize(rowCount, 3);
    table->setScrollStyle(HSCROLLER_NEVER | (rowCount > maxVisibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER));
    table->setDefColumnWidth(table->getFont()->getTextWidth("0000000000", 10));
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, table->getDefColumnWidth());
    table->setVisibleRows(std::min(rowCount, maxVisibleRows));
    table->setVisibleColumns(3);
    table->setColumnText(0, "S max");
    table->setColumnText(1, "S min");
    table->setColumnText(2, "Count");
    // Row headers count from 1, the row indices from 0.
    for (int r = 0; r < rowCount; ++r)
        table->setRowText(r, FXString(String::Format("%d", r + 1).CStr()));
}

// Bounded by both the ranges and the rows, so neither is overrun when they differ; rows without a
// range stay as SetupTable left them.
void LoadSpectrumEdit::FillTable()
{
    for (int i = 0; i < spectrum.ranges.Count() && i < rowCount; ++i) {
        const LoadSpectrum::SpectrumItem& range = spectrum.ranges[i];
        table->setItemText(i, 0, LoadText(range.maxScale));
        table->setItemText(i, 1, LoadText(range.minScale));
        table->setItemText(i, 2, FXString(String::Format("%d", range.count).CStr()));
    }
}

void LoadSpectrumEdit::SetSpectrum(const LoadSpectrum& given)
{
    spectrum = given;
    rowCount = spectrum.ranges.Count();
    SetupTable();
    FillTable();
}

// The member is rebuilt from the cells and copied out only at the end. After a failure it holds
// just the ranges accepted so far, but the cells are untouched, so the user can correct them and
// the next call starts afresh.
bool LoadSpectrumEdit::GetSpectrum(LoadSpectrum& target)
{
    // The ranges and the running state that goes with them are reset together, so that AppendRange
    // does not build on leftovers of the previous contents.
    spectrum.ranges.Clear();
    spectrum.numCycles = -1;
    spectrum.current = 0;
    spectrum.currentCount = 0;
    spectrum.lastCycle = -2;
    spectrum.multiCount = false;
    for (int r = 0; r < table->getNumRows(); ++r) {
        LoadSpectrum::SpectrumItem range;
        range.maxScale = ZTools::LeadingDouble(table->getItemText(r, 0).text());
        range.minScale = ZTools::LeadingDouble(table->getItemText(r, 1).text());
        range.count = ZTools::LeadingInt(table->getItemText(r, 2).text());
        // Only a row with all three values zero is skipped. A row of 0, 0 and count 5 is kept as a
        // range, and so is one of 1, 0 and count 0.
        if (range.maxScale == 0.0 && range.minScale == 0.0 && range.count == 0)
            continue;
        if (!spectrum.AppendRange(range))
            return false;
    }
    target = spectrum;
    return true;
}

// The amount is written only on acceptance, so a cancelled dialog leaves the caller's value alone.
// The panel is a child of the dialog box, so its value must be read before the box goes out of
// scope.
bool LoadSpectrumEdit::AskAmount(const char* title, const char* prompt, double& amount)
{
    Z3DDialogBox box(this, UiLabel(title), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new SpectrumGetFloat(box.container, &box, UiLabel(prompt));
    if (!box.execute(PLACEMENT_OWNER))
        return false;
    amount = panel->value.value;
    return true;
}

// Only columns 0 and 1, the maximum and minimum, change; the count stays. A row of 1, 0.5 and 500
// becomes 2, 1 and 500 when scaled by 2, or 1.25, 0.75 and 500 when offset by 0.25. The values are
// read from the cells, so edits not yet fetched by GetSpectrum are included.
void LoadSpectrumEdit::ChangeLoads(bool scale, double amount)
{
    for (int r = 0; r < rowCount && r < table->getNumRows(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const double value = ZTools::LeadingDouble(table->getItemText(r, c).text());
            table->setItemText(r, c, LoadText(scale ? value * amount : value + amount));
        }
    }
}

long LoadSpectrumEdit::onCmdScale(FXObject*, FXSelector, void*)
{
    double amount = 1.0;
    if (AskAmount("Scale value", "Scale amount: ", amount))
        ChangeLoads(true, amount);
    return 1;
}

long LoadSpectrumEdit::onCmdOffset(FXObject*, FXSelector, void*)
{
    double amount = 1.0;
    if (AskAmount("Offset value", "Offset amount: ", amount))
        ChangeLoads(false, amount);
    return 1;
}

// Cancelling the wizard leaves table and spectrum as they were. Otherwise the result is copied
// into the member while the wizard still exists, and the same steps as in SetSpectrum follow.
long LoadSpectrumEdit::onCmdReadFile(FXObject*, FXSelector, void*)
{
    SpectrumWizard wizard(this);
    if (!wizard.Execute())
        return 1;
    wizard.CopySpectrum(spectrum);
    rowCount = spectrum.ranges.Count();
    SetupTable();
    FillTable();
    // The number of visible rows may have changed with the new spectrum, so the window is brought
    // to its new default size.
    FXWindow* shell = getShell();
    if (shell)
        shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
    return 1;
}

// ---------------------------------------------------------------- amount panel

FXIMPLEMENT(SpectrumGetFloat, Z3DDialogPanel, nullptr, 0)

SpectrumGetFloat::SpectrumGetFloat(FXComposite* parent, Z3DDialogBox* box, const FXString& prompt, FXuint options,
                                   FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                                   FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DDialogPanel(parent, box, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                     vSpacing)
{
    new FXLabel(this, prompt, nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    // The field works directly on the panel's value, which is where AskAmount picks up the entered
    // number.
    new Z3DFloatFieldObs(&value, this, 10, nullptr, 0,
                         FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
}

// The field observes the value: it goes first.
SpectrumGetFloat::~SpectrumGetFloat()
{
    // The base class would delete the field only after the value member had been destroyed.
    DeleteChildren(this);
}
