// The peers' types the benchmarks share: the Boost.Geometry R-tree over boxes
// with an int id, and the nanoflann k-d index over a vector of points.
#pragma once
#include "base/Trivex.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <nanoflann.hpp>

#include <cstddef>
#include <utility>
#include <vector>

namespace ZBench {

using PeerPoint = boost::geometry::model::point<double, 3, boost::geometry::cs::cartesian>;
using PeerBox = boost::geometry::model::box<PeerPoint>;
using PeerValue = std::pair<PeerBox, int>;
/// R*-tree, 16 per node.
using PeerRTree = boost::geometry::index::rtree<PeerValue, boost::geometry::index::rstar<16>>;

/// nanoflann's view of the points (which the caller keeps alive).
struct PointCloud {
    const std::vector<ZTools::Trivex>* points;
    std::size_t kdtree_get_point_count() const { return points->size(); }
    double kdtree_get_pt(std::size_t i, std::size_t axis) const { return (*points)[i][static_cast<int>(axis)]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const { return false; }
};
using PointIndex =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, PointCloud>, PointCloud, 3>;

} // namespace ZBench
