#pragma once
// The stress intensity factors along a path across the crack fronts of
// successive growth steps: K_I, K_II, K_III and, where the data have them, J
// and T against the distance along the path, a table, the path in the 3-D
// view with the start and final fronts and a plane path's cutting plane, and
// the path's SIF table written through the opener's callback.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/PathBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "records/SifCompParams.h"

#include <memory>

class Z3DMXYPlot;
class Z3DTopLevel;

class KsPathDialog : public KsDialogBase, public ZTools::DoubleObserver, public ZTools::BoolObserver {
    FXDECLARE(KsPathDialog)
protected:
    KsPathDialog() = default;

public:
    enum { ID_CREATE_PATH_FILE = 66 };
    enum Kind { KIND_KI = 0, KIND_KII, KIND_KIII, KIND_J, KIND_T, KIND_TABLE, KIND_PATH, KIND_EXPORT };

    /// Redraws the viewer's path display and plot after the panel's changes.
    class Updater : public PathBase::Updater {
    public:
        explicit Updater(KsPathDialog* viewer) : viewer(viewer) {}
        void Update() override;
        KsPathDialog* viewer;
    };

    /// The path is laid over the viewer's own copy of the data, so that the
    /// analysis may change or go while the window is open.
    KsPathDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                 const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                 const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                 const Z3DView::DisplayManager& display, std::unique_ptr<KsPathWriteCallback> writeCallback,
                 int front, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                 FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsPathDialog() override;

    void create() override;
    void UpdatePlot() override;
    void OnLoadStepChanged() override;
    void OnFrontChanged() override;
    void OnQuantityTab(int kind) override;
    void OnOtherValueChanged(int value, int id) override;
    virtual void UpdatePathDisplay();

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::SifCompParams sifParams;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<KsPathWriteCallback> writeCallback;
    PathBase* pathPanel = nullptr;
    Z3DMXYPlot* kiPlot = nullptr;
    Z3DMXYPlot* kiiPlot = nullptr;
    Z3DMXYPlot* kiiiPlot = nullptr;
    Z3DMXYPlot* jPlot = nullptr;
    Z3DMXYPlot* tPlot = nullptr;
    ZTools::ObsValue<bool> writeKI{false};
    ZTools::ObsValue<bool> writeKII{false};
    ZTools::ObsValue<bool> writeKIII{false};
    ZTools::ObsValue<bool> writeJ{false};
    ZTools::ObsValue<bool> writeT{false};
    ZTools::ObsValue<bool> writeTemp{false};
    ZTools::ObsValue<bool> writeNormalizedCoords{false};
    ZTools::ObsValue<bool> writeCartesianCoords{false};
    ZTools::ObsValue<bool> writePathAxes{false};
    ZTools::ObsValue<bool> darwinFormat{false};
    ZTools::ObsValue<bool> allFrontPointFormat{false};
    int quantityKind = KIND_KI;

private:
    /// The path's value lists read for the chosen load step, or summed over
    /// all of them for "sum", through the latest crack step's map as the
    /// path writer reads them.
    /// The result sets of the chosen load step, every load step's for "sum".
    ZTools::List<int> PathResultSets();
    ZTools::Trivex PathK(const ZTools::SifPath::SifEntry& entry);
    double PathValue(const ZTools::List<double>& values);
    void RecomputeAndRedraw();
    void RedrawTable(const ZTools::SifPath& path, const ZTools::List<double>& lengths);
};

/// The SIF path viewer in a window of its own that outlives the caller.
Z3DTopLevel* OpenKsPathDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                              const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                              const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                              const Z3DView::DisplayManager& display,
                              std::unique_ptr<KsPathWriteCallback> writeCallback);
