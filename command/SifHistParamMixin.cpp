/*
 * Connects script parameters to the two records that describe a path through crack steps:
 * SifHistParams for SifHistory and SifPathParams for the path and fatigue writers. Both mixins
 * follow the same course: declare the parameters, bind them to storage, then let Parse turn the
 * keyword words into codes before the record is used. An omitted path_type or start_type keeps the
 * code already in the record. The two differ on unknown words, which throw in SifHistParamMixin
 * and become code 0 in SifPathParamMixin.
 */
#include "command/SifHistParamMixin.h"

#include "command/KeywordTables.h"
#include "command/ZclPrint.h"

namespace {

using ZTools::SifHistParams;
using ZTools::SifPathParams;

// Shared by both mixins, so a path type added here becomes a legal word for SifHistory and for the
// path writers alike. The entry with the nullptr name must stay last, as it ends the table.
const ZclKeyword kPathTypes[] = {{ZTools::SifPathType::CONST_N, "CONST_N"},
                                 {ZTools::SifPathType::CLOSEST, "CLOSEST"},
                                 {ZTools::SifPathType::PLANE, "PLANE"},
                                 {-1, nullptr}};
// Start words for SifHistParams only. Its codes come from SifHistStartType and belong in no other
// record.
const ZclKeyword kHistStartTypes[] = {{ZTools::SifHistStartType::NONE, "NONE"},
                                      {ZTools::SifHistStartType::LENGTH, "LENGTH"},
                                      {ZTools::SifHistStartType::POINT, "POINT"},
                                      {-1, nullptr}};
// The same three words as kHistStartTypes, but with codes from SifPathStartType. The two
// enumerations are separate types whose values need not agree, so the tables must not be swapped
// or merged.
const ZclKeyword kPathStartTypes[] = {{ZTools::SifPathStartType::NONE, "NONE"},
                                      {ZTools::SifPathStartType::POINT, "POINT"},
                                      {ZTools::SifPathStartType::LENGTH, "LENGTH"},
                                      {-1, nullptr}};

// Looks a word up and throws when the table lacks it. The parameter name passed as what goes into
// the message: path_type with the word SPIRAL gives "Unrecognized path_type (SPIRAL)". Table codes
// have to be zero or above, because a negative result means "not found".
int HistCode(const ZclKeyword* table, const char* what, const ZTools::String& word)
{
    const int code = KeywordCodeOr(table, word, -1);
    if (code < 0)
        throw SifHistParams::BadSifHistOption(
            0, ZTools::String::Format("Unrecognized %s (%s)", what, word.CStr()));
    return code;
}

} // namespace

void SifHistParamMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    // A freshly built record supplies the defaults, so the declared values follow the record's own
    // when those change.
    const SifHistParams d;
    // The empty default means "not written" and lets Parse keep the current kind. PLANE in one
    // statement therefore still holds in the next one that names no path_type.
    declared.Append(ZclParamDesc::Text("path_type", ZclString, false, ZclMemberText, "").Taking(kPathTypes, "the kind held, at first CONST_N"));
    // A normalized distance is accepted only in the range from 0.0 to 1.0; the near, min and max
    // distances below carry no such rule.
    declared.Append(
        ZclParamDesc::Double("const_n_dist", false, d.const_n_dist).Taking(ZclValueRule::Between(0.0, 1.0)));
    declared.Append(ZclParamDesc::Double("near_n_dist", false, d.near_n_dist));
    declared.Append(ZclParamDesc::Bool("do_smooth_Ks", false, d.do_smooth_Ks));
    declared.Append(ZclParamDesc::Int("Ks_poly_order", false, d.Ks_poly_order));
    declared.Append(ZclParamDesc::Bool("do_least_squares", false, d.do_least_squares));
    declared.Append(ZclParamDesc::Int("poly_order", false, d.poly_order));
    declared.Append(ZclParamDesc::Double("min_n_dist", false, d.min_n_dist));
    declared.Append(ZclParamDesc::Double("max_n_dist", false, d.max_n_dist));
    declared.Append(ZclParamDesc::Double("min_smooth_n_dist", false, d.min_smooth_n_dist));
    declared.Append(ZclParamDesc::Double("max_smooth_n_dist", false, d.max_smooth_n_dist));
    declared.Append(ZclParamDesc::Vector("plane_normal", false, d.plane_normal.x, d.plane_normal.y, d.plane_normal.z));
    declared.Append(ZclParamDesc::Vector("plane_point", false, d.plane_point.x, d.plane_point.y, d.plane_point.z));
    declared.Append(
        ZclParamDesc::Text("start_type", ZclString, false, ZclMemberText, "").Taking(kHistStartTypes, "the kind held, at first LENGTH"));
    declared.Append(ZclParamDesc::Vector("start_point", false, d.start_point.x, d.start_point.y, d.start_point.z));
    declared.Append(ZclParamDesc::Double("start_length", false, d.start_length));
    declared.Append(ZclParamDesc::Int("start_step", false, d.start_step));
    declared.Append(ZclParamDesc::Int("start_front", false, d.start_front));
}

void SifHistParamMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    // Words go to the string members for Parse to decode, and the rest goes straight into the
    // record. The kind number must fit the target: 1 for Int, 2 for Double, 3 for Bool, 4 for Text
    // and 5 for Vector. A name declared above needs its entry here under the same spelling.
    bindings.Set("path_type", {4, &pathType});
    bindings.Set("const_n_dist", {2, &params.const_n_dist});
    bindings.Set("near_n_dist", {2, &params.near_n_dist});
    bindings.Set("do_smooth_Ks", {3, &params.do_smooth_Ks});
    bindings.Set("Ks_poly_order", {1, &params.Ks_poly_order});
    bindings.Set("do_least_squares", {3, &params.do_least_squares});
    bindings.Set("poly_order", {1, &params.poly_order});
    bindings.Set("min_n_dist", {2, &params.min_n_dist});
    bindings.Set("max_n_dist", {2, &params.max_n_dist});
    bindings.Set("min_smooth_n_dist", {2, &params.min_smooth_n_dist});
    bindings.Set("max_smooth_n_dist", {2, &params.max_smooth_n_dist});
    bindings.Set("plane_normal", {5, &params.plane_normal});
    bindings.Set("plane_point", {5, &params.plane_point});
    bindings.Set("start_type", {4, &startType});
    bindings.Set("start_point", {5, &params.start_point});
    bindings.Set("start_length", {2, &params.start_length});
    bindings.Set("start_step", {1, &params.start_step});
    bindings.Set("start_front", {1, &params.start_front});
}

void SifHistParamMixin::Parse()
{
    // An empty word skips the lookup, which would otherwise throw. path_type is decoded first, so
    // when both words are unknown it is the one reported.
    if (!pathType.IsEmpty())
        params.path_type = HistCode(kPathTypes, "path_type", pathType);
    if (!startType.IsEmpty())
        params.start_type = HistCode(kHistStartTypes, "start_type", startType);
}

void SifHistParamMixin::Print(std::ostream& out) const
{
    // Shows the word from the statement, not the code in force: the line is blank when path_type
    // was left out, although the record still holds a kind. start_type below behaves the same way.
    PrintLine(out, "    path_type         : ", pathType);
    PrintLine(out, "    const_n_dist      : ", params.const_n_dist);
    PrintLine(out, "    near_n_dist       : ", params.near_n_dist);
    PrintLine(out, "    do_smooth_Ks      : ", params.do_smooth_Ks);
    PrintLine(out, "    Ks_poly_order     : ", params.Ks_poly_order);
    PrintLine(out, "    do_least_squares  : ", params.do_least_squares);
    PrintLine(out, "    poly_order        : ", params.poly_order);
    PrintLine(out, "    min_n_dist        : ", params.min_n_dist);
    PrintLine(out, "    max_n_dist        : ", params.max_n_dist);
    PrintLine(out, "    min_smooth_n_dist : ", params.min_smooth_n_dist);
    PrintLine(out, "    max_smooth_n_dist : ", params.max_smooth_n_dist);
    PrintLine(out, "    plane_normal      : ", params.plane_normal);
    PrintLine(out, "    plane_point       : ", params.plane_point);
    PrintLine(out, "    start_type        : ", startType);
    PrintLine(out, "    start_point       : ", params.start_point);
    PrintLine(out, "    start_length      : ", params.start_length);
    PrintLine(out, "    start_step        : ", params.start_step);
    PrintLine(out, "    start_front       : ", params.start_front);
}

// Declares the writers' version of the path parameters. Beyond the path itself it takes a first
// and last step and front and a direction, and front_index is a second name for the starting
// front.
void SifPathParamMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    const SifPathParams d;
    // front_index and start_front default to "not written" so that Parse can
    // tell which of the two names the statement used.
    declared.Append(ZclParamDesc::Int("front_index", false, kNotWritten));
    declared.Append(ZclParamDesc::Int("start_step", false, d.start_step));
    declared.Append(ZclParamDesc::Int("start_front", false, kNotWritten));
    declared.Append(ZclParamDesc::Int("final_step", false, d.final_step));
    declared.Append(ZclParamDesc::Int("final_front", false, d.final_front));
    declared.Append(ZclParamDesc::Bool("reverse_dir", false, d.reverse_dir));
    declared.Append(ZclParamDesc::Text("path_type", ZclString, false, ZclMemberText, "").Taking(kPathTypes, "the kind held, at first CONST_N"));
    declared.Append(
        ZclParamDesc::Double("const_n_dist", false, d.const_n_dist).Taking(ZclValueRule::Between(0.0, 1.0)));
    declared.Append(ZclParamDesc::Double("near_n_dist", false, d.near_n_dist));
    declared.Append(ZclParamDesc::Double("min_n_dist", false, d.min_n_dist));
    declared.Append(ZclParamDesc::Double("max_n_dist", false, d.max_n_dist));
    declared.Append(ZclParamDesc::Bool("do_smooth", false, d.do_smooth));
    declared.Append(ZclParamDesc::Int("poly_order", false, d.poly_order));
    declared.Append(ZclParamDesc::Double("min_smooth_n_dist", false, d.min_smooth_n_dist));
    declared.Append(ZclParamDesc::Double("max_smooth_n_dist", false, d.max_smooth_n_dist));
    declared.Append(ZclParamDesc::Vector("plane_normal", false, d.plane_normal.x, d.plane_normal.y, d.plane_normal.z));
    // plane_D and plane_point reach the record separately; Parse derives neither from the other.
    declared.Append(ZclParamDesc::Double("plane_D", false, d.plane_D));
    declared.Append(ZclParamDesc::Vector("plane_point", false, d.plane_point.x, d.plane_point.y, d.plane_point.z));
    declared.Append(
        ZclParamDesc::Text("start_type", ZclString, false, ZclMemberText, "").Taking(kPathStartTypes, "the kind held, at first LENGTH"));
    declared.Append(ZclParamDesc::Vector("start_point", false, d.start_point.x, d.start_point.y, d.start_point.z));
    declared.Append(ZclParamDesc::Double("start_length", false, d.start_length));
}

void SifPathParamMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    // front_index and start_front are bound to members of the mixin and not to the record, since
    // the choice between them can be made only after the whole statement has been read. Parse
    // stores the outcome in params.start_front.
    bindings.Set("front_index", {1, &frontIndex});
    bindings.Set("start_step", {1, &params.start_step});
    bindings.Set("start_front", {1, &startFront});
    bindings.Set("final_step", {1, &params.final_step});
    bindings.Set("final_front", {1, &params.final_front});
    bindings.Set("reverse_dir", {3, &params.reverse_dir});
    bindings.Set("path_type", {4, &pathType});
    bindings.Set("const_n_dist", {2, &params.const_n_dist});
    bindings.Set("near_n_dist", {2, &params.near_n_dist});
    bindings.Set("min_n_dist", {2, &params.min_n_dist});
    bindings.Set("max_n_dist", {2, &params.max_n_dist});
    bindings.Set("do_smooth", {3, &params.do_smooth});
    bindings.Set("poly_order", {1, &params.poly_order});
    bindings.Set("min_smooth_n_dist", {2, &params.min_smooth_n_dist});
    bindings.Set("max_smooth_n_dist", {2, &params.max_smooth_n_dist});
    bindings.Set("plane_normal", {5, &params.plane_normal});
    bindings.Set("plane_D", {2, &params.plane_D});
    bindings.Set("plane_point", {5, &params.plane_point});
    bindings.Set("start_type", {4, &startType});
    bindings.Set("start_point", {5, &params.start_point});
    bindings.Set("start_length", {2, &params.start_length});
}

int SifPathParamMixin::StartFront() const
{
    // start_front wins over front_index: 2 and 5 give 2, front_index 5 alone gives 5, and neither
    // gives 0. Only the smallest int marks a value as not written, so an explicit 0 still counts:
    // start_front 0 with front_index 5 gives 0.
    if (startFront != kNotWritten)
        return startFront;
    return frontIndex != kNotWritten ? frontIndex : 0;
}

void SifPathParamMixin::Parse()
{
    // Unlike HistCode, the lookup falls back to code 0 for an unknown word, so no error is raised
    // here. An empty word leaves the current code alone.
    if (!pathType.IsEmpty())
        params.path_type = KeywordCodeOr(kPathTypes, pathType, 0);
    if (!startType.IsEmpty())
        params.start_type = KeywordCodeOr(kPathStartTypes, startType, 0);
    // Worked out anew on each call, so a front from an earlier statement does not remain. Until
    // Parse has run, the record does not reflect either front name.
    params.start_front = StartFront();
}

void SifPathParamMixin::Print(std::ostream& out) const
{
    PrintLine(out, "    start_step        : ", params.start_step);
    // Goes through StartFront so that the line shows the front that will be used. Printing the
    // member itself would show the smallest int whenever start_front was left out.
    PrintLine(out, "    start_front       : ", StartFront());
    PrintLine(out, "    final_step        : ", params.final_step);
    PrintLine(out, "    final_front       : ", params.final_front);
    PrintLine(out, "    reverse_dir       : ", params.reverse_dir);
    PrintLine(out, "    path_type         : ", pathType);
    PrintLine(out, "    const_n_dist      : ", params.const_n_dist);
    PrintLine(out, "    near_n_dist       : ", params.near_n_dist);
    PrintLine(out, "    min_n_dist        : ", params.min_n_dist);
    PrintLine(out, "    max_n_dist        : ", params.max_n_dist);
    PrintLine(out, "    do_smooth         : ", params.do_smooth);
    PrintLine(out, "    poly_order        : ", params.poly_order);
    PrintLine(out, "    min_smooth_n_dist : ", params.min_smooth_n_dist);
    PrintLine(out, "    max_smooth_n_dist : ", params.max_smooth_n_dist);
    PrintLine(out, "    plane_normal      : ", params.plane_normal);
    PrintLine(out, "    plane_D           : ", params.plane_D);
    PrintLine(out, "    plane_point       : ", params.plane_point);
    PrintLine(out, "    start_type        : ", startType);
    PrintLine(out, "    start_point       : ", params.start_point);
    PrintLine(out, "    start_length      : ", params.start_length);
}
