#pragma once
// What the crack-front result viewers call to write their tables. A viewer
// never writes a file itself: it asks for the name, sets the option fields
// from its check boxes and calls Write; the application implements the
// interfaces over the core's table writers.
#include "base/String.h"

#include <cstdint>
#include <memory>

namespace ZTools {
class GrowthParams;
class SifCompParams;
struct SifPathParams;
struct Units;
} // namespace ZTools

/// The bits of the option word of the SIF-type tables (the SIF, energy
/// release rate, COD, J and electrostatic writers), one column or switch each.
namespace SifWriteFlag {
enum : std::uint32_t {
    SPACE = 0x1,
    TAB = 0x2,
    COMMA = 0x4,
    KI = 0x8,
    KII = 0x10,
    KIII = 0x20,
    J = 0x40,
    T = 0x80,
    TEMP = 0x100,
    CRD = 0x200,
    AXES = 0x400,
    ANGLE = 0x800,
    DIR = 0x1000,
    REVERSE = 0x2000,
    EXT = 0x4000,
    FULL_STEP = 0x8000,
    ALL_STEPS = 0x10000,
    GI = 0x20000,
    GII = 0x40000,
    GIII = 0x80000,
    COD = 0x100000,
    CSD = 0x200000,
    CTD = 0x400000,
    DCCRD = 0x800000,
    MODULI = 0x1000000,
    ALL_SUBS = 0x2000000,
    NO_LABELS = 0x4000000,
    UNITS = 0x8000000,
    DARWIN = 0x10000000,
};
} // namespace SifWriteFlag

/// The sub-step number that asks a SIF-type writer for every sub step.
constexpr int kAllSubSteps = -3;

/// The SIF table of one front (all fronts' viewer and the SIF viewer).
class KsDialogWriteCallback {
public:
    virtual ~KsDialogWriteCallback() = default;
    /// Writes the table of the crack step, front, load step and sub-step.
    virtual void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits) = 0;
    /// The table's columns and separator as the writer's flag values ORed together.
    std::uint32_t options = 0;
};

/// The J table of the element-ring viewer.
class EPJDialogWriteCallback {
public:
    virtual ~EPJDialogWriteCallback() = default;
    /// The SIF parameters are the viewer's; the J table does not use them.
    virtual void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits) = 0;
    std::uint32_t options = 0;
};

/// The crack-opening displacement table.
class CODDialogWriteCallback {
public:
    virtual ~CODDialogWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::Units& femUnits, const ZTools::Units& displayUnits) = 0;
    std::uint32_t options = 0;
};

/// The strain energy release rate table.
class GsDialogWriteCallback {
public:
    virtual ~GsDialogWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::Units& femUnits, const ZTools::Units& displayUnits) = 0;
    std::uint32_t options = 0;
};

/// The electrostatic energy release rate table.
class ESERRDialogWriteCallback {
public:
    virtual ~ESERRDialogWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::Units& femUnits, const ZTools::Units& displayUnits) = 0;
    std::uint32_t options = 0;
};

/// The resolved slip-system SIF table of one front.
class KsResolvedSlipSysDialogWriteCallback {
public:
    virtual ~KsResolvedSlipSysDialogWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits) = 0;
    /// Flag values of the resolved tables ORed together.
    std::uint32_t options = 0;
};

/// The resolved maximum-shear-direction table of one front.
class KsResolvedMaxDirDialogWriteCallback {
public:
    virtual ~KsResolvedMaxDirDialogWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits) = 0;
    std::uint32_t options = 0;
};

/// The resolved slip-system table along a SIF path.
class KsResolvedPathWriteCallback {
public:
    virtual ~KsResolvedPathWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int loadStep, int frontMatId,
                       const ZTools::SifPathParams& pathParams, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits) = 0;
    std::uint32_t options = 0;
};

/// The resolved maximum-shear-direction table along a SIF path.
class KsResolvedPathMaxDirWriteCallback {
public:
    virtual ~KsResolvedPathMaxDirWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int loadStep, int frontMatId,
                       const ZTools::SifPathParams& pathParams, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits) = 0;
    std::uint32_t options = 0;
};

/// The SIF table along a path: a separator and one switch per column.
class KsPathWriteCallback {
public:
    virtual ~KsPathWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int loadStep, int loadSubstep,
                       const ZTools::SifPathParams& pathParams, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits) = 0;
    /// Tab, blank or comma; any other character chooses no separator word.
    char delimiter = ' ';
    bool a = false;
    bool ki = false;
    bool kii = false;
    bool kiii = false;
    bool j = false;
    bool t = false;
    bool temp = false;
    bool ncrd = false;
    bool crd = false;
    bool axes = false;
    bool darwin = false;
    bool allNodes = false;
};

/// The growth values of one front under one load event.
class KsGrowthDialogWriteCallback {
public:
    virtual ~KsGrowthDialogWriteCallback() = default;
    /// A new callback with the same options and the same targets.
    virtual std::unique_ptr<KsGrowthDialogWriteCallback> Clone() const = 0;
    virtual void Write(const ZTools::String& fileName, int crackStep, int front, int loadEvent,
                       const ZTools::GrowthParams& growthParams) = 0;
    /// Flag values of the growth table (bits 0 to 14) ORed together.
    std::uint32_t options = 0;
};
