#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"

namespace ZTools {

namespace {

constexpr double TwoPi = 6.283185307179586;

void Warn(const char* text)
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

} // namespace

void NastranDeckTranslator::GatherCrackNodes()
{
    for (const char* name : {"ALL_MAIN_SIDE_NODES", "ALL_MATE_SIDE_NODES", "ALL_FRONT_NODES", "all_main_side_nodes",
                             "all_mate_side_nodes", "all_front_nodes"}) {
        for (const auto entry : model.nodeSets) {
            if (entry.value.name != name)
                continue;
            List<int> members;
            entry.value.GetData(members, true);
            for (int id : members)
                crackNodeIds.Set(id, 0);
        }
    }
}

void NastranDeckTranslator::OnForceCard()
{
    if (!inBulkData) {
        KeepCardAsText();
        return;
    }
    NastranFileStack& stack = *deck;
    String name;
    stack.Top().BaseCardName(name);
    passThroughKey = "BULKDATA";
    if (name != "FORCE" && name != "MOMENT")
        return; // FORCE1 and FORCE2 are not translated.
    const bool moment = name == "MOMENT";
    if (!moment)
        GatherCrackNodes();
    const List<String> fields = stack.Top().Fields(7);
    if (fields[0] == "=")
        return;
    const int setId = IntField(stack, fields, 0, 0);
    ForceEntry entry;
    entry.grid = IntField(stack, fields, 1, 0);
    const int cid = IntField(stack, fields, 2, 0);
    const double scale = RealField(stack, fields, 3, 0.0);
    Trivex n(RealField(stack, fields, 4, 0.0), RealField(stack, fields, 5, 0.0), RealField(stack, fields, 6, 0.0));
    // A force on a crack node has no place in the cracked model; the other
    // cards of its set stay.
    if (!moment && crackNodeIds.Contains(entry.grid))
        return;
    entry.coordSys = 0;
    if (cid != 0) {
        const FemModel::CoordSys* system = model.coordSystems.Find(cid);
        if (!system) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC(moment ? "Moment in undefined coordinate system: %d"
                                                                                 : "Force in undefined coordinate system: %d"),
                                       cid);
            // The card goes back to the deck as written, where its system
            // may still be defined as text.
            StorePassThrough("BULKDATA", stack.Top().CardLines());
            passThroughKey = "BULKDATA";
            return;
        }
        const bool cylindrical = (system->flags & FemModel::CoordSys::Cylindrical) != 0;
        const bool spherical = (system->flags & FemModel::CoordSys::Spherical) != 0;
        if (cylindrical) {
            entry.coordSys = cid;
        } else if (spherical) {
            if (moment) {
                Warn("Moment in spherical coord sys not supported yet");
                return;
            }
            Warn("Force in spherical coord sys not supported yet");
            n = Trivex(0.0, 0.0, 0.0);
            entry.coordSys = cid;
        } else {
            n = system->ToGlobal(n) - system->origin;
        }
    }
    entry.vector = n * scale;
    const String key = String::Format("%s_%d", name.CStr(), setId);
    if (!forceSets.Contains(key))
        forceSets.Set(key, List<ForceEntry>());
    forceSets.Get(key).Append(entry);
}

void NastranDeckTranslator::ConvertForceSets()
{
    for (const auto entry : forceSets) {
        const String& key = entry.key;
        const int underscore = key.Find('_');
        int setId = 0;
        ParseNastranInt(key.Substring(underscore + 1).CStr(), setId);
        MakeForceConditions(key.Substring(0, underscore) == "MOMENT", setId, entry.value);
    }
    forceSets.Clear();
}

int NastranDeckTranslator::NextNodeSetNumber() const
{
    int highest = 0;
    for (const auto entry : model.nodeSets)
        highest = entry.key > highest ? entry.key : highest;
    return highest + 1;
}

String NastranDeckTranslator::LoadSetName(const char* kind) const
{
    return String::Format("%s%s_%d", passMode == 4 ? "global_" : "", kind, NextNodeSetNumber());
}

