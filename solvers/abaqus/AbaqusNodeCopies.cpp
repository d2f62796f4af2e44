/*
 * Turns three kinds of keyword block from an input deck, node copies, node mappings and
 * amplitudes, into changes to the current model or into warnings. Each reader declares the
 * parameters it accepts, parses the keyword line, and only then advances through the data lines,
 * so the order of these calls matters. The readers share the input stack, the parameter table and
 * the current model. One that meets a line it can't use as data pushes it back, which leaves the
 * next keyword for whoever reads on.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace ZTools {

namespace {

// Several results serve as format strings for the logger, so a translation must keep the same
// placeholders (%s, %d) in the same order.
const char* CopyText(const char* text)
{
    return TextCatalog::Instance().TranslateC(text);
}

Trivex FieldTriple(AbaqusFileStack& input, int first)
{
    return Trivex(LeadingDouble(input.Field(first)), LeadingDouble(input.Field(first + 1)),
                  LeadingDouble(input.Field(first + 2)));
}

} // namespace

// Rotates by the right-hand rule about the line from a to b, with the angle in degrees. The point
// is made relative to a, multiplied by the axis-angle matrix and moved back. With a at the origin,
// b = (0,0,1) and 90 degrees, c = 0, s = 1 and w = 1, so (1,0,0) becomes (0,1,0). The points a and
// b must differ, or there is no direction to normalise.
Trivex RotateAboutAxis(const Trivex& point, double angle, const Trivex& a, const Trivex& b)
{
    const Trivex u = (b - a).Normalized();
    const double theta = angle * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double w = 1.0 - c;
    const Trivex p = point - a;
    return Trivex(a.x + (u.x * u.x * w + c) * p.x + (u.x * u.y * w - u.z * s) * p.y + (u.x * u.z * w + u.y * s) * p.z,
                  a.y + (u.x * u.y * w + u.z * s) * p.x + (u.y * u.y * w + c) * p.y + (u.y * u.z * w - u.x * s) * p.z,
                  a.z + (u.x * u.z * w - u.y * s) * p.x + (u.y * u.z * w + u.x * s) * p.y + (u.z * u.z * w + c) * p.z);
}

// The shift comes before the rotation, so the axis points refer to the already shifted position;
// swapping the two steps would give other coordinates. A zero angle or coincident axis points
// leave a pure shift.
int AbaqusDeckTranslator::CopyNode(int oldId, const Trivex& shift, double angle, const Trivex& a, const Trivex& b,
                                   int idChange)
{
    FemModel::Node copy = currentModel->nodes.Get(oldId);
    copy.position = copy.position + shift;
    if (angle != 0.0 && !(a == b))
        copy.position = RotateAboutAxis(copy.position, angle, a, b);
    // The sum is formed in 64 bits because adding two ints could overflow before the range check
    // sees it. Callers must rule out such ids first, as ReadNcopy does.
    const long long id = static_cast<long long>(oldId) + idChange;
    ZASSERT(id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max());
    currentModel->AddNode(static_cast<int>(id), copy);
    return static_cast<int>(id);
}

void AbaqusDeckTranslator::ReadNcopy()
{
    static const char* const names[] = {"OLD SET", "CHANGE NUMBER", "NEW SET", "SHIFT"};
    static const bool normalise[] = {false, true, false, true};
    params.Declare(names, normalise, 4);
    params.Parse(*input, true);
    WarnIgnoredParameters("*NCOPY");
    const int idChange = LeadingInt(params.Value("CHANGE NUMBER"));
    if (!params.Has("SHIFT")) {
        Logger::Instance().Warning(CopyText("NCopy type %s not handled yet"), "");
        return;
    }
    const String oldName = FlatName(params.Value("OLD SET"));
    const String newName = FlatName(params.Value("NEW SET"));
    input->Advance();
    if (!AtDataLine() || input->FieldCount() != 3) {
        Logger::Instance().Warning("%s", CopyText("NCOPY unknown first data line"));
        // Only a line that is not data goes back to the input; a data line with the wrong number
        // of fields stays consumed.
        if (!AtDataLine())
            input->PushBack();
        return;
    }
    const Trivex shift = FieldTriple(*input, 0);
    input->Advance();
    const int fields = AtDataLine() ? input->FieldCount() : 0;
    // Seven fields are two axis points and an angle. Three fields give only a point, so the angle
    // stays 0, CopyNode skips the rotation and the default value of b has no effect.
    if (fields != 7 && fields != 3) {
        Logger::Instance().Warning("%s", CopyText("NCOPY unknown second data line"));
        if (!AtDataLine())
            input->PushBack();
        return;
    }
    const Trivex a = FieldTriple(*input, 0);
    const Trivex b = fields == 7 ? FieldTriple(*input, 3) : Trivex();
    const double angle = fields == 7 ? LeadingDouble(input->Field(6)) : 0.0;

    const int* setId = currentModel->nodeSetIds.Find(oldName);
    if (!setId) {
        Logger::Instance().Warning(CopyText("Node set %s not found; cannot do NCOPY"), oldName.CStr());
        return;
    }
    List<int> members;
    currentModel->nodeSets.Get(*setId).GetData(members, true);
    if (members.Count() == 0)
        return;
    List<int> copies;
    for (int i = 0; i < members.Count(); ++i) {
        // A set may list ids that have no node in the model. They are passed over, so the new set
        // receives only nodes that were really copied.
        if (!currentModel->nodes.Contains(members[i]))
            continue;
        // Checked here so that one unusable id costs a warning and a skipped node rather than
        // tripping the assertion in CopyNode. For example, 2147483647 plus 1 is rejected, while
        // the remaining members are still copied.
        const long long copyId = static_cast<long long>(members[i]) + idChange;
        if (copyId < std::numeric_limits<int>::min() || copyId > std::numeric_limits<int>::max()) {
            Logger::Instance().Warning(CopyText("NCOPY: node %d plus %d is no valid id; not copied"), members[i],
                                       idChange);
            continue;
        }
        copies.Append(CopyNode(members[i], shift, angle, a, b, idChange));
    }
    // The copied nodes stay in the model even when no new set was asked for.
    if (newName.IsEmpty())
        return;
    FemModel::Set& copySet = currentModel->NodeSet(newName);
    copySet.AddMembers(copies, false);
    // A fresh table replaces any attributes the set had, leaving the name of the source set as its
    // only entry.
    copySet.attrs = std::make_unique<FemModel::AttrTable>();
    copySet.attrs->SetString("from_ncopy", oldName);
}

// No mapping is applied to the nodes here: the block yields warnings and is then marked to be kept
// under the block name set below.
void AbaqusDeckTranslator::ReadNmap()
{
    static const char* const names[] = {"NSET", "TYPE"};
    static const bool normalise[] = {true, true};
    params.Declare(names, normalise, 2);
    params.Parse(*input, true);
    WarnIgnoredParameters("*NMAP");
    if (params.Value("TYPE").Upper() == "SCALE") {
        Logger::Instance().Warning("%s", input->Line());
        Logger::Instance().Warning("%s", CopyText("Check units and verify that nset=all_nodes"));
    } else {
        Logger::Instance().Warning("%s", CopyText("*NMAP might not process correctly"));
    }
    blockName = "PRESTEP";
    keepBlock = true;
}

} // namespace ZTools

// ---------------------------------------------------------------------------
// Amplitudes

namespace ZTools {

void AbaqusDeckTranslator::ReadAmplitude()
{
    static const char* const names[] = {"NAME", "TIME", "DEFINITION", "INPUT", "VALUE"};
    // The name is the user's: never widened to a reserved word it happens to begin.
    static const bool normalise[] = {false, true, true, false, true};
    params.Declare(names, normalise, 5);
    params.Parse(*input, true);
    if (!params.Has("NAME")) {
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Amplitude has no name"));
        return;
    }
    const String name = params.Value("NAME");
    const String definition = params.Has("DEFINITION") ? params.Value("DEFINITION") : String("TABULAR");
    const String value = params.Has("VALUE") ? params.Value("VALUE") : String("RELATIVE");
    FemModel::Amplitude& amplitude = currentModel->AddAmplitude(name);
    // DEFINITION and VALUE fall back to the tabular, relative form when absent, but TIME has no
    // such default. A block therefore has to ask for total time to be read as points, and one that
    // names an INPUT is passed through.
    const bool table = definition.Upper() == "TABULAR" && params.Value("TIME").Upper() == "TOTAL TIME" &&
                       value == "RELATIVE" && params.Value("INPUT").IsEmpty();
    if (!table) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Amplitude %s passed through; not available for CFTs"),
                                   name.CStr());
        List<String> lines;
        // The keyword line goes first and the data lines follow unparsed, so the attribute holds
        // the whole block in its original order.
        lines.Append(String(input->Line()));
        for (input->Advance(); !input->AtEnd() && input->Line()[0] != '*'; input->Advance())
            lines.Append(String(input->Line()));
        input->PushBack();
        amplitude.attrs.Ensure().SetStringList("amp_pass_through", lines);
        return;
    }
    List<UPair<double>> points;
    for (input->Advance(); !input->AtEnd() && input->Line()[0] != '*'; input->Advance()) {
        int count = input->FieldCount();
        // A trailing comma leaves an empty last field, which is dropped: five fields with the last
        // one empty count as four and give two pairs. A count that is still odd can't be paired,
        // so that line is skipped with a warning and reading continues.
        if (count % 2 == 1 && input->Field(-1).IsEmpty())
            --count;
        if (count % 2 == 1) {
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Error reading amplitude data"));
            continue;
        }
        for (int i = 0; i + 1 < count; i += 2)
            points.Append(UPair<double>{LeadingDouble(input->Field(i)), LeadingDouble(input->Field(i + 1))});
    }
    // The loop stops on the next keyword line, which has to go back for the next reader.
    input->PushBack();
    amplitude.points = points;
}

} // namespace ZTools
