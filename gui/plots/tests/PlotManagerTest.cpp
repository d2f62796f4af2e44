/*
 * Sends FOX command messages to a PlotManager that works on a real 200 by 150 plot widget, then
 * checks the plot's settings, the manager's records and the exported image files. The fixture
 * builds the frame, the plot and the manager inside the test window. A plot has to be added and
 * made current before data, swaps or dialogs have something to act on, so the tests make those
 * calls first. Dialogs run modally, so the answer to a dialog is registered before the command
 * that opens it.
 */
#include "gui/plots/PlotManager.h"

#include "gui/framework/DialogBox.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/PlotOptionPanels.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <FXPNGImage.h>
#include <jpeglib.h>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// Copies the values unchecked, so a DBL_MAX ordinate reaches the manager as it stands.
PlotCurvePoints Points(std::vector<std::pair<double, double>> points)
{
    PlotCurvePoints out;
    for (const auto& [x, y] : points)
        out.Append({x, y});
    return out;
}

// Looks at direct children only and skips those that are not menu commands, such as separators.
// The texts come in child order, so the comparisons fix the order of the entries too.
std::vector<std::string> MenuTexts(FXMenuPane* pane)
{
    std::vector<std::string> texts;
    for (FXWindow* child = pane->getFirst(); child; child = child->getNext()) {
        if (auto* command = dynamic_cast<FXMenuCommand*>(child))
            texts.push_back(command->getText().text());
    }
    return texts;
}

// Turns the list into standard types so that one EXPECT_EQ covers count, order, positions and
// texts. Positions are then compared exactly, without a tolerance.
std::vector<std::pair<double, std::string>> ValueLabels(const Z3DMXYPlot::Settings& settings)
{
    std::vector<std::pair<double, std::string>> out;
    for (const auto& entry : settings.valueLabels)
        out.emplace_back(entry.first, entry.second.CStr());
    return out;
}

using Labels = std::vector<std::pair<double, std::string>>;
using Strings = std::vector<std::string>;

class PlotManagers : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this check keeps the
        // lines below from building widgets on a window that may not exist.
        if (HasFatalFailure())
            return;
        frame = new FXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // The last two arguments are the widget's width and height; the export test expects
        // exactly twice these.
        plot = new Z3DMXYPlot(frame, Z3DMXYPlot::Settings(), nullptr, 0, 0, 0, 0, 200, 150);
        owned = std::make_unique<PlotManager>();
    }
    // The menu panes go before the window that owns them.
    void TearDown() override
    {
        owned.reset();
        GuiFixture::TearDown();
    }
    // Calls the handler directly, so the command has finished when this returns. No menu widget is
    // involved, and an item's enabled state has no say in it.
    void Command(int id) { owned->handle(owned.get(), FXSEL(SEL_COMMAND, id), nullptr); }

    std::unique_ptr<PlotManager> owned;
    // Frame and plot are children in the window's tree and are deleted by their FOX parent, hence
    // the plain pointers.
    FXVerticalFrame* frame = nullptr;
    Z3DMXYPlot* plot = nullptr;
};

TEST_F(PlotManagers, MenusFollowTheItemBits)
{
    PlotManager none;
    // With no item bit set, the manager builds no bar and does not record the frame as its owner.
    none.BuildMenus(frame, 0);
    EXPECT_EQ(none.menuBar, nullptr);
    EXPECT_EQ(none.owner, nullptr);

    owned->BuildMenus(frame, 0x70000);
    ASSERT_EQ(owned->titles.Count(), 2);
    EXPECT_STREQ(owned->titles[0]->getText().text(), "File");
    EXPECT_STREQ(owned->titles[1]->getText().text(), "Axes");
    EXPECT_EQ(MenuTexts(owned->panes[0]), (Strings{"Export as .png...", "Export as .jpg..."}));
    EXPECT_EQ(MenuTexts(owned->panes[1]), (Strings{"Format X Axis...", "Format Y Axis...", "Labels..."}));

    PlotManager closing;
    closing.closeWindow = window;
    // Compared with the manager above, the bits 0x1900 are added and a close window is set before
    // the build. File gains Close, and a menu with three further commands appears at index 1.
    closing.BuildMenus(frame, 0x71900);
    ASSERT_EQ(closing.titles.Count(), 3);
    EXPECT_EQ(MenuTexts(closing.panes[0]), (Strings{"Export as .png...", "Export as .jpg...", "Close"}));
    EXPECT_EQ(MenuTexts(closing.panes[1]), (Strings{"Swap A-B", "Information Box...", "Convert Units..."}));

    owned->AddPlot(plot);
    // Index -1 means no current plot, even though one has just been added.
    owned->SetCurrentPlot(-1);
    for (FXMenuTitle* title : owned->titles)
        EXPECT_FALSE(title->isEnabled());
    owned->SetCurrentPlot(0);
    for (FXMenuTitle* title : owned->titles)
        EXPECT_TRUE(title->isEnabled());

    // Without a plot only Close, and its menu, can still be chosen.
    closing.AddPlot(plot);
    closing.SetCurrentPlot(-1);
    EXPECT_TRUE(closing.titles[0]->isEnabled());
    EXPECT_FALSE(closing.titles[1]->isEnabled());
    EXPECT_FALSE(closing.titles[2]->isEnabled());
    // isEnabled() gives an integer, so it is turned into a bool first. The check then holds for an
    // item exactly when being enabled and being Close agree.
    for (FXMenuCommand* item : closing.menuCommands)
        EXPECT_EQ(item->isEnabled() != 0, item->getText() == "Close") << item->getText().text();
    closing.SetCurrentPlot(0);
    for (FXMenuTitle* title : closing.titles)
        EXPECT_TRUE(title->isEnabled());
    for (FXMenuCommand* item : closing.menuCommands)
        EXPECT_TRUE(item->isEnabled()) << item->getText().text();
}

