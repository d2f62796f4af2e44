/*
 * Shows a model's contact pairs as a tick list beside its boundary faces and lets a one-page
 * wizard finish once a single pair is ticked. The constructor collects the faces and pair names,
 * create() draws them, and the first UpdateDisplay() makes the tick list. From then on a tick
 * reaches OnListChange(), which turns the pair's nodes into a surface, changes its selection and
 * redraws. Names, ticks and surface numbers share one index, so the names must keep their order
 * once the list exists.
 */
#include "gui/dialogs/model/ContactSelect.h"

#include "femodel/FemModel.h"
#include "femodel/SolverConstraints.h"
#include "growth/fretting/FretContactData.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

#include <cstring>

using namespace FX;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

namespace {

// Faces off the contact surfaces take this grey at half opacity, so that contact faces behind them
// stay visible.
constexpr float kFaceColor[4] = {0.8F, 0.8F, 0.8F, 1.0F};
constexpr double kFaceOpacity = 0.5;

} // namespace

FXDEFMAP(SelectContact) SelectContactMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, SelectContact::onPaint),
};

FXIMPLEMENT(SelectContact, FXVerticalFrame, SelectContactMap, ARRAYNUMBER(SelectContactMap))

SelectContact::SelectContact(FXComposite* parent, const Z3DView::ViewState& state, const FemModel* newModel,
                             FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                             FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXVerticalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                      vSpacing),
      display(std::make_unique<DisplayObject>()), viewState(state)
{
    // Markers, segments and texts start hidden; the side panel switches them on.
    viewState.markers = false;
    viewState.vectors = false;
    viewState.text = false;
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    listColumn = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // A heading only: it has no target.
    heading = new FXButton(listColumn, UiLabel("Contact surface pairs"), nullptr, nullptr, 0,
                           FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM, 0, 0, 0, 0, 12,
                           12, 2, 2);
    auto* sunken = new FXPacker(row, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                4, 4, 4, 4);
    canvas = new Z3DCanvas(sunken, getApp(), this, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* side = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    optPanel = new Z3DViewOptPanel(side, canvas, viewState, display.get(), nullptr, nullptr, nullptr,
                                   Z3DViewPanelBase::kAllParts);
    display->SetCanvas(canvas);
    // Without a model the name list stays empty, so the tick list gets no entries and the wizard
    // page stays incomplete.
    if (newModel) {
        model = newModel;
        faces.SetModel(model);
        faces.BuildFaces(*model);
        CollectPairs();
    }
}

SelectContact::~SelectContact()
{
    // The ticks are made by the first UpdateDisplay(); a widget that never got that far has
    // nothing to detach from.
    if (ticks)
        ticks->RemoveObserver(this);
    // The toggle list observes the ticks: it goes (with its frame) first.
    delete listFrame;
    listFrame = nullptr;
    toggles = nullptr;
}

void SelectContact::create()
{
    // The base class makes the windows first. The model is drawn before ResetView() so that the
    // camera has geometry to fit; UpdateDisplay() then colours the faces by selection.
    FXVerticalFrame::create();
    DrawModel();
    optPanel->ResetView(true);
    UpdateDisplay();
    setFocus();
}

long SelectContact::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    // The qualified call runs the base frame's own paint handler; a plain handle() would search
    // this class's map and come straight back here.
    FXVerticalFrame::handle(sender, FXSEL(SEL_PAINT, 0), data);
    (void)selector;
    UpdateDisplay();
    return 1;
}

// Fills the name list and marks the selectable faces. The nodes of both sides of the pairs go into
// one dictionary, so GroupFaces() works on the union of the contact surfaces, not on one pair at a
// time.
void SelectContact::CollectPairs()
{
    names.Clear();
    Dict<int, int> nodes;
    for (const auto& entry : model->contactPairs) {
        names.Append(ZTools::ContactPairName(entry.value));
        for (const List<String>* side : {&entry.value.firstSurfaces, &entry.value.secondSurfaces})
            for (const String& name : *side)
                ZTools::AddContactNodes(*model, name, nodes);
    }
    faces.GroupFaces(nodes, true);
    // Must be done before ShowPairList() makes the lists indexed by entry. Byte order puts
    // "Pair10" before "Pair2".
    names.Sort([](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()); });
}

// Two pairs of the same name give two list entries, and ticking either one collects the nodes of
// both pairs.
void SelectContact::PairNodes(const String& pairName, Dict<int, int>& nodes) const
{
    // Entries are tied to pairs by name: every pair of that name contributes.
    for (const auto& entry : model->contactPairs) {
        if (ZTools::ContactPairName(entry.value) != pairName)
            continue;
        for (const List<String>* side : {&entry.value.firstSurfaces, &entry.value.secondSurfaces})
            for (const String& name : *side)
                ZTools::AddContactNodes(*model, name, nodes);
    }
}

