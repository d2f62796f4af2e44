/*
 * Carries out the statements that insert flaws built from shape numbers, one flaw or several in a
 * single core call. The constructors declare the keywords and bind them to members; Execute then
 * settles the shape words, has a factory build each flaw, adds the template, symmetry and
 * bi-material settings and passes the result to the core with its orientation. Execute rewrites
 * some members on the way, such as a void word that names a notch, so a later Print shows the
 * settled words. The single statement builds its flaw before it parses the template settings, the
 * multiple one after.
 */
#include "command/FlawInsertCommands.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/Rotations.h"
#include "base/TextCatalog.h"
#include "command/KeywordTables.h"
#include "command/ZclInsertStatus.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "flaws/FlawFactories.h"
#include "flaws/ParametricFlaw.h"
#include "flaws/UserMeshFlaws.h"
#include "topology/GeomRecon.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

// Limits the rotations of one flaw, because Execute uses a rotation's position in its list as the
// index into the orientation's rotation arrays.
constexpr int kFlawRotationSlots = 3;

// Callers go on to read list entries and nodes right after their checks, so they depend on this
// never returning. ParamErrorExit must therefore leave by exit or exception; the framed message
// goes to the log before that.
[[noreturn]] void InsertParameterError(ZCore::Z3DCore& core, std::ostream* log, const String& text)
{
    const List<String> lines{"Parameter Error: ", "    " + text};
    ZclCommand::PrintErrorFrame(lines, log);
    ParamErrorExit(core, 3, lines);
}

/// The factory's flaw as the parametric flaw the core inserts. A code that
/// names no shape a factory builds (the words GENERIC and NONE, which the
/// statements' words leave out) is refused with its table's error so that
/// nothing is inserted.
std::unique_ptr<ZTools::ParametricFlaw> ParametricOf(std::unique_ptr<ZTools::FlawGeometry> built, int errorCode,
                                                   const String& word)
{
    // The cast gives null for a null pointer as well as for a flaw of another type, so both end in
    // the error.
    auto* flaw = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
    if (!flaw)
        throw ZTools::ExceptBase(errorCode, word);
    // Ownership is given up after the check, so a refused flaw is still freed by built. Without
    // the release two owners would delete the same object.
    built.release();
    return std::unique_ptr<ZTools::ParametricFlaw>(flaw);
}

std::unique_ptr<ZTools::ParametricFlaw> MakeCrack(const String& word, const List<double>& shape,
                                                  const ZTools::TemplateParams& templateParams)
{
    // InsertParamFlaw has already replaced EMESH in its own member, so this matters for the
    // multiple statement, whose list keeps the word as written.
    const String shapeWord = word == "EMESH" ? String("ELLIPSE") : word;
    return ParametricOf(ZTools::createCrackFlaw(CrackShapeFromName(shapeWord), shape, templateParams), 118, shapeWord);
}

std::unique_ptr<ZTools::ParametricFlaw> MakeNotch(const String& word, const List<double>& shape,
                                                  const ZTools::TemplateParams& templateParams)
{
    // Expects the plain notch word: a word with the leading T has to go through NotchShapeName
    // first.
    return ParametricOf(ZTools::createNotchFlaw(NotchShapeFromName(word), shape, templateParams), 119, word);
}

std::unique_ptr<ZTools::ParametricFlaw> MakeVoid(const String& word, const List<double>& shape)
{
    // A void is built without template parameters, and it shares error number 119 with the
    // notches.
    return ParametricOf(ZTools::createVoidFlaw(VoidShapeFromName(word), shape), 119, word);
}

