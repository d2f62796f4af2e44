#pragma once
// The pages of the flaw wizard on which the user enters the dimensions of a
// parametric crack or of an ellipsoidal void: a column of parameters beside
// the shape's sketch and a live preview in the page's own 3-D view. The
// fields are bound to the wizard's record; Next builds the record's
// shape_flaw, Back from the page deletes it.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/dialogs/flaw/BdryRefine.h"
#include "gui/framework/GlPanels.h"

#include <fx.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct FlawWizardData;

/// What every shape page shares: the layout, the binding, the first-paint
/// gate of the preview and the building of shape_flaw.
class FlawShapePanel : public Z3DGlWizardPanel,
                       public ZTools::DoubleObserver,
                       public ZTools::IntObserver,
                       public ZTools::BoolObserver {
    FXDECLARE_ABSTRACT(FlawShapePanel)
protected:
    FlawShapePanel() = default;

public:
    enum { ID_ADVANCED_GEOMETRY = Z3DGlWizardPanel::ID_VIEW_PANEL + 1, ID_LAST };

    /// A labelled parameter of the page, in the page's order.
    using Parameter = std::pair<const char*, ZTools::ObsValue<double>*>;

    ~FlawShapePanel() override;

    void OnNext() override;
    void OnBack() override;
    /// 1 ("SymOrient") for a symmetry surface crack, else 0 ("FlawOrient").
    int SuccessorIndex() override;

    void OnChange(double value, int id) override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAdvancedGeometry(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The preview from the record's current values, once the view was painted.
    virtual void RedrawPreview() = 0;
    /// The "Advanced Geometry" dialog of the page.
    virtual void OpenAdvancedGeometry() {}

    FlawWizardData* data = nullptr;
    FX::FXButton* advanced_button = nullptr;
    std::uint8_t view_ready = 0;
    bool building = false;
    /// The preview outline in the crack plane (the outer front of a ring).
    ZTools::List<ZTools::Trivex> outline;
    ZTools::List<ZTools::Trivex> inner_outline;
    /// The point count the last outline was made with, for the refinement dialog.
    int outline_base_count = 0;
    FX::FXMatrix* parameterMatrix = nullptr;

protected:
    /// Builds the page: group box, parameter rows, sketch, Advanced Geometry
    /// (unless withAdvanced is false), then every parameter set to 0.
    FlawShapePanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                   FlawWizardData* record, const char* title, FX::FXIcon* picture,
                   const std::vector<Parameter>& parameters, bool withAdvanced);
    /// Whether a redraw may run now.
    bool PreviewOpen() const { return view_ready && !building; }
    /// The aspect test of the elliptical pages: the warning on a ratio at or
    /// above the limit; false when the user chose to stay on the page.
    bool AspectAccepted(double a, double b, double limit);

    std::vector<Parameter> parameters;
};

/// The through and centre cracks: the preview is the rim of the flaw surface
/// subdivided bdry_refine_level times.
class SurfaceShapePanel : public FlawShapePanel {
    FXDECLARE_ABSTRACT(SurfaceShapePanel)
protected:
    SurfaceShapePanel() = default;
    using FlawShapePanel::FlawShapePanel;

public:
    void RedrawPreview() override;
    void OpenAdvancedGeometry() override;
    /// The page's preview size L.
    virtual double PreviewSize() const = 0;
};

/// The planar outline cracks: the preview is the outline from the shape's
/// boundary generator at bdry_refine_level.
class OutlineShapePanel : public FlawShapePanel {
    FXDECLARE_ABSTRACT(OutlineShapePanel)
protected:
    OutlineShapePanel() = default;
    using FlawShapePanel::FlawShapePanel;

public:
    void RedrawPreview() override;
    void OpenAdvancedGeometry() override;
    /// Recomputes outline (and inner_outline); empty when the shape's own
    /// requirements fail.
    virtual void MakeOutline() = 0;
    /// Whether the preview may be drawn at all; the page's IsComplete.
    virtual bool PreviewCheck() { return IsComplete(); }
    virtual double PreviewSize() const = 0;
    /// The page's boundary generator over outline_base_count and the current values.
    virtual std::unique_ptr<BdryRefineDialog::BdryGen> MakeGenerator() const = 0;
    virtual void DrawOutlines();
};

class EParamsPanel : public OutlineShapePanel {
    FXDECLARE(EParamsPanel)
protected:
    EParamsPanel() = default;

public:
    EParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                 FlawWizardData* record);
    bool IsComplete() override;
    int SuccessorIndex() override;
    void MakeOutline() override;
    double PreviewSize() const override;
    std::unique_ptr<BdryRefineDialog::BdryGen> MakeGenerator() const override;
};

class TParamsPanel : public SurfaceShapePanel {
    FXDECLARE(TParamsPanel)
protected:
    TParamsPanel() = default;

public:
    TParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                 FlawWizardData* record);
    bool IsComplete() override;
    double PreviewSize() const override;
};

class CParamsPanel : public SurfaceShapePanel {
    FXDECLARE(CParamsPanel)
protected:
    CParamsPanel() = default;

public:
    CParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                 FlawWizardData* record);
    bool IsComplete() override;
    double PreviewSize() const override;
};