void SelectContact::DrawModel()
{
    BuildFaceTableDisplay(*display, faces, kFaceColor, kFaceOpacity);
    display->Draw();
}

// Rebuilds the face group on each call. A face shared by two ticked pairs has count 2; unticking
// one leaves 1, and the face still shows selected.
void SelectContact::UpdateDisplay()
{
    const Dict<int, ZTools::Trivex>& positions = faces.NodePositions();
    display->DeleteGroup(String("face"));
    display->PushGroup(String("face"));
    const List<ZTools::SurfFaces::Face>& all = faces.Faces();
    for (int f = 0; f < all.Count(); ++f) {
        const bool inSurface = all[f].inSurface;
        const float* color = !inSurface ? kFaceColor
                             : all[f].count >= 1 ? SelectionColors::Selected
                                                 : SelectionColors::Selectable;
        display->PushPolyColor(SelectionColor(color));
        // Opacity is pushed inside the colour and popped before it under the same test, which
        // leaves both level for the next face.
        if (!inSurface)
            display->PushOpacity(kFaceOpacity);
        display->AddPolygon(CornerPositions(all[f].corners, positions));
        if (!inSurface)
            display->PopOpacity();
        display->PopPolyColor();
    }
    display->PopGroup();
    DrawSelectedNodes(*display, faces);
    display->Draw();
    ShowPairList();
}

void SelectContact::ShowPairList()
{
    if (!ticks) {
        ticks = std::make_unique<ZTools::ObsList<bool>>();
        entrySurfaces = std::make_unique<List<int>>();
        for (int k = 0; k < names.Count(); ++k) {
            ticks->Append(false);
            entrySurfaces->Append(-1);
        }
        // Added after the list is filled, so that the appended entries send nothing to
        // OnListChange().
        ticks->AddObserver(this);
    }
    if (!listFrame) {
        listFrame = new FXVerticalFrame(listColumn,
                                        FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                        0, 0, 0, 0, 0, 0);
        toggles = new Z3DToggleList(ticks.get(), names, listFrame, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // A FOX parent creates the children it has when its own create() runs. A frame added later
        // must be created here; before that the id is 0 and the parent will do it.
        if (listColumn->id())
            listFrame->create();
        listColumn->recalc();
    }
    listFrame->show();
}

// Unticking keeps the surface, so a later tick switches the same one again: for entry 2,
// entrySurfaces[2] goes from -1 to the number AddSurfaceFromNodes() returns and is reused from
// then on.
void SelectContact::OnListChange(ZTools::ObsList<bool>*, int kind, int index, const bool* value)
{
    if (kind != ZTools::ObsList<bool>::KIND_SET || !value || index < 0 || index >= names.Count())
        return;
    faces.SetModel(model);
    // A reference, so that the number assigned below is stored in the list.
    int& surface = (*entrySurfaces)[index];
    if (surface < 0 && *value && model) {
        Dict<int, int> nodes;
        PairNodes(names[index], nodes);
        surface = faces.AddSurfaceFromNodes(nodes, true, false);
    }
    // A repeated tick of the same state must not count the surface twice.
    if (surface >= 0 && faces.IsSurfaceSelected(surface) != *value)
        faces.SetSurfaceSelected(surface, *value);
    UpdateDisplay();
}

void SelectContact::SelectedPairs(List<String>& out) const
{
    if (!ticks)
        return;
    for (int k = 0; k < ticks->Count() && k < names.Count(); ++k)
        if ((*ticks)[k])
            out.Append(names[k]);
}

FXIMPLEMENT(ContactSelectPanel, Z3DWizardPanel, nullptr, 0)

ContactSelectPanel::ContactSelectPanel(FXComposite* parent, ContactSelectWizard* owner,
                                       const Z3DView::ViewState& viewState, const FemModel* model)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10), wizard(owner)
{
    view = new SelectContact(this, viewState, model, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// SelectedPairs() appends, so the count needs a fresh list. Two ticked entries of the same name
// count as two.
bool ContactSelectPanel::IsComplete()
{
    List<String> ticked;
    view->SelectedPairs(ticked);
    return ticked.Count() == 1;
}

ContactSelectWizard::ContactSelectWizard(FXWindow* owner, const String& title, const Z3DView::ViewState& viewState,
                                         const FemModel* model)
    : Z3DVsWizard(owner)
{
    Z3DVsContainer* page = AddPage();
    panel = new ContactSelectPanel(page, this, viewState, model);
    AddPanel(panel, title, String("SelectContact"), String());
}

ContactSelectWizard::~ContactSelectWizard()
{
    // A FOX window unlinks itself from its parent when deleted, so the page does not delete the
    // panel a second time.
    delete panel;
    panel = nullptr;
}
