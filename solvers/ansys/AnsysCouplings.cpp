/*
 * Reads coupling and constraint commands into the model and writes them back, along with local
 * systems, a node merge and the J-integral commands. CP lines are kept as text beside node sets
 * and written back unchanged, while CE lines are broken into terms and built anew. NoteTextNodes
 * records which nodes such commands name. On the writing side the order matters: CollectJintFrames
 * fills jintFrames, WriteLocalSystems gives each frame a system number in jintFrameSystems, and
 * WriteJIntegralMacro looks those numbers up.
 */
#include "solvers/ansys/AnsysAttributes.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysTextNodes.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/IdRoom.h"
#include "base/NumberText.h"
#include "femodel/FemWarning.h"
#include "femodel/TextNodes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ostream>

namespace ZTools {

namespace {

// The test for the end of input comes first, so the loops in OnCoupling can call this straight
// after Advance, when there may be no line left to take fields from.
bool IsCpLine(AnsysFileStack& input)
{
    return !input.Empty() && input.FieldCount() > 0 && input.Field(0).Upper() == "CP";
}

// The coupling record of a CP definition, its lines kept for the deck.
void StoreCoupling(FemModel& model, int id, const List<String>& lines, const String& first, const String& second)
{
    // An empty second name means one set whose nodes are coupled together; two names mean a low
    // and a high set, filled from two-node CP lines.
    if (second.IsEmpty())
        model.AddCpSet(id, first);
    else
        model.AddCpSet(id, first, second);
    FemModel::Coupling& coupling = model.AddCoupling(id, String::Format("cp_%d", id));
    coupling.attrs.Ensure().SetStringList("CP_data", lines);
}

void WriteLocalLine(std::ostream& out, int number, int kind, const Trivex& origin, const Trivex& rotation)
{
    // Adding zero turns a negative zero of the angle computation into a plain 0.
    const Trivex angles(rotation.x + 0.0, rotation.y + 0.0, rotation.z + 0.0);
    out << "LOCAL, " << number << ", " << kind << ", " << ' ';
    // Clearing the float format gives general notation, so the precision of 8 counts significant
    // digits. The width of 15 applies to origin.x alone, since a stream drops it after one value;
    // the precision stays set on the stream.
    out.unsetf(std::ios::floatfield);
    out << std::setw(15) << std::setprecision(8) << origin.x << ", " << origin.y << ", " << origin.z << ", "
        << angles.x << ", " << angles.y << ", " << angles.z << "\n"
        << std::flush;
}

} // namespace

// Takes three forms: a label in field 2, a count above 2, and a count of exactly 2. MainPass
// advances once after the handler returns, so each path must leave the input on the last line it
// used.
void OnCoupling(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    // Once a load step has been solved, a coupled set holds from the next
    // step on only: it stays in that step's text, as a later equation does.
    if (translator.StepEnded()) {
        // These settings send the line to the current load step's text: category names the
        // section, and passLineThrough makes MainPass call PassThrough once this handler returns.
        translator.EnsureLoadStep();
        translator.category = "BCDATA";
        translator.passLineThrough = true;
        return;
    }
    // The id is a running number of the model's couplings, not the NSET of the line. The deck
    // still gets its own NSET back, because the line text is kept.
    const int id = model.couplings.Count() + 1;
    List<String> lines;
    // The command form: CP,NSET,Lab,NODE1,...,NODE17 (the label where the
    // written form has its node count). Its nodes are kept as a set; the
    // line is written back as it stands.
    CommaSplitLine(input.Top());
    const String label = PositionalField(input, 2);
    // A letter decides the form: "CP,1,UX,10,11" has U in field 2 and nodes from field 3, while
    // "CP,1,3,UX,0,10,11,12" has the count 3 there and nodes from field 5.
    if (std::isalpha(static_cast<unsigned char>(label[0]))) {
        List<int> nodes;
        for (int field = 3; field < input.FieldCount(); ++field) {
            const String text = input.Field(field);
            if (text.IsEmpty())
                continue;
            // A node has to begin with a digit, so a component name, ALL or a signed number is
            // refused instead of being turned into a number by atoi.
            if (!std::isdigit(static_cast<unsigned char>(text[0])))
                translator.Refuse(String::FormatUnbounded(
                    "the coupled node \"%s\" is no node number: give the nodes of the set by number", text.CStr()));
            nodes.Append(std::atoi(text.CStr()));
        }
        lines.Append(String(input.Line()));
        const String name = String::Format("cpdof_%d", id);
        model.NodeSet(name).AddMembers(nodes, false);
        StoreCoupling(model, id, lines, name, String());
        // Nothing was advanced in this form, so it returns without the PushBack that the counted
        // forms need.
        return;
    }
    const int count = std::atoi(input.Field(2).CStr());
    if (count > 2) {
        List<int> nodes;
        // The node ids may run on over further CP lines; a line of another
        // command ends the definition however many ids are still missing.
        do {
            lines.Append(String(input.Line()));
            // Both bounds matter: a line may hold fewer ids than the count, and fields beyond the
            // count are not nodes. With count 4, a first line ending in 0,11,12 leaves two to
            // find, and the next CP line supplies them, again from field 5.
            for (int field = 5; field < input.FieldCount() && nodes.Count() < count; ++field)
                nodes.Append(std::atoi(input.Field(field).CStr()));
            input.Advance();
        } while (nodes.Count() < count && IsCpLine(input));
        const String name = String::Format("cpdof_%d", id);
        model.NodeSet(name).AddMembers(nodes, false);
        StoreCoupling(model, id, lines, name, String());
    } else if (count == 2) {
        List<int> low;
        List<int> high;
        // Successive two-node CP lines are gathered into one coupling: "CP,1,2,UX,0,11,21" and
        // "CP,2,2,UX,0,12,22" give low 11, 12 and high 21, 22, with both lines kept for the deck.
        do {
            lines.Append(String(input.Line()));
            // Both ids must be present before either is added, so low and high stay equally long;
            // a shorter line still has its text kept.
            if (input.FieldCount() > 6) {
                low.Append(std::atoi(input.Field(5).CStr()));
                high.Append(std::atoi(input.Field(6).CStr()));
            }
            // The run ends at another command or at a CP line whose count is not 2, which is then
            // left for the next call of this handler.
            input.Advance();
        } while (IsCpLine(input) && input.FieldCount() > 2 && std::atoi(input.Field(2).CStr()) == 2);
        const String lowName = String::Format("cp_low_%d", id);
        const String highName = String::Format("cp_high_%d", id);
        model.NodeSet(lowName).AddMembers(low, false);
        model.NodeSet(highName).AddMembers(high, false);
        StoreCoupling(model, id, lines, lowName, highName);
    } else {
        // A count below 2 makes no coupling. The advance balances the PushBack below, so the input
        // ends on this same line.
        input.Advance();
    }
    // The loops stop one line past the definition; stepping back keeps MainPass's own Advance from
    // skipping that line.
    input.PushBack();
}

namespace {

// The degree of freedom of an equation term by its ANSYS label; empty for another label.
String EquationDof(const String& label)
{
    const String upper = label.Upper();
    // WriteCouplings holds the reverse of this table, so a label added here must be added there
    // too, or its equation is read but not written. A label not listed, such as TEMP, makes
    // ReadEquationLine give up and the line is passed through as text.
    static const char* const kLabels[][2] = {{"UX", "UX"},   {"UY", "UY"},   {"UZ", "UZ"},
                                             {"ROTX", "RX"}, {"ROTY", "RY"}, {"ROTZ", "RZ"}};
    for (const auto& entry : kLabels) {
        if (upper == entry[0])
            return entry[1];
    }
    return String();
}

// A CE line of the model's set-up (CE,NEQN,CONST,NODE1,Lab1,C1,... up to
// three terms; a CE of the same NEQN adds terms) read into the model's
// equations, whose nodes an insertion keeps; false, with nothing read,
// when a field is no number or no displacement label.
bool ReadEquationLine(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    CommaSplitLine(input.Top());
    const String number = PositionalField(input, 1);
    // Once a load step has been solved, an equation holds from the next step
    // on only: it stays in that step's text.
    if (translator.StepEnded() || !std::isdigit(static_cast<unsigned char>(number[0])))
        return false;
    // Terms are gathered here first and copied to the model after the whole line has been read, so
    // a bad third term does not leave two terms behind in an equation.
    FemModel::Equation terms;
    // The condition amounts to field < FieldCount(), so a last term that breaks off before its
    // coefficient is still looked at. Terms start at fields 3, 6 and 9.
    for (int field = 3; field + 2 < input.FieldCount() + 2; field += 3) {
        const String node = PositionalField(input, field);
        // An empty node field skips its term but not the ones after it, since fields keep their
        // places.
        if (node.IsEmpty())
            continue;
        const String dof = EquationDof(PositionalField(input, field + 1));
        if (!std::isdigit(static_cast<unsigned char>(node[0])) || dof.IsEmpty())
            return false;
        terms.nodes.Append(std::atoi(node.CStr()));
        terms.dofs.Append(dof);
        terms.coefficients.Append(LeadingDouble(PositionalField(input, field + 2)));
    }
    const int id = std::atoi(number.CStr());
    // "CE,5,0,1,UX,1,2,UX,-1,3,UY,1" followed by "CE,5,0,4,UX,1" leaves one equation 5 with four
    // terms. The three lists must grow together, as entry k of each describes the same term.
    FemModel::Equation* equation = model.equations.Find(id);
    if (!equation) {
        FemModel::Equation made;
        made.id = id;
        equation = &model.AddEquation(made);
    }
    for (int k = 0; k < terms.nodes.Count(); ++k) {
        equation->nodes.Append(terms.nodes[k]);
        equation->dofs.Append(terms.dofs[k]);
        equation->coefficients.Append(terms.coefficients[k]);
    }
    // The constant of the equation's last line.
    equation->attrs.Ensure().SetFloat("ansys_ce_constant", LeadingDouble(PositionalField(input, 2)));
    return true;
}

} // namespace

// Tries to take a CE line into the model and otherwise keeps the command as deck text. CECMOD and
// CERIG go straight to text, as does a CE that ReadEquationLine turns down.
void OnConstraintEquation(AnsysDeckTranslator& translator)
{
    if (translator.input->Field(0).Upper() == "CE" && ReadEquationLine(translator))
        return;
    // One warning per translator, however many such lines follow.
    if (!translator.ceWarned) {
        FemWarning("CE, CECMOD, CERIG passed through");
        translator.ceWarned = true;
    }
    // After a solved step the text belongs to the next load step; before it, to the section ahead
    // of the solution.
    if (translator.StepEnded()) {
        translator.EnsureLoadStep();
        translator.category = "BCDATA";
    } else {
        translator.category = "PRE_SOLU";
    }
    translator.passLineThrough = true;
}

// Sorts out where a command gets its nodes: places holds the indices of fields with node numbers,
// selection says that nodes also come from the current selection, and range says that the two
// places are ends of a run. Given the keyword alone, it still answers named.
AnsysTextNodeFields TextNodeFields(const List<String>& fields)
{
    AnsysTextNodeFields found;
    const String keyword = fields.Count() > 0 ? fields[0].Upper() : String();
    found.named = keyword == "CE" || keyword == "CP" || keyword == "CERIG" || keyword == "RBE3" || keyword == "CPNGEN"
                  || keyword == "CEINTF" || keyword == "CPINTF";
    if (!found.named)
        return found;
    // A field past the end reads as empty, so the fixed places below can be tested on short lines.
    const auto field = [&fields](int k) { return k < fields.Count() ? fields[k] : String(); };
    // The fields that name a node, by command; a field that gives a name
    // (ALL, a component) takes its nodes from the selection.
    if (keyword == "CE")
        found.places = {3, 6, 9};
    else if (keyword == "CERIG")
        found.places = {1, 2};
    else if (keyword == "RBE3")
        found.places = {1, 3};
    else if (keyword == "CPNGEN")
        found.places = {3, 4};
    else if (keyword == "CP") {
        // CP,NSET,Lab,NODE1,... or, as an archive writes it, CP,NSET,count,Lab,0,NODE1,...
        for (int k = std::isdigit(static_cast<unsigned char>(field(2)[0])) ? 5 : 3; k < fields.Count(); ++k)
            found.places.Append(k);
    } else {
        found.selection = true;   // CEINTF, CPINTF
    }
    found.range = keyword == "CPNGEN";
    // Fixed places are narrowed to those holding numbers. For "CERIG,10,ALL" they start as 1 and
    // 2; field 1 stays, while ALL drops field 2 and sets selection.
    List<int> numbered;
    for (const int k : found.places) {
        const String text = field(k);
        if (text.IsEmpty())
            continue;
        if (std::isdigit(static_cast<unsigned char>(text[0])))
            numbered.Append(k);
        else
            found.selection = true;
    }
    found.places = numbered;
    return found;
}

// Records the nodes that a command kept as text refers to, as pairs of a node id and a description
// of the line. The id 0 stands for nodes that cannot be listed one by one.
void AnsysDeckTranslator::NoteTextNodes()
{
    if (input->FieldCount() == 0)
        return;
    // The keyword alone is checked first, so lines of other commands are not split again at their
    // commas.
    if (!TextNodeFields({input->Field(0)}).named)
        return;
    CommaSplitLine(input->Top());
    List<String> fields;
    for (int k = 0; k < input->FieldCount(); ++k)
        fields.Append(input->Field(k));
    const AnsysTextNodeFields named = TextNodeFields(fields);
    List<int> nodes;
    if (named.selection)
        nodes.Append(0);
    for (const int k : named.places)
        nodes.Append(LeadingInt(fields[k].CStr()));
    // CPNGEN couples NODE1 to NODE2 in steps of NINC.
    if (named.range && nodes.Count() == 2 && nodes[0] > 0 && nodes[1] > nodes[0]) {
        // The 0 entered for a selection cannot pass as NODE1, because the test above wants
        // nodes[0] above 0. Both ends are copied before the list is cleared.
        const int first = nodes[0];
        const int last = nodes[1];
        // A step of at least 1 keeps the loop moving when NINC is missing, zero or negative.
        // "CPNGEN,1,UX,10,20,5" gives 10, 15 and 20.
        const int step = std::max(1, LeadingInt(PositionalField(*input, 5).CStr()));
        nodes.Clear();
        // A run of more than 100001 nodes is noted as the single entry 0. In the loop the id is a
        // long long, so adding the step near the largest int cannot overflow.
        if ((last - first) / step > 100000)
            nodes.Append(0);
        else
            for (long long id = first; id <= last; id += step)
                nodes.Append(static_cast<int>(id));
    }
    if (nodes.Count() == 0)
        return;
    AnsysFileIterator& top = input->Top();
    const String owner = String::FormatUnbounded("\"%s\" (%s, line %d)", String(top.Line()).CStr(), top.Name().CStr(),
                                                 top.LineNumber());
    // If either list is missing both start afresh, because owners and ids are matched by index and
    // must have the same length.
    if (!model->attrs.Has(kTextNodeOwners) || !model->attrs.Has(kTextNodes)) {
        model->attrs.SetStringList(kTextNodeOwners, List<String>());
        model->attrs.SetIntList(kTextNodes, List<int>());
    }
    List<String>& owners = model->attrs.GetStringList(kTextNodeOwners);
    List<int>& ids = model->attrs.GetIntList(kTextNodes);
    for (const int id : nodes) {
        // The owner is repeated for each node, so entry k of one list always belongs to entry k of
        // the other.
        owners.Append(owner);
        ids.Append(id);
    }
}

// Couplings are written from the text stored under CP_data, equations from their terms. An
// equation is written whole or not at all, since a dropped term would change what it demands.
void AnsysDeckWriter::WriteCouplings()
{
    std::ostream& out = *deck;
    for (const auto entry : model->couplings) {
        if (const List<String>* lines = StringListAttr(entry.value.attrs.get(), "CP_data")) {
            for (const String& line : *lines)
                out << line.CStr() << "\n";
        }
    }
    // The equations, three terms to a CE line; a term of another kind (a
    // node set, a label ANSYS has not) leaves its equation unwritten, said so.
    static const char* const kLabels[][2] = {{"UX", "UX"},   {"UY", "UY"},   {"UZ", "UZ"},
                                             {"RX", "ROTX"}, {"RY", "ROTY"}, {"RZ", "ROTZ"}};
    for (const auto entry : model->equations) {
        const FemModel::Equation& equation = entry.value;
        // One label is added per known degree of freedom, so an unknown one leaves this list short
        // and shifts the later labels. That is harmless because the count check below stops such
        // an equation before a label is used.
        List<const char*> labels;
        for (int k = 0; k < equation.nodes.Count() && k < equation.dofs.Count(); ++k) {
            for (const auto& label : kLabels) {
                if (equation.dofs[k] == label[0])
                    labels.Append(label[1]);
            }
        }
        // The loop above ends at the shorter of nodes and dofs, so both lengths are compared here.
        // Three nodes with UX, UY and TEMP give two labels, and the equation is skipped with a
        // warning.
        const bool whole = labels.Count() == equation.nodes.Count() && labels.Count() == equation.dofs.Count()
                           && equation.coefficients.Count() == labels.Count() && labels.Count() > 0;
        if (!whole) {
            FemWarning("Equation %d not written: a term of it has no ANSYS form", entry.key);
            continue;
        }
        const double constant = equation.attrs && equation.attrs->Has("ansys_ce_constant")
                                    ? equation.attrs->GetFloat("ansys_ce_constant")
                                    : 0.0;
        // Five terms give two lines, one with terms 0 to 2 and one with 3 and 4. Both repeat the
        // equation number and the constant, so ReadEquationLine joins them again and finds the
        // same constant on the last line.
        for (int first = 0; first < labels.Count(); first += 3) {
            out << "CE," << entry.key << "," << GeneralText(constant, 15).CStr();
            for (int k = first; k < first + 3 && k < labels.Count(); ++k)
                out << "," << equation.nodes[k] << "," << labels[k] << ","
                    << GeneralText(equation.coefficients[k], 15).CStr();
            out << "\n";
        }
    }
    out << std::flush;
}

// Writes the model's coordinate systems first and the crack-front frames after them, because the
// frames are numbered from the highest number the first loop used.
void AnsysDeckWriter::WriteLocalSystems()
{
    std::ostream& out = *deck;
    // Taken over every system, also those not written below, so that a number built from it is
    // above all keys of the model.
    int highest = 0;
    for (const auto entry : model->coordSystems)
        highest = std::max(highest, entry.key);
    int running = highest;
    // Systems without a number of their own get numbers above every id, one each,
    // so that no two of them are written under the same LOCAL number.
    int unnamed = 0;
    for (const auto entry : model->coordSystems) {
        const FemModel::CoordSys& system = entry.value;
        if (entry.key < 1 || (system.flags & FemModel::CoordSys::NodalRotation))
            continue;
        int number = entry.key;
        // Keys above 10 are written as they are, since ANSYS keeps 0 to 10 for its own systems. A
        // lower key takes the number in a name like "coord_sys_12", or else a new one: with keys 3
        // and 15, a system 3 of another name becomes 15 + 11 = 26, and the next such system 27.
        if (entry.key <= 10) {
            if (std::strncmp(system.name.CStr(), "coord_sys_", 10) == 0)
                number = std::atoi(system.name.CStr() + 10);
            else
                number = highest + 11 + unnamed++;
        }
        // A number taken from a name may lie above every key, so the maximum is followed here
        // rather than read from highest.
        running = std::max(running, number);
        // Spherical is tested first and wins if both flags are set; with neither, the system is
        // Cartesian.
        const int kind = (system.flags & FemModel::CoordSys::Spherical) ? 2
                         : (system.flags & FemModel::CoordSys::Cylindrical) ? 1
                                                                            : 0;
        WriteLocalLine(out, number, kind, system.origin, system.Angles());
    }
    if (jintFrames.Count() == 0)
        return;
    // The frames' systems are numbered from 100 above the deck's highest.
    RequireIdRoom(running, 99LL + jintFrames.Count(), "coordinate system");
    // With running at 26 and three frames the numbers are 126, 127 and 128. The last is running +
    // 99 + count, the amount of room asked for just before.
    int number = running + 100;
    for (const auto entry : jintFrames) {
        jintFrameSystems.Set(entry.key, number);
        const List<Trivex>& axes = entry.value;
        // The origin is left at zero because WriteJIntegralMacro uses these systems for the
        // direction of a normal. CollectJintFrames makes sure that axes holds three vectors.
        WriteLocalLine(out, number, 0, Trivex(0.0, 0.0, 0.0), AxesToLocalAngles(axes[0], axes[1], axes[2]));
        ++number;
    }
}

// Splits the flat list "ct_jint" into frames of three axes each. It has to run before
// WriteLocalSystems, which otherwise finds no frames to number.
void AnsysDeckWriter::CollectJintFrames()
{
    jintFrames.Clear();
    const std::unique_ptr<FemModel::Value>* slot = model->attrs.Find("ct_jint");
    // The type is checked before the list is fetched, so an attribute of the same name but another
    // kind yields no frames.
    if (!slot || !*slot || (*slot)->type != Fem::ValueTrivexList::TypeCode)
        return;
    const List<Trivex>& vectors = model->attrs.GetTrivexList("ct_jint");
    // Incomplete triples are left out: seven vectors give frames 0 and 1, and the seventh is not
    // used.
    for (int frame = 0; 3 * frame + 2 < vectors.Count(); ++frame)
        jintFrames.Set(frame, List<Trivex>{vectors[3 * frame], vectors[3 * frame + 1], vectors[3 * frame + 2]});
}

// Writes the merge of local surface nodes with global ones. Nothing is written unless the options
// ask for it and both sides have at least one selected label, so no half-made selection reaches
// the merge.
void AnsysDeckWriter::WriteLocalMergeConnection()
{
    const AnsysOutOptions& opts = *options;
    if (!opts.connect_global || opts.merge_surf_labels.Count() == 0 || opts.global_surf_labels.Count() == 0
        || opts.connection_modify != 1 || opts.connection_type != 0)
        return;
    auto selected = [](const List<String>& labels, const List<bool>& flags) {
        List<String> chosen;
        for (int k = 0; k < labels.Count(); ++k) {
            // A label without a flag of its own counts as not selected, so a short flag list is
            // allowed.
            if (k < flags.Count() && flags[k])
                chosen.Append(labels[k]);
        }
        return chosen;
    };
    const List<String> local = selected(opts.merge_surf_labels, opts.merge_surf_selected);
    const List<String> global = selected(opts.global_surf_labels, opts.global_surf_selected);
    if (local.Count() == 0 || global.Count() == 0)
        return;
    std::ostream& out = *deck;
    // The first cmsel has no selection type and so starts a new selection, dropping whatever was
    // selected; the later ones add to it.
    auto select = [&out](const List<String>& labels) {
        for (int k = 0; k < labels.Count(); ++k)
            out << (k == 0 ? "cmsel,," : "cmsel,a,") << labels[k].CStr() << "\n";
    };
    out << "/COM, select local component\n";
    select(local);
    // The order protects the corner nodes. Once emid has taken midside nodes off the elements,
    // nsle,u unselects the nodes still attached to them, so ndele,all,all meets just the freed
    // ones. The modmsh pair switches off the mesh check for this deletion and back on afterwards.
    out << "cm,local_merge_connection,node\n"
        << "/COM, remove midside nodes from local\n"
        << "esln\n"
        << "emid,remove,both\n"
        << "modmsh,nocheck\n"
        << "nsle,u\n"
        << "ndele,all,all\n"
        << "modmsh,check\n"
        << "/COM, select global component\n";
    select(global);
    // The local nodes come back through the component saved above, as the selection has been
    // replaced by the global one. The merge then works on both sides together, and allsel lifts
    // the restriction for the commands that follow.
    out << "cmsel,a,local_merge_connection\n"
        << "/COM, merge selected nodes\n"
        << "nummrg,node," << GeneralText(opts.merge_tol, 6) << ",,high\n"
        << "allsel,all,all\n"
        << std::flush;
}

// Writes one CINT block per node set named FRONT_NODES_ and a number, in upper or lower case.
// WriteLocalSystems must have run before, or the fronts find no system of their own.
void AnsysDeckWriter::WriteJIntegralMacro()
{
    std::ostream& out = *deck;
    // This text and the closing line are what AnsysDeckTranslator compares whole lines with to
    // skip the macro on reading, so a change here has to be made there as well.
    out << "/COM, macro for computing J integral\n";
    int count = 1;
    for (const auto entry : model->nodeSets) {
        const String upper = entry.value.name.Upper();
        if (std::strncmp(upper.CStr(), "FRONT_NODES_", 12) != 0)
            continue;
        // FRONT_NODES_2 gives front 2, which is looked up as frame 2 of "ct_jint", counted from 0.
        // The CINT number is separate and runs from 1 in the order of the sets.
        const int front = std::atoi(upper.CStr() + 12);
        const int* system = jintFrameSystems.Find(front);
        out << "CINT,NEW," << count << "\n"
            << "CINT,CTNC,Jint_" << front << "\n"
            << "/COM, norm based on csys id and axis\n"
            << "CINT,NORM," << (system ? *system : 0) << ",2\n"
            << "CINT,NCON," << options->contours << "\n"
            << (options->symmetric ? "CINT,SYMM,ON\n" : "CINT,SYMM,OFF\n")
            << ((options->contour_integral_types & 4) ? "CINT,TYPE,MFOR\n" : "CINT,TYPE,JINT\n");
        ++count;
    }
    out << "/COM, end Jint macro\n" << std::flush;
}

} // namespace ZTools
