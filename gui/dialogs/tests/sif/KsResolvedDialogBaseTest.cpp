// The panel under the resolved SIF viewers: its selector lists, the
// slip-system labels and headers, the orientation popup and the shared
// save steps, through a small viewer that records what the base calls.
#include "gui/dialogs/sif/KsResolvedDialogBase.h"

#include "core/Z3DCore.h"
#include "gui/dialogs/sif/ViewOrient.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/TopLevels.h"
#include "gui/view/ViewMakers.h"

#include <string>
#include <vector>

using namespace FX;
using ZCore::Z3DCore;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

namespace {

// The smallest viewer that can be built on the base: its hooks pass straight on to the shared
// selection code or count the call, so a test sees the base's own behaviour.
class RecordingViewer : public KsResolvedDialogBase {
public:
    RecordingViewer(FXComposite* parent, const CrackGrowthData& data, const Z3DView::DisplayManager& display)
        : KsResolvedDialogBase(parent, Z3DView::ViewState(), data, Units(), Units(), display,
                               LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10)
    {
        // The layout is built first because the plot, table and export page are then added to it;
        // the plot goes into krssFrame.
        BuildLayout(0x1FFAF);
        AddCodePlot(krssFrame, FrontPlotSettings(), CODE_KRSS, "Resolved shear");
        AddResolvedTable(7);
        BuildResolvedExportPage();
    }
    void create() override
    {
        KsResolvedDialogBase::create();
        // The first selection is made only after the base has created its windows, which happens
        // when the fixture shows the viewer.
        StartShowing(CODE_KRSS);
    }
    void UpdatePlot() override { ++plots; }
    // The two arguments tell the base what moved: the first is true for a change of load step, the
    // second for a change of growth step, and a new front sets neither.
    void OnGrowthStepChanged() override { FollowSelection(false, true); }
    void OnFrontChanged() override { FollowSelection(false, false); }
    void OnLoadStepChanged() override { FollowSelection(true, false); }
    void OnSlipSelectionChanged() override { ++slipChanges; }
    void ShowFrontOrientations() override { ShowOrientationPopup(nullptr); }
    int plots = 0;
    int slipChanges = 0;
};

/// Steps of `fronts` fronts of three points; each point's first datum is
/// the flag given per step.
CrackGrowthData Steps(const std::vector<std::uint32_t>& flags, int fronts = 1)
{
    CrackGrowthData data;
    for (int s = 0; s < static_cast<int>(flags.size()); ++s)
        for (int f = 0; f < fronts; ++f) {
            // The 2 is the highest point index, which gives three points per front.
            data.EnsureStepFrontPoint(s, f, 2);
            for (FrontPoint& point : data.steps[s].fronts[f].points) {
                point.presence = FrontPoint::HAS_NPOS | flags[s];
                // Both kinds of values are filled in whatever the flags say, so only the presence
                // mask decides how a step is counted.
                point.Ks.Append(Trivex(1, 2, 3));
                point.Gs.Append(Trivex(1, 2, 3));
            }
        }
    return data;
}

class ResolvedBase : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        sif_test::AddViewerModel(model);
        // A separate "mesh" group next to the model gives the mesh toggle something to show and
        // hide.
        model.PushGroup("mesh");
        model.AddVector(Trivex(0, 0, 0), Trivex(1, 0, 0));
        model.PopGroup();
    }
    RecordingViewer* Open(const CrackGrowthData& data)
    {
        viewer = new RecordingViewer(window, data, model);
        Show(900, 600);
        return viewer;
    }
    DisplayObject model;
    RecordingViewer* viewer = nullptr;
};

// If any step carries K, the list runs from the last such step down to 0, gaps included. Otherwise
// energy release rates decide: with flags G, G and none it starts at step 1 and leaves out step 2.
// With neither the list is empty and the selected step reads 0.
TEST_F(ResolvedBase, GrowthStepsCountKsElseEnergyReleaseRates)
{
    struct Case {
        std::vector<std::uint32_t> flags;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {{FrontPoint::HAS_GS, FrontPoint::HAS_GS, 0}, {"1", "0"}},
        {{0, 0}, {}},
        // Steps carrying Ks later than the first are not hidden.
        {{0, 0, FrontPoint::HAS_KS, FrontPoint::HAS_KS}, {"3", "2", "1", "0"}},
    };
    for (const Case& c : cases) {
        RecordingViewer* shown = Open(Steps(c.flags));
        EXPECT_EQ(sif_test::ListItems(shown->growthStepList), c.items);
        EXPECT_EQ(shown->SelectedCrackStep(), c.items.empty() ? 0 : std::stoi(c.items[0]));
        // Each case opens its own viewer in the same window, so the old one is removed first.
        delete shown;
    }
}

