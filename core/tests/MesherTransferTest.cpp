/*
 * Checks what passes between a finite element model and the mesher, in both directions. On the way
 * in, sections become regions, and the model's nodes, elements, facets and flaw fill the mesher's
 * input. The meshing call itself is wrapped so that its failures come out as core errors. On the
 * way back, the mesher's nodes and elements fill a new model, front templates and crack faces
 * become named node sets with attributes, and an outside mesher's node ids are turned back into
 * those of the surface. The tests use hand-made inputs small enough to work out the expected ids,
 * and run no real meshing.
 */
#include "core/MesherTransfer.h"

#include "core/Z3DCore.h"

#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackFrontIds.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Msh3D::CrackRegion3D;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

// Goes from the name to the set's id and from there to the set. It is meant for sets a test
// expects to exist; absence is asked with HasSet. The copy into a vector lets the test framework
// compare and print the members.
std::vector<int> Members(const FemModel& model, const char* name)
{
    List<int> ids;
    model.nodeSets.Get(model.nodeSetIds.Get(name)).GetData(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

// Two sections of the same material and kind share one region, while the shell of that material
// gets its own: the region depends on the pair of material and kind, not on the section.
TEST(MesherRegions, AnAnsysModelNumbersItsSectionPairs)
{
    FemModel model;
    const int steel = model.AddMatProps("STEEL").id;
    const int first = model.AddSection(steel, 0).id;
    const int second = model.AddSection(steel, 0).id;
    FemModel::Section& shell = model.AddSection(steel, 0);
    shell.kind = FemModel::Section::Shell;
    // Pairs are numbered from 1 in section-table order.
    const ZTools::Dict<int, int> regions = ZCore::SectionRegions(model, true);
    EXPECT_EQ(regions.Get(first), regions.Get(second));
    EXPECT_NE(regions.Get(first), regions.Get(shell.id));
    // The two regions are 1 and 2 in whichever order the table visits the sections, so their sum
    // is tested and no order is assumed.
    EXPECT_EQ(regions.Get(first) + regions.Get(shell.id), 3);
    // The table's own first key is read because its order need not be that in which the sections
    // were added.
    const int firstInTable = (*model.sections.begin()).key;
    EXPECT_EQ(regions.Get(firstInTable), 1);
    // Back from a region: the shell's own section, and for the shared pair
    // the first of its sections in table order.
    const ZTools::Dict<int, int> sections = ZCore::RegionSections(model, true);
    EXPECT_EQ(sections.Get(regions.Get(shell.id)), shell.id);
    const int pairSection = sections.Get(regions.Get(first));
    EXPECT_TRUE(pairSection == first || pairSection == second);
    // Walks the table to the first of the two sections sharing the region and stops there, as the
    // later one must not be compared.
    for (const auto entry : model.sections) {
        if (entry.key == first || entry.key == second) {
            EXPECT_EQ(pairSection, entry.key);
            break;
        }
    }
    // Any other model: a section's region is its id.
    EXPECT_EQ(ZCore::SectionRegions(model, false).Get(shell.id), shell.id);
}

TEST(MesherInput, FreeNodesStayOutButKeepTheirEdgeFlag)
{
    // A free node next to the element's ids, and one so far beyond them that
    // the ids count as sparse.
    for (const int freeId : {9, 5000000}) {
        SCOPED_TRACE(freeId);
        FemModel model = ZTools::MeshTest::UnitTet();
        model.AddNode(freeId, Trivex(5, 5, 5), 0);
        // Node 1 belongs to the tetrahedron and the other to no element, yet both carry the same
        // two attributes, so a difference in their flags comes from that alone.
        for (const int id : {1, freeId}) {
            FemModel::Node& node = model.nodes.Get(id);
            // The attribute table must be in place before the strings are set through it.
            node.attrs = ZTools::ClonePtr<FemModel::AttrTable>(std::make_unique<FemModel::AttrTable>());
            node.attrs->SetString("Retain", "yes");
            node.attrs->SetString("UEdge", "yes");
        }
        CrackRegion3D region;
        ZCore::SendVolumeToMesher(model, false, region);
        EXPECT_FALSE(region.RegionNodes.Contains(freeId));
        for (const int id : {1, 2, 3, 4})
            EXPECT_TRUE(region.RegionNodes.Contains(id)) << id;
        EXPECT_EQ(region.RegionElems.Count(), 1);
        // Bit 1 stands for the retained node and bit 2 for the edge. The element's node gets both,
        // 3 in all; the free node below loses the first and keeps 2.
        EXPECT_EQ(region.NodeFlags.Get(1), 1 | 2);
        EXPECT_EQ(region.NodeFlags.Get(freeId), 2);
        // The 2 is a node id here, not a flag: a node without attributes gets no entry at all,
        // rather than one of zero.
        EXPECT_FALSE(region.NodeFlags.Contains(2));
    }
}

TEST(MesherInput, AVoidGetsNoFrontIdsAndACrackOnePerFront)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    const std::unique_ptr<ZTools::FlawGeometry> flaws[] = {ZTools::createVoidFlaw(0, List<double>{1.0, 2.0, 3.0}),
                                                           ZTools::createCrackFlaw(3, List<double>{1.0, 1.0}, params)};
    // Indexed like `flaws`: the void comes first with no front, the crack second with one.
    const int frontCounts[] = {0, 1};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(flaws[k]);
        Msh3D::Flaw input;
        ZTools::CrackFrontIds ids;
        ZCore::SendFlawToMesher(*flaws[k], input, ids);
        // The ids handed out must match the fronts sent, since the template sets are later looked
        // up and named by these ids.
        EXPECT_EQ(ids.new_ids.Count(), frontCounts[k]);
        EXPECT_EQ(input.Fronts.Count(), frontCounts[k]);
        // Each patch of the flaw is to arrive as one facet and one patch, so both counts are
        // compared with the same number.
        EXPECT_EQ(input.Facets.Count(), flaws[k]->patches.Count());
        EXPECT_EQ(input.Patches.Count(), flaws[k]->patches.Count());
        EXPECT_EQ(input.Vertices.Count(), flaws[k]->vertices.Count());
    }
}

