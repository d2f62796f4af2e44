// Conditions through an insertion: a table of small decks, one feature each,
// in each deck format, on a 10 mm cube of eight twenty-node bricks whose
// whole mesh a penny crack at its centre replaces. Each deck is read, the
// crack inserted and the cracked deck written and read back; what the
// cracked deck does must be what the deck did: per load step the same total
// force and moment (1e-6 of the load for concentrated loads, 1 % for
// pressures), a default temperature kept. A NASTRAN deck is read a second
// time by the independent card scanner, not only by our reader.
//
// A row is a deck feature (the lines that add it, by where they go in the
// deck) and the checks it needs; a row for another feature (a constraint,
// a set) adds its own check to the ones here.
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/InsertedLoads.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "flaws/FlawPlacement.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusFaceLabels.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/AnsysTranslation.h"
#include "solvers/ansys/tests/AnsysModelState.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranCardScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace InsertedConditions {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
namespace Scan = ZTools::NastranScan;
using CoreTest::ExpectSameWrench;
using CoreTest::PressureOnCorners;
using CoreTest::Wrench;

enum class Format { Nastran, Abaqus, Ansys };

const char* FormatName(Format format)
{
    return format == Format::Nastran ? "NASTRAN" : format == Format::Abaqus ? "ABAQUS" : "ANSYS";
}

/// The model type code of the format's solver.
int ModelType(Format format)
{
    return format == Format::Nastran ? 8 : format == Format::Abaqus ? 4 : 2;
}

/// The cube: [-5, 5]³ of 2 × 2 × 2 twenty-node bricks, its face z = -5 held.
std::unique_ptr<FemModel> Cube()
{
    std::unique_ptr<FemModel> cube = CoreTest::Block(2, 2, 2, 5.0);
    cube->AddLoadStep();
    return cube;
}

/// The lines that add a feature to the cube's deck, by where they go:
/// `model` with the model data (NASTRAN bulk data, ABAQUS lines before the
/// first step, ANSYS commands before the solution), `step` with the load
/// step (a NASTRAN subcase's case control, ABAQUS lines in the step, ANSYS
/// commands before its SOLVE).
struct Feature {
    std::string model;
    std::string step;
};

/// What the features are made from: the cube's nodes and elements.
struct CubeMesh {
    const FemModel& model;
    /// The nodes at the place (the node id; -1 when none lies there).
    int NodeAt(const Trivex& p) const
    {
        for (const auto entry : model.nodes)
            if (entry.value.position.Distance(p) < 1e-9)
                return entry.key;
        return -1;
    }
    /// The nodes whose place passes the test, in id order.
    std::vector<int> Nodes(const std::function<bool(const Trivex&)>& on) const
    {
        std::set<int> ids;
        for (const auto entry : model.nodes)
            if (on(entry.value.position))
                ids.insert(entry.key);
        return {ids.begin(), ids.end()};
    }
    /// The element faces (element id, local face) whose corners all pass the test.
    std::vector<std::pair<int, int>> Faces(const std::function<bool(const Trivex&)>& on) const
    {
        std::vector<std::pair<int, int>> faces;
        for (const auto entry : model.elems) {
            const ZTools::ElemClass* solid = nullptr;
            const ZTools::SurfElemClass* surface = nullptr;
            FemModel::ElemClassOf(entry.value.type, solid, surface);
            if (!solid)
                continue;
            for (int face = 0; face < solid->FaceCount(); ++face) {
                bool all = true;
                for (int c = 0; c < solid->FaceCornerCount(face); ++c)
                    all = all && on(model.nodes.Get(entry.value.nodes[solid->FaceCorners(face)[c]]).position);
                if (all)
                    faces.emplace_back(entry.key, face);
            }
        }
        return faces;
    }
};

Trivex ElemCentre(const FemModel& model, const FemModel::Elem& elem)
{
    Trivex centre;
    int count = 0;
    for (const int node : elem.nodes)
        if (node > 0) {
            centre += model.nodes.Get(node).position;
            ++count;
        }
    return count > 0 ? centre / count : centre;
}

/// The corners of an element face by its code (element id × 10 + local face).
std::vector<Trivex> FaceCornerPlaces(const FemModel& model, int code, Trivex& elemCentre)
{
    std::vector<Trivex> corners;
    const FemModel::Elem* elem = model.elems.Find(code / 10);
    if (!elem)
        return corners;
    const ZTools::ElemClass* solid = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(elem->type, solid, surface);
    if (!solid)
        return corners;
    for (int c = 0; c < solid->FaceCornerCount(code % 10); ++c)
        corners.push_back(model.nodes.Get(elem->nodes[solid->FaceCorners(code % 10)[c]]).position);
    elemCentre = ElemCentre(model, *elem);
    return corners;
}

/// The loads of a model as our reader gives them, per load step: concentrated
/// forces and moments, and pressures on faces.
struct StepLoads {
    Wrench concentrated;
    Wrench pressure;
};

const ZTools::Dict<int, double>* ValueTable(const FemModel::BoundCond& bc, const FemModel::Set& set)
{
    return bc.fromSetValues && bc.setValueList >= 0 && bc.setValueList < set.distributions.Count()
               ? &set.distributions[bc.setValueList]
               : nullptr;
}

std::map<int, StepLoads> LoadsOfModel(const FemModel& model)
{
    std::map<int, StepLoads> steps;
    for (int s = 1; s < model.loadSteps.Count(); ++s) {
        const FemModel::LoadStep& step = model.loadSteps[s];
        StepLoads& loads = steps[s];
        for (int k = 0; k < step.bcIds.Count(); ++k) {
            const FemModel::BoundCond* bc = model.boundConds.Find(step.bcIds[k]);
            if (!bc)
                continue;
            const double factor = k < step.factors.Count() ? step.factors[k] : 1.0;
            const bool force = bc->type == 4 || bc->type == 5;
            const bool moment = bc->type == 7 || bc->type == 8;
            if (force || moment) {
                const Trivex axis((bc->components & 1) || (bc->components & 16) ? 1.0 : 0.0,
                                  (bc->components & 2) || (bc->components & 32) ? 1.0 : 0.0,
                                  (bc->components & 4) || (bc->components & 64) ? 1.0 : 0.0);
                const auto add = [&](int node, double value) {
                    const FemModel::Node* at = model.nodes.Find(node);
                    if (!at)
                        at = model.nativeNodes.Find(node);
                    if (!at) {
                        ADD_FAILURE() << "condition " << bc->name.CStr() << " names node " << node
                                      << " that the model lacks";
                        return;
                    }
                    // Components in the card's cylindrical system, or else in the
                    // node's own system where it has one.
                    Trivex direction = axis;
                    const int cid = bc->attrs && bc->attrs->Has("nas_cid") ? bc->attrs->GetInt("nas_cid") : 0;
                    if (const FemModel::CoordSys* card = cid != 0 ? model.coordSystems.Find(cid) : nullptr) {
                        const Trivex k = card->firstVector.Cross(card->secondVector).Normalized();
                        const Trivex d = at->position - card->origin;
                        const Trivex er = (d - k * d.Dot(k)).Normalized();
                        direction = axis.x * er + axis.y * k.Cross(er) + axis.z * k;
                    } else if (const FemModel::CoordSys* system =
                                   at->coordSys != 0 ? model.coordSystems.Find(at->coordSys) : nullptr) {
                        const ZTools::RotationMatrix r = system->RotationAt(at->position);
                        direction = Trivex(r[0] * axis.x + r[1] * axis.y + r[2] * axis.z,
                                           r[3] * axis.x + r[4] * axis.y + r[5] * axis.z,
                                           r[6] * axis.x + r[7] * axis.y + r[8] * axis.z);
                    }
                    if (force)
                        loads.concentrated.Add(at->position, factor * value * direction);
                    else
                        loads.concentrated.moment += factor * value * direction;
                };
                if (bc->targetKind == FemModel::BoundCond::NodeTarget) {
                    add(bc->targetId, bc->value);
                } else if (bc->targetKind == FemModel::BoundCond::NodeSetTarget) {
                    const FemModel::Set* found = model.nodeSets.Find(bc->targetId);
                    if (!found) {
                        ADD_FAILURE() << "condition " << bc->name.CStr() << " names node set " << bc->targetId
                                      << " that the model lacks";
                        continue;
                    }
                    const FemModel::Set& set = *found;
                    const ZTools::Dict<int, double>* table = ValueTable(*bc, set);
                    List<int> members;
                    set.GetData(members, true);
                    for (const int node : members) {
                        const double* value = table ? table->Find(node) : &bc->value;
                        if (value)
                            add(node, *value);
                    }
                }
                continue;
            }
            if (bc->type != 10 && bc->type != 11)
                continue;
            // Pressures: on the faces they were read on, else on the faces of their set.
            std::map<int, double> faces;
            if (bc->memberValues.Count() > 0) {
                for (const auto entry : bc->memberValues) {
                    double sum = 0.0;
                    for (const double p : entry.value)
                        sum += p;
                    faces[entry.key] = entry.value.Count() > 0 ? sum / entry.value.Count() : 0.0;
                }
            } else if (bc->targetKind == FemModel::BoundCond::SurfSetTarget ||
                       bc->targetKind == FemModel::BoundCond::SurfaceTarget) {
                // A face set, or an element surface of face sets.
                std::vector<int> sets{bc->targetId};
                if (bc->targetKind == FemModel::BoundCond::SurfaceTarget) {
                    const FemModel::Surface& surface = model.surfaces.Get(bc->targetId);
                    EXPECT_EQ(surface.type, FemModel::Surface::FaceBased) << bc->name.CStr();
                    sets.assign(surface.setIds.begin(), surface.setIds.end());
                }
                for (const int id : sets) {
                    const FemModel::Set& set = model.surfSets.Get(id);
                    const ZTools::Dict<int, double>* table = ValueTable(*bc, set);
                    List<int> members;
                    set.GetData(members, true);
                    for (const int code : members) {
                        const double* value = table ? table->Find(code) : &bc->value;
                        faces[code] = value ? *value : 0.0;
                    }
                }
            } else if (bc->targetKind == FemModel::BoundCond::NodeSetTarget) {
                const FemModel::Set& set = model.nodeSets.Get(bc->targetId);
                const ZTools::Dict<int, double>* table = ValueTable(*bc, set);
                for (const int code : model.PressureFacesOnNodes(*bc, set, true)) {
                    Trivex centre;
                    double sum = 0.0;
                    int count = 0;
                    const FemModel::Elem& elem = model.elems.Get(code / 10);
                    const ZTools::ElemClass* solid = nullptr;
                    const ZTools::SurfElemClass* surface = nullptr;
                    FemModel::ElemClassOf(elem.type, solid, surface);
                    for (int c = 0; solid && c < solid->FaceCornerCount(code % 10); ++c) {
                        const double* value = table ? table->Find(elem.nodes[solid->FaceCorners(code % 10)[c]])
                                                    : &bc->value;
                        sum += value ? *value : 0.0;
                        ++count;
                    }
                    faces[code] = count > 0 ? sum / count : 0.0;
                }
            }
            for (const auto& [code, p] : faces) {
                Trivex centre;
                const std::vector<Trivex> corners = FaceCornerPlaces(model, code, centre);
                const Wrench face = PressureOnCorners(corners, centre, factor * p);
                loads.pressure.force += face.force;
                loads.pressure.moment += face.moment;
            }
        }
    }
    return steps;
}

