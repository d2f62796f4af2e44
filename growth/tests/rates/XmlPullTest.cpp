/*
 * Checks the events that XmlPull reports for short documents written to a temporary directory.
 * PullEvents turns a whole document into a list of strings, so a table row can state the expected
 * order of events and the point where Next throws. The other tests call Next by hand to look at
 * the state between events: attributes, the position kept in an error, and the fresh start made by
 * Open. For a readable document the first Next answers StartDocument, so the root tag is reached
 * with the second call.
 */
#include "growth/rates/XmlPull.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZTools;

namespace {

// Every event of a document as "S", "E", "<name>", "</name>", "<name/>", "T:text",
// or "!" where Next threw, which ends the list.
std::vector<std::string> PullEvents(const std::string& xml)
{
    TempDirectory dir;
    const std::string path = dir / "doc.xml";
    WriteTextFile(path, xml);
    XmlPull parser(path.c_str());
    std::vector<std::string> events;
    // The limit turns a parser that neither ends nor throws into a failed test instead of an
    // endless loop. The documents in this file need far fewer than 100 events.
    for (int guard = 0; guard < 100; ++guard) {
        try {
            parser.Next();
        } catch (const XmlPull::ParseError&) {
            events.push_back("!");
            return events;
        }
        const std::string name = parser.Name().CStr();
        switch (parser.Event()) {
        case XmlPull::StartDocument: events.push_back("S"); break;
        case XmlPull::EndDocument:
            events.push_back("E");
            // A parser that stays at the end answers the end again.
            if (events.size() > 1 && events[events.size() - 2] == "E")
                return events;
            break;
        case XmlPull::StartTag: events.push_back("<" + name + ">"); break;
        case XmlPull::EndTag: events.push_back("</" + name + ">"); break;
        case XmlPull::EmptyTag: events.push_back("<" + name + "/>"); break;
        case XmlPull::Text: events.push_back("T:" + std::string(parser.TextValue().CStr())); break;
        }
    }
    ADD_FAILURE() << "no end";
    return events;
}

using Events = std::vector<std::string>;

struct PullCase {
    const char* title;
    const char* xml;
    Events events;
};

// Rows that reach the end close with "E", "!" because one more Next throws there; after byte 255
// the end is answered twice instead. Tag names are not matched against each other, so "</b>" may
// follow "<a>". A line break with its indentation vanishes from text, but a blank between two tags
// on one line is text of its own.
const PullCase kPullCases[] = {
    {"declaration", "<?xml version=\"1.0\"?>\n<m>\n</m>\n", {"S", "<m>", "</m>", "E", "!"}},
    {"no declaration", "  <m></m>", {"S", "<m>", "</m>", "E", "!"}},
    {"value on an indented line", "<m>\n  <UTS>\n      75.5\n  </UTS>\n</m>",
     {"S", "<m>", "<UTS>", "T:75.5", "</UTS>", "</m>", "E", "!"}},
    {"empty element gives no text", "<m><a></a>\n<b>\n</b></m>", {"S", "<m>", "<a>", "</a>", "<b>", "</b>", "</m>", "E", "!"}},
    {"self-closed tag", "<m>\n<Units/>\n</m>", {"S", "<m>", "<Units/>", "</m>", "E", "!"}},
    {"blank before >", "<m>\n<a x=\"1\" >\n</m>", {"S", "<m>", "!"}},
    {"two tags split by a blank", "<m>\n<a>1</a> <b>2</b>\n</m>", {"S", "<m>", "<a>", "T:1", "</a>", "T: ", "!"}},
    {"two tags on two lines", "<m>\n<a>1</a>\n<b>2</b>\n</m>",
     {"S", "<m>", "<a>", "T:1", "</a>", "<b>", "T:2", "</b>", "</m>", "E", "!"}},
    {"entity text unchanged", "<m>a &amp; b&#38;</m>", {"S", "<m>", "T:a &amp; b&#38;", "</m>", "E", "!"}},
    {"mismatched end tag reported", "<m><a>1</b></m>", {"S", "<m>", "<a>", "T:1", "</b>", "</m>", "E", "!"}},
    {"remark before a start tag", "<m><- note -><a/></m>", {"S", "<m>", "<a/>", "</m>", "E", "!"}},
    {"XML comment refused", "<m><!-- note --></m>", {"S", "<m>", "!"}},
    {"blank in end tag", "<m></m >", {"S", "<m>", "!"}},
    {"text cut off by the end", "<m>abc", {"S", "<m>", "!"}},
    {"declaration cut off", "<?xml version", {"!"}},
    {"name starting with a digit", "<1m></1m>", {"S", "!"}},
    {"byte 255 ends the input", "<m>\xff<a>", {"S", "<m>", "E", "E"}},
    {"empty file", "", {"!"}},
    {"text split over lines joins", "<m>ab\n   cd</m>", {"S", "<m>", "T:abcd", "</m>", "E", "!"}},
};

} // namespace

