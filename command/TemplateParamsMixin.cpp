/*
 * Fills one TemplateParams record from the template words of a statement and prints what was
 * chosen. Some names are bound straight to the record; the rest land in members of the mixin, and
 * Parse carries them over, settling pairs of names that mean the same setting. Declaring and
 * binding come first, then the values arrive, and Parse runs last. When a stored record is the
 * starting point, TakeStored has to run between the arrival of the values and Parse. The record
 * outlives the statement, so what Parse does with an omitted name matters as much as what it does
 * with a written one.
 */
#include "command/TemplateParamsMixin.h"

#include "command/KeywordTables.h"
#include "command/ZclCommand.h"
#include "command/ZclPrint.h"

#include <initializer_list>

namespace {

using ZTools::TemplateParams;

// Each table ends with the code -1, and WordOf stops at the first negative code, so the codes of
// real entries must be zero or above. TemplateCode relies on the same rule to tell an unknown word
// from a known one.
const ZclKeyword kRadiusTypes[] = {{TemplateParams::AbsoluteRadius, "ABSOLUTE"},
                                   {TemplateParams::RelativeRadius, "RELATIVE"},
                                   {TemplateParams::VariableRadius, "VARIABLE"},
                                   {-1, nullptr}};
const ZclKeyword kFrontElemTypes[] = {{TemplateParams::WedgeFront, "WEDGE"},
                                      {TemplateParams::CollapsedBrickFront, "COLLAPSED_BRICK"},
                                      {TemplateParams::TetFront, "TET"},
                                      {-1, nullptr}};
const ZclKeyword kNotchParamTypes[] = {{TemplateParams::RadiusAndNarc, "RADIUS_AND_NARC"},
                                       {TemplateParams::NringAndNarc, "NRING_AND_NARC"},
                                       {TemplateParams::NringAndRadius, "NRING_AND_RADIUS"},
                                       {-1, nullptr}};
const ZclKeyword kOutputTypes[] = {{TemplateParams::WithTemplate, "WITH_TEMPLATE"},
                                   {TemplateParams::WithoutTemplate, "WITHOUT_TEMPLATE"},
                                   {TemplateParams::TemplateOnly, "TEMPLATE_ONLY"},
                                   {-1, nullptr}};

// Looks the word up with -1 as the fallback and turns that fallback into an exception. The
// parameter name goes into the text, so the word FOO for radius_type reads "Unrecognized
// radius_type (FOO)". Callers test for an empty word first, because an empty word there means that
// nothing was given.
int TemplateCode(const ZclKeyword* table, const char* what, const ZTools::String& word)
{
    const int code = KeywordCodeOr(table, word, -1);
    if (code < 0)
        throw TemplateParams::FormatException(
            0, ZTools::String::Format("Unrecognized %s (%s)", what, word.CStr()));
    return code;
}

/// The word of a code, for the defaults of the word parameters.
ZTools::String WordOf(const ZclKeyword* table, int code)
{
    for (const ZclKeyword* entry = table; entry->code >= 0; ++entry)
        if (entry->code == code)
            return entry->name;
    // A code outside the table gives an empty word, which Parse skips; a stored record with such a
    // code therefore keeps it instead of being forced to a listed one.
    return ZTools::String();
}

/// The value of a pair of names that differs from the record's, the first
/// name first; nullptr when neither does.
template <class T>
const T* Differing(const T& first, const T& second, const T& current)
{
    // With 3 and 5 against a current 3 the result is the second value, 5; with 4 and 5 against 3
    // both differ and the first wins. The result points at the caller's argument, so it must not
    // outlive that argument.
    if (first != current)
        return &first;
    if (second != current)
        return &second;
    return nullptr;
}

/// The value of a pair of names the record takes: the one the running
/// statement wrote (the first name first), else the one that differs from
/// the record's; nullptr when neither does. (A written value equal to the
/// record's is not lost to the other name's default.)
template <class T>
const T* Chosen(const char* firstName, const T& first, const char* secondName, const T& second, const T& current)
{
    // Asking what was written matters when a written value equals the record. Say the record holds
    // 4 rings, num_rings is written as 4 and temp_num_rings has its default 3: comparison alone
    // would pick 3, while this test keeps 4. Outside a statement there is nothing to ask, and
    // comparison decides.
    if (const ZclCommand* statement = ZclCommand::Running()) {
        if (statement->Wrote(firstName))
            return &first;
        if (statement->Wrote(secondName))
            return &second;
    }
    return Differing(first, second, current);
}

// Leaves the field alone when neither value is chosen. An omitted pair is not neutral, though: its
// members hold defaults, so if an earlier statement set 5 rings and the default is 3, a statement
// that names neither puts the field back to 3. Both values and the field must have exactly the
// same type for the template to be deduced.
template <class T>
void Merge(const char* firstName, const T& first, const char* secondName, const T& second, T& field)
{
    if (const T* value = Chosen(firstName, first, secondName, second, field))
        field = *value;
}

// Makes the same choice as Merge but leaves the record unchanged. Prints at most one line for the
// two names, and none when neither was written and both equal the record.
template <class T>
void PrintMerged(std::ostream& out, const char* label, const char* firstName, const T& first, const char* secondName,
                 const T& second, const T& current)
{
    if (const T* value = Chosen(firstName, first, secondName, second, current))
        PrintLine(out, label, *value);
}

} // namespace

