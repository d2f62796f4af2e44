#include "gui/dialogs/modelfiles/CropPanel.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "core/crop/PlaneCroppers.h"
#include "core/crop/ShapeCroppers.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/modelfiles/CropModelDisp.h"
#include "gui/dialogs/modelfiles/CropParts.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

#include <algorithm>
#include <cstring>
#include <fstream>

using namespace FX;
using ZTools::Dict;
using ZTools::List;
using ZTools::ObsList;
using ZTools::String;
using ZTools::Trivex;

FXDEFMAP(CropPanel) CropPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, CropPanel::ID_PLANE_PICK, CropPanel::ID_ELEM_UNSELECT, CropPanel::onCmdPick),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_MATERIAL_SELECT, CropPanel::onCmdMaterialSelect),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_GROUP_SELECT, CropPanel::onCmdGroupSelect),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_BROWSE, CropPanel::onCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_CROP, CropPanel::onCmdCrop),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_UNDO, CropPanel::onCmdUndo),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_REDO, CropPanel::onCmdRedo),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_REFERENCE_POINT, CropPanel::onCmdReferencePoint),
};

FXIMPLEMENT(CropPanel, Z3DGlDialogPanel, CropPanelMap, ARRAYNUMBER(CropPanelMap))

namespace {

/// A 16 by 16 picture of the kept side: a filled block on one side of a cut line.
std::unique_ptr<FXIcon> KeepSideIcon(FXApp* app, bool left)
{
    auto icon = std::make_unique<FXIcon>(app, nullptr, 0, IMAGE_OWNED | IMAGE_KEEP, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool cut = x == 7 || x == 8;
            const bool block = y >= 3 && y <= 12 && (left ? x >= 1 && x <= 6 : x >= 9 && x <= 14);
            icon->setPixel(x, y, cut ? FXRGB(0, 0, 0) : block ? FXRGB(0, 0, 200) : FXRGB(255, 255, 255));
        }
    return icon;
}

FXButton* PickButton(FXComposite* parent, FXObject* target, FXSelector id, const char* label = "Select")
{
    return new FXButton(parent, UiText(label), nullptr, target, id, BUTTON_NORMAL);
}

FXHorizontalFrame* Row(FXComposite* parent, int indent = 0)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, indent, 0, 0, 0, 4, 0);
}

/// The unit normal as the normal-plane cropper makes it (zero stays zero).
Trivex UnitOrZero(const Trivex& normal)
{
    const double length = normal.Length();
    return length != 0.0 ? normal * (1.0 / length) : Trivex();
}

} // namespace

CropPanel::CropPanel(FXComposite* parent, const Z3DView::ViewState& viewState, Z3DDialogBox* owner,
                     CropModelDisp* crop)
    : Z3DGlDialogPanel(parent, owner, &crop->Display(), viewState), dialogOwner(owner), cropModel(crop)
{
    if (cropModel->Model()) {
        // A panel over a model already read starts from a usable plane; the
        // import wizard builds it before any model, where the normal stays zero.
        normalX.value = 1.0;
        boxDefined = false;
        previewPending = false;
    }
    keepLeftIcon = KeepSideIcon(getApp(), true);
    keepRightIcon = KeepSideIcon(getApp(), false);
    pickCursor = MakePickCursor(getApp());
    BuildWidgets();

    keepSide.AddObserver(this, 1);
    retainRule.AddObserver(this, 2);
    method.AddObserver(this, 0);
    planeAxis.AddObserver(this, 7);
    normalX.AddObserver(this, 3);
    normalY.AddObserver(this, 4);
    normalZ.AddObserver(this, 5);
    normalOffset.AddObserver(this, 6);
    planeOffset.AddObserver(this, 8);
    showElems.AddObserver(this, 0);
    showOutline.AddObserver(this, 1);
    showReferenceElems.AddObserver(this, 2);
    suppressUpdate = false;
}

