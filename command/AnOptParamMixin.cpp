/*
 * Turns the options of an analysis statement into a solver's settings record and prints them back.
 * The table kParams ties a parameter name to a member, a type and a default; declaring, binding,
 * resetting and printing walk or search it, so a new parameter starts there. Parse reads the
 * members: it fills the common fields, lets an active template override the crack front settings,
 * then hands the record to the part for the given solver code. The ABAQUS, ANSYS, NASTRAN and
 * Sierra parts end by leaving a copy of the record in the core. Printing works from the members
 * and does not look at the record.
 */
#include "command/AnOptParamMixin.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "command/KeywordTables.h"
#include "command/ZclPlayback.h"
#include "command/ZclPrint.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/SettingsDefaults.h"
#include "records/SolverPreferences.h"

#include <iostream>
#include <string>
#include <variant>

namespace {

using ZTools::List;
using ZTools::String;
using V = AnOptValues;

using Member = std::variant<String V::*, int V::*, double V::*, bool V::*, V::Texts V::*, V::Ints V::*,
                            V::Doubles V::*, V::Bools V::*, V::Surfaces V::*>;

/// Binding kind of each alternative of Member, in its order.
constexpr int kBindingKinds[] = {4, 1, 2, 3, 9, 6, 7, 8, 13};

/// One parameter of the group: its name (also its member's name), value
/// type, storage, member and default; lists that ResetParams keeps.
struct AnOptParam {
    // The key for everything that goes by name: the declaration, the binding and the lookup in
    // FindParam. The Print functions pass such names as plain strings, so renaming a parameter
    // means searching those strings as well.
    const char* name;
    // Handed on for strings and lists. The descriptors of int, real and bool parameters are built
    // by calls that take neither a type nor a storage, so for those rows DeclareParams does not
    // use the two entries.
    ZclValueType type;
    ZclMemberKind storage;
    Member member;
    // Default of an int, real or bool parameter, held as a double. DeclareParams casts it back for
    // an int and compares it with 0.0 for a bool, so the true of global_is_master is stored as 1.0
    // and declared as true.
    double number;
    // Default of a string parameter; the numeric and list rows leave it empty and DeclareParams
    // does not read it for them.
    const char* text;
    // True for a list whose entries must outlast ResetParams, so that a later statement leaving it
    // out still sees them. It makes no difference for a scalar, which ResetParams does not touch
    // in either case.
    bool keptOnReset;
};

// The macros take the name from the member's own identifier, so name and member cannot drift apart
// and a misspelt member does not compile. They set keptOnReset to false; the rows written out in
// full in the table are the lists that need true.
#define TEXT(n, def) {#n, ZclString, ZclMemberText, &V::n, 0.0, def, false}
#define QTEXT(n) {#n, ZclSingleQuotedString, ZclMemberPath, &V::n, 0.0, "", false}
#define INT(n, def) {#n, ZclNumberValue, ZclMemberInt, &V::n, def, "", false}
#define REAL(n, def) {#n, ZclNumberValue, ZclMemberReal, &V::n, def, "", false}
#define BOOL(n, def) {#n, ZclBool, ZclMemberFlag, &V::n, def, "", false}
#define TEXTS(n) {#n, ZclStringList, ZclMemberTextList, &V::n, 0.0, "", false}
#define INTS(n) {#n, ZclNumberList, ZclMemberIntList, &V::n, 0.0, "", false}
#define REALS(n) {#n, ZclNumberList, ZclMemberRealList, &V::n, 0.0, "", false}
#define BOOLS(n) {#n, ZclBoolList, ZclMemberFlagList, &V::n, 0.0, "", false}
#define SURFACES(n) {#n, ZclStringListList, ZclMemberTextListList, &V::n, 0.0, "", false}

// The group's parameters in declaration order. Scalar defaults are applied
// to every statement that leaves the parameter out; a list left out keeps
// what its member holds.
const AnOptParam kParams[] = {
    TEXTS(flags),
    REAL(merge_tol, -1.0),
    TEXT(connection_type, "MERGE"),
    QTEXT(command),
    QTEXT(global_model),
    TEXTS(merge_surf_labels),
    TEXTS(global_surf_labels),
    BOOL(global_is_master, true),
    TEXTS(del_file_list),
    BOOL(del_anal_files, true),
    QTEXT(python_exe),
    QTEXT(python_script),
    {"contour_integral_types", ZclStringList, ZclMemberTextList, &V::contour_integral_types, 0.0, "", true},
    INT(num_procs, 1),
    QTEXT(template_material),
    BOOL(drop_all_constraints, false),
    BOOL(use_mpi, false),
    INT(mpi_lib, 3),
    INT(set_jobname, 0),
    TEXT(jobname, ""),
    TEXT(usercmd, ""),
    TEXT(connection_modify, ""),
    TEXT(solver_type, "DEFAULT"),
    QTEXT(initial_strain_xyz),
    QTEXT(initial_strain_strain),
    TEXT(initial_strain_xyz_format, "3E23.14"),
    TEXT(initial_strain_format, "6E23.14"),
    BOOL(geomcheck_off, false),
    TEXT(step_info, ""),
    TEXT(front_elem_type, ""),
    TEXT(element_series_type, ""),
    QTEXT(load_input),
    QTEXT(executable),
    QTEXT(script),
    INT(offset_mat, 0),
    INT(offset_csys, 0),
    TEXT(license, ""),
    BOOL(add_usercmd, false),
    BOOL(crack_face_contact, false),

    SURFACES(contact_masters),
    SURFACES(contact_slaves),
    SURFACES(constraint_masters),
    SURFACES(constraint_slaves),

    INT(locglob_contact_type, 0),
    TEXT(locglob_contact_surf_interact, ""),
    INT(locglob_contact_surf_behavior, -1),
    REAL(locglob_contact_friction, 0.0),
    BOOL(locglob_contact_small_sliding, false),
    BOOL(locglob_contact_tied, false),
    REAL(locglob_contact_adjust, 0.0),
    BOOL(locglob_constraint_adjust, false),
    REAL(locglob_constraint_pos_tol, -1.0),
    INT(crack_contact_type, 0),
    TEXT(crack_contact_surf_interact, ""),
    INT(crack_contact_surf_behavior, -1),
    REAL(crack_contact_friction, 0.0),
    BOOL(crack_contact_small_sliding, false),
    BOOL(crack_contact_tied, false),
    REAL(crack_contact_adjust, 0.0),
    BOOL(crack_contact_nlgeom, false),
    BOOL(crack_contact_include_front, false),
    BOOL(crack_contact_include_normals, false),
    TEXTS(contact_connection),
    INTS(contact_type),
    TEXTS(contact_surf_interact),
    INTS(contact_surf_behavior),
    REALS(contact_friction),
    BOOLS(contact_small_sliding),
    BOOLS(contact_tied),
    REALS(contact_adjust),
    BOOLS(constraint_adjust),
    REALS(constraint_pos_tol),

    BOOL(locglob_contact_symmetric_pair, false),
    INT(locglob_contact_as_target, 0),
    INT(locglob_contact_mat_id, 0),
    REAL(locglob_contact_mu, 0.0),
    INT(locglob_contact_real_id, 0),
    REAL(locglob_contact_real_mod_3, 0.0),
    REAL(locglob_contact_real_mod_4, 0.0),
    INT(locglob_contact_et170_id, 0),
    INT(locglob_contact_et174_id, 0),
    INT(locglob_contact_keyopt_2, 0),
    INT(locglob_contact_keyopt_5, 0),
    INT(locglob_contact_keyopt_8, 0),
    INT(locglob_contact_keyopt_9, 0),
    INT(locglob_contact_keyopt_10, 0),
    INT(locglob_contact_keyopt_12, 0),
    BOOL(crack_contact_symmetric_pair, false),
    INT(crack_contact_mat_id, 0),
    REAL(crack_contact_mu, 0.0),
    INT(crack_contact_real_id, 0),
    REAL(crack_contact_real_mod_3, 0.0),
    REAL(crack_contact_real_mod_4, 0.0),
    INT(crack_contact_et170_id, 0),
    INT(crack_contact_et174_id, 0),
    INT(crack_contact_keyopt_2, 0),
    INT(crack_contact_keyopt_5, 0),
    INT(crack_contact_keyopt_8, 0),
    INT(crack_contact_keyopt_9, 0),
    INT(crack_contact_keyopt_10, 0),
    INT(crack_contact_keyopt_12, 0),
    BOOLS(contact_symmetric_pair),
    INTS(contact_as_target),
    INTS(contact_mat_id),
    REALS(contact_mu),
    INTS(contact_real_id),
    REALS(contact_real_mod_3),
    REALS(contact_real_mod_4),
    INTS(contact_et170_id),
    INTS(contact_et174_id),
    INTS(contact_keyopt_2),
    INTS(contact_keyopt_5),
    INTS(contact_keyopt_8),
    INTS(contact_keyopt_9),
    INTS(contact_keyopt_10),
    INTS(contact_keyopt_12),
    BOOL(crack_contact_add_front_nodes, false),
    BOOL(locglob_constraint_dofx, false),
    BOOL(locglob_constraint_dofy, false),
    BOOL(locglob_constraint_dofz, false),
    REAL(locglob_constraint_tol, 0.0),
    REAL(locglob_constraint_mov_tol, 0.0),
    BOOLS(constraint_dofx),
    BOOLS(constraint_dofy),
    BOOLS(constraint_dofz),
    REALS(constraint_tol),
    REALS(constraint_mov_tol),

    INT(locglob_contact_bctset_id, 0),
    REAL(locglob_contact_min_dist, 0.0),
    REAL(locglob_contact_max_dist, 0.0),
    REAL(locglob_contact_offset, 0.0),
    INT(locglob_constraint_bgset_id, 0),
    REAL(locglob_constraint_search_dist, 0.0),
    REAL(locglob_constraint_ext_factor, 0.0),
    INT(crack_contact_bctset_id, 0),
    REAL(crack_contact_min_dist, 0.0),
    REAL(crack_contact_max_dist, 0.0),
    REAL(crack_contact_offset, 0.0),
    INTS(contact_bctset_id),
    {"contact_min_dist", ZclNumberList, ZclMemberRealList, &V::contact_min_dist, 0.0, "", true},
    {"contact_max_dist", ZclNumberList, ZclMemberRealList, &V::contact_max_dist, 0.0, "", true},
    {"contact_offset", ZclNumberList, ZclMemberRealList, &V::contact_offset, 0.0, "", true},
    INTS(constraint_bgset_id),
    REALS(constraint_search_dist),
    REALS(constraint_ext_factor),
    INT(locglob_constraint_main_surf_id, 0),
    INT(locglob_constraint_mate_surf_id, 0),
    INT(crack_contact_main_surf_id, 0),
    INT(crack_contact_mate_surf_id, 0),
    {"constraint_main_surf_id", ZclNumberList, ZclMemberIntList, &V::constraint_main_surf_id, 0.0, "", true},
    {"constraint_mate_surf_id", ZclNumberList, ZclMemberIntList, &V::constraint_mate_surf_id, 0.0, "", true},
};

#undef TEXT
#undef QTEXT
#undef INT
#undef REAL
#undef BOOL
#undef TEXTS
#undef INTS
#undef REALS
#undef BOOLS
#undef SURFACES

// DeclareParams and BindParams both ask this and must be called with the same withTemplateGroup.
// With different values front_elem_type would be declared without a binding, or bound without
// being declared.
bool OwnedByTemplateGroup(const AnOptParam& param, bool withTemplateGroup)
{
    return withTemplateGroup && String(param.name) == "front_elem_type";
}

// Linear search by text, meant for the printing functions. A name missing from the table compiles
// and shows up as an exception when the branch that prints it runs.
const AnOptParam& FindParam(const char* name)
{
    for (const AnOptParam& param : kParams)
        if (String(param.name) == name)
            return param;
    // Thrown rather than returning a null, because the caller uses the reference at once to reach
    // the member.
    throw ZTools::PlainError("analysis-option group: no parameter of that name");
}

// The callers pass the result as the argument of a "%s" format, not as the format itself, so a
// percent sign in a translation cannot be taken for a directive.
const char* CatalogText(const char* text) { return ZTools::TextCatalog::Instance().TranslateC(text); }

// The codes of CONSTRAIN and CONTACT must equal kConstrain and kContact below, which the solver
// parts compare with record.connection_type. The entry with the null word ends the table.
const ZclKeyword kConnectionTypes[] = {{0, "MERGE"}, {1, "CONSTRAIN"}, {2, "CONTACT"}, {3, "SHELL_SOLID"}, {-1, nullptr}};
// Read by ParseAnsys alone, although solver_type is declared for the whole group; the other solver
// parts leave the parameter unused.
const ZclKeyword kAnsysSolverTypes[] = {{0, "DEFAULT"}, {1, "PCG"}, {2, "SPARSE"}, {3, "FRONT"}, {-1, nullptr}};
// The Sierra element options the flags set and clear.
using SierraOpts = ZTools::SierraOutOptions;
// Each code is a bit mask that ParseSierra ORs into element_flags, not a running number, so a new
// entry needs a bit of its own from SierraOutOptions.
const ZclKeyword kSierraSetBits[] = {{SierraOpts::COMPOSITE_TETS, "COMPOSITE_TETS"},
                                   {SierraOpts::STRONG_OBJ, "STRONG_OBJ"},
                                   {SierraOpts::CUB_DEG_3, "CUB_DEG_3"},
                                   {SierraOpts::VOLUME_AVG_OFF, "VOLUME_AVG_OFF"},
                                   {SierraOpts::JAC_ANALYTIC, "JAC_ANALYTIC"},
                                   {SierraOpts::INITIAL_DEF_GRAD, "INITIAL_DEF_GRAD"},
                                   {SierraOpts::COHESIVE_ELEMS, "COHESIVE_ELEMS"},
                                   {SierraOpts::EXTRAPOLATE_STRESS, "EXTRAPOLATE_STRESS"},
                                   {-1, nullptr}};
// The masks of the words that take a bit away again. They repeat the bits of two entries of the
// table above; a bit without a NO_ word here stays set once it is set.
const ZclKeyword kSierraClearBits[] = {{SierraOpts::COHESIVE_ELEMS, "NO_COHESIVE_ELEMS"},
                                     {SierraOpts::EXTRAPOLATE_STRESS, "NO_EXTRAPOLATE_STRESS"},
                                     {-1, nullptr}};

// The flag words of the common part and of the solvers' own parts of Parse
// (the Sierra element options above besides); Parse reads each solver's.
const char* const kOptionFlagWords[] = {"CFACE_CNTCT",  "NO_CFACE_CNTCT", "CFACE_TRACT",      "NO_CFACE_TRACT",
                                        "QTR_POINT",    "MID_SIDE",       "WEDGE",            "BRICK",
                                        "TET",          "UNCONSTRAINED",  "FILE_ONLY",        "CONTOUR_INTEGRAL",
                                        "WRITE_RESTART", "DEFORM_STATE",  "EQUILIBRATE",      "ALL_FRAMES",
                                        "USER_FRAMES",  "FULL_OUTPUT",    "LOCAL_OUTPUT",     "TEMPLATE_OUTPUT"};
// The contour integral letters of ABAQUS and of ANSYS.
const ZclKeyword kAbaqusContourLetters[] = {{2, "J"}, {4, "C"}, {8, "K"}, {16, "T"}, {-1, nullptr}};
// The same number means different things for the two solvers: 4 is C in the ABAQUS table and M
// here. A stored set of contour types can therefore be read only together with its solver.
const ZclKeyword kAnsysContourLetters[] = {{2, "J"}, {4, "M"}, {-1, nullptr}};
// How an ABAQUS contact pair connects its surfaces.
const ZclKeyword kContactConnections[] = {{ZTools::AnalysisOptions::SINGLE_CONTACT, "SINGLE"},
                                          {ZTools::AnalysisOptions::PAIRED_CONTACT, "PAIRED"},
                                          {-1, nullptr}};
// These words are in lower case, unlike those of the other tables. The code 0 is left free for an
// empty or unknown word, which ParseAnsys stores as the fallback.
const ZclKeyword kConnectionModifications[] = {{1, "remove_midside"}, {2, "retain_midside"}, {-1, nullptr}};

// A word missing from this list would not be announced as a value of flags even if a solver part
// tests for it, so a new flag has to be added both here and in the loop that reads it.
List<String> OptionFlagWords()
{
    List<String> words;
    for (const char* word : kOptionFlagWords)
        words.Append(word);
    // The Sierra words come straight from their two tables, so an element option added there is
    // declared without a further change.
    return AllWords({words, WordsOf(kSierraSetBits), WordsOf(kSierraClearBits)});
}

// Error numbers handed to KeywordCode for a word that its table does not hold. Words looked up
// with KeywordCodeOr fall back to a given code instead.
constexpr int kConnectionTypeError = 106;
constexpr int kSolverTypeError = 126;
// Codes of kConnectionTypes under a name, for the tests that choose between the contact and the
// constraint settings of the global model.
constexpr int kConstrain = 1;
constexpr int kContact = 2;

// Solver codes as Parse and Print receive them. They are compared for equality, one solver per
// call, and are not combined as a mask.
constexpr int kAnsys = 2;
constexpr int kAbaqus = 4;
constexpr int kNastran = 8;
constexpr int kSierra = 16;
constexpr int kTarmek = 32;

/// Writes entry k of a per-pair list into the field; a shorter list leaves
/// the field's starting value.
template <class T, class Field>
void TakeEntry(const List<T>& list, int k, Field& field)
{
    // With a list of one entry and two pairs, k = 0 takes the entry and k = 1 fails the test 1 <
    // 1, so the second pair keeps the default of its freshly built settings. It does not inherit
    // the first pair's value.
    if (k < list.Count())
        field = list[k];
}

// The items "a", "b", "c" with "," give "a,b,c"; an empty list gives an empty string, and one item
// comes back without a separator.
String Joined(const List<String>& items, const char* separator)
{
    String joined;
    for (int i = 0; i < items.Count(); ++i) {
        // The separator goes in front of every item but the first, so the result has none at its
        // end.
        if (i > 0)
            joined += separator;
        joined += items[i];
    }
    return joined;
}

/// The first word of a command line as the wrappers start it: up to and
/// including the first blank, or a double-quoted path with both quotes; the
/// whole command when the terminator never comes.
String ExecutableOf(const String& command)
{
    // Copied into a std::string so that the characters can be walked by index.
    const std::string text = command.CStr();
    std::string executable;
    std::size_t start = 0;
    char terminator = ' ';
    // A quoted program path may contain blanks, so the closing quote ends it instead of the first
    // blank. The opening quote is copied by hand and the scan starts behind it; otherwise it would
    // be taken for the closing one at once.
    if (!text.empty() && text[0] == '"') {
        executable = "\"";
        start = 1;
        terminator = '"';
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        // The character is appended before it is tested, which keeps the terminator in the result:
        // "ansys -b" gives "ansys " with its blank. Code that compares the executable with a plain
        // name has to allow for that.
        executable += text[i];
        if (text[i] == terminator)
            break;
    }
    return executable.c_str();
}

/// The built-in value of a setting; empty when the table has none.
String BuiltInSetting(const char* section, const char* key)
{
    // The first entry that matches both section and key wins. The strings are wrapped in String so
    // that their text is compared and not their addresses.
    for (const ZTools::SettingsDefault& setting : ZTools::SettingsDefaults())
        if (String(setting.section) == section && String(setting.key) == key)
            return setting.value;
    return String();
}

/// The executable of a solver's fresh record: the built-in one unless the
/// user's preferences name another.
template <class Record>
String PreferredExecutable(const char* section)
{
    // A record made just for this question, so that the caller's own record is not overwritten by
    // the user's other preferences.
    Record options;
    // Set before the preferences are loaded, so that it stays when they name no executable. In the
    // opposite order the built-in value would replace the user's choice.
    options.executable = BuiltInSetting(section, "executable");
    ZTools::LoadSolverPreferences(options);
    return options.executable;
}

/// The solver's executable from the user's preferences; empty for a solver
/// without a record of its own.
String PreferredExecutable(int solverCode)
{
    // The record type and the section name must belong together: the type selects which
    // preferences are loaded and the section which built-in value is taken.
    switch (solverCode) {
    case kAnsys:
        return PreferredExecutable<ZTools::AnsysOutOptions>("z3d_ansys");
    case kAbaqus:
        return PreferredExecutable<ZTools::AbaqusOutOptions>("z3d_abaqus");
    case kNastran:
        return PreferredExecutable<ZTools::NastranOutOptions>("z3d_nastran");
    case kSierra:
        return PreferredExecutable<ZTools::SierraOutOptions>("z3d_sierra");
    case kTarmek:
        return PreferredExecutable<ZTools::TarmekOutOptions>("z3d_tarmek");
    default:
        return String();
    }
}

/// Whether the text occurs in the command after its first character.
bool ContainsAfterStart(const String& command, const char* text)
{
    // The search starts at index 1, so a match at the very beginning does not count. It is a plain
    // text search: "-j" is also found inside a longer option such as "-job". An empty command
    // gives false, since find past the end reports npos.
    return std::string(command.CStr()).find(text, 1) != std::string::npos;
}

/// The product word after "-p " (not at the very start), "ansys" without one.
String AnsysProduct(const String& command)
{
    // For "ansys -p struct -np 4" the option is found at 6, the word begins at 9 and the next
    // blank is at 15, so the result is "struct". The blank in the search text keeps "-p" from
    // matching the start of a longer option.
    const std::string text = command.CStr();
    const std::size_t at = text.find("-p ", 1);
    // This covers the empty command too, because a search that starts past the end of the text
    // finds nothing.
    if (at == std::string::npos)
        return "ansys";
    const std::size_t begin = at + 3;
    const std::size_t end = text.find(' ', begin);
    // Without a further blank the word runs to the end of the command, hence npos as the length
    // instead of a difference.
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin).c_str();
}