// ---------------------------------------------------------------------------
// The independent reading of a NASTRAN deck's loads: FORCE, MOMENT, PLOAD4
// and LOAD cards on the GRID places and solid cards the text gives.

struct ScannedDeck {
    std::map<int, Trivex> grids;
    /// CORD2C systems (of the basic one): origin, axis and the x-z plane's point.
    std::map<int, std::array<Trivex, 3>> cylinders;
    std::map<int, std::vector<int>> solidCorners;
    std::map<int, std::string> solidCard;
    std::map<int, Wrench> concentrated;
    std::map<int, Wrench> pressure;
    /// LOAD combinations: set -> (overall scale, (scale, set) ...).
    std::map<int, std::pair<double, std::vector<std::pair<double, int>>>> combinations;
    /// TEMPD and TEMP values by set.
    std::map<int, double> defaultTemperature;
    std::map<int, std::map<int, double>> temperatures;
};

double RealOf(const std::string& text)
{
    // NASTRAN reals may drop the E of the exponent ("1.5-3").
    std::string value = text;
    for (std::size_t k = 1; k < value.size(); ++k)
        if ((value[k] == '-' || value[k] == '+') && value[k - 1] != 'E' && value[k - 1] != 'e' &&
            value[k - 1] != 'D' && value[k - 1] != 'd') {
            value.insert(k, "E");
            break;
        }
    for (char& c : value)
        if (c == 'D' || c == 'd')
            c = 'E';
    return value.empty() ? 0.0 : std::stod(value);
}

int IntOf(const std::string& text)
{
    return text.empty() ? 0 : std::stoi(text);
}

/// The corner indices of the solid's face that PLOAD4's G1 and G3/G4 name.
std::vector<int> Pload4Corners(const std::string& card, const std::vector<int>& corners, int g1, int g34)
{
    static const std::vector<std::vector<int>> hexFaces = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const std::vector<std::vector<int>> pentaFaces = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4},
                                                             {2, 0, 3, 5}};
    std::vector<int> face;
    if (card == "CTETRA") {
        for (const int corner : corners)
            if (corner != g34)
                face.push_back(corner);
        return face.size() == 3 ? face : std::vector<int>();
    }
    const auto& faces = card == "CHEXA" ? hexFaces : pentaFaces;
    for (const auto& candidate : faces) {
        std::vector<int> ids;
        for (const int k : candidate)
            ids.push_back(corners[static_cast<std::size_t>(k)]);
        const auto at = [&ids](int g) { return std::find(ids.begin(), ids.end(), g) - ids.begin(); };
        const auto i1 = at(g1);
        if (i1 == static_cast<std::ptrdiff_t>(ids.size()))
            continue;
        if (g34 == 0 ? ids.size() == 3
                     : ids.size() == 4 && at(g34) == (i1 + 2) % 4)
            return ids;
    }
    return face;
}

ScannedDeck ScanNastranDeck(const std::string& text)
{
    ScannedDeck deck;
    const std::vector<Scan::BulkCard> cards = Scan::DeckTextCards(text);
    for (const Scan::BulkCard& card : cards) {
        if (card.name == "GRID") {
            EXPECT_TRUE(IntOf(card.Field(1)) == 0) << "GRID " << card.Field(0) << " in a system of its own";
            deck.grids[IntOf(card.Field(0))] =
                Trivex(RealOf(card.Field(2)), RealOf(card.Field(3)), RealOf(card.Field(4)));
        }
        if (card.name == "CORD2C") {
            EXPECT_EQ(IntOf(card.Field(1)), 0) << "CORD2C " << card.Field(0) << " of another system";
            std::array<Trivex, 3> points;
            for (std::size_t k = 0; k < 3; ++k)
                points[k] = Trivex(RealOf(card.Field(2 + 3 * k)), RealOf(card.Field(3 + 3 * k)),
                                   RealOf(card.Field(4 + 3 * k)));
            deck.cylinders[IntOf(card.Field(0))] = points;
        }
        const int cornerCount = card.name == "CTETRA" ? 4 : card.name == "CPENTA" ? 6 : card.name == "CHEXA" ? 8 : 0;
        if (cornerCount > 0) {
            std::vector<int> corners;
            for (int c = 0; c < cornerCount; ++c)
                corners.push_back(IntOf(card.Field(static_cast<std::size_t>(2 + c))));
            deck.solidCorners[IntOf(card.Field(0))] = corners;
            deck.solidCard[IntOf(card.Field(0))] = card.name;
        }
    }
    for (const Scan::BulkCard& card : cards) {
        if (card.name == "FORCE" || card.name == "MOMENT") {
            const int grid = IntOf(card.Field(1));
            Trivex vector =
                RealOf(card.Field(3)) * Trivex(RealOf(card.Field(4)), RealOf(card.Field(5)), RealOf(card.Field(6)));
            if (!deck.grids.count(grid)) {
                ADD_FAILURE() << card.name << " on grid " << grid << " that the deck lacks";
                continue;
            }
            // A cylindrical system's components: along the radius, the angle
            // and the axis at the grid.
            const int cid = IntOf(card.Field(2));
            if (cid != 0) {
                const auto cylinder = deck.cylinders.find(cid);
                if (cylinder == deck.cylinders.end()) {
                    ADD_FAILURE() << card.name << " in system " << cid << ", no CORD2C of the deck";
                    continue;
                }
                const auto& [a, b, c] = cylinder->second;
                const Trivex k = (b - a).Normalized();
                const Trivex d = deck.grids.at(grid) - a;
                const Trivex er = (d - k * d.Dot(k)).Normalized();
                vector = vector.x * er + vector.y * k.Cross(er) + vector.z * k;
            }
            Wrench& wrench = deck.concentrated[IntOf(card.Field(0))];
            if (card.name == "FORCE")
                wrench.Add(deck.grids.at(grid), vector);
            else
                wrench.moment += vector;
        } else if (card.name == "PLOAD4") {
            const double p = RealOf(card.Field(2));
            for (const std::size_t k : {3u, 4u, 5u})
                EXPECT_TRUE(card.Field(k).empty() || RealOf(card.Field(k)) == p) << "PLOAD4 of unequal pressures";
            std::vector<int> elems{IntOf(card.Field(1))};
            if (card.Field(6) == "THRU")
                for (int e = elems[0] + 1; e <= IntOf(card.Field(7)); ++e)
                    elems.push_back(e);
            for (const int elem : elems) {
                if (!deck.solidCorners.count(elem)) {
                    ADD_FAILURE() << "PLOAD4 on element " << elem << " that the deck lacks";
                    continue;
                }
                const std::vector<int> ids =
                    Pload4Corners(deck.solidCard.at(elem), deck.solidCorners.at(elem),
                                  card.Field(6) == "THRU" ? 0 : IntOf(card.Field(6)),
                                  card.Field(6) == "THRU" ? 0 : IntOf(card.Field(7)));
                if (ids.empty()) {
                    ADD_FAILURE() << "PLOAD4 on element " << elem << ": no face of grids " << card.Field(6) << ", "
                                  << card.Field(7);
                    continue;
                }
                std::vector<Trivex> corners;
                for (const int id : ids)
                    corners.push_back(deck.grids.at(id));
                Trivex centre;
                for (const int id : deck.solidCorners.at(elem))
                    centre += deck.grids.at(id);
                centre = centre / static_cast<double>(deck.solidCorners.at(elem).size());
                const Wrench face = PressureOnCorners(corners, centre, p);
                Wrench& wrench = deck.pressure[IntOf(card.Field(0))];
                wrench.force += face.force;
                wrench.moment += face.moment;
            }
        } else if (card.name == "LOAD") {
            auto& combination = deck.combinations[IntOf(card.Field(0))];
            combination.first = RealOf(card.Field(1));
            for (std::size_t k = 2; !card.Field(k).empty(); k += 2)
                combination.second.emplace_back(RealOf(card.Field(k)), IntOf(card.Field(k + 1)));
        } else if (card.name == "TEMPD") {
            for (std::size_t k = 0; !card.Field(k).empty(); k += 2)
                deck.defaultTemperature[IntOf(card.Field(k))] = RealOf(card.Field(k + 1));
        } else if (card.name == "TEMP") {
            for (std::size_t k = 1; !card.Field(k).empty(); k += 2)
                deck.temperatures[IntOf(card.Field(0))][IntOf(card.Field(k))] = RealOf(card.Field(k + 1));
        }
    }
    return deck;
}

/// The loads of a set, LOAD combinations resolved.
StepLoads ScannedLoadsOfSet(const ScannedDeck& deck, int set)
{
    StepLoads loads;
    const auto combined = deck.combinations.find(set);
    if (combined == deck.combinations.end()) {
        if (deck.concentrated.count(set))
            loads.concentrated = deck.concentrated.at(set);
        if (deck.pressure.count(set))
            loads.pressure = deck.pressure.at(set);
        return loads;
    }
    for (const auto& [scale, member] : combined->second.second) {
        const StepLoads part = ScannedLoadsOfSet(deck, member);
        const double s = combined->second.first * scale;
        loads.concentrated.force += s * part.concentrated.force;
        loads.concentrated.moment += s * part.concentrated.moment;
        loads.pressure.force += s * part.pressure.force;
        loads.pressure.moment += s * part.pressure.moment;
    }
    return loads;
}

// ---------------------------------------------------------------------------
// The rows.

/// What a row's own check is handed: the deck as given and as written with
/// the crack, as text and as our reader reads them.
struct Decks {
    Format format;
    std::string given;
    std::string cracked;
    const FemModel* givenModel = nullptr;
    const FemModel* crackedModel = nullptr;
    /// The warnings of the insertion.
    std::vector<std::string> warnings;
};

struct Row {
    const char* name;
    Format format;
    std::function<Feature(const CubeMesh&)> feature;
    /// Set ids of the NASTRAN load sets the row loads with (for the scanner).
    std::vector<int> nastranSets;
    /// More checks of the row's own; none when empty.
    std::function<void(const Decks&)> check;
};

std::string Real(double value)
{
    std::ostringstream out;
    out.precision(17);
    out << value;
    std::string text = out.str();
    if (text.find_first_of(".eE") == std::string::npos)
        text += ".";
    return text;
}

