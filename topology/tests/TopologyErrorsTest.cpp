/*
 * Throws each listed error type default-constructed, catches it by its ExceptBase base and
 * compares the what() text exactly.
 */
#include "base/ExceptBase.h"
#include "topology/GeomReconException.h"
#include "topology/MeshTopo3D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <class Error>
std::string WhatAsExceptBase()
{
    try {
        throw Error();
    } catch (const ZTools::ExceptBase& error) {
        return error.what();
    } catch (...) {
        // An Error that does not derive publicly from ExceptBase ends here, so the comparison
        // fails showing this text.
        return "(not an ExceptBase)";
    }
}

} // namespace

TEST(TopologyErrors, ShareTheRootAndKeepTheirMessages)
{
    EXPECT_EQ(WhatAsExceptBase<ZTools::GeomReconException>(), "geometry reconstruction failed");
    EXPECT_EQ(WhatAsExceptBase<ZTools::DuplicateNodeId>(), "duplicate node id");
    EXPECT_EQ(WhatAsExceptBase<ZTools::DuplicateElemId>(), "duplicate element id");
    EXPECT_EQ(WhatAsExceptBase<Z3D::MeshTopo3D::InvalidMesh>(), "invalid volume mesh");
}