TEST(MesherInput, TheBimaterialFlagAndAnchorsGoWithTheFlaw)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    for (const bool bimaterial : {false, true}) {
        SCOPED_TRACE(bimaterial);
        const std::unique_ptr<ZTools::FlawGeometry> crack =
            ZTools::createCrackFlaw(3, List<double>{1.0, 1.0}, params);
        ASSERT_TRUE(crack);
        crack->biMaterialFlag = bimaterial;
        crack->anchorNodes = bimaterial ? List<int>{7, 3} : List<int>();
        Msh3D::Flaw input;
        // An anchor is put in beforehand to tell appending from replacing: 1 followed by the
        // flaw's 7 and 3 must give 1, 7, 3, in that order and unsorted.
        input.AnchorNodes.Append(1);
        ZTools::CrackFrontIds ids;
        ZCore::SendFlawToMesher(*crack, input, ids);
        EXPECT_EQ(input.Bimaterial, bimaterial);
        // The flaw's anchors are appended to those the input holds.
        const std::vector<int> anchors(input.AnchorNodes.begin(), input.AnchorNodes.end());
        EXPECT_EQ(anchors, bimaterial ? std::vector<int>({1, 7, 3}) : std::vector<int>({1}));
    }
}

// A ring crack has two fronts; the template stage runs when templates are on
// and the fronts carry one, and a flaw with both kinds of front is refused
// rather than given a template the user took off a front.
TEST(MesherInput, TheFrontsTemplateFlagsDecideTheTemplateStage)
{
    // The parameters are shared by the cases, so UseTemplates is set anew in each before the flaw
    // is made from them.
    ZTools::TemplateParams params;
    params.SetDefaults();
    struct Case {
        const char* name;
        bool useTemplates;
        std::vector<int> plainFronts;
        bool templateStage;
        bool refused;
    };
    // `plainFronts` holds indices of the fronts whose template is taken off. With none listed both
    // fronts keep theirs, with 0 and 1 neither does, and with 1 alone the flaw is mixed.
    const Case cases[] = {
        {"every front templated", true, {}, true, false},
        {"no front templated", true, {0, 1}, false, false},
        {"templates off", false, {}, false, false},
        {"one of two fronts templated", true, {1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params.UseTemplates = c.useTemplates;
        const std::unique_ptr<ZTools::FlawGeometry> ring =
            ZTools::createCrackFlaw(5, List<double>{4.0, 3.0, 1.0, 2.0, 1.0, 1.0}, params);
        ASSERT_TRUE(ring);
        // The cases address fronts 0 and 1, so the flaw must have exactly two before any flag is
        // changed.
        ASSERT_EQ(ring->fronts.Count(), 2);
        for (const int front : c.plainFronts)
            ring->SetTemplateFront(front, false);
        Msh3D::Flaw input;
        ZTools::CrackFrontIds ids;
        if (c.refused) {
            try {
                ZCore::SendFlawToMesher(*ring, input, ids);
                ADD_FAILURE() << "a flaw with fronts of both kinds was sent to the mesher";
            } catch (const ZCore::ExceptionBase& error) {
                EXPECT_EQ(error.code, 165);
                // The detail must give both numbers, here 1 plain front out of 2, so the user can
                // see that the flaw is mixed.
                EXPECT_NE(std::string(error.detail.CStr()).find("1 of the flaw's 2 fronts carry no crack-front"),
                          std::string::npos)
                    << error.detail.CStr();
            }
            continue;
        }
        ZCore::SendFlawToMesher(*ring, input, ids);
        EXPECT_EQ(input.UseTemplate, c.templateStage);
        // Both fronts are sent whether or not the template stage runs; the flags decide the stage,
        // not which fronts the mesher gets.
        EXPECT_EQ(input.Fronts.Count(), 2);
    }
}

// Every failure of a meshing call reaches the caller as one core error; a
// cancel is no error.
// The surface phase for an outside volume mesher tells only pyramids apart.
TEST(MesherRun, MesherFailuresMapToCoreErrors)
{
    using Region = Msh3D::CrackRegion3D;
    // `code` is expected from an ordinary call and `surfacePhaseCode` from the surface phase,
    // where everything but the pyramid case falls back to the general 165. The detail is the same
    // in both.
    struct Case {
        const char* name;
        std::function<void()> call;
        int code;
        int surfacePhaseCode;
        const char* detail;
    };
    // A core error thrown inside the call is wrapped like any foreign one: its own code 174 is
    // lost and 165 is reported, with its detail kept. The thrown integer shows that even something
    // that is no exception object is caught, with an empty detail.
    const Case cases[] = {
        {"too many elements", [] { throw Region::Max3DElementsError(); }, 170, 165, ""},
        {"too many restarts", [] { throw Region::Max3DRestartError(); }, 171, 165, ""},
        {"pyramid", [] { throw Region::PyramidError(); }, 172, 172, ""},
        {"retained mesh", [] { throw Region::InsertInRetained(); }, 166, 165, ""},
        {"invalid flaw", [] { throw Region::InvalidFlawError(); }, 167, 165, ""},
        {"surface meshing", [] { throw Region::SurfMeshError(); }, 168, 165, ""},
        {"volume meshing", [] { throw Region::VolumeMeshError(); }, 169, 165, ""},
        {"template surface", [] { throw Region::TemplateSurfaceError(); }, 185, 165, ""},
        {"flaw not inside", [] { throw Region::FlawNotInsideError(); }, 186, 165, ""},
        // A refusal's stage and cause go along as the detail.
        {"restarts, with the cause", [] { throw Region::Max3DRestartError("volume meshing: face 3"); }, 171, 165,
         "volume meshing: face 3"},
        {"outside, with the cause", [] { throw Region::FlawNotInsideError("model intersection: x"); }, 186, 165,
         "model intersection: x"},
        {"duplicate node", [] { throw Region::DuplicateNodeError(); }, 165, 165, "duplicate node id specified"},
        {"core error", [] { throw ZCore::ExceptionBase(174, "inner"); }, 165, 165, "inner"},
        {"not an exception", [] { throw 3; }, 165, 165, ""},
    };
    for (const Case& c : cases) {
        for (const bool surfacePhase : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (surfacePhase ? " in the surface phase" : ""));
            try {
                ZCore::RunMesher(c.call, surfacePhase);
                ADD_FAILURE() << "no error";
            } catch (const ZCore::ExceptionBase& error) {
                EXPECT_EQ(error.code, surfacePhase ? c.surfacePhaseCode : c.code);
                EXPECT_STREQ(error.detail.CStr(), c.detail);
            }
        }
    }
    // The result tells a finished call (true) from a cancelled one (false), so a caller has to
    // look at it: a cancel throws nothing.
    EXPECT_TRUE(ZCore::RunMesher([] {}));
    EXPECT_FALSE(ZCore::RunMesher([] { throw ZCore::Z3DCore::CancelException(); }));
    EXPECT_FALSE(ZCore::RunMesher([] { throw ZCore::Z3DCore::CancelException(); }, true));
}

// An outside mesher may renumber the surface nodes it was given: they get
// their ids back by position, and a node of its own keeps its id unless a
// surface node holds it.
TEST(MesherOutside, TheVolumeTakesTheSurfaceNumberingBack)
{
    FemModel surface;
    surface.AddNode(10, Trivex(0, 0, 0), 0);
    surface.AddNode(11, Trivex(1, 0, 0), 0);
    surface.AddNode(12, Trivex(0, 1, 0), 0);
    surface.AddNode(13, Trivex(0, 0, 1), 0);
    // The ids and positions are recorded from the surface before the volume is looked at; the
    // record is what later matches the volume's nodes.
    const ZCore::SurfaceNumbering numbering = ZCore::RecordSurfaceNumbering(surface);

    FemModel volume;
    volume.AddNode(1, Trivex(0, 0, 0), 0);
    // The offset of 1e-12 in z must still match surface node 11, so positions are compared with a
    // tolerance and not exactly.
    volume.AddNode(2, Trivex(1, 0, 1e-12), 0); // within the decks' precision
    volume.AddNode(3, Trivex(0, 1, 0), 0);
    volume.AddNode(4, Trivex(0, 0, 1), 0);
    // Id 10 belongs to the surface node at the origin, so this inner node has to give way. It gets
    // 14, the first id above the surface's 10 to 13.
    volume.AddNode(10, Trivex(0.2, 0.2, 0.2), 0); // inside, on a surface node's id
    volume.AddNode(7, Trivex(0.1, 0.2, 0.2), 0);  // inside, on a free id
    volume.AddElem(1, 0, FemModel::ElemTet4, List<int>{1, 2, 3, 10});
    volume.AddElem(2, 0, FemModel::ElemTet4, List<int>{1, 7, 3, 4});
    const std::unique_ptr<FemModel> renumbered = ZCore::ApplySurfaceNumbering(numbering, volume);
    ASSERT_TRUE(renumbered);
    const List<int>& first = renumbered->elems.Get(1).nodes;
    // Traced by position: 1, 2 and 3 become 10, 11 and 12, and the inner 10 becomes 14. Old and
    // new ids overlap, so the elements must be translated in one go: renaming 1 to 10 first would
    // mix it up with the inner node.
    EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{10, 11, 12, 14}));
    const List<int>& second = renumbered->elems.Get(2).nodes;
    EXPECT_EQ(std::vector<int>(second.begin(), second.end()), (std::vector<int>{10, 7, 12, 13}));
    // Six nodes go in and six come out: the clash on id 10 must not let one node overwrite the
    // other.
    EXPECT_EQ(renumbered->nodes.Count(), 6);
    // The coordinate proves that 14 is the displaced inner node and not a surface node.
    EXPECT_DOUBLE_EQ(renumbered->nodes.Get(14).position.x, 0.2);
}

