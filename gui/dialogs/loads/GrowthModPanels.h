#pragma once
// The smaller panels of the growth-rate model editor: one NASGRO material
// entry for a temperature row, the list of a model's full equations, and a
// two-column value table (such as a yield stress profile).
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class Nasgro3EntryData;
class Nasgro4EntryData;
struct Units;
} // namespace ZTools
class FloatTable;
class Nasgro3Entry;
class Nasgro4Entry;
class Z3DEquation;

/// A NASGRO record from a model's flat parameter list, in list order: integer
/// members take the value truncated toward zero, the closure switch is on
/// for any value but 0; values past the list's end leave their members alone.
void SetNasgroValues(ZTools::Nasgro4EntryData& record, const ZTools::List<double>& values);
void SetNasgroValues(ZTools::Nasgro3EntryData& record, const ZTools::List<double>& values);
/// The record as a flat list: 17 values for NASGRO 3; 28 and a -1 marker for NASGRO 4.
ZTools::List<double> NasgroValues(ZTools::Nasgro4EntryData& record);
ZTools::List<double> NasgroValues(ZTools::Nasgro3EntryData& record);

/// A NASGRO 3 or NASGRO 4 material entry over records of its own; a
/// temperature row's parameters go in and out as one flat list.
class GrowthModNasgroPanel : public Z3DDialogPanel {
    FXDECLARE(GrowthModNasgroPanel)
protected:
    GrowthModNasgroPanel() = default;

public:
    /// Lengths of the flat lists: NASGRO 4 ends with a -1 marker.
    static constexpr int kNasgro4Count = 29;
    static constexpr int kNasgro3Count = 17;

    /// Version 4 or 3; any other version shows no entry. The units word is
    /// the editor's, borrowed, and follows the NASGRO 3 database button.
    GrowthModNasgroPanel(FX::FXComposite* parent, int version, ZTools::Units* units);
    ~GrowthModNasgroPanel() override;

    /// Writes the list into the record in list order; integer members take
    /// the value truncated toward zero, the closure switch is on for any
    /// value but 0. Values past the list's end leave their members alone.
    void SetValues(const ZTools::List<double>& values);
    ZTools::List<double> GetValues() const;
    /// Refreshes the fields' validity colours, then asks the record.
    bool IsComplete() override;

    int version = 0;
    ZTools::Units* units = nullptr;
    std::unique_ptr<ZTools::Nasgro4EntryData> nasgro4;
    std::unique_ptr<ZTools::Nasgro3EntryData> nasgro3;
    Nasgro4Entry* entry4 = nullptr;
    Nasgro3Entry* entry3 = nullptr;
};

/// The full equations of a growth model, one math-text label each, top to bottom.
class EquationsPanel : public Z3DDialogPanel {
    FXDECLARE(EquationsPanel)
protected:
    EquationsPanel() = default;

public:
    EquationsPanel(FX::FXComposite* parent, const ZTools::List<ZTools::String>& equations);

    FX::FXVerticalFrame* frame = nullptr;
    ZTools::List<Z3DEquation*> equations;
};

/// Two columns of values under the caller's headers, a row count and a
/// "Read from file" button.
class SimpleTablePanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(SimpleTablePanel)
protected:
    SimpleTablePanel() = default;

public:
    enum { ID_TABLE = 54, ID_READ_FILE = 55 };

    SimpleTablePanel(FX::FXComposite* parent, const ZTools::String& firstHeader, const ZTools::String& secondHeader);
    ~SimpleTablePanel() override;

    /// One row per pair (none for an empty list).
    void SetValues(const ZTools::List<ZTools::UPair<double>>& pairs);
    ZTools::List<ZTools::UPair<double>> GetValues() const;
    bool IsComplete() override;
    /// Resizes the table; from the second change on also the dialog.
    void OnChange(int value, int id) override;

    long OnReadDataFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::String firstHeader;
    ZTools::String secondHeader;
    ZTools::ObsValue<int> rowCount{5};
    FloatTable* table = nullptr;
    FX::FXButton* fileButton = nullptr;
    bool relayoutArmed = false;
};