/// The flaw frame of a surface normal: y into the part, z and x completing
/// it through the global axis least aligned with y.
void NormalFrame(const Trivex& normal, Trivex& x, Trivex& y, Trivex& z)
{
    // A zero normal gives three zero axes instead of a division by zero.
    const double length = normal.Length();
    const Trivex n = length > 0.0 ? normal / length : Trivex(0.0, 0.0, 0.0);
    y = -n;
    // Picks the axis along which y has its smallest component, which keeps the cross product below
    // well away from zero. For the normal (0, 0, 1), y is (0, 0, -1) and the choice is (1, 0, 0);
    // z then becomes (0, 1, 0) and x (1, 0, 0).
    Trivex e;
    if (std::fabs(y.y) >= std::fabs(y.x))
        e = std::fabs(y.z) >= std::fabs(y.x) ? Trivex(1.0, 0.0, 0.0) : Trivex(0.0, 0.0, 1.0);
    else
        e = std::fabs(y.z) < std::fabs(y.y) ? Trivex(0.0, 0.0, 1.0) : Trivex(0.0, 1.0, 0.0);
    auto unit = [](const Trivex& v) {
        const double l = v.Length();
        return l > 0.0 ? v / l : Trivex(0.0, 0.0, 0.0);
    };
    // z has to come first because x is made from it. The order of the factors keeps the frame
    // right-handed, with x cross y giving z.
    z = unit(e.Cross(y));
    x = unit(y.Cross(z));
}

/// A crack given no radius takes the one its shape suggests (a tenth of its
/// size), as the flaw wizard's template page does; a shape without a
/// suggestion is refused by the core's radius check. The radius stands on
/// every front of the crack.
void TakeSuggestedRadius(ZTools::TemplateParams& record, const ZTools::FlawGeometry& flaw)
{
    // The suggestion is taken when templates are in use and the first radius is missing or not
    // above zero. The negated comparison also catches a radius that is not a number.
    const double suggested = flaw.DefaultTemplateRadius();
    if (record.UseTemplates && (record.Radii.Count() == 0 || !(record.Radii[0] > 0.0)) && suggested > 0.0) {
        // Removes an unusable first entry, so that the suggestion becomes the one the loop below
        // repeats.
        record.Radii.Clear();
        record.Radii.Append(suggested);
        ZTools::Logger::Instance().Info(
            ZTools::TextCatalog::Instance().TranslateC("No template radius given; the crack's suggested radius %g is used"),
            suggested);
    }
    // Fronts without a radius repeat the first one: {0.1, 0.2} on four fronts becomes {0.1, 0.2,
    // 0.1, 0.1}. The test for an empty list keeps the loop from reading an entry that is not
    // there, and a list that is already long enough stays as it is.
    while (record.Radii.Count() > 0 && record.Radii.Count() < flaw.fronts.Count())
        record.Radii.Append(record.Radii[0]);
}

} // namespace

namespace {

/// The notch words with a leading T and the shapes they name.
const char* const kPrefixed[][2] = {
    {"TELLIPSE", "ELLIPSE"}, {"TTHRU", "THRU"}, {"TCENTER", "CENTER"}, {"TLONG", "LONG"}, {"TCELLIPSE", "CELLIPSE"}};

/// The crack words both parametric statements take: the shapes built from
/// shape numbers, and EMESH, which MakeCrack reads as ELLIPSE.
List<String> CrackWords()
{
    return AllWords({BuiltCrackShapeWords(), {"EMESH"}});
}

List<String> PrefixedNotchWords()
{
    // Taken from the table, so a new row there is also accepted by the declarations that use this
    // list.
    List<String> words;
    for (const auto& entry : kPrefixed)
        words.Append(entry[0]);
    return words;
}

} // namespace

// TTHRU gives THRU, while a word outside the table, including an empty one, comes back unchanged.
// InsertMultParamFlaw relies on that: a result that differs from its input marks a prefixed word.
String NotchShapeName(const String& word)
{
    for (const auto& entry : kPrefixed)
        if (word == entry[0])
            return entry[1];
    return word;
}

