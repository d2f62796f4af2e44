/*
 * Writes the model's force, body, surface and current conditions as Abaqus keyword and data lines.
 * It undoes what the reader did to the numbers: reversed signs are turned back and angular speeds
 * squared. Concentrated, body and face loads go through WriteLoadHeader, which leaves out a
 * keyword line equal to the last one of its kind, while surface loads write their own keyword line
 * per condition. Zero forces depend on the earlier steps, which ForcesBefore sums up for the step
 * being written. A pressure is written on its surface where one value still describes it, and face
 * by face otherwise.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusFaceLabels.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/ElemFaces.h"
#include "femodel/RecordedFaces.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// The degree-of-freedom text of a single component bit; null for another mask.
const char* CloadDofText(std::uint32_t components)
{
    // The mask must be exactly one bit: X and Y together give null, and the callers then pass the
    // condition over. The text carries both commas, so it fits between target and value, as in "5"
    // + ", 1, " + the number.
    switch (components) {
    case FemModel::BoundCond::X:
        return ", 1, ";
    case FemModel::BoundCond::Y:
        return ", 2, ";
    case FemModel::BoundCond::Z:
        return ", 3, ";
    case FemModel::BoundCond::RX:
        return ", 4, ";
    case FemModel::BoundCond::RY:
        return ", 5, ";
    case FemModel::BoundCond::RZ:
        return ", 6, ";
    default:
        return nullptr;
    }
}

// Appends ", key=value" to a keyword line when the value is given.
void AppendOption(String& line, const char* key, const String& value)
{
    // An option without a value is left out altogether, so no "key=" with nothing behind it
    // reaches the deck.
    if (!value.IsEmpty())
        line += String(", ") + key + "=" + value;
}

// Says by name that the condition is not written, and why.
void NotWritten(const FemModel::BoundCond& condition, const char* why)
{
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Condition %s not written: %s"),
                               condition.name.CStr(), why);
}

void WarnNotWritten(int type)
{
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Not writing boundary condition data type %d"), type);
}


// Whether each face of the surface's sets, and no other, holds the
// condition's value alone in its face values: a mapped pressure the
// remeshing left as it was, which the surface's line still says.
bool SurfaceAsItWas(const FemModel& model, const FemModel::BoundCond& condition)
{
    // Works by comparing sets: the faces are gathered without duplicates, the counts must agree,
    // and each face with a value must belong to the surface. Equal counts and containment together
    // mean that both hold the same faces.
    const FemModel::Surface* surface = model.surfaces.Find(condition.targetId);
    if (!surface || surface->type != FemModel::Surface::FaceBased)
        return false;
    Dict<int, int> faces;
    for (int setId : surface->setIds)
        if (const FemModel::Set* set = model.surfSets.Find(setId))
            set->GetData(faces, false);
    // If the surface has four faces and only three carry a value, one line for the surface would
    // load a face too many.
    if (faces.Count() != condition.memberValues.Count())
        return false;
    // The values are compared exactly on purpose: one passed on unchanged is equal to the last
    // bit, while a border face that carries only a part differs and forces the face-by-face form.
    for (const auto entry : condition.memberValues)
        if (!faces.Contains(entry.key) || entry.value.Count() != 1 || entry.value[0] != condition.value)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Concentrated loads

void AbaqusDeckWriter::WriteCloadHeader(const String& op, const String& amplitude, bool follower, bool real,
                                        bool imaginary, const String& loadCase)
{
    // FOLLOWER is written as a bare word here, with no value, matching the flag that ReadCload
    // keeps.
    WriteLoadHeader("*Cload", op, amplitude, follower ? ", follower" : "", real, imaginary, loadCase, lastCloadLine);
}

// Writes one line for a set with a single value, or a line per node for a table of values. The
// keyword line is put off until at least one data line is certain, so a condition that turns out
// to be all zeros leaves nothing behind.
void AbaqusDeckWriter::WriteCload(const FemModel::BoundCond& condition, bool opNew)
{
    if (condition.targetId < 0)
        return;
    const char* dof = CloadDofText(condition.components);
    const FemModel::Set* set = TargetNodeSet(condition);
    if (!dof || !set)
        return;
    // A function, not a call, because several checks below may still end without output.
    const auto header = [&] {
        WriteCloadHeader(opNew ? String("NEW") : String(), ConditionText(condition, "AMPLITUDE"),
                         ConditionHas(condition, "FOLLOWER"), ConditionHas(condition, "REAL"),
                         ConditionHas(condition, "IMAGINARY"), ConditionText(condition, "LOAD CASE"));
    };
    // A 0 is left out only where no earlier step loads the node: there it
    // ends the earlier load, which the solver would otherwise keep.
    const auto loadedBefore = [&](int node) {
        // Only the same direction counts: a node loaded along X in an earlier step does not keep a
        // zero along Y.
        const std::uint32_t* bits = ForcesBefore().Find(node);
        return bits && (*bits & condition.components);
    };
    if (!condition.fromSetValues) {
        // One member with an earlier load is enough to write the zero, and the line then names the
        // whole set.
        if (condition.value == 0.0) {
            List<int> members;
            set->GetData(members, true);
            if (std::none_of(members.begin(), members.end(), loadedBefore))
                return;
        }
        header();
        Line(set->name + dof + Real(condition.value));
        return;
    }
    // The index is checked before use; a condition that points to no table writes nothing.
    if (condition.setValueList < 0 || condition.setValueList >= set->distributions.Count())
        return;
    const Dict<int, double>& table = set->distributions[condition.setValueList];
    List<int> nodes;
    // Sizes below 1e-16 count as zero and are kept only where an earlier step loaded the node.
    // Going through sorted keys gives the lines in ascending node order.
    for (const int node : SortedKeys(table)) {
        if (std::fabs(table.Get(node)) >= 1e-16 || loadedBefore(node))
            nodes.Append(node);
    }
    if (nodes.Count() == 0)
        return;
    header();
    for (int i = 0; i < nodes.Count(); ++i)
        Line(String(nodes[i]) + dof + Real(table.Get(nodes[i])));
}

// Gives the directions in which each node was loaded in the steps before the current one, as
// component bits. The result is kept for the step, so the many conditions of a step cost one pass
// over the earlier ones. The reference shows new contents once a call is made in another step.
const Dict<int, std::uint32_t>& AbaqusDeckWriter::ForcesBefore()
{
    if (forcesBeforeStep == stepNumber)
        return forcesBefore;
    // Built anew from the first step, not extended, so the result does not depend on the order in
    // which steps are asked for.
    forcesBefore.Clear();
    forcesBeforeStep = stepNumber;
    // In step 3 this covers steps 1 and 2, in step 1 nothing. The list's count is a second bound,
    // as stepNumber may lie beyond it.
    for (int step = 1; step < stepNumber && step < model.loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
            const FemModel::BoundCond* condition = model.boundConds.Find(loadStep.bcIds[i]);
            // Only these four types count as earlier forces; other conditions of the step do not
            // make a zero force necessary.
            if (!condition || !(condition->type == 4 || condition->type == 5 || condition->type == 7 ||
                                condition->type == 8))
                continue;
            const FemModel::Set* set = TargetNodeSet(*condition);
            // Mirrors the test in WriteCload: a force that was never written cannot need a zero to
            // end it.
            if (!set || !CloadDofText(condition->components))
                continue;
            const auto loaded = [&](int node) {
                // Bits are added up over the steps: X in step 1 and Y in step 2 leave the node
                // with both.
                std::uint32_t* bits = forcesBefore.Find(node);
                if (bits)
                    *bits |= condition->components;
                else
                    forcesBefore.Set(node, condition->components);
            };
            if (!condition->fromSetValues) {
                // A zero adds no bit but takes none away either: a node loaded in step 1 and set
                // to 0 in step 2 still counts as loaded in step 3, where a zero is written again.
                if (condition->value == 0.0)
                    continue;
                List<int> members;
                set->GetData(members, true);
                for (const int node : members)
                    loaded(node);
                continue;
            }
            if (condition->setValueList < 0 || condition->setValueList >= set->distributions.Count())
                continue;
            for (auto entry : set->distributions[condition->setValueList]) {
                // The same limit as in WriteCload, so both agree on what counts as zero.
                if (std::fabs(entry.value) >= 1e-16)
                    loaded(entry.key);
            }
        }
    }
    return forcesBefore;
}

// ---------------------------------------------------------------------------
// Body loads

void AbaqusDeckWriter::WriteDloadHeader(const String& op, const String& amplitude, const String& follower, bool real,
                                        bool imaginary, const String& loadCase)
{
    // Here the follower text has a value, such as ", follower=NO", unlike the bare word of *Cload.
    WriteLoadHeader("*Dload", op, amplitude, follower.IsEmpty() ? String() : String(", follower=") + follower, real,
                    imaginary, loadCase, lastDloadLine);
}

// Builds the keyword line and writes it only if it differs, case aside, from the last one in
// lastLine. Each keyword passes its own lastLine, so *Cload and *Dload do not suppress each
// other's lines. The follower text comes ready-made because the two keywords write it differently.
void AbaqusDeckWriter::WriteLoadHeader(const char* keyword, const String& op, const String& amplitude,
                                       const String& followerText, bool real, bool imaginary, const String& loadCase,
                                       String& lastLine)
{
    String line = keyword;
    AppendOption(line, "op", op);
    AppendOption(line, "amplitude", amplitude);
    line += followerText;
    if (real)
        line += ", real";
    if (imaginary)
        line += ", imaginary";
    AppendOption(line, "load case", loadCase);
    if (line.Upper() == lastLine.Upper())
        return;
    // Remembered only when the line is really written, so that the comparison is made with what
    // stands in the deck.
    lastLine = line;
    Line(line);
}

void AbaqusDeckWriter::WriteBodyLoad(const FemModel::BoundCond& condition)
{
    WriteDloadHeader(ConditionText(condition, "OP"), ConditionText(condition, "AMPLITUDE"),
                     ConditionText(condition, "FOLLOWER"), ConditionHas(condition, "REAL"),
                     ConditionHas(condition, "IMAGINARY"), ConditionText(condition, "LOAD CASE"));
    const FemModel::Set* set = model.elemSets.Find(condition.targetId);
    if (!set)
        return;
    // The set the reader made for a load on one element ("fes_" and its
    // number) is not written: the line names the element again.
    String target = set->name;
    // Both tests are needed: a set named "fes_12" with one member gives that element's number,
    // while one that holds more elements has to keep its name or the others would lose the load.
    if (target.Lower().Substring(0, 4) == "fes_" && set->Size() == 1) {
        List<int> members;
        set->GetData(members, true);
        target = String(members[0]);
    }
    // The six axis values of a rotation load, each after ", ".
    const auto axisText = [&condition](const char* key) {
        // Returns an empty text when the list is missing or does not have six numbers, so an
        // incomplete axis is left out as a whole.
        String text;
        if (!ConditionHas(condition, key))
            return text;
        const List<double>& values = condition.attrs->GetFloatList(key);
        if (values.Count() != 6)
            return text;
        for (int i = 0; i < 6; ++i)
            text += String(", ") + Real(values[i]);
        return text;
    };
    switch (condition.type) {
    case 24:
        // The condition holds the angular speed, the line wants its square: 10 is written as 100.
        // A CENT load comes out as CENTRIF too, since its density was already divided out: 800
        // with density 8 was stored as 10 and becomes 100.
        Line(target + ", CENTRIF, " + Real(condition.value * condition.value) + axisText("CENT"));
        break;
    case 25:
        Line(target + ", CORIOLIS, " + Real(condition.value) + axisText("CORIO"));
        break;
    case 26:
        // Type 26 covers both labels; only a load read as ROTA has this axis list.
        if (ConditionHas(condition, "ROTA")) {
            Line(target + ", ROTA, " + Real(condition.value) + axisText("ROTA"));
        } else {
            // Gravity on the whole model has a blank first field in place of a set name, the form
            // the reader takes an empty field for.
            const String name = set->name == WholeModelGravitySet ? String(" ") : target;
            Line(name + ", GRAV, " + Real(condition.value) + ", " + Real(condition.direction.x) + ", " +
                 Real(condition.direction.y) + ", " + Real(condition.direction.z));
        }
        break;
    default:
        WarnNotWritten(condition.type);
        break;
    }
}

// ---------------------------------------------------------------------------
// Surface loads

void AbaqusDeckWriter::WriteSurfaceLoad(const FemModel::BoundCond& condition, bool opNew)
{
    // A pressure of a single value on faces (type 11, as other formats read
    // one) is written as a pressure; a traction of node values has no line.
    if (condition.type == 14) {
        NotWritten(condition, "a traction of node values has no ABAQUS line");
        return;
    }
    // Here OP is decided by the caller, not by the condition's own "OP" text as in WriteBodyLoad.
    const String op = opNew ? String("NEW") : String();
    const String amplitude = ConditionText(condition, "AMPLITUDE");
    const String follower = ConditionText(condition, "FOLLOWER");
    const String resultant = ConditionText(condition, "CONSTANT RESULTANT");
    const String loadCase = ConditionText(condition, "LOAD CASE");
    const bool native = ConditionHas(condition, "NATIVE_ELEM");
    const bool real = ConditionHas(condition, "REAL");
    const bool imaginary = ConditionHas(condition, "IMAGINARY");
    const bool traction = condition.type == 13;
    // TRSHR and TRVEC share type 13; the attribute the reader set for TRSHR tells them apart.
    const String label = !traction ? String("P") : ConditionHas(condition, "SHEAR_TRACTION") ? String("TRSHR")
                                                                                              : String("TRVEC");
    // Turns back the sign the reader reversed: -5 in the model is 5 in the deck. The vector is
    // written as it is stored and stays empty for a pressure.
    const double magnitude = -condition.value;
    const String vector = traction ? String(", ") + Real(condition.direction.x) + ", " + Real(condition.direction.y) +
                                         ", " + Real(condition.direction.z)
                                   : String();

    // A pressure mapped onto a remeshed model holds each face's own value
    // (the faces on its border carry a part of it): it is written face by
    // face, those of a surface too.
    const bool faced = condition.targetKind == FemModel::BoundCond::SurfSetTarget ||
                       (condition.targetKind == FemModel::BoundCond::SurfaceTarget &&
                        !SurfaceAsItWas(model, condition));
    // Not null means that each face is written with its own values. Tractions never take this way,
    // and a surface whose faces still hold the common value is left to the single line below.
    const Dict<int, List<double>>* faceValues =
        !traction && condition.memberValues.Count() > 0 && faced ? &condition.memberValues : nullptr;
    // The short form: one keyword line and one data line for the whole surface. It does not pass
    // through WriteLoadHeader, so the keyword is repeated for each condition.
    if (condition.targetKind == FemModel::BoundCond::SurfaceTarget && !faceValues) {
        const FemModel::Surface* surface = model.surfaces.Find(condition.targetId);
        if (!surface)
            return;
        String line = "*Dsload ";
        AppendOption(line, "op", op);
        // In full: a solver that does not take the abbreviation drops it and
        // applies the whole load at once.
        AppendOption(line, "amplitude", amplitude);
        AppendOption(line, "follower", follower);
        AppendOption(line, "constant resultant", resultant);
        if (real)
            line += ", real";
        if (imaginary)
            line += ", imaginary";
        AppendOption(line, "load case", loadCase);
        Line(line);
        Line(surface->name + ", " + label + ", " + Real(magnitude) + vector);
        return;
    }

    // Face codes with the element type of each, in ascending order.
    Dict<int, int> codes;
    // Set only when node values have to be averaged onto faces; the loop below then reads them
    // through nodeValues.
    bool converted = false;
    const Dict<int, double>* nodeValues = nullptr;
    // Faces of values of their own (a single value on a node set's faces, as
    // other formats read one).
    Dict<int, double> own;
    const Dict<int, double>* ownValues = nullptr;
    if (faceValues) {
        // The 0 is a filler: only the keys, the face codes, are used from here on.
        for (const auto entry : *faceValues)
            codes.Set(entry.key, 0);
    } else if (condition.targetKind == FemModel::BoundCond::SurfSetTarget) {
        const FemModel::Set* faces = model.surfSets.Find(condition.targetId);
        if (!faces)
            return;
        faces->GetData(codes, true);
    } else if (condition.targetKind == FemModel::BoundCond::NodeSetTarget) {
        const FemModel::Set* nodes = TargetNodeSet(condition);
        if (!nodes)
            return;
        if (traction) {
            NotWritten(condition, "a traction on a node set has no ABAQUS line");
            return;
        }
        // The order of these branches matters: first a single value that can be placed on faces,
        // then the check that a table exists, then pressures recorded by face, and only last the
        // averaging of node values, which loses detail.
        if (!condition.fromSetValues && ConstantFacePressures(model, condition, own)) {
            ownValues = &own;
            for (const auto entry : own)
                codes.Set(entry.key, 0);
        } else if (!condition.fromSetValues || condition.setValueList < 0 ||
                   condition.setValueList >= nodes->distributions.Count()) {
            // Also reached by a single value that could not be placed on faces, as it has no table
            // to fall back on.
            NotWritten(condition, "its node table is missing");
            return;
        } else if (condition.memberValues.Count() > 0 && RecordedFaces(model).Hold(condition, *nodes)) {
            // The faces the deck's cards named keep their own pressures: the
            // table holds their means where they meet.
            faceValues = &condition.memberValues;
            for (const auto entry : *faceValues)
                codes.Set(entry.key, 0);
        } else {
            // The exterior faces whose nodes all lie in the set, found here:
            // writing a deck leaves the model as it was. Inside faces would
            // carry pairs of loads that cancel but that no user wrote.
            for (const int code : model.PressureFacesOnNodes(condition, *nodes, false))
                codes.Set(code, 0);
            nodeValues = &nodes->distributions[condition.setValueList];
            converted = true;
        }
    } else if (!traction && ConstantFacePressures(model, condition, own)) {
        // own must outlive the loop below, which reads it through this pointer; that is why it is
        // declared at the top.
        ownValues = &own;
        for (const auto entry : own)
            codes.Set(entry.key, 0);
    } else {
        NotWritten(condition, "ABAQUS takes no such target for it");
        return;
    }
    // A code is ten times the element number plus the face, so ascending codes list the faces by
    // element and then by face.
    const List<int> sorted = SortedKeys(codes);
    if (sorted.Count() == 0)
        return;
    // A line that begins with two asterisks is a comment in an Abaqus deck; it marks pressures
    // that were derived from node values.
    if (converted)
        Line("** node press converted");
    // The keyword line comes with the first face written (it is written once):
    // faces on elements the model lacks leave no keyword without data.
    const auto header = [&] { WriteDloadHeader(op, amplitude, follower, real, imaginary, loadCase); };
    for (int i = 0; i < sorted.Count(); ++i) {
        // Code 1234 is face 4 of element 123.
        const int elemId = sorted[i] / 10;
        const int face = sorted[i] % 10;
        // Here the element is not looked up and its face number not translated. This holds only
        // for the condition's common value; faces with values of their own take the normal way.
        if (native && !converted && !faceValues && !ownValues) {
            // A native element's face keeps the deck's number (none for P alone).
            const String number = face > 0 ? String(face) : String();
            header();
            Line(String(elemId) + ", " + label + number + ", " + Real(magnitude) + vector);
            continue;
        }
        const FemModel::Elem* elem = model.elems.Find(elemId);
        if (!elem)
            continue;
        // Translates the model's face number into the Abaqus one for this element type; a result
        // below 1 means there is no such face, and it is left out.
        const int number = LocalFaceToAbaqus(elem->type, face);
        if (number < 1)
            continue;
        double value = magnitude;
        if (ownValues) {
            // These values have the same sign as the condition's, so each is turned back like the
            // common magnitude.
            value = -ownValues->Get(sorted[i]);
        } else if (faceValues) {
            if (elem->type > 7)
                continue;   // a face of a solid only
            // A face with several pressures carries their sum: -2 and -3 in the model are written
            // as 5.
            double sum = 0.0;
            for (double pressure : faceValues->Get(sorted[i]))
                sum += pressure;
            value = -sum;
        } else if (converted) {
            if (elem->type > 7)
                continue;   // a face of a solid only
            // Filled by LocalFaceNodes with the places of the face's nodes in the element's node
            // list.
            const int* positions = nullptr;
            const int count = Fem::LocalFaceNodes(static_cast<Fem::ElemType>(elem->type), face, positions);
            // Faces of 3 or 6 nodes are triangles and have three corners, the others are taken as
            // having four. Mid-side nodes, which follow the corners, do not enter the mean.
            const int corners = count == 3 || count == 6 ? 3 : 4;
            double sum = 0.0;
            int found = 0;
            for (int k = 0; k < corners && k < count; ++k) {
                // Corners without a table entry are left out of the mean instead of counting as
                // zero: -2, -4 and one missing give -3, written as 3.
                if (const double* v = nodeValues->Find(elem->nodes[positions[k]])) {
                    sum += *v;
                    ++found;
                }
            }
            value = -(found > 0 ? sum / found : 0.0);
        }
        // Called for each face, but WriteLoadHeader writes the keyword only the first time.
        header();
        Line(String(elemId) + ", " + label + String(number) + ", " + Real(value) + vector);
    }
}

// Writes a condition of type 33 in one of two forms: *Dsecurrent with label CS on a surface, or
// *Decurrent with a numbered label such as CS2 for each face of a face set. Other targets write
// nothing. The magnitude gets back the sign that ReadDsecurrent reversed.
void AbaqusDeckWriter::WriteCurrentDensity(const FemModel::BoundCond& condition)
{
    if (condition.type != 33) {
        WarnNotWritten(condition.type);
        return;
    }
    const String op = ConditionText(condition, "OP");
    const String amplitude = ConditionText(condition, "AMPLITUDE");
    const double magnitude = -condition.value;
    if (condition.targetKind == FemModel::BoundCond::SurfaceTarget) {
        const FemModel::Surface* surface = model.surfaces.Find(condition.targetId);
        if (!surface)
            return;
        String line = "*Dsecurrent ";
        AppendOption(line, "op", op);
        AppendOption(line, "amplitude", amplitude);
        Line(line);
        Line(surface->name + ", CS, " + Real(magnitude));
        return;
    }
    if (condition.targetKind != FemModel::BoundCond::SurfSetTarget)
        return;
    const FemModel::Set* faces = model.surfSets.Find(condition.targetId);
    if (!faces)
        return;
    String line = "*Decurrent";
    AppendOption(line, "op", op);
    AppendOption(line, "amplitude", amplitude);
    Line(line);
    Dict<int, int> codes;
    faces->GetData(codes, true);
    const List<int> sorted = SortedKeys(codes);
    for (int i = 0; i < sorted.Count(); ++i) {
        const FemModel::Elem* elem = model.elems.Find(sorted[i] / 10);
        // A face whose element is not in the model gets -1 and is passed over like one without an
        // Abaqus number.
        const int number = elem ? LocalFaceToAbaqus(elem->type, sorted[i] % 10) : -1;
        if (number >= 1)
            Line(String(sorted[i] / 10) + ", CS" + String(number) + ", " + Real(magnitude));
    }
}

// Counterpart of the SUBMODEL branch in ReadDsload: the keyword line carries the step and
// increment, and the data line is the surface name alone, since the condition has no magnitude of
// its own.
void AbaqusDeckWriter::WriteSubmodelDsload(const FemModel::BoundCond& condition)
{
    const FemModel::Surface* surface = model.surfaces.Find(condition.targetId);
    if (condition.targetKind != FemModel::BoundCond::SurfaceTarget || !surface)
        return;
    String line = "*Dsload, submodel ";
    const String op = ConditionText(condition, "OP");
    // -1 stands for a number that was not given, so a step or increment of 0 is still written.
    const int step = ConditionInt(condition, "STEP", -1);
    const int inc = ConditionInt(condition, "INC", -1);
    const String follower = ConditionText(condition, "FOLLOWER");
    AppendOption(line, "op", op);
    if (step != -1)
        line += String(", step=") + String(step);
    if (inc != -1)
        line += String(", inc=") + String(inc);
    AppendOption(line, "follower", follower);
    Line(line);
    Line(surface->name);
}

} // namespace ZTools
