#pragma once
#include "base/ExceptBase.h"
#include "base/String.h"
#include "base/tests/WarningCapture.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ZTools {

/// Grids 1 to 8 at the corners of the unit cube, in CHEXA order.
inline const std::string kUnitCubeGrids = R"(GRID,1,,0.,0.,0.
GRID,2,,1.,0.,0.
GRID,3,,1.,1.,0.
GRID,4,,0.,1.,0.
GRID,5,,0.,0.,1.
GRID,6,,1.,0.,1.
GRID,7,,1.,1.,1.
GRID,8,,0.,1.,1.
)";

/// A small-field line: the name and fields each in 8 columns, the marker (if
/// any) in columns 73-80.
inline std::string SmallLine(const std::vector<std::string>& fields, const std::string& marker = "")
{
    std::string line;
    for (const std::string& field : fields)
        line += String::Format("%-8s", field.c_str()).CStr();
    if (!marker.empty()) {
        line.resize(72, ' ');
        line += marker;
    }
    return line + "\n";
}

/// A directory of deck files for one test, removed with the fixture.
class DeckFiles {
public:
    DeckFiles()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        directory = std::filesystem::temp_directory_path() /
                    (std::string("nastran_") + test->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    ~DeckFiles() { std::filesystem::remove_all(directory); }

    /// Writes the text under the relative name; returns the full path.
    String Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = directory / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return String(path.string().c_str());
    }
    String Path(const std::string& name) const { return String((directory / name).string().c_str()); }

    std::filesystem::path directory;
};

/// The model's analysis deck written and read again, as the solver would be given it.
inline FemModel ReadWrittenDeck(const DeckFiles& files, FemModel& model)
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    FemModel back;
    EXPECT_TRUE(TranslateNastranDeck(back, files.Write("written.bdf", out.str()), 0, 0));
    return back;
}

/// Writes the model as a small-field deck: with an empty refusal the deck
/// must hold the card's text; otherwise the writer must refuse with an
/// ArgumentError holding the refusal, before writing anything.
inline void ExpectWrittenOrRefused(FemModel& model, const char* refusal, const char* card)
{
    std::ostringstream out;
    if (*refusal == '\0') {
        EXPECT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
        EXPECT_NE(out.str().find(card), std::string::npos) << out.str();
        return;
    }
    try {
        WriteNastranDeck(out, model, NastranOutOptions(), 1);
        ADD_FAILURE() << "no refusal";
    } catch (const ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find(refusal), std::string::npos) << error.what();
    }
    EXPECT_EQ(out.str(), "") << "nothing written";
}

/// Whether a captured warning holds the text.
inline bool Warned(const WarningCapture& warnings, const std::string& text)
{
    for (const std::string& message : warnings.Messages()) {
        if (message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

/// The Jacobian determinant of a solid element at a point of its reference
/// element (0 for an element without a solid class).
inline double Jacobian(const FemModel& model, const FemModel::Elem& elem, const Trivex& point)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(elem.type, solid, surface);
    if (!solid)
        return 0.0;
    Trivex derivatives[27];
    const int count = solid->ShapeDerivatives(point, derivatives);
    double j[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int n = 0; n < count; ++n) {
        const Trivex& p = model.nodes.Get(elem.nodes[n]).position;
        const double x[3] = {p.x, p.y, p.z};
        const double d[3] = {derivatives[n].x, derivatives[n].y, derivatives[n].z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                j[r][c] += x[r] * d[c];
    }
    return j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
           j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
}

/// The Jacobian determinant of a solid element at its reference centroid.
inline double CentroidJacobian(const FemModel& model, const FemModel::Elem& elem)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(elem.type, solid, surface);
    return solid ? Jacobian(model, elem, solid->Centroid()) : 0.0;
}

/// The smallest Jacobian determinant of a 20-node brick over its 3 x 3 x 3
/// Gauss points (the reference brick is [-1, 1] in each direction).
inline double SmallestGaussJacobian(const FemModel& model, const FemModel::Elem& elem)
{
    const double points[3] = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)};
    double smallest = 1e300;
    for (double x : points)
        for (double y : points)
            for (double z : points)
                smallest = std::min(smallest, Jacobian(model, elem, Trivex(x, y, z)));
    return smallest;
}

