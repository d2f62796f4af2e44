/*
 * Keeps a deck and the decks it includes open as a stack of parallel lists and presents them to
 * the reader as one run of cards. Open finds the file and pushes it, and Start and Advance read a
 * card from the top iterator. Both then call Settle, which pops ended decks and follows INCLUDE
 * cards until an ordinary card is current or the stack is empty. SwitchToBulk changes the format
 * partway through a stream without reopening it.
 */
#include "solvers/nastran/NastranFileStack.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <filesystem>

namespace ZTools {

namespace {

bool IsDeckExtension(const String& extension)
{
    return extension == "bdf" || extension == "nas" || extension == "dat" || extension == "lds";
}

String WithSlashes(const String& path)
{
    String out = path;
    out.Replace('\\', '/');
    return out;
}

String Canonical(const String& path)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path.CStr(), error);
    return error ? path : String(canonical.string().c_str());
}

} // namespace

NastranFileStack::FileOpenError::FileOpenError(const String& fileName)
    : ExceptBase(0, fileName, String::FormatUnbounded("Error reading file: %s", fileName.CStr()).CStr()),
      fileName(fileName)
{
}

NastranFileStack::NastranFileStack() = default;

NastranFileStack::~NastranFileStack()
{
    // Iterators read their streams: they go first.
    iterators.Clear();
    streams.Clear();
}

bool NastranFileStack::TryOpen(const String& path, std::unique_ptr<std::ifstream>& stream) const
{
    std::error_code error;
    // On some platforms a directory opens as a stream, so it is refused first. The error_code
    // overload keeps a missing path from throwing.
    if (path.IsEmpty() || std::filesystem::is_directory(path.CStr(), error))
        return false;
    auto candidate = std::make_unique<BufferedInputFile>(path.CStr(), std::ios::in | std::ios::binary);
    if (!candidate->is_open())
        return false;
    stream = std::move(candidate);
    return true;
}

bool NastranFileStack::IsOnStack(const String& path) const
{
    // Canonical paths let two spellings of one deck, such as "a.bdf" and "x/../a.bdf", compare
    // equal.
    const String canonical = Canonical(path);
    for (const String& open : canonicalNames) {
        if (open == canonical)
            return true;
    }
    return false;
}

void NastranFileStack::Open(const String& fileName)
{
    // From a deck in /d, "s\x.bdf" is tried as "s\x.bdf", "/d/s\x.bdf", "s/x.bdf" and
    // "/d/s/x.bdf"; the first that opens wins.
    List<String> candidates;
    candidates.Append(fileName);
    const bool relative = !fileName.IsEmpty() && fileName.CStr()[0] != '/';
    const String directory = Empty() ? String() : names[-1].PathDirectory();
    if (relative && !directory.IsEmpty())
        candidates.Append(directory + "/" + fileName);
    const String slashed = WithSlashes(fileName);
    if (slashed != fileName) {
        candidates.Append(slashed);
        if (slashed.CStr()[0] != '/' && !directory.IsEmpty())
            candidates.Append(directory + "/" + slashed);
    }
    std::unique_ptr<std::ifstream> stream;
    String opened;
    for (const String& candidate : candidates) {
        if (TryOpen(candidate, stream)) {
            opened = candidate;
            break;
        }
    }
    // These checks come before the first append, so a throw leaves the lists in step. A deck
    // already popped may be included again.
    if (!stream || IsOnStack(opened) || iterators.Count() >= MaxDepth) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Error reading file: %s"), fileName.CStr());
        throw FileOpenError(fileName);
    }
    // The stream object stays at its heap address when its pointer moves, so the iterator's
    // reference holds.
    std::ifstream& in = *stream;
    streams.Append(std::move(stream));
    iterators.Append(bulkMode ? MakeBulkDataIterator(in, opened) : MakeControlDataIterator(in, opened));
    names.Append(opened);
    canonicalNames.Append(Canonical(opened));
    if (iterators.Count() > 1)
        iterators[-1]->NextCard();
}

NastranFileIterator& NastranFileStack::Top()
{
    return *iterators[-1];
}

bool NastranFileStack::TopIsBulk() const
{
    // Asks the iterator, not bulkMode: an includer opened before the switch still reads control
    // data.
    return !Empty() && dynamic_cast<const BulkDataIterator*>(iterators[-1].get()) != nullptr;
}

void NastranFileStack::SwitchToBulk()
{
    bulkMode = true;
    if (Empty())
        return;
    const int linesRead = Top().DeckLineNumber();
    iterators[-1] = MakeBulkDataIterator(*streams[-1], names[-1]);
    // After 40 lines, the new iterator's first line is reported as 41.
    Top().SetLineBase(linesRead);
}

void NastranFileStack::SwitchToBulkKeepingLine()
{
    if (Empty()) {
        bulkMode = true;
        return;
    }
    // Copied first, because the switch destroys the iterator that holds the line.
    const String line = Top().Line();
    SwitchToBulk();
    Top().PushBack(line);
}

void NastranFileStack::Pop()
{
    iterators.RemoveLast();
    streams.RemoveLast();
    names.RemoveLast();
    canonicalNames.RemoveLast();
}

void NastranFileStack::Start()
{
    if (Empty())
        return;
    Top().ReadCard();
    Settle();
}

void NastranFileStack::Advance()
{
    if (Empty())
        return;
    Top().ReadCard();
    Settle();
}

void NastranFileStack::Settle()
{
    for (;;) {
        while (!Empty() && !Top().More()) {
            Pop();
            // The includer still stands on its INCLUDE card; this read moves past it.
            if (!Empty())
                Top().ReadCard();
        }
        if (Empty())
            return;
        String name;
        if (Top().CardName(name) != "INCLUDE")
            return;
        // A negative count avoids padding, so an empty list means no file name was given.
        const List<String>& fields = Top().Fields(-1);
        if (fields.Count() == 0)
            return;
        String fileName;
        for (const char* p = fields[0].CStr(); *p; ++p) {
            if (*p != '\'' && *p != '"')
                fileName += String(*p);
        }
        const String extension = fileName.PathExtension();
        if (IsDeckExtension(extension)) {
            Open(fileName);
            // Open has already read the deck's first card, which may itself be an INCLUDE or the
            // end.
            continue;
        }
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Unknown file type (%s) not included"),
                                   extension.CStr());
        Top().ReadCard();
    }
}

void NastranFileStack::PushBackCurrentLine()
{
    if (!Empty())
        Top().PushBackLine();
}

bool NastranFileStack::AtEnd()
{
    return Empty() || !Top().More();
}

int NastranFileStack::TopTokenCount()
{
    return Empty() ? 0 : Top().Peek();
}

} // namespace ZTools
