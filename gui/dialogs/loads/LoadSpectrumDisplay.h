#pragma once
// The spectrum selector of the spectrum events: whether a spectrum is
// defined, and buttons that select one from a file, edit it or plot it; and
// the panel that asks for the number of spectra of an event.
#include "base/ObsValue.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

class Z3DRleIcon;

namespace ZTools {
class LoadSpectrum;
}

/// Page 0 "No spectrum " with "Select a load spectrum"; page 1 "Spectrum: "
/// with "Edit" and "Display".
class LoadSpectrumDisplay : public FX::FXSwitcher {
    FXDECLARE(LoadSpectrumDisplay)
protected:
    LoadSpectrumDisplay() = default;

public:
    enum { ID_SELECT_SPECTRUM = FX::FXSwitcher::ID_LAST, ID_EDIT_SPECTRUM, ID_DISPLAY_SPECTRUM, ID_LAST };

    /// modified: the owner's flag, raised after an accepted selection or edit.
    LoadSpectrumDisplay(ZTools::ObsValue<bool>* modified, FX::FXComposite* parent, FX::FXuint options = 0,
                        FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~LoadSpectrumDisplay() override;

    /// Replaces the display's spectrum by a copy and shows its page.
    void SetSpectrum(const ZTools::LoadSpectrum& given);
    /// Page 1 while the spectrum holds a range, else page 0.
    void Refresh();
    /// The display's spectrum; none before the first SetSpectrum.
    const ZTools::LoadSpectrum* Spectrum() const { return spectrum.get(); }

    long onCmdSelect(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdEdit(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDisplay(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool>* modified = nullptr;
    std::unique_ptr<Z3DRleIcon> icon;
    std::unique_ptr<ZTools::LoadSpectrum> spectrum;
    FX::FXLabel* emptyLabel = nullptr;
    FX::FXLabel* spectrumLabel = nullptr;
    FX::FXButton* selectButton = nullptr;
    FX::FXButton* editButton = nullptr;
    FX::FXButton* displayButton = nullptr;
};

/// "Number of spectra: " and its field; always complete.
class NumSpectraPanel : public Z3DDialogPanel {
    FXDECLARE(NumSpectraPanel)
protected:
    NumSpectraPanel() = default;

public:
    NumSpectraPanel(FX::FXComposite* parent, Z3DDialogBox* owner, FX::FXuint options = 0);
    ~NumSpectraPanel() override;

    ZTools::ObsValue<int> numSpectra{0};
};
