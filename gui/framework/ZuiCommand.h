#pragma once
#include "base/List.h"
#include "base/String.h"

#include <functional>
#include <memory>

namespace FX {
class FXWindow;
}

namespace Zui {

/// The state an execution hands back for a later undo.
class ZuiStateToken {
public:
    virtual ~ZuiStateToken() = default;
};

/// A link from a command to one widget that runs it.
class ZuiInvoker {
public:
    virtual ~ZuiInvoker() = default;
    /// Enables or disables the widget; the base does nothing.
    virtual void SetEnabled(bool) {}
    /// What the disabled command waits for (empty: nothing to say, or the
    /// command is enabled); the base does nothing.
    virtual void SetDisabledReason(const ZTools::String&) {}
};

/// A named GUI command: it executes, may be undone, and knows whether it is
/// enabled now. It owns its invokers.
class ZuiCommand {
public:
    ZuiCommand(const ZTools::String& name, bool undoable) : name(name), undoable(undoable) {}
    virtual ~ZuiCommand() = default;
    ZuiCommand(const ZuiCommand&) = delete;
    ZuiCommand& operator=(const ZuiCommand&) = delete;

    /// Does the command's work; the token lets Undo reverse it (may be null).
    virtual std::unique_ptr<ZuiStateToken> Execute() { return nullptr; }
    /// Reverses an execution given its token.
    virtual void Undo(ZuiStateToken*) {}
    /// Whether the command may run now.
    virtual bool IsEnabled() { return true; }

    ZTools::String name;
    bool undoable = false;
    /// The enabled state last handed to the invokers.
    bool enabled = true;
    /// The reason last handed to the invokers while disabled.
    ZTools::String disabledReason;
    ZTools::List<std::unique_ptr<ZuiInvoker>> invokers;
};

/// The application's undo stack: runs commands and keeps the history of the
/// undoable ones with their tokens.
class ZuiCommandStack {
public:
    /// Runs the command: an undoable one joins the history with its token and
    /// the position moves to the end; any other clears the history.
    void Execute(ZuiCommand* command);
    /// Steps back one entry and undoes it with its token; nothing at the
    /// start of the history or before a command that cannot be undone.
    void Undo();
    /// Runs the entry after the position again, its new token replacing the
    /// old; nothing at the end of the history.
    void Redo();
    /// Re-evaluates the command's IsEnabled; when it changed, stores it and
    /// tells every invoker in order. So too the reason a disabled command
    /// gives, when disabledReason is set.
    void UpdateEnabled(ZuiCommand* command);

    /// Why the (disabled) command cannot run now, in the user's words; empty
    /// when there is nothing to say.
    std::function<ZTools::String(const ZuiCommand& command)> disabledReason;

    /// Runs after every command that Execute ran has returned.
    std::function<void()> afterExecute;

    /// Number of history entries that count as done.
    int position = 0;
    ZTools::List<ZuiCommand*> commands;
    ZTools::List<std::unique_ptr<ZuiStateToken>> tokens;
};

/// Offers a step back through the stack's history; enabled when there is
/// one to take.
class ZuiUndo : public ZuiCommand {
public:
    explicit ZuiUndo(ZuiCommandStack* stack) : ZuiCommand("ZuiUndo", true), stack(stack) {}
    bool IsEnabled() override;
    ZuiCommandStack* stack = nullptr;
};

/// Offers a step forward through the stack's history; enabled when an undone
/// entry follows the position.
class ZuiRedo : public ZuiCommand {
public:
    explicit ZuiRedo(ZuiCommandStack* stack) : ZuiCommand("ZuiRedo", true), stack(stack) {}
    bool IsEnabled() override;
    ZuiCommandStack* stack = nullptr;
};

/// One item of a menu table: "#separator" makes a separator line, a null
/// label ends the menu.
struct ZuiMenuItem {
    const char* label;
    const char* accelerator;
    const char* status;
    const void* icon;
    const void* reserved;
    const char* command;
};

/// One menu of a menu table; a null name ends the table.
struct ZuiMenu {
    const char* name;
    const ZuiMenuItem* items;
};

} // namespace Zui

/// Enables or disables one toolkit window for its command.
/// A menu entry's help (on the status line) and tool tip say, while it is
/// greyed, what it waits for.
class FoxInvoker : public Zui::ZuiInvoker {
public:
    explicit FoxInvoker(FX::FXWindow* widget) : widget(widget) {}
    void SetEnabled(bool enabled) override;
    void SetDisabledReason(const ZTools::String& reason) override;
    FX::FXWindow* widget = nullptr;

private:
    bool ownTextsKept = false;
    ZTools::String ownHelp;
    ZTools::String ownTip;
};
