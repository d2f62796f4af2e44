/*
 * Panels that the plot manager puts into its dialogs to edit an axis, the labels, or the legend
 * and information box. Each holds its state in observable values bound to the widgets: SetValues
 * fills them before the dialog runs, and GetValues reads them afterwards. The axis panel also
 * observes its own values and applies each change to the plot at once, with a flag that keeps its
 * own updates from coming back as edits. Since the widgets refer to these values, each destructor
 * deletes the widgets before the members go.
 */
#include "gui/plots/PlotOptionPanels.h"

#include "gui/framework/EnableGroup.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <vector>

using namespace FX;
using ZTools::String;

namespace {

// The casts give the expression one unsigned type, as the flags come from different FOX enums.
constexpr FXuint kFieldLook = FXuint(JUSTIFY_RIGHT) | FRAME_SUNKEN | FRAME_THICK;

// The settings fields and bits of one axis.
struct AxisRef {
    // These are references into a Settings object, so an AxisRef must not outlive it. Writing
    // through them works even when the AxisRef itself is const.
    double& max;
    double& min;
    double& majorStep;
    int& minorCount;
    std::int32_t maxBit, minBit, stepBit, minorBit, majorGridBit, minorGridBit;
};

AxisRef RefOf(Z3DMXYPlot::Settings& s, bool xAxis)
{
    // The values are matched to the members by position, and the maximum's bit comes before the
    // minimum's: 0x200, then 0x100 for x.
    if (xAxis)
        return {s.xMax, s.xMin, s.xMajorStep, s.xMinorCount, 0x200, 0x100, 0x1000, 0x4000, 0x4, 0x8};
    return {s.yMax, s.yMin, s.yMajorStep, s.yMinorCount, 0x800, 0x400, 0x2000, 0x8000, 0x10, 0x20};
}

void SetBit(std::int32_t& flags, std::int32_t bit, bool on)
{
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

// A 16 by 12 picture of the plot area, grey frame on white, with a dark
// block where the placement puts the box; in the program's run-length form.
std::vector<unsigned char> PlacementPicture(int code)
{
    constexpr int w = 16, h = 12, bw = 6, bh = 3;
    // The low hex digit sets the column and the next one the row; the first bit tested wins. The
    // block's left edge is 2, 5 or 8 and its top edge 2, 4 or 7, so code 0x24 puts it at x 2, y 4:
    // left, at middle height.
    const int bx = (code & 0x4) ? 2 : (code & 0x2) ? (w - bw) / 2 : w - bw - 2;
    const int by = (code & 0x40) ? 2 : (code & 0x20) ? (h - bh) / 2 : h - bh - 2;
    std::vector<unsigned char> data{0, w, h};
    // Returns an index into colours: 0 for the frame, 1 for the block, 2 for the background.
    auto pixel = [&](int x, int y) {
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            return 0;
        return x >= bx && x < bx + bw && y >= by && y < by + bh ? 1 : 2;
    };
    const unsigned char colours[3][4] = {{128, 128, 128, 255}, {0, 0, 128, 255}, {255, 255, 255, 255}};
    int run = 0, last = -1;
    auto flush = [&]() {
        // The first pixel always differs from last = -1 and calls flush with an empty run.
        // Returning here keeps -1 from being used as an index.
        if (run == 0)
            return;
        data.push_back(static_cast<unsigned char>(run));
        data.insert(data.end(), colours[last], colours[last] + 4);
        run = 0;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int kind = pixel(x, y);
            // A run is also cut at 255, the most its count byte can hold. Runs go on across row
            // ends: the picture starts with 17 grey pixels, the top row and the next row's left
            // edge, then 14 white and 2 grey.
            if (kind != last || run == 255)
                flush();
            last = kind;
            ++run;
        }
    }
    // The last run has no colour change after it, so it must be written here.
    flush();
    return data;
}

} // namespace

// ---------------------------------------------------------------- axis

FXIMPLEMENT(AxisOptions, Z3DDialogPanel, nullptr, 0)

