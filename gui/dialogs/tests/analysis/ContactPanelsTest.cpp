#include "gui/dialogs/analysis/ContactPanels.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"

#include <memory>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::List;
using ZTools::String;

namespace {

// A contact panel in a dialog box that is not run: the tests act on the
// panel's values as its widgets would.
class ContactPanels : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
    }
    void TearDown() override
    {
        box.reset();
        GuiFixture::TearDown();
    }
    template <class Panel, class... Args>
    Panel* Open(Args&&... args)
    {
        box = std::make_unique<Z3DDialogBox>(window, "contact");
        auto* panel = new Panel(box->container, box.get(), std::forward<Args>(args)...);
        box->create();
        return panel;
    }
    std::unique_ptr<Z3DDialogBox> box;
};

} // namespace

// adt::Accept needs a name that begins with a letter and, under "New", is not an
// existing interaction.
TEST_F(ContactPanels, AbaqusInteractionNameDecidesAccept)
{
    {
        SCOPED_TRACE("the model defines no interaction");
        AbaqusContactPanel* panel = Open<AbaqusContactPanel>(List<String>(), true);
        EXPECT_FALSE(panel->existingButton->isEnabled());
        EXPECT_EQ(panel->nameList, nullptr);
        panel->LoadValues(AbaqusContact());
        EXPECT_EQ(panel->source.value, 1);
        EXPECT_TRUE(panel->nameField->isEnabled());
        const struct {
            const char* name;
            bool complete;
        } rows[] = {{"---", false}, {"9a", false}, {"", false}, {" a1", false}, {"a1", true}, {"Z", true}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            panel->values.surf_interact.Set(String(row.name));
            EXPECT_EQ(adt::AcceptEnabled(box.get()), row.complete);
        }
    }
    {
        SCOPED_TRACE("two interactions, one given twice");
        const List<String> names{String("CF"), String("ROUGH"), String("CF")};
        AbaqusContactPanel* panel = Open<AbaqusContactPanel>(names, false);
        ASSERT_NE(panel->nameList, nullptr);
        EXPECT_EQ(panel->nameList->listBox->getNumItems(), 3);
        AbaqusContact loaded;
        loaded.surf_interact.Set(String("ROUGH"));
        loaded.friction.Set(0.3);
        panel->LoadValues(loaded);
        // An existing name given as a new interaction is refused.
        EXPECT_EQ(panel->source.value, 1);
        EXPECT_STREQ(panel->nameField->getText().text(), "ROUGH");
        EXPECT_FALSE(adt::AcceptEnabled(box.get()));
        // "Existing" takes the first existing name.
        panel->source.Set(0);
        EXPECT_EQ(panel->values.surf_interact.value, String("CF"));
        EXPECT_FALSE(panel->nameField->isEnabled());
        EXPECT_TRUE(adt::AcceptEnabled(box.get()));
        // Back to "New": an empty name, then one of the user's.
        panel->source.Set(1);
        EXPECT_TRUE(panel->values.surf_interact.value.IsEmpty());
        EXPECT_FALSE(adt::AcceptEnabled(box.get()));
        panel->values.surf_interact.Set(String("Glued"));
        EXPECT_TRUE(adt::AcceptEnabled(box.get()));
        // Only the offered kinds have buttons; the rest of the record goes back as it is.
        EXPECT_EQ(adt::LabelTexts(panel).find("self contact"), std::string::npos);
        AbaqusContact stored;
        panel->StoreValues(stored);
        EXPECT_EQ(stored.surf_interact.value, String("Glued"));
        EXPECT_DOUBLE_EQ(stored.friction.value, 0.3);
    }
}

TEST_F(ContactPanels, AnsysContactElementTypesAndTargetSide)
{
    {
        SCOPED_TRACE("local_global");
        AnsysContactPanel* panel = Open<AnsysContactPanel>(String("local_global"));
        AnsysContact loaded;
        loaded.et170_id.Set(711);
        loaded.et174_id.Set(750);   // not the next id: kept until ET 170 changes
        loaded.keyopt_8.Set(2);
        panel->LoadValues(loaded);
        EXPECT_EQ(panel->values.et174_id.value, 750);
        EXPECT_FALSE(panel->et174Field->isEnabled());
        panel->values.et170_id.Set(900);
        EXPECT_EQ(panel->values.et174_id.value, 901);
        EXPECT_STREQ(panel->et174Field->getText().text(), "901");

        // A symmetric pair has no target side; without one there is no asymmetric selection.
        EXPECT_FALSE(panel->targetFirst->isEnabled());
        EXPECT_TRUE(panel->asymmetricOn->isEnabled());
        panel->values.symmetric_pair.Set(false);
        EXPECT_TRUE(panel->targetFirst->isEnabled());
        EXPECT_TRUE(panel->targetSecond->isEnabled());
        EXPECT_FALSE(panel->asymmetricOff->isEnabled());
        EXPECT_FALSE(panel->asymmetricOn->isEnabled());
        EXPECT_EQ(panel->values.keyopt_8.value, 0);
        panel->values.symmetric_pair.Set(true);
        EXPECT_FALSE(panel->targetFirst->isEnabled());
        EXPECT_TRUE(panel->asymmetricOn->isEnabled());
        EXPECT_EQ(panel->values.keyopt_8.value, 0);
        EXPECT_STREQ(panel->targetFirst->getText().text(), "local");
        EXPECT_TRUE(adt::AcceptEnabled(box.get()));
    }
    {
        SCOPED_TRACE("extra");
        AnsysContactPanel* panel = Open<AnsysContactPanel>(String("extra"));
        AnsysContact loaded;
        loaded.symmetric_pair.Set(false);
        loaded.keyopt_12.Set(4);   // no button: written back as it is
        panel->LoadValues(loaded);
        EXPECT_STREQ(panel->targetFirst->getText().text(), "global");
        EXPECT_TRUE(panel->targetFirst->isEnabled());
        EXPECT_FALSE(panel->asymmetricOn->isEnabled());
        AnsysContact stored;
        panel->StoreValues(stored);
        EXPECT_EQ(stored.keyopt_12.value, 4);
        EXPECT_FALSE(stored.symmetric_pair.value);
    }
}

TEST_F(ContactPanels, NastranContactStoresWhatItShows)
{
    NastranContactPanel* panel = Open<NastranContactPanel>(String("local_global"));
    NastranContact loaded;
    loaded.bctset_id.Set(650);
    loaded.max_dist.Set(-0.5);   // nothing is refused
    panel->LoadValues(loaded);
    EXPECT_TRUE(adt::AcceptEnabled(box.get()));
    panel->values.offset.Set(0.02);
    NastranContact stored;
    panel->StoreValues(stored);
    EXPECT_EQ(stored.bctset_id.value, 650);
    EXPECT_DOUBLE_EQ(stored.max_dist.value, -0.5);
    EXPECT_DOUBLE_EQ(stored.offset.value, 0.02);
    EXPECT_NE(adt::LabelTexts(panel).find("NASTRAN Crack Face Contact Parameters"), std::string::npos);
}
