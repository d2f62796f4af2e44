#pragma once
// Invariant checks of the solid model for the mesher's tests:
//   EXPECT_TRUE(CheckSolidModel(model));
//   SolidModelCounters before = SolidModelCounters::Of(model); ... edit ...
//   EXPECT_TRUE(CheckSolidModel(model, &before));
#include "mesher/solid/SolidModel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Msh3D::Testing {

/// The id counters that never decrease, taken before an operation.
struct SolidModelCounters {
    int maxVertexId = 0;
    int maxFaceId = 0;
    int lastEdgeId = 0;
    static SolidModelCounters Of(const SolidModel& model)
    {
        return {model.maxVertexId, model.maxFaceId, model.lastEdgeId};
    }
};

/// What CheckSolidModel demands beyond the kept invariants.
struct SolidModelCheckOptions {
    /// Every face has its TrimmedFace (true while faces come in through AddFace only).
    bool everyFaceHasGeometry = true;
};

/// Checks the invariants the building and editing operations keep (the
/// model's own CheckConsistency); with `before`, also that the id counters did
/// not decrease since then.
inline ::testing::AssertionResult CheckSolidModel(const SolidModel& model, const SolidModelCounters* before = nullptr,
                                                  const SolidModelCheckOptions& options = {})
{
    std::ostringstream errors;
    errors << model.CheckConsistency(options.everyFaceHasGeometry);
    if (before) {
        if (model.maxVertexId < before->maxVertexId)
            errors << "maxVertexId fell from " << before->maxVertexId << " to " << model.maxVertexId << "\n";
        if (model.maxFaceId < before->maxFaceId)
            errors << "maxFaceId fell from " << before->maxFaceId << " to " << model.maxFaceId << "\n";
        if (model.lastEdgeId < before->lastEdgeId)
            errors << "lastEdgeId fell from " << before->lastEdgeId << " to " << model.lastEdgeId << "\n";
    }
    const std::string text = errors.str();
    if (text.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "solid model invariants broken:\n" << text;
}

} // namespace Msh3D::Testing
