/*
 * Draws a finite-element model while it is being cropped and finds the element hit by a pick
 * segment. Rebuild turns the retained solid elements into exterior faces and lists the corner
 * nodes of the elements that own them; it has to run after each change of what is retained, as
 * SetModel, Crop, Undo and Redo do. Preview colours those faces by what a cropper would keep,
 * without cropping anything, and PickElement searches the same faces. The drawing is split into
 * named display groups, so one part can be deleted and redrawn while the shell group stays.
 */
#include "gui/dialogs/modelfiles/CropModelDisp.h"

#include "femodel/FemModel.h"
#include "geometry/PlanarGeometry.h"
#include "gui/view/DisplayObject.h"

#include <cmath>

using ZTools::Dict;
using ZTools::ExteriorFaces;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

const char* const kBoundaryGroup = "bdry";
const char* const kReferenceGroup = "ref";
const char* const kPointGroup = "point";
const char* const kShellGroup = "shell";

/// Corner nodes a crop decision looks at, by element type code.
int CornerCount(int type)
{
    // Type codes come in pairs that share a shape, so integer halving merges them: code 7 gives 3
    // and thus 8 corners. Codes 0 and 1, the tetrahedra, take the default.
    switch (type / 2) {
    case 1: return 5;
    case 2: return 6;
    case 3: return 8;
    default: return 4;
    }
}

/// Enters the faces of a retained solid element; other elements add nothing.
void AddSolid(ExteriorFaces& faces, int id, const FemModel::Elem& elem)
{
    // Codes above ElemBrick20 must stop here, since the switch below would enter them as bricks.
    // An element with fewer nodes than its shape has corners is skipped too.
    if (elem.type > FemModel::ElemBrick20 || elem.nodes.Count() < CornerCount(elem.type))
        return;
    switch (elem.type / 2) {
    case 0: faces.AddTet(id, elem.nodes); break;
    case 1: faces.AddPyramid(id, elem.nodes); break;
    case 2: faces.AddWedge(id, elem.nodes); break;
    default: faces.AddBrick(id, elem.nodes); break;
    }
}

// The sign of corners tells how to draw: positive is a closed polygon with that many corners,
// negative a line whose node count is the absolute value. Unfilled name slots are null and get
// skipped. The four-corner row fills all 21 slots, so one more name there needs a larger array.
struct ReferenceType {
    int corners;
    const char* names[21];
};

const ReferenceType kReferenceTypes[] = {
    {3, {"CPE3", "CPE3H", "CPE6", "CPE6H", "CPE6M", "CPE6MH", "CPS3", "S3", "S3R", "CPS6", "CPS6M", "STRI65", "R3D3",
         "ANS_181_3", "ANS_281_6"}},
    {4, {"S4", "S4R", "CPE4", "CPE4H", "CPE4I", "CPE4IH", "CPE4R", "CPE4RH", "CPE8", "CPE8H", "CPE8R", "CPE8RH", "CPS4",
         "CPS4I", "CPS4R", "CPS8", "CPS8R", "S8R", "R3D4", "ANS_181_4", "ANS_281_8"}},
    {-2, {"B21", "R2D2", "RB2D2", "RB3D2", "ANS_188_2"}},
    {-3, {"B22", "ANS_189_3"}},
};

// An element without an entry counts as dropped, whereas NodeClass takes an unknown node as kept.
bool IsKept(const Dict<int, bool>& kept, int elemId)
{
    const bool* found = kept.Find(elemId);
    return found && *found;
}

} // namespace

CropModelDisp::CropModelDisp(const FemModel* femModel)
    : CropModel(femModel), display(std::make_unique<DisplayObject>())
{
    for (const ReferenceType& type : kReferenceTypes)
        for (const char* name : type.names)
            if (name)
                elementTypeCorners.Set(String(name), type.corners);
    if (femModel)
        Rebuild();
}

CropModelDisp::~CropModelDisp() = default;

void CropModelDisp::SetModel(const FemModel* femModel)
{
    CropModel::SetModel(femModel);
    if (!femModel)
        return;
    // Rebuild leaves initialFaces alone when it is set, so it has to be emptied here for the new
    // model to get its own outline.
    initialFaces.reset();
    faceBoxMin.reset();
    faceBoxMax.reset();
    Rebuild();
    BuildShellGroup();
}

void CropModelDisp::Crop(const ZCore::Cropper& cropper)
{
    // The boxes belong to the faces of the current exterior, which Rebuild replaces; PickElement
    // makes new ones when it finds them gone.
    faceBoxMin.reset();
    faceBoxMax.reset();
    CropModel::Crop(cropper);
    Rebuild();
}

