/*
 * Builds the menu bar around a result dialog's plots and carries out its commands. Each plot has a
 * record in plotRecords, and currentPlot picks the one that new data and the commands work on, so
 * a plot has to be registered before data is set. New data and commands that change the look edit
 * a copy of the plot's settings and hand it to Show, which loads it and repaints. The stored
 * curves are kept in the direction they are shown, so a swap mirrors them in place. Export draws
 * the plot into an off-screen image and writes that to a file.
 */
#include "gui/plots/PlotManager.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/UiText.h"
#include "gui/plots/JpegWriter.h"
#include "gui/plots/PlotOptionPanels.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <FXPNGImage.h>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// One possible menu item. BuildMenus takes the row when its bit is in the mask, and uses menu as
// an index into its lists and title keys, so the three numberings must agree.
struct MenuRow {
    int bit;
    int menu; // 0 File, 1 Data, 2 Axes
    int id;
    const char* label;
    const char* status;
};

// Items appear in the order of these rows, because BuildMenus appends them as it walks the table.
// A new row also needs an entry for its id in the message map below.
const MenuRow kMenuRows[] = {
    {0x1, 0, PlotManager::ID_EXPORT_PNG, "Export as .png...", "Export as .png file."},
    {0x2, 0, PlotManager::ID_EXPORT_JPG, "Export as .jpg...", "Export as .jpg file."},
    {0x8, 0, PlotManager::ID_CLOSE, "Close", "Close the dialog."},
    {0x100, 1, PlotManager::ID_SWAP_AB, "Swap A-B", "Reverse X Values."},
    {0x400, 1, PlotManager::ID_LEGEND, "Legend...", "Legend."},
    {0x800, 1, PlotManager::ID_INFO_BOX, "Information Box...", "Information Box."},
    {0x1000, 1, PlotManager::ID_CONVERT_UNITS, "Convert Units...", "Convert Units."},
    {0x10000, 2, PlotManager::ID_FORMAT_X_AXIS, "Format X Axis...", "Format X axis."},
    {0x20000, 2, PlotManager::ID_FORMAT_Y_AXIS, "Format Y Axis...", "Format Y axis."},
    {0x40000, 2, PlotManager::ID_LABELS, "Labels...", "Set plot and axis labels."},
};

// The capital letter for index k, starting again after 26: 0 gives A, 25 gives Z and 26 gives A
// again. k must not be negative.
String Letter(int k)
{
    return String(std::string(1, static_cast<char>('A' + k % 26)).c_str());
}

// The points mirrored: reversed order, x becomes 1 - x.
PlotCurvePoints Mirrored(const PlotCurvePoints& points)
{
    PlotCurvePoints out(points.Count());
    // Walking backwards keeps x ascending after the flip: (0.2, 5), (0.7, 6) becomes (0.3, 6),
    // (0.8, 5). Mirroring a second time restores the order and, apart from rounding, the values.
    for (int i = points.Count() - 1; i >= 0; --i)
        out.Append({1.0 - points[i].first, points[i].second});
    return out;
}

// Fills in the points only. The name stays at its default until the caller sets it.
Z3DMXYPlot::Curve CurveOf(const PlotCurvePoints& points)
{
    Z3DMXYPlot::Curve curve;
    for (const auto& point : points)
        curve.points.Append({point.first, point.second});
    return curve;
}

// The error_code form does not throw on a file system error, and the result is ignored: this is
// clean-up after a failure that the caller already reports.
void RemoveFile(const String& fileName)
{
    std::error_code error;
    std::filesystem::remove(fileName.CStr(), error);
}

// The plot at double size in an image of the export's size, read back.
template <class Image>
std::unique_ptr<Image> DrawForExport(Z3DMXYPlot* plot)
{
    const bool doubled = ZTools::SettingsRegistry::Instance().ReadBool("SETTINGS", "doublesize", false);
    // With the setting off, a 400 by 300 widget gives an 800 by 600 image; with it on, the image
    // is 400 by 300 like the widget.
    const int scale = doubled ? 1 : 2;
    // IMAGE_KEEP holds on to the pixel buffer after create(), which the writers need, and
    // IMAGE_OWNED lets the image free it. The lower bound of 1 avoids an empty image when the
    // widget has no size yet.
    auto image = std::make_unique<Image>(plot->getApp(), nullptr, IMAGE_KEEP | IMAGE_OWNED,
                                         std::max(scale * plot->getWidth(), 1), std::max(scale * plot->getHeight(), 1));
    image->create();
    {
        // The inner block ends the drawing context before restore() copies the drawn pixels back
        // into the image's own buffer. Without that copy the writers would not see the drawing.
        FXDCWindow dc(image.get());
        plot->DrawDoubleSize(dc);
    }
    image->restore();
    return image;
}

