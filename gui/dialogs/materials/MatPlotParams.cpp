/*
 * Builds the controls for a material plot and sets them beside or below the plot itself. MatPlotsN
 * first fills the shared MatPlotOptions from the model, then creates the two panels, which both
 * work on that one object. The parameter panel binds its fields straight to the option values and
 * builds only the sections that the flags ask for. It also observes limits and plot units: a
 * changed curve limit updates its count row, and a change of units converts the stored values
 * before range texts and field limits are renewed.
 */
#include "gui/dialogs/materials/MatPlotParams.h"

#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "records/CrackGrowthRate.h"

#include <cstdio>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;
using ZTools::Units;

namespace {

// The lower bound of 2 is written into the text, so it has to agree with the 2 given to SetRange
// in AddCountRow and OnChange.
const char* const kCurveCountFormat = "$(2 \\le n \\le %d)$";
const char* const kYieldRangeText = "(Ys > 0)";

// The format must hold exactly one conversion for a double, and the overload below needs two. Text
// beyond 159 characters is cut off but still terminated.
String MatRangeText(const char* format, double a)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a);
    return String(text);
}

String MatRangeText(const char* format, double a, double b)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return String(text);
}

String CurveCountText(int maxCount)
{
    char text[64];
    std::snprintf(text, sizeof text, kCurveCountFormat, maxCount);
    return String(text);
}

// Rows of sections that were not built have null pointers; testing here lets callers pass such a
// row without asking about the flags.
void SetRangeText(MatPlotParamPanelN::Row& row, const String& text)
{
    if (row.range)
        row.range->SetEquation(FXString(text.CStr()));
}

void RecolourRow(MatPlotParamPanelN::Row& row)
{
    if (row.field)
        row.field->UpdateColour();
}

} // namespace

FXIMPLEMENT(MatPlotParamPanelN, FXVerticalFrame, nullptr, 0)

