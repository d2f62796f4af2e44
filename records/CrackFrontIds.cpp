/*
 * Keeps track of crack front ids over a step: the ids before it, those added, ended, split or
 * merged, and the next free number. NewId and AddSplit draw from the shared counter next_id, and
 * NextStepIds folds the tables into the old ids of a fresh record. The text section has a fixed
 * order of lines, so ReadInPlace and Write must change together.
 */
#include "records/CrackFrontIds.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

#include <string>

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

using FrontIdsFormat = CrackFrontIds::FormatException;

// The list line is written even when the list is empty, because ReadFrontIdList requires it after
// the count.
void WriteFrontIdList(std::ostream& out, const char* countKeyword, const char* listKeyword, const List<int>& ids)
{
    Line(countKeyword).Add(ids.Count()).WriteTo(out);
    Line line(listKeyword);
    for (int i = 0; i < ids.Count(); ++i)
        line.Add(ids[i]);
    line.WriteTo(out);
}

// Each entry line holds the key, the number of ids and the ids. A split of 4 into 7 and 8 gives
// the numbers 4, 2, 7, 8.
void WriteFrontIdMap(std::ostream& out, const char* countKeyword, const char* entryKeyword,
                     const ZTools::Dict<int, List<int>>& map)
{
    Line(countKeyword).Add(map.Count()).WriteTo(out);
    for (auto entry : map) {
        Line line(entryKeyword);
        line.Add(entry.key).Add(entry.value.Count());
        for (int i = 0; i < entry.value.Count(); ++i)
            line.Add(entry.value[i]);
        line.WriteTo(out);
    }
}

// Also serves for the "NEXT_ID:" line, which has the same form of a keyword and one number.
int ReadFrontIdCount(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<FrontIdsFormat>(in);
    HouseFormat::ExpectKeyword<FrontIdsFormat>(in, keyword, 1);
    return ZTools::LeadingInt(in.Field(1));
}

void ReadFrontIdList(FileIterator& in, const char* countKeyword, const char* listKeyword, List<int>& ids)
{
    const int count = ReadFrontIdCount(in, countKeyword);
    HouseFormat::NextLine<FrontIdsFormat>(in);
    HouseFormat::ExpectKeyword<FrontIdsFormat>(in, listKeyword, 1);
    // Field 0 is the keyword, so the ids run from field 1 to count, all on one line.
    for (int i = 1; i <= count; ++i)
        ids.Append(ZTools::LeadingInt(in.Field(i)));
}

void ReadFrontIdMap(FileIterator& in, const char* countKeyword, const char* entryKeyword,
                    ZTools::Dict<int, List<int>>& map)
{
    const int count = ReadFrontIdCount(in, countKeyword);
    for (int k = 0; k < count; ++k) {
        HouseFormat::NextLine<FrontIdsFormat>(in);
        HouseFormat::ExpectKeyword<FrontIdsFormat>(in, entryKeyword, 1);
        const int parent = ZTools::LeadingInt(in.Field(1));
        const int size = ZTools::LeadingInt(in.Field(2));
        List<int> ids;
        // Keyword, key and size take fields 0 to 2. With size 2 the ids are fields 3 and 4.
        for (int i = 3; i < size + 3; ++i)
            ids.Append(ZTools::LeadingInt(in.Field(i)));
        map.Set(parent, std::move(ids));
    }
}

bool ListHas(const List<int>& ids, int id)
{
    for (int i = 0; i < ids.Count(); ++i) {
        if (ids[i] == id)
            return true;
    }
    return false;
}

} // namespace

void CrackFrontIds::ReadCrackFrontIdsSection(std::istream& in)
{
    FileIterator lines(in);
    ReadFrom(lines);
}

void CrackFrontIds::ReadFrom(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](CrackFrontIds& read) { read.ReadInPlace(in); });
}

void CrackFrontIds::ReadInPlace(FileIterator& in)
{
    old_ids.Clear();
    new_ids.Clear();
    term_ids.Clear();
    splits.Clear();
    merges.Clear();

    HouseFormat::NextLine<FormatException>(in);
    if (in.Field(0) == "CRACKFRONTIDS")
        HouseFormat::NextLine<FormatException>(in);
    // Steps over the opening bracket line unchecked, whether or not the name line was still to be
    // read.
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    if (ZTools::LeadingInt(in.Field(1)) != 1)
        HouseFormat::Fail<VersionException>(in);

    next_id = ReadFrontIdCount(in, "NEXT_ID:");
    ReadFrontIdList(in, "NUM_OLD_IDS:", "OLD_IDS:", old_ids);
    ReadFrontIdList(in, "NUM_NEW_IDS:", "NEW_IDS:", new_ids);
    ReadFrontIdList(in, "NUM_TERM_IDS:", "TERM_IDS:", term_ids);
    ReadFrontIdMap(in, "NUM_SPLITS:", "SPLIT:", splits);
    ReadFrontIdMap(in, "NUM_MERGE:", "MERGE:", merges);

    HouseFormat::NextLine<FormatException>(in);
    // This section closes with a round bracket, not a brace.
    HouseFormat::ExpectKeyword<FormatException>(in, ")", 1);
}

void CrackFrontIds::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "CRACKFRONTIDS");
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    Line("NEXT_ID:").Add(next_id).WriteTo(out);
    WriteFrontIdList(out, "NUM_OLD_IDS:", "OLD_IDS:", old_ids);
    WriteFrontIdList(out, "NUM_NEW_IDS:", "NEW_IDS:", new_ids);
    WriteFrontIdList(out, "NUM_TERM_IDS:", "TERM_IDS:", term_ids);
    WriteFrontIdMap(out, "NUM_SPLITS:", "SPLIT:", splits);
    WriteFrontIdMap(out, "NUM_MERGE:", "MERGE:", merges);
    HouseFormat::WriteLine(out, ")");
}

// Returns the number before the increase: with next_id 7 the new front is 7 and the counter
// becomes 8.
int CrackFrontIds::NewId()
{
    new_ids.Append(next_id);
    return next_id++;
}

// Adds one part per call, so a front that splits in two needs two calls. The id goes into splits
// only; in new_ids as well it would appear twice in NextStepIds.
int CrackFrontIds::AddSplit(int parentId)
{
    const int id = next_id++;
    if (!splits.Contains(parentId))
        splits.Set(parentId, List<int>());
    splits.Get(parentId).Append(id);
    return id;
}

// An ended id is dropped first, then a split id is replaced by its parts, then a merged id is
// dropped. Old ids 1, 2, 3, 4 with 1 ended, 2 split into 5 and 6, 3 and 4 merged, and new id 7
// give 5, 6, 7.
CrackFrontIds CrackFrontIds::NextStepIds() const
{
    CrackFrontIds next;
    // Carrying the counter over keeps the next step from giving out numbers already used.
    next.next_id = next_id;
    for (int i = 0; i < old_ids.Count(); ++i) {
        const int id = old_ids[i];
        if (ListHas(term_ids, id))
            continue;
        if (const List<int>* parts = splits.Find(id)) {
            for (int k = 0; k < parts->Count(); ++k)
                next.old_ids.Append((*parts)[k]);
            continue;
        }
        bool merged = false;
        // Only the id lists of the merges are searched; their keys are not compared.
        for (auto entry : merges)
            merged = merged || ListHas(entry.value, id);
        if (!merged)
            next.old_ids.Append(id);
    }
    for (int i = 0; i < new_ids.Count(); ++i)
        next.old_ids.Append(new_ids[i]);
    return next;
}

} // namespace ZTools
