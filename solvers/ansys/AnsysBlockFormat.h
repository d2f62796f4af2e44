#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// The parsed Fortran format of a fixed-width ANSYS data block, such as
/// "(3i9,6e21.13e3)": one entry per field of a record, in record order, with
/// its start and end column and its kind ('s' text, 'i' integer, 'd' real).
class AnsysBlockFormat {
public:
    /// Largest repeat count or width, and most fields, a valid format has;
    /// beyond them the format is taken as invalid (no fields).
    static constexpr int MaxCount = 100000;
    static constexpr int MaxFields = 1024;

    /// The format of a format line's text. Never fails: characters it does not
    /// understand are skipped, upper-case letters included; a text without "("
    /// or without the closing ")", a number of more than 29 digits, a count or
    /// width above MaxCount or more than MaxFields fields give no fields.
    static AnsysBlockFormat Parse(const char* text);

    /// Appends the fields of items (repeat count, Fortran letter, width) after
    /// the fields already there; false (and nothing appended) when the fields
    /// would exceed MaxFields.
    bool AddItems(const List<int>& counts, const List<int>& letters, const List<int>& widths);

    /// Empties fields and fills it with one text per field of the format:
    /// the record's columns of the field, or "0" for a field the record does
    /// not reach or reaches by one character only; the text of field 1 loses
    /// every blank. Returns the number of fields actually cut from the record
    /// (the "0" fillers are not counted).
    int SplitRecord(const char* record, List<String>& fields) const;

    /// The text of a field of a record of `length` characters, cut where it
    /// stands: its columns, or as much of them as the record reaches; false
    /// for a field the record does not reach or reaches by one character only
    /// (which SplitRecord gives as "0").
    bool FieldText(const char* record, int length, int field, const char*& text, int& textLength) const
    {
        const int start = starts[field];
        const int end = ends[field];
        text = record + start;
        if (length >= end) {
            textLength = end - start;
            return true;
        }
        if (start >= length || length - start <= 1)
            return false;
        textLength = length - start;
        return true;
    }

    /// Number of the fields a record of `length` characters reaches (those
    /// SplitRecord cuts rather than fills with "0").
    int CutCount(int length) const;

    /// The value of a field as LeadingInt and LeadingDouble give it from the
    /// text SplitRecord would cut (field 1 without its blanks), read in place:
    /// the block readers convert every field of every record this way.
    int IntField(const char* record, int length, int field) const;
    double RealField(const char* record, int length, int field) const;

    /// Number of fields of a record.
    int FieldCount() const { return starts.Count(); }
    /// Start column (0-based) of a field.
    int Start(int field) const { return starts[field]; }
    /// End column (one past the last character) of a field.
    int End(int field) const { return ends[field]; }
    /// Kind of a field: 's', 'i' or 'd'.
    int Kind(int field) const { return kinds[field]; }

private:
    List<int> starts;
    List<int> ends;
    List<int> kinds;
};

} // namespace ZTools
