#include "solvers/ansys/AnsysAttributes.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include <cstring>
#include <ostream>

namespace ZTools {

namespace {

// Whether the text's first characters, upper-cased, are the (upper-case) word.
bool StartsWithAny(const String& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.StartsWithUpper(word))
            return true;
    }
    return false;
}

// An OUTRES line that switches every output off (OUTRES,ALL,NONE, blanks and
// letter case aside): the writer controls the output of the new deck itself.
bool IsOutresAllNone(const String& line)
{
    if (!line.StartsWithUpper("OUTRES"))
        return false;
    List<String> parts = line.Split(',');
    if (parts.Count() < 3)
        return false;
    for (String& part : parts)
        part.RemoveBlanks();
    return parts[1].Upper() == "ALL" && parts[2].Upper() == "NONE";
}

// A line of the equations the option to drop every constraint leaves out.
bool IsConstraintEquation(const String& line)
{
    return StartsWithAny(line, {"CE,", "CECMOD", "CERIG"});
}

// A line of kept text that can change what is selected.
bool ChangesSelection(const String& line)
{
    return StartsWithAny(line, {"NSEL", "ESEL", "CMSEL", "NSL", "ESL", "KSEL", "KSL", "LSEL", "LSL", "ASEL", "ASL",
                                "VSEL", "VSL", "ALLS", "*USE", "*DO", "/INP"});
}

// Repeated ALLSEL lines of the kept text are written once: one is left out
// while no command since the last written ALLSEL can have changed the
// selection. One after a selection stays, or the commands after it (kept
// text, the solution) would run on the part selection.
class AllselFilter {
public:
    /// Whether the line, about to be written, is left out.
    bool Skips(const String& line)
    {
        if (line.StartsWithUpper("ALLSEL")) {
            if (!changed)
                return true;
            changed = false;
            return false;
        }
        changed = changed || ChangesSelection(line);
        return false;
    }

private:
    bool changed = true;   // what the written deck has selected before the text is not known here
};

bool IsModalBlockName(const String& name)
{
    return name.StartsWithUpper("ANSYS_MODAL_BCDATA_");
}

} // namespace

const FemModel::AttrTable* AnsysDeckWriter::LoadStepAttrs(int index) const
{
    if (index < 0 || index >= model->loadSteps.Count())
        return nullptr;
    return model->loadSteps[index].attrs.get();
}

bool AnsysDeckWriter::SelectsBefore(int index) const
{
    const auto selects = [](const List<String>* lines) {
        for (int i = 0; lines && i < lines->Count(); ++i)
            if (ChangesSelection((*lines)[i]))
                return true;
        return false;
    };
    for (const char* name : {"PRE_SOLU", "POST_PREP7", "PRE_BCDATA"})
        if (selects(StringListAttr(&model->attrs, name)))
            return true;
    for (int s = 0; s < index; ++s) {
        const FemModel::AttrTable* attrs = LoadStepAttrs(s);
        const List<String>* names = StringListAttr(attrs, "pass_through_blocks");
        for (int i = 0; names && i < names->Count(); ++i)
            if (selects(StringListAttr(attrs, (*names)[i])))
                return true;
    }
    return false;
}

bool AnsysDeckWriter::IsLoadStep(int index) const
{
    return index >= 0 && index < model->loadSteps.Count();
}

void AnsysDeckWriter::WritePassThroughBlock(const String& name)
{
    const List<String>* lines = StringListAttr(&model->attrs, name);
    if (!lines)
        return;
    std::ostream& out = *deck;
    const bool dropConstraints = options->drop_all_constraints && name == "PRE_SOLU";
    const bool title = name == "ANS_TITLE";
    bool antypeWritten = false;
    bool eqslvWritten = false;
    AllselFilter allsel;
    for (const String& line : *lines) {
        if (dropConstraints && IsConstraintEquation(line))
            continue;
        // A block of nothing but /PREP7 would only repeat the processor the deck is in.
        if (lines->Count() == 1 && line.StartsWithUpper("/PREP7"))
            continue;
        if (line.StartsWithUpper("/SOLU"))
            continue;
        if (title && line.StartsWithUpper("ANTYPE")) {
            if (antypeWritten)
                continue;
            antypeWritten = true;
        }
        if (title && line.StartsWithUpper("EQSLV")) {
            if (eqslvWritten)
                continue;
            eqslvWritten = true;
        }
        if (IsOutresAllNone(line))
            continue;
        if (allsel.Skips(line))
            continue;
        out << line.CStr() << "\n";
    }
    out << std::flush;
}

