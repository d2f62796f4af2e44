#pragma once
#include "base/String.h"

/// The identification of this build, compiled in.
namespace BuildInfo {

/// The version: three decimal numbers joined by points.
const char* VersionText();
/// The build number, right-aligned in six characters.
ZTools::String NumberText();
/// The moment of the build: a leading blank, then weekday, month, day, time
/// and year (" Fri Dec 18 11:40:35 2026").
ZTools::String DateText();
/// The build-date text of a compiler date ("Dec 18 2026", the day padded
/// with a blank below 10) and time ("11:40:35"); empty when the date cannot
/// be read.
ZTools::String DateTextOf(const char* date, const char* time);

} // namespace BuildInfo
