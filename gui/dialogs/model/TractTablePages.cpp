#include "gui/dialogs/model/TractTablePages.h"

#include "base/String.h"
#include "gui/dialogs/materials/InterpFuncEditor.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/model/TractionRecord.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/dialogs/model/TractionWidgets.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;

namespace {

const char* const kTreatedSurfacesHint = "Shift+Click to select surfaces";

void AddAxisButtons(ZTools::ObsValue<int>* axis, FXComposite* row)
{
    new FXLabel(row, UiLabel("Distribution Axis: "));
    const char* letters[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k)
        new Z3DRadioButtonObs(axis, k, row, letters[k]);
}

Z3DInterpFunc* MakeDistanceEditor(FXComposite* parent, const char* title)
{
    return new Z3DInterpFunc(parent, String(UiText("distance")), String(UiText("stress")), String(UiText(title)));
}

// The one-variable pages show a stored function only when it has points,
// so that an empty preset leaves what the editor holds.
void ShowStoredFunction(Z3DInterpFunc* editor, const ZTools::InterpFunc& stored)
{
    if (stored.Points().Count() > 0)
        editor->SetFunction(stored);
}

} // namespace

// ---------------------------------------------------------------- 1-D radial

FXIMPLEMENT(Radial1DPressPanel, Z3DWizardPanel, nullptr, 0)

Radial1DPressPanel::Radial1DPressPanel(FXComposite* parent, Z3DVsWizard* owner)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXGroupBox* group = TractionGroup(column, "1-D Radial Residual Stress Distribution");
    auto* axisRow = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    AddAxisButtons(&axis, axisRow);
    auto* offsetRow = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(offsetRow, UiLabel("Axis Offset "));
    const char* labels[] = {" X: ", " Y: ", " Z: "};
    ZTools::ObsValue<double>* offsets[] = {&offsetX, &offsetY, &offsetZ};
    for (int k = 0; k < 3; ++k) {
        auto* label = new FXLabel(offsetRow, labels[k]);
        offsetFields[k] =
            new Z3DFloatFieldObs(offsets[k], offsetRow, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT);
        // An offset along the axis itself moves nothing: only the other two are open.
        auto group = std::make_unique<Z3DEnableOrGroupObs>();
        for (int other = 0; other < 3; ++other)
            if (other != k)
                group->AddCondition(&axis, other);
        group->AddWidget(label);
        group->AddWidget(offsetFields[k]);
        offsetGroups[k] = std::move(group);
    }
    editor = MakeDistanceEditor(column, "1D Radial Distribution");

    wizard->Set(String("radial_1D_axis"), {Z3DDataMixin::TYPE_OBS_INT, &axis});
    wizard->Set(String("radial_1D_x_offset"), {Z3DDataMixin::TYPE_OBS_DOUBLE, &offsetX});
    wizard->Set(String("radial_1D_y_offset"), {Z3DDataMixin::TYPE_OBS_DOUBLE, &offsetY});
    wizard->Set(String("radial_1D_z_offset"), {Z3DDataMixin::TYPE_OBS_DOUBLE, &offsetZ});
    wizard->Set(String("radial_1D_dist_func"), {Z3DDataMixin::TYPE_INTERP_FUNC, &function});
    axis.Set(0);
}

Radial1DPressPanel::~Radial1DPressPanel()
{
    for (auto& group : offsetGroups)
        group.reset();
    DeleteChildren(this);
}

void Radial1DPressPanel::OnEnter()
{
    ShowStoredFunction(editor, function);
}

bool Radial1DPressPanel::IsComplete()
{
    return editor->HasData();
}

void Radial1DPressPanel::OnNext()
{
    function = editor->GetFunction();
}

int Radial1DPressPanel::SuccessorIndex()
{
    return TractionRecord::TemperatureSuccessor(*wizard);
}

// ---------------------------------------------------------------- 2-D radial

FXDEFMAP(Radial2DPressPanel) Radial2DPressPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Radial2DPressPanel::ID_READ_DATA, Radial2DPressPanel::OnReadData),
    FXMAPFUNC(SEL_COMMAND, Radial2DPressPanel::ID_SAVE_DATA, Radial2DPressPanel::OnSaveData),
};

FXIMPLEMENT(Radial2DPressPanel, Z3DWizardPanel, Radial2DPressPanelMap, ARRAYNUMBER(Radial2DPressPanelMap))

