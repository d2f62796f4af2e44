#include "solvers/ansys/AnsysBlockFormat.h"
#include "solvers/ansys/AnsysBlockReading.h"
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <cstdlib>
#include <string_view>

namespace ZTools {

namespace {

// Tables larger than this are not read: a *DIM of absurd sizes must not make
// the reader reserve or gather values without end.
constexpr long MaxTableValues = 1000000;

// The pre-scan's handlers read through `input`; it points at the pre-scan's
// own stack while the pre-scan runs, and back at the main stack afterwards,
// also when a handler throws.
class PrescanInputSwap {
public:
    explicit PrescanInputSwap(AnsysDeckTranslator& translator) : translator(translator), saved(translator.input)
    {
        translator.input = &translator.prescanInput;
    }
    ~PrescanInputSwap() { translator.input = saved; }
    PrescanInputSwap(const PrescanInputSwap&) = delete;
    PrescanInputSwap& operator=(const PrescanInputSwap&) = delete;

private:
    AnsysDeckTranslator& translator;
    AnsysFileStack* saved;
};

bool CanStartKeyword(char c)
{
    return !((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.');
}

void Resplit(AnsysFileStack& input)
{
    CommaSplitLine(input.Top());
}

String UpperField(AnsysFileStack& input, int index)
{
    return input.FieldCount() > index ? input.Field(index).Upper() : String();
}

// A field names a table when it starts with "%" and the pre-scan knows the
// table from its *DIM (name with its percent signs, as written).
bool IsTableReference(const AnsysDeckTranslator& translator, const String& field)
{
    return field.CStr()[0] == '%' && translator.tableKinds.Contains(field);
}

void EnterReference(const AnsysDeckTranslator& translator, Dict<String, int>& refs, const String& field)
{
    if (IsTableReference(translator, field) && !refs.Contains(field))
        refs.Set(field, 0);
}

// A run of command lines of one keyword (field 0, upper-cased, exactly the
// keyword, at least minFields fields); the first line of the run is current.
// `visit` sees each re-split line; the line that ends the run is pushed back.
template <class Visit>
void ReadCommandRun(AnsysFileStack& input, const char* keyword, int minFields, Visit&& visit)
{
    Resplit(input);
    visit();
    for (;;) {
        input.Advance();
        if (input.Empty())
            return;
        if (input.FieldCount() >= minFields && input.Field(0).Upper() == keyword) {
            Resplit(input);
            visit();
            continue;
        }
        input.PushBack();
        return;
    }
}

// A BFBLOCK or SFEBLOCK of the label: the format line, then records up to the
// block's END line; the format field `field` of each record may name a table.
void ReadLoadBlock(AnsysDeckTranslator& translator, const char* label, const char* endKeyword, int minFields,
                   int field, Dict<String, int>& refs)
{
    AnsysFileStack& input = *translator.input;
    Resplit(input);
    if (UpperField(input, 2) != label)
        return;
    input.Advance();
    if (input.Empty() || input.Line()[0] != '(')
        return;
    const AnsysBlockFormat format = AnsysBlockFormat::Parse(input.Line());
    List<String> fields;
    for (;;) {
        input.Advance();
        if (input.Empty())
            return;
        if (UpperField(input, 0) == endKeyword && UpperField(input, 1) == "END")
            return;
        if (format.SplitRecord(input.Line(), fields) < minFields)
            return;
        EnterReference(translator, refs, fields[field]);
    }
}

// A DBLOCK or FBLOCK (records up to -1), or a run of D or F command lines.
void ReadNodalLoads(AnsysDeckTranslator& translator, const char* blockKeyword, const char* keyword,
                    Dict<String, int>& refs, bool skipSetTables)
{
    AnsysFileStack& input = *translator.input;
    if (UpperField(input, 0) == blockKeyword) {
        input.Advance();
        if (input.Empty())
            return;
        const AnsysBlockFormat format = AnsysBlockFormat::Parse(input.Line());
        input.Advance();
        List<String> fields;
        while (!input.Empty() && input.FieldCount() > 0 && LeadingInt(input.Field(0)) != -1) {
            if (format.SplitRecord(input.Line(), fields) < 4)
                return;
            if (input.FieldCount() > 2)
                EnterReference(translator, refs, input.Field(2));
            input.Advance();
        }
        return;
    }
    if (input.FieldCount() <= 3)
        return;
    ReadCommandRun(input, keyword, 4, [&] {
        if (input.FieldCount() <= 3)
            return;
        const String& field = input.Field(3);
        if (skipSetTables && translator.setTables.Contains(field))
            return;
        EnterReference(translator, refs, field);
    });
}

} // namespace

String AnsysTableKey(const String& name)
{
    String bare = name;
    const int paren = bare.Find('(');
    if (paren >= 0)
        bare = bare.Substring(0, paren);
    bare.RemoveBlanks();
    return String("%") + bare + "%";
}

void AnsysDeckTranslator::Prescan(const String& deckFileName)
{
    prescanAnalysisType = 0;
    PrescanInputSwap swap(*this);
    prescanInput.PushFile(deckFileName);
    while (!prescanInput.Empty()) {
        // No keyword begins with a digit, a sign or a point, and the lines
        // of the data blocks that do are most of a deck: those are passed
        // over on their first character, without a split or a lookup, and
        // those after them in the read buffer without a copy.
        const std::string_view first = FirstFieldOf(prescanInput.Line());
        if (!first.empty() && !CanStartKeyword(first[0])) {
            prescanInput.AdvanceOverRecords();
            continue;
        }
        if (prescanInput.FieldCount() > 0) {
            if (const KeywordHandler* handler = prescanHandlers.Find(prescanInput.Field(0).Upper()))
                (*handler)(*this);
        }
        prescanInput.Advance();
    }
}

void AnsysDeckTranslator::ReadTableValues(int rows)
{
    AnsysFileStack& in = *input;
    in.Advance();
    if (in.Empty())
        return;
    Resplit(in);
    const String keyword = UpperField(in, 0);
    if (in.FieldCount() <= 2 || (keyword != "*SET" && keyword != "*PREAD")) {
        // Not the table's values: the line (a further *DIM, a load) is the pre-scan's again.
        in.PushBack();
        return;
    }
    const String key = AnsysTableKey(in.Field(1));
    if (keyword == "*SET") {
        if (!setTables.Contains(key))
            setTables.Set(key, 0);
        tableKinds.Remove(key);
        return;
    }
    if (keyword != "*PREAD" || !tableKinds.Contains(key))
        return;
    const long wanted = LeadingInt(in.Field(2));
    const int groupSize = rows + 1;
    List<List<double>> groups;
    List<double> group;
    long stored = 0;
    while (stored < wanted) {
        in.Advance();
        if (in.Empty())
            break;
        if (UpperField(in, 0) == "END" && UpperField(in, 1) == "PREAD")
            break;
        for (const String& word : String(in.Line()).SplitWhitespace()) {
            group.Append(std::atof(word.CStr()));
            if (group.Count() == groupSize) {
                groups.Append(group);
                group.Clear();
                stored += groupSize;
                if (stored >= wanted)
                    break;
            }
        }
    }
    tableData.Set(key, groups);
}

void PrescanCdwrite(AnsysDeckTranslator&)
{
    FemWarning("Error reading cdb file with :CDWRITE");
}

void PrescanAntype(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    Resplit(input);
    if (input.FieldCount() < 2 || input.Field(1).IsEmpty())
        return;
    switch (LeadingInt(input.Field(1))) {
    case 0: translator.prescanAnalysisType = 0; break;
    case 2: translator.prescanAnalysisType = 1; break;
    case 3: translator.prescanAnalysisType = 2; break;
    case 4: translator.prescanAnalysisType = 4; break;
    default: translator.prescanAnalysisType = 5; break;
    }
}

void PrescanDeltim(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    Resplit(input);
    List<double> values{0.0, 1.0, 1.0};
    for (int field = 1; field < 4 && field < input.FieldCount(); ++field)
        values[field - 1] = LeadingDouble(input.Field(field));
    translator.deltimValues.Append(values);
}

void PrescanTime(AnsysDeckTranslator& translator)
{
    Resplit(*translator.input);
    if (translator.deltimValues.Count() == 0 || translator.tableKinds.Count() == 0 || translator.deltimTableWarned)
        return;
    translator.deltimTableWarned = true;
    FemWarning("DELTIM settings not supported with tables");
}

void PrescanTableDim(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    Resplit(input);
    const bool isTable = UpperField(input, 2) == "TABLE";
    const String key = isTable ? AnsysTableKey(input.Field(1)) : String();
    if (isTable && UpperField(input, 6) == "TIME") {
        long sizes[3] = {1, 1, 1};
        for (int k = 0; k < 3; ++k)
            sizes[k] = input.FieldCount() > 3 + k ? LeadingInt(input.Field(3 + k)) : 0;
        if (sizes[0] < 1 || sizes[1] < 1 || sizes[2] < 1
            || (sizes[0] + 1) * (sizes[1] + 1) > MaxTableValues / sizes[2]) {
            FemWarning("Table %s has sizes %ld, %ld, %ld; not read as a table", key.CStr(), sizes[0], sizes[1],
                       sizes[2]);
            return;
        }
        const String second = UpperField(input, 7);
        int kind = 3;
        if (input.FieldCount() >= 8) {
            if (second == "NODE")
                kind = 1;
            else if (second == "ELEM")
                kind = 2;
            else if (second.IsEmpty())
                kind = 0;
        }
        translator.tableKinds.Set(key, kind);
        translator.ReadTableValues(static_cast<int>(sizes[0]));
        if (translator.prescanAnalysisType == 4) {
            FemWarning("Transient analyis using node/time table not supported");
            FemWarning("Only final time table value will be applied");
        }
        return;
    }
    input.Advance();
    if (input.Empty())
        return;
    Resplit(input);
    if (UpperField(input, 0) == "*SET" && !translator.setTables.Contains(key))
        translator.setTables.Set(key, 0);
    else
        input.PushBack();   // any other line is looked up as usual
}

void PrescanBodyForce(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    Resplit(input);
    if (UpperField(input, 2) != "TEMP")
        return;
    ReadCommandRun(input, "BF", 4, [&] {
        if (input.FieldCount() > 3)
            EnterReference(translator, translator.tempTableRefs, input.Field(3));
    });
}

void PrescanSurfaceLoad(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    Resplit(input);
    if (UpperField(input, 3) != "PRES")
        return;
    ReadCommandRun(input, "SFE", 6, [&] {
        if (input.FieldCount() > 5)
            EnterReference(translator, translator.presTableRefs, input.Field(5));
    });
}

void PrescanBodyForceBlock(AnsysDeckTranslator& translator)
{
    ReadLoadBlock(translator, "TEMP", "BF", 2, 1, translator.tempTableRefs);
}

void PrescanSurfaceLoadBlock(AnsysDeckTranslator& translator)
{
    ReadLoadBlock(translator, "PRES", "SFE", 4, 3, translator.presTableRefs);
}

void PrescanDisplacements(AnsysDeckTranslator& translator)
{
    ReadNodalLoads(translator, "DBLOCK", "D", translator.dispTableRefs, false);
}

void PrescanForces(AnsysDeckTranslator& translator)
{
    ReadNodalLoads(translator, "FBLOCK", "F", translator.forceTableRefs, true);
}

void PrescanInertia(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    for (int field = 1; field < input.FieldCount(); ++field)
        EnterReference(translator, translator.inertiaTableRefs, input.Field(field));
}

} // namespace ZTools
