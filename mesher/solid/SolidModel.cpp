/*
 * Copies edge curves deeply and hands out face-use nodes from heap blocks, so node addresses stay
 * fixed as blocks are added.
 */
#include "mesher/solid/SolidModel.h"

namespace Msh3D {

SolidModel::EdgeCurveData::EdgeCurveData(const EdgeCurveData& other)
    : id(other.id), vStart(other.vStart), vEnd(other.vEnd), vAfterStart(other.vAfterStart),
      vBeforeEnd(other.vBeforeEnd), spans(other.spans), twins(other.twins),
      curve(other.curve ? std::make_unique<ZTools::BSpline3D>(*other.curve) : nullptr)
{
}

SolidModel::EdgeCurveData& SolidModel::EdgeCurveData::operator=(const EdgeCurveData& other)
{
    // The temporary selects the move assignment, so a copy that throws leaves this object
    // unchanged.
    if (this != &other)
        *this = EdgeCurveData(other);
    return *this;
}

SolidModel::FaceRef* SolidModel::FaceRefPool::Take(int face, FaceRef* next)
{
    // Holds at 0, 1000, 2000 nodes: the 1001st node opens the second block at slot 0.
    if (used % BlockSize == 0)
        blocks.Append(std::make_unique<FaceRef[]>(BlockSize));
    FaceRef* node = &blocks[-1][used % BlockSize];
    ++used;
    node->face = face;
    node->next = next;
    return node;
}

SolidModel::SolidModel(int initialMaxVertexId) : maxVertexId(initialMaxVertexId) {}

SolidModel::~SolidModel() = default;

} // namespace Msh3D
