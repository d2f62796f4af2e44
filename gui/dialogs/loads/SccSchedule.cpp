#include "gui/dialogs/loads/SccSchedule.h"

#include "base/NumberText.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/LoadStepMap.h"

using ZTools::List;
using ZTools::LoadEvent;
using ZTools::LoadStepList;
using ZTools::String;

namespace {

// The field, or empty when the row is short.
String SccField(const TextRow& row, int column)
{
    return column < row.Count() ? row[column] : String();
}

double SccReal(const TextRow& row, int column, double missing)
{
    const String text = SccField(row, column);
    return text.IsEmpty() ? missing : ZTools::LeadingDouble(text.CStr());
}

int SccInt(const TextRow& row, int column, int missing)
{
    const String text = SccField(row, column);
    return text.IsEmpty() ? missing : ZTools::LeadingInt(text.CStr());
}

} // namespace

List<String> SccRoleNames()
{
    List<String> names;
    for (const char* name : {"ignore", "title", "time", "mod file", "disp file", "step #", "inc #", "scale factor",
                             "temp mod file", "temp file", "temp step #", "temp inc #", "uniform temp"})
        names.Append(String(name));
    return names;
}

int SccShortRow(const TextRows& rows, const List<int>& columns)
{
    int needed = 0;
    for (int column : columns)
        needed = column + 1 > needed ? column + 1 : needed;
    for (int k = 0; k < rows.Count(); ++k) {
        if (rows[k].Count() < needed)
            return k;
    }
    return -1;
}

std::unique_ptr<ZTools::FatigueLoadSchedule> BuildSccSchedule(const TextRows& rows, int solverCode,
                                                              ZTools::LoadStepMap& map)
{
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    for (const TextRow& row : rows) {
        auto hold = std::make_unique<ZTools::HoldEvent>();
        const int step = map.AddCftLoadStep(solverCode, SccField(row, SCC_MODEL_FILE), SccField(row, SCC_RESULTS_FILE),
                                            SccInt(row, SCC_STEP, 0), SccInt(row, SCC_INCREMENT, -2), false, -1);
        LoadStepList::LoadStepItem item;
        item.step = step;
        item.subStep = LoadStepList::SUB_NONE;
        item.scale = SccReal(row, SCC_SCALE, 1.0);
        hold->holdCases.items.Append(item);
        hold->holdTime = SccReal(row, SCC_TIME, 0.0);
        hold->hasTemp = true;
        const String tempModel = SccField(row, SCC_TEMP_MODEL_FILE);
        if (!tempModel.IsEmpty()) {
            hold->tempSource = LoadEvent::FILE;
            hold->tempSolver = solverCode;
            hold->tempMeshFile = tempModel;
            hold->tempResultsFile = SccField(row, SCC_TEMP_FILE);
            hold->tempLoadStep = SccInt(row, SCC_TEMP_STEP, 0);
            hold->tempSubStep = SccInt(row, SCC_TEMP_INCREMENT, 0);
        } else {
            hold->tempSource = LoadEvent::CONSTANT;
            hold->constTemp = SccReal(row, SCC_UNIFORM_TEMP, 0.0);
        }
        schedule->AddEvent(std::move(hold));
    }
    return schedule;
}
