#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "femodel/AttrTable.h"
#include "femodel/ClonePtr.h"
#include "femodel/ElemType.h"

namespace ZTools {
namespace Fem {

/// A mesh node. Copies are deep: the attribute table is cloned.
struct Node {
    Node() = default;

    int id = 0;
    /// Coordinate-system id as the deck gave it; 0 is the base system.
    int coordSys = 0;
    Trivex position;
    /// Null while the node has no attribute.
    ClonePtr<AttrTable> attrs;
};

/// An element: its type code, the property or section id it refers to and its
/// node ids in local node order (0 marks an empty place). Copies are deep: the
/// attribute table is cloned.
struct Elem {
    Elem() = default;

    int id = 0;
    int propId = 0;
    ElemType type = ElemTet4;
    List<int> nodes;
    /// Null while the element has no attribute.
    ClonePtr<AttrTable> attrs;
};

/// Two node ids of an element edge.
struct Edge {
    int first = 0;
    int second = 0;

    bool operator==(const Edge&) const = default;
};

} // namespace Fem
} // namespace ZTools
