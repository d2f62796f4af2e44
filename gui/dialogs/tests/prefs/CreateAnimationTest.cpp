#include "gui/dialogs/prefs/CreateAnimation.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/tests/SettingsReset.h"
#include "gui/dialogs/tests/prefs/ModelDatabases.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayDefaults.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "gui/view/ViewOptPanel.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using namespace ModelDatabases;

namespace {

class AnimationWindow : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        Show();
        home = GuiTest::HomeDirectory();
        top = new Z3DTopLevel(app, "Create animation", DECOR_ALL, 0, 0, 650, 500, 0, 0, 0, 0, 4, 4);
        panel = new CreateAnimation(top->content, List<String>{String("zdb"), String("inp")},
                                    List<String>{String("ZORVA3D Database"), String("ABAQUS")});
        panel->defaultWidth = 780;
        panel->defaultHeight = 600;
        top->create();
        top->show(PLACEMENT_SCREEN);
        GuiTest::Settle();
        auto kept = std::make_unique<WarningLog>();
        warnings = kept.get();
        ZTools::Logger::Instance().AddHandler(std::move(kept));
    }
    void TearDown() override
    {
        ZTools::Logger::Instance().RemoveAllHandlers();
        ZTools::Logger::Instance().AddStdErrHandler(ZTools::LogWarning);
        delete top;
        ClearAllSettings();
        GuiFixture::TearDown();
    }
    // The databases by their names in the test's home.
    List<String> Databases(std::initializer_list<const char*> names) const
    {
        List<String> paths;
        for (const char* name : names)
            paths.Append(String((home + "/" + name).c_str()));
        return paths;
    }
    // Which of "Prev", "First", "avi file", "Last", "Next" are enabled.
    std::vector<bool> Buttons() const
    {
        return {panel->prevButton->isEnabled() != 0, panel->firstButton->isEnabled() != 0,
                panel->aviButton->isEnabled() != 0, panel->lastButton->isEnabled() != 0,
                panel->nextButton->isEnabled() != 0};
    }
    void Step(int id) { panel->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    // The shown progress box's value, -1 when none is shown.
    int ShownProgress() const
    {
        for (FXWindow* child = app->getRootWindow()->getFirst(); child; child = child->getNext())
            if (auto* box = dynamic_cast<Z3DProgressDialog*>(child); box && box->shown())
                return static_cast<int>(box->progressBar->getProgress());
        return -1;
    }
    // Answers the next file dialog with the file: a file to read, or one to write.
    static void ChooseFile(const std::string& path)
    {
        GuiTest::AnswerModal([path](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
            ASSERT_NE(browser, nullptr);
            const std::filesystem::path file(path);
            browser->fileName.Set(String(file.filename().c_str()));
            const bool saving = browser->mode == Z3DFilePanel::SAVE_FILE;
            browser->path.Set(String(saving ? file.parent_path().c_str() : file.c_str()));
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    }
    // Answers the next number dialog with the text.
    static void Enter(const char* text, std::string* shown = nullptr)
    {
        GuiTest::AnswerModal([text, shown](FXWindow* modal) {
            auto* input = dynamic_cast<FXInputDialog*>(modal);
            ASSERT_NE(input, nullptr);
            if (shown)
                *shown = input->getText().text();
            input->setText(text);
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
    }

    std::string home;
    Z3DTopLevel* top = nullptr;
    CreateAnimation* panel = nullptr;
    WarningLog* warnings = nullptr;
};

std::uint32_t U32At(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

const std::vector<bool> kAllOff{false, false, false, false, false};

} // namespace

TEST_F(AnimationWindow, OneDatabaseIsOneFrameWithoutProgressOrStepping)
{
    EXPECT_EQ(Buttons(), kAllOff);
    EXPECT_EQ(panel->currentFrame, -1);
    // Its mesh has gone: the user locates it, with no progress box up.
    WriteText(home + "/meshes/cube.inp", kCubeDeck);
    WriteDatabase(home + "/run/one.zdb", home + "/gone/cube.inp");
    int progress = 0;
    GuiTest::AnswerModal([this, &progress](FXWindow* modal) {
        progress = ShownProgress();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    panel->ReadFiles(Databases({"run/one.zdb"}));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(progress, -1);
    EXPECT_EQ(panel->frames.Count(), 0) << "the user gave up looking";

    ChooseFile(home + "/meshes/cube.inp");
    panel->ReadFiles(Databases({"run/one.zdb"}));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(panel->frames.Count(), 1);
    EXPECT_EQ(panel->currentFrame, 0);
    EXPECT_EQ(panel->viewPanel->display, panel->frames[0].get());
    EXPECT_TRUE(panel->viewFitted);
    EXPECT_TRUE(panel->frames[0]->IsGroupVisible(String("solid")));
    EXPECT_FALSE(panel->frames[0]->IsGroupVisible(String("mesh")));
    EXPECT_EQ(Buttons(), kAllOff);
    EXPECT_TRUE(warnings->Has("Reading file: " + home + "/run/one.zdb"));
}

TEST_F(AnimationWindow, ThreeDatabasesAreSteppedWithTheCameraKeptAndWrittenAsAMovie)
{
    // A red background, to see the colour order of the movie's pixels.
    ZTools::SettingsRegistry::Instance().WriteString("z3d_3d_color", "Background Color", "#ff0000");
    Z3DView::LoadDisplayDefaults();
    WriteText(home + "/meshes/a.inp", kCubeDeck);
    WriteDatabase(home + "/run/a.zdb", home + "/meshes/a.inp");
    // The second mesh lies beside its database; the third is located.
    WriteText(home + "/run/b.inp", kCubeDeck);
    WriteDatabase(home + "/run/b.zdb", home + "/gone/b.inp");
    WriteText(home + "/elsewhere/c.inp", kCubeDeck);
    WriteDatabase(home + "/run/c.zdb", home + "/gone/c.inp");
    int progress = 0;
    GuiTest::AnswerModal([this, &progress](FXWindow* modal) {
        progress = ShownProgress();
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->path.Set(String((home + "/elsewhere/c.inp").c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    panel->ReadFiles(Databases({"run/a.zdb", "run/b.zdb", "run/c.zdb"}));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(progress, 50) << "the third database is read after the second's progress";
    EXPECT_EQ(ShownProgress(), -1);
    ASSERT_EQ(panel->frames.Count(), 3);
    EXPECT_EQ(panel->currentFrame, 0);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true, true, true}));

    // The camera the user set goes with the step.
    Z3DView::Camera turned = panel->viewPanel->GetCamera();
    turned.eye = turned.eye + ZTools::Trivex(0.5, 0.25, 0.0);
    panel->viewPanel->SetCamera(turned);
    Step(CreateAnimation::ID_NEXT);
    EXPECT_EQ(panel->currentFrame, 1);
    EXPECT_EQ(panel->viewPanel->display, panel->frames[1].get());
    EXPECT_TRUE(panel->viewPanel->GetCamera().eye == turned.eye);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, true, true, true}));
    Step(CreateAnimation::ID_LAST);
    EXPECT_EQ(panel->currentFrame, 2);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, true, false, false}));
    Step(CreateAnimation::ID_PREV);
    EXPECT_EQ(panel->currentFrame, 1);
    EXPECT_TRUE(panel->viewPanel->GetCamera().eye == turned.eye);

    // "avi file": every frame at the canvas's size, then the former frame again.
    const std::string movie = home + "/movie.avi";
    ChooseFile(movie);
    Step(CreateAnimation::ID_AVI);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->currentFrame, 1);
    EXPECT_EQ(panel->viewPanel->display, panel->frames[1].get());
    std::ifstream in(movie, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 72U);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "AVI ");
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 28), "avih");
    EXPECT_EQ(U32At(bytes, 48), 3U) << "frames";
    EXPECT_EQ(U32At(bytes, 64), static_cast<std::uint32_t>(panel->canvas->getWidth()));
    EXPECT_EQ(U32At(bytes, 68), static_cast<std::uint32_t>(panel->canvas->getHeight()));
    EXPECT_EQ(U32At(bytes, 32), 500000U) << "two frames a second";
    // The first frame's first pixel, the bottom left corner: blue, green, red.
    const std::size_t firstPixel = 8192 + 12 + 8;
    ASSERT_GT(bytes.size(), firstPixel + 3);
    EXPECT_EQ(bytes[firstPixel], 0x00);
    EXPECT_EQ(bytes[firstPixel + 1], 0x00);
    EXPECT_EQ(bytes[firstPixel + 2], 0xff);
}

