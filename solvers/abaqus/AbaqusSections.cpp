/*
 * Turns the deck's section keywords into model sections, settles which element belongs to which
 * section once the reading is done, and writes the sections back. The readers tie a section to its
 * material, element set and orientation by id, through helpers that create a named item not yet
 * present, so a section may come before what it names. Data the model does not interpret is kept
 * as text in attributes, and the writer looks for it under the same keys. FinishSections needs the
 * sets and elements in place, because it walks the set members to put the section ids on them.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/Logger.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <fstream>
#include <vector>

namespace ZTools {

using namespace AbaqusSupport;

// ---------------------------------------------------------------------------
// Reading

int AbaqusDeckTranslator::SectionMaterial(const String& name)
{
    if (const int* id = MaterialNamed(*currentModel, name))
        return *id;
    // The material is created just below, so a later section finds it and does not get here: the
    // place kept is that of the first section to name it. Keys are upper case, to match names in
    // whatever spelling.
    if (!sectionMaterialPlaces.Contains(name.Upper()))
        sectionMaterialPlaces.Set(name.Upper(), sectionPlace);
    return currentModel->AddMatProps(name).id;
}

void AbaqusDeckTranslator::NoteSectionPlace(const char* keyword)
{
    // The readers call this before they go on to the data lines, so that the line number in a
    // warning is the keyword's. SectionMaterial takes the text from sectionPlace, which is why the
    // call must come before it.
    sectionPlace = String::Format("%s (%s, line %d)", keyword, input->FileName().CStr(), input->LineNumber());
}

void AbaqusDeckTranslator::WarnOfIncompleteMaterials() const
{
    // A material that a section named into being is in the model but not in materialsDefined, and
    // that difference is what this loop reports.
    for (auto entry : sectionMaterialPlaces) {
        if (!materialsDefined.Contains(entry.key))
            Logger::Instance().Warning(Translated("%s names material %s, which no *MATERIAL of the deck defines"),
                                       entry.value.CStr(), entry.key.CStr());
    }
    Dict<int, int> solid;
    model.SolidMaterialIds(solid);
    for (auto entry : solid) {
        const FemModel::MatProps* material = model.materials.Find(entry.key);
        // A material no *MATERIAL defined has no place here and is passed over, so the loop above
        // and this one do not both warn of it.
        const String* place = material ? materialsDefined.Find(material->name.Upper()) : nullptr;
        if (place && !FemModel::HasElasticProps(*material))
            Logger::Instance().Warning(Translated("*MATERIAL %s (%s) gives no elastic modulus or Poisson ratio"),
                                       material->name.CStr(), place->CStr());
    }
}

int AbaqusDeckTranslator::SectionElemSet(const String& name)
{
    // Creating the set when it is missing gives the section an id to hold even if the deck defines
    // the set further on.
    if (const int* id = currentModel->elemSetIds.Find(name))
        return *id;
    return currentModel->ElemSet(name).id;
}

int AbaqusDeckTranslator::SectionOrientation(const String& name)
{
    // Id 0 stands for no orientation; WriteSections names one only for ids above 0.
    return name.IsEmpty() ? 0 : currentModel->AddCoordSys(name).id;
}

List<String> AbaqusDeckTranslator::SectionLines(bool composite, String& material)
{
    List<String> lines;
    lines.Append(String(input->Line()));
    for (input->Advance(); AtDataLine();
         input->Advance()) {
        // In a layer line such as "0.1, 3, STEEL, 45., ply1" field 2 is the material; lines of
        // four fields or fewer do not change it.
        lines.Append(String(input->Line()));
        // Each layer names its material; the last one stands for the section.
        if (composite && input->FieldCount() > 4)
            material = input->Field(2);
    }
    input->PushBack();
    return lines;
}

void AbaqusDeckTranslator::ReadSolidSection()
{
    static const char* const names[] = {"ELSET",     "MATERIAL",        "ORIENTATION", "CONTROLS",
                                        "COMPOSITE", "STACK DIRECTION", "LAYUP"};
    // One flag per name above; the 7 passed to Declare covers both arrays.
    static const bool normalise[] = {false, false, false, false, false, false, false};
    NoteSectionPlace("*SOLID SECTION");
    params.Declare(names, normalise, 7);
    params.Parse(*input, true);
    // Unknown parameters are not stored, but their presence goes into section_attributes below,
    // which keeps FinishSections from merging this section with others.
    const bool ignored = !params.unknownText.IsEmpty();
    WarnIgnoredParameters("*SOLID SECTION");
    const bool composite = params.Has("COMPOSITE") && params.Has("LAYUP");
    String setName = FlatName(params.Value("ELSET"));
    ResolveElemSet(setName, false);
    String material = params.Value("MATERIAL");
    const String orientation = params.Value("ORIENTATION");
    const String controls = params.Value("CONTROLS");

    if (composite) {
        // Must run before SectionMaterial: it replaces the material name with that of the last
        // layer, and the id is looked up from the result.
        const List<String> lines = SectionLines(true, material);
        const int coordSys = SectionOrientation(orientation);
        const int matId = SectionMaterial(material);
        const int setId = SectionElemSet(setName);
        FemModel::Section& section = currentModel->AddSection(matId, coordSys);
        section.kind = FemModel::Section::Solid;
        section.elemSetId = setId;
        // The whole text is kept, so thickness and angles of the layers reach the written deck
        // without having fields in the model.
        section.attrs.Ensure().SetStringList("solid_data", lines);
        currentModel->elemSets.Get(setId).attrs.Ensure().SetString("section_assigned", "yes");
        return;
    }
    if (material.IsEmpty() || setName.IsEmpty())
        Logger::Instance().Warning("%s", Translated("*SOLID SECTION missing material or elset"));
    // These values stand when there is no data line or when a field is not above zero: "0., 7"
    // leaves 1.0 and sets 7.
    double realValue = 1.0;
    int intValue = 5;
    input->Advance();
    if (!input->AtEnd() && input->FieldCount() > 0) {
        if (IsKeywordLine(input->Line())) {
            // The section has no data line, and this keyword is the next block's, so it is handed
            // back to the reading loop.
            input->PushBack();
        } else if (input->Line()[0] != ',') {
            const double value = LeadingDouble(input->Field(0));
            if (value > 0)
                realValue = value;
            if (input->FieldCount() > 1 && LeadingInt(input->Field(1)) > 0)
                intValue = LeadingInt(input->Field(1));
        }
    }
    const int coordSys = SectionOrientation(orientation);
    // The crack template's section comes from the analysis options.
    if (setName.Upper() == "TEMPLATE_ELEMENTS")
        return;
    // The template elements have left by now, so neither a material nor a set is created on their
    // account.
    const int matId = SectionMaterial(material);
    const int setId = SectionElemSet(setName);
    FemModel::Section& section = currentModel->AddSection(matId, coordSys);
    section.kind = FemModel::Section::Solid;
    section.elemSetId = setId;
    section.realValue = realValue;
    section.intValue = intValue;
    FemModel::AttrTable& attrs = section.attrs.Ensure();
    if (!controls.IsEmpty())
        attrs.SetString("section_controls", controls);
    // Marks a section that carries more than material, orientation and the two numbers.
    // FinishSections compares only those, and so must leave a marked one alone.
    if (params.Has("STACK DIRECTION") || params.Has("LAYUP") || params.Has("CONTROLS") || ignored)
        attrs.SetString("section_attributes", "yes");
    currentModel->elemSets.Get(setId).attrs.Ensure().SetString("section_assigned", "yes");
}

void AbaqusDeckTranslator::ReadShellSection()
{
    static const char* const names[] = {"ELSET", "MATERIAL", "ORIENTATION", "COMPOSITE", "STACK DIRECTION", "LAYUP"};
    static const bool normalise[] = {false, false, false, false, false, false};
    NoteSectionPlace("*SHELL SECTION");
    params.Declare(names, normalise, 6);
    params.Parse(*input, true);
    const bool composite = params.Has("COMPOSITE") && params.Has("LAYUP");
    String setName = FlatName(params.Value("ELSET"));
    ResolveElemSet(setName, true);
    String material = params.Value("MATERIAL");
    const String orientation = params.Value("ORIENTATION");
    // Reads all data lines first, which leaves the input at the block's end even if the section is
    // then dropped, and for a composite settles the material name.
    const List<String> lines = SectionLines(composite, material);
    // No layer line named a material and neither did the keyword, so there is nothing to tie a
    // section to.
    if (composite && material.IsEmpty())
        return;
    const int setId = SectionElemSet(setName);
    const int matId = SectionMaterial(material);
    const int coordSys = SectionOrientation(orientation);
    FemModel::Section& section = currentModel->AddSection(matId, coordSys);
    section.kind = FemModel::Section::Shell;
    section.elemSetId = setId;
    // Keyword and data are kept as text, and WriteSections writes a shell section from this list
    // alone.
    section.attrs.Ensure().SetStringList("shell_data", lines);
}

void AbaqusDeckTranslator::ReadBeamSection()
{
    static const char* const names[] = {"ELSET", "MATERIAL", "SECTION", "TEMPERATURE", "POISSON", "DENSITY", "TAPER"};
    static const bool normalise[] = {false, false, false, false, false, false, false};
    NoteSectionPlace("*BEAM SECTION");
    params.Declare(names, normalise, 7);
    params.Parse(*input, true);
    String setName = FlatName(params.Value("ELSET"));
    ResolveElemSet(setName, true);
    const int setId = SectionElemSet(setName);
    const String material = params.Value("MATERIAL");
    const bool taper = params.Has("TAPER");
    struct TextRow {
        const char* parameter;
        const char* key;
    };
    // Pairs a keyword parameter with the attribute it is stored under. WriteSections reads the
    // same keys, so a renamed key must change in both places.
    static const TextRow texts[] = {
        {"SECTION", "section_type"}, {"TEMPERATURE", "temperature_type"}, {"POISSON", "poisson"}, {"DENSITY", "density"}};
    Dict<String, String> values;
    for (const TextRow& row : texts) {
        // Only parameters with a value are noted, so the writer's Has test is enough to decide
        // whether to put one out.
        if (!params.Value(row.parameter).IsEmpty())
            values.Set(row.key, params.Value(row.parameter));
    }
    List<String> data;
    // Unlike for solids and shells, the keyword line is not kept: the writer builds it anew from
    // the attributes and adds these lines.
    for (input->Advance(); AtDataLine();
         input->Advance())
        data.Append(String(input->Line()));
    input->PushBack();
    // -1 marks a section without a material. Together with the attribute beam_general_section it
    // makes the writer choose *Beam General Section.
    const int matId = material.IsEmpty() ? -1 : SectionMaterial(material);
    FemModel::Section& section = currentModel->AddSection(matId, 0);
    section.kind = FemModel::Section::Beam;
    section.elemSetId = setId;
    FemModel::AttrTable& attrs = section.attrs.Ensure();
    if (matId == -1)
        attrs.SetString("beam_general_section", "yes");
    for (auto entry : values)
        attrs.SetString(entry.key, entry.value);
    if (data.Count() > 0)
        attrs.SetStringList("beam_data", data);
    if (taper)
        attrs.SetString("has_taper", "yes");
}

void AbaqusDeckTranslator::ReadConnectorSection()
{
    static const char* const names[] = {"ELSET", "BEHAVIOR"};
    static const bool normalise[] = {false, false};
    params.Declare(names, normalise, 2);
    params.Parse(*input, true);
    if (input->Field(0).Upper() == "*CONNECTOR SECTION" && params.Has("ELSET")) {
        // Only to report an undefined set: the text keeps the name as written.
        String setName = FlatName(params.Value("ELSET"));
        ResolveElemSet(setName, true);
    }
    // The block is kept as text under this name; no model section is made from it.
    blockName = "PRESTEP";
    keepBlock = true;
}

void AbaqusDeckTranslator::ReadSectionControls()
{
    blockName = "PRESTEP";
    keepBlock = true;
}

namespace {

// The value stored under the name. An element's table holds a few names,
// each once: comparing them spares hashing the name for every element, and
// the entry met is the one Find gives.
const std::unique_ptr<Fem::Value>* FindAttribute(const FemModel::AttrTable& attrs, const String& name)
{
    // Above this many entries the table's own lookup is used. Either way the pointer refers into
    // the table and holds only while the table is unchanged.
    constexpr int fewNames = 4;
    if (attrs.Count() > fewNames)
        return attrs.Find(name);
    for (const auto entry : attrs) {
        if (entry.key == name)
            return &entry.value;
    }
    return nullptr;
}

// Asks for the first entry of the element's table and, once that is at hand,
// its name and value: each lies in memory of its own.
void PrefetchFirstAttribute(const FemModel::Elem* elem, bool entryAtHand)
{
    // Elements without attributes, and members that were not found, have nothing to fetch. The
    // count is tested before begin() is dereferenced.
    if (!elem || !elem->attrs || elem->attrs->Count() == 0)
        return;
    const auto first = *elem->attrs->begin();
    if (!entryAtHand) {
        PrefetchLine(&first.key);
        return;
    }
    PrefetchLine(first.key.CStr());
    PrefetchLine(first.value.get());
}

// The element types of a run of a section's elements, each with the type
// name its last element of the type was written with, in the order the types
// first came.
using TypeNames = std::vector<Pair<int, const String*>>;

// Notes the element's written type name, when it has one, as the name for
// the element's type. The elements of a section mostly share one name: the
// name is looked up once and the list changed only when it changes.
void NoteNativeTypeName(TypeNames& names, const FemModel::Elem& elem, const String& nativeEset)
{
    // The caller has checked that the element has a table; an element without the attribute leaves
    // the list as it is.
    const std::unique_ptr<Fem::Value>* value = FindAttribute(*elem.attrs, nativeEset);
    if (!value)
        return;
    if ((*value)->type != Fem::ValueString::TypeCode)
        elem.attrs->GetString(nativeEset);   // throws the attribute's type error
    // Only a pointer is kept, so the elements' attributes must stay unchanged until FinishSections
    // has copied the names into the section.
    const String* name = &static_cast<const Fem::ValueString&>(**value).value;
    const int type = static_cast<int>(elem.type);
    // A type already noted keeps its position and takes the newer name. The list holds one entry
    // per type, so a plain search is short.
    for (Pair<int, const String*>& noted : names) {
        if (noted.first == type) {
            noted.second = name;
            return;
        }
    }
    names.push_back({type, name});
}

// Gives the section's elements among the members its id, and notes the
// names of their types, members first .. end - 1.
void AssignMembers(FemModel& target, FemModel::Section& section, const std::vector<int>& members,
                   std::size_t first, std::size_t end, TypeNames& names, const String& nativeEset)
{
    // The members' elements are found first, then their attribute tables,
    // entries, names and values are asked for some members ahead: in a large
    // model each is a cache miss of its own, which would otherwise follow one
    // another. Only propId changes, so the elements found stay where they
    // are.
    std::vector<FemModel::Elem*> elems(end - first, nullptr);
    for (std::size_t i = first; i < end; ++i) {
        // The tests against end keep the look-ahead within this part's members: a part of 20
        // members never asks 24 ahead.
        if (i + 24 < end)
            target.elems.Prefetch(members[i + 24]);
        if (i + 16 < end)
            target.elems.PrefetchFirst(members[i + 16]);
        // Stays null for a member that is not an ordinary element; the second loop then looks
        // among the native ones.
        elems[i - first] = target.elems.Find(members[i]);
    }
    const std::size_t count = elems.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The distances are staggered because each fetch reads what the one before brought in: the
        // table at 12 ahead, its first entry at 8, and that entry's name and value at 4.
        if (i + 12 < count && elems[i + 12] && elems[i + 12]->attrs)
            PrefetchLine(elems[i + 12]->attrs.get());
        if (i + 8 < count)
            PrefetchFirstAttribute(elems[i + 8], false);
        if (i + 4 < count)
            PrefetchFirstAttribute(elems[i + 4], true);
        if (FemModel::Elem* elem = elems[i]) {
            // An element that is a member of several sections' sets ends with the id of the
            // section handled last.
            elem->propId = section.id;
            if (elem->attrs)
                NoteNativeTypeName(names, *elem, nativeEset);
        } else if (FemModel::Elem* native = target.nativeElems.Find(members[first + i])) {
            native->propId = section.id;
        }
    }
}

} // namespace

void AbaqusDeckTranslator::FinishSections(int readMode)
{
    FemModel& target = *currentModel;
    const int allElements = target.AllElemsSet().id;
    bool assigned = false;
    // Several sections but one material: if they are all plain solids with the same values, one
    // section over all elements says the same.
    if (target.sections.Count() > 1 && target.materials.Count() == 1) {
        List<int> solids;
        for (auto entry : target.sections) {
            const FemModel::Section& section = entry.value;
            if (section.kind == FemModel::Section::Solid && !(section.attrs && section.attrs->Has("section_attributes")))
                solids.Append(entry.key);
        }
        // A section of another kind, or one marked with section_attributes, is not in solids. The
        // counts then differ and nothing is merged.
        bool same = solids.Count() == target.sections.Count();
        for (int i = 1; same && i < solids.Count(); ++i) {
            const FemModel::Section& first = target.sections.Get(solids[0]);
            const FemModel::Section& other = target.sections.Get(solids[i]);
            // Comparing each with the first is enough, as equality with it makes them equal to one
            // another. The real values must match exactly.
            same = other.matId == first.matId && other.coordSysId == first.coordSysId &&
                   other.realValue == first.realValue && other.intValue == first.intValue;
        }
        if (same) {
            Logger::Instance().Warning("%s", Translated("Condensing ABAQUS Solid sections"));
            const int keep = solids[0];
            for (int i = 1; i < solids.Count(); ++i)
                target.sections.Remove(solids[i]);
            // Every ordinary element gets the kept id, including those that pointed to a section
            // just removed and those no section named.
            for (auto entry : target.elems)
                entry.value.propId = keep;
            target.sections.Get(keep).elemSetId = allElements;
            assigned = true;
        }
    } else if (target.sections.Count() == 0 && target.materials.Count() == 1) {
        // The table has exactly one entry, so the loop merely fetches its key.
        int matId = 0;
        for (auto entry : target.materials)
            matId = entry.key;
        FemModel::Section& section = target.AddSection(matId, 0);
        section.kind = FemModel::Section::Solid;
        section.elemSetId = allElements;
        // The same defaults ReadSolidSection uses when a section has no data line.
        section.intValue = 5;
        section.realValue = 1.0;
        const int id = section.id;
        for (auto entry : target.elems)
            entry.value.propId = id;
        assigned = true;
    }
    if (!assigned) {
        // Made once: a name this long lives on the heap, and a deck has an
        // element per line.
        const String nativeEset("abaqus_native_element_eset");
        for (auto entry : target.sections) {
            FemModel::Section& section = entry.value;
            // The id may lead to no set, in which case the section has no members to give its id
            // to.
            const FemModel::Set* set = target.elemSets.Find(section.elemSetId);
            if (!set)
                continue;
            // Copied out of the set's iterator into a vector, because the parts need to reach
            // members by index.
            std::vector<int> members;
            FemModel::SetIter it = set->Begin();
            for (it.First(); it.More(); it.Advance())
                members.push_back(it.Current());
            // Each member is given the section on its own: a long set is
            // taken in parts side by side, and the type names the parts
            // noted are then written in the members' order, as one pass
            // would have left them.
            const std::size_t count = members.size();
            // The lower bound of 1 below keeps an empty set in one part even if minLines is set to
            // 0. A positive partLimits.parts overrides the number PartsFor would choose.
            std::size_t partCount = 1;
            if (count >= static_cast<std::size_t>(std::max(partLimits.minLines, 1))) {
                partCount = partLimits.parts > 0 ? static_cast<std::size_t>(partLimits.parts)
                                                 : PartsFor(count);
            }
            std::vector<TypeNames> names(partCount);
            // The bounds come from one formula, so the parts join up: 10 members in 3 parts are
            // 0-3, 3-6 and 6-10, ends excluded. Each part writes type names into its own list and
            // needs no lock for them.
            RunPartsOrThrow(partCount, [&](std::size_t part) {
                AssignMembers(target, section, members, count * part / partCount, count * (part + 1) / partCount,
                              names[part], nativeEset);
            });
            // Walked in part order with later names replacing earlier ones: if part 0 noted one
            // name for a type and part 1 another, the one from part 1 stays, as the last member's
            // would in a single pass.
            for (const TypeNames& part : names) {
                for (const auto& [type, name] : part) {
                    if (String* noted = section.textTable.Find(type))
                        *noted = *name;
                    else
                        section.textTable.Set(type, *name);
                }
            }
        }
    }
    // This mode keeps materials that no section uses.
    if (readMode == 4)
        return;
    Dict<int, int> used;
    for (auto entry : target.sections)
        used.Set(entry.value.matId, 0);
    // Collected first and deleted afterwards, so that the table of materials does not change while
    // it is being walked.
    List<int> unused;
    for (auto entry : target.materials) {
        if (!used.Contains(entry.key))
            unused.Append(entry.key);
    }
    for (int i = 0; i < unused.Count(); ++i)
        target.DeleteMatProps(unused[i]);
}

// ---------------------------------------------------------------------------
// Writing

String AbaqusDeckWriter::ReplaceParameter(const String& line, const String& name, const String& value)
{
    // Finds the first occurrence in any case and replaces up to the next comma. In "*Solid
    // Section, elset=A, material=M" the name is at 16 and the comma 7 further on, so setting Elset
    // to B gives "*Solid Section, Elset=B, material=M". A line without the name comes back
    // unchanged.
    const int at = line.Upper().Find(name.Upper());
    if (at < 0)
        return line;
    const int comma = line.Substring(at).Find(',');
    return line.Substring(0, at) + name + "=" + value + (comma < 0 ? String() : line.Substring(at + comma));
}

void AbaqusDeckWriter::WriteSections()
{
    // The set all_elements is the solid elements' (a model of only native
    // elements has none to name), and the line names a material the deck
    // must define.
    if (model.sections.Count() == 0 && model.elems.Count() > 0 && model.matIds.Contains("material"))
        Line("*Solid Section, Elset=all_elements, Material=material");
    for (const int id : AbaqusSupport::SortedKeys(model.sections)) {
        const FemModel::Section& section = model.sections.Get(id);
        const FemModel::AttrTable* attrs = section.attrs.get();
        const FemModel::Set* set = model.elemSets.Find(section.elemSetId);
        const String setName = set ? set->name : String();
        const FemModel::MatProps* material = model.materials.Find(section.matId);
        if (section.kind == FemModel::Section::Solid) {
            if (attrs && attrs->Has("solid_data")) {
                // The kept text is the whole section, so none of the keyword building below
                // applies to it.
                WriteKeptLines(attrs->GetStringList("solid_data"), setName);
                continue;
            }
            String name = setName;
            // A negative id means there is no set to name, so one is written from the elements
            // whose propId is this section.
            if (section.elemSetId < 0) {
                name = String("section_") + String(section.id);
                List<int> ids;
                for (auto elem : model.elems) {
                    if (elem.value.propId == section.id)
                        ids.Append(elem.key);
                }
                Line(String("*Elset, elset=") + name);
                String line;
                for (int i = 0; i < ids.Count(); ++i) {
                    line += (i % 16 == 0 ? String() : String(",")) + String(ids[i]);
                    // A data line holds at most 16 ids, and the last one may be shorter: 20 ids
                    // give lines of 16 and 4. The comma is left out before the first id of each
                    // line.
                    if (i % 16 == 15 || i + 1 == ids.Count()) {
                        Line(line);
                        line = "";
                    }
                }
            }
            if (!material)
                continue;
            String line = String("*Solid Section, Elset=") + name + ", Material=" + material->name;
            // Id 0 is the base system and is never named as an orientation, even if the table
            // holds it.
            if (const FemModel::CoordSys* cs = model.coordSystems.Find(section.coordSysId);
                cs && section.coordSysId > 0)
                line += String(", Orientation=") + cs->name;
            if (attrs && attrs->Has("section_controls"))
                line += String(", controls=") + attrs->GetString("section_controls");
            Line(line);
            // A value that is not positive is written as 1.0, the default the reader falls back to
            // as well.
            Line(Real(section.realValue > 0 ? section.realValue : 1.0) + ",");
        } else if (section.kind == FemModel::Section::Shell) {
            if (section.elemSetId != 0 && attrs && attrs->Has("shell_data"))
                WriteKeptLines(attrs->GetStringList("shell_data"), setName);
        } else if (section.kind == FemModel::Section::Beam && section.elemSetId != 0) {
            String line;
            // The general form needs no material; any other beam section whose material is not in
            // the model is left out.
            if (section.matId == -1 && attrs && attrs->Has("beam_general_section"))
                line = String("*Beam General Section, Elset=") + setName;
            else if (material)
                line = String("*Beam Section, Elset=") + setName + ", Material=" + material->name;
            else
                continue;
            struct TextRow {
                const char* key;
                const char* parameter;
            };
            // The text before each value includes the comma and the equals sign, so an absent
            // attribute leaves no trace in the line.
            static const TextRow texts[] = {{"section_type", ", Section="}, {"poisson", ", Poisson="},
                                            {"density", ", Density="}};
            for (const TextRow& row : texts) {
                if (attrs && attrs->Has(row.key))
                    line += String(row.parameter) + attrs->GetString(row.key);
            }
            if (attrs && attrs->Has("has_taper"))
                line += ", Taper";
            if (attrs && attrs->Has("temperature_type"))
                line += String(", Temperature=") + attrs->GetString("temperature_type");
            Line(line);
            if (attrs && attrs->Has("beam_data")) {
                const List<String>& data = attrs->GetStringList("beam_data");
                for (int i = 0; i < data.Count(); ++i)
                    Line(data[i]);
            }
        }
    }
    WriteTemplateSection();
}

void AbaqusDeckWriter::WriteKeptLines(const List<String>& lines, const String& setName)
{
    // Only the first line is the keyword line. The set may have been renamed since reading, so its
    // present name goes in there, while data lines are repeated as they were.
    for (int i = 0; i < lines.Count(); ++i)
        Line(i == 0 ? ReplaceParameter(lines[i], "Elset", setName) : lines[i]);
}

void AbaqusDeckWriter::WriteTemplateSection()
{
    // Without template elements the section would name a set that has no content.
    if (!options.use_template_material || templateElems.Count() == 0)
        return;
    std::ifstream file(options.template_material.CStr());
    if (!file)
        return;
    AbaqusFileIterator lines(file, options.template_material);
    String material;
    // Reads on to the end of the file, so when several *MATERIAL lines give a name the last one is
    // used.
    for (lines.NextLine(); lines.More(); lines.NextLine()) {
        if (lines.Field(0).Upper() != "*MATERIAL")
            continue;
        for (int f = 1; f < lines.Peek(); ++f) {
            // "NAME=" is five characters in any case, and the rest of the field is taken as spelt:
            // "name=Steel" gives Steel.
            if (lines.Field(f).Substring(0, 5).Upper() == "NAME=")
                material = lines.Field(f).Substring(5);
        }
    }
    if (material.IsEmpty())
        return;
    // The included file brings the definition of the material named here. On reading,
    // ReadSolidSection recognises this set name and makes no section from it.
    Line(String("*Solid Section, Elset=template_elements, Material=") + material);
    Line(String("*Include, input=") + options.template_material);
}

} // namespace ZTools
