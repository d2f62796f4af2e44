#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "records/HouseFormat.h"

#include <istream>
#include <ostream>

namespace ZTools {

/// The crack-front ids of one insertion: the ids handed out, the fronts that
/// existed before, ended, split into parts or merged.
class CrackFrontIds {
public:
    /// A keyword that does not match where one is required.
    class FormatException : public HouseFormat::SectionError {};
    /// A version other than 1.
    class VersionException : public HouseFormat::SectionError {};

    /// Makes a line iterator on the stream and reads the section with ReadFrom.
    void ReadCrackFrontIdsSection(std::istream& in);
    /// Clears the lists and maps and reads the "CRACKFRONTIDS" section (its
    /// name line may have been consumed). Throws FormatException,
    /// VersionException or FileIterator::NumValuesExc.
    void ReadFrom(ZTools::FileIterator& in);
    /// Writes the "CRACKFRONTIDS" section.
    void Write(std::ostream& out) const;

    /// Appends next_id to new_ids, increments it and returns the id.
    int NewId();
    /// A new id listed under the parent's split entry (created when missing).
    /// The id is not also put into new_ids: the split list names it already.
    int AddSplit(int parentId);
    /// The record of the following insertion: same next_id, old ids carried
    /// over (ended and merged ids dropped, split ids replaced by their parts,
    /// new ids appended), everything else empty.
    CrackFrontIds NextStepIds() const;

    int next_id = 0;
    ZTools::List<int> old_ids;
    ZTools::List<int> new_ids;
    ZTools::List<int> term_ids;
    ZTools::Dict<int, ZTools::List<int>> splits;
    ZTools::Dict<int, ZTools::List<int>> merges;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
};

} // namespace ZTools
