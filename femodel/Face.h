#pragma once
#include "base/List.h"
#include "base/String.h"
#include "femodel/AttrTable.h"
#include "femodel/ClonePtr.h"

#include <cstdint>

namespace ZTools {
namespace Fem {

/// A face (or edge) of an element, identified by its corner nodes: `corners`
/// holds them in ascending order with -999 in the places of missing corners.
struct Face {
    Face() = default;

    int cornerCount = 0;
    int corners[4] = {-999, -999, -999, -999};
    /// Every node of the face, corners first, in the element class's face order.
    List<int> nodes;
    int elemId = 0;
    int localFace = 0;
    /// Extra discriminator, 0 for none.
    int tag = 0;
    std::uint8_t flag = 0;
};

/// A named surface made of node sets (type 1) or surface sets (type 2).
struct Surface {
    Surface() = default;

    /// Values of `type`.
    enum Type : int { Untyped = 0, NodeBased = 1, FaceBased = 2 };

    int id = 0;
    String name;
    int type = Untyped;
    /// Ids of the node or surface sets the surface is made of.
    List<int> setIds;
    ClonePtr<AttrTable> attrs;
};

/// An entry of the crack-face table, keyed by its face code.
struct CrackFace {
    CrackFace() = default;

    /// Values of `kind`.
    enum Kind : int {
        VoidFace = 0,
        MainFace = 1,
        MateFace = 2,
        MainFrontFace = 3,
        MateFrontFace = 4,
    };

    int elemId = 0;
    int localFace = 0;
    /// Every node of the face, corners first, in the element class's face order.
    List<int> nodes;
    int kind = VoidFace;
};

} // namespace Fem
} // namespace ZTools
