/*
 * Drives the wizard pages that take a crack or a void from a mesh file, through their real buttons
 * and dialogs. The fixture hosts the page between a start page and two plain end pages and runs a
 * test's steps once the page has shown its preview. Answers to dialogs are queued before the press
 * that opens them, and answers to follow-up dialogs are queued while the file dialog is still
 * open. The tests then look at the wizard data, the recorded display and the Next button, which
 * have to agree on whether the last read gave a usable mesh.
 */
#include "gui/dialogs/flaw/UserMeshPages.h"

#include "flaws/FlawGeometry.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/prefs/ChooserPanels.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/framework/FilePanel.h"
#include "solvers/wrappers/UserMeshReaders.h"

#include <functional>
#include <string>

using namespace FX;
using AnalysisTesting::HomeFile;
using ZTools::List;
using ZTools::String;

namespace {

// Serves three purposes: a good crack as "crack.stl", a type that is not read as "crack.g", and a
// surface that cannot make a void as "void.stl".
const char* const kTriangleStl = "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                                 "   vertex 0 1 0\n  endloop\n endfacet\nendsolid t\n";
// Two triangles of surface elements, with a front set and the set of all nodes.
const char* const kSurfaceInp = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
                                "*ELEMENT, TYPE=SFM3D3, ELSET=CRACK\n1, 1, 2, 3\n2, 1, 3, 4\n"
                                "*NSET, NSET=ALL\n1, 2, 3, 4\n*NSET, NSET=FRONT\n2, 3\n*NSET, NSET=OTHER\n4\n";
// The box around this tetrahedron measures 2 by 3 by 1; the void test expects its smallest side,
// 1, as the flaw size.
const char* const kTetInp = "*NODE\n1, 0, 0, 0\n2, 2, 0, 0\n3, 0, 3, 0\n4, 0, 0, 1\n"
                            "*ELEMENT, TYPE=C3D4, ELSET=VOID\n1, 1, 2, 3, 4\n";
const char* const kShellInp = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n"
                              "*ELEMENT, TYPE=S3, ELSET=SHELL\n1, 1, 2, 3\n";

// Holds the record and the display that the hosted page works on, so a test can set values before
// a read and check them after it. Both outlive a single page: a test that hosts several in turn
// carries the data over from one to the next.
class UserMeshPages : public FlawTesting::WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        InstallUserMeshReaders();
    }
    // Works for crack and void pages alike, as both take the same constructor arguments. The
    // solver name given here decides which file type the page offers first.
    template <class Page>
    Page* Host(const char* name, const char* feInput)
    {
        // Kept in a local of the derived type because the page's constructor is given it as such,
        // besides the wizard member of the base class.
        auto* glWizard = new Z3DGlWizard(window, "Flaw insertion", Z3DView::ViewState());
        wizard = glWizard;
        wizard->AddPanel(new Z3DWizardPanel(wizard->switcher), "Start", name);
        auto* page = new Page(wizard->switcher, glWizard, &data, &display, String(feInput));
        wizard->AddPanel(page, name, List<String>{String("FlawOrient"), String("SymOrient")});
        for (const char* next : {"FlawOrient", "SymOrient"}) {
            auto* end = new Z3DWizardPanel(wizard->switcher);
            wizard->AddPanel(end, next, "");
            // The order matters to the tests: ends[0] is the page "FlawOrient" and ends[1] is
            // "SymOrient", which is reached when the symmetry flag is set.
            ends.Append(end);
        }
        // Both types are set whatever the page, so that this one helper fits either kind.
        data.crack_type.Set(FlawWizardData::UserMeshShape);
        data.void_type.Set(FlawWizardData::UserVoidShape);
        shown = page;
        return page;
    }
    void Run(UserMeshPage* page, const std::function<void()>& steps)
    {
        RunAfterNext([page] { return page->preview_shown; }, steps);
    }
    /// Answers the mesh file dialog with the file (cancels it when empty),
    /// keeping the type list it offered; `then` schedules the answers to the
    /// dialogs that follow.
    void AnswerMeshDialog(const std::string& path, const std::function<void()>& then)
    {
        // The path and the follow-up are captured by value because the callback runs after this
        // function has returned.
        GuiTest::AnswerModal([this, path, then](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            auto* panel = dynamic_cast<ReadCrackMeshPanel*>(box->Panel());
            ASSERT_NE(panel, nullptr);
            // Starts afresh, so the list describes the latest dialog only. Each type is stored
            // with a line break after it, which FirstAndLastType relies on.
            types.clear();
            for (int i = 0; i < panel->browser->fileTypeBox->getNumItems(); ++i)
                types += std::string(panel->browser->fileTypeBox->getItemText(i).text()) + "\n";
            // Has to run before the dialog is closed: accepting the file starts the read, which
            // may open the next dialog at once, and its answer must be waiting by then.
            if (then)
                then();
            if (path.empty()) {
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                return;
            }
            // As a click on the file in the list leaves the browser.
            panel->browser->fileName.Set(String(path.c_str()).PathFileName());
            panel->browser->path.Set(String(path.c_str()));
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    }
    /// Reads the file through the page's button; `answers` then answers the
    /// dialogs the read brings.
    void Read(UserMeshPage* page, const std::string& path, const std::function<void()>& answers = nullptr)
    {
        // Queued before the button is pressed, since the press opens the modal dialog and does not
        // return until it is answered.
        AnswerMeshDialog(path, answers);
        FlawTesting::DialogTest::Send(page, UserMeshPage::ID_READ_MESH);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    /// Answers the next warning with OK (or cancels the next dialog), keeping
    /// its caption and text.
    void AnswerWarningText()
    {
        GuiTest::AnswerModal([this](FXWindow* box) {
            // Title and text are joined by a colon and a blank, so a test can look for a start
            // such as "File Error: ".
            warning = std::string(static_cast<FXTopWindow*>(box)->getTitle().text()) + ": " +
                      AnalysisTesting::LabelTexts(box);
            if (dynamic_cast<FXMessageBox*>(box))
                box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            else
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
    }
    /// The first type offered and the last before "All Files".
    std::string FirstAndLastType() const
    {
        // With "A\nB\nAll Files\n" the first type ends at 1 and "All Files" starts at 4. The
        // character at 3 is the break that ends "B", so the search backwards starts at 2 and finds
        // the break at 1. The last type is then one character from position 2, and the result is
        // "A | B".
        const std::string::size_type firstEnd = types.find('\n');
        const std::string::size_type allFiles = types.rfind("All Files");
        const std::string::size_type lastStart = types.rfind('\n', allFiles - 2);
        return types.substr(0, firstEnd) + " | " + types.substr(lastStart + 1, allFiles - lastStart - 2);
    }

    FlawWizardData data;
    FlawTesting::RecordingDisplay display;
    Z3DWizardPanel* shown = nullptr;
    List<Z3DWizardPanel*> ends;
    std::string types;
    std::string warning;
};

// Takes one page through three reads in a row: a deck with node sets, a cancelled dialog and an
// STL file. Each starts from the state the one before left, so their order matters.
TEST_F(UserMeshPages, CrackMeshIsReadCheckedAndItsFrontSetChosen)
{
    UmParamsPanel* page = Host<UmParamsPanel>("UmParams", "NASTRAN");
    const std::string inp = HomeFile("crack.inp", kSurfaceInp);
    const std::string stl = HomeFile("crack.stl", kTriangleStl);
    Run(page, [&] {
        EXPECT_FALSE(NextEnabled());
        // A value other than zero, so that the zero checked after the read shows that a new mesh
        // resets the translation.
        data.trans_x.Set(4.0);
        const std::string stacks = FlawTesting::Stacks(display);

        // The node sets but "ALL" are offered as the front; the ticked one is kept.
        std::string offered;
        Read(page, inp, [&] {
            // Queued from the follow-up of the file dialog, because the front dialog opens only
            // after the file has been accepted.
            GuiTest::AnswerModal([&offered](FXWindow* modal) {
                auto* box = dynamic_cast<Z3DDialogBox*>(modal);
                ASSERT_NE(box, nullptr);
                auto* entry = dynamic_cast<GroupLabelEntry*>(box->Panel());
                ASSERT_NE(entry, nullptr) << box->getTitle().text();
                // Names and ticks run in parallel, so the index of a name is also that of its
                // tick.
                for (int k = 0; k < entry->names.Count(); ++k) {
                    offered += std::string(entry->names[k].CStr()) + " ";
                    if (entry->names[k] == "FRONT")
                        entry->ticks.SetAt(k, true);
                }
                box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            });
        });
        // The Nastran type leads because the page was made for "NASTRAN", though the file read is
        // an Abaqus deck. Each pattern is listed in lower and upper case.
        EXPECT_EQ(FirstAndLastType(), "Nastran Files (*.bdf,*.nas,*.dat,*.BDF,*.NAS,*.DAT) | ASCII stl Files (*.stl,*.STL)");
        // No type is offered that the page cannot read.
        EXPECT_EQ(types.find("Sierra"), std::string::npos) << types;
        // In the order of the model's node sets, which the reader keeps.
        EXPECT_EQ(offered.find("ALL "), std::string::npos) << offered;
        // The blank added after each name when collecting them marks its end in these searches.
        EXPECT_NE(offered.find("FRONT "), std::string::npos) << offered;
        EXPECT_NE(offered.find("OTHER "), std::string::npos) << offered;
        EXPECT_EQ(GuiTest::Texts(data.user_mesh_front_groups), std::vector<std::string>{"FRONT"});
        EXPECT_STREQ(data.user_mesh_file.CStr(), inp.c_str());
        EXPECT_EQ(data.trans_x.value, 0.0);
        EXPECT_TRUE(page->IsComplete());
        EXPECT_TRUE(NextEnabled());
        EXPECT_GT(FlawTesting::Vectors(display, "crack"), 0);
        EXPECT_EQ(FlawTesting::Stacks(display), stacks);

        // A cancelled read leaves the page incomplete and the record's file as it was.
        Read(page, "");
        // Whether the page is complete follows the last attempt, not the stored file name, which
        // still points to the deck read before. The preview of that deck is gone as well.
        EXPECT_FALSE(page->IsComplete());
        EXPECT_FALSE(NextEnabled());
        EXPECT_STREQ(data.user_mesh_file.CStr(), inp.c_str());
        EXPECT_EQ(FlawTesting::Vectors(display, "crack"), 0);

        // An STL surface has no node sets: no front dialog, the groups stay.
        Read(page, stl);
        EXPECT_TRUE(page->IsComplete());
        EXPECT_EQ(GuiTest::Texts(data.user_mesh_front_groups), std::vector<std::string>{"FRONT"});
        // Next builds the flaw geometry from the mesh; with the symmetry flag not set it leads to
        // the first end page.
        Next();
        EXPECT_TRUE(OnPage(ends[0]));
        ASSERT_NE(data.shape_flaw, nullptr);
        EXPECT_GT(data.shape_flaw->patches.Count(), 0);
        Back();
        // Set after going back, so the same page with the same mesh now has to branch to the other
        // end page.
        data.symmetry_flag.Set(true);
        Next();
        EXPECT_TRUE(OnPage(ends[1]));
    });
}

// Each case gets a fresh page and fails in its own way. Whatever the cause, the page must stay
// incomplete and Next disabled.
TEST_F(UserMeshPages, UnreadableOrUnusableMeshesLeaveThePageIncomplete)
{
    struct Case {
        const char* what;
        const char* file;
        const char* content;
        bool crackPage;
        const char* shown;  // the start of the warning shown or the title of the dialog, or none
    };
    // The crack of solid elements gets as far as the front group dialog, which AnswerWarningText
    // cancels because it is no message box. Where no text is given, no answer is queued beyond the
    // one for the file dialog.
    const Case cases[] = {
        {"a mesh reader that throws", "cut.stl", "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0\n", true,
         "File Error: "},
        {"a crack of solid elements", "solid.inp", kTetInp, true, "Select a Crack Front Group"},
        {"a type the page does not read", "crack.g", kTriangleStl, true, nullptr},
        {"an ANSYS deck without a supported element type", "void.cdb", "/PREP7\nET,1,187\n", false, nullptr},
        {"a void of shell elements", "shell.inp", kShellInp, false, nullptr},
        {"a void of an STL surface", "void.stl", kTriangleStl, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Host makes a new wizard on the same window, so the one from the case before goes first.
        // The list of end pages is cleared with it, as its pointers lead into the deleted wizard.
        delete wizard;
        wizard = nullptr;
        ends.Clear();
        // One arm is cast to the base class because pointers to two different page classes have no
        // common type in a conditional expression.
        UserMeshPage* page = c.crackPage ? static_cast<UserMeshPage*>(Host<UmParamsPanel>("UmParams", "ABAQUS"))
                                         : Host<UvParamsPanel>("UVParams", "ABAQUS");
        const std::string path = HomeFile(c.file, c.content);
        // Otherwise text kept from an earlier case could satisfy the check of this one.
        warning.clear();
        Run(page, [&] {
            Read(page, path, c.shown ? std::function<void()>([this] { AnswerWarningText(); }) : nullptr);
            EXPECT_FALSE(page->IsComplete());
            EXPECT_FALSE(NextEnabled());
            if (c.shown) {
                // Searching backwards from position 0 can match only at the very start, so this
                // tests for a prefix.
                EXPECT_EQ(warning.rfind(c.shown, 0), 0u) << warning;
            }
            if (std::string(c.file) == "cut.stl") {
                EXPECT_NE(warning.find("cut.stl"), std::string::npos) << warning;
            }
        });
    }
}

// The page is made for "NASTRAN" but reads an Abaqus deck: the solver sets the order of the
// offered types and does not limit what can be read.
TEST_F(UserMeshPages, VoidMeshIsPreviewedSizedAndBuilt)
{
    UvParamsPanel* page = Host<UvParamsPanel>("UVParams", "NASTRAN");
    const std::string tet = HomeFile("void.inp", kTetInp);
    Run(page, [&] {
        const std::string stacks = FlawTesting::Stacks(display);
        Read(page, tet);
        EXPECT_EQ(FirstAndLastType(), "Nastran Files (*.bdf,*.nas,*.dat,*.BDF,*.NAS,*.DAT) | ASCII stl Files (*.stl,*.STL)");
        EXPECT_EQ(types.find("Sierra"), std::string::npos);
        EXPECT_STREQ(data.user_void_file.CStr(), tet.c_str());
        EXPECT_TRUE(page->IsComplete());
        // A void is previewed as filled triangles, where the crack page draws vectors; both go
        // under the display name "crack".
        EXPECT_GT(FlawTesting::Triangles(display, "crack"), 0);
        EXPECT_EQ(FlawTesting::Stacks(display), stacks);
        // The smallest extent of the tetrahedron's box.
        EXPECT_NEAR(data.flaw_size, 1.0, 1e-9);

        // A new scale redraws at that scale.
        data.user_void_scale.Set(2.0);
        EXPECT_NEAR(data.flaw_size, 2.0, 1e-9);
        Next();
        EXPECT_TRUE(OnPage(ends[0]));
        ASSERT_NE(data.shape_flaw, nullptr);
        EXPECT_GT(data.shape_flaw->patches.Count(), 0);
    });
}

} // namespace
