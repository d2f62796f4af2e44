/*
 * Writes the mesher's state as lines of plot text: the front edges with their points, directions
 * and normals, and the elements with their outlines. PlotFront and PlotElements both send their
 * lines to the plot stream through PlotPoint and PlotSegment, and can close with a trailer that
 * carries the step counter. The step log is a separate file with its own opening and closing.
 */
#include "mesher/generate/BaseSurfaceMesher.h"

#include "mesher/frontend/MesherStreams.h"

#include <fstream>
#include <ostream>

namespace Msh3D {

using ZTools::Trivex;

bool BaseSurfaceMesher::Plotting() const
{
    // The comparison is strict: with `plotFromStep` at 10, plotting starts at step 11.
    return plot && stepCounter > plotFromStep;
}

std::ostream& BaseSurfaceMesher::PlotOut() const
{
    return MesherStream(Msh3D::PlotStream);
}

void BaseSurfaceMesher::PlotPoint(std::ostream& out, const Trivex& p) const
{
    out << p.x << ' ' << p.y << ' ' << p.z;
}

void BaseSurfaceMesher::PlotSegment(std::ostream& out, const Trivex& p, const Trivex& q) const
{
    out << "e ";
    PlotPoint(out, p);
    out << ' ';
    PlotPoint(out, q);
}

void BaseSurfaceMesher::PlotTrailer(std::ostream& out) const
{
    out << "a " << stepCounter << '\n' << "f\n";
}

void BaseSurfaceMesher::PlotFront(bool trailer)
{
    std::ostream& out = PlotOut();
    for (const auto entry : edges) {
        const FrontEdge& edge = entry.value;
        PlotSegment(out, edge.firstPoint, edge.secondPoint);
        out << "\nv ";
        PlotPoint(out, edge.firstPoint);
        out << "\nt ";
        PlotPoint(out, edge.firstPoint);
        out << ' ' << edge.firstUse << "\nt ";
        PlotPoint(out, edge.midpoint);
        out << ' ' << edge.id << '\n';
        // The tick starts at the middle of the chord, not at `midpoint`, which may lie off the
        // chord on the surface. With a unit direction, an edge of length 2 gets a tick of length
        // 1.
        const Trivex chordMiddle = (edge.firstPoint + edge.secondPoint) * 0.5;
        PlotSegment(out, chordMiddle, chordMiddle + edge.direction * (edge.length / 2.0));
        out << '\n';
        const NodeUse& first = uses[edge.firstUse];
        // Read from the node table, while the edge's own points were stored when the edge was
        // made.
        const Trivex& q = nodes.Get(first.node).position;
        PlotSegment(out, q, q + first.normal * (edge.length / 2.0));
        out << " 1 0 0\n";
    }
    if (trailer)
        PlotTrailer(out);
}

void BaseSurfaceMesher::PlotElements(bool trailer)
{
    std::ostream& out = PlotOut();
    for (const Element& element : elements) {
        if (element.Deleted())
            continue;
        const Trivex corners[3] = {nodes.Get(element.nodes[0]).position, nodes.Get(element.nodes[1]).position,
                                   nodes.Get(element.nodes[2]).position};
        for (int i = 0; i < 3; ++i) {
            PlotSegment(out, corners[i], corners[(i + 1) % 3]);
            out << '\n';
        }
        out << "p 3 ";
        PlotPoint(out, corners[0]);
        out << ' ';
        PlotPoint(out, corners[1]);
        out << ' ';
        PlotPoint(out, corners[2]);
        out << '\n';
    }
    if (trailer)
        PlotTrailer(out);
}

void BaseSurfaceMesher::OpenStepLog()
{
    // Closes a log that is still open before the same file is opened again and emptied; without
    // `debugLog` no log remains.
    stepLog.reset();
    if (debugLog)
        stepLog = std::make_unique<std::ofstream>("debug_surf.log", std::ios::out | std::ios::trunc);
}

void BaseSurfaceMesher::CloseStepLog()
{
    stepLog.reset();
}

} // namespace Msh3D