void NastranDeckTranslator::MakeForceConditions(bool moment, int setId, const List<ForceEntry>& entries)
{
    if (entries.Count() == 0)
        return;
    FemModel::Set& set = model.NodeSet(LoadSetName(moment ? "moment" : "force"));
    const int targetId = set.id;
    List<int> grids;
    for (const ForceEntry& entry : entries) {
        grids.Append(entry.grid);
        if (entry.coordSys != entries[0].coordSys)
            Warn(moment ? "Multiple coordinate systems for moments not supported yet"
                        : "Multiple coordinate systems for forces not supported yet");
    }
    set.AddMembers(grids, false);
    const std::uint32_t bits[3] = {moment ? 16u : 1u, moment ? 32u : 2u, moment ? 64u : 4u};
    for (int c = 0; c < 3; ++c) {
        Dict<int, double> table;
        bool uniform = true;
        const double first = entries[0].vector[c];
        for (const ForceEntry& entry : entries) {
            table.Set(entry.grid, entry.vector[c]);
            uniform = uniform && entry.vector[c] == first;
        }
        const int type = moment ? (uniform ? 8 : 7) : (uniform ? 5 : 4);
        FemModel::Set& target = model.nodeSets.Get(targetId);
        int tableIndex = -1;
        if (!uniform) {
            target.distributions.Append(table);
            tableIndex = target.distributions.Count() - 1;
        }
        FemModel::BoundCond& bc =
            model.MakeBcName(type, FemModel::BoundCond::NodeSetTarget, targetId, bits[c], String());
        bc.components = bits[c];
        if (uniform) {
            bc.value = first;
        } else {
            bc.fromSetValues = 1;
            bc.setValueList = tableIndex;
        }
        bc.attrs.Ensure().SetInt("nas_sid", setId);
        bc.attrs->SetInt("nas_cid", entries[0].coordSys);
        AttachBcToLoadSteps(bc.id, setId, 1);
    }
}

void NastranDeckTranslator::EnsureWholeElemSet()
{
    if (!model.elemSets.Contains(0))
        model.ElemSet("all_elements");
}

void NastranDeckTranslator::OnGravCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().Fields(6);
    passThroughKey = "BULKDATA";
    const int setId = IntField(stack, fields, 0, 0);
    const int cid = IntField(stack, fields, 1, 0);
    const double scale = RealField(stack, fields, 2, 0.0);
    const Trivex direction(RealField(stack, fields, 3, 0.0), RealField(stack, fields, 4, 0.0),
                           RealField(stack, fields, 5, 0.0));
    EnsureWholeElemSet();
    FemModel::BoundCond& bc = model.MakeBcName(26, FemModel::BoundCond::ElemSetTarget, 0);
    bc.value = scale;
    bc.direction = direction;
    bc.attrs.Ensure().SetInt("nas_sid", setId);
    bc.attrs->SetInt("csys_id", cid);
    AttachBodyLoadToLoadSteps(setId, bc.id);
}

void NastranDeckTranslator::OnRforceCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().Fields(7);
    passThroughKey = "BULKDATA";
    const int setId = IntField(stack, fields, 0, 0);
    const int grid = IntField(stack, fields, 1, 0);
    const int cid = IntField(stack, fields, 2, 0);
    const double revolutions = RealField(stack, fields, 3, 0.0);
    const Trivex axis(RealField(stack, fields, 4, 0.0), RealField(stack, fields, 5, 0.0),
                      RealField(stack, fields, 6, 0.0));
    // The rotation centre is kept as a point when no element uses its grid.
    if (!model.nativeNodes.Contains(grid) && model.nodes.Contains(grid)) {
        model.BuildNodeElemMap();
        const auto* users = model.nodeElemMap.Find(grid);
        if (!users || !*users || (*users)->Count() == 0) {
            bool native = false;
            for (const auto elem : model.nativeElems) {
                for (int node : elem.value.nodes)
                    native = native || node == grid;
            }
            if (!native) {
                const Trivex position = model.nodes.Get(grid).position;
                model.RemoveNode(grid);
                model.AddNativeNode(grid, position);
            }
        }
    }
    EnsureWholeElemSet();
    FemModel::BoundCond& bc = model.MakeBcName(24, FemModel::BoundCond::ElemSetTarget, 0);
    bc.value = revolutions * TwoPi;
    bc.direction = axis;
    bc.attrs.Ensure().SetInt("nas_sid", setId);
    bc.attrs->SetInt("grid_id", grid);
    bc.attrs->SetInt("csys_id", cid);
    AttachBodyLoadToLoadSteps(setId, bc.id);
}

