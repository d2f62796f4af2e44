#include "solvers/ansys/AnsysBlockReading.h"
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"
#include "femodel/GatheredNodes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace ZTools {

namespace {

// Fields of a node block record: the id, two fields not read, the
// coordinates, then the rotation angles about z, x and y (formats without
// them read as no rotation).
constexpr int NodeIdField = 0;
constexpr int FirstCoordinate = 3;
constexpr int FirstAngle = 6;
constexpr int NodeFieldsNeeded = FirstCoordinate + 3;

// The id of the local system of a node's rotation texts, made on first use.
int RotationSystem(AnsysDeckTranslator& translator, const String& aboutZ, const String& aboutX,
                   const String& aboutY)
{
    const String key = String::FormatUnbounded("%s|%s|%s", aboutZ.CStr(), aboutX.CStr(), aboutY.CStr());
    if (const int* known = translator.nodeCoordSystems.Find(key))
        return *known;
    FemModel& model = *translator.model;
    // Above every system the deck numbered; a deck that numbered one with
    // the largest id there is gets the first free id above 10 instead.
    int id = 11;
    if (model.lastCoordSysId >= 10 && model.lastCoordSysId < std::numeric_limits<int>::max())
        id = model.lastCoordSysId + 1;
    else
        while (model.coordSystems.Contains(id))
            ++id;
    const Trivex angles{LeadingDouble(aboutZ), LeadingDouble(aboutX), LeadingDouble(aboutY)};
    FemModel::CoordSys& system = model.AddCoordSys(id, angles);
    system.flags |= FemModel::CoordSys::NodalRotation;
    translator.nodeCoordSystems.Set(key, id);
    return id;
}

// The text of a rotation field without the blanks that align it, "0" when the
// format has no such field or the record does not reach it.
std::string_view AngleText(const AnsysBlockFormat& format, const char* record, int length, int field)
{
    const char* text = nullptr;
    int textLength = 0;
    if (field >= format.FieldCount() || !format.FieldText(record, length, field, text, textLength))
        return "0";
    std::string_view angle(text, static_cast<std::size_t>(textLength));
    while (!angle.empty() && angle[0] == ' ')
        angle.remove_prefix(1);
    return angle;
}

// The most node records room is reserved for ahead of a block.
constexpr long MaxGatheredNodes = 1L << 22;

// A real of a command line, 0 when the line does not give it.
double ArgumentOrZero(AnsysFileStack& input, int index)
{
    return index < input.FieldCount() ? LeadingDouble(input.Field(index)) : 0.0;
}

} // namespace

void OnNblock(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "PRE_SOLU";
    // The header's last field counts the records; a room for them is only
    // reserved, so a wrong count costs nothing but address space.
    const long announced = input.FieldCount() > 4 ? LeadingInt(input.Field(4)) : 0;
    AnsysBlockFormat format;
    if (!ReadBlockFormat(input, NodeFieldsNeeded, format))
        return;
    // The records are gathered and stored at the block's end. New distinct
    // ids (a written deck's) go in at once, which gives the table AddNode by
    // AddNode would give; otherwise they go in one by one, a repeated id
    // replacing the node before it.
    std::vector<Pair<int, FemModel::Node>> gathered;
    gathered.reserve(static_cast<std::size_t>(std::clamp(announced, 0L, MaxGatheredNodes)));
    const auto storeGathered = [&] {
        StoreGatheredNodes(model, gathered);
        gathered.clear();
    };
    try {
        // Every record is read from its line's text where it stands: the
        // tests for the block's end look at its first two fields, the values
        // are cut by the format and converted in place.
        for (;;) {
            input.Advance();
            if (input.Empty())
                break;
            const char* record = input.Line();
            const LeadingFields head = LeadingFieldsOf(record);
            if (head.first.empty() || head.first == "N" || head.second == "-1")
                break;
            if (!IsBlockRecord(input, "NBLOCK", IsWholeNumber(head.first)))
                break;
            const int length = static_cast<int>(std::strlen(record));
            const int id = format.IntField(record, length, NodeIdField);
            const Trivex position{format.RealField(record, length, FirstCoordinate),
                                  format.RealField(record, length, FirstCoordinate + 1),
                                  format.RealField(record, length, FirstCoordinate + 2)};
            const std::string_view aboutZ = AngleText(format, record, length, FirstAngle);
            const std::string_view aboutX = AngleText(format, record, length, FirstAngle + 1);
            const std::string_view aboutY = AngleText(format, record, length, FirstAngle + 2);
            int system = 0;
            if (aboutZ != "0" || aboutX != "0" || aboutY != "0")
                system = RotationSystem(translator, String(aboutZ.data(), aboutZ.size()),
                                        String(aboutX.data(), aboutX.size()), String(aboutY.data(), aboutY.size()));
            gathered.push_back({id, FemModel::Node()});
            FemModel::Node& node = gathered.back().second;
            node.position = position;
            node.coordSys = system;
        }
    } catch (...) {
        // The records read before a bad one stay in the model, as they would
        // have gone in one by one.
        storeGathered();
        throw;
    }
    storeGathered();
    if (!model.nodeSetIds.Contains(String("all_nodes")))
        model.NodeSet("all_nodes");
}

