/*
 * Builds and saves two preference tabs whose fields and buttons are bound by address to observable
 * members of the panel. Each constructor first gathers the stored values, then creates the
 * widgets, and last sets the members, which carries the values to the widgets. Template defaults
 * are read straight from the registry, while the mesher's switches and factors come from a
 * MeshParams after LoadPrefs. Save goes the other way, formatting the members through a
 * PrefsSectionWriter. The factor tab is driven by two parallel tables, one for label, help and
 * source field, one for the keys.
 */
#include "gui/dialogs/prefs/MeshPanels.h"

#include "base/SettingsRegistry.h"
#include "gui/dialogs/prefs/PrefsWriter.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "mesher/frontend/MeshParams.h"

#include <initializer_list>

using namespace FX;
using Msh3D::MeshParams;
using ZTools::ObsValue;
using ZTools::SettingsRegistry;

namespace {

// Section names used for writing. Only the template section is also read directly here; the values
// of the other two are taken from MeshParams.
constexpr const char* kTemplate = "z3d_template";
constexpr const char* kMeshing = "z3d_meshing";
constexpr const char* kAdvanced = "z3d_advanced_meshing";
constexpr int kFieldColumns = 10;

// A label in the form at (column, row).
void FormLabel(Z3DForm* form, const char* text, int column, int row)
{
    // The form owns the label, as FOX parents delete their children. Place names no widget, so it
    // has to follow directly on the creation of the one it positions.
    new FXLabel(form, UiLabel(text), nullptr, JUSTIFY_LEFT);
    form->Place(column, row, 1, 1, 0, 2);
}

// A label and its field as the pair-th pair of the grid's row.
template <class Field, class Value>
void LabelledField(Z3DForm* grid, const char* label, Value& value, int pair, int row)
{
    // A pair takes two grid columns: pair 0 fills columns 0 and 1, pair 1 has its label in column
    // 2 and its field in column 3.
    FormLabel(grid, label, 2 * pair, row);
    // The field keeps working on the caller's value through this pointer, so the value must
    // outlive the widget.
    new Field(&value, grid, kFieldColumns);
    grid->Place(2 * pair + 1, row, 1, 1, 0, 2);
}

// A row of radio buttons for the values 0, 1, ... after a label.
void RadioRow(FXComposite* parent, const char* label, ObsValue<int>& value, std::initializer_list<const char*> texts,
              bool translated)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0);
    new FXLabel(row, UiLabel(label));
    // A button's value is its position in the list, and that number is what gets stored. For the
    // template elements "all brick" is 1, so reordering the texts would change the meaning of
    // settings already saved.
    int own = 0;
    // Product names are passed with translated false and appear exactly as written.
    for (const char* text : texts)
        new Z3DRadioButtonObs(&value, own++, row, translated ? UiLabel(text) : FXString(text));
}

} // namespace

FXIMPLEMENT(Z3DSetMeshPanel, FXHorizontalFrame, nullptr, 0)

