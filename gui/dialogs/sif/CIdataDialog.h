#pragma once
// The contour integrals the outside solver printed into its output file:
// along the front for one ring or all rings, or ring by ring at one front
// position, and a table of every ring. No writer exists for these values,
// so the export page's "Create File" stays disabled.
#include "base/Trivex.h"
#include "gui/dialogs/sif/RingIntegralDialog.h"

class CIdataDialog : public RingIntegralDialog {
    FXDECLARE(CIdataDialog)
protected:
    CIdataDialog() = default;

public:
    /// points: the front points' coordinates; ringValues: per point, the
    /// integral of each ring in file order (both FE units).
    CIdataDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                 const ZTools::List<ZTools::Trivex>& points, const ZTools::List<ZTools::List<double>>& ringValues,
                 const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                 const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display, int front,
                 FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                 FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);

    void create() override;
    ZTools::List<Row> Rows() override;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::List<ZTools::Trivex> points;
    ZTools::List<ZTools::List<double>> ringValues;
};