void NastranDeckTranslator::AttachBodyLoadToLoadSteps(int setId, int bcId)
{
    for (FemModel::LoadStep& step : model.loadSteps) {
        bool takes = step.loadSetId == setId || step.dynLoadSetId == setId;
        for (const FemModel::IFPair& pair : step.loadCombination)
            takes = takes || pair.first == setId;
        for (const FemModel::IFPair& pair : step.dynLoadCombination)
            takes = takes || pair.first == setId;
        if (takes) {
            step.bcIds.Append(bcId);
            step.factors.Append(1.0);
        }
    }
}

void NastranDeckTranslator::OnTempCard()
{
    if (!inBulkData) {
        SelectTemperatureSet();
        return;
    }
    NastranFileStack& stack = *deck;
    List<String> fields;
    int setId = 0;
    if (!ReadSetCardFields(fields, setId))
        return;
    Dict<int, double> temperatures;
    for (int i = 1; i + 1 < fields.Count(); i += 2) {
        const int grid = IntField(stack, fields, i, 0);
        if (grid <= 0)
            break;
        temperatures.Set(grid, RealField(stack, fields, i + 1, 0.0));
    }
    // Cards of one set make one condition.
    if (!tempSets.Contains(setId))
        tempSets.Set(setId, Dict<int, double>());
    Dict<int, double>& table = tempSets.Get(setId);
    for (const auto entry : temperatures)
        table.Set(entry.key, entry.value);
}

void NastranDeckTranslator::ConvertTempSets()
{
    for (const auto entry : tempSets) {
        FemModel::Set& all = model.NodeSet("all_nodes");
        all.distributions.Append(entry.value);
        const int tableIndex = all.distributions.Count() - 1;
        FemModel::BoundCond& bc = model.MakeBcName(16, FemModel::BoundCond::NodeSetTarget, 0);
        bc.fromSetValues = 1;
        bc.setValueList = tableIndex;
        bc.attrs.Ensure().SetInt("nas_sid", entry.key);
        AttachBcToLoadSteps(bc.id, entry.key, 2);
    }
    tempSets.Clear();
}

void NastranDeckTranslator::OnTempdCard()
{
    NastranFileStack& stack = *deck;
    const List<String> fields = stack.Top().Fields(2);
    if (fields[0] == "=")
        return;
    passThroughKey = "BULKDATA";
    const int setId = IntField(stack, fields, 0, 0);
    const double temperature = RealField(stack, fields, 1, 0.0);
    // The initial temperature set of the case control gives the reference
    // temperature, kept on load step 0.
    for (const FemModel::LoadStep& step : model.loadSteps) {
        if (step.attrs && step.attrs->Has("initial_temperature_id") &&
            step.attrs->GetInt("initial_temperature_id") == setId)
            model.loadSteps[0].attrs.Ensure().SetFloat("ref_temp", temperature);
    }
    model.NodeSet("all_nodes");
    FemModel::BoundCond& bc = model.MakeBcName(17, FemModel::BoundCond::NodeSetTarget, 0);
    bc.value = temperature;
    bc.attrs.Ensure().SetInt("nas_sid", setId);
    AttachBcToLoadSteps(bc.id, setId, 2);
}

void NastranDeckTranslator::SelectTemperatureSet()
{
    const int id = SelectedSetId();
    if (id != -1) {
        String name;
        deck->Top().CardName(name);
        FemModel::LoadStep& step = CurrentLoadStep();
        step.tempSetId = id;
        step.hasCaseData = true;
        step.attrs.Ensure().SetString("temperature_type", name);
        if (name == "TEMP(INITIAL)" || name == "TEMPERATURE(INITIAL)" || name == "TEMP(INIT)")
            step.attrs->SetInt("initial_temperature_id", id);
    }
    KeepSelectionLine();
}

} // namespace ZTools