// The names here must agree with those in BindParams, and those of the merged pairs also with the
// strings given to Merge, PrintMerged and TakeStored. Those strings are looked up at run time, so
// the compiler will not notice a name changed in one place.
void TemplateParamsMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    // A fresh record supplies most defaults, the same for both names of a pair. An omitted name
    // then equals an untouched record, and Differing finds nothing to change.
    const TemplateParams d;
    declared.Append(ZclParamDesc::Bool("do_template", false, true));
    // -1 marks a radius not given (a recorded session writes it so); any
    // other written radius is a length, and a template of no size is none.
    const ZclValueRule length =
        ZclValueRule::Above(0.0).OrMark(-1.0).Meaning("a length, or -1 for the radius the flaw suggests");
    declared.Append(ZclParamDesc::Double("radius", false, -1.0).Taking(length));
    declared.Append(ZclParamDesc::Double("temp_radius", false, -1.0).Taking(length));
    // Empty, not "ABSOLUTE": a written word, ABSOLUTE included, is applied.
    for (const char* name : {"radius_type", "temp_radius_type"})
        declared.Append(ZclParamDesc::Text(name, ZclString, false, ZclMemberText, "")
                            .Taking(kRadiusTypes, "the radius kind the template holds"));
    // Both names work on the record's own list, so radii need no merging in Parse.
    declared.Append(ZclParamDesc::ListOf("radii", ZclNumberList, false, ZclMemberRealList, &params.Radii));
    declared.Append(ZclParamDesc::ListOf("temp_radii", ZclNumberList, false, ZclMemberRealList, &params.Radii));
    declared.Append(ZclParamDesc::Double("progression_ratio", false, d.ProgRatio));
    declared.Append(ZclParamDesc::Int("num_rings", false, d.NumRings));
    declared.Append(ZclParamDesc::Int("num_circ", false, d.NumCirc).Taking(ZclValueRule::AtLeast(1.0)));
    declared.Append(ZclParamDesc::Double("max_aspect_ratio", false, d.MaxAspect));
    declared.Append(ZclParamDesc::Bool("simple_ints_only", false, d.SimpleIntersect));
    declared.Append(ZclParamDesc::Double("temp_prog_ratio", false, d.ProgRatio));
    declared.Append(ZclParamDesc::Int("temp_num_rings", false, d.NumRings));
    declared.Append(ZclParamDesc::Int("temp_num_circ", false, d.NumCirc).Taking(ZclValueRule::AtLeast(1.0)));
    declared.Append(ZclParamDesc::Double("temp_max_aspect", false, d.MaxAspect));
    declared.Append(ZclParamDesc::Bool("temp_simple_intersect", false, d.SimpleIntersect));
    declared.Append(ZclParamDesc::Double("notch_radius", false, d.NotchRadius));
    declared.Append(ZclParamDesc::Text("front_elem_type", ZclString, false, ZclMemberText,
                                       WordOf(kFrontElemTypes, d.FrontElemType))
                        .Taking(kFrontElemTypes));
    declared.Append(ZclParamDesc::Bool("use_qrtr_points", false, d.UseQrtrPoints));
    declared.Append(ZclParamDesc::Bool("constrained_front", false, d.ConstrainedFront));
    declared.Append(ZclParamDesc::Bool("tet_elements", false, d.TetElems));
    declared.Append(ZclParamDesc::Text("notch_temp_param_type", ZclString, false, ZclMemberText,
                                       WordOf(kNotchParamTypes, d.NotchParamType))
                        .Taking(kNotchParamTypes));
    declared.Append(ZclParamDesc::Double("notch_total_radius", false, d.NotchTotalRadius));
    declared.Append(ZclParamDesc::Int("notch_num_on_arc", false, d.NotchNumOnArc));
    declared.Append(ZclParamDesc::Int("notch_num_rings", false, d.NotchNumRings));
    declared.Append(ZclParamDesc::Double("notch_draft_angle", false, d.NotchDraftAngle));
    declared.Append(ZclParamDesc::Double("notch_draft_location", false, d.NotchDraftLocation));
    declared.Append(ZclParamDesc::Text("model_output_type", ZclString, false, ZclMemberText,
                                       WordOf(kOutputTypes, d.ModelOutputType))
                        .Taking(kOutputTypes));
}