// Settles which files are deleted after the run. It relies on Parse having already merged
// del_file_list into the record; the solver parts supply their own list of endings as the
// defaults.
void ApplyFileDeletion(const AnOptValues& values, ZTools::AnalysisOptions& record, const char* defaults)
{
    // An explicit refusal wins even when the statement also lists files, for which Parse had just
    // switched deletion on. Otherwise the defaults are used if deletion is on in the record and no
    // list was given; they replace the text held there.
    if (!values.del_anal_files)
        record.del_anal_files = false;
    else if (record.del_anal_files && values.del_file_list.Count() == 0)
        record.del_file_list = defaults;
}

/// Front element settings of a solver that computes its own contour
/// integrals: collapsed bricks with mid-side nodes on a constrained front,
/// and the contour types named by single letters.
int ContourSettings(const AnOptValues& values, ZTools::AnalysisOptions& record, const ZclKeyword* letters)
{
    // The letters are added up as bits: for ABAQUS, J and K give 2 | 8 = 10. A letter the solver's
    // table lacks counts as 0 and changes nothing, and repeating a letter has no effect.
    int types = 0;
    // Without contour integrals the front settings stay as the flags or the template left them.
    // The solver parts must therefore read their flags before they call this, since
    // CONTOUR_INTEGRAL is what sets the field.
    if (!record.contour_integral)
        return types;
    // These three values override both the flags WEDGE, TET and QTR_POINT and the template's
    // settings, because the solver parts run after them. The code 1 is the one that BRICK sets.
    record.front_elem_type = 1;
    record.quarter_point = false;
    record.constrained = true;
    for (const String& entry : values.contour_integral_types)
        types |= KeywordCodeOr(letters, entry, 0);
    return types;
}

