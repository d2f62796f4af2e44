#pragma once
// What a load step of a model holds, keyed as the command applier keys what
// a deck applies, to compare the two.

#include "femodel/FemModel.h"
#include "solvers/ansys/tests/AnsysCommandApplier.h"

#include <map>
#include <sstream>
#include <string>

namespace ZTools::AnsysTest {

/// The supports ("D node UX"), forces ("F node FX", summed over conditions)
/// and one-value temperatures ("T node"; the whole-model set's on every
/// node) that load step `step` holds with those of step 0.
inline CommandApplier::State HeldByStep(const FemModel& model, int step)
{
    static const char* const kDisp[3] = {"UX", "UY", "UZ"};
    static const char* const kForce[3] = {"FX", "FY", "FZ"};
    std::map<std::string, double> values;
    for (const int s : {0, step}) {
        for (int id : model.loadSteps[s].bcIds) {
            const FemModel::BoundCond& bc = model.boundConds.Get(id);
            const bool disp = bc.type == 1 || bc.type == 2;
            const bool force = bc.type == 4 || bc.type == 5;
            const bool temperature = bc.type == 16 && !bc.fromSetValues;
            if (!(disp || force || temperature) || bc.targetKind != FemModel::BoundCond::NodeSetTarget)
                continue;
            const FemModel::Set& set = model.nodeSets.Get(bc.targetId);
            const bool table = bc.fromSetValues && bc.setValueList >= 0 && bc.setValueList < set.distributions.Count();
            List<int> nodes;
            set.GetData(nodes, true);
            if (nodes.Count() == 0 && bc.targetId == 0)
                for (const auto entry : model.nodes)
                    nodes.Append(entry.key);
            for (const int node : nodes) {
                const double value = table ? set.distributions[bc.setValueList].Get(node) : bc.value;
                if (temperature)
                    values["T " + std::to_string(node)] = value;
                for (int k = 0; k < 3 && !temperature; ++k) {
                    if (!(bc.components & (1u << k)))
                        continue;
                    const std::string key =
                        (disp ? "D " : "F ") + std::to_string(node) + " " + (disp ? kDisp[k] : kForce[k]);
                    values[key] = disp ? value : values[key] + value;
                }
            }
        }
    }
    CommandApplier::State state;
    for (const auto& [key, value] : values) {
        std::ostringstream text;
        text.precision(9);
        text << value;
        state[key] = text.str();
    }
    return state;
}

} // namespace ZTools::AnsysTest
