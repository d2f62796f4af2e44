#pragma once
// The no-crack regions dialog: the reconstruction's regions shown one at a
// time, and ticked where no crack may be inserted.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ObsList.h"

namespace ZTools {
class GeomRecon;
}

class NoCrackRegionWizard;
class Z3DIntComboBoxObs;
class Z3DToggleList;

class RegionsPanel : public Z3DGlDialogPanel, public ZTools::IntObserver {
    FXDECLARE(RegionsPanel)
protected:
    RegionsPanel() = default;

public:
    /// Over the core's reconstruction (read only) and its current no-crack regions.
    RegionsPanel(FX::FXComposite* parent, const Z3DView::ViewState& viewState, NoCrackRegionWizard* wizard,
                 const ZTools::GeomRecon& recon, const ZTools::Dict<int, int>& noCrack);
    ~RegionsPanel() override;

    /// The edges and the one region's facets, in the group "solid".
    void ShowRegion(int region);
    void OnEnter() override;
    void OnChange(int value, int id) override;
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::List<int> regionIds;
    ZTools::ObsList<bool> noCrackFlags;
    ZTools::ObsValue<int> displayedRegion{-1};
    Z3DIntComboBoxObs* regionCombo = nullptr;
    Z3DToggleList* toggles = nullptr;
    /// The ticked regions' ids in list order.
    ZTools::List<int> TickedRegions() const;

private:
    const ZTools::GeomRecon* recon = nullptr;
    NoCrackRegionWizard* wizard = nullptr;
    bool paintedOnce = false;
    bool constructing = true;
};

class NoCrackRegionWizard : public Z3DDialogBox {
    FXDECLARE(NoCrackRegionWizard)
protected:
    NoCrackRegionWizard() = default;

public:
    NoCrackRegionWizard(FX::FXWindow* owner, const Z3DView::ViewState& viewState, const ZTools::String& title,
                        const ZTools::GeomRecon& recon, const ZTools::Dict<int, int>& noCrack);
    RegionsPanel* panel = nullptr;
};
