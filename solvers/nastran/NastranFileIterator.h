#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/NumberText.h"
#include "base/String.h"

#include <istream>
#include <memory>
#include <string>

namespace ZTools {

/// The NASTRAN real of a field: a decimal number whose exponent may follow
/// the mantissa without a letter ("1.0-3" is 0.001) or with "E" or "D".
/// Leading blanks and a sign are allowed; an empty or blank text gives 0.
/// Text that is no such number gives what the C conversion makes of it
/// (often 0); readers that must refuse it use ParseNastranReal.
double ParseReal(const String& text);
/// True and the value when the whole text is a NASTRAN real (an integer
/// text counts as one) within the range of double.
bool ParseNastranReal(const char* text, double& value);
/// True and the value when the whole text is a decimal integer (an optional
/// sign first) within the range of int.
inline bool ParseNastranInt(const char* text, int& value)
{
    // Inline: the deck readers convert every id and grid of a card through it.
    return ParseInt(text, value);
}

/// Reads a NASTRAN deck card by card: a card is the name in the first field
/// of its first line and the data fields of that line and of its
/// continuation lines. The two subclasses read the two halves of a deck:
/// ControlDataIterator the executive and case control line by line,
/// BulkDataIterator the bulk data in small, large and free field.
class NastranFileIterator : public FileIterator {
public:
    NastranFileIterator(std::istream& stream, const String& name);
    ~NastranFileIterator() override;

    /// Reads the next card's first line (comment lines skipped) and its name;
    /// at the end of the input the line and the name are empty.
    virtual void ReadCard() = 0;
    /// The card name, upper-cased, into out; returns out.
    virtual String& CardName(String& out) const = 0;
    /// The card name, upper-cased, without a trailing '*'.
    virtual String& BaseCardName(String& out) const;
    /// The first data field of the current line without consuming it (bulk
    /// data only; control data gives an empty text).
    virtual String& PeekFirstField(String& out) = 0;
    /// Goes back to the position saved by PeekFirstField (bulk data only).
    virtual void RestorePosition() = 0;
    /// The data fields of the card, the name excluded; bulk data reads the
    /// continuation lines and pads the list with empty fields up to
    /// minCount (no padding for a negative count). Valid until the next read.
    virtual List<String>& Fields(int minCount) = 0;
    /// The same data fields with every line of the card but the last padded
    /// with empty fields to its full count (eight for a small-field line,
    /// four for a large-field one), so that a field's index gives its place
    /// on the card even when a line stops short of column 72 or has fewer
    /// commas; then padded up to minCount. A free-field line ending in a
    /// comma and the line that goes on from it count as one line. Control
    /// data is not padded line by line. Read instead of Fields, not after it;
    /// the list is the one Fields returns, valid until the next read.
    List<String>& AlignedFields(int minCount);
    /// Control data: the words of the current line and of the lines that
    /// continue it after a trailing comma; bulk data: an empty list.
    virtual List<String>& FieldList() = 0;
    /// Consumes the rest of the card.
    virtual void SkipCard() = 0;
    /// The comment line directly before the current card (the last of a run
    /// of them), or the card's own trailing comment once its fields are read;
    /// empty when the card has neither.
    virtual String& LastComment(String& out) const;

    /// The same as ReadCard (used when an included deck is opened).
    void NextCard() { ReadCard(); }
    /// Appends a line to the pushed-back lines; the next line read is the
    /// last one pushed.
    void PushBack(const String& line);
    /// The lines of the current card as read: its first line and the
    /// continuation lines that Fields consumed.
    const List<String>& CardLines() const;
    /// Number (from 1) of the current card's first line in its deck.
    int CardLineNumber() const { return cardLineNumber; }
    /// Number (from 1) of the current line in its deck.
    int DeckLineNumber() const { return LineNumber() + lineBase; }
    /// Lines of the deck read before this iterator took over its stream.
    void SetLineBase(int lines) { lineBase = lines; }

protected:
    /// Reads the next line (a pushed-back one first) and notes its length.
    void ReadNextLine();
    /// Skips the comment lines from the current one on, keeping them for
    /// TakeCardComments or PushBackAfterComments; whether there were any.
    bool ReadLineAfterComments();
    /// The comment lines skipped inside a card: the last is its comment.
    void TakeCardComments();
    /// Pushes back the line that ended the card and the comments before it.
    void PushBackAfterComments();
    /// Whether the bulk lines read have their tabs expanded to columns.
    bool expandTabs = false;
    /// Whether the current line is a free-field one: a comma before any comment.
    bool IsFreeFieldLine() const;
    /// After a card's first line is read: drops the comment of an earlier
    /// card unless a comment was read right before this one.
    void KeepCommentOfThisCard(bool commentRead);
    /// Empties the card's lines, keeping their storage for the next cards.
    void ClearCardLines();
    /// Appends the current line to the card's lines, in the storage of a
    /// line of an earlier card where there is one.
    void KeepCardLine();

