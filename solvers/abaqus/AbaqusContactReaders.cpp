/*
 * Reads the contact and submodel keywords of an Abaqus deck into model attributes and contact
 * pairs, mostly as text that can be written back almost unchanged. Each reader starts on its
 * keyword line and advances through the block. Those that look ahead for the end of a block run
 * one line too far and call PushBack, so that the next reader meets that line. The members
 * blockName and keepBlock carry what is to happen to the block's text, and stepIndex separates
 * model data from step data.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// Whether the current line is a data line of the open keyword block.
bool AtBlockData(AbaqusFileStack& input)
{
    return !input.AtEnd() && input.FieldCount() > 0 && !IsKeywordLine(input.Line());
}

} // namespace

// ---------------------------------------------------------------------------
// Model-data keywords kept as text

void AbaqusDeckTranslator::ReadPreStepKeyword()
{
    // Inside a step these keywords belong to it (a *SURFACE BEHAVIOR after
    // *CHANGE SURFACE BEHAVIOR changes the interaction from that step on).
    KeepAsRead();
    const String keyword = input->Field(0).Upper();
    // Besides the block text, the interaction's name is recorded in the list that
    // RegisterSurfaceInteractions later reads, so that the deck writer does not define the same
    // name twice.
    if (keyword == "*SURFACE INTERACTION") {
        static const char* const names[] = {"NAME"};
        static const bool normalise[] = {false};
        params.Declare(names, normalise, 1);
        params.Parse(*input, true);
        if (!params.Has("NAME"))
            return;
        FemModel::AttrTable& attrs = currentModel->attrs;
        // The list is created on first use and then extended, so several interactions add up
        // instead of replacing each other.
        if (!attrs.Has("surface interactions"))
            attrs.SetStringList("surface interactions", List<String>());
        attrs.GetStringList("surface interactions").Append(params.Value("NAME"));
        return;
    }
    if (keyword == "*CLEARANCE") {
        static const char* const names[] = {"MASTER", "SLAVE", "VALUE"};
        static const bool normalise[] = {false, false, false};
        params.Declare(names, normalise, 3);
        params.Parse(*input, true);
        // Leaving here keeps keepBlock as it was, so a clearance without both surfaces is not
        // replaced by a rewritten line.
        if (!params.Has("MASTER") || !params.Has("SLAVE"))
            return;
        String line = String("*Clearance, master=") + FlatName(params.Value("MASTER")) +
                      ", slave =" + FlatName(params.Value("SLAVE"));
        const String value = params.Value("VALUE");
        if (!value.IsEmpty())
            line += String(", value=") + value;
        AppendModelBlock("PRESTEP", List<String>({line}));
        // The rebuilt line with flattened surface names is already stored under PRESTEP, so the
        // block as read must not be kept as well.
        keepBlock = false;
    }
}

// ---------------------------------------------------------------------------
// Contact

void AbaqusDeckTranslator::ReadContact()
{
    blockName = "CONTACT";
    String op;
    for (int f = 1; f < input->FieldCount(); ++f) {
        String field = input->Field(f);
        field.RemoveBlanks();
        field.ToUpper();
        // Blanks are gone and the case is raised by now, so "op = new" arrives as "OP=NEW" and
        // Substring(3) leaves "NEW". A bare "OP" or "OP=" gives an empty text.
        if (field.StartsWith("OP"))
            op = field.Length() > 3 ? field.Substring(3) : String();
    }
    FemModel::AttrTable& attrs = currentModel->attrs;
    input->Advance();
    while (!input->AtEnd() && input->FieldCount() > 0) {
        const String keyword = input->Field(0).Upper();
        if (keyword == "*CONTACT INCLUSIONS") {
            if (input->FieldCount() == 2 && input->Field(1).Upper() == "ALL EXTERIOR") {
                // The attribute general_contact is set together with an inclusion, even if op is
                // empty. Its presence is what makes WriteGeneralContact write anything.
                attrs.SetString("general_contact", op);
                attrs.SetString("general_contact_inclusions", "ALL EXTERIOR");
                input->Advance();
                continue;
            }
            input->Advance();
            // Without a data line there are no surfaces to include.
            if (!AtBlockData(*input))
                continue;
            const String first = FlatName(input->Field(0));
            const String second = input->FieldCount() >= 2 ? FlatName(input->Field(1)) : String();
            // The number is the count of pairs before this one is added: with three pairs present
            // the name is "contact_pair_3". The same name is stored below as general_contact_pair,
            // which is how the writer finds the pair again.
            const String name = String::FormatUnbounded("contact_pair_%d", currentModel->contactPairs.Count());
            FemModel::SurfPairDef& pair = currentModel->AddContactPair(name, first, second);
            pair.attrs.Ensure().SetString("abaqus_contact_pair", String("contact_pair_") + first);
            attrs.SetString("general_contact", op);
            attrs.SetString("general_contact_pair", name);
            input->Advance();
        } else if (keyword == "*CONTACT PROPERTY ASSIGNMENT") {
            for (input->Advance(); AtBlockData(*input); input->Advance()) {
                // The third field holds the property, after the two surface fields. Each data line
                // overwrites the attribute, so the last non-empty property counts.
                const String property = input->Field(2);
                if (property.IsEmpty())
                    Logger::Instance().Warning("%s", Translated("Error with *Contact Property Assignment"));
                else
                    attrs.SetString("general_contact_property", property.Upper());
            }
        } else if (keyword == "*CONTACT FORMULATION") {
            attrs.SetString("general_contact_formulation", String(input->Line()));
            input->Advance();
        } else if (keyword == "*SURFACE PROPERTY ASSIGNMENT") {
            List<String> lines;
            lines.Append(String(input->Line()));
            // The first field is a surface name and is flattened like the names elsewhere; the
            // other fields pass through. The keyword line stays at the head of the list, so the
            // writer can print the list as it stands.
            for (input->Advance(); AtBlockData(*input); input->Advance()) {
                String line = FlatName(input->Field(0));
                for (int f = 1; f < input->FieldCount(); ++f)
                    line += String(", ") + input->Field(f);
                lines.Append(line);
            }
            attrs.SetStringList("general_contact_surface_property", lines);
        } else {
            break;
        }
    }
    input->PushBack();
}

// Keeps one pair definition for the whole block, with the surfaces in two parallel lists: entry i
// of the first list belongs to entry i of the second.
void AbaqusDeckTranslator::ReadContactPair()
{
    const String name = String::FormatUnbounded("contact_pair_%d", currentModel->contactPairs.Count());
    // Copied before advancing, because the input's current line changes with the loop below.
    const String keywordLine = input->Line();
    List<String> firsts;
    List<String> seconds;
    for (input->Advance(); AtBlockData(*input); input->Advance()) {
        firsts.Append(FlatName(input->Field(0)));
        seconds.Append(FlatName(input->Field(1)));
    }
    input->PushBack();
    // Also protects the access to entry 0 in the test that follows.
    if (firsts.Count() == 0)
        return;
    // Crack contact comes from the options when the deck is written.
    if (firsts[0].Lower().StartsWith("crack_") || seconds[0].Lower().StartsWith("crack_"))
        return;
    FemModel::SurfPairDef& pair = currentModel->AddContactPair(name, firsts, seconds);
    FemModel::AttrTable& attrs = pair.attrs.Ensure();
    attrs.SetString("contact_data", keywordLine);
    attrs.SetString("abaqus_contact_pair", String("contact_pair_") + firsts[0]);
    // The attribute decides which writer takes the pair: without it WriteContactPairs does, with
    // it WriteStepContactPairs does for the step of that number.
    if (stepIndex > 0)
        attrs.SetInt("contact_pair_loadstep", stepIndex);
}

// Rebuilds the keyword line from the known parameters, so that master and slave appear with their
// flattened names, and stores it as a step block together with its data lines.
void AbaqusDeckTranslator::ReadContactControls()
{
    blockName = "STEPBLOCK";
    keepBlock = false;
    static const char* const names[] = {"MASTER", "SLAVE", "RESET", "STABILIZE"};
    static const bool normalise[] = {false, false, false, false};
    params.Declare(names, normalise, 4);
    params.Parse(*input, true);
    String line = "*Contact Controls";
    if (params.Has("MASTER"))
        line += String(", master=") + FlatName(params.Value("MASTER"));
    if (params.Has("SLAVE"))
        line += String(", slave=") + FlatName(params.Value("SLAVE"));
    if (params.Has("RESET"))
        line += ", reset";
    if (params.Has("STABILIZE"))
        line += String(", stabilize=") + params.Value("STABILIZE");
    // The counter keeps the keys of repeated blocks apart. The keyword is taken from the input
    // here, before the loop advances past it.
    const String key = String::FormatUnbounded("abaqus_%s_%d", input->Field(0).Upper().CStr(), nameCounter);
    ++nameCounter;
    List<String> lines;
    lines.Append(line);
    for (input->Advance(); !input->AtEnd() && !IsKeywordLine(input->Line()); input->Advance())
        lines.Append(String(input->Line()));
    input->PushBack();
    StoreStepBlock(key, lines);
}

// Skips the crack-face contact block instead of storing its lines. What remains is the attribute
// crack_face_contact, since this contact is produced from options when a deck is written.
void AbaqusDeckTranslator::ReadCrackFaceContact()
{
    bool stop = false;
    while (!input->AtEnd() && !stop) {
        const String keyword = input->FieldCount() > 0 ? input->Field(0).Upper() : String();
        const bool more = input->FieldCount() > 1;
        if (keyword == "*SURFACE INTERACTION" && more) {
            input->Advance();
        } else if (keyword == "*FRICTION" && more) {
            input->Advance();
        } else if (keyword == "*SURFACE BEHAVIOR") {
            stop = true;
            // The block goes on with its own marked *Contact Pair when it
            // defined its interaction; it is part of the crack contact too.
            input->Advance();
            // The marker comment tells the block's own contact pair from an unrelated one. If it
            // is missing, the loop ends on the current line, which PushBack then returns to the
            // next reader.
            if (input->AtEnd() || input->Top().lastComment != "** crack face contact" ||
                input->FieldCount() == 0 || input->Field(0).Upper() != "*CONTACT PAIR")
                break;
        }
        if (!input->AtEnd() && input->FieldCount() > 0 && input->Field(0).Upper() == "*CONTACT PAIR") {
            // This moves from the keyword to the pair's data line, and the Advance at the end of
            // the loop moves past it.
            input->Advance();
            stop = true;
        }
        input->Advance();
    }
    input->PushBack();
    // A value that is already there is left alone.
    if (!model.attrs.Has("crack_face_contact"))
        model.attrs.SetString("crack_face_contact", "contact");
    blockName = "";
}

// ---------------------------------------------------------------------------
// *SUBMODEL

void AbaqusDeckTranslator::ReadSubmodel()
{
    static const char* const names[] = {"TYPE", "EXTERIOR TOLERANCE", "ABSOLUTE EXTERIOR TOLERANCE", "GLOBAL ELSET",
                                        "INTERSECTION ONLY"};
    params.DeclareAll(names, 5);
    params.Parse(*input, true);
    if (!params.unknownText.IsEmpty())
        Logger::Instance().Warning(Translated("For keyword *SUBMODEL, ignoring parameter: %s"),
                                   params.unknownText.CStr());
    String type = params.Value("TYPE").Upper();
    if (type.IsEmpty()) {
        Logger::Instance().Warning("%s", Translated("*SUBMODEL type not specified; assuming NODE type"));
        type = "NODE";
    }
    // Only the beginning is compared, so longer spellings of either type are accepted too.
    const bool nodes = type.StartsWith("NODE");
    if (!nodes && !type.StartsWith("SURFACE")) {
        Logger::Instance().Warning(Translated("*SUBMODEL type %s not supported"), type.CStr());
        return;
    }
    const String keywordLine = input->Line();
    List<String> setNames;
    for (input->Advance(); !input->AtEnd() && !IsKeywordLine(input->Line()); input->Advance()) {
        if (input->FieldCount() == 0)
            continue;
        // A number instead of a name ends the reading of the block, but names collected before it
        // are still processed.
        if (StartsWithDigit(input->Field(0))) {
            Logger::Instance().Warning("%s", Translated(nodes ? "Only support NSETS for *SUBMODEL"
                                                              : "Only support named surfaces for *SUBMODEL"));
            // Steps past the refused line, so that PushBack below returns the line after it.
            input->Advance();
            break;
        }
        for (int f = 0; f < input->FieldCount(); ++f) {
            if (!input->Field(f).IsEmpty())
                setNames.Append(FlatName(input->Field(f)));
        }
    }
    input->PushBack();
    for (int i = 0; i < setNames.Count(); ++i) {
        String name = setNames[i];
        if (nodes) {
            ResolveNodeSet(name);
            // A name without an entry is passed over silently; no set is created for it here.
            if (const int* id = currentModel->nodeSetIds.Find(name))
                currentModel->nodeSets.Get(*id).attrs.Ensure().SetString("submodel_data", keywordLine);
        } else {
            ResolveSurfaceName(name);
            if (const int* id = currentModel->surfaceIds.Find(name))
                currentModel->surfaces.Get(*id).attrs.Ensure().SetString("submodel_data", keywordLine);
        }
    }
}

} // namespace ZTools