/// A crack template of three front layers over thirty nodes from `first`.
CrackRegion3D::FrontTemplateInfo ThreeLayerTemplate(int first)
{
    // The front nodes are found by stepping through the layer nodes, first by the corner stride
    // and then by the mid stride: offsets 0, 10 and 10 + 4 = 14. With `first` = 100 that gives
    // 100, 110 and 114, the members the tests expect.
    CrackRegion3D::FrontTemplateInfo info;
    // One count per part of the front, matched by one list in LayerNodes; a front in two parts
    // needs an entry more in both.
    info.FrontNodeCounts = List<int>{3};
    info.NumRings = 2;
    info.NumCirc = 8;
    info.CornerStride = 10;
    info.MidStride = 4;
    info.StartElemId = 500;
    List<int> nodes;
    for (int i = 0; i < 30; ++i)
        nodes.Append(first + i);
    info.LayerNodes.Append(nodes);
    return info;
}

// Asks only for the name, so it can be used for sets that should not have been made.
bool HasSet(const FemModel& model, const std::string& name)
{
    return model.nodeSetIds.Contains(name.c_str());
}

TEST(MesherResult, FrontsWithoutTemplatesEndAndTemplatesInPartsSplit)
{
    // Front 0 has a template, front 1 none, front 2 came out in two parts.
    ZTools::CrackFrontIds ids;
    // Front 0 is the old one, so numbering goes on at 1. The two new ids are then 1 and 2, and the
    // parts of a split front take the next ones, 3 and 4.
    ids.next_id = 1;
    ids.old_ids.Append(0);
    ids.NewId();
    ids.NewId();
    // For front 1 the information stays as constructed, which is how a front without a template
    // looks to the caller.
    const auto templateOf = [](int id) {
        CrackRegion3D::FrontTemplateInfo info;
        if (id == 0)
            info = ThreeLayerTemplate(100);
        if (id == 2) {
            // The second part needs its own count and its own node list. The lists start at 200
            // and 300 so that the sets show which part they came from.
            info = ThreeLayerTemplate(200);
            info.FrontNodeCounts.Append(3);
            info.LayerNodes.Append(ThreeLayerTemplate(300).LayerNodes[0]);
        }
        return info;
    };
    FemModel model;
    ZCore::AddFrontTemplateSets(templateOf, false, ids, model);
    // Front 1 has no template and is therefore listed as ended. Front 2 is not: it lives on as 3
    // and 4, recorded in `splits`.
    EXPECT_EQ(std::vector<int>(ids.term_ids.begin(), ids.term_ids.end()), std::vector<int>({1}));
    ASSERT_TRUE(ids.splits.Contains(2));
    EXPECT_EQ(std::vector<int>(ids.splits.Get(2).begin(), ids.splits.Get(2).end()), std::vector<int>({3, 4}));
    EXPECT_EQ(Members(model, "front_nodes_0"), std::vector<int>({100, 110, 114}));
    EXPECT_EQ(Members(model, "front_nodes_3"), std::vector<int>({200, 210, 214}));
    EXPECT_EQ(Members(model, "front_nodes_4"), std::vector<int>({300, 310, 314}));
    // The split front's old id must not leave sets behind, or its nodes would be found under two
    // front numbers.
    for (const char* none : {"front_nodes_1", "front_temp_nodes_1", "front_nodes_2", "front_temp_nodes_2"})
        EXPECT_FALSE(HasSet(model, none)) << none;
    EXPECT_EQ(model.nodeSets.Get(model.nodeSetIds.Get("front_temp_nodes_4")).attrs->GetInt("crack"), 1);
}