AxisOptions::AxisOptions(FXComposite* parent, Z3DMXYPlot* plot, const String&, bool xAxis)
    : Z3DDialogPanel(parent, nullptr), xAxis(xAxis), plot(plot)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* matrix = new FXMatrix(column, 4, MATRIX_BY_COLUMNS);
    // Ties one line of the grid to the members behind it: mode 0 is Auto and 1 is Fixed, and
    // number is the value typed in.
    struct Row {
        const char* label;
        ZTools::ObsValue<int>* mode;
        ZTools::ObsValue<double>* number;
    };
    const Row rows[] = {{"Maximum:", &maxMode, &maxValue},
                        {"Minimum:", &minMode, &minValue},
                        {"MajorUnit:", &majorMode, &majorValue}};
    for (const Row& row : rows) {
        new FXLabel(matrix, UiLabel(row.label));
        new Z3DRadioButtonObs(row.mode, 0, matrix, UiLabel("Auto"));
        new Z3DRadioButtonObs(row.mode, 1, matrix, UiLabel("Fixed"));
        auto* field = new Z3DFloatFieldObs(row.number, matrix, 10, nullptr, 0, kFieldLook);
        // Links the number field to mode value 1, the Fixed button.
        AddEnableGroup(row.mode, 1, -1)->AddWidget(field);
    }
    auto* minorRow = new FXHorizontalFrame(column, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(minorRow, UiLabel("Minor ticks per major tick:"));
    new Z3DIntFieldObs(&minorCount, minorRow, 3, nullptr, 0, kFieldLook);
    new Z3DCheckButtonObs(&majorLines, column, UiLabel("Major tick lines"));
    new Z3DCheckButtonObs(&minorLines, column, UiLabel("Minor tick lines"));
    for (ZTools::ObsValue<int>* value : {&maxMode, &minMode, &majorMode, &minorCount})
        value->AddObserver(this, -1);
    for (ZTools::ObsValue<double>* value : {&maxValue, &minValue, &majorValue})
        value->AddObserver(this, -1);
    majorLines.AddObserver(this, -1);
    minorLines.AddObserver(this, -1);
    // From here on a changed value reaches the plot through OnChange and Apply.
    live = true;
}

// The bound widgets and enable groups go before the values they observe.
AxisOptions::~AxisOptions()
{
    // The panel stops observing first, so that nothing that happens while the widgets are taken
    // down can call OnChange.
    for (ZTools::ObsValue<int>* value : {&maxMode, &minMode, &majorMode, &minorCount})
        value->RemoveObserver(this);
    for (ZTools::ObsValue<double>* value : {&maxValue, &minValue, &majorValue})
        value->RemoveObserver(this);
    majorLines.RemoveObserver(this);
    minorLines.RemoveObserver(this);
    enableGroups.Clear();
    // Deleting a child unlinks it from its parent, so getFirst() moves on until it returns null.
    // Left to the base class, the children would be deleted only after the members they refer to.
    while (getFirst())
        delete getFirst();
}

void AxisOptions::SetValues(const Z3DMXYPlot::Settings& settings)
{
    working = settings;
    // Each Set below can notify this panel. With live off, a half-filled panel is not applied, and
    // the call from Apply does not start another Apply. The old state is put back, not simply
    // true, so nested use works.
    const bool wasLive = live;
    live = false;
    const AxisRef axis = RefOf(working, xAxis);
    const std::int32_t flags = working.flags;
    // A set bit means Fixed, a cleared one Auto.
    maxMode.Set((flags & axis.maxBit) ? 1 : 0);
    minMode.Set((flags & axis.minBit) ? 1 : 0);
    majorMode.Set((flags & axis.stepBit) ? 1 : 0);
    maxValue.Set(axis.max);
    minValue.Set(axis.min);
    majorValue.Set(axis.majorStep);
    minorCount.Set(axis.minorCount);
    majorLines.Set((flags & axis.majorGridBit) != 0);
    minorLines.Set((flags & axis.minorGridBit) != 0);
    live = wasLive;
}

void AxisOptions::GetValues(Z3DMXYPlot::Settings& settings) const
{
    const AxisRef axis = RefOf(settings, xAxis);
    SetBit(settings.flags, axis.maxBit, maxMode.value == 1);
    SetBit(settings.flags, axis.minBit, minMode.value == 1);
    SetBit(settings.flags, axis.stepBit, majorMode.value == 1);
    // The numbers are written in Auto mode too; the bits above tell the two modes apart.
    axis.max = maxValue.value;
    axis.min = minValue.value;
    axis.majorStep = majorValue.value;
    axis.minorCount = minorCount.value;
    // The tick count has no Auto choice in this panel, so its bit is set on every read.
    settings.flags |= axis.minorBit;
    SetBit(settings.flags, axis.majorGridBit, majorLines.value);
    SetBit(settings.flags, axis.minorGridBit, minorLines.value);
}

