/*
 * Builds two dialogs that each tie one widget to an observable member and enter that member's
 * address in the dialog's data record under the member's own name. A change in the widget
 * therefore reaches whoever reads the record, with no copying step on closing. Both destructors
 * delete the container's children themselves, since the members are destroyed right after the
 * destructor body and a widget must not outlive the value it observes.
 */
#include "gui/dialogs/fretting/FrettingDialogs.h"

#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;

FXIMPLEMENT(ColorRegionDialog, Z3DDialogBox, nullptr, 0)

ColorRegionDialog::ColorRegionDialog(FXWindow* owner, bool colorRegions)
    : Z3DDialogBox(owner, UiLabel("Color material regions"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10)
{
    auto* form = new Z3DForm(container, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new Z3DCheckButtonObs(&do_color_region, form, UiLabel("Do color material region"));
    form->Place(0, 0, 1, 1, 0, 0);
    Set("do_color_region", {Z3DDataMixin::TYPE_OBS_BOOL, &do_color_region});
    do_color_region.Set(colorRegions);
}

// The check observes the dialog's value: it goes first.
ColorRegionDialog::~ColorRegionDialog()
{
    DeleteChildren(container);
}

FXIMPLEMENT(DistToEocDialog, Z3DDialogBox, nullptr, 0)

DistToEocDialog::DistToEocDialog(FXWindow* owner)
    : Z3DDialogBox(owner, UiLabel("Distance from edge-of-contact"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10)
{
    auto* form = new Z3DForm(container, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(form, UiLabel("Distance from EOC to RAI-Q points:"));
    form->Place(0, 1, 1, 1, 0, 2);
    new Z3DFloatFieldObs(&dist_to_eoc, form, 16, nullptr, 0,
                         FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    form->Place(1, 1, 1, 1, 0, 2);
    // Set after the field is attached, so that the field shows 0.1 from the start.
    dist_to_eoc.Set(0.1);
    Set("dist_to_eoc", {Z3DDataMixin::TYPE_OBS_DOUBLE, &dist_to_eoc});
}

DistToEocDialog::~DistToEocDialog()
{
    DeleteChildren(container);
}
