#pragma once
#include "base/FixedVector.h"

namespace ZTools {

/// A 3×3 tensor without symmetry, row by row. Default all zeros.
struct FullTensor : FixedVector<9> {};

} // namespace ZTools
