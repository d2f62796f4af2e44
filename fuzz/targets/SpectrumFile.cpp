#include "fuzz/FuzzTarget.h"

#include "growth/loading/DataLines.h"
#include "growth/loading/LoadSpectrum.h"

#include <sstream>

using namespace ZTools;

// A spectrum file as the spectrum file wizard reads it: lines, both
// delimiters, the heading test and the spectrum build over the starting
// column roles and a few others.
ZORVA_FUZZ_TARGET(SpectrumFile)
{
    std::istringstream in(Fuzz::Text(data, size));
    std::string buffer;
    const List<String> lines = DataLines::ReadDataLines(in, buffer);
    const int first = lines.Count() > 0 && DataLines::IsHeaderLine(lines[0]) ? 1 : 0;
    const DataLines::SpectrumColumns roles[] = {{0, 1, 2}, {0, 1, -1}, {2, 0, 1}, {3, 5, 4}};
    for (int delimiter = 0; delimiter < 2; ++delimiter) {
        const DataLines::Rows rows = DataLines::SplitLines(lines, delimiter);
        for (const DataLines::SpectrumColumns& columns : roles) {
            LoadSpectrum spectrum;
            DataLines::BuildSpectrum(rows, first, columns, spectrum);
        }
    }
    return 0;
}
