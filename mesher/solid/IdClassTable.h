#pragma once
#include "base/Dict.h"

namespace Msh3D {

/// Ids kept in disjoint classes that grow by joining pairs (the faces around
/// a vertex that share edges there end in one class).
class IdClassTable {
public:
    /// Puts a and b into one class: b's class is merged into a's, a lone id
    /// joins the other's class, two new ids make a new class (a == b makes a
    /// class of one id).
    void Join(int a, int b);
    /// The class of the id, or -1 when it has none.
    int ClassOf(int id) const;

    int nextClass = 0;                               ///< id of the next new class
    ZTools::Dict<int, int> classOf;                  ///< id to its class
    ZTools::Dict<int, ZTools::Dict<int, int>> members;  ///< class to its ids (values 0)
};

} // namespace Msh3D
