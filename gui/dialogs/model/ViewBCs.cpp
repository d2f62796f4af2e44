/*
 * Draws the surface of a finite element model and highlights where its boundary conditions act.
 * CollectBcs runs in the constructor and sorts the conditions of the load steps into categories,
 * with names, texts and node sets in parallel lists. A category button opens a toggle list through
 * ShowList; a tick reaches OnListChange, which builds a surface from the node set on first use,
 * selects it and adds a line of text. UpdateDisplay redraws from the face table and the text
 * lines, so changes have to be made there before it is called. The load steps have a toggle list
 * as well, which adds text but selects no surface.
 */
#include "gui/dialogs/model/ViewBCs.h"

#include "femodel/FemModel.h"
#include "femodel/Set.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

#include <algorithm>
#include <exception>
#include <set>

using namespace FX;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using BoundCond = ZTools::Fem::BoundCond;

namespace {

constexpr float kFaceColor[4] = {0.8F, 0.8F, 0.8F, 1.0F};
// The same grey as kFaceColor; UpdateDisplay tells the two kinds of face apart by opacity.
constexpr float kInSurfaceColor[4] = {0.8F, 0.8F, 0.8F, 1.0F};
// Marks a model without a reference temperature; CollectBcs tests for it before comparing a
// condition's value.
constexpr double kNoReference = -9999.0;

/// A number attribute stored as a real or an integer; false when absent.
bool NumberAttr(const ZTools::Fem::AttrTable* attrs, const char* name, double& value)
{
    if (!attrs || !attrs->Has(String(name)))
        return false;
    // The real form is tried first and the integer form when that throws. value is assigned after
    // a successful read, so a result of false leaves the caller's number as it was.
    try {
        value = attrs->GetFloat(String(name));
        return true;
    } catch (const std::exception&) {
    }
    try {
        value = attrs->GetInt(String(name));
        return true;
    } catch (const std::exception&) {
    }
    return false;
}

bool HasAttr(const ZTools::Fem::AttrTable* attrs, const char* name)
{
    return attrs && attrs->Has(String(name));
}

String Tr(const char* text)
{
    return String(UiText(text));
}

/// The table, distribution and value forms of a condition's description.
String ValueForm(const BoundCond& bc, const char* table, const char* distribution, const String& valueText)
{
    // A table name takes precedence over a distribution, and that over the plain value. The table
    // text comes with an open parenthesis that is closed here: "force table (" and a table T1 give
    // "force table (T1)".
    if (!bc.tableName.IsEmpty())
        return String(table) + bc.tableName + ")";
    if (bc.fromSetValues == 1 || bc.fromSetValues == 2)
        return String(distribution);
    return valueText;
}

void NodeSetMembers(const ZTools::Fem::Set& set, Dict<int, int>& nodes)
{
    set.GetData(nodes, false);
}

void FaceCodeSetNodes(const FemModel& model, const ZTools::Fem::Set& set, Dict<int, int>& nodes)
{
    Dict<int, int> codes;
    // The keys read here are face codes, not node ids. They are expanded into the nodes of the
    // faces, and a node shared by two faces ends up in the dictionary once. The value 0 is a
    // filler, as the keys alone matter.
    set.GetData(codes, true);
    for (const auto& entry : codes)
        for (int id : ZTools::FaceCodeNodes(model, entry.key))
            nodes.Set(id, 0);
}

} // namespace

String ViewBCs::ComponentPrefix(std::uint32_t components)
{
    // The whole value is compared, not single bits: 2 gives "y ", while a combination such as 1 +
    // 2 = 3 falls to the default and adds no prefix.
    switch (components) {
    case 1: return Tr("x ");
    case 2: return Tr("y ");
    case 4: return Tr("z ");
    case 8: return Tr("normal ");
    case 16: return Tr("rx ");
    case 32: return Tr("ry ");
    case 64: return Tr("rz ");
    default: return String();
    }
}

// The command range relies on the ids from ID_CLEAR_ALL to ID_BODY_FORCE being consecutive, with
// the category ids in the order of the category indices, because the handlers get the index by
// subtracting ID_DISPLACEMENT.
FXDEFMAP(ViewBCs) ViewBCsMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, ViewBCs::onPaint),
    FXMAPFUNCS(SEL_COMMAND, ViewBCs::ID_CLEAR_ALL, ViewBCs::ID_BODY_FORCE, ViewBCs::onCmdCategory),
};
FXIMPLEMENT(ViewBCs, FXVerticalFrame, ViewBCsMap, ARRAYNUMBER(ViewBCsMap))

