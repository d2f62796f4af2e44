#pragma once
// The stress intensity factors of one crack front: KI, KII, KIII (and, where
// the data have them, J, T and for an energy method GI, GII, GIII) against
// the normalized distance along the front, a table of every front point and
// an export page that has the write callback write a SIF file.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "records/SifCompParams.h"

#include <memory>

class Z3DMXYPlot;

/// The point data a SIF viewer's quantity kind shows (Ks, Gs, Js or Ts).
std::uint32_t SifKindData(int kind);
/// The point's value of the kind summed over the result sets, in the display units.
double SifKindValue(const ZTools::FrontPoint& point, int kind, const ZTools::List<int>& sets,
                    const ZTools::Units& femUnits, const ZTools::Units& displayUnits);
/// A quantity kind's plot and the tab frame it goes in (none: no plot).
struct SifKindPlot {
    FX::FXComposite* frame;
    Z3DMXYPlot** plot;
    int kind;
};
/// Builds the plot of each kind whose tab the base built, under the kind's title.
void AddSifKindPlots(KsDialogBase& viewer, std::initializer_list<SifKindPlot> plots);
/// The y-axis text of the kind's plot with the display units' label.
ZTools::String SifKindAxisText(int kind, const ZTools::Units& femUnits, const ZTools::Units& displayUnits);

class KsDialog : public KsDialogBase {
    FXDECLARE(KsDialog)
protected:
    KsDialog() = default;

public:
    /// The quantity kinds of the tabs.
    enum Kind { KIND_KI = 0, KIND_KII, KIND_KIII, KIND_J, KIND_T, KIND_TABLE, KIND_EXPORT = 7, KIND_GI, KIND_GII,
                KIND_GIII };

    /// The table starts with the points of the front in the last crack step.
    /// Modal: the plot menu's "Close" ends the modal run of the window.
    /// energyTabs: the three energy release rate tabs as well.
    KsDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
             const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
             const ZTools::Units& femUnits, const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
             std::unique_ptr<KsDialogWriteCallback> writeCallback, int front, bool modal, bool energyTabs,
             FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
             FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsDialog() override;

    void create() override;
    void UpdatePlot() override;
    void OnQuantityTab(int kind) override;
    void OnLoadStepChanged() override { FollowSelection(true); }
    void OnSubStepChanged() override { FollowSelection(false); }
    void OnFrontChanged() override { FollowSelection(false); }
    void OnGrowthStepChanged() override { FollowSelection(true); }

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The export choices as the SIF writer's option word.
    std::uint32_t ExportFlags() const;

    ZTools::SifCompParams sifParams;
    bool hasKs = false;
    bool hasTs = false;
    bool hasJs = false;
    bool hasTemp = false;
    std::unique_ptr<KsDialogWriteCallback> writeCallback;
    Z3DMXYPlot* kiPlot = nullptr;
    Z3DMXYPlot* kiiPlot = nullptr;
    Z3DMXYPlot* kiiiPlot = nullptr;
    Z3DMXYPlot* giPlot = nullptr;
    Z3DMXYPlot* giiPlot = nullptr;
    Z3DMXYPlot* giiiPlot = nullptr;
    Z3DMXYPlot* jPlot = nullptr;
    Z3DMXYPlot* tPlot = nullptr;
    ZTools::ObsValue<bool> writeKI{false};
    ZTools::ObsValue<bool> writeKII{false};
    ZTools::ObsValue<bool> writeKIII{false};
    ZTools::ObsValue<bool> writeGI{false};
    ZTools::ObsValue<bool> writeGII{false};
    ZTools::ObsValue<bool> writeGIII{false};
    ZTools::ObsValue<bool> writeJ{false};
    ZTools::ObsValue<bool> writeT{false};
    ZTools::ObsValue<bool> writeTemp{false};
    bool energyTabs = false;

private:
    void RedrawPlot(int kind, int step, int front);
    void RedrawTable(int step, int front);
};
