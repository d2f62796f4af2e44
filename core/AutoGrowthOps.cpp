// Automatic growth's parameters, the closed flags of the crack fronts, the
// debug dump of a point's growth inputs and the front fitter of the flaw.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/FlawFront.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/SifCompParams.h"

#include <cstring>
#include <fstream>
#include <iostream>

namespace ZCore {

// The core takes in growth settings here and later hands its growth state to others. Settings are
// stored as owned copies, which the debug dump writes beside a point's stress intensity factors
// and temperatures. The closed flags come from the FE model, by front templates first and by node
// sets otherwise. The fitter is built from the flaw's front segments together with the core's
// growth record, which is created on demand. The dump and the fitter share that record, while the
// closed flags need nothing but the model.
int Z3DCore::SetAutoGrowthParams(const ZTools::SifCompParams& sifParams, const ZTools::GrowthParams& params,
                                 const ZTools::GrowthPlan& plan, const ZTools::TemplateParams& templates,
                                 const ZTools::List<ZTools::FitFrontParams::FitData>& fitData)
{
    // Copies first: the parameters may be the core's own records.
    auto sif = std::make_unique<ZTools::SifCompParams>(sifParams);
    auto growth = std::make_unique<ZTools::GrowthParams>(params);
    auto newPlan = std::make_unique<ZTools::GrowthPlan>(plan);
    auto newTemplates = std::make_unique<ZTools::TemplateParams>(templates);
    auto fits = std::make_unique<ZTools::List<ZTools::FitFrontParams::FitData>>(fitData);
    // All five copies exist before the first member is replaced, so an allocation failure above
    // leaves the old set whole, and an argument that refers to a member is still alive while it is
    // copied.
    sifCompParams = std::move(sif);
    growthParams = std::move(growth);
    growthPlan = std::move(newPlan);
    templateParams = std::move(newTemplates);
    fitFrontData = std::move(fits);
    stateFlags |= GrowthParamsSet;
    // The count is read from the stored plan: newPlan is empty after the move, and the plan
    // argument may refer to the record just replaced.
    return growthPlan->numSteps;
}

// Without a model the list comes back empty. Otherwise there is one flag per template front, or
// one per matching node set in the set table's order.
void Z3DCore::GetFrontClosedFlags(ZTools::List<bool>& flags)
{
    flags.Clear();
    if (!femModel)
        return;
    ZTools::List<ZTools::TemplateNodes::FrontData> templates;
    GetFrontTemplates(*femModel, templates);
    if (templates.Count() > 0) {
        for (const auto& front : templates)
            flags.Append(front.closed);
        return;
    }
    for (const auto entry : femModel->nodeSets) {
        if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) != 0)
            continue;
        ZTools::List<int> nodes;
        entry.value.GetData(nodes, true);
        // A ring repeats its first node at the end: 5, 8, 9, 5 is closed and 5, 8, 9 is open. The
        // count test keeps an empty set from being indexed.
        flags.Append(nodes.Count() > 0 && nodes[0] == nodes[-1]);
    }
}

void Z3DCore::DebugDumpGrowthData(const ZTools::String& fileName, int step, int front, int point)
{
    // The target is checked before the stream opens, because opening already truncates an existing
    // file.
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc);
    if (!out) {
        std::cerr << "Cannot open debug dump file (" << fileName.CStr() << ")" << std::endl;
        throw ExceptionBase(101, fileName);
    }
    // A point that does not exist gets a warning and an empty file.
    const ZTools::FrontPoint* found = nullptr;
    if (growthData) {
        const int steps = growthData->steps.Count();
        // A negative step counts from the end: with 5 steps, -1 becomes 4, and -6 becomes -1,
        // which the range test rejects.
        const int s = step < 0 ? steps + step : step;
        if (s >= 0 && s < steps && front >= 0 && front < growthData->steps[s].fronts.Count() && point >= 0 &&
            point < growthData->steps[s].fronts[front].points.Count())
            found = &growthData->steps[s].fronts[front].points[point];
    }
    if (!found) {
        ZTools::Logger::Instance().Warning("No point %d of front %d in crack step %d", point, front, step);
        return;
    }
    out << "begin growth data:\n";
    out << "    begin growth params:\n";
    if (growthParams)
        growthParams->Write(out, "        ");
    out << "    end growth params:\n";
    out << "    begin sifs\n";
    out << "       ";
    for (const ZTools::Trivex& k : found->Ks)
        out << ' ' << k.x << ' ' << k.y << ' ' << k.z;
    out << "\n    end sifs\n";
    out << "    begin temps\n";
    out << "       ";
    for (const double t : found->Temp)
        out << ' ' << t;
    out << "\n    end temps\n";
    out << "end growth data:\n";
}

std::unique_ptr<ZTools::FlawFront> Z3DCore::MakeFrontFitter()
{
    ZTools::List<ZTools::List<ZTools::Trivex>> points;
    ZTools::List<ZTools::List<ZTools::Trivex>> directions;
    ZTools::List<ZTools::List<ZTools::FrontGeomSegment>> segments;
    if (flawGeometry) {
        for (const ZTools::List<ZTools::FrontGeomSegment>& front : flawGeometry->frontGeometry) {
            points.AppendDefault();
            directions.AppendDefault();
            segments.Append(front);
            // Perpendicular to the front's tangent and to the in-surface
            // direction: the crack surface's normal at each front point, on
            // the side that makes tangent x normal the outward (growth)
            // direction the fitter measures kinks and retreats against.
            auto normalAt = [](const ZTools::FrontGeomSegment& segment, double t) {
                // Cross product of the in-surface axis and the tangent, scaled to unit length.
                // Parallel or zero vectors give a default vector instead of a division by zero.
                ZTools::Trivex n = segment.localX.Evaluate(t).Cross(segment.curve.Tangent(t));
                const double length = n.Length();
                return length > 0.0 ? n / length : ZTools::Trivex();
            };
            for (int i = 0; i < front.Count(); ++i) {
                // Segments share their end points, so the start is taken from the first one and
                // then each contributes its end: 3 segments give 4 points and 4 normals.
                if (i == 0) {
                    points[-1].Append(front[0].curve.Evaluate(0.0));
                    directions[-1].Append(normalAt(front[0], 0.0));
                }
                points[-1].Append(front[i].curve.Evaluate(1.0));
                directions[-1].Append(normalAt(front[i], 1.0));
            }
        }
    }
    // The fitter receives the record by reference, so one must exist even before any growth step
    // has been stored.
    if (!growthData)
        growthData = std::make_unique<ZTools::CrackGrowthData>();
    return std::make_unique<ZTools::FlawFront>(points, directions, segments, *growthData);
}

} // namespace ZCore
