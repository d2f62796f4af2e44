/*
 * Keeps a linear history in which commands and tokens are parallel lists and position separates
 * done entries from undone ones. Undo and Redo move position across that boundary. UpdateEnabled
 * pushes a command's state and reason to its invokers, and FoxInvoker applies them to a toolkit
 * window.
 */
#include "gui/framework/ZuiCommand.h"

#include <fx.h>

namespace Zui {

void ZuiCommandStack::Execute(ZuiCommand* command)
{
    std::unique_ptr<ZuiStateToken> token = command->Execute();
    if (afterExecute)
        afterExecute();
    if (!command->undoable) {
        tokens.Clear();
        commands.Clear();
        position = 0;
        return;
    }
    commands.Append(command);
    tokens.Append(std::move(token));
    position = commands.Count();
}

void ZuiCommandStack::Undo()
{
    if (position - 1 < 0 || !commands[position - 1]->undoable)
        return;
    // With position 3, entry 2 is undone and position becomes 2, the entry Redo would run next.
    --position;
    commands[position]->Undo(tokens[position].get());
}

void ZuiCommandStack::Redo()
{
    if (position == commands.Count() || !commands[position]->undoable)
        return;
    // The old token is destroyed before the command runs again.
    tokens[position].reset();
    tokens[position] = commands[position]->Execute();
    ++position;
}

void ZuiCommandStack::UpdateEnabled(ZuiCommand* command)
{
    const bool now = command->IsEnabled();
    if (now != command->enabled) {
        command->enabled = now;
        for (auto& invoker : command->invokers)
            invoker->SetEnabled(now);
    }
    if (!disabledReason)
        return;
    // An enabled command gets an empty reason, which makes FoxInvoker put the entry's own texts
    // back.
    const ZTools::String reason = now ? ZTools::String() : disabledReason(*command);
    if (reason == command->disabledReason)
        return;
    command->disabledReason = reason;
    for (auto& invoker : command->invokers)
        invoker->SetDisabledReason(reason);
}

bool ZuiUndo::IsEnabled()
{
    // Testing position first keeps the index from becoming -1.
    return stack->position > 0 && stack->commands.Count() > 0 && stack->commands[stack->position - 1]->undoable;
}

bool ZuiRedo::IsEnabled()
{
    return stack->position < stack->commands.Count() && stack->commands[stack->position]->undoable;
}

} // namespace Zui

void FoxInvoker::SetEnabled(bool enabled)
{
    if (enabled)
        widget->enable();
    else
        widget->disable();
}

void FoxInvoker::SetDisabledReason(const ZTools::String& reason)
{
    auto* entry = dynamic_cast<FX::FXMenuCaption*>(widget);
    if (!entry)
        return;
    // Saved once, before the first overwrite; otherwise a second reason would store the first one
    // as the entry's own text.
    if (!ownTextsKept) {
        ownHelp = ZTools::String(entry->getHelpText().text());
        ownTip = ZTools::String(entry->getTipText().text());
        ownTextsKept = true;
    }
    entry->setHelpText(FX::FXString((reason.IsEmpty() ? ownHelp : reason).CStr()));
    entry->setTipText(FX::FXString((reason.IsEmpty() ? ownTip : reason).CStr()));
}