// Ends the statement with a parameter error. The attribute lets CheckSlaveLists go on as if the
// lists were long enough, so ParamErrorExit must not return.
[[noreturn]] void ShortSlaveList(ZCore::Z3DCore& core, const char* slaves, const char* masters)
{
    const List<String> lines{"Parameter Error: ",
                             String::Format("    %s holds fewer entries than %s", slaves, masters)};
    // The same lines go to the playback first and then to the exit call, which has to come last
    // because nothing after it runs.
    ZclPlayback::ReportErrorToCurrent(lines);
    ParamErrorExit(core, 3, lines);
}

// Must run before BuildPairs, which uses the index of the master list on the slave list as well.
// Surplus slave entries are accepted and are not used, since the masters set the number of pairs.
void CheckSlaveLists(const AnOptValues& values, ZCore::Z3DCore& core)
{
    if (values.contact_slaves.Count() < values.contact_masters.Count())
        ShortSlaveList(core, "contact_slaves", "contact_masters");
    if (values.constraint_slaves.Count() < values.constraint_masters.Count())
        ShortSlaveList(core, "constraint_slaves", "constraint_masters");
}

/// The five pair lists of the record: contact pairs first, then constraint
/// pairs, each with the starting values of the setting its kind does not use.
template <class Contact, class Constraint, class Record, class ContactFill, class ConstraintFill, class TypeOf>
void BuildPairs(const AnOptValues& values, Record& record, TypeOf typeOf, ContactFill fillContact,
                ConstraintFill fillConstraint)
{
    // The lists are emptied first because the record may arrive with pairs in it; otherwise those
    // would stay in front of the new ones. With no masters given the record ends up without pairs.
    record.contact_types.Clear();
    record.contact_masters.Clear();
    record.contact_slaves.Clear();
    record.contact_opts.Clear();
    record.constraint_opts.Clear();
    for (int k = 0; k < values.contact_masters.Count(); ++k) {
        // Built anew for every pair, so that TakeEntry falls back to the type's starting values
        // and not to those of the pair before.
        Contact contact;
        fillContact(k, contact);
        record.AddContactConnection(typeOf(k), values.contact_masters[k], values.contact_slaves[k], contact);
    }
    // The same scheme for the constraint pairs, counted by their own master list. They take no
    // typeOf, since AddConstraintConnection settles the kind itself.
    for (int k = 0; k < values.constraint_masters.Count(); ++k) {
        Constraint constraint;
        fillConstraint(k, constraint);
        record.AddConstraintConnection(values.constraint_masters[k], values.constraint_slaves[k], constraint);
    }
}

} // namespace