class LParamsPanel : public OutlineShapePanel {
    FXDECLARE(LParamsPanel)
protected:
    LParamsPanel() = default;

public:
    LParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                 FlawWizardData* record);
    bool IsComplete() override;
    void MakeOutline() override;
    double PreviewSize() const override;
    std::unique_ptr<BdryRefineDialog::BdryGen> MakeGenerator() const override;
};

class RParamsPanel : public OutlineShapePanel {
    FXDECLARE(RParamsPanel)
protected:
    RParamsPanel() = default;

public:
    RParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                 FlawWizardData* record);
    ~RParamsPanel() override;
    bool IsComplete() override;
    void MakeOutline() override;
    double PreviewSize() const override;
    std::unique_ptr<BdryRefineDialog::BdryGen> MakeGenerator() const override;
    /// The fronts drawn 2 wide, the other boundary 1 wide.
    void DrawOutlines() override;
};

class ELParamsPanel : public OutlineShapePanel {
    FXDECLARE(ELParamsPanel)
protected:
    ELParamsPanel() = default;

public:
    ELParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                  FlawWizardData* record);
    bool IsComplete() override;
    void MakeOutline() override;
    double PreviewSize() const override;
    std::unique_ptr<BdryRefineDialog::BdryGen> MakeGenerator() const override;
};

class CeParamsPanel : public OutlineShapePanel {
    FXDECLARE(CeParamsPanel)
protected:
    CeParamsPanel() = default;

public:
    CeParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                  FlawWizardData* record);
    bool IsComplete() override;
    int SuccessorIndex() override;
    /// Only the three values above 0: the preview shows even a crack too
    /// long for its cylinder.
    bool PreviewCheck() override;
    void MakeOutline() override;
    double PreviewSize() const override;
    std::unique_ptr<BdryRefineDialog::BdryGen> MakeGenerator() const override;
};

/// The ellipsoidal void: three ellipses in the coordinate planes, drawn for
/// any values.
class SParamsPanel : public FlawShapePanel {
    FXDECLARE(SParamsPanel)
protected:
    SParamsPanel() = default;

public:
    SParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                 FlawWizardData* record);
    /// All three semi-axes above 0.
    bool IsComplete() override;
    void OnNext() override;
    int SuccessorIndex() override { return 0; }
    void RedrawPreview() override;
};

/// The notch pages: the shape pages' layout and gating, with a tip radius;
/// each keeps the record's template a notch template of its own tip radius.
class NotchShapePanel : public FlawShapePanel {
    FXDECLARE_ABSTRACT(NotchShapePanel)
protected:
    NotchShapePanel() = default;
    NotchShapePanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                    FlawWizardData* record, const char* title, FX::FXIcon* picture,
                    const std::vector<Parameter>& parameters, double cameraFactor);

public:
    /// A page shown before puts its notch template back.
    void OnEnter() override;
    void OnNext() override;
    void RedrawPreview() override;
    /// The template type notch with the page's tip radius (and draft).
    virtual void ApplyNotchTemplate();
    /// Whether the preview may be drawn; the page's IsComplete.
    virtual bool PreviewCheck() { return IsComplete(); }
    /// The outline density of the pages whose dialogs refine an outline.
    virtual void SetBaseCount() {}
    virtual double PreviewSize() const = 0;
    /// The tip radius, the last of the page's parameters.
    double TipRadius() const { return parameters.back().second->value; }

    double camera_factor = 0.75;
};

class TEParamsPanel : public NotchShapePanel {
    FXDECLARE(TEParamsPanel)
protected:
    TEParamsPanel() = default;

public:
    TEParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                  FlawWizardData* record);
    bool IsComplete() override;
    void ApplyNotchTemplate() override;
    void SetBaseCount() override;
    double PreviewSize() const override;
    /// The "Draft Angle" dialog.
    void OpenAdvancedGeometry() override;
};

class TTParamsPanel : public NotchShapePanel {
    FXDECLARE(TTParamsPanel)
protected:
    TTParamsPanel() = default;

public:
    TTParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                  FlawWizardData* record);
    bool IsComplete() override;
    double PreviewSize() const override;
    void OpenAdvancedGeometry() override;
};

class TCParamsPanel : public NotchShapePanel {
    FXDECLARE(TCParamsPanel)
protected:
    TCParamsPanel() = default;

public:
    TCParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                  FlawWizardData* record);
    bool IsComplete() override;
    /// a, b, c and g: the lower depths alone do not enlarge the view.
    double PreviewSize() const override;
    void OpenAdvancedGeometry() override;
};

class TLParamsPanel : public NotchShapePanel {
    FXDECLARE(TLParamsPanel)
protected:
    TLParamsPanel() = default;

public:
    TLParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                  FlawWizardData* record);
    bool IsComplete() override;
    double PreviewSize() const override;
    void OpenAdvancedGeometry() override;
};

class TCeParamsPanel : public NotchShapePanel {
    FXDECLARE(TCeParamsPanel)
protected:
    TCeParamsPanel() = default;

public:
    TCeParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, void* unused, Z3DView::DisplayManager* display,
                   FlawWizardData* record);
    bool IsComplete() override;
    /// Without the length limit: a notch too long for its cylinder still shows.
    bool PreviewCheck() override;
    void SetBaseCount() override;
    double PreviewSize() const override;
    void OpenAdvancedGeometry() override;
};