bool CropModelDisp::Undo()
{
    const bool done = CropModel::Undo();
    // Runs whatever Undo returned, so the drawing also goes back from a preview to the plain
    // boundary.
    faceBoxMin.reset();
    faceBoxMax.reset();
    Rebuild();
    return done;
}

bool CropModelDisp::Redo()
{
    const bool done = CropModel::Redo();
    faceBoxMin.reset();
    faceBoxMax.reset();
    Rebuild();
    return done;
}

Trivex CropModelDisp::Position(int node) const
{
    const Trivex* position = nodePositions.Find(node);
    return position ? *position : Trivex();
}

void CropModelDisp::AddFace(const ExteriorFaces::FaceRecord& face, bool edges)
{
    const int count = face.Count();
    List<Trivex> corners;
    for (int k = 0; k < count; ++k)
        corners.Append(Position(face.nodes[k]));
    if (edges)
        for (int k = 0; k < count; ++k)
            display->AddVector(corners[k], corners[(k + 1) % count]);
    display->AddPolygon(corners);
}

// Leaves the shell group alone: only BuildShellGroup draws it, and a crop does not call that.
void CropModelDisp::DeleteCropGroups()
{
    display->DeleteGroup(kBoundaryGroup);
    display->DeleteGroup(kReferenceGroup);
    display->DeleteGroup(ZCore::kCutGroup);
    display->DeleteGroup(kPointGroup);
}

void CropModelDisp::Rebuild()
{
    if (!model)
        return;
    auto faces = std::make_unique<ExteriorFaces>();
    for (const auto& entry : model->elems)
        if (IsRetained(entry.key))
            AddSolid(*faces, entry.key, entry.value);
    exteriorFaces = std::move(faces);

    boundaryElements.Clear();
    for (const auto& entry : exteriorFaces->faceElements) {
        const int elemId = entry.value;
        if (boundaryElements.Contains(elemId))
            continue;
        const FemModel::Elem& elem = model->elems.Get(elemId);
        List<int> corners;
        // Only corners are listed, so further nodes have no say in Preview: a 20-node brick is
        // judged by its first 8.
        for (int k = 0; k < CornerCount(elem.type) && k < elem.nodes.Count(); ++k)
            corners.Append(elem.nodes[k]);
        boundaryElements.Set(elemId, corners);
    }

    DeleteCropGroups();
    display->PushGroup(kBoundaryGroup);
    for (const auto& entry : exteriorFaces->faceNodes)
        AddFace(entry.value, true);
    display->PopGroup();

    // Copied on the first build only, so DrawOutline can go on showing this exterior after later
    // crops.
    if (!initialFaces)
        initialFaces = std::make_unique<ExteriorFaces>(*exteriorFaces);
}

void CropModelDisp::DrawReferenceMarker()
{
    if (!showReferencePoint)
        return;
    display->PushGroup(kReferenceGroup);
    display->PushMarkerColor(kReferenceColor);
    display->PushMarkerType(3);
    display->AddMarker(referencePoint);
    display->PopGroup();
    display->PopMarkerColor();
    display->PopMarkerType();
}

void CropModelDisp::DrawOutline()
{
    if (!initialFaces)
        return;
    display->PushGroup(kBoundaryGroup);
    if (!initialFaces->edgesBuilt)
        initialFaces->BuildFeatureEdges([this](int node) { return Position(node); });
    for (const auto& entry : initialFaces->edges) {
        // Looked up directly because Position would return a default point for a missing node and
        // give a stray line; such an edge is left out.
        const Trivex* a = nodePositions.Find(entry.key.p);
        const Trivex* b = nodePositions.Find(entry.key.q);
        if (a && b)
            display->AddVector(*a, *b);
    }
    display->PopGroup();
}

int CropModelDisp::NodeClass(int node) const
{
    const int* found = nodeClasses.Find(node);
    return found ? *found : ZCore::Cropper::KeptSide;
}

