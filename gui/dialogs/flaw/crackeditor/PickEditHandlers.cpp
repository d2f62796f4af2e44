/*
 * Carries out the edits that the user makes by picking in the 3-D view. Start resets an
 * operation's selection and hands control to the editor in pick mode; OnPick then turns pick rays
 * into vertex, edge or face ids and redraws a highlight. The surface itself stays unchanged during
 * picking: Apply makes the changes in the model and finishes through the editor's AfterApply. Two
 * operations work in steps, where one pick determines what the next may choose. Edge and face ids
 * can carry a sign for direction, so they are made positive before they serve as table keys.
 */
#include "gui/dialogs/flaw/crackeditor/PickEditHandlers.h"

#include "core/crop/DisplayManager.h"
#include "flaws/EditCrackGeom.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <cmath>
#include <limits>

using ZTools::EditCrackGeom;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::UPair;

namespace {


/// Distance between the closest points of the infinite lines p0-p1 and q0-q1.
double LineLineDistance(const Trivex& p0, const Trivex& p1, const Trivex& q0, const Trivex& q1)
{
    double s = 0.0;
    double t = 0.0;
    ZTools::ClosestLineParameters(p0, p1, q0, q1, s, t);
    // The parameters may lie outside 0 to 1. For a line through (0,0,0) and (1,0,0) and one
    // through (5,-1,2) and (5,1,2), s is 5 and t is 0.5, so the distance is 2 although the first
    // pair of points ends at x = 1.
    return ((p0 + (p1 - p0) * s) - (q0 + (q1 - q0) * t)).Length();
}

/// The edge's vertex other than the given one.
int OtherVertex(const EditCrackGeom& model, int edge, int vertex)
{
    // The sign is dropped because the table is keyed by positive ids. The vertex must be an end of
    // the edge: for any other vertex the result is simply the start vertex.
    const EditCrackGeom::Edge& record = model.edges.Get(std::abs(edge));
    return record.startVertex == vertex ? record.endVertex : record.startVertex;
}

/// Of the two boundary edges at the vertex, the first whose id differs from
/// the given one (signs ignored), made positive; -1 when the vertex does not
/// have two boundary edges.
int OtherBoundaryEdge(const EditCrackGeom& model, int vertex, int notEdge)
{
    const UPair<int> edges = model.BoundaryEdgesAtVertex(vertex);
    if (edges.first == -1 && edges.second == -1)
        return -1;
    // With edges (7, -4) at the vertex and 7 given, the first entry is skipped and the second
    // gives 4. With -4 given, the result is 7.
    if (std::abs(edges.first) != std::abs(notEdge))
        return std::abs(edges.first);
    if (std::abs(edges.second) != std::abs(notEdge))
        return std::abs(edges.second);
    return -1;
}

/// Appends the value, or removes it when the list holds it already.
void Toggle(List<int>& list, int value)
{
    // A value is appended only when the search fails, so it occurs at most once. Apply relies on
    // this to handle each picked id a single time.
    for (int k = 0; k < list.Count(); ++k)
        if (list[k] == value) {
            list.RemoveAt(k);
            return;
        }
    list.Append(value);
}

} // namespace

// ---------------------------------------------------------------- add face

AddFacesHandler::AddFacesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                 Z3DView::DisplayManager* display)
    : CrackEditHandler(parent, editor, model, display, "Add face ", "Pick Points", "Add")
{
}

void AddFacesHandler::Start()
{
    stage = 0;
    vertex = -1;
    for (int i = 0; i < 3; ++i)
        chosen[i] = -1;
    // Stage 0 needs no earlier pick to draw: it marks the boundary vertices, so the user sees what
    // can be picked from the start.
    Draw();
    editor->BeginOperation(this, true);
}

