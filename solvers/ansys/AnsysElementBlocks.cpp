#include "solvers/ansys/AnsysBlockReading.h"
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ZTools {

namespace {

// Fields of an element block record (the form announced by 19).
enum RecordField : int {
    Material = 0,
    TypeId = 1,
    RealConstant = 2,
    SectionId = 3,
    ElementCoordSys = 4,
    Shape = 7,
    NodeCount = 8,
    ElementId = 10,
    FirstNode = 11,
};

// Node ids a record gives on its first line.
constexpr int NodesOnFirstLine = 8;
// Look-ups of node positions per record in the estimate of a block's
// look-ups: a solid record names eight nodes or more (a tetrahedron's eight
// places of the brick form, ten for the quadratic one).
constexpr long LookupsPerRecord = 8;

// The key options of an ETBLOCK record: the words of its text field, each
// non-zero one giving (its 1-based position, its value).
List<FemModel::IFPair> KeyOptionPairs(const String& text)
{
    List<FemModel::IFPair> pairs;
    const List<String> words = text.SplitWhitespace();
    for (int i = 0; i < words.Count(); ++i) {
        if (LeadingInt(words[i]) != 0)
            pairs.Append(FemModel::IFPair{i + 1, LeadingDouble(words[i])});
    }
    return pairs;
}

// One record of an element block, its node ids gathered from its lines.
struct ElementRecord {
    int material = 0;
    int typeId = 0;
    int realConstant = 0;
    int sectionId = 1;
    int coordSys = 0;
    int shape = 0;
    int nodeCount = 0;
    int elemId = 0;
    List<int> nodes;
};

// Reads the current line as the first line of a record into the record and
// the node ids of its continuation lines, every field converted where it
// stands. A record that gives fewer node ids than its node count throws
// NumValuesExc; a missing continuation is never taken from the block's
// terminator or the next command. The first line and its file name are kept
// in the scratch texts (their storage reused from record to record) for that error.
void ReadElementRecord(AnsysFileStack& input, const AnsysBlockFormat& format, bool sectionForm,
                       ElementRecord& record, String& firstLine, String& fileName)
{
    const char* line = input.Line();
    int length = static_cast<int>(std::strlen(line));
    const int cut = format.CutCount(length);
    if (cut <= (sectionForm ? ElementId : NodeCount))
        ThrowShortRecord(input);
    record.material = format.IntField(line, length, Material);
    record.typeId = format.IntField(line, length, TypeId);
    record.realConstant = format.IntField(line, length, RealConstant);
    record.sectionId = sectionForm ? format.IntField(line, length, SectionId) : 1;
    record.coordSys = format.IntField(line, length, ElementCoordSys);
    record.shape = format.IntField(line, length, Shape);
    record.nodeCount = format.IntField(line, length, NodeCount);
    record.elemId = format.IntField(line, length, sectionForm ? ElementId : SectionId);
    if (record.nodeCount < 1)
        ThrowShortRecord(input);

    const int onFirstLine = record.nodeCount < NodesOnFirstLine ? record.nodeCount : NodesOnFirstLine;
    if (cut - FirstNode < onFirstLine)
        ThrowShortRecord(input);
    record.nodes.Clear();
    for (int i = 0; i < onFirstLine; ++i)
        record.nodes.Append(format.IntField(line, length, FirstNode + i));
    if (record.nodes.Count() >= record.nodeCount)
        return;

    firstLine.Assign(line, static_cast<std::size_t>(length));
    fileName = input.Top().Name();
    const int lineNumber = input.Top().LineNumber();
    while (record.nodes.Count() < record.nodeCount) {
        input.Advance();
        if (input.Empty())
            ThrowShortRecord(firstLine, fileName, lineNumber);
        const std::string_view lead = FirstFieldOf(input.Line());
        if (lead == "-1" || !IsWholeNumber(lead))
            ThrowShortRecord(firstLine, fileName, lineNumber);
        line = input.Line();
        length = static_cast<int>(std::strlen(line));
        const int more = format.CutCount(length);
        for (int i = 0; i < more && record.nodes.Count() < record.nodeCount; ++i)
            record.nodes.Append(format.IntField(line, length, i));
    }
}

// Asks for the buckets of the record's id in the element tables storing it
// looks up, the members of its section's set among them when that set is made.
void AskForRecordLookups(const AnsysDeckTranslator& translator, const ElementRecord& record)
{
    const FemModel& model = *translator.model;
    model.elems.Prefetch(record.elemId);
    model.nativeElemNodes.Prefetch(record.elemId);
    model.nativeElemTypes.Prefetch(record.elemId);
    if (const Pair<int, int>* section = translator.sectionElsets.Find({record.material, record.coordSys})) {
        if (const FemModel::Set* set = model.elemSets.Find(section->second))
            set->members.Prefetch(record.elemId);
    }
}

// Stores a classified element record: a solid of the model, an element kept
// in the deck's own form (with its section), or nothing.
void StoreElement(AnsysDeckTranslator& translator, const ElementRecord& record, List<int>& modelNodes)
{
    FemModel& model = *translator.model;
    // Every record, kept or not, is one the deck's element selections can take.
    translator.elementRecordKeys.Set(record.elemId, AnsysDeckTranslator::ElementRecordKeys{
                                                        record.typeId, record.material, record.realConstant,
                                                        record.sectionId});
    int nodeCount = record.nodeCount;
    int modelType = 0;
    const int kind = translator.ClassifyElement(record.elemId, record.typeId, nodeCount, record.nodes, modelType,
                                                modelNodes);
    switch (kind) {
    case AnsysDeckTranslator::SolidElement:
    case AnsysDeckTranslator::NativeElement: {
        const Pair<int, int> section = translator.SectionElset(record.material, record.coordSys);
        model.elemSets.Get(section.second).AddMember(record.elemId);
        if (kind == AnsysDeckTranslator::SolidElement)
            translator.AddTypedElement(record.elemId, section.first, record.typeId, record.realConstant,
                                       modelType, modelNodes, record.nodes);
        else
            translator.AddNativeElement(record.elemId, section.first, record.nodes, record.typeId,
                                        record.realConstant, record.sectionId, record.shape);
        break;
    }
    case AnsysDeckTranslator::ContactElement:
        translator.AddNativeElement(record.elemId, record.material, record.nodes, record.typeId,
                                    record.realConstant, record.sectionId, record.shape);
        break;
    case AnsysDeckTranslator::SurfaceElement: {
        const Pair<int, int> section = translator.SectionElset(record.material, record.coordSys);
        translator.AddNativeElement(record.elemId, section.first, record.nodes, record.typeId,
                                    record.realConstant, record.sectionId, record.shape);
        break;
    }
    default:
        break;
    }
}

} // namespace

void OnElementType(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    if (input.FieldCount() < 3)
        return;
    translator.elementTypes.Set(LeadingInt(input.Field(1)), LeadingInt(input.Field(2)));
    translator.category = "PRE_NODE";
}

void OnElementTypeBlock(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    AnsysBlockFormat format;
    if (!ReadBlockFormat(input, 2, format))
        return;
    List<String> fields;
    for (;;) {
        input.Advance();
        if (input.Empty() || input.FieldCount() == 0 || input.Field(0) == "-1")
            break;
        if (!IsBlockRecord(input, "ETBLOCK"))
            break;
        format.SplitRecord(input.Line(), fields);
        const int typeId = LeadingInt(fields[0]);
        translator.elementTypes.Set(typeId, LeadingInt(fields[1]));
        if (fields.Count() < 3)
            continue;
        List<FemModel::IFPair> pairs = KeyOptionPairs(fields[2]);
        if (pairs.Count() > 0)
            translator.keyOptions.Set(typeId, std::move(pairs));
    }
    translator.category = "PRE_NODE";
}

void OnType(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    if (input.FieldCount() < 2)
        return;
    translator.passLineThrough = translator.elementTypes.Contains(LeadingInt(input.Field(1)));
    translator.category = "PRE_NODE";
}

void OnElementBlock(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "PRE_SOLU";
    if (input.FieldCount() < 2)
        return;
    const int form = LeadingInt(input.Field(1));
    if (form != 18 && form != 19)
        return;
    const bool sectionForm = form == 19;
    // The header's last field counts the records.
    const long announced = input.FieldCount() > 4 ? LeadingInt(input.Field(4)) : 0;
    AnsysBlockFormat format;
    if (!ReadBlockFormat(input, FirstNode + 1, format))
        return;
    // A large block looks up several nodes per record, so their positions are
    // copied into an array by id first (when the ids are dense), which a
    // look-up reads without hashing; they stay valid through the block.
    const NodePositions positions(model.nodes, LookupsPerRecord * announced);
    translator.blockNodePositions = &positions;
    struct Unset {
        AnsysDeckTranslator& translator;
        ~Unset() { translator.blockNodePositions = nullptr; }
    } unset{translator};

    // Each record is stored once the next one is read: on a large model the
    // look-ups of its id in the element tables miss the cache, and asking
    // for them a record ahead lets those misses overlap the reading. A record is stored
    // before anything the next line causes (a warning, an error), as it
    // would be without the wait.
    ElementRecord records[2];
    ElementRecord* read = &records[0];
    ElementRecord* waiting = nullptr;
    String firstLine;
    String fileName;
    List<int> modelNodes;
    const auto storeWaiting = [&] {
        if (!waiting)
            return;
        const ElementRecord& record = *waiting;
        waiting = nullptr;
        model.nativeElemNodes.Set(record.elemId, record.nodes);
        StoreElement(translator, record, modelNodes);
    };
    try {
        for (;;) {
            input.Advance();
            if (input.Empty())
                break;
            const std::string_view first = FirstFieldOf(input.Line());
            if (first.empty() || first == "EN" || first == "-1")
                break;
            if (!IsWholeNumber(first)) {
                storeWaiting();
                IsBlockRecord(input, "EBLOCK", false);
                break;
            }
            ReadElementRecord(input, format, sectionForm, *read, firstLine, fileName);
            AskForRecordLookups(translator, *read);
            storeWaiting();
            waiting = read;
            read = read == &records[0] ? &records[1] : &records[0];
        }
    } catch (...) {
        storeWaiting();
        throw;
    }
    storeWaiting();
}

void OnElementLine(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.category = "PRE_SOLU";
    // EN,version,ATTR,count,section key,type,real,... then the element id; node lines follow.
    if (input.FieldCount() < 4)
        return;
    ElementRecord record;
    record.nodeCount = LeadingInt(input.Field(3));
    if (record.nodeCount == -1)
        return;
    const String version = input.Field(1).Upper();
    const int idField = version == "R5.3" ? 7 : version == "R5.4" ? 8 : (version == "R5.5" || version == "UNBL") ? 9 : -1;
    if (idField < 0 || record.nodeCount < 1 || record.nodeCount > 20)
        return;
    auto intField = [&input](int index) { return index < input.FieldCount() ? LeadingInt(input.Field(index)) : 0; };
    record.material = intField(4);
    record.typeId = intField(5);
    record.realConstant = intField(6);
    record.elemId = intField(idField);
    if (record.elemId == -1)
        return;
    // Eight node ids a line, from field 3 on, each on an EN line of its own:
    // a record cut short is an error at its first line, never the next
    // command or record read as node ids.
    const String firstLine(input.Line());
    const String fileName = input.Top().Name();
    const int lineNumber = input.Top().LineNumber();
    while (record.nodes.Count() < record.nodeCount) {
        input.Advance();
        const int wanted = std::min(record.nodeCount - record.nodes.Count(), 8);
        if (input.Empty() || input.FieldCount() < 3 + wanted || input.Field(0).Upper() != "EN"
            || input.Field(2).Upper() == "ATTR")
            ThrowShortRecord(firstLine, fileName, lineNumber);
        for (int k = 0; k < wanted; ++k)
            record.nodes.Append(intField(3 + k));
    }
    List<int> modelNodes;
    translator.model->nativeElemNodes.Set(record.elemId, record.nodes);
    StoreElement(translator, record, modelNodes);
}

void OnSe(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.category = "PRE_SOLU";
    translator.passLineThrough = true;
    if (input.FieldCount() <= 6) {
        FemWarning("%s not processed", input.Line());
        return;
    }
    const int typeId = LeadingInt(input.Field(6));
    FemModel::Elem& elem = translator.model->AddNativeElem(0, 0, List<int>());
    FemModel::AttrTable& attrs = elem.attrs.Ensure();
    attrs.SetInt("native_element_eset", typeId);
    const int* number = translator.elementTypes.Find(typeId);
    if (!number)
        return;
    attrs.SetInt("native_element_et", *number);
    if (const List<FemModel::IFPair>* options = translator.keyOptions.Find(typeId))
        attrs.SetIFPairList("native_element_keyop", *options);
    attrs.SetString("native_element_etype", String::Format("ANS_%d_0", *number));
}

} // namespace ZTools
