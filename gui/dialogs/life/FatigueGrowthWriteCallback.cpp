/*
 * Writes one front's growth table to a text file for a single load event, using data borrowed from
 * the life window. The options word selects both the separator and the columns. The output file is
 * opened before the event is looked up, so an existing file of that name is emptied even when no
 * table follows.
 */
#include "gui/dialogs/life/FatigueGrowthWriteCallback.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/GrowthTable.h"
#include "growth/loading/LoadEvent.h"
#include "gui/dialogs/life/FatigueLifing.h"
#include "gui/framework/FileDialogs.h"
#include "records/GrowthParams.h"

#include <fstream>
#include <iostream>

namespace {

// Separators use bits 0 to 2 and columns start at bit 3, so one word holds both. Options 0x1a, for
// example, mean a tab separator (0x2) and the columns 0x18.
constexpr std::uint32_t kSpace = 0x1;
constexpr std::uint32_t kTab = 0x2;
constexpr std::uint32_t kComma = 0x4;
// The column bits from KMAX through REVERSE.
constexpr std::uint32_t kColumns = 0x7ff8;

} // namespace

std::unique_ptr<KsGrowthDialogWriteCallback> FatigueGrowthWriteCallback::Clone() const
{
    auto copy = std::make_unique<FatigueGrowthWriteCallback>(dialog);
    // The constructor takes only the window, so the options need their own copy. Both objects
    // point to the same window.
    copy->options = options;
    return copy;
}

char FatigueGrowthWriteCallback::Delimiter(std::uint32_t bits)
{
    if (bits & kSpace)
        return ' ';
    if (bits & kTab)
        return '\t';
    if (bits & kComma)
        return ',';
    return ' ';
}

void FatigueGrowthWriteCallback::Write(const ZTools::String& fileName, int crackStep, int front, int loadEvent,
                                       const ZTools::GrowthParams& growthParams)
{
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc);
    if (!out.is_open()) {
        std::cerr << "Bad file name: no file created" << std::endl;
        ShowWriteError(dialog, fileName);
        return;
    }
    // The schedule is generated over a copy: the caller's parameters stay as given.
    ZTools::GrowthParams working(growthParams);
    // A schedule of another kind gives null here. Then `found` stays null too, so the test below
    // also covers the later use of *schedule.
    auto* schedule = dynamic_cast<ZTools::FatigueLoadSchedule*>(working.loadSchedule.get());
    const ZTools::LoadEvent* found = nullptr;
    if (schedule)
        for (const auto& entry : schedule->ListEvents())
            if (entry.first == loadEvent) {
                found = entry.second;
                break;
            }
    if (!found || !dialog || !dialog->sifData) {
        std::cerr << "Warning: no event in list" << std::endl;
        return;
    }
    const std::uint32_t columns = options & kColumns;
    const auto rows = ZTools::GrowthTableRows(*found, *schedule, crackStep, front, *dialog->sifData, working,
                                              dialog->materials.get(), dialog->displayUnits, columns);
    ZTools::WriteGrowthTable(out, ZTools::GrowthTableHeader(columns), rows, Delimiter(options));
    // Closing flushes the buffered text, so a write that fails only at this point still shows in
    // the stream state tested next.
    out.close();
    if (!out)
        ShowWriteError(dialog, fileName);
}
