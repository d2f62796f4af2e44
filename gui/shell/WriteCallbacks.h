#pragma once
// The application's write callbacks: each turns a viewer's options into the
// flag list of the core's table writer, calls it, and shows a refusal of
// the core in the error box (the viewer stays open).
#include "base/List.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/life/FatigueLifeWriteCallback.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <cstdint>
#include <functional>

class Zorva3DObject;

/// The flag values of the set bits of an option word, from bit 0 up to the
/// highest bit given (bit 31 for the whole word).
template <class Flag>
ZTools::List<Flag> OptionWordFlags(std::uint32_t options, int highestBit = 31)
{
    ZTools::List<Flag> flags;
    for (int bit = 0; bit <= highestBit; ++bit)
        if ((options >> bit) & 1u)
            flags.Append(static_cast<Flag>(1u << bit));
    return flags;
}

/// The separator word of a delimiter (tab, blank, comma) as the ordinal
/// 1, 0, 2 of both ordinal flag lists; -1 for any other character.
int DelimiterOrdinal(char delimiter);

/// The core and the application a callback works with (neither owned).
struct CallbackTargets {
    ZCore::Z3DCore* core = nullptr;
    Zorva3DObject* application = nullptr;
    /// Runs the core call; a failure of the program's family goes to the error box.
    void Guarded(const std::function<void()>& call) const;
};

class CmdSIFWriteCallback : public KsDialogWriteCallback, public CallbackTargets {
public:
    CmdSIFWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application} {}
    void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
               const ZTools::Units& displayUnits) override;
};

class CmdEPJWriteCallback : public EPJDialogWriteCallback, public CallbackTargets {
public:
    CmdEPJWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application} {}
    void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
               const ZTools::Units& displayUnits) override;
};

class CmdCODWriteCallback : public CODDialogWriteCallback, public CallbackTargets {
public:
    CmdCODWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application} {}
    void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override;
};

class CmdSERRWriteCallback : public GsDialogWriteCallback, public CallbackTargets {
public:
    CmdSERRWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application} {}
    void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override;
};

class CmdESERRWriteCallback : public ESERRDialogWriteCallback, public CallbackTargets {
public:
    CmdESERRWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application} {}
    void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override;
};

class CmdResolvedSlipSysWriteCallback : public KsResolvedSlipSysDialogWriteCallback, public CallbackTargets {
public:
    CmdResolvedSlipSysWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application)
        : CallbackTargets{core, application}
    {
    }
    void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
               const ZTools::Units& displayUnits) override;
};

class CmdResolvedMaxDirWriteCallback : public KsResolvedMaxDirDialogWriteCallback, public CallbackTargets {
public:
    CmdResolvedMaxDirWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application)
        : CallbackTargets{core, application}
    {
    }
    void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
               const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
               const ZTools::Units& displayUnits) override;
};

class CmdResolvedSIFPathWriteCallback : public KsResolvedPathWriteCallback, public CallbackTargets {
public:
    CmdResolvedSIFPathWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application)
        : CallbackTargets{core, application}
    {
    }
    void Write(const ZTools::String& fileName, int loadStep, int frontMatId, const ZTools::SifPathParams& pathParams,
               const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override;
};

class CmdResolvedMaxDirPathWriteCallback : public KsResolvedPathMaxDirWriteCallback, public CallbackTargets {
public:
    CmdResolvedMaxDirPathWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application)
        : CallbackTargets{core, application}
    {
    }
    void Write(const ZTools::String& fileName, int loadStep, int frontMatId, const ZTools::SifPathParams& pathParams,
               const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override;
};

class CmdSIFPathWriteCallback : public KsPathWriteCallback, public CallbackTargets {
public:
    CmdSIFPathWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application}
    {
    }
    void Write(const ZTools::String& fileName, int loadStep, int loadSubstep, const ZTools::SifPathParams& pathParams,
               const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override;
    /// The separator word, then A, KI, ..., ALL_NODES for the columns switched on.
    ZTools::List<ZCore::Z3DCore::WriteSifPathFlags> Flags() const;
};

class CmdLifeWriteCallback : public FatigueLifeWriteCallback, public CallbackTargets {
public:
    CmdLifeWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application} {}
    void Write(const ZTools::String& fileName, int crackStep, int front, int point,
               const ZTools::GrowthParams& growthParams, const ZTools::SifPathParams& pathParams) override;
    /// The separator word, then CYCLES, SIFS, SEQUENCE, STEPS, SURFACE, PATH
    /// for the columns switched on (never TIME or the K columns).
    ZTools::List<ZCore::Z3DCore::WriteFatigueFlags> Flags() const;
};

class CmdFrontWriteCallback : public KsGrowthDialogWriteCallback, public CallbackTargets {
public:
    CmdFrontWriteCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : CallbackTargets{core, application} {}
    std::unique_ptr<KsGrowthDialogWriteCallback> Clone() const override;
    /// Only bits 0 to 14 of the option word are growth columns.
    void Write(const ZTools::String& fileName, int crackStep, int front, int loadEvent,
               const ZTools::GrowthParams& growthParams) override;
};
