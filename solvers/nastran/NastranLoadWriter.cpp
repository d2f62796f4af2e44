#include "base/FaceCode.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "femodel/ElemClass.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace ZTools {

namespace {

bool HasNastranSet(const FemModel::BoundCond& bc)
{
    return bc.attrs && bc.attrs->Has("nas_sid");
}

// An SPCD condition: its displacements are loads, selected with the loads.
bool IsDisplacement(const FemModel::BoundCond& bc)
{
    return bc.attrs && bc.attrs->Has("nas_sid") && bc.name.Find(String("SPCD")) >= 0;
}

// Constraints, forces and moments are cards of their grids; the others load
// elements or the whole model, or turn about one grid (a rotation).
bool IsOnGrids(const FemModel::BoundCond& bc)
{
    return bc.type == 1 || bc.type == 2 || bc.type == 4 || bc.type == 5 || bc.type == 7 || bc.type == 8;
}

// The conditions of the sets that SPC and LOAD select and SPCADD and LOAD
// combine; temperatures have a selection of their own.
bool IsConstraintOrLoad(const FemModel::BoundCond& bc)
{
    return IsOnGrids(bc) || bc.type == 10 || bc.type == 11 || bc.type == 24 || bc.type == 26;
}

// The grid a rotation turns about.
int RotationGrid(const FemModel::BoundCond& bc)
{
    return bc.attrs && bc.attrs->Has("grid_id") ? bc.attrs->GetInt("grid_id") : 1;
}

// The SPC component field: the digits of the directions held, in order
// (123 for a condition on X, Y and Z); 0 when none.
int DofOfBits(std::uint32_t bits)
{
    static const std::uint32_t kBits[] = {1, 2, 4, 16, 32, 64};
    int dof = 0;
    for (int d = 0; d < 6; ++d) {
        if (bits & kBits[d])
            dof = dof * 10 + d + 1;
    }
    return dof;
}

// The lowest set id from 1 that is not used yet, now used.
int TakeFreeId(std::set<int>& used)
{
    int id = 1;
    while (used.count(id) > 0)
        ++id;
    used.insert(id);
    return id;
}

// The id of the combination card of the parts: the card written for
// another step with the same parts, else a new one.
template <typename Part>
int CombinationId(std::vector<std::pair<int, std::vector<Part>>>& cards, const std::vector<Part>& parts,
                  std::set<int>& used)
{
    for (const auto& card : cards) {
        if (card.second == parts)
            return card.first;
    }
    cards.emplace_back(TakeFreeId(used), parts);
    return cards.back().first;
}

String Field8(const String& text)
{
    return String::Format("%8s", text.CStr());
}

// A pressure in fixed notation with seven decimals where that keeps its
// digits and fits the field; very small or very large ones in scientific.
String PressureText(double value)
{
    const double magnitude = std::abs(value);
    if (value == 0.0 || (magnitude >= 1e-3 && magnitude < 1e7))
        return String::Format("%16.7f", value);
    return ScientificText(value, 7, 16);
}

} // namespace

