/*
 * Links the kind page and the crack, notch and void type pages in a wizard and checks the defaults
 * they write, when Next is allowed and which page follows. The pages work on one shared record: a
 * test sets codes in it, presses the buttons or asks a page for its successor, and reads the
 * record back. Build must come before Run, since the page constructors already write to the record
 * and Run executes the wizard that Build makes.
 */
#include "gui/dialogs/flaw/FlawTypePages.h"

#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/framework/ObsButtons.h"

#include <functional>
#include <string>

using namespace FX;

namespace {

/// The kind page and the three type pages linked as in the flaw wizard; the
/// shape pages behind them are plain pages.
class FlawTypePages : public FlawTesting::WizardTest {
protected:
    void Build(bool showFileOption)
    {
        wizard = new Z3DWizard(window, "Flaw Wizard");
        kindPage = new FlawTypePanel(wizard->switcher, &data, showFileOption);
        // The order of these names matters, as the page picks its successor by index: kinds 0, 1
        // and 2 take the first three, and a symmetry crack takes "SymSurf". Each name must match
        // one given to AddPanel below.
        wizard->AddPanel(kindPage, "FlawType",
                         ZTools::List<ZTools::String>{ZTools::String("CrackType"), ZTools::String("NotchType"),
                                                      ZTools::String("VoidType"), ZTools::String("SymSurf")});
        crackPage = new CrackTypePanel(wizard->switcher, &data);
        wizard->AddPanel(crackPage, "CrackType", "Shape");
        notchPage = new NotchTypePanel(wizard->switcher, &data);
        wizard->AddPanel(notchPage, "NotchType", "Shape");
        voidPage = new VoidTypePanel(wizard->switcher, &data);
        wizard->AddPanel(voidPage, "VoidType", "Shape");
        shapePage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(shapePage, "Shape", "");
        symPage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(symPage, "SymSurf", "");
    }
    // Unlike RunAfterNext of the base class, this starts the steps on the kind page, without
    // pressing Next or painting. The answer is registered first because execute does not return
    // until the wizard is cancelled.
    void Run(const std::function<void()>& steps)
    {
        GuiTest::AnswerModal([&](FXWindow*) {
            steps();
            wizard->handle(wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        wizard->execute(PLACEMENT_CURSOR);
    }
    /// The texts of the radio buttons anywhere below the window.
    static void RadioTexts(FXWindow* window, std::string* texts)
    {
        // Visits children before later siblings, so the texts come out in the order of the window
        // tree, each closed by a bar. A test can thus compare the choices and their order in one
        // string.
        for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
            if (auto* radio = dynamic_cast<Z3DRadioButtonObs*>(child))
                *texts += std::string(radio->getText().text()) + "|";
            RadioTexts(child, texts);
        }
    }

    FlawWizardData data;
    FlawTypePanel* kindPage = nullptr;
    CrackTypePanel* crackPage = nullptr;
    NotchTypePanel* notchPage = nullptr;
    VoidTypePanel* voidPage = nullptr;
    Z3DWizardPanel* shapePage = nullptr;
    Z3DWizardPanel* symPage = nullptr;
};

TEST_F(FlawTypePages, TypePagesPutInTheirDefaultsAndPictures)
{
    // Codes other than the defaults are put in before Build, so the values checked afterwards must
    // have been written by the page constructors. The wizard is never executed here.
    data.crack_type.Set(5);
    data.notch_type.Set(13);
    data.void_type.Set(15);
    data.refinement_level = 4;
    Build(false);
    EXPECT_EQ(data.crack_type.value, 0);
    EXPECT_EQ(data.notch_type.value, 10);
    EXPECT_EQ(data.void_type.value, 9);
    EXPECT_EQ(data.refinement_level, 1);
    for (const auto& icon : data.crack_icons) {
        ASSERT_TRUE(icon);
        // Holds for a width of any whole multiple of 128, not just 128 itself.
        EXPECT_EQ(icon->getWidth() % 128, 0);
    }
    for (const auto& icon : data.notch_icons)
        EXPECT_TRUE(icon);
    EXPECT_TRUE(data.ellipsoid_icon && data.user_void_icon);
    // Without the file option the group is absent and the choice stays "Do not save".
    std::string texts;
    RadioTexts(kindPage, &texts);
    // An exact match of the whole string, so a file option button anywhere on the page would fail
    // it as well.
    EXPECT_EQ(texts, "Crack (zero tip-radius, K's and J's)|Notch (finite tip radius, J's only)|Void (cavity)|");
    EXPECT_EQ(data.flaw_file_option.value, 0);
}

TEST_F(FlawTypePages, FileOptionGroupShowsItsThreeChoices)
{
    Build(true);
    std::string texts;
    RadioTexts(kindPage, &texts);
    // Searched as one piece because the kind buttons are in the same string; the three choices
    // must stand together and in this order.
    EXPECT_NE(texts.find("Do not save to file|Save to file and add flaw|Save to file only|"), std::string::npos);
}

TEST_F(FlawTypePages, SymmetryFlawMustBeAPlainCrack)
{
    Build(false);
    Run([&] {
        // With the symmetry flag on, Next needs kind 0 and no second material; either one being
        // wrong blocks it. With the flag off, the bi-material choice no longer matters.
        // NextEnabled sends the button an update first, so the state read is the current one.
        data.symmetry_flag.Set(true);
        EXPECT_TRUE(NextEnabled());
        data.flaw_kind.Set(1);
        EXPECT_FALSE(NextEnabled());
        data.flaw_kind.Set(2);
        EXPECT_FALSE(NextEnabled());
        data.flaw_kind.Set(0);
        EXPECT_TRUE(NextEnabled());
        data.bi_material_flag.Set(true);
        EXPECT_FALSE(NextEnabled());
        data.symmetry_flag.Set(false);
        EXPECT_TRUE(NextEnabled());

        // A symmetry crack goes to the surface page and leaves the templates alone.
        data.bi_material_flag.Set(false);
        data.symmetry_flag.Set(true);
        // Starts as true so that the reset on Next is visible.
        data.sym_orient_ready = true;
        // An ordinary crack would turn this on when leaving the page, so finding it still off
        // shows that the symmetry path does not touch it.
        data.template_params.UseTemplates = false;
        Next();
        EXPECT_TRUE(OnPage(symPage));
        EXPECT_FALSE(data.sym_orient_ready);
        EXPECT_FALSE(data.template_params.UseTemplates);
    });
}

TEST_F(FlawTypePages, FlawKindSetsTheTemplateChoice)
{
    struct Case {
        int kind;
        bool useTemplates;
        int templateType;
    };
    const Case cases[] = {{0, true, ZTools::TemplateParams::CrackTemplate},
                          {1, true, ZTools::TemplateParams::NotchTemplate},
                          {2, false, ZTools::TemplateParams::NotchTemplate}};
    Build(false);
    Run([&] {
        // Indexed by kind, in the same order as the first three successor names in Build.
        Z3DWizardPanel* typePages[3] = {crackPage, notchPage, voidPage};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            // Start from the opposite of what the kind should give.
            data.template_params.UseTemplates = !c.useTemplates;
            // The void row begins with the notch type and must still hold it after Next; there it
            // is the switch alone that turns.
            data.template_params.TemplateType = c.kind == 1 ? ZTools::TemplateParams::CrackTemplate
                                                             : ZTools::TemplateParams::NotchTemplate;
            data.flaw_kind.Set(c.kind);
            Next();
            EXPECT_TRUE(OnPage(typePages[c.kind]));
            EXPECT_EQ(data.template_params.UseTemplates, c.useTemplates);
            EXPECT_EQ(data.template_params.TemplateType, c.templateType);
            Back();
            // The next case presses Next from the kind page, so the loop cannot go on from any
            // other one.
            ASSERT_TRUE(OnPage(kindPage));
        }
    });
}

TEST_F(FlawTypePages, PicturesChooseTheShapePage)
{
    Build(false);
    // The successor index of each page for a few codes, the odd ones included.
    data.crack_type.Set(6);
    // Asked of the page directly, not by pressing Next: the fixture gives the type pages a single
    // successor, so an index of 6 has no page to lead to here.
    EXPECT_EQ(crackPage->SuccessorIndex(), 6);
    // Codes 10 to 14 give the code less 10, for example 13 gives 3. The neighbours 9 and 15 fall
    // back to index 0 instead of pointing outside the list.
    const std::pair<int, int> notches[] = {{10, 0}, {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 0}, {9, 0}};
    for (const auto& [code, index] : notches) {
        data.notch_type.Set(code);
        EXPECT_EQ(notchPage->SuccessorIndex(), index) << code;
    }
    data.void_type.Set(15);
    EXPECT_EQ(voidPage->SuccessorIndex(), 1);
    data.void_type.Set(9);
    EXPECT_EQ(voidPage->SuccessorIndex(), 0);
}

TEST_F(FlawTypePages, BackFromTheCrackTypePageDeletesTheShapeFlaw)
{
    Build(false);
    Run([&] {
        Next();
        ASSERT_TRUE(OnPage(crackPage));
        // Positive semi-axes give the ellipse a size to build.
        data.e_a.Set(2.0);
        data.e_b.Set(1.0);
        data.shape_flaw = data.makeCrackGeometry();
        ASSERT_TRUE(data.shape_flaw);
        // Back returns to the page where another kind can be chosen, and a crack shape kept in the
        // record would not fit that choice.
        Back();
        EXPECT_TRUE(OnPage(kindPage));
        EXPECT_FALSE(data.shape_flaw);
    });
}

} // namespace