TEST(MesherResult, ANotchGetsTheFirstFrontsNotchTemplateOnly)
{
    ZTools::CrackFrontIds ids;
    ids.NewId();
    ids.NewId();
    List<int> asked;
    // The ids asked for are noted, because the test is about the second front not being looked up
    // at all, not merely giving no set.
    const auto templateOf = [&asked](int id) {
        asked.Append(id);
        CrackRegion3D::FrontTemplateInfo info = ThreeLayerTemplate(100);
        info.IsNotch = true;
        info.Tets = true;
        info.RingStarts = List<int>{0, 5, 12};
        return info;
    };
    FemModel model;
    ZCore::AddFrontTemplateSets(templateOf, true, ids, model);
    // Two ids were handed out, but for a notch the loop ends after front 0.
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.end()), std::vector<int>({0}));
    EXPECT_FALSE(HasSet(model, "front_temp_nodes_1"));
    EXPECT_EQ(Members(model, "front_nodes_0"), std::vector<int>({100, 110, 114}));
    const FemModel::AttrTable& attrs = *model.nodeSets.Get(model.nodeSetIds.Get("front_temp_nodes_0")).attrs;
    EXPECT_EQ(attrs.GetInt("notch"), 1);
    // The kind is told by which attribute is there: a notch carries "notch" and has no "crack"
    // entry, not even a zero one.
    EXPECT_FALSE(attrs.Has("crack"));
    EXPECT_EQ(attrs.GetInt("tets"), 1);
    EXPECT_EQ(attrs.GetInt("num_layers"), 3);
    const List<int> starts = attrs.GetIntList("ring_starts");
    EXPECT_EQ(std::vector<int>(starts.begin(), starts.end()), std::vector<int>({0, 5, 12}));
    // The front that was not asked about does not count as ended, unlike a crack front found
    // without a template.
    EXPECT_EQ(ids.term_ids.Count(), 0);
}

