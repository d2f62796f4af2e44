#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/CrackGrowthData.h"

#include <istream>

namespace ZTools {

/// The kind of one column of a step SIF column file.
enum FileDataTypes : int {
    COL_NPOS = 0,
    COL_ANGLE = 2,
    COL_EXTENSION = 3,
    COL_CRD_X = 5,
    COL_CRD_Y = 6,
    COL_CRD_Z = 7,
    COL_E1_X = 8,
    COL_E1_Y,
    COL_E1_Z,
    COL_E2_X,
    COL_E2_Y,
    COL_E2_Z,
    COL_E3_X,
    COL_E3_Y,
    COL_E3_Z,
    COL_KI = 17,
    COL_KII = 18,
    COL_KIII = 19,
    COL_J = 20,
    COL_T = 21,
    COL_OTHER = 22,
};

/// Reads one crack step from a ".cgp", ".sif" or ".osif" file (extension compared
/// exactly) and appends it to the history, named after the file's base name.
/// False, with the history unchanged, when the file cannot be opened, has another
/// extension or holds a bad "STEP_CRACK_DATA" section.
bool ReadStepSifFiles(const String& fileName, CrackGrowthData& data);
/// Reads a growth column file (".cgp": angles in degrees, extensions) into the front.
bool ReadStepColumnFile(std::istream& in, CrackFront& front);
/// Reads a SIF column file (".sif": K, J, T, angles in radians) into the front.
bool ReadStepSifColumnFile(std::istream& in, CrackFront& front);
/// Reads a "STEP_CRACK_DATA" section into the list of fronts. Throws
/// SifHistCalc::FCGFormatException or SifHistCalc::FCGVersionException.
void ReadStepCrackData(FileIterator& in, List<CrackFront>& fronts);

} // namespace ZTools
