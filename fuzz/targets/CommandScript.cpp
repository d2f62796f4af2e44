#include "fuzz/FuzzTarget.h"

#include "base/ExceptBase.h"
#include "command/ZclParser.h"
#include "command/ZclPlayback.h"

#include <sstream>

using namespace ZTools;

namespace {

/// A command that takes every call's values into list members, the way the
/// playback stores a statement's parameters.
struct ListsCommand : ZclCommand {
    ListsCommand() : ZclCommand("Lists", nullptr)
    {
        params.Append(ZclParamDesc::ListOf("items", ZclStringList, false, ZclMemberTextList, &items));
        params.Append(ZclParamDesc::ListOf("lists", ZclStringListList, false, ZclMemberTextListList, &lists));
        params.Append(ZclParamDesc::ListOf("words", ZclStringList, false, ZclMemberTextList, &words).Taking({"A", "B"}));
        params.Append(ZclParamDesc::Text("word", ZclString, false, ZclMemberText, "").Taking({"A", "B"}, "A"));
        // Texts and files take either quote.
        params.Append(ZclParamDesc::Text("text", ZclString, false, ZclMemberText, ""));
        params.Append(ZclParamDesc::Path("file", false));
        params.Append(ZclParamDesc::ListOf("files", ZclSingleQuotedStringList, false, ZclMemberPathList, &files));
        bindings.Set("text", ZCore::ZclBinding{0, &text});
        bindings.Set("file", ZCore::ZclBinding{0, &file});
        bindings.Set("files", ZCore::ZclBinding{0, &files});
        bindings.Set("items", ZCore::ZclBinding{0, &items});
        bindings.Set("lists", ZCore::ZclBinding{0, &lists});
        bindings.Set("words", ZCore::ZclBinding{0, &words});
        bindings.Set("word", ZCore::ZclBinding{0, &word});
        BuildParamIndex();
    }
    void Execute() override {}
    void Print(std::ostream&) override {}
    List<String> items;
    List<List<String>> lists;
    List<String> words;
    String word;
    String text;
    String file;
    List<String> files;
};

} // namespace

// A script read statement by statement to its end, as the playback engine
// reads it; a syntax error is the parser's normal answer to bad input, and
// the parser goes on after it. A call's values are stored as the playback
// stores them, into list parameters and word parameters; a name or type that
// does not fit, a word outside its parameter's words and a parameter written
// twice are the playback's normal answers.
ZORVA_FUZZ_TARGET(CommandScript)
{
    std::istringstream in(Fuzz::Text(data, size));
    ZclParser parser(in);
    for (std::size_t statement = 0; statement <= size + 1; ++statement) {
        try {
            const ZclStatementKind kind = parser.ParseStatement();
            if (kind == ZclEndOfScript)
                return 0;
            if (kind == ZclCommandCall) {
                // The engine checks every written number against its parameter's rule.
                for (const String& value : parser.values) {
                    ZclValueRule::Between(-1.0, 1.0).Holds(value, true);
                    ZclValueRule::Ascending().Holds(value);
                    ZclValueRule::NonZero().Holds(value);
                }
                ListsCommand command;
                ZclPlayback::BindParams(parser.commandName, parser.parameterNames, parser.valueTypes,
                                        parser.values, command);
                ZclPlayback::ApplyDefaults(parser.parameterNames, parser.values, command);
            }
        } catch (const ZclError&) {
        } catch (const ExceptBase&) {
        }
    }
    // Every statement reads at least one character, so the input must end.
    __builtin_trap();
}