// The image's colours (red in the low byte) as RGB rows.
bool WriteJpeg(const FXColor* pixels, int width, int height, std::FILE* file)
{
    // The cast comes first so that the product is computed in size_t and not in int. Each pixel
    // takes three bytes, with no padding between rows.
    std::vector<unsigned char> rows(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // A colour of 0x00204060 is written as the bytes 0x60, 0x40, 0x20. The top byte is
        // dropped, as the rows have no alpha.
        const FXColor c = pixels[i];
        rows[3 * i] = static_cast<unsigned char>(c & 0xff);
        rows[3 * i + 1] = static_cast<unsigned char>((c >> 8) & 0xff);
        rows[3 * i + 2] = static_cast<unsigned char>((c >> 16) & 0xff);
    }
    return WriteRgbJpeg(file, width, height, rows.data());
}

} // namespace

// ---------------------------------------------------------------- export

bool ExportPlotPng(Z3DMXYPlot* plot, const String& fileName)
{
    const std::unique_ptr<FXPNGImage> image = DrawForExport<FXPNGImage>(plot);
    FXFileStream stream;
    bool written = stream.open(FXString(fileName.CStr()), FXStreamSave, 8192) != 0;
    if (written) {
        written = image->savePixels(stream) != 0;
        // close() stands first so that it runs even after savePixels has failed. Its result counts
        // because buffered data may only reach the disk here.
        written = stream.close() != 0 && written;
    }
    if (!written)
        RemoveFile(fileName);
    return written;
}

bool ExportPlotJpeg(Z3DMXYPlot* plot, const String& fileName)
{
    // A plain FXImage is enough, since only its raw pixels are used and the encoding is done by
    // WriteJpeg.
    const std::unique_ptr<FXImage> image = DrawForExport<FXImage>(plot);
    std::FILE* file = std::fopen(fileName.CStr(), "wb");
    if (!file)
        return false;
    bool written = WriteJpeg(image->getData(), image->getWidth(), image->getHeight(), file);
    // The file is closed whether or not the encoding worked, and before RemoveFile, because some
    // systems refuse to delete an open file. A failed close counts as a failed write.
    written = std::fclose(file) == 0 && written;
    if (!written)
        RemoveFile(fileName);
    return written;
}

// Replaces all value labels and marker lines. n breaks give n marker lines and n + 2 labels, as
// the two ends are lettered too. A break at 0.4 gives A at 0, B at 0.4 and C at 1; reversed, A is
// at 1, B at 0.6 and C at 0, so each letter stays with its point on the front.
void SetBreakLabels(Z3DMXYPlot::Settings& settings, const List<double>& breaks, bool reversed)
{
    const int n = breaks.Count();
    settings.markerLines.Clear();
    settings.valueLabels.Clear();
    settings.valueLabels.Append({reversed ? 1.0 : 0.0, Letter(0)});
    for (int i = 0; i < n; ++i) {
        const double at = reversed ? 1.0 - breaks[i] : breaks[i];
        settings.markerLines.Append(at);
        settings.valueLabels.Append({at, Letter(i + 1)});
    }
    settings.valueLabels.Append({reversed ? 0.0 : 1.0, Letter(n + 1)});
}

// ---------------------------------------------------------------- manager

FXDEFMAP(PlotManager) PlotManagerMap[] = {
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_EXPORT_PNG, PlotManager::onCmdExportPng),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_EXPORT_JPG, PlotManager::onCmdExportJpg),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_CLOSE, PlotManager::onCmdClose),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_SWAP_AB, PlotManager::onCmdSwapAB),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_LEGEND, PlotManager::onCmdLegend),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_INFO_BOX, PlotManager::onCmdInfoBox),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_CONVERT_UNITS, PlotManager::onCmdConvertUnits),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_FORMAT_X_AXIS, PlotManager::onCmdXAxis),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_FORMAT_Y_AXIS, PlotManager::onCmdYAxis),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_LABELS, PlotManager::onCmdLabels),
};
FXIMPLEMENT(PlotManager, FXObject, PlotManagerMap, ARRAYNUMBER(PlotManagerMap))