void NastranDeckWriter::WriteLoadCombinations()
{
    Dict<int, int> spcaddIds;
    Dict<int, int> loadIds;
    Dict<int, int> dloadIds;
    // A LOAD names only load sets with cards; DLOAD combines other sets.
    const auto writeCombination = [&](const char* name, int setId, double scale, const List<FemModel::IFPair>& parts,
                                      Dict<int, int>& written, bool loads) {
        if (setId <= 0 || parts.Count() == 0 || written.Contains(setId))
            return;
        written.Set(setId, 0);
        const List<FemModel::IFPair> kept = loads ? WrittenParts(parts) : parts;
        if (kept.Count() == 0)
            return;
        List<String> fields;
        fields.Append(Column8(setId));
        fields.Append(Field8(FormatSmallFieldReal(scale)));
        for (const FemModel::IFPair& pair : kept) {
            fields.Append(Field8(FormatSmallFieldReal(pair.second)));
            fields.Append(Column8(pair.first));
        }
        WriteSmallFieldCard(out, name, fields);
    };
    for (const FemModel::LoadStep& step : model.loadSteps) {
        if (step.spcSetId > 0 && step.spcSets.Count() > 0 && !spcaddIds.Contains(step.spcSetId)) {
            spcaddIds.Set(step.spcSetId, 0);
            List<String> fields;
            fields.Append(Column8(step.spcSetId));
            for (const auto entry : step.spcSets) {
                if (!emptiedSpcSets.Contains(entry.key))
                    fields.Append(Column8(entry.key));
            }
            if (fields.Count() > 1)
                WriteSmallFieldCard(out, "SPCADD", fields);
        }
        writeCombination("LOAD", step.loadSetId, step.loadScale, step.loadCombination, loadIds, true);
        writeCombination("DLOAD", step.dynLoadSetId, step.dynLoadScale, step.dynLoadCombination, dloadIds, false);
    }
    for (const auto& [setId, parts] : convertedSpcadds) {
        List<String> fields;
        fields.Append(Column8(setId));
        for (const int part : parts)
            fields.Append(Column8(part));
        WriteSmallFieldCard(out, "SPCADD", fields);
    }
    for (const auto& [setId, parts] : convertedLoads) {
        List<String> fields;
        fields.Append(Column8(setId));
        fields.Append(Field8(FormatSmallFieldReal(1.0)));
        for (const FemModel::IFPair& pair : parts) {
            fields.Append(Field8(FormatSmallFieldReal(pair.second)));
            fields.Append(Column8(pair.first));
        }
        WriteSmallFieldCard(out, "LOAD", fields);
    }
}

int NastranDeckWriter::WrittenSetId(const FemModel::BoundCond& bc) const
{
    if (HasNastranSet(bc))
        return bc.attrs->GetInt("nas_sid");
    const int* converted = convertedSetIds.Find(bc.id);
    return converted ? *converted : 1;
}

