/*
 * Takes a model database from its file to a picture of the model's surface, in four independent
 * steps that a caller chains. The static-analysis record is read first, then the mesh file is
 * located, a solver wrapper translates it into a model, and the model's surface is rebuilt into a
 * display object with its pick trees. No state is kept between the calls; results travel through
 * return values and reference arguments.
 */
#include "gui/dialogs/prefs/ModelFrames.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ModelDisplay.h"
#include "records/AnalysisMeta.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "topology/GeomRecon.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

using ZTools::List;
using ZTools::String;

namespace {

// Solver codes whose models keep one surface for the whole body.
constexpr int kSierra = 16;
constexpr int kTarmek = 32;

} // namespace

StaticMetaRead ReadStaticMeta(const String& database, ZTools::AnalysisMeta& meta)
{
    std::ifstream in(database.CStr());
    if (!in.is_open()) {
        ZTools::Logger::Instance().Warning(UiText("Cannot open file (%s)"), database.CStr());
        return StaticMetaRead::CannotOpen;
    }
    ZTools::FileIterator lines(in, database);
    for (lines.Next(); lines.More(); lines.Next()) {
        // Peek is tested first, so Field(0) is asked for only when it reports something. The
        // section line is pushed back because the record's reader expects to start on it. The scan
        // ends at the first such section.
        if (lines.Peek() > 0 && String(lines.Field(0)) == "STATICMETA") {
            lines.PushBackLine();
            meta.Read(lines);
            return StaticMetaRead::Read;
        }
    }
    return StaticMetaRead::Missing;
}

bool LocateModelFile(FX::FXWindow* owner, String& name, const String& directory, const List<String>& extensions,
                     const List<String>& typeNames)
{
    // The temporary stream tests that the file opens and closes again at the end of the condition.
    if (std::ifstream(name.CStr()).is_open())
        return true;
    const String beside = directory + "/" + name.PathFileName();
    if (std::ifstream(beside.CStr()).is_open()) {
        name = beside;
        return true;
    }
    const String title = String::FormatUnbounded(UiText("Locate the file %s"), name.PathFileName().CStr());
    List<String> patterns = extensions;
    List<String> patternNames = typeNames;
    std::string extension = name.PathExtension().CStr();
    // With an extension in the stored name, the chooser offers that one alone: "CDB" is lowered to
    // "cdb" and replaces the given types. Both lists are replaced together, as they are matched by
    // position.
    if (!extension.empty()) {
        // tolower is undefined for negative values, hence the unsigned char parameter.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        patterns = List<String>{String(extension.c_str())};
        patternNames = List<String>{title};
    }
    std::ifstream stream;
    String chosen;
    if (!AskOpenFile(owner, patterns, patternNames, stream, chosen, title))
        return false;
    // The chooser hands over an open stream, but the path is what is wanted here.
    stream.close();
    name = chosen;
    return true;
}

std::unique_ptr<ZTools::FemModel> TranslateMeshFile(int solverCode, const String& meshFile)
{
    std::unique_ptr<ZCore::CodeWrapper> wrapper = ZCore::CodeWrapper::Create(solverCode);
    std::ifstream deck(meshFile.CStr());
    if (!wrapper || !deck.is_open())
        return nullptr;
    // The translator can report further files; the list is dropped on return.
    List<ZTools::FileName> extraFiles;
    return wrapper->TranslateDeck(meshFile, deck, &extraFiles, 0, 0);
}

std::unique_ptr<DisplayObject> MakeFrameDisplay(const ZTools::FemModel& model, int solverCode, double edgeAngle,
                                                std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                std::unique_ptr<ZTools::SearchTreePoly>& polygonTree)
{
    // The angle has to be set before the reconstruction runs. Zero or a negative angle leaves the
    // reconstruction's default in place.
    ZTools::GeomRecon recon;
    if (edgeAngle > 0.0)
        recon.SetKinkAngle(edgeAngle);
    const bool byRegion = solverCode != kSierra && solverCode != kTarmek;
    ZTools::ApplyGeomRecon(model, recon, byRegion, true);
    return MakeModelDisplay(recon, nullptr, patchTree, polygonTree);
}