// The number in each binding tells the kind of the member behind the address and must match its
// type, with the same codes as ZclCommand::Bind: 1 int, 2 double, 3 bool, 4 String, 7 list of
// doubles. The address is stored without its type being checked against the number. The bindings
// point into this object, so they do not follow a copy of it.
void TemplateParamsMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    bindings.Set("do_template", {3, &params.UseTemplates});
    bindings.Set("radius", {2, &radius});
    bindings.Set("temp_radius", {2, &tempRadius});
    bindings.Set("radius_type", {4, &radiusType});
    bindings.Set("temp_radius_type", {4, &tempRadiusType});
    bindings.Set("radii", {7, &params.Radii});
    bindings.Set("temp_radii", {7, &params.Radii});
    bindings.Set("progression_ratio", {2, &progressionRatio});
    bindings.Set("num_rings", {1, &numRings});
    bindings.Set("num_circ", {1, &numCirc});
    bindings.Set("max_aspect_ratio", {2, &maxAspectRatio});
    bindings.Set("simple_ints_only", {3, &simpleIntsOnly});
    bindings.Set("temp_prog_ratio", {2, &tempProgRatio});
    bindings.Set("temp_num_rings", {1, &tempNumRings});
    bindings.Set("temp_num_circ", {1, &tempNumCirc});
    bindings.Set("temp_max_aspect", {2, &tempMaxAspect});
    bindings.Set("temp_simple_intersect", {3, &tempSimpleIntersect});
    bindings.Set("notch_radius", {2, &params.NotchRadius});
    bindings.Set("front_elem_type", {4, &frontElemType});
    bindings.Set("use_qrtr_points", {3, &params.UseQrtrPoints});
    bindings.Set("constrained_front", {3, &params.ConstrainedFront});
    bindings.Set("tet_elements", {3, &params.TetElems});
    bindings.Set("notch_temp_param_type", {4, &notchTempParamType});
    bindings.Set("notch_total_radius", {2, &params.NotchTotalRadius});
    bindings.Set("notch_num_on_arc", {1, &params.NotchNumOnArc});
    bindings.Set("notch_num_rings", {1, &params.NotchNumRings});
    bindings.Set("notch_draft_angle", {2, &params.NotchDraftAngle});
    bindings.Set("notch_draft_location", {2, &params.NotchDraftLocation});
    bindings.Set("model_output_type", {4, &modelOutputType});
}

