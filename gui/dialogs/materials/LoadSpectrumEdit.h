#pragma once
// The load spectrum editor: the ranges of one spectrum as a table of
// maximum, minimum and count, with Scale and Offset of every load and Read
// file, which replaces the table by a spectrum read through the spectrum
// file wizard. The table is the working copy; GetSpectrum turns it back into
// a spectrum.
#include "base/ObsValue.h"
#include "growth/loading/LoadSpectrum.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

class Z3DFloatTable;

class LoadSpectrumEdit : public Z3DDialogContainer {
    FXDECLARE(LoadSpectrumEdit)
protected:
    LoadSpectrumEdit() = default;

public:
    enum { ID_SCALE = Z3DDialogContainer::ID_LAST, ID_OFFSET, ID_READ_FILE, ID_LAST };
    static constexpr int kMaxVisibleRows = 30;

    /// The table inside the editor; the button row follows the editor in its parent.
    LoadSpectrumEdit(FX::FXComposite* parent, Z3DDialogBox* box, FX::FXuint options = 0, FX::FXint x = 0,
                     FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0,
                     FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0,
                     FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    ~LoadSpectrumEdit() override;

    /// Copies the spectrum and shows one row per range.
    void SetSpectrum(const ZTools::LoadSpectrum& given);
    /// The table as a spectrum (rows of three zeros left out), copied whole
    /// into the target; false, with the target unchanged, when the counts add
    /// up to more cycles than one pass can hold.
    bool GetSpectrum(ZTools::LoadSpectrum& target);

    /// Sizes the table to rowCount rows with its headers (cells emptied).
    void SetupTable();
    /// Writes the ranges into the first rows.
    void FillTable();
    /// Applies v * a (scale) or v + a to the load cells of every row.
    void ChangeLoads(bool scale, double amount);

    long onCmdScale(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdOffset(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReadFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::LoadSpectrum spectrum;
    int rowCount = 5;
    int maxVisibleRows = kMaxVisibleRows;
    Z3DFloatTable* table = nullptr;
    FX::FXButton* scaleButton = nullptr;
    FX::FXButton* offsetButton = nullptr;
    FX::FXButton* readButton = nullptr;

private:
    /// Asks for the amount; false when cancelled.
    bool AskAmount(const char* title, const char* prompt, double& amount);
};

/// One number with a prompt: the body of the scale and offset dialogs.
class SpectrumGetFloat : public Z3DDialogPanel {
    FXDECLARE(SpectrumGetFloat)
protected:
    SpectrumGetFloat() = default;

public:
    SpectrumGetFloat(FX::FXComposite* parent, Z3DDialogBox* box, const FX::FXString& prompt, FX::FXuint options = 0,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                     FX::FXint padLeft = 4, FX::FXint padRight = 4, FX::FXint padTop = 4, FX::FXint padBottom = 4,
                     FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    ~SpectrumGetFloat() override;

    ZTools::ObsValue<double> value{1.0};
};
