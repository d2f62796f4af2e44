#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"

#include <sstream>

// Every line and field through each of the three splitters, as the deck and
// section readers walk them.
template <class Iterator>
static void WalkFileIteratorLines(const std::string& text)
{
    std::istringstream stream(text);
    Iterator lines(stream);
    bool pushedBack = false;
    for (int guard = 0; guard < 100000; ++guard) {
        lines.Next();
        if (!lines.More()) break;
        const int count = lines.Peek();
        for (int i = 0; i < count; ++i) (void)lines.Field(i).Length();
        try {
            (void)lines.Field(count);
        } catch (const ZTools::FileIterator::NumValuesExc&) {
        }
        // A line pushed back comes again once; pushing it back again would loop.
        pushedBack = !pushedBack && count > 0 && (lines.Field(0).Length() & 3) == 1;
        if (pushedBack) {
            lines.PushBackLine();
            continue;
        }
        if (count > 1 && (lines.Field(1).Length() & 1)) (void)lines.RestOfLine();
        double version = 0.0;
        if (count > 0 && lines.Field(0) == "VERSION:") (void)lines.ReadVersion(version);
    }
}

ZORVA_FUZZ_TARGET(FileIteratorLines)
{
    const std::string text = ZTools::Fuzz::Text(data, size);
    WalkFileIteratorLines<ZTools::FileIterator>(text);
    WalkFileIteratorLines<ZTools::FileIteratorCsv>(text);
    WalkFileIteratorLines<ZTools::FileIteratorCS>(text);
    return 0;
}
