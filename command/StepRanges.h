#pragma once
// Refusals of step, front and point numbers that name nothing of the
// model's crack growth data, and of lengths past the model: the tables and
// integrations would run on nothing and write empty or zero results without
// a word.

#include "base/List.h"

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

/// A front index counts from 0 over the fronts of the crack step
/// (`crackStep` as for RefuseUnlessCrackStep, a step the data lacks naming
/// no front); -1 names the last front. Refuses an index past the fronts,
/// naming the parameter and the fronts the step has. Without growth data
/// nothing is refused.
void RefuseUnlessFront(ZCore::Z3DCore& core, const char* parameter, int front, int crackStep);

/// A point index counts from 0 over the points of the front (`crackStep`
/// and `front` as above, both held).
void RefuseUnlessFrontPoint(ZCore::Z3DCore& core, const char* parameter, int point, int crackStep, int front);

/// The fronts a merge grows into one: two different fronts of the last
/// crack step or more, each counted from 0. Refuses a list that names fewer
/// or a front the step lacks, naming the parameter and the fronts there are.
void RefuseUnlessFrontsToMerge(ZCore::Z3DCore& core, const char* parameter, const ZTools::List<int>& fronts);

/// The diagonal of the box around the open model's nodes; 0 without a model.
double ModelSize(const ZCore::Z3DCore& core);

/// A length (a growth step, a distance behind the front) is less than the
/// model's size: refuses one that is not, naming the parameter, what it
/// takes and the size. Without a model nothing is refused.
void RefuseUnlessWithinModel(ZCore::Z3DCore& core, const char* parameter, double length);