TEST_F(AnimationWindow, UnreadableDatabasesAreSkippedAndTold)
{
    WriteText(home + "/meshes/a.inp", kCubeDeck);
    WriteText(home + "/run/nometa.zdb", "SOMETHING_ELSE\n(\n)\n");
    WriteText(home + "/run/broken.zdb", "STATICMETA\n(\nVERSION: banana\n");
    WriteDatabase(home + "/run/nowrapper.zdb", home + "/meshes/a.inp", 3);
    panel->ReadFiles(Databases({"run/none.zdb", "run/nometa.zdb", "run/broken.zdb", "run/nowrapper.zdb"}));
    EXPECT_EQ(panel->frames.Count(), 0);
    EXPECT_EQ(panel->currentFrame, -1);
    EXPECT_EQ(Buttons(), kAllOff);
    EXPECT_TRUE(warnings->Has("Cannot open file (" + home + "/run/none.zdb)"));
    EXPECT_TRUE(warnings->Has("Error reading file (" + home + "/run/nometa.zdb)"));
    EXPECT_TRUE(warnings->Has("Error reading file (" + home + "/run/broken.zdb)"));
    EXPECT_TRUE(warnings->Has("Error reading file (" + home + "/meshes/a.inp)"));
}

TEST_F(AnimationWindow, FrameRatesOutsideOneToThirtyAreIgnored)
{
    const struct {
        const char* typed;
        int rate;
    } cases[] = {{"45", 2}, {"0", 2}, {"-3", 2}, {"30", 30}, {"31", 30}, {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Enter(c.typed);
        panel->handle(nullptr, FXSEL(SEL_COMMAND, CreateAnimation::ID_FRAME_RATE), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(panel->framesPerSecond, c.rate);
    }

    // The edge angle starts at the reconstruction's own and is taken as typed.
    std::string shown;
    Enter("0", &shown);
    panel->handle(nullptr, FXSEL(SEL_COMMAND, CreateAnimation::ID_ANGLE_THRESHOLD), nullptr);
    EXPECT_EQ(std::stod(shown), 150.0);
    EXPECT_EQ(panel->angleThreshold, 0.0);
    Enter("120", &shown);
    panel->handle(nullptr, FXSEL(SEL_COMMAND, CreateAnimation::ID_ANGLE_THRESHOLD), nullptr);
    EXPECT_EQ(std::stod(shown), 0.0);
    EXPECT_EQ(panel->angleThreshold, 120.0);
}
