#pragma once
// The crack-front template options of the growth pages: the template record
// with one radius per crack front, the controls that edit the radius on
// show, and the two commands that edit the rest of the template and the
// meshing parameters. A plain base of the hosting page; the host forwards
// its observer calls on `front`, `radius` and `all_fronts` to
// FollowTemplateChange and clears its groups and children in its destructor.
#include "base/ObsValue.h"
#include "mesher/frontend/TemplateParams.h"

#include <fx.h>

#include <memory>

namespace Msh3D {
struct MeshParams;
}
class Z3DEnableGroupObs;
class Z3DIntListBoxObs;

class TemplateOptionsMixin {
public:
    /// Ids the host registers its observers under.
    enum ObserverId { FRONT_ID = 10, RADIUS_ID = 11, ALL_FRONTS_ID = 12 };
    /// Messages of the two buttons, sent to the host.
    enum { ID_MESH_PARAMS = 64, ID_CONFIG_TEMPLATE = 65 };

    TemplateOptionsMixin();
    ~TemplateOptionsMixin();

    void BuildTemplateGroup(FX::FXComposite* parent, FX::FXObject* target, const ZTools::TemplateParams* source,
                            bool withFullTemplate);
    /// The record with the radius type and the radius on show written back.
    void GetParams(ZTools::TemplateParams& out);
    /// Shows a record: its radius type, its first radius, one front per radius.
    void SetParams(const ZTools::TemplateParams& in);
    /// Keeps the radii and the radius on show in step, for a change of the
    /// value observed under `id`.
    void FollowTemplateChange(int id);

    ZTools::TemplateParams params;
    unsigned writeBackIndex = 0;
    ZTools::ObsValue<int> radius_type{0};
    ZTools::ObsValue<double> radius{0.0};
    ZTools::ObsValue<int> front{0};
    ZTools::ObsValue<bool> front_choice{false};
    ZTools::ObsValue<bool> show_full_template{false};
    Z3DIntListBoxObs* front_list = nullptr;
    ZTools::ObsValue<bool> all_fronts{false};
    std::unique_ptr<Z3DEnableGroupObs> front_group;
    FX::FXTextField* radiusField = nullptr;
    FX::FXCheckButton* fullTemplateButton = nullptr;

private:
    void SetAllRadii(double value);
    bool settingAll = false;
};

/// Runs the template configuration (titled "Configure template" unless given
/// another title) over the owner on the record; true, with the record updated
/// (its radii as they were), when accepted.
bool ConfigureTemplate(FX::FXWindow* owner, ZTools::TemplateParams& params, const char* title = "Configure template");
/// Runs "Meshing parameters" over the owner on the record; true, with the
/// record updated, when accepted.
bool EditMeshParams(FX::FXWindow* owner, Msh3D::MeshParams& meshParams);