TEST(MesherResult, CrackTemplateSetsTakeTheFrontNodesByStride)
{
    CrackRegion3D::FrontTemplateInfo info = ThreeLayerTemplate(100);
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        info.Closed = closed;
        // A fresh model in each pass, so that the sets and attributes of the open front cannot
        // pass for those of the closed one.
        FemModel model;
        // The thirty nodes must exist here because the call also marks the front nodes themselves,
        // which is checked at node 110 below.
        for (int i = 0; i < 30; ++i)
            model.AddNode(100 + i, Trivex(i, 0, 0), 0);
        ZCore::AddCrackTemplateSets(3, info, 0, model);
        EXPECT_EQ(Members(model, "front_nodes_3"), std::vector<int>({100, 110, 114}));
        EXPECT_EQ(Members(model, "front_temp_nodes_3").size(), 30u);
        const FemModel::AttrTable& attrs = *model.nodeSets.Get(model.nodeSetIds.Get("front_temp_nodes_3")).attrs;
        // A closed front counts one layer more than it has front nodes, 3 + 1 = 4, while the front
        // node set keeps its three members.
        EXPECT_EQ(attrs.GetInt("num_layers"), closed ? 4 : 3);
        EXPECT_EQ(attrs.GetInt("crack"), 1);
        EXPECT_EQ(attrs.GetInt("corner_stride"), 10);
        EXPECT_EQ(attrs.GetInt("mid_stride"), 4);
        EXPECT_EQ(attrs.GetInt("start_elem_id"), 500);
        // The mark on the node holds the front's number, 3 here, not a plain yes or no.
        EXPECT_EQ(model.nodes.Get(110).attrs->GetInt("Front_node"), 3);
    }
    // A template of one ring makes no sets.
    info.NumRings = 1;
    FemModel model;
    ZCore::AddCrackTemplateSets(4, info, 0, model);
    EXPECT_FALSE(model.nodeSetIds.Contains("front_nodes_4"));
}

