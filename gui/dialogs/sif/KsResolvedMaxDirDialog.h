#pragma once
// The largest resolved shear SIF of each {111} plane of a cubic crystal
// along one crack front, the largest of the four and the angle of its plane:
// plots, a table and an export page that has the write callback write them.
#include "gui/dialogs/sif/KsResolvedDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "records/SifCompParams.h"

#include <memory>

namespace ZTools {
class FemModel;
class ModelMaterials;
} // namespace ZTools

class KsResolvedMaxDirDialog : public KsResolvedDialogBase {
    FXDECLARE(KsResolvedMaxDirDialog)
protected:
    KsResolvedMaxDirDialog() = default;

public:
    /// The model is the caller's and must outlive the viewer.
    KsResolvedMaxDirDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                           const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                           const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                           const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                           std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writeCallback,
                           FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                           FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsResolvedMaxDirDialog() override;

    void create() override;
    void UpdatePlot() override;
    void OnLoadStepChanged() override { FollowSelection(true, false); }
    void OnSubStepChanged() override { FollowSelection(false, false); }
    void OnFrontChanged() override { FollowSelection(false, false); }
    void OnSlipSelectionChanged() override { FollowSelection(false, false); }
    void OnGrowthStepChanged() override { FollowSelection(false, true); }
    void RefreshData() override { FollowSelection(false, true); }
    void OnQuantityTab(int code) override;
    void ShowFrontOrientations() override;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// The resolved write flags of the delimiter and the ticked checks.
    std::uint32_t ExportFlags() const;

    ZTools::SifCompParams sifParams;
    const ZTools::FemModel* model = nullptr;
    std::unique_ptr<ZTools::ModelMaterials> materials;
    std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writeCallback;
    Z3DMXYPlot* allPlanesPlot = nullptr;
    Z3DMXYPlot* maximumPlot = nullptr;
    Z3DMXYPlot* alphaPlot = nullptr;
    /// The export checks in the order of the page, with their flag bits.
    struct Check {
        ZTools::ObsValue<bool> value;
        std::uint32_t flag;
    };
    Check checks[14];

private:
    void RedrawPlot();
    void RedrawTable();
};
