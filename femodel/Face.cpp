/*
 * Builds faces whose identity is their sorted corner nodes, and collects the set ids of surfaces.
 * Each Face constructor that takes nodes ends in SetNodes, which fills the corner key; operator==
 * and DictHash then work from that key.
 */
#include "femodel/Face.h"

#include "base/ExceptBase.h"
#include "base/String.h"

#include <algorithm>
#include <stdexcept>

namespace ZTools {
namespace Fem {

Face::Face(const List<int>& nodeIds) : tag(1)
{
    SetNodes(nodeIds.Count(), nodeIds.begin());
}

// Up to four ids, the hash's order affects nodes but not corners, which are sorted.
Face::Face(const Dict<int, int>& nodeIds) : tag(1)
{
    List<int> ids(nodeIds.Count());
    for (auto entry : nodeIds)
        ids.Append(entry.key);
    SetNodes(ids.Count(), ids.begin());
}

Face::Face(int n, const List<int>& nodeIds, int faceTag) : tag(faceTag)
{
    if (n > nodeIds.Count())
        throw ZTools::ArgumentError(
            String::Format("a face of %d nodes made from a list of %d", n, nodeIds.Count()).CStr());
    SetNodes(n, nodeIds.begin());
}

Face::Face(int n, const int* nodeIds, int faceTag) : tag(faceTag)
{
    SetNodes(n, nodeIds);
}

Face::Face(int n, const int* nodeIds, int faceTag, std::uint8_t faceFlag) : tag(faceTag), flag(faceFlag)
{
    SetNodes(n, nodeIds);
}

// Six nodes give three corners and eight give four; ten would give five and throw. It runs on
// newly constructed faces, so places past the count still hold -999.
void Face::SetNodes(int n, const int* nodeIds)
{
    const int count = n >= 5 ? n / 2 : std::max(n, 0);
    if (count > 4)
        throw ZTools::ArgumentError(String::Format("a face of %d nodes has more than four corners", n).CStr());
    cornerCount = count;
    nodes = List<int>(nodeIds, std::max(n, 0));
    std::copy(nodeIds, nodeIds + count, corners);
    std::sort(corners, corners + count);
}

bool Face::operator==(const Face& other) const
{
    if (cornerCount != other.cornerCount)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (corners[i] != other.corners[i])
            return false;
    }
    // Tag 0 matches any tag, so a face tagged 0 equals both one tagged 1 and one tagged 2, though
    // those two differ.
    return tag == 0 || other.tag == 0 || tag == other.tag;
}

// The tag is left out because faces with different tags can be equal and must then hash alike.
// Corners 3, 7, 12 give 30000 + 700 + 12 = 30712; quadrilaterals that differ in the fourth corner
// share a hash and are told apart by operator==.
std::int32_t DictHash(const Face& face)
{
    const std::uint32_t value = 10000u * static_cast<std::uint32_t>(face.corners[0])
                                + 100u * static_cast<std::uint32_t>(face.corners[1])
                                + static_cast<std::uint32_t>(face.corners[2]);
    return static_cast<std::int32_t>(value);
}

void Surface::AddSetId(int setId)
{
    setIds.AppendUnique(setId);
}

void Surface::AddSetIds(const List<int>& ids)
{
    for (int setId : ids)
        AddSetId(setId);
}

} // namespace Fem
} // namespace ZTools