    /// The current line and its length.
    const char* text = "";
    int length = 0;
    /// Index in the current line where the next scan starts.
    int position = 0;
    /// The card's lines, the first cardLineCount of them; the strings after
    /// those are lines of earlier cards, kept for their storage until
    /// CardLines drops them.
    mutable List<String> cardLines;
    int cardLineCount = 0;
    int cardLineNumber = 0;
    int lineBase = 0;
    /// The card name as read (control data; bulk data keeps its own, upper-cased).
    String cardName;
    String lastComment;
    /// Line number of the card the last comment belongs to.
    int commentCardLine = 0;
    List<String> cardFields;
    /// Of each line of the bulk-data card read by Fields: the index of its
    /// first field and its full field count.
    List<int> lineFirstFields;
    List<int> lineFieldCounts;

private:
    void ExpandTabs();
    /// The current line with its tabs expanded, padded with NULs.
    std::string expanded;
    List<String> cardComments;
    List<int> cardCommentLines;
};

/// Bulk data in the three field formats: small field (8 columns), large
/// field (16 columns, the name ending in '*') and free field (commas), with
/// continuation lines by marker, blank name field, '+' or '*'.
class BulkDataIterator : public NastranFileIterator {
public:
    BulkDataIterator(std::istream& stream, const String& name);

    void ReadCard() override;
    String& CardName(String& out) const override;
    String& BaseCardName(String& out) const override;
    String& PeekFirstField(String& out) override;
    void RestorePosition() override;
    List<String>& Fields(int minCount) override;
    List<String>& FieldList() override;
    void SkipCard() override;

private:
    bool IsLargeField() const;
    /// Whether the card's name, upper-cased, is INCLUDE.
    bool IsIncludeCard() const;
    bool RestHasComma() const;
    void ReadIncludeName();
    void ReadFixedFormat();
    /// The fields of a fixed-format line of Width (8 or 16) columns a field.
    template <int Width>
    void ParseFixedLine();
    void TakeMarker();
    bool IsFixedContinuation() const;
    void ReadFreeFormat();
    /// Reads the continuation lines of the card whose current line was just
    /// parsed (a free-field one from field lineStart on, with its marker
    /// place at markerIndex, or a fixed-format one), each line in its own
    /// format: a card may go on from free field in small or large field and
    /// back. Hands back the line that ends the card.
    void ReadContinuationLines(bool freeLine, int lineStart, int markerIndex);
    /// Whether the current line starts as a free-field continuation can: with
    /// '+', '*' or a comma, blanks before the comma or not.
    bool StartsLikeFreeContinuation() const;
    /// Whether the current line, a free-field one, continues a fixed-format
    /// card: its first word is blank, a bare '+' or '*', or the last line's
    /// marker; leaves the position after that word's comma.
    bool FreeLineContinuesFixed();
    /// Whether the current line, a fixed-format one, continues the free-field
    /// card whose last line began at field lineStart: its name field is
    /// blank, repeats that line's marker or starts with '*' (a large-field
    /// continuation).
    bool FixedLineContinuesFree(int lineStart, int markerIndex) const;
    /// Whether the current line has no comma and starts, after any blanks,
    /// with a word that begins with '+' or '*' and has more text after it.
    bool MarkerLineHoldsData() const;
    void ParseFreeLine();
    /// Whether the line just read continues the free-field card whose last
    /// line began at field lineStart; leaves the position where its parse
    /// starts. lastChar is the last line's last character, or NUL when
    /// comment lines stood between. goesOn tells whether the new line goes
    /// on with the last one (after a comma that ended a line short of its
    /// marker place) rather than starting a line of the card of its own.
    bool IsFreeContinuation(char lastChar, int lineStart, int markerIndex, bool& goesOn);
    /// Whether the last line's final field can be its continuation marker: it
    /// stands in the line's own marker place and is empty or starts with '+'
    /// or '*'.
    bool EndsInMarkerField(int lineStart, int markerIndex) const;
    /// The first word of the current line up to its first comma, blanks
    /// dropped; end is left on that comma or the line's end.
    String FirstFreeWord(int& end);
    /// Whether two markers, each '+' or '*' and a name, have the same name.
    static bool SameMarker(const String& parent, const String& word);
    bool RepeatsMarkerField(int lineStart, int markerIndex);
    /// Appends a field to the card's fields (the first fieldCount of cardFields).
    void AddField(const char* fieldText, int size);
    /// The same for a field of the current line, which Line()'s padding lets
    /// be read 16 bytes at a time.
    void AddLineField(const char* fieldText, int size);

    /// Fields of the card read so far by Fields; cardFields may hold more
    /// strings (of an earlier card) until Fields ends.
    int fieldCount = 0;

    /// The card name upper-cased without a blank first column, and its length.
    String upperName;
    int upperLength = 0;
    String marker;
    int savedPosition = 0;
    // The free-field characters gathered so far, kept from field to field so
    // that splitting a line allocates nothing but its fields.
    std::string freeField;
};

/// Executive and case control: one card per line, words separated by
/// blanks, commas and equal signs; a trailing comma continues a SET list.
class ControlDataIterator : public NastranFileIterator {
public:
    ControlDataIterator(std::istream& stream, const String& name);

    void ReadCard() override;
    String& CardName(String& out) const override;
    String& PeekFirstField(String& out) override;
    void RestorePosition() override;
    List<String>& Fields(int minCount) override;
    List<String>& FieldList() override;
    void SkipCard() override;

private:
    bool EndsWithComma() const;
    /// Appends the words from the position to the end of the line; the
    /// word the line ends in stays in word.
    void ScanWords(String& word);
};

/// A bulk-data iterator over the stream (not owned); the name is for messages.
std::unique_ptr<NastranFileIterator> MakeBulkDataIterator(std::istream& stream, const String& name = String());
/// A control-data iterator over the stream (not owned).
std::unique_ptr<NastranFileIterator> MakeControlDataIterator(std::istream& stream, const String& name = String());

} // namespace ZTools
