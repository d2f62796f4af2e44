#pragma once
// What the flaw dialog tests share: a display that keeps what was drawn into
// it and counts its draws, and the sizes of its groups and stacks.
#include "geometry/SearchTreePoly.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/analysis/GetNodeCoordClass.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/Wizard.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <functional>
#include <map>
#include <string>

namespace FlawTesting {

inline void ExpectPoint(const ZTools::Trivex& actual, const ZTools::Trivex& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// The record's global translation.
inline ZTools::Trivex Translation(const FlawWizardData& data)
{
    return ZTools::Trivex(data.trans_x.value, data.trans_y.value, data.trans_z.value);
}

/// A real display that counts draws and camera changes.
class RecordingDisplay : public DisplayObject {
public:
    void Draw() override
    {
        ++draws;
        DisplayObject::Draw();
    }
    void SetCamera(const Z3DView::Camera& newCamera) override
    {
        ++cameraSets;
        DisplayObject::SetCamera(newCamera);
    }
    int draws = 0;
    int cameraSets = 0;
};

template <class List>
int SizeOf(const List& list)
{
    return list ? list->Count() : 0;
}

inline int Vectors(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->vectors) : 0;
}
inline int Triangles(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->triangles) + SizeOf(found->transparent) : 0;
}
inline int Texts(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->texts) : 0;
}
inline int Markers(const DisplayObject& display, const char* group)
{
    const auto* found = display.FindGroup(ZTools::String(group));
    return found ? SizeOf(found->markers) : 0;
}

/// The depth of every attribute stack, to see a routine leave them as found.
inline std::string Stacks(const DisplayObject& display)
{
    return std::to_string(display.groupStack.Count()) + " " + std::to_string(display.polyColors.Count()) + " " +
           std::to_string(display.vectorColors.Count()) + " " + std::to_string(display.markerColors.Count()) + " " +
           std::to_string(display.lineWidths.Count()) + " " + std::to_string(display.markerTypes.Count()) + " " +
           std::to_string(display.opacities.Count());
}