// The order of the steps decides conflicts: a single radius replaces a list, a temp_ name applied
// later replaces its partner's radius or radius type, and the default radius comes after both so
// that it can see whether any radius is left.
void TemplateParamsMixin::Parse(bool defaultRadius)
{
    // A given radius replaces the whole list, including one written as radii, and switches the
    // template on even if do_template was written false. The mark -1 fails this test and leaves
    // the list as it is.
    if (radius >= 0.0) {
        params.Radii.Clear();
        params.Radii.Append(radius);
        params.UseTemplates = true;
    }
    // Applied second, so with radius 0.5 and temp_radius 0.8 the list ends as the single value
    // 0.8.
    if (tempRadius >= 0.0) {
        params.Radii.Clear();
        params.Radii.Append(tempRadius);
        params.UseTemplates = true;
    }
    if (!radiusType.IsEmpty())
        params.RadiusType = TemplateCode(kRadiusTypes, "radius_type", radiusType);
    if (!tempRadiusType.IsEmpty())
        params.RadiusType = TemplateCode(kRadiusTypes, "temp_radius_type", tempRadiusType);
    // The list belongs to the lasting record, so radii from an earlier statement or a stored
    // record count as given and hold off the default. A first entry below zero counts as no
    // radius.
    const bool noRadius = params.Radii.Count() == 0 || params.Radii[0] < 0.0;
    if (params.UseTemplates && radius < 0.0 && tempRadius < 0.0 && noRadius && defaultRadius) {
        params.Radii.Clear();
        params.Radii.Append(75.0);
        // Set after the radius type words were applied, so a statement with radius_type ABSOLUTE
        // but no radius still ends with a relative 75.
        params.RadiusType = TemplateParams::RelativeRadius;
    }
    Merge("progression_ratio", progressionRatio, "temp_prog_ratio", tempProgRatio, params.ProgRatio);
    Merge("num_rings", numRings, "temp_num_rings", tempNumRings, params.NumRings);
    Merge("num_circ", numCirc, "temp_num_circ", tempNumCirc, params.NumCirc);
    Merge("max_aspect_ratio", maxAspectRatio, "temp_max_aspect", tempMaxAspect, params.MaxAspect);
    Merge("simple_ints_only", simpleIntsOnly, "temp_simple_intersect", tempSimpleIntersect, params.SimpleIntersect);
    if (!frontElemType.IsEmpty()) {
        params.FrontElemType = TemplateCode(kFrontElemTypes, "front_elem_type", frontElemType);
        // A tetrahedral front brings tetrahedral elements with it. The other front types do not
        // clear the setting, so a written tet_elements or a value already in the record stays.
        if (params.FrontElemType == TemplateParams::TetFront)
            params.TetElems = true;
    }
    if (!notchTempParamType.IsEmpty())
        params.NotchParamType = TemplateCode(kNotchParamTypes, "notch_temp_param_type", notchTempParamType);
    // Unlike the other word settings, an unknown word here does not throw; it falls back to
    // WithTemplate.
    if (!modelOutputType.IsEmpty())
        params.ModelOutputType = KeywordCodeOr(kOutputTypes, modelOutputType, TemplateParams::WithTemplate);
}