TEST_F(ResolvedBase, SubStepsStartOnTheLastAndOneFrontDisablesItsList)
{
    CrackGrowthData data = Steps({FrontPoint::HAS_KS});
    ZTools::LoadStepMap map;
    // Load step 1 has no substeps. Load step 2 comes into being through its substeps 3, 4 and 5.
    map.EnsureSteps(1);
    for (int sub = 3; sub <= 5; ++sub)
        map.AddSubStep(2, sub);
    data.SetLoadStepMap(0, map);
    RecordingViewer* shown = Open(data);
    // The last load step is chosen first.
    EXPECT_EQ(sif_test::ListItems(shown->loadStepList), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(shown->loadStepIndex.value, 1);
    // Substeps are listed from the last down, unlike the load steps, so index 0 means substep 5.
    // The export functions return these numbers and not the positions.
    EXPECT_EQ(sif_test::ListItems(shown->subStepList), (std::vector<std::string>{"5", "4", "3"}));
    EXPECT_EQ(shown->subStepIndex.value, 0);
    EXPECT_EQ(shown->ExportSubStep(), 5);
    EXPECT_EQ(shown->ExportLoadStep(), 2);
    EXPECT_EQ(sif_test::ListItems(shown->frontList), std::vector<std::string>{"1"});
    EXPECT_FALSE(shown->frontList->isEnabled());

    shown->loadStepIndex.Set(0);
    // A load step without substeps shows a lone "0" that cannot be changed, and the export gets
    // substep 0.
    EXPECT_EQ(sif_test::ListItems(shown->subStepList), std::vector<std::string>{"0"});
    EXPECT_FALSE(shown->subStepList->isEnabled());
    EXPECT_EQ(shown->ExportSubStep(), 0);
}

TEST_F(ResolvedBase, AStepWithFewerFrontsMovesTheFrontChoiceBack)
{
    CrackGrowthData data = Steps({FrontPoint::HAS_KS, FrontPoint::HAS_KS}, 2);
    // Step 1 keeps one front while step 0 has two.
    data.steps[1].fronts.RemoveAt(1);
    RecordingViewer* shown = Open(data);
    // Step 1, one front, listed first.
    EXPECT_FALSE(shown->frontList->isEnabled());
    // Index 1 is step 0, because the newest step comes first.
    shown->growthStepIndex.Set(1);
    EXPECT_TRUE(shown->frontList->isEnabled());
    shown->frontIndex.Set(1);
    // Back on step 1 the chosen index 1 would lie past its only front, so the base has to reset it
    // to 0.
    shown->growthStepIndex.Set(0);
    EXPECT_EQ(shown->frontIndex.value, 0);
}

TEST_F(ResolvedBase, LabelsAndHeadersFollowTheSlipSystemTable)
{
    RecordingViewer* shown = Open(Steps({FrontPoint::HAS_KS}));
    const ZTools::List<String> labels = shown->DirectionLabels();
    ASSERT_EQ(labels.Count(), 3);
    // Plot labels draw a negative index as an overlined digit, while the table headers below write
    // it with a minus sign: the same direction appears there as [-101].
    EXPECT_STREQ(labels[1].CStr(), "$\\left( 111 \\right) \\left[ \\overline101\\right]$");
    ZTools::List<String> columns = shown->SlipColumnNames();
    // One position column, three quantities for each of three directions and three coordinates: 1
    // + 3 x 3 + 3 = 13. Krss takes columns 1 to 3, Krns 4 to 6, Krs/rn 7 to 9 and the coordinates
    // 10 to 12.
    ASSERT_EQ(columns.Count(), 13);
    EXPECT_STREQ(columns[0].CStr(), "N Coord");
    EXPECT_STREQ(columns[2].CStr(), "Krss(111)[-101]");
    EXPECT_STREQ(columns[9].CStr(), "Krs/rn(111)[1-10]");
    EXPECT_STREQ(columns[12].CStr(), "Z");

    shown->slipPlane.Set(1);
    // One change of plane must reach the viewer's hook exactly once.
    EXPECT_EQ(shown->slipChanges, 1);
    EXPECT_STREQ(shown->DirectionLabels()[2].CStr(), "$\\left( 1\\overline1\\overline1 \\right) \\left[110\\right]$");
    EXPECT_STREQ(shown->SlipColumnNames()[4].CStr(), "Krns(1-1-1)[0-11]");
    EXPECT_STREQ(shown->MaxColumnNames()[1].CStr(), "Max_Krss");
    EXPECT_STREQ(shown->PathColumnNames()[0].CStr(), "Length");
    EXPECT_STREQ(shown->PathColumnNames()[3].CStr(), "Path_Krs/rn");
}

TEST_F(ResolvedBase, TheMeshToggleSwapsMeshAndSolidAndTheDelimitersMapToTheResolvedFlags)
{
    RecordingViewer* shown = Open(Steps({FrontPoint::HAS_KS}));
    // The viewer works on its own display object, so the visibility is read there and not from the
    // fixture's model.
    auto& copy = static_cast<DisplayObject&>(*shown->display);
    EXPECT_FALSE(copy.IsGroupVisible(String("mesh")));
    shown->SetMeshDisplay(true, true);
    EXPECT_TRUE(copy.IsGroupVisible(String("mesh")));
    EXPECT_FALSE(copy.IsGroupVisible(String("solid")));
    shown->SetMeshDisplay(false, true);
    EXPECT_TRUE(copy.IsGroupVisible(String("solid")));

    // The order of the choices is tab, space, comma; the position in this array is the value of
    // the delimiter selector.
    const std::uint32_t expected[3] = {Z3DCore::RS_TAB, Z3DCore::RS_SPACE, Z3DCore::RS_COMMA};
    for (int d = 0; d < 3; ++d) {
        shown->delimiter.Set(d);
        EXPECT_EQ(shown->DelimiterFlags(), expected[d]);
    }
    shown->reverseOrder.Set(true);
    // The loop ended on the comma, so the reverse bit is added to that flag.
    EXPECT_EQ(shown->DelimiterFlags(), Z3DCore::RS_COMMA | Z3DCore::RS_REVERSE);
}

TEST_F(ResolvedBase, ViewOrientationsShowsTheSelectedFrontInAModalPopup)
{
    CrackGrowthData data = Steps({FrontPoint::HAS_KS});
    RecordingViewer* shown = Open(data);
    std::string title;
    int location = -1;
    // The popup is modal, so its content can only be examined from inside this handler. The cancel
    // command at the end closes it and lets the handle call below return.
    GuiTest::AnswerModal([&title, &location](FXWindow* modal) {
        auto* popup = dynamic_cast<Z3DPopupFrame*>(modal);
        ASSERT_NE(popup, nullptr);
        title = popup->getTitle().text();
        auto* panel = dynamic_cast<ViewOrient*>(popup->content->getFirst());
        ASSERT_NE(panel, nullptr);
        // The location starts at -1, so the later check for 1 also proves that the handler got as
        // far as the panel.
        location = panel->frontLocation.value;
        popup->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    shown->handle(shown, FXSEL(SEL_COMMAND, KsResolvedDialogBase::ID_ORIENTATIONS), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Crack front orientations");
    EXPECT_EQ(location, 1);
}

TEST_F(ResolvedBase, TheSaveDialogIsTitledCrackFrontData)
{
    CrackGrowthData data = Steps({FrontPoint::HAS_KS});
    RecordingViewer* shown = Open(data);
    std::string title;
    GuiTest::AnswerModal([&title](FXWindow* modal) {
        title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    // Returns false when the user cancels, which tells the caller to write nothing.
    EXPECT_FALSE(shown->AskResolvedFileName());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Crack front data");
}

TEST_F(ResolvedBase, DataWithoutPointsGiveEmptyDisabledSelectors)
{
    RecordingViewer* shown = Open(CrackGrowthData());
    // An index of -1 means that no load step is chosen. Opening the viewer already runs the first
    // selection, so that code must cope with data that has no steps at all.
    EXPECT_EQ(shown->loadStepIndex.value, -1);
    EXPECT_EQ(shown->loadStepList->getNumItems(), 0);
    EXPECT_FALSE(shown->loadStepList->isEnabled());
    EXPECT_FALSE(shown->frontList->isEnabled());
    EXPECT_FALSE(shown->growthStepList->isEnabled());
}

} // namespace
