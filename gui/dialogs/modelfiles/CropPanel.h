#pragma once
// The page on which the engineer cuts a local submodel out of the imported
// model: a 3-D view of the crop display beside the crop methods and their
// parameters. Every change previews at once which elements the crop would
// keep; "Crop", "Undo" and "Redo" step the crop model's selection.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "core/crop/ElementSetCroppers.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ObsList.h"
#include "gui/view/ViewHandlers.h"

#include <fx.h>

#include <iosfwd>
#include <memory>

class CropModelDisp;
class Z3DViewOptPanel;

class CropPanel : public Z3DGlDialogPanel,
                  public Z3DView::MouseHandler,
                  public ZTools::IntObserver,
                  public ZTools::BoolObserver,
                  public ZTools::DoubleObserver,
                  public ZTools::ListObserver<bool> {
    FXDECLARE(CropPanel)
protected:
    CropPanel() = default;

public:
    enum {
        ID_PLANE_PICK = Z3DGlDialogPanel::ID_VIEW_PANEL + 1,
        ID_NORMAL_PICK,
        ID_POINT1_PICK,
        ID_POINT2_PICK,
        ID_POINT3_PICK,
        ID_DEFINE,
        ID_ELEM_SELECT,
        ID_ELEM_UNSELECT,
        ID_MATERIAL_SELECT,
        ID_GROUP_SELECT,
        ID_BROWSE,
        ID_CROP,
        ID_UNDO,
        ID_REDO,
        ID_REFERENCE_POINT,
    };
    /// Pick modes.
    enum {
        PICK_NONE = 0,
        PICK_POINT1 = 1,
        PICK_POINT2 = 2,
        PICK_POINT3 = 3,
        PICK_SHAPE_START = 5,
        PICK_SHAPE_DRAG = 6,
        PICK_ELEM_SELECT = 7,
        PICK_ELEM_UNSELECT = 8,
        PICK_PLANE_OFFSET = 9,
        PICK_NORMAL_OFFSET = 10,
    };
    /// Crop methods.
    enum {
        METHOD_PRINCIPAL_PLANE,
        METHOD_NORMAL_PLANE,
        METHOD_THREE_POINTS,
        METHOD_RUBBER_BAND,
        METHOD_ELEMENTS,
        METHOD_MATERIAL,
        METHOD_GROUP,
        METHOD_FILE,
    };

    /// Over the crop display's own display; owner is null in the import wizard.
    CropPanel(FX::FXComposite* parent, const Z3DView::ViewState& viewState, Z3DDialogBox* owner,
              CropModelDisp* cropModel);
    ~CropPanel() override;
    void create() override;

    /// Each entry to the page, after the crop display got its model: the
    /// material and group lists are built anew, the view fits the model.
    void ResetPanel(bool hasReferenceElems);
    /// The checked materials and element groups, whatever the method.
    void GetSelections(bool& hasMaterials, ZTools::List<int>& materials, bool& hasGroups,
                       ZTools::List<ZTools::String>& groups) const;
    bool CanAccept() override;
    void UpdateDisplay() override;
    /// Builds the method's cropper and previews it; crops first when asked.
    void ApplyCropper(bool crop);
    /// The ids of a retained-elements file, then a preview.
    void ReadFileElems(std::istream& in, const ZTools::String& name);

    void StartPick(FX::FXButton* button, int mode);
    void EndPick();

    void MousePress(int button, unsigned state, int x, int y) override;
    void MouseMotion(int buttons, unsigned state, int x, int y, int dx, int dy) override;
    void MouseRelease(int button, unsigned state, int x, int y) override;

    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;
    void OnChange(double value, int id) override;
    void OnListChange(ZTools::ObsList<bool>* list, int kind, int index, const bool* value) override;

    long onCmdPick(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMaterialSelect(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdGroupSelect(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCrop(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdUndo(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdRedo(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReferencePoint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DDialogBox* dialogOwner = nullptr;
    CropModelDisp* cropModel = nullptr;
    FX::FXButton* cropButton = nullptr;
    FX::FXButton* undoButton = nullptr;
    FX::FXButton* redoButton = nullptr;
    bool ready = false;
    bool suppressUpdate = true;

    ZTools::ObsValue<int> keepSide{0};
    ZTools::ObsValue<int> retainRule{0};
    ZTools::ObsValue<int> method{0};
    ZTools::ObsValue<int> planeAxis{0};
    ZTools::ObsValue<double> planeOffset{0.0};
    ZTools::ObsValue<double> normalX{0.0};
    ZTools::ObsValue<double> normalY{0.0};
    ZTools::ObsValue<double> normalZ{0.0};
    ZTools::ObsValue<double> normalOffset{0.0};
    ZTools::ObsValue<bool> point1Set{false};
    ZTools::ObsValue<bool> point2Set{false};
    ZTools::ObsValue<bool> point3Set{false};
    ZTools::Trivex points[3];
    ZTools::ObsValue<int> boxShape{0};
    bool boxDefined = false;
    ZTools::Trivex boxNormals[4];
    double boxOffsets[4] = {0.0, 0.0, 0.0, 0.0};
    /// View direction (target minus eye) and eye when the shape was drawn.
    ZTools::Trivex viewRay[2];
    /// Direction and start point of the pick ray through the circle's centre.
    ZTools::Trivex cylinderAxis[2];
    double cylinderRadius = 0.0;
    bool previewPending = false;
    bool listsBuilt = false;
    ZTools::ObsValue<bool> hasSeveralMaterials{false};
    ZTools::List<int> materialIds;
    ZTools::ObsList<bool> materialChecks;
    ZTools::ObsValue<bool> hasGroups{false};
    ZTools::List<ZTools::String> groupNames;
    ZTools::ObsList<bool> groupChecks;
    ZTools::ObsValue<bool> showElems{true};
    ZTools::ObsValue<bool> showOutline{false};
    ZTools::ObsValue<bool> showReferenceElems{false};
    int refPointMode = 0;
    int refPointNode = 0;
    ZTools::Trivex refPoint;

    FX::FXButton* planePickButton = nullptr;
    FX::FXButton* normalPickButton = nullptr;
    FX::FXButton* pointPickButtons[3] = {nullptr, nullptr, nullptr};
    FX::FXButton* defineButton = nullptr;
    FX::FXButton* elemSelectButton = nullptr;
    FX::FXButton* elemUnselectButton = nullptr;
    FX::FXButton* materialSelectButton = nullptr;
    FX::FXButton* groupSelectButton = nullptr;
    FX::FXButton* browseButton = nullptr;
    FX::FXCheckButton* referenceElemsButton = nullptr;
    std::unique_ptr<FX::FXIcon> keepLeftIcon;
    std::unique_ptr<FX::FXIcon> keepRightIcon;
    std::unique_ptr<FX::FXCursor> pickCursor;
    FX::FXButton* activePickButton = nullptr;
    FX::FXCursor* savedCursor = nullptr;
    int pickMode = PICK_NONE;
    ZTools::Dict<int, int> fileElems;
    bool picking = false;
    std::unique_ptr<ZCore::EBECropper> ebeCropper;
    int pressX = 0;
    int pressY = 0;
    int lastX = -1;
    int lastY = -1;

private:
    void BuildWidgets();
    Z3DViewOptPanel* ViewPanel() const;
    /// Leaves the pick mode and hands the mouse back to the view.
    void LeavePick();
    /// The pick button's own mode starts, or ends when it is on.
    void TogglePick(FX::FXButton* button, int mode);
    /// The first model point the pixel's ray hits.
    bool PickPoint(int x, int y, ZTools::Trivex& hit) const;
    /// Runs the check list dialog over the list; cancel puts the checks back.
    void RunSelectionDialog(const char* title, ZTools::ObsList<bool>& checks,
                            const ZTools::List<ZTools::String>& labels);
    void ElementPick(int x, int y, bool select);
    void FinishShape(int x, int y);
    std::unique_ptr<ZCore::CropperDisp> BuildCropper() const;
};
