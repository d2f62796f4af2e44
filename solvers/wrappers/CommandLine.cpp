/*
 * Takes command lines apart without a shell: one function yields the whole argument list, the
 * other only a program name quoted at the start.
 */
#include "solvers/wrappers/CommandLine.h"

#include <string>

namespace ZCore {

ZTools::List<ZTools::String> SplitCommandLine(const ZTools::String& commandLine)
{
    ZTools::List<ZTools::String> arguments;
    const char* text = commandLine.CStr();
    std::string current;
    // Kept apart from current so that a bare pair of quotes still yields an empty argument.
    bool inArgument = false;
    bool quoted = false;
    for (int i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '"') {
            // A quote inside a word only switches the mode: a"b c"d becomes the single argument ab
            // cd.
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.Append(ZTools::String(current.c_str(), current.size()));
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // Ends the last argument, also when a quote is still open at the end of the line.
    if (inArgument)
        arguments.Append(ZTools::String(current.c_str(), current.size()));
    return arguments;
}

ZTools::String QuotedProgram(const ZTools::String& commandLine)
{
    if (commandLine.IsEmpty() || commandLine.CStr()[0] != '"')
        return ZTools::String();
    const ZTools::String rest = commandLine.Substring(1);
    const int end = rest.Find('"');
    return end < 0 ? rest : rest.Substring(0, end);
}

} // namespace ZCore