ViewBCs::ViewBCs(FXComposite* parent, const Z3DView::ViewState& state, const FemModel* shown, FXuint options,
                 FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                 FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXVerticalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight, padTop,
                      padBottom, hSpacing, vSpacing),
      model(shown), display(std::make_unique<DisplayObject>()), viewState(state)
{
    // The view changes its own copy of the state, and does so before the option panel below is
    // built from it.
    viewState.markers = true;
    viewState.vectors = false;
    viewState.text = false;
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    buttonColumn = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto makeButton = [&](const char* label, int id, FXuint side) {
        return new FXButton(buttonColumn, UiLabel(label), nullptr, this, static_cast<FXSelector>(id),
                            FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X | side, 0, 0, 0, 0, 12, 12, 2, 2);
    };
    clearButton = makeButton("Clear all", ID_CLEAR_ALL, LAYOUT_SIDE_TOP);
    loadStepButton = makeButton("Load Steps", ID_LOAD_STEPS, LAYOUT_SIDE_TOP);
    // Packed from the bottom up: "Body Force" lowest.
    const char* labels[CATEGORY_COUNT] = {"Displacement", "Force", "Pressure", "Temperature", "Body Force"};
    for (int c = CATEGORY_COUNT - 1; c >= 0; --c)
        categories[c].button = makeButton(labels[c], ID_DISPLACEMENT + c, LAYOUT_SIDE_BOTTOM);

    auto* sunken = new FXPacker(row, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                4, 4, 4, 4);
    canvas = new Z3DCanvas(sunken, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* side = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    optPanel = new Z3DViewOptPanel(side, canvas, viewState, display.get(), nullptr, nullptr, nullptr,
                                   Z3DViewPanelBase::kAllParts);
    display->SetCanvas(canvas);

    if (model) {
        // The face table has to be filled before CollectBcs, which groups faces in it.
        faces.BuildFaces(*model);
        faces.SetModel(model);
        CollectBcs();
        // The lists are final after CollectBcs, so a category that is empty now stays empty and
        // its button can be disabled for good.
        for (BcCategory& category : categories)
            if (category.names.Count() == 0)
                category.button->disable();
    }
}

ViewBCs::~ViewBCs()
{
    // The toggle lists leave the check lists' observers when destroyed: they go first.
    delete loadStepFrame;
    for (BcCategory& category : categories)
        delete category.frame;
}

void ViewBCs::create()
{
    // The base class creates the windows first; the scene is then built, the view reset and the
    // first picture drawn.
    FXVerticalFrame::create();
    BuildFaceTableDisplay(*display, faces, kFaceColor);
    optPanel->ResetView(true);
    UpdateDisplay();
    setFocus();
}

FXButton* ViewBCs::Button(int id) const
{
    if (id == ID_CLEAR_ALL)
        return clearButton;
    if (id == ID_LOAD_STEPS)
        return loadStepButton;
    // Other ids are taken for a category without a check, so callers must pass one from
    // ID_DISPLACEMENT to ID_BODY_FORCE.
    return categories[id - ID_DISPLACEMENT].button;
}

void ViewBCs::CollectBcs()
{
    headers.Clear();
    for (BcCategory& category : categories) {
        category.names.Clear();
        category.texts.Clear();
        category.nodeSets.Clear();
    }
    // Entry 0 stands for the initial state, so that headers[q] belongs to load step q. It is
    // present even when the model has no load steps.
    headers.Append(List<String>{String("initial conditions")});
    if (!model || model->loadSteps.Count() == 0)
        return;
    double reference = kNoReference;
    const ZTools::Fem::AttrTable* initial = model->loadSteps[0].attrs.get();
    // The reference temperature is looked up in the initial state, and the second attribute is
    // read when the first yields no number. If both fail, the marker is put back.
    if (!NumberAttr(initial, "initial_conditions_temperature_value", reference) &&
        !NumberAttr(initial, "ref_temp", reference))
        reference = kNoReference;
    // Counted across the load steps, not per step, so that a reference temperature repeated in
    // later steps is listed once.
    int referenceEntries = 0;

    for (int q = 1; q < model->loadSteps.Count(); ++q) {
        const ZTools::Fem::LoadStep& step = model->loadSteps[q];
        const ZTools::Fem::AttrTable* attrs = step.attrs.get();
        List<String> header;
        double number = 0.0;
        if (NumberAttr(attrs, "lsnum", number))
            header.Append(Tr(" lsnum=") + String(static_cast<int>(number)));
        if (NumberAttr(attrs, "time", number))
            header.Append(Tr(" time=") + String(number));
        // A step with lsnum 2, time 1.5 and no modal attribute gets the parts " lsnum=2", " time="
        // with the number, and " static"; OnListChange joins them with semicolons.
        header.Append(Tr(HasAttr(attrs, "modal_step") ? " modal" : " static"));
        if (HasAttr(attrs, "CFT_new_load_step") || HasAttr(attrs, "CFT_added_to_load_step"))
            header.Append(Tr(" has CFTs"));
        headers.Append(header);

        // Both start afresh with the load step, so its surface-set tractions share one entry and
        // do not mix with those of another step.
        std::set<double> tractionValues;
        int tractionEntry = -1;
        for (int bcId : step.bcIds) {
            const BoundCond* found = model->boundConds.Find(bcId);
            // An id without a boundary condition in the model is passed over.
            if (!found)
                continue;
            const BoundCond bc = *found;
            const int t = bc.type;
            // True when the condition is described by its single number, which is when bc.value
            // may be compared or collected below.
            const bool valueForm = bc.tableName.IsEmpty() && bc.fromSetValues != 1 && bc.fromSetValues != 2;
            String text = String("ls=") + String(q) + "; ";
            // Stays -1 for a type that none of the ranges below covers; such a condition is
            // skipped before the lists are touched.
            int category = -1;
            if ((t >= 1 && t <= 3) || t == 21) {
                category = DISPLACEMENT;
                // A displacement of exactly zero is worded as a constraint instead of
                // "displacement 0.000000".
                text += ComponentPrefix(bc.components) +
                        ValueForm(bc, UiText("displacement table ("), UiText("displacement distribution"),
                                  bc.value != 0.0 ? String::Format(UiText("displacement %f"), bc.value)
                                                  : Tr("constraint"));
            } else if (t >= 4 && t <= 9) {
                category = FORCE;
                text += ComponentPrefix(bc.components) +
                        ValueForm(bc, UiText("force table ("), UiText("force distribution"),
                                  String::Format(UiText("force %f"), bc.value));
            } else if ((t >= 10 && t <= 15) || t == 22) {
                category = PRESSURE;
                text += ValueForm(bc, UiText("traction table ("), UiText("traction distribution"),
                                  String::Format(UiText("traction = %f"), bc.value));
            } else if (t >= 16 && t <= 20) {
                category = TEMPERATURE;
                // The comparison is exact. With a reference of 20 and a condition of 20 in steps
                // 1, 2 and 3, step 1 gets the entry "reference temperature" and the other two are
                // skipped; a condition of 25 is listed as an ordinary temperature.
                const bool isReference = valueForm && reference != kNoReference && bc.value == reference;
                if (isReference && ++referenceEntries > 1)
                    continue;
                text += ValueForm(bc, UiText("temperature table ("), UiText("temperature distribution"),
                                  String::Format(UiText(isReference ? "reference temperature %f" : "temperature %f"),
                                                 bc.value));
            } else if (t == 23 || t == 25 || t == 34 || t == 35 || t == 24 || t == 27 || t == 26) {
                category = BODY_FORCE;
                text += Tr(t == 26 ? "acceleration " : (t == 24 || t == 27) ? "rotation " : "body force ");
                text += ValueForm(bc, "table (", "distribution", String::Format("%f", bc.value));
            }
            if (category < 0)
                continue;

            Dict<int, int> nodes;
            String name = bc.name;
            // Set once a target kind is handled for its category. A condition with another kind of
            // target leaves it false and gets no entry.
            bool listed = false;
            if (category == DISPLACEMENT || category == FORCE) {
                if (bc.targetKind == BoundCond::NodeSetTarget) {
                    if (const ZTools::Fem::Set* set = model->nodeSets.Find(bc.targetId))
                        NodeSetMembers(*set, nodes);
                    // Runs at most once: the first node in the dictionary decides for the whole
                    // set whether the text mentions a local coordinate system.
                    for (const auto& entry : nodes) {
                        const ZTools::Fem::Node* node = model->nodes.Find(entry.key);
                        if (node && node->coordSys != 0)
                            text += Tr(" in local csys");
                        break;
                    }
                    listed = true;
                }
            } else if (category == PRESSURE) {
                // Tractions on surfaces are collected here too, so they count towards the number
                // of different values in the step.
                if (valueForm)
                    tractionValues.insert(bc.value);
                if (bc.targetKind == BoundCond::SurfSetTarget) {
                    if (valueForm && tractionValues.size() > 1)
                        text = Tr("ls=") + String(q) + Tr("; surface tractions");
                    BcCategory& pressure = categories[PRESSURE];
                    // The first surface-set traction of a step opens the shared entry, and later
                    // ones add their nodes to it. Three such conditions in step 2 give one entry
                    // "ls_2_traction" whose node set is the union of the three.
                    if (tractionEntry < 0) {
                        tractionEntry = pressure.names.Count();
                        pressure.names.Append(Tr("ls_") + String(q) + Tr("_traction"));
                        pressure.texts.Append(text);
                        pressure.nodeSets.Append(Dict<int, int>());
                    }
                    if (const ZTools::Fem::Set* set = model->surfSets.Find(bc.targetId))
                        FaceCodeSetNodes(*model, *set, pressure.nodeSets[tractionEntry]);
                    faces.GroupFaces(pressure.nodeSets[tractionEntry], true);
                    // The shared entry is already in the lists, so the general append at the end
                    // of the loop must be bypassed.
                    continue;
                }
                if (bc.targetKind == BoundCond::SurfaceTarget) {
                    // A surface that names no usable set still gets its entry,
                    // with no nodes, so the category's lists stay aligned.
                    if (const ZTools::Fem::Surface* surface = model->surfaces.Find(bc.targetId)) {
                        for (int setId : surface->setIds) {
                            // The surface type decides how its set ids are read: as sets of face
                            // codes or as sets of nodes. An id that finds no set adds nothing.
                            if (surface->type == ZTools::Fem::Surface::FaceBased) {
                                if (const ZTools::Fem::Set* set = model->surfSets.Find(setId))
                                    FaceCodeSetNodes(*model, *set, nodes);
                            } else if (surface->type == ZTools::Fem::Surface::NodeBased) {
                                if (const ZTools::Fem::Set* set = model->nodeSets.Find(setId))
                                    NodeSetMembers(*set, nodes);
                            }
                        }
                    }
                    listed = true;
                }
            } else {
                if (bc.targetKind == BoundCond::NodeSetTarget) {
                    const ZTools::Fem::Set* set = model->nodeSets.Find(bc.targetId);
                    // For the set that covers the whole model the text says so and the node set
                    // stays empty, so its nodes are not collected.
                    if (set && set->name == "all_nodes")
                        text += " (all nodes)";
                    else if (set)
                        NodeSetMembers(*set, nodes);
                    // The range is added when the temperatures come from a distribution and not
                    // from a table. The index is checked against the set's distributions before it
                    // is used.
                    if (category == TEMPERATURE && !valueForm && bc.tableName.IsEmpty() && bc.setValueList != -1 &&
                        set && bc.setValueList >= 0 && bc.setValueList < set->distributions.Count()) {
                        double low = 0.0, high = 0.0;
                        bool first = true;
                        // The first value sets both ends and later ones widen the range: 20, 35,
                        // 15 move low from 20 to 15 and high from 20 to 35. An empty distribution
                        // leaves both at 0.
                        for (const auto& entry : set->distributions[bc.setValueList]) {
                            low = first ? entry.value : std::min(low, entry.value);
                            high = first ? entry.value : std::max(high, entry.value);
                            first = false;
                        }
                        text += String::Format(": %f to %f", low, high);
                    }
                    listed = true;
                } else if (bc.targetKind == BoundCond::ElemSetTarget) {
                    // A condition on elements is shown by the nodes of those elements, since the
                    // entries hold node sets.
                    const ZTools::Fem::Set* set = model->elemSets.Find(bc.targetId);
                    if (set && set->name == "all_elements")
                        text += " (all elements)";
                    else if (set)
                        for (const auto& entry : set->CollectElemNodes())
                            nodes.Set(entry.key, 0);
                    listed = true;
                }
            }
            if (!listed)
                continue;
            // The three lists grow together, because one index addresses name, text and node set.
            // ShowList adds check marks and surface numbers under that same index.
            BcCategory& target = categories[category];
            target.names.Append(name);
            target.texts.Append(text);
            target.nodeSets.Append(nodes);
            faces.GroupFaces(nodes, true);
        }
    }
}

void ViewBCs::UpdateDisplay()
{
    // The faces are drawn anew on each call: the old "face" group is deleted and rebuilt from the
    // face table, so colours and opacity reflect the present selection.
    display->ClearSecondLists();
    const Dict<int, Trivex>& positions = faces.NodePositions();
    display->DeleteGroup(String("face"));
    display->PushGroup(String("face"));
    for (const ZTools::SurfFaces::Face& face : faces.Faces()) {
        const bool plain = !face.inSurface;
        // Opacity and colour are pushed and popped in pairs, in reverse order, so a
        // half-transparent face does not affect the next one.
        if (plain)
            display->PushOpacity(0.5);
        display->PushPolyColor(SelectionColor(plain               ? kFaceColor
                                              : face.count >= 1 ? SelectionColors::Selected
                                                                : kInSurfaceColor));
        display->AddPolygon(CornerPositions(face.corners, positions));
        display->PopPolyColor();
        if (plain)
            display->PopOpacity();
    }
    display->PopGroup();
    DrawSelectedNodes(*display, faces);
    // Lines are placed from the top edge down: in a canvas 400 high the first is at 375, the
    // second at 360, the third at 345.
    const int height = canvas->getHeight();
    for (int i = 0; i < infoLines.Count(); ++i)
        display->AddText2D(ZTools::Vec2D(10, height - 25 - 15 * i), infoLines[i]);
    display->Draw();
}

long ViewBCs::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    // The base class paints first, so the scene is drawn after the frame around it.
    FXVerticalFrame::onPaint(sender, selector, data);
    UpdateDisplay();
    return 1;
}

