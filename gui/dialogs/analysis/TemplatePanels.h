#pragma once
// The dialog panels of the element templates around crack and notch fronts.
// Each edits a working copy of the caller's template record and previews the
// template's cross-section in a 3-D view of its own, redrawn whenever a value
// that shapes the section changes.
#include "base/List.h"
#include "base/ObsValue.h"
#include "core/crop/Camera.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/TemplateParams.h"
#include "mesher/generate/NotchTempXCGeometry.h"
#include "mesher/generate/NotchTempXCMesh.h"

#include <fx.h>

#include <optional>

/// The camera of a section preview of outer radius R: looking down the z axis
/// at the origin from where a circle of radius 1.1 R fills the 35-degree view.
Z3DView::Camera TemplatePreviewCamera(double outerRadius);

/// What both template panels share: they observe their own values that
/// shape the section and redraw the preview when one changes, and draw it
/// first when their window is made.
class TemplatePreviewPanel : public Z3DGlDialogPanel, public ZTools::IntObserver, public ZTools::DoubleObserver {
    FXDECLARE_ABSTRACT(TemplatePreviewPanel)
protected:
    TemplatePreviewPanel() = default;
    TemplatePreviewPanel(FX::FXComposite* parent, const Z3DView::ViewState& viewState,
                         Z3DView::DisplayManager* display);

public:
    /// Redraws the preview while previewEnabled holds.
    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    /// Makes the window, then draws the first preview.
    void create() override;
    /// Draws the section into the display and shows it with its camera.
    virtual void DrawPreview() = 0;

    /// Off while a record is loaded, so its values draw once at the end.
    bool previewEnabled = true;
};

/// Rings, elements per ring, ring growth and element kinds of a crack-front
/// template, with a preview of the rings and radial lines normalised to an
/// outer radius of 1.
class CrackTemplateConfigure : public TemplatePreviewPanel {
    FXDECLARE(CrackTemplateConfigure)
protected:
    CrackTemplateConfigure() = default;

public:
    /// Front elements: 1 wedges, 0 collapsed bricks, 2 neither chosen.
    enum { CollapsedFront = 0, WedgeFront = 1, NoFront = 2 };
    /// Element kinds: 0 bricks (and wedges), 2 tetrahedra.
    enum { BrickElements = 0, TetElements = 2 };

    /// Over the caller's display and view state; draws nothing yet.
    CrackTemplateConfigure(FX::FXComposite* parent, const Z3DView::ViewState& viewState,
                           Z3DView::DisplayManager* display);
    ~CrackTemplateConfigure() override;

    /// Loads the panel from the record (a half template previews half a disk) and draws.
    void SetParams(const ZTools::TemplateParams& params, bool half);
    /// The working record with the panel's values; the caller copies it.
    ZTools::TemplateParams& GetParams();
    /// False only while bricks are chosen without a front element.
    bool IsComplete() override;

    /// Redraws the groups "mesh" and "crack" and shows them with the preview camera.
    void DrawPreview() override;
    /// Normalised ring radii r(0) = 0 .. r(n) = 1 whose widths grow by the ratio.
    static ZTools::List<double> RingRadii(int ringCount, double ratio);

    ZTools::TemplateParams params;
    bool half = false;
    ZTools::ObsValue<int> ringCount{3};
    ZTools::ObsValue<int> elementCount{8};
    ZTools::ObsValue<double> progressionRatio{1.0};
    ZTools::ObsValue<double> aspectRatio{2.0};
    ZTools::ObsValue<int> elementKind{BrickElements};
    ZTools::ObsValue<int> frontElement{WedgeFront};
    ZTools::ObsValue<bool> quarterPoints{true};
    ZTools::ObsValue<bool> blunting{false};
    ZTools::ObsValue<bool> simpleIntersect{false};

private:
    void BuildControls(FX::FXComposite* column);
};

/// Aspect ratios, element kind and one of three sizings of a notch-front
/// template; computes the section the mesher will build, previews it and
/// shows its actual outer radius, arc element count and ring count.
class NotchTemplateConfigure : public TemplatePreviewPanel {
    FXDECLARE(NotchTemplateConfigure)
protected:
    NotchTemplateConfigure() = default;

public:
    /// Sizing modes, as the record's notch parameter kinds.
    enum { RadiusAndArc = 0, RingsAndArc = 1, RingsAndRadius = 2 };

    /// Over the caller's display and view state, for the notch radius and
    /// draft angle (radians); draws the section of the construction values.
    NotchTemplateConfigure(FX::FXComposite* parent, const Z3DView::ViewState& viewState,
                           Z3DView::DisplayManager* display, double notchRadius, double draftAngle);
    ~NotchTemplateConfigure() override;

    /// Loads the panel from the record and draws.
    void SetParams(const ZTools::TemplateParams& record);
    /// The working record with the requested values; the caller copies it.
    ZTools::TemplateParams& GetParams();
    /// False while the section of the values cannot be built.
    bool IsComplete() override;

    /// Builds the section of the current sizing (correcting values at their limits).
    void ComputeSection();
    /// Computes the section, redraws the group "mesh" and the actual values.
    void DrawPreview() override;

    ZTools::TemplateParams params;
    double notchRadius = 0.0;
    double draftAngle = 0.0;
    ZTools::ObsValue<double> radialCircAspect{1.0};
    ZTools::ObsValue<double> radialLongAspect{2.0};
    ZTools::ObsValue<int> elementKind{0};
    ZTools::ObsValue<bool> simpleIntersect{false};
    ZTools::ObsValue<int> sizingMode{RingsAndArc};
    ZTools::ObsValue<double> radius0;
    ZTools::ObsValue<int> arcCount0{16};
    ZTools::ObsValue<int> rings1{3};
    ZTools::ObsValue<int> arcCount1{16};
    ZTools::ObsValue<int> rings2{3};
    ZTools::ObsValue<double> radius2;
    FX::FXTextField* actualRadius = nullptr;
    FX::FXTextField* actualArcCount = nullptr;
    FX::FXTextField* actualRings = nullptr;
    /// The last section built, empty when the values give none.
    std::optional<Msh3D::NotchTempXCGeometry> section;
    std::optional<Msh3D::NotchTempXCMesh> sectionMesh;

private:
    void BuildControls(FX::FXComposite* column);
    void ShowActualValues();
};

/// Opens the crack-front panel on the record in a modal box titled `title`
/// over the owner; only on Accept is the panel's record copied over it.
bool RunCrackTemplateDialog(FX::FXWindow* owner, const char* title, ZTools::TemplateParams& params, bool half);
/// Opens the notch panel ("Configure template") likewise.
bool RunNotchTemplateDialog(FX::FXWindow* owner, ZTools::TemplateParams& params, double notchRadius,
                            double draftAngle);
