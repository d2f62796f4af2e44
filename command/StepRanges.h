#pragma once
// Refusals of step numbers that name no step of the model's crack growth
// data: the tables and integrations would run on nothing and write empty or
// zero results without a word.

namespace ZCore {
class Z3DCore;
}

/// A crack step index counts from 0; `fromEnd` allows -1 for the last step
/// (-2 the one before, ...). Refuses, as a parameter error naming the
/// parameter and the steps the data holds, an index past the data's steps.
/// Without growth data nothing is refused: the operation says there is none.
void RefuseUnlessCrackStep(ZCore::Z3DCore& core, const char* parameter, int step, bool fromEnd);

/// A load step counts from 1 up to the load steps of the crack step's
/// results (`crackStep` as for RefuseUnlessCrackStep).
void RefuseUnlessLoadStep(ZCore::Z3DCore& core, const char* parameter, int loadStep, int crackStep);
