/*
 * Checks native contact blocks in both directions: deck text read into a contact pair and
 * attributes of the surface's node set, and such sets written back as components with element
 * commands. The reading tests go through ReadWithSets and then look at the model and at the
 * translator's state. The writing test fills a model by hand and compares the writer's whole text,
 * so order and spacing count.
 */
#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckWriter.h"

#include <sstream>
#include <string>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// Reads a deck into a model that already has the named node sets.
void ReadWithSets(DeckRead& read, const DeckDirectory& directory, const std::string& deck,
                  std::initializer_list<const char*> sets)
{
    // The sets have to exist before the read, because CMSEL acts on components the model already
    // knows: FIXED and UNKNOWN below differ in that.
    for (const char* name : sets)
        read.model.NodeSet(name).AddMember(1);
    read.Read(directory, deck);
}

} // namespace

TEST(AnsysNativeContact, ContactBlockBecomesAPairAndSetAttributes)
{
    DeckDirectory directory;
    DeckRead read;
    ReadWithSets(read, directory,
                 "CMSEL,S,CONTACT_SURFACE_3\nET,11,170\nET,12,174\nKEYOP,12,9,1\nMAT,5\nREAL,7\nallsel,all,all\n"
                 "ET,20,185\n",
                 {"CONTACT_SURFACE_3"});
    const FemModel& model = read.model;
    // The name joins the target type, the contact type and the real-constant set: types 11
    // (TARGE170) and 12 (CONTA174) with REAL,7 give contact_pair_11_12_7.
    ASSERT_TRUE(model.contactPairs.Contains("contact_pair_11_12_7"));
    const FemModel::AttrTable& pair = *model.contactPairs.Get("contact_pair_11_12_7").attrs;
    EXPECT_EQ(pair.GetInt("MAT_ID"), 5);
    EXPECT_EQ(pair.GetInt("REAL_ID"), 7);
    EXPECT_EQ(pair.GetInt("TARGET_ET"), 11);
    EXPECT_EQ(pair.GetInt("CONTACT_ET"), 12);
    ASSERT_EQ(pair.GetIFPairList("CONTACT_KEYOPS").Count(), 1);
    // KEYOP,12,9,1 is filed on the contact side because 12 is the contact type. Type 11 has no
    // KEYOP line, so its list is absent rather than empty.
    EXPECT_EQ(pair.GetIFPairList("CONTACT_KEYOPS")[0], (FemModel::IFPair{9, 1.0}));
    EXPECT_FALSE(pair.Has("TARGET_KEYOPS"));
    const FemModel::Set& set = model.nodeSets.Get(model.nodeSetIds.Get("CONTACT_SURFACE_3"));
    EXPECT_EQ(set.attrs->GetInt("native_element_mat"), 5);
    EXPECT_EQ(set.attrs->GetInt("native_element_rc"), 7);
    EXPECT_FALSE(set.attrs->Has("native_element_eset"));
    // The block's own ET lines are consumed; the line after it is read normally.
    EXPECT_FALSE(read.translator->elementTypes.Contains(11));
    EXPECT_TRUE(read.translator->elementTypes.Contains(20));
}

TEST(AnsysNativeContact, OtherSelectionsAndUnfinishedBlocks)
{
    {
        DeckDirectory directory;
        DeckRead read;
        ReadWithSets(read, directory, "CMSEL,S,contact_surface_9\nET,1,175\nMAT,5\nREAL,7\nET,9,185\n", {});
        // The block has a contact type (175) but no target type, and the model has no set of that
        // name: no pair comes of it.
        EXPECT_EQ(read.model.contactPairs.Count(), 0);
        EXPECT_FALSE(read.translator->elementTypes.Contains(9));   // no allsel: the block runs to the end
    }
    {
        DeckDirectory directory;
        DeckRead read;
        ReadWithSets(read, directory, "CMSEL,S,FIXED\n", {"FIXED"});
        // A known component that is no contact surface is passed through, and the selection moves
        // the category on; an unknown name changes neither.
        EXPECT_TRUE(read.translator->passLineThrough);
        EXPECT_EQ(read.translator->category, "PRE_BCDATA");
    }
    {
        DeckDirectory directory;
        DeckRead read;
        ReadWithSets(read, directory, "CMSEL,S,UNKNOWN\n", {});
        EXPECT_FALSE(read.translator->passLineThrough);
        EXPECT_EQ(read.translator->category, "");
    }
}

TEST(AnsysNativeContact, ContactSurfaceComponentsAreWrittenBack)
{
    FemModel model;
    FemModel::Set& first = model.NodeSet("contact_surface_1");
    // Nine members are one more than a (8i10) line holds, so the block has to wrap.
    for (int id = 1; id <= 9; ++id)
        first.AddMember(id);
    first.attrs = std::make_unique<FemModel::AttrTable>();
    first.attrs->SetInt("native_element_mat", 5);   // no real-constant set
    FemModel::Set& second = model.NodeSet("contact_surface_2");
    second.AddMember(4);
    second.attrs = std::make_unique<FemModel::AttrTable>();
    second.attrs->SetInt("native_element_mat", 6);
    second.attrs->SetInt("native_element_rc", 8);
    second.attrs->SetInt("native_element_eset", 12);
    model.NodeSet("Contact_surface_3").AddMember(2);   // not the writer's prefix
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteContactSurfaceComponents();
    // Sets and members come in the model's table order; the first set gets
    // its component only, the second its element commands as well.
    std::string expected;
    for (const auto entry : model.nodeSets) {
        if (entry.value.name == "contact_surface_1") {
            List<int> members;
            entry.value.GetData(members, true);
            expected += "CMBLOCK, contact_surface_1, NODE, 9\n(8i10)\n";
            // Index 7 ends the full line of eight, index 8 the short last one.
            for (int i = 0; i < 9; ++i)
                expected += FortranInt(members[i], 10) + (i == 7 || i == 8 ? "\n" : "");
        } else if (entry.value.name == "contact_surface_2") {
            // The three attributes come out as MAT,6, REAL,8 and TYPE,12; the first set lacks the
            // last two.
            expected += "CMBLOCK, contact_surface_2, NODE, 1\n(8i10)\n         4\n"
                        "CMSEL,s,contact_surface_2\nMAT,6\nREAL,8\nESYS,0\nSECNUM,0\nTSHAP,0\n"
                        "TYPE,12 \nESLN,S,0 \nESURF \nallsel,all,all\n";
        }
    }
    EXPECT_EQ(text.str(), expected);
}