// Works in two halves, because omitted names do harm in two ways: directly bound ones have already
// overwritten the record, and the others would do so in the next Parse. The members radius and
// temp_radius need no help, since their mark -1 makes Parse leave the stored radii alone.
void TemplateParamsMixin::TakeStored(const TemplateParams& stored, const ZclCommand& statement)
{
    // Names bound straight to the record hold the statement's values there
    // already: those the statement wrote stay, the others take the stored ones.
    const TemplateParams given = params;
    // The copy above must be taken first, as this assignment overwrites the statement's values
    // along with the rest.
    params = stored;
    // Restores a field if any of its names was written. The pointer to member lets one lambda
    // serve fields of different types.
    const auto written = [&](std::initializer_list<const char*> names, auto TemplateParams::*field) {
        for (const char* name : names)
            if (statement.Wrote(name))
                params.*field = given.*field;
    };
    written({"do_template"}, &TemplateParams::UseTemplates);
    written({"radii", "temp_radii"}, &TemplateParams::Radii);
    written({"notch_radius"}, &TemplateParams::NotchRadius);
    written({"use_qrtr_points"}, &TemplateParams::UseQrtrPoints);
    written({"constrained_front"}, &TemplateParams::ConstrainedFront);
    written({"tet_elements"}, &TemplateParams::TetElems);
    written({"notch_total_radius"}, &TemplateParams::NotchTotalRadius);
    written({"notch_num_on_arc"}, &TemplateParams::NotchNumOnArc);
    written({"notch_num_rings"}, &TemplateParams::NotchNumRings);
    written({"notch_draft_angle"}, &TemplateParams::NotchDraftAngle);
    written({"notch_draft_location"}, &TemplateParams::NotchDraftLocation);
    // Loads an omitted name with the stored value so that Parse sees no difference. With 5 stored
    // rings and neither name written, both members become 5 and the record stays at 5; if
    // num_rings is written as 4, its member is left alone and Parse takes 4.
    const auto keep = [&statement](const char* name, auto& member, const auto& value) {
        if (!statement.Wrote(name))
            member = value;
    };
    keep("progression_ratio", progressionRatio, stored.ProgRatio);
    keep("temp_prog_ratio", tempProgRatio, stored.ProgRatio);
    keep("num_rings", numRings, stored.NumRings);
    keep("temp_num_rings", tempNumRings, stored.NumRings);
    keep("num_circ", numCirc, stored.NumCirc);
    keep("temp_num_circ", tempNumCirc, stored.NumCirc);
    keep("max_aspect_ratio", maxAspectRatio, stored.MaxAspect);
    keep("temp_max_aspect", tempMaxAspect, stored.MaxAspect);
    keep("simple_ints_only", simpleIntsOnly, stored.SimpleIntersect);
    keep("temp_simple_intersect", tempSimpleIntersect, stored.SimpleIntersect);
    // The word parameters default to the words of a fresh record; left to
    // those, an omitted front_elem_type would turn a stored collapsed-brick
    // or tetrahedral front back into wedges.
    keep("front_elem_type", frontElemType, WordOf(kFrontElemTypes, stored.FrontElemType));
    keep("notch_temp_param_type", notchTempParamType, WordOf(kNotchParamTypes, stored.NotchParamType));
    keep("model_output_type", modelOutputType, WordOf(kOutputTypes, stored.ModelOutputType));
}

// Parse passes over empty words, so these no longer affect the record once cleared. The record
// itself is not reset here, because it carries over to the next statement.
void TemplateParamsMixin::ResetParams()
{
    radiusType = ZTools::String();
    frontElemType = ZTools::String();
    notchTempParamType = ZTools::String();
    modelOutputType = ZTools::String();
}

// Writes nothing at all when the record has templates switched off, even if other template names
// were written.
void TemplateParamsMixin::Print(std::ostream& out) const
{
    if (!params.UseTemplates)
        return;
    if (!radiusType.IsEmpty())
        PrintLine(out, "    radius_type       : ", radiusType);
    else if (!tempRadiusType.IsEmpty())
        PrintLine(out, "    radius_type       : ", tempRadiusType);
    PrintMerged(out, "    progression_ratio : ", "progression_ratio", progressionRatio, "temp_prog_ratio",
                tempProgRatio, params.ProgRatio);
    PrintMerged(out, "    num_rings         : ", "num_rings", numRings, "temp_num_rings", tempNumRings,
                params.NumRings);
    PrintMerged(out, "    num_circ          : ", "num_circ", numCirc, "temp_num_circ", tempNumCirc, params.NumCirc);
    PrintMerged(out, "    max_aspect_ratio  : ", "max_aspect_ratio", maxAspectRatio, "temp_max_aspect", tempMaxAspect,
                params.MaxAspect);
    PrintMerged(out, "    simple_ints_only  : ", "simple_ints_only", simpleIntsOnly, "temp_simple_intersect",
                tempSimpleIntersect, params.SimpleIntersect);
    // Read from the record, so it also appears when a TET front, and not the statement's own
    // tet_elements, switched it on. A false value prints no line.
    if (params.TetElems)
        PrintLine(out, "    tet_elements: ", true);
}
