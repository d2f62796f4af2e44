#pragma once
// The NASGRO 4 material entry: the constants of a NASGRO 4 growth equation,
// with the threshold fanning option, closure suppression and the toughness
// choice, edited value by value in an observable record (which must outlive
// the entry), and read from or written to a "NASGRO Data" file.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/materials/NasgroEntryParts.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class Nasgro4EntryData;
}

class Z3DEnableGroupObs;
class Z3DFloatFieldObs;

class Nasgro4Entry : public FX::FXVerticalFrame,
                     public ZTools::IntObserver,
                     public ZTools::DoubleObserver,
                     public ZTools::BoolObserver,
                     public ZTools::StringObserver {
    FXDECLARE(Nasgro4Entry)
protected:
    Nasgro4Entry() = default;

public:
    enum { ID_BROWSE = FX::FXVerticalFrame::ID_LAST, ID_WRITE, ID_LAST };
    /// The ids under which the entry observes the fanning option, the closure
    /// switch and the three threshold display values.
    enum { FAN_ID = 1, CLOSURE_ID = 2, CTH_DISPLAY_ID = 3, CTH_MINUS_DISPLAY_ID = 4, DK1_DISPLAY_ID = 5 };

    Nasgro4Entry(ZTools::Nasgro4EntryData& record, FX::FXComposite* parent, FX::FXuint options = 0);
    ~Nasgro4Entry() override;

    /// Has the 19 listed fields colour themselves, then UpdateWriteButton.
    bool CheckComplete();
    /// Enables "Write" while the record is complete; returns whether it is.
    bool UpdateWriteButton();
    /// The entry and its widgets keep their state.
    void enable() override {}
    void disable() override {}

    /// The fanning option (FAN_ID) relabels and refills the threshold columns.
    void OnChange(int value, int id) override;
    /// A threshold column (ids 3 to 5) writes into the member of the present
    /// fanning option.
    void OnChange(double value, int id) override;
    /// Suppressing closure (CLOSURE_ID) saves the four closure values and
    /// sets those of no closure; lifting it restores the saved ones once.
    void OnChange(bool value, int id) override;
    void OnChange(const ZTools::String& value, int id) override;

    /// Reads the record from a "NASGRO Data" file; a bad file is reported and
    /// the record kept.
    long OnBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// Writes the record to a "NASGRO Data" file; a failed write is reported.
    long OnWrite(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::Nasgro4EntryData* record = nullptr;
    bool modified = false;
    /// The three threshold columns: Cth, Cth- and DK1 under fanning option
    /// Cth, Fth+, Fth- and DK1f under Fth.
    ZTools::ObsValue<double> cthDisplay;
    ZTools::ObsValue<double> cthMinusDisplay;
    ZTools::ObsValue<double> dk1Display;
    FX::FXLabel* cthCaption = nullptr;
    FX::FXLabel* cthMinusCaption = nullptr;
    FX::FXLabel* dk1Caption = nullptr;
    FX::FXButton* writeButton = nullptr;
    /// The closure values before suppression, valid while `closureSaved`.
    double savedAlpha = 0.0;
    double savedAlphaTh = 0.0;
    double savedSmaxRatio = 0.0;
    double savedSmaxRatioTh = 0.0;
    bool closureSaved = false;
    std::unique_ptr<Z3DEnableGroupObs> thicknessGroup;
    /// UTS .. Kth(s)/Kth(l), C, n, p, q, the three threshold columns, alpha,
    /// Smax/Flow and the threshold's alpha and Smax/Flow (not C2, not the thickness).
    ZTools::List<Z3DFloatFieldObs*> fields;
    /// The default height of the first value field.
    int rowHeight = 0;

private:
    void BuildValueRows(FX::FXComposite* parent);
    void BuildOptionRow(FX::FXComposite* parent);
    /// The record's members shown in the threshold columns under the option
    /// (null for an option other than Cth and Fth).
    ZTools::ObsValue<double>* ThresholdMember(int option, int displayId) const;
    void ShowFanOption(int option);
    void Observe(bool on);
};

/// The NASGRO 4 entry inside a scroll area of a fixed visible height.
class Nasgro4ScrollEntry : public NasgroScrollArea {
    FXDECLARE(Nasgro4ScrollEntry)
protected:
    Nasgro4ScrollEntry() = default;

public:
    Nasgro4ScrollEntry(ZTools::Nasgro4EntryData& record, int visibleHeight, FX::FXComposite* parent,
                       FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                       FX::FXint height = 0);

    Nasgro4Entry* entry = nullptr;
};
