/*
 * Carries contact definitions that hang on named node components between a deck and the model. On
 * reading, a component selection with a recognised name opens a block; its lines are gathered into
 * one ContactBlock up to the closing allsel line and then stored as a contact pair and as
 * attributes of the component's node set. On writing, node sets with the contact_surface_ prefix
 * become component blocks, followed by the element lines when their attributes hold a material and
 * a real set. The native_element_ attributes link the two directions.
 */
#include "solvers/ansys/AnsysContactCommands.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <iomanip>
#include <ostream>

namespace ZTools {

namespace {

// The values one contact block sets up; -1 where the block gives none.
struct ContactBlock {
    int targetTypeId = -1;
    int contactTypeId = -1;
    int material = -1;
    int realSet = -1;
    int coordSys = -1;
    int section = -1;
    int targetShape = -1;
    int typeId = -1;
    // Keyed by the type id on the KEYOP line; each pair is an option's number and its value, in
    // deck order.
    Dict<int, List<FemModel::IFPair>> keyOptions;
};

// Picks the field by the prefix of the keyword. A line with too few fields or an unknown keyword
// changes nothing; a repeated line overwrites the earlier value, except for key options, which are
// collected.
void ReadContactLine(AnsysFileStack& input, ContactBlock& block)
{
    const String keyword = input.Field(0).Upper();
    const int count = input.FieldCount();
    if (keyword.StartsWith("ET")) {
        if (count < 3)
            return;
        // ET,5,174 sets contactTypeId to 5: the third field tells the side, the second is the id
        // the deck uses for it.
        const int number = LeadingInt(input.Field(2));
        if (number == 170)
            block.targetTypeId = LeadingInt(input.Field(1));
        else if (number == 174)
            block.contactTypeId = LeadingInt(input.Field(1));
        else
            FemWarning("%d contact element type not supported", number);
        return;
    }
    if (keyword.StartsWith("KEYOP")) {
        if (count <= 3)
            return;
        const int typeId = LeadingInt(input.Field(1));
        if (!block.keyOptions.Contains(typeId))
            block.keyOptions.Set(typeId, List<FemModel::IFPair>());
        block.keyOptions.Get(typeId).Append(FemModel::IFPair{LeadingInt(input.Field(2)), LeadingDouble(input.Field(3))});
        return;
    }
    const Pair<const char*, int ContactBlock::*> values[] = {
        {"MAT", &ContactBlock::material},    {"REAL", &ContactBlock::realSet},
        {"ESYS", &ContactBlock::coordSys},   {"SECNUM", &ContactBlock::section},
        {"TSHAP", &ContactBlock::targetShape}, {"TYPE", &ContactBlock::typeId},
    };
    for (const auto& value : values) {
        if (keyword.StartsWith(value.first)) {
            if (count > 1)
                block.*(value.second) = LeadingInt(input.Field(1));
            return;
        }
    }
}

// Stores the block in two independent places: a contact pair if both element types were given, and
// attributes on the component's node set if the model has one.
void StoreContactBlock(FemModel& model, const String& component, const ContactBlock& block)
{
    if (block.targetTypeId >= 1 && block.contactTypeId >= 1) {
        List<String> side;
        side.Append(String());
        // Types 5 and 6 with real set 3 give contact_pair_5_6_3.
        FemModel::SurfPairDef& pair = model.AddContactPair(
            String::Format("contact_pair_%d_%d_%d", block.targetTypeId, block.contactTypeId, block.realSet), side,
            side);
        if (!pair.attrs)
            pair.attrs = std::make_unique<FemModel::AttrTable>();
        // Set even when the block gave none, so these two attributes can hold -1.
        pair.attrs->SetInt("MAT_ID", block.material);
        pair.attrs->SetInt("REAL_ID", block.realSet);
        pair.attrs->SetInt("TARGET_ET", block.targetTypeId);
        pair.attrs->SetInt("CONTACT_ET", block.contactTypeId);
        if (const List<FemModel::IFPair>* options = block.keyOptions.Find(block.contactTypeId))
            pair.attrs->SetIFPairList("CONTACT_KEYOPS", *options);
        if (const List<FemModel::IFPair>* options = block.keyOptions.Find(block.targetTypeId))
            pair.attrs->SetIFPairList("TARGET_KEYOPS", *options);
    }
    const int* setId = model.nodeSetIds.Find(component);
    if (!setId)
        return;
    FemModel::Set& set = model.nodeSets.Get(*setId);
    if (!set.attrs)
        set.attrs = std::make_unique<FemModel::AttrTable>();
    const Pair<const char*, int> attributes[] = {
        {"native_element_mat", block.material}, {"native_element_rc", block.realSet},
        {"native_element_cs", block.coordSys},  {"native_element_eset", block.typeId},
        {"native_element_secid", block.section}, {"native_element_eshp", block.targetShape},
    };
    for (const auto& attribute : attributes) {
        // Zero and -1 leave the attribute unset, and WriteContactSurfaceComponents then uses its
        // own fallback.
        if (attribute.second > 0)
            set.attrs->SetInt(attribute.first, attribute.second);
    }
}

} // namespace

// Handles a component selection. A name starting with contact_surface_ or surf154_nodes, in any
// case, opens a block that is consumed here; for other names the function just decides which
// category the line goes to and whether it is passed through.
void OnComponentSelect(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    CommaSplitLine(input.Top());
    const bool named = input.FieldCount() > 2 && !input.Field(2).IsEmpty();
    const String component = named ? input.Field(2) : String();
    const String lower = component.Lower();
    if (named)
        translator.SelectComponent(input.Field(1), component);
    else if (input.FieldCount() > 1)
        translator.SelectComponent(input.Field(1), String());
    if (!named || (!lower.StartsWith("contact_surface_") && !lower.StartsWith("surf154_nodes"))) {
        translator.category = String();
        translator.passLineThrough = false;
        if (named && (model.surfaceIds.Contains(component) || model.surfSetIds.Contains(component)
                      || model.nodeSetIds.Contains(component))) {
            // In a load step the selection keeps its place among the step's text.
            translator.category = translator.stage == 2 && translator.loadStep > 0 ? "BCDATA" : "PRE_BCDATA";
            translator.passLineThrough = true;
        }
        return;
    }
    ContactBlock block;
    for (;;) {
        // Advances first because the top line is still the selection itself. The end of the input
        // closes the block just as allsel does.
        input.Advance();
        if (input.Empty())
            break;
        CommaSplitLine(input.Top());
        if (input.FieldCount() == 0)
            continue;
        ReadContactLine(input, block);
        if (String(input.Line()).Lower().StartsWith("allsel,all,all")) {
            // Hands the closing line back instead of consuming it. ReadContactLine has seen it
            // already, but ALLSEL matches none of its keywords.
            input.PushBack();
            break;
        }
    }
    StoreContactBlock(model, component, block);
    translator.lastComment = String();
}

// Writes the ids in the order given; an empty list yields the header and format lines alone.
void AnsysDeckWriter::WriteComponentBlock(const String& name, const char* entity, const List<int>& entries)
{
    std::ostream& out = *deck;
    // A field that its number overfills runs into the next: the reader of
    // the block cuts the lines by the widths the format gives.
    int width = 10;
    for (int id : entries) {
        // -999999999 still fits into ten columns, while -1234567890 needs eleven. One such id
        // widens the whole block, as a single format line governs all rows.
        if (id < -999999999)
            width = 11;
    }
    out << "CMBLOCK, " << name.CStr() << ", " << entity << ", " << entries.Count() << "\n(8i" << width << ")\n";
    for (int i = 0; i < entries.Count(); ++i) {
        out << std::setw(width) << entries[i];
        // Ten ids give rows of eight and two; eight ids give one row with no empty row after it.
        if (i % 8 == 7 || i + 1 == entries.Count())
            out << "\n";
    }
    out << std::flush;
}

void AnsysDeckWriter::WriteContactSurfaceComponents()
{
    std::ostream& out = *deck;
    for (const auto entry : model->nodeSets) {
        const FemModel::Set& set = entry.value;
        if (!set.name.StartsWith("contact_surface_"))
            continue;
        List<int> members;
        set.GetData(members, true);
        WriteComponentBlock(set.name, "NODE", members);
        // Every set starts from the defaults: one set's values never pass on to the next.
        auto value = [&set](const char* name, int fallback) {
            return set.attrs && set.attrs->Has(name) ? set.attrs->GetInt(name) : fallback;
        };
        const int material = value("native_element_mat", 0);
        const int realSet = value("native_element_rc", -1);
        // The component is written by now; the element lines need both values, so a set lacking
        // either one stops here.
        if (material == 0 || realSet == -1)
            continue;
        out << "CMSEL,s," << set.name.CStr() << "\n";
        out << "MAT," << material << "\n";
        out << "REAL," << realSet << "\n";
        out << "ESYS," << value("native_element_cs", 0) << "\n";
        out << "SECNUM," << value("native_element_secid", 0) << "\n";
        out << "TSHAP," << value("native_element_eshp", 0) << "\n";
        WriteSurfaceElements(out, value("native_element_eset", -1), String());
        // Ends the block for OnComponentSelect, which reads up to this line.
        out << "allsel,all,all\n" << std::flush;
    }
}

} // namespace ZTools