/// The cube's deck in the format with the feature's lines.
std::string CubeDeck(Format format, const Feature& feature)
{
    std::unique_ptr<FemModel> cube = Cube();
    std::ostringstream out;
    if (format == Format::Nastran) {
        EXPECT_TRUE(ZTools::WriteNastranDeck(out, *cube, ZTools::NastranOutOptions(), 2));
        std::string deck = out.str();
        const std::size_t subcase = deck.find("SUBCASE 1\n");
        const std::size_t end = deck.rfind("ENDDATA");
        if (subcase == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "no subcase or end in the cube's deck";
            return deck;
        }
        deck = deck.substr(0, end) + feature.model + deck.substr(end);
        deck.insert(subcase + 10, feature.step);
        return deck;
    }
    if (format == Format::Abaqus) {
        EXPECT_TRUE(ZTools::WriteAbaqusDeck(out, *cube, ZTools::AbaqusOutOptions(), 2));
        std::string deck = out.str();
        const std::size_t step = deck.find("*Step");
        const std::size_t end = deck.find("*END STEP");
        if (step == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "no step in the cube's deck";
            return deck;
        }
        deck.insert(end, feature.step);
        deck.insert(step, feature.model);
        return deck;
    }
    ZTools::AnsysOutOptions options;
    EXPECT_TRUE(ZTools::WriteAnsysDeck(out, *cube, options, 2, String()));
    std::string deck = out.str();
    const std::size_t finish = deck.find("finish");
    if (finish == std::string::npos || deck.find("/solu", finish) == std::string::npos) {
        ADD_FAILURE() << "no solution in the cube's deck";
        return deck;
    }
    deck += feature.step + "SOLVE\nFINISH\n";
    deck.insert(finish, feature.model);
    return deck;
}

void ReadDeck(Format format, const std::string& path, FemModel& model)
{
    if (format == Format::Nastran) {
        ASSERT_TRUE(ZTools::TranslateNastranDeck(model, path.c_str(), 0, 0));
    } else if (format == Format::Abaqus) {
        ASSERT_TRUE(ZTools::TranslateAbaqusDeck(model, path.c_str(), 0, 0));
    } else {
        std::ifstream in(path);
        ASSERT_TRUE(ZTools::TranslateAnsysDeck(in, model, path.c_str(), 0, 0, false));
    }
}

std::string WrittenDeck(Format format, FemModel& model)
{
    std::ostringstream out;
    if (format == Format::Nastran) {
        EXPECT_TRUE(ZTools::WriteNastranDeck(out, model, ZTools::NastranOutOptions(), 2));
    } else if (format == Format::Abaqus) {
        EXPECT_TRUE(ZTools::WriteAbaqusDeck(out, model, ZTools::AbaqusOutOptions(), 2));
    } else {
        ZTools::AnsysOutOptions options;
        EXPECT_TRUE(ZTools::WriteAnsysDeck(out, model, options, 2, String()));
    }
    return out.str();
}

constexpr double kConcentratedShare = 1e-6;
// A pressure keeps its force (each new face carries the share of it that
// the faces read cover) and its moment to about the size of the faces on
// its border. The force is kept to the rounding of the values written: a
// face that a patch's border crosses carries a share of its pressure, which
// an ANSYS deck writes to 8 significant digits, up to 5e-8 of it.
constexpr double kPressureForceShare = 1e-7;
constexpr double kPressureShare = 0.01;

void ExpectSameLoads(const std::map<int, StepLoads>& expected, const std::map<int, StepLoads>& found,
                     const std::string& reader)
{
    for (const auto& [step, loads] : expected) {
        const auto other = found.find(step);
        if (other == found.end()) {
            ADD_FAILURE() << reader << ": load step " << step << " is gone";
            continue;
        }
        ExpectSameWrench(loads.concentrated, other->second.concentrated, kConcentratedShare,
                         reader + ", step " + std::to_string(step) + " concentrated loads");
        ExpectSameWrench(loads.pressure, other->second.pressure, kPressureShare,
                         reader + ", step " + std::to_string(step) + " pressures");
        EXPECT_LE((other->second.pressure.force - loads.pressure.force).Length(),
                  kPressureForceShare * loads.pressure.force.Length())
            << reader << ", step " << step << ": the pressures' force changed";
    }
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << FormatName(row.format) << ": " << row.name;
}

class ConditionsThroughInsertion : public testing::TestWithParam<Row> {};

TEST_P(ConditionsThroughInsertion, TheCrackedDeckDoesWhatTheDeckDid)
{
    const Row& row = GetParam();
    SCOPED_TRACE(std::string(FormatName(row.format)) + ": " + row.name);
    const ScratchDirectory dir;
    const std::unique_ptr<FemModel> cube = Cube();
    const Feature feature = row.feature(CubeMesh{*cube});
    const std::string given = CubeDeck(row.format, feature);
    const std::string extension = row.format == Format::Nastran ? ".bdf" : row.format == Format::Abaqus ? ".inp" : ".cdb";
    WriteTextFile("given" + extension, given);
    auto model = std::make_unique<FemModel>();
    ReadDeck(row.format, "given" + extension, *model);
    const FemModel givenModel(*model);

    Z3DCore core;
    std::vector<std::string> warnings;
    ASSERT_NO_FATAL_FAILURE(
        CoreTest::InsertPennyReplacingTheMesh(core, std::move(model), ModelType(row.format), &warnings));
    const std::string cracked = WrittenDeck(row.format, *core.femModel);
    WriteTextFile("cracked" + extension, cracked);
    FemModel crackedModel;
    ReadDeck(row.format, "cracked" + extension, crackedModel);

    const std::map<int, StepLoads> givenLoads = LoadsOfModel(givenModel);
    // A row of loads must load the deck: the reader took its lines.
    if (!row.check) {
        double size = 0.0;
        for (const auto& [step, loads] : givenLoads)
            size += loads.concentrated.force.Length() + loads.concentrated.moment.Length() +
                    loads.pressure.force.Length();
        EXPECT_GT(size, 0.0) << "the deck as given carries no load";
    }
    ExpectSameLoads(givenLoads, LoadsOfModel(crackedModel), "our reader");
    if (row.format == Format::Nastran) {
        const ScannedDeck before = ScanNastranDeck(given);
        const ScannedDeck after = ScanNastranDeck(cracked);
        for (const int set : row.nastranSets) {
            std::map<int, StepLoads> expected{{set, ScannedLoadsOfSet(before, set)}};
            std::map<int, StepLoads> found{{set, ScannedLoadsOfSet(after, set)}};
            ExpectSameLoads(expected, found, "the card scanner, set " + std::to_string(set));
        }
    }
    if (row.check)
        row.check(Decks{row.format, given, cracked, &givenModel, &crackedModel, warnings});
}

// The cube's faces and edges.
bool OnFaceX(const Trivex& p)
{
    return std::abs(p.x - 5.0) < 1e-9;
}

std::string NastranForce(const char* card, int set, int grid, double scale, const Trivex& n)
{
    return std::string(card) + "," + std::to_string(set) + "," + std::to_string(grid) + ",," + Real(scale) + "," +
           Real(n.x) + "," + Real(n.y) + "," + Real(n.z) + "\n";
}

/// PLOAD4 cards of the pressure on the faces whose corners pass the test.
std::string NastranFacePressures(const CubeMesh& cube, int set, double p, const std::function<bool(const Trivex&)>& on)
{
    std::string cards;
    for (const auto& [elem, face] : cube.Faces(on)) {
        const FemModel::Elem& record = cube.model.elems.Get(elem);
        const ZTools::ElemClass* solid = nullptr;
        const ZTools::SurfElemClass* surface = nullptr;
        FemModel::ElemClassOf(record.type, solid, surface);
        cards += "PLOAD4," + std::to_string(set) + "," + std::to_string(elem) + "," + Real(p) + ",,,," +
                 std::to_string(record.nodes[solid->FaceCorners(face)[0]]) + "," +
                 std::to_string(record.nodes[solid->FaceCorners(face)[2]]) + "\n";
    }
    return cards;
}

/// The default temperature of the set is kept as the default: the cracked
/// deck has its TEMPD, and a TEMP card only where a given temperature
/// reaches, each about as far from the default as the given ones (the new
/// nodes take the field of the old elements' shape functions, which may pass
/// the nodal values a little).
void ExpectDefaultTemperatureKept(const Decks& decks, int set)
{
    ASSERT_EQ(decks.format, Format::Nastran);
    const ScannedDeck before = ScanNastranDeck(decks.given);
    const ScannedDeck after = ScanNastranDeck(decks.cracked);
    ASSERT_TRUE(before.defaultTemperature.count(set));
    ASSERT_TRUE(after.defaultTemperature.count(set)) << "no TEMPD of set " << set << " in the cracked deck";
    const double dflt = before.defaultTemperature.at(set);
    EXPECT_EQ(after.defaultTemperature.at(set), dflt);
    double least = dflt;
    double most = dflt;
    for (const auto& [grid, t] : before.temperatures.at(set)) {
        least = std::min(least, t);
        most = std::max(most, t);
    }
    const auto temperatures = after.temperatures.find(set);
    ASSERT_TRUE(temperatures != after.temperatures.end()) << "no TEMP of set " << set << " in the cracked deck";
    int atDefault = 0;
    const double margin = 0.2 * (most - least);
    for (const auto& [grid, t] : temperatures->second) {
        EXPECT_TRUE(t >= least - margin && t <= most + margin) << "grid " << grid << " at " << t;
        atDefault += t == dflt;
    }
    // Written out grid by grid, the default would be most of the cards.
    EXPECT_LT(temperatures->second.size(), after.grids.size() / 4);
    EXPECT_LT(atDefault, 1 + static_cast<int>(temperatures->second.size()) / 2);
    // The insertion says what the nodes without a value took.
    const std::string taken = std::string("take its default ") + ZTools::String::Format("%g", dflt).CStr();
    EXPECT_TRUE(std::any_of(decks.warnings.begin(), decks.warnings.end(),
                            [&taken](const std::string& warning) { return warning.find(taken) != std::string::npos; }))
        << "no warning that missing values " << taken;
}

std::string AbaqusNodeSet(const char* name, const std::vector<int>& nodes)
{
    std::string lines = std::string("*Nset, nset=") + name + "\n";
    for (std::size_t k = 0; k < nodes.size(); ++k)
        lines += std::to_string(nodes[k]) + (k + 1 == nodes.size() || k % 8 == 7 ? "\n" : ", ");
    return lines;
}

/// The temperatures of the first load step as our reader gives them: the
/// uniform one (type 17) and the nodes' own (type 16), by node.
void StepTemperatures(const FemModel& model, double& uniform, bool& hasUniform, std::map<int, double>& nodes)
{
    hasUniform = false;
    nodes.clear();
    if (model.loadSteps.Count() < 2)
        return;
    for (const int id : model.loadSteps[1].bcIds) {
        const FemModel::BoundCond* bc = model.boundConds.Find(id);
        if (!bc || bc->targetKind != FemModel::BoundCond::NodeSetTarget)
            continue;
        const FemModel::Set* set = model.nodeSets.Find(bc->targetId);
        if (bc->type == 17 && set && set->name == "all_nodes") {
            uniform = bc->value;
            hasUniform = true;
        } else if (bc->type == 16 && set) {
            if (const ZTools::Dict<int, double>* table = ValueTable(*bc, *set))
                for (const auto entry : *table)
                    nodes[entry.key] = entry.value;
        } else if (bc->type == 17 && set) {
            List<int> members;
            set->GetData(members, true);
            for (const int node : members)
                nodes[node] = bc->value;
        }
    }
}

