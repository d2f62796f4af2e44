#pragma once
// The two pages of the fretting nucleation wizard that show the contact in a
// 3-D view of their own: the averaging-length and slip-rotation page, and the
// last page, which evaluates the chosen criterion and shows its results. Both
// work on the wizard's copy of the core's fretting record and stay inert
// until their canvas has been painted once while they are the current page.
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "gui/framework/GlPanels.h"

#include <fx.h>

namespace ZTools {
class FemModel;
class FemResults;
class GeomRecon;
class MeshTools;
} // namespace ZTools
namespace ZCore {
struct FrettingState;
}
namespace Z3DView {
class DisplayManager;
}
class Z3DProgressDialog;

/// What the command (and the contour page) read from the finished wizard.
struct NucleationSettings {
    int modelType = 0;
    int averaging = 0;
    ZTools::Dict<ZTools::String, double> params;
    ZTools::String saveFile;
    bool addResidual = false;
};

/// What the 3-D pages ask of the wizard that shows them; the wizard
/// implements it, so that the pages do not depend on the wizard's class.
class NucleationSource {
public:
    virtual ~NucleationSource() = default;
    /// The wizard itself: its page switcher and its named values.
    virtual Z3DGlWizard* Wizard() = 0;
    virtual NucleationSettings GetSettings() const = 0;
    /// The residual stress over depth and the picked faces' codes.
    virtual void GetResidual(ZTools::InterpFunc& function, ZTools::List<int>& faceCodes) const = 0;
};

/// The vector turned about the global z axis by the angle in degrees.
ZTools::Trivex RotateAboutZ(const ZTools::Trivex& v, double degrees);
/// A contact surface's name for a label: names longer than 12 characters
/// become their first 3 characters, "..." and their last 6.
ZTools::String ShortSurfaceName(const ZTools::String& name);

/// What both 3-D pages share: the wizard's copies they draw from, the first
/// paint that starts them, and the model's edges.
class NucleationViewPanel : public Z3DGlWizardPanel {
    FXDECLARE(NucleationViewPanel)
protected:
    NucleationViewPanel() = default;

public:
    /// The copies belong to the command, the display and the geometry to the
    /// wizard; the page keeps none of them.
    NucleationViewPanel(FX::FXComposite* parent, NucleationSource* wizard, Z3DView::DisplayManager* display,
                        ZTools::GeomRecon* geometry, const ZTools::FemModel* model,
                        const ZTools::FemResults* results, ZTools::MeshTools* tools, ZCore::FrettingState* state);

    /// Rebuilds the page's view; nothing while constructing or before the
    /// first paint.
    void OnEnter() override;
    /// The page's own drawing, after the display was emptied.
    virtual void Rebuild() {}
    /// Empties the display, rebuilds it and draws; nothing while constructing
    /// or before the first paint.
    void Refresh();

    /// The first paint while the page is current fills the view and fits the
    /// camera; later paints redraw.
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Group "fretting_model": every edge curve as two segments per span.
    void DrawModelEdges();

    NucleationSource* nucleationWizard = nullptr;
    ZTools::GeomRecon* geometry = nullptr;
    const ZTools::FemModel* model = nullptr;
    const ZTools::FemResults* results = nullptr;
    ZTools::MeshTools* tools = nullptr;
    ZCore::FrettingState* state = nullptr;
    bool shown = false;
    bool constructing = true;
};