void CropModelDisp::Preview(const ZCore::CropperDisp& cropper)
{
    if (!exteriorFaces)
        return;
    const bool usesSet = cropper.UsesElementSet();
    // Each node is classed once, however many elements share it. A cropper that works by element
    // set never reads the classes, so they stay as they were.
    if (!usesSet) {
        nodeClasses.Clear();
        for (const auto& entry : nodePositions)
            nodeClasses.Set(entry.key, cropper.Classify(entry.value, tolerance));
    }
    previewCount = 0;
    previewKept.Clear();
    const Dict<int, int>* set = cropper.ElementSet();
    for (const auto& entry : boundaryElements) {
        bool kept = false;
        // The flag picks the side: true keeps the listed elements, false keeps the others. A null
        // set lists nothing, so with false every boundary element is kept.
        if (usesSet) {
            const bool inSet = set && set->Contains(entry.key);
            kept = cropper.ElementSetFlag() ? inSet : !inSet;
        } else if (cropper.RequireAllNodes()) {
            // One dropped corner is enough to drop the element here, while in the other branch one
            // corner that is not dropped is enough to keep it. A brick with 7 of its 8 corners on
            // the kept side is dropped here and kept there.
            kept = true;
            for (int node : entry.value)
                kept = kept && NodeClass(node) != ZCore::Cropper::DroppedSide;
        } else {
            for (int node : entry.value)
                kept = kept || NodeClass(node) != ZCore::Cropper::DroppedSide;
        }
        previewKept.Set(entry.key, kept);
        if (kept)
            ++previewCount;
    }

    const bool groupOrFile =
        cropper.kind == ZCore::CropperDisp::ByElemGroup || cropper.kind == ZCore::CropperDisp::FromFile;
    // The drawing further down is reached only when a group or file cropper works by element set
    // and no boundary element is kept.
    if (!groupOrFile || previewCount > 0 || !usesSet) {
        DeleteCropGroups();
        DrawReferenceMarker();
        display->PushGroup(kBoundaryGroup);
        for (const auto& entry : exteriorFaces->faceNodes) {
            const int elemId = exteriorFaces->faceElements.Get(entry.key);
            if (showElementEdges) {
                const int count = entry.value.Count();
                for (int k = 0; k < count; ++k)
                    display->AddVector(Position(entry.value.nodes[k]), Position(entry.value.nodes[(k + 1) % count]));
            }
            display->PushPolyColor(IsKept(previewKept, elemId) ? kKeptColor : kDroppedColor);
            AddFace(entry.value, false);
            display->PopPolyColor();
        }
        display->PopGroup();
        if (showOutline)
            DrawOutline();
        cropper.Draw(*display, centre, halfSize, minCorner, maxCorner);
        return;
    }

    // The set's elements have no face on the present exterior (all of them
    // inside the part): show the set's own exterior instead. Only retained
    // elements count: a set that names dropped ones (or another model's ids)
    // would otherwise offer a crop that drops everything.
    for (const auto& entry : boundaryElements)
        previewKept.Set(entry.key, true);
    DeleteCropGroups();
    DrawReferenceMarker();
    DrawOutline();
    ExteriorFaces own;
    // Counted anew: the number now covers the set's retained elements, interior ones included, and
    // no longer matches the entries in previewKept.
    previewCount = 0;
    if (set)
        for (const auto& entry : *set) {
            const FemModel::Elem* elem = model->elems.Find(entry.key);
            if (!elem || !IsRetained(entry.key))
                continue;
            ++previewCount;
            AddSolid(own, entry.key, *elem);
        }
    display->PushGroup(kBoundaryGroup);
    display->PushPolyColor(kKeptColor);
    for (const auto& entry : own.faceNodes)
        AddFace(entry.value, true);
    display->PopPolyColor();
    display->PopGroup();
}

void CropModelDisp::BuildShellGroup()
{
    // Cleared first and set again only when an element gets drawn, so it tells whether the model
    // gave the shell group any content.
    hasReferenceElements = false;
    if (!model)
        return;
    display->DeleteGroup(kShellGroup);
    display->PushGroup(kShellGroup);
    display->PushVectorColor(shellLineColor);
    display->PushPolyColor(shellPolygonColor);
    for (const auto& entry : model->nativeElems) {
        const FemModel::Elem& elem = entry.value;
        if (!elem.attrs || !elem.attrs->Has("native_element_etype"))
            continue;
        const int* corners = elementTypeCorners.Find(elem.attrs->GetString("native_element_etype"));
        if (!corners)
            continue;
        const int count = std::abs(*corners);
        if (elem.nodes.Count() < count)
            continue;
        List<Trivex> points;
        for (int k = 0; k < count; ++k)
            points.Append(Position(elem.nodes[k]));
        hasReferenceElements = true;
        // An entry of -3 means three nodes: the line runs from points[0] to points[2] and passes
        // over the one between them in the list.
        if (*corners < 1) {
            display->AddVector(points[0], points[count - 1]);
            continue;
        }
        for (int k = 0; k < count; ++k)
            display->AddVector(points[k], points[(k + 1) % count]);
        display->AddPolygon(points);
    }
    display->PopVectorColor();
    display->PopPolyColor();
    display->PopGroup();
}

void CropModelDisp::ShowShell()
{
    display->SetGroupVisible(kShellGroup, true);
    display->Draw();
}