void ViewBCs::HideLists()
{
    // The frames are made when first opened, hence the null tests. Hidden lists keep their ticks,
    // and the selection in the picture stays as it is.
    if (loadStepFrame)
        loadStepFrame->hide();
    for (BcCategory& category : categories)
        if (category.frame)
            category.frame->hide();
    buttonColumn->recalc();
}

void ViewBCs::PressCategoryButton(FXButton* button)
{
    // The former button is released before the new one is pressed, so pressing the same button
    // again leaves it down. A null button just releases the former one.
    if (pressedButton)
        pressedButton->setState(STATE_UP);
    pressedButton = button;
    if (button) {
        button->setState(STATE_DOWN);
        // The focus goes back to the canvas, away from the button.
        canvas->setFocus();
    }
}

void ViewBCs::ClearAll()
{
    HideLists();
    PressCategoryButton(nullptr);
    // Only ticked entries are changed, so observers are not called for the others. A change goes
    // through SetAt and reaches OnListChange, which deselects the surface and removes the text
    // line.
    auto untick = [](ZTools::ObsList<bool>* checks) {
        if (!checks)
            return;
        for (int i = 0; i < checks->Count(); ++i)
            if ((*checks)[i])
                checks->SetAt(i, false);
    };
    untick(loadStepChecks.get());
    for (BcCategory& category : categories)
        untick(category.checks.get());
    // Comes after the unticking, which takes back the surfaces one by one; it then clears what
    // selection is left in the face table.
    faces.ClearSelection();
    UpdateDisplay();
}

