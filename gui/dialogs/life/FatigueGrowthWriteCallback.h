#pragma once
// The crack front data writer of the fatigue life window when no model is
// open: the growth table of one front of the window's own SIF data under one
// load event, in the window's display units.
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <memory>

class FatigueLifing;

class FatigueGrowthWriteCallback : public KsGrowthDialogWriteCallback {
public:
    /// The window whose SIF data, materials and display units are written (borrowed).
    explicit FatigueGrowthWriteCallback(FatigueLifing* dialog) : dialog(dialog) {}

    std::unique_ptr<KsGrowthDialogWriteCallback> Clone() const override;
    /// Writes the table of the front of the crack step under the load event
    /// of that running number; a file that cannot be opened or written is
    /// reported in an error box, an event not in the schedule leaves the file empty.
    void Write(const ZTools::String& fileName, int crackStep, int front, int loadEvent,
               const ZTools::GrowthParams& growthParams) override;
    /// Blank for SPACE, else tab for TAB, else comma for COMMA, else blank.
    static char Delimiter(std::uint32_t options);

    FatigueLifing* dialog = nullptr;
};