CropPanel::~CropPanel()
{
    if (picking)
        ViewPanel()->PopMouseHandler();
    materialChecks.RemoveObserver(this);
    groupChecks.RemoveObserver(this);
    // The bound widgets and enable groups observe the panel's own values,
    // which go with it: they go first.
    enableGroups.Clear();
    DeleteChildren(this);
}

void CropPanel::create()
{
    Z3DGlDialogPanel::create();
    pickCursor->create();
}

Z3DViewOptPanel* CropPanel::ViewPanel() const
{
    return dynamic_cast<Z3DViewOptPanel*>(viewPanel);
}

void CropPanel::BuildWidgets()
{
    auto* controls = new FXVerticalFrame(this, LAYOUT_FILL_Y | LAYOUT_LEFT, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* box = new FXGroupBox(controls, UiText("Cropping Options"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* options = new FXVerticalFrame(box, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2);

    FXHorizontalFrame* row = Row(options);
    new Z3DRadioButtonObs(&keepSide, 0, row, "");
    new FXLabel(row, "", keepLeftIcon.get());
    new Z3DRadioButtonObs(&keepSide, 1, row, "");
    new FXLabel(row, "", keepRightIcon.get());

    row = Row(options);
    new FXLabel(row, UiText("Retain if:"));
    new Z3DRadioButtonObs(&retainRule, 0, row, UiText("One Node In"));
    new Z3DRadioButtonObs(&retainRule, 1, row, UiText("All Nodes In"));

    new Z3DRadioButtonObs(&method, METHOD_PRINCIPAL_PLANE, options, UiText("Relative to a principal plane"));
    Z3DEnableGroupBase* principal = AddEnableGroup(&method, METHOD_PRINCIPAL_PLANE);
    row = Row(options, 20);
    principal->AddWidget(new Z3DRadioButtonObs(&planeAxis, 2, row, "XY"));
    principal->AddWidget(new Z3DRadioButtonObs(&planeAxis, 0, row, "YZ"));
    principal->AddWidget(new Z3DRadioButtonObs(&planeAxis, 1, row, "ZX"));
    new FXLabel(row, UiText("Offset"));
    new Z3DFloatFieldObs(&planeOffset, row, 8);
    planePickButton = PickButton(row, this, ID_PLANE_PICK);
    principal->AddWidget(planePickButton);

    new Z3DRadioButtonObs(&method, METHOD_NORMAL_PLANE, options, UiText("Plane normal and offset"));
    auto* grid = new FXMatrix(options, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 20, 0, 0, 0, 4, 2);
    new FXLabel(grid, "");
    for (const char* heading : {"X", "Y", "Z"})
        new FXLabel(grid, UiText(heading));
    new FXLabel(grid, UiText("Normal:"));
    for (ZTools::ObsValue<double>* value : {&normalX, &normalY, &normalZ})
        new Z3DFloatFieldObs(value, grid, 8);
    new FXLabel(grid, UiText("Offset:"));
    new Z3DFloatFieldObs(&normalOffset, grid, 8);
    normalPickButton = PickButton(grid, this, ID_NORMAL_PICK);
    AddEnableGroup(&method, METHOD_NORMAL_PLANE)->AddWidget(normalPickButton);

    new Z3DRadioButtonObs(&method, METHOD_THREE_POINTS, options, UiText("Plane from three points"));
    Z3DEnableGroupBase* threePoints = AddEnableGroup(&method, METHOD_THREE_POINTS);
    const char* pointLabels[3] = {UiText("Point 1:"), " 2:", " 3:"};
    ZTools::ObsValue<bool>* pointSets[3] = {&point1Set, &point2Set, &point3Set};
    const FXColor pointColors[3] = {FXRGB(255, 127, 0), FXRGB(0, 127, 255), FXRGB(127, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        row = Row(options, 20);
        new FXLabel(row, pointLabels[i], nullptr, FXuint(LABEL_NORMAL) | LAYOUT_FIX_WIDTH, 0, 0, 50, 0);
        pointPickButtons[i] = PickButton(row, this, FXSelector(ID_POINT1_PICK + i));
        threePoints->AddWidget(pointPickButtons[i]);
        threePoints->AddWidget(new Z3DFrameColorObs(pointSets[i], row, pointColors[i], LAYOUT_CENTER_Y));
    }

    new Z3DRadioButtonObs(&method, METHOD_RUBBER_BAND, options, UiText("Rubberband Box"));
    Z3DEnableGroupBase* rubber = AddEnableGroup(&method, METHOD_RUBBER_BAND);
    row = Row(options, 20);
    rubber->AddWidget(new Z3DRadioButtonObs(&boxShape, 0, row, UiText("Rectangular")));
    rubber->AddWidget(new Z3DRadioButtonObs(&boxShape, 1, row, UiText("Circular")));
    defineButton = PickButton(row, this, ID_DEFINE, "Define");
    rubber->AddWidget(defineButton);

    grid = new FXMatrix(options, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2);
    new Z3DRadioButtonObs(&method, METHOD_ELEMENTS, grid, UiText("Element-by-element"));
    elemSelectButton = PickButton(grid, this, ID_ELEM_SELECT);
    elemUnselectButton = PickButton(grid, this, ID_ELEM_UNSELECT, "Unselect");
    Z3DEnableGroupBase* elements = AddEnableGroup(&method, METHOD_ELEMENTS);
    elements->AddWidget(elemSelectButton);
    elements->AddWidget(elemUnselectButton);
    auto* materialRadio = new Z3DRadioButtonObs(&method, METHOD_MATERIAL, grid, UiText("By Material"));
    AddEnableGroup(&hasSeveralMaterials)->AddWidget(materialRadio);
    materialSelectButton = PickButton(grid, this, ID_MATERIAL_SELECT);
    AddEnableGroup(&method, METHOD_MATERIAL)->AddWidget(materialSelectButton);
    new FXFrame(grid, 0);
    auto* groupRadio = new Z3DRadioButtonObs(&method, METHOD_GROUP, grid, UiText("By Element Group"));
    AddEnableGroup(&hasGroups)->AddWidget(groupRadio);
    groupSelectButton = PickButton(grid, this, ID_GROUP_SELECT);
    AddEnableGroup(&method, METHOD_GROUP)->AddWidget(groupSelectButton);
    new FXFrame(grid, 0);
    new Z3DRadioButtonObs(&method, METHOD_FILE, grid, UiText("Retained From File"));
    browseButton = PickButton(grid, this, ID_BROWSE, "Browse");
    AddEnableGroup(&method, METHOD_FILE)->AddWidget(browseButton);
    new FXFrame(grid, 0);

    row = Row(controls);
    cropButton = new FXButton(row, UiText("Crop"), nullptr, this, ID_CROP, BUTTON_NORMAL);
    undoButton = new FXButton(row, UiText("Undo"), nullptr, this, ID_UNDO, BUTTON_NORMAL);
    redoButton = new FXButton(row, UiText("Redo"), nullptr, this, ID_REDO, BUTTON_NORMAL);
    new FXButton(row, UiText("Reference Point"), nullptr, this, ID_REFERENCE_POINT, BUTTON_NORMAL);
    row = Row(controls);
    new Z3DCheckButtonObs(&showElems, row, UiText("Show elems"));
    new Z3DCheckButtonObs(&showOutline, row, UiText("Show outline"));
    referenceElemsButton =
        new Z3DCheckButtonObs(&showReferenceElems, controls, UiText("Show beam and shell elements for reference"));

    for (auto& group : enableGroups)
        group->SetEnabled(group->AllTrue());
}

void CropPanel::ResetPanel(bool hasReferenceElems)
{
    groupChecks.RemoveObserver(this);
    materialChecks.RemoveObserver(this);
    groupNames.Clear();
    groupChecks.Clear();
    groupChecks.observers.Clear();
    materialIds.Clear();
    materialChecks.Clear();
    materialChecks.observers.Clear();
    fileElems.Clear();
    listsBuilt = false;
    if (!ready) {
        ready = true;
        UpdateDisplay();
    }
    viewPanel->ResetView(true);
    method.Set(METHOD_PRINCIPAL_PLANE);
    const bool held = suppressUpdate;
    suppressUpdate = true;
    if (hasReferenceElems)
        referenceElemsButton->enable();
    else
        referenceElemsButton->disable();
    showReferenceElems.Set(hasReferenceElems);
    suppressUpdate = held;
}

void CropPanel::GetSelections(bool& hasMaterials, List<int>& materials, bool& groupsOffered,
                              List<String>& groups) const
{
    materials.Clear();
    groups.Clear();
    if (hasSeveralMaterials.value) {
        hasMaterials = true;
        for (int i = 0; i < materialIds.Count() && i < materialChecks.Count(); ++i)
            if (materialChecks[i])
                materials.Append(materialIds[i]);
    }
    if (hasGroups.value) {
        groupsOffered = true;
        for (int i = 0; i < groupNames.Count() && i < groupChecks.Count(); ++i)
            if (groupChecks[i])
                groups.Append(groupNames[i]);
    }
}

bool CropPanel::CanAccept()
{
    const int m = method.value;
    const bool shapeOrSet = (m == METHOD_RUBBER_BAND && boxDefined) || m == METHOD_MATERIAL || m == METHOD_GROUP ||
                            m == METHOD_FILE;
    if (!shapeOrSet || !previewPending)
        return true;
    return Z3DMessages::Question(this, MBOX_YES_NO, UiText("Select Box Active"), "%s",
                                  UiText("Selection box is defined but not finished/cropped. Continue ACCEPT?")) ==
           MBOX_CLICKED_YES;
}

void CropPanel::UpdateDisplay()
{
    if (suppressUpdate || !ready || !cropModel->Model())
        return;
    const ZTools::FemModel& model = *cropModel->Model();
    if (!listsBuilt) {
        listsBuilt = true;
        List<int> ids;
        for (const auto& entry : model.materials) {
            bool used = false;
            for (const auto& elem : model.elems)
                if (elem.value.propId == entry.key) {
                    used = true;
                    break;
                }
            if (used)
                ids.Append(entry.key);
        }
        std::sort(ids.begin(), ids.end());
        materialChecks.BeginUpdate();
        for (int id : ids) {
            materialIds.Append(id);
            materialChecks.Append(false);
        }
        materialChecks.EndUpdate();
        materialChecks.AddObserver(this);
        hasSeveralMaterials.Set(materialIds.Count() > 1);

        List<String> names;
        for (const auto& entry : model.elemSets) {
            const String& name = entry.value.name;
            if (!name.StartsWith("fes_") && !name.StartsWith("section_elset_"))
                names.Append(name);
        }
        std::sort(names.begin(), names.end(),
                  [](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; });
        groupChecks.BeginUpdate();
        for (const String& name : names) {
            groupNames.Append(name);
            groupChecks.Append(false);
        }
        groupChecks.EndUpdate();
        groupChecks.AddObserver(this);
        hasGroups.Set(groupNames.Count() > 0);
    }
    display->Draw();
    if (cropModel->PreviewCount() >= 1)
        cropButton->enable();
    else
        cropButton->disable();
    if (cropModel->History().Count() > 0)
        undoButton->enable();
    else
        undoButton->disable();
    if (cropModel->RedoStack().Count() > 0)
        redoButton->enable();
    else
        redoButton->disable();
}

std::unique_ptr<ZCore::CropperDisp> CropPanel::BuildCropper() const
{
    const bool keepInside = keepSide.value == 0;
    const bool allNodes = retainRule.value == 1;
    switch (method.value) {
    case METHOD_PRINCIPAL_PLANE:
        return std::make_unique<ZCore::CartPlaneCropper>(keepInside, allNodes, planeAxis.value, planeOffset.value);
    case METHOD_NORMAL_PLANE:
        return std::make_unique<ZCore::NormalPlaneCropper>(normalX.value, normalY.value, normalZ.value,
                                                           normalOffset.value, keepInside, allNodes);
    case METHOD_THREE_POINTS: {
        const bool defined[3] = {point1Set.value, point2Set.value, point3Set.value};
        return std::make_unique<ZCore::ThreePointCropper>(defined, points, keepInside, allNodes);
    }
    case METHOD_RUBBER_BAND:
        if (boxShape.value == 1)
            return std::make_unique<ZCore::DragCylinderCropper>(boxDefined, cylinderAxis[0], cylinderAxis[1],
                                                                cylinderRadius, keepInside, allNodes);
        return std::make_unique<ZCore::DragBoxCropper>(boxDefined, boxNormals, boxOffsets, viewRay, keepInside,
                                                       allNodes);
    case METHOD_ELEMENTS:
        if (ebeCropper)
            return std::make_unique<ZCore::EBECropper>(*ebeCropper);
        return std::make_unique<ZCore::EBECropper>(keepInside, allNodes);
    case METHOD_MATERIAL: {
        if (materialIds.Count() == 0 || !cropModel->Model())
            return nullptr;
        List<int> chosen;
        for (int i = 0; i < materialIds.Count(); ++i)
            if (materialChecks[i])
                chosen.Append(materialIds[i]);
        return std::make_unique<ZCore::ByMaterialCropper>(chosen, *cropModel->Model());
    }
    case METHOD_GROUP: {
        if (groupNames.Count() == 0 || !cropModel->Model())
            return nullptr;
        List<String> chosen;
        for (int i = 0; i < groupNames.Count(); ++i)
            if (groupChecks[i])
                chosen.Append(groupNames[i]);
        return std::make_unique<ZCore::ByElemGroupCropper>(chosen, *cropModel->Model());
    }
    default:
        return std::make_unique<ZCore::FromFileCropper>(fileElems);
    }
}

void CropPanel::ApplyCropper(bool crop)
{
    if (const std::unique_ptr<ZCore::CropperDisp> cropper = BuildCropper()) {
        if (crop)
            cropModel->Crop(*cropper);
        cropModel->Preview(*cropper);
    }
    previewPending = !crop;
}

void CropPanel::ReadFileElems(std::istream& in, const String& name)
{
    fileElems.Clear();
    // Single ids go in as they are; a range adds the model's elements in it,
    // so that a range such as "1-2000000000" costs no more than the model.
    const ZTools::FemModel* model = cropModel->Model();
    for (const auto& [first, last] : ZCore::ReadElemSelection(in, name)) {
        if (first == last) {
            fileElems.Set(first, 0);
            continue;
        }
        if (model)
            for (const auto& entry : model->elems)
                if (entry.key >= first && entry.key <= last)
                    fileElems.Set(entry.key, 0);
    }
    OnChange(method.value, -1);
}

void CropPanel::OnChange(int, int)
{
    LeavePick();
    ApplyCropper(false);
    UpdateDisplay();
}

void CropPanel::OnChange(double, int)
{
    if (method.value == METHOD_PRINCIPAL_PLANE || method.value == METHOD_NORMAL_PLANE)
        ApplyCropper(false);
    UpdateDisplay();
}

void CropPanel::OnChange(bool value, int id)
{
    if (id == 0)
        cropModel->showElementEdges = value;
    else if (id == 1)
        cropModel->showOutline = value;
    else if (value)
        cropModel->ShowShell();
    else
        cropModel->HideShell();
    ApplyCropper(false);
    UpdateDisplay();
}

void CropPanel::OnListChange(ObsList<bool>* list, int kind, int index, const bool* value)
{
    if (kind != ObsList<bool>::KIND_SET || !cropModel->Model())
        return;
    // The list tells before it changes: the entry takes its new value here.
    const int changed = index < 0 ? index + list->Count() : index;
    auto checked = [&](int i) { return i == changed ? *value : (*list)[i]; };
    if (list == &materialChecks) {
        List<int> chosen;
        for (int i = 0; i < materialIds.Count(); ++i)
            if (checked(i))
                chosen.Append(materialIds[i]);
        cropModel->Preview(ZCore::ByMaterialCropper(chosen, *cropModel->Model()));
    } else {
        List<String> chosen;
        for (int i = 0; i < groupNames.Count(); ++i)
            if (checked(i))
                chosen.Append(groupNames[i]);
        cropModel->Preview(ZCore::ByElemGroupCropper(chosen, *cropModel->Model()));
    }
    previewPending = true;
    UpdateDisplay();
}

void CropPanel::RunSelectionDialog(const char* title, ObsList<bool>& checks, const List<String>& labels)
{
    Z3DDialogBox box(this, UiLabel(title), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    new CheckListPanel(box.container, &box, &checks, labels, 16);
    const List<bool> saved = checks;
    OnChange(method.value, -1);
    if (!box.execute(PLACEMENT_CURSOR)) {
        checks.BeginUpdate();
        for (int i = 0; i < saved.Count() && i < checks.Count(); ++i)
            static_cast<List<bool>&>(checks)[i] = saved[i];
        checks.EndUpdate();
    }
    OnChange(method.value, -1);
}

long CropPanel::onCmdMaterialSelect(FXObject*, FXSelector, void*)
{
    List<String> labels;
    for (int id : materialIds)
        labels.Append(String::Format(UiText("Material %d"), id));
    RunSelectionDialog("Select by Material", materialChecks, labels);
    return 1;
}

long CropPanel::onCmdGroupSelect(FXObject*, FXSelector, void*)
{
    RunSelectionDialog("Select by Element Group", groupChecks, groupNames);
    return 1;
}

long CropPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    std::ifstream stream;
    String fileName;
    if (AskOpenFile(this, String("txt"), String("Text File"), stream, fileName, String(UiText("Retained Elements File"))))
        ReadFileElems(stream, fileName);
    return 1;
}

long CropPanel::onCmdCrop(FXObject*, FXSelector, void*)
{
    ApplyCropper(true);
    UpdateDisplay();
    ebeCropper.reset();
    return 1;
}

long CropPanel::onCmdUndo(FXObject*, FXSelector, void*)
{
    cropModel->Undo();
    ApplyCropper(false);
    UpdateDisplay();
    return 1;
}

long CropPanel::onCmdRedo(FXObject*, FXSelector, void*)
{
    cropModel->Redo();
    ApplyCropper(false);
    UpdateDisplay();
    return 1;
}

long CropPanel::onCmdReferencePoint(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Reference Point"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new RefPointPanel(box.container, &box);
    panel->SetValues(refPointMode, refPointNode, refPoint);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    int mode = 0;
    int node = refPointNode;
    Trivex point;
    panel->GetValues(mode, node, point);
    if (mode == 1) {
        refPointNode = node;
        if (!cropModel->GetNodeCoord(node, point)) {
            ShowErrorBox(this, String(UiText("Bad Node Id")),
                         String::Format(UiText("No node ID (%d) found in model"), node));
            return 1;
        }
    }
    refPoint = point;
    refPointMode = mode;
    cropModel->SetReferencePoint(point);
    // The view keeps its direction and distance; only its centre moves.
    Z3DView::Camera camera = viewPanel->GetCamera();
    const Trivex shift = point - camera.target;
    camera.eye = camera.eye + shift;
    camera.target = point;
    viewPanel->SetCamera(camera);
    UpdateDisplay();
    return 1;
}

// ---------------------------------------------------------------- picking

void CropPanel::StartPick(FXButton* button, int mode)
{
    if (activePickButton)
        activePickButton->setState(STATE_UP);
    else
        savedCursor = canvas->getDefaultCursor();
    activePickButton = button;
    button->setState(STATE_ENGAGED);
    canvas->setDefaultCursor(pickCursor.get());
    canvas->setFocus();
    pickMode = mode;
}

void CropPanel::EndPick()
{
    if (activePickButton) {
        activePickButton->setState(STATE_UP);
        canvas->setDefaultCursor(savedCursor);
        activePickButton = nullptr;
    }
    canvas->killFocus();
    pickMode = PICK_NONE;
}

void CropPanel::LeavePick()
{
    if (pickMode == PICK_NONE && !picking)
        return;
    EndPick();
    if (picking) {
        ViewPanel()->PopMouseHandler();
        picking = false;
    }
}

void CropPanel::TogglePick(FXButton* button, int mode)
{
    if (pickMode == mode || (mode == PICK_SHAPE_START && pickMode == PICK_SHAPE_DRAG)) {
        LeavePick();
        return;
    }
    StartPick(button, mode);
    if (!picking) {
        ViewPanel()->PushMouseHandler(this);
        picking = true;
    }
}

long CropPanel::onCmdPick(FXObject*, FXSelector selector, void*)
{
    switch (FXSELID(selector)) {
    case ID_PLANE_PICK: TogglePick(planePickButton, PICK_PLANE_OFFSET); break;
    case ID_NORMAL_PICK: TogglePick(normalPickButton, PICK_NORMAL_OFFSET); break;
    case ID_POINT1_PICK:
    case ID_POINT2_PICK:
    case ID_POINT3_PICK: {
        const int i = static_cast<int>(FXSELID(selector)) - ID_POINT1_PICK;
        TogglePick(pointPickButtons[i], PICK_POINT1 + i);
        break;
    }
    case ID_DEFINE:
        TogglePick(defineButton, PICK_SHAPE_START);
        if (pickMode == PICK_SHAPE_START) {
            viewPanel->SetOrthographic();
            display->DeleteGroup(ZCore::kCutGroup);
            display->Draw();
        }
        break;
    case ID_ELEM_SELECT:
    case ID_ELEM_UNSELECT: {
        const bool select = FXSELID(selector) == ID_ELEM_SELECT;
        if (!ebeCropper)
            ebeCropper = std::make_unique<ZCore::EBECropper>(keepSide.value == 0, retainRule.value == 1);
        const int other = select ? PICK_ELEM_UNSELECT : PICK_ELEM_SELECT;
        if (pickMode == other)
            LeavePick();
        TogglePick(select ? elemSelectButton : elemUnselectButton, select ? PICK_ELEM_SELECT : PICK_ELEM_UNSELECT);
        break;
    }
    default: break;
    }
    return 1;
}

bool CropPanel::PickPoint(int x, int y, Trivex& hit) const
{
    const Z3DView::PickRay ray =
        display->PixelToRay(static_cast<unsigned>(std::max(0, x)), static_cast<unsigned>(std::max(0, y)), 1);
    int id = -1;
    return display->Pick(ray, hit, id);
}

void CropPanel::MousePress(int, unsigned, int x, int y)
{
    if (pickMode != PICK_SHAPE_START)
        return;
    pressX = x;
    pressY = y;
    lastX = -1;
    lastY = -1;
    pickMode = PICK_SHAPE_DRAG;
}

void CropPanel::MouseMotion(int, unsigned, int x, int y, int, int)
{
    if (pickMode != PICK_SHAPE_DRAG || x < 0 || y < 0 || x >= canvas->getWidth() || y >= canvas->getHeight())
        return;
    lastX = x;
    lastY = y;
    if (boxShape.value == 1) {
        const double radius = std::hypot(double(x - pressX), double(y - pressY));
        ViewPanel()->DrawRubberCircle(pressX, pressY, static_cast<int>(std::lround(radius)));
    } else {
        ViewPanel()->DrawRubberBox(pressX, pressY, x, y);
    }
}

void CropPanel::FinishShape(int x, int y)
{
    const Z3DView::Camera camera = viewPanel->GetCamera();
    viewRay[0] = camera.target - camera.eye;
    viewRay[1] = camera.eye;
    auto ray = [this](int px, int py) {
        return display->PixelToRay(static_cast<unsigned>(px), static_cast<unsigned>(py), 1);
    };
    if (boxShape.value == 1) {
        const Z3DView::PickRay centreRay = ray(pressX, pressY);
        const Z3DView::PickRay edgeRay = ray(x, y);
        cylinderAxis[0] = centreRay.farPoint - centreRay.nearPoint;
        cylinderAxis[1] = centreRay.nearPoint;
        const Trivex centreMid = 0.5 * (centreRay.nearPoint + centreRay.farPoint);
        const Trivex edgeMid = 0.5 * (edgeRay.nearPoint + edgeRay.farPoint);
        cylinderRadius = (edgeMid - centreMid).Length();
    } else {
        const int minX = std::min(pressX, x), maxX = std::max(pressX, x);
        const int minY = std::min(pressY, y), maxY = std::max(pressY, y);
        const Z3DView::PickRay corners[4] = {ray(minX, minY), ray(maxX, minY), ray(maxX, maxY), ray(minX, maxY)};
        for (int k = 0; k < 4; ++k) {
            const Trivex& nearK = corners[k].nearPoint;
            const Trivex& nearNext = corners[(k + 1) % 4].nearPoint;
            boxNormals[k] = UnitOrZero((nearNext - nearK).Cross(corners[k].farPoint - nearK));
            boxOffsets[k] = -boxNormals[k].Dot(nearK);
        }
    }
    boxDefined = true;
}

void CropPanel::ElementPick(int x, int y, bool select)
{
    const Z3DView::PickRay ray =
        display->PixelToRay(static_cast<unsigned>(std::max(0, x)), static_cast<unsigned>(std::max(0, y)), 1);
    const int id = cropModel->PickElement(ray.nearPoint, ray.farPoint, ray.nearWidth, ray.farWidth);
    if (id < 1)
        return;
    if (!ebeCropper)
        ebeCropper = std::make_unique<ZCore::EBECropper>(keepSide.value == 0, retainRule.value == 1);
    if (select) {
        ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC("Elem ID: %d"), id);
        ebeCropper->elements.Set(id, 0);
    } else {
        ebeCropper->elements.Remove(id);
    }
    cropModel->Preview(*ebeCropper);
    UpdateDisplay();
}

void CropPanel::MouseRelease(int, unsigned, int x, int y)
{
    Trivex hit;
    switch (pickMode) {
    case PICK_POINT1:
    case PICK_POINT2:
    case PICK_POINT3: {
        if (!PickPoint(x, y, hit))
            return;
        const int i = pickMode - PICK_POINT1;
        points[i] = hit;
        (i == 0 ? point1Set : i == 1 ? point2Set : point3Set).Set(true);
        LeavePick();
        OnChange(method.value, -1);
        return;
    }
    case PICK_SHAPE_DRAG:
        EndPick();
        ViewPanel()->ClearRubber();
        if (x >= 0 && y >= 0 && x < canvas->getWidth() && y < canvas->getHeight())
            FinishShape(x, y);
        ViewPanel()->ClearRubber();
        LeavePick();
        OnChange(method.value, -1);
        return;
    case PICK_ELEM_SELECT:
    case PICK_ELEM_UNSELECT: ElementPick(x, y, pickMode == PICK_ELEM_SELECT); return;
    case PICK_PLANE_OFFSET:
        if (!PickPoint(x, y, hit))
            return;
        LeavePick();
        planeOffset.Set(hit[planeAxis.value]);
        return;
    case PICK_NORMAL_OFFSET: {
        const bool found = PickPoint(x, y, hit);
        LeavePick();
        if (found)
            normalOffset.Set(hit.Dot(UnitOrZero(Trivex(normalX.value, normalY.value, normalZ.value))));
        return;
    }
    default: return;
    }
}
