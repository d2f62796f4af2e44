#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "growth/step/SifHistParams.h"

#include <limits>
#include <ostream>

/// How SifHistory follows a path of front points through the crack steps:
/// path and start words, smoothing, plane and start, into a SifHistParams.
class SifHistParamMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Sets the path and start codes from written words; throws
    /// SifHistParams::BadSifHistOption for an unknown one.
    void Parse();
    void Print(std::ostream& out) const;

    ZTools::String pathType;
    ZTools::String startType;
    ZTools::SifHistParams params;
};

/// The path of the SIF path writers and the fatigue data writer: the same
/// kind of path plus the first and last step and front and the direction,
/// into a SifPathParams.
class SifPathParamMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Sets the path and start codes (an unknown word gives 0) and the start
    /// front. Never fails.
    void Parse();
    void Print(std::ostream& out) const;
    /// start_front when written, else front_index when written, else 0.
    int StartFront() const;

    static constexpr int kNotWritten = std::numeric_limits<int>::min();
    ZTools::String pathType;
    ZTools::String startType;
    int startFront = kNotWritten;
    int frontIndex = kNotWritten;
    ZTools::SifPathParams params;
};
