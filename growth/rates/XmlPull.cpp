/*
 * Turns the bytes of a file into one event per call of Next. ReadByte counts lines, GetChar drops
 * line breaks with the indentation after them, and the Read functions for prolog, tags and content
 * match characters on top of that. The state picks the reader; a reader sets the event before it
 * returns true, and Next derives the following state from that event. A reader that returns false
 * has met a mismatch, which Next turns into a ParseError. For "<a>5</a>" the events after
 * StartDocument are StartTag a, Text 5 and EndTag a.
 */
#include "growth/rates/XmlPull.h"

namespace ZTools {

namespace {

// ASCII letters and underscore only. The end value -1 fails here and in IsNameChar, so loops over
// a name stop when the input ends.
bool IsNameStart(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(int c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}

} // namespace

XmlPull::FileOpenError::FileOpenError(const String& path)
{
    Locate(path, 0);
    SetMessage(String::FormatUnbounded("cannot open XML file %s", path.CStr()));
}

XmlPull::ParseError::ParseError(const String& path, int line, const String& lineText)
{
    Locate(path, line);
    SetMessage(String::FormatUnbounded("XML syntax error in %s, line %d: \"%s\"", path.CStr(), line,
                                       lineText.CStr()));
}

XmlPull::XmlPull(const String& path)
{
    if (!Open(path))
        throw FileOpenError(path);
}

bool XmlPull::Open(const String& newPath)
{
    if (input.is_open())
        input.close();
    input.clear();
    path = newPath;
    state = Prolog;
    event = StartDocument;
    name.clear();
    text.clear();
    attributes.Clear();
    lineText.clear();
    putBackCount = 0;
    inputFailed = false;
    previousWasCR = false;
    lineNumber = 1;
    // Binary mode lets CR bytes arrive untranslated, which the line count in ReadByte relies on.
    input.open(newPath.CStr(), std::ios::in | std::ios::binary);
    return input.is_open();
}

void XmlPull::Fail() const
{
    throw ParseError(path, lineNumber, CurrentLine());
}

int XmlPull::ReadByte()
{
    const int c = input.get();
    if (c == std::char_traits<char>::eof()) {
        inputFailed = true;
        return EndOfInput;
    }
    // A CR LF pair is one line break.
    if (c == '\r' || (c == '\n' && !previousWasCR))
        ++lineNumber;
    // Two CR LF pairs in a row count as 2 lines, because each LF sees the CR before it.
    previousWasCR = c == '\r';
    return c;
}

// A line break and the blanks and tabs that follow it are never returned.
int XmlPull::GetChar()
{
    // Characters put back are already in the line text, so they return before the append below.
    if (putBackCount > 0)
        return putBack[--putBackCount];
    int c = ReadByte();
    // The outer loop also swallows empty lines. Nothing replaces the break, so an attribute
    // continued on a new line needs a blank before the break to stay apart from the name.
    while (c == '\n' || c == '\r') {
        lineText.clear();
        do
            c = ReadByte();
        while (IsBlank(c));
    }
    if (c != EndOfInput)
        lineText += static_cast<char>(c);
    return c;
}

void XmlPull::UngetChar(int c)
{
    // After the end of the input every read gives the end again.
    if (c == EndOfInput || putBackCount == 2)
        return;
    putBack[putBackCount++] = c;
}

int XmlPull::SkipBlanks()
{
    int c = GetChar();
    while (IsBlank(c))
        c = GetChar();
    return c;
}

void XmlPull::Next()
{
    // Tested before the Ended state: reaching the real end yields EndDocument once and then
    // throws, while an end by byte 255 leaves the flag unset and repeats EndDocument.
    if (inputFailed)
        Fail();
    if (state == Ended) {
        event = EndDocument;
        return;
    }
    name.clear();
    attributes.Clear();
    text.clear();
    switch (state) {
    case Prolog:
        if (!ReadProlog())
            Fail();
        state = BeforeRoot;
        return;
    case BeforeRoot:
        if (!ReadStartTag(true))
            Fail();
        state = event == EndDocument ? Ended : InContent;
        return;
    case InContent:
        if (!ReadContent())
            Fail();
        // After text only an end tag is accepted, so a child element following text fails.
        state = event == Text ? AfterText : (event == EndDocument ? Ended : InContent);
        return;
    case AfterText:
        if (!ReadEndTag(false))
            Fail();
        state = InContent;
        return;
    case Ended:
        return;
    }
}

bool XmlPull::ReadProlog()
{
    if (SkipBlanks() != '<')
        return false;
    const int next = GetChar();
    event = StartDocument;
    if (next != '?') {
        // Last in, first out: the '<' goes in second so that ReadStartTag reads it first. This
        // pair is why two slots are needed.
        UngetChar(next);
        UngetChar('<');
        return true;
    }
    for (;;) {
        const int c = GetChar();
        if (IsEnd(c))
            return false;
        if (c == '?')
            break;
    }
    return GetChar() == '>';
}

bool XmlPull::ReadStartTag(bool first)
{
    int c = 0;
    // For the root the '<' is still unread and an end of input is acceptable; otherwise
    // ReadContent has consumed the '<'.
    if (first) {
        c = GetChar();
        if (IsEnd(c)) {
            event = EndDocument;
            return true;
        }
        if (c != '<')
            return false;
    }
    c = GetChar();
    if (c == '-') {
        // A remark written as "<- ... >" directly before a start tag.
        do {
            c = GetChar();
            if (IsEnd(c))
                return false;
        } while (c != '>');
        if (GetChar() != '<')
            return false;
        c = GetChar();
    }
    if (!IsNameStart(c))
        return false;
    name = static_cast<char>(c);
    for (;;) {
        c = GetChar();
        if (c == '>') {
            event = StartTag;
            return true;
        }
        if (c == '/') {
            if (GetChar() != '>')
                return false;
            event = EmptyTag;
            return true;
        }
        // A blank commits to an attribute, so "<a >" fails.
        if (IsBlank(c)) {
            if (!ReadAttribute())
                return false;
        } else if (IsNameChar(c)) {
            name += static_cast<char>(c);
        } else {
            return false;
        }
    }
}

bool XmlPull::ReadAttribute()
{
    int c = SkipBlanks();
    if (!IsNameStart(c))
        return false;
    std::string attributeName(1, static_cast<char>(c));
    for (c = GetChar(); IsNameChar(c); c = GetChar())
        attributeName += static_cast<char>(c);
    if (c != '=')
        return false;
    const int quote = GetChar();
    if (quote != '"' && quote != '\'')
        return false;
    std::string value;
    for (;;) {
        c = GetChar();
        if (c == EndOfInput)
            return false;
        if (c == quote)
            break;
        // Inside quotes byte 255 is dropped instead of ending the input.
        if (c != 255)
            value += static_cast<char>(c);
    }
    attributes.Append(Attribute{String(attributeName.data(), attributeName.size()),
                                String(value.data(), value.size())});
    return true;
}

bool XmlPull::ReadEndTag(bool slashOnly)
{
    // ReadContent passes true because it took the '<' and put back only the slash; after text the
    // '<' itself was put back.
    if (!slashOnly && GetChar() != '<')
        return false;
    if (GetChar() != '/')
        return false;
    int c = GetChar();
    if (!IsNameStart(c))
        return false;
    name = static_cast<char>(c);
    for (;;) {
        c = GetChar();
        if (c == '>') {
            event = EndTag;
            return true;
        }
        if (!IsNameChar(c))
            return false;
        name += static_cast<char>(c);
    }
}

bool XmlPull::ReadContent()
{
    int c = GetChar();
    // An end here closes the document whether or not elements are open, but an end within text
    // fails.
    if (IsEnd(c)) {
        event = EndDocument;
        return true;
    }
    if (c == '<') {
        const int next = GetChar();
        UngetChar(next);
        return next == '/' ? ReadEndTag(true) : ReadStartTag(false);
    }
    text = static_cast<char>(c);
    for (;;) {
        c = GetChar();
        if (IsEnd(c))
            return false;
        if (c == '<') {
            UngetChar(c);
            event = Text;
            return true;
        }
        text += static_cast<char>(c);
    }
}

} // namespace ZTools
