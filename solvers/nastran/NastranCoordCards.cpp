/*
 * Turns the coordinate-system, rigid-element and MPC cards of a Nastran deck into model entries.
 * Coordinate cards pass through twice: the pre-scan stack only collects them in coordDefinitions,
 * ResolveCoordSystems then places each one in the basic system and fills resolvedSystems, and the
 * main reading skips the cards, or keeps spherical ones as text. GridToBasic and
 * CheckDisplacementSystem look up resolvedSystems without resolving anything, so the resolving has
 * to come before them. The rigid and MPC readers work on the main deck alone and look grids up
 * among both the model's nodes and its native nodes where a check or a position is needed.
 */
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranFields.h"

#include <cmath>

namespace ZTools {

namespace {

// The fields of a card without the empty ones it ends in.
List<String> TrimmedFields(const List<String>& fields)
{
    // Only the tail is cut: empty fields between filled ones stay, so an index still names the
    // same card field. The fields 7, empty, 3, empty become 7, empty, 3, and a card of empty
    // fields alone becomes an empty list.
    List<String> trimmed = fields;
    while (trimmed.Count() > 0 && trimmed[-1].IsEmpty())
        trimmed.RemoveLast();
    return trimmed;
}

} // namespace

void NastranDeckTranslator::OnCoordCard()
{
    // Before BEGIN BULK the card is case-control text of an odd deck.
    if (hasBeginBulk && !inBulkData) {
        keepPassThrough = true;
        return;
    }
    // Reached inside the bulk data, or in a deck without BEGIN BULK, where the coordinate card
    // itself marks that the bulk data has begun.
    inBulkData = true;
    ReadCoordCard(*deck);
}

void NastranDeckTranslator::ReadCoordCard(NastranFileStack& stack)
{
    NastranFileIterator& top = stack.Top();
    String name;
    top.BaseCardName(name);
    // The stack's address tells the two readings apart: any stack but the pre-scan's has its
    // definitions resolved already, so here the card only has to be stepped over or kept as text.
    if (&stack != &preScanFiles) {
        // Resolved from the pre-scan's reading. A spherical system is kept
        // as text: the model holds rectangular and cylindrical ones.
        if (name == "CORD2S" || name == "CORD1S") {
            passThroughKey = "CORD";
            keepPassThrough = true;
            return;
        }
        top.SkipCard();
    } else {
        // Kept with each definition, because a bad reference or degenerate axes show up only at
        // resolving, when the stack no longer stands on this card and the error still has to quote
        // it.
        const String line = top.CardLines().Count() > 0 ? top.CardLines()[0] : String(top.Line());
        const List<String> fields = top.AlignedFields(11);
        // The last letter of the name is the kind ToBasic tests: CORD2C gives 'C', CORD1S gives
        // 'S'.
        const char kind = name.CStr()[name.Length() - 1];
        if (name.Substring(0, 5) == "CORD1") {
            // One or two systems a card, each by three grids.
            for (int first = 0; first + 4 <= fields.Count(); first += 4) {
                // The second system starts at index 4, card field 6. A blank there means the card
                // holds one system, while a blank first id is not passed over and fails the id
                // check below.
                if (first > 0 && fields[first].IsEmpty())
                    break;
                const int id = IntField(stack, fields, first, 0);
                CoordDefinition card;
                card.kind = kind;
                card.byGrids = true;
                for (int g = 0; g < 3; ++g)
                    card.grids[g] = IntField(stack, fields, first + 1 + g, 0);
                card.deckName = stack.TopName();
                card.lineNumber = top.CardLineNumber();
                card.line = line;
                if (id <= 0)
                    CardError(stack, String::FormatUnbounded("field %d (\"%s\") is no coordinate system id",
                                                             first + 2, fields[first].CStr()));
                coordDefinitions.Set(id, card);
            }
        } else {
            const int id = IntField(stack, fields, 0, 0);
            if (id <= 0)
                CardError(stack, String::FormatUnbounded("field 2 (\"%s\") is no coordinate system id",
                                                         fields[0].CStr()));
            CoordDefinition card;
            card.kind = kind;
            // Reference 0 means that the points are given in the basic system already.
            card.reference = IntField(stack, fields, 1, 0);
            // The three points take nine fields after the id and the reference: A at indices 2 to
            // 4, B at 5 to 7, C at 8 to 10, hence the eleven fields asked for above.
            for (int p = 0; p < 3; ++p)
                card.points[p] = Trivex(RealField(stack, fields, 2 + 3 * p, 0.0),
                                        RealField(stack, fields, 3 + 3 * p, 0.0),
                                        RealField(stack, fields, 4 + 3 * p, 0.0));
            card.deckName = stack.TopName();
            card.lineNumber = top.CardLineNumber();
            card.line = line;
            coordDefinitions.Set(id, card);
        }
    }
    // A stray large-field continuation after the card belongs to it.
    top.ReadCard();
    // The line read ahead goes back unless it starts with '*', otherwise the next card would be
    // lost.
    if (!stack.AtEnd() && top.Line()[0] != '*')
        stack.PushBackCurrentLine();
    passThroughKey = "CORD";
}

// Reports an error at the place stored in the definition rather than at the stack's current line.
// It always throws, and GridInBasic relies on that by having no return after its call.
void NastranDeckTranslator::CoordError(const CoordDefinition& card, const String& what)
{
    throw FileIterator::NumValuesExc(card.line, card.deckName, card.lineNumber, what);
}

// Goes from the system's own coordinates to rectangular ones along its axes, then adds these up
// from the origin. Angles are in degrees: cylindrical (2, 90, 5) becomes (0, 2, 5) before the axes
// are applied. Any kind other than 'C' and 'S' is taken as rectangular.
Trivex NastranDeckTranslator::ToBasic(const ResolvedSystem& system, const Trivex& local)
{
    Trivex v = local;
    constexpr double degree = 3.14159265358979323846 / 180.0;
    if (system.kind == 'C') {
        v = Trivex(local.x * std::cos(local.y * degree), local.x * std::sin(local.y * degree), local.z);
    } else if (system.kind == 'S') {
        // The second coordinate is the angle from the z axis, the third the angle about it: (1,
        // 90, 0) lies on the x axis and (1, 0, 0) on the z axis.
        const double theta = local.y * degree;
        const double phi = local.z * degree;
        v = Trivex(local.x * std::sin(theta) * std::cos(phi), local.x * std::sin(theta) * std::sin(phi),
                   local.x * std::cos(theta));
    }
    return system.origin + system.x * v.x + system.y * v.y + system.z * v.z;
}

Trivex NastranDeckTranslator::GridInBasic(int grid, const CoordDefinition& card, int id)
{
    // A grid listed here has its position in a system of its own, which may not be resolved yet.
    // This call can therefore recurse, and a system that depends on itself through its grids is
    // caught the same way as one that does so by reference.
    if (const LocalGrid* local = localGrids.Find(grid))
        return ToBasic(ResolveCoordSystem(local->system, card, id), local->position);
    if (const FemModel::Node* node = model.nodes.Find(grid))
        return node->position;
    if (const FemModel::Node* point = model.nativeNodes.Find(grid))
        return point->position;
    CoordError(card,
               String::FormatUnbounded("coordinate system %d is defined by grid %d, which the deck does not define",
                                       id, grid));
}

// Resolves depth first: the systems a definition rests on, by reference or through its grids, are
// finished before its own axes are built. The last two arguments serve only the error text, naming
// the card and the system that asked for this one.
const NastranDeckTranslator::ResolvedSystem& NastranDeckTranslator::ResolveCoordSystem(int id,
                                                                                       const CoordDefinition& from,
                                                                                       int user)
{
    if (const ResolvedSystem* done = resolvedSystems.Find(id))
        return *done;
    const CoordDefinition* card = coordDefinitions.Find(id);
    if (!card)
        CoordError(from,
                   String::FormatUnbounded("coordinate system %d is given in coordinate system %d, which the deck "
                                           "does not define",
                                           user, id));
    // State 1 means begun and not finished, 2 means done. If system 5 refers to 6 and 6 back to 5,
    // the second call for 5 finds state 1 and stops what would be an endless recursion.
    if (const int* state = resolveStates.Find(id); state && *state == 1)
        CoordError(*card, String::FormatUnbounded("coordinate system %d is defined through itself", id));
    resolveStates.Set(id, 1);
    Trivex a, b, c;
    if (card->byGrids) {
        a = GridInBasic(card->grids[0], *card, id);
        b = GridInBasic(card->grids[1], *card, id);
        c = GridInBasic(card->grids[2], *card, id);
    } else if (card->reference != 0) {
        const ResolvedSystem& reference = ResolveCoordSystem(card->reference, *card, id);
        a = ToBasic(reference, card->points[0]);
        b = ToBasic(reference, card->points[1]);
        c = ToBasic(reference, card->points[2]);
    } else {
        a = card->points[0];
        b = card->points[1];
        c = card->points[2];
    }
    // A on the origin, B on the z axis, C in the xz plane.
    const Trivex toB = b - a;
    const Trivex toC = c - a;
    // Points along y. With A at the origin, B at (0, 0, 1) and C at (3, 0, 7), the product is (0,
    // 3, 0).
    const Trivex normal = toB.Cross(toC);
    // The length of the cross product is this size times the sine of the angle at A, so the limit
    // of 1e-10 does not depend on the model's units. Coincident points give size 0, and the
    // negated comparisons also reject values that are not numbers.
    const double size = toB.Length() * toC.Length();
    if (!(size > 0.0) || !(normal.Length() > 1e-10 * size))
        CoordError(*card,
                   String::FormatUnbounded("coordinate system %d has degenerate axes: its points A, B and C do "
                                           "not span a plane",
                                           id));
    ResolvedSystem system;
    system.kind = card->kind;
    system.origin = a;
    system.z = toB.Normalized();
    system.y = normal.Normalized();
    // Taken from y and z instead of from C, which need not lie at a right angle to z: the C of (3,
    // 0, 7) above still gives x as (1, 0, 0).
    system.x = system.y.Cross(system.z);
    resolveStates.Set(id, 2);
    resolvedSystems.Set(id, system);
    // A spherical system stays out of the model but is in resolvedSystems, so other systems and
    // grids can still be given in it.
    if (system.kind != 'S') {
        FemModel::CoordSys& kept = model.AddCoordSys(id, String::Format("coord_sys_%d", id));
        kept.firstVector = system.x;
        kept.secondVector = system.y;
        kept.origin = system.origin;
        kept.flags = system.kind == 'C' ? static_cast<std::uint32_t>(FemModel::CoordSys::CylindricalInput) : 0u;
    }
    // The result is a reference, so it must be to the stored entry and not to the local one.
    return *resolvedSystems.Find(id);
}

void NastranDeckTranslator::ResolveCoordSystems()
{
    // The order of the ids does not matter to the result: if 3 refers to 8, then 8 is resolved
    // during the turn of 3, and its own turn returns at once.
    for (int id : SortedIds(coordDefinitions)) {
        const CoordDefinition& card = coordDefinitions.Get(id);
        ResolveCoordSystem(id, card, id);
    }
}

Trivex NastranDeckTranslator::GridToBasic(NastranFileStack& stack, int grid, int cp, const Trivex& local)
{
    const ResolvedSystem* system = resolvedSystems.Find(cp);
    if (!system)
        CardError(stack, String::FormatUnbounded("grid %d is given in coordinate system %d, which the deck does "
                                                 "not define",
                                                 grid, cp));
    return ToBasic(*system, local);
}

void NastranDeckTranslator::CheckDisplacementSystem(NastranFileStack& stack, int grid, int cd)
{
    // A negative value names no system, so there is nothing to look up.
    if (cd < 0)
        return;
    const ResolvedSystem* system = resolvedSystems.Find(cd);
    if (!system)
        CardError(stack, String::FormatUnbounded("grid %d has its displacements in coordinate system %d, which the "
                                                 "deck does not define",
                                                 grid, cd));
    if (system->kind == 'S')
        CardError(stack, String::FormatUnbounded("grid %d has its displacements in the spherical coordinate system "
                                                 "%d, which is not supported",
                                                 grid, cd));
}

// Turns a node that no element uses into a native node of the same id and returns true. It returns
// false and changes nothing when the id is already a native node, is no node, or is used by an
// element of either kind.
bool NastranDeckTranslator::MoveUnusedGridToPoints(int grid)
{
    if (model.nativeNodes.Contains(grid) || !model.nodes.Contains(grid))
        return false;
    model.BuildNodeElemMap();
    const auto* users = model.nodeElemMap.Find(grid);
    if (users && *users && (*users)->Count() > 0)
        return false;
    for (const auto elem : model.nativeElems) {
        for (int node : elem.value.nodes) {
            if (node == grid)
                return false;
        }
    }
    // Copied before the node is removed. Nothing but the position goes over, so a caller that
    // needs the node's coordinate system has to read it first.
    const Trivex position = model.nodes.Get(grid).position;
    model.RemoveNode(grid);
    model.AddNativeNode(grid, position);
    return true;
}

void NastranDeckTranslator::ReadRigidElementCard()
{
    NastranFileStack& stack = *deck;
    String name;
    stack.Top().BaseCardName(name);
    if (name == "RBE1") {
        passThroughKey = "RBE";
        keepPassThrough = true;
        return;
    }
    passThroughKey = "BULKDATA";
    const List<String> fields = TrimmedFields(stack.Top().Fields(-1));
    if (fields.Count() <= 1)
        return;
    const bool rbe3 = name == "RBE3";
    const int elemId = IntField(stack, fields, 0, 0);
    // An RBE3 has its reference grid one field later than an RBE2, and its components follow at
    // index 3 instead of 2.
    const int refGrid = IntField(stack, fields, rbe3 ? 2 : 1, 0);
    List<int> grids;
    double alpha = 0.0;
    if (!rbe3) {
        // The dependent grids are the whole numbers from the fourth field on;
        // the real after them is the expansion coefficient. A grid the deck
        // does not define would tie nothing.
        int i = 3;
        // The fields 10, 1, 123456, 2, 3, 1.0E-5 give the grids 2 and 3 and leave the index at the
        // real. If each field is a whole number or empty, the index ends at the count and the
        // coefficient stays 0.
        for (; i < fields.Count(); ++i) {
            int grid = 0;
            if (fields[i].IsEmpty())
                continue;
            if (!ParseNastranInt(fields[i].CStr(), grid))
                break;
            if (!model.nodes.Contains(grid) && !model.nativeNodes.Contains(grid))
                CardError(stack, String::Format("RBE2 %d ties grid %d, which the deck does not define", elemId, grid));
            grids.Append(grid);
        }
        if (i < fields.Count()) {
            alpha = RealField(stack, fields, i, 0.0);
            for (++i; i < fields.Count(); ++i) {
                if (!fields[i].IsEmpty())
                    CardError(stack, String::FormatUnbounded("RBE2 %d: field %d (\"%s\") after the expansion "
                                                             "coefficient is not read",
                                                             elemId, i + 2, fields[i].CStr()));
            }
        }
    } else {
        // One weight group is kept: its grids end at the first field that is
        // no whole number, the weight of the next group (or UM, ALPHA).
        for (int i = 6; i < fields.Count(); ++i) {
            if (fields[i].IsEmpty())
                continue;
            int grid = 0;
            if (!ParseNastranInt(fields[i].CStr(), grid)) {
                Logger::Instance().Warning(
                    TextCatalog::Instance().TranslateC("RBE3 %d: weight groups after the first are not kept"),
                    elemId);
                break;
            }
            if (grid > 0)
                grids.Append(grid);
        }
    }

    const int number = model.mpcs.Count() + 1;
    FemModel::Mpc& body = model.AddMpc(number, rbe3 ? 1 : 0);
    body.elemId = elemId;
    body.refNodes.Append(refGrid);
    // Position and coordinate system are read before the grid is moved, since the move takes it
    // out of the nodes.
    if (model.nodes.Contains(refGrid)) {
        body.refPositions.Set(refGrid, model.nodes.Get(refGrid).position);
        if (rbe3)
            body.refCoordSys = model.nodes.Get(refGrid).coordSys;
        MoveUnusedGridToPoints(refGrid);
    }
    body.components1 = fields.Count() > (rbe3 ? 3 : 2) ? fields[rbe3 ? 3 : 2] : String();
    if (rbe3) {
        body.weight = RealField(stack, fields, 4, 0.0);
        body.components2 = fields.Count() > 5 ? fields[5] : String();
    }
    body.nodes = grids;
    // A coefficient of 0 is stored as no attribute at all.
    if (!rbe3 && alpha != 0.0)
        body.attrs.Ensure().SetFloat("alpha", alpha);

    List<int> reference;
    reference.Append(refGrid);
    // The sets carry the body's number, not the element id of the card: the first body gets
    // rigid_body_1_ref_node and rigid_body_1_grid_nodes.
    model.NodeSet(String::Format("rigid_body_%d_ref_node", number)).AddMembers(reference, false);
    model.NodeSet(String::Format("rigid_body_%d_grid_nodes", number)).AddMembers(grids, false);
}

void NastranDeckTranslator::ReadMpcCard()
{
    NastranFileStack& stack = *deck;
    // In case control the word selects an MPC set: text of the subcase.
    if (!stack.TopIsBulk()) {
        keepPassThrough = true;
        return;
    }
    passThroughKey = "BULKDATA";
    // The loop below needs eight fields to a line, in their places, to find the terms by index.
    const List<String> fields = TrimmedFields(stack.Top().AlignedFields(-1));
    if (fields.Count() <= 1)
        return;
    // SID G1 C1 A1 G2 C2 A2 on the first line, then two terms a line from
    // the second field of each continuation line.
    static const char* const kDofNames[] = {"NOBC", "UX", "UY", "UZ", "RX", "RY", "RZ"};
    FemModel::Equation equation;
    List<String> components;
    for (int line = 0; 8 * line < fields.Count(); ++line) {
        // A term is three fields, grid, component and coefficient. The first line has them at
        // indices 1 and 4, the second at 9 and 12; index 8 is the unused second field of the
        // continuation. An empty grid field skips its term.
        for (const int first : {8 * line + 1, 8 * line + 4}) {
            if (first >= fields.Count() || fields[first].IsEmpty())
                continue;
            const int grid = IntField(stack, fields, first, 0);
            const String component = first + 1 < fields.Count() ? fields[first + 1] : String();
            const int dof = component.IsEmpty() ? 0 : IntField(stack, fields, first + 1, -1);
            if (grid <= 0 || dof < 0 || dof > 6)
                CardError(stack, String::Format("MPC term of grid field %d: a grid and a component 0 to 6 are needed",
                                                first + 1));
            // Nodes, dofs, coefficients and components run in parallel, so each term must append
            // to all four.
            equation.nodes.Append(grid);
            equation.dofs.Append(kDofNames[dof]);
            equation.coefficients.Append(RealField(stack, fields, first + 2, 0.0));
            components.Append(component);
        }
    }
    if (equation.nodes.Count() == 0)
        return;
    // The set id cannot serve as the equation's id, since many MPC cards may share one. The
    // equation takes the first free number from 1, and the set id is kept in nas_sid.
    equation.id = 1;
    while (model.equations.Contains(equation.id))
        ++equation.id;
    FemModel::AttrTable& attrs = equation.attrs.Ensure();
    attrs.SetInt("nas_sid", IntField(stack, fields, 0, 0));
    attrs.SetStringList("nas_components", components);
    model.AddEquation(equation);
}

} // namespace ZTools
