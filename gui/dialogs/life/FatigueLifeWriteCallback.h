#pragma once
// What the fatigue life dialog calls to write its life table; the
// application implements it over the core's fatigue writer.
#include "base/String.h"

namespace ZTools {
class GrowthParams;
struct SifPathParams;
} // namespace ZTools

/// The fatigue life table of one front point: a separator and six column switches.
class FatigueLifeWriteCallback {
public:
    virtual ~FatigueLifeWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int crackStep, int front, int point,
                       const ZTools::GrowthParams& growthParams, const ZTools::SifPathParams& pathParams) = 0;
    /// Tab, blank or comma; any other character chooses no separator word.
    char delimiter = ' ';
    bool cycles = false;
    bool sifs = false;
    bool sequence = false;
    bool steps = false;
    bool surface = false;
    bool path = false;
};
