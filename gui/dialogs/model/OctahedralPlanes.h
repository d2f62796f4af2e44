#pragma once
// The four {111} planes of a face-centred cubic crystal with their fill
// colours and three <110> directions each, in material axes, as the crystal
// views draw them; and the material cube those views share.
#include "base/Trivex.h"

#include <functional>

namespace Z3DView {
class DisplayManager;
}

struct OctahedralPlane {
    int normal[3];
    unsigned char colour[4];
    int directions[3][3];
};

inline constexpr OctahedralPlane kOctahedralPlanes[4] = {
    {{1, 1, 1}, {255, 184, 77, 255}, {{0, 1, -1}, {-1, 0, 1}, {1, -1, 0}}},
    {{1, -1, -1}, {77, 193, 255, 255}, {{0, -1, 1}, {-1, 0, -1}, {1, 1, 0}}},
    {{-1, 1, -1}, {200, 77, 247, 255}, {{0, 1, 1}, {1, 0, -1}, {-1, -1, 0}}},
    {{-1, -1, 1}, {255, 80, 77, 255}, {{0, -1, -1}, {1, 0, 1}, {-1, 1, 0}}},
};

/// The unit cube of the material axes into the current group, each material
/// point v drawn at map(v): its nine edges away from the corner at the origin,
/// the three axis lines from that corner out to 1.4, and the six faces in
/// light grey. The axis names are the caller's.
void AddMaterialCube(Z3DView::DisplayManager& display, const std::function<ZTools::Trivex(const ZTools::Trivex&)>& map);
