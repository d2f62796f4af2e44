#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

namespace ZTools {

using namespace AbaqusSupport;

// ---------------------------------------------------------------------------
// Pass-through blocks

void AbaqusDeckTranslator::AppendModelBlock(const char* name, const List<String>& lines)
{
    if (!model.attrs.Has(name))
        model.attrs.SetStringList(name, List<String>());
    model.attrs.GetStringList(name).AppendAll(lines);
}

void AbaqusDeckTranslator::StoreStepBlock(const String& key, const List<String>& lines)
{
    FemModel::LoadStep& step = CurrentLoadStep();
    FemModel::AttrTable& attrs = step.attrs.Ensure();
    attrs.SetStringList(key, lines);
    if (!attrs.Has("pass_through_blocks"))
        attrs.SetStringList("pass_through_blocks", List<String>());
    attrs.GetStringList("pass_through_blocks").Append(key);
}

void AbaqusDeckTranslator::KeepAsRead()
{
    if (blockName != "STEPBLOCK")
        blockName = "PRESTEP";
    keepBlock = true;
}

void AbaqusDeckTranslator::PassThroughBlock()
{
    List<String> lines;
    lines.Append(String(input->Line()));
    const String opening = input->Field(0).Upper();
    for (;;) {
        input->Advance();
        if (input->AtEnd())
            break;
        if (input->FieldCount() > 0) {
            const String word = input->Field(0).Upper();
            if (handlers.Contains(word)) {
                input->PushBack();
                break;
            }
            // The full table would have ended the block here (an output
            // request's own lines are judged below).
            if (wholeDeckOnly.Contains(word) && !requestLinesSame)
                wholeRead = false;
        }
        if (requestLinesSame && !RequestReaderTakes(requestGroup))
            *requestLinesSame = false;
        lines.Append(String(input->Line()));
    }
    if (blockName == "HEADING" || blockName == "PRESTEP" || blockName == "CONTACT") {
        AppendModelBlock(blockName.CStr(), lines);
    } else if (blockName == "STEPBLOCK") {
        StoreStepBlock(String::FormatUnbounded("abaqus_%s_%d", opening.CStr(), nameCounter), lines);
        ++nameCounter;
    } else {
        blockName = "UNKNOWN";
        AppendModelBlock("UNKNOWN", lines);
    }
    if (blockName != "STEPBLOCK")
        blockName = "";
}

// ---------------------------------------------------------------------------
// Model frame keywords

void AbaqusDeckTranslator::ReadHeading()
{
    blockName = "HEADING";
    String title;
    for (input->Advance(); !input->AtEnd() && !IsKeywordLine(input->Line()); input->Advance())
        title += input->Line();
    input->PushBack();
    if (title.IsEmpty())
        title = "Originally from Abaqus input";
    currentModel->attrs.SetString("title", title);
}

void AbaqusDeckTranslator::ReadSystem()
{
    input->Advance();
    if (input->FieldCount() == 0)
        return;
    if (IsKeywordLine(input->Line())) {
        systemActive = false;
        input->PushBack();
        return;
    }
    const int fieldCount = input->FieldCount();
    if (fieldCount < 3)
        return;
    const Trivex origin = FieldPoint(*input, 0);
    systemActive = true;
    Trivex x(1, 0, 0);
    if (fieldCount == 6) {
        const Trivex b(LeadingDouble(input->Field(3)), LeadingDouble(input->Field(4)), LeadingDouble(input->Field(5)));
        x = (b - origin).Normalized();
    }
    Trivex y;
    Trivex z;
    input->Advance();
    if (input->AtEnd() || IsKeywordLine(input->Line())) {
        // Without a second point the local z axis is the global one, even when
        // x leans out of the x-y plane.
        y = Trivex(-x.y, x.x, 0).Normalized();
        z = Trivex(0, 0, 1);
        input->PushBack();
    } else {
        const Trivex v = (FieldPoint(*input, 0) - origin).Normalized();
        z = x.Cross(v).Normalized();
        y = z.Cross(x).Normalized();
    }
    systemOrigin = origin;
    const Trivex axes[3] = {x, y, z};
    for (int column = 0; column < 3; ++column) {
        systemAxes[0][column] = axes[column].x;
        systemAxes[1][column] = axes[column].y;
        systemAxes[2][column] = axes[column].z;
    }
}

void AbaqusDeckTranslator::ReadPart()
{
    // NAME is taken by position: the text after "NAME=".
    const String& field = input->Field(1);
    const String name = CleanName(field.Length() > 5 ? field.Substring(5) : String());
    partIndex.Set(name, parts.Count());
    parts.Append(std::make_unique<FemModel>());
    currentModel = parts[-1].get();
    dloadFaceSets.Clear();
    nesting = 1;
}

void AbaqusDeckTranslator::ReadAssembly()
{
    static const char* const names[] = {"NAME"};
    static const bool normalise[] = {false};
    params.Declare(names, normalise, 1);
    params.Parse(*input, true);
    assemblyNames.Append(CleanName(params.Value("NAME")));
    nesting = 3;
}

void AbaqusDeckTranslator::EndAssembly()
{
    nesting = 0;
    assemblyEnded = true;
}

void AbaqusDeckTranslator::ReadInclude()
{
    // Only an *INCLUDE that Advance expands may come back: any other one
    // would be read here again and again.
    if (input->IsExpandableInclude()) {
        input->PushBack();
        return;
    }
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("*INCLUDE without a file name skipped (%s, line %d): %s"),
                               input->FileName().CStr(), input->LineNumber(), input->Line());
}

