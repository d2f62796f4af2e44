/*
 * Runs the shared count on this object, reaching its points through virtual calls.
 */
#include "growth/loading/Rainflow.h"

namespace ZTools {

List<Rainflow::CyclePair> Rainflow::CountCycles() const
{
    return CountCyclesOf(*this);
}

} // namespace ZTools