TEST_F(PlotManagers, CurvesWithoutValuesAreLeftOutAndNamesSwitchTheLegend)
{
    // The returned number is the plot's index in plotRecords, and SetCurrentPlot takes the same
    // index.
    EXPECT_EQ(owned->AddPlot(plot), 0);
    owned->SetCurrentPlot(0);
    plot->settings.xLabel = String("own x");
    // DBL_MAX as ordinate stands for a missing value. One such point drops the whole first curve,
    // although {1, 2} is valid. Names are matched by input position before the drop, so "none"
    // goes with its curve and "kept" moves to index 0.
    const List<PlotCurvePoints> curves{Points({{0, DBL_MAX}, {1, 2}}), Points({{0, 1}, {1, 2}})};
    owned->SetPlotData(curves, String(), String("K"), List<String>{String("none"), String("kept")});
    const PlotManager::PlotParams& record = owned->plotRecords[0];
    EXPECT_TRUE(record.hasData);
    ASSERT_EQ(record.storedCurves.Count(), 1);
    ASSERT_EQ(plot->curves.Count(), 1);
    EXPECT_STREQ(plot->curves[0].name.CStr(), "kept");
    ASSERT_EQ(record.curveNames.Count(), 1);
    EXPECT_STREQ(record.curveNames[0].CStr(), "kept");
    EXPECT_STREQ(plot->settings.xLabel.CStr(), "own x");
    EXPECT_STREQ(plot->settings.yLabel.CStr(), "K");
    EXPECT_FALSE(plot->settings.flags & Z3DMXYPlot::SHOW_LEGEND) << "the first call leaves the legend";

    // From the second call on, the names decide about the legend: a filled list sets the flag and
    // an empty one clears it.
    owned->SetPlotData(curves, String(), String(), List<String>{String("a"), String("b")});
    EXPECT_TRUE(plot->settings.flags & Z3DMXYPlot::SHOW_LEGEND);
    owned->SetPlotData(curves, String(), String(), List<String>());
    EXPECT_FALSE(plot->settings.flags & Z3DMXYPlot::SHOW_LEGEND);

    // Only curves without values: the empty plot, nothing stored.
    owned->SetPlotData(List<PlotCurvePoints>{Points({{0, DBL_MAX}})}, String(), String(), List<String>());
    EXPECT_EQ(plot->curves.Count(), 0);
    EXPECT_EQ(owned->plotRecords[0].storedCurves.Count(), 0);
}

