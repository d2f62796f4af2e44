/*
 * Walks an ANSYS deck line by line across its /INPUT files as if it were one text. Opening a file
 * puts a level on the stack with its iterator before the first line; the callers then step to a
 * line and let Settle follow includes and drop finished files. Two parallel lists hold the levels
 * and borrowed pointers to their iterators, and both must grow and shrink together.
 */
#include "solvers/ansys/AnsysFileStack.h"

#include "base/Assert.h"
#include "femodel/FemWarning.h"

#include <filesystem>

namespace ZTools {

/// One open file: its stream, its iterator, its directory (where the files it
/// includes are looked for) and its canonical path (to refuse including it again).
struct AnsysFileStack::Level {
    // Declared before the iterator that reads from it, so that it is destroyed after the iterator.
    BufferedInputFile stream;
    std::unique_ptr<AnsysFileIterator> iterator;
    std::string directory;
    std::string canonical;
};

namespace {

std::string WithForwardSlashes(std::string name)
{
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    return name;
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string CanonicalPath(const std::string& path)
{
    // With an error code the call does not throw on a file system error; the path as given then
    // serves for the comparison in Open.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::string DirectoryOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

AnsysFileStack::FileOpenError::FileOpenError(const String& name, const String& reason)
    : ExceptBase(0, name, String::FormatUnbounded("Error reading file: %s (%s)", name.CStr(), reason.CStr()).CStr()),
      name(name)
{
}

// Defined here, where Level is complete, because the list of unique_ptr<Level> needs its
// destructor.
AnsysFileStack::AnsysFileStack() = default;
AnsysFileStack::~AnsysFileStack() = default;

AnsysFileIterator& AnsysFileStack::Top()
{
    ZASSERT(!Empty());
    return *iterators[-1];
}

// The first line may itself be an /INPUT line, or there may be none, so Settle has to run before a
// line counts as current.
void AnsysFileStack::PushFile(const String& name)
{
    Open(name);
    Top().Next();
    Settle();
}

void AnsysFileStack::Open(const String& name)
{
    // Throws on each call, so nothing after a call to it runs.
    auto refuse = [&name](const char* reason) {
        FemWarning("Error reading file: %s", name.CStr());
        throw FileOpenError(name, reason);
    };
    if (Depth() >= MaxDepth)
        refuse("input files nested too deep");

    // Candidates: as written; beside the including file (the relative path,
    // then the file name alone); with Windows separators turned into '/'.
    const std::string written(name.CStr());
    List<std::string> candidates;
    candidates.Append(written);
    if (!Empty() && !levels[-1]->directory.empty()) {
        const std::string& directory = levels[-1]->directory;
        const std::string relative = WithForwardSlashes(written);
        // A name that begins with '/' is already absolute and is not joined to the directory.
        if (!relative.empty() && relative[0] != '/')
            candidates.Append(directory + "/" + relative);
        candidates.Append(directory + "/" + name.PathFileName().CStr());
    }
    candidates.Append(WithForwardSlashes(written));

    for (const std::string& path : candidates) {
        if (!IsRegularFile(path))
            continue;
        const std::string canonical = CanonicalPath(path);
        // Canonical paths make two spellings of one file compare equal. Only files still open are
        // looked at, so a deck may include the same file twice in succession.
        for (const auto& level : levels) {
            if (level->canonical == canonical)
                refuse("the file includes itself");
        }
        auto level = std::make_unique<Level>();
        level->stream.open(path, std::ios::in | std::ios::binary);
        if (!level->stream.is_open())
            continue;
        level->directory = DirectoryOf(path);
        level->canonical = canonical;
        level->iterator = std::make_unique<AnsysFileIterator>(level->stream, String(path.c_str()));
        // The pointer stays good when the lists grow, since the level itself lives on the heap and
        // only its unique_ptr moves.
        iterators.Append(level->iterator.get());
        levels.Append(std::move(level));
        return;
    }
    refuse("no such file");
}

void AnsysFileStack::Advance()
{
    if (Empty())
        return;
    Top().Next();
    Settle();
}

void AnsysFileStack::AdvanceOverRecords()
{
    if (Empty())
        return;
    Top().SkipNumberLines();
    Top().Next();
    Settle();
}

// Loops because an opened file can be empty or begin with another /INPUT line. The including file
// stays on its /INPUT line while the included one is read, so after a pop one Next is needed to
// get past that line; without it the same file would be opened again.
void AnsysFileStack::Settle()
{
    for (;;) {
        while (!Top().More()) {
            PopFile();
            if (Empty())
                return;
            Top().Next();
        }
        String name;
        if (!IncludeName(name))
            return;
        Open(name);
        Top().Next();
    }
}

bool AnsysFileStack::IncludeName(String& name)
{
    AnsysFileIterator& top = Top();
    // Only a line whose first field begins with '/' can be one. That is
    // looked at in the line's text, so that every line of a data block is not
    // split into fields here for the test alone.
    const char* text = top.Line();
    while (*text == ' ' || *text == '\t' || *text == ',')
        ++text;
    if (*text != '/')
        return false;
    if (top.Peek() < 2)
        return false;
    const String& keyword = top.Field(0);
    if (keyword.Length() < 6 || keyword.CStr()[0] != '/')
        return false;
    // Compares the five characters after the slash in upper case, so "/input" matches too.
    if (String(keyword.CStr() + 1, 5).Upper() != "INPUT")
        return false;
    name = top.Field(1);
    // The extension may stand as an argument of its own: "/INPUT,part,inp" gives "part.inp", while
    // "/INPUT,part.inp" has two fields and is taken as it is.
    if (top.Peek() >= 3) {
        name += ".";
        name += top.Field(2);
    }
    return true;
}

void AnsysFileStack::PushBack()
{
    if (!Empty())
        Top().PushBackLine();
}

int AnsysFileStack::FieldCount()
{
    return Empty() ? 0 : Top().Peek();
}

void AnsysFileStack::PopFile()
{
    if (Empty())
        return;
    // The borrowed pointer goes before the level that owns its iterator.
    iterators.RemoveLast();
    levels.RemoveLast();
}

} // namespace ZTools