TEST(MesherResult, CrackPairsFromFacesFollowTheMidsideNodes)
{
    // Two ten-node tetrahedra meeting face to face across a crack: the main
    // face 1-2-3 and its mate 11-12-13.
    FemModel model;
    // Both tetrahedra use these corners, so their faces coincide in space while the nodes differ
    // by 10 in id. Pairing by position alone could not tell a node from its mate.
    const Trivex corners[3] = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0)};
    // Corner numbers from 1, in the order of the mid-side nodes: 5 lies between 1 and 2, 6 between
    // 2 and 3, and 7 between 3 and 1.
    const int mids[3][2] = {{1, 2}, {2, 3}, {3, 1}};
    for (const int offset : {0, 10}) {
        for (int k = 0; k < 3; ++k)
            model.AddNode(offset + k + 1, corners[k], 0);
        for (int k = 0; k < 3; ++k)
            model.AddNode(offset + 5 + k, (corners[mids[k][0] - 1] + corners[mids[k][1] - 1]) * 0.5, 0);
        const double apex = offset == 0 ? -1.0 : 1.0;
        model.AddNode(offset + 4, Trivex(0, 0, apex), 0);
        // Mid-side nodes on the edges to the apex, counted from the last corner back: 8 belongs to
        // corner 3, 9 to corner 2 and 10 to corner 1. They lie off the crack face and get no check
        // below.
        for (int k = 0; k < 3; ++k)
            model.AddNode(offset + 8 + k, (corners[2 - k] + Trivex(0, 0, apex)) * 0.5, 0);
        model.AddElem(offset + 1, 1, FemModel::ElemTet10,
                      List<int>{offset + 1, offset + 2, offset + 3, offset + 4, offset + 5, offset + 6, offset + 7,
                                offset + 8, offset + 9, offset + 10});
    }
    // Only the corners are given mates; the pairs of the mid-side nodes have to be worked out from
    // the elements at the faces.
    ZTools::Dict<int, int> mates;
    for (int k = 1; k <= 3; ++k)
        mates.Set(k, 10 + k);
    // A face is written as its corner count followed by the corners, with the count negative for
    // the mate side: 3 opens 1-2-3 and -3 opens 11-12-13.
    ZCore::BuildCrackPairsFromFaces(List<int>{3, 1, 2, 3, -3, 11, 12, 13}, mates, false, model);
    const FemModel::Set& pairs = model.nodeSets.Get(model.nodeSetIds.Get("all_crack_node_pairs"));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(pairs.ValueOf(k), 10 + k);
    // Node 5 lies between 1 and 2, whose mates are 11 and 12, and the node between those is 15.
    // The same steps give 16 for 6 and 17 for 7.
    for (int k = 5; k <= 7; ++k)
        EXPECT_EQ(pairs.ValueOf(k), 10 + k) << "mid-side node " << k;
    // A pair is stored once, from the main side to the mate; the mate is a value and no member.
    EXPECT_FALSE(pairs.Contains(11));

    // Runs on the same model, so the values of the first call, such as 11 for node 1, must give
    // way to -2, the mark for an unpaired node. The corner mates are still passed in and must not
    // be used.
    ZCore::BuildCrackPairsFromFaces(List<int>{3, 1, 2, 3}, mates, true, model);
    const FemModel::Set& unpaired = model.nodeSets.Get(model.nodeSetIds.Get("all_crack_node_pairs"));
    for (const int id : {1, 2, 3, 5, 6, 7})
        EXPECT_EQ(unpaired.ValueOf(id), -2) << "node " << id;
}

