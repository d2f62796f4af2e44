/*
 * Writes the deck's surfaces and the contact between crack faces. Faces travel as codes of element
 * id times 10 plus face number; they are split into parallel element and face lists, grouped by
 * WriteFaceGroups into element sets of one type and one face label, and then named in a *SURFACE
 * by WriteElementSurface. Crack surfaces go the same way, after WriteCrackSide has dropped the
 * faces at the crack front where asked. Tables of what is already written let shared sets and
 * interactions be defined once and only referred to later.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusFaceLabels.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/CrackSetNames.h"

namespace ZTools {

namespace {

// The element type of an element of either table; false when neither has it.
bool ElementType(const FemModel& model, int elemId, int& type)
{
    // An id in both tables takes its type from elems; type is left unchanged when neither has the
    // id.
    if (const FemModel::Elem* elem = model.elems.Find(elemId)) {
        type = elem->type;
        return true;
    }
    if (const FemModel::Elem* elem = model.nativeElems.Find(elemId)) {
        type = elem->type;
        return true;
    }
    return false;
}

// The node ids of a solid's face; empty for an element or face the mesh does not have.
Dict<int, int> FaceNodesOrNone(const FemModel& model, int elemId, int localFace)
{
    // Native elements are not in elems and so give no nodes, which WriteCrackSide takes as not
    // touching the front.
    if (!model.elems.Contains(elemId))
        return Dict<int, int>();
    try {
        return model.FaceNodeIds(elemId, localFace);
    } catch (const LookupError&) {
        return Dict<int, int>();
    }
}

const FemModel::AttrTable* AttrsOf(const ClonePtr<FemModel::AttrTable>& attrs)
{
    return attrs ? attrs.get() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Surfaces

void AbaqusDeckWriter::WriteFaceGroups(const String& prefix, const List<int>& elements, const List<int>& faces,
                                       List<String>& names, List<String>& labels)
{
    // A native element's face keeps the deck's face number (1 to 9); the
    // others are local faces 0 to 5.
    for (int face = 0; face < 10; ++face) {
        // Types in order of first appearance, each with its elements in list
        // order; native elements apart (key -1 - type).
        List<int> types;
        Dict<int, List<int>> byType;
        for (int i = 0; i < elements.Count(); ++i) {
            int type = 0;
            if (faces[i] != face || !ElementType(model, elements[i], type))
                continue;
            // -1 - type marks a native element and undoes itself: 5 becomes -6, and -1 - (-6) is 5
            // again. A plain minus sign would fail for type 0, which becomes -1 here.
            if (!model.elems.Contains(elements[i]))
                type = -1 - type;
            if (!byType.Contains(type)) {
                types.Append(type);
                byType.Set(type, List<int>());
            }
            byType.Get(type).Append(elements[i]);
        }
        for (int t = 0; t < types.Count(); ++t) {
            const bool native = types[t] < 0;
            const int type = native ? -1 - types[t] : types[t];
            const int number = native ? face : LocalFaceToAbaqus(type, face);
            if (number < 1)
                continue;   // a face the element type does not have
            // With prefix "TOP_0__", type 5 and face number 3 the set is "TOP_0__5_S3", and the
            // surface refers to it with label "S3".
            const String name = prefix + String(type) + "_S" + String(number);
            // Abaqus does not tell upper from lower case in set names, so the record is kept in
            // lower case. A set already written is still added to names and labels, as the surface
            // has to refer to it.
            const String lower = name.Lower();
            if (!writtenElemSets.Contains(lower)) {
                Line(String("*Elset, elset=") + name);
                WriteIds(byType.Get(types[t]), false);
                writtenElemSets.Set(lower, 0);
            }
            names.Append(name);
            labels.Append(String("S") + String(number));
        }
    }
}

void AbaqusDeckWriter::WriteFaceElsets(int setId, const String& surfaceName, int position, List<String>& names,
                                       List<String>& labels)
{
    // A set used by a second surface is not written again: that surface gets the element sets
    // named after the first one.
    if (const FaceElsets* made = writtenSurfSets.Find(setId)) {
        names.AppendAll(made->names);
        labels.AppendAll(made->labels);
        return;
    }
    const FemModel::Set* set = model.surfSets.Find(setId);
    if (!set)
        return;
    // Shell and edge sets do not hold solid faces; WriteSurfaces writes them by their labels
    // instead.
    if (set->attrs && (set->attrs->Has("shell_surf_set") || set->attrs->Has("edge_surf_set")))
        return;
    List<int> codes;
    set->GetData(codes, true);
    List<int> elements;
    List<int> faces;
    for (int i = 0; i < codes.Count(); ++i) {
        // Code 1234 is face 4 of element 123.
        elements.Append(codes[i] / 10);
        faces.Append(codes[i] % 10);
    }
    FaceElsets made;
    WriteFaceGroups(surfaceName + "_" + String(position) + "__", elements, faces, made.names, made.labels);
    names.AppendAll(made.names);
    labels.AppendAll(made.labels);
    writtenSurfSets.Set(setId, made);
}

void AbaqusDeckWriter::WriteElementSurface(const String& name, const List<String>& names, const List<String>& labels)
{
    // The two lists run in parallel, labels[i] being the face label of set names[i], so they must
    // have the same length.
    Line(String("*SURFACE, TYPE=ELEMENT, NAME=") + name);
    for (int i = 0; i < names.Count(); ++i)
        Line(names[i] + ", " + labels[i]);
}

void AbaqusDeckWriter::WriteSurfaces()
{
    // Going by sorted id makes the order of surfaces independent of the dictionary's own order.
    for (const int id : AbaqusSupport::SortedKeys(model.surfaces)) {
        const FemModel::Surface& surface = model.surfaces.Get(id);
        if (writtenSurfaces.Contains(surface.name))
            continue;
        const FemModel::AttrTable* attrs = AttrsOf(surface.attrs);
        if (attrs && (attrs->Has("shell_surf") || attrs->Has("edge_surf"))) {
            Line(String("*SURFACE, TYPE=ELEMENT, NAME=") + surface.name);
            for (int i = 0; i < surface.setIds.Count(); ++i) {
                const FemModel::Set* set = model.surfSets.Find(surface.setIds[i]);
                if (!set || !set->attrs)
                    continue;
                String label;
                if (set->attrs->Has("shell_surf_set"))
                    label = set->attrs->GetString("shell_surf_set");
                else if (set->attrs->Has("edge_surf_set"))
                    label = set->attrs->GetString("edge_surf_set");
                // SPOS or SNEG holds for the whole set, so its name is enough. Edge numbers can
                // differ by element, so each code gets its own line: 123 becomes "12, E3". Other
                // labels write nothing.
                if (label == "SPOS" || label == "SNEG") {
                    Line(set->name + ", " + label);
                } else if (label.CStr()[0] == 'E') {
                    List<int> codes;
                    set->GetData(codes, true);
                    for (int c = 0; c < codes.Count(); ++c)
                        Line(String::Format("%d, E%d", codes[c] / 10, codes[c] % 10));
                }
            }
            writtenSurfaces.Set(surface.name, 0);
            continue;
        }
        if (surface.type == FemModel::Surface::NodeBased && surface.setIds.Count() > 0) {
            Line(String("*SURFACE, TYPE=NODE, NAME=") + surface.name);
            // The node set alone, as read: a weight the deck did not give is
            // one that some solvers refuse.
            for (int i = 0; i < surface.setIds.Count(); ++i) {
                if (const FemModel::Set* set = model.nodeSets.Find(surface.setIds[i]))
                    Line(set->name);
            }
            writtenSurfaces.Set(surface.name, 0);
        } else if (surface.type == FemModel::Surface::FaceBased && surface.setIds.Count() > 0) {
            List<String> names;
            List<String> labels;
            // The position i goes into the element set names, which keeps the several face sets of
            // one surface apart.
            for (int i = 0; i < surface.setIds.Count(); ++i)
                WriteFaceElsets(surface.setIds[i], surface.name, i, names, labels);
            WriteElementSurface(surface.name, names, labels);
            writtenSurfaces.Set(surface.name, 0);
        } else if (surface.type >= 3 && surface.type <= 5 && attrs && attrs->Has("surf_data")) {
            // Types 3, 4 and 5 pick the keyword by type - 3; a new type needs both the range test
            // and this table extended.
            static const char* const keywords[] = {"*SURFACE, TYPE=REVOLUTION", "*SURFACE, TYPE=CYLINDER",
                                                   "*SURFACE, COMBINE=UNION"};
            Line(String(keywords[surface.type - 3]) + ", NAME=" + surface.name);
            const List<String>& lines = attrs->GetStringList("surf_data");
            for (int i = 0; i < lines.Count(); ++i)
                Line(lines[i]);
        }
    }
}

// ---------------------------------------------------------------------------
// Crack surfaces

void AbaqusDeckWriter::WriteCrackSurfaces()
{
    if (!options.cface_contact)
        return;
    List<int> mainElems;
    List<int> mainFaces;
    List<int> mateElems;
    List<int> mateFaces;
    if (const int* id = model.surfSetIds.Find(Fem::AllCrackFacesName)) {
        const FemModel::Set& pairs = model.surfSets.Get(*id);
        List<int> codes;
        pairs.GetData(codes, true);
        for (int i = 0; i < codes.Count(); ++i) {
            // A pair maps a main-side face code to its mate: 1052 with value 2043 means element
            // 105 face 2 against element 204 face 3. The mate lists may end up shorter than the
            // main ones, so the two sides cannot be matched by index.
            const int mate = pairs.ValueOf(codes[i]);
            mainElems.Append(codes[i] / 10);
            mainFaces.Append(codes[i] % 10);
            if (mate < 0)
                continue;   // a main-side face without partner
            mateElems.Append(mate / 10);
            mateFaces.Append(mate % 10);
        }
    }
    for (const char* name : {Fem::AllMainSideNodesName, Fem::AllMateSideNodesName, Fem::AllFrontNodesName}) {
        if (const int* id = model.nodeSetIds.Find(name)) {
            Dict<int, int> members;
            model.nodeSets.Get(*id).GetData(members, true);
            WriteNodeSetKeys(name, members, false);
        }
    }
    // Contact type 2 pairs these nodes with the mate side; the surface is written whatever the
    // contact type.
    Line("*SURFACE, TYPE=NODE, NAME=all_main_side_nodes");
    Line("all_main_side_nodes");

    List<String> mainNames;
    List<String> mainLabels;
    WriteCrackSide("all_main_side", mainElems, mainFaces, false, mainNames, mainLabels);
    List<String> mateNames;
    List<String> mateLabels;
    // The main side always drops its front faces, the mate side unless include_front is set.
    // WriteCrackSide shortens the lists it is given, so the normals below cover just the mate
    // faces that remain.
    WriteCrackSide("all_mate_side", mateElems, mateFaces, options.crack_contact.include_front, mateNames, mateLabels);
    if (options.crack_contact.include_normals)
        WriteContactNormals("all_mate_side", mateElems, mateFaces);
    // The joined surface reuses the element sets of both sides and is the one that self contact
    // names.
    mainNames.AppendAll(mateNames);
    mainLabels.AppendAll(mateLabels);
    WriteElementSurface("crack_both_sides", mainNames, mainLabels);
    Line("** crack face contact");
    WriteCrackFaceContact();
}

void AbaqusDeckWriter::WriteCrackSide(const String& side, List<int>& elements, List<int>& faces, bool includeFront,
                                      List<String>& names, List<String>& labels)
{
    // One node shared with the crack front is enough to drop a face. When the model has no front
    // node set, front stays empty and nothing is dropped.
    if (!includeFront) {
        Dict<int, int> front;
        if (const int* id = model.nodeSetIds.Find(Fem::AllFrontNodesName))
            model.nodeSets.Get(*id).GetData(front, true);
        List<int> keptElems;
        List<int> keptFaces;
        for (int i = 0; i < elements.Count(); ++i) {
            bool touchesFront = false;
            for (auto node : FaceNodesOrNone(model, elements[i], faces[i])) {
                if (front.Contains(node.key))
                    touchesFront = true;
            }
            if (!touchesFront) {
                keptElems.Append(elements[i]);
                keptFaces.Append(faces[i]);
            }
        }
        elements = keptElems;
        faces = keptFaces;
    }
    WriteFaceGroups(side + "_", elements, faces, names, labels);
    WriteElementSurface(side, names, labels);
}

void AbaqusDeckWriter::WriteContactNormals(const String& surface, const List<int>& elements, const List<int>& faces)
{
    Line("*NORMAL, TYPE=CONTACT SURFACE");
    List<int> order;
    Dict<int, List<Trivex>> normals;
    for (int i = 0; i < elements.Count(); ++i) {
        const FemModel::Elem* elem = model.elems.Find(elements[i]);
        if (!elem)
            continue;
        const Dict<int, int> nodes = FaceNodesOrNone(model, elements[i], faces[i]);
        if (nodes.Count() == 0)
            continue;
        const Trivex normal = model.FaceCornerNormal(*elem, faces[i]);
        // A face gives its normal to each of its nodes; order keeps the nodes by first appearance,
        // so the output follows the face list.
        for (auto node : nodes) {
            if (!normals.Contains(node.key)) {
                order.Append(node.key);
                normals.Set(node.key, List<Trivex>());
            }
            normals.Get(node.key).Append(normal);
        }
    }
    for (int i = 0; i < order.Count(); ++i) {
        const List<Trivex>& list = normals.Get(order[i]);
        Trivex sum;
        for (int k = 0; k < list.Count(); ++k)
            sum = sum + list[k];
        // The mean is not brought back to unit length: (1, 0, 0) and (0, 1, 0) give (0.5, 0.5, 0).
        // count is at least 1, since a node enters order only together with a normal.
        const double count = list.Count();
        Line(surface + ", " + String(order[i]) + ", " + Real(sum.x / count) + ", " + Real(sum.y / count) + ", " +
             Real(sum.z / count));
    }
}

void AbaqusDeckWriter::DefineInteraction(const String& name, double friction, int surfBehavior)
{
    // The first definition of a name stands: a later call with other friction or behaviour writes
    // nothing. An empty name writes nothing either.
    if (name.IsEmpty() || writtenInteractions.Contains(name))
        return;
    writtenInteractions.Set(name, 0);
    Line(String("*surface interaction, name=") + name);
    Line("1.");
    Line("*Friction, slip tolerance=0.005");
    Line(Real(friction));
    Line(surfBehavior != 0 ? "*surface behavior, pressure-overclosure=hard" : "*surface behavior, penalty=linear");
}

void AbaqusDeckWriter::WriteCrackFaceContact()
{
    const AbaqusContactOpts& contact = options.crack_contact;
    const String& name = contact.surf_interact;
    if (name.IsEmpty())
        Logger::Instance().Warning("%s",
                                   TextCatalog::Instance().TranslateC("Crack face contact pair interaction undefined"));
    DefineInteraction(name, contact.friction, contact.surf_behavior);

    String pairLine = String("*Contact Pair, interaction=") + name + ", ";
    const char* type = contact.contact_type == 2 ? "type=NODE TO SURFACE" : "type=SURFACE TO SURFACE";
    pairLine += type;
    // A tied pair states its adjust distance even when it is 0, an untied one only when it is not.
    if (contact.tied)
        pairLine += String(", tied, adjust=") + Real(contact.adjust);
    else if (contact.adjust != 0.0)
        pairLine += String(", adjust=") + Real(contact.adjust);
    if (contact.small_sliding)
        pairLine += ", small sliding";
    switch (contact.contact_type) {
    case 1:
        Line("** crack face contact");
        Line(pairLine);
        // Abaqus reads the first surface as the slave and the second as the master, so the order
        // matters: all_mate_side is the master here and in type 2.
        Line("all_main_side, all_mate_side");
        break;
    case 2:
        Line("** crack face contact");
        Line(pairLine);
        Line("all_main_side_nodes, all_mate_side");
        break;
    case 3:
        Line("** crack face self contact");
        Line(pairLine);
        // Naming the same surface twice asks for self contact.
        Line("crack_both_sides, crack_both_sides");
        break;
    case 0:
        Line("** Interaction: GenCont");
        Line("*Contact");
        Line("*Contact Inclusions, ALL EXTERIOR");
        Line("*Contact Property Assignment");
        // Blank surface fields apply the interaction to the whole general contact domain; pairLine
        // has no part in this case.
        Line(String(" ,  , ") + name);
        break;
    default:
        break;
    }
}

} // namespace ZTools
