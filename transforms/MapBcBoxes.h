#pragma once
// Helpers of the mapping's sources only.
#include "base/IdSort.h"
#include "base/Pair.h"
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZTools::MapBcDetail {

// Grows a box of points on every side by a share of its own diagonal.
struct GrowingBox {
    Trivex low;
    Trivex high;
    bool empty = true;

    void Add(const Trivex& p)
    {
        if (empty) {
            low = high = p;
            empty = false;
            return;
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    RangeSearchTree::AABB Grown(double share, int id) const
    {
        const double margin = share * low.Distance(high);
        RangeSearchTree::AABB box{};
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = low[axis] - margin;
            box.max[axis] = high[axis] + margin;
        }
        box.id = id;
        return box;
    }
};

// The search box of a face in a face tree: the box of its `corners`
// corners (cornerAt(i) the position of corner i, in the face's order),
// grown by a quarter of its diagonal, the face key as id; false (box
// untouched) for a face without corners.
template <class CornerAt>
bool FaceSearchBox(int faceKey, int corners, const CornerAt& cornerAt, RangeSearchTree::AABB& box)
{
    GrowingBox around;
    for (int i = 0; i < corners; ++i)
        around.Add(cornerAt(i));
    if (around.empty)
        return false;
    box = around.Grown(0.25, faceKey);
    return true;
}

// The places 0 .. count - 1 of a list of keys, each with its key (keyOf of
// the place), ordered by key (places of equal keys in their order): counted
// over the keys' span where they lie close together, as the face keys of a
// deck's elements do, instead of a comparison sort.
template <class KeyOf>
std::vector<Pair<int, int>> PlacesByKey(std::size_t count, const KeyOf& keyOf)
{
    std::vector<Pair<int, int>> byKey;
    byKey.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        byKey.push_back({keyOf(i), static_cast<int>(i)});
    SortById(byKey, [](const Pair<int, int>& place) { return place.first; });
    return byKey;
}

// The element of face after face, looked up once for a run of its faces.
class ElemOfFaces {
public:
    explicit ElemOfFaces(const FemModel& model) : model_(model) {}
    /// The element of the face key; throws as the element table's look-up does.
    const FemModel::Elem& Of(int faceKey)
    {
        const int id = Fem::FaceCodeElem(faceKey);
        if (!elem_ || id != id_) {
            elem_ = &model_.elems.Get(id);
            id_ = id;
        }
        return *elem_;
    }

private:
    const FemModel& model_;
    const FemModel::Elem* elem_ = nullptr;
    int id_ = 0;
};

} // namespace ZTools::MapBcDetail
