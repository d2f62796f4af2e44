#include "records/GrowthHistoryFile.h"

#include "records/HouseFormat.h"

namespace ZTools {

GrowthHistory ReadGrowthHistory(FileIterator& in)
{
    GrowthHistory history;
    history.data.Read(in);
    // The body reader stops quietly at the end of the input; a history without
    // its closing line is a file cut short, and taking it would drop the steps
    // that were cut off.
    if (!in.More() || in.Field(0) != "ENDFCGD")
        HouseFormat::Fail<CrackGrowthData::FormatError>(in);
    in.Next();
    if (in.More() && in.Field(0) == "GROWTH_PARAMS") {
        in.PushBackLine();
        auto params = std::make_unique<GrowthParams>();
        params->Read(in);
        history.params = std::move(params);
    }
    return history;
}

void WriteGrowthHistory(std::ostream& out, const CrackGrowthData& data, const GrowthParams* params)
{
    data.Write(out);
    if (params)
        params->Write(out, String());
}

} // namespace ZTools
