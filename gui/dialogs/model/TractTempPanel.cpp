/*
 * Builds the wizard page that picks where the temperatures come from and keeps the choice in
 * observable members. The constructor ties radio buttons, fields and enable groups to those
 * members and registers their addresses in the wizard's record, so a reader of the record sees the
 * current values without a copy step. OnEnter then adapts the choices to the traction kind picked
 * earlier, the browse handler fills in the file name, and OnNext drops a file name that the chosen
 * source does not use.
 */
#include "gui/dialogs/model/TractTempPanel.h"

#include "gui/framework/FileDialogs.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/dialogs/model/TractionWidgets.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;

FXDEFMAP(TempPanel) TempPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TempPanel::ID_BROWSE_FILE, TempPanel::OnBrowseFile),
};

FXIMPLEMENT(TempPanel, Z3DWizardPanel, TempPanelMap, ARRAYNUMBER(TempPanelMap))

TempPanel::TempPanel(FXComposite* parent, Z3DVsWizard* owner, int code)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), analysisCode(code)
{
    auto* group = new FXGroupBox(this, UiLabel("Set Temperature"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new Z3DRadioButtonObs(&source, 0, group, UiLabel("None set (default reference temperature)"));
    FXHorizontalFrame* constantRow = TractionRow(group);
    new Z3DRadioButtonObs(&source, 1, constantRow, UiLabel("Constant: "));
    auto* constantField =
        new Z3DFloatFieldObs(&constant, constantRow, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT);
    new Z3DRadioButtonObs(&source, 2, TractionRow(group), UiLabel("Current model last load step"));
    new Z3DRadioButtonObs(&source, 4, TractionRow(group), UiLabel("External mesh file: "));
    FXHorizontalFrame* fileRow = TractionRow(group);
    auto* fileLabel = new FXLabel(fileRow, UiLabel("    file:"));
    auto* fileField = new Z3DStringFieldObs(&file, fileRow, 30, nullptr, 0, JUSTIFY_LEFT);
    auto* browse = new FXButton(fileRow, UiLabel("Browse"), nullptr, this, ID_BROWSE_FILE);
    FXHorizontalFrame* stepRow = TractionRow(group);
    auto* stepLabel = new FXLabel(stepRow, UiLabel("    load step:"));
    auto* stepField = new Z3DIntFieldObs(&loadStep, stepRow, 4, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT);
    // The button values are not in screen order: 3 stands below 4, and code that tests source goes
    // by the value.
    sameFileButton = new Z3DRadioButtonObs(&source, 3, group, UiLabel("Same (dtp) file as external stresses: "));
    new Z3DCheckButtonObs(&thermalExpansion, TractionRow(group), UiLabel("Allow thermal expansion"));

    AddEnableGroup(&source, 1)->AddWidget(constantField);
    Z3DEnableGroupBase* fileGroup = AddEnableGroup(&source, 4);
    // The casts give the braced list one element type; a list of different pointer types would not
    // compile.
    for (FXWindow* widget : {static_cast<FXWindow*>(fileLabel), static_cast<FXWindow*>(fileField),
                             static_cast<FXWindow*>(browse), static_cast<FXWindow*>(stepLabel),
                             static_cast<FXWindow*>(stepField)})
        fileGroup->AddWidget(widget);

    // The defaults are set once the widgets and enable groups are attached, so these can follow
    // the change.
    source.Set(1);
    thermalExpansion.Set(true);
    constant.Set(0.0);
    loadStep.Set(-1);
    file.Set(String());
    wizard->Set(String("temp_source"), {Z3DDataMixin::TYPE_OBS_INT, &source});
    wizard->Set(String("therm_expan"), {Z3DDataMixin::TYPE_OBS_BOOL, &thermalExpansion});
    wizard->Set(String("constant_temp"), {Z3DDataMixin::TYPE_OBS_DOUBLE, &constant});
    wizard->Set(String("loadstep_temp"), {Z3DDataMixin::TYPE_OBS_INT, &loadStep});
    wizard->Set(String("file_temp"), {Z3DDataMixin::TYPE_OBS_STRING, &file});
}

TempPanel::~TempPanel()
{
    // The groups point to widgets, so they go before them. The widgets in turn point to source,
    // file and the other members, which are destroyed right after this body, so they cannot wait
    // for the base class to delete them.
    enableGroups.Clear();
    DeleteChildren(this);
}

void TempPanel::OnEnter()
{
    // A record without tract_type counts as not mesh-based, and GetInt is then not called.
    const bool meshBased = wizard->items.Find(String("tract_type")) && wizard->GetInt(String("tract_type")) == 6;
    if (meshBased)
        sameFileButton->enable();
    else
        sameFileButton->disable();
}

void TempPanel::OnNext()
{
    if (source.value != 4)
        file.Set(String());
}

long TempPanel::OnBrowseFile(FXObject*, FXSelector, void*)
{
    const TractFileTypes types = TemperatureFileTypes(analysisCode);
    std::ifstream stream;
    String name;
    // When no file comes back, the handler leaves with the earlier name still in the field.
    if (!AskOpenFile(this, types.extensions, types.names, stream, name, String(UiText("Locate the file"))))
        return 1;
    stream.close();
    file.Set(name);
    return 1;
}
