/*
 * Provides the schedule without load events and the hook through which another library supplies a
 * fuller one. Make calls the installed factory, so InstallFactory has to run before the first
 * schedule is made. Read accepts just the frame that Write produces.
 */
#include "records/FatigueLoadScheduleBase.h"

#include "base/ExceptBase.h"
#include "base/NumberText.h"

using ZTools::FileIterator;
using ZTools::String;

namespace ZTools {

namespace {

FatigueLoadScheduleBase::Factory gScheduleFactory = nullptr;

} // namespace

void FatigueLoadScheduleBase::InstallFactory(Factory factory)
{
    gScheduleFactory = factory;
}

std::unique_ptr<FatigueLoadScheduleBase> FatigueLoadScheduleBase::Make()
{
    // A program that forgot the start-up call would otherwise read every
    // schedule as an empty one.
    if (gScheduleFactory == nullptr)
        throw LookupError("no load schedule is installed: the program must call InstallLoadSchedule() at start-up");
    return gScheduleFactory();
}

std::unique_ptr<FatigueLoadScheduleBase> FatigueLoadScheduleBase::Clone() const
{
    // Copies as exactly this class, so a derived schedule must override Clone or its own data is
    // cut off.
    return std::make_unique<FatigueLoadScheduleBase>(*this);
}

void FatigueLoadScheduleBase::Read(FileIterator& in)
{
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, "FATIGUE_LOAD_SCHEDULE", 1);
    HouseFormat::NextLine<FormatError>(in);   // "("
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, "VERSION:", 1);
    // Anything up to 2 passes; 3 raises VersionError.
    if (ZTools::LeadingInt(in.Field(1)) > 2)
        HouseFormat::Fail<VersionError>(in);
    HouseFormat::NextLine<FormatError>(in);
    // The iterator stays on this line, and the caller steps past it.
    if (in.Peek() != 1 || in.Field(0) != ")")
        HouseFormat::Fail<FormatError>(in);
}

void FatigueLoadScheduleBase::Write(std::ostream& out, const String& prefix) const
{
    out << prefix.CStr() << "FATIGUE_LOAD_SCHEDULE\n";
    out << prefix.CStr() << "(\n";
    out << prefix.CStr() << "    VERSION: 2\n";
    out << prefix.CStr() << ")\n";
}

} // namespace ZTools