Z3DSetMeshPanel::Z3DSetMeshPanel(FXComposite* parent) : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    // A scratch parameter set: it serves to load the mesher's preferences and is gone when the
    // constructor returns.
    MeshParams mesher;
    mesher.LoadPrefs();
    // The fallbacks for absent keys equal the initial values the members have in the class, so the
    // two have to be changed together.
    const int storedRings = settings.ReadInt(kTemplate, "num_rings", 3);
    const int storedCircElems = settings.ReadInt(kTemplate, "num_circ_elems", 8);
    const double storedProgRatio = settings.ReadReal(kTemplate, "prog_ratio", 1.0);
    const double storedAspectRatio = settings.ReadReal(kTemplate, "aspect_ratio", 2.0);
    const int storedElements = settings.ReadInt(kTemplate, "brick_and_wedge", 0);
    const bool storedQuarterPoints = settings.ReadBool(kTemplate, "use_qrtr_points", true);
    const bool storedConstrained = settings.ReadBool(kTemplate, "constrained_bricks", true);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 8, 8, 8, 8, 0, 6);
    auto* grid = new Z3DForm(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 6);
    LabelledField<Z3DIntFieldObs>(grid, "Number of element rings in template:", numRings, 0, 0);
    LabelledField<Z3DIntFieldObs>(grid, "Number of circumferential elements:", numCircElems, 1, 0);
    LabelledField<Z3DFloatFieldObs>(grid, "Progression ratio:", progRatio, 0, 1);
    LabelledField<Z3DFloatFieldObs>(grid, "Maximum aspect ratio:", aspectRatio, 1, 1);
    LabelledField<Z3DIntFieldObs>(grid, "Maximum volume elements:", maxVolumeElements, 0, 2);
    LabelledField<Z3DIntFieldObs>(grid, "Maximum backtrack restarts:", maxBacktrackRestarts, 1, 2);

    RadioRow(column, "Template elements:", templateElements, {"wedge+brick", "all brick", "all tet"}, true);
    new Z3DCheckButtonObs(&useQuarterPoints, column, UiLabel("Use quarter points:"));
    new Z3DCheckButtonObs(&constrainBricks, column, UiLabel("Constrain bricks (for all brick):"));
    new Z3DCheckButtonObs(&coarsenCrackMouth, column, UiLabel("Do coarsen crack mouth"));
    new Z3DCheckButtonObs(&crackProximityRefinement, column, UiLabel("Do crack proximity refinement"));
    new Z3DCheckButtonObs(&notCoarsenUncracked, column, UiLabel("Do not coarsen more than uncracked mesh"));
    // The positions 0, 1 and 2 also index mesherNames in Save.
    RadioRow(column, "Volume mesh using:", volumeMesher, {"ZORVA3D", "ANSYS", "ABAQUS"}, false);
    auto* outsideRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0);
    new FXLabel(outsideRow, UiLabel("ANSYS or ABAQUS volume meshing: "));
    new Z3DCheckButtonObs(&writeFilesOnly, outsideRow, UiLabel("write files only"));

    // The members are set after the widgets are bound, so that setting them brings the widgets to
    // the stored state.
    numRings.Set(storedRings);
    numCircElems.Set(storedCircElems);
    progRatio.Set(storedProgRatio);
    aspectRatio.Set(storedAspectRatio);
    templateElements.Set(storedElements);
    useQuarterPoints.Set(storedQuarterPoints);
    constrainBricks.Set(storedConstrained);
    maxVolumeElements.Set(mesher.MaxGenElems);
    maxBacktrackRestarts.Set(mesher.MaxVolumeRestarts);
    coarsenCrackMouth.Set(mesher.DoCoarsenCrackMouth);
    crackProximityRefinement.Set(mesher.DoCrackProximityRefine);
    notCoarsenUncracked.Set(mesher.DoNotCoarsenUncracked);
    // A mesher kind outside the enum's range is shown as 0, the program's own mesher; otherwise no
    // radio button would stand for it. Accepting the dialog then stores that choice.
    const int mesherKind = mesher.VolumeMesher;
    volumeMesher.Set(mesherKind >= MeshParams::OwnMesher && mesherKind <= MeshParams::AbaqusMesher ? mesherKind
                                                                                                    : 0);
    writeFilesOnly.Set(mesher.WriteFilesOnly);
}

// The children hold pointers to the members, and C++ destroys members before the base class gets
// to delete its children. Deleting the widgets here lets them go while the members still exist.
Z3DSetMeshPanel::~Z3DSetMeshPanel()
{
    DeleteChildren(this);
}

// Writes two sections side by side into the registry. The form of a switch depends on its section:
// template switches are stored as words, mesher switches as digits.
void Z3DSetMeshPanel::Save()
{
    const PrefsSectionWriter templates(kTemplate);
    const PrefsSectionWriter meshing(kMeshing);
    templates.Integer("num_rings", numRings.value);
    templates.Integer("num_circ_elems", numCircElems.value);
    // Six significant digits survive: a ratio of 1.2345678 is stored as "1.23457" and shown so the
    // next time.
    templates.Real("prog_ratio", progRatio.value);
    templates.Real("aspect_ratio", aspectRatio.value);
    meshing.Integer("max_volume_elements", maxVolumeElements.value);
    meshing.Integer("max_backtrack_restarts", maxBacktrackRestarts.value);
    templates.Integer("brick_and_wedge", templateElements.value);
    templates.Word("use_qrtr_points", useQuarterPoints.value);
    templates.Word("constrained_bricks", constrainBricks.value);
    meshing.Digit("coarsen_crack_mouth", coarsenCrackMouth.value);
    meshing.Digit("crack_proximity_refinement", crackProximityRefinement.value);
    meshing.Digit("not_coarsen_uncracked", notCoarsenUncracked.value);
    const char* const mesherNames[] = {"zorva3d", "ansys", "abaqus"};
    // The mesher is stored by name and not by number, so 2 becomes "abaqus". The range test guards
    // the array index and falls back to the program's own mesher.
    const int kind = volumeMesher.value;
    meshing.Text("volume_mesher", ZTools::String(kind >= 0 && kind <= 2 ? mesherNames[kind] : "zorva3d"));
    meshing.Digit("write_files_only", writeFilesOnly.value);
}

