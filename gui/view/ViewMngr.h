#pragma once
// The named views of the running program: the cameras the user saved under a
// name, which of them is the default, and the reset camera of every 3-D view.
#include "core/Z3DCoreCallbacks.h"
#include "core/crop/SavedViews.h"
#include "gui/framework/ViewInterfaces.h"

#include <istream>
#include <ostream>

class ViewMngrBase;

/// Told after every change of the list of views.
class ViewObserver {
public:
    virtual ~ViewObserver() = default;
    virtual void OnChange(ViewMngrBase* registry, int id) = 0;
};

/// Told when a 3-D view is reset through the registry.
class ViewResetObserver {
public:
    virtual ~ViewResetObserver() = default;
    virtual void OnChange(int id) = 0;
};

/// The one registry of named views. View 0 is the reset entry: applying it
/// resets the 3-D view, its stored camera is never applied.
class ViewMngrBase {
public:
    using FormatException = Z3DView::ViewFormatException;
    using VersionException = Z3DView::ViewVersionException;

    /// The registry, made on the first call.
    static ViewMngrBase& Instance();

    /// Only the reset entry, which is the default.
    ViewMngrBase();
    ViewMngrBase(const ViewMngrBase&) = delete;
    ViewMngrBase& operator=(const ViewMngrBase&) = delete;

    void AddView(const ZTools::String& name, const Z3DView::Camera& camera);
    /// Adds the controller's current camera under the name.
    void SaveView(const ZTools::String& name, Z3DView::ViewController* controller);
    /// The view takes the controller's current camera; nothing for index 0
    /// or below, and nobody is told.
    void ReplaceView(int index, Z3DView::ViewController* controller);
    /// Removes a view (-1: the last one); the reset entry always stays, and
    /// the default passes to it when the default view goes.
    void RemoveView(int index);
    /// The first view of the old name gets the new one.
    void RenameView(const ZTools::String& oldName, const ZTools::String& newName);
    /// Moves the default suffix to the view.
    void SetDefault(int index);
    /// The camera of the first view of the name; false when there is none.
    bool FindView(const ZTools::String& name, Z3DView::Camera& camera) const;
    void GetNames(ZTools::List<ZTools::String>& names) const;
    /// Back to the reset entry alone, the default.
    void Clear();

    /// Replaces the views with a "SAVED_VIEWS" section's, once it was read whole.
    void ReadViews(ZTools::FileIterator& in);
    /// ReadViews, then the observers are told.
    void LoadViews(ZTools::FileIterator& in);
    void WriteViews(std::ostream& out) const;
    /// Reads one camera file's camera, adds it under the name and applies it;
    /// a malformed camera adds and applies nothing.
    void ReadCameraFile(const ZTools::String& name, std::istream& in, Z3DView::ViewController* controller);
    /// Writes a view's camera (-1: the last view); index 0 writes the
    /// controller's reset camera, nothing when it registered none.
    void WriteCamera(int index, std::ostream& out, Z3DView::ViewController* controller) const;

    void ApplyCamera(const Z3DView::Camera& camera, Z3DView::ViewController* controller) const;
    /// Applies a view's camera; index 0 resets the controller's view.
    void ApplyView(int index, Z3DView::ViewController* controller);
    void ApplyDefaultView(Z3DView::ViewController* controller);
    /// Tells the reset observers, then applies the controller's reset camera,
    /// or the first registered one when it has none.
    void ResetView(Z3DView::ViewController* controller);
    void SetResetCamera(Z3DView::ViewController* controller, const Z3DView::Camera& camera);
    void RemoveController(Z3DView::ViewController* controller);

    /// Registers the observer and tells it at once.
    void AddViewObserver(::ViewObserver* observer, int id);
    void RemoveViewObserver(::ViewObserver* observer);
    void AddViewResetObserver(::ViewResetObserver* observer, int id);
    void RemoveViewResetObserver(::ViewResetObserver* observer);

    int DefaultView() const { return views.defaultView; }
    /// How many views keep a reset camera here, and how many observers of
    /// the views and of resets are registered.
    int ControllerCount() const { return controllers.Count(); }
    int ViewObserverCount() const { return viewObservers.Count(); }
    int ResetObserverCount() const { return resetObservers.Count(); }
    const ZTools::List<Z3DView::Camera>& Cameras() const { return views.cameras; }

private:
    void Notify();
    /// The controller's registration; -1 when it has none.
    int ControllerIndex(Z3DView::ViewController* controller) const;
    /// The list index of a view index that may count from the end.
    int ViewIndex(int index) const;
    void MakeResetTheDefault();

    Z3DView::SavedViews views;
    ZTools::List<Z3DView::ViewController*> controllers;
    ZTools::List<Z3DView::Camera> resetCameras;
    ZTools::List<::ViewObserver*> viewObservers;
    ZTools::List<int> viewObserverIds;
    ZTools::List<::ViewResetObserver*> resetObservers;
    ZTools::List<int> resetObserverIds;
};

/// Stores the registry's views in the model databases the core reads and
/// writes; the application object hands one to the core.
class ViewMngrWrapper : public ZCore::Z3DCoreViewMngrWrapper {
public:
    void ReadViews(std::istream& in) override;
    void WriteViews(std::ostream& out) override;
};
