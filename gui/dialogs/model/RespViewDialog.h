#pragma once
// The response viewer: the model's surface on the deformed node positions of
// one load case, or of the sum of all, magnified, beside the reconstructed
// solid and outline.
#include "gui/dialogs/model/MeshViewerFrame.h"

#include <memory>

namespace ZTools {
class FemResults;
}

class RespViewDialog : public MeshViewerFrame {
    FXDECLARE(RespViewDialog)
protected:
    RespViewDialog() = default;

public:
    enum { ID_LOAD_CASE = 63 };

    /// Over copies of the model and the results (null for none).
    RespViewDialog(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const ZTools::FemModel& model,
                   const ZTools::FemResults* results, FX::FXuint options = 0);
    ~RespViewDialog() override;

    /// The controls take the default display values.
    void ApplyDefaults();
    void Redraw() override;
    ZTools::Trivex NodeCoord(int node) const override;
    /// The list box's item p chosen: load case p + 1 ("Sum" is N + 1).
    long onCmdLoadCase(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The load case count: the model's load steps less the initial one.
    int LoadCaseCount() const { return loadCases; }

    ZTools::ObsValue<bool> deformed{false};
    ZTools::ObsValue<bool> originalSolid{true};
    ZTools::ObsValue<bool> originalOutline{false};
    ZTools::ObsValue<bool> regionColors{false};
    /// 0 all regions, 1 one material.
    ZTools::ObsValue<int> displayedRegions{0};
    ZTools::ObsValue<double> magnification{0.0};
    ZTools::ObsValue<int> loadCase{1};
    ZTools::ObsValue<int> materialId{-1};
    FX::FXListBox* loadCaseList = nullptr;

protected:
    void AfterFirstRedraw() override;

private:
    std::unique_ptr<ZTools::FemResults> results;
    int loadCases = 0;
};