TEST_F(PlotManagers, SwapMirrorsTheCurvesAndLetters)
{
    owned->AddPlot(plot);
    owned->SetCurrentPlot(0);
    owned->SetPlotData(List<PlotCurvePoints>{Points({{0.0, 1.0}, {0.25, 2.0}, {1.0, 3.0}})}, String(), String(),
                        List<String>{String("front")});
    // The swap takes each x to 1 - x and reverses the order, so x still ascends: 0, 0.25, 1 become
    // 0, 0.75, 1, and the ordinate 2.0 stays with the middle point.
    Command(PlotManager::ID_SWAP_AB);
    EXPECT_EQ(ValueLabels(plot->settings), (Labels{{0.0, "B"}, {1.0, "A"}}));
    const PlotCurvePoints& mirrored = owned->plotRecords[0].storedCurves[0];
    ASSERT_EQ(mirrored.Count(), 3);
    EXPECT_DOUBLE_EQ(mirrored[0].first, 0.0);
    EXPECT_DOUBLE_EQ(mirrored[1].first, 0.75);
    EXPECT_DOUBLE_EQ(mirrored[1].second, 2.0);
    EXPECT_STREQ(plot->curves[0].name.CStr(), "front");
    Command(PlotManager::ID_SWAP_AB);
    EXPECT_EQ(ValueLabels(plot->settings), (Labels{{0.0, "A"}, {1.0, "B"}}));
    EXPECT_DOUBLE_EQ(owned->plotRecords[0].storedCurves[0][1].first, 0.25);

    // Three breaks read A to E; a swap reads them from the right.
    owned->plotRecords[0].breaks = List<double>{0.2, 0.5, 0.7};
    // Breaks written into the record turn into labels when data is set: one for each break and one
    // for each end, here 3 + 2 = 5. The two swaps above cancel out, so the letters start from the
    // left.
    owned->SetPlotData(List<PlotCurvePoints>{Points({{0.0, 1.0}, {1.0, 2.0}})}, String(), String(), List<String>());
    EXPECT_EQ(ValueLabels(plot->settings), (Labels{{0.0, "A"}, {0.2, "B"}, {0.5, "C"}, {0.7, "D"}, {1.0, "E"}}));
    Command(PlotManager::ID_SWAP_AB);
    const Labels swapped = ValueLabels(plot->settings);
    // With breaks the swapped list runs in letter order, starting with A at 1.0. Without breaks,
    // as checked above, it runs in position order, starting with B at 0.0.
    ASSERT_EQ(swapped.size(), 5u);
    EXPECT_EQ(swapped[0], (std::pair<double, std::string>{1.0, "A"}));
    EXPECT_DOUBLE_EQ(swapped[1].first, 0.8);
    // Marker lines keep the order of the breaks, so index 2 is still the break at 0.7, now
    // mirrored.
    EXPECT_DOUBLE_EQ(plot->settings.markerLines[2], 1.0 - 0.7);
    Command(PlotManager::ID_SWAP_AB);
    // The match is exact, so 0.2 has to come back as it was stored. Subtracting twice from 1.0
    // would not do: 1 - 0.2 rounds to 0.8, and 1 - 0.8 gives 0.19999999999999996.
    EXPECT_EQ(ValueLabels(plot->settings), (Labels{{0.0, "A"}, {0.2, "B"}, {0.5, "C"}, {0.7, "D"}, {1.0, "E"}}));

    Z3DMXYPlot::Settings many;
    List<double> breaks;
    for (int i = 0; i < 25; ++i)
        breaks.Append(0.01 * (i + 1));
    // 25 breaks and two ends make 27 labels. Index 25 takes the last letter, and index 26 starts
    // again at A.
    SetBreakLabels(many, breaks, false);
    EXPECT_STREQ(many.valueLabels[25].second.CStr(), "Z");
    EXPECT_STREQ(many.valueLabels[26].second.CStr(), "A");
}