PCmdInsertParamFlaw::PCmdInsertParamFlaw(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("InsertParamFlaw", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Text("flaw_type", ZclString, false, ZclMemberText, "CRACK").Taking(FlawKindWords()));
    // EMESH is an ellipse; a void of a notch's shape is that notch (any void
    // word but ELLIPSOID is read as a notch word, so no user-mesh void).
    Declare(ZclParamDesc::Text("crack_type", ZclString, false, ZclMemberText, "")
                .Taking(CrackWords(), "none; refused for a crack"));
    Declare(ZclParamDesc::Text("notch_type", ZclString, false, ZclMemberText, "")
                .Taking(AllWords({BuiltNotchShapeWords(), PrefixedNotchWords()}), "none; refused for a notch"));
    Declare(ZclParamDesc::Text("void_type", ZclString, false, ZclMemberText, "")
                .Taking(AllWords({BuiltVoidShapeWords(false), BuiltNotchShapeWords(), PrefixedNotchWords()}),
                        "none; refused for a void"));
    Declare(ZclParamDesc::ListOf("flaw_params", ZclNumberList, true, ZclMemberRealList, &flawParams));
    // The class name is needed because the template group has a member called params too.
    TemplateParamsMixin::DeclareParams(ZclCommand::params);
    FlawInsertMixin::DeclareParams(ZclCommand::params);
    Bind("flaw_type", flawType);
    Bind("crack_type", crackType);
    Bind("notch_type", notchType);
    Bind("void_type", voidType);
    Bind("flaw_params", flawParams);
    TemplateParamsMixin::BindParams(bindings);
    FlawInsertMixin::BindParams(bindings);
    // Called last, when the keywords and bindings of both groups are in place.
    BuildParamIndex();
}