void PlotManager::BuildMenus(FXComposite* parent, int itemBits)
{
    if (itemBits == 0)
        return;
    // Parent of the dialogs opened by the commands. It is set only when a menu is built.
    owner = parent;
    fileMenuTitle = String(UiText("File"));
    dataMenuTitle = String(UiText("Data"));
    axesMenuTitle = String(UiText("Axes"));
    // closeWindow has to be set before this call, or there is no Close item. Item bits of 0x400
    // become 0x403, or 0x40b with a close window.
    int mask = itemBits | 0x1 | 0x2;
    if (closeWindow)
        mask |= 0x8;
    // The order here must match MenuRow::menu and titleKeys.
    List<MenuItem>* lists[3] = {&fileItems, &dataItems, &axesItems};
    for (List<MenuItem>* items : lists)
        items->Clear();
    for (const MenuRow& row : kMenuRows) {
        if (mask & row.bit)
            lists[row.menu]->Append(MenuItem{row.label, "", row.status, row.id, nullptr, nullptr});
    }
    // The menu bar translates the titles and items itself.
    const char* titleKeys[3] = {"File", "Data", "Axes"};
    menuTable.Clear();
    for (int k = 0; k < 3; ++k) {
        // A menu without items gets no title, so a position in menuTable need not equal k.
        if (lists[k]->Count() == 0)
            continue;
        // The all-null item marks the end, as the table passes a bare pointer without a count. It
        // has to be appended before begin() is taken, because growing the list may move its items.
        lists[k]->Append(MenuItem{nullptr, nullptr, nullptr, 0, nullptr, nullptr});
        // The table points into the member lists, so they must not be changed while the table is
        // in use.
        menuTable.Append(MenuList{titleKeys[k], lists[k]->begin()});
    }
    menuTable.Append(MenuList{nullptr, nullptr});
    Z3DMenuedMixin::BuildMenus(parent, this, menuTable.begin());
}

int PlotManager::AddPlot(Z3DMXYPlot* plot)
{
    return AddPlot(plot, List<String>());
}

// The index returned is the record's position in plotRecords. The current plot is not changed, but
// as currentPlot starts at 0, the first plot added is current by default.
int PlotManager::AddPlot(Z3DMXYPlot* plot, const List<String>& names)
{
    PlotParams params;
    params.plot = plot;
    params.curveNames = names;
    plotRecords.Append(params);
    return plotRecords.Count() - 1;
}

void PlotManager::SetCurrentPlot(int index)
{
    EnablePlotCommands(index >= 0);
    if (index >= 0)
        currentPlot = index;
}

void PlotManager::EnablePlotCommands(bool enabled)
{
    // Close acts on the viewer, not on a plot: it, and the title of its
    // menu, stay usable on every page.
    for (FXMenuCommand* command : menuCommands) {
        if (enabled || command->getSelector() == ID_CLOSE)
            command->enable();
        else
            command->disable();
    }
    for (int k = 0; k < titles.Count(); ++k) {
        // titles[k] and panes[k] belong together, and a command is in a menu when its parent is
        // that pane. With Close under File, disabling leaves the File title usable and greys Data
        // and Axes; without a Close item File is greyed as well.
        bool holdsClose = false;
        for (FXMenuCommand* command : menuCommands)
            holdsClose = holdsClose || (command->getParent() == panes[k] && command->getSelector() == ID_CLOSE);
        if (enabled || holdsClose)
            titles[k]->enable();
        else
            titles[k]->disable();
    }
}

// There is no range check, so a plot must have been added and currentPlot must be valid. The
// reference may dangle once AddPlot grows the list.
PlotManager::PlotParams& PlotManager::Current()
{
    return plotRecords[currentPlot];
}

// The settings go in first so that ScaleCurve works with the new ones, and the layout follows once
// the curves are in place. The settings dialogs pass plot->curves itself, so the list assignment
// has to tolerate self-assignment and ScaleCurve has to be repeatable on the same curve.
void PlotManager::Show(Z3DMXYPlot* plot, const Z3DMXYPlot::Settings& settings, const List<Z3DMXYPlot::Curve>& curves)
{
    plot->LoadSettings(settings);
    plot->curves = curves;
    for (Z3DMXYPlot::Curve& curve : plot->curves)
        plot->ScaleCurve(curve);
    plot->UpdateLayout();
    plot->PlaceItems();
    plot->update();
}

