/*
 * Writes contact interactions, general contact, contact pairs, ties and submodel blocks into the
 * Abaqus deck, largely from attributes attached to the model, its pairs and its sets. Text kept
 * from a deck that was read goes out as stored, while pairs that only name an interaction get a
 * newly composed keyword line. The registry writtenInteractions links the parts:
 * RegisterSurfaceInteractions fills it with the deck's own names, and it must run before the extra
 * contacts so that an interaction is not defined again.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

namespace ZTools {

namespace {

// Covers objects that have no attribute table at all, so callers need no null test of their own
// before asking for a name.
bool HasAttr(const ClonePtr<FemModel::AttrTable>& attrs, const char* name)
{
    return attrs && attrs->Has(name);
}

} // namespace

void AbaqusDeckWriter::RegisterSurfaceInteractions()
{
    // Cleared first so that names from an earlier run do not suppress definitions in this one.
    writtenInteractions.Clear();
    if (!model.attrs.Has("surface interactions"))
        return;
    const List<String>& names = model.attrs.GetStringList("surface interactions");
    // Only the key matters; the value 0 is a filler.
    for (int i = 0; i < names.Count(); ++i)
        writtenInteractions.Set(names[i], 0);
}

void AbaqusDeckWriter::WriteGeneralContact()
{
    const FemModel::AttrTable& attrs = model.attrs;
    // An empty text still counts as present: it means general contact without an op parameter.
    if (!attrs.Has("general_contact"))
        return;
    const String op = attrs.GetString("general_contact");
    Line(op.IsEmpty() ? String("*Contact") : String("*Contact, OP=") + op);
    if (attrs.Has("general_contact_inclusions")) {
        const String value = attrs.GetString("general_contact_inclusions");
        Line(value.IsEmpty() ? String("*Contact Inclusions") : String("*Contact Inclusions, ") + value);
    }
    if (attrs.Has("general_contact_pair")) {
        if (const FemModel::SurfPairDef* pair = model.contactPairs.Find(attrs.GetString("general_contact_pair"))) {
            Line("*Contact Inclusions");
            for (int j = 0; j < pair->firstSurfaces.Count(); ++j) {
                // A first surface without a partner keeps its line, with nothing after the comma.
                const String second = j < pair->secondSurfaces.Count() ? pair->secondSurfaces[j] : String();
                Line(pair->firstSurfaces[j] + ", " + second);
            }
        }
    }
    if (attrs.Has("general_contact_property")) {
        Line("*Contact Property Assignment");
        const String value = attrs.GetString("general_contact_property");
        // The two leading commas leave the surface fields empty, so the property stands in the
        // third field, where ReadContact looks for it.
        Line(value.IsEmpty() ? String() : String(" , , ") + value);
    }
    if (attrs.Has("general_contact_formulation"))
        Line(attrs.GetString("general_contact_formulation"));
    if (attrs.Has("general_contact_surface_property")) {
        const List<String>& lines = attrs.GetStringList("general_contact_surface_property");
        for (int i = 0; i < lines.Count(); ++i)
            Line(lines[i]);
    }
}

void AbaqusDeckWriter::WritePairLines(const FemModel::SurfPairDef& pair)
{
    // Lists of unequal length cannot be matched line by line, so nothing is written. Callers that
    // print stored contact_data compare the counts themselves first, to avoid a keyword line
    // without data.
    if (pair.firstSurfaces.Count() != pair.secondSurfaces.Count())
        return;
    for (int j = 0; j < pair.firstSurfaces.Count(); ++j)
        Line(pair.firstSurfaces[j] + ", " + pair.secondSurfaces[j]);
}

// Handles the pairs of the model data. The cases are tried in order: a pair bound to a step is
// left to WriteStepContactPairs, a split pair becomes comments, a stored keyword line is repeated,
// and finally a named interaction gets a new line.
void AbaqusDeckWriter::WriteContactPairs()
{
    for (auto entry : model.contactPairs) {
        const FemModel::SurfPairDef& pair = entry.value;
        if (HasAttr(pair.attrs, "contact_pair_loadstep"))
            continue;
        // May be null. It is used only after HasAttr has found an attribute, which proves that the
        // table exists.
        const FemModel::AttrTable* attrs = pair.attrs.get();
        if (HasAttr(pair.attrs, "split_contact_surface")) {
            // Every line of this case starts with "**", which Abaqus takes as a comment, so the
            // pair stays visible in the deck without taking effect.
            Line("** this contact surface might be incorrect after local / global split");
            if (attrs->Has("contact_data"))
                Line(String("** ") + attrs->GetString("contact_data"));
            else if (attrs->Has("cs_interaction"))
                Line(String("**Contact Pair, interaction=") + attrs->GetString("cs_interaction"));
            Line(String("** surface_pair: ") + attrs->GetString("split_contact_surface"));
            continue;
        }
        if (HasAttr(pair.attrs, "contact_data")) {
            if (pair.firstSurfaces.Count() == pair.secondSurfaces.Count()) {
                Line(attrs->GetString("contact_data"));
                WritePairLines(pair);
            }
            continue;
        }
        if (!HasAttr(pair.attrs, "cs_interaction"))
            continue;
        const String name = attrs->GetString("cs_interaction");
        if (name.IsEmpty())
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Contact pair interaction undefined"));
        // Has to come before the pair's keyword line is written, because a definition between that
        // line and its surface names would break the block.
        DefineInteraction(name, options.crack_contact.friction, options.crack_contact.surf_behavior);
        String line = String("*Contact Pair, interaction=") + name + ", type=SURFACE TO SURFACE";
        if (attrs->Has("cs_tied"))
            line += ", tied";
        if (attrs->Has("cs_adjust_tol"))
            line += String(", adjust=") + Real(attrs->GetFloat("cs_adjust_tol"));
        if (attrs->Has("cs_small_sliding"))
            line += ", small sliding";
        Line(line);
        WritePairLines(pair);
    }
}

// The step number must count the way the reader's stepIndex does, since the two are compared
// directly. A pair also needs its stored keyword line; without it, it is passed over.
void AbaqusDeckWriter::WriteStepContactPairs(int step)
{
    for (auto entry : model.contactPairs) {
        const FemModel::SurfPairDef& pair = entry.value;
        if (!HasAttr(pair.attrs, "contact_pair_loadstep") || !HasAttr(pair.attrs, "contact_data") ||
            pair.attrs->GetInt("contact_pair_loadstep") != step)
            continue;
        if (pair.firstSurfaces.Count() != pair.secondSurfaces.Count())
            continue;
        Line(pair.attrs->GetString("contact_data"));
        WritePairLines(pair);
    }
}

void AbaqusDeckWriter::WriteExtraContacts()
{
    for (int i = 0; i < options.ConnectionCount(); ++i) {
        // The option lists run in parallel, with index i describing one connection. Masters are
        // passed as seconds and slaves as firsts, so the slave surface comes first on the data
        // lines.
        WriteExtraContact(options.contact_types[i], options.contact_masters[i], options.contact_slaves[i],
                          options.contact_opts[i], options.constraint_opts[i], i);
    }
}

void AbaqusDeckWriter::WriteExtraContact(int kind, const List<String>& seconds, const List<String>& firsts,
                                         const AbaqusContactOpts& contact, const AbaqusConstraintOpts& constraint,
                                         int index)
{
    if (firsts.Count() == 0 || seconds.Count() == 0)
        return;
    for (const List<String>* names : {&firsts, &seconds}) {
        for (int i = 0; i < names->Count(); ++i) {
            // Each name must be a known surface or node set. A single unknown name drops the
            // entire connection, before any of it has been written.
            if (!model.surfaceIds.Contains((*names)[i]) && !model.nodeSetIds.Contains((*names)[i]))
                return;
        }
    }
    if (kind == AnalysisOptions::PAIRED_CONSTRAINT) {
        Line("** extra tie constraint");
        // The index makes the tie names unique: connection 2 becomes "extra_tie_2". Only the first
        // surface of each side enters the tie.
        String line = String::Format("*TIE, NAME=extra_tie_%d", index);
        if (!constraint.adjust) {
            line += ", adjust=no";
        } else {
            line += ", adjust=yes";
            // A tolerance of zero or less is left out, and the solver then uses its own default.
            if (constraint.pos_tol > 0.0)
                line += String(", position tolerance=") + Real(constraint.pos_tol);
        }
        Line(line);
        Line(firsts[0] + ", " + seconds[0]);
        return;
    }
    if (kind != AnalysisOptions::PAIRED_CONTACT)
        return;
    const String& name = contact.surf_interact;
    // One definition per deck: the deck's own interactions, the crack-face
    // contact's and the contact pairs' share the registry with these.
    if (!name.IsEmpty() && !writtenInteractions.Contains(name)) {
        // Registered at once, so a later connection with the same interaction name writes only its
        // pairs and keeps the friction and behavior defined here.
        writtenInteractions.Set(name, 0);
        Line(String("*surface interaction, name=") + name);
        if (!options.omit_contact_defaults)
            Line("1.");
        if (contact.friction != 0.0) {
            Line("*Friction");
            Line(Real(contact.friction));
        }
        // The penalty form is written even when defaults are omitted, because it differs from the
        // default; hard contact is the default and can be dropped.
        if (contact.surf_behavior == 0)
            Line("*Surface behavior, penalty=linear");
        else if (!options.omit_contact_defaults)
            Line("*Surface behavior, pressure-overclosure=hard");
    }
    String pairLine = String("*Contact Pair, interaction=") + name;
    if (contact.tied)
        pairLine += String(", tied, adjust=") + Real(contact.adjust);
    else
        pairLine += ", small sliding";
    if (contact.contact_type == 1)
        pairLine += ", type=SURFACE TO SURFACE";
    pairLine += ", sliding transition=linear";
    // Positions without a partner on the other side have no pair.
    const int count = firsts.Count() < seconds.Count() ? firsts.Count() : seconds.Count();
    // The keyword line is repeated for every pair. With three firsts and two seconds, count is 2
    // and the third first surface is not written.
    for (int k = 0; k < count; ++k) {
        Line(pairLine);
        Line(firsts[k] + ", " + seconds[k]);
    }
}

// Repeats the keyword line stored by ReadSubmodel with the set's own name as its data line. Node
// sets come first, then surfaces.
void AbaqusDeckWriter::WriteSubmodelData()
{
    for (auto entry : model.nodeSets) {
        if (HasAttr(entry.value.attrs, "submodel_data")) {
            Line(entry.value.attrs->GetString("submodel_data"));
            Line(entry.value.name);
        }
    }
    for (auto entry : model.surfaces) {
        if (HasAttr(entry.value.attrs, "submodel_data")) {
            Line(entry.value.attrs->GetString("submodel_data"));
            Line(entry.value.name);
        }
    }
}

} // namespace ZTools
