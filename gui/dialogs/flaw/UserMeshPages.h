#pragma once
// The shape pages of a crack or void read from a mesh file made outside the
// program: the page reads the file into its own model to check it (and, for
// a crack, to offer its node sets as the front), keeps the file name, scale
// and front choice in the wizard's record and previews the flaw built from
// the record.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ObsList.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class FlawGeometry;
} // namespace ZTools
struct FlawWizardData;

/// Ticks the node sets that form the crack front, all off at first.
class GroupLabelEntry : public Z3DDialogPanel {
    FXDECLARE(GroupLabelEntry)
protected:
    GroupLabelEntry() = default;

public:
    GroupLabelEntry(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::List<ZTools::String>& names);
    ~GroupLabelEntry() override;

    /// The ticked names in list order.
    ZTools::List<ZTools::String> SelectedGroups() const;

    ZTools::List<ZTools::String> names;
    ZTools::ObsList<bool> ticks;
};

/// What both mesh pages share: the form with the read button, the scale field
/// and the picture, and the page's model.
class UserMeshPage : public Z3DGlWizardPanel, public ZTools::DoubleObserver {
    FXDECLARE_ABSTRACT(UserMeshPage)
protected:
    UserMeshPage() = default;

public:
    enum { ID_READ_MESH = 54 };

    UserMeshPage(FX::FXComposite* parent, Z3DGlWizard* wizard, FlawWizardData* record,
                 Z3DView::DisplayManager* display, const ZTools::String& feInput, const char* title,
                 ZTools::ObsValue<double>* scale);
    ~UserMeshPage() override;

    /// A new scale redraws the preview once it is shown.
    void OnChange(double value, int id) override;
    /// Deletes the shape flaw.
    void OnBack() override;

    virtual void RefreshPreview() = 0;

    FlawWizardData* record = nullptr;
    ZTools::FemModel mesh_model;
    ZTools::String fe_input;
    std::unique_ptr<FX::FXIcon> picture;
    bool preview_shown = false;
    bool building = true;
    bool points_valid = false;
    double last_scale = 1.0;

protected:
    /// The common start of a read: no translation, the file dialog over the
    /// types for `fe_input`. False when cancelled or no file was chosen
    /// (`points_valid` then false); else the chosen name and front option.
    bool AskMeshFile(bool crack, ZTools::String& fileName, bool& extraFrontFile);
    /// Reads the chosen file into `mesh_model`, warning about a file that
    /// could not be read; false (and `points_valid` false) when nothing was read.
    bool ReadMesh(const ZTools::String& fileName);

    ZTools::ObsValue<double>* scale = nullptr;
};

/// "UmParams": a crack given by a surface mesh.
class UmParamsPanel : public UserMeshPage {
    FXDECLARE(UmParamsPanel)
protected:
    UmParamsPanel() = default;

public:
    UmParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, FlawWizardData* record,
                  Z3DView::DisplayManager* display, const ZTools::String& feInput);

    /// The last read gave a usable crack mesh; clears the preview when not.
    bool IsComplete() override;
    /// The crack built from the record becomes the shape flaw.
    void OnNext() override;
    /// "SymOrient" for a symmetry surface crack.
    int SuccessorIndex() override;

    void RefreshPreview() override;
    /// The crack's patch edges and, when a front was chosen, its fronts.
    void DrawUserMeshCrack(const ZTools::FlawGeometry& crack);

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReadMesh(FX::FXObject* sender, FX::FXSelector selector, void* data);
};

/// "UVParams": a void given by a solid mesh.
class UvParamsPanel : public UserMeshPage {
    FXDECLARE(UvParamsPanel)
protected:
    UvParamsPanel() = default;

public:
    UvParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, FlawWizardData* record,
                  Z3DView::DisplayManager* display, const ZTools::String& feInput);

    /// The last read gave a solid mesh; clears the preview when not.
    bool IsComplete() override;
    /// The void built from the record becomes the shape flaw.
    void OnNext() override;

    void RefreshPreview() override;
    /// The void's patches as flat shaded triangles; the record's flaw size
    /// and the camera follow their bounding box.
    void DrawUserMeshVoid();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReadVoidMesh(FX::FXObject* sender, FX::FXSelector selector, void* data);
};
