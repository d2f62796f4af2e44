// Test-only program: reads an ABAQUS deck with the translator and writes the
// model back as a deck (write mode 2), as a user's read and save would. The
// example-suite test drives it once per deck, so every deck runs in its own
// process: a crash or a sanitizer report in one deck names that deck.
//
//   abaqus_round_trip <deck.inp> <written.inp>
//
// The written deck is read again: each condition of every analysis step must
// hold the same nodes, faces and elements with the same values, and each
// displacement of the model data too (the only model-data conditions a deck
// is given back). Conditions on nodes or elements the deck lacks are not
// written, so they are not compared.
//
// Exit status: 0 written; 1 bad arguments; 2 the translator refused the deck
// (its messages on standard error); 3 the written deck could not be stored;
// 4 read again, its conditions differ (the first difference on standard error).

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace ZTools;

// A condition on an element the deck lacks is kept as read and not written
// (as one on a node it lacks is).
bool HasElement(const FemModel& model, int id)
{
    return model.elems.Contains(id) || model.nativeElems.Contains(id);
}

// One line per node, face or element a condition holds: "step type
// components target value"; load step 0 only for displacements. A force
// stays until a later step changes it: forces are given as they stand at the
// end of each step, those of 0 left out.
std::vector<std::string> Conditions(const FemModel& model)
{
    std::vector<std::string> lines;
    std::map<std::string, double> forces;
    int step = 0;
    const auto add = [&](int, const FemModel::BoundCond& c, const std::string& target, double value) {
        const std::string key = std::to_string(c.type) + " " + std::to_string(c.components) + " " + target;
        if (c.type == 4 || c.type == 5 || c.type == 7 || c.type == 8)
            forces[key] = value;
        else
            lines.push_back(std::to_string(step) + " " + key + String::Format(" %.9g", value).CStr());
    };
    for (; step < model.loadSteps.Count(); ++step) {
        if (step > 1) {
            for (const auto& [key, value] : forces) {
                if (value != 0.0)
                    lines.push_back(std::to_string(step - 1) + " " + key + String::Format(" %.9g", value).CStr());
            }
        }
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
            const FemModel::BoundCond* c = model.boundConds.Find(loadStep.bcIds[i]);
            if (!c || (step == 0 && c->type != 2))
                continue;
            List<int> ids;
            if (c->targetKind == FemModel::BoundCond::NodeSetTarget) {
                const FemModel::Set* set = model.nodeSets.Find(c->targetId);
                if (!set)
                    continue;
                if (c->fromSetValues) {
                    if (c->setValueList < 0 || c->setValueList >= set->distributions.Count())
                        continue;
                    for (auto entry : set->distributions[c->setValueList]) {
                        if (model.nodes.Contains(entry.key) || model.nativeNodes.Contains(entry.key))
                            add(step, *c, "n" + std::to_string(entry.key), entry.value);
                    }
                    continue;
                }
                set->GetData(ids, true);
                for (const int id : ids) {
                    if (model.nodes.Contains(id) || model.nativeNodes.Contains(id))
                        add(step, *c, "n" + std::to_string(id), c->value);
                }
            } else if (c->targetKind == FemModel::BoundCond::SurfSetTarget) {
                if (const FemModel::Set* set = model.surfSets.Find(c->targetId))
                    set->GetData(ids, true);
                for (const int id : ids) {
                    if (HasElement(model, id / 10))
                        add(step, *c, "f" + std::to_string(id), c->value);
                }
            } else if (c->targetKind == FemModel::BoundCond::ElemSetTarget) {
                if (const FemModel::Set* set = model.elemSets.Find(c->targetId))
                    set->GetData(ids, true);
                for (const int id : ids) {
                    if (HasElement(model, id))
                        add(step, *c, "e" + std::to_string(id), c->value);
                }
            } else if (c->targetKind == FemModel::BoundCond::SurfaceTarget) {
                if (const FemModel::Surface* surface = model.surfaces.Find(c->targetId)) {
                    for (int s = 0; s < surface->setIds.Count(); ++s) {
                        if (const FemModel::Set* set = model.surfSets.Find(surface->setIds[s]))
                            set->GetData(ids, false);
                    }
                }
                for (const int id : ids) {
                    if (HasElement(model, id / 10))
                        add(step, *c, "f" + std::to_string(id), c->value);
                }
            }
        }
    }
    for (const auto& [key, value] : forces) {
        if (value != 0.0)
            lines.push_back(std::to_string(step - 1) + " " + key + String::Format(" %.9g", value).CStr());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace ZTools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <deck.inp> <written.inp>\n", argv[0]);
        return 1;
    }
    Logger::Instance().AddStdErrHandler(LogWarning);
    FemModel model;
    try {
        if (!TranslateAbaqusDeck(model, argv[1], 0, 0))
            return 2;
    } catch (const std::exception& error) {
        // A deck that does not open leaves the translator as its file stack's error.
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 2;
    }
    AbaqusOutOptions options;
    options.elem_order = 2;
    std::ofstream out(argv[2], std::ios::binary);
    if (!out || !WriteAbaqusDeck(out, model, options, 2)) {
        std::fprintf(stderr, "%s: the written deck could not be stored\n", argv[2]);
        return 3;
    }
    out.close();
    if (!out)
        return 3;
    FemModel again;
    try {
        if (!TranslateAbaqusDeck(again, argv[2], 0, 0)) {
            std::fprintf(stderr, "%s: the written deck is refused when read again\n", argv[2]);
            return 4;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: read again: %s\n", argv[2], error.what());
        return 4;
    }
    const std::vector<std::string> first = Conditions(model);
    const std::vector<std::string> second = Conditions(again);
    if (first != second) {
        std::vector<std::string> lost;
        std::vector<std::string> gained;
        std::set_difference(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(lost));
        std::set_difference(second.begin(), second.end(), first.begin(), first.end(), std::back_inserter(gained));
        std::fprintf(stderr, "%s: read again, the conditions differ: %zu lost (first %s), %zu gained (first %s)\n",
                     argv[2], lost.size(), lost.empty() ? "-" : lost[0].c_str(), gained.size(),
                     gained.empty() ? "-" : gained[0].c_str());
        return 4;
    }
    return 0;
}
