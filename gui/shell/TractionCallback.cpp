#include "gui/shell/TractionCallback.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "gui/shell/Zorva3DObject.h"
#include "records/CrackTraction.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <fstream>

using ZTools::String;

std::unique_ptr<CrackTractionCallback> CmdCrackTractionCallback::Make(ZCore::Z3DCore* core,
                                                                      Zorva3DObject* application)
{
    return std::make_unique<CmdCrackTractionCallback>(core, application);
}

ZTools::CrackTractionList* CmdCrackTractionCallback::Forward(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ZTools::ExceptBase& error) {
        application->ReportCoreError(error);
    }
    return Tractions();
}

ZTools::CrackTractionList* CmdCrackTractionCallback::Tractions()
{
    return core->crackTractions.get();
}

ZTools::CrackTractionList* CmdCrackTractionCallback::SetConst(int index, double pressure, int loadCase,
                                                                     const ZTools::CftTemperature& temperature,
                                                                     const String& amplitude)
{
    return Forward([&] { core->CrackTractConst(index, pressure, loadCase, temperature, amplitude); });
}

ZTools::CrackTractionList* CmdCrackTractionCallback::Delete(int index)
{
    return Forward([&] { core->CrackTractDelete(index); });
}

ZTools::CrackTractionList* CmdCrackTractionCallback::SetExternalDist(
    int index, int modelType, const String& meshFile, const String& stressFile, int externalStep,
    int externalSubstep, double stressScale, int loadCase, const ZTools::CftTemperature& temperature,
    const String& amplitude)
{
    return Forward([&] {
        core->CrackTractExternalDist(index, modelType, meshFile, stressFile, externalStep, externalSubstep,
                                     stressScale, loadCase, temperature, amplitude, false, -1);
    });
}

String CmdCrackTractionCallback::SurfaceFileName(int index) const
{
    const String model = core->modelFileName.PathFileName().PathWithoutExtension();
    return String::FormatUnbounded("%s_RS_SURF_%d.txt", model.CStr(), index);
}

ZTools::CrackTractionList* CmdCrackTractionCallback::SetSurface(int index,
                                                                       const ZTools::InterpFunc& distribution,
                                                                       int loadCase,
                                                                       const ZTools::List<int>& surfaceIds,
                                                                       const ZTools::CftTemperature& temperature,
                                                                       const String& amplitude)
{
    String fileName;
    if (surfaceIds.Count() > 0) {
        fileName = SurfaceFileName(index);
        std::ofstream out(fileName.CStr(), std::ios::trunc);
        for (int id : surfaceIds)
            out << id << '\n';
        out.close();
        if (!out) {
            // The core would read a missing or partial list: it is not called.
            application->ReportError(ZCore::ErrorMessageTable::Instance().Format(101, fileName));
            return Tractions();
        }
    }
    return Forward([&] { core->CrackTractSurface(index, distribution, loadCase, fileName, temperature, amplitude); });
}

ZTools::CrackTractionList* CmdCrackTractionCallback::Set1DRad(int index, int axis,
                                                                     const ZTools::Trivex& offset,
                                                                     const ZTools::InterpFunc& distribution,
                                                                     int loadCase,
                                                                     const ZTools::CftTemperature& temperature,
                                                                     const String& amplitude)
{
    return Forward([&] { core->CrackTract1DRad(index, axis, offset, distribution, loadCase, temperature, amplitude); });
}

ZTools::InterpFunc2D RadialTableCurves(const ZTools::InterpTable& table)
{
    ZTools::InterpFunc2D curves;
    for (int row = 0; row < table.xValues.Count(); ++row) {
        const double radial = table.xValues[row];
        curves.AddCurve(radial);
        for (int column = 0; column < table.yValues.Count(); ++column) {
            const double* value = table.zValues.Find(ZTools::UPair<int>{row, column});
            curves.AddPoint(table.yValues[column], radial, value ? *value : 0.0);
        }
    }
    return curves;
}

ZTools::CrackTractionList* CmdCrackTractionCallback::Set2DRad(int index, int axis,
                                                                     const ZTools::InterpTable& distribution,
                                                                     int loadCase,
                                                                     const ZTools::CftTemperature& temperature,
                                                                     const String& amplitude)
{
    const ZTools::InterpFunc2D curves = RadialTableCurves(distribution);
    return Forward([&] { core->CrackTract2DRad(index, axis, curves, loadCase, temperature, amplitude); });
}

ZTools::CrackTractionList* CmdCrackTractionCallback::Set1DPoly(
    int index, const ZTools::Trivex& forceDir, const ZTools::Trivex& variationDir, const ZTools::Trivex& origin,
    const ZTools::List<double>& coefficients, int loadCase, const ZTools::CftTemperature& temperature,
    const String& amplitude)
{
    return Forward([&] {
        core->CrackTract1DPoly(index, forceDir, variationDir, origin, coefficients, loadCase, temperature,
                               amplitude);
    });
}
