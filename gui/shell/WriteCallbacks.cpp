#include "gui/shell/WriteCallbacks.h"

#include "base/ExceptBase.h"
#include "gui/shell/Zorva3DObject.h"
#include "solvers/wrappers/ErrorMessageTable.h"

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;

int DelimiterOrdinal(char delimiter)
{
    switch (delimiter) {
    case '\t':
        return 1;
    case ' ':
        return 0;
    case ',':
        return 2;
    default:
        return -1;
    }
}

void CallbackTargets::Guarded(const std::function<void()>& call) const
{
    try {
        call();
    } catch (const ZTools::ExceptBase& error) {
        application->ReportCoreError(error);
    }
}

namespace {

/// The separator word (when the delimiter names one), then the ordinal of
/// every column switched on.
template <class Flag>
List<Flag> OrdinalFlags(char delimiter, std::initializer_list<std::pair<bool, int>> columns)
{
    List<Flag> flags;
    const int separator = DelimiterOrdinal(delimiter);
    if (separator >= 0)
        flags.Append(static_cast<Flag>(separator));
    for (const auto& [on, ordinal] : columns)
        if (on)
            flags.Append(static_cast<Flag>(ordinal));
    return flags;
}

} // namespace

void CmdSIFWriteCallback::Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                                const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteSifFlags>(options);
    Guarded([&] {
        core->WriteSif(fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits, displayUnits);
    });
}

void CmdEPJWriteCallback::Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                                const ZTools::SifCompParams&, const ZTools::Units& femUnits,
                                const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteSifFlags>(options);
    Guarded([&] { core->WriteEPJ(fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits); });
}

void CmdCODWriteCallback::Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                                const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteSifFlags>(options);
    Guarded([&] { core->WriteCOD(fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits); });
}

void CmdSERRWriteCallback::Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                                 const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteSifFlags>(options);
    Guarded(
        [&] { core->WriteSERR(fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits); });
}

void CmdESERRWriteCallback::Write(const String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                                  const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteSifFlags>(options);
    Guarded([&] {
        core->WriteElectrostaticERR(fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits,
                                    displayUnits);
    });
}

void CmdResolvedSlipSysWriteCallback::Write(const String& fileName, int crackStep, int frontId, int loadStep,
                                            int loadSubstep, const ZTools::SifCompParams& sifParams,
                                            const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteResolvedFlags>(options);
    Guarded([&] {
        core->WriteResolvedSif(fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits,
                               displayUnits);
    });
}

void CmdResolvedMaxDirWriteCallback::Write(const String& fileName, int crackStep, int frontId, int loadStep,
                                           int loadSubstep, const ZTools::SifCompParams& sifParams,
                                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteResolvedFlags>(options);
    Guarded([&] {
        core->WriteResolvedMaxDir(fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits,
                                  displayUnits);
    });
}

void CmdResolvedSIFPathWriteCallback::Write(const String& fileName, int loadStep, int frontMatId,
                                            const ZTools::SifPathParams& pathParams, const ZTools::Units& femUnits,
                                            const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteResolvedFlags>(options);
    Guarded([&] {
        core->WriteResolvedSifPath(fileName, loadStep, frontMatId, pathParams, flags, femUnits, displayUnits);
    });
}

void CmdResolvedMaxDirPathWriteCallback::Write(const String& fileName, int loadStep, int frontMatId,
                                               const ZTools::SifPathParams& pathParams,
                                               const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteResolvedFlags>(options);
    Guarded([&] {
        core->WriteResolvedMaxDirPath(fileName, loadStep, frontMatId, pathParams, flags, femUnits, displayUnits);
    });
}

List<Z3DCore::WriteSifPathFlags> CmdSIFPathWriteCallback::Flags() const
{
    return OrdinalFlags<Z3DCore::WriteSifPathFlags>(
        delimiter, {{a, Z3DCore::PATH_A}, {ki, Z3DCore::PATH_KI}, {kii, Z3DCore::PATH_KII},
                    {kiii, Z3DCore::PATH_KIII}, {j, Z3DCore::PATH_J}, {t, Z3DCore::PATH_T},
                    {temp, Z3DCore::PATH_TEMP}, {ncrd, Z3DCore::PATH_NCRD}, {crd, Z3DCore::PATH_CRD},
                    {axes, Z3DCore::PATH_AXES}, {darwin, Z3DCore::PATH_DARWIN},
                    {allNodes, Z3DCore::PATH_ALL_NODES}});
}

void CmdSIFPathWriteCallback::Write(const String& fileName, int loadStep, int loadSubstep,
                                    const ZTools::SifPathParams& pathParams, const ZTools::Units& femUnits,
                                    const ZTools::Units& displayUnits)
{
    const auto flags = Flags();
    Guarded([&] { core->WriteSifPath(fileName, loadStep, loadSubstep, pathParams, flags, femUnits, displayUnits); });
}

List<Z3DCore::WriteFatigueFlags> CmdLifeWriteCallback::Flags() const
{
    return OrdinalFlags<Z3DCore::WriteFatigueFlags>(
        delimiter, {{cycles, Z3DCore::FAT_CYCLES}, {sifs, Z3DCore::FAT_SIFS}, {sequence, Z3DCore::FAT_SEQUENCE},
                    {steps, Z3DCore::FAT_STEPS}, {surface, Z3DCore::FAT_SURFACE}, {path, Z3DCore::FAT_PATH}});
}

void CmdLifeWriteCallback::Write(const String& fileName, int crackStep, int front, int point,
                                 const ZTools::GrowthParams& growthParams, const ZTools::SifPathParams& pathParams)
{
    const auto flags = Flags();
    Guarded([&] { core->WriteFatigueData(fileName, flags, crackStep, front, point, growthParams, pathParams); });
}

std::unique_ptr<KsGrowthDialogWriteCallback> CmdFrontWriteCallback::Clone() const
{
    auto copy = std::make_unique<CmdFrontWriteCallback>(core, application);
    copy->options = options;
    return copy;
}

void CmdFrontWriteCallback::Write(const String& fileName, int crackStep, int front, int loadEvent,
                                  const ZTools::GrowthParams& growthParams)
{
    const auto flags = OptionWordFlags<Z3DCore::WriteGrowthFlags>(options, 14);
    Guarded([&] { core->WriteGrowthData(fileName, crackStep, front, loadEvent, flags, growthParams); });
}
