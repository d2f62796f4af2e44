#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "growth/loading/ExplainedError.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace ZTools {

/// The flat load-pair schedule of a mission: its load-step pairs and its
/// service, residual and high-cycle steps, numbered into one sequence of
/// load-step positions for the outside life code.
class LoadSchedule {
public:
    /// A mission file or LOAD_SCHEDULE section that breaks the format.
    class FormatException : public ExplainedError<HouseFormat::SectionError> {};
    /// A LOAD_SCHEDULE section of another version than 1.
    class VersionException : public ExplainedError<HouseFormat::SectionError> {};

    /// Two load steps that make the two ends of a load cycle.
    struct LoadPair {
        std::int32_t count = 1;
        std::int32_t firstStep = 0;    ///< zero-based (the file's step number less 1)
        std::int32_t secondStep = 0;   ///< zero-based; 0 until the pair's second line
        double firstScale = 0.0;
        double secondScale = 0.0;
        double firstTempMult = 0.0;
        double secondTempMult = 0.0;
    };

    /// A step of the sequence.
    struct StepData {
        std::int32_t step = 0;       ///< service: its number from 1; else the step inside its stress file
        std::int32_t position = -1;  ///< place in the sequence; -1 until numbered
        double scale = 1.0;
        double tempMult = 1.0;
        ZTools::String modelFile;    ///< the stress file; empty for service steps
        ZTools::String resultsFile;
    };

    /// Reads a mission file into the schedule: the pairs are replaced, the
    /// step lists appended to and every step numbered. On an error nothing
    /// of the schedule changes. Throws FormatException (naming the file and
    /// line) or FileIterator::NumValuesExc.
    void ReadMission(std::istream& in, const ZTools::String& fileName = ZTools::String());
    /// Reads a LOAD_SCHEDULE section (with or without its name line), replacing
    /// all four lists; on an error nothing changes. Throws FormatException or
    /// VersionException.
    void Read(ZTools::FileIterator& in);
    /// Writes the MISSION_SEQUENCE section; reals read back exactly, and no
    /// number depends on the stream's state or locale.
    void WriteSequence(std::ostream& out) const;

    /// The positions of the service, residual and high-cycle steps, in order.
    void ServicePositions(ZTools::List<int>& positions) const;
    void ResidualPositions(ZTools::List<int>& positions) const;
    void HcfPositions(ZTools::List<int>& positions) const;
    /// The file names of a residual or high-cycle step; throws
    /// ZTools::LookupError for an index outside the list.
    void ResidualFiles(int index, ZTools::String& modelFile, ZTools::String& resultsFile) const;
    void HcfFiles(int index, ZTools::String& modelFile, ZTools::String& resultsFile) const;

    ZTools::List<LoadPair> pairs;
    ZTools::List<StepData> serviceSteps;
    ZTools::List<StepData> residualSteps;
    ZTools::List<StepData> hcfSteps;

private:
    void NumberSteps();
    void ReadSection(ZTools::FileIterator& in);
};

} // namespace ZTools