// The new model holds the region's nodes and quadratic elements in the
// region's table order, as storing them one by one would; an element of a
// node count no quadratic shape has is refused by its id and count.
TEST(MesherResult, TheModelTakesTheRegionsNodesAndElementsInTheirOrder)
{
    CrackRegion3D region;
    FemModel expected;
    for (int i = 0; i < 600; ++i) {
        // Scatters the ids: 1201 is prime and larger than 600, so no id repeats, and they go 1,
        // 174, 347 and on, with i = 7 back at 11. Ids in rising order would not show a mix-up of
        // the order.
        const int id = 1 + (i * 173) % 1201;
        region.Output.Nodes.Set(id, Trivex(id, 0.5 * i, 2));
    }
    // Filled by walking the region's table and not by repeating the loop above, because the order
    // in the table is the one to be kept.
    for (const auto entry : region.Output.Nodes)
        expected.AddNode(entry.key, entry.value, 0);
    for (int i = 0; i < 300; ++i) {
        // Again without repeats, as 701 is prime and above 300. The ids stay within 5 to 705,
        // which leaves 900 free for the bad element below.
        const int id = 5 + (i * 89) % 701;
        List<int> nodes;
        for (int k = 0; k < (i % 2 == 0 ? 10 : 20); ++k)
            nodes.Append(1 + (i + k) % 600);
        // The second value varies from 0 to 2 to show that it does not reach the elements: they
        // are all expected with property 1.
        region.QuadraticElems.Set(id, {nodes, i % 3});
    }
    for (const auto entry : region.QuadraticElems)
        expected.AddElem(entry.key, 1, entry.value.first.Count() == 10 ? FemModel::ElemTet10 : FemModel::ElemBrick20,
                         entry.value.first);
    FemModel model;
    ZTools::CrackFrontIds frontIds;
    ZCore::TakeMesherResult(region, false, model, frontIds, FemModel(), false, false);
    // The highest ids must be kept up to date too, as by storing one by one; otherwise a node or
    // element added later could take an id in use.
    EXPECT_EQ(model.lastNodeId, expected.lastNodeId);
    EXPECT_EQ(model.lastElemId, expected.lastElemId);
    // The counts are compared with a fatal check, since the second iterator is advanced in step
    // below and would run past the end of a shorter table.
    ASSERT_EQ(model.nodes.Count(), expected.nodes.Count());
    auto node = expected.nodes.begin();
    for (const auto entry : model.nodes) {
        ASSERT_EQ(entry.key, (*node).key);
        EXPECT_EQ(entry.value.id, entry.key);
        EXPECT_EQ(entry.value.position, (*node).value.position);
        ++node;
    }
    ASSERT_EQ(model.elems.Count(), expected.elems.Count());
    auto elem = expected.elems.begin();
    for (const auto entry : model.elems) {
        ASSERT_EQ(entry.key, (*elem).key);
        EXPECT_EQ(entry.value.id, entry.key);
        EXPECT_EQ(entry.value.type, (*elem).value.type);
        EXPECT_EQ(entry.value.propId, 1);
        EXPECT_EQ(std::vector<int>(entry.value.nodes.begin(), entry.value.nodes.end()),
                  std::vector<int>((*elem).value.nodes.begin(), (*elem).value.nodes.end()));
        ++elem;
    }

    // Seven nodes fit neither the tetrahedron's 10 nor the brick's 20.
    region.QuadraticElems.Set(900, {List<int>{1, 2, 3, 4, 5, 6, 7}, 0});
    FemModel refused;
    try {
        ZCore::TakeMesherResult(region, false, refused, frontIds, FemModel(), false, false);
        ADD_FAILURE() << "no refusal";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 165);
        EXPECT_STREQ(error.detail.CStr(), "element 900 has 7 nodes");
    }
    // The 300 good elements are still in the region, so an empty table shows that the refusal
    // comes before any element is stored.
    EXPECT_EQ(refused.elems.Count(), 0);
}

TEST(MesherResult, TetVolumeUsesItsOwnSixth)
{
    // An exact comparison on purpose: 0.16666666667 differs from 1.0 / 6.0 in the twelfth decimal,
    // so computing with the true sixth would fail here.
    EXPECT_EQ(ZCore::TetVolume(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1)), 0.16666666667);
    // Swapping the second and third points turns the tetrahedron inside out and changes only the
    // sign: the volume is signed, not absolute.
    EXPECT_EQ(ZCore::TetVolume(Trivex(0, 0, 0), Trivex(0, 1, 0), Trivex(1, 0, 0), Trivex(0, 0, 1)), -0.16666666667);
}

TEST(MesherResult, PatchesComeBackInFacetOrderWithTheirCorners)
{
    CrackRegion3D region;
    Msh3D::Flaw& flaw = region.InsertedFlaw;
    flaw.Vertices.Set(1, Trivex(0, 0, 0));
    flaw.Vertices.Set(2, Trivex(1, 0, 0));
    flaw.Vertices.Set(3, Trivex(0, 1, 0));
    flaw.Vertices.Set(4, Trivex(1, 1, 0));
    // The facet without vertex 1 goes in first, so that sorting by vertex id would show as a
    // changed order.
    flaw.AddFacet(2, 4, 3);
    flaw.AddFacet(1, 2, 3);
    // A facet brings only its corners; this call gives those without a patch their surface, which
    // the evaluation at the end needs.
    flaw.FillMissingPatches();
    const List<ZCore::MesherPatch> patches = ZCore::CollectMesherPatches(region);
    ASSERT_EQ(patches.Count(), 2);
    EXPECT_EQ(std::vector<int>(patches[0].vertexIds, patches[0].vertexIds + 3), std::vector<int>({2, 4, 3}));
    EXPECT_EQ(std::vector<int>(patches[1].vertexIds, patches[1].vertexIds + 3), std::vector<int>({1, 2, 3}));
    // The product vanishes as soon as one of the three parameter corners falls on vertex 1 at the
    // origin. The test thus asks that the surface reaches that corner, without fixing which
    // parameters belong to it.
    EXPECT_LT(patches[1].surface.Evaluate(0.0, 0.0).Distance(Trivex(0, 0, 0)) *
                  patches[1].surface.Evaluate(1.0, 0.0).Distance(Trivex(0, 0, 0)) *
                  patches[1].surface.Evaluate(0.0, 1.0).Distance(Trivex(0, 0, 0)),
              1e-12);
}