// Pushes the panel's state into the plot, then reads the plot's settings back so that the fields
// show what it holds after the layout. Without a plot only the working copy is updated.
void AxisOptions::Apply()
{
    GetValues(working);
    if (!plot)
        return;
    plot->LoadSettings(working);
    plot->UpdateLayout();
    plot->PlaceItems();
    plot->update();
    SetValues(plot->settings);
}

// The three overloads differ only in the type of the value that changed. Apply reads all values
// anyway, so neither argument is needed.
void AxisOptions::OnChange(int, int)
{
    if (live)
        Apply();
}

void AxisOptions::OnChange(double, int)
{
    if (live)
        Apply();
}

void AxisOptions::OnChange(bool, int)
{
    if (live)
        Apply();
}

// ---------------------------------------------------------------- labels

FXIMPLEMENT(EditLabels, Z3DDialogPanel, nullptr, 0)

EditLabels::EditLabels(FXComposite* parent, Z3DMXYPlot* plot) : Z3DDialogPanel(parent, nullptr), plot(plot)
{
    // This panel does not observe its values, so typing leaves the plot alone until the caller
    // reads the texts and shows them.
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* matrix = new FXMatrix(column, 2, MATRIX_BY_COLUMNS);
    new FXLabel(matrix, UiLabel("Title:"));
    new Z3DStringFieldObs(&title, matrix, 40);
    new FXLabel(matrix, UiLabel("X Axis:"));
    new Z3DStringFieldObs(&xTitle, matrix, 40);
    new FXLabel(matrix, UiLabel("Y Axis:"));
    new Z3DStringFieldObs(&yTitle, matrix, 40);
}

EditLabels::~EditLabels()
{
    while (getFirst())
        delete getFirst();
}

void EditLabels::SetValues(const String& newTitle, const String& newXTitle, const String& newYTitle)
{
    title.Set(newTitle);
    xTitle.Set(newXTitle);
    yTitle.Set(newYTitle);
}

// All three outputs are overwritten, also by empty texts.
void EditLabels::GetValues(String& outTitle, String& outXTitle, String& outYTitle) const
{
    outTitle = title.value;
    outXTitle = xTitle.value;
    outYTitle = yTitle.value;
}

// ---------------------------------------------------------------- legend and information box

FXIMPLEMENT(InfoLegend, Z3DDialogPanel, nullptr, 0)

InfoLegend::InfoLegend(FXComposite* parent, Z3DMXYPlot* plot, const String& checkText)
    : Z3DDialogPanel(parent, nullptr), plot(plot)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new Z3DCheckButtonObs(&shown, column, UiLabel(checkText.CStr()));
    auto* group = new FXGroupBox(column, UiLabel("Position"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    auto* matrix = new FXMatrix(group, 3, MATRIX_BY_COLUMNS);
    // Ties the position buttons added in the loop to the check box.
    Z3DEnableGroupBase* enable = AddEnableGroup(&shown);
    for (int k = 0; k < 9; ++k) {
        const std::vector<unsigned char> picture = PlacementPicture(kPlacements[k]);
        icons[k] = std::make_unique<Z3DRleIcon>(getApp(), picture.data(), picture.size());
        // The button's value is the placement code itself, so placement needs no translation. With
        // three columns the codes fill the grid row by row. The panel keeps owning the icon; the
        // button gets a plain pointer.
        enable->AddWidget(new Z3DRadioIconObs(&placement, kPlacements[k], matrix, icons[k].get()));
    }
}

// The radio buttons borrow the icons and observe the values: they go first.
InfoLegend::~InfoLegend()
{
    // The enable group goes before the buttons it refers to. The icons are members and are freed
    // only after this body, when no button is left to use them.
    enableGroups.Clear();
    while (getFirst())
        delete getFirst();
}

void InfoLegend::SetValues(bool newShown, int newPlacement)
{
    shown.Set(newShown);
    placement.Set(newPlacement);
}

void InfoLegend::GetValues(bool& outShown, int& outPlacement) const
{
    // The placement is returned even when the box is unticked; the caller decides whether to use
    // it.
    outShown = shown.value;
    outPlacement = placement.value;
}
