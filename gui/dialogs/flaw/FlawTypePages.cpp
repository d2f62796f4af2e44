/*
 * Builds the opening wizard pages from FOX widgets bound directly to observable values in the
 * shared FlawWizardData, so a choice lands in the record without a message handler here. The
 * constructors create the buttons and put the type values at their defaults. Each SuccessorIndex
 * then turns the stored choice into a position in the list of page names that
 * FlawWizard::BuildPages registered for that panel. Type codes, their numbering and those lists
 * therefore have to change together.
 */
#include "gui/dialogs/flaw/FlawTypePages.h"

#include "base/SettingsRegistry.h"
#include "gui/dialogs/flaw/FlawShapeIcons.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/framework/Form.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

#include <initializer_list>
#include <memory>

using namespace FX;

FXIMPLEMENT(FlawTypePanel, Z3DWizardPanel, nullptr, 0)
FXIMPLEMENT(CrackTypePanel, Z3DWizardPanel, nullptr, 0)
FXIMPLEMENT(NotchTypePanel, Z3DWizardPanel, nullptr, 0)
FXIMPLEMENT(VoidTypePanel, Z3DWizardPanel, nullptr, 0)

namespace {

// The group belongs to its FOX parent, which deletes it with its other children; callers use the
// raw pointer only to hang buttons on it.
FXGroupBox* KindGroup(FXComposite* parent, const char* title)
{
    auto* group = new FXGroupBox(parent, UiLabel(title), FXuint(GROUPBOX_NORMAL) | FRAME_RAISED | FRAME_THICK |
                                 LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    group->setVSpacing(4);
    return group;
}

// The button is tied to the value by pointer, with no target or selector, so the value must
// outlive the button. Calls that share a value but differ in own make up one choice.
void KindRadio(ZTools::ObsValue<int>* value, int own, FXComposite* parent, const char* text)
{
    new Z3DRadioButtonObs(value, own, parent, UiLabel(text), nullptr, 0, RADIOBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
}

/// The sketch of a shape. Pictures with large white areas next to their
/// lines are drawn opaque so that no background shows through them.
std::unique_ptr<FXIcon> Sketch(FXApp* app, const unsigned char* gif, bool opaque)
{
    if (opaque)
        return std::make_unique<Z3DGIFIcon>(app, gif, FXColor(0), FXuint(IMAGE_OPAQUE));
    return std::make_unique<Z3DGIFIcon>(app, gif);
}

// The picture is borrowed: the record owns the icons and has to outlive the buttons that show
// them.
struct Cell {
    int code;
    int column;
    int row;
    FXIcon* picture;
};

/// The group of picture buttons of a type page, each bound to the type member.
void PictureGroup(FXComposite* page, const char* title, ZTools::ObsValue<int>* type,
                  std::initializer_list<Cell> cells)
{
    auto* group = KindGroup(page, title);
    auto* form = new Z3DForm(group, 0, 0, 0, 0, 0, 4, 4, 4, 4);
    for (const Cell& cell : cells) {
        new Z3DRButtonObs(type, cell.code, form, FXString(), cell.picture, nullptr, 0, BUTTON_NORMAL, 0, 0, 0, 0, 2,
                          2, 2, 2);
        // Place names no widget, so it has to directly follow the construction of the button it
        // positions.
        form->Place(cell.column, cell.row, 1, 1, 0, 0);
    }
}

} // namespace

FlawTypePanel::FlawTypePanel(FXComposite* parent, FlawWizardData* record, bool showFileOption)
    : Z3DWizardPanel(parent), data(record)
{
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* kind = KindGroup(column, "Flaw Type");
    KindRadio(&data->flaw_kind, 0, kind, "Crack (zero tip-radius, K's and J's)");
    KindRadio(&data->flaw_kind, 1, kind, "Notch (finite tip radius, J's only)");
    KindRadio(&data->flaw_kind, 2, kind, "Void (cavity)");
    if (showFileOption) {
        auto* file = KindGroup(column, "Flaw To File");
        KindRadio(&data->flaw_file_option, 0, file, "Do not save to file");
        KindRadio(&data->flaw_file_option, 1, file, "Save to file and add flaw");
        KindRadio(&data->flaw_file_option, 2, file, "Save to file only");
    }
    // The file option gets its value even when its group is not shown, so the record holds a
    // definite choice either way.
    data->flaw_kind.Set(0);
    data->flaw_file_option.Set(0);
    new Z3DCheckButtonObs(&data->bi_material_flag, column, UiLabel("Crack embedded in bi-material interface"),
                          nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    new Z3DCheckButtonObs(&data->symmetry_flag, column, UiLabel("Symmetry surface crack"), nullptr, 0,
                          CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    // A missing setting counts as false; the row is then not built and this page leaves
    // output_type alone.
    if (ZTools::SettingsRegistry::Instance().ReadBool("z3d_sierra", "output_type", false)) {
        auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        KindRadio(&data->output_type, 0, row, "With template");
        KindRadio(&data->output_type, 1, row, "Without template");
        KindRadio(&data->output_type, 2, row, "Template only");
    }
}

bool FlawTypePanel::IsComplete()
{
    if (!data->symmetry_flag.value)
        return true;
    // With symmetry on, kind 0 without the bi-material flag passes, while kind 1 or 2, or a set
    // bi-material flag, keeps the page incomplete.
    return !data->bi_material_flag.value && data->flaw_kind.value == 0;
}

int FlawTypePanel::SuccessorIndex()
{
    if (data->symmetry_flag.value) {
        // This route returns before the switch, so the template parameters stay as they were.
        data->sym_orient_ready = false;
        return 3;
    }
    // Asking for the successor also writes the record. Cracks and notches set both fields, so a
    // switch from void back to crack turns templates on again.
    auto& params = data->template_params;
    switch (data->flaw_kind.value) {
    case 0:
        params.UseTemplates = true;
        params.TemplateType = ZTools::TemplateParams::CrackTemplate;
        break;
    case 1:
        params.TemplateType = ZTools::TemplateParams::NotchTemplate;
        params.UseTemplates = true;
        break;
    // Only the use of templates is switched off; TemplateType keeps its former value.
    default:
        params.UseTemplates = false;
        break;
    }
    // Kinds 0, 1 and 2 are also the positions of CrackType, NotchType and VoidType in the page
    // list.
    return data->flaw_kind.value;
}

CrackTypePanel::CrackTypePanel(FXComposite* parent, FlawWizardData* record) : Z3DWizardPanel(parent), data(record)
{
    // Array order is code order: the loop below stores gifs[code] as the icon of that crack code.
    const unsigned char* gifs[9] = {kEllipseGif,        kThroughGif,       kCenterGif,
                                    kLongShallowGif,    kRingGif,          kPseudoEllipseGif,
                                    kCurvedEllipseGif,  kUserPointsGif,    kUserMeshGif};
    for (int code = 0; code < 9; ++code)
        data->crack_icons[code] = Sketch(getApp(), gifs[code], code == 5 || code == 6 || code == 8);
    auto icon = [this](int code) { return data->crack_icons[code].get(); };
    // Codes fill the grid column by column, two rows high: code 5 sits in column 5 / 2 = 2, row 5
    // % 2 = 1.
    PictureGroup(this, "Crack Type", &data->crack_type,
                 {{0, 0, 0, icon(0)}, {1, 0, 1, icon(1)}, {2, 1, 0, icon(2)}, {3, 1, 1, icon(3)}, {4, 2, 0, icon(4)},
                  {5, 2, 1, icon(5)}, {6, 3, 0, icon(6)}, {7, 3, 1, icon(7)}, {8, 4, 0, icon(8)}});
    data->crack_type.Set(0);
    data->refinement_level = 1;
}

int CrackTypePanel::SuccessorIndex()
{
    // Codes 0 to 8 index the nine names registered for this page directly, so 7 leads to UParams.
    return data->crack_type.value;
}

void CrackTypePanel::OnBack()
{
    // A shape left in the record could still feed its refinement level into
    // FlawWizard::GetFlawDefinition.
    data->shape_flaw.reset();
}

NotchTypePanel::NotchTypePanel(FXComposite* parent, FlawWizardData* record) : Z3DWizardPanel(parent), data(record)
{
    // The notches share the sketches of the cracks of the same outline.
    const unsigned char* gifs[5] = {kEllipseGif, kThroughGif, kCenterGif, kLongShallowGif, kCurvedEllipseGif};
    for (int k = 0; k < 5; ++k)
        data->notch_icons[k] = Sketch(getApp(), gifs[k], k == 4);
    auto icon = [this](int k) { return data->notch_icons[k].get(); };
    // Notch codes run from 10 to 14, clear of the crack codes 0 to 8 and the void codes 9 and 15,
    // while the icons are indexed from 0.
    PictureGroup(this, "Notch Type", &data->notch_type,
                 {{10, 0, 0, icon(0)}, {11, 0, 1, icon(1)}, {12, 1, 0, icon(2)}, {13, 1, 1, icon(3)},
                  {14, 2, 0, icon(4)}});
    data->notch_type.Set(10);
    data->refinement_level = 1;
}

int NotchTypePanel::SuccessorIndex()
{
    const int code = data->notch_type.value;
    // Subtracting 10 gives the list position: 12 becomes 2, TCParams. Code 10, like a value out of
    // range, gives 0, TEParams.
    return code >= 11 && code <= 14 ? code - 10 : 0;
}

VoidTypePanel::VoidTypePanel(FXComposite* parent, FlawWizardData* record) : Z3DWizardPanel(parent), data(record)
{
    data->ellipsoid_icon = Sketch(getApp(), kEllipsoidGif, false);
    data->user_void_icon = Sketch(getApp(), kUserMeshGif, true);
    // The two void codes are not adjacent, so SuccessorIndex compares with 15 instead of
    // subtracting an offset.
    PictureGroup(this, "Void Type", &data->void_type,
                 {{9, 0, 0, data->ellipsoid_icon.get()}, {15, 1, 0, data->user_void_icon.get()}});
    data->void_type.Set(9);
    data->refinement_level = 1;
}

int VoidTypePanel::SuccessorIndex()
{
    return data->void_type.value == 15 ? 1 : 0;
}
