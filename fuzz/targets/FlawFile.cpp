#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "flaws/FlawGeometry.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// A flaw file (.crk) as the program opens it, then written again.
ZORVA_FUZZ_TARGET(FlawFile)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) {
        const std::unique_ptr<FlawGeometry> flaw = FlawGeometry::ReadFile(in);
        std::ostringstream out;
        if (flaw) flaw->Write(out);
    });
    return 0;
}
