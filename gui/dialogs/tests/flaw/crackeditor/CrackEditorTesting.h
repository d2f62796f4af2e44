#pragma once
// What the crack geometry editor's tests share: the editor opened over a
// small flat crack inside a box body, the rows' buttons pressed as a user
// would, and the answers to the boxes it shows.
#include "femodel/FemModel.h"
#include "flaws/EditCrackGeom.h"
#include "flaws/FlawGeometry.h"
#include "flaws/tests/EditCrackTestModels.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditHandler.h"
#include "gui/dialogs/flaw/crackeditor/EditGeomDialog.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/dialogs/tests/modelfiles/BrickBlock.h"
#include "gui/framework/ObsButtons.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CrackEditorTesting {

/// The rows of the editor in their order.
enum Row { ADD_FACE, DELETE_FACES, SPLIT_EDGES, SPLIT_FACES, ADD_FRONT, PULL, EXTEND, DUPLICATES, MAP, SMOOTH,
           COARSEN, FLATTEN };

/// A 2 x 2 grid crack in z = 0 (cells of 1, eight faces) with its front along y = 0.
inline ZTools::FlawGeometry FlatCrack()
{
    ZTools::FlawGeometry flaw = ZTools::GridCrack(2, 2);
    flaw.fronts.Append(ZTools::BottomRowFront(2));
    return flaw;
}

/// A push of a toggle button as a click gives it: nothing while it is disabled.
inline void Press(FX::FXButton* button)
{
    if (button->isEnabled())
        button->handle(button, FXSEL(FX::SEL_COMMAND, Z3DToggleButtonObs::ID_CHANGED), nullptr);
}

/// Answers the next message box with OK, keeping its caption.
inline void AnswerBox(std::string* caption)
{
    GuiTest::AnswerModal([caption](FX::FXWindow* modal) {
        *caption = static_cast<FX::FXTopWindow*>(modal)->getTitle().text();
        modal->handle(modal, FXSEL(FX::SEL_COMMAND, FX::FXMessageBox::ID_CLICKED_OK), nullptr);
    });
}

/// The editor over the test's crack, inside the box [-1, 3] x [-1, 3] x [-1, 1];
/// the uncracked model drawn beside it is a block of 2 x 2 x 1 bricks.
class EditorTest : public FlawTesting::DialogTest {
protected:
    void TearDown() override
    {
        delete dialog;
        dialog = nullptr;
        DialogTest::TearDown();
    }
    void Open(const ZTools::FlawGeometry& flaw)
    {
        startFlaw = std::make_unique<ZTools::FlawGeometry>(flaw);
        BrickBlock::Make(uncracked, 2, 2, 1);
        body = ZTools::EditCrackBoxBody(ZTools::Trivex(-1, -1, -1), ZTools::Trivex(3, 3, 1));
        dialog = new EditGeomDialog(window, "Edit crack geometry", Z3DView::ViewState(), uncracked, *startFlaw, *body);
        dialog->create();
        panel = dialog->panel;
    }
    CrackEditHandler& Operation(Row row) { return *panel->operations[row]; }
    ZTools::EditCrackGeom& Model() { return *panel->model; }
    const DisplayObject::Group* Group(const char* name) { return dialog->display->FindGroup(ZTools::String(name)); }
    /// Whether the group holds nothing (a deleted group stays, emptied).
    bool Empty(const char* name)
    {
        const DisplayObject& shown = *dialog->display;
        return FlawTesting::Vectors(shown, name) + FlawTesting::Triangles(shown, name) +
                   FlawTesting::Texts(shown, name) + FlawTesting::Markers(shown, name) ==
               0;
    }
    /// A vertical pick ray through (x, y).
    static void PickAt(CrackEditHandler& operation, double x, double y)
    {
        operation.OnPick(ZTools::Trivex(x, y, 5.0), ZTools::Trivex(x, y, -5.0));
    }
    void Command(int id) { panel->handle(panel, FXSEL(FX::SEL_COMMAND, id), nullptr); }

    ZTools::FemModel uncracked;
    std::unique_ptr<ZTools::FlawGeometry> startFlaw;
    std::unique_ptr<ZTools::SearchTreeSpline> body;
    EditGeomDialog* dialog = nullptr;
    EditGeomPanel* panel = nullptr;
};

} // namespace CrackEditorTesting
