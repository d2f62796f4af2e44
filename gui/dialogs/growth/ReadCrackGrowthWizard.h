#pragma once
// The read crack growth wizard: grows the current crack to new front points
// the user supplies in files. The page "Read" chooses one crack propagation
// file for all fronts or one point file per front and shows the points read;
// the page "Display" fits and previews the new fronts and holds the options
// the command hands to the core. The wizard changes no analysis state.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "gui/dialogs/growth/ReadGrowthDisplayPanel.h"
#include "gui/framework/GlPanels.h"

#include <fx.h>

#include <memory>

class ReadCrackGrowthWizard;

/// The page "Read": the files chosen, keyed by front number (0: one file for
/// every front, 1..n: the file of that front).
class ReadCrackGrowthPanel : public Z3DGlWizardPanel, public ZTools::IntObserver {
    FXDECLARE(ReadCrackGrowthPanel)
protected:
    ReadCrackGrowthPanel() = default;

public:
    enum { ID_BROWSE = Z3DGlWizardPanel::ID_VIEW_PANEL + 1 };
    enum ObserverId { READ_MODE_ID = 0, FRONT_CHOICE_ID = 1 };

    ReadCrackGrowthPanel(FX::FXComposite* parent, ReadCrackGrowthWizard* wizard, DisplayObject* display,
                         ZTools::FlawFront* front_fitter, ZTools::Dict<int, ZTools::String>* files,
                         NodeCoordHandler* nodeHandler = nullptr);
    ~ReadCrackGrowthPanel() override;

    void create() override;
    /// At least one file chosen, and every name chosen is not empty.
    bool IsComplete() override;
    void OnChange(int value, int id) override;

    /// Asks for a file of the mode's kind, stores it under the current front
    /// and shows the points it holds.
    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// The points read as markers, labelled by front for a crack of two fronts or more.
    void DrawReadPoints();

    ReadCrackGrowthWizard* owner = nullptr;
    DisplayObject* displayObject = nullptr;
    bool building = true;
    bool created = false;
    ZTools::FlawFront* front_fitter = nullptr;
    /// 0 "all fronts" (one ".frt" file), 1 "separate fronts" (one ".txt" file per front).
    ZTools::ObsValue<int> read_mode{0};
    ZTools::ObsValue<int> front_choice{0};
    ZTools::List<int> front_values;
    ZTools::ObsValue<ZTools::String> frt_file;
    ZTools::ObsValue<ZTools::String> txt_file;
    ZTools::Dict<int, ZTools::String>* files = nullptr;
    int num_fronts = 0;
    int current_front = 0;
    ZTools::Dict<int, ZTools::List<ZTools::Trivex>> read_points;
    /// The group boxes of a crack of two fronts or more; null for one front.
    FX::FXGroupBox* frtGroup = nullptr;
    FX::FXGroupBox* txtGroup = nullptr;

private:
    /// Reads the chosen file for the preview; a malformed one is reported and shows nothing.
    void ReadForPreview(const ZTools::String& fileName);
    FX::FXButton* BrowseButton(FX::FXComposite* parent);
};

class ReadCrackGrowthWizard : public Z3DGlWizard {
    FXDECLARE(ReadCrackGrowthWizard)
protected:
    ReadCrackGrowthWizard() = default;

public:
    /// Both pages show copies of the display, over the view state (the named
    /// view "(crack)" gives their camera when there is one); the fitter and the
    /// node handler stay the caller's.
    ReadCrackGrowthWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& view,
                          const DisplayObject* display, ZTools::FlawFront* front_fitter,
                          NodeCoordHandler* nodeHandler = nullptr);
    ~ReadCrackGrowthWizard() override;

    void SetMeshParams(const Msh3D::MeshParams& params) { display_page->SetMeshParams(params); }
    void SetFitData(ZTools::List<ZTools::FitFrontParams::FitData>& list) { display_page->SetFitData(list); }
    void SetTemplateParams(const ZTools::TemplateParams& params) { display_page->SetTemplateParams(params); }
    void SetFlaw(const ZTools::FlawGeometry* flaw) { display_page->SetFlaw(flaw); }
    Msh3D::MeshParams& GetMeshParams() { return display_page->GetMeshParams(); }
    ZTools::List<ZTools::FitFrontParams::FitData>& GetFitData() { return display_page->GetFitData(); }
    ZTools::TemplateParams& GetTemplateParams() { return display_page->GetTemplateParams(); }
    /// The chosen files by front number.
    void GetFiles(ZTools::Dict<int, ZTools::String>& out) const { out = files; }

    ZTools::Dict<int, ZTools::String> files;
    std::unique_ptr<DisplayObject> read_display;
    std::unique_ptr<DisplayObject> fit_display;
    ReadCrackGrowthPanel* read_page = nullptr;
    ReadGrowthDisplayPanel* display_page = nullptr;
};