/// The default temperature kept as our reader reads the decks: the cracked
/// deck's uniform temperature is the given one, and its nodes' own
/// temperatures are few and about as far from it as the given ones.
void ExpectModelDefaultTemperatureKept(const Decks& decks, double dflt)
{
    double uniform = 0.0;
    bool hasUniform = false;
    std::map<int, double> given;
    StepTemperatures(*decks.givenModel, uniform, hasUniform, given);
    ASSERT_TRUE(hasUniform);
    ASSERT_EQ(uniform, dflt);
    double least = dflt;
    double most = dflt;
    for (const auto& [node, t] : given) {
        least = std::min(least, t);
        most = std::max(most, t);
    }
    std::map<int, double> cracked;
    StepTemperatures(*decks.crackedModel, uniform, hasUniform, cracked);
    ASSERT_TRUE(hasUniform) << "no uniform temperature in the cracked deck";
    EXPECT_EQ(uniform, dflt);
    ASSERT_FALSE(cracked.empty()) << "the nodes' own temperatures are gone";
    const double margin = 0.2 * (most - least);
    for (const auto& [node, t] : cracked)
        EXPECT_TRUE(t >= least - margin && t <= most + margin) << "node " << node << " at " << t;
    EXPECT_LT(cracked.size(), static_cast<std::size_t>(decks.crackedModel->nodes.Count() / 4));
}

/// No load of the deck went to a node nearest its place instead of the
/// element about it.
void ExpectNoLoadMovedToANearestNode(const Decks& decks)
{
    for (const std::string& warning : decks.warnings)
        EXPECT_EQ(warning.find("nearest node"), std::string::npos) << warning;
}

const Row kRows[] = {
    // A force of its own direction on one grid of a face and another on the
    // face's other grids: each keeps every component.
    {"FORCE of every direction on the grids of a face", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         const int corner = cube.NodeAt(Trivex(5.0, 5.0, 5.0));
         feature.model = NastranForce("FORCE", 10, corner, 100.0, Trivex(1.0, 0.0, 0.0));
         for (const int grid : cube.Nodes(OnFaceX))
             if (grid != corner)
                 feature.model += NastranForce("FORCE", 10, grid, 2.5, Trivex(0.0, 1.0, 0.5));
         feature.step = "    LOAD = 10\n";
         return feature;
     },
     {10}, nullptr},
    // Forces on a row of grids across the face: none is lost.
    {"FORCE on a row of grids", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         for (const int grid : cube.Nodes([](const Trivex& p) { return OnFaceX(p) && std::abs(p.y) < 1e-9; }))
             feature.model += NastranForce("FORCE", 20, grid, 40.0, Trivex(0.0, 0.0, 1.0));
         feature.step = "    LOAD = 20\n";
         return feature;
     },
     {20}, nullptr},
    // The same through a LOAD combination that scales it.
    {"FORCE on a row of grids through a LOAD combination", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         for (const int grid : cube.Nodes([](const Trivex& p) { return OnFaceX(p) && std::abs(p.y) < 1e-9; }))
             feature.model += NastranForce("FORCE", 20, grid, 40.0, Trivex(0.0, 0.0, 1.0));
         feature.model += "LOAD,21,1.,2.,20\n";
         feature.step = "    LOAD = 21\n";
         return feature;
     },
     {21}, nullptr},
    // Forces along the angle of a cylindrical system about the z axis keep
    // their torque.
    {"FORCE along theta of a CORD2C", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         feature.model = "CORD2C,7,0,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n";
         for (const int grid : cube.Nodes(OnFaceX))
             feature.model += "FORCE,70," + std::to_string(grid) + ",7,1.5,0.,1.,0.\n";
         feature.step = "    LOAD = 70\n";
         return feature;
     },
     {70}, nullptr},
    // A point load inside a face keeps its place: its moment too.
    {"FORCE on one grid inside a face", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         feature.model = NastranForce("FORCE", 40, cube.NodeAt(Trivex(5.0, 2.5, 0.0)), 100.0, Trivex(0.0, 1.0, -1.0));
         feature.step = "    LOAD = 40\n";
         return feature;
     },
     {40}, nullptr},
    // A load on a grid inside the body, which the new mesh replaces: the
    // corners of the new element about its place share it, and it keeps
    // its moment.
    {"FORCE on a grid inside the body", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         feature.model = NastranForce("FORCE", 45, cube.NodeAt(Trivex(0.0, 0.0, 2.5)), 60.0, Trivex(1.0, 0.5, -1.0));
         feature.step = "    LOAD = 45\n";
         return feature;
     },
     {45}, ExpectNoLoadMovedToANearestNode},
    {"MOMENT on one grid", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         feature.model = NastranForce("MOMENT", 50, cube.NodeAt(Trivex(5.0, 0.0, 5.0)), 10.0, Trivex(0.0, 0.0, 1.0));
         feature.step = "    LOAD = 50\n";
         return feature;
     },
     {50}, nullptr},
    // Pressures on a face and on half a face: every face of the new mesh on
    // them carries the pressure, and the loaded area stays.
    {"PLOAD4 on a face", Format::Nastran,
     [](const CubeMesh& cube) {
         return Feature{NastranFacePressures(cube, 60, 150.0, OnFaceX), "    LOAD = 60\n"};
     },
     {60}, nullptr},
    {"PLOAD4 on half a face", Format::Nastran,
     [](const CubeMesh& cube) {
         return Feature{NastranFacePressures(cube, 61, 150.0, [](const Trivex& p) { return OnFaceX(p) && p.y > -1e-9; }),
                        "    LOAD = 61\n"};
     },
     {61}, nullptr},
    // Temperatures of three grids beside the deck's default.
    {"TEMP beside TEMPD", Format::Nastran,
     [](const CubeMesh& cube) {
         Feature feature;
         feature.model = "TEMPD,30,50.\nTEMP,30," + std::to_string(cube.NodeAt(Trivex(5.0, 5.0, 5.0))) + ",80.," +
                         std::to_string(cube.NodeAt(Trivex(5.0, 5.0, 2.5))) + ",90.," +
                         std::to_string(cube.NodeAt(Trivex(5.0, 2.5, 5.0))) + ",100.\n";
         feature.step = "    TEMP(LOAD) = 30\n";
         return feature;
     },
     {}, [](const Decks& decks) { ExpectDefaultTemperatureKept(decks, 30); }},
    // ABAQUS: concentrated loads on a face's and an edge's node sets and on a
    // node, pressures on element faces, a temperature beside one of all nodes.
    {"*Cload on the node set of a face", Format::Abaqus,
     [](const CubeMesh& cube) {
         return Feature{AbaqusNodeSet("ENDF", cube.Nodes(OnFaceX)), "*Cload\nENDF, 1, 40.\nENDF, 3, -2.5\n"};
     },
     {}, nullptr},
    {"*Cload on the node set of an edge", Format::Abaqus,
     [](const CubeMesh& cube) {
         return Feature{AbaqusNodeSet("TOPEND", cube.Nodes([](const Trivex& p) { return OnFaceX(p) && p.z > 5.0 - 1e-9; })),
                        "*Cload\nTOPEND, 2, 7.5\n"};
     },
     {}, nullptr},
    {"*Cload on a node", Format::Abaqus,
     [](const CubeMesh& cube) {
         return Feature{"", "*Cload\n" + std::to_string(cube.NodeAt(Trivex(5.0, -2.5, 0.0))) + ", 3, -20.\n"};
     },
     {}, nullptr},
    {"*Cload on a node inside the body", Format::Abaqus,
     [](const CubeMesh& cube) {
         const std::string node = std::to_string(cube.NodeAt(Trivex(0.0, 0.0, -2.5)));
         return Feature{"", "*Cload\n" + node + ", 1, 30.\n" + node + ", 2, -12.\n"};
     },
     {}, ExpectNoLoadMovedToANearestNode},
    // A tangential load in the nodes' cylindrical system about z keeps its
    // torque.
    {"*Cload along theta under *Transform, type=C", Format::Abaqus,
     [](const CubeMesh& cube) {
         return Feature{AbaqusNodeSet("ENDF", cube.Nodes(OnFaceX)) + "*Transform, nset=ENDF, type=C\n0., 0., 0., 0., 0., 1.\n",
                        "*Cload\nENDF, 2, 1.5\n"};
     },
     {}, nullptr},
    {"*Dload on element faces", Format::Abaqus,
     [](const CubeMesh& cube) {
         std::string lines = "*Dload\n";
         for (const auto& [elem, face] : cube.Faces([](const Trivex& p) { return OnFaceX(p) && p.y > -1e-9; }))
             lines += std::to_string(elem) + ", P" +
                      std::to_string(ZTools::LocalFaceToAbaqus(cube.model.elems.Get(elem).type, face)) + ", 7.\n";
         return Feature{"", lines};
     },
     {}, nullptr},
    {"*Temperature beside one of all nodes", Format::Abaqus,
     [](const CubeMesh& cube) {
         return Feature{"", "*Temperature\nall_nodes, 50.\n" + std::to_string(cube.NodeAt(Trivex(5.0, 5.0, 5.0))) +
                                ", 80.\n" + std::to_string(cube.NodeAt(Trivex(5.0, 5.0, 2.5))) + ", 100.\n"};
     },
     {}, [](const Decks& decks) { ExpectModelDefaultTemperatureKept(decks, 50.0); }},
    // ANSYS: forces on nodes, pressures on element faces, a temperature beside
    // the uniform one.
    {"F on the nodes of a face", Format::Ansys,
     [](const CubeMesh& cube) {
         std::string lines;
         for (const int node : cube.Nodes(OnFaceX))
             lines += "F," + std::to_string(node) + ",FX,10.\nF," + std::to_string(node) + ",FZ,-2.5\n";
         return Feature{"", lines};
     },
     {}, nullptr},
    {"F on a node", Format::Ansys,
     [](const CubeMesh& cube) {
         return Feature{"", "F," + std::to_string(cube.NodeAt(Trivex(5.0, 2.5, 0.0))) + ",FY,100.\n"};
     },
     {}, nullptr},
    {"SFE on element faces", Format::Ansys,
     [](const CubeMesh& cube) {
         std::string lines;
         for (const auto& [elem, face] : cube.Faces([](const Trivex& p) { return OnFaceX(p) && p.y > -1e-9; }))
             for (int ansysFace = 1; ansysFace <= 6; ++ansysFace)
                 if (ZTools::AnsysFaceToLocalFace(cube.model.elems.Get(elem).type, ansysFace) == face)
                     lines += "SFE," + std::to_string(elem) + "," + std::to_string(ansysFace) + ",PRES,,6.\n";
         return Feature{"", lines};
     },
     {}, nullptr},
    {"BF beside BFUNIF", Format::Ansys,
     [](const CubeMesh& cube) {
         return Feature{"", "BFUNIF,TEMP,50.\nBF," + std::to_string(cube.NodeAt(Trivex(5.0, 5.0, 5.0))) +
                                ",TEMP,80.\nBF," + std::to_string(cube.NodeAt(Trivex(5.0, 5.0, 2.5))) +
                                ",TEMP,100.\n"};
     },
     {}, [](const Decks& decks) { ExpectModelDefaultTemperatureKept(decks, 50.0); }},
};

// ---------------------------------------------------------------------------
// Constraints and sets: every rigid element, equation, coupled set and set
// member at its place in the cracked deck, with its own directions and
// values; nothing names a node the cracked deck lacks.

