#include "records/LoadStepList.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "records/HouseFormat.h"
#include "records/SolverWords.h"

#include <cstring>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

constexpr int kLoadStepDigits = 15;

struct SubStepWord {
    int code;
    const char* word;
};

const SubStepWord kSubStepWords[] = {
    {LoadStepList::SUB_NONE, "NONE"}, {LoadStepList::SUB_FINAL, "FINAL"},
    {LoadStepList::SUB_ALL, "ALL"},   {LoadStepList::SUB_MAX, "MAX"},
};

// The fields of the current line, as a list.
List<String> CurrentFields(FileIterator& in)
{
    List<String> fields;
    for (int i = 0; i < in.Peek(); ++i)
        fields.Append(in.Field(i));
    return fields;
}

} // namespace

String LoadStepList::SubStepName(int code)
{
    for (const SubStepWord& entry : kSubStepWords) {
        if (entry.code == code)
            return entry.word;
    }
    return String::Format("%d", code);
}

int LoadStepList::SubStepCode(const char* word)
{
    for (const SubStepWord& entry : kSubStepWords) {
        if (std::strcmp(entry.word, word) == 0)
            return entry.code;
    }
    return ZTools::LeadingInt(word);
}

String LoadStepList::LoadStepItem::FormatLine() const
{
    HouseFormat::Line line("");
    line.Add(step).Add(SubStepName(subStep));
    line.AddReal(scale, kLoadStepDigits).AddReal(tempMult, kLoadStepDigits).AddReal(tempOffset, kLoadStepDigits);
    if (!modelFile.IsEmpty()) {
        const char* solverWord = SolverWord(solver);
        line.Add(solverWord != nullptr ? solverWord : "UNKNOWN").Add(modelFile).Add(resultsFile);
        line.Add(resultStep).Add(resultIncrement);
    }
    return String(line.Text().c_str() + 1);
}

LoadStepList::LoadStepItem LoadStepList::LoadStepItem::FromFields(const List<String>& fields, int start)
{
    const int count = fields.Count() - start;
    if (count < 5)
        throw FormatError();
    LoadStepItem item(ZTools::LeadingInt(fields[start]), SubStepCode(fields[start + 1]),
                      ZTools::LeadingDouble(fields[start + 2]), ZTools::LeadingDouble(fields[start + 3]),
                      ZTools::LeadingDouble(fields[start + 4]));
    if (count < 9)
        return item;
    if (count < 10)
        throw FormatError();
    item.solver = SolverCodeOfWord(fields[start + 5]);
    item.modelFile = fields[start + 6];
    item.resultsFile = fields[start + 7];
    item.resultStep = ZTools::LeadingInt(fields[start + 8]);
    item.resultIncrement = ZTools::LeadingInt(fields[start + 9]);
    return item;
}

List<String> LoadStepList::FormatLines() const
{
    List<String> lines;
    if (items.Count() == 0) {
        lines.Append("NO_LOAD_STEPS:");
    } else if (items.Count() == 1) {
        lines.Append(String("ONE_STEP: ") + items[0].FormatLine());
    } else {
        lines.Append(String::Format("NUM_STEPS: %d", items.Count()));
        for (int i = 0; i < items.Count(); ++i)
            lines.Append(items[i].FormatLine());
    }
    return lines;
}

void LoadStepList::Write(std::ostream& out, const String& prefix) const
{
    const List<String> lines = FormatLines();
    for (int i = 0; i < lines.Count(); ++i)
        out << prefix.CStr() << lines[i].CStr() << '\n';
}

void LoadStepList::Read(FileIterator& in)
{
    items.Clear();
    in.Next();
    if (!in.More())
        HouseFormat::Fail<FormatError>(in);
    const String keyword = in.Field(0);
    if (keyword == "ONE_STEP:") {
        items.Append(LoadStepItem::FromFields(CurrentFields(in), 1));
    } else if (keyword == "NUM_STEPS:" && in.Peek() >= 2) {
        const int count = ZTools::LeadingInt(in.Field(1));
        for (int i = 0; i < count; ++i) {
            in.Next();
            if (!in.More())
                HouseFormat::Fail<FormatError>(in);
            items.Append(LoadStepItem::FromFields(CurrentFields(in), 0));
        }
    } else if (keyword != "NO_LOAD_STEPS:") {
        HouseFormat::Fail<FormatError>(in);
    }
    for (int i = 0; i < items.Count(); ++i) {
        LoadStepItem& item = items[i];
        if (item.tempMult == 1.0 && item.tempOffset == 0.0)
            continue;
        item.tempMult = 1.0;
        item.tempOffset = 0.0;
        ZTools::Logger::Instance().Warning(
            "%s", ZTools::TextCatalog::Instance().TranslateC("Temperature multiplier and offset reset to 1.0 and 0.0"));
    }
}

bool LoadStepList::operator==(const LoadStepList& other) const
{
    if (items.Count() != other.items.Count())
        return false;
    for (int i = 0; i < items.Count(); ++i) {
        const LoadStepItem& a = items[i];
        const LoadStepItem& b = other.items[i];
        if (a.step != b.step || a.subStep != b.subStep || a.scale != b.scale || a.tempMult != b.tempMult
            || a.tempOffset != b.tempOffset || a.modelFile != b.modelFile || a.resultsFile != b.resultsFile
            || a.resultStep != b.resultStep || a.resultIncrement != b.resultIncrement)
            return false;
    }
    return true;
}

} // namespace ZTools
