#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "core/crop/SavedViews.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// Both entries the program reads through: the section (from its name line or
// its brace) and a camera file on its own.
ZORVA_FUZZ_TARGET(SavedViewsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) {
        Z3DView::SavedViews views;
        Z3DView::ReadSavedViews(in, views);
    });
    ReadLines(text, [](FileIterator& in) { Z3DView::ReadCameraText(in); });
    return 0;
}
