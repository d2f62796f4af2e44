// The core's flaw file combination and flaw insertions.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::CombineFlawFiles(ZTools::List<ZTools::FileName>&, ZTools::String&)
{
    ThrowNotAvailable("CombineFlawFiles");
}

void Z3DCore::InsertParamFlaw(ZTools::ParametricFlaw&, const ZTools::FlawOrient&, int, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertParamFlaw");
}

void Z3DCore::InsertFileFlaw(const ZTools::String&, const ZTools::FlawOrient&, const ZTools::TemplateParams&, bool,
    const ZTools::String&, int, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertFileFlaw");
}

void Z3DCore::InsertMergedFlaw(const ZTools::String&, const ZTools::FlawOrient&, const MergeFlawOptions&,
    const ZTools::TemplateParams&, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertMergedFlaw");
}

void Z3DCore::InsertMultFileFlaw(const ZTools::List<ZTools::String>&, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertMultFileFlaw");
}

void Z3DCore::InsertMultParamFlaw(ZTools::List<ZTools::ParametricFlaw*>&, const ZTools::List<ZTools::FlawOrient>&,
    const ZTools::List<int>&, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertMultParamFlaw");
}

void Z3DCore::InsertUserBdryFlaw(const ZTools::List<ZTools::Trivex>&, const ZTools::List<int>&, const ZTools::String&,
    int, const ZTools::FlawOrient&, const UserFlawOptions&, const ZTools::TemplateParams&, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertUserBdryFlaw");
}

void Z3DCore::InsertUserMeshFlaw(int, const ZTools::String&, const ZTools::List<ZTools::String>&,
    const ZTools::List<ZTools::Trivex>&, double, bool, const ZTools::FlawOrient&, const UserFlawOptions&,
    const ZTools::TemplateParams&, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertUserMeshFlaw");
}

void Z3DCore::InsertMemFlaw(std::unique_ptr<ZTools::FlawGeometry>, Z3DCoreStatusHandler*)
{
    ThrowNotAvailable("InsertMemFlaw");
}

} // namespace ZCore
