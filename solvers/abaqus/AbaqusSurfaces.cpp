/*
 * Reads the *SURFACE keyword of an ABAQUS deck into the model and converts face numbers between
 * the deck and the model. ReadSurface settles the surface kind, gathers the data lines and passes
 * node and element surfaces to MapNodeSurface and MapElementSurface, which build sets and a
 * surface that refers to them by id. The face codes stored there keep the deck's face digit until
 * ConvertSurfaceFaces rewrites them, which needs the elements to be in the model already.
 * ResolveSurfaceName settles the spelling of a reference to a surface, also when only the name
 * scan knows the surface so far.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusFaceLabels.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/FaceCode.h"
#include "base/Logger.h"
#include "base/NumberText.h"


namespace ZTools {

using namespace AbaqusSupport;

// ---------------------------------------------------------------------------
// Face labels

namespace {

// The deck's face numbers S1..S6 by the element's node order as read: bricks
// keep ABAQUS nodes 4, 1, 8, 5, 3, 2, 7, 6, wedges 1, 3, 2, 4, 6, 5,
// tetrahedra 1, 2, 4, 3; pyramids are bricks whose top face is collapsed to
// the apex (S2 is that collapsed face). The five- and thirteen-node pyramid
// classes list their side faces in different orders, so each has its row.
constexpr int None = -1;
// Indexed by the deck's face number minus one, a row gives the model's face counted from 0, or
// None where there is no such face. A brick's S3 reads BrickToLocal[2], which is 5.
const int PyramidToLocal[6] = {0, None, 4, 3, 1, 2};
const int Pyramid13ToLocal[6] = {0, None, 3, 2, 1, 4};
const int WedgeToLocal[6] = {3, 4, 1, 2, 0, None};
const int BrickToLocal[6] = {2, 3, 5, 1, 4, 0};
const int TetToLocal[6] = {3, 0, 1, 2, None, None};

// The inverse rows, indexed by the model's face and giving the deck's number. They must change
// together with the rows above: BrickToLocal[2] is 5 and BrickToAbaqus[5] is 3 again. The
// collapsed S2 of a pyramid has no local face, so neither pyramid row holds a 2. Triangles and
// quadrilaterals have a row in this direction only, where local n becomes n + 1.
const int PyramidToAbaqus[6] = {1, 5, 6, 4, 3, None};
const int Pyramid13ToAbaqus[6] = {1, 5, 4, 3, 6, None};
const int WedgeToAbaqus[6] = {5, 3, 4, 1, 2, None};
const int BrickToAbaqus[6] = {6, 4, 1, 2, 5, 3};
const int TriangleToAbaqus[6] = {1, 2, 3, None, None, None};
const int QuadToAbaqus[6] = {1, 2, 3, 4, None, None};
const int TetToAbaqus[6] = {2, 3, 4, 1, None, None};

} // namespace

// Picks a row by element type and reads the face from it. A type outside 2 to 7 gets the
// tetrahedron row, so S5 and S6 give None for it. The caller must test for a negative result
// before building a face code from it, as ConvertSurfaceFaces does.
int AbaqusFaceToLocal(int type, int face)
{
    // Face 0 passes through before the range test, which would turn it into None. A result of 0
    // therefore does not tell which face came in: S2 of a tetrahedron gives 0 as well.
    if (face == 0)
        return 0;
    if (face < 1 || face > 6)
        return None;
    const int* row = TetToLocal;
    if (type == 2)
        row = PyramidToLocal;
    else if (type == 3)
        row = Pyramid13ToLocal;
    else if (type == 4 || type == 5)
        row = WedgeToLocal;
    else if (type == 6 || type == 7)
        row = BrickToLocal;
    return row[face - 1];
}

// Goes the other way from AbaqusFaceToLocal and also knows the triangle and quadrilateral types
// between 8 and 15. A wedge's local face 0 gives 5, the deck's S5, while its local face 5 gives
// None.
int LocalFaceToAbaqus(int type, int localFace)
{
    // Keeps the index inside the six entries of a row; a None handed on from AbaqusFaceToLocal
    // comes out as None again.
    if (localFace < 0 || localFace > 5)
        return None;
    const int* row = TetToAbaqus;
    if (type == 2)
        row = PyramidToAbaqus;
    else if (type == 3)
        row = Pyramid13ToAbaqus;
    else if (type == 4 || type == 5)
        row = WedgeToAbaqus;
    else if (type == 6 || type == 7)
        row = BrickToAbaqus;
    else if (type == 8 || type == 9 || type == 12 || type == 13)
        row = TriangleToAbaqus;
    else if (type == 10 || type == 11 || type == 14 || type == 15)
        row = QuadToAbaqus;
    return row[localFace];
}

// ---------------------------------------------------------------------------
// *SURFACE

namespace {

// ReadSurface hands the last three values to AddSurface as plain numbers, so they end up in the
// model and must not be renumbered lightly. Node and element surfaces are added with the model's
// own constants instead.
enum SurfaceKind { NoKind = 0, NodeKind = 1, ElementKind = 2, RevolutionKind = 3, CylinderKind = 4, UnionKind = 5 };

// The number after the first character of a face label ("S3" gives 3); 0 without digits.
int LabelNumber(const String& label)
{
    return label.Length() > 1 ? LeadingInt(label.CStr() + 1) : 0;
}

// Surfaces the program writes itself for a crack; a deck written by the program
// holds them, and the writer makes them again from the crack.
bool IsProgramCrackSurface(const String& name)
{
    // Case is ignored. The first two names are prefixes, so "Crack_Main_Side_2" matches, while the
    // names below must match in full.
    const String lower = name.Lower();
    if (lower.StartsWith("crack_main_side_") || lower.StartsWith("crack_mate_side_"))
        return true;
    return lower == "all_main_side" || lower == "all_mate_side" || lower == "crack_both_sides" ||
           lower == "all_main_side_nodes";
}

} // namespace

// Settles the kind from TYPE and COMBINE before the data lines, because the kind decides how each
// line is split. The model gets the surface only after the whole block is read.
void AbaqusDeckTranslator::ReadSurface()
{
    static const char* const names[] = {"NAME", "TYPE", "INTERNAL", "COMBINE"};
    static const bool normalise[] = {false, true, true, true};
    params.Declare(names, normalise, 4);
    params.Parse(*input, true);
    if (!params.unknownText.IsEmpty())
        Logger::Instance().Warning(Translated("For keyword *SURFACE, ignoring parameter: %s"),
                                   params.unknownText.CStr());

    // Without TYPE (and without COMBINE) a surface is made of element faces.
    // A form the model cannot hold is kept as read: the deck's contact pairs
    // and loads may still name it.
    int kind = params.Has("COMBINE") ? NoKind : ElementKind;
    const String type = params.Value("TYPE");
    if (params.Has("TYPE")) {
        const String upper = type.Upper();
        if (upper == "NODE")
            kind = NodeKind;
        else if (upper == "ELEMENT")
            kind = ElementKind;
        else if (upper == "REVOLUTION")
            kind = RevolutionKind;
        else if (upper == "CYLINDER")
            kind = CylinderKind;
        else {
            Logger::Instance().Warning(Translated("Unhandled surface type %s"), type.CStr());
            KeepAsRead();
            return;
        }
    }
    // With COMBINE the kind started as NoKind, so another value here means TYPE was given too, and
    // that pairing is kept as read. UNION is the one combination that goes on, so NoKind never
    // reaches AddSurface.
    if (params.Has("COMBINE")) {
        const String combine = params.Value("COMBINE");
        if (kind != NoKind) {
            Logger::Instance().Warning(Translated("Unhandled surface combine %s with type %s"), combine.CStr(),
                                       type.CStr());
            KeepAsRead();
            return;
        }
        if (combine.Upper() != "UNION") {
            Logger::Instance().Warning(Translated("Unhandled surface combine %s"), combine.CStr());
            KeepAsRead();
            return;
        }
        kind = UnionKind;
    }
    const String name = FlatName(params.Value("NAME"));
    if (name.IsEmpty())
        return;

    bool byNames = false;
    List<Pair<String, double>> nodeEntries;
    List<Pair<String, String>> elementPairs;
    List<String> rawLines;
    for (input->Advance(); !input->AtEnd() && !IsKeywordLine(input->Line()); input->Advance()) {
        if (input->FieldCount() == 0)
            continue;
        // Once set, this stays set for the rest of the block: after a first set name, a later
        // label that starts with a digit is treated as a set name too.
        if (!StartsWithDigit(input->Field(0)))
            byNames = true;
        switch (kind) {
        case NodeKind: {
            String label = input->Field(0);
            if (byNames) {
                label = FlatName(label);
                // The label is stored after this call, since MapNodeSurface looks it up once and
                // tries no other spelling.
                ResolveNodeSet(label);
            }
            const double weight = input->FieldCount() == 2 ? LeadingDouble(input->Field(1)) : 1.0;
            nodeEntries.Append({label, weight});
            break;
        }
        case ElementKind: {
            String label = input->Field(0);
            if (byNames) {
                label = FlatName(label);
                ResolveElemSet(label, true);
            }
            elementPairs.Append({label, input->Field(1).Upper()});
            break;
        }
        default:
            rawLines.Append(String(input->Line()));
            break;
        }
    }
    // The loop has stopped on the next keyword line, which belongs to another reader, so it is
    // given back.
    input->PushBack();

    // Tested after the loop so that the data lines of such a surface are already consumed when it
    // is dropped.
    if (IsProgramCrackSurface(name))
        return;
    if (kind == NodeKind) {
        MapNodeSurface(name, byNames, nodeEntries);
    } else if (kind == ElementKind) {
        MapElementSurface(name, byNames, elementPairs);
    } else {
        // Revolution, cylinder and union surfaces end here with their data lines kept unparsed
        // under "surf_data".
        FemModel::Surface& surface = currentModel->AddSurface(name, kind);
        surface.attrs.Ensure().SetStringList("surf_data", rawLines);
    }
}

// Node numbers go into a new set named after the surface with "_nset" added; set names become the
// ids of sets that exist already. An undefined set is skipped with a warning and the surface is
// still added, even if no id is left.
void AbaqusDeckTranslator::MapNodeSurface(const String& name, bool byNames, const List<Pair<String, double>>& entries)
{
    if (!byNames) {
        // Numbers in an assembly, and after it, name its nodes and elements
        // under ids of their own: such a surface is not mapped.
        if (nesting == 2 || AtAssemblyLevel()) {
            Logger::Instance().Warning("%s", Translated(nesting == 2 ? "Surface node instance mapping not done"
                                                                     : "Surface node assembly mapping not done"));
            return;
        }
        FemModel::Set& set = currentModel->NodeSet(name + "_nset");
        for (int i = 0; i < entries.Count(); ++i)
            set.AddMember(LeadingInt(entries[i].first));
        const int setId = set.id;
        FemModel::Surface& surface = currentModel->AddSurface(name, FemModel::Surface::NodeBased);
        surface.AddSetId(setId);
        surface.attrs.Ensure();
        return;
    }
    List<int> setIds;
    for (int i = 0; i < entries.Count(); ++i) {
        const int* id = currentModel->nodeSetIds.Find(entries[i].first);
        if (!id) {
            Logger::Instance().Warning(Translated("Surface node set %s not defined"), entries[i].first.CStr());
            continue;
        }
        setIds.Append(*id);
    }
    FemModel::Surface& surface = currentModel->AddSurface(name, FemModel::Surface::NodeBased);
    surface.AddSetIds(setIds);
    surface.attrs.Ensure();
}

// Numbered elements give one set of face codes for the whole surface, and a mix of faces and edges
// is refused. Named sets give one face set per data line, and a mix is only warned about. An
// undefined element set ends the mapping without a surface, unlike an undefined node set in
// MapNodeSurface.
void AbaqusDeckTranslator::MapElementSurface(const String& name, bool byNames,
                                             const List<Pair<String, String>>& pairs)
{
    const char* const mixed = "Mixed shell & solid surfaces are not supported";
    if (!byNames) {
        // Numbers in an assembly, and after it, name its nodes and elements
        // under ids of their own: such a surface is not mapped.
        if (nesting == 2 || AtAssemblyLevel()) {
            Logger::Instance().Warning("%s", Translated(nesting == 2 ? "Surface element instance mapping not done"
                                                                     : "Surface element assembly mapping not done"));
            return;
        }
        List<int> codes;
        // Used as a set, so that codes keeps the order of first appearance without duplicates:
        // "12, S3" given twice leaves a single 123.
        Dict<int, int> seen;
        bool faces = false;
        bool edges = false;
        for (int i = 0; i < pairs.Count(); ++i) {
            const String& label = pairs[i].second;
            if (label == "SPOS" || label == "SNEG") {
                Logger::Instance().Warning("%s", Translated("Surface shell element set not created"));
                return;
            }
            const char letter = label.CStr()[0];
            if (letter != 'S' && letter != 'E')
                continue;
            int code = 0;
            if (!Fem::TryFaceCode(LeadingInt(pairs[i].first), LabelNumber(label), code)) {
                Logger::Instance().Warning(Translated("Surface %s: face %s of element %s ignored"), name.CStr(),
                                           label.CStr(), pairs[i].first.CStr());
                continue;
            }
            (letter == 'S' ? faces : edges) = true;
            if (!seen.Contains(code)) {
                seen.Set(code, 0);
                codes.Append(code);
            }
        }
        // The flags are equal in two cases: both kinds were found, or no line gave a usable face.
        // Nothing has been added to the model yet, so returning leaves it unchanged.
        if (faces == edges) {
            Logger::Instance().Warning("%s", Translated(mixed));
            return;
        }
        FemModel::Set& set = currentModel->AddSurfSet(name);
        set.AddMembers(codes, false);
        const int setId = set.id;
        if (edges)
            set.attrs.Ensure().SetString("edge_surf_set", "E");
        FemModel::Surface& surface = currentModel->AddSurface(name, FemModel::Surface::FaceBased);
        surface.AddSetId(setId);
        FemModel::AttrTable& attrs = surface.attrs.Ensure();
        if (edges)
            attrs.SetString("edge_surf", "E");
        return;
    }

    String labelText;
    bool solid = false;
    bool shell = false;
    bool edge = false;
    List<int> setIds;
    for (int i = 0; i < pairs.Count(); ++i) {
        const String& label = pairs[i].second;
        int face = 0;
        if (label == "SPOS" || label == "SNEG" || label.CStr()[0] == 'E') {
            if (solid)
                Logger::Instance().Warning("%s", Translated(mixed));
            labelText = label;
            if (label.CStr()[0] == 'E') {
                face = LabelNumber(label);
                edge = true;
            } else {
                // For shells the last digit of the code is a side, not a face: element 12 gives
                // 121 for SPOS and 120 for SNEG.
                face = label == "SPOS" ? 1 : 0;
                shell = true;
            }
        } else {
            if (shell || edge)
                Logger::Instance().Warning("%s", Translated(mixed));
            face = LabelNumber(label);
            solid = true;
        }
        const int* elemSetId = currentModel->elemSetIds.Find(pairs[i].first);
        if (!elemSetId) {
            Logger::Instance().Warning(Translated("Surface refers to element set %s, but it is not yet defined"),
                                       pairs[i].first.CStr());
            return;
        }
        List<int> elements;
        currentModel->elemSets.Get(*elemSetId).GetData(elements, true);
        FemModel::Set& set = currentModel->AddSurfSet(pairs[i].first);
        AddElementFaces(set, elements, face, String::Format("Surface %s", name.CStr()).CStr(), pairs[i].first);
        // A code has one decimal digit for the face, so a label such as "S12" does not fit. It is
        // reported here once per set, because AddElementFaces reports only element ids that are
        // too large.
        if (face < 0 || face > 9)
            Logger::Instance().Warning(Translated("Surface %s: face %s of element set %s ignored"), name.CStr(),
                                       label.CStr(), pairs[i].first.CStr());
        FemModel::AttrTable& setAttrs = set.attrs.Ensure();
        if (shell)
            setAttrs.SetString("shell_surf_set", labelText);
        if (edge)
            setAttrs.SetString("edge_surf_set", labelText);
        setIds.Append(set.id);
    }
    FemModel::Surface& surface = currentModel->AddSurface(name, FemModel::Surface::FaceBased);
    surface.AddSetIds(setIds);
    FemModel::AttrTable& attrs = surface.attrs.Ensure();
    if (shell)
        attrs.SetString("shell_surf", labelText);
    if (edge)
        attrs.SetString("edge_surf", labelText);
}

// Tries the cheap lookups first: the name as given, then all lower and all upper case, then a
// comparison without case over the surfaces of the model, which also finds "tOp" for "ToP". On
// success name is overwritten with the stored spelling; otherwise it stays as it was.
void AbaqusDeckTranslator::ResolveSurfaceName(String& name)
{
    if (currentModel->surfaceIds.Contains(name))
        return;
    for (const String& form : {name.Lower(), name.Upper()}) {
        if (currentModel->surfaceIds.Contains(form)) {
            name = form;
            return;
        }
    }
    const String upper = name.Upper();
    for (auto entry : model.surfaces) {
        if (entry.value.name.Length() == name.Length() && entry.value.name.Upper() == upper) {
            name = entry.value.name;
            return;
        }
    }
    NeedScannedNames();
    for (const String& form : {name, name.Lower(), name.Upper()}) {
        if (surfaceNames.Contains(form)) {
            name = form;
            // The scan knows the name but the model may not yet, so an untyped surface is added to
            // give it an id. The test is needed because the first lookups went to currentModel,
            // not to model.
            if (!model.surfaceIds.Contains(name))
                model.AddSurface(name, FemModel::Surface::Untyped);
            return;
        }
    }
    if (mode < 3) {
        Logger::Instance().Warning(Translated("Surface %s not defined; check case and/or spelling"), name.CStr());
        Logger::Instance().Warning("%s", "Or surface might be used before it is defined");
    }
}

// Adds one code per element, all with the same face. An element that fails because of the face
// number is not counted in passed, so the caller has to report a bad face itself.
void AbaqusDeckTranslator::AddElementFaces(FemModel::Set& faces, const List<int>& elements, int face, const char* what,
                                           const String& elemSetName)
{
    int passed = 0;
    for (int e = 0; e < elements.Count(); ++e) {
        int code = 0;
        if (Fem::TryFaceCode(elements[e], face, code))
            faces.AddMember(code);
        else if (!Fem::HasFaceCodes(elements[e]))
            ++passed;
    }
    if (passed > 0)
        Logger::Instance().Warning(
            Translated("%s: %d elements of set %s have ids above %d, which name no face; their faces ignored"), what,
            passed, elemSetName.CStr(), Fem::kLargestFaceCodeElem);
}

// Replaces the deck's face digit by the model's in each solid surface set: S3 of brick 12 turns
// 123 into 125. It must run once per set, as a second pass would take that 5 for S5 and give 124.
void AbaqusDeckTranslator::ConvertSurfaceFaces()
{
    for (auto entry : currentModel->surfSets) {
        FemModel::Set& set = entry.value;
        // The last digit in these sets is a shell side or an edge number, which the face tables
        // would garble.
        if (set.attrs && (set.attrs->Has("shell_surf_set") || set.attrs->Has("edge_surf_set")))
            continue;
        List<int> codes;
        set.GetData(codes, true);
        List<int> converted;
        int missing = 0;
        int firstMissing = 0;
        for (int i = 0; i < codes.Count(); ++i) {
            const int elemId = codes[i] / 10;
            if (const FemModel::Elem* elem = currentModel->elems.Find(elemId)) {
                const int local = AbaqusFaceToLocal(elem->type, codes[i] % 10);
                if (local >= 0)
                    converted.Append(elemId * 10 + local);
                else
                    Logger::Instance().Warning(Translated("Surface set %s: element %d has no face S%d; dropped"),
                                               set.name.CStr(), elemId, codes[i] % 10);
            } else if (currentModel->nativeElems.Contains(elemId)) {
                // The model has no faces of its own for these: the deck's face
                // number stays, so the face is written back as read.
                converted.Append(codes[i]);
            } else if (missing++ == 0) {
                firstMissing = elemId;
            }
        }
        if (missing > 0)
            Logger::Instance().Warning(
                Translated("Surface set %s: %d faces on elements the model lacks (the first element %d); dropped"),
                set.name.CStr(), missing, firstMissing);
        // The set is refilled only after all its codes are converted. It can then hold both
        // numberings, local faces for elems and deck faces for nativeElems, so a code must be read
        // by the table its element is in.
        set.Clear();
        for (int i = 0; i < converted.Count(); ++i)
            set.AddMember(converted[i], 1);
    }
}

} // namespace ZTools
