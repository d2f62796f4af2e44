#pragma once
// The outline density of the planar shape pages: generators of the outline
// points at a refinement level, the "Bdry Refine" dialog in which the user
// raises or resets the level while watching the outline, and the "Draft
// Angle" panel of the ellipse notch page.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Vec2D.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class Z3DCanvas;
class Z3D2DViewController;

/// What both refinement dialogs share: "Refine" and "Reset" (with their
/// status-line help) over a 2-D view of the dialog's own display, then
/// Cancel and Accept. The first paint (or the window's creation) draws the
/// contents and fits the view; later paints only redraw, so a refinement
/// keeps the user's zoom and pan.
class RefineViewDialog : public FX::FXDialogBox {
    FXDECLARE_ABSTRACT(RefineViewDialog)
protected:
    // Out of line: the view controller it owns is complete only there.
    RefineViewDialog();

public:
    enum { ID_REFINE = FX::FXDialogBox::ID_LAST, ID_RESET, ID_LAST };

    RefineViewDialog(FX::FXWindow* owner, const char* title, const char* refineHelp, const char* resetHelp);
    ~RefineViewDialog() override;

    void create() override;
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Replaces what the display shows by the current contents.
    virtual void BuildDisplay() = 0;

    std::unique_ptr<DisplayObject> display;
    Z3DCanvas* canvas = nullptr;
    std::unique_ptr<Z3D2DViewController> viewController;
    FX::FXButton* refineButton = nullptr;
    FX::FXButton* resetButton = nullptr;
    bool drawn = false;

private:
    void BuildAndFit();
};

/// Shows a shape outline at a density level; Refine raises it, Reset goes
/// back to the level it was opened with. The opener reads refine_level after
/// Accept.
class BdryRefineDialog : public RefineViewDialog {
    FXDECLARE(BdryRefineDialog)
protected:
    BdryRefineDialog() = default;

public:
    /// Makes the outlines of a shape at a level: one closed list of plane
    /// points per outline, each ending where it starts.
    class BdryGen {
    public:
        virtual ~BdryGen() = default;
        virtual void Generate(ZTools::List<ZTools::List<ZTools::Vec2D>>& outlines, int level) const = 0;
        /// Points per outline at level 1 (the ellipse-type generators).
        int base_count = 0;
    };

    /// The generator is borrowed.
    BdryRefineDialog(FX::FXWindow* owner, int level, BdryGen* generator);

    long onCmdRefine(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReset(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Replaces the group "bdry_refine" by the outlines at the current level,
    /// each segment with a marker at its start.
    void BuildDisplay() override;

    int refine_level = 1;
    int initial_level = 1;
    BdryGen* generator = nullptr;
};

/// Ellipse of semi-axes a (along x) and b.
class EllipseBdryGen : public BdryRefineDialog::BdryGen {
public:
    EllipseBdryGen(int baseCount, double a, double b);
    void Generate(ZTools::List<ZTools::List<ZTools::Vec2D>>& outlines, int level) const override;
    double a = 0.0, b = 0.0;
};

/// Ellipse wrapped on a cylinder of radius r whose axis runs along z through
/// (0, -r): a is the half-length along the circle, b the half-height.
class CEllipseBdryGen : public BdryRefineDialog::BdryGen {
public:
    CEllipseBdryGen(int baseCount, double a, double b, double r);
    void Generate(ZTools::List<ZTools::List<ZTools::Vec2D>>& outlines, int level) const override;
    double a = 0.0, b = 0.0, r = 0.0;
};

/// Outer ellipse (a, b), then inner ellipse (c, d).
class RingBdryGen : public BdryRefineDialog::BdryGen {
public:
    RingBdryGen(int baseCount, double a, double b, double c, double d);
    void Generate(ZTools::List<ZTools::List<ZTools::Vec2D>>& outlines, int level) const override;
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
};

/// Stadium of overall length a along x and end radius r.
class ELongBdryGen : public BdryRefineDialog::BdryGen {
public:
    ELongBdryGen(int baseCount, double a, double r);
    void Generate(ZTools::List<ZTools::List<ZTools::Vec2D>>& outlines, int level) const override;
    double a = 0.0, r = 0.0;
};

/// Long shallow shape: length a along x, depth b below y = r, the two top
/// corners rounded by r.
class LongBdryGen : public BdryRefineDialog::BdryGen {
public:
    LongBdryGen(int baseCount, double a, double b, double r);
    void Generate(ZTools::List<ZTools::List<ZTools::Vec2D>>& outlines, int level) const override;
    double a = 0.0, b = 0.0, r = 0.0;
};

/// The draft of the ellipse notch: which semi-axis carries it, the included
/// angle, and the outline density edited through "Bdry Refine".
class DraftAnglePanel : public Z3DDialogPanel {
    FXDECLARE(DraftAnglePanel)
protected:
    DraftAnglePanel() = default;

public:
    enum { ID_REFINE_BOUNDARY = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    DraftAnglePanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~DraftAnglePanel() override;

    /// Loads the panel; the generator is borrowed.
    void SetValues(bool shortAxis, double angle, int level, BdryRefineDialog::BdryGen* generator);
    void GetValues(bool& shortAxis, double& angle, int& level) const;

    long onCmdRefineBoundary(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// 0 short semi-axis, 1 long semi-axis.
    ZTools::ObsValue<int> draft_axis;
    /// Included angle in degrees.
    ZTools::ObsValue<double> draft_angle;
    int refine_level = 1;
    BdryRefineDialog::BdryGen* outline_generator = nullptr;
};