/// Whether every mid-side node of the element lies halfway between the
/// corners its element class names for it.
inline bool MidsidesAtMidpoints(const FemModel& model, const FemModel::Elem& elem)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(elem.type, solid, surface);
    if (!solid)
        return false;
    for (int n = 0; n < elem.nodes.Count(); ++n) {
        int first = -1;
        int second = -1;
        solid->MidsideEnds(n, first, second);
        if (first < 0 || second < 0)
            continue;
        const Trivex& a = model.nodes.Get(elem.nodes[first]).position;
        const Trivex& b = model.nodes.Get(elem.nodes[second]).position;
        const Trivex& m = model.nodes.Get(elem.nodes[n]).position;
        if (std::abs(m.x - 0.5 * (a.x + b.x)) + std::abs(m.y - 0.5 * (a.y + b.y)) +
                std::abs(m.z - 0.5 * (a.z + b.z)) > 1e-12)
            return false;
    }
    return true;
}

/// The pressures a model's pressure conditions hold face by face: set id and
/// the face's corner ids (ascending) to the pressures of the face's cards. A
/// condition on nodes that records no faces loads the exterior faces lying in
/// its node set, each with the mean of its corners' values.
inline std::map<std::pair<int, std::vector<int>>, std::vector<double>> FacePressures(const FemModel& model)
{
    std::map<std::pair<int, std::vector<int>>, std::vector<double>> out;
    FemModel::FaceTable exterior;
    model.CollectExteriorFaces(exterior);
    for (const auto entry : model.boundConds) {
        const FemModel::BoundCond& bc = entry.value;
        if (bc.type != 10 && bc.type != 11)
            continue;
        const int setId = bc.attrs && bc.attrs->Has("nas_sid") ? bc.attrs->GetInt("nas_sid") : 0;
        const FemModel::Set* nodes = bc.targetKind == FemModel::BoundCond::NodeSetTarget
                                         ? model.nodeSets.Find(bc.targetId)
                                         : nullptr;
        if (bc.memberValues.Count() == 0 && nodes) {
            for (const auto face : exterior) {
                std::vector<int> corners(face.value.corners, face.value.corners + face.value.cornerCount);
                double sum = 0.0;
                bool inSet = true;
                for (int corner : corners) {
                    inSet = inSet && nodes->Contains(corner);
                    const double* value = bc.fromSetValues && bc.setValueList >= 0 &&
                                                  bc.setValueList < nodes->distributions.Count()
                                              ? nodes->distributions[bc.setValueList].Find(corner)
                                              : nullptr;
                    sum += value ? *value : bc.value;
                }
                if (!inSet)
                    continue;
                std::sort(corners.begin(), corners.end());
                out[{setId, corners}].push_back(sum / static_cast<double>(corners.size()));
            }
            continue;
        }
        for (const auto face : bc.memberValues) {
            const FemModel::Elem* elem = model.elems.Find(face.key / 10);
            const ElemClass* solid = nullptr;
            const SurfElemClass* surface = nullptr;
            if (!elem || !FemModel::ElemClassOf(elem->type, solid, surface) || !solid)
                continue;
            std::vector<int> corners;
            for (int c = 0; c < solid->FaceCornerCount(face.key % 10); ++c)
                corners.push_back(elem->nodes[solid->FaceCorners(face.key % 10)[c]]);
            std::sort(corners.begin(), corners.end());
            std::vector<double>& values = out[{setId, corners}];
            values.insert(values.end(), face.value.begin(), face.value.end());
        }
    }
    return out;
}

} // namespace ZTools
