// The core's writers of the current model and what derives from it: the
// solver deck, the crack geometry, the material matrices, the K-derivative
// data and the standard template data. Every file is composed in memory and
// saved whole, so a refused or failing call leaves an existing file as it was.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "records/StdTemplateData.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

/// Each value of a row-major square matrix after a blank, a row per line.
void WriteRows(std::ostream& out, const double* values, int size)
{
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column)
            out << ' ' << values[row * size + column];
        out << '\n';
    }
}

/// The number the word reads as; 0 when it is not one.
double NumberOr0(const String& word)
{
    const char* text = word.CStr();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text && *end == '\0' ? value : 0.0;
}

} // namespace

void Z3DCore::WriteMeshModel(int modelType, const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("WriteMeshModel (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteMeshModel");
        const char* word = ModelTypeWord(modelType);
        recorder.AddText("model_type", word ? word : "");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    if (!femModel)
        throw ExceptionBase(144, fileName);
    const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType);
    if (!wrapper)
        throw ExceptionBase(141, fileName);
    RefuseFileTargets({FileTarget {"file_name", fileName, FileTarget::ModelDeck}});
    std::ostringstream out;
    wrapper->WriteModel(fileName, out, femModel.get(), nullptr, *this, 1);
    SaveFileWhole(fileName, out.str());
}

void Z3DCore::WriteCrackGeometry(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Write Crack Geometry File (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteCrackGeometry");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    if (!flawGeometry)
        throw ExceptionBase(144, fileName);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    SaveFileWhole(fileName, CrackGeometryText(*flawGeometry));
}

std::string Z3DCore::CrackGeometryText(const ZTools::FlawGeometry& flaw)
{
    // A corner takes the position of its control point; a vertex shared by
    // several patches is written once, at its first patch's corner.
    static const int kCornerPoints[3] = {0, 6, 9};
    std::vector<std::pair<int, ZTools::Trivex>> vertices;
    std::ostringstream triangles;
    for (const ZTools::FlawGeometry::Patch& patch : flaw.patches) {
        for (int corner = 0; corner < 3; ++corner) {
            const int id = patch.vertexIds[corner];
            const bool seen = std::any_of(vertices.begin(), vertices.end(),
                                          [id](const auto& vertex) { return vertex.first == id; });
            if (!seen)
                vertices.emplace_back(id, patch.surface.controlPoints[kCornerPoints[corner]]);
        }
        triangles << patch.vertexIds[0] << ' ' << patch.vertexIds[1] << ' ' << patch.vertexIds[2] << '\n';
    }
    std::stable_sort(vertices.begin(), vertices.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ostringstream out;
    out << "vertices: " << vertices.size() << '\n';
    for (const auto& [id, p] : vertices)
        out << id << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
    out << "triangles: " << flaw.patches.Count() << '\n' << triangles.str();
    return out.str();
}

void Z3DCore::WriteInternal(const ZTools::String& request, const ZTools::String& fileName)
{
    if (!femModel)
        throw ExceptionBase(144, fileName);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    const List<String> words = request.Split(' ');
    std::ostringstream out;
    if (words.Count() >= 2 && words[0] == "material" && words[1] == "matrices") {
        const double temperature = words.Count() >= 3 ? NumberOr0(words[2]) : 0.0;
        // Every digit a double holds: a reader checks that the stiffness and
        // the compliance are inverse to each other.
        out.precision(std::numeric_limits<double>::max_digits10);
        ZTools::ModelMaterials materials(*femModel);
        const ZTools::Trivex origin;
        for (const auto entry : femModel->materials) {
            const int id = entry.key;
            out << "material " << id << "\n";
            out << "stiffness:\n";
            WriteRows(out, materials.Stiffness(id, origin, temperature).v, 6);
            out << "compliance:\n";
            WriteRows(out, materials.Compliance(id, origin, temperature).v, 6);
            out << "thermal expansion:\n";
            WriteRows(out, materials.ThermalExpansion(id, origin, temperature).v, 3);
        }
    }
    SaveFileWhole(fileName, out.str());
}

void Z3DCore::WriteKDerivData(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    if (recording) {
        recorder.Begin("WriteKDerivData");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    std::ostringstream out;
    WriteKDerivFile(out);
    SaveFileWhole(fileName, out.str());
}

void Z3DCore::WriteStdTempData(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Write Std Template Data (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("WriteStdTempData");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    if (!femModel)
        throw ExceptionBase(144, fileName);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    // Without results the file has zero displacements; results of another
    // mesh would give its nodes the displacements of other nodes.
    if (femResults)
        RequireCurrentResults(145, 0);
    List<ZTools::TemplateNodes::FrontData> fronts;
    GetFrontTemplates(*femModel, fronts);
    std::ostringstream out;
    for (const auto& front : fronts) {
        ZTools::StdTemplateData record;
        CollectStdTemplateSamples(front, *femModel, femResults.get(), record);
        record.Write(out);
    }
    SaveFileWhole(fileName, out.str());
}

} // namespace ZCore
