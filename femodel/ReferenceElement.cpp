#include "femodel/ReferenceElement.h"

#include "base/Assert.h"

#include <algorithm>

namespace ZTools {

// Euclidean projection onto the simplex face {Σ c = 1, c ≥ 0}: subtract the
// largest common shift θ that keeps the sum at 1 once negative values are cut to 0.
void ProjectOntoSlantedFace(double* coordinates, int count)
{
    ZASSERT(count >= 1 && count <= 3);
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += coordinates[i];
    if (!(sum > 1.0))
        return;
    // At most three values: sorted into decreasing order by hand.
    double sorted[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        int j = i;
        for (; j > 0 && sorted[j - 1] < coordinates[i]; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = coordinates[i];
    }
    double leading = 0.0;
    double shift = 0.0;
    for (int j = 0; j < count; ++j) {
        leading += sorted[j];
        const double candidate = (leading - 1.0) / (j + 1);
        if (sorted[j] - candidate > 0.0)
            shift = candidate;
    }
    for (int i = 0; i < count; ++i)
        coordinates[i] = std::max(coordinates[i] - shift, 0.0);
}

} // namespace ZTools
