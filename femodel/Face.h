#pragma once
#include "base/Dict.h"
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
    /// A face of the listed nodes (corners first), tag 1.
    explicit Face(const List<int>& nodeIds);
    /// A face of the keys of an id hash, in the hash's order, tag 1.
    explicit Face(const Dict<int, int>& nodeIds);
    /// A face of the first n listed nodes with the tag (and the flag).
    Face(int n, const List<int>& nodeIds, int faceTag);
    Face(int n, const int* nodeIds, int faceTag);
    Face(int n, const int* nodeIds, int faceTag, std::uint8_t faceFlag);

    /// Same corners and, when both tags are nonzero, the same tag; node order,
    /// mid-side nodes and the owner element play no part, so the face met from
    /// its two elements compares equal.
    bool operator==(const Face& other) const;

    int cornerCount = 0;
    int corners[4] = {-999, -999, -999, -999};
    /// Every node of the face, corners first, in the element class's face order.
    List<int> nodes;
    int elemId = 0;
    int localFace = 0;
    /// Extra discriminator, 0 for none.
    int tag = 0;
    std::uint8_t flag = 0;

private:
    /// Takes n nodes: a face of five or more nodes has half as many corners.
    /// Throws ArgumentError for more corners than a face holds.
    void SetNodes(int n, const int* nodeIds);
};

/// (10000 × corners[0] + 100 × corners[1] + corners[2]) in 32-bit wrap-around
/// arithmetic; the table multiplies it by its constant like an int key.
std::int32_t DictHash(const Face& face);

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

    /// Appends the surface-set id unless the surface names it already.
    void AddSetId(int setId);
    /// AddSetId for every id of the list.
    void AddSetIds(const List<int>& ids);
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
