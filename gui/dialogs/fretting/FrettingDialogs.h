#pragma once
// The two small dialogs of the fretting menu: whether the main view colours
// the model's material regions, and a distance from the edge of contact.
// Each keeps its one value in its data record, where its opener reads it.
#include "base/ObsValue.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

/// "Color material regions": one check, "do_color_region".
class ColorRegionDialog : public Z3DDialogBox {
    FXDECLARE(ColorRegionDialog)
protected:
    ColorRegionDialog() = default;

public:
    /// The check starts at the given choice.
    ColorRegionDialog(FX::FXWindow* owner, bool colorRegions);
    ~ColorRegionDialog() override;

    ZTools::ObsValue<bool> do_color_region;
};

/// "Distance from edge-of-contact": one real number, "dist_to_eoc", 0.1 at start.
class DistToEocDialog : public Z3DDialogBox {
    FXDECLARE(DistToEocDialog)
protected:
    DistToEocDialog() = default;

public:
    explicit DistToEocDialog(FX::FXWindow* owner);
    ~DistToEocDialog() override;

    ZTools::ObsValue<double> dist_to_eoc;
};
