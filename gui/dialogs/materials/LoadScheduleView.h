#pragma once
// The event tree of one fatigue load schedule, the left-hand part of the load
// schedule editor: a tree list that mirrors the schedule's events, with
// buttons that add, delete, duplicate and move them. The view edits its own
// copy of the schedule; the editor that owns it supplies new events (a
// subclass's NewEvent), hears of the selection and copies the schedule out.
#include "base/List.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class FatigueLoadSchedule;
class LoadEvent;
}

/// A tree item of one event (its data pointer; the schedule owns the event).
/// Its icon is the event type's colour while the event is complete and the
/// view's warning icon while it is not.
class LoadScheduleViewItem : public FX::FXTreeItem {
    FXDECLARE(LoadScheduleViewItem)
protected:
    LoadScheduleViewItem() = default;

public:
    LoadScheduleViewItem(const FX::FXString& text, FX::FXIcon* kindIcon, FX::FXIcon* warningIcon,
                         ZTools::LoadEvent* event);
    /// Shows the colour icon (complete) or the warning icon (incomplete).
    void SetComplete(bool value);
    ZTools::LoadEvent* Event() const { return static_cast<ZTools::LoadEvent*>(getData()); }

    bool complete = true;
    FX::FXIcon* kindIcon = nullptr;
    FX::FXIcon* warningIcon = nullptr;
};

class LoadScheduleView : public FX::FXPacker {
    FXDECLARE(LoadScheduleView)
protected:
    LoadScheduleView();

public:
    enum {
        ID_TREE = FX::FXPacker::ID_LAST,
        ID_ADD,
        ID_DELETE,
        ID_DUPLICATE,
        ID_MOVE_UP,
        ID_MOVE_DOWN,
        ID_MOVE_OUT,
        ID_MOVE_IN,
        ID_RELABEL,
        ID_LAST
    };
    /// The colour of each event type index (LoadEvent::KindIndex).
    static constexpr int kKindCount = 11;
    static const FX::FXColor kKindColors[kKindCount];

    /// The owner (its target) hears SEL_SELECTED and SEL_DESELECTED with the
    /// item under `message`. All buttons start disabled.
    LoadScheduleView(FX::FXComposite* parent, FX::FXObject* owner, FX::FXSelector message,
                     FX::FXuint options = FX::LAYOUT_FILL_X, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                     FX::FXint height = 0, FX::FXint padLeft = 4, FX::FXint padRight = 4, FX::FXint padTop = 4,
                     FX::FXint padBottom = 4, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    ~LoadScheduleView() override;

    /// Forgets the selection (without telling the owner), takes a copy of the
    /// schedule and rebuilds the tree.
    void SetSchedule(const ZTools::FatigueLoadSchedule& given);
    /// The view's copy; null before SetSchedule.
    ZTools::FatigueLoadSchedule* Schedule() const { return schedule.get(); }
    /// The selected item's event, or null.
    ZTools::LoadEvent* SelectedEvent() const { return selectedEvent; }
    /// True when every event of the tree is complete; refreshes every item's
    /// text and icon on the way.
    bool Validate();
    /// A new event to add under a group of the given kind code; null when
    /// the user cancels. The view itself makes none.
    virtual std::unique_ptr<ZTools::LoadEvent> NewEvent(int kind);

    /// The buttons for the event (all disabled for null).
    void UpdateButtons(const ZTools::LoadEvent* event);
    /// Clears the tree and builds it anew from the schedule.
    void Rebuild();

    void create() override;

    long onTreeSelection(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAdd(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDelete(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDuplicate(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMoveUp(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMoveDown(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMoveOut(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMoveIn(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdRelabel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    std::unique_ptr<ZTools::FatigueLoadSchedule> schedule;
    std::unique_ptr<FX::FXIcon> moveUpIcon, moveDownIcon, moveOutIcon, moveInIcon, warningIcon;
    ZTools::List<std::unique_ptr<FX::FXIcon>> kindIcons;
    FX::FXTreeList* tree = nullptr;
    FX::FXButton* addButton = nullptr;
    FX::FXButton* deleteButton = nullptr;
    FX::FXButton* duplicateButton = nullptr;
    FX::FXButton* moveUpButton = nullptr;
    FX::FXButton* moveDownButton = nullptr;
    FX::FXButton* moveOutButton = nullptr;
    FX::FXButton* moveInButton = nullptr;
    LoadScheduleViewItem* selectedItem = nullptr;
    ZTools::LoadEvent* selectedEvent = nullptr;

private:
    /// A complete item for the event, its text the event's description.
    LoadScheduleViewItem* MakeItem(ZTools::LoadEvent* event);
    /// Items for the event's children under its item, recursively.
    void AddChildItems(ZTools::LoadEvent* event, FX::FXTreeItem* item);
    void Notify(FX::FXuint type, FX::FXTreeItem* item);
    void ForgetSelection();
};
