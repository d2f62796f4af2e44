#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace ZTools {

/// A small pull parser for XML material libraries. It reads a narrow subset:
/// an optional declaration, elements with attributes, text and end tags. It
/// resolves no entities, keeps no element stack and does not check that end
/// tags match start tags. Line breaks and the blanks and tabs that start the
/// next line never reach the caller, so text written over several lines is
/// joined and indentation vanishes.
class XmlPull {
public:
    enum EventType : std::int32_t { StartDocument = 0, EndDocument, StartTag, EndTag, EmptyTag, Text };
    enum State : std::int32_t { Prolog = 0, BeforeRoot, InContent, AfterText, Ended };

    /// The file cannot be opened; the file name is the path.
    class FileOpenError : public HouseFormat::SectionError {
    public:
        explicit FileOpenError(const String& path);
    };
    /// The input leaves the accepted subset, or ends inside the document; the
    /// location is the file and the line at which reading stopped.
    class ParseError : public HouseFormat::SectionError {
    public:
        ParseError(const String& path, int line, const String& lineText);
    };

    using Attribute = Pair<String, String>;

    /// Opens the file; throws FileOpenError when it cannot be opened.
    explicit XmlPull(const String& path);
    XmlPull(const XmlPull&) = delete;
    XmlPull& operator=(const XmlPull&) = delete;

    /// Closes any open file, starts over in state Prolog and opens the path;
    /// returns whether the file is open.
    bool Open(const String& path);
    /// Advances to the next event. Throws ParseError when the input does not
    /// match, and on every call after the input has run out.
    void Next();

    EventType Event() const { return event; }
    /// Element name of a start, end or empty-element tag.
    String Name() const { return String(name.data(), name.size()); }
    /// Attributes of a start or empty-element tag, in document order.
    const List<Attribute>& Attributes() const { return attributes; }
    /// Text of a text event, as written (entities unresolved).
    String TextValue() const { return String(text.data(), text.size()); }
    /// The characters read since the last line break, for error messages.
    String CurrentLine() const { return String(lineText.data(), lineText.size()); }
    /// Number (from 1) of the line being read.
    int LineNumber() const { return lineNumber; }
    State CurrentState() const { return state; }

private:
    static constexpr int EndOfInput = -1;

    int ReadByte();
    int GetChar();
    void UngetChar(int c);
    /// True for the real end of the input and for the byte 255, which ends it too.
    static bool IsEnd(int c) { return c == EndOfInput || c == 255; }
    int SkipBlanks();
    bool ReadProlog();
    bool ReadStartTag(bool first);
    bool ReadAttribute();
    bool ReadEndTag(bool slashOnly);
    bool ReadContent();
    [[noreturn]] void Fail() const;

    std::string lineText;
    EventType event = StartDocument;
    std::string name;
    List<Attribute> attributes;
    std::string text;
    State state = Prolog;
    std::ifstream input;
    String path;
    // Characters put back, read again last in first out, not added to the line text twice.
    int putBack[2] = {0, 0};
    int putBackCount = 0;
    bool inputFailed = false;
    bool previousWasCR = false;
    int lineNumber = 1;
};

} // namespace ZTools
