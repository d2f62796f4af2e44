#pragma once
// The units choosers and the units display of the GUI: the one group of radio
// buttons that chooses a Units word, the two dialog panels built on it, and
// the one-line display of an observable word with its "Change" button.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsList.h"
#include "records/Units.h"

#include <fx.h>

#include <functional>
#include <memory>

class Z3DRleIcon;

namespace ZTools {

/// An observable units word. Unlike the other observable values its
/// observers hear the word it replaced as well, so that a page can convert
/// what it shows from the old units to the new ones.
template <>
class ObsValue<Units> : public ObserverRegistry<UnitsObserver> {
public:
    using Observer = UnitsObserver;

    ObsValue() = default;
    explicit ObsValue(const Units& initial) : value(initial) {}

    /// Stores the word, then calls every observer with the new word, its id
    /// and the old word, in registration order; also when nothing changed.
    /// The count is read anew before every call, as in the other observables.
    void Set(const Units& newValue)
    {
        const Units oldValue = value;
        value = newValue;
        for (int k = 0; k < observers.Count(); ++k)
            observers[k]->OnChange(value, ids[k], oldValue);
    }

    Units value{};
};

} // namespace ZTools

/// The choices of one units word: SI or US customary length, stress and
/// temperature, the time unit and, when asked for, the load-pass label.
/// A plain record that lives inside the panel that shows it.
class UnitsSelection {
public:
    explicit UnitsSelection(bool showPassLabel) : showPassLabel(showPassLabel) {}
    UnitsSelection(const UnitsSelection&) = delete;
    UnitsSelection& operator=(const UnitsSelection&) = delete;

    /// Builds the titled group of radio buttons into the parent and makes the
    /// SI and US enable groups.
    void BuildGroup(FX::FXComposite* parent, const ZTools::String& title);
    /// Sets the choices from a word, through the observables.
    void FromUnits(const ZTools::Units& units);
    /// The word the choices describe.
    ZTools::Units ToUnits() const;

    const bool showPassLabel;
    /// 0 SI units, 1 US customary units.
    ZTools::ObsValue<int> system;
    /// 1 mm, 2 m, 0 other.
    ZTools::ObsValue<int> siLength;
    /// 1 MPa, 2 Pa, 0 other.
    ZTools::ObsValue<int> siStress;
    /// 1 C, 2 K, 0 other.
    ZTools::ObsValue<int> siTemperature;
    /// 1 inch, 0 other.
    ZTools::ObsValue<int> usLength;
    /// 1 psi, 2 ksi, 0 other.
    ZTools::ObsValue<int> usStress;
    /// 1 F, 0 other.
    ZTools::ObsValue<int> usTemperature;
    /// 1 sec, 2 min, 3 hour, 4 day, 5 year, 0 other.
    ZTools::ObsValue<int> time;
    /// 0 passes, 1 missions, 2 flights, 3 duty cycles.
    ZTools::ObsValue<int> passLabel;
    // Declared after the values they observe, so they go first.
    std::unique_ptr<Z3DEnableGroupObs> siGroup;
    std::unique_ptr<Z3DEnableGroupObs> usGroup;
};

/// The FE model units beside the display units, for the unit conversion
/// command and the SIF dialogs' conversion buttons.
class UnitsConvPanel : public Z3DDialogPanel {
    FXDECLARE(UnitsConvPanel)
protected:
    UnitsConvPanel() = default;

public:
    UnitsConvPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~UnitsConvPanel() override;

    /// Shows the two words.
    void SetUnits(const ZTools::Units& femWord, const ZTools::Units& displayWord);
    /// The two chosen words, in the same order.
    void GetUnits(ZTools::Units& femWord, ZTools::Units& displayWord) const;

    UnitsSelection femUnits{false};
    UnitsSelection displayUnits{false};
};

/// One units group in a dialog; its users reach `selection` directly.
class UnitsPanel : public Z3DDialogPanel {
    FXDECLARE(UnitsPanel)
protected:
    UnitsPanel() = default;

public:
    UnitsPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::String& title, bool showPassLabel);
    ~UnitsPanel() override;

    std::unique_ptr<UnitsSelection> selection;
};

/// A read-only line that shows an observable units word, a warning icon while
/// the word lacks a length, stress, temperature or time unit, and a "Change"
/// button that edits the word in a small units dialog.
class UnitsDisplay : public FX::FXHorizontalFrame, public ZTools::UnitsObserver {
    FXDECLARE(UnitsDisplay)
protected:
    UnitsDisplay() = default;

public:
    enum { ID_CHANGE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    /// The option bit that leaves the warning icon out.
    static constexpr FX::FXuint NO_WARNING_ICON = 0x80000;

    /// Registers with the value (id -1), which must outlive the display or
    /// see it destroyed first.
    UnitsDisplay(ZTools::ObsValue<ZTools::Units>& value, const ZTools::String& label, FX::FXComposite* parent,
                 FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                 FX::FXint height = 0, FX::FXint spacing = FX::DEFAULT_SPACING);
    /// Leaves the value's observer list.
    ~UnitsDisplay() override;

    void create() override;
    void OnChange(const ZTools::Units& newUnits, int id, const ZTools::Units& oldUnits) override;

    /// The text, then the icon.
    void Refresh();
    /// Writes the word as text into the field.
    void UpdateText();
    /// Shows the icon while the word is incomplete.
    void UpdateIcon();
    /// The word has length, stress, temperature and time units (the pass label does not count).
    bool HasAllUnits() const;
    /// The text shown for a word.
    static ZTools::String UnitsText(const ZTools::Units& units);

    long onCmdChange(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<ZTools::Units>* value = nullptr;
    FX::FXTextField* textField = nullptr;
    /// Null when the icon was not asked for.
    FX::FXLabel* iconLabel = nullptr;
    std::unique_ptr<Z3DRleIcon> warningIcon;
    FX::FXButton* changeButton = nullptr;
};

/// Whether the length, stress, temperature and time fields of a word are set (non-zero).
bool HasAllUnits(const ZTools::Units& units);

/// How a value in `from` units reads in `to` units, field by field, for the
/// fields that both words set to different units ("1 mm = 0.001 m, C to F");
/// empty when no such field differs.
ZTools::String UnitsConversionText(const ZTools::Units& from, const ZTools::Units& to);

/// A line under a units display that says how the FE model's values are
/// converted to the shown units when the two differ, so that a model given
/// in other units than the FE model is seen to be so; empty while they agree
/// or either word leaves the fields unset.
class UnitsConversionNote : public FX::FXLabel, public ZTools::UnitsObserver {
    FXDECLARE(UnitsConversionNote)
protected:
    UnitsConversionNote() = default;

public:
    /// Registers with the value (id -1), which must outlive the note or see
    /// it destroyed first; the reference word starts unset.
    UnitsConversionNote(ZTools::ObsValue<ZTools::Units>& value, FX::FXComposite* parent);
    /// Leaves the value's observer list.
    ~UnitsConversionNote() override;

    /// The FE model's units the shown word is compared with.
    void SetReference(const ZTools::Units& femUnits);
    void OnChange(const ZTools::Units& newUnits, int id, const ZTools::Units& oldUnits) override;
    /// The text for the current words; the note hides while it has none.
    void Refresh();

    ZTools::ObsValue<ZTools::Units>* value = nullptr;
    ZTools::Units reference;
    /// Called after the note was shown or hidden, for the owner's layout.
    std::function<void()> shownChanged;
};