void PlotManager::SetPlotData(const List<PlotCurvePoints>& curves, const String& xTitle, const String& yTitle,
                              const List<String>& names)
{
    PlotParams& params = Current();
    // The first data resets the direction and leaves the legend flag as the plot has it. Later
    // calls keep a swap made by the user.
    const bool first = !params.hasData;
    if (first) {
        params.hasData = true;
        params.reversed = false;
    }
    params.storedCurves.Clear();
    List<Z3DMXYPlot::Curve> shown;
    for (int j = 0; j < curves.Count(); ++j) {
        const PlotCurvePoints& points = curves[j];
        // The marker is compared exactly. An empty curve is not skipped: it is stored and takes up
        // an index.
        if (points.Count() > 0 && points[0].second == DBL_MAX)
            continue;
        // New data arrives unmirrored, so it is flipped here while a swap is in force; otherwise
        // the curves would disagree with the labels.
        params.storedCurves.Append(params.reversed ? Mirrored(points) : points);
        Z3DMXYPlot::Curve curve = CurveOf(params.storedCurves[-1]);
        if (names.Count() > 0) {
            // A kept curve's name goes with it, at its stored index.
            const int stored = params.storedCurves.Count() - 1;
            // j counts the curves handed in, stored only those kept. If the second of three is
            // skipped, names[2] ends up in curveNames[1], where the swap command looks it up.
            curve.name = j < names.Count() ? names[j] : String();
            while (params.curveNames.Count() <= stored)
                params.curveNames.Append(String());
            params.curveNames[stored] = curve.name;
        }
        shown.Append(curve);
    }
    Z3DMXYPlot::Settings settings = params.plot->settings;
    if (xTitle.Length() > 0)
        settings.xLabel = xTitle;
    if (yTitle.Length() > 0)
        settings.yLabel = yTitle;
    // From the second call on, the legend follows the names: shown when there are any, hidden when
    // there are none.
    if (!first) {
        if (names.Count() > 0)
            settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
        else
            settings.flags &= ~Z3DMXYPlot::SHOW_LEGEND;
    }
    if (params.breaks.Count() > 0)
        SetBreakLabels(settings, params.breaks, params.reversed);
    Show(params.plot, settings, shown);
}

long PlotManager::onCmdSwapAB(FXObject*, FXSelector, void*)
{
    // currentPlot is 0 even before any plot is added, so the upper bound matters too. Returning 1
    // tells FOX that the message was handled.
    if (currentPlot < 0 || currentPlot >= plotRecords.Count())
        return 1;
    PlotParams& params = Current();
    // Toggled before the labels are made, since they are built from the new direction.
    params.reversed = !params.reversed;
    Z3DMXYPlot::Settings settings = params.plot->settings;
    settings.valueLabels.Clear();
    if (params.breaks.Count() > 0) {
        SetBreakLabels(settings, params.breaks, params.reversed);
    } else {
        // Without breaks only the ends are lettered. After one swap B is at 0 and A at 1; after
        // another they are back.
        settings.valueLabels.Append({0.0, String(params.reversed ? "B" : "A")});
        settings.valueLabels.Append({1.0, String(params.reversed ? "A" : "B")});
    }
    List<Z3DMXYPlot::Curve> shown;
    for (int i = 0; i < params.storedCurves.Count(); ++i) {
        params.storedCurves[i] = Mirrored(params.storedCurves[i]);
        Z3DMXYPlot::Curve curve = CurveOf(params.storedCurves[i]);
        // There may be fewer names than curves; the rest stay unnamed.
        if (i < params.curveNames.Count())
            curve.name = params.curveNames[i];
        shown.Append(curve);
    }
    Show(params.plot, settings, shown);
    return 1;
}

// ---------------------------------------------------------------- settings dialogs

long PlotManager::onCmdXAxis(FXObject*, FXSelector, void*)
{
    EditAxis(true);
    return 1;
}

long PlotManager::onCmdYAxis(FXObject*, FXSelector, void*)
{
    EditAxis(false);
    return 1;
}

void PlotManager::EditAxis(bool xAxis)
{
    Z3DMXYPlot* plot = Current().plot;
    const char* title = xAxis ? "X axis" : "Y axis";
    Z3DDialogBox box(owner, UiLabel(title), DECOR_TITLE);
    // The panel is a child of the box, which deletes it, so no delete is needed. It is still alive
    // after execute() returns, so its values can be read then.
    auto* panel = new AxisOptions(box.container, plot, String(UiText(title)), xAxis);
    Z3DMXYPlot::Settings settings = plot->settings;
    panel->SetValues(settings);
    if (box.execute(PLACEMENT_CURSOR)) {
        // Only this axis's fields and bits are overwritten in the copy; the other axis keeps what
        // it had.
        panel->GetValues(settings);
        Show(plot, settings, plot->curves);
    }
}

