#pragma once
// The SIFs of a cubic crystal resolved onto its slip systems along a path
// across the fronts of successive growth steps: resolved shear, resolved
// normal and their ratio for a plane's slip directions, the largest over all
// systems or on the crack plane itself, against the distance along the path;
// a table, the path in the 3-D view, and an export page.
#include "gui/dialogs/sif/KsResolvedDialogBase.h"
#include "gui/dialogs/sif/PathBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <memory>

namespace ZTools {
struct SifPathParams;
}

class KsResolvedPathDialog : public KsResolvedDialogBase,
                             public ZTools::DoubleObserver,
                             public ZTools::BoolObserver {
    FXDECLARE(KsResolvedPathDialog)
protected:
    KsResolvedPathDialog() = default;

public:
    /// Tab code of the path panel.
    enum { CODE_PATH = 7 };

    class Updater : public PathBase::Updater {
    public:
        explicit Updater(KsResolvedPathDialog* viewer) : viewer(viewer) {}
        void Update() override;
        KsResolvedPathDialog* viewer;
    };

    /// The model is the caller's and must outlive the viewer.
    KsResolvedPathDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                         const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                         const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                         const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                         std::unique_ptr<KsResolvedPathWriteCallback> writeCallback, FX::FXuint options = 0,
                         FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                         FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsResolvedPathDialog() override;

protected:
    /// The maximum-shear-direction twin: its plots, table and checks.
    KsResolvedPathDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                         const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                         const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                         const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                         bool maxDirection, FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width,
                         FX::FXint height, FX::FXint padLeft, FX::FXint padRight);
    /// Asks for the file (the file-type name given) and fills the load-step
    /// number and the path parameters a path writer gets; false when cancelled.
    bool AskPathSave(const char* typeName, int& loadStep, ZTools::SifPathParams& params);
    /// The SIFs of the chosen load step at the entry; zeros without them.
    ZTools::Trivex EntryK(const ZTools::SifPath::SifEntry& entry);
    double EntryTemperature(const ZTools::SifPath::SifEntry& entry);
    /// The front labels of the selected step instead of every earlier front.
    bool labelFront = false;

public:

    void create() override;
    void UpdatePlot() override;
    void OnLoadStepChanged() override { UpdatePlot(); }
    void OnFrontChanged() override;
    void OnQuantityTab(int code) override;
    void OnOtherValueChanged(int value, int id) override;
    /// Every choice recomputes the path and redraws.
    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;
    /// The path, its plane and its start and final fronts in the 3-D view.
    virtual void ShowPath();

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    virtual std::uint32_t ExportFlags() const { return ResolvedExportFlags(checks, checkCount); }

    /// The point's (shear, normal, ratio) for the slip-plane choice: the
    /// values of the plane's three directions of the quantity, or in x the
    /// largest of all twelve systems (choice 4) or the crack plane's (5).
    ZTools::Trivex PointValues(const ZTools::SifPath::SifEntry& entry, int kind);

    ZTools::SifCompParams sifParams;
    const ZTools::FemModel* model = nullptr;
    std::unique_ptr<ZTools::ModelMaterials> materials;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<KsResolvedPathWriteCallback> writeCallback;
    PathBase* pathPanel = nullptr;
    Z3DMXYPlot* shearPlot = nullptr;
    Z3DMXYPlot* normalPlot = nullptr;
    Z3DMXYPlot* ratioPlot = nullptr;
    /// The maximum-shear-direction twin's plots.
    Z3DMXYPlot* allPlanesPlot = nullptr;
    Z3DMXYPlot* maximumPlot = nullptr;
    ExportCheck checks[14];
    int checkCount = 0;

protected:
    void RecomputeAndShow();
    void RedrawPlot(const ZTools::SifPath& path, const ZTools::List<double>& lengths);
    void RedrawTable(const ZTools::SifPath& path, const ZTools::List<double>& lengths);
};

/// The largest resolved shear SIF of every {111} plane and of all four along
/// the path: two plots, a table, the path and an export page.
class KsResolvedPathMaxDirDialog : public KsResolvedPathDialog {
    FXDECLARE(KsResolvedPathMaxDirDialog)
protected:
    KsResolvedPathMaxDirDialog() = default;

public:
    KsResolvedPathMaxDirDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                               const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                               const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                               const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                               std::unique_ptr<KsResolvedPathMaxDirWriteCallback> writeCallback,
                               FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                               FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsResolvedPathMaxDirDialog() override;

    void UpdatePlot() override;
    void ShowPath() override;
    long onCmdCreateMaxDirFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    std::unique_ptr<KsResolvedPathMaxDirWriteCallback> maxDirCallback;
};
