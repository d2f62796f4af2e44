/*
 * Checks the crack face contact block from both ends: the text the deck writer gives for it, and
 * how the deck reader passes over that text on import. The default block is compared whole and the
 * variations by substring. The reading test feeds the written block back with one more element
 * type behind it, which shows where the skipping stops.
 */
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckWriter.h"

#include <sstream>
#include <string>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// The hook runs after the writer is made and before the block is written, so a test can put in the
// state an earlier block would leave. It is a plain function pointer, so a lambda passed here
// cannot capture.
std::string CrackFaceBlock(AnsysOutOptions& options, void (*before)(AnsysDeckWriter&) = nullptr)
{
    FemModel model;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    if (before)
        before(writer);
    writer.WriteCrackFaceContact();
    return text.str();
}

// The companion pair reuses the node components of the first pair with the roles swapped:
// _TARGET_N gets contact type 814 and _CONTACT_N target type 813. They can therefore be deleted
// only after it.
const char* const kDefaultBlock =
    "/COM, CRACK FACE CONTACT PAIR CREATION - START\n"
    "MP,MU,811,0.000000 \nMAT,811 \n"
    "R,811 \nREAL,811 \nRMORE, \nRMORE,,0 \nRMORE,0 \n"
    "ET,811,170 \nET,812,174 \nKEYOP,812,5,4 \n"
    "RMODIF,811,3,1.000000 \nRMODIF,811,4,0.010000 \nRMODIF,811,7, \nRMODIF,811,8, \n"
    "! Generate the target surface \nCMSEL,,all_mate_side_nodes \nCM,_TARGET_N,NODE \n"
    "TYPE,811 \nESLN,S,0 \nESURF \nESEL,S,TYPE,,811 \nCM,_TARGET_E,ELEM \n"
    "! Generate the contact surface \nCMSEL,,all_main_side_nodes \nCM,_CONTACT_N,NODE\n"
    "TYPE,812 \nESLN,S,0 \nESURF \nESEL,S,TYPE,,812 \nCM,_CONTACT_E,ELEM \n"
    "! Create Companion Pair \n"
    "R,812 \nREAL,812 \nRMORE, \nRMORE,,0 \nRMORE,0 \n"
    "ET,813,170 \nET,814,174 \nKEYOP,814,5,4 \n"
    "RMODIF,812,3,1.000000 \nRMODIF,812,4,0.010000 \nRMODIF,812,7, \nRMODIF,812,8, \n"
    "CMSEL,,_TARGET_N\nTYPE,814 \nESLN,S,0 \nESURF \nESEL,S,TYPE,,814 \nCM,_TARGET_E,ELEM \n"
    "CMSEL,,_CONTACT_N\nTYPE,813 \nESLN,S,0 \nESURF \nESEL,S,TYPE,,813 \nCM,_CONTACT_E,ELEM \n"
    "ALLSEL \nCMDEL,_TARGET_N \nCMDEL,_CONTACT_N \n"
    "/COM, CRACK FACE CONTACT PAIR CREATION - END\nallsel,all,all\n";

} // namespace

TEST(AnsysCrackFaceContact, DefaultBlockLineForLine)
{
    AnsysOutOptions options;
    EXPECT_EQ(CrackFaceBlock(options), "");   // switch off: nothing, no marker
    options.cface_contact = true;
    // The whole text is compared, so even a changed blank before a line end fails.
    EXPECT_EQ(CrackFaceBlock(options), kDefaultBlock);
}

TEST(AnsysCrackFaceContact, FrontNodesKeyOptionsAndSharedIds)
{
    AnsysOutOptions options;
    options.cface_contact = true;
    options.crack_contact.add_front_nodes = true;
    options.crack_contact.symmetric_pair = false;
    options.crack_contact.keyopt_2 = 3;
    const std::string block = CrackFaceBlock(options, [](AnsysDeckWriter& writer) {
        writer.writtenMaterials.Set(811, 0);   // an earlier block of the deck defined the material
    });
    EXPECT_EQ(block.find("MP,MU"), std::string::npos);
    // Only the material is left out when already defined; the real constants are still set.
    EXPECT_NE(block.find("RMODIF,811,3,1.000000 \n"), std::string::npos);
    EXPECT_NE(block.find("KEYOP,812,2,3 \nKEYOP,812,5,4 \n"), std::string::npos);
    // Key options go to the contact type 812 and not to the target type 811.
    EXPECT_EQ(block.find("KEYOP,811"), std::string::npos);
    EXPECT_NE(block.find("CMSEL,,all_mate_side_nodes \nCMSEL,a,all_front_nodes \n"), std::string::npos);
    // The front nodes join the target side only. On the contact side the same line is written
    // behind "!", which makes it a comment to the solver.
    EXPECT_NE(block.find("CMSEL,,all_main_side_nodes \n! CMSEL,a,all_front_nodes \n"), std::string::npos);
    EXPECT_EQ(block.find("Companion"), std::string::npos);
}

TEST(AnsysCrackFaceContact, ReadBackSkipsTheFramedBlock)
{
    AnsysOutOptions options;
    options.cface_contact = true;
    struct Case {
        const char* name;
        std::string deck;
        bool afterBlockRead;
    };
    const std::string block = CrackFaceBlock(options);
    const Case cases[] = {
        {"whole block", block + "ET,5,185\n", true},
        {"no END marker", block.substr(0, block.find("/COM, CRACK FACE CONTACT PAIR CREATION - END")) + "ET,5,185\n",
         false},
    };
    // Each case has its own directory, model and translator, so nothing read in one can satisfy
    // the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckDirectory directory;
        FemModel model;
        AnsysFileStack input;
        input.PushFile(directory.Write("deck.cdb", c.deck).c_str());
        AnsysDeckTranslator translator(model, input, 0, false);
        // As the comment handler leaves it after the block's first line.
        translator.lastComment = "/COM, CRACK FACE CONTACT PAIR CREATION - START";
        translator.MainPass(AnsysDeckTranslator::Import);
        EXPECT_FALSE(translator.elementTypes.Contains(811));
        EXPECT_FALSE(translator.elementTypes.Contains(814));
        // Type 5 stands behind the block. It is read when the END marker closes the block; without
        // the marker the skipping runs to the end of the file and takes it along.
        EXPECT_EQ(translator.elementTypes.Contains(5), c.afterBlockRead);
        // The contact is noted on the model in both cases, even for the block that is never
        // closed.
        EXPECT_EQ(model.attrs.GetString("crack_face_contact"), "contact");
        EXPECT_TRUE(translator.lastComment.IsEmpty());
    }
}