// Counts the whole table, including front_elem_type. With a template group DeclareParams therefore
// appends one descriptor fewer than this number.
int AnOptParamMixin::ParamCount() { return static_cast<int>(std::size(kParams)); }

// Appends to the list and does not clear it, so the descriptors of other groups in it remain. The
// allowed words are attached in a second step, once the descriptors they belong to exist.
void AnOptParamMixin::DeclareParams(List<ZclParamDesc>& declared, bool withTemplateGroup)
{
    for (const AnOptParam& param : kParams) {
        if (OwnedByTemplateGroup(param, withTemplateGroup))
            continue;
        // The member pointer's type is known only inside the visitor, so one generic lambda is
        // compiled for each alternative of Member and picks its descriptor at compile time.
        std::visit(
            [&](auto pointer) {
                using T = std::remove_reference_t<decltype(this->*pointer)>;
                // Strings and lists pass their storage on from the table, because several kinds
                // share one C++ type: a plain and a quoted string are both a String. A list has no
                // default in the table and hands over the address of its member instead.
                if constexpr (std::is_same_v<T, String>)
                    declared.Append(ZclParamDesc::Text(param.name, param.type, false, param.storage, param.text));
                else if constexpr (std::is_same_v<T, int>)
                    declared.Append(ZclParamDesc::Int(param.name, false, static_cast<int>(param.number)));
                else if constexpr (std::is_same_v<T, double>)
                    declared.Append(ZclParamDesc::Double(param.name, false, param.number));
                else if constexpr (std::is_same_v<T, bool>)
                    declared.Append(ZclParamDesc::Bool(param.name, false, param.number != 0.0));
                else
                    declared.Append(ZclParamDesc::ListOf(param.name, param.type, false, param.storage, &(this->*pointer)));
            },
            param.member);
    }
    // These calls find their parameter by name, so they have to follow the loop above. The words
    // come from the same tables that Parse reads, which keeps declaration and evaluation in step.
    TakeWords(declared, "flags", OptionFlagWords());
    TakeWords(declared, "connection_type", WordsOf(kConnectionTypes));
    TakeWords(declared, "solver_type", WordsOf(kAnsysSolverTypes));
    TakeWords(declared, "contact_connection", WordsOf(kContactConnections));
    // The solver is not known at this point, so the letters of both are declared. One that belongs
    // only to the other solver passes here and adds 0 in ContourSettings.
    TakeWords(declared, "contour_integral_types", AllWords({WordsOf(kAbaqusContourLetters), WordsOf(kAnsysContourLetters)}));
    // Taking returns a new descriptor that replaces the old one in place, hence the loop by
    // reference.
    for (ZclParamDesc& desc : declared)
        if (desc.name == "connection_modify")
            desc = desc.Taking(kConnectionModifications, "unchanged");
}

// The bindings hold plain addresses of this object's members. The object must stay where it is,
// and alive, for as long as they are in use.
void AnOptParamMixin::BindParams(ZTools::Dict<String, ZCore::ZclBinding>& bindings, bool withTemplateGroup)
{
    for (const AnOptParam& param : kParams) {
        if (OwnedByTemplateGroup(param, withTemplateGroup))
            continue;
        std::visit(
            [&](auto pointer) {
                // The position in the variant selects the kind: a double is alternative 2 and
                // gives 2, a list of strings is alternative 4 and gives 9. A type inserted into
                // Member needs its kind at the same place in kBindingKinds.
                bindings.Set(param.name, {kBindingKinds[param.member.index()], &(this->*pointer)});
            },
            param.member);
    }
}

// Empties the lists between statements, since a list that is left out keeps its contents and would
// carry entries into the next one. Scalars need no reset because their declared defaults are
// applied again.
void AnOptParamMixin::ResetParams()
{
    for (const AnOptParam& param : kParams) {
        if (param.keptOnReset)
            continue;
        std::visit(
            [&](auto pointer) {
                using T = std::remove_reference_t<decltype(this->*pointer)>;
                // The branch has to be decided at compile time: the scalar types have no Clear
                // that could be called here, so an ordinary if would not compile for them.
                if constexpr (!std::is_same_v<T, String> && !std::is_same_v<T, int> && !std::is_same_v<T, double> &&
                              !std::is_same_v<T, bool>)
                    (this->*pointer).Clear();
            },
            param.member);
    }
}

