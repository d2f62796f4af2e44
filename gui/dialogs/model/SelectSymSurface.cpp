/*
 * Shows the exterior faces of a model and lets one of several named candidate surfaces be chosen
 * in pick mode. SetModel rebuilds the faces and drops the candidates, so the Add calls must follow
 * it: a candidate is a list of face indexes. Each face in turn points to a candidate, which gives
 * its colour and tells MouseRelease what was hit. At most one candidate is chosen at a time, and
 * GetSelected reads it back.
 */
#include "gui/dialogs/model/SelectSymSurface.h"

#include "femodel/FemModel.h"
#include "gui/framework/Canvas.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

using namespace FX;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

FXIMPLEMENT(SelectSymSurface, SelectionFrame, nullptr, 0)

SelectSymSurface::SelectSymSurface(FXComposite* parent, const Z3DView::ViewState& state, FXuint options, FXint x,
                                   FXint y, FXint width, FXint height, FXint, FXint, FXint, FXint, FXint hSpacing,
                                   FXint vSpacing)
    : SelectionFrame(parent, options, x, y, width, height, hSpacing, vSpacing),
      display(std::make_unique<DisplayObject>()), viewState(state)
{
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* sunken = new FXPacker(row, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                4, 4, 4, 4);
    canvas = new Z3DCanvas(sunken, getApp(), this, ID_CANVAS, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* side = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    optPanel = new Z3DViewOptPanel(side, canvas, viewState, display.get(), nullptr, nullptr, nullptr,
                                   Z3DViewPanelBase::kAllParts);
    display->SetCanvas(canvas);
    pick = std::make_unique<ShiftPickMode>(getApp(), canvas, optPanel, this);
}

// Defaulted here and not in the header, where DisplayObject is only forward declared and a
// unique_ptr to it could not be destroyed.
SelectSymSurface::~SelectSymSurface() = default;

void SelectSymSurface::create()
{
    FXVerticalFrame::create();
    pick->Create();
    BuildDisplay();
    optPanel->ResetView(true);
    created = true;
    UpdateDisplay();
    setFocus();
}

void SelectSymSurface::SetModel(const FemModel* newModel)
{
    model = newModel;
    // The candidates and pick boxes index the old face table: they go, but the
    // choice is kept by name and kind for the candidates added next.
    keptName = String();
    // Stays -1 when nothing was chosen, which AddSurface reads as no choice to restore.
    keptKind = -1;
    for (const Surface& surface : surfaces)
        if (surface.chosen) {
            keptName = surface.name;
            keptKind = surface.kind;
            break;
        }
    surfaces.Clear();
    boxMax.reset();
    boxMin.reset();
    faces.Clear();
    table.SetModel(model);
    if (model) {
        table.BuildFaces(*model);
        for (const ZTools::SurfFaces::Face& built : table.Faces()) {
            Face face;
            face.corners = built.corners;
            face.faceCode = built.faceCode;
            faces.Append(std::move(face));
        }
    }
    BuildDisplay();
    if (created)
        optPanel->ResetView(true);
    UpdateDisplay();
    setFocus();
}

// Takes the faces whose corners are all keys of the node set; the values are ignored. A face
// shared by two candidates stays in both face lists but points to the later one: if surfaces 0 and
// 1 both hold face 7, a click on it toggles surface 1.
void SelectSymSurface::AddSurface(int kind, const Dict<int, int>& nodes, const String& name)
{
    Surface surface;
    surface.kind = kind;
    surface.name = name;
    const int index = surfaces.Count();
    for (int f = 0; f < faces.Count(); ++f) {
        bool all = faces[f].corners.Count() > 0;
        for (int id : faces[f].corners)
            all = all && nodes.Contains(id);
        if (all) {
            surface.faces.Append(f);
            faces[f].surface = index;
        }
    }
    if (keptKind >= 0 && kind == keptKind && name == keptName && !HasSelection()) {
        surface.chosen = true;
        // Uses the kept choice up, so that a later candidate of the same name and kind is not
        // chosen after the user has cleared the choice.
        keptKind = -1;
    }
    surfaces.Append(std::move(surface));
    UpdateDisplay();
}

void SelectSymSurface::AddNodeSurface(const Dict<int, int>& nodes, const String& name)
{
    AddSurface(0, nodes, name);
}

// Widens the codes to nodes and matches by those, so a face can join without its own code being
// listed: three faces of a tetrahedron cover all four corners, and the fourth then joins too if it
// is exterior. Without a model the candidate is added with no faces.
void SelectSymSurface::AddFaceCodeSurface(const Dict<int, int>& codes, const String& name)
{
    Dict<int, int> nodes;
    if (model)
        for (const auto& entry : codes)
            for (int id : ZTools::FaceCodeNodes(*model, entry.key))
                nodes.Set(id, 0);
    AddSurface(1, nodes, name);
}

bool SelectSymSurface::HasSelection() const
{
    for (const Surface& surface : surfaces)
        if (surface.chosen)
            return true;
    return false;
}

void SelectSymSurface::GetSelected(String& name, int& kind, Trivex& normal, List<int>& nodes) const
{
    for (const Surface& surface : surfaces) {
        if (!surface.chosen)
            continue;
        name = surface.name;
        kind = surface.kind;
        normal = surface.faces.Count() > 0
                     ? ZTools::FaceCornerPlaneNormal(faces[surface.faces[0]].corners, table.NodePositions())
                     : Trivex();
        nodes.Clear();
        Dict<int, int> seen;
        for (int f : surface.faces)
            for (int id : faces[f].corners)
                if (!seen.Contains(id)) {
                    seen.Set(id, 0);
                    nodes.Append(id);
                }
        return;
    }
    name = String();
    kind = -1;
}

void SelectSymSurface::BuildDisplay()
{
    BuildFaceTableDisplay(*display, table, SelectionColors::Plain);
}

void SelectSymSurface::UpdateDisplay()
{
    display->DeleteGroup(String("face"));
    display->PushGroup(String("face"));
    for (const Face& face : faces) {
        const float* color = face.surface < 0                ? SelectionColors::Plain
                             : surfaces[face.surface].chosen ? SelectionColors::Selected
                                                             : SelectionColors::Selectable;
        display->PushPolyColor(SelectionColor(color));
        display->AddPolygon(CornerPositions(face.corners, table.NodePositions()));
        display->PopPolyColor();
    }
    display->PopGroup();
    display->Draw();
}

void SelectSymSurface::MouseRelease(int, unsigned, int x, int y)
{
    if (!pick->IsOn())
        return;
    if (!boxMax) {
        boxMax = std::make_unique<Dict<int, Trivex>>();
        boxMin = std::make_unique<Dict<int, Trivex>>();
    }
    // Clamped before the cast, as a release left of or above the canvas would turn -1 into a huge
    // unsigned value.
    const Z3DView::PickRay ray =
        display->PixelToRay(static_cast<unsigned>(std::max(0, x)), static_cast<unsigned>(std::max(0, y)), 1);
    const int hit = ZTools::PickNearestFace(
        faces.Count(), [this](int f) -> const List<int>& { return faces[f].corners; }, table.NodePositions(), ray,
        *boxMax, *boxMin);
    if (hit < 0)
        return;
    // The nearest face counts even when no candidate owns it: a plain face in front hides a
    // candidate behind it, and the click changes nothing.
    const int s = faces[hit].surface;
    if (s >= 0) {
        // Read before the loop clears the flags, so that a click on the chosen surface gives it up
        // instead of choosing it again.
        const bool wasChosen = surfaces[s].chosen;
        for (Surface& surface : surfaces)
            surface.chosen = false;
        surfaces[s].chosen = !wasChosen;
    }
    UpdateDisplay();
}
