#include "gui/shell/SessionLog.h"

#include <sstream>

SessionLogBuffer::SessionLogBuffer(std::unique_ptr<std::ostream> file) : file(std::move(file)) {}

SessionLogBuffer::~SessionLogBuffer()
{
    Commit();
}

SessionLogBuffer::int_type SessionLogBuffer::overflow(int_type c)
{
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        pending.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize SessionLogBuffer::xsputn(const char* text, std::streamsize count)
{
    pending.append(text, static_cast<size_t>(count));
    return count;
}

int SessionLogBuffer::sync()
{
    if (pending.empty())
        return 0;
    WriteOut(held);
    held.swap(pending);
    pending.clear();
    return file && *file ? 0 : -1;
}

void SessionLogBuffer::Commit()
{
    WriteOut(held);
    held.clear();
    WriteOut(pending);
    pending.clear();
}

void SessionLogBuffer::Refuse(const ZTools::String& reason)
{
    if (held.empty())
        return;
    std::ostringstream comment;
    auto commentLines = [&comment](const std::string& text, const char* first) {
        std::istringstream lines(text);
        std::string line;
        bool opened = false;
        while (std::getline(lines, line)) {
            if (line.empty())
                continue;
            comment << (opened ? "#   " : first) << line << '\n';
            opened = true;
        }
    };
    commentLines(held, "# refused: ");
    commentLines(reason.CStr(), "#   error: ");
    held.clear();
    WriteOut(comment.str());
}

void SessionLogBuffer::WriteOut(const std::string& text)
{
    if (text.empty() || !file)
        return;
    file->write(text.data(), static_cast<std::streamsize>(text.size()));
    file->flush();
}
