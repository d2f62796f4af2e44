#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "records/HouseFormat.h"

#include <ostream>

namespace ZTools {

/// The step sizes and limits of one crack-growth step. Steps of 0 and an end
/// cycle or end time of -1 mean that no value is given.
class GrowthVariables {
public:
    /// The section has a bad name, version keyword or keyword line.
    class FormatException : public HouseFormat::SectionError {};
    /// The section's version is newer than this program reads.
    class VersionException : public HouseFormat::SectionError {};

    GrowthVariables() { SetDefaults(); }

    /// Every member to its default; the multipliers are emptied.
    void SetDefaults();
    /// Writes the "GROWTH_VARIABLES" section, leaving out members without a value.
    void Write(std::ostream& out) const;
    /// Reads the section; the iterator stands before its name line and ends on ")".
    void Read(ZTools::FileIterator& in);

    double distStep;        ///< crack extension of a step at the scale node
    double scaleNode;       ///< fraction along the front where the distance step applies
    double cyclesStep;
    double timeStep;
    double passesStep;
    double userExtScale;    ///< factor on extensions given by a user model
    double startCycle;      ///< a whole number
    double startTime;
    double endCycle;        ///< a whole number
    double endTime;
    ZTools::List<double> frontMult;   ///< one factor per crack front

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
};

} // namespace ZTools