void NastranDeckWriter::NumberConvertedSets()
{
    convertedSetIds.Clear();
    const std::size_t steps = static_cast<std::size_t>(model.loadSteps.Count());
    convertedSpcGroups.assign(steps, {});
    convertedLoadGroups.assign(steps, {});
    convertedSpcSelections.assign(steps, -1);
    convertedLoadSelections.assign(steps, -1);
    convertedSpcadds.clear();
    convertedLoads.clear();
    convertedTempSetIds.clear();
    convertedTempSelections.assign(steps, -1);
    // Without a subcase the deck has no selections to tell load steps apart.
    if (steps < 2)
        return;
    const List<const FemModel::BoundCond*> conditions = ConditionsToWrite();
    Dict<String, int> writtenIdOfName;
    for (const FemModel::BoundCond* bc : conditions)
        writtenIdOfName.Set(bc->name, bc->id);
    const auto isSupport = [](const FemModel::BoundCond& bc) {
        return (bc.type == 1 || bc.type == 2) && !IsDisplacement(bc);
    };
    // The ids the deck's own sets and combinations hold, SPC and load sets apart.
    std::set<int> spcUsed;
    std::set<int> loadUsed;
    for (const FemModel::BoundCond* bc : conditions) {
        if (HasNastranSet(*bc))
            (isSupport(*bc) ? spcUsed : loadUsed).insert(bc->attrs->GetInt("nas_sid"));
    }
    for (const FemModel::LoadStep& step : model.loadSteps) {
        spcUsed.insert(step.spcSetId);
        for (const auto entry : step.spcSets)
            spcUsed.insert(entry.key);
        loadUsed.insert(step.loadSetId);
        loadUsed.insert(step.dynLoadSetId);
        loadUsed.insert(step.tempSetId);
        for (const FemModel::IFPair& pair : step.loadCombination)
            loadUsed.insert(pair.first);
        for (const FemModel::IFPair& pair : step.dynLoadCombination)
            loadUsed.insert(pair.first);
    }

    // The subcases each condition acts in, with its factor there (1 for supports).
    std::map<int, std::vector<std::pair<int, double>>> actsIn;
    for (const FemModel::BoundCond* bc : conditions) {
        if (!HasNastranSet(*bc) && IsConstraintOrLoad(*bc))
            actsIn[bc->id];
    }
    const auto take = [&](std::size_t s, int bcId, double factor) {
        const FemModel::BoundCond* bc = model.boundConds.Find(bcId);
        const int* written = bc ? writtenIdOfName.Find(bc->name) : nullptr;
        if (!written || actsIn.count(*written) == 0)
            return;
        std::vector<std::pair<int, double>>& subcases = actsIn[*written];
        const int step = static_cast<int>(s);
        if (std::none_of(subcases.begin(), subcases.end(), [step](const auto& taken) { return taken.first == step; }))
            subcases.emplace_back(step, isSupport(*bc) ? 1.0 : factor);
    };
    // A subcase of a NASTRAN deck selects the sets it read; a condition of
    // another kind there keeps set 1.
    for (const FemModel::LoadStep& step : model.loadSteps) {
        for (int k = 0; step.hasCaseData && k < step.bcIds.Count(); ++k) {
            const FemModel::BoundCond* bc = model.boundConds.Find(step.bcIds[k]);
            const int* written = bc ? writtenIdOfName.Find(bc->name) : nullptr;
            if (written)
                actsIn.erase(*written);
        }
    }
    const FemModel::LoadStep& modelLevel = model.loadSteps[0];
    for (std::size_t s = 1; s < steps; ++s) {
        const FemModel::LoadStep& step = model.loadSteps[static_cast<int>(s)];
        if (step.hasCaseData)
            continue;
        for (int k = 0; k < step.bcIds.Count(); ++k)
            take(s, step.bcIds[k], k < step.factors.Count() ? step.factors[k] : 1.0);
        // The model level's supports hold in every step.
        for (const int bcId : modelLevel.bcIds) {
            const FemModel::BoundCond* bc = model.boundConds.Find(bcId);
            if (bc && isSupport(*bc))
                take(s, bcId, 1.0);
        }
    }

    // A subcase selects a single temperature set: each distinct list of a
    // step's temperatures makes one, a card going into every set holding it.
    // Temperatures of no such step (the model level's) keep set 1.
    std::vector<std::vector<int>> stepTemperatures(steps);
    std::set<int> temperaturesTaken;
    for (std::size_t s = 1; s < steps; ++s) {
        const FemModel::LoadStep& step = model.loadSteps[static_cast<int>(s)];
        for (int k = 0; !step.hasCaseData && k < step.bcIds.Count(); ++k) {
            const FemModel::BoundCond* bc = model.boundConds.Find(step.bcIds[k]);
            const int* written = bc ? writtenIdOfName.Find(bc->name) : nullptr;
            if (!written || HasNastranSet(*bc) || (bc->type != 16 && bc->type != 17))
                continue;
            std::vector<int>& list = stepTemperatures[s];
            if (std::find(list.begin(), list.end(), *written) == list.end())
                list.push_back(*written);
            temperaturesTaken.insert(*written);
        }
    }
    for (const FemModel::BoundCond* bc : conditions) {
        if ((bc->type == 16 || bc->type == 17) && !HasNastranSet(*bc) && temperaturesTaken.count(bc->id) == 0)
            loadUsed.insert(1);
    }
    std::map<std::vector<int>, int> temperatureSets;
    for (std::size_t s = 1; s < steps; ++s) {
        std::vector<int> list = stepTemperatures[s];
        if (list.empty())
            continue;
        std::sort(list.begin(), list.end());
        auto set = temperatureSets.find(list);
        if (set == temperatureSets.end()) {
            set = temperatureSets.emplace(list, TakeFreeId(loadUsed)).first;
            for (const int bcId : list)
                convertedTempSetIds[bcId].push_back(set->second);
        }
        convertedTempSelections[s] = set->second;
    }

    // One set per group of conditions that act in the same subcases alike.
    std::map<std::pair<bool, std::vector<std::pair<int, double>>>, int> groups;
    for (const FemModel::BoundCond* bc : conditions) {
        const auto found = actsIn.find(bc->id);
        if (found == actsIn.end())
            continue;
        std::vector<std::pair<int, double>> key = found->second;
        std::sort(key.begin(), key.end());
        const bool support = isSupport(*bc);
        auto group = groups.find({support, key});
        if (group == groups.end()) {
            group = groups.emplace(std::make_pair(support, key), TakeFreeId(support ? spcUsed : loadUsed)).first;
            for (const auto& [step, factor] : key) {
                if (support)
                    convertedSpcGroups[static_cast<std::size_t>(step)].push_back(group->second);
                else
                    convertedLoadGroups[static_cast<std::size_t>(step)].push_back({group->second, factor});
            }
        }
        convertedSetIds.Set(bc->id, group->second);
        if (key.empty())
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Condition %s acts in no load step: it is written in %s set %d, "
                                                   "which no subcase selects"),
                bc->name.CStr(), support ? "SPC" : "load", group->second);
    }
    spcUsedForCombinations = std::move(spcUsed);
    loadUsedForCombinations = std::move(loadUsed);
}