void AddFacesHandler::OnPick(const Trivex& rayStart, const Trivex& rayEnd)
{
    // The stage moves on only when a usable corner is found, so after a miss the next pick is
    // again a search for a vertex.
    if (stage == 0) {
        PickVertex(rayStart, rayEnd);
        return;
    }
    if (stage == 1) {
        const EditCrackGeom& surface = Model();
        const double first = ZTools::DistanceToPickLine(rayStart, rayEnd, surface.vertices.Get(beyond[0]));
        const double second = ZTools::DistanceToPickLine(rayStart, rayEnd, surface.vertices.Get(beyond[1]));
        // The pick always decides, however far the ray passes from both points, as no distance
        // limit applies. Distances 0.2 and 0.5 choose candidate 0; equal distances choose
        // candidate 1.
        Choose(first < second ? 0 : 1);
        return;
    }
    Draw();
}

// Walks from the picked vertex along both boundary directions. On each side the near vertex and
// the one beyond it form a triangle with the picked vertex, which would close the corner at the
// near vertex. One usable triangle is chosen at once; two are left for the next pick to decide.
void AddFacesHandler::PickVertex(const Trivex& rayStart, const Trivex& rayEnd)
{
    const EditCrackGeom& surface = Model();
    const int picked = surface.PickBoundaryVertex(rayStart, rayEnd);
    // Clearing comes before the early returns, so a missed pick keeps nothing of the vertex tried
    // before.
    for (int i = 0; i < 2; ++i)
        boundaryEdge[i] = near[i] = beyond[i] = firstFace[i] = -1;
    if (picked < 0)
        return;
    const UPair<int> edges = surface.BoundaryEdgesAtVertex(picked);
    if (edges.first == -1 && edges.second == -1)
        return;
    boundaryEdge[0] = edges.first;
    boundaryEdge[1] = edges.second;
    bool valid[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const int edge = std::abs(boundaryEdge[i]);
        const int nearVertex = OtherVertex(surface, edge, picked);
        const int next = OtherBoundaryEdge(surface, nearVertex, edge);
        if (next < 0)
            return;   // a corner that is no simple boundary: nothing to close
        near[i] = nearVertex;
        beyond[i] = OtherVertex(surface, next, nearVertex);
        firstFace[i] = surface.EdgeFaces(edge)[0];
        // The signs of the boundary edge and of its first face together fix the winding. Edge 5
        // with face 3 gives the order picked, beyond, near; edge 5 with face -3 gives picked,
        // near, beyond.
        const bool sameSign = (boundaryEdge[i] > 0) == (firstFace[i] > 0);
        int* corners = candidate[i];
        corners[0] = picked;
        corners[1] = sameSign ? beyond[i] : nearVertex;
        corners[2] = sameSign ? nearVertex : beyond[i];
        const Trivex& a = surface.vertices.Get(corners[0]);
        const Trivex normal =
            (surface.vertices.Get(corners[1]) - a).Cross(surface.vertices.Get(corners[2]) - a).Normalized();
        const EditCrackGeom::Face* face = surface.FindFace(std::abs(firstFace[i]));
        // The neighbour's patch may be curved, so its normal is taken near the middle, at about
        // one third in both parameters.
        const Trivex side = face ? face->patch.Normal(0.333333, 0.333333).Normalized() : Trivex();
        // The winding tells a notch from an outward corner. Beside a neighbour with normal
        // (0,0,1), corners (0,0,0), (1,0,0), (0,1,0) give a dot product of 1 and are accepted;
        // with the last two swapped it is -1 and the triangle is rejected. A triangle at a right
        // angle to the neighbour gives 0 and is rejected too.
        valid[i] = side.Dot(normal) > 0.0;
    }
    vertex = picked;
    if (valid[0] && valid[1]) {
        stage = 1;
        Draw();
    } else if (valid[0] || valid[1]) {
        Choose(valid[0] ? 0 : 1);
    } else {
        // The stage is still 0 here, so the user can go on and pick another vertex.
        ShowInfoBox(ParentWindow(), String(UiText("No valid faces")),
                    String(UiText("No valid faces can be formed with this point!")));
    }
}

// Requires that PickVertex has filled the candidate. The corners are copied in their stored order,
// because that order decides which side the new face shows.
void AddFacesHandler::Choose(int which)
{
    for (int k = 0; k < 3; ++k)
        chosen[k] = candidate[which][k];
    stage = 2;
    // From here the operation ends only by Apply or by the editor's Cancel.
    startButton->disable();
    applyButton->enable();
    Draw();
}