/// A place rounded to a micro-unit, so that places compare as keys.
using Place = std::array<long long, 3>;

Place PlaceOf(const Trivex& p)
{
    return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
}

/// The places of the nodes in the model; a node it lacks fails, named.
std::vector<Place> PlacesIn(const FemModel& model, const std::vector<int>& ids, const std::string& what)
{
    std::vector<Place> places;
    for (const int id : ids) {
        const FemModel::Node* node = model.nodes.Find(id);
        if (!node)
            node = model.nativeNodes.Find(id);
        if (!node)
            ADD_FAILURE() << what << " names node " << id << ", which the deck lacks";
        else
            places.push_back(PlaceOf(node->position));
    }
    return places;
}

/// The cards of the name as the card scanner reads them, with their fields
/// in place (the first line's, then the continuations'), trailing blanks cut.
std::vector<std::vector<std::string>> CardsNamed(const std::string& deck, const char* name)
{
    std::vector<std::vector<std::string>> cards;
    for (const Scan::BulkCard& card : Scan::DeckTextCards(deck)) {
        if (card.name != name)
            continue;
        std::vector<std::string> fields;
        for (std::size_t k = 0; k < card.firstLineFields + card.continued.size(); ++k)
            fields.push_back(card.Field(k));
        while (!fields.empty() && fields.back().empty())
            fields.pop_back();
        cards.push_back(fields);
    }
    return cards;
}

/// A field as it compares: a number as its value (a writer gives a number
/// its own digits), any other text as it stands.
std::string NumberAsValue(const std::string& field)
{
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    return !field.empty() && *end == '\0' ? std::to_string(value) : field;
}

/// A card's grids by the places the deck gives them, and its other fields
/// (the element id, the writer's to choose, aside).
struct TiedCard {
    std::vector<Place> grids;
    std::vector<std::string> values;
    bool operator<(const TiedCard& other) const
    {
        return std::tie(grids, values) < std::tie(other.grids, other.values);
    }
    bool operator==(const TiedCard& other) const = default;
};

std::multiset<TiedCard> TiedCards(const std::string& deck, const char* name,
                                  const std::function<bool(std::size_t)>& isGrid)
{
    const ScannedDeck scanned = ScanNastranDeck(deck);
    std::multiset<TiedCard> cards;
    for (const std::vector<std::string>& fields : CardsNamed(deck, name)) {
        TiedCard card;
        for (std::size_t k = 1; k < fields.size(); ++k) {
            if (fields[k].empty())
                continue;
            if (!isGrid(k)) {
                card.values.push_back(NumberAsValue(fields[k]));
                continue;
            }
            const auto grid = scanned.grids.find(IntOf(fields[k]));
            if (grid == scanned.grids.end())
                ADD_FAILURE() << name << " names grid " << fields[k] << ", which the deck lacks";
            else
                card.grids.push_back(PlaceOf(grid->second));
        }
        cards.insert(card);
    }
    return cards;
}

/// The cards of the name tie the same places with the same values in the
/// cracked deck, read by the card scanner, as in the deck given, each once.
void ExpectSameTiedCards(const Decks& decks, const char* name, const std::function<bool(std::size_t)>& isGrid)
{
    const std::multiset<TiedCard> given = TiedCards(decks.given, name, isGrid);
    EXPECT_FALSE(given.empty()) << "no " << name << " in the deck given";
    EXPECT_EQ(TiedCards(decks.cracked, name, isGrid), given) << name << " cards";
}

/// The ids of a SET1 card (its fields after the set id, THRU ranges spread).
std::vector<int> Set1Ids(const std::vector<std::string>& fields)
{
    std::vector<int> ids;
    for (std::size_t k = 1; k < fields.size(); ++k) {
        if (fields[k] == "THRU" && !ids.empty() && k + 1 < fields.size()) {
            for (int id = ids.back() + 1; id <= IntOf(fields[k + 1]); ++id)
                ids.push_back(id);
            ++k;
        } else if (!fields[k].empty()) {
            ids.push_back(IntOf(fields[k]));
        }
    }
    return ids;
}

/// The cracked set holds every node the cracked model keeps at a place of
/// the given set's members, and every node of the cracked model on the
/// set's side (its new ones), and none off it.
void ExpectSetOnItsSide(const FemModel& given, const std::vector<int>& givenIds, const FemModel& cracked,
                        const std::vector<int>& crackedIds, const std::function<bool(const Trivex&)>& side,
                        const std::string& what)
{
    std::set<Place> members;
    for (const Place& place : PlacesIn(cracked, crackedIds, what))
        members.insert(place);
    std::set<Place> nodes;
    for (const auto entry : cracked.nodes)
        nodes.insert(PlaceOf(entry.value.position));
    for (const Place& place : PlacesIn(given, givenIds, what)) {
        if (nodes.count(place)) {
            EXPECT_TRUE(members.count(place)) << what << ": a node kept at its place is left out";
        }
    }
    for (const int id : crackedIds) {
        if (const FemModel::Node* node = cracked.nodes.Find(id)) {
            EXPECT_TRUE(side(node->position)) << what << ": node " << id << " off its side";
        }
    }
    int onSide = 0;
    for (const auto entry : cracked.nodes)
        onSide += side(entry.value.position) ? 1 : 0;
    EXPECT_EQ(static_cast<int>(members.size()), onSide) << what << ": the new nodes of its side";
}

/// The members of our reader's node set of the name (letters' case aside).
std::vector<int> NodeSetMembers(const FemModel& model, const std::string& name)
{
    for (const auto entry : model.nodeSets) {
        std::string own = entry.value.name.CStr();
        std::transform(own.begin(), own.end(), own.begin(), [](unsigned char c) { return std::toupper(c); });
        if (own != name)
            continue;
        List<int> ids;
        entry.value.GetData(ids, true);
        return {ids.begin(), ids.end()};
    }
    ADD_FAILURE() << "no node set " << name;
    return {};
}

/// The lines of an ANSYS deck that are the command, split at commas.
std::vector<std::vector<std::string>> AnsysCommands(const std::string& deck, const char* command)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');)
            fields.push_back(Scan::Blankless(field));
        if (!fields.empty() && fields[0] == command)
            lines.push_back(fields);
    }
    return lines;
}

/// The commands tie the same places with the same other fields in the
/// cracked deck as in the given one, each once; the node fields are those
/// isNode picks, placed by our reader's reading of each deck.
void ExpectSameAnsysCommands(const Decks& decks, const char* command, const std::function<bool(std::size_t)>& isNode)
{
    const auto tied = [&](const std::string& deck, const FemModel& model) {
        std::multiset<std::pair<std::vector<Place>, std::vector<std::string>>> found;
        for (const std::vector<std::string>& fields : AnsysCommands(deck, command)) {
            std::vector<int> nodes;
            std::vector<std::string> values;
            for (std::size_t k = 1; k < fields.size(); ++k) {
                if (isNode(k) && !fields[k].empty())
                    nodes.push_back(IntOf(fields[k]));
                else
                    values.push_back(NumberAsValue(fields[k]));
            }
            found.insert({PlacesIn(model, nodes, command), values});
        }
        return found;
    };
    const auto given = tied(decks.given, *decks.givenModel);
    EXPECT_FALSE(given.empty()) << "no " << command << " in the deck given";
    EXPECT_EQ(tied(decks.cracked, *decks.crackedModel), given) << command << " commands";
}

/// Free-field card text of the head and the ids, eight fields a line.
std::string FreeCard(const std::string& head, int headFields, const std::vector<int>& ids)
{
    std::string card = head;
    int field = headFields;
    for (const int id : ids)
        card += (field++ % 8 == 0 ? "\n," : ",") + std::to_string(id);
    return card + "\n";
}

bool IsUpper(const FemModel& model, const FemModel::Elem& elem)
{
    Trivex centre;
    for (const int node : elem.nodes)
        centre += model.nodes.Get(node).position;
    return centre.z > 0.0;
}

/// The ids of the elements of the model's upper half, ascending.
std::vector<int> UpperElems(const FemModel& model)
{
    std::set<int> upper;
    for (const auto entry : model.elems)
        if (IsUpper(model, entry.value))
            upper.insert(entry.key);
    return {upper.begin(), upper.end()};
}

/// The element set of the name (letters' case aside) holds the elements of
/// the model's upper half, those of the new mesh, and no other.
void ExpectUpperHalfSet(const FemModel& model, const std::string& name)
{
    std::set<int> upper, members;
    for (const auto entry : model.elems)
        if (IsUpper(model, entry.value))
            upper.insert(entry.key);
    bool found = false;
    for (const auto entry : model.elemSets) {
        if (std::string(entry.value.name.Upper().CStr()) != name)
            continue;
        found = true;
        List<int> ids;
        entry.value.GetData(ids, true);
        members.insert(ids.begin(), ids.end());
    }
    ASSERT_TRUE(found) << "no element set " << name << " in the cracked deck";
    EXPECT_EQ(members, upper) << name << " holds the new elements of the upper half";
}

/// Case-control text of a SET and its ids, a line ending in a comma going
/// on in the next.
std::string CaseControlSet(int id, const std::vector<int>& ids)
{
    std::string text = "    SET " + std::to_string(id) + " =";
    for (std::size_t k = 0; k < ids.size(); ++k)
        text += " " + std::to_string(ids[k]) + (k + 1 == ids.size() ? "\n" : k % 8 == 7 ? ",\n" : ",");
    return text;
}

/// The ids of the case-control SET of the id in a deck's text (its
/// continuation lines joined, THRU ranges spread); fails when it has none.
std::vector<int> CaseControlSetIds(const std::string& deck, int id)
{
    std::istringstream in(deck.substr(0, deck.find("BEGIN BULK")));
    std::string words;
    bool inSet = false;
    for (std::string line; std::getline(in, line);) {
        std::string head = line.substr(0, line.find('=') == std::string::npos ? 0 : line.find('='));
        head.erase(std::remove(head.begin(), head.end(), ' '), head.end());
        if (!inSet && head == "SET" + std::to_string(id)) {
            inSet = true;
            line = line.substr(line.find('=') + 1);
        } else if (!inSet) {
            continue;
        }
        words += " " + line;
        const std::size_t last = line.find_last_not_of(' ');
        if (last == std::string::npos || line[last] != ',')
            break;
    }
    EXPECT_TRUE(inSet) << "no case-control SET " << id;
    for (char& c : words)
        c = c == ',' ? ' ' : c;
    std::istringstream split(words);
    // A SET1's fields as the ids' reading takes them: the set id first.
    std::vector<std::string> fields{std::to_string(id)};
    fields.insert(fields.end(), std::istream_iterator<std::string>(split), std::istream_iterator<std::string>());
    return Set1Ids(fields);
}