Radial2DPressPanel::Radial2DPressPanel(FXComposite* parent, Z3DVsWizard* owner)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXGroupBox* group = TractionGroup(column, "2-D Radial Residual Stress Distribution");
    auto* row = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    AddAxisButtons(&axis, row);
    saveButton = new FXButton(row, UiLabel("Save Data To File"), nullptr, this, ID_SAVE_DATA);
    readButton = new FXButton(row, UiLabel("Read Data From File"), nullptr, this, ID_READ_DATA);
    saveButton->disable();
    editor = new Z3DInterpTable(column, String(UiText("Axial")), String(UiText("Radial")),
                                String(UiText("Traction")), String(UiText("radial \\ axial")), String(),
                                LAYOUT_FILL_X | LAYOUT_FILL_Y);
    wizard->Set(String("radial_2D_axis"), {Z3DDataMixin::TYPE_OBS_INT, &axis});
    wizard->Set(String("radial_2D_dist_func"), {Z3DDataMixin::TYPE_INTERP_TABLE, &table});
    axis.Set(0);
}

Radial2DPressPanel::~Radial2DPressPanel()
{
    DeleteChildren(this);
}

void Radial2DPressPanel::OnEnter()
{
    if (table.xValues.Count() > 0 && table.yValues.Count() > 0)
        editor->SetTable(table);
}

bool Radial2DPressPanel::IsComplete()
{
    if (editor->rowCount < 1 || editor->columnCount < 1)
        return false;
    saveButton->enable();
    return true;
}

void Radial2DPressPanel::OnNext()
{
    table = editor->GetTable();
}

int Radial2DPressPanel::SuccessorIndex()
{
    return TractionRecord::TemperatureSuccessor(*wizard);
}

long Radial2DPressPanel::OnReadData(FXObject* sender, FXSelector selector, void* data)
{
    return editor->OnReadFile(sender, selector, data);
}

long Radial2DPressPanel::OnSaveData(FXObject* sender, FXSelector selector, void* data)
{
    return editor->OnSaveAs(sender, selector, data);
}

// ---------------------------------------------------------------- surface treatment

FXIMPLEMENT(SurfTreatPanel, Z3DWizardPanel, nullptr, 0)

SurfTreatPanel::SurfTreatPanel(FXComposite* parent, Z3DVsWizard* owner)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    editor = MakeDistanceEditor(this, "Surface Treatment Residual Stress");
    wizard->Set(String("surf_dist_func"), {Z3DDataMixin::TYPE_INTERP_FUNC, &function});
}

SurfTreatPanel::~SurfTreatPanel()
{
    DeleteChildren(this);
}

void SurfTreatPanel::OnEnter()
{
    ShowStoredFunction(editor, function);
}

bool SurfTreatPanel::IsComplete()
{
    return editor->HasData();
}

void SurfTreatPanel::OnNext()
{
    function = editor->GetFunction();
}

// ---------------------------------------------------------------- treated surfaces

FXIMPLEMENT(SurfTreatSelectPanel, Z3DWizardPanel, nullptr, 0)

SurfTreatSelectPanel::SurfTreatSelectPanel(FXComposite* parent, Z3DVsWizard* owner,
                                           const Z3DView::ViewState& viewState, const ZTools::FemModel* model)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    view = new SelectSurface(this, viewState, model, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    view->GroupNonCutFaces();
}

SurfTreatSelectPanel::~SurfTreatSelectPanel()
{
    DeleteChildren(this);
}

void SurfTreatSelectPanel::OnEnter()
{
    wizard->SetPanelHint(this, String(UiText(kTreatedSurfacesHint)));
    view->setFocus();
}

bool SurfTreatSelectPanel::IsComplete()
{
    const ZTools::SurfFaces& faces = view->Faces();
    for (int surface = 0; surface < faces.SurfaceCount(); ++surface)
        if (faces.IsSurfaceSelected(surface))
            return true;
    return false;
}

void SurfTreatSelectPanel::OnNext()
{
    wizard->SetPanelHint(this, String());
    view->killFocus();
}

void SurfTreatSelectPanel::OnBack()
{
    wizard->SetPanelHint(this, String(UiText(kTreatedSurfacesHint)));
    view->UnselectAll();
    view->setFocus();
}

int SurfTreatSelectPanel::SuccessorIndex()
{
    return TractionRecord::TemperatureSuccessor(*wizard);
}
