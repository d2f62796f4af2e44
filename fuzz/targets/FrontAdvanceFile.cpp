#include "fuzz/FuzzTarget.h"

#include "gui/dialogs/flaw/crackeditor/CrackEditorFiles.h"

#include <sstream>

using namespace ZTools;

// The crack geometry editor's front advance points, in both forms: the same
// bytes as a crack propagation file and as a text file of points.
ZORVA_FUZZ_TARGET(FrontAdvanceFile)
{
    for (const bool propagation : {true, false}) {
        std::istringstream stream(Fuzz::Text(data, size));
        Dict<int, List<Trivex>> points;
        points.Set(7, List<Trivex>());
        const bool read = ReadFrontAdvancePoints(stream, propagation, points);
        // A failure leaves nothing behind; a text file always fills front 1.
        if (!read && points.Count() != 0)
            __builtin_trap();
        if (read && !propagation && !points.Contains(1))
            __builtin_trap();
    }
    return 0;
}