// The order matters. Later steps overwrite earlier ones, from the flags over the template to the
// solver part, and the solver parts rely on connect_global, connection_type and cface_contact
// being set here.
void AnOptParamMixin::Parse(int solverCode, ZTools::AnalysisOptions& record, ZCore::Z3DCore& core)
{
    // Common part.
    if (flags.Count() == 0) {
        // Applied only when the statement has no flags at all. With a single flag such as
        // FILE_ONLY, the fields it does not mention keep what the record brought along. The field
        // constrained is not among those reset.
        record.only_write_files = false;
        record.cface_tract = false;
        record.cface_contact = false;
        record.quarter_point = true;
        record.front_elem_type = 0;
    }
    // Flags are applied in the order given, so the last of two opposites counts: QTR_POINT
    // followed by MID_SIDE leaves quarter_point false. Words meant for a solver fall through here
    // and are read by its own part.
    for (const String& flag : flags) {
        if (flag == "CFACE_CNTCT")
            record.cface_contact = true;
        else if (flag == "NO_CFACE_CNTCT")
            record.cface_contact = false;
        else if (flag == "CFACE_TRACT")
            record.cface_tract = true;
        else if (flag == "NO_CFACE_TRACT")
            record.cface_tract = false;
        else if (flag == "QTR_POINT")
            record.quarter_point = true;
        else if (flag == "MID_SIDE")
            record.quarter_point = false;
        else if (flag == "WEDGE")
            record.front_elem_type = 0;
        else if (flag == "BRICK")
            record.front_elem_type = 1;
        else if (flag == "TET")
            record.front_elem_type = 2;
        else if (flag == "UNCONSTRAINED")
            record.constrained = false;
        else if (flag == "FILE_ONLY")
            record.only_write_files = true;
    }
    record.merge_tol = merge_tol;
    // A word outside the table is an error here and not a fallback, because the result decides
    // which settings of the global model are taken.
    record.connection_type = KeywordCode(kConnectionTypes, kConnectionTypeError, connection_type);

    record.command = command;
    if (command.IsEmpty()) {
        // The wrapper then composes the command line; it needs a program. A
        // run that only writes the files starts no solver and needs none.
        if (!record.only_write_files)
            ZTools::Logger::Instance().Warning("%s", CatalogText("Analysis command is invalid"));
        // The executable parameter has a say only in this branch. Without it the user's preference
        // or the built-in value is taken, which may be empty for a solver code that
        // PreferredExecutable does not know.
        record.executable = executable.IsEmpty() ? PreferredExecutable(solverCode) : executable;
    } else {
        // A given command wins over the executable parameter, so that the program stored in the
        // record is the one the command starts.
        record.executable = ExecutableOf(command);
    }
    record.global_model = global_model;
    // Naming a global model is what connects it. The solver parts skip the locglob settings when
    // this is false, whatever connection_type says.
    record.connect_global = !global_model.IsEmpty();
    record.global_is_master = global_is_master;
    record.merge_surf_labels = merge_surf_labels;
    // A parallel list with one true for each label. It is rebuilt with the labels so that the two
    // lists keep the same length.
    record.merge_surf_selected.Clear();
    for (int i = 0; i < merge_surf_labels.Count(); ++i)
        record.merge_surf_selected.Append(true);
    record.global_surf_labels = global_surf_labels;
    // Kept in step with global_surf_labels in the same way.
    record.global_surf_selected.Clear();
    for (int i = 0; i < global_surf_labels.Count(); ++i)
        record.global_surf_selected.Append(true);
    // Has to come before the solver parts, since ApplyFileDeletion can still switch deletion off
    // again.
    if (del_file_list.Count() > 0) {
        record.del_anal_files = true;
        const String joined = Joined(del_file_list, ",");
        // The new names are added to those in the record: "x" with the entries "a" and "b" gives
        // "x,a,b". The empty case is treated apart so that the text does not begin with a comma.
        record.del_file_list = record.del_file_list.IsEmpty() ? joined : record.del_file_list + "," + joined;
    }

    // Created on demand, since the reference taken next needs an object behind it. It stays in the
    // core afterwards.
    if (!core.templateParams)
        core.templateParams = std::make_unique<ZTools::TemplateParams>();
    const ZTools::TemplateParams& templ = *core.templateParams;
    // While templates are in use, the crack front must match the mesh they describe, so their
    // values replace those from the flags. The number of rings is taken for the crack and notch
    // types and left alone for other types.
    if (templ.UseTemplates) {
        if (templ.TemplateType == ZTools::TemplateParams::CrackTemplate)
            record.contours = templ.NumRings;
        else if (templ.TemplateType == ZTools::TemplateParams::NotchTemplate)
            record.contours = templ.NotchNumRings;
        record.front_elem_type = templ.FrontElemType;
        record.quarter_point = templ.UseQrtrPoints;
        record.constrained = templ.ConstrainedFront;
    }

    // The casts are by reference, so a record whose type does not fit the code throws
    // std::bad_cast instead of being filled wrongly. A code without a case, kTarmek among them,
    // gets the common part and no copy in the core.
    switch (solverCode) {
    case kAbaqus:
        ParseAbaqus(dynamic_cast<ZTools::AbaqusOutOptions&>(record), core);
        break;
    case kAnsys:
        ParseAnsys(dynamic_cast<ZTools::AnsysOutOptions&>(record), core);
        break;
    case kNastran:
        ParseNastran(dynamic_cast<ZTools::NastranOutOptions&>(record), core);
        break;
    case kSierra:
        ParseSierra(dynamic_cast<ZTools::SierraOutOptions&>(record), core);
        break;
    default:
        break;
    }
}

// Besides filling the record it replaces the core's stored ABAQUS settings. The flags here switch
// things on and do not clear them, so what the record had set before remains.
void AnOptParamMixin::ParseAbaqus(ZTools::AbaqusOutOptions& record, ZCore::Z3DCore& core)
{
    ApplyFileDeletion(*this, record, "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg");
    // A second pass over the same flags, for the words that Parse passed over. ALL_FRAMES and
    // USER_FRAMES write one field, as do FULL_OUTPUT and TEMPLATE_OUTPUT, so in each pair the
    // later word counts.
    for (const String& flag : flags) {
        if (flag == "WRITE_RESTART")
            record.map_state_opts.restart_request = true;
        else if (flag == "DEFORM_STATE")
            record.map_state_opts.map_deformed_state = true;
        else if (flag == "EQUILIBRATE")
            record.map_state_opts.equilibrium_step = true;
        else if (flag == "CONTOUR_INTEGRAL")
            record.contour_integral = true;
        else if (flag == "ALL_FRAMES")
            record.output_frequency = 1;
        else if (flag == "USER_FRAMES")
            record.output_frequency = 2;
        else if (flag == "FULL_OUTPUT")
            record.output_nset = 0;
        else if (flag == "TEMPLATE_OUTPUT")
            record.output_nset = 2;
    }
    // Follows the flag loop because it depends on contour_integral. Without that flag the result
    // is 0 even if letters were given.
    record.contour_integral_types = ContourSettings(*this, record, kAbaqusContourLetters);
    record.python_exe = python_exe;
    record.python_script = python_script;

    // The values go in by position, so their order must follow the fields of the struct. The last
    // three places are those that crack_contact fills with nlgeom, include_front and
    // include_normals; for the global model they are false.
    if (record.connect_global && record.connection_type == kContact)
        record.locglob_contact = {locglob_contact_type,  locglob_contact_surf_interact, locglob_contact_surf_behavior,
                                  locglob_contact_friction, locglob_contact_small_sliding, locglob_contact_tied,
                                  locglob_contact_adjust, false, false, false};
    if (record.connect_global && record.connection_type == kConstrain)
        record.locglob_constraint = {locglob_constraint_adjust, locglob_constraint_pos_tol};
    // Decided by the record's field, which the flag CFACE_CNTCT sets. The parameter
    // crack_face_contact plays no part here; the Print functions read it.
    if (record.cface_contact) {
        record.crack_contact = {crack_contact_type,     crack_contact_surf_interact, crack_contact_surf_behavior,
                                crack_contact_friction, crack_contact_small_sliding, crack_contact_tied,
                                crack_contact_adjust,   crack_contact_nlgeom,        crack_contact_include_front,
                                crack_contact_include_normals};
        // The core gets its own copy, so later changes to the record do not reach it.
        core.abaqusCfcParams = std::make_unique<ZTools::AbaqusContactOpts>(record.crack_contact);
    }
    CheckSlaveLists(*this, core);
    BuildPairs<ZTools::AbaqusContactOpts, ZTools::AbaqusConstraintOpts>(
        *this, record,
        [&](int k) {
            // PAIRED is used both for a pair beyond the end of contact_connection and for a word
            // that the table does not hold. The length is tested first because the list may be
            // shorter than the number of pairs.
            const int paired = ZTools::AnalysisOptions::PAIRED_CONTACT;
            return static_cast<ZTools::AnalysisOptions::ContactOptType>(
                k < contact_connection.Count() ? KeywordCodeOr(kContactConnections, contact_connection[k], paired)
                                               : paired);
        },
        [&](int k, ZTools::AbaqusContactOpts& c) {
            // The lists are read side by side with the pair number as index, so entry k of each
            // one belongs to contact_masters[k].
            TakeEntry(contact_type, k, c.contact_type);
            TakeEntry(contact_surf_interact, k, c.surf_interact);
            TakeEntry(contact_surf_behavior, k, c.surf_behavior);
            TakeEntry(contact_friction, k, c.friction);
            TakeEntry(contact_small_sliding, k, c.small_sliding);
            TakeEntry(contact_tied, k, c.tied);
            TakeEntry(contact_adjust, k, c.adjust);
        },
        [&](int k, ZTools::AbaqusConstraintOpts& c) {
            TakeEntry(constraint_adjust, k, c.adjust);
            TakeEntry(constraint_pos_tol, k, c.pos_tol);
        });

    record.template_material = template_material;
    // Derived from the path, so the two fields cannot contradict each other: an empty path
    // switches the template off.
    record.use_template_material = !template_material.IsEmpty();
    // Made last so that the copy holds the pairs and the material too. An assignment to the record
    // added below this line would be missing from the core.
    core.abaqusOptions = std::make_unique<ZTools::AbaqusOutOptions>(record);
}

