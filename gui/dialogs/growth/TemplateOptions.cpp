/*
 * Builds the template radius controls shared by pages and keeps them in step with a template
 * record. The controls are bound to observed values, while the record in params holds one radius
 * per front and the field shows just one of them. writeBackIndex says which entry the field
 * belongs to. SetParams loads a record into the controls, FollowTemplateChange carries edits
 * between the two, and GetParams collects the result. Two free functions run the modal dialogs for
 * the remaining settings.
 */
#include "gui/dialogs/growth/TemplateOptions.h"

#include "gui/dialogs/analysis/MeshParamsPanel.h"
#include "gui/dialogs/analysis/TemplatePanels.h"
#include "gui/dialogs/growth/FieldOptions.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "mesher/frontend/MeshParams.h"

#include <algorithm>

using namespace FX;
using ZTools::String;
using ZTools::TemplateParams;

TemplateOptionsMixin::TemplateOptionsMixin()
{
    params.SetDefaults();
}

TemplateOptionsMixin::~TemplateOptionsMixin()
{
    // The group observes front_choice, so it is released here in the body, while all members are
    // still alive.
    front_group.reset();
}

void TemplateOptionsMixin::BuildTemplateGroup(FXComposite* parent, FXObject* target, const TemplateParams* source,
                                              bool withFullTemplate)
{
    // Only the record is copied; the observed values behind the controls are set by SetParams. A
    // null source keeps the current record.
    if (source)
        params = *source;
    // The rows take their own height: a column filling the group's height
    // leaves none for the buttons under it, which then show as slivers.
    auto* column = new FXVerticalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* typeRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(typeRow, UiLabel("Template radius set as:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    // The buttons stand for 0 and 1 in radius_type. VariableRadius has no button of its own.
    new Z3DRadioButtonObs(&radius_type, 0, typeRow, UiLabel("absolute value"));
    new Z3DRadioButtonObs(&radius_type, 1, typeRow, UiLabel("% of crack increment"));

    auto* radiusRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(radiusRow, UiLabel("Template Radius:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    radiusField = new Z3DFloatFieldObs(&radius, radiusRow, 9, nullptr, 0, growth_fields::kRealField | LAYOUT_CENTER_Y);
    auto* frontLabel = new FXLabel(radiusRow, UiLabel("Front:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    front_list = new Z3DIntListBoxObs(&front, radiusRow, nullptr, 0,
                                      FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_CENTER_Y);
    // A placeholder for a single front, until SetParams or the page's entry fills in the real
    // numbers.
    front_list->clearItems();
    front_list->appendItem("1");
    front_list->disable();
    auto* allButton = new Z3DCheckButtonObs(&all_fronts, radiusRow, UiLabel("Set all fronts"));
    // Label, check box and list are enabled together through front_choice, which is true only with
    // more than one radius.
    front_group = std::make_unique<Z3DEnableGroupObs>(&front_choice);
    front_group->AddWidget(frontLabel);
    front_group->AddWidget(allButton);
    front_group->AddWidget(front_list);
    all_fronts.Set(false);
    front_choice.Set(false);

    auto* fullRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    if (withFullTemplate)
        fullTemplateButton = new Z3DCheckButtonObs(&show_full_template, fullRow, UiLabel("Display full template"));

    auto* buttons = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // The target has to map both IDs, or the buttons do nothing.
    new FXButton(buttons, UiLabel("Meshing parameters"), nullptr, target, ID_MESH_PARAMS, BUTTON_NORMAL);
    new FXButton(buttons, UiLabel("Configure template"), nullptr, target, ID_CONFIG_TEMPLATE, BUTTON_NORMAL);
    writeBackIndex = 0;
}

// Brings the record up to date before copying it, so params changes as well as out. With Radii
// {50, 50, 50}, index 1 and 30 in the field, both end up with {50, 30, 50}. A type out of range
// leaves the recorded one, and an index past the end leaves the radii untouched.
void TemplateOptionsMixin::GetParams(TemplateParams& out)
{
    if (radius_type.value >= TemplateParams::AbsoluteRadius && radius_type.value <= TemplateParams::VariableRadius)
        params.RadiusType = radius_type.value;
    if (writeBackIndex < static_cast<unsigned>(params.Radii.Count()))
        params.Radii[static_cast<int>(writeBackIndex)] = radius.value;
    out = params;
}

// The field shows the first radius, but front and writeBackIndex are not moved; the caller has to
// put them on entry 0.
void TemplateOptionsMixin::SetParams(const TemplateParams& in)
{
    params = in;
    if (in.RadiusType >= TemplateParams::AbsoluteRadius && in.RadiusType <= TemplateParams::VariableRadius)
        radius_type.Set(in.RadiusType);
    // A record without radii shows radius 0 on one front.
    radius.Set(params.Radii.Count() > 0 ? params.Radii[0] : 0.0);
    const int count = std::max(1, params.Radii.Count());
    if (front_list) {
        front_list->clearItems();
        for (int k = 0; k < count; ++k)
            front_list->appendItem(FXString(String::Format("%d", k + 1).CStr()));
        front_list->setNumVisible(std::min(count, 15));
    }
    front_choice.Set(params.Radii.Count() > 1);
}

void TemplateOptionsMixin::SetAllRadii(double value)
{
    // While this is up FollowTemplateChange returns at once, so the copying cannot set off another
    // round.
    settingAll = true;
    for (int k = 0; k < params.Radii.Count(); ++k)
        params.Radii[k] = value;
    settingAll = false;
}

// For owners to call from their observers with the ID of the value that changed. Edits apply to
// the front on show; an index outside the radii changes no single entry.
void TemplateOptionsMixin::FollowTemplateChange(int id)
{
    if (settingAll)
        return;
    const int k = front.value;
    const bool inRange = k >= 0 && k < params.Radii.Count();
    switch (id) {
    case FRONT_ID:
        // Moved before the radius is set, so the field and its write-back entry already agree when
        // observers of the radius run.
        writeBackIndex = static_cast<unsigned>(std::max(0, k));
        if (inRange)
            radius.Set(params.Radii[k]);
        break;
    case RADIUS_ID:
        // With front 1 on show and 30 entered, {50, 50, 50} becomes {50, 30, 50}, or {30, 30, 30}
        // when all fronts are ticked.
        if (inRange)
            params.Radii[k] = radius.value;
        if (all_fronts.value)
            SetAllRadii(radius.value);
        break;
    case ALL_FRONTS_ID:
        if (all_fronts.value)
            SetAllRadii(radius.value);
        break;
    default:
        break;
    }
}

bool ConfigureTemplate(FXWindow* owner, TemplateParams& params, const char* title)
{
    // Declared before the dialog so that they are destroyed after it, since the panel inside works
    // with the display's address.
    DisplayObject display;
    Z3DView::ViewState viewState;
    Z3DDialogBox dialog(owner, UiLabel(title), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new CrackTemplateConfigure(dialog.container, viewState, &display);
    panel->SetParams(params, false);
    if (!dialog.execute(PLACEMENT_OWNER))
        return false;
    // The radii belong to the page and not to this dialog, so they are saved before the panel's
    // record replaces everything and then put back.
    const ZTools::List<double> radii = params.Radii;
    params = panel->GetParams();
    params.Radii = radii;
    return true;
}

bool EditMeshParams(FXWindow* owner, Msh3D::MeshParams& meshParams)
{
    Z3DDialogBox dialog(owner, UiLabel("Meshing parameters"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new MeshParamsPanel(dialog.container, &dialog, meshParams, nullptr);
    // Returning early on cancel skips StoreParams, which would write the panel's entries into the
    // caller's parameters.
    if (!dialog.execute(PLACEMENT_OWNER))
        return false;
    panel->StoreParams(meshParams);
    return true;
}
