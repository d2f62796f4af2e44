/*
 * Checks how the core turns numbered node sets and their attribute tables into a list of front
 * templates. A fixture builds a model with one template set per front, usually paired with a front
 * set whose name ends in the same number; each test bends that model and then reads the list back.
 * The cases cover ordering, derived strides, skipped fronts, attributes that count by presence,
 * and what becomes of entries already in the list. Sets and attributes must be in place before
 * GetFrontTemplates is called, since the tests look only at what it wrote.
 */
#include "core/Z3DCore.h"

#include "femodel/FemModel.h"

#include <gtest/gtest.h>

namespace {

using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using Template = ZTools::TemplateNodes::FrontData;

/// A model whose node sets describe crack-front templates the way the
/// template builder leaves them.
class TemplateModel {
public:
    TemplateModel()
    {
        for (int id = 1; id <= 40; ++id)
            model.AddNode(id, ZTools::Trivex(id, 0.0, 0.0), 0);
    }
    /// The template set of front k over nodes first..first+count-1, with the
    /// required attributes, and (when withFront) its front set.
    FemModel::AttrTable& AddFront(int setId, const String& number, int first, int count, bool withFront = true)
    {
        FemModel::Set& templateSet = model.AddNodeSet(setId, "front_temp_nodes_" + number);
        for (int id = first; id < first + count; ++id)
            templateSet.AddMember(id);
        // The front set's ID is the template set's plus 100 (set 1 pairs with 101), so template
        // IDs in one model must not differ by 100. It holds two nodes whatever the count, hence
        // the front_nodes count of 2 expected below.
        if (withFront) {
            FemModel::Set& frontSet = model.AddNodeSet(setId + 100, "front_nodes_" + number);
            frontSet.AddMember(first);
            frontSet.AddMember(first + 1);
        }
        // The set owns the table; the returned reference lets a test add, replace or remove
        // attributes afterwards.
        templateSet.attrs = std::make_unique<FemModel::AttrTable>();
        FemModel::AttrTable& attrs = *templateSet.attrs;
        attrs.SetInt("linear", 0);
        attrs.SetInt("num_layers", 2);
        attrs.SetInt("num_rings", 3);
        attrs.SetInt("num_circ", 8);
        attrs.SetInt("closed", 1);
        attrs.SetInt("stride", 4);
        attrs.SetInt("symmetric", 0);
        attrs.SetInt("tets", 0);
        return attrs;
    }

    FemModel model;
    ZCore::Z3DCore core;
};

TEST(FrontTemplates, FrontsComeInAscendingNumberWithTheirNodesAndShape)
{
    TemplateModel t;
    // Front 2 is added first and under the lower set ID, so only sorting by the number in the name
    // puts front 1 ahead.
    t.AddFront(1, "2", 10, 5);
    FemModel::AttrTable& first = t.AddFront(2, "1", 20, 4);
    first.SetInt("corner_stride", 11);
    first.SetInt("mid_stride", 7);
    first.SetInt("tets", 1);

    List<Template> templates;
    t.core.GetFrontTemplates(t.model, templates);
    ASSERT_EQ(templates.Count(), 2);
    EXPECT_EQ(templates[0].id, 1);
    EXPECT_EQ(templates[1].id, 2);
    EXPECT_EQ(templates[0].nodes.Count(), 4);
    EXPECT_EQ(templates[1].nodes.Count(), 5);
    EXPECT_EQ(templates[1].front_nodes.Count(), 2);
    EXPECT_EQ(templates[0].corner_stride, 11);
    EXPECT_EQ(templates[0].mid_stride, 7);
    EXPECT_TRUE(templates[0].tets);
    // Without "corner_stride": 3 rings of 8 give 3 * (8 * 3 - 1) + 1 and 3 * 8 + 1.
    EXPECT_EQ(templates[1].corner_stride, 70);
    EXPECT_EQ(templates[1].mid_stride, 25);
    EXPECT_EQ(templates[1].num_layers, 2);
    EXPECT_EQ(templates[1].num_rings, 3);
    EXPECT_EQ(templates[1].num_circ, 8);
    EXPECT_EQ(templates[1].stride, 4);
    EXPECT_TRUE(templates[1].closed);
    EXPECT_FALSE(templates[1].symmetric);
    EXPECT_FALSE(templates[1].notch);
    EXPECT_EQ(templates[1].ring_starts.Count(), 0);
}

TEST(FrontTemplates, IncompleteFrontsAreSkippedAndTheOthersKept)
{
    TemplateModel t;
    t.AddFront(1, "1", 10, 5, false);                  // no "front_nodes_1"
    t.AddFront(2, "2", 20, 4).Remove("stride");        // a required attribute missing
    t.AddFront(3, "3", 30, 3).SetString("num_circ", "8");   // stored as text
    t.AddFront(4, "4", 1, 3);
    t.model.AddNodeSet(9, "front_temp_nodes_5");       // an empty template set
    // Set 109 follows the fixture's offset of 100. With the front set filled, front 5 lacks
    // template nodes as well as attributes.
    t.model.AddNodeSet(109, "front_nodes_5").AddMember(1);

    List<Template> templates;
    // This stale entry must go: a count of 1 with id 4 shows the list was replaced, not appended
    // to.
    templates.Append(Template());
    t.core.GetFrontTemplates(t.model, templates);
    ASSERT_EQ(templates.Count(), 1);
    EXPECT_EQ(templates[0].id, 4);
}

TEST(FrontTemplates, ANotchAttributeOfZeroStillMakesANotch)
{
    TemplateModel t;
    FemModel::AttrTable& attrs = t.AddFront(1, "1", 10, 5);
    // Presence decides, not value: 0 still gives a notch, while a front without the attribute has
    // none.
    attrs.SetInt("notch", 0);
    attrs.SetIntList("ring_starts", {0, 4, 9});
    List<Template> templates;
    t.core.GetFrontTemplates(t.model, templates);
    ASSERT_EQ(templates.Count(), 1);
    EXPECT_TRUE(templates[0].notch);
    ASSERT_EQ(templates[0].ring_starts.Count(), 3);
    EXPECT_EQ(templates[0].ring_starts[2], 9);
}

TEST(FrontTemplates, AModelWithoutTemplateSetsLeavesTheListAsItWas)
{
    TemplateModel t;
    // A front set alone does not count as a template, so the marked entry 77 has to survive,
    // unlike the stale entry replaced when template sets exist.
    t.model.AddNodeSet(1, "front_nodes_1").AddMember(1);
    List<Template> templates;
    Template kept;
    kept.id = 77;
    templates.Append(kept);
    t.core.GetFrontTemplates(t.model, templates);
    ASSERT_EQ(templates.Count(), 1);
    EXPECT_EQ(templates[0].id, 77);
}

} // namespace