void NastranDeckWriter::ChooseConvertedSelections()
{
    for (std::size_t s = 1; s < convertedSpcGroups.size(); ++s) {
        // A set none of whose cards is written is selected no more.
        std::vector<int> spc;
        for (const int id : convertedSpcGroups[s]) {
            if (!emptiedSpcSets.Contains(id))
                spc.push_back(id);
        }
        if (spc.size() == 1)
            convertedSpcSelections[s] = spc[0];
        else if (spc.size() > 1)
            convertedSpcSelections[s] = CombinationId(convertedSpcadds, spc, spcUsedForCombinations);
        std::vector<FemModel::IFPair> loads;
        for (const FemModel::IFPair& pair : convertedLoadGroups[s]) {
            if (!emptiedLoadSets.Contains(pair.first))
                loads.push_back(pair);
        }
        if (loads.size() == 1 && loads[0].second == 1.0)
            convertedLoadSelections[s] = loads[0].first;
        else if (!loads.empty())
            convertedLoadSelections[s] = CombinationId(convertedLoads, loads, loadUsedForCombinations);
    }
}

List<FemModel::IFPair> NastranDeckWriter::WrittenParts(const List<FemModel::IFPair>& parts) const
{
    List<FemModel::IFPair> written;
    for (const FemModel::IFPair& pair : parts) {
        if (!emptiedLoadSets.Contains(pair.first))
            written.Append(pair);
    }
    return written;
}

void NastranDeckWriter::CollectEmptiedSets()
{
    emptiedSpcSets.Clear();
    emptiedLoadSets.Clear();
    // Set id to 1 when a card of the set is written, 0 when only conditions
    // left out have it.
    Dict<int, int> spcSets;
    Dict<int, int> loadSets;
    for (const FemModel::BoundCond* bc : ConditionsToWrite()) {
        if (!IsConstraintOrLoad(*bc))
            continue;
        const bool constraint = (bc->type == 1 || bc->type == 2) && !IsDisplacement(*bc);
        Dict<int, int>& sets = constraint ? spcSets : loadSets;
        const int setId = WrittenSetId(*bc);
        if (HasWrittenGrid(*bc))
            sets.Set(setId, 1);
        else if (!sets.Contains(setId))
            sets.Set(setId, 0);
    }
    for (const auto entry : spcSets) {
        if (entry.value == 0)
            emptiedSpcSets.Set(entry.key, 0);
    }
    for (const auto entry : loadSets) {
        if (entry.value == 0)
            emptiedLoadSets.Set(entry.key, 0);
    }
    // A combination none of whose parts is written is not written either;
    // the first load step with its id writes it.
    Dict<int, int> spcaddIds;
    Dict<int, int> loadIds;
    for (const FemModel::LoadStep& step : model.loadSteps) {
        if (step.spcSetId > 0 && step.spcSets.Count() > 0 && !spcaddIds.Contains(step.spcSetId)) {
            spcaddIds.Set(step.spcSetId, 0);
            bool anyWritten = false;
            for (const auto entry : step.spcSets)
                anyWritten = anyWritten || !emptiedSpcSets.Contains(entry.key);
            if (!anyWritten)
                emptiedSpcSets.Set(step.spcSetId, 0);
        }
        if (step.loadSetId > 0 && step.loadCombination.Count() > 0 && !loadIds.Contains(step.loadSetId)) {
            loadIds.Set(step.loadSetId, 0);
            if (WrittenParts(step.loadCombination).Count() == 0)
                emptiedLoadSets.Set(step.loadSetId, 0);
        }
    }
}

List<const FemModel::BoundCond*> NastranDeckWriter::ConditionsToWrite() const
{
    List<const FemModel::BoundCond*> conditions;
    Dict<String, int> names;
    for (int id : SortedIds(model.boundConds)) {
        if (id < 1)
            continue;
        const FemModel::BoundCond& bc = model.boundConds.Get(id);
        if (names.Contains(bc.name))
            continue;
        names.Set(bc.name, 0);
        conditions.Append(&bc);
    }
    return conditions;
}

