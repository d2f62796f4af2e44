/*
 * Reads the constraint blocks of an Abaqus deck (ties, couplings, rigid bodies, pre-tension
 * sections, multi-point constraints and equations) into currentModel. A keyword reader starts with
 * input on the keyword line, takes parameters from it through params where the block has them,
 * then advances over the data lines. The line that ends a block is usually handed back with
 * PushBack, so that the next reader sees it. Reference nodes given by number become generated node
 * sets in ReferenceNodeSet, and SeparateReferenceNodes turns those without elements into native
 * nodes. Equations are gathered over several lines in an EquationTerms before StoreEquation adds
 * them.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// Logs the parameters of the keyword that its reader does not declare.
void WarnUnknown(const KeywordParams& params, const char* message)
{
    if (!params.unknownText.IsEmpty())
        Logger::Instance().Warning(Translated(message), params.unknownText.CStr());
}

} // namespace

// Callers can treat every reference as a set name. With value "12" and numberSetName
// "cp_3_ref_node", the node that WrittenNodeId gives for 12 joins that set and "cp_3_ref_node" is
// returned; a value that does not start with a digit is taken as the name of a set and only
// flattened.
String AbaqusDeckTranslator::ReferenceNodeSet(const String& value, const String& numberSetName)
{
    if (!StartsWithDigit(value))
        return FlatName(value);
    currentModel->NodeSet(numberSetName).AddMember(WrittenNodeId(LeadingInt(value)));
    return numberSetName;
}

// Moves the nodes of the set that no element uses from the mesh nodes to the native nodes, keeping
// id and position. Nodes that an element uses stay in the mesh, and an unknown set name changes
// nothing.
void AbaqusDeckTranslator::SeparateReferenceNodes(const String& setName)
{
    const int* setId = currentModel->nodeSetIds.Find(setName);
    if (!setId)
        return;
    // The test below relies on this map, so it is built before any node is judged.
    currentModel->BuildNodeElemMap();
    List<int> ids;
    currentModel->nodeSets.Get(*setId).GetData(ids, true);
    for (int i = 0; i < ids.Count(); ++i) {
        const int id = ids[i];
        const FemModel::Node* node = currentModel->nodes.Find(id);
        // Skipping nodes that are already native makes a second call for the same set harmless,
        // for instance when two constraints share a reference node.
        if (!node || currentModel->nativeNodes.Contains(id))
            continue;
        // A node can have an entry with a null or empty list; neither counts as use by an element.
        const auto used = [id](const FemModel::IdListMap& map) {
            const ClonePtr<List<int>>* elems = map.Find(id);
            return elems && *elems && (*elems)->Count() > 0;
        };
        // Both maps are asked, because a node may belong to a mesh element, a native element or
        // both.
        if (used(currentModel->nodeElemMap) || used(currentModel->nativeNodeElemMap))
            continue;
        // The copy comes before the removal because node points into the table that RemoveNode
        // changes.
        currentModel->AddNativeNode(id, node->position);
        currentModel->RemoveNode(id);
    }
}

void AbaqusDeckTranslator::ReadTie()
{
    static const char* const names[] = {"NAME", "POSITION TOLERANCE", "CYCLIC SYMMETRY", "ADJUST", "TYPE", "TIED NSET"};
    static const bool normalise[] = {false, true, true, true, true, false};
    params.Declare(names, normalise, 6);
    params.Parse(*input, true);
    WarnUnknown(params, "For keyword *TIE, ignoring parameter: %s");
    const String name = params.Value("NAME");
    // Blocks with the same name share one tie: their surface pairs add up, while the stored
    // keyword line is that of the last block read.
    FemModel::SurfPairDef* tie = currentModel->ties.Find(name);
    if (!tie)
        tie = &currentModel->AddTie(name);
    // The whole keyword line is kept as text so that WriteTies can repeat it unchanged. It has to
    // be taken before Advance moves input to the next line.
    tie->attrs.Ensure().SetString("tie_data", String(input->Line()));
    List<String> slaves;
    List<String> masters;
    // The line after the keyword line is always a data line.
    input->Advance();
    while (!input->AtEnd() && input->FieldCount() > 0 && !input->Field(0).StartsWith("*")) {
        // Both lists grow by one for each line, so index i in one belongs to index i in the other;
        // WriteTies skips a tie whose lists differ in length.
        slaves.Append(FlatName(input->Field(0)));
        masters.Append(FlatName(input->Field(1)));
        input->Advance();
    }
    input->PushBack();
    tie->firstSurfaces.AppendAll(slaves);
    tie->secondSurfaces.AppendAll(masters);
}

void AbaqusDeckTranslator::ReadCoupling()
{
    static const char* const names[] = {"CONSTRAINT NAME", "REF NODE", "SURFACE", "ORIENTATION"};
    static const bool normalise[] = {false, false, false, false};
    params.Declare(names, normalise, 4);
    params.Parse(*input, true);
    WarnUnknown(params, "For keyword *COUPLING, ignoring parameter: %s");
    const String name = params.Value("CONSTRAINT NAME");
    String surface = FlatName(params.Value("SURFACE"));
    ResolveSurfaceName(surface);
    const String orientation = params.Value("ORIENTATION");
    // The id is fetched before the coupling exists because the generated set name contains it; the
    // same id is passed to AddCoupling at the end.
    const int id = currentModel->NextCouplingId();
    const String refNode = ReferenceNodeSet(params.Value("REF NODE"), String::Format("cp_%d_ref_node", id));
    // Runs once the set exists, since the nodes to move are looked up through its name.
    SeparateReferenceNodes(refNode);

    input->Advance();
    int kind = FemModel::Coupling::Other;
    List<String> lines;
    if (!input->AtEnd()) {
        // The line after *COUPLING decides the kind. The comparison is on upper-case text, so
        // "*Kinematic" and "*KINEMATIC" give the same result.
        const String keyword = input->FieldCount() > 0 ? input->Field(0).Upper() : String();
        kind = keyword == "*DISTRIBUTING" ? FemModel::Coupling::Distributing
               : keyword == "*KINEMATIC"  ? FemModel::Coupling::Kinematic
                                          : FemModel::Coupling::Other;
        // A sub-block of another kind is kept as the deck wrote it; inside a
        // part it would name the part's own nodes and sets in every instance.
        if (kind == FemModel::Coupling::Other && currentModel != &model)
            throw Refusal(String::FormatUnbounded(Translated("*COUPLING inside a part or an instance followed by %s, "
                                                             "not *KINEMATIC or *DISTRIBUTING: kept as text, it would "
                                                             "name the part's own nodes and sets in the model of its "
                                                             "instances"),
                                                  input->Line()));
        // The sub-block's own keyword line becomes the first entry and its data lines follow, up
        // to the next keyword. WriteCouplings prints the list as it stands, so the order matters.
        lines.Append(String(input->Line()));
        for (input->Advance(); !input->AtEnd() && !IsKeywordLine(input->Line()); input->Advance())
            lines.Append(String(input->Line()));
        // The loop has stopped on the keyword after the sub-block or at the end of the deck;
        // handing the line back lets that keyword be read in its turn.
        input->PushBack();
    }
    FemModel::Coupling& coupling = currentModel->AddCoupling(id, name, kind);
    coupling.refNode = refNode;
    coupling.surface = surface;
    coupling.orientation = orientation;
    coupling.attrs.Ensure().SetStringList("coupling_data", lines);
}

void AbaqusDeckTranslator::ReadRigidBody()
{
    static const char* const names[] = {"REF NODE", "PIN NSET", "TIE NSET", "ELSET", "ANALYTICAL SURFACE"};
    static const bool normalise[] = {false, false, false, false, false};
    params.Declare(names, normalise, 5);
    params.Parse(*input, true);
    WarnUnknown(params, "For keyword *RIGID BODY, ignoring parameter: %s");
    String pinSet = params.Value("PIN NSET");
    String tieSet = params.Value("TIE NSET");
    String elemSet = params.Value("ELSET");
    String surface = params.Value("ANALYTICAL SURFACE");
    // The loop goes over pointers so that the flattened and resolved names end up in pinSet and
    // tieSet themselves. Empty names are left alone and stay empty in the body, which
    // WriteRigidBodies takes as "not given".
    for (String* nodeSet : {&pinSet, &tieSet}) {
        if (!nodeSet->IsEmpty()) {
            *nodeSet = FlatName(*nodeSet);
            ResolveNodeSet(*nodeSet);
        }
    }
    if (!elemSet.IsEmpty()) {
        elemSet = FlatName(elemSet);
        ResolveElemSet(elemSet, true);
    }
    if (!surface.IsEmpty())
        surface = FlatName(surface);
    const int id = currentModel->NextRigidBodyId();
    const String value = params.Value("REF NODE");
    String refNode = ReferenceNodeSet(value, String::Format("rigid_body_%d_ref_node", id));
    // Only a name from the deck needs resolving; for a number the set was created just above under
    // its final name.
    if (!StartsWithDigit(value))
        ResolveNodeSet(refNode);
    // The reference node stays a mesh node and is carried as a native one too.
    if (const int* setId = currentModel->nodeSetIds.Find(refNode)) {
        // Unlike SeparateReferenceNodes, this neither asks whether elements use the node nor
        // removes it from the mesh nodes. Ids without a mesh node are passed over.
        List<int> ids;
        currentModel->nodeSets.Get(*setId).GetData(ids, true);
        for (int i = 0; i < ids.Count(); ++i) {
            if (const FemModel::Node* node = currentModel->nodes.Find(ids[i]))
                currentModel->AddNativeNode(ids[i], node->position);
        }
    }
    FemModel::RigidBody& body = currentModel->AddRigidBody(id);
    body.attrs.Ensure();
    body.refNode = refNode;
    body.pinNodeSet = pinSet;
    body.tieNodeSet = tieSet;
    body.elemSet = elemSet;
    body.analyticalSurface = surface;
}

void AbaqusDeckTranslator::ReadPreTension()
{
    static const char* const names[] = {"SURFACE", "NODE", "ELEMENT"};
    static const bool normalise[] = {false, false, false};
    params.Declare(names, normalise, 3);
    params.Parse(*input, true);
    WarnUnknown(params, "For keyword *PRE-TENSION SECTION, ignoring parameter: %s");
    String surface = params.Value("SURFACE");
    String element = params.Value("ELEMENT");
    // Ids follow the number of sections already present: with two sections stored, the next is 3
    // and a numeric NODE goes into "pretens_3_ns".
    const int id = currentModel->pretensionSections.Count() + 1;
    const String value = params.Value("NODE");
    String nodeSet = ReferenceNodeSet(value, String::Format("pretens_%d_ns", id));
    if (!StartsWithDigit(value))
        ResolveNodeSet(nodeSet);
    SeparateReferenceNodes(nodeSet);
    bool byElement = false;
    // SURFACE takes precedence over ELEMENT. Without a surface, an ELEMENT value that starts with
    // a digit is a single element number, and any other non-empty value is an element set name.
    if (!surface.IsEmpty()) {
        surface = FlatName(surface);
        ResolveSurfaceName(surface);
    } else if (StartsWithDigit(element)) {
        byElement = true;
    } else if (!element.IsEmpty()) {
        ResolveElemSet(element, true);
    }
    input->Advance();
    Trivex normal;
    bool hasNormal = false;
    // The normal is optional. Only a data line of exactly three fields is read as one; anything
    // else is handed back, and hasNormal stays false so that the zero or unset vector is not
    // mistaken for a direction.
    if (!input->AtEnd() && !IsKeywordLine(input->Line()) && input->FieldCount() == 3) {
        normal = FieldPoint(*input, 0);
        hasNormal = true;
    } else {
        input->PushBack();
    }
    FemModel::PretensionSection& section = currentModel->AddPretensionSection(id);
    section.node = nodeSet;
    section.surface = surface;
    section.element = element;
    section.byElement = byElement;
    section.normal = normal;
    section.hasNormal = hasNormal;
}

} // namespace ZTools

namespace ZTools {

namespace {

// The kinds of *MPC lines other than BEAM: type word, type code, fields of a line.
struct MpcKind {
    const char* word;
    int type;
    int fields;
};
// The field count includes the type word: "LINEAR, 11, 12, 13" has 4 fields and gives one node,
// 11, and two reference nodes, 12 and 13. Codes start at 4 because 3 is BEAM, and WriteMpcs uses
// code - 3 as the index into its own tables, so both sides must change together.
const MpcKind MpcKinds[] = {{"LINEAR", 4, 4}, {"QUADRATIC", 5, 5}, {"BILINEAR", 6, 6}, {"C BIQUAD", 7, 10}};

} // namespace

// The first data line chooses the way the whole block is read: BEAM lines name node sets and are
// handled here, all other kinds list nodes and go to ReadMpcLines, which starts on the line
// already fetched.
void AbaqusDeckTranslator::ReadMpc()
{
    input->Advance();
    if (input->AtEnd() || input->FieldCount() == 0 || input->Field(0).Upper() != "BEAM") {
        ReadMpcLines();
        return;
    }
    // Every three-field line of a BEAM block is a beam, whatever its first word.
    for (; !input->AtEnd() && !AbaqusSupport::IsKeywordLine(input->Line()); input->Advance()) {
        // Lines with another number of fields are passed over without a message, and the block
        // continues.
        if (input->FieldCount() != 3)
            continue;
        String surface = FlatName(input->Field(1));
        ResolveNodeSet(surface);
        String refNode = FlatName(input->Field(2));
        ResolveNodeSet(refNode);
        // Type 3 marks a beam. It keeps its two set names as attributes and leaves the node lists
        // empty, which is why WriteMpcs treats it apart from the other types.
        FemModel::Mpc& mpc = currentModel->AddMpc(currentModel->mpcs.Count() + 1, 3);
        FemModel::AttrTable& attrs = mpc.attrs.Ensure();
        attrs.SetString("RefNode", refNode);
        attrs.SetString("CouplingSurface", surface);
        // Comes after RefNode has been resolved, because the set is looked up by that name.
        SeparateReferenceNodes(refNode);
    }
    input->PushBack();
}

// Handles one line per turn and expects input to be on a data line already. Lines of an unknown
// kind are logged and passed over, so one of them does not stop the lines after it from being
// read.
void AbaqusDeckTranslator::ReadMpcLines()
{
    for (;;) {
        if (input->AtEnd())
            return;
        const String word = input->FieldCount() > 0 ? input->Field(0).Upper() : String();
        const MpcKind* kind = nullptr;
        for (const MpcKind& candidate : MpcKinds) {
            if (word == candidate.word)
                kind = &candidate;
        }
        if (!kind) {
            Logger::Instance().Warning(Translated("MPC type %s not handled yet"),
                                       input->FieldCount() > 0 ? input->Field(0).CStr() : "");
        } else {
            // A line of a known kind with another field count ends the block.
            if (input->FieldCount() != kind->fields)
                return;
            // A node is a number or an instance's node ("I.12").
            List<int> nodes;
            // Field 0 is the type word, so the nodes start at 1.
            for (int f = 1; f < kind->fields; ++f) {
                const int node = NodeReference(input->Field(f));
                if (node < 0 && IsInstanceNodeRef(input->Field(f))) {
                    Logger::Instance().Warning(
                        Translated("*MPC %s (%s, line %d) names %s, a node no instance has; not read"),
                        kind->word, input->FileName().CStr(), input->LineNumber(), input->Field(f).CStr());
                    // An emptied list makes the test below skip the whole line, so no constraint
                    // is stored with some of its nodes missing. The break leaves only the field
                    // loop; reading goes on with the next line.
                    nodes.Clear();
                    break;
                }
                nodes.Append(node < 0 ? 0 : node);
            }
            if (nodes.Count() > 0) {
                // The first node of the line is kept apart in nodes and the others go to refNodes
                // in deck order, the layout from which WriteMpcs rebuilds the line.
                FemModel::Mpc& mpc = currentModel->AddMpc(currentModel->mpcs.Count() + 1, kind->type);
                mpc.nodes.Append(nodes[0]);
                for (int i = 1; i < nodes.Count(); ++i)
                    mpc.refNodes.Append(nodes[i]);
                mpc.attrs.Ensure();
            }
        }
        input->Advance();
        if (input->AtEnd())
            return;
        if (AbaqusSupport::IsKeywordLine(input->Line())) {
            input->PushBack();
            return;
        }
    }
}

namespace {

// Degree-of-freedom numbers of equation terms; other numbers (the
// temperature, say) have no name.
const char* const EquationDofNames[] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};

// Deck numbers start at 1 and the array at 0: 4 gives "RX", while 0 and 11 are out of range and
// give "NOBC".
String EquationDofName(int number)
{
    return number >= 1 && number <= 6 ? String(EquationDofNames[number - 1]) : String("NOBC");
}

} // namespace

// Adds the terms of one data line to terms; a term is three fields: node or set, degree of
// freedom, coefficient. For "101, 1, 1.0, TOP, 2, -1.0" the nodes gain 101, the groups gain TOP,
// kinds becomes "NS", the dofs are UX and UY, and TOP becomes the reference group.
void AbaqusDeckTranslator::ReadEquationLine(EquationTerms& terms)
{
    // Every term of the line counts, so that a line with more terms than the
    // equation's count shows as a mismatch instead of losing terms.
    const int lineTerms = input->FieldCount() / 3;
    // The division drops an incomplete last term: 7 fields give 2 terms, and the trailing comma of
    // a line adds none.
    for (int t = 0; t < lineTerms; ++t) {
        const String first = input->Field(3 * t);
        // A node is a number or an instance's node ("I.12"); any other name is a node set.
        bool isNode = StartsWithDigit(first) || IsInstanceNodeRef(first);
        int nodeId = -1;
        String group;
        if (isNode) {
            nodeId = NodeReference(first);
            if (nodeId < 0) {
                Logger::Instance().Warning(
                    Translated("*EQUATION (%s, line %d) names %s, a node no instance has; the equation is not stored"),
                    input->FileName().CStr(), input->LineNumber(), first.CStr());
                // Marks the whole equation, which StoreEquation then leaves out. Reading goes on,
                // so that the term count stays right and the following equation is found at its
                // proper line.
                terms.unresolved = true;
            } else if (!currentModel->nodes.Contains(nodeId) && !currentModel->nativeNodes.Contains(nodeId)) {
                Logger::Instance().Warning(Translated("*EQUATION uses node %d, but node does not exist"), nodeId);
            }
            terms.nodes.Append(nodeId);
        } else {
            group = FlatName(first);
            if (!group.IsEmpty())
                terms.groups.Append(group);
            // A blank set name gets a letter in kinds but no entry in groups, so the two no longer
            // line up; StoreEquation leaves out term_kinds in that case.
            terms.unnamedSet = terms.unnamedSet || group.IsEmpty();
        }
        terms.kinds += isNode ? "N" : "S";
        terms.dofs.Append(EquationDofName(LeadingInt(input->Field(3 * t + 1))));
        const double coefficient = LeadingDouble(input->Field(3 * t + 2));
        terms.coefficients.Append(coefficient);
        // A coefficient of exactly -1 marks the reference term. If several terms have it, the last
        // node and the last set are remembered separately, and StoreEquation chooses between them.
        if (coefficient == -1.0) {
            if (isNode) {
                terms.refNode = nodeId;
            } else if (terms.groups.Count() == 0) {
                Logger::Instance().Warning("%s", Translated("Error processing *EQUATION"));
                return;
            } else {
                terms.refGroup = group;
            }
        }
        // Counts node and set terms alike over all lines of the equation; ReadEquation compares it
        // with the declared count to find the end.
        ++terms.termsRead;
    }
}

void AbaqusDeckTranslator::StoreEquation(const EquationTerms& terms)
{
    if (terms.unresolved)
        return;
    FemModel::Equation equation;
    equation.id = currentModel->equations.Count() + 1;
    equation.nodes = terms.nodes;
    equation.dofs = terms.dofs;
    equation.coefficients = terms.coefficients;
    if (terms.groups.Count() > 0)
        equation.attrs.Ensure().SetStringList("group_list", terms.groups);
    // The order of node and set terms, which the term lists alone do not
    // keep, for equations that mix them.
    if (terms.nodes.Count() > 0 && terms.groups.Count() > 0 && !terms.unnamedSet)
        equation.attrs.Ensure().SetString("term_kinds", terms.kinds);
    // A reference node wins over a reference set, but only if it is a mesh node; with none (-1) or
    // one that is not in nodes, the set is recorded if there is one.
    const bool nodeReference = terms.refNode != -1 && currentModel->nodes.Contains(terms.refNode);
    if (!nodeReference && !terms.refGroup.IsEmpty())
        equation.attrs.Ensure().SetString("ref_group", terms.refGroup);
    currentModel->AddEquation(equation);
}

// A block may hold several equations, each a count line followed by lines of terms. For "2" and
// then "101, 1, 1.0, 102, 1, -1.0", count is 2, one call of ReadEquationLine brings termsRead to
// 2, and the next data line is taken as the count of another equation.
void AbaqusDeckTranslator::ReadEquation()
{
    const auto atData = [this] { return !input->AtEnd() && !IsKeywordLine(input->Line()); };
    // An equation whose node terms do not match its count and that has no
    // set terms is malformed: it is not stored, and the user is told where.
    const auto storable = [](const EquationTerms& terms, int count) {
        return terms.nodes.Count() == count || terms.groups.Count() > 0;
    };
    const auto warnDropped = [this](int count) {
        if (input->AtEnd()) {
            Logger::Instance().Warning(Translated("*EQUATION of %d terms not stored: the deck ends in its terms"),
                                       count);
            return;
        }
        Logger::Instance().Warning(
            Translated("*EQUATION of %d terms not stored: its terms do not match (%s, before line %d)"), count,
            input->FileName().CStr(), input->LineNumber());
    };
    input->Advance();
    if (!atData()) {
        input->PushBack();
        return;
    }
    int count = input->FieldCount() > 0 ? LeadingInt(input->Field(0)) : 0;
    input->Advance();
    EquationTerms terms;
    for (;;) {
        bool complete = false;
        // Terms may be spread over any number of lines. The loop ends when enough are read, at a
        // keyword, at the end of the deck or at a line without fields.
        while (atData() && input->FieldCount() > 0) {
            ReadEquationLine(terms);
            if (terms.termsRead >= count) {
                complete = true;
                break;
            }
            input->Advance();
        }
        // After a complete equation input is still on its last term line; in the other cases it
        // already stands on the line that stopped the loop.
        if (complete)
            input->Advance();
        // The last equation of the block leaves the loop here and is stored or reported after it;
        // equations with more data behind them are handled below.
        if (!atData())
            break;
        if (!storable(terms, count)) {
            // The main pass reports the rest of the block line by line.
            warnDropped(count);
            input->PushBack();
            return;
        }
        StoreEquation(terms);
        count = input->FieldCount() > 0 ? LeadingInt(input->Field(0)) : 0;
        // Starts from empty terms, otherwise the nodes and termsRead of the stored equation would
        // count toward the next one.
        terms = EquationTerms();
        input->Advance();
        if (!atData())
            break;
    }
    if (storable(terms, count))
        StoreEquation(terms);
    else
        warnDropped(count);
    if (!input->AtEnd() && IsKeywordLine(input->Line()))
        input->PushBack();
}

} // namespace ZTools
