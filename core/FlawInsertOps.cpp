// The core's flaw file combination and flaw insertions: each obtains its
// flaw, checks it, records itself, places and refines it and hands it to the
// re-meshing step, which puts it into the current model.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "base/Timers.h"
#include "femodel/FemModel.h"
#include "geometry/SearchTreeSpline.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "flaws/LongCracks.h"
#include "flaws/ThroughCracks.h"
#include "flaws/UserBdryCrack.h"
#include "flaws/UserMeshFlaws.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/GrowthPlan.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <algorithm>
#include <cmath>

namespace ZCore {

namespace {

using ZTools::FlawGeometry;

// Pairs a numeric code of a flaw with the word that stands for it in the recorded session
// statement.
struct CodeWord {
    int code;
    const char* word;
};

// Rows are found by code and not by place, so their order is free. The same word can have
// different codes in different tables: ELLIPSE is 3 for a crack and 0 for a notch. A code without
// a row, such as notch type 5 or void type 2, has no word, and the parametric insertions then
// record no statement.
const CodeWord kFlawKinds[] = {{0, "CRACK"}, {1, "NOTCH"}, {2, "VOID"}};
const CodeWord kCrackTypes[] = {{0, "GENERIC"}, {3, "ELLIPSE"}, {1, "THRU"}, {2, "CENTER"},
                                {4, "LONG"},    {5, "RING"},    {6, "ELONG"}, {7, "CELLIPSE"},
                                {8, "USER"},    {9, "UMESH"},   {10, "NONE"}};
const CodeWord kNotchTypes[] = {{0, "ELLIPSE"}, {1, "THRU"}, {2, "CENTER"}, {3, "LONG"}, {4, "CELLIPSE"}, {6, "NONE"}};
const CodeWord kVoidTypes[] = {{0, "ELLIPSOID"}, {1, "UMESH"}, {3, "NONE"}};

// The table's length is deduced from the array itself, so a row added to a table is searched
// without any other change. Null means that no row has the code.
template <int N>
const char* Word(const CodeWord (&table)[N], int code)
{
    for (const CodeWord& entry : table)
        if (entry.code == code)
            return entry.word;
    return nullptr;
}

const char* KindWord(const FlawGeometry& flaw)
{
    return Word(kFlawKinds, flaw.flawKind);
}

/// The parameter name and word of the flaw's type within its kind; a null
/// word for a code without one.
void TypeWord(const FlawGeometry& flaw, const char*& name, const char*& word)
{
    // The kind decides which type field is read, because each kind numbers its types separately.
    // Any kind other than crack or notch is treated as a void.
    switch (flaw.flawKind) {
    case FlawGeometry::Crack:
        name = "crack_type";
        word = Word(kCrackTypes, flaw.crackType);
        return;
    case FlawGeometry::Notch:
        name = "notch_type";
        word = Word(kNotchTypes, flaw.notchType);
        return;
    default:
        name = "void_type";
        word = Word(kVoidTypes, flaw.voidType);
        return;
    }
}

/// Logs the catalogue's text of the warning and throws the code with it as
/// the detail: the reason reaches the error, not only the log.
[[noreturn]] void Refuse(const char* warning, int code)
{
    const char* text = ZTools::TextCatalog::Instance().TranslateC(warning);
    ZTools::Logger::Instance().Warning("%s", text);
    throw ExceptionBase(code, text);
}

const char* const kNoRadius = "Crack template radius must be > 0";
const char* const kNoCrackRadius =
    "Crack template radius must be > 0: give the crack a template radius (radius in the batch command, the radius "
    "of the flaw wizard's template page)";
const char* const kNoNotchRadius =
    "Crack template radius must be > 0: give the notch a radius (the parameter notch_radius of the command)";
const char* const kNoTemplates = "Cracks without templates no longer supported.";

// Looks at the first radius only. The negated comparison also counts a NaN as absent, which a
// plain test for <= 0 would let through.
bool FirstRadiusMissing(const ZTools::TemplateParams& params)
{
    return params.Radii.Count() == 0 || !(params.Radii[0] > 0.0);
}

/// A user boundary crack's build suggests a radius from the outline's size
/// for every front; a front whose radius the user gave keeps it.
void KeepGivenRadii(const ZTools::TemplateParams& given, ZTools::TemplateParams& built)
{
    // Works front by front and stops at the shorter list. Given radii of 0.1 and 0 over built ones
    // of 0.3 and 0.3 leave 0.1 and 0.3: zero or less means that the user gave none, and the
    // suggestion stands.
    for (int i = 0; i < given.Radii.Count() && i < built.Radii.Count(); ++i) {
        if (given.Radii[i] > 0.0)
            built.Radii[i] = given.Radii[i];
    }
}

/// The check of a parametric flaw's templates: a void passes, so does a
/// notch without templates or one meshed by ring and arc counts.
void CheckParamTemplates(const FlawGeometry& flaw)
{
    if (flaw.flawKind == FlawGeometry::Void)
        return;
    const ZTools::TemplateParams& params = flaw.templateParams;
    const bool notch = flaw.flawKind == FlawGeometry::Notch;
    // This test must come before the radius check: a notch without templates needs no radius,
    // while a crack without templates is refused whatever its radii are.
    if (!params.UseTemplates) {
        if (notch)
            return;
        Refuse(kNoTemplates, 188);
    }
    if (notch && params.NotchParamType == ZTools::TemplateParams::NringAndNarc)
        return;
    // The shape suggests no radius of its own, so the one refusal says which
    // parameter the user must give.
    if (FirstRadiusMissing(params))
        Refuse(notch ? kNoNotchRadius : kNoCrackRadius, 188);
}

/// The check of a flaw read from a file or combined from files.
void CheckFileTemplates(const FlawGeometry& flaw)
{
    // Stricter than the check for parametric flaws: here a notch without templates is refused too,
    // and ring and arc counts do not replace a radius.
    if (flaw.flawKind == FlawGeometry::Void)
        return;
    if (!flaw.templateParams.UseTemplates)
        Refuse(kNoTemplates, 188);
    if (FirstRadiusMissing(flaw.templateParams))
        Refuse(kNoRadius, 188);
}

/// Reads the flaw of a flaw file: BadFilename when it does not open,
/// FileReadError for anything the reader refuses.
std::unique_ptr<FlawGeometry> ReadFlawFile(Z3DCore& core, const ZTools::String& fileName)
{
    // The file is opened outside the try block, so the error for a file that does not open keeps
    // its own type and is not turned into a FileReadError.
    std::ifstream in;
    core.OpenInputFile(in, fileName);
    try {
        std::unique_ptr<FlawGeometry> flaw = FlawGeometry::ReadFile(in);
        if (!flaw)
            throw FileReadError(fileName);
        return flaw;
    } catch (const FileReadError&) {
        // Rethrown ahead of the general handler, so that a FileReadError already raised keeps its
        // own detail and is not replaced by a new one.
        throw;
    } catch (const std::exception&) {
        throw FileReadError(fileName);
    }
}

/// How near a front end must come to the part's surface, as a fraction of
/// the surface's size, to be taken as lying on it.
constexpr double kFaceTolerance = 1e-4;

std::unique_ptr<FlawGeometry> Place(const FlawGeometry& flaw, const ZTools::FlawOrient& placement)
{
    // The result is a new flaw; the unplaced one stays as it is, which the callers rely on when
    // they read its options, fronts or template parameters afterwards.
    return flaw.Transformed(placement.Transform());
}

void Refine(FlawGeometry& flaw, int levels, bool keep, const ZTools::Trivex& point)
{
    // Each pass refines the result of the pass before. A level of zero or less leaves the flaw
    // alone.
    for (int level = 0; level < levels; ++level)
        flaw.Refine(keep, point);
}

/// Sets the flaw's anchor coordinates from the current model's nodes.
void AnchorToModel(FlawGeometry& flaw, const ZTools::FemModel* model)
{
    if (!model)
        return;
    // Anchor points follow the anchor nodes by index. A node the model lacks leaves its point as
    // it was.
    for (int i = 0; i < flaw.anchorNodes.Count(); ++i) {
        const ZTools::FemModel::Node* node = model->nodes.Find(flaw.anchorNodes[i]);
        if (!node)
            continue;
        // Fills the list up to place i, so that the assignment below is in range even if earlier
        // nodes were skipped. If node 0 is not found and node 1 is, two zero points are appended
        // and the second then takes the node's position.
        while (flaw.anchorPoints.Count() <= i)
            flaw.anchorPoints.Append(ZTools::Trivex(0.0, 0.0, 0.0));
        flaw.anchorPoints[i] = node->position;
    }
}

/// Scoped named timer.
class TimerScope {
public:
    // The timer runs from here to the end of the enclosing scope, so it is also stopped when an
    // insertion ends with an exception.
    explicit TimerScope(const char* name) : token(ZTools::Timers::Instance().Start(name, 1)) {}
    ~TimerScope() { ZTools::Timers::Instance().Stop(token); }
    // A copy would hold the same token and stop the timer a second time.
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;

private:
    int token;
};

} // namespace

// Reads and checks every file before writing anything, then merges the flaws into one file and
// returns its name. A list of one returns that file's own name and writes nothing, so callers must
// read whatever combinedName holds and not expect a fixed name.
void Z3DCore::CombineFlawFiles(ZTools::List<ZTools::FileName>& fileNames, ZTools::String& combinedName)
{
    if (fileNames.Count() == 0)
        Refuse("No flaw files to combine", 165);
    ZTools::List<std::unique_ptr<FlawGeometry>> flaws;
    for (const ZTools::FileName& name : fileNames) {
        std::ifstream in(name.CStr());
        std::unique_ptr<FlawGeometry> flaw;
        // A file that does not open, one the reader throws on and one that yields no flaw all end
        // in the same BadFilename, which names the file concerned.
        try {
            if (in.is_open())
                flaw = FlawGeometry::ReadFile(in);
        } catch (const std::exception&) {
            flaw.reset();
        }
        if (!flaw)
            throw BadFilename(name);
        // Comparing with the first flaw is enough, since all accepted ones agree with it. The
        // notch test sits inside this branch, so a single notch file passes and only a second one
        // is refused.
        if (flaws.Count() > 0) {
            const FlawGeometry& first = *flaws[0];
            if (flaw->symmetryFlag != first.symmetryFlag)
                Refuse("Cannot mix symmetry and non-symmetry cracks", 165);
            if (flaw->flawKind != first.flawKind)
                Refuse("Cannot mix voids, nothces and cracks", 165);
            if (flaw->flawKind == FlawGeometry::Notch)
                Refuse("Cannot insert multiple notches", 165);
        }
        flaws.Append(std::move(flaw));
    }
    if (flaws.Count() == 1) {
        combinedName = fileNames[0];
        return;
    }
    // The merge works on a copy of the first flaw and adds the others in list order, so the fronts
    // of the merged flaw follow the order of the files.
    FlawGeometry merged(*flaws[0]);
    for (int i = 1; i < flaws.Count(); ++i)
        merged.Merge(*flaws[i]);
    combinedName = "_combined_.crk";
    // The insertion reads the file next: it is whole or the old one stays,
    // and another run's copy in the same directory is never written over
    // half-way.
    SaveStreamed(combinedName, [&merged](std::ostream& out) { merged.Write(out); });
}

// Each insertion calls this before it reads a flaw, records a statement or changes the model, so a
// refusal here leaves no partial work behind.
void Z3DCore::RequireOriginalModel() const
{
    if (!origModel)
        Refuse("Cannot insert a flaw without the original uncracked model.", 165);
}

// Turns a false result of the meshing into an exception. Callers can therefore treat the lines
// after this call as reached only on success, and store template parameters and rebuild the
// reconstruction there.
void Z3DCore::RemeshOrFail(const FlawGeometry& flaw, Z3DCoreStatusHandler* statusHandler)
{
    // Every insertion rebuilds the reconstruction for the new model after it.
    if (!InsertAndMesh(flaw, statusHandler, true))
        throw ExceptionBase(165, "");
}

// Scales the largest template radius of the current flaw. Radii of 0.1 and 0.2 with a factor of 5
// give 1.0. The two failures differ: 0 means there is no flaw or no front, -1 means there are
// fronts but no positive radius.
double Z3DCore::DefaultStepSize(double factor) const
{
    if (!flawGeometry || flawGeometry->fronts.Count() == 0)
        return 0.0;
    double largest = 0.0;
    for (const double radius : flawGeometry->templateParams.Radii)
        largest = std::max(largest, radius);
    return largest > 0.0 ? largest * factor : -1.0;
}

double Z3DCore::DefaultGrowthStep() const
{
    // A stored step counts only if it is positive. The 0 and -1 that DefaultStepSize can leave in
    // defStepSize are thus never returned as a stored step; the value is worked out afresh from
    // the flaw as it now is.
    return defStepSize && *defStepSize > 0.0 ? *defStepSize : DefaultStepSize(5.0);
}

void Z3DCore::PrepareGrowthPlan()
{
    // An existing plan is kept with its contents, whereas the default step is replaced at every
    // call, since it depends on the radii of the flaw just inserted.
    if (!growthPlan)
        growthPlan = std::make_unique<ZTools::GrowthPlan>();
    defStepSize = DefaultStepSize(5.0);
}

// Places a flaw after trying two adjustments against the part's surface: first widening past plate
// faces, then moving a mouth past a face. The first that returns a flaw is used; if neither does,
// the flaw is placed as given. Both work in the flaw's own coordinates, and the tolerance test is
// done in the part's.
std::unique_ptr<FlawGeometry> Z3DCore::PlaceOnPart(const FlawGeometry& flaw, const ZTools::FlawOrient& placement)
{
    ZTools::FlawTransform transform = placement.Transform();
    std::unique_ptr<ZTools::SearchTreeSpline> surface;
    const auto endOnFace = [&](const ZTools::Trivex& end) {
        // The surface tree is made when an end is first tested and then kept for further tests, so
        // a flaw whose shape asks for no test does not pay for it. Without a surface no end counts
        // as lying on a face.
        if (!surface)
            surface = GrowthSurfaceTree();
        if (!surface)
            return false;
        const ZTools::Trivex at = transform.Apply(end);
        ZTools::Trivex closest = at;
        surface->ClosestPoint(at, closest);
        // The tolerance grows with the part: a surface length of 50 accepts ends up to 0.005 away.
        // A negative lastId means that the search met no face, so the distance is not to be used.
        return surface->lastId >= 0 && at.Distance(closest) <= kFaceTolerance * surface->RayLength();
    };
    double shift = 0.0;
    if (const std::unique_ptr<ZTools::ParametricFlaw> wide = ZTools::WidenedPastPlateFaces(flaw, endOnFace, shift)) {
        // The shift runs along the flaw's own x axis, so it has to pass through the transform to
        // follow the flaw's rotation. Unrotated, a flaw at (10, 0, 0) with a shift of 0.5 moves to
        // (10.5, 0, 0). The end tests are over by now, so they all saw the unshifted placement.
        transform.translation = transform.Apply(ZTools::Trivex(shift, 0.0, 0.0));
        return wide->Transformed(transform);
    }
    if (const std::unique_ptr<ZTools::ParametricFlaw> wide = ZTools::MouthPastFace(flaw, endOnFace))
        return wide->Transformed(transform);
    return flaw.Transformed(transform);
}

// Checks the flaw, records the statement, then places, refines and meshes it. The caller's flaw
// can be changed on the way, because anchor data that does not fit the placement is cleared in it;
// the placed and refined flaw is a separate object.
void Z3DCore::InsertParamFlaw(ZTools::ParametricFlaw& flaw, const ZTools::FlawOrient& placement,
                              int refinementLevel, Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    TimerScope timer("Insert flaw");
    ZTools::Logger& log = ZTools::Logger::Instance();
    log.Info("Insert Param Flaw");
    RequireOriginalModel();
    CheckParamTemplates(flaw);
    // A shape of no size has no surface: refused here with the size that is
    // wrong, not later by the mesher with a reason that does not fit.
    if (flaw.flawKind == FlawGeometry::Crack) {
        if (const ZTools::String fault = ZTools::CrackSizeFault(flaw.crackType, flaw.shapeParams); !fault.IsEmpty()) {
            ZTools::Logger::Instance().Warning("%s", fault.CStr());
            throw ExceptionBase(167, fault);
        }
    }

    // Anchor data holds only while the first anchor node lies where the flaw is put, to within
    // 1e-8. If the node is gone or the flaw was moved away, all three lists are cleared together,
    // so that no statement claims an anchor the placement contradicts.
    if (flaw.anchorNodes.Count() > 0) {
        const ZTools::FemModel::Node* anchor = femModel ? femModel->nodes.Find(flaw.anchorNodes[0]) : nullptr;
        const bool matches = anchor && anchor->position.Distance(placement.translation) <= 1e-8;
        if (!matches) {
            flaw.anchorNodes.Clear();
            flaw.anchorPoints.Clear();
            flaw.anchorNormals.Clear();
            ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
            log.Warning("%s", catalog.TranslateC("Crack translation does not match anchor node;"));
            log.Warning("%s", catalog.TranslateC("anchor node information will not be recorded in session log."));
        } else if (flaw.anchorNormals.Count() > 0 && flaw.anchorNormals[0] &&
                   placement.RotationMags().Count() > 0) {
            // Rotations given in the placement take over from the direction of the anchor's
            // normal, so the flag is turned off for every anchor.
            for (int i = 0; i < flaw.anchorNormals.Count(); ++i)
                flaw.anchorNormals[i] = false;
        }
    }

    const char* kindWord = KindWord(flaw);
    const char* typeName = nullptr;
    const char* typeWord = nullptr;
    TypeWord(flaw, typeName, typeWord);
    // Kinds or types without a word cannot be written as a statement; the flaw is still inserted,
    // only without a record.
    if (recording && kindWord && typeWord) {
        recorder.Begin("InsertParamFlaw");
        recorder.AddText("flaw_type", kindWord);
        recorder.AddText(typeName, typeWord);
        recorder.AddDoubleList("flaw_params", flaw.shapeParams);
        if (flaw.flawKind != FlawGeometry::Void)
            RecordTemplateParams(flaw.templateParams);
        RecordFlawPlacement(placement);
        RecordFlawOptions(flaw, true);
        // One level is what a statement without this parameter stands for, so only other values, 0
        // included, are written.
        if (refinementLevel != 1)
            recorder.AddInt("refinement_level", refinementLevel);
        recorder.Write();
    }

    std::unique_ptr<FlawGeometry> placed = PlaceOnPart(flaw, placement);
    Refine(*placed, refinementLevel, true, placement.translation);
    AnchorToModel(*placed, femModel.get());
    // Throws if the meshing fails, so the core takes over the placed flaw's template parameters
    // only once the model contains it.
    RemeshOrFail(*placed, statusHandler);
    SetTemplateParams(placed->templateParams);
    RebuildGeomRecon();
}

// Inserts the flaw of a file with the caller's template parameters, which replace those read from
// the file. Neither the surface adjustments of PlaceOnPart nor a radius check apply here: the flaw
// is only transformed.
void Z3DCore::InsertFileFlaw(const ZTools::String& fileName, const ZTools::FlawOrient& placement,
                             const ZTools::TemplateParams& templateParams, bool symmetric,
                             const ZTools::String& symmetrySurfaceName, int symmetrySurfaceType,
                             int refinementLevel, Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    TimerScope timer("Insert file flaw");
    ZTools::Logger::Instance().Info("Insert File Flaw (%s)", fileName.CStr());
    RequireOriginalModel();
    std::unique_ptr<FlawGeometry> flaw = ReadFlawFile(*this, fileName);
    flaw->templateParams = templateParams;
    // Symmetry can be asked for only if the file's flaw was made symmetric; otherwise code 187 is
    // thrown before anything is recorded. The request itself supplies just the surface name and
    // type.
    if (symmetric) {
        if (!flaw->symmetryFlag)
            throw ExceptionBase(187, "");
        flaw->symmetrySurfName = symmetrySurfaceName;
        flaw->symmetrySurfType = symmetrySurfaceType;
    }
    if (recording) {
        recorder.Begin("InsertFileFlaw");
        recorder.AddString("file_name", fileName);
        // Only a refinement asked for is written: a re-run without it reads
        // the file as it was saved.
        if (refinementLevel > 0)
            recorder.AddInt("refinement_level", refinementLevel);
        RecordTemplateParams(templateParams);
        RecordFlawPlacement(placement);
        RecordFlawOptions(*flaw, false);
        recorder.Write();
    }
    std::unique_ptr<FlawGeometry> placed = Place(*flaw, placement);
    // Refined as the parametric path refines, so that the same surface meshes
    // the same either way.
    Refine(*placed, refinementLevel, true, placement.translation);
    // If the model already holds an inserted flaw, the uncracked mesh is taken back first, so that
    // the new flaw is meshed into the uncracked part.
    if ((stateFlags & InsertedFlaw) && origModel)
        TakeUncrackedMesh();
    RemeshOrFail(*placed, statusHandler);
    SetTemplateParams(templateParams);
    // The default step is derived from the core's flaw, so it is set after the meshing and not
    // before.
    PrepareGrowthPlan();
    RebuildGeomRecon();
}

// Joins a flaw from a file to the one already inserted, and meshes the two together into the
// uncracked part. It therefore needs an inserted flaw, a model without unsaved changes and the
// uncracked model, all checked before the file is read.
void Z3DCore::InsertMergedFlaw(const ZTools::String& fileName, const ZTools::FlawOrient& placement,
                               const MergeFlawOptions& options, const ZTools::TemplateParams& templateParams,
                               Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    TimerScope timer("Insert merged flaw");
    ZTools::Logger::Instance().Info("Insert Merged Flaw");
    if (stateFlags & UnsavedChanges)
        Refuse("Cannot insert a flaw into an unsaved model.", 165);
    RequireOriginalModel();
    // The new flaw joins the inserted one: without one there is nothing to join.
    if (!flawGeometry)
        throw ExceptionBase(165, "");
    std::unique_ptr<FlawGeometry> flaw = ReadFlawFile(*this, fileName);
    flaw->templateParams = templateParams;
    if (options.symmetric) {
        if (!flaw->symmetryFlag)
            throw ExceptionBase(187, "");
        flaw->symmetrySurfName = options.symmetrySurfaceName;
        flaw->symmetrySurfType = options.symmetrySurfaceType;
    }
    // Unlike the check for combined files, this lets a crack or notch without templates pass; a
    // radius is demanded only where templates are used.
    if (templateParams.UseTemplates && flaw->flawKind != FlawGeometry::Void && FirstRadiusMissing(templateParams))
        Refuse(kNoRadius, 188);
    if (recording) {
        recorder.Begin("InsertMergedFlaw");
        recorder.AddString("file_name", fileName);
        if (options.refinementLevel != 1)
            recorder.AddInt("refinement_level", options.refinementLevel);
        RecordTemplateParams(templateParams);
        RecordFlawPlacement(placement);
        RecordFlawOptions(*flaw, true);
        recorder.Write();
    }
    std::unique_ptr<FlawGeometry> placed = Place(*flaw, placement);
    Refine(*placed, options.refinementLevel, false, ZTools::Trivex(0.0, 0.0, 0.0));
    // Merging into a copy leaves the core's own flaw as it was if the merge throws.
    FlawGeometry merged(*flawGeometry);
    merged.Merge(*placed);
    TakeUncrackedMesh();
    RemeshOrFail(merged, statusHandler);
    if (!this->templateParams)
        this->templateParams = std::make_unique<ZTools::TemplateParams>(templateParams);
    // The core's list gains one radius for each front of the new flaw, behind those of the fronts
    // already there. A short list is filled up with its first radius: 0.1 and 0.2 for three fronts
    // append 0.1, 0.2, 0.1.
    for (int front = 0; front < flaw->fronts.Count(); ++front) {
        const ZTools::List<double>& radii = templateParams.Radii;
        if (radii.Count() == 0)
            break;
        this->templateParams->Radii.Append(front < radii.Count() ? radii[front] : radii[0]);
    }
    RebuildGeomRecon();
}

// Combines the files into one and inserts what it reads back from there. The flaws are not placed,
// so their coordinates must already be those of the part and must suit one another.
void Z3DCore::InsertMultFileFlaw(const ZTools::List<ZTools::String>& fileNames, Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    TimerScope timer("Insert multiple flaws from files");
    ZTools::Logger::Instance().Info("Insert Multiple Flaws From Files");
    RequireOriginalModel();
    ZTools::List<ZTools::FileName> names;
    for (const ZTools::String& name : fileNames)
        names.Append(ZTools::FileName(name));
    ZTools::String combinedName;
    CombineFlawFiles(names, combinedName);
    std::unique_ptr<FlawGeometry> flaw = ReadFlawFile(*this, combinedName);
    // No template parameters are passed in, so those stored in the file are the ones used, and
    // they have to pass the check themselves.
    CheckFileTemplates(*flaw);
    if (recording) {
        recorder.Begin("InsertMultFileFlaw");
        // The statement names the files as given and not the combined one, so a replay combines
        // them again.
        recorder.AddFileNameList("file_names", fileNames);
        recorder.Write();
    }
    if ((stateFlags & InsertedFlaw) && origModel)
        TakeUncrackedMesh();
    RemeshOrFail(*flaw, statusHandler);
    SetTemplateParams(flaw->templateParams);
    PrepareGrowthPlan();
    RebuildGeomRecon();
}

// Places and refines each flaw by itself, merges them in list order and meshes the result once.
// The order matters beyond the geometry: the combined radii are matched to fronts by position, so
// they must be gathered in the same order as the flaws are merged.
void Z3DCore::InsertMultParamFlaw(ZTools::List<ZTools::ParametricFlaw*>& flaws,
                                  const ZTools::List<ZTools::FlawOrient>& placements,
                                  const ZTools::List<int>& refinementLevels, Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    TimerScope timer("Insert multiple flaws");
    ZTools::Logger::Instance().Info("Insert Mult Param Flaw");
    RequireOriginalModel();
    // One placement per flaw is the caller's promise; a short list would
    // place flaws with another flaw's placement.
    if (flaws.Count() == 0 || placements.Count() < flaws.Count())
        throw ExceptionBase(165, "");
    CheckParamTemplates(*flaws[0]);

    // The combined radii are the fronts' in flaw order: a void has no front
    // and adds none, a flaw adds one per front. Radii beyond its fronts would
    // move the next flaw's fronts onto other radii, and be recorded and
    // replayed as further fronts' radii, so that the list grew at each replay.
    ZTools::TemplateParams combined = flaws[0]->templateParams;
    combined.Radii.Clear();
    for (const ZTools::ParametricFlaw* flaw : flaws) {
        if (flaw->flawKind == FlawGeometry::Void)
            continue;
        const ZTools::List<double>& radii = flaw->templateParams.Radii;
        const int fronts = flaw->fronts.Count();
        // A flaw whose fronts are not known yet (count 0) hands over all its radii. With two
        // fronts, radii 0.1, 0.2, 0.3 give 0.1 and 0.2, while a single 0.1 is filled up to 0.1 and
        // 0.1 by the next loop.
        for (int k = 0; k < radii.Count() && (fronts == 0 || k < fronts); ++k)
            combined.Radii.Append(radii[k]);
        for (int k = radii.Count(); k > 0 && k < fronts; ++k)
            combined.Radii.Append(radii[0]);
    }
    // Reached if all flaws are voids or none brought a radius; the first flaw's list then stands
    // as it was given.
    if (combined.Radii.Count() == 0)
        combined.Radii = flaws[0]->templateParams.Radii;
    // A refinement list may be shorter than the flaw list; flaws beyond its end get one level, the
    // same value the statement leaves unwritten.
    auto levelOf = [&](int i) { return i < refinementLevels.Count() ? refinementLevels[i] : 1; };

    if (recording) {
        ZTools::List<ZTools::String> kinds;
        ZTools::List<ZTools::String> types;
        ZTools::List<ZTools::String> typeNames;
        ZTools::List<ZTools::List<double>> shapes;
        bool templated = false;
        bool recordable = true;
        const char* typeName = nullptr;
        ZTools::String meshFile;
        bool levelsDiffer = false;
        ZTools::List<int> levels;
        for (int i = 0; i < flaws.Count(); ++i) {
            const ZTools::ParametricFlaw& flaw = *flaws[i];
            const char* kind = KindWord(flaw);
            const char* word = nullptr;
            TypeWord(flaw, typeName, word);
            typeNames.Append(typeName);
            // One flaw without a word is enough to drop the whole statement, since a statement
            // with a gap would describe a different set of flaws.
            recordable = recordable && kind && word;
            kinds.Append(kind ? kind : "");
            types.Append(word ? word : "");
            templated = templated || flaw.flawKind != FlawGeometry::Void;
            shapes.Append(flaw.shapeParams);
            const bool userMesh = (flaw.flawKind == FlawGeometry::Crack && flaw.crackType == 9) ||
                                  (flaw.flawKind == FlawGeometry::Void && flaw.voidType == 1);
            if (userMesh) {
                if (const auto* crack = dynamic_cast<const ZTools::UserMeshCrack*>(&flaw)) {
                    // The index -1 addresses the shape list appended just above. The scaling goes
                    // behind the flaw's own parameters, as it is not among shapeParams.
                    shapes[-1].Append(crack->scaling);
                    if (!crack->meshFile.IsEmpty())
                        meshFile = crack->meshFile;
                } else if (const auto* hole = dynamic_cast<const ZTools::UserMeshVoid*>(&flaw)) {
                    shapes[-1].Append(hole->scaling);
                    if (!hole->meshFile.IsEmpty())
                        meshFile = hole->meshFile;
                }
            }
            levels.Append(levelOf(i));
            levelsDiffer = levelsDiffer || levelOf(i) != 1;
        }
        if (recordable) {
            recorder.Begin("InsertMultParamFlaw");
            recorder.AddStringList("flaw_type", kinds);
            if (templated)
                RecordTemplateParams(combined);
            // The statement reads flaw j's type word at place j of its
            // kind's list: flaws of several kinds get a list per kind, NONE
            // at the other kinds' places, or the record would not replay.
            for (const char* name : {"crack_type", "notch_type", "void_type"}) {
                ZTools::List<ZTools::String> words;
                bool named = false;
                for (int i = 0; i < types.Count(); ++i) {
                    // For an elliptical crack followed by an ellipsoidal void this writes
                    // crack_type as ELLIPSE, NONE and void_type as NONE, ELLIPSOID. No flaw is a
                    // notch, so notch_type is left out.
                    const bool ofKind = typeNames[i] == name;
                    named = named || ofKind;
                    words.Append(ofKind ? types[i] : ZTools::String("NONE"));
                }
                if (named)
                    recorder.AddStringList(name, words);
            }
            recorder.AddDoubleListList("flaw_params", shapes);
            ZTools::List<ZTools::FlawOrient> used;
            // The caller may pass more placements than flaws; only those in use are recorded, so
            // that the lists in the statement have equal length.
            for (int i = 0; i < flaws.Count(); ++i)
                used.Append(placements[i]);
            RecordMultFlawPlacement(used);
            RecordMultFlawOptions(*flaws[0]);
            if (levelsDiffer)
                recorder.AddIntList("refinement_level", levels);
            if (!meshFile.IsEmpty())
                recorder.AddString("mesh_file", meshFile);
            recorder.Write();
        }
    }

    const ZTools::Trivex origin(0.0, 0.0, 0.0);
    // The first flaw serves as the base of the merge. Every flaw is placed and refined before it
    // is merged, because placement and level belong to the single flaw and could not be applied to
    // the merged one.
    std::unique_ptr<FlawGeometry> merged = PlaceOnPart(*flaws[0], placements[0]);
    Refine(*merged, levelOf(0), false, origin);
    for (int i = 1; i < flaws.Count(); ++i) {
        std::unique_ptr<FlawGeometry> placed = PlaceOnPart(*flaws[i], placements[i]);
        Refine(*placed, levelOf(i), false, origin);
        merged->Merge(*placed);
    }
    // Set after the last merge, so that the gathered list applies whatever the merges left in the
    // parameters.
    merged->templateParams = combined;
    RemeshOrFail(*merged, statusHandler);
    SetTemplateParams(combined);
    RebuildGeomRecon();
}

// Builds a crack from a boundary outline, taken from the points passed in or, if there are none,
// from the file. The statement records the input as given and not the smoothed outline or
// suggested radii, so a replay goes through the same steps again.
void Z3DCore::InsertUserBdryFlaw(const ZTools::List<ZTools::Trivex>& points, const ZTools::List<int>& frontFlags,
                                 const ZTools::String& fileName, int numSmooth, const ZTools::FlawOrient& placement,
                                 const UserFlawOptions& options, const ZTools::TemplateParams& templateParams,
                                 Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    TimerScope timer("Insert user boundary points flaw");
    ZTools::Logger::Instance().Info("Insert User Bdry Flaw");
    RequireOriginalModel();
    ZTools::UserBdryCrack flaw(templateParams);
    if (points.Count() > 0) {
        flaw.points = points;
        flaw.frontFlags = frontFlags;
    } else {
        ReadBoundaryPoints(fileName, flaw.points, flaw.frontFlags);
    }
    flaw.Build();
    // Smoothing resamples the outline; the surface is built again from it,
    // or the crack inserted would be the outline as given.
    if (numSmooth > 0 && flaw.SmoothBoundary(numSmooth))
        flaw.Build();
    // Has to follow the last Build, since each build puts its suggested radii in place of the
    // given ones.
    KeepGivenRadii(templateParams, flaw.templateParams);
    flaw.symmetryFlag = options.symmetric;
    flaw.symmetrySurfName = options.symmetrySurfaceName;
    flaw.symmetrySurfType = options.symmetrySurfaceType;
    flaw.biMaterialFlag = options.biMaterial;
    flaw.biMaterialAngle = options.biMaterialAngle;
    AddUserAnchor(flaw, options);
    // Checked after the build and not before, so a user who gave no radius is refused only if the
    // build suggested none either.
    if (flaw.templateParams.UseTemplates && FirstRadiusMissing(flaw.templateParams))
        Refuse(kNoRadius, 188);
    if (recording) {
        recorder.Begin("InsertUserBdryFlaw");
        if (points.Count() == 0) {
            recorder.AddString("file_name", fileName);
        } else {
            recorder.AddPointList("points", points);
            recorder.AddIntList("front_flags", frontFlags);
        }
        if (numSmooth > 0)
            recorder.AddInt("num_smooth", numSmooth);
        RecordFlawPlacement(placement);
        RecordUserFlawOptions(options);
        RecordTemplateParams(templateParams);
        recorder.Write();
    }
    std::unique_ptr<FlawGeometry> placed = Place(flaw, placement);
    RemeshOrFail(*placed, statusHandler);
    // The core takes the built flaw's parameters, with the suggested radii in them, and not the
    // ones passed in.
    SetTemplateParams(flaw.templateParams);
    RebuildGeomRecon();
}

void Z3DCore::InsertUserMeshFlaw(int flawType, const ZTools::String& meshFile,
                                 const ZTools::List<ZTools::String>& frontGroups,
                                 const ZTools::List<ZTools::Trivex>& frontPoints, double scaling, bool doReverse,
                                 const ZTools::FlawOrient& placement, const UserFlawOptions& options,
                                 const ZTools::TemplateParams& templateParams, Z3DCoreStatusHandler* statusHandler)
{
    const Recorder::Operation recorded(recorder);
    TimerScope timer("Insert user mesh flaw");
    ZTools::Logger::Instance().Info("Insert User Mesh Flaw");
    RequireOriginalModel();
    std::unique_ptr<ZTools::ParametricFlaw> flaw;
    if (flawType == 0) {
        auto crack = std::make_unique<ZTools::UserMeshCrack>(templateParams);
        crack->meshFile = meshFile;
        // Front points take precedence over front groups; the crack receives one of the two, never
        // both.
        if (frontPoints.Count() == 0)
            crack->frontGroups = frontGroups;
        else
            crack->frontPoints = frontPoints;
        crack->scaling = scaling;
        crack->doReverse = doReverse;
        crack->symmetryFlag = options.symmetric;
        crack->symmetrySurfName = options.symmetrySurfaceName;
        crack->symmetrySurfType = options.symmetrySurfaceType;
        crack->biMaterialFlag = options.biMaterial;
        crack->biMaterialAngle = options.biMaterialAngle;
        AddUserAnchor(*crack, options);
        flaw = std::move(crack);
    } else {
        // A void has no crack front, so only the mesh file and the scaling are passed on;
        // symmetry, bi-material and anchor options have no part in it.
        auto hole = std::make_unique<ZTools::UserMeshVoid>();
        hole->meshFile = meshFile;
        hole->scaling = scaling;
        flaw = std::move(hole);
    }
    flaw->Build();
    if (flawType == 0 && flaw->templateParams.UseTemplates && FirstRadiusMissing(flaw->templateParams))
        Refuse(kNoRadius, 188);
    if (recording) {
        recorder.Begin("InsertUserMeshFlaw");
        recorder.AddText("flaw_type", flawType == 0 ? "CRACK" : (flawType == 1 ? "NOTCH" : "VOID"));
        recorder.AddString("mesh_file", meshFile);
        if (frontGroups.Count() > 0)
            recorder.AddStringList("front_groups", frontGroups);
        if (frontPoints.Count() > 0)
            recorder.AddPointList("front_points", frontPoints);
        if (scaling != 1.0)
            recorder.AddDouble("scaling", scaling);
        if (doReverse)
            recorder.AddBool("do_reverse", true);
        RecordFlawPlacement(placement);
        RecordUserFlawOptions(options);
        RecordTemplateParams(templateParams);
        recorder.Write();
    }
    std::unique_ptr<FlawGeometry> placed = Place(*flaw, placement);
    RemeshOrFail(*placed, statusHandler);
    // Read from the flaw after Build, so anything the build changed in its parameters reaches the
    // core.
    SetTemplateParams(flaw->templateParams);
    RebuildGeomRecon();
}

// Takes ownership of a flaw already in its final position, which is neither transformed, refined
// nor recorded here. A null flaw is refused before the core's own flaw is replaced.
void Z3DCore::InsertMemFlaw(std::unique_ptr<ZTools::FlawGeometry> flaw, Z3DCoreStatusHandler* statusHandler)
{
    RequireOriginalModel();
    if (!flaw)
        throw ExceptionBase(165, "");
    flawGeometry = std::move(flaw);
    RemeshOrFail(*flawGeometry, statusHandler);
    RebuildGeomRecon();
}

void Z3DCore::AddUserAnchor(ZTools::FlawGeometry& flaw, const UserFlawOptions& options) const
{
    // A node number of zero or less means that no anchor was chosen. A number the model does not
    // know is ignored without a message.
    if (options.anchorNode <= 0 || !femModel)
        return;
    const ZTools::FemModel::Node* node = femModel->nodes.Find(options.anchorNode);
    if (!node)
        return;
    // The three lists are parallel, so an anchor is added to all of them or to none.
    flaw.anchorNodes.Append(options.anchorNode);
    flaw.anchorPoints.Append(node->position);
    flaw.anchorNormals.Append(options.anchorNormal);
}

void Z3DCore::ReadBoundaryPoints(const ZTools::String& fileName, ZTools::List<ZTools::Trivex>& points,
                                 ZTools::List<int>& frontFlags)
{
    std::ifstream in;
    OpenInputFile(in, fileName);
    // The stream version reports bad content by its result; this version turns that into an
    // exception carrying the file's name.
    if (!ReadBoundaryPoints(in, fileName, points, frontFlags))
        throw FileReadError(fileName);
}

// Reads one point per line: three coordinates and a front flag. The result is false at the first
// line with fewer than four fields or with a coordinate that is not finite. An input without lines
// succeeds with empty lists.
bool Z3DCore::ReadBoundaryPoints(std::istream& in, const ZTools::String& name, ZTools::List<ZTools::Trivex>& points,
                                 ZTools::List<int>& frontFlags)
{
    ZTools::FileIterator lines(in, name);
    ZTools::List<ZTools::Trivex> readPoints;
    ZTools::List<int> readFlags;
    for (lines.Next(); lines.More(); lines.Next()) {
        const int count = lines.Peek();
        if (count < 4)
            return false;
        const ZTools::Trivex point(ZTools::LeadingDouble(lines.Field(0).CStr()),
                                   ZTools::LeadingDouble(lines.Field(1).CStr()),
                                   ZTools::LeadingDouble(lines.Field(2).CStr()));
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
            return false;
        readPoints.Append(point);
        // The fourth field is taken as the flag only if it is the last one: a line of four fields
        // ending in 1 gives flag 1, while a line with five fields gives 0 whatever its fourth
        // holds.
        readFlags.Append(count == 4 ? ZTools::LeadingInt(lines.Field(3).CStr()) : 0);
    }
    // The caller's lists are assigned only after the whole input was accepted, so a refused file
    // leaves them unchanged.
    points = readPoints;
    frontFlags = readFlags;
    return true;
}

} // namespace ZCore