void NastranDeckWriter::WriteLoads()
{
    for (const FemModel::BoundCond* condition : ConditionsToWrite()) {
        const FemModel::BoundCond& bc = *condition;
        writtenBcNames.Set(bc.name, 0);
        if (!WritesCondition(bc))
            continue;
        switch (bc.type) {
        case 1:
        case 2: WriteSpcCondition(bc); break;
        case 4:
        case 5: WriteForceCondition(bc, false); break;
        case 7:
        case 8: WriteForceCondition(bc, true); break;
        case 10:
        case 11: WritePressureCondition(bc); break;
        case 12:
        case 13:
        case 14:
            // A pressure of an ANSYS table, or a traction: no card takes it.
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC(
                                           "Condition %s not written: NASTRAN takes no tabular pressure or traction"),
                                       bc.name.CStr());
            break;
        case 16:
        case 17: {
            // A temperature of several steps goes into the set of each.
            const auto sets = convertedTempSetIds.find(bc.id);
            if (sets == convertedTempSetIds.end())
                WriteTemperatureCondition(bc, WrittenSetId(bc));
            else
                for (const int setId : sets->second)
                    WriteTemperatureCondition(bc, setId);
            break;
        }
        case 24: WriteRforceCondition(bc); break;
        case 26: WriteGravCondition(bc); break;
        default: break;
        }
    }
}

bool NastranDeckWriter::IsModelGrid(int id) const
{
    return model.nodes.Contains(id) || model.nativeNodes.Contains(id);
}

bool NastranDeckWriter::IsWrittenGrid(int id) const
{
    // A node and a point of one id: the card of the id is the node's.
    if (model.nodes.Contains(id))
        return !LinearElements() || !midsideNodes.Contains(id);
    return model.nativeNodes.Contains(id);
}

bool NastranDeckWriter::HasWrittenGrid(const FemModel::BoundCond& bc) const
{
    if (bc.type == 24) {
        // A point of the id is written, under its own id or a new one.
        const int grid = RotationGrid(bc);
        return model.nativeNodes.Contains(grid) || IsWrittenGrid(grid);
    }
    if (!IsOnGrids(bc))
        return true;
    if (bc.targetKind == FemModel::BoundCond::NodeTarget)
        return IsWrittenGrid(bc.targetId);
    if (bc.targetKind != FemModel::BoundCond::NodeSetTarget)
        return true;
    // A read condition none of whose grids the model has lost its node set
    // with them.
    const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
    return set && ((set->flags & FemModel::Set::WholeModel) || SetHasWrittenGrids(*set));
}

bool NastranDeckWriter::WritesCondition(const FemModel::BoundCond& bc) const
{
    if (HasWrittenGrid(bc))
        return true;
    TextCatalog& texts = TextCatalog::Instance();
    Logger& logger = Logger::Instance();
    if (bc.type == 24 || bc.targetKind == FemModel::BoundCond::NodeTarget) {
        const int node = bc.type == 24 ? RotationGrid(bc) : bc.targetId;
        if (IsModelGrid(node))
            logger.Warning(texts.TranslateC("Condition %s not written: its node %d is a mid-side node, which the "
                                            "linear elements written leave out"),
                           bc.name.CStr(), node);
        else
            logger.Warning(texts.TranslateC("Condition %s not written: the model has no node %d"), bc.name.CStr(),
                           node);
        return false;
    }
    const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
    if (!set)
        logger.Warning(texts.TranslateC("Condition %s not written: its node set held no node of the model"),
                       bc.name.CStr());
    else if (SetHasModelNodes(*set))
        logger.Warning(texts.TranslateC("Condition %s not written: its node set %s holds no node of the deck, "
                                        "the linear elements written leave out the mid-side nodes"),
                       bc.name.CStr(), set->name.CStr());
    else
        logger.Warning(texts.TranslateC("Condition %s not written: its node set %s holds no node of the model"),
                       bc.name.CStr(), set->name.CStr());
    return false;
}

double NastranDeckWriter::ConditionValueAt(const FemModel::BoundCond& bc, int node) const
{
    if (bc.fromSetValues && bc.targetKind == FemModel::BoundCond::NodeSetTarget) {
        const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
        if (set && bc.setValueList >= 0 && bc.setValueList < set->distributions.Count()) {
            const double* value = set->distributions[bc.setValueList].Find(node);
            return value ? *value : 0.0;
        }
    }
    return bc.value;
}

