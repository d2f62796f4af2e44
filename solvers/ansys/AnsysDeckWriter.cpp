/*
 * Writes the sections of an ANSYS input deck to a stream: element types, node and element blocks,
 * contact pairs, ties, and fixed command macros for volume meshing and initial strain. Each
 * section is a separate call, so the caller sets the order. WriteElementTypes has to run before
 * WriteElementBlock, because it fills the type tables by which elements find their type id.
 * WriteNodeBlock also sets the number notation for what follows it. The contact methods share
 * records of the material, real constant and type ids already written, so that pairs using the
 * same id define it once.
 */
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/IdRoom.h"
#include "base/NumberText.h"
#include "solvers/ansys/AnsysContactCommands.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace ZTools {

namespace {

// How each element type code is written: the ANSYS element number it takes
// by default, its node positions (model order) on the first and second line.
struct ElementForm {
    int defaultNumber;
    // Indexes into an element's node list, not node ids. An index that appears more than once
    // collapses corners of the eight-node brick layout onto one node.
    List<int> firstLine;
    // Empty for shapes without mid-side nodes; WriteTypedElement then writes a single node line.
    List<int> secondLine;
};

// Gives the node layout for an element type code, or null for a code that has none, which makes
// WriteTypedElement return false. The layouts are static, so the returned pointer stays valid.
const ElementForm* FormOf(int type)
{
    // A tetrahedron with nodes 10, 11, 12, 13 is written as 10 11 13 13 12 12 12 12: a brick whose
    // third and fourth corners coincide and whose upper face shrinks to one point.
    static const ElementForm tet4{185, {0, 1, 3, 3, 2, 2, 2, 2}, List<int>()};
    static const ElementForm tet10{187, {0, 1, 3, 2, 4, 8, 9, 6}, {5, 7}};
    static const ElementForm pyramid5{185, {3, 2, 1, 0, 4, 4, 4, 4}, List<int>()};
    // The four 4s in the second line are the mid-side places of the upper face. That face has
    // collapsed to the apex, so the apex node stands in for them.
    static const ElementForm pyramid13{186, {3, 2, 1, 0, 4, 4, 4, 4}, {7, 6, 5, 8, 4, 4, 4, 4, 12, 11, 10, 9}};
    static const ElementForm wedge6{185, {0, 2, 1, 1, 3, 5, 4, 4}, List<int>()};
    // The collapsed edge between the third and fourth corners has no mid-side node of its own, so
    // its corner is repeated: position 1 on the lower face and position 4 on the upper.
    static const ElementForm wedge15{186, {0, 2, 1, 1, 3, 5, 4, 4}, {8, 7, 1, 6, 11, 10, 4, 9, 12, 14, 13, 13}};
    static const ElementForm brick8{185, {1, 5, 4, 0, 3, 7, 6, 2}, List<int>()};
    static const ElementForm brick20{186, {1, 5, 4, 0, 3, 7, 6, 2}, {17, 10, 16, 8, 19, 11, 18, 9, 13, 15, 14, 12}};
    static const ElementForm triangle{42, {0, 1, 2, 2}, List<int>()};
    static const ElementForm quadrilateral{42, {0, 1, 2, 3}, List<int>()};
    switch (type) {
    case FemModel::ElemTet4: return &tet4;
    case FemModel::ElemTet10: return &tet10;
    case FemModel::ElemPyramid5: return &pyramid5;
    case FemModel::ElemPyramid13: return &pyramid13;
    case FemModel::ElemWedge6: return &wedge6;
    case FemModel::ElemWedge15: return &wedge15;
    case FemModel::ElemBrick8: return &brick8;
    case FemModel::ElemBrick20: return &brick20;
    case FemModel::ElemTri3:
    case FemModel::ElemSurfTri3: return &triangle;
    case FemModel::ElemQuad4:
    case FemModel::ElemSurfQuad4: return &quadrilateral;
    default: return nullptr;
    }
}

// An element without an attribute table and one whose table lacks the name are treated alike: both
// give the fallback.
int AttrIntOr(const FemModel::Elem& elem, const char* name, int fallback)
{
    return elem.attrs && elem.attrs->Has(name) ? elem.attrs->GetInt(name) : fallback;
}

// The ids of a table in ascending order.
template <class Record>
List<int> SortedIds(const Dict<int, Record>& table)
{
    List<int> ids(table.Count());
    for (const auto entry : table)
        ids.Append(entry.key);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An integer right-aligned in width; -1 (a missing node) as blanks.
void WriteField(std::ostream& out, int value, int width, bool blankForMissing = false)
{
    // The blanks keep the column count, so the fields after a missing node stay in place. Without
    // the flag, -1 is printed as a number. The width is only a minimum: a longer value would push
    // the later columns to the right, which is why the blocks choose their width before writing.
    if (blankForMissing && value == -1)
        out << std::string(static_cast<std::size_t>(width), ' ');
    else
        out << std::setw(width) << value;
}

} // namespace

// Keeps pointers to the stream, model and options without owning them, so all three must outlive
// the writer.
AnsysDeckWriter::AnsysDeckWriter(std::ostream& deck, FemModel& model, AnsysOutOptions& options, int mode)
    : deck(&deck), model(&model), options(&options), mode(mode)
{
}

AnsysDeckWriter::~AnsysDeckWriter() = default;

// Two places act on this together: WriteNodeBlock leaves out the nodes in omittedNodes, and
// WriteTypedElement drops the second node line of quadratic solids. A change to one has to be
// matched in the other, or elements would name nodes that the deck does not define.
bool AnsysDeckWriter::LinearOutput() const
{
    return options->element_order == 1;
}

void AnsysDeckWriter::WriteElementTypeLine(int typeId, int number)
{
    *deck << "ET, " << typeId << ", " << number << "\n" << std::flush;
}

// Writes one KEYOP line per pair: the first member is the option's number, the second its value.
// The ET line of the type must already be in the deck.
void AnsysDeckWriter::WriteKeyOptions(int typeId, const List<FemModel::IFPair>& keyOptions)
{
    for (const FemModel::IFPair& option : keyOptions)
        *deck << "KEYOP,  " << typeId << ", " << option.first << ", " << GeneralText(option.second, 6) << "\n"
              << std::flush;
}

// Writes one ET line per type id and records the ids for the element block. writtenTypes maps a
// type id to its ANSYS number and tells whether an element's own type can be used; typeIdByElement
// maps a number back to an id and serves elements without a usable type of their own.
void AnsysDeckWriter::WriteElementTypes()
{
    if (mode == VolumeMesh) {
        // The volume mesh deck holds surface facets only. Id 4 must match the TYPE selection in
        // WriteVolumeMeshMacro, which itself defines types 2 and 3.
        WriteElementTypeLine(4, 42);
        typeIdByElement.Set(42, 4);
        return;
    }
    lastTypeId = 0;
    bool present[3] = {false, false, false};   // 185, 186, 187
    for (const auto entry : model->sections) {
        const FemModel::Section& section = entry.value;
        for (const auto type : section.intTable) {
            const int typeId = type.key;
            const int number = type.value;
            // The first section that declares a type id decides its number and key options; later
            // sections with the same id add nothing.
            if (writtenTypes.Contains(typeId))
                continue;
            writtenTypes.Set(typeId, number);
            lastTypeId = std::max(lastTypeId, typeId);
            if (number >= 185 && number <= 187) {
                typeIdByElement.Set(number, typeId);
                // The array is indexed from 185, so 186 marks slot 1. Marked numbers get no extra
                // type in the loop below.
                present[number - 185] = true;
            }
            WriteElementTypeLine(typeId, number);
            if (const List<FemModel::IFPair>* keyOptions = section.pairTable.Find(typeId))
                WriteKeyOptions(typeId, *keyOptions);
        }
    }
    // The solid types the crack mesh may need; a model without elements
    // needs none.
    for (int number = 185; number <= 187 && model->elems.Count() > 0; ++number) {
        if (present[number - 185])
            continue;
        // The search starts from the highest id used by the sections and carries on from each id
        // it hands out, so the added types get different ids.
        lastTypeId = NextFreeId(lastTypeId, "element type");
        WriteElementTypeLine(lastTypeId, number);
        typeIdByElement.Set(number, lastTypeId);
    }
    // Types known only from the attributes of native elements. Both the type id and the element
    // number are needed for an ET line. The first element seen with an id defines the type, and
    // WriteNativeElement later skips elements whose id was not recorded here or above.
    for (const auto entry : model->nativeElems) {
        const FemModel::Elem& elem = entry.value;
        if (!elem.attrs || !elem.attrs->Has("native_element_eset") || !elem.attrs->Has("native_element_et"))
            continue;
        const int typeId = elem.attrs->GetInt("native_element_eset");
        if (writtenTypes.Contains(typeId))
            continue;
        const int number = elem.attrs->GetInt("native_element_et");
        writtenTypes.Set(typeId, number);
        WriteElementTypeLine(typeId, number);
        if (elem.attrs->Has("native_element_keyop"))
            WriteKeyOptions(typeId, elem.attrs->GetIFPairList("native_element_keyop"));
    }
}

// Writes one NBLOCK record. It relies on the scientific notation with 12 decimals that
// WriteNodeBlock has set on the stream, and the width must be the one announced in the block's
// format line.
void AnsysDeckWriter::WriteNodeLine(int id, const FemModel::Node& node, int width)
{
    std::ostream& out = *deck;
    // The blank after the three integers and the 21-wide number make up the 22 columns of the
    // first real field. Each later field likewise starts with the blank written after the number
    // before it.
    out << std::setw(width) << id << std::setw(width) << 1 << std::setw(width) << 0 << ' ';
    auto real = [&out](double value) { out << std::setw(21) << value << ' '; };
    real(node.position.x);
    real(node.position.y);
    real(node.position.z);
    // The rotation angles are added only for a node with its own coordinate system that the model
    // knows; other records end after z.
    if (node.coordSys != 0) {
        if (const FemModel::CoordSys* system = model->coordSystems.Find(node.coordSys)) {
            const Trivex angles = system->Angles();
            real(angles.x);
            real(angles.y);
            real(angles.z);
        }
    }
    out << "\n" << std::flush;
}

// Writes typed nodes by ascending id, then the native nodes. The ids are collected before any
// output because linear output can leave out nodes, and whether the block is empty must be known
// before its header goes out.
void AnsysDeckWriter::WriteNodeBlock()
{
    std::ostream& out = *deck;
    // The notation stays for the sections written after the nodes.
    out << std::scientific << std::setprecision(12);
    const bool linear = LinearOutput();
    List<int> written;
    for (int id : SortedIds(model->nodes)) {
        if (!(linear && omittedNodes.Contains(id)))
            written.Append(id);
    }
    // An empty block is no block a reader takes: its end line would be read
    // as a node.
    if (written.Count() == 0 && model->nativeNodes.Count() == 0)
        return;
    out << "NBLOCK,6,SOLID\n";
    // Eight columns leave at least one blank before ids of up to seven digits: 9999999 still uses
    // 3i8, while 10000000 switches to 3i10. The format line and the field width must change
    // together.
    const bool wide = model->lastNodeId >= 10000000;
    const int width = wide ? 10 : 8;
    out << (wide ? "(3i10,6e22.15)" : "(3i8,6e22.15)") << "\n";
    for (int id : written)
        WriteNodeLine(id, model->nodes.Get(id), width);
    for (const auto entry : model->nativeNodes)
        WriteNodeLine(entry.key, entry.value, width);
    out << "N,R5.3,LOC,     -1," << "\n" << std::flush;
}

// Writes one element of the typed model as a header and one or two node lines. Every check comes
// before the first output, so a false return leaves no partial record in the block.
bool AnsysDeckWriter::WriteTypedElement(const FemModel::Elem& elem, int width)
{
    const ElementForm* form = FormOf(elem.type);
    if (!form)
        return false;
    // Without the attribute the id is -1, which normally matches no written type, so the choice
    // falls to typeIdByElement.
    const int typeAttr = AttrIntOr(elem, "native_element_eset", -1);
    const int* typeNumber = writtenTypes.Find(typeAttr);
    const int* typeId = nullptr;
    switch (elem.type) {
    // The element's own type is kept unless it is numbered 95, 185 or 186. For example, if its
    // type 5 was written as 186, the element takes the id registered for 187 instead.
    case FemModel::ElemTet10:
        // A 10-node tetrahedron read as a collapsed brick is written as the tetrahedron it is.
        if (typeNumber && *typeNumber != 95 && *typeNumber != 185 && *typeNumber != 186)
            typeId = &typeAttr;
        else
            typeId = typeIdByElement.Find(187);
        break;
    case FemModel::ElemPyramid13:
    case FemModel::ElemWedge15:
    case FemModel::ElemBrick20: typeId = typeNumber ? &typeAttr : typeIdByElement.Find(186); break;
    // WriteElementTypes registers 42 only in volume mesh mode. In other modes a surface element
    // needs a written type of its own; otherwise this method returns false.
    case FemModel::ElemTri3:
    case FemModel::ElemQuad4:
    case FemModel::ElemSurfTri3:
    case FemModel::ElemSurfQuad4: typeId = typeNumber ? &typeAttr : typeIdByElement.Find(42); break;
    default: typeId = typeNumber ? &typeAttr : typeIdByElement.Find(185); break;
    }
    if (!typeId)
        return false;
    const List<int>& firstLine = form->firstLine;
    const bool linear = LinearOutput() && IsQuadraticSolid(elem.type);
    // The conditional yields a temporary list, which the const reference keeps alive until the
    // method ends.
    const List<int>& secondLine = linear ? List<int>() : form->secondLine;
    // The layout may ask for more nodes than the element holds, so each index is checked before
    // use; a short node list rejects the element.
    for (int position : firstLine) {
        if (position >= elem.nodes.Count())
            return false;
    }
    for (int position : secondLine) {
        if (position >= elem.nodes.Count())
            return false;
    }

    // Material 1 and coordinate system 0 apply when the element's property has no section.
    int material = 1;
    int coordSys = 0;
    if (const FemModel::Section* section = model->sections.Find(elem.propId)) {
        material = section->matId;
        coordSys = section->coordSysId;
    }
    // The eleven EBLOCK header fields. The ninth is the number of node fields that follow,
    // counting repeated corners: 8 for a four-node tetrahedron, 8 + 2 = 10 for a ten-node one, 8 +
    // 12 = 20 for a quadratic brick, and 8 when linear output drops the second line.
    const int header[11] = {material, *typeId, AttrIntOr(elem, "native_element_rc", 1),
                            AttrIntOr(elem, "native_element_secid", 0), coordSys, 0, 0, 0,
                            linear ? 8 : firstLine.Count() + secondLine.Count(), 0, elem.id};
    std::ostream& out = *deck;
    for (int value : header)
        WriteField(out, value, width);
    // Missing mid-side nodes (-1) of tetrahedra and pyramid second lines are blank fields.
    const bool blanks = elem.type == FemModel::ElemTet10;
    for (int position : firstLine)
        WriteField(out, elem.nodes[position], width, blanks);
    out << "\n";
    if (secondLine.Count() > 0) {
        for (int position : secondLine)
            WriteField(out, elem.nodes[position], width, blanks || elem.type == FemModel::ElemPyramid13);
        out << "\n";
    }
    out << std::flush;
    return true;
}

// Writes an element in its stored node order, without the layouts of FormOf. An element whose type
// was never written is left out without a warning, since its record would refer to an undefined
// type.
void AnsysDeckWriter::WriteNativeElement(const FemModel::Elem& elem, int idOffset, int width)
{
    const int typeId = AttrIntOr(elem, "native_element_eset", -1);
    if (!writtenTypes.Contains(typeId))
        return;
    const int property = elem.propId;
    // Unlike typed elements, a native element without a section uses its property number as
    // material, and as section id if it has no such attribute.
    int material = property;
    int coordSys = 0;
    if (const FemModel::Section* section = model->sections.Find(property)) {
        material = section->matId;
        coordSys = section->coordSysId;
    }
    const int header[11] = {material,
                            typeId,
                            AttrIntOr(elem, "native_element_rc", 1),
                            AttrIntOr(elem, "native_element_secid", property),
                            coordSys,
                            0,
                            0,
                            AttrIntOr(elem, "native_element_eshp", 0),
                            elem.nodes.Count(),
                            0,
                            elem.id + idOffset};
    std::ostream& out = *deck;
    for (int value : header)
        WriteField(out, value, width);
    for (int i = 0; i < elem.nodes.Count(); ++i) {
        // The node list continues on a second line after the eighth node. An element with exactly
        // eight nodes stays on one line, and one with twenty is split into 8 and 12.
        if (i == 8)
            out << "\n";
        WriteField(out, elem.nodes[i], width);
    }
    out << "\n" << std::flush;
}

// A single id shared with a typed element is enough to move all native elements, because
// WriteElementBlock adds one common offset to every native id.
bool AnsysDeckWriter::NativeElemsMove() const
{
    for (const auto entry : model->nativeElems) {
        if (model->elems.Contains(entry.key))
            return true;
    }
    return false;
}

// Checks ahead of writing that the native ids can be moved. WriteNativeElement adds the offset in
// plain int arithmetic, so the highest native id plus the offset must still fit. Without a
// collision nothing moves and nothing needs checking.
void AnsysDeckWriter::RequireRoomForMovedIds() const
{
    if (!NativeElemsMove())
        return;
    int highest = 0;
    for (const auto entry : model->nativeElems)
        highest = std::max(highest, entry.key);
    RequireMovedIdRoom(model->lastElemId, highest, model->nativeElems.Count(), "element");
}

// Finds the largest value that any record will hold, picks one column width for the whole block,
// then writes typed elements by ascending id and native ones after them. It depends on the type
// tables left by WriteElementTypes.
void AnsysDeckWriter::WriteElementBlock()
{
    std::ostream& out = *deck;
    // Native elements whose ids collide with typed ones move above every id.
    const int idOffset = NativeElemsMove() ? model->NextElemId() : 0;
    // Held as long long because the moved ids and the tenfold value of a negative number can
    // exceed the int range.
    long long highestId = std::max(model->lastElemId, model->lastNodeId);
    for (const auto entry : model->nativeElems)
        highestId = std::max<long long>(highestId, static_cast<long long>(entry.key) + idOffset);
    // Each element's line holds its section's material and coordinate system too.
    for (const auto entry : model->sections)
        highestId = std::max({highestId, static_cast<long long>(entry.value.matId),
                              static_cast<long long>(entry.value.coordSysId)});
    // And the real constant set, section and shape kept from the deck read,
    // a native element's property as its material when it has no section.
    // A negative value needs a column for its sign.
    const auto span = [](int value) { return value < 0 ? -10LL * value : static_cast<long long>(value); };
    // The names made once: each is long enough to live on the heap, and the
    // walk looks them up on every element of the model.
    const String keptNames[] = {"native_element_rc", "native_element_secid", "native_element_eshp"};
    const auto keptFields = [&](const FemModel::Elem& elem) {
        if (!elem.attrs)
            return;
        for (const String& name : keptNames)
            if (elem.attrs->Has(name))
                highestId = std::max(highestId, span(elem.attrs->GetInt(name)));
    };
    for (const auto entry : model->elems)
        keptFields(entry.value);
    for (const auto entry : model->nativeElems) {
        keptFields(entry.value);
        highestId = std::max(highestId, span(entry.value.propId));
    }
    // Values of up to seven digits leave a blank between 8-column fields. One larger value
    // anywhere widens every field, since the format line covers the whole block.
    const bool wide = highestId > 9999999;
    const int width = wide ? 10 : 8;
    // An empty block is no block a reader takes: a model of nodes only has none.
    if (model->elems.Count() == 0 && model->nativeElems.Count() == 0) {
        // Only the element block is left out here; the surface components are still written.
        WriteContactSurfaceComponents();
        return;
    }
    out << "EBLOCK,19,SOLID\n" << (wide ? "(19i10)" : "(19i8)") << "\n";
    for (int id : SortedIds(model->elems)) {
        // A rejected element is reported and skipped, and the block goes on with the next one.
        if (!WriteTypedElement(model->elems.Get(id), width))
            FemWarning("Error writing element %d", id);
    }
    for (const auto entry : model->nativeElems)
        WriteNativeElement(entry.value, idOffset, width);
    // The -1 line ends the element block for the reader.
    out << "-1\n" << std::flush;
    WriteContactSurfaceComponents();
}

// Writes fixed commands that fill the surface mesh with solid elements. They select the facets of
// type 4, mesh the enclosed volume with type 2, and only if that produced elements convert the
// degenerate ones to type 3 and write the result to a cdb file.
void AnsysDeckWriter::WriteVolumeMeshMacro()
{
    static const char* const kLines[] = {
        "! do surface to volume meshing",
        "ESEL, ALL",
        "ESEL, R, TYPE, , 4",
        "NSLE, S",
        "ET, 2, 95",
        "ET, 3, 92",
        "TYPE, 2",
        "MOPT, PYRA, ON",
        "FVMESH",
        "ESEL, S, TYPE, , 2",
        "*IF, ELMIQR(0,13), GT, 0, THEN",
        "   TCHG, 95, 92, 3",
        "   ESEL, ALL",
        "   NSLE, S",
        "   *DEL, ALL, _PRM",
        "    CDWR, DB, volume_mesh_from_surface_mesh, cdb",
        "*ENDIF",
        "FINI",
        "/EXIT, NOSAVE",
    };
    for (const char* line : kLines)
        *deck << line << "\n";
    *deck << std::flush;
}

void AnsysDeckWriter::WriteExit()
{
    *deck << "FINISH\n" << std::flush;
    *deck << "/EXIT,nosav\n" << std::flush;
}

// Writes the contact pair between the two crack faces from the node components of the mate and
// main sides. The _TARGET_N and _CONTACT_N components hold the two node sets, so the companion
// pair can select them again; they are deleted only after that.
void AnsysDeckWriter::WriteCrackFaceContact()
{
    if (!options->cface_contact)
        return;
    const AnsysContactOpts& contact = options->crack_contact;
    const List<FemModel::IFPair> keyOptions = ContactKeyOptions(contact);
    const List<FemModel::IFPair> none;
    std::ostream& out = *deck;
    // Set as soon as contact commands go into the deck, here and in WriteConnections.
    connectionsWritten = true;
    out << "/COM, CRACK FACE CONTACT PAIR CREATION - START\n";
    WriteContactDefinitions(contact, none, keyOptions);
    WriteContactRealModifications(out, contact.real_id, contact.real_mod_3, contact.real_mod_4);

    out << "! Generate the target surface \n";
    out << "CMSEL,,all_mate_side_nodes \n";
    if (contact.add_front_nodes)
        out << "CMSEL,a,all_front_nodes \n";
    out << "CM,_TARGET_N,NODE \n";
    WriteSurfaceElements(out, contact.et170_id, "_TARGET");
    out << "! Generate the contact surface \n";
    out << "CMSEL,,all_main_side_nodes \n";
    // The leading exclamation mark makes this a comment line in the deck, so the front nodes join
    // the target component only.
    if (contact.add_front_nodes)
        out << "! CMSEL,a,all_front_nodes \n";
    out << "CM,_CONTACT_N,NODE\n";
    WriteSurfaceElements(out, contact.et174_id, "_CONTACT");

    if (contact.symmetric_pair) {
        // The companion pair swaps the roles; its ids follow the block's own.
        const int companionReal = contact.real_id + 1;
        // Type ids advance by two to step over the pair's own two types: with targets as type 5
        // and contacts as type 6, the companion uses 7 and 8. The real constant set needs only one
        // new id.
        const int companionTarget = contact.et170_id + 2;
        const int companionContact = contact.et174_id + 2;
        out << "! Create Companion Pair \n";
        WriteContactRealSet(out, companionReal);
        // Recording the companion's ids keeps WriteContactDefinitions from defining them again for
        // a later contact that uses the same numbers.
        writtenReals.Set(companionReal, 0);
        WriteContactElementTypes(out, companionTarget, companionContact, none, keyOptions);
        writtenContactTypes.Set(companionTarget, 0);
        writtenContactTypes.Set(companionContact, 0);
        WriteContactRealModifications(out, companionReal, contact.real_mod_3, contact.real_mod_4);
        // The former target nodes now carry the contact elements, and the former contact nodes the
        // target elements below.
        out << "CMSEL,,_TARGET_N\n";
        WriteSurfaceElements(out, companionContact, "_TARGET");
        out << "CMSEL,,_CONTACT_N\n";
        WriteSurfaceElements(out, companionTarget, "_CONTACT");
    }
    out << "ALLSEL \n";
    out << "CMDEL,_TARGET_N \n";
    out << "CMDEL,_CONTACT_N \n";
    out << "/COM, CRACK FACE CONTACT PAIR CREATION - END\n";
    out << "allsel,all,all\n" << std::flush;
}

// Writes the material, real constant set and element types of a contact, each only if its id is
// new. Contacts may share ids, and the first one to use an id decides its content: a second
// contact with the same et170_id but other key options adds no types.
void AnsysDeckWriter::WriteContactDefinitions(const AnsysContactOpts& contact,
                                              const List<FemModel::IFPair>& targetOptions,
                                              const List<FemModel::IFPair>& contactOptions)
{
    std::ostream& out = *deck;
    if (!writtenMaterials.Contains(contact.mat_id)) {
        WriteFrictionMaterial(out, contact.mat_id, contact.mu);
        writtenMaterials.Set(contact.mat_id, 0);
    }
    if (!writtenReals.Contains(contact.real_id)) {
        WriteContactRealSet(out, contact.real_id);
        writtenReals.Set(contact.real_id, 0);
    }
    // The target id stands for both types, which are always written and recorded as a pair here.
    if (!writtenContactTypes.Contains(contact.et170_id)) {
        WriteContactElementTypes(out, contact.et170_id, contact.et174_id, targetOptions, contactOptions);
        writtenContactTypes.Set(contact.et170_id, 0);
        writtenContactTypes.Set(contact.et174_id, 0);
    }
}

// Selects the named components of each side, groups their nodes as _TARGET or _CONTACT and covers
// them with surface elements. Each list needs at least one name: without one no selection is
// written, and CM takes whatever nodes are selected at that point.
void AnsysDeckWriter::WriteContactSurfaces(const List<String>& targetNames, int targetTypeId,
                                           const List<String>& contactNames, int contactTypeId)
{
    std::ostream& out = *deck;
    auto select = [&out](const List<String>& names) {
        // The first name replaces the current selection and the others add to it, so nothing
        // selected earlier leaks into the component.
        for (int i = 0; i < names.Count(); ++i)
            out << (i == 0 ? "cmsel,," : "cmsel,a,") << names[i].CStr() << "\n";
    };
    out << "! Generate the target surface   \n";
    select(targetNames);
    out << "CM,_TARGET,NODE \n";
    WriteSurfaceElements(out, targetTypeId, "_TARGET");
    out << "! Generate the contact surface  \n";
    select(contactNames);
    out << "CM,_CONTACT,NODE \n";
    WriteSurfaceElements(out, contactTypeId, "_CONTACT");
}

// Writes the user's connections in list order. The option lists run in parallel: entry i of the
// masters and slaves belongs to entry i of the types, with its settings in contact_opts for kinds
// 1 and 2 or in constraint_opts for kind 3. Other kinds write nothing.
void AnsysDeckWriter::WriteConnections()
{
    if (!options->connectionsOn)
        return;
    std::ostream& out = *deck;
    for (int i = 0; i < options->contact_types.Count(); ++i) {
        const int kind = options->contact_types[i];
        const List<String>& masters = options->contact_masters[i];
        const List<String>& slaves = options->contact_slaves[i];
        if (kind == 1 || kind == 2) {
            const AnsysContactOpts& contact = options->contact_opts[i];
            connectionsWritten = true;
            const List<FemModel::IFPair> keyOptions = ContactKeyOptions(contact);
            WriteContactDefinitions(contact, List<FemModel::IFPair>(), keyOptions);
            // With as_target at -1 or a symmetric pair, both sides act as target in turn. With 0
            // the masters are the target, with 1 the slaves.
            if (contact.symmetric_pair || contact.as_target == -1) {
                WriteContactSurfaces(masters, contact.et170_id, slaves, contact.et174_id);
                // The reverse pair's real set and types are written in any case.
                WriteContactRealSet(out, contact.real_id + 1);
                writtenReals.Set(contact.real_id + 1, 0);
                // The reverse pair uses the same offsets as the crack face companion: types 10 and
                // 11 are followed by 12 and 13.
                WriteContactElementTypes(out, contact.et170_id + 2, contact.et174_id + 2, List<FemModel::IFPair>(),
                                         keyOptions);
                writtenContactTypes.Set(contact.et170_id + 2, 0);
                writtenContactTypes.Set(contact.et174_id + 2, 0);
                WriteContactSurfaces(slaves, contact.et170_id + 2, masters, contact.et174_id + 2);
            } else if (contact.as_target == 0) {
                WriteContactSurfaces(masters, contact.et170_id, slaves, contact.et174_id);
            } else if (contact.as_target == 1) {
                WriteContactSurfaces(slaves, contact.et170_id, masters, contact.et174_id);
            }
            // Selects the whole model again, because the surface commands leave only one side
            // selected.
            out << "allsel,all,all\n" << std::flush;
        } else if (kind == 3) {
            WriteTie(masters, slaves, options->constraint_opts[i]);
        }
    }
}

// Ties the nodes of one side to the elements of the other with constraint equations from CEINTF.
void AnsysDeckWriter::WriteTie(const List<String>& elementSide, const List<String>& nodeSide,
                               const AnsysConstraintOpts& tie)
{
    std::ostream& out = *deck;
    out << "! select nodes on one surface and elements on other surface \n";
    for (int i = 0; i < elementSide.Count(); ++i)
        out << (i == 0 ? "cmsel,," : "cmsel,a,") << elementSide[i].CStr() << "\n";
    // ESLN picks the elements attached to the selected nodes, so it must run while only the
    // element side is selected. Adding the node side first would collect that side's elements as
    // well.
    out << "! collect elements tied to nodes  \nesln\n";
    for (const String& name : nodeSide)
        out << "cmsel,a," << name.CStr() << "\n";
    // A direction that is off leaves its field empty but keeps its commas, because CEINTF reads by
    // position. With x and z on, the fields after the tolerance are UX,,UZ, then three empty ones,
    // then the move tolerance.
    out << "CEINTF," << FixedText(tie.tol, 6).CStr() << "," << (tie.dofx ? "UX" : "") << "," << (tie.dofy ? "UY" : "")
        << "," << (tie.dofz ? "UZ" : "") << ",,,," << FixedText(tie.mov_tol, 6).CStr() << "\n";
    out << "allsel,all,all\n" << std::flush;
}

// Joins the inserted local mesh to the surrounding global mesh, with a tie for connection type 1
// or a contact pair for type 2. Nothing is written for other types, when the option is off, or
// when either label list is empty.
void AnsysDeckWriter::WriteLocalGlobalConnection()
{
    const List<String>& globalLabels = options->global_surf_labels;
    const List<String>& localLabels = options->merge_surf_labels;
    if (!options->connect_global || globalLabels.Count() == 0 || localLabels.Count() == 0)
        return;
    if (options->connection_type == 1) {
        // The global side supplies the elements and the local side the nodes. The tie uses every
        // label; the selection flags count only for contact.
        WriteTie(globalLabels, localLabels, options->locglob_constraint);
        return;
    }
    if (options->connection_type != 2)
        return;
    std::ostream& out = *deck;
    const AnsysContactOpts& contact = options->locglob_contact;
    const List<FemModel::IFPair> keyOptions = ContactKeyOptions(contact);
    WriteContactDefinitions(contact, keyOptions, keyOptions);
    WriteContactRealModifications(out, contact.real_id, contact.real_mod_3, contact.real_mod_4);

    // Every flagged label of a side joins its component: the first selects,
    // the others add to the selection.
    auto selectFlagged = [&out](const List<String>& labels, const List<bool>& flags) {
        bool first = true;
        // A label without a flag counts as not selected. The separate first marker is needed
        // because the opening labels may be skipped: for A, B, C with only B and C flagged, B
        // starts the selection and C is added.
        for (int i = 0; i < labels.Count(); ++i) {
            if (i >= flags.Count() || !flags[i])
                continue;
            out << (first ? "cmsel,," : "cmsel,a,") << labels[i].CStr() << "\n";
            first = false;
        }
    };
    // The global side is the target unless as_target is 0 on a pair that is not symmetric. Labels,
    // flags and component names all follow this one choice, so they have to switch together. A
    // symmetric pair also gets just one pair here.
    const bool globalTarget = contact.symmetric_pair || contact.as_target != 0;
    const List<String>& targetLabels = globalTarget ? globalLabels : localLabels;
    const List<bool>& targetFlags = globalTarget ? options->global_surf_selected : options->merge_surf_selected;
    const List<String>& contactLabels = globalTarget ? localLabels : globalLabels;
    const List<bool>& contactFlags = globalTarget ? options->merge_surf_selected : options->global_surf_selected;
    const char* targetName = globalTarget ? "_GLOBAL" : "_LOCAL";
    const char* contactName = globalTarget ? "_LOCAL" : "_GLOBAL";
    out << "! Generate the target surface   \n";
    selectFlagged(targetLabels, targetFlags);
    out << "CM," << targetName << ",NODE \n" << std::flush;
    WriteSurfaceElements(out, contact.et170_id, targetName);
    out << "! Generate the contact surface  \n";
    selectFlagged(contactLabels, contactFlags);
    out << "CM," << contactName << ",NODE \n" << std::flush;
    WriteSurfaceElements(out, contact.et174_id, contactName);
    out << "allsel,all,all\n" << std::flush;
}

// Writes commands that read strains at given points from two files, map them onto the nodes of the
// current mesh and apply them as initial strain. Rows are matched by position, so line n of the
// strain file must belong to line n of the coordinate file.
void AnsysDeckWriter::WriteInitialStrainMacro()
{
    const AnsysInitialStrainFiles& files = options->initial_strain_files;
    // Base name and extension are split because /INQUIRE and *VREAD take them as separate
    // arguments.
    const String coordinateBase = files.xyz_file.PathBaseName();
    const String coordinateExtension = files.xyz_file.PathExtension();
    const String strainBase = files.strain_file.PathBaseName();
    const String strainExtension = files.strain_file.PathExtension();
    // The default formats match the array widths: three 23-column numbers per line for x, y, z and
    // six for the strain components.
    const String coordinateFormat = files.xyz_format.IsEmpty() ? String("3E23.14") : files.xyz_format;
    const String strainFormat = files.strain_format.IsEmpty() ? String("6E23.14") : files.strain_format;
    // All six texts are checked before the first command is written, so a rejected name or format
    // leaves no half-finished macro in the deck.
    for (const String* text : {&coordinateBase, &coordinateExtension, &strainBase, &strainExtension,
                               &coordinateFormat, &strainFormat}) {
        if (!SafeDeckText(*text)) {
            FemWarning("Initial strain file name or format not usable in the deck: %s", text->CStr());
            return;
        }
    }
    std::ostream& out = *deck;
    out << "! read coordinate and strain data from files \n"
           "! \n"
           "! delete the arrays if they exist \n"
           "*del,crd,,nopr ! hold coordinates \n"
           "*del,str,,nopr ! hold strain components at the coordinates \n"
           "! \n"
           "! get number of rows in these files; dimension arrays accordingly \n";
    // The line count comes from the coordinate file alone, yet it sizes both arrays and both
    // reads.
    out << "/INQUIRE,numlines,LINES,'" << coordinateBase.CStr() << "','" << coordinateExtension.CStr() << "' \n";
    out << "*dim,crd,array,numlines,3 ! coordinate data array \n"
           "*dim,str,array,numlines,6 ! 6 strain components array \n"
           "! \n"
           "! get data from the coordinate and strain component files \n";
    // JIK makes the column index run fastest, so each file line fills one row of the array.
    out << "*vread,crd(1,1),'" << coordinateBase.CStr() << "','" << coordinateExtension.CStr()
        << "',,JIK,3,numlines,1 \n";
    out << "(" << coordinateFormat.CStr() << ") \n";
    out << "*vread,str(1,1),'" << strainBase.CStr() << "','" << strainExtension.CStr() << "',,JIK,6,numlines,1 \n";
    out << "(" << strainFormat.CStr() << ") \n";
    // The node arrays are sized by the highest node number rather than the node count, so that the
    // row index equals the node number. The final INISTATE command depends on this when it runs
    // over 1 to maxnd. The macro leaves the deck in the solution processor, where the commands
    // after it will run.
    out << "! \n"
           "! create array of node locations in current model \n"
           "! along with an array for mapped strain \n"
           "! \n"
           "*del,ncrd,,nopr \n"
           "*del,nstr,,nopr \n"
           "! \n"
           "*get,maxnd,node,,num,max ! highest node number \n"
           "*dim,ncrd,array,maxnd,3 ! node coordinates x,y,z of new mesh \n"
           "*dim,nstr,array,maxnd,6 ! node strain components of new mesh \n"
           "! \n"
           "! *VGET coordinates of the new nodes \n"
           "*vget,ncrd(1,1),node,1,loc,x \n"
           "*vget,ncrd(1,2),node,1,loc,y \n"
           "*vget,ncrd(1,3),node,1,loc,z \n"
           "! \n"
           "*MOPER,nstr(1,1),ncrd(1,1),MAP,str(1,1),crd(1,1),3  ! map data from file data \n"
           "! \n"
           "fini \n"
           "! \n"
           "/solu \n"
           "! \n"
           "inistate,set,NODE,1 ! node-based initial state \n"
           "inistate,set,DTYP,EPEL  ! initial strain \n"
           "! using implied looping for speed \n"
           "! impose the 6 strain components with INISTATE on nodes 1 through maxnd \n"
           "inistate,defi,(1:maxnd),,,,nstr(1:maxnd,1),nstr(1:maxnd,2),nstr(1:maxnd,3),nstr(1:maxnd,4),"
           "nstr(1:maxnd,5),nstr(1:maxnd,6) \n"
           "! \n"
        << std::flush;
}

} // namespace ZTools
