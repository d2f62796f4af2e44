#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"
#include "solvers/nastran/NastranFileIterator.h"

#include <fstream>
#include <memory>

namespace ZTools {

/// The open deck and the decks it includes, each with its own iterator; the
/// reader always reads through the iterator on top. Files opened before the
/// switch to bulk data get a control-data iterator, later ones a bulk-data one.
class NastranFileStack {
public:
    /// A deck could not be opened, was included more than once on the stack,
    /// or the includes nest too deep. Carries the name that was asked for.
    class FileOpenError : public ExceptBase {
    public:
        explicit FileOpenError(const String& fileName);
        String fileName;
    };

    /// Deepest nesting of included decks.
    static constexpr int MaxDepth = 32;

    NastranFileStack();
    ~NastranFileStack();
    NastranFileStack(const NastranFileStack&) = delete;
    NastranFileStack& operator=(const NastranFileStack&) = delete;

    /// Opens the deck and pushes it with a new iterator. A name that does
    /// not open as written is tried beside the including deck, then with '\'
    /// read as '/'. An included deck's first card becomes current; for the
    /// first deck the caller calls ReadCard. Throws FileOpenError (the stack
    /// unchanged) when no form opens, when the deck is already on the stack
    /// or when the stack is full.
    void Open(const String& fileName);
    /// The iterator of the deck on top; the stack must not be empty.
    NastranFileIterator& Top();
    /// Whether no deck is open.
    bool Empty() const { return iterators.Count() == 0; }
    /// Replaces the top iterator by a bulk-data iterator over the same deck
    /// (lines pushed back into the old one are lost) and reads every deck
    /// opened later as bulk data.
    void SwitchToBulk();
    /// As SwitchToBulk, but the current line of the old iterator is handed
    /// to the new one, so that it is read again as bulk data.
    void SwitchToBulkKeepingLine();
    /// Whether the stack reads new decks as bulk data.
    bool BulkMode() const { return bulkMode; }
    /// Whether the top iterator reads bulk data.
    bool TopIsBulk() const;
    /// Reads the first card of the first deck, following an INCLUDE as Advance does.
    void Start();
    /// Reads the next card: finished included decks are closed and their
    /// includer goes on; an INCLUDE card of a deck type (bdf, nas, dat, lds)
    /// opens that deck, another type is warned about and passed over.
    void Advance();
    /// Pushes the top iterator's current line back, so that it is read next.
    void PushBackCurrentLine();
    /// True when no deck is open or the top deck has ended with an empty line.
    bool AtEnd();
    /// Number of blank-separated tokens of the top iterator's current line.
    int TopTokenCount();
    /// The path of the deck on top as it was opened (for messages).
    const String& TopName() const { return names[-1]; }

private:
    bool TryOpen(const String& path, std::unique_ptr<std::ifstream>& stream) const;
    bool IsOnStack(const String& path) const;
    /// Makes a card current that is neither the end of an included deck nor
    /// an INCLUDE.
    void Settle();
    void Pop();

    List<std::unique_ptr<std::ifstream>> streams;
    List<std::unique_ptr<NastranFileIterator>> iterators;
    /// The path each deck was opened under, in stack order.
    List<String> names;
    /// Canonical paths of the decks on the stack, to refuse a deck including itself.
    List<String> canonicalNames;
    bool bulkMode = false;
};

} // namespace ZTools