void NastranDeckWriter::WriteForceCondition(const FemModel::BoundCond& bc, bool moment)
{
    const int setId = WrittenSetId(bc);
    const int cid = bc.attrs && bc.attrs->Has("nas_cid") ? bc.attrs->GetInt("nas_cid") : 0;
    const std::uint32_t bits[3] = {moment ? 16u : 1u, moment ? 32u : 2u, moment ? 64u : 4u};
    const int lowType = moment ? 7 : 4;
    // The partners of one set: one condition per component.
    const FemModel::BoundCond* partners[3] = {nullptr, nullptr, nullptr};
    for (int id : SortedIds(model.boundConds)) {
        if (id < 1)
            continue;
        const FemModel::BoundCond& other = model.boundConds.Get(id);
        if (other.type != lowType && other.type != lowType + 1)
            continue;
        const int otherSet = WrittenSetId(other);
        if (&other != &bc && (otherSet != setId || other.targetKind != bc.targetKind || other.targetId != bc.targetId))
            continue;
        for (int c = 0; c < 3; ++c) {
            if (other.components == bits[c] && !partners[c])
                partners[c] = &other;
        }
    }
    int own = -1;
    for (int c = 0; c < 3; ++c)
        own = bc.components == bits[c] ? c : own;
    // A y or z component goes out with its set's x component.
    if ((own == 1 || own == 2) && partners[0])
        return;
    if (own >= 0)
        partners[own] = &bc;
    const bool alone = own != 0 || !partners[1] || !partners[2];
    const char* name = moment ? "MOMENT* " : "FORCE*  ";
    for (int node : TargetNodes(bc)) {
        // A card on a grid the deck lacks would make the solver refuse it.
        if (!IsWrittenGrid(node))
            continue;
        double values[3] = {0.0, 0.0, 0.0};
        for (int c = 0; c < 3; ++c) {
            // A component without a condition of its own is 0.
            if (partners[c] && (own == 0 || c == own))
                values[c] = ConditionValueAt(*partners[c], node);
        }
        if (!alone && std::abs(values[0]) < 1e-7 && std::abs(values[1]) < 1e-7 && std::abs(values[2]) < 1e-7)
            continue;
        out << name << String::Format("%16d%16d%16d", setId, WrittenNodeId(node), cid).CStr()
            << ScientificText(1.0, 7, 16).CStr() << '\n';
        out << "*       " << ScientificText(values[0], 7, 16).CStr() << ScientificText(values[1], 7, 16).CStr()
            << ScientificText(values[2], 7, 16).CStr() << '\n';
    }
    if (alone)
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(moment ? "Moment boundary condition converted"
                                                                                 : "Force boundary condition converted"));
}

int NastranDeckWriter::WrittenNodeId(int node) const
{
    const int* mapped = pointIdMap.Find(node);
    return mapped && !model.nodes.Contains(node) ? *mapped : node;
}

void NastranDeckWriter::WriteTemperatureCondition(const FemModel::BoundCond& bc, int setId)
{
    if (bc.type == 17 || !bc.fromSetValues) {
        out << "TEMPD   " << Column8(setId).CStr() << Field8(FormatSmallFieldReal(bc.value)).CStr() << '\n';
        return;
    }
    const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
    if (!set || bc.setValueList < 0 || bc.setValueList >= set->distributions.Count())
        return;
    const Dict<int, double>& table = set->distributions[bc.setValueList];
    List<int> nodes;
    for (int node : SortedIds(table)) {
        if (IsWrittenGrid(node))
            nodes.Append(node);
    }
    // As many grids on each card as the deck read had, while the grids are
    // as many as it gave; one grid a card otherwise.
    List<int> perCard;
    int given = 0;
    if (bc.attrs && bc.attrs->Has("nas_card_pairs")) {
        for (const String& word : bc.attrs->GetString("nas_card_pairs").Split(' ')) {
            int count = 0;
            if (ParseNastranInt(word.CStr(), count) && count >= 1 && count <= 3) {
                perCard.Append(count);
                given += count;
            }
        }
    }
    if (given != nodes.Count())
        perCard.Clear();
    for (int at = 0, card = 0; at < nodes.Count(); ++card) {
        const int count = card < perCard.Count() ? perCard[card] : 1;
        List<String> fields;
        fields.Append(String::Format("%16d", setId));
        for (int k = 0; k < count; ++k, ++at) {
            fields.Append(String::Format("%16d", WrittenNodeId(nodes[at])));
            fields.Append(ScientificText(table.Get(nodes[at]), 7, 16));
        }
        // Four fields a large-field line.
        out << "TEMP*   ";
        for (int f = 0; f < fields.Count(); ++f) {
            if (f > 0 && f % 4 == 0)
                out << "\n*       ";
            out << fields[f].CStr();
        }
        out << '\n';
    }
}