void PCmdInsertParamFlaw::Execute()
{
    // Kind 0 is a crack, 1 a notch and 2 a void; the branches below depend on these codes.
    int kind = FlawKindFromName(flawType);
    // The member itself is changed, so Print reports the ellipse that is built.
    if (kind == 0 && crackType == "EMESH")
        crackType = "ELLIPSE";
    if (kind == 1)
        notchType = NotchShapeName(notchType);
    if (kind == 2 && !(voidType == "ELLIPSOID")) {
        // Every other void word names a notch shape, prefixed or not.
        const String notchWord = NotchShapeName(voidType);
        // A void_type of TTHRU turns the flaw into a NOTCH of shape THRU. An empty word stays a
        // void and is refused below as a missing void_type.
        if (!notchWord.IsEmpty()) {
            flawType = "NOTCH";
            notchType = notchWord;
            voidType = String();
            kind = 1;
        }
    }

    // The flaw is built with the template record as the previous statement
    // left it; this statement's template settings reach it below.
    const ZTools::TemplateParams& built = TemplateParamsMixin::params;
    std::unique_ptr<ZTools::ParametricFlaw> flaw;
    if (kind == 0) {
        if (crackType.IsEmpty())
            InsertParameterError(*core, log, "No crack_type specified");
        flaw = MakeCrack(crackType, flawParams, built);
    } else if (kind == 1) {
        if (notchType.IsEmpty())
            InsertParameterError(*core, log, "No notch_type specified");
        flaw = MakeNotch(notchType, flawParams, built);
    } else {
        if (voidType.IsEmpty())
            InsertParameterError(*core, log, "No void_type specified");
        flaw = MakeVoid(voidType, flawParams);
    }

    // The core borrows this handler through a bare pointer; it is freed when Execute returns.
    auto status = std::make_unique<ZclInsertStatus>(log);

    const bool defaultAxes = localXAxis == Trivex(1.0, 0.0, 0.0) && localYAxis == Trivex(0.0, 1.0, 0.0);
    // One zero axis resets both, because the one kept could be parallel to the default put in for
    // the other: x (0, 0, 0) with y (1, 0, 0) would end up as two equal axes.
    if (!defaultAxes && (localXAxis.Length() == 0.0 || localYAxis.Length() == 0.0)) {
        ZTools::Logger::Instance().Warning(
            "%s", ZTools::TextCatalog::Instance().TranslateC("x or y axis magnitude is NULL; ignoring them"));
        localXAxis = Trivex(1.0, 0.0, 0.0);
        localYAxis = Trivex(0.0, 1.0, 0.0);
    }

    // A negative number means no anchor, so node 0 can be one.
    if (anchorNode >= 0) {
        Trivex position;
        Trivex normal;
        // Fills in position and normal, which are used below just when the call succeeds.
        if (!core->GetGeomRecon().NodeNormal(anchorNode, position, normal))
            InsertParameterError(*core, log, "Specified node not a surface node");
        // These three lists belong together entry by entry: the node, its position and whether its
        // normal orients the flaw.
        flaw->anchorNodes.Append(anchorNode);
        flaw->anchorPoints.Append(position);
        flaw->anchorNormals.Append(anchorNormal);
        // The node's position replaces a translation given in the statement.
        translation = position;
        // Without this flag the anchor moves the flaw but leaves the local axes as they were
        // given.
        if (anchorNormal) {
            Trivex x;
            Trivex y;
            Trivex z;
            NormalFrame(normal, x, y, z);
            // Without a stress the frame of the normal is used as it stands; a stress must have
            // exactly six components, since the product below reads that many.
            if (nodeStress.Count() == 0) {
                localXAxis = x;
                localYAxis = y;
            } else if (nodeStress.Count() != 6) {
                InsertParameterError(*core, log, "No stress does not have 6 components");
            } else {
                // The in-plane principal direction of the node's stress in the
                // flaw frame turns the local x axis about y.
                const ZTools::Matrix6x6 T = ZTools::BondStressMatrix(Trivex(x.x, y.x, z.x), Trivex(x.y, y.y, z.y),
                                                                     Trivex(x.z, y.z, z.z));
                // Takes the stress into the flaw frame as a matrix product, with T stored flat,
                // row after row.
                double s[6];
                for (int i = 0; i < 6; ++i) {
                    s[i] = 0.0;
                    for (int j = 0; j < 6; ++j)
                        s[i] += T[i * 6 + j] * nodeStress[j];
                }
                // Half the angle whose tangent is the shear s[5] over half the difference of the
                // normal stresses s[2] and s[0]. With s[0] = 0, s[2] = 2 and no shear the angle is
                // 0 and x stays; with the two swapped it is 90 degrees and x turns to -z. The
                // local x axis thus ends up across the larger in-plane principal stress. Equal
                // normal stresses need no special case, as atan2 accepts a zero second argument.
                const double phi = std::atan2(s[5], (s[2] - s[0]) * 0.5) * 0.5;
                // A turn about y keeps x at unit length and at right angles to y, so y needs no
                // change.
                localXAxis = x * std::cos(phi) - z * std::sin(phi);
                localYAxis = y;
            }
        }
    }

    // From here on the group's record holds this statement's template settings; the flaw gets them
    // further down, when templateParams is assigned.
    TemplateParamsMixin::Parse(false);
    // Has to follow the axis check and the anchor block, whose changes to the axes and the
    // translation belong in the orientation.
    const ZTools::FlawOrient orient = FlawInsertMixin::Parse(*core);

    if (symmetryFlag) {
        flaw->symmetryFlag = true;
        flaw->symmetrySurfName = symmetrySurfName;
        // Gives a surface set the code 1, the same code InsertMultParamFlaw derives from the word
        // SURF_SET.
        flaw->symmetrySurfType = surfaceSet ? 1 : 0;
    }
    if (biMaterialFlag) {
        flaw->biMaterialFlag = true;
        flaw->biMaterialAngle = biMaterialAngle;
    }

    // The flaw's own copy: the notch settings and the per-front radii must
    // not carry over into the group's record for the next statement.
    ZTools::TemplateParams templateRecord = TemplateParamsMixin::params;
    // A notch is always given templates, whatever the statement says about them. A void takes
    // neither branch and gets the record as parsed.
    if (kind == 1) {
        templateRecord.TemplateType = ZTools::TemplateParams::NotchTemplate;
        // A notch radius that is not above zero is taken from the end of the shape numbers, so {2,
        // 1, 0.25} gives 0.25. The count is tested first because an empty list has no such entry.
        if (templateRecord.NotchRadius <= 0.0 && flawParams.Count() > 0)
            templateRecord.NotchRadius = flawParams[-1];
        // The notch radius replaces the listed radii, so that both settings agree.
        templateRecord.Radii.Clear();
        templateRecord.Radii.Append(templateRecord.NotchRadius);
        templateRecord.UseTemplates = true;
    } else if (kind == 0) {
        TakeSuggestedRadius(templateRecord, *flaw);
    }
    flaw->templateParams = templateRecord;
    // The notch was first built with the earlier template record, so its surface is cleared and
    // built again with the new one. The new templateParams must be in place before this.
    if (kind == 1) {
        flaw->ClearSurface();
        flaw->Build();
    }

    // The flaw is passed by reference and freed when Execute returns, so its ownership stays here.
    core->InsertParamFlaw(*flaw, orient, refinementLevel, status.get());
}