void ViewBCs::ShowList(int list)
{
    // frame and toggles are references to the members, so a list is built once and is just shown
    // again later, with its ticks intact.
    auto makeFrame = [&](ZTools::ObsList<bool>* checks, const List<String>& labels, FXVerticalFrame*& frame,
                         Z3DToggleList*& toggles) {
        if (!frame) {
            frame = new FXVerticalFrame(buttonColumn, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                        0, 0, 0, 0, 0, 0, 0, 0);
            toggles = new Z3DToggleList(checks, labels, frame, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
            // A widget added after its parent was created has to be created explicitly. If the
            // column has no window yet, its own creation will include the new frame.
            if (buttonColumn->id())
                frame->create();
        }
        frame->show();
        buttonColumn->recalc();
    };
    if (list < 0) {
        if (!loadStepChecks) {
            loadStepChecks = std::make_unique<ZTools::ObsList<bool>>();
            // The marks start at load step 1, so mark i belongs to headers[i + 1]. The observer is
            // added after the marks, which keeps the filling from being reported.
            for (int q = 1; q < headers.Count(); ++q)
                loadStepChecks->Append(false);
            loadStepChecks->AddObserver(this);
        }
        List<String> labels;
        for (int q = 1; q < headers.Count(); ++q)
            labels.Append(String("load step ") + String(q));
        makeFrame(loadStepChecks.get(), labels, loadStepFrame, loadStepToggles);
        return;
    }
    BcCategory& category = categories[list];
    if (!category.checks) {
        category.checks = std::make_unique<ZTools::ObsList<bool>>();
        category.surfaces = std::make_unique<List<int>>();
        for (int i = 0; i < category.names.Count(); ++i) {
            category.checks->Append(false);
            // -1 means that no surface has been built yet; OnListChange replaces it when the entry
            // is first ticked.
            category.surfaces->Append(-1);
        }
        category.checks->AddObserver(this);
    }
    // The list keeps a pointer to the check marks, so these have to outlive it; the destructor
    // therefore deletes the frames in its body, before the members go.
    makeFrame(category.checks.get(), category.names, category.frame, category.toggles);
}

long ViewBCs::onCmdCategory(FXObject*, FXSelector selector, void*)
{
    const int id = static_cast<int>(FXSELID(selector));
    if (id == ID_CLEAR_ALL) {
        ClearAll();
        return 1;
    }
    // The open list is hidden before the new one is shown, so one list is visible at a time.
    HideLists();
    PressCategoryButton(Button(id));
    // The category index is the distance from ID_DISPLACEMENT: the third category button gives 2.
    // -1 selects the load steps.
    ShowList(id == ID_LOAD_STEPS ? -1 : id - ID_DISPLACEMENT);
    return 1;
}

void ViewBCs::SetInfoLine(const String& text, bool on)
{
    if (on) {
        infoLines.Append(text);
        return;
    }
    for (int i = 0; i < infoLines.Count(); ++i)
        if (infoLines[i] == text) {
            // One matching line is removed per call. Two ticked entries with the same text have
            // two lines, and unticking one of them leaves the other line in place.
            infoLines.RemoveAt(i);
            return;
        }
}

void ViewBCs::OnListChange(ZTools::ObsList<bool>* list, int kind, int index, const bool* value)
{
    // Reacts to a mark being set; other kinds of change to the list need no redraw.
    if (kind != ZTools::ObsList<bool>::KIND_SET || index < 0)
        return;
    faces.SetModel(model);
    String text;
    if (list == loadStepChecks.get()) {
        // Mark 0 uses headers[1], so a usable index is below Count() - 1; with 4 headers the marks
        // 0 to 2 are valid.
        if (headers.Count() <= 1 || index + 1 >= headers.Count())
            return;
        text = String("load step ") + String(index + 1) + ": ";
        const List<String>& items = headers[index + 1];
        for (int i = 0; i < items.Count(); ++i)
            text += i == 0 ? items[i] : String("; ") + items[i];
    } else {
        BcCategory* category = nullptr;
        // The five category lists share this observer, so the category is found by comparing the
        // list's address.
        for (BcCategory& c : categories)
            if (c.checks.get() == list)
                category = &c;
        if (!category || index >= category->names.Count())
            return;
        text = category->texts[index];
        // A reference into the stored list: the number assigned below is kept, and a later tick
        // selects the same surface instead of building another.
        int& surface = (*category->surfaces)[index];
        if (*value && surface < 0)
            surface = faces.AddSurfaceFromNodes(category->nodeSets[index], true, false);
        // An entry whose surface could not be built stays at -1 and is skipped here, but its text
        // is still shown or removed.
        if (surface >= 0)
            faces.SetSurfaceSelected(surface, *value);
    }
    SetInfoLine(text, *value);
    // Comes last, so that the picture has both the new selection and the new text lines.
    UpdateDisplay();
}

// ---------------------------------------------------------------- wizard

FXIMPLEMENT(ViewBCsPanel, Z3DWizardPanel, nullptr, 0)

ViewBCsPanel::ViewBCsPanel(FXComposite* parent, ViewBCsWizard* owner, const Z3DView::ViewState& viewState,
                           const FemModel* model)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    view = new ViewBCs(this, viewState, model, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
}

ViewBCsWizard::ViewBCsWizard(FXWindow* owner, const String& title, const Z3DView::ViewState& viewState,
                             const FemModel* model)
    : Z3DVsWizard(owner)
{
    // The wizard consists of this single page, whose panel contains the whole view.
    panel = new ViewBCsPanel(AddPage(), this, viewState, model);
    AddPanel(panel, title, String("ViewBCs"), String(""));
}

ViewBCsWizard::~ViewBCsWizard()
{
    // The panel is deleted here, before the base class part of the wizard is taken down.
    delete panel;
}
