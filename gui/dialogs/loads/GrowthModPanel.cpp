/*
 * Builds one column of widgets for editing a growth-rate model and works on a private clone of the
 * model it is given. SetModel clones the source, returns the widgets to a bare state with
 * ResetGroups, then has a GrowthModHelper show and fill the widgets which that kind of model
 * needs. Observed row counts come back through OnChange to the helper, and IsComplete publishes
 * the helper's verdict in completeFlag, which drives the Plot button. CopyToModel carries the
 * widgets back into the clone, both on acceptance and before plotting. The helper and the rate
 * table point at each other, so the table's link is cut before the helper is destroyed.
 */
#include "gui/dialogs/loads/GrowthModPanel.h"

#include "growth/rates/NasgroEntryData.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/dialogs/loads/GrowthModHelpers.h"
#include "gui/dialogs/loads/GrowthModPanels.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "gui/dialogs/materials/MatPlotParams.h"
#include "gui/dialogs/materials/MatPlots.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"
#include "gui/dialogs/materials/NasgroPropsWizard.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/Icons.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;
using ZTools::String;

namespace {

// FOX declares its option flags in separate enums, so the first operand is converted to FXuint to
// make the whole combination the unsigned value that the widget constructors take.
constexpr FXuint kGmpButton = FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y;
constexpr FXuint kGmpLabel = FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y;
constexpr FXuint kGmpRadio = FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y;
constexpr FXuint kGmpIntField = FXuint(TEXTFIELD_INTEGER) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y;
constexpr FXuint kGmpRealField = FXuint(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y;

// Kind codes of the equations the panel itself tells apart.
constexpr int kGmpNasgroV3 = 5;
constexpr int kGmpNasgroV4 = 6;
constexpr int kGmpTerachi = 8;
constexpr int kGmpWtkr = 10;
constexpr int kGmpModHartmanSchijve = 11;

FXFrame* GmpGap(FXComposite* parent, int width)
{
    // FOX uses the width argument only with LAYOUT_FIX_WIDTH; without that flag the gap would
    // shrink to the frame's default size.
    return new FXFrame(parent, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, width, 1);
}

FXHorizontalFrame* GmpRow(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

// The four buttons are built with this panel as target and these IDs as selectors, so a click
// reaches its handler only through an entry here. The handlers return 1, which tells FOX the
// message was handled.
FXDEFMAP(GrowthModPanel) GrowthModPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthModPanel::ID_PLOT, GrowthModPanel::OnPlot),
    FXMAPFUNC(SEL_COMMAND, GrowthModPanel::ID_FULL_EQUATIONS, GrowthModPanel::OnFullEquations),
    FXMAPFUNC(SEL_COMMAND, GrowthModPanel::ID_EDIT_YIELD_STRESS, GrowthModPanel::OnEditYieldStress),
    FXMAPFUNC(SEL_COMMAND, GrowthModPanel::ID_READ_FILE, GrowthModPanel::OnReadDataFile),
};
FXIMPLEMENT(GrowthModPanel, Z3DWizardPanel, GrowthModPanelMap, ARRAYNUMBER(GrowthModPanelMap))

GrowthModPanel::GrowthModPanel(FXComposite* parent) : Z3DWizardPanel(parent)
{
    // The records come first because the two NASGRO entries built below take references to them.
    nasgro3Data = std::make_unique<ZTools::Nasgro3EntryData>();
    nasgro4Data = std::make_unique<ZTools::Nasgro4EntryData>();
    setValuesIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
    content = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXVerticalFrame* column = content;

    auto* header = GmpRow(column);
    auto* rateColumn = new FXVerticalFrame(header, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    rateLabel = new FXLabel(rateColumn, "Place Holder", nullptr, LABEL_NORMAL);
    rateEquation = new Z3DEquation(rateColumn, "$Place Holder$");
    auto* ratioColumn = new FXVerticalFrame(header, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ratioLabel = new FXLabel(ratioColumn, "Place Holder", nullptr, LABEL_NORMAL);
    ratioEquation = new Z3DEquation(ratioColumn, "$Place Holder$");
    plotButton = new FXButton(header, UiLabel("Plot"), nullptr, this, ID_PLOT, kGmpButton);
    fullEquationsButton = new FXButton(header, UiLabel("Full equations"), nullptr, this, ID_FULL_EQUATIONS, kGmpButton);
    plotGroup = std::make_unique<Z3DEnableGroupObs>(&completeFlag);
    plotGroup->AddWidget(plotButton);

    // With MATRIX_BY_COLUMNS and 2, children fill the grid row by row in order of creation, so
    // each label must be created directly before its field.
    labelGrid = new FXMatrix(column, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(labelGrid, UiLabel("Model label (optional):"), nullptr, kGmpLabel);
    new Z3DStringFieldObs(&modelLabel, labelGrid, 80, nullptr, 0, TEXTFIELD_NORMAL);
    new FXLabel(labelGrid, UiLabel("Description (optional):"), nullptr, kGmpLabel);
    auto* textFrame = new FXHorizontalFrame(labelGrid, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    descriptionText = new FXText(textFrame, nullptr, 0, FXuint(TEXT_WORDWRAP) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    descriptionText->setVisibleRows(3);
    descriptionText->setVisibleColumns(45);

    unitsRow = GmpRow(column);
    unitsDisplay = new UnitsDisplay(units, String(UiText("Units:")), unitsRow);
    conversionNote = new UnitsConversionNote(units, column);
    // The note comes and goes with the units chosen: the dialog fits it.
    conversionNote->shownChanged = [this] {
        if (id())
            RelayoutPanelDialog(this);
    };

    nasgro4Entry = new Nasgro4Entry(*nasgro4Data, column, 0);
    // The compact layout carries the material database button; a chosen
    // material fills the record, the units and the description.
    nasgro3Entry = new Nasgro3Entry(*nasgro3Data, &units.value, descriptionText, column,
                                    Nasgro3Entry::PANEL_LAYOUT | LAYOUT_CENTER_X, OpenNasgro3Database);

    // Two columns side by side: the first holds the row count and the rate table, the second the
    // scalar, the stress-ratio table and the second table. A layout uses a part by showing it, and
    // everything in here stays invisible while valueArea itself is hidden.
    valueArea = GmpRow(column);
    auto* first = new FXVerticalFrame(valueArea, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    countRow = GmpRow(first);
    countLabel = new FXLabel(countRow, UiLabel("Number of temperatures: "), nullptr, kGmpLabel);
    countField = new Z3DIntFieldObs(&rowCount, countRow, 5, nullptr, 0, kGmpIntField);
    fileButton = new FXButton(countRow, UiLabel("File"), nullptr, this, ID_READ_FILE, kGmpButton);
    // This group and extrapGroup are children of countRow, so hiding countRow hides them too,
    // whatever their own state.
    interpGroup = GmpRow(countRow);
    GmpGap(interpGroup, 30);
    // The buttons share tempInterp and each stands for one number. These codes start at 1, while
    // those of tempExtrap start at 0, so a tempInterp of 0 selects none of the three.
    new Z3DRadioButtonObs(&tempInterp, 1, interpGroup, UiLabel("Interpolate"), nullptr, 0, kGmpRadio);
    new Z3DRadioButtonObs(&tempInterp, 2, interpGroup, UiLabel("Closest"), nullptr, 0, kGmpRadio);
    new Z3DRadioButtonObs(&tempInterp, 3, interpGroup, UiLabel("Next highest"), nullptr, 0, kGmpRadio);
    extrapGroup = GmpRow(countRow);
    GmpGap(extrapGroup, 30);
    new Z3DRadioButtonObs(&tempExtrap, 0, extrapGroup, UiLabel("Extrapolate"), nullptr, 0, kGmpRadio);
    new Z3DRadioButtonObs(&tempExtrap, 1, extrapGroup, UiLabel("Capped"), nullptr, 0, kGmpRadio);
    rateTable = MakeValueTable(first, this, rowCount.value, 2);
    computedNote = new FXLabel(first, UiLabel("Parameters E and F are computed internally."), nullptr, LABEL_NORMAL);
    spacer = GmpGap(valueArea, 40);
    auto* second = new FXVerticalFrame(valueArea, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    scalarRow = GmpRow(second);
    scalarLabel = new FXLabel(scalarRow, "Place Holder", nullptr, kGmpLabel);
    new Z3DFloatFieldObs(&scalarValue, scalarRow, 10, nullptr, 0, kGmpRealField);
    ratioBlock = new FXVerticalFrame(second, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(ratioBlock, UiLabel("Stress ratio parameters:"), nullptr, LABEL_NORMAL);
    ratioTable = MakeValueTable(ratioBlock, this, 1, 1);
    ratioTable->setScrollStyle(HSCROLLER_NEVER | VSCROLLER_NEVER);
    secondBlock = new FXVerticalFrame(second, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* secondRow = GmpRow(secondBlock);
    secondCountLabel = new FXLabel(secondRow, UiLabel("Number of temperatures: "), nullptr, kGmpLabel);
    new Z3DIntFieldObs(&secondCount, secondRow, 5, nullptr, 0, kGmpIntField);
    secondTable = MakeValueTable(secondBlock, this, secondCount.value, 2);
    secondTable->setScrollStyle(HSCROLLER_NEVER | VSCROLLER_NEVER);

    yieldRow = GmpRow(column);
    new FXLabel(yieldRow, UiLabel("Yield Stress:  "), nullptr, kGmpLabel);
    new Z3DRadioButtonObs(&yieldMode, 0, yieldRow, UiLabel("Constant:"), nullptr, 0, kGmpRadio);
    auto* yieldField = new Z3DFloatFieldObs(&yieldStress, yieldRow, 8, nullptr, 0, kGmpRealField);
    GmpGap(yieldRow, 15);
    new Z3DRadioButtonObs(&yieldMode, 1, yieldRow, UiLabel("Table:"), nullptr, 0, kGmpRadio);
    yieldEditButton = new FXButton(yieldRow, UiLabel("Edit"), nullptr, this, ID_EDIT_YIELD_STRESS, kGmpButton);
    // The two numbers are the first and last yieldMode that enable the group: 0 to 0 for the
    // constant's field, 1 to 1 for the Edit button. One of them is therefore usable at a time,
    // matching the radio buttons' values.
    yieldConstantGroup = std::make_unique<Z3DEnableGroupObs>(&yieldMode, 0, 0);
    yieldConstantGroup->AddWidget(yieldField);
    yieldTableGroup = std::make_unique<Z3DEnableGroupObs>(&yieldMode, 1, 1);
    yieldTableGroup->AddWidget(yieldEditButton);

    ResetGroups();
    // Both counts report to OnChange, and the ID given here is how it tells them apart.
    rowCount.AddObserver(this, kRowCountId);
    secondCount.AddObserver(this, kSecondCountId);
    completeFlag.Set(false);
}

// Here, where the records and icon it owns are complete types.
GrowthModState::GrowthModState() = default;
GrowthModState::~GrowthModState() = default;

GrowthModPanel::~GrowthModPanel()
{
    // The counts stop reporting first, so that nothing during the teardown can call OnChange.
    rowCount.RemoveObserver(this);
    secondCount.RemoveObserver(this);
    if (rateTable)
        rateTable->dialogCreator = nullptr;
    helper.reset();
    // The widgets observe the panel's values and records and show its icon:
    // they go while all of those still exist.
    delete content;
}

// Sets the baseline from which a helper's BuildValueWidgets starts: optional parts hidden, default
// labels, no cell dialogs. A widget that a helper shows or relabels must be put back here, or it
// would carry over into the next model's layout. The observed values, such as rowCount, yieldMode
// and scalarValue, are not touched.
void GrowthModPanel::ResetGroups()
{
    ratioLabel->hide();
    ratioEquation->hide();
    fullEquationsButton->hide();
    labelGrid->show();
    unitsRow->show();
    nasgro4Entry->hide();
    nasgro3Entry->hide();
    // A NASGRO model without values must not show the previous model's.
    nasgro4Data->Reset();
    nasgro3Data->Reset();
    // The base helper counts a layout as complete only while this area shows, so a layout that
    // relies on that check has to show it.
    valueArea->hide();
    countRow->show();
    countLabel->setText(UiLabel("Number of temperatures: "));
    fileButton->show();
    interpGroup->hide();
    extrapGroup->hide();
    rateTable->show();
    // Columns count from 0, so -1 matches none and no cell opens a dialog until a helper picks a
    // column.
    rateTable->dialogColumn = -1;
    rateTable->dialogCreator = nullptr;
    // The panel holds the helper in a smart pointer. A table that also owned it as its creator
    // would delete it a second time.
    rateTable->ownsCreator = false;
    computedNote->hide();
    spacer->show();
    scalarRow->hide();
    scalarLabel->setText("Place Holder");
    ratioBlock->hide();
    secondBlock->hide();
    secondCountLabel->setText(UiLabel("Number of temperatures: "));
    yieldRow->hide();
    yieldEditButton->setIcon(nullptr);
    usesYieldStress = false;
}

// Replaces the edited model. The order matters: the old helper goes, the clone and the values
// derived from it are set, the widgets are reset, and only then is the new helper made, since it
// is handed this panel's state to work from.
void GrowthModPanel::SetModel(const GrowthModelData& source)
{
    // The old helper points into the widgets it laid out: it goes first.
    rateTable->dialogCreator = nullptr;
    helper.reset();
    // Edits go into the clone, so the caller's model stays as it was, even after a dialog here has
    // been accepted.
    model = source.Clone();
    rateForm = model->ModelForm();
    ratioForm = model->RatioForm();
    tempDependent = model->temperatureCode != 0;
    completeFlag.Set(false);
    ResetGroups();

    rateLabel->setText(String::Format("%s: ", model->equationName.CStr()).CStr());
    rateEquation->SetEquation(model->equationFormula.CStr());
    if (model->formulaLines.Count() > 0)
        fullEquationsButton->show();
    // A time-based model, or one with ratioForm 0, gets no stress-ratio heading. Otherwise a named
    // correction shows its name, plus its formula if there is one, and a correction without a name
    // shows the "no effects" text.
    if (model->rateType == GrowthModelData::CYCLES && ratioForm != 0) {
        if (!model->ratioModelName.IsEmpty()) {
            ratioLabel->setText(String::Format("%s: ", model->ratioModelName.CStr()).CStr());
            ratioLabel->show();
            if (!model->ratioModelFormula.IsEmpty()) {
                ratioEquation->SetEquation(model->ratioModelFormula.CStr());
                ratioEquation->show();
            }
        } else {
            ratioLabel->setText(UiLabel("No stress ratio effects: "));
            ratioLabel->show();
        }
    }
    modelLabel.Set(model->title);
    // The description is a list of lines, joined here and split at the same character in
    // CopyToModel, so three lines come back as three.
    descriptionText->setText(String::Join(model->description, '\n').CStr());
    units.Set(model->units);
    if (model->rateType == GrowthModelData::TIME) {
        columnHeaders[0] = "K";
        columnHeaders[1] = "da/dt";
    } else {
        columnHeaders[0] = UiText("delta K");
        columnHeaders[1] = "da/dN";
    }
    // The factory returns null for a layout that is not offered. The panel then stays in its reset
    // state, IsComplete returns false, and CopyToModel still writes the title, description and
    // units.
    helper = MakeGrowthModHelper(this);
    if (helper)
        helper->BuildValueWidgets();
    if (id()) {
        // On a shown editor the layout's new widgets and the icon its button
        // and cells now show are created here: the toolkit aborts on painting
        // an icon that has none.
        if (!setValuesIcon->id())
            setValuesIcon->create();
        // Windows that already exist are left alone by create(), so only new ones are made;
        // recalc() then marks the layout as outdated so that FOX places them.
        create();
        recalc();
    }
}

// Fails only when no model has been set. It does not check completeness, so a caller that needs
// complete values must ask IsComplete as well.
bool GrowthModPanel::CopyToModel()
{
    if (!model)
        return false;
    // Ends an open cell editor and stores its text in the table. Without this, a number still
    // being typed would be missing from what the helper reads. FALSE keeps the table from
    // notifying its target.
    if (rateTable)
        rateTable->acceptInput(FALSE);
    model->title = modelLabel.value;
    model->description = String(descriptionText->getText().text()).Split('\n');
    model->units = units.value;
    // The equation object keeps its own units, which must agree with the model's.
    if (model->equation)
        model->equation->units = units.value;
    if (helper)
        helper->CopyToModel();
    return true;
}

void GrowthModPanel::SetReferenceUnits(const ZTools::Units& femUnits)
{
    conversionNote->SetReference(femUnits);
}

bool GrowthModPanel::CanAccept()
{
    return CopyToModel();
}

bool GrowthModPanel::IsComplete()
{
    // Values mean nothing without units, so the helper is not asked until all of them are chosen.
    if (!HasAllUnits(units.value))
        return false;
    unitsDisplay->Refresh();
    const bool complete = model && helper && helper->IsComplete();
    // Set only on a real change, so observers are not notified when the verdict is the same as
    // before.
    if (complete != completeFlag.value)
        completeFlag.Set(complete);
    return complete;
}

void GrowthModPanel::OnNext()
{
    if (helper)
        helper->OnNext();
}

void GrowthModPanel::OnBack()
{
    if (helper)
        helper->OnBack();
}

void GrowthModPanel::OnChange(int, int id)
{
    // No layout before the first model: nothing to keep in step.
    if (helper) {
        // Any ID other than the second count's is treated as the main row count.
        if (id == kSecondCountId)
            helper->OnSecondCountChanged();
        else
            helper->OnCountChanged();
    }
    Relayout(false);
}

void GrowthModPanel::Relayout(bool force)
{
    // An unforced call that finds the flag clear only sets it and returns; later calls resize the
    // dialog. A forced call always resizes, and sets the flag too.
    if (!force && !relayoutArmed) {
        relayoutArmed = true;
        return;
    }
    relayoutArmed = true;
    RelayoutPanelDialog(this);
}

long GrowthModPanel::OnPlot(FXObject*, FXSelector, void*)
{
    // CanAccept copies the widgets into the model first, so the plot shows what is entered now.
    if (!model || !CanAccept())
        return 1;
    MatPlotOptions options;
    const int kind = model->EquationKind();
    options.flags = model->rateType == GrowthModelData::TIME ? MP_TIME : MP_CYCLES;
    // The flags add up. A cycle-based model of kind 11 with two temperature sets gets MP_CYCLES,
    // MP_TEMPS and MP_RATIO, even when its RatioCode is 0.
    if (model->temperatureSets.Count() > 1)
        options.flags |= MP_TEMPS;
    if (model->RatioCode() != 0 || kind == kGmpNasgroV3 || kind == kGmpNasgroV4 || kind == kGmpModHartmanSchijve)
        options.flags |= MP_RATIO;
    // This kind gets the temperature flags even with a single temperature set, or none.
    if (kind == kGmpTerachi)
        options.flags |= MP_TEMPS | MP_YIELD | MP_TEMP_RANGE;
    if (kind == kGmpWtkr)
        options.flags |= MP_RATIO;
    Z3DPopupFrame popup(this, UiLabel("Material model"));
    new MatPlotsN(popup.content, model.get(), &options);
    popup.create();
    popup.execute(PLACEMENT_CURSOR);
    return 1;
}

long GrowthModPanel::OnFullEquations(FXObject*, FXSelector, void*)
{
    if (!model)
        return 1;
    Z3DPopupFrame popup(this, UiLabel("Full equations"));
    new EquationsPanel(popup.content, model->formulaLines);
    popup.create();
    popup.execute(PLACEMENT_CURSOR);
    return 1;
}

long GrowthModPanel::OnEditYieldStress(FXObject*, FXSelector, void*)
{
    if (!model)
        return 1;
    Z3DDialogBox box(this, UiLabel("Yield stress table"));
    auto* table = new SimpleTablePanel(box.container, String(UiText("depth")), String(UiText("yield stress")));
    // The yield-stress table is kept as table 0 of temperature set 0, so there must be a set
    // before it can be read. Otherwise the dialog opens without values.
    if (model->temperatureSets.Count() > 0) {
        const List<ZTools::UPair<double>>& pairs = model->TableAt(0, 0);
        if (pairs.Count() > 0)
            table->SetValues(pairs);
    }
    box.create();
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // An accepted table goes straight into the model instead of waiting for CopyToModel, and the
    // button's icon is then removed. Cancelling returns earlier and leaves both unchanged.
    model->SetTable(0, 0, table->GetValues());
    yieldEditButton->setIcon(nullptr);
    return 1;
}

long GrowthModPanel::OnReadDataFile(FXObject*, FXSelector, void*)
{
    // The reader gets the observed rowCount itself, so a count it sets reaches OnChange like one
    // typed by the user. The headers are taken from the table as it is labelled now.
    ReadTableFromDataFile(this, rateTable, rowCount, TableHeaders(rateTable), DataFileReading{});
    return 1;
}
