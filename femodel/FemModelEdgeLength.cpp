/*
 * Returns the length of the shortest edge in the model, measured between end nodes over solid and
 * surface elements.
 */
#include "femodel/ElemClass.h"
#include "femodel/ElemClassOf.h"
#include "femodel/FemModel.h"
#include "femodel/SurfElemClass.h"

namespace ZTools {

double FemModel::MinEdgeLength() const
{
    // -1.0 means nothing measured yet, and it is also the result when no element has a usable
    // edge.
    double shortest = -1.0;
    for (auto entry : elems) {
        const Elem& elem = entry.value;
        const ElemClass* solidClass = nullptr;
        const SurfElemClass* surfaceClass = nullptr;
        const int kind = ElemClassOf(elem.type, solidClass, surfaceClass);
        const int edgeCount = solidClass ? solidClass->EdgeCount() : surfaceClass ? surfaceClass->EdgeCount() : 0;
        for (int edge = 0; edge < edgeCount && kind != Fem::KindNone; ++edge) {
            const int* ends = solidClass ? solidClass->EdgeNodes(edge) : surfaceClass->EdgeNodes(edge);
            if (ends[0] >= elem.nodes.Count() || ends[1] >= elem.nodes.Count())
                continue;
            const Node* first = nodes.Find(elem.nodes[ends[0]]);
            const Node* second = nodes.Find(elem.nodes[ends[1]]);
            if (!first || !second)
                continue;
            const double length = (second->position - first->position).Length();
            // An edge of zero length, as in a collapsed element, does not count; otherwise the
            // result would be no more than 0.
            if (length > 0.0 && (shortest < 0.0 || length < shortest))
                shortest = length;
        }
    }
    return shortest;
}

} // namespace ZTools