TEST(XmlPull, EventSequences)
{
    for (const PullCase& c : kPullCases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(PullEvents(c.xml), c.events);
    }
}

TEST(XmlPull, AttributesInBothQuotesAndTheirFaults)
{
    TempDirectory dir;
    const std::string path = dir / "attr.xml";
    // Covers both kinds of quotes, an apostrophe kept inside double quotes, and a tab as
    // separator.
    WriteTextFile(path, "<m a='one' b=\"two 'x'\"\tc='3'/>");
    XmlPull parser(path.c_str());
    parser.Next();
    parser.Next();
    ASSERT_EQ(parser.Event(), XmlPull::EmptyTag);
    EXPECT_STREQ(parser.Name(), "m");
    ASSERT_EQ(parser.Attributes().Count(), 3);
    EXPECT_STREQ(parser.Attributes()[0].first, "a");
    EXPECT_STREQ(parser.Attributes()[0].second, "one");
    EXPECT_STREQ(parser.Attributes()[1].second, "two 'x'");
    EXPECT_STREQ(parser.Attributes()[2].second, "3");

    // Blanks around "=", a value without quotes, a quote left open and a blank before "/>" are
    // each refused. The tag is parsed by the second Next, so "S" still comes first.
    const char* bad[] = {"<m a = '1'>", "<m a=1>", "<m a='1>", "<m a='1' />"};
    for (const char* xml : bad) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(PullEvents(xml), (Events{"S", "!"}));
    }
}

TEST(XmlPull, ErrorsNameFileLineAndText)
{
    TempDirectory dir;
    const std::string path = dir / "bad.xml";
    WriteTextFile(path, "<m>\r\n  <a>1</a>\r\n  <b x=1>\r\n</m>");
    XmlPull parser(path.c_str());
    // These calls yield StartDocument, <m>, <a>, the text 1 and </a>. The sixth call meets the
    // unquoted attribute of <b>.
    for (int i = 0; i < 5; ++i)
        parser.Next();
    try {
        parser.Next();
        FAIL() << "no error";
    } catch (const XmlPull::ParseError& error) {
        EXPECT_EQ(error.lineNumber, 3);
        EXPECT_STREQ(error.fileName, path.c_str());
        // The text kept for the message has lost its indentation and stops before the ">".
        EXPECT_STREQ(parser.CurrentLine(), "<b x=1");
    }
    // The constructor reports an unreadable path by throwing, while Open returns false for it, as
    // OpenStartsOver checks.
    EXPECT_THROW(XmlPull((dir / "missing.xml").c_str()), XmlPull::FileOpenError);
}

TEST(XmlPull, OpenStartsOver)
{
    TempDirectory dir;
    WriteTextFile(dir / "one.xml", "<a/>");
    WriteTextFile(dir / "two.xml", "<?xml?><b></b>");
    XmlPull parser((dir / "one.xml").c_str());
    parser.Next();
    parser.Next();
    parser.Next();
    EXPECT_EQ(parser.Event(), XmlPull::EndDocument);
    EXPECT_THROW(parser.Next(), XmlPull::ParseError);
    // Open must work on a parser whose last Next threw: the old end state is dropped and the next
    // event is StartDocument again.
    ASSERT_TRUE(parser.Open((dir / "two.xml").c_str()));
    parser.Next();
    EXPECT_EQ(parser.Event(), XmlPull::StartDocument);
    parser.Next();
    EXPECT_STREQ(parser.Name(), "b");
    EXPECT_FALSE(parser.Open((dir / "none.xml").c_str()));
}
