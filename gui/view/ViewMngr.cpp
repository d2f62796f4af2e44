/*
 * Keeps the named views as two parallel lists, names and cameras, with the index of the default,
 * and pairs each registered controller with a reset camera. Changes to the list go through one
 * object and end in Notify, which calls the view observers, while ReplaceView and ReadViews change
 * data silently. Applying index 0 goes to ResetView, which tells the reset observers and then sets
 * the controller's reset camera. Paired lists must grow and shrink together, since one index
 * serves both.
 */
#include "gui/view/ViewMngr.h"

namespace {

// SetDefault appends this to the stored name itself, so FindView and RenameView compare against
// the name with the suffix.
const char* const DefaultSuffix = " (d)";

Z3DView::Camera CurrentCamera(Z3DView::ViewController* controller)
{
    return controller->GetCamera();
}

template <class T>
int IndexOf(const ZTools::List<T>& list, const T& value)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == value)
            return i;
    return -1;
}

} // namespace

ViewMngrBase& ViewMngrBase::Instance()
{
    // A function-local static is built on the first call and lives until the program ends.
    static ViewMngrBase registry;
    return registry;
}

ViewMngrBase::ViewMngrBase() = default;

void ViewMngrBase::Notify()
{
    // An observer may register or leave while it is told: walk a copy.
    const ZTools::List<ViewObserver*> observers = viewObservers;
    // The ids are copied with the observers so that entry i of both copies still belongs together
    // if the members change during the walk.
    const ZTools::List<int> ids = viewObserverIds;
    for (int i = 0; i < observers.Count(); ++i)
        observers[i]->OnChange(this, ids[i]);
}

int ViewMngrBase::ControllerIndex(Z3DView::ViewController* controller) const
{
    return IndexOf(controllers, controller);
}

int ViewMngrBase::ViewIndex(int index) const
{
    // With four views, -1 gives 3 and -4 gives 0. The result is not range-checked here.
    return index < 0 ? views.names.Count() + index : index;
}

void ViewMngrBase::MakeResetTheDefault()
{
    views.defaultView = 0;
    views.names[0] = Z3DView::ResetViewName(true);
}

void ViewMngrBase::AddView(const ZTools::String& name, const Z3DView::Camera& camera)
{
    // Both lists grow before Notify, so an observer that reads them finds a camera for each name.
    views.names.Append(name);
    views.cameras.Append(camera);
    Notify();
}

void ViewMngrBase::SaveView(const ZTools::String& name, Z3DView::ViewController* controller)
{
    AddView(name, CurrentCamera(controller));
}

void ViewMngrBase::ReplaceView(int index, Z3DView::ViewController* controller)
{
    if (index <= 0)
        return;
    views.cameras[index] = CurrentCamera(controller);
}

void ViewMngrBase::RemoveView(int index)
{
    const int removed = ViewIndex(index);
    // The reset entry stays whatever the index: the registry always has it.
    if (removed > 0) {
        views.names.RemoveAt(removed);
        views.cameras.RemoveAt(removed);
        // Removing view 1 while the default is 3 moves the default to 2, which is the same view at
        // its new place.
        if (removed == views.defaultView)
            MakeResetTheDefault();
        else if (removed < views.defaultView)
            --views.defaultView;
    }
    Notify();
}

void ViewMngrBase::RenameView(const ZTools::String& oldName, const ZTools::String& newName)
{
    // Only the first match is renamed; observers are told even when nothing matched.
    const int at = IndexOf(views.names, oldName);
    if (at >= 0)
        views.names[at] = newName;
    Notify();
}

void ViewMngrBase::SetDefault(int index)
{
    if (index == views.defaultView)
        return;
    // The old default loses its suffix before the new one gets it, so "Top (d)" goes back to
    // "Top".
    ZTools::String& current = views.names[views.defaultView];
    const std::string text(current.CStr());
    const std::size_t suffix = text.find(DefaultSuffix);
    if (suffix != std::string::npos)
        current = ZTools::String(text.substr(0, suffix).c_str());
    if (index != 0)
        views.names[index] += DefaultSuffix;
    else
        views.names[0] = Z3DView::ResetViewName(true);
    views.defaultView = index;
    Notify();
}

bool ViewMngrBase::FindView(const ZTools::String& name, Z3DView::Camera& camera) const
{
    const int at = IndexOf(views.names, name);
    if (at < 0)
        return false;
    // The output camera is written only on a match; a false result leaves it as the caller had it.
    camera = views.cameras[at];
    return true;
}

void ViewMngrBase::GetNames(ZTools::List<ZTools::String>& names) const
{
    names = views.names;
}

void ViewMngrBase::Clear()
{
    views = Z3DView::SavedViews();
    Notify();
}

