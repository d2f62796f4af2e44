/*
 * Keeps two tables in step, id to class and class to ids, so that a merge relabels only the ids of
 * the class given up.
 */
#include "mesher/solid/IdClassTable.h"

namespace Msh3D {

using ZTools::Dict;

void IdClassTable::Join(int a, int b)
{
    const int* classA = classOf.Find(a);
    const int* classB = classOf.Find(b);
    if (classA && classB) {
        const int target = *classA;
        const int source = *classB;
        // Merging a class into itself would end by removing its member table while its ids still
        // point to it.
        if (target == source)
            return;
        const Dict<int, int> moved = members.Get(source);
        Dict<int, int>& into = members.Get(target);
        for (const auto entry : moved) {
            classOf.Set(entry.key, target);
            into.Set(entry.key, 0);
        }
        // From an empty table, Join(1, 2), Join(3, 4), Join(2, 3) leave class 0 with four ids;
        // number 1 is not reused.
        members.Remove(source);
        return;
    }
    if (classA || classB) {
        const int joined = classA ? *classA : *classB;
        const int newcomer = classA ? b : a;
        classOf.Set(newcomer, joined);
        members.Get(joined).Set(newcomer, 0);
        return;
    }
    const int fresh = nextClass++;
    Dict<int, int> ids;
    ids.Set(a, 0);
    ids.Set(b, 0);
    classOf.Set(a, fresh);
    classOf.Set(b, fresh);
    members.Set(fresh, ids);
}

int IdClassTable::ClassOf(int id) const
{
    const int* found = classOf.Find(id);
    return found ? *found : -1;
}

} // namespace Msh3D