void AddFacesHandler::Apply()
{
    // Without a chosen face the model is left alone, but the operation still ends.
    if (stage == 2)
        Model().AddFaceOnEdges(chosen[0], chosen[1], chosen[2]);
    editor->AfterApply();
}

// Shows what the current stage offers or has settled. Each pushed drawing attribute is popped in
// reverse order, so the display's settings are the same afterwards.
void AddFacesHandler::Draw()
{
    const EditCrackGeom& surface = Model();
    BeginHighlight();
    display->PushMarkerType(CrackEditDrawing::kMarkerType);
    if (stage == 0) {
        display->PushMarkerColor(Highlight(3));
        for (const auto entry : surface.BoundaryVertexTable())
            display->AddMarker(surface.vertices.Get(entry.key));
        display->PopMarkerColor();
    } else if (stage == 1) {
        display->PushMarkerColor(Highlight(1));
        display->AddMarker(surface.vertices.Get(vertex));
        display->PopMarkerColor();
        display->PushMarkerColor(Highlight(3));
        for (int m : beyond)
            if (m >= 0)
                display->AddMarker(surface.vertices.Get(m));
        display->PopMarkerColor();
    } else {
        display->PushMarkerColor(Highlight(1));
        display->PushVectorColor(Highlight(1));
        display->PushLineWidth(CrackEditDrawing::kThickWidth);
        for (int k = 0; k < 3; ++k) {
            display->AddMarker(surface.vertices.Get(chosen[k]));
            // The modulo closes the outline: the vectors run from corner 0 to 1, 1 to 2 and 2 back
            // to 0.
            display->AddVector(surface.vertices.Get(chosen[k]), surface.vertices.Get(chosen[(k + 1) % 3]));
        }
        display->PopLineWidth();
        display->PopVectorColor();
        display->PopMarkerColor();
    }
    display->PopMarkerType();
    EndHighlight();
}

// ---------------------------------------------------------------- faces

void FaceSelectHandler::Start()
{
    selected.Clear();
    editor->BeginOperation(this, true);
}

void FaceSelectHandler::OnPick(const Trivex& rayStart, const Trivex& rayEnd)
{
    const int face = Model().PickFace(rayStart, rayEnd);
    // A negative id means the ray met no face; the selection and its highlight stay as they are.
    if (face < 0)
        return;
    Toggle(selected, face);
    if (selected.Count() > 0)
        applyButton->enable();
    Draw();
}

void FaceSelectHandler::Draw()
{
    BeginHighlight();
    display->PushPolyColor(Highlight(1));
    // An id that the model no longer knows is passed over instead of being drawn.
    for (int face : selected)
        if (const EditCrackGeom::Face* found = Model().FindFace(face))
            AddPatchTriangle(found->patch);
    display->PopPolyColor();
    EndHighlight();
}

DelFacesHandler::DelFacesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                 Z3DView::DisplayManager* display)
    : FaceSelectHandler(parent, editor, model, display, "Delete faces ", "Pick Face", "Delete")
{
}

void DelFacesHandler::Apply()
{
    for (int face : selected)
        Model().DeleteFace(face, true);
    editor->AfterApply();
}

SplitFacesHandler::SplitFacesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                     Z3DView::DisplayManager* display)
    : FaceSelectHandler(parent, editor, model, display, "Split faces ", "Pick Face", "Split")
{
}

void SplitFacesHandler::Apply()
{
    // The faces are split one after another in pick order, so a later split works on the surface
    // the earlier ones left.
    for (int face : selected)
        Model().SplitFace(face);
    editor->AfterApply();
}

// ---------------------------------------------------------------- edges

SplitEdgesHandler::SplitEdgesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                     Z3DView::DisplayManager* display)
    : CrackEditHandler(parent, editor, model, display, "Split edges ", "Pick Edge", "Split")
{
}

void SplitEdgesHandler::Start()
{
    selected.Clear();
    editor->BeginOperation(this, true);
}

void SplitEdgesHandler::OnPick(const Trivex& rayStart, const Trivex& rayEnd)
{
    const int edge = Model().PickEdge(rayStart, rayEnd);
    if (edge < 0)
        return;
    Toggle(selected, edge);
    if (selected.Count() > 0)
        applyButton->enable();
    Draw();
}