// Fills the ANSYS fields and stores the result in the core. Several values also have to appear in
// the user's command line, which is checked but not changed.
void AnOptParamMixin::ParseAnsys(ZTools::AnsysOutOptions& record, ZCore::Z3DCore& core)
{
    record.drop_all_constraints = drop_all_constraints;
    // Taken from the command line and not from the license parameter, which serves for printing.
    // With no "-p " in the command the value is "ansys".
    record.license = AnsysProduct(command);
    record.num_procs = num_procs;
    record.use_mpi = use_mpi;
    record.mpi_lib = mpi_lib;
    record.set_jobname = set_jobname;
    record.jobname = jobname;
    // Giving a user command is enough to switch it on; the parameter add_usercmd is not asked. An
    // empty one leaves both fields of the record as they were.
    if (!usercmd.IsEmpty()) {
        record.add_usercmd = true;
        record.usercmd = usercmd;
    }
    ZTools::Logger& logger = ZTools::Logger::Instance();
    // A setting that needs an option in the command only draws a warning when the option is
    // absent; parsing goes on with the value as given. One processor needs no option, hence the
    // test for more than 1.
    if (num_procs > 1 && !ContainsAfterStart(command, "-np"))
        logger.Warning("%s", CatalogText("Ansys command missing: -np"));
    if (use_mpi && !ContainsAfterStart(command, "-mpi"))
        logger.Warning("%s", CatalogText("Ansys command missing: -mpi"));
    if (set_jobname > 0 && !ContainsAfterStart(command, "-j"))
        logger.Warning("%s", CatalogText("Ansys command missing: -j"));
    ApplyFileDeletion(*this, record, "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001");
    // A smaller set of words than for ABAQUS: USER_FRAMES and the restart words have no effect
    // here.
    for (const String& flag : flags) {
        if (flag == "CONTOUR_INTEGRAL")
            record.contour_integral = true;
        else if (flag == "ALL_FRAMES")
            record.output_frequency = 1;
        else if (flag == "FULL_OUTPUT")
            record.output_nset = 0;
        else if (flag == "TEMPLATE_OUTPUT")
            record.output_nset = 2;
    }
    record.contour_integral_types = ContourSettings(*this, record, kAnsysContourLetters);
    record.python_exe = python_exe;
    record.python_script = python_script;
    // An empty or unknown word gives 0, while for the solver type below an unknown word is an
    // error.
    record.connection_modify = KeywordCodeOr(kConnectionModifications, connection_modify, 0);
    record.solver_type = KeywordCode(kAnsysSolverTypes, kSolverTypeError, solver_type);

    if (record.connect_global && record.connection_type == kContact) {
        ZTools::AnsysContactOpts& c = record.locglob_contact;
        // Filled by position, and the reference makes this write into the record itself. The third
        // value is the place of add_front_nodes, which applies to crack faces and is false here.
        // The closing 4, 10 and 1 are fixed and must stay the same in crack_contact unless the two
        // are meant to differ.
        c = ZTools::AnsysContactOpts{locglob_contact_symmetric_pair, locglob_contact_as_target, false,
                                     locglob_contact_mat_id,         locglob_contact_mu,        locglob_contact_real_id,
                                     locglob_contact_real_mod_3,     locglob_contact_real_mod_4, locglob_contact_et170_id,
                                     locglob_contact_et174_id,       locglob_contact_keyopt_2,  locglob_contact_keyopt_5,
                                     locglob_contact_keyopt_8,       locglob_contact_keyopt_9,  locglob_contact_keyopt_10,
                                     locglob_contact_keyopt_12,      4,                         10,
                                     1};
    }
    if (record.connect_global && record.connection_type == kConstrain)
        record.locglob_constraint = {locglob_constraint_dofx, locglob_constraint_dofy, locglob_constraint_dofz,
                                     locglob_constraint_tol, locglob_constraint_mov_tol};
    if (record.cface_contact) {
        // The mirror image of the global contact: as_target has no crack parameter and is 0, while
        // add_front_nodes comes from the statement.
        record.crack_contact = ZTools::AnsysContactOpts{
            crack_contact_symmetric_pair, 0,                          crack_contact_add_front_nodes,
            crack_contact_mat_id,         crack_contact_mu,           crack_contact_real_id,
            crack_contact_real_mod_3,     crack_contact_real_mod_4,   crack_contact_et170_id,
            crack_contact_et174_id,       crack_contact_keyopt_2,     crack_contact_keyopt_5,
            crack_contact_keyopt_8,       crack_contact_keyopt_9,     crack_contact_keyopt_10,
            crack_contact_keyopt_12,      4,                          10,
            1};
        core.ansysCfcParams = std::make_unique<ZTools::AnsysContactOpts>(record.crack_contact);
    }
    // Both file names are needed. With one of them missing the record and the core keep their
    // earlier state; the formats are not tested because they have defaults.
    if (!initial_strain_xyz.IsEmpty() && !initial_strain_strain.IsEmpty()) {
        record.initial_strain = true;
        record.initial_strain_files = {initial_strain_xyz, initial_strain_strain, initial_strain_xyz_format,
                                       initial_strain_format};
        core.ansysInitialStrain = std::make_unique<ZTools::AnsysInitialStrain>(ZTools::AnsysInitialStrain{
            initial_strain_xyz, initial_strain_strain, initial_strain_xyz_format, initial_strain_format});
    }
    CheckSlaveLists(*this, core);
    // Every ANSYS pair is stored as SINGLE_CONTACT, so contact_connection has no effect for this
    // solver.
    BuildPairs<ZTools::AnsysContactOpts, ZTools::AnsysConstraintOpts>(
        *this, record, [](int) { return ZTools::AnalysisOptions::SINGLE_CONTACT; },
        [&](int k, ZTools::AnsysContactOpts& c) {
            TakeEntry(contact_symmetric_pair, k, c.symmetric_pair);
            TakeEntry(contact_as_target, k, c.as_target);
            TakeEntry(contact_mat_id, k, c.mat_id);
            TakeEntry(contact_mu, k, c.mu);
            TakeEntry(contact_real_id, k, c.real_id);
            TakeEntry(contact_real_mod_3, k, c.real_mod_3);
            TakeEntry(contact_real_mod_4, k, c.real_mod_4);
            TakeEntry(contact_et170_id, k, c.et170_id);
            TakeEntry(contact_et174_id, k, c.et174_id);
            TakeEntry(contact_keyopt_2, k, c.keyopt_2);
            TakeEntry(contact_keyopt_5, k, c.keyopt_5);
            TakeEntry(contact_keyopt_8, k, c.keyopt_8);
            TakeEntry(contact_keyopt_9, k, c.keyopt_9);
            TakeEntry(contact_keyopt_10, k, c.keyopt_10);
            TakeEntry(contact_keyopt_12, k, c.keyopt_12);
        },
        [&](int k, ZTools::AnsysConstraintOpts& c) {
            TakeEntry(constraint_dofx, k, c.dofx);
            TakeEntry(constraint_dofy, k, c.dofy);
            TakeEntry(constraint_dofz, k, c.dofz);
            TakeEntry(constraint_tol, k, c.tol);
            TakeEntry(constraint_mov_tol, k, c.mov_tol);
        });
    core.ansysOptions = std::make_unique<ZTools::AnsysOutOptions>(record);
}

