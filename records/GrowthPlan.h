#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace ZTools {

/// How many growth steps an automatic crack-growth run takes, how large each
/// step's increment is (in the unit of the growth's extension type) and when
/// it stops early.
class GrowthPlan {
public:
    /// A keyword out of place in the section.
    class FormatException : public HouseFormat::SectionError {
    public:
        using HouseFormat::SectionError::SectionError;
    };
    /// A version outside 1 to 3.
    class VersionException : public HouseFormat::SectionError {};

    enum StepType : std::int32_t { CONST_STEPS = 0, LINEAR_STEPS = 1, USER_STEPS = 2, COMPUTED_STEPS = 3 };

    /// Termination criteria, bits of stopCriteria.
    enum StopCriterion : std::int32_t {
        FULL_SCHED = 0x1,
        KCRIT = 0x4,
        THRESH = 0x10,
        FAILED_GROWTH = 0x20 | 0x1000,   ///< either bit writes the name; the name sets both
        MAX_STEPS = 0x40,
        MAX_CYCLES = 0x80,
        MAX_TIME = 0x100,
        MAX_DEPTH = 0x200,
        HCF_THRESH = 0x400,
    };

    GrowthPlan() { SetDefaults(); }

    /// Every member to its default: one step of computed increments, factor 5.0,
    /// criteria FULL_SCHED, KCRIT, THRESH and FAILED_GROWTH, no limits.
    void SetDefaults();
    /// Writes the "GROWTH_PLAN" section.
    void Write(std::ostream& out) const;
    /// Reads the section from a stream standing at its name line or its "(" line,
    /// through an iterator of its own. Throws FormatException or VersionException;
    /// the plan is then unchanged.
    void Read(std::istream& in);

    /// Steps one line; field 0 must be the keyword; returns field 1 as a real.
    static double ReadReal(ZTools::FileIterator& in, const char* keyword);
    /// Steps one line; field 0 must be the keyword; returns field 1 as an integer.
    static int ReadInt(ZTools::FileIterator& in, const char* keyword);

    std::int32_t numSteps;
    std::int32_t stepType;
    double constStepSize;
    double linStepStart;
    double linStepInc;
    ZTools::List<double> userSteps;
    std::int32_t stopCriteria;
    std::int32_t maxSteps;
    double maxCycles;      ///< a whole number of cycles
    double maxTime;
    double maxDepth;
    ZTools::List<std::int32_t> hcfLoadCases;
    double compStepFactor;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(std::istream& in);
    void ReadSteps(ZTools::FileIterator& in);
    void ReadCriteria(ZTools::FileIterator& in);
};

} // namespace ZTools