void SplitEdgesHandler::Apply()
{
    for (int edge : selected)
        Model().SplitEdge(edge);
    editor->AfterApply();
}

void SplitEdgesHandler::Draw()
{
    BeginHighlight();
    display->PushVectorColor(Highlight(1));
    display->PushMarkerColor(Highlight(1));
    display->PushMarkerType(CrackEditDrawing::kMarkerType);
    display->PushLineWidth(CrackEditDrawing::kThickWidth);
    for (int edge : selected) {
        // The curve can be built only for an edge the model still holds, so other ids are skipped.
        if (!Model().edges.Contains(edge))
            continue;
        const ZTools::CubicBezCurve curve = Model().EdgeCurve(edge);
        AddCurve(curve, 1.0 / 3.0, 2.0 / 3.0);
        display->AddMarker(curve.Evaluate(0.0));
        display->AddMarker(curve.Evaluate(1.0));
    }
    display->PopLineWidth();
    display->PopMarkerType();
    display->PopMarkerColor();
    display->PopVectorColor();
    EndHighlight();
}

// ---------------------------------------------------------------- fronts

AddFrontHandler::AddFrontHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                 Z3DView::DisplayManager* display)
    : CrackEditHandler(parent, editor, model, display, "Add front ", "Pick Edge", "Add")
{
}

// Called for both ends of each front at the start, and again for the far end of each edge picked,
// which is how the choice moves along the boundary.
void AddFrontHandler::AddCandidateBeyond(int end, int notEdge, int front)
{
    const EditCrackGeom& surface = Model();
    const int edge = OtherBoundaryEdge(surface, end, notEdge);
    if (edge < 0 || surface.FrontEdgeTable().Contains(edge))
        return;
    // Two front ends may reach the same edge from opposite sides. The first to offer it keeps it,
    // so the edge is listed once and with one front.
    for (const CEdge& existing : candidates)
        if (existing.edge == edge)
            return;
    candidates.Append(CEdge{edge, OtherVertex(surface, edge, end), front});
}

void AddFrontHandler::Start()
{
    candidates.Clear();
    chosen.Clear();
    const EditCrackGeom& surface = Model();
    const ZTools::Dict<int, int> frontEdges = surface.FrontEdgeTable();
    for (const EditCrackGeom::FrontChain& chain : surface.FrontChains()) {
        const List<int>& ids = chain.second;
        if (ids.Count() < 2)
            continue;
        // Each pair holds the end vertex first and its neighbour on the front second; negative
        // indices count from the back. The chain 4, 9, 6, 2 gives (4, 9) and (2, 6), so the search
        // goes on beyond vertices 4 and 2. A chain of two vertices gives its single edge twice,
        // once for each end.
        const int ends[2][2] = {{ids[0], ids[1]}, {ids[-1], ids[-2]}};
        for (const auto& end : ends) {
            // Edges are filed under their sorted vertex pair, so the lookup works whichever way
            // the chain runs.
            const int* edge = surface.edgeIds.Find(ZTools::SortedPair(end[0], end[1]));
            if (!edge || !surface.edges.Contains(*edge))
                continue;
            const int* front = frontEdges.Find(*edge);
            if (front)
                AddCandidateBeyond(end[0], *edge, *front);
        }
    }
    Draw();
    editor->BeginOperation(this, true);
}