MatPlotParamPanelN::MatPlotParamPanelN(FXComposite* parent, const ZTools::GrowthModelData* model,
                                       MatPlotOptions* options, FXuint frameOptions)
    : FXVerticalFrame(parent, frameOptions), model(model), options(options)
{
    MatPlotOptions& o = *options;
    const int flags = o.flags;
    const bool temps = flags & MP_TEMPS;
    const bool ratio = flags & MP_RATIO;
    const bool yield = flags & MP_YIELD;
    full = temps || ratio || yield;
    // With none of the three flags there is only the units row. `full` stays false, and Observe
    // and RefreshRanges return at once because of it.
    if (!full) {
        auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXLabel(row, UiLabel("Plot units:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        unitsDisplay = new UnitsDisplay(o.plotUnits, String(), row, LAYOUT_FILL_X);
        return;
    }

    // Must exist before the first AddTempRow, which feeds its state into the group of each
    // temperature field.
    severalTempsGroup = std::make_unique<Z3DEnableGroupObs>(&o.severalTemps);
    const RangeTexts texts = MakeRangeTexts();

    // The pairs are tested before the single flags, otherwise temperature alone would win whenever
    // it is combined with another. Yield stress on its own keeps the starting text.
    const char* single = "Single yield stress";
    if (temps && ratio)
        single = "Single R-ratio and temperature";
    else if (temps && yield)
        single = "Single yield stress and temperature";
    else if (temps)
        single = "Single temperature";
    else if (ratio)
        single = "Single R-ratio";
    // plotKind is 0 for the single curve, 1 for the temperature family and 2 for the R-ratio or
    // yield stress family. Each section's radio button and enable group are given the same number,
    // so the two must be changed together.
    kindButtons.Append(new Z3DRadioButtonObs(&o.plotKind, 0, this, UiLabel(single)));
    singleGroup = MakeIntRangeGroup(&o.plotKind, 0);
    FXComposite* grid = Section(this);
    if (ratio) {
        singleR = AddRow(grid, "R-ratio:", &o.rRatio, texts.r, singleGroup.get());
        singleR.field->SetRange(o.rLow.value, o.rHigh.value);
    }
    if (yield) {
        singleYs = AddRow(grid, "Yield Stress:", &o.yieldStress, texts.ys, singleGroup.get());
        singleYs.field->SetAtLeast(o.ysLow.value);
    }
    if (temps)
        singleTemp = AddTempRow(grid, texts.temperature, singleGroup.get());

    if (ratio) {
        kindButtons.Append(new Z3DRadioButtonObs(&o.plotKind, 2, this, UiLabel("Multiple R-ratios")));
        rFamilyGroup = MakeIntRangeGroup(&o.plotKind, 2);
        grid = Section(this);
        familyRMin = AddRow(grid, "Minimum R:", &o.minR, texts.minR, rFamilyGroup.get());
        familyRMin.field->SetAtLeast(o.rLow.value);
        familyRMax = AddRow(grid, "Maximum R:", &o.maxR, texts.maxR, rFamilyGroup.get());
        familyRMax.field->SetAtMost(o.rHigh.value);
        familyRCount = AddCountRow(grid, &o.numRCurves, o.maxRCurves.value, rFamilyGroup.get());
        if (temps)
            familyRTemp = AddTempRow(grid, texts.temperature, rFamilyGroup.get());
    }
    if (yield) {
        kindButtons.Append(new Z3DRadioButtonObs(&o.plotKind, 2, this, UiLabel("Multiple yield stresses")));
        ysFamilyGroup = MakeIntRangeGroup(&o.plotKind, 2);
        grid = Section(this);
        familyYsMin = AddRow(grid, "Minimum Ys:", &o.minYs, texts.ys, ysFamilyGroup.get());
        familyYsMin.field->SetGreaterThan(o.ysLow.value);
        familyYsMax = AddRow(grid, "Maximum Ys:", &o.maxYs, texts.ys, ysFamilyGroup.get());
        familyYsMax.field->SetAtLeast(o.ysLow.value);
        familyYsCount = AddCountRow(grid, &o.numYsCurves, o.maxYsCurves.value, ysFamilyGroup.get());
        familyYsTemp = AddTempRow(grid, texts.temperature, ysFamilyGroup.get());
    }
    if (temps) {
        auto* button = new Z3DRadioButtonObs(&o.plotKind, 1, this, UiLabel("Multiple temperatures"));
        kindButtons.Append(button);
        // The button depends on severalTemps alone. Tied to its own section's group as well, it
        // could not be picked while another kind is chosen.
        severalTempsGroup->AddWidget(button);
        tempFamilyGroup = MakeIntRangeGroup(&o.plotKind, 1);
        // Two conditions are chained. tempSwitchGroup needs this kind chosen and several
        // temperatures; tempValuesGroup needs that and useModelTemps off. With kind 1, several
        // temperatures and useModelTemps on, the check button is enabled while the minimum,
        // maximum and count rows are not.
        tempSwitchGroup = std::make_unique<Z3DEnableAndGroupObs>();
        tempFamilyGroup->AddToGroup(tempSwitchGroup.get());
        severalTempsGroup->AddToGroup(tempSwitchGroup.get());
        tempValuesGroup = std::make_unique<Z3DEnableAndGroupObs>();
        tempSwitchGroup->AddToGroup(tempValuesGroup.get());
        notModelTempsGroup = std::make_unique<Z3DEnableNotGroupObs>(&o.useModelTemps);
        notModelTempsGroup->AddToGroup(tempValuesGroup.get());

        auto* section = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXFrame(section, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
        auto* column = new FXVerticalFrame(section, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        // Under MP_TEMP_RANGE the limits come from a default range and not from the model's
        // temperatures, so the choice is not offered.
        if (!(flags & MP_TEMP_RANGE)) {
            modelTempsButton = new Z3DCheckButtonObs(&o.useModelTemps, column,
                                                     UiLabel("Plot for defined model temperatures"));
            // Belongs to the outer group on purpose: in tempValuesGroup, ticking the button would
            // disable it and it could not be cleared again.
            tempSwitchGroup->AddWidget(modelTempsButton);
        }
        grid = new FXMatrix(column, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        Z3DEnableGroupBase* values = tempValuesGroup.get();
        tempMin = AddRow(grid, "Minimum Temp:", &o.minTemp, texts.minTemp, values);
        tempMin.field->SetAtLeast(o.tempLow.value);
        tempMax = AddRow(grid, "Maximum Temp:", &o.maxTemp, texts.maxTemp, values);
        tempMax.field->SetAtMost(o.tempHigh.value);
        tempCount = AddCountRow(grid, &o.numTempCurves, o.maxTempCurves.value, values);
        if (ratio) {
            // Edits the same rRatio as the row of the single-curve section; there is one value for
            // both, not one per section.
            tempR = AddRow(grid, "R-ratio:", &o.rRatio, texts.r, values);
            tempR.field->SetRange(o.rLow.value, o.rHigh.value);
        }
        if (yield) {
            tempYs = AddRow(grid, "Yield stress:", &o.yieldStress, texts.ys, values);
            tempYs.field->SetRange(o.ysLow.value, o.ysHigh.value);
        }
    }

    auto* unitsRow = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(unitsRow, UiLabel("Plot units:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    unitsDisplay = new UnitsDisplay(o.plotUnits, String(), unitsRow, LAYOUT_FILL_X);

    // Observing starts once the rows exist, because the OnChange methods write into them.
    Observe(true);
    o.plotKind.Set(0);
    // The several-temperatures group hears no change of its own here; its
    // widgets and the groups it feeds take its state now.
    severalTempsGroup->SetEnabled(o.severalTemps.value);
}

// The options are used here and must outlive the panel. Left registered, the panel would be called
// after its destruction by the next change of a limit or of the units.
MatPlotParamPanelN::~MatPlotParamPanelN()
{
    Observe(false);
}

// One routine adds and removes, so the two sets of values cannot drift apart. It chooses them by
// the flags, which must therefore stay unchanged for the life of the panel.
void MatPlotParamPanelN::Observe(bool on)
{
    if (!full)
        return;
    MatPlotOptions& o = *options;
    auto observeInt = [this, on](ObsValue<int>& value, int id) {
        if (on)
            value.AddObserver(this, id);
        else
            value.RemoveObserver(this);
    };
    auto observeDouble = [this, on](ObsValue<double>& value) {
        if (on)
            value.AddObserver(this, -1);
        else
            value.RemoveObserver(this);
    };
    if (o.flags & MP_TEMPS) {
        // The curve limits share one OnChange and need ids to find their row. The double limits
        // pass -1, as their handler does not ask which one changed.
        observeInt(o.maxTempCurves, MAX_TEMP_CURVES_ID);
        observeDouble(o.tempLow);
        observeDouble(o.tempHigh);
    }
    if (o.flags & MP_RATIO) {
        observeInt(o.maxRCurves, MAX_R_CURVES_ID);
        observeDouble(o.rLow);
        observeDouble(o.rHigh);
    }
    if (o.flags & MP_YIELD) {
        observeInt(o.maxYsCurves, MAX_YS_CURVES_ID);
        observeDouble(o.ysLow);
        observeDouble(o.ysHigh);
    }
    if (on)
        o.plotUnits.AddObserver(this, -1);
    else
        o.plotUnits.RemoveObserver(this);
}

FXComposite* MatPlotParamPanelN::Section(FXComposite* parent)
{
    // An empty frame 20 pixels wide indents the section. The matrix fills its three columns in
    // order of creation, so each row has to add exactly a label, a field and a range text.
    auto* section = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(section, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    return new FXMatrix(section, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

MatPlotParamPanelN::Row MatPlotParamPanelN::AddRow(FXComposite* grid, const char* label, ObsValue<double>* value,
                                                   const String& range, Z3DEnableGroupBase* group)
{
    Row row;
    row.label = new FXLabel(grid, UiLabel(label), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    row.field = new Z3DFloatFieldObs(value, grid, 10, nullptr, 0,
                                     FXuint(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y);
    row.range = new Z3DEquation(grid, FXString(range.CStr()), nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    // A null group leaves the row's widgets unattached; AddTempRow uses this to sort them into
    // different groups. Field limits are left to the caller.
    if (group) {
        group->AddWidget(row.label);
        group->AddWidget(row.field);
        group->AddWidget(row.range);
    }
    return row;
}

MatPlotParamPanelN::Row MatPlotParamPanelN::AddCountRow(FXComposite* grid, ObsValue<int>* value, int maxCount,
                                                        Z3DEnableGroupBase* group)
{
    Row row;
    row.label = new FXLabel(grid, UiLabel("Num curves:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    row.count = new Z3DIntFieldObs(value, grid, 10, nullptr, 0,
                                   FXuint(TEXTFIELD_INTEGER) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y);
    row.count->SetRange(2, maxCount);
    // Comes after SetRange so that the colour is judged by the new limits; the same order is kept
    // wherever limits change.
    row.count->UpdateColour();
    row.range = new Z3DEquation(grid, FXString(CurveCountText(maxCount).CStr()), nullptr, 0,
                                FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    for (FXWindow* widget : {static_cast<FXWindow*>(row.label), static_cast<FXWindow*>(row.count),
                             static_cast<FXWindow*>(row.range)})
        group->AddWidget(widget);
    return row;
}

MatPlotParamPanelN::Row MatPlotParamPanelN::AddTempRow(FXComposite* grid, const String& range,
                                                       Z3DEnableGroupBase* section)
{
    // Passed without a group because the field needs a stricter condition than its label and range
    // text. Those follow the section, while the field also needs severalTemps: with a single
    // temperature the chosen section shows an enabled label beside a disabled field.
    Row row = AddRow(grid, "Temperature:", &options->temperature, range, nullptr);
    row.field->SetRange(options->tempLow.value, options->tempHigh.value);
    section->AddWidget(row.label);
    section->AddWidget(row.range);
    auto fieldGroup = std::make_unique<Z3DEnableAndGroupObs>();
    section->AddToGroup(fieldGroup.get());
    severalTempsGroup->AddToGroup(fieldGroup.get());
    fieldGroup->AddWidget(row.field);
    // The panel keeps the group alive. The pointers handed out above stay good, as the move
    // transfers ownership and not the group itself.
    tempFieldGroups.Append(std::move(fieldGroup));
    return row;
}

// Texts whose flag is not set stay empty.
MatPlotParamPanelN::RangeTexts MatPlotParamPanelN::MakeRangeTexts() const
{
    const MatPlotOptions& o = *options;
    RangeTexts texts;
    if (o.flags & MP_TEMPS) {
        // Rounds to whole degrees, so limits of 21.4 and 148.9 read as 21 and 149; the texts for
        // minimum and maximum keep the decimals.
        texts.temperature = MatRangeText(UiText("$(%.0f \\le T \\le %.0f)$"), o.tempLow.value, o.tempHigh.value);
        texts.minTemp = MatRangeText(UiText("$(Temp \\ge %g)$"), o.tempLow.value);
        texts.maxTemp = MatRangeText(UiText("$(Temp \\le %g)$"), o.tempHigh.value);
    }
    if (o.flags & MP_RATIO) {
        texts.r = MatRangeText("$(%g \\le R \\le %g)$", o.rLow.value, o.rHigh.value);
        texts.minR = MatRangeText("$(R \\ge %g)$", o.rLow.value);
        texts.maxR = MatRangeText("$(R \\le %g)$", o.rHigh.value);
    }
    if (o.flags & MP_YIELD)
        texts.ys = String(kYieldRangeText);
    return texts;
}

void MatPlotParamPanelN::OnChange(int value, int id)
{
    // Points at the member row and does not copy it. An unknown id, or a row that was never built,
    // ends in the return below.
    Row* row = nullptr;
    if (id == MAX_TEMP_CURVES_ID)
        row = &tempCount;
    else if (id == MAX_R_CURVES_ID)
        row = &familyRCount;
    else if (id == MAX_YS_CURVES_ID)
        row = &familyYsCount;
    if (!row || !row->range)
        return;
    row->range->SetEquation(FXString(CurveCountText(value).CStr()));
    // Only limits, text and colour change here. If the limit drops from 10 to 6, a count of 8 is
    // not altered by this method but is coloured anew against 2 to 6.
    row->count->SetRange(2, value);
    row->count->UpdateColour();
}

void MatPlotParamPanelN::OnChange(double, int)
{
    // Which limit changed does not matter, because RefreshRanges reads the current values from the
    // options.
    RefreshRanges();
}

void MatPlotParamPanelN::OnChange(const Units& newUnits, int, const Units& oldUnits)
{
    // Conversion comes first, since the texts and limits are made from the converted values.
    // Setting a limit in there can already call OnChange(double) while others are still in the old
    // units; the refresh that follows works from the complete set. Note that ConvertUnits takes
    // the old units first.
    ConvertUnits(oldUnits, newUnits);
    RefreshRanges();
}

void MatPlotParamPanelN::RefreshRanges()
{
    if (!full)
        return;
    const MatPlotOptions& o = *options;
    const RangeTexts texts = MakeRangeTexts();
    const double tLow = o.tempLow.value;
    const double tHigh = o.tempHigh.value;
    const double ysLow = o.ysLow.value;
    // The single-curve and family temperature limits allow half a degree
    // either way, so that a converted end value still counts as inside.
    SetRangeText(singleTemp, texts.temperature);
    // With limits of 20 and 150 the field accepts 19.5 to 150.5, while the text still says 20 to
    // 150.
    if (singleTemp.field)
        singleTemp.field->SetRange(tLow - 0.5, tHigh + 0.5);
    SetRangeText(tempMin, texts.minTemp);
    if (tempMin.field)
        tempMin.field->SetAtLeast(tLow - 0.5);
    SetRangeText(tempMax, texts.maxTemp);
    if (tempMax.field)
        tempMax.field->SetAtMost(tHigh + 0.5);
    if (o.flags & MP_RATIO) {
        SetRangeText(familyRTemp, texts.temperature);
        if (familyRTemp.field)
            familyRTemp.field->SetRange(tLow, tHigh);
    }
    if (o.flags & MP_YIELD) {
        SetRangeText(singleYs, texts.ys);
        // Needs no null test, as the constructor builds the three yield stress rows whenever
        // MP_YIELD is set. The temperature rows are tested because they depend on more than this
        // flag.
        singleYs.field->SetAtLeast(ysLow);
        SetRangeText(familyYsMin, texts.ys);
        familyYsMin.field->SetAtLeast(ysLow);
        SetRangeText(familyYsMax, texts.ys);
        familyYsMax.field->SetRange(ysLow, o.ysHigh.value);
        SetRangeText(familyYsTemp, texts.temperature);
        if (familyYsTemp.field)
            familyYsTemp.field->SetRange(tLow, tHigh);
        SetRangeText(tempYs, texts.ys);
        if (tempYs.field)
            tempYs.field->SetGreaterThan(ysLow);
    }
    // Recolouring waits until all limits are in place; rows that were not built are skipped by
    // RecolourRow.
    for (Row* row : {&singleTemp, &tempMin, &tempMax, &familyRTemp, &singleYs, &familyYsMin, &familyYsMax,
                     &familyYsTemp, &tempYs})
        RecolourRow(*row);
}

// Rewrites the option values themselves, so the bound fields and the plot share the converted
// numbers. R-ratios have no unit and are left alone.
void MatPlotParamPanelN::ConvertUnits(const Units& oldUnits, const Units& newUnits)
{
    MatPlotOptions& o = *options;
    for (ObsValue<double>* value : {&o.temperature, &o.minTemp, &o.maxTemp})
        value->Set(oldUnits.ConvertTemperature(value->value, newUnits));
    for (ObsValue<double>* value : {&o.yieldStress, &o.minYs, &o.maxYs})
        value->Set(oldUnits.ConvertStress(value->value, newUnits));
    // A default range is fetched afresh for the new units and not converted; limits taken from the
    // model are converted like the other temperatures.
    if (o.flags & MP_TEMP_RANGE) {
        const ZTools::UPair<double> range = DefaultTempRange(newUnits);
        o.tempLow.Set(range.first);
        o.tempHigh.Set(range.second);
    } else {
        o.tempLow.Set(oldUnits.ConvertTemperature(o.tempLow.value, newUnits));
        o.tempHigh.Set(oldUnits.ConvertTemperature(o.tempHigh.value, newUnits));
    }
    // Zero stress is zero in any unit, so only the upper limit depends on the units.
    o.ysLow.Set(0.0);
    o.ysHigh.Set(DefaultMaxYieldStress(newUnits));
}

// ---------------------------------------------------------------- both panels

FXIMPLEMENT(MatPlotsN, FXHorizontalFrame, nullptr, 0)

void MatPlotsN::FillOptions(const ZTools::GrowthModelData& model, MatPlotOptions& options)
{
    // Holds either the two ends of the default range or the model's own temperatures. The first
    // and last entries are used below as lowest and highest, so the list has to be in ascending
    // order.
    List<double> temperatures;
    if (options.flags & MP_TEMP_RANGE) {
        const ZTools::UPair<double> range = DefaultTempRange(model.units);
        temperatures = List<double>{range.first, range.second};
    } else {
        temperatures = model.Temperatures();
    }
    // A default range has two entries and so always counts as several. A model with one
    // temperature gives false, unless MP_YIELD is set, and the temperature fields are then
    // disabled.
    options.severalTemps.Set(temperatures.Count() > 1 || (options.flags & MP_YIELD));
    // Set ahead of the temperatures: a panel already observing these options would convert the
    // stored values at this point, and the model's numbers must be written after that.
    options.plotUnits.Set(model.units);
    options.plotKind.Set(0);
    // Without temperatures the limits and values keep what they held before.
    if (temperatures.Count() > 0) {
        options.tempLow.Set(temperatures[0]);
        options.minTemp.Set(temperatures[0]);
        options.temperature.Set(temperatures[0]);
        options.tempHigh.Set(temperatures[-1]);
        options.maxTemp.Set(temperatures[-1]);
    }
    options.minR.Set(0.0);
    options.maxR.Set(0.5);
}

MatPlotsN::MatPlotsN(FXComposite* parent, const ZTools::GrowthModelData* model, MatPlotOptions* options,
                     FXuint frameOptions)
    : FXHorizontalFrame(parent, frameOptions), model(model), options(options)
{
    // Has to come before the panels, whose constructors read limits and values from the options
    // for their fields and range texts.
    FillOptions(*model, *options);
    // Frames place their children in order of creation. Here the controls are made first and stand
    // to the left of the plot; in the other branch the plot is made first, so the units row lies
    // below it.
    if (options->flags & (MP_TEMPS | MP_RATIO | MP_YIELD)) {
        auto* controls = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
        paramPanel = new MatPlotParamPanelN(controls, model, options);
        auto* plotFrame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        plotPanel = new MatPlotsNPanel(plotFrame, model, options);
    } else {
        auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        plotPanel = new MatPlotsNPanel(column, model, options);
        paramPanel = new MatPlotParamPanelN(column, model, options);
    }
}
