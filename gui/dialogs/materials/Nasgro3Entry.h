#pragma once
// The NASGRO 3 material entry: the widgets in which a user types, or takes
// from a material database, the constants of a NASGRO 3 growth
// equation. It edits an observable record value by value and holds no copy;
// the record must outlive the entry.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "growth/rates/Nasgro3.h"
#include "gui/dialogs/materials/NasgroEntryParts.h"
#include "records/Units.h"

#include <fx.h>

#include <functional>
#include <memory>

namespace ZTools {
class Nasgro3EntryData;
}

class Z3DEnableGroupObs;
class Z3DFloatFieldObs;
class Z3DForm;

/// A material taken from a material database for the entry.
struct Nasgro3DatabaseChoice {
    ZTools::Nasgro3 material;
    /// The constants are in ksi and inches (else MPa and mm).
    bool usCustomary = false;
    ZTools::String description;
};

/// Opens a material database over the owner window, starting from the units
/// choice (0 metric, 1 US customary, -1 ask first); false when the user
/// chose nothing. The entry's creator hands it in, so that the entry knows
/// no database window (the database wizard itself shows an entry).
using Nasgro3DatabaseOpener =
    std::function<bool(FX::FXWindow* owner, int unitsChoice, Nasgro3DatabaseChoice& choice)>;

class Nasgro3Entry : public FX::FXVerticalFrame,
                     public ZTools::IntObserver,
                     public ZTools::DoubleObserver,
                     public ZTools::StringObserver {
    FXDECLARE(Nasgro3Entry)
protected:
    Nasgro3Entry() = default;

public:
    enum { ID_DATABASE = FX::FXVerticalFrame::ID_LAST, ID_LAST };
    /// The option bit of the compact panel layout (labels above fields, the
    /// database button, no label field); without it a one-column form.
    static constexpr FX::FXuint PANEL_LAYOUT = 0x100000;

    /// The units word and the description text, both optional, are the
    /// caller's and are updated by the database button. The other option
    /// bits are the frame's. The panel layout's database button opens the
    /// database through openDatabase; without one the button is disabled.
    Nasgro3Entry(ZTools::Nasgro3EntryData& record, ZTools::Units* units, FX::FXText* description, FX::FXComposite* parent,
                 FX::FXuint options, Nasgro3DatabaseOpener openDatabase = {});
    ~Nasgro3Entry() override;

    /// Has every value field colour itself by its rule, in creation order.
    void RefreshFieldColours();
    /// In the form layout, every label, field and button of the form; the
    /// entry's own frame keeps its state. The thickness row then follows
    /// the K critical choice again.
    void enable() override;
    void disable() override;

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(const ZTools::String& value, int id) override;

    /// Opens the material database; when a material is chosen the record
    /// takes it and the units word and description follow.
    long OnDatabase(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::Nasgro3EntryData* record = nullptr;
    Nasgro3DatabaseOpener openDatabase;
    ZTools::Units* units = nullptr;
    FX::FXText* description = nullptr;
    Z3DForm* form = nullptr;
    /// The default height of the first value field (form layout only).
    int rowHeight = 0;
    std::unique_ptr<Z3DEnableGroupObs> thicknessGroup;
    /// The 16 value fields: UTS .. Smax/Flow, then the thickness.
    ZTools::List<Z3DFloatFieldObs*> fields;
    bool modified = false;

private:
    void BuildForm();
    void BuildPanel();
    void Observe(bool on);
};

/// The NASGRO 3 entry in its form layout inside a scroll area of a fixed
/// visible height.
class Nasgro3ScrollEntry : public NasgroScrollArea {
    FXDECLARE(Nasgro3ScrollEntry)
protected:
    Nasgro3ScrollEntry() = default;

public:
    Nasgro3ScrollEntry(ZTools::Nasgro3EntryData& record, int visibleHeight, FX::FXComposite* parent,
                       FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                       FX::FXint height = 0);

    Nasgro3Entry* entry = nullptr;
};