void AddFrontHandler::OnPick(const Trivex& rayStart, const Trivex& rayEnd)
{
    if (candidates.Count() == 0)
        return;
    const EditCrackGeom& surface = Model();
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int k = 0; k < candidates.Count(); ++k) {
        const EditCrackGeom::Edge& edge = surface.edges.Get(candidates[k].edge);
        // The edge is measured as the straight line through its two vertices, not along its curve.
        // The nearest candidate wins without a distance limit, and on a tie the earlier one stays.
        const double distance = LineLineDistance(surface.vertices.Get(edge.startVertex),
                                                 surface.vertices.Get(edge.endVertex), rayStart, rayEnd);
        if (best < 0 || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    // This is a copy because the entry is removed from the list before its values are used again.
    const CEdge winner = candidates[best];
    chosen.Append(UPair<int>{winner.edge, winner.front});
    candidates.RemoveAt(best);
    // If front 1 ends at vertex 4 and the picked edge 12 runs from 4 to 7, the pair (12, 1) is
    // chosen and the other boundary edge at 7 becomes the next candidate for front 1.
    AddCandidateBeyond(winner.farVertex, winner.edge, winner.front);
    applyButton->enable();
    Draw();
}

void AddFrontHandler::Apply()
{
    for (const UPair<int>& pair : chosen)
        Model().SetEdgeFront(pair.first, pair.second);
    editor->AfterApply();
}

void AddFrontHandler::Draw()
{
    BeginHighlight();
    display->PushLineWidth(CrackEditDrawing::kThickWidth);
    display->PushVectorColor(Highlight(3));
    for (const CEdge& candidate : candidates)
        AddCurve(Model().EdgeCurve(candidate.edge), 1.0 / 3.0, 2.0 / 3.0);
    display->PopVectorColor();
    display->PushVectorColor(Highlight(1));
    for (const UPair<int>& pair : chosen)
        AddCurve(Model().EdgeCurve(pair.first), 1.0 / 3.0, 2.0 / 3.0);
    display->PopVectorColor();
    display->PopLineWidth();
    EndHighlight();
}

// ---------------------------------------------------------------- pull

PullVtxHandler::PullVtxHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                               Z3DView::DisplayManager* display)
    : CrackEditHandler(parent, editor, model, display, "Pull boundary ", "Pick Point", "Pull")
{
}

void PullVtxHandler::Start()
{
    selected = -1;
    editor->BeginOperation(this, true);
}

void PullVtxHandler::OnPick(const Trivex& rayStart, const Trivex& rayEnd)
{
    const EditCrackGeom& surface = Model();
    const int vertex = surface.PickBoundaryVertex(rayStart, rayEnd);
    const ZTools::Dict<int, bool> boundary = surface.BoundaryVertexTable();
    const bool* onFront = boundary.Find(vertex);
    // The table's value tells whether the vertex lies on a crack front. Vertices on a front, and
    // picks that hit no boundary vertex, are ignored and leave the selection unchanged.
    if (!onFront || *onFront)
        return;
    // Picking the selected vertex again clears the selection; picking another one replaces it,
    // since only one vertex is pulled at a time.
    if (vertex == selected) {
        selected = -1;
        applyButton->disable();
    } else {
        selected = vertex;
        applyButton->enable();
    }
    Draw();
}

void PullVtxHandler::Apply()
{
    // The target was computed by the last Draw, so Draw must run after every change of the
    // selection, as OnPick makes sure.
    if (selected >= 0)
        Model().PullVertex(selected, target);
    editor->AfterApply();
}

void PullVtxHandler::Draw()
{
    BeginHighlight();
    if (selected >= 0) {
        const EditCrackGeom& surface = Model();
        const Trivex at = surface.vertices.Get(selected);
        List<Trivex> points;
        const Trivex direction = surface.PullDirection(selected, points);
        // The direction points into the surface, so subtracting it moves the vertex outward by
        // half the direction's length. A vertex at (1,0,0) with direction (-2,0,0) gets the target
        // (2,0,0).
        target = at - direction * 0.5;
        display->PushMarkerType(CrackEditDrawing::kMarkerType);
        display->PushLineWidth(CrackEditDrawing::kThickWidth);
        display->PushMarkerColor(Highlight(1));
        display->PushVectorColor(Highlight(1));
        display->AddMarker(at);
        for (const Trivex& point : points)
            display->AddVector(at, point);
        display->PopVectorColor();
        display->PopMarkerColor();
        display->PushMarkerColor(Highlight(2));
        display->PushVectorColor(Highlight(2));
        display->AddMarker(target);
        // Previews the edges as they would run after the pull, from the target to the unmoved
        // neighbours of the vertex.
        for (int edge : surface.VertexEdges(selected))
            display->AddVector(target, surface.vertices.Get(OtherVertex(surface, edge, selected)));
        display->PopVectorColor();
        display->PopMarkerColor();
        display->PopLineWidth();
        display->PopMarkerType();
    }
    EndHighlight();
}
