#pragma once
#include "base/FileIterator.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <memory>
#include <ostream>

namespace ZTools {

/// The fatigue load schedule as the growth parameters hold it, the section
/// "FATIGUE_LOAD_SCHEDULE". The schedule with load events derives from it in
/// the growth library and installs a factory, through which the growth
/// parameters make the schedule they read. Without a factory a schedule holds
/// no events, and its reader accepts only a section without events.
class FatigueLoadScheduleBase {
public:
    /// A bad section head or version line, a missing closing line, or a body
    /// this schedule cannot hold.
    class FormatError : public HouseFormat::SectionError {};
    /// A version above 2.
    class VersionError : public HouseFormat::SectionError {};

    /// Makes an empty schedule of the installed class.
    using Factory = std::unique_ptr<FatigueLoadScheduleBase> (*)();
    /// Installs the factory; null removes it.
    static void InstallFactory(Factory factory);
    /// A new empty schedule from the installed factory; throws LookupError when
    /// none is installed (InstallLoadSchedule() was not called at start-up).
    static std::unique_ptr<FatigueLoadScheduleBase> Make();

    FatigueLoadScheduleBase() = default;
    FatigueLoadScheduleBase(const FatigueLoadScheduleBase&) = default;
    FatigueLoadScheduleBase& operator=(const FatigueLoadScheduleBase&) = default;
    virtual ~FatigueLoadScheduleBase() = default;

    /// A new schedule that is a deep copy of this one.
    virtual std::unique_ptr<FatigueLoadScheduleBase> Clone() const;
    /// Reads the section; the iterator's next line is its name line. Leaves the
    /// iterator on the section's ")" line.
    virtual void Read(ZTools::FileIterator& in);
    /// Writes the section, every line behind the prefix.
    virtual void Write(std::ostream& out, const ZTools::String& prefix) const;
};

} // namespace ZTools
