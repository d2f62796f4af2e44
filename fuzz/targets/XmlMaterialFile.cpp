#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/rates/XmlPull.h"
#include "growth/rates/XmlRead.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

namespace {

// Every event of the parser up to its first error or the end of the document.
void PullAllEvents(const std::string& path)
{
    XmlPull parser(path.c_str());
    for (;;) {
        parser.Next();
        if (parser.Event() == XmlPull::EndDocument)
            return;
        (void)parser.Attributes();
    }
}

// The material records and the growth model of a record, as the XML form of the
// growth-rate lines reads them. Unit names outside the tables are the reader's
// own errors (codes 136 and 137).
void ReadMaterialRecords(const std::string& path, int record)
{
    try {
        CrackGrowthRate model;
        List<String> lines;
        lines.Append("CYCLES_TEMP_INTERP: INTERPOLATE CAPPED");
        ReadCrackGrowthRateXml(model, path.c_str(), record, lines);
    } catch (const ExceptBase& error) {
        if (error.code != 136 && error.code != 137)
            throw;
    }
}

} // namespace

ZORVA_FUZZ_TARGET(XmlMaterialFile)
{
    const std::string path = WriteInputFile(data, size, ".xml");
    ReadSection(std::string(), [&path](std::istream&) { PullAllEvents(path); });
    ReadSection(std::string(), [&path](std::istream&) { ReadMaterialRecords(path, 0); });
    ReadSection(std::string(), [&path](std::istream&) { ReadMaterialRecords(path, 2); });
    return 0;
}