long PlotManager::onCmdLegend(FXObject*, FXSelector, void*)
{
    Z3DMXYPlot* plot = Current().plot;
    Z3DDialogBox box(owner, UiLabel("Legend"), DECOR_TITLE);
    auto* panel = new InfoLegend(box.container, plot, String("Display legend"));
    Z3DMXYPlot::Settings settings = plot->settings;
    panel->SetValues((settings.flags & Z3DMXYPlot::SHOW_LEGEND) != 0, settings.legendPlacement);
    if (box.execute(PLACEMENT_CURSOR)) {
        bool shown = false;
        int placement = 0;
        panel->GetValues(shown, placement);
        if (shown) {
            // The placement is taken over only when the legend is shown, so hiding it keeps the
            // earlier position for the next time.
            settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
            settings.legendPlacement = placement;
        } else {
            settings.flags &= ~Z3DMXYPlot::SHOW_LEGEND;
        }
        Show(plot, settings, plot->curves);
    }
    return 1;
}

long PlotManager::onCmdInfoBox(FXObject*, FXSelector, void*)
{
    Z3DMXYPlot* plot = Current().plot;
    Z3DDialogBox box(owner, UiLabel("Information box"), DECOR_TITLE);
    auto* panel = new InfoLegend(box.container, plot, String("Display information box"));
    Z3DMXYPlot::Settings settings = plot->settings;
    // The check box starts from whether the plot has lines, not from the SHOW_INFO bit. That is
    // why the hiding branch below also clears the lines.
    panel->SetValues(settings.infoLines.Count() > 0, settings.infoPlacement);
    if (box.execute(PLACEMENT_CURSOR)) {
        bool shown = false;
        int placement = 0;
        panel->GetValues(shown, placement);
        // With no lines in the manager there is nothing to show, so a ticked box is then treated
        // like an unticked one.
        if (shown && infoLines.Count() > 0) {
            settings.flags |= Z3DMXYPlot::SHOW_INFO;
            settings.infoLines = infoLines;
            settings.infoPlacement = placement;
        } else {
            settings.flags &= ~Z3DMXYPlot::SHOW_INFO;
            settings.infoLines.Clear();
        }
        Show(plot, settings, plot->curves);
    }
    return 1;
}

long PlotManager::onCmdLabels(FXObject*, FXSelector, void*)
{
    Z3DMXYPlot* plot = Current().plot;
    Z3DDialogBox box(owner, UiLabel("Labels"), DECOR_TITLE);
    auto* panel = new EditLabels(box.container, plot);
    Z3DMXYPlot::Settings settings = plot->settings;
    panel->SetValues(settings.titles.Count() > 0 ? settings.titles[0] : String(), settings.xLabel, settings.yLabel);
    if (box.execute(PLACEMENT_CURSOR)) {
        String title;
        panel->GetValues(title, settings.xLabel, settings.yLabel);
        // Only the first title is edited; further ones stay as they are. A plot without a title
        // gets its first entry here.
        if (settings.titles.Count() > 0)
            settings.titles[0] = title;
        else
            settings.titles.Append(title);
        Show(plot, settings, plot->curves);
    }
    return 1;
}

// ---------------------------------------------------------------- file and window

void PlotManager::Export(bool png)
{
    // Checked before the file dialog opens, so the user is not asked for a name when there is no
    // plot.
    if (currentPlot < 0 || currentPlot >= plotRecords.Count())
        return;
    String fileName;
    if (!AskSaveFile(owner, String(png ? "png" : "jpg"), String(png ? "png_file" : "jpg_file"), fileName))
        return;
    Z3DMXYPlot* plot = Current().plot;
    const bool written = png ? ExportPlotPng(plot, fileName) : ExportPlotJpeg(plot, fileName);
    if (!written)
        ShowWriteError(owner, fileName);
}

long PlotManager::onCmdExportPng(FXObject*, FXSelector, void*)
{
    Export(true);
    return 1;
}

long PlotManager::onCmdExportJpg(FXObject*, FXSelector, void*)
{
    Export(false);
    return 1;
}

long PlotManager::onCmdClose(FXObject*, FXSelector, void*)
{
    if (!closeWindow)
        return 1;
    // Accepting ends a modal dialog as its OK button would, so its execute() returns nonzero. The
    // other branch closes the window without asking its target first, which is what FALSE means.
    if (closeByAccept)
        closeWindow->handle(closeWindow, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    else
        closeWindow->close(FALSE);
    return 1;
}

long PlotManager::onCmdConvertUnits(FXObject* sender, FXSelector selector, void* data)
{
    // The conversion is left to the result dialog. Its return value is dropped, and without a
    // delegate the command does nothing.
    if (unitsDelegate)
        unitsDelegate->ConvertUnits(sender, selector, data);
    return 1;
}