const Row kConstraintRows[] = {
    // NASTRAN: rigid elements on a face's grids to a grid off the cube, MPCs
    // between grids of a face, a set of a face's grids.
    {"RBE2 on the grids of a face", Format::Nastran,
     [](const CubeMesh& cube) {
         return Feature{"GRID,9000,,8.,0.,0.\n" + FreeCard("RBE2,5000,9000,123456", 3, cube.Nodes(OnFaceX)), ""};
     },
     {}, [](const Decks& decks) { ExpectSameTiedCards(decks, "RBE2", [](std::size_t k) { return k == 1 || k >= 3; }); }},
    {"RBE3 on the grids of a face", Format::Nastran,
     [](const CubeMesh& cube) {
         return Feature{"GRID,9100,,8.,0.,0.\n" + FreeCard("RBE3,6000,,9100,123,1.,123", 6, cube.Nodes(OnFaceX)), ""};
     },
     {}, [](const Decks& decks) { ExpectSameTiedCards(decks, "RBE3", [](std::size_t k) { return k == 2 || k >= 6; }); }},
    {"MPC between grids of a face", Format::Nastran,
     [](const CubeMesh& cube) {
         const auto grid = [&cube](double y, double z) { return std::to_string(cube.NodeAt(Trivex(5.0, y, z))); };
         return Feature{"MPC,5," + grid(2.5, 0.0) + ",1,1.," + grid(-2.5, 0.0) + ",1,-1.\nMPC,6," + grid(0.0, 2.5) +
                            ",3,2.," + grid(0.0, -2.5) + ",2,-1.\n,," + grid(0.0, 0.0) + ",1,-.5\n",
                        "    MPC = 5\n"};
     },
     {}, [](const Decks& decks) {
         ExpectSameTiedCards(decks, "MPC", [](std::size_t k) { return k % 8 == 1 || k % 8 == 4; });
     }},
    {"SET1 of the grids of a face", Format::Nastran,
     [](const CubeMesh& cube) { return Feature{FreeCard("SET1,77", 1, cube.Nodes(OnFaceX)), ""}; },
     {}, [](const Decks& decks) {
         std::vector<int> given, cracked;
         for (const auto& fields : CardsNamed(decks.given, "SET1"))
             if (fields[0] == "77")
                 given = Set1Ids(fields);
         for (const auto& fields : CardsNamed(decks.cracked, "SET1"))
             if (fields[0] == "77")
                 cracked = Set1Ids(fields);
         ASSERT_FALSE(cracked.empty()) << "no SET1 77 in the cracked deck";
         ExpectSetOnItsSide(*decks.givenModel, given, *decks.crackedModel, cracked, OnFaceX, "SET1 77");
     }},
    // Case-control sets of a face's grids and of the upper half's elements,
    // which the output requests that use them tell apart; a set that grid
    // and element requests both use is kept as read, and said.
    {"Case-control SET of grids and of elements", Format::Nastran,
     [](const CubeMesh& cube) {
         const std::vector<int> upper = UpperElems(cube.model);
         return Feature{"", CaseControlSet(7, cube.Nodes(OnFaceX)) + "    OLOAD(PLOT) = 7\n" +
                                CaseControlSet(8, upper) + "    STRESS(SORT1) = 8\n" +
                                "    SET 9 = 1, 2\n    MPCFORCES = 9\n    FORCE = 9\n"};
     },
     {}, [](const Decks& decks) {
         ExpectSetOnItsSide(*decks.givenModel, CaseControlSetIds(decks.given, 7), *decks.crackedModel,
                            CaseControlSetIds(decks.cracked, 7), OnFaceX, "case-control SET 7");
         std::vector<int> elems = CaseControlSetIds(decks.cracked, 8);
         std::sort(elems.begin(), elems.end());
         EXPECT_EQ(elems, UpperElems(*decks.crackedModel)) << "case-control SET 8";
         EXPECT_EQ(CaseControlSetIds(decks.cracked, 9), (std::vector<int>{1, 2}));
         EXPECT_TRUE(std::any_of(decks.warnings.begin(), decks.warnings.end(), [](const std::string& warning) {
             return warning.find("SET 9: used by both grid and element output requests") != std::string::npos;
         })) << "no warning of SET 9";
     }},
    // ABAQUS: equations between nodes of a face, a set of every node, an
    // element set only a body load names.
    {"*Equation between nodes of a face", Format::Abaqus,
     [](const CubeMesh& cube) {
         std::string lines;
         const std::vector<int> face = cube.Nodes(OnFaceX);
         for (std::size_t k = 1; k < face.size(); k += 3)
             lines += "*Equation\n2\n" + std::to_string(face[k]) + ", 1, 1.0, " + std::to_string(face[0]) + ", 1, -1.0\n";
         return Feature{lines, ""};
     },
     {}, [](const Decks& decks) {
         const auto equations = [](const FemModel& model) {
             std::vector<std::pair<std::vector<Place>, std::vector<double>>> found;
             for (const auto entry : model.equations) {
                 const std::vector<int> nodes(entry.value.nodes.begin(), entry.value.nodes.end());
                 found.push_back({PlacesIn(model, nodes, "*Equation"),
                                  {entry.value.coefficients.begin(), entry.value.coefficients.end()}});
             }
             return found;
         };
         EXPECT_FALSE(equations(*decks.givenModel).empty());
         EXPECT_EQ(equations(*decks.crackedModel), equations(*decks.givenModel)) << "each equation once, in place";
     }},
    {"*Nset of every node", Format::Abaqus,
     [](const CubeMesh& cube) {
         return Feature{AbaqusNodeSet("NALL", cube.Nodes([](const Trivex&) { return true; })), ""};
     },
     {}, [](const Decks& decks) {
         EXPECT_EQ(static_cast<int>(NodeSetMembers(*decks.crackedModel, "NALL").size()), decks.crackedModel->nodes.Count());
     }},
    {"*Elset only a body load names", Format::Abaqus,
     [](const CubeMesh& cube) {
         std::string lines = "*Elset, elset=ESUB\n";
         for (const auto entry : cube.model.elems)
             if (IsUpper(cube.model, entry.value))
                 lines += std::to_string(entry.key) + "\n";
         return Feature{lines, "*Dload\nESUB, CENTRIF, 1.0e-6, 0., 0., 0., 0., 0., 1.\n"};
     },
     {}, [](const Decks& decks) {
         ExpectUpperHalfSet(*decks.crackedModel, "ESUB");
         // The new elements of the set fill its volume only nearly: the
         // warning gives both volumes and the scale of the rotational speed
         // that keeps the load's total (the speed squared times the volume),
         // and the cracked deck carries the speed so scaled.
         const auto speed = [](const FemModel& model) {
             for (const auto entry : model.boundConds)
                 if (entry.value.type == 24)
                     return entry.value.value;
             return 0.0;
         };
         double filled = 0.0, volume = 0.0, scale = 0.0;
         for (const std::string& warning : decks.warnings)
             if (warning.find("Body load") != std::string::npos && warning.find("ESUB") != std::string::npos)
                 std::sscanf(warning.c_str() + warning.find("fill"), "fill %lf of its volume %lf; its magnitude is "
                             "scaled by %lf", &filled, &volume, &scale);
         ASSERT_GT(filled, 0.0) << "no warning gives the set's new volume";
         EXPECT_NEAR(volume, 500.0, 1e-9);
         EXPECT_NEAR(filled, volume, 0.01 * volume);
         // The warning prints six digits, so the square of its scale
         // meets the ratio of its volumes only to about 2e-5.
         EXPECT_NEAR(scale * scale, volume / filled, 3e-5);
         EXPECT_NEAR(speed(*decks.crackedModel), speed(*decks.givenModel) * scale, 1e-5 * speed(*decks.givenModel));
     }},
    // ANSYS: coupled sets and constraint equations of a face's nodes, an
    // element component nothing names.
    {"CP of the nodes of a face", Format::Ansys,
     [](const CubeMesh& cube) {
         const std::vector<int> face = cube.Nodes(OnFaceX);
         const std::string head = "CP,7," + std::to_string(face.size()) + ",UX,0";
         std::string lines = head;
         for (std::size_t k = 0; k < face.size(); ++k)
             lines += (k > 0 && k % 8 == 0 ? "\n" + head + "," : ",") + std::to_string(face[k]);
         return Feature{lines + "\n", ""};
     },
     {}, [](const Decks& decks) { ExpectSameAnsysCommands(decks, "CP", [](std::size_t k) { return k >= 5; }); }},
    {"CE between nodes of a face", Format::Ansys,
     [](const CubeMesh& cube) {
         const auto node = [&cube](double y, double z) { return std::to_string(cube.NodeAt(Trivex(5.0, y, z))); };
         return Feature{"CE,1,0," + node(2.5, 0.0) + ",UX,1.0," + node(-2.5, 0.0) + ",UX,-1.0\nCE,2,0.5," +
                            node(0.0, 2.5) + ",UZ,2.0," + node(0.0, -2.5) + ",UY,-1.0," + node(0.0, 0.0) + ",UX,0.5\n",
                        ""};
     },
     {}, [](const Decks& decks) {
         ExpectSameAnsysCommands(decks, "CE", [](std::size_t k) { return k == 3 || k == 6 || k == 9; });
     }},
    {"CMBLOCK of elements nothing names", Format::Ansys,
     [](const CubeMesh& cube) {
         const std::vector<int> upper = UpperElems(cube.model);
         std::string lines = "CMBLOCK,UPPERELS,ELEM," + std::to_string(upper.size()) + "\n(8i10)\n";
         for (std::size_t k = 0; k < upper.size(); ++k)
             lines += String::Format("%10d", upper[k]).CStr() + std::string(k % 8 == 7 || k + 1 == upper.size() ? "\n" : "");
         return Feature{lines, ""};
     },
     {}, [](const Decks& decks) { ExpectUpperHalfSet(*decks.crackedModel, "UPPERELS"); }},
};

