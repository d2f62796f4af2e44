#include "mesher/frontend/MesherStreams.h"
#include "mesher/generate/VolumeMesh.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace Msh3D {

using ZTools::Trivex;

namespace {

void PlotPoint(std::ostream& out, const Trivex& p)
{
    out << p.x << ' ' << p.y << ' ' << p.z;
}

void PlotLabel(std::ostream& out, const Trivex& p, int label)
{
    out << "t ";
    PlotPoint(out, p);
    out << ' ' << label << '\n';
}

void PlotSegment(std::ostream& out, const Trivex& a, const Trivex& b)
{
    out << "e ";
    PlotPoint(out, a);
    out << ' ';
    PlotPoint(out, b);
    out << '\n';
}

void PlotPolygon(std::ostream& out, std::initializer_list<Trivex> corners, const char* colour)
{
    out << "p " << corners.size();
    for (const Trivex& p : corners) {
        out << ' ';
        PlotPoint(out, p);
    }
    out << colour << '\n';
}

// Lines 1 to 4 of a face in the front plot.
void PlotFaceBody(std::ostream& out, const VolumeMesh::Face& face, const char* colour)
{
    const int count = face.CornerCount();
    for (int i = 0; i < count; ++i)
        PlotLabel(out, face.vertices[i]->position, face.vertices[i]->id);
    for (int i = 0; i < count; ++i)
        PlotSegment(out, face.vertices[i]->position, face.vertices[(i + 1) % count]->position);
    out << "p " << count;
    Trivex sum;
    for (int i = 0; i < count; ++i) {
        out << ' ';
        PlotPoint(out, face.vertices[i]->position);
        sum += face.vertices[i]->position;
    }
    out << colour << '\n';
    PlotLabel(out, sum / count, face.id);
}

// The sides of an element from its base of `count` corners to the apex after them.
void PlotApexFan(std::ostream& out, const Trivex* p, const int* ids, int count)
{
    const Trivex& apex = p[count];
    for (int m = 0; m < count; ++m) {
        PlotSegment(out, p[m], p[(m + 1) % count]);
        PlotSegment(out, p[m], apex);
        PlotLabel(out, p[m], ids[m]);
        PlotPolygon(out, {p[(m + 1) % count], p[m], apex}, " 0 0.4 0");
    }
    out << std::flush;
}

} // namespace

void VolumeMesh::PlotFront(std::ostream& out) const
{
    for (const auto entry : faces) {
        const Face& face = entry.value;
        const bool marked = plotFaceIds.Count() > 0 && plotFaceIds.Contains(face.id);
        PlotFaceBody(out, face, marked ? " 0 0.5 0" : "");
        for (int i = 0; i < face.CornerCount(); ++i) {
            const Edge* edge = edges.Find(std::abs(face.edges[i]));
            if (edge)
                PlotLabel(out, (edge->start->position + edge->end->position) * 0.5, edge->id);
        }
    }
    out << "f\n" << std::flush;
}

void VolumeMesh::PlotBoundaryEdges(std::ostream& out) const
{
    for (const auto entry : boundaryEdges) {
        const Vertex* a = vertices.Find(entry.key.first);
        const Vertex* b = vertices.Find(entry.key.second);
        if (a && b)
            PlotSegment(out, a->position, b->position);
    }
}

void VolumeMesh::PlotBacktrack(std::ostream& out, const ZTools::List<int>& faceIds, int chosenFace,
                               int startFace) const
{
    PlotBoundaryEdges(out);
    for (int id : faceIds)
        if (const Face* face = faces.Find(id))
            PlotFaceBody(out, *face, "");
    out << "a backtrack_" << chosenFace << '_' << startFace << '\n';
    out << "f\n" << std::flush;
}

void VolumeMesh::PlotIntersection(std::ostream& out, const Vertex* const first[3], const Vertex* const second[3],
                                  int i, int j, int k, bool coincident)
{
    for (int m = 0; m < 3; ++m) {
        for (const Vertex* const* triangle : {first, second}) {
            out << "v ";
            PlotPoint(out, triangle[m]->position);
            out << '\n';
            PlotLabel(out, triangle[m]->position, triangle[m]->id);
            PlotSegment(out, triangle[m]->position, triangle[(m + 1) % 3]->position);
        }
    }
    PlotPolygon(out, {first[0]->position, first[1]->position, first[2]->position}, " 0 0.4 0");
    PlotPolygon(out, {second[0]->position, second[1]->position, second[2]->position}, "");
    out << "a intersect_" << i << '_' << j << '_' << k << (coincident ? "_coincident" : "_not_coicident") << '\n';
    out << "f\n" << std::flush;
}

void VolumeMesh::PlotPyramid(std::ostream& out, const int corners[5]) const
{
    Trivex p[5];
    for (int m = 0; m < 5; ++m)
        p[m] = vertices.Get(corners[m]).position;
    PlotPolygon(out, {p[0], p[1], p[2], p[3]}, "");
    PlotApexFan(out, p, corners, 4);
}

void VolumeMesh::PlotTetra(const int corners[4], std::ostream& out) const
{
    Trivex p[4];
    for (int m = 0; m < 4; ++m)
        p[m] = vertices.Get(corners[m]).position;
    PlotPolygon(out, {p[0], p[1], p[2]}, "");
    PlotApexFan(out, p, corners, 3);
}

bool VolumeMesh::CheckAdjacency(const char* tag) const
{
    std::ostream& errors = MesherStream(MessageStream);
    for (const auto entry : faces) {
        const Face& face = entry.value;
        for (int i = 0; i < 3; ++i) {
            if (face.neighbours[i] == 0) {
                errors << "Missing Adjacent: " << face.id << ' ' << tag << std::endl;
                return false;
            }
            if (face.neighbourEdge[i] > 2) {
                errors << "Bad Adjacent index: " << face.id << ' ' << tag << std::endl;
                return false;
            }
            if (!faces.Contains(std::abs(face.neighbours[i]))) {
                errors << "Bad Adjacent: " << face.id << ' ' << tag << ' ' << i << std::endl;
                return false;
            }
        }
    }
    return true;
}

bool VolumeMesh::WriteElements(const char* fileName, const ZTools::Dict<int, Trivex>& positions) const
{
    std::vector<int> used;
    for (const auto entry : pyramidNodes)
        used.insert(used.end(), entry.value.begin(), entry.value.end());
    for (const auto entry : tetNodes)
        used.insert(used.end(), entry.value.begin(), entry.value.end());
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());

    std::ofstream out(fileName);
    for (int id : used) {
        const Trivex* p = positions.Find(id);
        const Trivex position = p ? *p : Trivex();
        out << "NODE: " << id << ' ' << ZTools::GeneralText(position.x, 17) << ' '
            << ZTools::GeneralText(position.y, 17) << ' ' << ZTools::GeneralText(position.z, 17) << '\n';
    }
    auto writeTable = [&out](const auto& table, const char* keyword) {
        std::vector<int> ids;
        for (const auto entry : table)
            ids.push_back(entry.key);
        std::sort(ids.begin(), ids.end());
        for (int id : ids) {
            out << keyword << id;
            for (int corner : table.Get(id))
                out << ' ' << corner;
            out << '\n';
        }
    };
    writeTable(pyramidNodes, "PYR: ");
    writeTable(tetNodes, "TET: ");
    out.flush();
    return static_cast<bool>(out);
}

} // namespace Msh3D