void OnNodeLine(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "PRE_SOLU";
    // N,version,LOC|ANG,id,... with the three values from a field the version decides.
    if (input.FieldCount() < 4 || LeadingInt(input.Field(3)) == -1)
        return;
    const String version = input.Field(1).Upper();
    const int first = version == "R5.0"                        ? 4
                      : (version == "R5.1" || version == "R5.2") ? 5
                      : (version == "R5.3" || version == "UNBL") ? 6
                                                                 : -1;
    if (first < 0)
        return;
    const int id = LeadingInt(input.Field(3));
    const String what = input.Field(2).Upper();
    if (what == "LOC") {
        model.AddNode(id, Trivex(ArgumentOrZero(input, first), ArgumentOrZero(input, first + 1),
                                 ArgumentOrZero(input, first + 2)),
                      0);
    } else if (what == "ANG") {
        String angles[3];
        for (int k = 0; k < 3; ++k)
            angles[k] = first + k < input.FieldCount() ? input.Field(first + k) : String("0");
        FemModel::Node* node = model.nodes.Find(id);
        if (node && (angles[0] != "0" || angles[1] != "0" || angles[2] != "0"))
            node->coordSys = RotationSystem(translator, angles[0], angles[1], angles[2]);
    }
    if (!model.nodeSetIds.Contains(String("all_nodes")))
        model.NodeSet("all_nodes");
}

void OnLocal(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    int id = 0;
    int type = 0;
    Trivex origin;
    Trivex angles;
    if (input.FieldCount() >= 3 && input.Field(2).Upper() == "LOC") {
        // LOCAL,R5.0,LOC,id,type,x,y,z, then a line of angles and an
        // optional PRM line with its CSCIR line.
        id = LeadingInt(input.Field(3));
        type = LeadingInt(input.Field(4));
        origin = {LeadingDouble(input.Field(5)), LeadingDouble(input.Field(6)), LeadingDouble(input.Field(7))};
        input.Advance();
        if (!input.Empty()) {
            angles = {LeadingDouble(input.Field(5)), LeadingDouble(input.Field(6)), LeadingDouble(input.Field(7))};
            input.Advance();
        }
        if (!input.Empty()) {
            if (input.FieldCount() >= 3 && input.Field(2).Upper() == "PRM") {
                input.Advance();
                if (!input.Empty() && input.Field(0).Upper() != "CSCIR")
                    input.PushBack();
            } else {
                input.PushBack();
            }
        }
    } else {
        // LOCAL,id,type,x,y,z,angles: arguments by position, an omitted one 0.
        CommaSplitLine(input.Top());
        if (input.FieldCount() < 2 || input.Field(1).IsEmpty()) {
            FemWarning("%s, line %d: LOCAL without a coordinate system number ignored", input.Top().Name().CStr(),
                       input.Top().LineNumber());
            return;
        }
        id = LeadingInt(input.Field(1));
        type = input.FieldCount() > 2 ? LeadingInt(input.Field(2)) : 0;
        origin = {ArgumentOrZero(input, 3), ArgumentOrZero(input, 4), ArgumentOrZero(input, 5)};
        angles = {ArgumentOrZero(input, 6), ArgumentOrZero(input, 7), ArgumentOrZero(input, 8)};
    }

    const int* kind = translator.coordinateSystemKinds.Find(type);
    if (!kind)
        FemWarning("Coordinate system %d of type %d taken as Cartesian", id, type);
    FemModel::CoordSys& system = model.AddCoordSys(id, angles);
    system.origin = origin;
    if (kind && (*kind == 1 || *kind == 2))
        system.flags |= static_cast<std::uint32_t>(*kind);
    translator.category = "PRE_NODE";
}

} // namespace ZTools
