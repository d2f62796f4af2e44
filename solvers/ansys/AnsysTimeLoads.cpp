/*
 * Files a deck's reference temperature and time in the model's load steps, and writes temperature
 * conditions back to a deck as BF lines. The two handlers read their value through ValueOrZero. At
 * stage 1 both store it in load step 0; at a later stage the time goes to the current step, along
 * with a friction coefficient taken from the translator's time table. The writer finds the
 * condition's node set, then chooses by condition type between numbers and a table name.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"

#include <algorithm>
#include <ostream>

namespace ZTools {

namespace {

// A line with its keyword alone counts as 0 and does not fail.
double ValueOrZero(AnsysFileStack& input)
{
    return input.FieldCount() > 1 ? LeadingDouble(input.Field(1)) : 0.0;
}

} // namespace

void OnTref(AnsysDeckTranslator& translator)
{
    translator.category = translator.stage == 1 ? "PRE_SOLU" : "BCDATA";
    translator.model->loadSteps[0].attrs.Ensure().SetFloat("ref_temp", ValueOrZero(*translator.input));
}

void OnTime(AnsysDeckTranslator& translator)
{
    FemModel& model = *translator.model;
    const double time = ValueOrZero(*translator.input);
    translator.currentTime = time;
    if (translator.stage == 1) {
        translator.category = "PRE_SOLU";
        model.loadSteps[0].attrs.Ensure().SetFloat("time", time);
        return;
    }
    translator.category = "BCDATA";
    translator.EnsureLoadStep();
    FemModel::AttrTable& attrs = model.loadSteps[translator.loadStep].attrs.Ensure();
    attrs.SetFloat("time", time);
    const List<double>& times = translator.frictionTimes;
    const List<double>& values = translator.frictionValues;
    // The friction table counts only when its two columns pair up; an empty or uneven one leaves
    // timeFriction as it was.
    if (times.Count() == 0 || times.Count() != values.Count())
        return;
    int first = 0;
    int second = 0;
    translator.FindTimeColumns(times, first, second);
    // Between two times of the table the coefficient is the mean of theirs.
    translator.timeFriction = (values[first] + values[second]) / 2.0;
    // With 0.1 and 0.3 in the two columns found, 0.2 is stored, however near the time is to
    // either.
    attrs.SetFloat("time_friction", translator.timeFriction);
}

void AnsysDeckWriter::WriteTemperatures(const FemModel::BoundCond& condition)
{
    const FemModel::Set* set = model->nodeSets.Find(condition.targetId);
    if (!set)
        return;
    std::ostream& out = *deck;
    if (condition.type == 16) {
        // Without a valid index into the set's distributions, the condition's single value is
        // used.
        if (!condition.fromSetValues || condition.setValueList < 0
            || condition.setValueList >= set->distributions.Count()) {
            // One temperature for the set: on each of its nodes, or on all
            // of them for the whole-model set, which lists none.
            List<int> nodes;
            set->GetData(nodes, true);
            std::sort(nodes.begin(), nodes.end());
            if (nodes.Count() == 0 && condition.targetId == 0) {
                WriteUniformTemperature(condition);
                return;
            }
            for (int node : nodes)
                out << "BF, " << node << ", TEMP, " << GeneralText(condition.value, 9).CStr() << "\n";
            out << std::flush;
            return;
        }
        List<Pair<int, double>> values;
        // Entries under key 0 get no BF line.
        for (const auto entry : set->distributions[condition.setValueList]) {
            if (entry.key != 0)
                values.Append(Pair<int, double>{entry.key, entry.value});
        }
        // Sorting makes the lines ascend by node, whatever order the distribution is stored in.
        std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& value : values)
            out << "BF, " << value.first << ", TEMP, " << value.second << "\n";
    } else if (condition.type == 18) {
        // The table's name, as stored, takes the place of the number.
        List<int> nodes;
        set->GetData(nodes, true);
        std::sort(nodes.begin(), nodes.end());
        for (int node : nodes)
            out << "BF, " << node << ", TEMP, " << condition.tableName.CStr() << "\n";
    }
    out << std::flush;
}

} // namespace ZTools