void PCmdInsertParamFlaw::Print(std::ostream& out)
{
    out << "executing an InsertParamFlaw command\n";
    // The kind is told from the first shape word that is not empty, not from flaw_type. Execute
    // empties the void word of a flaw it turned into a notch, so such a flaw prints as a NOTCH.
    if (!crackType.IsEmpty()) {
        PrintLine(out, "    flaw_type         : ", String("CRACK"));
        PrintLine(out, "    crack_type        : ", crackType);
    } else if (!notchType.IsEmpty()) {
        PrintLine(out, "    flaw_type         : ", String("NOTCH"));
        PrintLine(out, "    notch_type        : ", notchType);
    } else if (!voidType.IsEmpty()) {
        PrintLine(out, "    flaw_type         : ", String("VOID"));
        PrintLine(out, "    void_type         : ", voidType);
    }
    PrintLine(out, "    flaw_params       : ", flawParams);
    TemplateParamsMixin::Print(out);
    FlawInsertMixin::Print(out);
    out.flush();
}

void PCmdInsertParamFlaw::ResetParams()
{
    flawParams.Clear();
    TemplateParamsMixin::ResetParams();
    FlawInsertMixin::ResetParams();
}

PCmdInsertMultParamFlaw::PCmdInsertMultParamFlaw(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("InsertMultParamFlaw", logStream), core(coreObject)
{
    Declare(ZclParamDesc::ListOf("flaw_type", ZclStringList, true, ZclMemberTextList, &flawType)
                .Taking(FlawKindWords()));
    // Entry j of each shape list belongs to flaw j: NONE fills the entry of
    // a flaw of another kind (and is refused for a flaw of the list's kind).
    // A void of a prefixed notch word is that notch; a plain notch word is
    // read as a void word here. The user-mesh void takes mesh_file.
    Declare(ZclParamDesc::ListOf("crack_type", ZclStringList, false, ZclMemberTextList, &crackType)
                .Taking(AllWords({CrackWords(), {"NONE"}})).CountedBy("flaw_type"));
    Declare(ZclParamDesc::ListOf("notch_type", ZclStringList, false, ZclMemberTextList, &notchType)
                .Taking(AllWords({BuiltNotchShapeWords(), {"NONE"}})).CountedBy("flaw_type"));
    Declare(ZclParamDesc::ListOf("void_type", ZclStringList, false, ZclMemberTextList, &voidType)
                .Taking(AllWords({BuiltVoidShapeWords(true), PrefixedNotchWords(), {"NONE"}}))
                .CountedBy("flaw_type"));
    Declare(ZclParamDesc::ListOf("flaw_params", ZclNumberListList, true, ZclMemberRealListList, &flawParams)
                .CountedBy("flaw_type"));
    // Each flaw has its own list of axis codes, and rotation_mag is shaped the same way, one
    // magnitude per code.
    Declare(ZclParamDesc::ListOf("rotation_axes", ZclNumberListList, false, ZclMemberIntListList, &rotationAxes)
                .CountedBy("flaw_type"));
    Declare(ZclParamDesc::ListOf("rotation_mag", ZclNumberListList, false, ZclMemberRealListList, &rotationMag)
                .CountedBy("flaw_type"));
    Declare(ZclParamDesc::ListOf("translation", ZclNumberListList, false, ZclMemberVectorList, &translation)
                .CountedBy("flaw_type"));
    // A zero axis is refused by this rule, where InsertParamFlaw warns and goes back to the
    // defaults.
    Declare(ZclParamDesc::ListOf("local_x_axis", ZclNumberListList, false, ZclMemberVectorList, &localXAxis)
                .Taking(ZclValueRule::NonZero()).CountedBy("flaw_type"));
    Declare(ZclParamDesc::ListOf("local_y_axis", ZclNumberListList, false, ZclMemberVectorList, &localYAxis)
                .Taking(ZclValueRule::NonZero()).CountedBy("flaw_type"));
    // Not tied to the length of flaw_type, because Execute fills in missing levels.
    Declare(ZclParamDesc::ListOf("refinement_level", ZclNumberList, false, ZclMemberIntList, &refinementLevel));
    // One file for the whole statement: each user-mesh void in it reads the same mesh, though with
    // its own scaling.
    Declare(ZclParamDesc::Path("mesh_file", false));
    Declare(ZclParamDesc::Bool("symmetry_flag", false, false));
    Declare(ZclParamDesc::Text("symmetry_surf_name", ZclString, false, ZclMemberText, ""));
    Declare(ZclParamDesc::Text("symmetry_surf_type", ZclString, false, ZclMemberText, "NODE_SET")
                .Taking(SymmetrySurfaceWords()));
    Declare(ZclParamDesc::Bool("bi_material_flag", false, false));
    Declare(ZclParamDesc::Double("bi_material_angle", false, 0.0));
    // This statement takes the template group alone; placement comes from the per-flaw lists
    // above.
    TemplateParamsMixin::DeclareParams(ZclCommand::params);
    Bind("flaw_type", flawType);
    Bind("crack_type", crackType);
    Bind("notch_type", notchType);
    Bind("void_type", voidType);
    Bind("flaw_params", flawParams);
    Bind("rotation_axes", rotationAxes);
    Bind("rotation_mag", rotationMag);
    Bind("translation", translation);
    Bind("local_x_axis", localXAxis);
    Bind("local_y_axis", localYAxis);
    Bind("refinement_level", refinementLevel);
    Bind("mesh_file", meshFile);
    Bind("symmetry_flag", symmetryFlag);
    Bind("symmetry_surf_name", symmetrySurfName);
    Bind("symmetry_surf_type", symmetrySurfType);
    Bind("bi_material_flag", biMaterialFlag);
    Bind("bi_material_angle", biMaterialAngle);
    TemplateParamsMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdInsertMultParamFlaw::Execute()
{
    // The number of flaw kinds sets the number of flaws; entries beyond it in the other lists are
    // not read as flaws.
    const int count = flawType.Count();
    // Every list a flaw reads must have its entry: a short list would be
    // read past its end, so the run stops before any flaw is built.
    auto requireEntries = [&](const char* listName, int entries, int flaw) {
        // The index counts from 0 and the message from 1: two translations for three flaws fail at
        // index 2 and are reported as flaw 3.
        if (entries <= flaw)
            InsertParameterError(*core, log, String::Format("%s holds no entry for flaw %d of flaw_type", listName, flaw + 1));
    };
    // Once rotation_axes is given, both rotation lists need an entry for each flaw. Without it
    // rotation_mag is not read at all.
    const bool rotated = rotationAxes.Count() > 0;
    for (int j = 0; j < count; ++j) {
        const int kind = FlawKindFromName(flawType[j]);
        requireEntries("flaw_params", flawParams.Count(), j);
        requireEntries("translation", translation.Count(), j);
        if (rotated) {
            requireEntries("rotation_axes", rotationAxes.Count(), j);
            requireEntries("rotation_mag", rotationMag.Count(), j);
            if (rotationAxes[j].Count() > kFlawRotationSlots)
                InsertParameterError(*core, log, String::Format("rotation_axes[%d] holds more than three rotations", j));
            // Extra magnitudes do no harm, since the orientation loop runs over the axis codes.
            if (rotationMag[j].Count() < rotationAxes[j].Count())
                InsertParameterError(*core, log,
                               String::Format("rotation_mag[%d] holds fewer entries than rotation_axes[%d]", j, j));
        }
        // The axis lists may be left out altogether, but one that is given must reach every flaw.
        if (localXAxis.Count() > 0)
            requireEntries("local_x_axis", localXAxis.Count(), j);
        if (localYAxis.Count() > 0)
            requireEntries("local_y_axis", localYAxis.Count(), j);
        // Checks the list of the flaw's own kind. A crack followed by a notch still needs two
        // entries in notch_type, because the notch reads entry 1. A void with a prefixed notch
        // word is checked against void_type, as the loop below makes its notch entry itself.
        if (kind == 0)
            requireEntries("crack_type", crackType.Count(), j);
        else if (kind == 1)
            requireEntries("notch_type", notchType.Count(), j);
        else
            requireEntries("void_type", voidType.Count(), j);
    }

    // Comes before the building here, so the factories already see this statement's template
    // settings.
    TemplateParamsMixin::Parse(false);
    // Three flaws with the levels {2} get {2, 1, 1}.
    while (refinementLevel.Count() < count)
        refinementLevel.Append(1);

    const ZTools::TemplateParams& record = TemplateParamsMixin::params;
    // Keeps the flaws alive until the core call at the end has returned; the list passed to the
    // core holds bare pointers to them.
    std::vector<std::unique_ptr<ZTools::ParametricFlaw>> owned;
    for (int j = 0; j < count; ++j) {
        int kind = FlawKindFromName(flawType[j]);
        if (kind == 2) {
            const String notchWord = NotchShapeName(voidType[j]);
            // The word changes just when it had the leading T, so a plain void word goes on as a
            // void.
            if (!(notchWord == voidType[j])) {
                flawType[j] = "NOTCH";
                // Lengthens the list until entry j exists: a notch made from void 2 with no
                // notch_type given needs three entries.
                while (notchType.Count() <= j)
                    notchType.Append(String());
                notchType[j] = notchWord;
                voidType[j] = String();
                kind = 1;
            }
        }
        if (kind == 0) {
            if (crackType[j].IsEmpty())
                InsertParameterError(*core, log, "No crack_type specified");
            owned.push_back(MakeCrack(crackType[j], flawParams[j], record));
        } else if (kind == 1) {
            if (notchType[j].IsEmpty())
                InsertParameterError(*core, log, "No notch_type specified");
            owned.push_back(MakeNotch(notchType[j], flawParams[j], record));
        } else {
            if (voidType[j].IsEmpty())
                InsertParameterError(*core, log, "No void_type specified");
            owned.push_back(MakeVoid(voidType[j], flawParams[j]));
            // Applies to the user-mesh void, whose first number in flaw_params is its scaling;
            // with an empty list it keeps the scaling it was built with.
            if (auto* hole = dynamic_cast<ZTools::UserMeshVoid*>(owned.back().get())) {
                hole->meshFile = meshFile;
                if (flawParams[j].Count() > 0)
                    hole->scaling = flawParams[j][0];
            }
        }
    }

    // One radius is every crack's. A list (as a recording of several flaws
    // writes it) holds the fronts' radii in flaw order: each crack takes the
    // entries of its own fronts, so that a replay inserts the same cracks.
    const List<double>& given = record.Radii;
    // Runs on from crack to crack: with the radii {0.1, 0.2, 0.3}, a crack with two fronts takes
    // the first two and the next crack takes 0.3. Notches and voids use none.
    int nextRadius = 0;
    List<ZTools::ParametricFlaw*> flaws;
    for (std::unique_ptr<ZTools::ParametricFlaw>& flaw : owned) {
        if (biMaterialFlag) {
            flaw->biMaterialFlag = true;
            flaw->biMaterialAngle = biMaterialAngle;
        }
        if (symmetryFlag) {
            flaw->symmetryFlag = true;
            flaw->symmetrySurfName = symmetrySurfName;
            flaw->symmetrySurfType = symmetrySurfType == "SURF_SET" ? 1 : 0;
        }
        flaw->templateParams = record;
        // Has to come before the radii are shared out, because the loop below needs the crack's
        // fronts.
        flaw->Build();
        // Building puts the shape's own template radius in place; the radius
        // the script gave must stand, on every front of the crack, and a
        // crack given none takes its own suggestion as InsertParamFlaw does.
        if (flaw->flawKind == ZTools::FlawGeometry::Crack) {
            ZTools::TemplateParams own = record;
            // A single radius is not consumed but stays in each crack's copy. If a list runs out
            // before a crack is reached, that crack's copy is left empty and the suggestion can
            // step in.
            if (given.Count() > 1) {
                own.Radii.Clear();
                for (int front = 0; front < flaw->fronts.Count() && nextRadius < given.Count(); ++front)
                    own.Radii.Append(given[nextRadius++]);
            }
            TakeSuggestedRadius(own, *flaw);
            // Replaces the radii alone, so the other template settings stay as Build left them.
            if (own.Radii.Count() > 0)
                flaw->templateParams.Radii = own.Radii;
        }
        // Keeps the order of flaw_type, which the orientations and refinement levels passed with
        // the flaws also follow.
        flaws.Append(flaw.get());
    }

    List<ZTools::FlawOrient> orients;
    for (int l = 0; l < count; ++l) {
        ZTools::FlawOrient orient;
        if (rotated) {
            for (int m = 0; m < rotationAxes[l].Count(); ++m) {
                const int code = rotationAxes[l][m];
                // The statement's codes 1 to 6 are stored as 0 to 5, so code 4 becomes 3. Another
                // code leaves the slot's initial axis in place.
                if (code >= 1 && code <= 6)
                    orient.rotationAxes[m] = code - 1;
                orient.rotationMags[m] = rotationMag[l][m];
            }
        }
        // A list left out altogether means the global x axis here and the global y axis below.
        orient.xAxis = localXAxis.Count() > 0 ? localXAxis[l] : Trivex(1.0, 0.0, 0.0);
        orient.yAxis = localYAxis.Count() > 0 ? localYAxis[l] : Trivex(0.0, 1.0, 0.0);
        orient.translation = translation[l];
        orients.Append(orient);
    }

    // Lives until Execute returns, past the core call that reports to it.
    auto status = std::make_unique<ZclInsertStatus>(log);
    core->InsertMultParamFlaw(flaws, orients, refinementLevel, status.get());
}

void PCmdInsertMultParamFlaw::Print(std::ostream& out)
{
    out << "executing an InsertMultParamFlaw command\n";
    if (crackType.Count() > 0) {
        PrintLine(out, "    flaw_type         : ", String("CRACK"));
        PrintLine(out, "    crack_type        : ", crackType);
    } else if (notchType.Count() > 0) {
        PrintLine(out, "    flaw_type         : ", String("NOTCH"));
        PrintLine(out, "    notch_type        : ", notchType);
    } else if (voidType.Count() > 0) {
        PrintLine(out, "    flaw_type         : ", String("VOID"));
        PrintLine(out, "    void_type         : ", voidType);
    }
    PrintLine(out, "    flaw_params       : ", flawParams);
    PrintLine(out, "    rotation_axes     : ", rotationAxes);
    PrintLine(out, "    rotation_mag      : ", rotationMag);
    PrintLine(out, "    translation       : ", translation);
    PrintLine(out, "    local_x_axis      : ", localXAxis);
    PrintLine(out, "    local_y_axis      : ", localYAxis);
    PrintLine(out, "    refinement_level  : ", refinementLevel);
    TemplateParamsMixin::Print(out);
    // The surface name and type are read by Execute just when the flag is set, so they are printed
    // under the same condition; the bi-material angle is treated alike.
    if (symmetryFlag) {
        PrintLine(out, "    symmetry_flag     : ", true);
        PrintLine(out, "    symmetry_surf_name: ", symmetrySurfName);
        PrintLine(out, "    symmetry_surf_type: ", symmetrySurfType);
    }
    if (biMaterialFlag) {
        PrintLine(out, "    bi_material_flag  : ", true);
        PrintLine(out, "    bi_material_angle : ", biMaterialAngle);
    }
    out.flush();
}

void PCmdInsertMultParamFlaw::ResetParams()
{
    // Execute counts these lists and lengthens some of them, so leftovers would reach the next
    // statement: a filled-up refinement_level, for example, would hide that the new one gave no
    // levels.
    flawType.Clear();
    crackType.Clear();
    notchType.Clear();
    voidType.Clear();
    flawParams.Clear();
    rotationAxes.Clear();
    rotationMag.Clear();
    translation.Clear();
    localXAxis.Clear();
    localYAxis.Clear();
    refinementLevel.Clear();
    TemplateParamsMixin::ResetParams();
}
