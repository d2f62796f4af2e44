/*
 * Carries ANSYS table parameters and the pilot and pretension nodes from a deck into the model and
 * back out to a written deck. A table travels as its raw lines, a string list in the model's
 * attributes under "ansys_table_" plus its name. OnTableDim files a table and leaves it open,
 * OnSetParameter adds later *SET lines to it, and CheckTimeTables then inspects what was stored.
 * Node names travel beside this: *SET fills two dictionaries, SeparatePilotNodes moves those nodes
 * to the native nodes, and WritePrep7Block turns them into *SET lines again.
 */
#include "solvers/ansys/AnsysAttributes.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

namespace ZTools {

namespace {

// The fields of a stored table line, split at commas, each without blanks.
List<String> CommaFields(const String& line)
{
    // Callers index the fields by position and compare them directly: in "*DIM, TAB, TABLE, 5"
    // field 1 is the name and field 3 the row count.
    List<String> fields = line.Split(',');
    for (String& field : fields)
        field.RemoveBlanks();
    return fields;
}

// A condition counts only if some load step lists its id, while native pressures count whatever
// step they belong to.
bool TableUsedByLoads(const FemModel& model, const String& name)
{
    for (const FemModel::LoadStep& step : model.loadSteps) {
        for (int id : step.bcIds) {
            const FemModel::BoundCond* condition = model.boundConds.Find(id);
            if (!condition)
                continue;
            switch (condition->type) {
            // Only these types are asked for a table name; 18 is the one AddTempText creates. A
            // new type that uses tables has to be added here, or CheckTimeTables passes over its
            // table unless one of its two flags is set.
            case 3: case 6: case 9: case 12: case 15: case 18: case 27:
                if (condition->tableName == name)
                    return true;
                break;
            default: break;
            }
        }
    }
    for (const auto entry : model.nativePressures) {
        for (const FemModel::NativePress& pressure : entry.value) {
            if (pressure.tableName == name)
                return true;
        }
    }
    return false;
}

// The dictionary maps a node number to the text stored under the attribute. Each node found
// becomes a native node with the same number and leaves the ordinary nodes; numbers the model
// lacks are skipped.
void MoveToExtraNodes(FemModel& model, const Dict<int, String>& names, const char* attribute)
{
    for (const auto entry : names) {
        const FemModel::Node* node = model.nodes.Find(entry.key);
        if (!node)
            continue;
        // The label goes on a copy, because the entry that the pointer refers to is removed from
        // the model at the end of this pass.
        FemModel::Node extra = *node;
        if (!extra.attrs)
            extra.attrs = std::make_unique<FemModel::AttrTable>();
        extra.attrs->SetString(attribute, entry.value);
        model.AddNativeNode(entry.key, extra);
        model.RemoveNode(entry.key);
    }
}

} // namespace

// Goes through the names OnTableDim collected. A table that passes the checks may be dropped from
// the attributes, copied to the PREP7 list, or both; one that fails a check stays stored as it
// was.
void AnsysDeckTranslator::CheckTimeTables()
{
    // OnTableDim raises this flag when it files a table in mode 0 or 3; filing one in mode 1 does
    // not raise it.
    if (!tableInGlobal)
        return;
    for (const String& name : tableNames) {
        const String attribute = String::FormatUnbounded("ansys_table_%s", name.CStr());
        const List<String>* found = StringListAttr(&model->attrs, attribute);
        if (!found || found->Count() == 0)
            continue;
        // A copy is needed: the attribute may be removed further down, and its lines are still
        // read after that for the PREP7 list.
        const List<String> lines = *found;
        const List<String>* stored = &lines;
        const List<String> dim = CommaFields(lines[0]);
        // Eight fields are the command, name, type, three sizes and two axis variables, so a
        // shorter line cannot name both TIME and a second axis. It is passed over without a
        // warning.
        if (dim.Count() < 8 || !dim[0].StartsWithUpper("*DIM"))
            continue;
        if (AnsysTableKey(dim[1]) != name) {
            FemWarning("Table name not consistent: %s", dim[1].CStr());
            continue;
        }
        bool time = false, node = false, elem = false;
        // For "*DIM,TAB,TABLE,3,2,1,TIME,NODE" this sets time and node. Only the start of a field
        // is compared.
        for (int field = 3; field < dim.Count(); ++field) {
            time = time || dim[field].StartsWithUpper("TIME");
            node = node || dim[field].StartsWithUpper("NODE");
            elem = elem || dim[field].StartsWithUpper("ELEM");
        }
        // With neither flag set, a table that no load names gets no further checks and stays
        // stored.
        if (!hasExtraLoadStepFiles && !sfeTablesPassedThrough && !TableUsedByLoads(*model, name))
            continue;
        const int rows = LeadingInt(dim[3]);
        const int columns = LeadingInt(dim[4]);
        const int planes = LeadingInt(dim[5]);
        const List<String> pread = stored->Count() > 1 ? CommaFields((*stored)[1]) : List<String>();
        if (rows < 1 || columns < 1 || planes != 1 || (dim.Count() > 9 && LeadingInt(dim[9]) != 0)
            || pread.Count() < 2 || pread[0].Upper() != "*PREAD") {
            FemWarning("Cannot process table: %s", name.CStr());
            continue;
        }
        if (AnsysTableKey(pread[1]) != name) {
            FemWarning("Inconsistent table: %s", name.CStr());
            continue;
        }
        // Values count in whole groups. With one column the full count is a single group, so a
        // list that ends early counts as nothing read. With 3 rows, 2 columns and 12 wanted, a
        // group is 4 words and valuesRead goes 4, 8, 12.
        const long wanted = pread.Count() > 2 ? LeadingInt(pread[2]) : 0;
        const long groupSize = columns == 1 ? wanted : rows + 1;
        long valuesRead = 0;
        long current = 0;
        for (int line = 2; line < stored->Count() && valuesRead < wanted && groupSize > 0; ++line) {
            for (const String& word : (*stored)[line].SplitWhitespace()) {
                (void)word;
                if (++current == groupSize) {
                    valuesRead += groupSize;
                    current = 0;
                    if (valuesRead >= wanted)
                        break;
                }
            }
        }
        if (valuesRead > 0 && time && (node || elem)) {
            FemWarning(node ? "TIME,NODE table not converted to boundary conditions"
                            : "TIME,ELEM table not converted to boundary conditions");
            model->attrs.Remove(attribute);
        }
        // This also applies to a table removed just above, whose lines then remain in the PREP7
        // list alone.
        if (sfeTablesPassedThrough) {
            if (StringListAttr(&model->attrs, "PREP7")) {
                List<String>& prep7 = model->attrs.GetStringList("PREP7");
                for (const String& line : lines)
                    prep7.Append(line);
            } else {
                model->attrs.SetStringList("PREP7", lines);
            }
        }
    }
}

// Has an effect only after OnSetParameter has filled the two dictionaries, so the *SET lines must
// have been read first.
void AnsysDeckTranslator::SeparatePilotNodes()
{
    if (pilotNames.Count() == 0 && pretensionNames.Count() == 0)
        return;
    MoveToExtraNodes(*model, pilotNames, "pilot_num");
    MoveToExtraNodes(*model, pretensionNames, "pretension_num");
}

// Tries the cases in order: pilot node, pretension node, value of the open table, and otherwise a
// line to pass through unchanged.
void OnSetParameter(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.category = "PREP7";
    CommaSplitLine(input.Top());
    String name = input.FieldCount() > 1 ? input.Field(1) : String();
    name.RemoveBlanks();
    const String upper = name.Upper();
    const int number = input.FieldCount() > 2 ? LeadingInt(input.Field(2)) : 0;
    if (std::strncmp(upper.CStr(), "_NPILOT", 7) == 0) {
        // "*SET,_NPILOT12,345" stores "12" under node 345. The prefix matches in either case, and
        // the rest keeps its own spelling. The line is not flagged for passing through, since
        // WritePrep7Block builds it again from the node's attribute.
        translator.pilotNames.Set(number, name.Substring(7));
        return;
    }
    if (std::strncmp(upper.CStr(), "_NBOLT", 6) == 0) {
        translator.pretensionNames.Set(number, name.Substring(6));
        return;
    }
    // The values of a table just defined belong to its own block.
    const String attribute = String::FormatUnbounded("ansys_table_%s", translator.openTable.CStr());
    // The stored list must exist already, so a value line never starts a table's block without its
    // *DIM line.
    if (!translator.openTable.IsEmpty() && AnsysTableKey(name) == translator.openTable
        && StringListAttr(&translator.model->attrs, attribute)) {
        translator.model->attrs.GetStringList(attribute).Append(String(input.Line()));
        return;
    }
    translator.passLineThrough = true;
}

// Decides whether a table is filed under its own name or passes through with the other text. Modes
// 0 and 3 go by the table's kind, mode 1 by the references loads made to it, and other modes file
// nothing.
void OnTableDim(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.category = "PREP7";
    const String key = input.FieldCount() > 1 ? AnsysTableKey(input.Field(1)) : String();
    CommaSplitLine(input.Top());
    const int mode = translator.mode;
    bool route = false;
    if (mode == 0 || mode == 3) {
        const int* kind = translator.tableKinds.Find(key);
        route = kind && *kind <= 2;
        translator.tableInGlobal = translator.tableInGlobal || route;
    } else if (mode == 1) {
        // A table found in setTables is not filed, even if a load refers to it.
        route = !translator.setTables.Contains(key)
                && (translator.tempTableRefs.Contains(key) || translator.presTableRefs.Contains(key)
                    || translator.forceTableRefs.Contains(key) || translator.dispTableRefs.Contains(key)
                    || translator.inertiaTableRefs.Contains(key));
    }
    if (!route) {
        translator.passLineThrough = true;
        return;
    }
    // The table's lines are filed under its own name; the category in force
    // before comes back, so later text is not filed as the table.
    const String before = translator.category;
    translator.category = "ANSYS_TABLE";
    translator.tableNames.Append(key);
    translator.PassThrough();
    translator.category = before;
    // From here on OnSetParameter adds *SET lines with this key to the table's block, until
    // another table is filed.
    translator.openTable = key;
}

// Writes the stored PREP7 text first, then the tables in use that this text does not define, and
// last the *SET lines of pilot and pretension nodes.
void AnsysDeckWriter::WritePrep7Block()
{
    WritePassThroughBlock("PREP7");
    std::ostream& out = *deck;
    Dict<String, int> used;
    CollectTableNames(used);
    const List<String>* prep7 = StringListAttr(&model->attrs, "PREP7");
    for (const auto entry : used) {
        // A table the PREP7 block defines itself is not defined twice.
        bool defined = false;
        // The keys are compared, not the raw names, because the dictionary of used tables is
        // searched by key as well.
        for (int k = 0; prep7 && k < prep7->Count() && !defined; ++k) {
            const String& line = (*prep7)[k];
            if (!line.StartsWithUpper("*DIM"))
                continue;
            const List<String> fields = CommaFields(line);
            defined = fields.Count() > 1 && AnsysTableKey(fields[1]) == entry.key;
        }
        if (defined)
            continue;
        const String attribute = String::FormatUnbounded("ansys_table_%s", entry.key.CStr());
        if (const List<String>* lines = StringListAttr(&model->attrs, attribute)) {
            for (const String& line : *lines)
                out << line.CStr() << "\n";
        }
    }
    for (const auto entry : model->nativeNodes) {
        const FemModel::AttrTable* attrs = entry.value.attrs.get();
        if (!attrs)
            continue;
        // The node number is the entry's key: pilot_num "12" on node 345 gives "*SET, _NPILOT12,
        // 345", which OnSetParameter reads back to the same pair.
        if (attrs->Has("pilot_num"))
            out << "*SET, _NPILOT" << attrs->GetString("pilot_num").CStr() << ", " << entry.key << "\n";
        else if (attrs->Has("pretension_num"))
            out << "*SET, _NBOLT" << attrs->GetString("pretension_num").CStr() << ", " << entry.key << "\n";
    }
    out << std::flush;
}

// Writes table blocks without the rest of the PREP7 text: first those found inside that list, then
// those stored under their own attribute.
void AnsysDeckWriter::WriteTableDefinitions()
{
    const List<String>* prep7 = StringListAttr(&model->attrs, "PREP7");
    if (!prep7)
        return;
    std::ostream& out = *deck;
    Dict<String, int> used;
    CollectTableNames(used);
    for (int k = 0; k < prep7->Count(); ++k) {
        const String& line = (*prep7)[k];
        if (!line.StartsWithUpper("*DIM"))
            continue;
        const List<String> fields = CommaFields(line);
        if (fields.Count() < 2 || !used.Contains(AnsysTableKey(fields[1])))
            continue;
        for (; k < prep7->Count(); ++k) {
            out << (*prep7)[k].CStr() << "\n";
            if ((*prep7)[k].StartsWithUpper("END PREAD"))
                break;
        }
    }
    for (const auto entry : used) {
        const String attribute = String::FormatUnbounded("ansys_table_%s", entry.key.CStr());
        if (const List<String>* lines = StringListAttr(&model->attrs, attribute)) {
            for (const String& line : *lines)
                out << line.CStr() << "\n";
        }
    }
    out << std::flush;
}

} // namespace ZTools