namespace {

// One row of the factor tab. The pointer to member lets a single loop fetch a different MeshParams
// field for each row.
struct AdvancedFactor {
    const char* label;
    const char* help;
    double MeshParams::*field;
};

// Row order is shared with kKeys: a factor is loaded through the field at its row here and saved
// under the key at the same row there. Row 5, for example, loads VolOptimalSphereFactor and saves
// "volume_optimal_sphere_factor". A new factor needs FactorCount raised and an entry at the same
// place in both tables; a row left out here would have a null label and a null member pointer.
const AdvancedFactor kFactors[Z3DAdvMeshPanel::FactorCount] = {
    {"Surface Max Internal Element Ratio:",
     "Ratio of the maximum element size allowed in the interior of\na surface mesh to the maximum element size on the "
     "boundary.",
     &MeshParams::SurfMaxInternalCELRatio},
    {"Surface Density Decay Ratio:",
     "Nominally the maximum size ratio between two adjacent\nelements in a surface mesh.",
     &MeshParams::SurfMeshDensityDeayRatio},
    {"Surface Curvature Refinement Factor:",
     "If r is the local minimum principal radius of curvature,\nthen the local maximum ideal element size will be\nr * "
     "SurfCurvatureRefineFactor, or this is the maximum\nsecant angle an element will span for this r.",
     &MeshParams::SurfCurvatureRefineFactor},
    {"Surface Curvature Refinement Limit:",
     "The maximum ratio between the nominal local element size\nand a reduced size set due to local surface curvature.",
     &MeshParams::SurfCurvatureRefineLimit},
    {"Surface Crack Front Decay Ratio:",
     "The ratio at which adjacent element sizes can increase\nas one moves from a crack front to a nearby surface.",
     &MeshParams::SurfCrackFrontDecayRatio},
    {"Volume Optimal Sphere Factor:",
     "Controls the size of the spherical region that the volume\nmesher uses to look for existing nodes on the "
     "advancing front.",
     &MeshParams::VolOptimalSphereFactor},
    {"Volume Optimal Size Factor:",
     "Factor applied to the background oct-tree cell size to\ndetermine the local optimal element size.",
     &MeshParams::VolOptimalSizeFactor},
    {"Volume Octree Refinement Factor:", "Factor applied to control local oct-tree refinement.",
     &MeshParams::VolOctreeRefineFactor},
};

} // namespace

// Must stay in step with kFactors, since nothing but the index ties a key to its label and field.
const char* const Z3DAdvMeshPanel::kKeys[FactorCount] = {
    "surface_max_internal_cel_ratio",      "surface_mesh_density_decay_ratio", "surface_curvature_refinement_factor",
    "surface_curvature_refinement_limit",  "surface_crack_front_decay_ratio",  "volume_optimal_sphere_factor",
    "volume_optimal_size_factor",          "volume_octree_refine_factor",
};

FXIMPLEMENT(Z3DAdvMeshPanel, FXHorizontalFrame, nullptr, 0)

Z3DAdvMeshPanel::Z3DAdvMeshPanel(FXComposite* parent) : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    MeshParams mesher;
    mesher.LoadPrefs();
    auto* grid = new Z3DForm(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8);
    // Each row fills three columns: label in 0, field in 1, and the help text in 2, where a second
    // pair would put its label.
    for (int row = 0; row < FactorCount; ++row) {
        LabelledField<Z3DFloatFieldObs>(grid, kFactors[row].label, factors[row], 0, row);
        FormLabel(grid, kFactors[row].help, 2, row);
    }
    // The subscript and the dot bind tighter than the .* operator, so the row's member pointer is
    // looked up first and then applied to the loaded parameters.
    for (int row = 0; row < FactorCount; ++row)
        factors[row].Set(mesher.*kFactors[row].field);
}

// As in the mesh panel, the fields point into factors and have to go before the array does.
Z3DAdvMeshPanel::~Z3DAdvMeshPanel()
{
    DeleteChildren(this);
}

// Writes the rows by index, whether or not the user changed them, so an untouched factor is also
// rewritten with six significant digits.
void Z3DAdvMeshPanel::Save()
{
    const PrefsSectionWriter write(kAdvanced);
    for (int row = 0; row < FactorCount; ++row)
        write.Real(kKeys[row], factors[row].value);
}