std::string RowName(const testing::TestParamInfo<Row>& info)
{
    std::string name = std::string(FormatName(info.param.format)) + "_";
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(LoadRows, ConditionsThroughInsertion, testing::ValuesIn(kRows), RowName);
INSTANTIATE_TEST_SUITE_P(ConstraintRows, ConditionsThroughInsertion, testing::ValuesIn(kConstraintRows), RowName);

// A deck converted to another format keeps its supports: the cube, held on
// its face z = -5 as a deck's model data holds it, is written in one format,
// read, written in another and read back; in its analysis step the same
// nodes must be held in the same directions.

/// (node, direction bit) held by a displacement in an analysis step (the
/// first by default): its own conditions and those of the model-level step,
/// which it keeps.
std::set<std::pair<int, std::uint32_t>> HeldInFirstStep(const FemModel& model, int step = 1)
{
    std::set<std::pair<int, std::uint32_t>> held;
    for (const int s : {0, step}) {
        if (s >= model.loadSteps.Count())
            continue;
        for (int id : model.loadSteps[s].bcIds) {
            const FemModel::BoundCond& condition = model.boundConds.Get(id);
            if (condition.type != 1 && condition.type != 2)
                continue;
            if (condition.targetKind != FemModel::BoundCond::NodeSetTarget) {
                ADD_FAILURE() << "a displacement on target kind " << condition.targetKind;
                continue;
            }
            for (auto member : model.nodeSets.Get(condition.targetId).members)
                for (std::uint32_t bit = 1; bit <= 4; bit <<= 1)
                    if (condition.components & bit)
                        held.emplace(member.key, bit);
        }
    }
    return held;
}

struct Conversion {
    Format from;
    Format to;
};

std::string Extension(Format format)
{
    return format == Format::Nastran ? ".bdf" : format == Format::Abaqus ? ".inp" : ".cdb";
}

class ConvertedDeck : public testing::TestWithParam<Conversion> {};

TEST_P(ConvertedDeck, KeepsItsSupports)
{
    const Conversion conversion = GetParam();
    const ScratchDirectory dir;
    const std::unique_ptr<FemModel> cube = Cube();
    const std::set<std::pair<int, std::uint32_t>> expected = HeldInFirstStep(*cube);
    ASSERT_EQ(expected.size(), 3u * 21u);

    WriteTextFile("given" + Extension(conversion.from), WrittenDeck(conversion.from, *cube));
    FemModel given;
    ReadDeck(conversion.from, "given" + Extension(conversion.from), given);
    EXPECT_EQ(HeldInFirstStep(given), expected) << "read as given";
    WriteTextFile("converted" + Extension(conversion.to), WrittenDeck(conversion.to, given));
    FemModel converted;
    ReadDeck(conversion.to, "converted" + Extension(conversion.to), converted);
    EXPECT_EQ(HeldInFirstStep(converted), expected) << "converted";
}

std::string ConversionName(const testing::TestParamInfo<Conversion>& info)
{
    return std::string(FormatName(info.param.from)) + "To" + FormatName(info.param.to);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertedDeck,
                         testing::Values(Conversion{Format::Abaqus, Format::Abaqus},
                                         Conversion{Format::Abaqus, Format::Ansys},
                                         Conversion{Format::Abaqus, Format::Nastran},
                                         Conversion{Format::Ansys, Format::Abaqus},
                                         Conversion{Format::Ansys, Format::Ansys},
                                         Conversion{Format::Nastran, Format::Abaqus},
                                         Conversion{Format::Nastran, Format::Ansys},
                                         Conversion{Format::Nastran, Format::Nastran}),
                         ConversionName);

// A deck of three load steps converted to NASTRAN keeps each step's loads
// and supports apart: a subcase per step selects sets of its own (combined
// where steps share conditions), the model level's supports in every one.

/// What the written deck's text gives each subcase, read with the corpus
/// test's scanner: the loads its LOAD selects and the (grid, direction bit)
/// its SPC holds.
struct ScannedSubcase {
    StepLoads loads;
    std::set<std::pair<int, std::uint32_t>> held;
    /// The TEMPD of the set its TEMP(LOAD) selects; none without.
    std::vector<double> temperatures;
};

/// The uniform temperatures of a load step, as our reader gives them.
std::vector<double> UniformTemperatures(const FemModel& model, int step)
{
    std::vector<double> values;
    for (const int id : model.loadSteps[step].bcIds) {
        const FemModel::BoundCond& bc = model.boundConds.Get(id);
        if ((bc.type == 16 || bc.type == 17) && !bc.fromSetValues)
            values.push_back(bc.value);
    }
    return values;
}

std::map<int, ScannedSubcase> ScannedSubcases(const std::string& text)
{
    std::map<int, std::pair<int, int>> selections;
    std::map<int, int> temperatureSets;
    std::istringstream lines(text.substr(0, text.find("BEGIN BULK")));
    int subcase = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, equals;
        int id = 0;
        words >> word;
        if (word == "SUBCASE" && words >> subcase)
            selections[subcase] = {-1, -1};
        else if (subcase > 0 && (word == "SPC" || word == "LOAD") && words >> equals >> id && equals == "=")
            (word == "SPC" ? selections[subcase].first : selections[subcase].second) = id;
        else if (subcase > 0 && word == "TEMP(LOAD)" && words >> equals >> id && equals == "=")
            temperatureSets[subcase] = id;
    }
    const ScannedDeck deck = ScanNastranDeck(text);
    std::map<int, std::set<std::pair<int, std::uint32_t>>> spcSets;
    std::map<int, std::vector<int>> spcadds;
    for (const Scan::BulkCard& card : Scan::DeckTextCards(text)) {
        if (card.name == "SPC") {
            for (const char digit : card.Field(2))
                spcSets[IntOf(card.Field(0))].emplace(IntOf(card.Field(1)),
                                                      digit <= '3' ? 1u << (digit - '1') : 16u << (digit - '4'));
        } else if (card.name == "SPCADD") {
            for (std::size_t k = 1; !card.Field(k).empty(); ++k)
                spcadds[IntOf(card.Field(0))].push_back(IntOf(card.Field(k)));
        }
    }
    std::map<int, ScannedSubcase> subcases;
    for (const auto& [number, selected] : selections) {
        ScannedSubcase& found = subcases[number];
        if (selected.second > 0)
            found.loads = ScannedLoadsOfSet(deck, selected.second);
        const auto parts = spcadds.find(selected.first);
        for (const int set : parts != spcadds.end() ? parts->second : std::vector<int>{selected.first})
            found.held.insert(spcSets[set].begin(), spcSets[set].end());
        const auto temperature = temperatureSets.find(number);
        if (temperature != temperatureSets.end() && deck.defaultTemperature.count(temperature->second))
            found.temperatures.push_back(deck.defaultTemperature.at(temperature->second));
    }
    return subcases;
}

/// The cube in three load steps, held on its face z = -5 at the model
/// level: step 1 pulls the top (TOP, z = 5), step 2 pushes the side (SIDE,
/// x = 5) and holds it in y, step 3 does both loads; steps 2 and 3 are warmed
/// to 50.
std::unique_ptr<FemModel> ThreeStepCube()
{
    std::unique_ptr<FemModel> cube = Cube();
    cube->AddLoadStep();
    cube->AddLoadStep();
    FemModel::Set& top = cube->AddNodeSet(2, "TOP");
    FemModel::Set& side = cube->AddNodeSet(3, "SIDE");
    for (const auto entry : cube->nodes) {
        if (entry.value.position.z > 5.0 - 1e-6)
            top.AddMember(entry.key);
        if (entry.value.position.x > 5.0 - 1e-6)
            side.AddMember(entry.key);
    }
    // Step 1 pulls the top, step 2 pushes the side and holds it in y, step 3
    // does both loads; a load in two steps, one step with two load sets.
    const auto add = [&cube](int type, int set, std::uint32_t direction, double value, std::vector<int> steps) {
        FemModel::BoundCond& bc =
            cube->MakeBcName(type, FemModel::BoundCond::NodeSetTarget, set, direction, type == 2 ? "HOLD_" : "PULL_");
        bc.value = value;
        for (const int s : steps) {
            cube->loadSteps[s].bcIds.Append(bc.id);
            cube->loadSteps[s].factors.Append(1.0);
        }
    };
    add(5, 2, FemModel::BoundCond::Z, 10.0, {1, 3});
    add(5, 3, FemModel::BoundCond::X, -4.0, {2, 3});
    add(5, 3, FemModel::BoundCond::Y, 1.5, {2, 3});
    add(2, 3, FemModel::BoundCond::Y, 0.0, {2});
    // Steps 2 and 3 are warmed alike, step 1 not.
    FemModel::BoundCond& warm = cube->MakeBcName(16, FemModel::BoundCond::NodeSetTarget, 0, 0, "WARM_");
    warm.value = 50.0;
    for (const int s : {2, 3}) {
        cube->loadSteps[s].bcIds.Append(warm.id);
        cube->loadSteps[s].factors.Append(1.0);
    }
    return cube;
}

/// The model as another format's reader gives it (for NASTRAN the model
/// itself), or as the reader of `from` reads its written deck into `given`.
FemModel& GivenModel(Format from, FemModel& model, FemModel& given)
{
    if (from == Format::Nastran)
        return model;
    WriteTextFile("given" + Extension(from), WrittenDeck(from, model));
    ReadDeck(from, "given" + Extension(from), given);
    return given;
}

TEST(ConvertedDeck, KeepsEachStepsLoadsAndSupports)
{
    const ScratchDirectory dir;
    std::unique_ptr<FemModel> cube = ThreeStepCube();
    const FemModel::Set& top = cube->nodeSets.Get(2);
    const std::map<int, StepLoads> loads = LoadsOfModel(*cube);
    ASSERT_EQ(loads.size(), 3u);

    // The model as another format's reader gives it, and as the ABAQUS
    // reader reads it from its deck.
    for (const Format from : {Format::Nastran, Format::Abaqus}) {
        SCOPED_TRACE(std::string("from ") + (from == Format::Nastran ? "the model" : FormatName(from)));
        FemModel given;
        FemModel& source = GivenModel(from, *cube, given);
        const std::string text = WrittenDeck(Format::Nastran, source);
        WriteTextFile("converted.bdf", text);
        FemModel converted;
        ReadDeck(Format::Nastran, "converted.bdf", converted);
        ASSERT_EQ(converted.loadSteps.Count(), 4);
        ExpectSameLoads(loads, LoadsOfModel(converted), "our reader");
        const std::map<int, ScannedSubcase> scanned = ScannedSubcases(text);
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            const std::set<std::pair<int, std::uint32_t>> held = HeldInFirstStep(*cube, s);
            // Step 2 holds the side too.
            EXPECT_EQ(held.size() > 3u * 21u, s == 2);
            EXPECT_EQ(HeldInFirstStep(converted, s), held);
            ASSERT_EQ(scanned.count(s), 1u) << text;
            EXPECT_EQ(scanned.at(s).held, held);
            ExpectSameWrench(loads.at(s).concentrated, scanned.at(s).loads.concentrated, kConcentratedShare,
                             "scanned, step " + std::to_string(s));
            EXPECT_EQ(UniformTemperatures(converted, s), UniformTemperatures(source, s));
            EXPECT_EQ(scanned.at(s).temperatures, UniformTemperatures(source, s));
            if (from == Format::Nastran) {
                EXPECT_EQ(scanned.at(s).temperatures, s == 1 ? std::vector<double>() : std::vector<double>{50.0});
            }
        }
    }
    // A step's loads are not another's: step 1 pulls the top only.
    EXPECT_NEAR(loads.at(1).concentrated.force.z, 10.0 * static_cast<double>(top.Size()), 1e-9);
    EXPECT_NEAR(loads.at(1).concentrated.force.x, 0.0, 1e-9);
}

// The same model converted to ANSYS, where a load stays until deleted: each
// SOLVE of the written deck applies that step's loads and supports only
// (the model level's in every one), and the deck read back holds per step
// what the model did.