void ViewMngrBase::ReadViews(ZTools::FileIterator& in)
{
    Z3DView::ReadSavedViews(in, views);
}

void ViewMngrBase::LoadViews(ZTools::FileIterator& in)
{
    ReadViews(in);
    Notify();
}

void ViewMngrBase::WriteViews(std::ostream& out) const
{
    Z3DView::WriteSavedViews(out, views);
}

void ViewMngrBase::ReadCameraFile(const ZTools::String& name, std::istream& in, Z3DView::ViewController* controller)
{
    ZTools::FileIterator lines(in);
    // Parsing comes before any change to the lists, so an exception from it leaves names and
    // cameras paired.
    const Z3DView::Camera camera = Z3DView::ReadCameraText(lines);
    views.names.Append(name);
    views.cameras.Append(camera);
    ApplyCamera(camera, controller);
    Notify();
}

void ViewMngrBase::WriteCamera(int index, std::ostream& out, Z3DView::ViewController* controller) const
{
    // The reset entry has no camera of its own to write, so index 0 looks up the one registered
    // for this controller.
    if (index != 0) {
        Z3DView::WriteCameraText(out, views.cameras[ViewIndex(index)]);
        return;
    }
    const int at = ControllerIndex(controller);
    if (at >= 0)
        Z3DView::WriteCameraText(out, resetCameras[at]);
}

void ViewMngrBase::ApplyCamera(const Z3DView::Camera& camera, Z3DView::ViewController* controller) const
{
    controller->SetCamera(camera);
}

void ViewMngrBase::ApplyView(int index, Z3DView::ViewController* controller)
{
    if (index != 0)
        ApplyCamera(views.cameras[ViewIndex(index)], controller);
    else
        ResetView(controller);
}

void ViewMngrBase::ApplyDefaultView(Z3DView::ViewController* controller)
{
    ApplyView(views.defaultView, controller);
}

void ViewMngrBase::ResetView(Z3DView::ViewController* controller)
{
    // Observers run before the camera is set, so the redraw that a controller does in SetCamera
    // already shows their changes.
    const ZTools::List<ViewResetObserver*> observers = resetObservers;
    const ZTools::List<int> ids = resetObserverIds;
    for (int i = 0; i < observers.Count(); ++i)
        observers[i]->OnChange(ids[i]);
    if (controllers.Count() == 0)
        return;
    const int at = ControllerIndex(controller);
    // The check above guarantees at least one entry, which makes index 0 a valid fallback for an
    // unregistered controller.
    ApplyCamera(resetCameras[at >= 0 ? at : 0], controller);
}

void ViewMngrBase::SetResetCamera(Z3DView::ViewController* controller, const Z3DView::Camera& camera)
{
    const int at = ControllerIndex(controller);
    // A known controller has its camera overwritten, so it never holds two entries.
    if (at >= 0) {
        resetCameras[at] = camera;
        return;
    }
    controllers.Append(controller);
    resetCameras.Append(camera);
}

void ViewMngrBase::RemoveController(Z3DView::ViewController* controller)
{
    const int at = ControllerIndex(controller);
    if (at < 0)
        return;
    controllers.RemoveAt(at);
    resetCameras.RemoveAt(at);
}

void ViewMngrBase::AddViewObserver(ViewObserver* observer, int id)
{
    viewObservers.Append(observer);
    viewObserverIds.Append(id);
    // This call happens before AddViewObserver returns, so the observer must be ready for it when
    // it registers.
    observer->OnChange(this, id);
}

void ViewMngrBase::RemoveViewObserver(ViewObserver* observer)
{
    // One call removes one registration; an observer added twice needs two calls.
    const int at = IndexOf(viewObservers, observer);
    if (at < 0)
        return;
    viewObservers.RemoveAt(at);
    viewObserverIds.RemoveAt(at);
}

void ViewMngrBase::AddViewResetObserver(ViewResetObserver* observer, int id)
{
    resetObservers.Append(observer);
    resetObserverIds.Append(id);
}

void ViewMngrBase::RemoveViewResetObserver(ViewResetObserver* observer)
{
    const int at = IndexOf(resetObservers, observer);
    if (at < 0)
        return;
    resetObservers.RemoveAt(at);
    resetObserverIds.RemoveAt(at);
}

void ViewMngrWrapper::ReadViews(std::istream& in)
{
    ZTools::FileIterator lines(in);
    // LoadViews rather than ReadViews, so that observers learn of the views that came with the
    // database.
    ViewMngrBase::Instance().LoadViews(lines);
}

void ViewMngrWrapper::WriteViews(std::ostream& out)
{
    ViewMngrBase::Instance().WriteViews(out);
}
