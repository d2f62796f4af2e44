#include "fuzz/FuzzTarget.h"

#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathParser.h"
#include "gui/plots/mathtext/MathRenderer.h"

#include <iostream>
#include <sstream>

using namespace ZTools;

// Math text is typed by users into plot titles, labels and equations: any
// bytes must parse into a tree and lay out and draw, with messages but
// without a fault.
ZORVA_FUZZ_TARGET(MathText)
{
    static MathRenderer renderer;
    std::ostringstream messages;
    std::streambuf* saved = std::cerr.rdbuf(messages.rdbuf());
    int style = 7;
    const auto tree = renderer.Parser().Parse(String(Fuzz::Text(data, size).c_str()), style);
    std::ostringstream dump;
    tree->Dump(dump, 0);
    CoverageImage image;
    renderer.DrawCoverage(String(Fuzz::Text(data, size).c_str()), 12, 1, image);
    std::cerr.rdbuf(saved);
    return 0;
}