/// "NucleationScale": the averaging length ("scale") and the slip rotation
/// ("rotate"), with the edge of contact, the averaging regions and the
/// turned slip directions drawn on the model.
class NucleationScalePanel : public NucleationViewPanel,
                             public ZTools::DoubleObserver,
                             public ZTools::BoolObserver {
    FXDECLARE(NucleationScalePanel)
protected:
    NucleationScalePanel() = default;

public:
    NucleationScalePanel(FX::FXComposite* parent, NucleationSource* wizard, Z3DView::DisplayManager* display,
                         ZTools::GeomRecon* geometry, const ZTools::FemModel* model,
                         const ZTools::FemResults* results, ZTools::MeshTools* tools, ZCore::FrettingState* state);
    ~NucleationScalePanel() override;

    /// A plain criterion for the slip directions, the enable rule of the
    /// averaging widgets, the edges and the averaging drawing.
    void Rebuild() override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;

    /// "scale" and "rotate", each inserted or overwritten.
    void GetParams(ZTools::Dict<ZTools::String, double>& params) const;

    /// Groups "fretting_avg_eoc", "fretting_avg_scale", "fretting_avg_slipdir".
    void DrawAveraging();
    /// A sphere of the radius about the centre: an icosahedron subdivided
    /// `levels` times, translucent blue.
    void DrawSphere(int levels, double radius, const ZTools::Trivex& centre);

    ZTools::ObsValue<bool> showEdgeOfContact;
    ZTools::ObsValue<double> averagingLength;
    ZTools::ObsValue<bool> showAveragingRegion;
    ZTools::ObsValue<bool> showSlipDirection;
    ZTools::ObsValue<double> slipRotation;
    ZTools::ObsValue<double> slipDisplayScale;

    FX::FXLabel* lengthLabel = nullptr;
    FX::FXWindow* lengthField = nullptr;
    FX::FXWindow* regionCheck = nullptr;
};

/// "Contour": evaluates the criterion for the chosen pair of load steps (or
/// searches the pair with the largest parameter) and shows the contact, its
/// frames and slip, and the results as labels and contour bands.
class FrettingContourPanel : public NucleationViewPanel,
                             public ZTools::DoubleObserver,
                             public ZTools::BoolObserver,
                             public ZTools::IntObserver {
    FXDECLARE(FrettingContourPanel)
protected:
    FrettingContourPanel() = default;

public:
    enum { ID_SAVE_TO_FILE = 57 };

    FrettingContourPanel(FX::FXComposite* parent, NucleationSource* wizard, Z3DView::DisplayManager* display,
                         ZTools::GeomRecon* geometry, const ZTools::FemModel* model,
                         const ZTools::FemResults* results, ZTools::MeshTools* tools, ZCore::FrettingState* state);
    ~FrettingContourPanel() override;

    /// Evaluation when the settings changed, then the edges, the contact
    /// glyphs and the results.
    void Rebuild() override;
    /// Leaving backwards keeps the view state of the page before.
    void OnBack() override {}
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;
    void OnChange(int value, int id) override;

    /// A new criterion from the wizard's settings, evaluated once or over the
    /// search range, unless the settings and the criterion are the last
    /// evaluation's.
    void UpdateNucleation();
    /// Contact surfaces, bases, slip, contact nodes and node ids.
    void DrawContactGlyphs();
    /// The results of the chosen surface and quantity as labels and bands.
    void DrawNucleation();

    long onCmdSaveToFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool> nodesInContact;
    ZTools::ObsValue<bool> nodeIds;
    ZTools::ObsValue<bool> showMaster;
    ZTools::ObsValue<bool> showSlave;
    ZTools::ObsValue<bool> localBasis;
    ZTools::ObsValue<double> basisScale;
    ZTools::ObsValue<bool> slipDirection;
    ZTools::ObsValue<double> slipScale;
    ZTools::ObsValue<bool> nucleationText;
    ZTools::ObsValue<bool> nucleationContours;
    ZTools::ObsValue<int> surface;
    ZTools::ObsValue<int> quantity;

    ZTools::String masterName;
    ZTools::String slaveName;

    /// The settings of the last evaluation.
    int cachedModelType = 0;
    int cachedAveraging = 0;
    ZTools::Dict<ZTools::String, double> cachedParams;
    bool cachedResidual = false;
    /// The criterion the last evaluation made; another one in the record
    /// (the scale page puts a plain one there) is evaluated again.
    const void* evaluatedCriterion = nullptr;
    /// The search's progress dialog, a child of the page.
    Z3DProgressDialog* progress = nullptr;

private:
    void SearchPair();
    /// Observes the page's values (called at the end of construction).
    void Observe();
};
