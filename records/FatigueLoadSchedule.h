#pragma once
#include "base/FileIterator.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <memory>
#include <ostream>

namespace ZTools {

/// The fatigue load schedule of a growth analysis, kept by the growth
/// parameters as the section "FATIGUE_LOAD_SCHEDULE". Its load events come
/// with the fatigue loading code; until then a schedule holds no events, and
/// its reader accepts only a section without events.
class FatigueLoadSchedule {
public:
    /// A bad section head or version line, a missing closing line, or a body
    /// this schedule cannot hold.
    class FormatError : public HouseFormat::SectionError {};
    /// A version above 2.
    class VersionError : public HouseFormat::SectionError {};

    FatigueLoadSchedule() = default;
    FatigueLoadSchedule(const FatigueLoadSchedule&) = default;
    FatigueLoadSchedule& operator=(const FatigueLoadSchedule&) = default;
    virtual ~FatigueLoadSchedule() = default;

    /// A new schedule that is a deep copy of this one.
    virtual std::unique_ptr<FatigueLoadSchedule> Clone() const;
    /// Reads the section; the iterator's next line is its name line. Leaves the
    /// iterator on the section's ")" line.
    virtual void Read(ZTools::FileIterator& in);
    /// Writes the section, every line behind the prefix.
    virtual void Write(std::ostream& out, const ZTools::String& prefix) const;
};

} // namespace ZTools