void NastranDeckWriter::WriteRforceCondition(const FemModel::BoundCond& bc)
{
    const int setId = WrittenSetId(bc);
    const int cid = bc.attrs && bc.attrs->Has("csys_id") ? bc.attrs->GetInt("csys_id") : 0;
    const int grid = RotationGrid(bc);
    // WritesCondition has left out a rotation about a grid the deck lacks.
    const int* mapped = pointIdMap.Find(grid);
    const int written = mapped ? *mapped : grid;
    out << "RFORCE* " << String::Format("        %8d        %8d        %8d", setId, written, cid).CStr()
        << ScientificText(bc.value / 6.283185307179586, 7, 16).CStr() << '\n';
    out << "*       " << ScientificText(bc.direction.x, 7, 16).CStr() << ScientificText(bc.direction.y, 7, 16).CStr()
        << ScientificText(bc.direction.z, 7, 16).CStr() << '\n';
}

void NastranDeckWriter::WriteGravCondition(const FemModel::BoundCond& bc)
{
    const int setId = WrittenSetId(bc);
    const int cid = bc.attrs && bc.attrs->Has("csys_id") ? bc.attrs->GetInt("csys_id") : 0;
    out << "GRAV*   " << String::Format("        %8d        %8d", setId, cid).CStr()
        << ScientificText(bc.value, 7, 16).CStr() << ScientificText(bc.direction.x, 7, 16).CStr() << '\n';
    out << "*       " << ScientificText(bc.direction.y, 7, 16).CStr() << ScientificText(bc.direction.z, 7, 16).CStr()
        << '\n';
}

List<int> NastranDeckWriter::TargetNodes(const FemModel::BoundCond& bc) const
{
    List<int> ids;
    if (bc.targetKind == FemModel::BoundCond::NodeTarget) {
        ids.Append(bc.targetId);
    } else if (bc.targetKind == FemModel::BoundCond::NodeSetTarget) {
        if (const FemModel::Set* set = model.nodeSets.Find(bc.targetId))
            set->GetData(ids, true);
    }
    return ids;
}

void NastranDeckWriter::WriteSpcCondition(const FemModel::BoundCond& bc)
{
    const int setId = WrittenSetId(bc);
    const char* name = IsDisplacement(bc) ? "SPCD*   " : "SPC*    ";
    const int dof = DofOfBits(bc.components);
    // A grid the deck lacks gets no line: the solver would refuse the deck.
    const auto line = [&](int grid, double value) {
        if (!IsWrittenGrid(grid))
            return;
        out << name << String::Format("%16d%16d%16d", setId, WrittenNodeId(grid), dof).CStr()
            << ScientificText(value, 7, 16).CStr() << '\n';
    };
    if (bc.type == 2) {
        for (int grid : TargetNodes(bc))
            line(grid, bc.value);
        return;
    }
    const FemModel::Set* set =
        bc.targetKind == FemModel::BoundCond::NodeSetTarget ? model.nodeSets.Find(bc.targetId) : nullptr;
    if (!set || bc.setValueList < 0 || bc.setValueList >= set->distributions.Count())
        return;
    for (const auto entry : set->distributions[bc.setValueList])
        line(entry.key, entry.value);
}

List<int> NastranDeckWriter::ExteriorFacesIn(const FemModel::Set& set)
{
    if (!exteriorFacesBuilt) {
        FemModel::FaceTable faces;
        model.CollectExteriorFaces(faces);
        for (const auto entry : faces) {
            int code = 0;
            if (Fem::TryFaceCode(entry.value.elemId, entry.value.localFace, code))
                exteriorFaceCodes.Set(code, 0);
        }
        exteriorFacesBuilt = true;
    }
    List<int> codes;
    for (const auto entry : set.FacesOnCorners()) {
        if (exteriorFaceCodes.Contains(entry.key))
            codes.Append(entry.key);
    }
    codes.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
    return codes;
}