// The same course as the ANSYS part with fewer settings: no command check, and ContourSettings is
// not called.
void AnOptParamMixin::ParseNastran(ZTools::NastranOutOptions& record, ZCore::Z3DCore& core)
{
    record.geomcheck_off = geomcheck_off;
    ApplyFileDeletion(*this, record, "master,dball,ifpdat,txt,f04");
    for (const String& flag : flags) {
        // Sets the field alone. The front element settings stay as the flags or the template chose
        // them, unlike for ABAQUS and ANSYS.
        if (flag == "CONTOUR_INTEGRAL")
            record.contour_integral = true;
        else if (flag == "FULL_OUTPUT")
            record.output_nset = 0;
        else if (flag == "LOCAL_OUTPUT")
            record.output_nset = 1;
        else if (flag == "TEMPLATE_OUTPUT")
            record.output_nset = 2;
    }
    record.python_exe = python_exe;
    record.python_script = python_script;

    // The second and third values are fixed: 1 and 2 here and for the crack faces, 101 and 102 for
    // the constraint. The friction parameter is the one that ABAQUS reads too.
    if (record.connect_global && record.connection_type == kContact)
        record.locglob_contact = {locglob_contact_bctset_id, 1, 2, locglob_contact_friction, locglob_contact_min_dist,
                                  locglob_contact_max_dist, locglob_contact_offset};
    if (record.connect_global && record.connection_type == kConstrain)
        record.locglob_constraint = {locglob_constraint_bgset_id, 101, 102, locglob_constraint_search_dist,
                                     locglob_constraint_ext_factor};
    if (record.cface_contact) {
        record.crack_contact = {crack_contact_bctset_id, 1, 2, crack_contact_friction, crack_contact_min_dist,
                                crack_contact_max_dist, crack_contact_offset};
        core.nastranCfcParams = std::make_unique<ZTools::NastranContactOpts>(record.crack_contact);
    }
    CheckSlaveLists(*this, core);
    // Every NASTRAN pair is stored as PAIRED_CONTACT, whatever contact_connection holds.
    BuildPairs<ZTools::NastranContactOpts, ZTools::NastranConstraintOpts>(
        *this, record, [](int) { return ZTools::AnalysisOptions::PAIRED_CONTACT; },
        [&](int k, ZTools::NastranContactOpts& c) {
            TakeEntry(contact_bctset_id, k, c.bctset_id);
            TakeEntry(contact_friction, k, c.friction);
            // The lists for min_dist, max_dist and offset are kept by ResetParams. If a statement
            // leaves them out, the entries of an earlier one are used here, while bctset_id and
            // friction fall back to their starting values.
            TakeEntry(contact_min_dist, k, c.min_dist);
            TakeEntry(contact_max_dist, k, c.max_dist);
            TakeEntry(contact_offset, k, c.offset);
        },
        [&](int k, ZTools::NastranConstraintOpts& c) {
            TakeEntry(constraint_bgset_id, k, c.bgset_id);
            TakeEntry(constraint_search_dist, k, c.search_dist);
            TakeEntry(constraint_ext_factor, k, c.ext_factor);
        });
    core.nastranOptions = std::make_unique<ZTools::NastranOutOptions>(record);
}

// The shortest of the solver parts: it reads neither contact nor constraint pairs and applies no
// default list of files to delete.
void AnOptParamMixin::ParseSierra(ZTools::SierraOutOptions& record, ZCore::Z3DCore& core)
{
    using S = ZTools::SierraOutOptions;
    record.num_procs = 1;
    // Set afresh on each call, so element options do not pile up in a record that is parsed twice.
    // The flags below start from these two bits.
    record.element_flags = S::COMPOSITE_TETS | S::EXTRAPOLATE_STRESS;
    record.translate_program = String();
    record.num_procs = num_procs;
    record.python_script = python_script;
    for (const String& flag : flags) {
        // A word found in neither table gives 0, and both |= 0 and &= ~0 leave the bits alone, so
        // the general flags can pass through. The order of the words counts: COHESIVE_ELEMS
        // followed by NO_COHESIVE_ELEMS ends with the bit cleared.
        record.element_flags |= KeywordCodeOr(kSierraSetBits, flag, 0);
        record.element_flags &= ~KeywordCodeOr(kSierraClearBits, flag, 0);
    }
    if (record.element_flags & S::COMPOSITE_TETS)
        record.composite_tets = true;
    core.sierraOptions = std::make_unique<ZTools::SierraOutOptions>(record);
}

// Prints one parameter line. The value is looked up by name, while label changes the printed text
// alone, so a label need not be the name of a parameter.
void AnOptParamMixin::Show(std::ostream& out, const char* name, int width, const char* label) const
{
    std::string text = label ? label : name;
    // "python_script" has 13 characters, so a width of 19 adds 6 blanks before the colon. A longer
    // name is printed in full and moves the colon to the right. The cast keeps the comparison
    // between signed numbers.
    if (static_cast<int>(text.size()) < width)
        text.append(width - text.size(), ' ');
    out << "    " << text << ": ";
    std::visit([&](auto pointer) { PrintValue(out, this->*pointer); }, FindParam(name).member);
    out << '\n';
}

// Shows the parameters as the statement gave them. Values that Parse derives, such as an
// executable taken from the preferences, do not appear.
void AnOptParamMixin::Print(int solverCode, std::ostream& out) const
{
    // The same condition that sets connect_global in Parse; without a global model its connection
    // and surfaces have no meaning and are left out.
    const bool global = !global_model.IsEmpty();
    Show(out, "flags", 19);
    Show(out, "merge_tol", 19);
    if (global)
        Show(out, "connection_type", 19);
    if (!executable.IsEmpty())
        Show(out, "executable", 19);
    Show(out, "command", 19);
    if (!python_exe.IsEmpty())
        Show(out, "python_exe", 16);
    if (!python_script.IsEmpty())
        Show(out, "python_script", 19);
    if (global) {
        Show(out, "global_model", 19);
        Show(out, "merge_surf_labels", 19);
        Show(out, "global_surf_labels", 19);
        Show(out, "global_is_master", 19);
    }
    // The letters matter for these two solvers, whose parts call ContourSettings. They are printed
    // whenever the list has entries, with or without the flag CONTOUR_INTEGRAL.
    if ((solverCode == kAbaqus || solverCode == kAnsys) && contour_integral_types.Count() > 0)
        Show(out, "contour_integral_types", 30);
    // Sierra and other codes end with the common lines above, as they have no printing function of
    // their own.
    if (solverCode == kAbaqus)
        PrintAbaqus(out);
    else if (solverCode == kAnsys)
        PrintAnsys(out);
    else if (solverCode == kNastran)
        PrintNastran(out);
}