void CropModelDisp::HideShell()
{
    display->SetGroupVisible(kShellGroup, false);
    display->Draw();
}

void CropModelDisp::SetReferencePoint(const Trivex& point)
{
    showReferencePoint = true;
    referencePoint = point;
    display->DeleteGroup(kReferenceGroup);
    display->PushGroup(kReferenceGroup);
    display->PushMarkerColor(kReferenceColor);
    display->AddFixed(point, 0.02);
    display->PopMarkerColor();
    display->PopGroup();
}

// Unlike Position, this reports a missing node with false and leaves the argument untouched.
bool CropModelDisp::GetNodeCoord(int nodeId, Trivex& position) const
{
    if (!model)
        return false;
    const Trivex* found = nodePositions.Find(nodeId);
    if (!found)
        return false;
    position = *found;
    return true;
}

// Returns the element whose face the segment meets nearest to its start, or -1 for no hit.
// Bounding boxes weed out distant faces, then a plane intersection and a point-in-polygon test
// decide. The widths only enlarge the search box; the hit itself is computed on the line from
// start to end.
int CropModelDisp::PickElement(const Trivex& start, const Trivex& end, double startWidth, double endWidth)
{
    if (!exteriorFaces)
        return -1;
    Trivex low, high;
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(start[axis] - startWidth, end[axis] - endWidth);
        high[axis] = std::max(start[axis] + startWidth, end[axis] + endWidth);
    }
    const Trivex direction = end - start;
    // Built on the first pick after the exterior changed and reused by later picks.
    if (!faceBoxMin) {
        faceBoxMin = std::make_unique<Dict<int, Trivex>>();
        faceBoxMax = std::make_unique<Dict<int, Trivex>>();
        for (const auto& entry : exteriorFaces->faceNodes) {
            Trivex min = Position(entry.value.nodes[0]), max = min;
            for (int k = 1; k < entry.value.Count(); ++k) {
                const Trivex p = Position(entry.value.nodes[k]);
                for (int axis = 0; axis < 3; ++axis) {
                    min[axis] = std::min(min[axis], p[axis]);
                    max[axis] = std::max(max[axis], p[axis]);
                }
            }
            faceBoxMin->Set(entry.key, min);
            faceBoxMax->Set(entry.key, max);
        }
    }
    // Accepted hits have tau from 0 to 1, so the starting value 2 loses to the first one found.
    double best = 2.0;
    int bestElement = -1;
    for (const auto& entry : exteriorFaces->faceNodes) {
        const Trivex& min = faceBoxMin->Get(entry.key);
        const Trivex& max = faceBoxMax->Get(entry.key);
        bool overlaps = true;
        for (int axis = 0; axis < 3; ++axis)
            overlaps = overlaps && min[axis] <= high[axis] && max[axis] >= low[axis];
        if (!overlaps)
            continue;
        const int count = entry.value.Count();
        Trivex corners[4];
        for (int k = 0; k < count; ++k)
            corners[k] = Position(entry.value.nodes[k]);
        const Trivex normal = (corners[2] - corners[1]).Cross(corners[0] - corners[1]).Normalized();
        const double along = normal.Dot(direction);
        // Zero means that the segment runs parallel to the face's plane, and it would be the
        // divisor below.
        if (along == 0.0)
            continue;
        // Solves for the point of the segment that lies in the face's plane. For the plane z = 0
        // and a segment from z = 10 to z = -10, normal (0, 0, 1) gives along = -20 and tau = (0 -
        // 10) / -20 = 0.5, the midpoint.
        const double tau = (normal.Dot(corners[0]) - normal.Dot(start)) / along;
        if (tau < 0.0 || tau > 1.0 || tau >= best)
            continue;
        const Trivex hit = start + tau * direction;
        // The polygon test runs in the two coordinates left when the axis of
        // the normal's largest component is dropped.
        const double ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
        // Dropping the largest component keeps the projected polygon from collapsing to a line.
        // Normal (0, 0, 1) drops axis 2 and leaves u = 0 and v = 1; a tie between x and z drops z.
        const int dropped = (ax >= ay && ax > az) ? 0 : (ay > ax && ay > az) ? 1 : 2;
        const int u = dropped == 0 ? 1 : 0;
        const int v = dropped == 2 ? 1 : 2;
        Vec2D polygon[4];
        for (int k = 0; k < count; ++k)
            polygon[k] = Vec2D(corners[k][u], corners[k][v]);
        if (!ZTools::PlanarGeometry::PointInPolygon(Vec2D(hit[u], hit[v]), count, polygon, 0.0))
            continue;
        best = tau;
        bestElement = exteriorFaces->faceElements.Get(entry.key);
    }
    return bestElement;
}
