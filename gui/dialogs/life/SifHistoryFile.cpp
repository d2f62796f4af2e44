#include "gui/dialogs/life/SifHistoryFile.h"

#include "records/HouseFormat.h"

#include <exception>

namespace ZTools {

namespace {

// The keywords a history body can start with.
bool StartsHistory(const String& keyword)
{
    for (const char* known : {"CRACK_GROWTH_DATA", "(", "StepData:", "LoadCaseMaps:", "StartPoint", "StartLen",
                              "ENDFCGD"})
        if (keyword == known)
            return true;
    return false;
}

} // namespace

SifHistory ReadSifHistory(FileIterator& in)
{
    // The history reader takes any text for an empty history; a file that
    // does not start like one is some other file.
    in.Next();
    if (!in.More() || !StartsHistory(in.Field(0)))
        HouseFormat::Fail<CrackGrowthData::FormatError>(in);
    in.PushBackLine();

    SifHistory history;
    history.data = std::make_unique<CrackGrowthData>();
    history.data->Read(in);
    if (!in.More() || in.Field(0) != "ENDFCGD")
        HouseFormat::Fail<CrackGrowthData::FormatError>(in);
    in.Next();
    if (in.More() && in.Field(0) == ")")
        in.Next();
    if (!in.More())
        return history;
    in.PushBackLine();
    auto params = std::make_unique<GrowthParams>();
    try {
        params->Read(in);
        history.params = std::move(params);
    } catch (const std::exception&) {
        // Damaged parameters leave the history without any.
    }
    return history;
}

} // namespace ZTools
