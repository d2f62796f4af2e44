#include "fuzz/FuzzTarget.h"

#include "command/ZclParser.h"

#include <sstream>

using namespace ZTools;

// A script read statement by statement to its end, as the playback engine
// reads it; a syntax error is the parser's normal answer to bad input, and
// the parser goes on after it.
ZORVA_FUZZ_TARGET(CommandScript)
{
    std::istringstream in(Fuzz::Text(data, size));
    ZclParser parser(in);
    for (std::size_t statement = 0; statement <= size + 1; ++statement) {
        try {
            if (parser.ParseStatement() == ZclEndOfScript)
                return 0;
        } catch (const ZclError&) {
        }
    }
    // Every statement reads at least one character, so the input must end.
    __builtin_trap();
}
