#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// The lines of stressDtpFile.py, the script ABAQUS's Python runs to copy the
/// result kinds the flags choose (1 displacement, 2 stress, 4 strain, 8
/// contact status, 0x10 gap, 0x20 contact pressure, 0x40 temperature, 0x80
/// and 0x100 shear stresses, 0x200 and 0x400 slips) of every frame of an
/// output database into a ".dtp" file beside it. The script enters the
/// database's directory; paths go in as exact Python literals. The integer
/// setting "version" of "z3d_abaqus" (non-zero: Python 3) picks the syntax.
List<String> writeOdbExtractionScript(const String& odbName, int flags);

} // namespace ZTools
