// Temperatures of the crack-face traction load steps, taken from the outside
// analyses the core read when it applied the tractions.
#include "solvers/wrappers/CodeWrapper.h"

#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"

namespace ZCore {

namespace {

int IntAttr(const ZTools::FemModel::AttrTable& attrs, const char* name, int fallback)
{
    return attrs.Has(name) ? attrs.GetInt(name) : fallback;
}

} // namespace

void CodeWrapper::ApplyCftTemperatures(ZTools::FemModel& model, WrapperCore& core)
{
    for (int step = 1; step < model.loadSteps.Count(); ++step) {
        if (!model.loadSteps[step].attrs)
            continue;
        // A copy: applying a temperature may add to the step's records.
        const ZTools::FemModel::AttrTable attrs = *model.loadSteps[step].attrs;
        if (!attrs.Has("CFT_new_load_step") || !attrs.Has("CFT_temp_source"))
            continue;
        const ZTools::String source = attrs.GetString("CFT_temp_source");
        if (source == "MESH_FILE") {
            if (attrs.Has("CFT_file_temp"))
                core.ApplyMeshFileTemperatures(step, model, IntAttr(attrs, "CFT_file_loadstep", 1),
                                               attrs.GetString("CFT_file_temp"));
        } else if (source == "DTP_LS") {
            if (!attrs.Has("CFT_ext_mesh") || !attrs.Has("CFT_ext_results"))
                continue;
            const ZTools::String mesh = attrs.GetString("CFT_ext_mesh");
            const ZTools::String results = attrs.GetString("CFT_ext_results");
            const int outsideStep = IntAttr(attrs, "CFT_dtp_loadstep", 0);
            core.ApplyCftTemperatures(mesh, results, outsideStep, IntAttr(attrs, "CFT_dtp_substep", 0), step,
                                      model);
            if (attrs.Has("CFT_dtp_second_loadstep")) {
                const int second = attrs.GetInt("CFT_dtp_second_loadstep");
                if (second > 0 && second < model.loadSteps.Count())
                    core.ApplyCftTemperatures(mesh, results, outsideStep, IntAttr(attrs, "CFT_dtp_second_substep", 0),
                                              second, model);
            }
        }
    }
}

} // namespace ZCore
