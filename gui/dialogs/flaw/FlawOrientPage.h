#pragma once
// The page of the flaw wizard that places the shape flaw into the model:
// global and local translations, three rotations about global or local
// axes, local axes from the coordinate-system dialog, and a preview of the
// placed flaw, its fronts and axes inside the model.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/GlPanels.h"

#include <fx.h>

struct FlawWizardData;
class GetNodeCoordClass;

namespace ZTools {
class FlawGeometry;
class GeoSearchTree;
} // namespace ZTools

/// The drawing of the placed flaw, shared by the orientation pages.
class FlawOrientHelper {
public:
    FlawOrientHelper(FlawWizardData* record, Z3DView::DisplayManager* display)
        : record(record), previewDisplay(display)
    {
    }
    virtual ~FlawOrientHelper() = default;

    /// Rebuilds placed_flaw from shape_flaw and draws the groups "flaw",
    /// "front", "local", "faxis" and "nnum".
    void DrawFlaw(bool showLocalAxes);
    /// Draws "flaw" and "front" anew with the rest, then the display.
    void RedrawFlaw(bool showLocalAxes);
    /// The model's node numbers for the preview, fetched the first time only.
    void FetchNodeNumbers(GetNodeCoordClass* nodes);
    /// The warning that an open front ends inside or close to the model surface.
    static void WarnFrontEnds(FX::FXWindow* owner);

    FlawWizardData* record = nullptr;
    Z3DView::DisplayManager* previewDisplay = nullptr;
    /// Further flaws drawn beside the current one; not owned.
    const ZTools::List<const ZTools::FlawGeometry*>* otherFlaws = nullptr;
};

class FlawOrientPanel : public Z3DGlWizardPanel,
                        public FlawOrientHelper,
                        public ZTools::DoubleObserver,
                        public ZTools::IntObserver,
                        public ZTools::BoolObserver {
    FXDECLARE(FlawOrientPanel)
protected:
    FlawOrientPanel() : FlawOrientHelper(nullptr, nullptr) {}

public:
    enum { ID_REDEFINE_LOCAL_AXES = 56, ID_RESET = 57 };

    /// The reconstruction is the caller's and not used by the page; in
    /// from-file mode the page only translates.
    FlawOrientPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                    void* reconstruction, ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes,
                    FlawWizardData* record, bool fromFile);
    ~FlawOrientPanel() override;

    void OnEnter() override;
    /// Warns when an open crack front ends inside or on the model surface.
    void OnNext() override;
    /// A void ends the wizard here.
    int SuccessorIndex() override;

    void OnChange(double value, int id) override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdRedefineLocalAxes(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReset(FX::FXObject* sender, FX::FXSelector selector, void* data);

    void UpdatePreview();

    ZTools::GeoSearchTree* surfaceTree = nullptr;
    GetNodeCoordClass* nodes = nullptr;
    ZTools::ObsValue<bool> localAxes;
    bool drawnOnce = false;
    bool busy = false;
    bool fromFile = false;
};