void AnsysDeckWriter::WritePostPrep7Block()
{
    WritePassThroughBlock("POST_PREP7");
}

void AnsysDeckWriter::WritePreBcdataBlock()
{
    WritePassThroughBlock("PRE_BCDATA");
}

void AnsysDeckWriter::WriteLoadStepBlocks(int index)
{
    if (mode == FurtherProcessing || !IsLoadStep(index))
        return;
    std::ostream& out = *deck;
    const bool allFrames = options->output_frequency == 1;
    if (index > 0 && allFrames)
        out << "outres,all,all\n";
    if (options->contour_integral)
        out << "ERESX,NO\n";
    const FemModel::AttrTable* attrs = LoadStepAttrs(index);
    const List<String>* names = StringListAttr(attrs, "pass_through_blocks");
    AllselFilter allsel;
    for (int i = 0; names && i < names->Count(); ++i) {
        const String& name = (*names)[i];
        if (!name.StartsWithUpper("ANSYS_") || IsModalBlockName(name))
            continue;
        const List<String>* lines = StringListAttr(attrs, name);
        if (!lines)
            continue;
        for (const String& line : *lines) {
            if (StartsWithAny(line, {"/PREP7", "/SOLU", "LSWRITE", "_LSNUM"}))
                continue;
            // An equation of a later load step goes as those of the set-up do.
            if (options->drop_all_constraints && IsConstraintEquation(line))
                continue;
            // Under all-frames output "outres,all,all" above replaces every OUTRES of the deck.
            if (line.StartsWithUpper("OUTRES") && (allFrames || IsOutresAllNone(line)))
                continue;
            if (allsel.Skips(line))
                continue;
            out << line.CStr() << "\n";
        }
    }
    out << std::flush;
}

void AnsysDeckWriter::WriteModalBcBlocks(int index)
{
    if (mode == FurtherProcessing || !IsLoadStep(index))
        return;
    const FemModel::AttrTable* attrs = LoadStepAttrs(index);
    const List<String>* names = StringListAttr(attrs, "pass_through_blocks");
    if (!names)
        return;
    std::ostream& out = *deck;
    for (const String& name : *names) {
        if (!IsModalBlockName(name))
            continue;
        const List<String>* lines = StringListAttr(attrs, name);
        if (!lines)
            continue;
        for (const String& line : *lines) {
            out << line.CStr() << "\n";
            if (line.Upper() == "FINISH")
                finishWritten = true;
        }
    }
    out << std::flush;
}

void AnsysDeckWriter::WriteFinish()
{
    if (finishWritten)
        return;
    *deck << "finish\n" << std::flush;
    finishWritten = true;
}

void AnsysDeckWriter::WriteLoadStepEnd(int index)
{
    if (mode == FurtherProcessing)
        return;
    const int count = model->loadSteps.Count();
    const bool last = index == count - 1;
    // A modal step that follows starts from a fresh processor.
    if (!last) {
        const FemModel::AttrTable* next = LoadStepAttrs(index + 1);
        if (next && next->Has("modal_step") && !next->Has("CFT_new_load_step"))
            WriteFinish();
    }
    const FemModel::AttrTable* attrs = LoadStepAttrs(index);
    if (!attrs)
        return;
    if (attrs->Has("POST_SOLU")) {
        WriteFinish();
        std::ostream& out = *deck;
        if (const List<String>* post = StringListAttr(attrs, "POST_SOLU")) {
            for (const String& line : *post) {
                if (!StartsWithAny(line, {"FINISH", "/SOLU"}))
                    out << line.CStr() << "\n";
            }
        }
        out << std::flush;
        return;
    }
    const bool modal = attrs->Has("modal_step");
    if (modal && attrs->Has("CFT_new_load_step"))
        return;
    if (modal || last)
        WriteFinish();
}

void AnsysDeckWriter::WriteReferenceTemperatureAndTime()
{
    if (const FemModel::AttrTable* attrs = LoadStepAttrs(0)) {
        std::ostream& out = *deck;
        if (attrs->Has("ref_temp"))
            out << "TREF, " << attrs->GetFloat("ref_temp") << "\n" << std::flush;
        if (attrs->Has("time")) {
            const double time = attrs->GetFloat("time");
            if (time > 0)
                out << "TIME, " << time << "\n" << std::flush;
        }
        if (attrs->Has("ansys_nsubst"))
            nsubstGiven = true;
    }
    WriteLoadStepBlocks(0);
}

} // namespace ZTools