/// A test whose dialogs open over the shown main window, with the view makers.
class DialogTest : public AnalysisTesting::ShownWindowTest {
protected:
    void SetUp() override
    {
        ShownWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    /// A command to the window itself, as its buttons send it.
    static void Send(FX::FXWindow* window, FX::FXSelector id)
    {
        window->handle(window, FXSEL(FX::SEL_COMMAND, id), nullptr);
    }
};

/// A test of wizard pages: the wizard, deleted after the test, and its buttons.
class WizardTest : public DialogTest {
protected:
    void TearDown() override
    {
        delete wizard;
        wizard = nullptr;
        DialogTest::TearDown();
    }
    /// Runs the wizard: Next from the start page, then `steps` once `ready`
    /// holds after the new page was painted (a page not ready then fails the
    /// test); the wizard is cancelled after.
    void RunAfterNext(const std::function<bool()>& ready, const std::function<void()>& steps)
    {
        GuiTest::AnswerModal([&](FX::FXWindow*) {
            Next();
            PaintCurrentPage();
            if (ready())
                steps();
            else
                ADD_FAILURE() << "the page was not painted";
            Cancel();
        });
        wizard->execute(FX::PLACEMENT_CURSOR);
    }
    /// Lays out and paints the page on show, with every window in it, now:
    /// waiting for the server's expose events instead made the tests depend
    /// on the machine's load (and the wait's limit on the wall clock).
    void PaintCurrentPage()
    {
        GuiTest::Settle();
        FX::FXWindow* page = wizard->switcher->childAtIndex(wizard->CurrentPage());
        if (page)
            MarkForPainting(page);
        GuiTest::Settle();
    }
    static void MarkForPainting(FX::FXWindow* window)
    {
        window->update();
        for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext())
            MarkForPainting(child);
    }
    void Next() { wizard->handle(wizard->nextButton, FXSEL(FX::SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr); }
    void Back() { wizard->handle(wizard->backButton, FXSEL(FX::SEL_COMMAND, Z3DWizard::ID_BACK), nullptr); }
    void Cancel() { wizard->handle(wizard, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr); }
    bool NextEnabled()
    {
        wizard->handle(wizard->nextButton, FXSEL(FX::SEL_UPDATE, Z3DWizard::ID_NEXT), nullptr);
        return wizard->nextButton->isEnabled();
    }
    bool OnPage(Z3DWizardPanel* shown) { return wizard->CurrentPage() == shown->pageIndex; }
    /// Answers the next warning box with OK, keeping its caption.
    static void AnswerWarning(std::string* caption)
    {
        GuiTest::AnswerModal([caption](FX::FXWindow* modal) {
            *caption = static_cast<FX::FXTopWindow*>(modal)->getTitle().text();
            modal->handle(modal, FXSEL(FX::SEL_COMMAND, FX::FXMessageBox::ID_CLICKED_OK), nullptr);
        });
    }

    Z3DWizard* wizard = nullptr;
};

/// The nodes of a model by id, with the surface normals of some of them.
class NodeTable : public GetNodeCoordClass {
public:
    bool GetNodeCoord(int id, ZTools::Trivex& position) override
    {
        const auto found = positions.find(id);
        if (found == positions.end())
            return false;
        position = found->second;
        return true;
    }
    bool GetNodeCoordAndNormal(int id, ZTools::Trivex& position, ZTools::Trivex& normal) override
    {
        const auto found = normals.find(id);
        if (found == normals.end() || !GetNodeCoord(id, position))
            return false;
        normal = found->second;
        return true;
    }
    bool ClosestSurfacePoint(const ZTools::Trivex&, ZTools::Trivex&, ZTools::Trivex&) override { return false; }
    ZTools::List<ZTools::Pair<int, ZTools::Trivex>> NodeCoordList() override
    {
        ++listCalls;
        ZTools::List<ZTools::Pair<int, ZTools::Trivex>> list;
        for (const auto& [id, position] : positions)
            list.Append(ZTools::Pair<int, ZTools::Trivex>{id, position});
        return list;
    }
    ZTools::FemModel* GetModel() override { return nullptr; }

    std::map<int, ZTools::Trivex> positions;
    std::map<int, ZTools::Trivex> normals;
    int listCalls = 0;
};

/// A box model from `low` to `high`: its faces drawn into a display (group
/// "model"), a search tree of the faces for inside tests, and its corners as
/// nodes 1 to 8 with the normal of the x = high.x face at nodes 2, 3, 6 and 7.
struct BoxModel {
    void Build(const ZTools::Trivex& low, const ZTools::Trivex& high, DisplayObject& display)
    {
        using ZTools::Trivex;
        const Trivex corners[8] = {{low.x, low.y, low.z},    {high.x, low.y, low.z},  {high.x, high.y, low.z},
                                   {low.x, high.y, low.z},   {low.x, low.y, high.z},  {high.x, low.y, high.z},
                                   {high.x, high.y, high.z}, {low.x, high.y, high.z}};
        for (int k = 0; k < 8; ++k) {
            tree.nodes.Set(k + 1, corners[k]);
            nodes.positions[k + 1] = corners[k];
        }
        for (int id : {2, 3, 6, 7})
            nodes.normals[id] = Trivex(1.0, 0.0, 0.0);
        // Outward quads: bottom, top, front, right, back, left.
        const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
        display.PushGroup(ZTools::String("model"));
        int id = 1;
        for (const auto& face : faces) {
            tree.AddTriangle(id++, face[0], face[1], face[2]);
            tree.AddTriangle(id++, face[0], face[2], face[3]);
            display.AddTriangle(corners[face[0] - 1], corners[face[1] - 1], corners[face[2] - 1]);
            display.AddTriangle(corners[face[0] - 1], corners[face[2] - 1], corners[face[3] - 1]);
        }
        display.PopGroup();
        tree.BuildTree();
    }
    ZTools::SearchTreePoly tree;
    NodeTable nodes;
};

} // namespace FlawTesting
