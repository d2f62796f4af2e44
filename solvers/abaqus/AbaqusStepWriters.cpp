/*
 * Turns one load step of the model into the text of an Abaqus *Step: header, loads, boundary
 * conditions, contact, contour integrals, other kept keywords and output requests, closed by *END
 * STEP. WriteLoadStep fixes that order for the step in stepNumber, and the step's attribute table
 * decides whether a part repeats kept deck text or gets built-in defaults. Kept blocks are found
 * through the list under pass_through_blocks and shared out by keyword between the load, general
 * and output writers, so their keyword lists must agree. These writers also share lastSingleLine,
 * which WriteStepLoadBlocks clears and WriteBlockLines uses to drop repeated one-line blocks.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <initializer_list>

namespace ZTools {

namespace {

bool HasKey(const FemModel::AttrTable* attrs, const char* key)
{
    return attrs && attrs->Has(key);
}

String StringOr(const FemModel::AttrTable* attrs, const char* key)
{
    return HasKey(attrs, key) ? attrs->GetString(key) : String();
}

// Whether the key of a kept block is "abaqus_" followed by one of the keyword
// parts, compared in upper case.
bool BlockKeyIs(const String& key, std::initializer_list<const char*> parts)
{
    // Only the key is put in upper case, so the parts must be given in upper case. A part matches
    // as a prefix and carries its closing underscore: "*CLOAD_" accepts "abaqus_*Cload_2", whose
    // rest is "*CLOAD_2".
    const String upper = key.Upper();
    if (upper.Substring(0, 7) != "ABAQUS_")
        return false;
    const String rest = upper.Substring(7);
    for (const char* part : parts) {
        const String text(part);
        if (rest.Substring(0, text.Length()) == text)
            return true;
    }
    return false;
}

bool IsAbaqusKey(const String& key)
{
    return key.Upper().Substring(0, 7) == "ABAQUS_";
}

// The line with "NAME=" (or "NLGEOM=") found in its upper-cased form at a
// position after the start replaced by the new text up to the next comma.
bool UpperLineWithParameter(const String& line, const char* parameter, const String& replacement, String& result)
{
    // The search needs an upper-case parameter, and on success the rest of the line comes back in
    // upper case too; when false is returned, result is left as it was.
    const String upper = line.Upper();
    const int at = upper.Find(String(parameter));
    if (at <= 0)
        return false;
    // The comma is counted from the parameter, not from the line start. With "*Step, name=A,
    // inc=100" and "NAME=", at is 7 and comma is 6, so the text from position 13 on is kept:
    // "*STEP, " + replacement + ", INC=100".
    const int comma = upper.Substring(at).Find(',');
    result = upper.Substring(0, at) + replacement + (comma < 0 ? String() : upper.Substring(at + comma));
    return true;
}

} // namespace

const FemModel::AttrTable* AbaqusDeckWriter::StepAttrs(int step) const
{
    if (step < 0 || step >= model.loadSteps.Count())
        return nullptr;
    return model.loadSteps[step].attrs.get();
}

// ---------------------------------------------------------------------------
// The step header

void AbaqusDeckWriter::WriteStepHeader()
{
    const int i = stepNumber;
    Line("** loading and boundary conditions ");
    Line(String("** for load case ") + String(i));
    if (i < 0 || i >= model.loadSteps.Count())
        return;
    const FemModel::LoadStep& step = model.loadSteps[i];
    const FemModel::AttrTable* attrs = step.attrs.get();
    const bool cft = HasKey(attrs, "CFT_new_load_step");
    const bool nlgeomContact = options.cface_contact && options.crack_contact.nlgeom;
    const bool fromDeck = HasKey(attrs, "Step");

    if (!fromDeck) {
        // Geometric nonlinearity for crack-face contact turns the nlgeom of
        // the steps the program adds on too.
        const char* nlgeom = nlgeomContact ? "YES" : "NO";
        if (cft) {
            String stepLine;
            String solveLine;
            String incLine;
            // Added steps take over the header of the nearest earlier step that has a table and is
            // not itself a new CFT step. With a deck step 1 followed by CFT steps 2 and 3, step 3
            // passes over 2 and copies from 1. Step 0 is not looked at, and the search ends at the
            // first such step even when it holds no "Step" text, leaving missing lines to the
            // defaults.
            for (int n = i - 1; n >= 1; --n) {
                const FemModel::AttrTable* earlier = model.loadSteps[n].attrs.get();
                if (!earlier || earlier->Has("CFT_new_load_step"))
                    continue;
                stepLine = StringOr(earlier, "Step");
                solveLine = StringOr(earlier, "StepSolve");
                incLine = StringOr(earlier, "StepIncrement");
                break;
            }
            if (stepLine.IsEmpty()) {
                stepLine = String::Format("*Step, name=Step-CFT-%d, nlgeom=%s", i, nlgeom);
            } else {
                // The copied line would repeat the earlier step's name, so the name is exchanged,
                // or added when the line has none.
                String replaced;
                if (UpperLineWithParameter(stepLine, "NAME=", String::Format("Name=Step-CFT-%d", i), replaced))
                    stepLine = replaced;
                else
                    stepLine += String::Format(", Name=Step-CFT-%d", i);
                if (nlgeomContact) {
                    if (UpperLineWithParameter(stepLine, "NLGEOM=", "Nlgeom=yes", replaced))
                        stepLine = replaced;
                    else
                        stepLine += ", Nlgeom=yes";
                }
            }
            Line(stepLine);
            // Each line falls back by itself when the earlier step did not give it. For contour
            // integrals the default is a fixed increment of 0.2 over a period of 1, thus five
            // increments; otherwise the step starts with one increment of the full period and may
            // be cut down to 1e-05.
            if (solveLine.IsEmpty())
                out << (options.contour_integral ? "*Static, direct \n" : "*Static \n");
            else
                Line(solveLine);
            if (incLine.IsEmpty())
                out << (options.contour_integral ? "0.2, 1.0 \n" : "1., 1., 1e-05, 1. \n");
            else
                Line(incLine);
        } else {
            // Neither deck text nor the new-step mark is there, so the name records which case it
            // is: step 2 becomes "Step-added_CFT-2" when CFT loads were added to it and
            // "Step-unknown-2" if not.
            out << "*Step, name=Step" << (HasKey(attrs, "CFT_added_to_load_step") ? "-added_CFT-" : "-unknown-") << i
                << ", nlgeom=" << nlgeom << " \n";
            out << "*Static \n";
            out << "1., 1., 1e-05, 1. \n";
        }
    } else {
        String stepLine = attrs->GetString("Step");
        // Three cases: without an Nlgeom entry the parameter is added, with NO it is exchanged,
        // and with another value such as YES the line already serves and stays as read.
        if (nlgeomContact) {
            if (!attrs->Has("Nlgeom")) {
                stepLine += ", Nlgeom=yes";
            } else if (attrs->GetString("Nlgeom").Upper() == "NO") {
                String replaced;
                if (UpperLineWithParameter(stepLine, "NLGEOM=", "Nlgeom=yes", replaced))
                    stepLine = replaced;
                else
                    stepLine += ", Nlgeom=yes";
            }
        }
        Line(stepLine);
        if (attrs->Has("StepSubhead")) {
            const List<String>& lines = attrs->GetStringList("StepSubhead");
            for (int k = 0; k < lines.Count(); ++k)
                Line(lines[k]);
        }
        if (attrs->Has("StepSolve"))
            Line(attrs->GetString("StepSolve"));
        if (attrs->Has("StepExtra")) {
            const List<String>& lines = attrs->GetStringList("StepExtra");
            for (int k = 0; k < lines.Count(); ++k)
                Line(lines[k]);
        }
        if (attrs->Has("StepIncrement"))
            Line(attrs->GetString("StepIncrement"));
    }

    for (int c = 0; c < step.modelChanges.Count(); ++c) {
        const FemModel::ModelChange& change = step.modelChanges[c];
        String line = String("*MODEL CHANGE, ") + change.firstOption;
        if (!change.secondOption.IsEmpty())
            line += String(", ") + change.secondOption;
        Line(line);
        // The second fields are read only when both lists have the same length, which keeps j
        // valid for both; otherwise each line is the first field with a bare comma.
        const bool paired = change.firstFields.Count() == change.secondFields.Count();
        for (int j = 0; j < change.firstFields.Count(); ++j)
            Line(change.firstFields[j] + "," + (paired ? change.secondFields[j] : String()));
    }
}

// ---------------------------------------------------------------------------
// One load step

void AbaqusDeckWriter::ScanCftExpansion()
{
    // The last step that carries both keys wins, and cftZeroExpansion keeps its former value when
    // no step does. Step 0 is left out.
    for (int n = 1; n < model.loadSteps.Count(); ++n) {
        const FemModel::AttrTable* attrs = model.loadSteps[n].attrs.get();
        if (HasKey(attrs, "CFT_temp_source") && HasKey(attrs, "CFT_allow_therm_expan"))
            cftZeroExpansion = attrs->GetInt("CFT_allow_therm_expan") == 0;
    }
}

void AbaqusDeckWriter::WriteLoadStep(bool initialTemperatures)
{
    WriteStepHeader();
    if (stepNumber < 0 || stepNumber >= model.loadSteps.Count())
        return;
    const FemModel::AttrTable* attrs = StepAttrs(stepNumber);
    if (HasKey(attrs, "CFT_new_load_step")) {
        // The distributed and surface loads of earlier steps do not act on
        // the crack faces alone.
        out << "*DLOAD, OP=NEW \n";
        out << "*DSLOAD, OP=NEW \n";
        if (attrs->Has("CFT_allow_therm_expan") && attrs->GetInt("CFT_allow_therm_expan") == 0) {
            out << "*FIELD, VARIABLE=1 \n";
            out << "all_nodes, 2 \n";
        }
        WriteCftTemperature();
    } else if (stepNumber > 1 && HasKey(StepAttrs(stepNumber - 1), "CFT_added_to_load_step")) {
        // In Abaqus loads carry over into the next step unless OP=NEW removes them, and this
        // branch writes no such line, so the user is only told.
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("CFT forces from previous load step not deleted"));
    }
    // The load blocks come first among the kept text, since this call is where lastSingleLine is
    // cleared for the blocks that WriteStepBlocks and WriteStepOutput write later. WriteStepOutput
    // has to be last because it ends the step.
    WriteStepLoadBlocks(stepNumber);
    WriteLoadStepBcs();
    WriteStepContactPairs(stepNumber);
    WriteContourIntegrals();
    WriteStepBlocks(stepNumber);
    WriteStepOutput(stepNumber, initialTemperatures);
}

// Chooses one temperature treatment by CFT_temp_source. Only CONSTANT with its value writes a live
// *TEMPERATURE keyword; the other cases leave comment lines in the deck.
void AbaqusDeckWriter::WriteCftTemperature()
{
    const FemModel::AttrTable* attrs = StepAttrs(stepNumber);
    if (!HasKey(attrs, "CFT_new_load_step"))
        return;
    if (!attrs->Has("CFT_temp_source")) {
        Line("** temps from previous load step retained");
        Line("** uncomment the next two lines to change all temp");
        Line("** *TEMPERATURE, op=new ");
        Line("** all_nodes, 0.0");
        return;
    }
    const String source = attrs->GetString("CFT_temp_source");
    if (source == "CONSTANT" && attrs->Has("CFT_constant_temp")) {
        Line("*TEMPERATURE, op=new ");
        Line(String("all_nodes, ") + Real(attrs->GetFloat("CFT_constant_temp")));
        return;
    }
    if (source == "PRIOR_LS") {
        Line("** temps from previous load step retained");
        return;
    }
    if (source == "MESH_FILE" && attrs->Has("CFT_file_temp")) {
        Line("** replace existing temps");
        Line("** with temps from external file");
    }
    if (attrs->Has("CFT_allow_therm_expan") && attrs->GetInt("CFT_allow_therm_expan") == 0)
        Line("** zero expansion prior to solving CFT load step");
}

// ---------------------------------------------------------------------------
// Kept blocks

void AbaqusDeckWriter::WriteBlockLines(const List<String>& lines)
{
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].Split(',').Count() == 0)
            continue;
        // Only blocks of exactly one line are compared, as text with its case, and only with the
        // last one-line block written: X, X gives one line, but X, Y, X gives three. A longer
        // block neither checks nor changes lastSingleLine.
        if (lines.Count() == 1) {
            // One *Cload, Op=new stands for every such keyword of the step.
            if (lines[i] == lastSingleLine)
                continue;
            lastSingleLine = lines[i];
        }
        Line(lines[i]);
    }
}

void AbaqusDeckWriter::WriteStepLoadBlocks(int step)
{
    // In write mode 0 no kept load block goes out; WriteStepBlocks has the same test,
    // WriteStepOutput has not.
    if (writeMode == 0)
        return;
    const FemModel::AttrTable* attrs = StepAttrs(step);
    if (!HasKey(attrs, "pass_through_blocks"))
        return;
    lastSingleLine = "";
    const List<String>& keys = attrs->GetStringList("pass_through_blocks");
    for (int k = 0; k < keys.Count(); ++k) {
        if (BlockKeyIs(keys[k], {"*BOUNDARY_", "*CLOAD_", "*DLOAD_", "*DSLOAD_"}) && attrs->Has(keys[k]))
            WriteBlockLines(attrs->GetStringList(keys[k]));
    }
}

// Tells whether a print or file request can be kept, as Abaqus rejects one for an element set that
// the deck does not define. Only the first line, the keyword line, is looked at, and its first
// ELSET parameter decides. A block without lines gives false.
bool AbaqusDeckWriter::ElemSetOfBlockExists(const List<String>& lines) const
{
    if (lines.Count() == 0)
        return false;
    const List<String> fields = lines[0].Split(',');
    for (int f = 1; f < fields.Count(); ++f) {
        String field = fields[f];
        field.RemoveBlanks();
        if (field.Substring(0, 6).Upper() != "ELSET=")
            continue;
        const String name = AbaqusDeckTranslator::FlatName(field.Substring(6)).Upper();
        for (auto entry : model.elemSetIds) {
            if (entry.key.Upper() == name)
                return true;
        }
        return false;
    }
    // Without ELSET the request covers the whole model.
    return true;
}

void AbaqusDeckWriter::WriteStepBlocks(int step)
{
    if (writeMode == 0)
        return;
    const FemModel::AttrTable* attrs = StepAttrs(step);
    if (!HasKey(attrs, "pass_through_blocks"))
        return;
    const List<String>& keys = attrs->GetStringList("pass_through_blocks");
    for (int k = 0; k < keys.Count(); ++k) {
        const String& key = keys[k];
        if (!IsAbaqusKey(key) || !attrs->Has(key))
            continue;
        // Blocks that have another writer are passed over here. The first four keywords are those
        // of WriteStepLoadBlocks, and the output and file keywords are left to WriteStepOutput, so
        // a keyword added to one of those methods must be added here too or its blocks appear
        // twice.
        if (BlockKeyIs(key, {"*BOUNDARY_", "*CLOAD_", "*DLOAD_", "*DSLOAD_", "*OUTPUT_FIELD_", "*OUTPUT_HISTORY_",
                             "*NODE OUTPUT_", "*ELEMENT OUTPUT_", "*CONTACT OUTPUT_", "*MODAL OUTPUT_",
                             "*FILE FORMAT_", "*NODE FILE_", "*EL FILE_"}))
            continue;
        const List<String>& lines = attrs->GetStringList(key);
        if (BlockKeyIs(key, {"*EL PRINT_"}) && !ElemSetOfBlockExists(lines))
            continue;
        WriteBlockLines(lines);
    }
}

// ---------------------------------------------------------------------------
// Output requests

void AbaqusDeckWriter::WriteStepOutput(int step, bool initialTemperatures)
{
    // source is the step whose requests are used; it stays the step itself unless the search below
    // finds an earlier one. Unlike the search for a header, this one goes down to step 0.
    int source = step;
    bool redirected = false;
    if (HasKey(StepAttrs(step), "CFT_new_load_step") && step > 1) {
        // A crack-face-traction step asks for the output of the deck step before it.
        for (int n = step - 1; n >= 0; --n) {
            const FemModel::AttrTable* attrs = StepAttrs(n);
            if (attrs && !attrs->Has("CFT_new_load_step")) {
                source = n;
                redirected = true;
                break;
            }
        }
    }
    const FemModel::AttrTable* attrs = StepAttrs(source);
    const bool needTemperature = initialTemperatures || HasKey(attrs, "has_nonzero_temp");
    // Initial stresses are recorded on step 0 and count for whichever step is written, so this
    // looks there and not at source.
    const bool needStress = HasKey(StepAttrs(0), "initial_conditions_stress") || options.contour_integral;
    const bool needContact = options.cface_contact;

    if (!HasKey(attrs, "pass_through_blocks")) {
        Line("*Output, field");
        Line("*Node Output");
        Line("U, NT, RF, CF ");
        if (needStress) {
            Line("*Element Output");
            Line("E, EE, THE, ENER, S ");
        }
        if (needContact) {
            Line("*Contact Output");
            Line("CSTRESS, CDISP, CSTATUS, CFORCE, CNAREA  ");
        }
        Line("*END STEP");
        return;
    }

    const List<String>& keys = attrs->GetStringList("pass_through_blocks");
    const List<String>* fieldBlock = nullptr;
    bool nodeOK = false;
    bool elementOK = false;
    bool hasU = false;
    bool hasNT = false;
    bool hasE = false;
    bool hasS = false;
    // Finds out what the kept field output already asks for, so that only what is lacking gets
    // added. The flags are not reset between lines, so U and NT may stand under separate *Node
    // Output lines.
    for (int k = 0; k < keys.Count(); ++k) {
        if (!BlockKeyIs(keys[k], {"*OUTPUT_FIELD_"}) || !attrs->Has(keys[k]))
            continue;
        fieldBlock = &attrs->GetStringList(keys[k]);
        const List<String>& lines = *fieldBlock;
        for (int l = 0; l < lines.Count(); ++l) {
            const String head = lines[l].Upper();
            const bool node = head.Substring(0, 12) == "*NODE OUTPUT";
            const bool element = head.Substring(0, 15) == "*ELEMENT OUTPUT";
            if (!node && !element)
                continue;
            // Data lines run up to the next line that starts with an asterisk, which includes **
            // comments. Words are compared whole: "UT" does not count as U.
            for (int d = l + 1; d < lines.Count() && lines[d].CStr()[0] != '*'; ++d) {
                const List<String> fields = lines[d].Split(',');
                for (int f = 0; f < fields.Count(); ++f) {
                    String word = fields[f];
                    word.RemoveBlanks();
                    word.ToUpper();
                    hasU = hasU || (node && word == "U");
                    hasNT = hasNT || (node && word == "NT");
                    hasE = hasE || (element && word == "E");
                    hasS = hasS || (element && word == "S");
                }
            }
            if (node)
                nodeOK = hasU && (hasNT || !needTemperature);
            else
                elementOK = hasE && hasS;
        }
    }
    // *Node Output, *Element Output and *Contact Output belong to the *Output line before them, so
    // the additions must follow the field block and precede the history blocks.
    if (fieldBlock)
        WriteBlockLines(*fieldBlock);
    else
        Line("*Output, field");
    if (!nodeOK) {
        Line("*Node Output");
        Line("U, NT, RF, CF ");
    }
    if (!elementOK && needStress) {
        Line("*Element Output");
        Line("S, E, ENER, THE, EE ");
    }
    if (needContact) {
        Line("*Contact Output");
        Line("CSTRESS, CDISP, CSTATUS, CFORCE, CNAREA  ");
    }
    for (int k = 0; k < keys.Count(); ++k) {
        const String& key = keys[k];
        if (!attrs->Has(key) ||
            !BlockKeyIs(key, {"*OUTPUT_HISTORY_", "*FILE FORMAT_", "*NODE FILE_", "*EL FILE_"}))
            continue;
        // The file format belongs to the step the requests were borrowed from and is not repeated
        // in the CFT step.
        if (redirected && BlockKeyIs(key, {"*FILE FORMAT_"}))
            continue;
        const List<String>& lines = attrs->GetStringList(key);
        if (BlockKeyIs(key, {"*EL FILE_"}) && !ElemSetOfBlockExists(lines))
            continue;
        WriteBlockLines(lines);
    }
    Line("*END STEP");
}

// ---------------------------------------------------------------------------
// Contour integrals

void AbaqusDeckWriter::WriteContourIntegrals()
{
    if (!options.contour_integral || !model.attrs.Has("ct_qvec"))
        return;
    const List<Trivex>& vectors = model.attrs.GetTrivexList("ct_qvec");
    const List<String> names = model.attrs.Has("ct_nodes") ? model.attrs.GetStringList("ct_nodes") : List<String>();
    const char* frequency = options.output_frequency == 1 ? "1" : "99999";
    struct TypeRow {
        int bit;
        const char* name;
    };
    static const TypeRow types[] = {{2, "J"}, {4, "C"}, {8, "K FACTORS"}, {16, "T-STRESS"}};
    const int requested = options.contour_integral_types;
    for (const TypeRow& type : types) {
        // The types are bits: 10 is 2 + 8 and asks for J and K FACTORS. A request of 0 gives J
        // alone.
        const bool wanted = (requested & type.bit) != 0 || (type.bit == 2 && requested == 0);
        if (!wanted)
            continue;
        Line(String::Format("*contour integral,contours=%d%s,output=both,crack tip nodes,frequency=%s,type=%s",
                            options.contours, options.symmetric ? ",symm" : "", frequency, type.name));
        // The lists are made together; a name without its vector is left out.
        for (int i = 0; i < names.Count() && i < vectors.Count(); ++i) {
            // The same set name fills two fields, first for the crack front nodes and then for the
            // crack tip nodes, followed by the vector that gives the direction of crack extension
            // there.
            const String set = String("CT_") + names[i];
            Line(set + "," + set + "," + String(vectors[i].x) + "," + String(vectors[i].y) + "," +
                 String(vectors[i].z));
        }
    }
}

} // namespace ZTools
