#pragma once
#include "base/Trivex.h"

namespace ZTools {

/// A local frame of three axis rows, default the identity. At a crack-front point:
/// row 0 the growth direction, row 1 the crack-plane normal, row 2 the front tangent;
/// at a contact point: row 0 the slip direction, row 1 the surface normal.
struct Basis {
    Trivex rows[3] = {Trivex(1.0, 0.0, 0.0), Trivex(0.0, 1.0, 0.0), Trivex(0.0, 0.0, 1.0)};
};

} // namespace ZTools