/// A tetrahedron with a triangle and a quadrilateral facet on it, and the
/// facet tables a surface-only model carries.
FemModel FacetModel()
{
    FemModel model = ZTools::MeshTest::UnitTet();
    model.AddNode(5, Trivex(1, 1, 0), 0);
    model.AddElem(10, 1, FemModel::ElemSurfTri3, List<int>{1, 2, 3});
    model.AddElem(11, 1, FemModel::ElemSurfQuad4, List<int>{1, 2, 5, 3});
    // The first three tables are keyed by element id and give the regions on the two sides and the
    // retained flag; `materials` is keyed by region instead.
    ZTools::Dict<int, int> first, second, retained, materials;
    first.Set(10, 1);
    first.Set(11, 2);
    second.Set(10, 0);
    second.Set(11, 1);
    retained.Set(10, 0);
    retained.Set(11, 1);
    materials.Set(2, 7);
    model.attrs.SetIntMap("FacetRgn0", first);
    model.attrs.SetIntMap("FacetRgn1", second);
    model.attrs.SetIntMap("RetainedFacets", retained);
    model.attrs.SetIntMap("RegionMat", materials);
    return model;
}

TEST(MesherInput, SurfaceFacetsGoWithTheirRegionsAndRetainedFlag)
{
    const FemModel model = FacetModel();
    CrackRegion3D region;
    ZCore::SendFacetsToMesher(model, region);
    EXPECT_EQ(region.RegionNodes.Count(), 5);
    // Only the facets are faces; the solid element is no boundary face.
    ASSERT_TRUE(region.GivenFaces);
    // Three elements are in the model and two faces arrive. The check is fatal because the faces
    // are looked up by id next.
    ASSERT_EQ(region.GivenFaces->Count(), 2);
    const CrackRegion3D::GivenFace& tri = region.GivenFaces->Get(10);
    // The corner array always has four places; a triangle fills the last with -1, which tells it
    // from a quadrilateral.
    EXPECT_EQ(std::vector<int>(tri.corners, tri.corners + 4), std::vector<int>({1, 2, 3, -1}));
    EXPECT_EQ(tri.regionA, 1);
    EXPECT_EQ(tri.regionB, 0);
    EXPECT_FALSE(tri.retained);
    const CrackRegion3D::GivenFace& quad = region.GivenFaces->Get(11);
    EXPECT_EQ(std::vector<int>(quad.corners, quad.corners + 4), std::vector<int>({1, 2, 5, 3}));
    EXPECT_EQ(quad.regionA, 2);
    EXPECT_EQ(quad.regionB, 1);
    EXPECT_TRUE(quad.retained);
    EXPECT_EQ(region.RegionMaterials.Get(2), 7);
}

TEST(MesherInput, AFacetModelWithoutItsTablesIsAMesherError)
{
    struct Case {
        const char* table;
        bool wholeTable;
        const char* detail;
    };
    // The first three cases take a whole table away and expect its name as the detail. The last
    // leaves the table but drops one entry, and the detail must then name the element as well.
    const Case cases[] = {
        {"FacetRgn0", true, "FacetRgn0"},
        {"FacetRgn1", true, "FacetRgn1"},
        {"RetainedFacets", true, "RetainedFacets"},
        {"RetainedFacets", false, "RetainedFacets has no entry for element 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.wholeTable ? " missing" : " short"));
        // Built anew for each case, as the tables are damaged in place and a second fault would
        // hide which one was reported.
        FemModel model = FacetModel();
        if (c.wholeTable)
            model.attrs.Remove(c.table);
        else
            model.attrs.GetIntMap(c.table).Remove(11);
        CrackRegion3D region;
        try {
            ZCore::SendFacetsToMesher(model, region);
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 165);
            EXPECT_STREQ(error.detail.CStr(), c.detail);
        }
    }
}

} // namespace
