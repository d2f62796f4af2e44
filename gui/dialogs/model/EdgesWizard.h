#pragma once
// The edge extraction dialog: the kink angle, the planar seed fill and the
// user edge lines of the geometry reconstruction, tried on a private copy of
// the reconstruction with a live preview before they reach the core.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ObsFloatTable.h"

#include <memory>

namespace ZTools {
class GeomRecon;
class SearchTreePoly;
class SearchTreeSpline;
} // namespace ZTools

class ExtractEdgesWizard;

/// The start and end of one edge line, its close-point tolerance and whether it is unbounded.
class EnterLinePanel : public Z3DDialogPanel {
    FXDECLARE(EnterLinePanel)
protected:
    EnterLinePanel() = default;

public:
    EnterLinePanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~EnterLinePanel() override;
    /// Two rows that differ in at least one coordinate: a line of zero length is refused.
    bool IsComplete() override;

    ZTools::ObsFloatTable lineCoords;
    ZTools::ObsValue<double> lineTolerance{0.0001};
    ZTools::ObsValue<bool> lineExtent{true};
};

class EdgesPanel : public Z3DGlDialogPanel, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(EdgesPanel)
protected:
    EdgesPanel() = default;

public:
    enum { ID_ADD_LINE = 56, ID_EDIT_LINE, ID_DELETE_LINE, ID_PRINT_CURVATURES };

    /// Over a copy of the source reconstruction and of the view state.
    EdgesPanel(FX::FXComposite* parent, const Z3DView::ViewState& viewState, ExtractEdgesWizard* wizard,
               const ZTools::GeomRecon& source);
    ~EdgesPanel() override;

    /// Re-runs the reconstruction with the parameters and shows it, the camera kept.
    void OnEnter() override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    /// Sets or clears the retained-line flag of the nodes near line i.
    void MarkLineNodes(int line, bool set);
    /// Writes the facet patches' principal curvatures and corners to the file;
    /// false when it cannot be written.
    bool WriteCurvatures(const char* path) const;

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAddLine(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdEditLine(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDeleteLine(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPrintCurvatures(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int> kinkAngle{150};
    ZTools::ObsValue<bool> doPlanarSeed{false};
    ZTools::ObsValue<int> planarAngle{179};
    ZTools::ObsValue<int> planarFacets{5};
    ZTools::List<ZTools::Trivex> retainLines;
    ZTools::List<bool> retainInfiniteExtent;
    ZTools::List<double> retainTolerance;
    ZTools::ObsValue<int> retainNumber{0};
    ZTools::ObsValue<int> currentLine{0};
    FX::FXComboBox* lineCombo = nullptr;
    int labelCounter = 0;
    std::unique_ptr<ZTools::GeomRecon> recon;
    ExtractEdgesWizard* wizard = nullptr;

private:
    /// Runs the line dialog over the given values; true when accepted, the values then replaced.
    bool AskLine(ZTools::Trivex& start, ZTools::Trivex& end, double& tolerance, bool& extent);
    void AppendLineItem();

    std::unique_ptr<ZTools::SearchTreeSpline> patchTree;
    std::unique_ptr<ZTools::SearchTreePoly> polygonTree;
    bool paintedOnce = false;
    bool constructing = true;
    ZTools::List<ZTools::ObsValue<int>*> observedInts;
};

class ExtractEdgesWizard : public Z3DDialogBox {
    FXDECLARE(ExtractEdgesWizard)
protected:
    ExtractEdgesWizard() = default;

public:
    ExtractEdgesWizard(FX::FXWindow* owner, const ZTools::String& title, const Z3DView::ViewState& viewState,
                       const ZTools::GeomRecon& source);
    EdgesPanel* panel = nullptr;
};