TEST(ConvertedDeck, KeepsEachStepsLoadsAndSupportsInAnsys)
{
    const ScratchDirectory dir;
    std::unique_ptr<FemModel> cube = ThreeStepCube();
    const std::map<int, StepLoads> loads = LoadsOfModel(*cube);
    for (const Format from : {Format::Nastran, Format::Abaqus}) {
        SCOPED_TRACE(std::string("from ") + (from == Format::Nastran ? "the model" : FormatName(from)));
        FemModel given;
        FemModel& source = GivenModel(from, *cube, given);
        // What each SOLVE of the written analysis applies.
        std::ostringstream analysis;
        ZTools::AnsysOutOptions options;
        ASSERT_TRUE(ZTools::WriteAnsysDeck(analysis, source, options, ZTools::AnsysDeckWriter::Analysis, String()));
        const std::vector<ZTools::AnsysTest::CommandApplier::State> solves =
            ZTools::AnsysTest::CommandApplier({}).Apply(analysis.str());
        ASSERT_EQ(solves.size(), 3u) << analysis.str();
        // And what the deck read back holds.
        WriteTextFile("converted.cdb", WrittenDeck(Format::Ansys, source));
        FemModel converted;
        ReadDeck(Format::Ansys, "converted.cdb", converted);
        ASSERT_EQ(converted.loadSteps.Count(), 4);
        ExpectSameLoads(loads, LoadsOfModel(converted), "our reader");
        for (int s = 1; s <= 3; ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            EXPECT_EQ(HeldInFirstStep(converted, s), HeldInFirstStep(*cube, s));
            // The differences only, both ways.
            const ZTools::AnsysTest::CommandApplier::State& applied = solves[static_cast<std::size_t>(s - 1)];
            const ZTools::AnsysTest::CommandApplier::State expected = ZTools::AnsysTest::HeldByStep(*cube, s);
            std::string unexpected, missing;
            for (const auto& [key, value] : applied)
                if (!expected.count(key) || expected.at(key) != value)
                    unexpected += key + " = " + value + "\n";
            for (const auto& [key, value] : expected)
                if (!applied.count(key) || applied.at(key) != value)
                    missing += key + " = " + value + "\n";
            EXPECT_EQ(unexpected, "") << "applied, not of the step";
            EXPECT_EQ(missing, "") << "of the step, not applied";
        }
    }
}

// A condition no load step holds acts in no step: the writers leave it out
// and say so by name.
TEST(ConvertedDeck, AConditionOfNoLoadStepIsNotWrittenAndTheWritersSaySo)
{
    for (const Format format : {Format::Abaqus, Format::Ansys}) {
        SCOPED_TRACE(FormatName(format));
        const std::unique_ptr<FemModel> cube = Cube();
        FemModel::BoundCond& loose =
            cube->MakeBcName(2, FemModel::BoundCond::NodeSetTarget, 1, FemModel::BoundCond::X, "LOOSE_");
        const std::string name = loose.name.CStr();
        const ZTools::WarningCapture warnings;
        WrittenDeck(format, *cube);
        int said = 0;
        for (const std::string& message : warnings.Messages())
            said += message.find("Condition " + name + " not written") != std::string::npos;
        EXPECT_EQ(said, 1);
    }
    // A load of the model level (a NASTRAN load set no subcase selects) too.
    const std::unique_ptr<FemModel> cube = Cube();
    FemModel::BoundCond& force =
        cube->MakeBcName(4, FemModel::BoundCond::NodeSetTarget, 1, FemModel::BoundCond::Z, "UNSELECTED_");
    force.value = 5.0;
    cube->loadSteps[0].bcIds.Append(force.id);
    cube->loadSteps[0].factors.Append(1.0);
    const std::string name = force.name.CStr();
    const ZTools::WarningCapture warnings;
    const std::string deck = WrittenDeck(Format::Abaqus, *cube);
    EXPECT_EQ(deck.find("*Cload"), std::string::npos);
    int said = 0;
    for (const std::string& message : warnings.Messages())
        said += message.find("Condition " + name + " not written") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// A face pressure converted to another format keeps its resultant: given
// as each format's users write it (ABAQUS on an element set and on an
// element surface, ANSYS SFE, NASTRAN PLOAD4), read, written in another
// format and read back, each step's pressures push with the same force and
// moment. Unequal faces meet at an edge, where a pressure averaged at the
// nodes would move the load.

/// The loaded faces (element id, local face) and their pressures: the end
/// x = 5 alone, or the top z = 5 at 6 and the end at -20.
std::vector<std::pair<std::pair<int, int>, double>> LoadedFaces(const CubeMesh& cube, bool unequal)
{
    std::vector<std::pair<std::pair<int, int>, double>> faces;
    if (unequal)
        for (const auto& face : cube.Faces([](const Trivex& p) { return std::abs(p.z - 5.0) < 1e-9; }))
            faces.emplace_back(face, 6.0);
    for (const auto& face : cube.Faces(OnFaceX))
        faces.emplace_back(face, unequal ? -20.0 : 7.0);
    return faces;
}

/// The lines of the loaded faces' pressures in the format.
Feature PressureFeature(Format format, const CubeMesh& cube, bool unequal)
{
    const auto faces = LoadedFaces(cube, unequal);
    const auto abaqusFace = [&cube](const std::pair<int, int>& face) {
        return ZTools::LocalFaceToAbaqus(cube.model.elems.Get(face.first).type, face.second);
    };
    Feature feature;
    if (format == Format::Abaqus) {
        // The end's elements by face number on an element set each, the top
        // as an element surface.
        std::map<int, std::string> endSets;
        std::string top;
        for (const auto& [face, p] : faces) {
            if (p == 6.0)
                top += std::to_string(face.first) + ", S" + std::to_string(abaqusFace(face)) + "\n";
            else
                endSets[abaqusFace(face)] += std::to_string(face.first) + "\n";
        }
        feature.step = "*Dload\n";
        for (const auto& [number, elems] : endSets) {
            feature.model += "*Elset, elset=END" + std::to_string(number) + "\n" + elems;
            feature.step += "END" + std::to_string(number) + ", P" + std::to_string(number) + ", " +
                            Real(unequal ? -20.0 : 7.0) + "\n";
        }
        if (!top.empty()) {
            feature.model += "*Surface, type=ELEMENT, name=TOPS\n" + top;
            feature.step += "*Dsload\nTOPS, P, 6.\n";
        }
    } else if (format == Format::Ansys) {
        for (const auto& [face, p] : faces)
            for (int ansysFace = 1; ansysFace <= 6; ++ansysFace)
                if (ZTools::AnsysFaceToLocalFace(cube.model.elems.Get(face.first).type, ansysFace) == face.second)
                    feature.step += "SFE," + std::to_string(face.first) + "," + std::to_string(ansysFace) +
                                    ",PRES,," + Real(p) + "\n";
    } else {
        for (const auto& [face, p] : faces) {
            const FemModel::Elem& record = cube.model.elems.Get(face.first);
            const ZTools::ElemClass* solid = nullptr;
            const ZTools::SurfElemClass* surface = nullptr;
            FemModel::ElemClassOf(record.type, solid, surface);
            feature.model += "PLOAD4,60," + std::to_string(face.first) + "," + Real(p) + ",,,," +
                             std::to_string(record.nodes[solid->FaceCorners(face.second)[0]]) + "," +
                             std::to_string(record.nodes[solid->FaceCorners(face.second)[2]]) + "\n";
        }
        feature.step = "    LOAD = 60\n";
    }
    return feature;
}

struct PressureConversion {
    Format from;
    Format to;
    bool unequal;
};

class ConvertedPressure : public testing::TestWithParam<PressureConversion> {};

TEST_P(ConvertedPressure, KeepsItsResultant)
{
    const PressureConversion conversion = GetParam();
    const ScratchDirectory dir;
    const std::unique_ptr<FemModel> cube = Cube();
    const CubeMesh mesh{*cube};
    // The model keeps tractions: a deck's pressure p pushing in is -p.
    Wrench expected;
    for (const auto& [face, p] : LoadedFaces(mesh, conversion.unequal)) {
        Trivex centre;
        const Wrench one =
            PressureOnCorners(FaceCornerPlaces(*cube, face.first * 10 + face.second, centre), centre, -p);
        expected.force += one.force;
        expected.moment += one.moment;
    }
    ASSERT_GT(expected.force.Length(), 0.0);

    WriteTextFile("given" + Extension(conversion.from),
                  CubeDeck(conversion.from, PressureFeature(conversion.from, mesh, conversion.unequal)));
    FemModel given;
    ReadDeck(conversion.from, "given" + Extension(conversion.from), given);
    const std::map<int, StepLoads> givenLoads = LoadsOfModel(given);
    ASSERT_EQ(givenLoads.count(1), 1u);
    ExpectSameWrench(expected, givenLoads.at(1).pressure, 1e-9, "read as given");

    const ZTools::WarningCapture warnings;
    const std::string text = WrittenDeck(conversion.to, given);
    WriteTextFile("converted" + Extension(conversion.to), text);
    FemModel converted;
    ReadDeck(conversion.to, "converted" + Extension(conversion.to), converted);
    const std::map<int, StepLoads> convertedLoads = LoadsOfModel(converted);
    for (const auto& [step, loads] : givenLoads) {
        ASSERT_EQ(convertedLoads.count(step), 1u) << "step " << step;
        ExpectSameWrench(loads.pressure, convertedLoads.at(step).pressure, 1e-9,
                         "converted, step " + std::to_string(step));
    }
    for (const std::string& message : warnings.Messages())
        ADD_FAILURE() << "converting warned: " << message;
}

std::string PressureConversionName(const testing::TestParamInfo<PressureConversion>& info)
{
    return std::string(FormatName(info.param.from)) + "To" + FormatName(info.param.to) +
           (info.param.unequal ? "_UnequalFaces" : "_Uniform");
}

std::vector<PressureConversion> PressureConversions()
{
    std::vector<PressureConversion> conversions;
    for (const Format from : {Format::Abaqus, Format::Ansys, Format::Nastran})
        for (const Format to : {Format::Abaqus, Format::Ansys, Format::Nastran})
            for (const bool unequal : {false, true})
                conversions.push_back({from, to, unequal});
    return conversions;
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertedPressure, testing::ValuesIn(PressureConversions()), PressureConversionName);

// A traction neither ANSYS nor NASTRAN takes is not written, and the
// writers say so by the condition's name.
TEST(ConvertedPressure, ATractionTheFormatLacksIsReportedByName)
{
    const ScratchDirectory dir;
    const std::unique_ptr<FemModel> cube = Cube();
    std::string top;
    for (const auto& [elem, face] : CubeMesh{*cube}.Faces([](const Trivex& p) { return std::abs(p.z - 5.0) < 1e-9; }))
        top += std::to_string(elem) + ", S" +
               std::to_string(ZTools::LocalFaceToAbaqus(cube->elems.Get(elem).type, face)) + "\n";
    WriteTextFile("given.inp", CubeDeck(Format::Abaqus, Feature{"*Surface, type=ELEMENT, name=TOPS\n" + top,
                                                                "*Dsload\nTOPS, TRVEC, 5., 1., 0., 0.\n"}));
    FemModel given;
    ReadDeck(Format::Abaqus, "given.inp", given);
    std::string name;
    for (const auto entry : given.boundConds)
        if (entry.value.type == 13)
            name = entry.value.name.CStr();
    ASSERT_FALSE(name.empty()) << "no traction read";
    for (const Format to : {Format::Ansys, Format::Nastran}) {
        SCOPED_TRACE(FormatName(to));
        const ZTools::WarningCapture warnings;
        WrittenDeck(to, given);
        int said = 0;
        for (const std::string& message : warnings.Messages())
            said += message.find("Condition " + name + " not written") != std::string::npos;
        EXPECT_EQ(said, 1);
    }
}

} // namespace InsertedConditions
