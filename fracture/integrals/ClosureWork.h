#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "femodel/FemResults.h"

namespace ZTools {

class FemModel;
class FlawIntegral;

/// The closure forces of one half of a layer's first ring, in the slots
/// s1..s8: the front nodes T0, then the ligament's outer corners O0, O2, the
/// front node T2, the ligament's radial mid-sides R2, the mid-plane front node
/// T1, R0 and the ligament's mid-plane node.
using ClosureForces = Trivex[8];
/// The openings o1..o5 behind the front: radial mid-side and outer corner of
/// the first corner plane, the mid plane's, outer corner and radial mid-side
/// of the second corner plane.
using ClosureOpenings = Trivex[5];

/// Adds minus the nodal forces of one ring-1 15-node wedge into its half's
/// slots: the three front nodes always; when it is the half's wedge on the
/// ligament, its ligament nodes (those of its second node line when
/// `secondLine`, else of its first) replace the ligament slots.
void AddWedgeClosureForces(const Trivex (&forces)[15], bool ligament, bool secondLine, ClosureForces& slots);

/// The closure work of one half per component: each front node and ahead
/// mid-side node with the opening of its own plane, or with the quarter-point
/// weights that pair every slot with every opening.
Trivex ClosureWork(const ClosureForces& forces, const ClosureOpenings& openings, bool quarterPoint);

/// Which result sets' crack-face loads a closure takes off.
struct CrackFaceLoadSets {
    bool pressure = false;     ///< face pressure and tractions of `pressureSet`
    ResultsId pressureSet;
    double loadFactor = 1.0;
    bool contact = false;      ///< solver contact pressures of `contactSet`
    ResultsId contactSet;
};

/// The work (per component) of the crack-face loads on one 8-node crack-face
/// quadrilateral (node ids corners first, positions and openings in the
/// closure's axes): the loads, turned into `axes`, times the openings,
/// integrated over the face. False, with `work` untouched, when no load acts.
bool CrackFaceLoadWork(const List<int>& faceIds, const Trivex (&positions)[8], const Trivex (&openings)[8],
                       const CrackFaceLoadSets& sets, const Trivex (&axes)[3], FemModel& model,
                       const FemResults& results, const FlawIntegral& integral, Trivex& work);

} // namespace ZTools
