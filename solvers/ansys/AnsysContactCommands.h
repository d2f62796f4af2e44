#pragma once
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"
#include "records/AnsysOutOptions.h"

#include <iosfwd>

namespace ZTools {

// The command writers every contact or tie block of an ANSYS deck uses. Each
// line ends with the blank the command text carries, then a line break.

/// "TYPE", "ESLN" and "ESURF" of surface elements of a type on the selected
/// nodes; with a prefix, also their element component prefix + "_E".
void WriteSurfaceElements(std::ostream& out, int typeId, const String& prefix);
/// The ET lines of a target (170) and a contact (174) type and their key
/// options (of the 170 type only options 1 to 6, option 2 only up to 1).
void WriteContactElementTypes(std::ostream& out, int targetTypeId, int contactTypeId,
                              const List<FemModel::IFPair>& targetOptions,
                              const List<FemModel::IFPair>& contactOptions);
/// The friction coefficient of a material and its MAT line.
void WriteFrictionMaterial(std::ostream& out, int materialId, double mu);
/// The RMODIF lines of a contact real-constant set.
void WriteContactRealModifications(std::ostream& out, int realId, double constant3, double constant4);
/// A contact real-constant set with its REAL and RMORE lines.
void WriteContactRealSet(std::ostream& out, int realId);
/// The key options 2, 5, 8, 9, 10 and 12 of a contact block that are not 0, in that order.
List<FemModel::IFPair> ContactKeyOptions(const AnsysContactOpts& contact);

} // namespace ZTools
