/*
 * Reads the SFE and SFEBLOCK surface loads of a deck into NativePress entries, whose values carry
 * the opposite sign of the deck's. OnSfe picks the reader by the first field and then goes by
 * mode. Modes 0, 3 and 5 turn the entries into the model's own pressures through ConvertPressures;
 * the others append them to nativePressures under the current load step, mode 1 first replacing
 * table references by numbers where ResolveTablePressures can. ConvertPressures sends tables to
 * AddFacePressure, uniform values to AddPressure and values that vary over a face to
 * AddNodalPressure. Resolving tables relies on tableKinds and tableData being filled beforehand.
 */
#include "solvers/ansys/AnsysBlockFormat.h"
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/FaceCode.h"
#include "base/NumberText.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <cctype>

#include <cstdio>
#include <cstdlib>

namespace ZTools {

namespace {

// Steps over spaces only and stops at the terminating null, so a blank field yields an empty text
// rather than a null pointer.
const char* SkipBlanks(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

// Tells once per command group that imaginary values are not read.
void CheckImaginary(const List<String>& fields, int first, bool& warned)
{
    for (int i = first; i < fields.Count(); ++i) {
        const char* text = SkipBlanks(fields[i]);
        // A table name counts as non-zero, because atof would read it as 0 and hide it.
        if (warned || (*text != '%' && std::atof(text) == 0.0))
            continue;
        std::fputs("Non-zero imaginary SFE data; not processed yet\n", stderr);
        warned = true;
    }
}

List<String> CurrentFields(AnsysFileStack& input)
{
    List<String> fields;
    for (int i = 0; i < input.FieldCount(); ++i)
        fields.Append(input.Field(i));
    return fields;
}

// A pressure of values (the deck's sign reversed) or of one table.
FemModel::NativePress MakePressure(int elemId, int face, const List<String>& values)
{
    FemModel::NativePress pressure;
    pressure.elemId = elemId;
    pressure.face = face;
    if (values.Count() > 0 && *SkipBlanks(values[0]) == '%') {
        pressure.isTable = true;
        pressure.uniform = true;
        // The single 0.0 is a placeholder for the table's value; isTable must be tested before the
        // values of an entry are used.
        pressure.values = {0.0};
        pressure.tableName = SkipBlanks(values[0]);
        return pressure;
    }
    pressure.uniform = true;
    for (const String& value : values) {
        pressure.values.Append(-std::atof(value));
        // Values are compared as text after their leading blanks, not as numbers: "5" and "5.0"
        // make the entry non-uniform. An entry without values stays uniform, so code that reads
        // values[0] has to check the count as well.
        pressure.uniform = pressure.uniform && String(SkipBlanks(value)) == String(SkipBlanks(values[0]));
    }
    return pressure;
}

// Reads a run of SFE commands with the first one current. Every line of the run is checked afresh
// for its element and label, and the line that ends the run is pushed back for the main reader.
void ReadSfeLines(AnsysDeckTranslator& translator, List<FemModel::NativePress>& pressures)
{
    AnsysFileStack& input = *translator.input;
    bool imaginaryWarned = false;
    for (;;) {
        // The element selection is not followed: ALL or a component would load unknown faces.
        if (!std::isdigit(static_cast<unsigned char>(input.Field(1)[0])))
            translator.Refuse(String::FormatUnbounded("SFE on \"%s\": give the elements by number",
                                                      input.Field(1).CStr()));
        const int elemId = std::atoi(input.Field(1));
        const int face = std::atoi(input.Field(2));
        const String label = input.FieldCount() > 3 ? input.Field(3) : String();
        if (label.Upper() != "PRES") {
            std::fprintf(stderr, "SFE data (%s) not processed yet\n", label.CStr());
            return;
        }
        const int count = input.FieldCount();
        // An R in field 5 says that the values stand on the next line. With 2 in field 4 those are
        // imaginary values: the line must still be consumed, or it would be taken for the next
        // command, but it adds no pressure.
        if (count > 5 && input.Field(5)[0] == 'R' && std::atoi(input.Field(4)) == 2) {
            input.Advance();
            if (input.Empty())
                return;
            CheckImaginary(CurrentFields(input), 0, imaginaryWarned);
        } else if ((count == 6 && input.Field(5)[0] == 'R') || (count == 5 && input.Field(4)[0] == 'R')) {
            input.Advance();
            if (input.Empty())
                return;
            pressures.Append(MakePressure(elemId, face, CurrentFields(input)));
        } else {
            // The command form keeps its argument positions: empty fields count.
            CommaSplitLine(input.Top());
            const List<String> fields = CurrentFields(input);
            List<String> values;
            for (int i = 5; i < fields.Count(); ++i) {
                if (!fields[i].IsEmpty())
                    values.Append(fields[i]);
            }
            if (fields.Count() > 4 && std::atoi(fields[4]) == 2)
                CheckImaginary(fields, 5, imaginaryWarned);
            else if (fields.Count() > 5 && fields[5][0] == '%')
                pressures.Append(MakePressure(elemId, face, {fields[5]}));
            else
                pressures.Append(MakePressure(elemId, face, values));
        }
        input.Advance();
        if (input.Empty())
            return;
        // Needs the four fields up to the label; a shorter SFE line ends the run and goes back to
        // the input.
        if (input.FieldCount() < 4 || input.Field(0).Upper() != "SFE") {
            input.PushBack();
            return;
        }
    }
}

// Reads the records between the format line and the end line. A record holds element, face, value
// kind and then the values: 12, 3, 1, 100, 100 gives an entry for face 3 of element 12 with -100
// twice.
void ReadSfeBlock(AnsysFileStack& input, List<FemModel::NativePress>& pressures)
{
    const String label = input.FieldCount() > 2 ? input.Field(2) : String();
    if (label.Upper() != "PRES") {
        std::fprintf(stderr, "SFE data (%s) not processed yet\n", label.CStr());
        return;
    }
    input.Advance();
    if (input.Empty())
        return;
    const AnsysBlockFormat format = AnsysBlockFormat::Parse(input.Line());
    bool imaginaryWarned = false;
    List<String> fields;
    for (;;) {
        input.Advance();
        if (input.Empty() || input.FieldCount() == 0)
            return;
        if (input.FieldCount() >= 2 && input.Field(0).Upper() == "SFE" && input.Field(1).Upper() == "END")
            return;
        // Records are cut by the block's format, not at blanks, and cut is the number of fields to
        // use. A record of fewer than three has no value kind and is skipped without ending the
        // block.
        const int cut = format.SplitRecord(input.Line(), fields);
        if (cut < 3)
            continue;
        if (std::atoi(fields[2]) == 2) {
            CheckImaginary(CurrentFields(input), 3, imaginaryWarned);
            continue;
        }
        List<String> values;
        for (int i = 3; i < cut; ++i)
            values.Append(fields[i]);
        pressures.Append(MakePressure(std::atoi(fields[0]), std::atoi(fields[1]), values));
    }
}

// True when all entries are uniform and share one value. The list must not be empty for the answer
// to mean anything. Reading pressures[0].values[0] is covered by the count check, which the first
// entry has to pass before any other is compared.
bool SameValues(const List<FemModel::NativePress>& pressures)
{
    for (const FemModel::NativePress& pressure : pressures) {
        if (pressure.isTable || !pressure.uniform || pressure.values.Count() == 0
            || pressure.values[0] != pressures[0].values[0])
            return false;
    }
    return true;
}

// The entries with the last one of each element face only: a later SFE on a face replaces the one before.
List<FemModel::NativePress> LastPerFace(const List<FemModel::NativePress>& pressures)
{
    // Maps each element face to the index of its last entry, and the second loop keeps an entry
    // only at that index. Entries for faces A, B, A leave the second and third, so the survivors
    // stay in deck order.
    Dict<Pair<int, int>, int> last;
    for (int i = 0; i < pressures.Count(); ++i)
        last.Set(Pair<int, int>{pressures[i].elemId, pressures[i].face}, i);
    List<FemModel::NativePress> kept;
    for (int i = 0; i < pressures.Count(); ++i) {
        if (last.Get(Pair<int, int>{pressures[i].elemId, pressures[i].face}) == i)
            kept.Append(pressures[i]);
    }
    return kept;
}

// The values an entry gives the corners of its face (a surface-load
// element's nodes in order), as the per-node pressure takes them.
Dict<int, double> FaceNodeValues(const FemModel& model, const FemModel::NativePress& entry)
{
    List<int> nodes;
    if (const FemModel::Elem* solid = model.elems.Find(entry.elemId)) {
        // A tetrahedron's face 5 is looked up as face 4, as in AddNodalPressure; both must read
        // the same corners or the grouping would compare values at the wrong nodes.
        const bool tetrahedron = solid->type == FemModel::ElemTet4 || solid->type == FemModel::ElemTet10;
        nodes = AnsysFaceCorners(solid->type, tetrahedron && entry.face == 5 ? 4 : entry.face, solid->nodes);
    } else if (const FemModel::Elem* native = model.nativeElems.Find(entry.elemId)) {
        nodes = native->nodes;
    }
    Dict<int, double> values;
    // Stops at the shorter of the two lists, so extra values are ignored and nodes without a value
    // do not appear. An element the model lacks gives an empty result.
    for (int j = 0; j < entry.values.Count() && j < nodes.Count(); ++j)
        values.Set(nodes[j], entry.values[j]);
    return values;
}

} // namespace

// Finds the code of an exterior face from its corner nodes. ConvertPressures builds the map once
// and hands it to each AddPressure and AddFacePressure call, since collecting the faces goes
// through the model.
Dict<String, int> AnsysDeckTranslator::ExteriorFaceMap() const
{
    FemModel::FaceTable faces;
    model->CollectExteriorFaces(faces);
    Dict<String, int> map;
    for (const auto entry : faces) {
        const FemModel::Face& face = entry.value;
        // An element whose faces have no code takes no pressure: its code
        // would name another element's face.
        int code = 0;
        if (!Fem::TryFaceCode(face.elemId, face.localFace, code))
            continue;
        List<int> corners;
        for (int c = 0; c < face.cornerCount; ++c)
            corners.Append(face.corners[c]);
        map.Set(AnsysFaceMapKey(corners), code);
    }
    return map;
}

// The check at the top only warns and removes nothing; entries that name no face stay in the lists
// and are left for the later steps to deal with.
void AnsysDeckTranslator::ConvertPressures(const List<FemModel::NativePress>& pressures)
{
    const Dict<String, int> faceMap = ExteriorFaceMap();
    // A pressure on an element or face the model lacks names nothing to load.
    for (const FemModel::NativePress& pressure : pressures) {
        if (const FemModel::Elem* solid = model->elems.Find(pressure.elemId)) {
            if (AnsysFaceToLocalFace(solid->type, pressure.face) < 0)
                FemWarning("Pressure on face %d of element %d ignored: the element has no such face", pressure.face,
                           pressure.elemId);
        } else if (!model->nativeElems.Contains(pressure.elemId)) {
            FemWarning("Pressure on face %d of element %d ignored: the model has no such element", pressure.face,
                       pressure.elemId);
        }
    }
    // One table pressure per table name, in the order the names come.
    List<String> tableOrder;
    // Used as a set: the stored 0 means nothing, and tableOrder holds the order, which does not
    // depend on how the Dict iterates.
    Dict<String, int> seen;
    List<FemModel::NativePress> plain;
    for (const FemModel::NativePress& pressure : pressures) {
        if (!pressure.isTable) {
            plain.Append(pressure);
        } else if (!seen.Contains(pressure.tableName)) {
            seen.Set(pressure.tableName, 0);
            tableOrder.Append(pressure.tableName);
        }
    }
    for (const String& table : tableOrder) {
        List<FemModel::NativePress> named;
        for (const FemModel::NativePress& pressure : pressures) {
            if (pressure.isTable && pressure.tableName == table)
                named.Append(pressure);
        }
        AddFacePressure(named, faceMap);
    }
    if (plain.Count() == 0)
        return;
    // One value on all faces needs no grouping and becomes a single pressure.
    if (SameValues(plain)) {
        AddPressure(plain, faceMap);
        return;
    }
    // Every face keeps its own values: the faces of one value make one
    // pressure each, and faces of varying values go together only where
    // they give a node they share the same value, so that no mean at a
    // shared node changes what a face carries.
    List<double> groupValues;
    List<List<FemModel::NativePress>> uniformGroups;
    List<List<FemModel::NativePress>> nodalGroups;
    List<Dict<int, double>> nodalValues;
    for (const FemModel::NativePress& pressure : LastPerFace(plain)) {
        if (pressure.uniform && pressure.values.Count() > 0) {
            int group = 0;
            // Linear search by exact equality. Faces with -5, -7 and -5 form two groups, the first
            // holding faces one and three; without a match the index ends at the count and a new
            // group is opened there.
            while (group < groupValues.Count() && groupValues[group] != pressure.values[0])
                ++group;
            if (group == groupValues.Count()) {
                groupValues.Append(pressure.values[0]);
                uniformGroups.Append(List<FemModel::NativePress>());
            }
            uniformGroups[group].Append(pressure);
            continue;
        }
        const Dict<int, double> own = FaceNodeValues(*model, pressure);
        int group = 0;
        // The face joins the first group that contradicts none of its nodes. If one face gives
        // node 8 the value -2 and the next gives it -3, the second opens a new group; together
        // they would have averaged to -2.5. A node the group does not know yet never contradicts.
        for (; group < nodalGroups.Count(); ++group) {
            bool agrees = true;
            for (const auto entry : own) {
                const double* held = nodalValues[group].Find(entry.key);
                agrees = agrees && (!held || *held == entry.value);
            }
            if (agrees)
                break;
        }
        if (group == nodalGroups.Count()) {
            nodalGroups.Append(List<FemModel::NativePress>());
            nodalValues.Append(Dict<int, double>());
        }
        nodalGroups[group].Append(pressure);
        // The group takes over the new face's node values, so the next face is compared with all
        // members and not just with the first.
        for (const auto entry : own)
            nodalValues[group].Set(entry.key, entry.value);
    }
    for (const List<FemModel::NativePress>& group : uniformGroups)
        AddPressure(group, faceMap);
    for (const List<FemModel::NativePress>& group : nodalGroups)
        AddNodalPressure(group);
}

// Turns entries into one node set with a value per node and one boundary condition that points to
// it. Values are gathered per node over all entries and averaged at the end, so the caller must
// group the faces so that shared nodes agree.
void AnsysDeckTranslator::AddNodalPressure(const List<FemModel::NativePress>& entries)
{
    FemModel::Set& set = model->NodeSet(String::Format("press_%d", model->NextNodeSetId()));
    Dict<int, List<double>> collected;
    bool transferWarned = false;
    // Keeps every contribution in a list instead of a running value, because the mean needs their
    // number. The node becomes a member of the set at the same time, which keeps set and values in
    // step.
    auto collect = [&](int node, double value) {
        if (!collected.Contains(node))
            collected.Set(node, List<double>());
        collected.Get(node).Append(value);
        set.AddMember(node);
    };
    for (const FemModel::NativePress& entry : entries) {
        // The nodes that take the entry's values, in order, and for a solid
        // the face's nodes in the element class's order (corners, then mid-sides).
        List<int> faceNodes;
        List<int> classNodes;
        int cornerCount = 0;
        bool solidFace = false;
        if (const FemModel::Elem* solid = model->elems.Find(entry.elemId)) {
            const int local = AnsysFaceToLocalFace(solid->type, entry.face);
            const ElemClass* shape = SolidElemClassOf(static_cast<Fem::ElemType>(solid->type));
            // A face the element does not have adds nothing; ConvertPressures has already warned
            // about face numbers that match none of the element's faces.
            if (local < 0 || !shape || local >= shape->FaceCount())
                continue;
            const int* positions = shape->FaceNodes(local);
            for (int i = 0; i < shape->FaceNodeCount(local); ++i) {
                if (positions[i] < solid->nodes.Count())
                    classNodes.Append(solid->nodes[positions[i]]);
            }
            // The deck's values follow the corners of the ANSYS face; a
            // tetrahedron written as a collapsed brick calls its fourth face 5.
            const bool tetrahedron = solid->type == FemModel::ElemTet4 || solid->type == FemModel::ElemTet10;
            faceNodes = AnsysFaceCorners(solid->type, tetrahedron && entry.face == 5 ? 4 : entry.face, solid->nodes);
            cornerCount = shape->FaceCornerCount(local);
            solidFace = true;
        } else if (const FemModel::Elem* native = model->nativeElems.Find(entry.elemId)) {
            if (!transferWarned)
                FemWarning("Attempt to transfer surface element pressure to solid element face");
            transferWarned = true;
            faceNodes = native->nodes;
        } else {
            continue;
        }
        // Only an entry of nothing but zeros adds nothing: +p, -p, +p, -p is a load.
        bool allZero = true;
        for (double value : entry.values)
            allZero = allZero && value == 0.0;
        // Skipping the entry before anything is collected also keeps its zeros out of the mean at
        // shared nodes: next to a face of -4, a zero face would pull their common corners to -2.
        // An entry without values ends here too.
        if (allZero)
            continue;
        // Holds this face's corner values by node number. The mid-side step looks them up by node,
        // so it does not matter that the ANSYS face order and the element class order may start at
        // different corners.
        Dict<int, double> own;
        for (int j = 0; j < entry.values.Count() && j < faceNodes.Count(); ++j) {
            // A triangle given as a four-node face repeats its third node as the fourth.
            // Collecting it again would give that corner double weight in the mean.
            if (j >= 3 && faceNodes[j] == faceNodes[j - 1])
                continue;
            collect(faceNodes[j], entry.values[j]);
            own.Set(faceNodes[j], entry.values[j]);
        }
        // Mid-side nodes take the mean of the two corners of their side.
        auto mean = [&](int node, int a, int b) {
            const double* first = own.Find(a);
            const double* second = own.Find(b);
            // A side with a corner that got no value leaves its mid-side node out rather than
            // taking half of the other corner's value.
            if (first && second)
                collect(node, (*first + *second) / 2);
        };
        if (solidFace) {
            for (int k = cornerCount; k < classNodes.Count(); ++k) {
                // Mid-side nodes follow the corners in side order, and the modulo closes the last
                // side. With 4 corners, k = 7 gives side 3, between corners 3 and 0.
                const int side = k - cornerCount;
                mean(classNodes[k], classNodes[side], classNodes[(side + 1) % cornerCount]);
            }
        } else if (faceNodes.Count() == 8) {
            const List<int>& n = faceNodes;
            mean(n[4], n[0], n[1]);
            mean(n[5], n[1], n[2]);
            // When the third and fourth corners are the same node this side has no length, and its
            // mid-side node gets no value from it.
            if (n[2] != n[3])
                mean(n[6], n[2], n[3]);
            mean(n[7], n[3], n[0]);
        } else if (faceNodes.Count() == 6) {
            const List<int>& n = faceNodes;
            mean(n[3], n[0], n[1]);
            mean(n[4], n[1], n[2]);
            mean(n[5], n[2], n[3]);
            mean(n[5], n[2], n[0]);
        }
    }
    Dict<int, double> pressures;
    // The plain mean per node. Within a group from ConvertPressures the corner values at a node
    // are equal, so the mean returns the face's own value.
    for (const auto entry : collected) {
        double total = 0.0;
        for (double value : entry.value)
            total += value;
        pressures.Set(entry.key, total / entry.value.Count());
    }
    // Must come before the condition is filled in, because setValueList is the index of the
    // distribution just appended.
    set.distributions.Append(pressures);
    FemModel::BoundCond& condition = model->MakeBcName(10, FemModel::BoundCond::NodeSetTarget, set.id, 0, "");
    condition.fromSetValues = 1;
    condition.setValueList = set.distributions.Count() - 1;
    condition.attrs.Ensure();
    AddToLoadStep(condition);
}

void OnSfe(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    // The end line of an SFEBLOCK whose records were not read as pressures
    // (a label other than PRES leaves them to the driver): nothing to read.
    if (input.FieldCount() >= 2 && input.Field(0).Upper() == "SFE" && input.Field(1).Upper() == "END")
        return;
    translator.category = "BCDATA";
    // The load step has to exist before its index is used, both for the boundary conditions and as
    // the key of nativePressures.
    translator.EnsureLoadStep();
    List<FemModel::NativePress> pressures;
    if (input.Field(0).Upper() == "SFEBLOCK")
        ReadSfeBlock(input, pressures);
    else
        ReadSfeLines(translator, pressures);
    if (pressures.Count() == 0)
        return;
    const int mode = translator.mode;
    // These modes finish here: the entries become boundary conditions and are not stored in
    // nativePressures as well.
    if (mode == 0 || mode == 3 || mode == 5) {
        translator.ConvertPressures(pressures);
        return;
    }
    if (mode == 1) {
        // Table names without repeats, because ResolveTablePressures decides by their number
        // whether a table by element can be resolved.
        List<String> tables;
        for (const FemModel::NativePress& pressure : pressures) {
            if (pressure.isTable && std::find(tables.begin(), tables.end(), pressure.tableName) == tables.end())
                tables.Append(pressure.tableName);
        }
        translator.ResolveTablePressures(pressures, tables);
    }
    // A tetrahedron read from a collapsed brick record has no face 5: its fourth face is meant.
    for (FemModel::NativePress& pressure : pressures) {
        const int* number = model.nativeElemTypes.Find(pressure.elemId);
        const FemModel::Elem* elem = model.elems.Find(pressure.elemId);
        // Both the type number from the deck and the type in the model are checked, so a face 5 is
        // changed only on a tetrahedron that came from such a record.
        const bool brickRecord = number && (*number == 185 || *number == 186 || *number == 95);
        const bool tetrahedron = elem && (elem->type == FemModel::ElemTet4 || elem->type == FemModel::ElemTet10);
        if (brickRecord && tetrahedron && pressure.face == 5)
            pressure.face = 4;
    }
    // The list is created once and then extended, so several SFE groups in one load step add to
    // each other.
    if (!model.nativePressures.Contains(translator.loadStep))
        model.nativePressures.Set(translator.loadStep, List<FemModel::NativePress>());
    for (const FemModel::NativePress& pressure : pressures)
        model.nativePressures.Get(translator.loadStep).Append(pressure);
}

// Replaces table references by numbers where it can and leaves the entries untouched otherwise;
// those still carry the table name. Tables of time alone are resolved together, while a table by
// element is resolved only when it is the sole table.
void AnsysDeckTranslator::ResolveTablePressures(List<FemModel::NativePress>& entries, const List<String>& tables)
{
    if (tables.Count() == 0)
        return;
    auto resolve = [](FemModel::NativePress& entry, double value) {
        entry.isTable = false;
        entry.uniform = true;
        // Negated like the values read from a deck: a table value of 3 is stored as -3 and comes
        // out as 3 again in WriteNativePressures. Four copies match the most values that are
        // written for a face.
        entry.values = {-value, -value, -value, -value};
        entry.tableName = String();
    };
    // The value of a table's row at the current time.
    auto atTime = [this](const List<List<double>>& rows, const List<double>& row) {
        int first = 0;
        int second = 0;
        FindTimeColumns(rows[0], first, second);
        return AnsysTableRowValue(row, first, second);
    };
    for (const String& name : tables) {
        const int* kind = tableKinds.Find(name);
        // Kind 0 depends on time only and is handled after the loop. The first table of any other
        // kind, or one the pre-scan does not know, settles the matter inside the loop.
        if (kind && *kind == 0)
            continue;
        if (tables.Count() != 1)
            return;
        const List<List<double>>* rows = tableData.Find(name);
        // Kind 2 is a table by time and element; for any other kind, or without data, the
        // references stay.
        if (!kind || *kind != 2 || !rows || rows->Count() == 0)
            return;
        Dict<int, double> byElement;
        // Row 0 holds the times, so elements start at row 1, with their number in the first
        // column: the row 12, 5, 9 belongs to element 12 and has values for two times.
        for (int r = 1; r < rows->Count(); ++r) {
            if ((*rows)[r].Count() > 0)
                byElement.Set(static_cast<int>((*rows)[r][0]), atTime(*rows, (*rows)[r]));
        }
        for (FemModel::NativePress& entry : entries) {
            // An element without a row in the table keeps its entry as it is.
            if (const double* value = byElement.Find(entry.elemId))
                resolve(entry, *value);
        }
        return;
    }
    // Only tables of time: every table entry takes its table's value now (0
    // for none); entries with values of their own keep them.
    for (FemModel::NativePress& entry : entries) {
        if (!entry.isTable)
            continue;
        double value = 0.0;
        const List<List<double>>* rows = tableData.Find(entry.tableName);
        // A time-only table has its values in row 1, so at least two rows are needed. A negative
        // current time or missing data leaves the value at 0.
        if (currentTime >= 0.0 && rows && rows->Count() > 1)
            value = atTime(*rows, (*rows)[1]);
        resolve(entry, value);
    }
}

} // namespace ZTools
