#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "command/ZclParamDesc.h"
#include "core/ZclBinding.h"

#include <ostream>

/// The common root of the command language's statements; it holds nothing.
class ZclDirective {};

/// A command of the command language: its declared parameters, the index
/// from a name to its declaration, the bindings of names to the members that
/// receive the values, and the playback log it writes to (borrowed; may be
/// null, and then the command writes nothing there).
class ZclCommand : public ZclDirective {
public:
    ZclCommand(const ZTools::String& name, std::ostream* log);
    virtual ~ZclCommand() = default;

    /// Checks the bound members and calls the core; reports failure by
    /// throwing (the ZTools::ExceptBase family or a reader's own error).
    virtual void Execute() = 0;
    /// Writes the command's block for the playback log.
    virtual void Print(std::ostream& out) = 0;
    /// Clears what must not carry over to the next statement.
    virtual void ResetParams() {}
    /// Whether the commands start again as in a fresh run after this one's
    /// statement (closing the model).
    virtual bool RenewsCommands() const { return false; }
    /// Whether the commands start again as in a fresh run before this one's
    /// statement when a model is open (opening another model).
    virtual bool RenewsCommandsOverModel() const { return false; }

    /// Appends a declaration to the parameters.
    void Declare(const ZclParamDesc& desc) { params.Append(desc); }
    /// Binds a parameter name to the member that receives its value; binding
    /// a name again replaces the earlier binding.
    void Bind(const char* parameter, int& member) { bindings.Set(parameter, {1, &member}); }
    void Bind(const char* parameter, double& member) { bindings.Set(parameter, {2, &member}); }
    void Bind(const char* parameter, bool& member) { bindings.Set(parameter, {3, &member}); }
    void Bind(const char* parameter, ZTools::String& member) { bindings.Set(parameter, {4, &member}); }
    void Bind(const char* parameter, ZTools::Trivex& member) { bindings.Set(parameter, {5, &member}); }
    void Bind(const char* parameter, ZTools::List<int>& member) { bindings.Set(parameter, {6, &member}); }
    void Bind(const char* parameter, ZTools::List<double>& member) { bindings.Set(parameter, {7, &member}); }
    void Bind(const char* parameter, ZTools::List<bool>& member) { bindings.Set(parameter, {8, &member}); }
    void Bind(const char* parameter, ZTools::List<ZTools::String>& member) { bindings.Set(parameter, {9, &member}); }
    void Bind(const char* parameter, ZTools::List<ZTools::Trivex>& member) { bindings.Set(parameter, {10, &member}); }
    void Bind(const char* parameter, ZTools::List<ZTools::List<ZTools::String>>& member)
    {
        bindings.Set(parameter, {13, &member});
    }
    void Bind(const char* parameter, ZTools::List<ZTools::List<int>>& member) { bindings.Set(parameter, {14, &member}); }
    void Bind(const char* parameter, ZTools::List<ZTools::List<double>>& member)
    {
        bindings.Set(parameter, {15, &member});
    }
    /// Index of every declared name; a name declared twice keeps its last place.
    void BuildParamIndex();
    /// Whether the statement being run wrote the parameter; the parameters it
    /// left out hold their defaults.
    bool Wrote(const char* parameter) const;
    /// The command whose statement is being printed or executed (the
    /// innermost, in an included script); null outside a statement. A
    /// parameter group shared by many commands asks it what was written.
    static const ZclCommand*& Running();

    /// The framed report of a parameter error: a line of 77 "=", the lines,
    /// another such line and an empty line, to standard error and then to the
    /// log when there is one.
    static void PrintErrorFrame(const ZTools::List<ZTools::String>& lines, std::ostream* log);

    ZTools::List<ZclParamDesc> params;
    ZTools::Dict<ZTools::String, int> paramIndex;
    ZTools::String name;
    ZTools::Dict<ZTools::String, ZCore::ZclBinding> bindings;
    /// The names the statement being run wrote, in its order.
    ZTools::List<ZTools::String> written;
    std::ostream* log;
};
