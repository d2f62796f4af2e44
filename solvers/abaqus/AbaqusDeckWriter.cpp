/*
 * Drives the writing of one deck: WriteAbaqusDeck fills a writer with the midside and template
 * tables, and WriteDeck then calls the block writers in a fixed order. Model-level blocks come
 * first, then load steps 1 and up. The block writers share the writer's members, such as the names
 * already written and the current step number, so moving a call can change what a later one sees.
 * Kept raw text and amplitudes are written here as well.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/NumberText.h"

namespace ZTools {

namespace {

// Text of only blanks and tabs gives an empty string: the first loop runs begin up to end, and the
// second then has nothing to do.
String Trimmed(const String& text)
{
    const char* begin = text.CStr();
    const char* end = begin + text.Length();
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    return String(begin, static_cast<int>(end - begin));
}

} // namespace

bool WriteAbaqusDeck(std::ostream& out, FemModel& model, const AbaqusOutOptions& options, int writeMode)
{
    const std::ios::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    AbaqusDeckWriter writer(out, model, options, writeMode);
    if (options.elem_order == 1)
        model.CollectMidsideNodes(writer.midsideNodes);
    // This call also measures the id ranges, hence the flag below, which spares WriteDeck a second
    // walk over the model.
    model.TemplateNodesAndElems(writer.templateNodes, writer.templateElems, writer.ringElems, options.contours);
    writer.idRangesMeasured = true;
    writer.WriteDeck();
    // Flushing before the stream is tested lets a write that fails only when the buffer empties
    // still turn the result false.
    out.flush();
    out.flags(flags);
    out.precision(precision);
    return static_cast<bool>(out);
}

// Stream, model and options are held by reference, so they must outlive the writer.
AbaqusDeckWriter::AbaqusDeckWriter(std::ostream& out, FemModel& model, const AbaqusOutOptions& options,
                                   int writeMode)
    : out(out), model(model), options(options), writeMode(writeMode)
{
}

String AbaqusDeckWriter::Real(double value)
{
    // Independent of the locale; the solvers read at most 20 characters.
    char text[kExponentTextRoom];
    // WriteExponentText returns the end of the text, so the difference is its length: 1.5 becomes
    // "1.50000000000e+00", 17 characters.
    return String(text, static_cast<int>(WriteExponentText(text, value) - text));
}

void AbaqusDeckWriter::Line(const char* text)
{
    out << text << '\n';
}

void AbaqusDeckWriter::WriteDeck()
{
    // Measured once: the model does not change while its deck is written, and
    // each measure walks every node and element.
    if (!idRangesMeasured)
        model.UpdateIdRanges();
    // Needs the measured id ranges, and comes before the heading so that a throw leaves no partial
    // deck.
    RequireRoomForMovedIds();
    // Said at each deck a solver reads, as at the read: the model may have
    // gained such a set since.
    if (writeMode != 3)
        WarnOfSetsTakenForAll(model);
    model.WarnOfConditionsInNoLoadStep();
    cftZeroExpansion = false;
    ScanCftExpansion();
    WriteHeading();
    WriteBlock("HEADING");
    WriteMaxIds();
    WriteNodesAndElements();
    WriteNodeSets();
    writtenElemSets.Clear();
    WriteElemSets();
    writtenSurfaces.Clear();
    writtenSurfSets.Clear();
    WriteSurfaces();
    WriteEquations();
    // The text kept from blocks without reader comes after the materials, as
    // in the deck read.
    WriteOrientations();
    WriteSections();
    WriteMaterials();
    WriteAmplitudes();
    if (writeMode == 1 || writeMode == 2) {
        WriteBlock("UNKNOWN");
        WriteBlock("PRESTEP");
    }
    RegisterSurfaceInteractions();
    WriteTies();
    WriteCrackSurfaces();
    WriteCyclicSymmetry();
    WriteSubmodelData();
    // Set by WriteInitialConditions and handed to each load step below.
    bool initialTemperatures = false;
    WriteInitialConditions(initialTemperatures);
    WritePreTensions();
    WriteRigidBodies();
    WriteMpcs();
    WriteCouplings();
    WriteGeneralContact();
    WriteBlock("CONTACT");
    WriteContactPairs();
    if (options.ConnectionCount() > 0)
        WriteExtraContacts();
    WriteModelBoundaryConditions();
    WriteStepBlocks(0);
    // Entry 0 holds the model-level conditions, so a list with that entry alone gives a deck
    // without steps. stepNumber is set first because the step writers read it.
    for (int step = 1; step < model.loadSteps.Count(); ++step) {
        stepNumber = step;
        WriteLoadStep(initialTemperatures);
    }
}

void AbaqusDeckWriter::WriteHeading()
{
    Line("*Heading");
    Line(model.attrs.Has("title") ? model.attrs.GetString("title").CStr() : "model from ZORVA3D");
}

void AbaqusDeckWriter::WriteMaxIds()
{
    Line(String::Format("** Maximum node id: %d", model.maxNodeIdInUse));
    Line(String::Format("** Maximum element id: %d", model.maxElemIdInUse));
    Line("**");
}

void AbaqusDeckWriter::WriteBlock(const char* name)
{
    if (!model.attrs.Has(name))
        return;
    const List<String>& lines = model.attrs.GetStringList(name);
    for (int i = 0; i < lines.Count(); ++i) {
        const List<String> fields = lines[i].Split(',');
        if (fields.Count() == 0)
            continue;
        if (fields[0].Upper() != "*NMAP") {
            Line(lines[i]);
            continue;
        }
        // A kept *NMAP names a set of the deck read; the written deck has the
        // whole-model node set instead. Blanks around the field do not count.
        List<String> rewritten = fields;
        for (int f = 1; f < rewritten.Count(); ++f) {
            const String trimmed = Trimmed(rewritten[f]);
            // The first five characters are kept as typed: "*nmap,nset=Part1,type=rect" becomes
            // "*nmap, nset=all_nodes, type=rect". Only the first such field is replaced.
            if (trimmed.Length() >= 5 && trimmed.Substring(0, 5).Upper() == "NSET=") {
                rewritten[f] = trimmed.Substring(0, 5) + "all_nodes";
                break;
            }
        }
        String joined;
        for (int f = 0; f < rewritten.Count(); ++f) {
            if (f > 0)
                joined += ", ";
            joined += rewritten[f];
        }
        Line(joined);
    }
}

} // namespace ZTools

namespace ZTools {

void AbaqusDeckWriter::WriteAmplitudes()
{
    // Sorted ids keep the order of the blocks independent of the order in the table.
    for (const int id : AbaqusSupport::SortedKeys(model.amplitudes)) {
        const FemModel::Amplitude& amplitude = model.amplitudes.Get(id);
        if (id < 1)
            continue;
        // Points win over kept text; an amplitude with neither writes nothing.
        if (amplitude.points.Count() > 0) {
            Line(String("*Amplitude, name=") + amplitude.name + ", time=TOTAL TIME");
            String line;
            for (int i = 0; i < amplitude.points.Count(); ++i) {
                line += Real(amplitude.points[i].first) + ", " + Real(amplitude.points[i].second);
                // With six points, a line ends after i = 3 with four pairs and after i = 5 with
                // the last two, so neither ends in a comma.
                if ((i + 1) % 4 == 0 || i + 1 == amplitude.points.Count()) {
                    Line(line);
                    line = "";
                } else {
                    line += ", ";
                }
            }
            continue;
        }
        if (amplitude.attrs && amplitude.attrs->Has("amp_pass_through")) {
            const List<String>& lines = amplitude.attrs->GetStringList("amp_pass_through");
            for (int i = 0; i < lines.Count(); ++i)
                Line(lines[i]);
        }
    }
}

} // namespace ZTools