void NastranDeckWriter::WritePressureCondition(const FemModel::BoundCond& bc)
{
    const int setId = WrittenSetId(bc);
    List<int> codes;
    const FemModel::Set* nodeSet = nullptr;
    bool useRecorded = false;
    bool faceValues = false;
    Dict<int, double> surfaceValues;
    switch (bc.targetKind) {
    case FemModel::BoundCond::SurfSetTarget:
        // Mapped onto a remeshed model, each face holds its own pressure
        // (the faces on the border carry a part of it).
        if (bc.memberValues.Count() > 0) {
            for (const auto entry : bc.memberValues)
                codes.Append(entry.key);
            codes.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
            faceValues = true;
        } else if (const FemModel::Set* surfaces = model.surfSets.Find(bc.targetId)) {
            surfaces->GetData(codes, true);
        }
        break;
    case FemModel::BoundCond::FaceTarget: codes.Append(bc.targetId); break;
    case FemModel::BoundCond::NodeSetTarget:
        // Pressure sets hold the nodes of the loaded faces, never face codes.
        nodeSet = model.nodeSets.Find(bc.targetId);
        if (!nodeSet)
            break;
        // The faces read keep their own pressures: faces of other pressures
        // meet at nodes whose table value is their mean, and the exterior
        // faces lying in the set can be more than the faces loaded. A
        // condition mapped onto a remeshed model holds the new faces lying
        // on those read. A table changed after reading no longer agrees
        // with them: the table is then what the deck gets, on the exterior
        // faces lying in the set but those of a crack whose mouth cuts it.
        useRecorded = recordedFaces.Hold(bc, *nodeSet);
        if (useRecorded) {
            for (const auto entry : bc.memberValues)
                codes.Append(entry.key);
            codes.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
        } else {
            codes = model.PressureFacesOnNodes(bc, *nodeSet, true);
        }
        break;
    case FemModel::BoundCond::SurfaceTarget: {
        // An element surface (an ABAQUS *Dsload): its faces at their values.
        Dict<int, double> faces;
        if (!ConstantFacePressures(model, bc, faces)) {
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Condition %s not written: its surface has no element faces"),
                bc.name.CStr());
            return;
        }
        for (const auto entry : faces)
            codes.Append(entry.key);
        codes.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
        surfaceValues = faces;
        break;
    }
    default:
        Logger::Instance().Warning(
            TextCatalog::Instance().TranslateC("Condition %s not written: NASTRAN takes no pressure on its target"),
            bc.name.CStr());
        return;
    }
    for (int code : codes) {
        const ElemClass* solid = nullptr;
        const FemModel::Elem* elem = FaceElement(code, solid);
        if (!elem)
            continue;
        int first = 0;
        const int second = NastranDeckTranslator::Pload4CornerPair(*elem, code % 10, first);
        const int firstNode = elem->nodes[first];
        // A face recorded with the pressures of several cards gets a card
        // for each, as it was read.
        List<double> values;
        const List<double>* recorded = useRecorded || faceValues ? bc.memberValues.Find(code) : nullptr;
        if (const double* own = surfaceValues.Find(code)) {
            values.Append(*own);
        } else if (recorded && (bc.fromSetValues || faceValues)) {
            values = *recorded;
        } else if (recorded) {
            // A single-value condition gives each card its value.
            for (int i = 0; i < recorded->Count(); ++i)
                values.Append(bc.value);
        } else {
            values.Append(nodeSet && bc.fromSetValues ? ConditionValueAt(bc, firstNode) : bc.value);
        }
        for (double value : values) {
            out << "PLOAD4* " << String::Format("%16d%16d", setId, elem->id).CStr() << PressureText(-value).CStr()
                << String::Format("%24s", "").CStr() << '\n';
            out << "*       " << String::Format("%32s%16d", "", firstNode).CStr();
            if (second >= 0)
                out << String::Format("%16d", elem->nodes[second]).CStr();
            out << '\n';
        }
    }
}

} // namespace ZTools