TEST_F(PlotManagers, ExportsAreTwiceTheWidget)
{
    owned->AddPlot(plot);
    owned->SetCurrentPlot(0);
    owned->SetPlotData(List<PlotCurvePoints>{Points({{0.0, 1.0}, {1.0, 2.0}})}, String("x"), String("y"),
                        List<String>());
    const std::string home = GuiTest::HomeDirectory();
    const String png((home + "/plot.png").c_str());
    ASSERT_TRUE(ExportPlotPng(plot, png));
    // Decoding the file shows that it holds a readable image of 2 * 200 by 2 * 150 pixels, not
    // merely that it exists.
    FXPNGImage decoded(app);
    FXFileStream in;
    ASSERT_TRUE(in.open(png.CStr(), FXStreamLoad));
    ASSERT_TRUE(decoded.loadPixels(in));
    EXPECT_EQ(decoded.getWidth(), 400);
    EXPECT_EQ(decoded.getHeight(), 300);

    const String jpg((home + "/plot.jpg").c_str());
    ASSERT_TRUE(ExportPlotJpeg(plot, jpg));
    std::FILE* file = std::fopen(jpg.CStr(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_decompress, which already reports
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    // The header alone gives size and components, so no scan lines are read and the decompressor
    // can be destroyed directly afterwards.
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 400u);
    EXPECT_EQ(info.image_height, 300u);
    EXPECT_EQ(info.num_components, 3);
    jpeg_destroy_decompress(&info);
    // libjpeg leaves the stdio stream open, so it is closed here, once the decompressor no longer
    // uses it.
    std::fclose(file);

    // A file that cannot be written leaves nothing behind.
    const String blocked((home + "/missing/plot.jpg").c_str());
    EXPECT_FALSE(ExportPlotJpeg(plot, blocked));
    EXPECT_FALSE(ExportPlotPng(plot, String((home + "/missing/plot.png").c_str())));
    EXPECT_FALSE(std::filesystem::exists(home + "/missing"));
    // The plot is laid out as before.
    EXPECT_EQ(plot->spacing, 5);
    EXPECT_FALSE(plot->drawingDouble);
}

TEST_F(PlotManagers, SettingsDialogsChangeThePlotOnAccept)
{
    Show();
    owned->BuildMenus(frame, 0x70c00);
    owned->AddPlot(plot);
    owned->SetCurrentPlot(0);
    owned->SetPlotData(List<PlotCurvePoints>{Points({{0.0, 1.0}, {1.0, 2.0}})}, String(), String(),
                        List<String>());
    // Accepts a dialog as it opened, without editing a field.
    auto accept = [](FXWindow* modal) {
        modal->handle(modal, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    };

    // Information box on, but the dialog has no lines: it stays hidden, its lines emptied.
    plot->settings.infoLines = List<String>{String("old")};
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* panel = dynamic_cast<InfoLegend*>(box->Panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->shown.value);
        panel->shown.Set(true);
        modal->handle(modal, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    // The lines come from the manager's infoLines, which are empty here, and not from the plot. So
    // even with the box ticked the flag ends up clear and "old" is replaced by nothing.
    Command(PlotManager::ID_INFO_BOX);
    EXPECT_FALSE(plot->settings.flags & Z3DMXYPlot::SHOW_INFO);
    EXPECT_EQ(plot->settings.infoLines.Count(), 0);

    // With lines and a placement the box shows them there.
    owned->infoLines = List<String>{String("R = 0.1")};
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* panel = static_cast<InfoLegend*>(static_cast<Z3DDialogBox*>(modal)->Panel());
        panel->shown.Set(true);
        panel->placement.Set(0x24);
        modal->handle(modal, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Command(PlotManager::ID_INFO_BOX);
    EXPECT_TRUE(plot->settings.flags & Z3DMXYPlot::SHOW_INFO);
    EXPECT_EQ(plot->settings.infoPlacement, 0x24);
    // The label exists as soon as the command returns, so accepting also renews the plot's layout
    // and not just its settings.
    EXPECT_EQ(plot->infoLabels.size(), 1u);

    // Labels: a plot without titles gets its first line.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* panel = static_cast<EditLabels*>(static_cast<Z3DDialogBox*>(modal)->Panel());
        EXPECT_STREQ(panel->title.value.CStr(), "");
        panel->title.Set(String("Front 1"));
        modal->handle(modal, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Command(PlotManager::ID_LABELS);
    ASSERT_EQ(plot->settings.titles.Count(), 1);
    EXPECT_STREQ(plot->settings.titles[0].CStr(), "Front 1");

    // An accepted axis dialog keeps the user's minor count.
    GuiTest::AnswerModal(accept);
    Command(PlotManager::ID_FORMAT_X_AXIS);
    EXPECT_TRUE(plot->settings.flags & 0x4000);
    // Without this, a dialog that never opened could go unnoticed, since the checks inside its
    // answer would not have run.
    EXPECT_TRUE(GuiTest::ModalAnswered());
}

TEST_F(PlotManagers, CloseAndUnitsGoWhereTheDialogSaid)
{
    // Without a window or a delegate the commands do nothing.
    Command(PlotManager::ID_CLOSE);
    Command(PlotManager::ID_CONVERT_UNITS);

    struct Units : PlotConvUnitsDelagate {
        long ConvertUnits(FXObject*, FXSelector selector, void*) override
        {
            // A selector packs message type and id together; FXSELID keeps the id. The start value
            // -1 shows whether the call arrived at all.
            lastId = static_cast<int>(FXSELID(selector));
            return 1;
        }
        int lastId = -1;
    } units;
    owned->unitsDelegate = &units;
    Command(PlotManager::ID_CONVERT_UNITS);
    EXPECT_EQ(units.lastId, PlotManager::ID_CONVERT_UNITS);

    Show();
    FXDialogBox dialog(window, "Result");
    owned->closeWindow = &dialog;
    // execute() returns nonzero for an accepted dialog and zero for a cancelled one, so the last
    // check tells the two ways of closing apart.
    owned->closeByAccept = true;
    // The close command has to come from inside the modal loop, because execute() does not return
    // before the dialog is closed.
    GuiTest::AnswerModal([this](FXWindow*) { Command(PlotManager::ID_CLOSE); });
    EXPECT_TRUE(dialog.execute(PLACEMENT_OWNER));
}

} // namespace