// ---------------------------------------------------------------------------
// Pre-scan

void AbaqusDeckTranslator::PreScan(const String& deckFile)
{
    scanned = true;
    scanInput.Push(deckFile);
    try {
        for (; !scanInput.AtEnd(); scanInput.AdvanceOverRecords()) {
            // Only keyword lines name sets; the data lines are passed by
            // without being split into fields, the records among them
            // without being copied out of the read buffer.
            if (!scanInput.AtKeywordField() || scanInput.FieldCount() == 0)
                continue;
            if (const Handler* handler = scanHandlers.Find(scanInput.Field(0).Upper()))
                (this->**handler)();
        }
    } catch (const AbaqusFileStack::FileOpenError&) {
        // The stack still stands on the *INCLUDE whose file did not open.
        if (scanInput.Depth() > 0)
            Logger::Instance().Warning("%s%s, line %d", TextCatalog::Instance().TranslateC("Error reading .inp file "),
                                       scanInput.FileName().CStr(), scanInput.LineNumber());
        throw;
    }
}

void AbaqusDeckTranslator::NeedScannedNames()
{
    if (!scanned)
        wholeRead = false;
}

void AbaqusDeckTranslator::ScanName(const char* parameter, Dict<String, int>& names)
{
    // A keyword line whose parameters cannot be told apart names nothing
    // here: the main pass refuses it with its file and line, or passes it
    // by where it reads the line as part of a block of its own (the crack
    // face contact). Thrown from the scan, it failed the read without either.
    try {
        params.Parse(scanInput, true);
    } catch (const ReservedMap::Ambiguous&) {
        return;
    }
    const String name = params.Value(parameter);
    if (!name.IsEmpty() && !names.Contains(name))
        names.Set(name, 0);
}

void AbaqusDeckTranslator::ScanElement()
{
    static const char* const names[] = {"TYPE", "ELSET", "INPUT"};
    static const bool normalise[] = {true, false, false};
    params.Declare(names, normalise, 3);
    ScanName("ELSET", elsetNames);
}

void AbaqusDeckTranslator::ScanElset()
{
    static const char* const names[] = {"ELSET", "GENERATE", "INSTANCE", "INTERNAL"};
    static const bool normalise[] = {false, true, false, true};
    params.Declare(names, normalise, 4);
    ScanName("ELSET", elsetNames);
}

void AbaqusDeckTranslator::ScanNode()
{
    static const char* const names[] = {"SYSTEM", "NSET", "INPUT"};
    static const bool normalise[] = {true, false, false};
    params.Declare(names, normalise, 3);
    ScanName("NSET", nsetNames);
}

void AbaqusDeckTranslator::ScanNset()
{
    static const char* const names[] = {"NSET", "GENERATE", "UNSORTED", "INSTANCE", "INTERNAL"};
    static const bool normalise[] = {false, true, true, false, true};
    params.Declare(names, normalise, 5);
    ScanName("NSET", nsetNames);
}

void AbaqusDeckTranslator::ScanSurface()
{
    static const char* const names[] = {"NAME", "TYPE", "INTERNAL"};
    static const bool normalise[] = {false, true, true};
    params.Declare(names, normalise, 3);
    ScanName("NAME", surfaceNames);
}

void AbaqusDeckTranslator::ScanInclude()
{
    if (scanInput.IsExpandableInclude())
        scanInput.PushBack();
}

} // namespace ZTools
