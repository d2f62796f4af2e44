#pragma once
#include "base/String.h"

namespace ZTools {

/// True and the value when the text is a whole integer; the ids that
/// ANSYS-written files end in "." or ".0" count as integers.
bool ParseResultsId(const String& text, int& value);

/// Whether the text begins with a decimal digit (a sign does not count).
bool StartsWithDigit(const String& text);

} // namespace ZTools