void AnOptParamMixin::PrintAbaqus(std::ostream& out) const
{
    // Compares the word itself, since the numeric code exists only in the record.
    if (connection_type == "CONTACT") {
        for (const char* name : {"locglob_contact_type", "locglob_contact_surf_interact", "locglob_contact_surf_behavior",
                                 "locglob_contact_friction"})
            Show(out, name, 31);
        // The printed name is shorter than the parameter's. It goes in as the label because
        // FindParam would throw on that spelling.
        Show(out, "locglob_contact_small_sliding", 31, "locglob_contact_smal_sliding");
        for (const char* name : {"locglob_contact_tied", "locglob_contact_adjust"})
            Show(out, name, 31);
    }
    if (connection_type == "CONSTRAIN")
        for (const char* name : {"locglob_constraint_adjust", "locglob_constraint_pos_tol"})
            Show(out, name, 30);
    if (crack_face_contact) {
        for (const char* name : {"crack_contact_type", "crack_contact_surf_interact", "crack_contact_surf_behavior",
                                 "crack_contact_friction"})
            Show(out, name, 30);
        Show(out, "crack_contact_small_sliding", 30, "crack_contact_smal_sliding");
        for (const char* name : {"crack_contact_tied", "crack_contact_adjust", "crack_contact_nlgeom",
                                 "crack_contact_include_front", "crack_contact_include_normals"})
            Show(out, name, 30);
    }
    // The master list decides for the whole group, as it does in BuildPairs, so slave or setting
    // lists without masters are not shown.
    if (contact_masters.Count() > 0) {
        for (const char* name : {"contact_masters", "contact_slaves", "contact_connection", "contact_surf_interact",
                                 "contact_surf_behavior", "contact_friction"})
            Show(out, name, 30);
        Show(out, "contact_small_sliding", 30, "contact_smal_sliding");
        for (const char* name : {"contact_tied", "contact_adjust"})
            Show(out, name, 30);
    }
    if (constraint_masters.Count() > 0)
        for (const char* name : {"constraint_masters", "constraint_slaves", "constraint_adjust", "constraint_pos_tol"})
            Show(out, name, 30);
}

namespace {

// The fifteen contact fields of the ANSYS settings, in their printing order.
const char* const kAnsysContactFields[] = {"symmetric_pair", "as_target", "mat_id",   "mu",        "real_id",
                                           "real_mod_3",     "real_mod_4", "et170_id", "et174_id",  "keyopt_2",
                                           "keyopt_5",       "keyopt_8",  "keyopt_9", "keyopt_10", "keyopt_12"};

} // namespace

// Optional settings appear only where they are in force, so the output stays short for a plain
// statement.
void AnOptParamMixin::PrintAnsys(std::ostream& out) const
{
    if (!connection_modify.IsEmpty())
        Show(out, "connection_modify", 19);
    // Prints the parameter, which can differ from the product name that ParseAnsys stores in the
    // record.
    if (!license.IsEmpty())
        Show(out, "license", 19);
    if (use_mpi)
        Show(out, "mpi_lib", 19);
    if (set_jobname > 0)
        Show(out, "set_jobname", 19);
    // A job name is shown when set_jobname is positive as well; a name on its own is left out.
    if (set_jobname > 0 && !jobname.IsEmpty())
        Show(out, "jobname", 19);
    if (add_usercmd)
        Show(out, "usercmd", 19);
    if (drop_all_constraints)
        Show(out, "drop_all_constraints", 21);

    // Puts the parameter names together from a prefix and a field: "contact_" and "mu" give
    // "contact_mu". Each combination must exist in kParams, so a field added to
    // kAnsysContactFields needs a parameter for every prefix in use.
    const auto family = [&](const char* prefix, int width, bool withAsTarget) {
        for (const char* field : kAnsysContactFields) {
            if (!withAsTarget && std::string(field) == "as_target")
                continue;
            // The joined string is a temporary that lives until the call has returned, which is
            // long enough for the pointer from c_str.
            Show(out, (std::string(prefix) + field).c_str(), width);
        }
    };
    if (connection_type == "CONTACT")
        family("locglob_contact_", 31, true);
    if (connection_type == "CONSTRAIN")
        for (const char* name : {"locglob_constraint_dofx", "locglob_constraint_dofy", "locglob_constraint_dofz",
                                 "locglob_constraint_tol", "locglob_constraint_mov_tol"})
            Show(out, name, 28);
    if (crack_face_contact) {
        Show(out, "crack_contact_symmetric_pair", 30);
        Show(out, "crack_contact_add_front_nodes", 30);
        // Two fields are left out here: symmetric_pair has been printed above, and as_target has
        // no parameter with the crack prefix, so FindParam would throw.
        for (const char* field : kAnsysContactFields) {
            const std::string name = field;
            if (name != "symmetric_pair" && name != "as_target")
                Show(out, ("crack_contact_" + name).c_str(), 30);
        }
    }
    if (contact_masters.Count() > 0) {
        Show(out, "contact_masters", 30);
        Show(out, "contact_slaves", 30);
        family("contact_", 23, true);
    }
    if (constraint_masters.Count() > 0)
        for (const char* name : {"constraint_masters", "constraint_slaves", "constraint_dofx", "constraint_dofy",
                                 "constraint_dofz", "constraint_tol", "constraint_mov_tol"})
            Show(out, name, 23);
    // The condition is the one ParseAnsys uses, so a file name that stands alone and has no effect
    // is not printed either.
    if (!initial_strain_xyz.IsEmpty() && !initial_strain_strain.IsEmpty())
        for (const char* name : {"initial_strain_xyz", "initial_strain_strain", "initial_strain_xyz_format",
                                 "initial_strain_format"})
            Show(out, name, 26);
}

// Follows the order of ParseNastran: global model, crack faces, then the pairs.
void AnOptParamMixin::PrintNastran(std::ostream& out) const
{
    if (geomcheck_off)
        Show(out, "geomcheck_off", 23);
    if (connection_type == "CONTACT") {
        for (const char* name : {"locglob_contact_bctset_id", "locglob_contact_friction", "locglob_contact_min_dist",
                                 "locglob_contact_max_dist", "locglob_contact_offset"})
            Show(out, name, 30);
    } else if (connection_type == "CONSTRAIN") {
        for (const char* name : {"locglob_constraint_bgset_id", "locglob_constraint_search_dist",
                                 "locglob_constraint_ext_factor"})
            Show(out, name, 32);
    }
    if (crack_face_contact) {
        // These five lines carry labels spelled differently from the parameters, for instance
        // crack_contact_BCTSetFric for crack_contact_friction. The first argument must stay the
        // parameter's name.
        Show(out, "crack_contact_bctset_id", 29, "crack_contact_BCTSetId");
        Show(out, "crack_contact_friction", 29, "crack_contact_BCTSetFric");
        Show(out, "crack_contact_min_dist", 29, "crack_contact_BCTSetMinD");
        Show(out, "crack_contact_max_dist", 29, "crack_contact_BCTSetMaxD");
        Show(out, "crack_contact_offset", 29, "crack_contact_BCOffset");
    }
    if (contact_masters.Count() > 0)
        for (const char* name : {"contact_masters", "contact_slaves", "contact_bctset_id", "contact_friction",
                                 "contact_min_dist", "contact_max_dist", "contact_offset"})
            Show(out, name, 29);
    if (constraint_masters.Count() > 0)
        for (const char* name : {"constraint_masters", "constraint_slaves", "constraint_bgset_id",
                                 "constraint_search_dist", "constraint_ext_factor"})
            Show(out, name, 29);
}
