/*
 * Leads the user down the NASGRO catalogue one level at a time and turns the condition reached
 * into an editable record. Each selection page registers its chosen key, index and name in the
 * wizard's named data and writes them in OnNext; the following page reads them in OnEnter to list
 * the matching lines. The last page finds the property record by the fourth key and fills the
 * wizard's material, which OpenNasgro3Database copies out after Finish. The units must be settled
 * before that page, because values are converted as they are read.
 */
#include "gui/dialogs/materials/NasgroPropsWizard.h"

#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/NasgroMaterialTable.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/RadioList.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// What a selection page reads and publishes, by level 1 to 4.
struct LevelNames {
    const char* key;
    const char* index;
    const char* name;
    int keyLength;   ///< key characters a line shares with its parent's
    int textStart;   ///< where a line's shown text begins
};

// Level n uses entry n - 1. At level 4 the line "A1AC50AB1  as cast" matches its parent "A1AC" on
// 4 characters and is shown from character 11, as "as cast".
const LevelNames kLevels[] = {
    {"first", "fcnt", "fname", 0, 2},
    {"second", "scnt", "sname", 1, 3},
    {"third", "tcnt", "tname", 2, 5},
    {"fourth", "ucnt", "uname", 4, 11},
};

// The name entries of kLevels in the same order, which sets the order of the labels and of the
// description lines.
constexpr const char* kNameKeys[] = {"fname", "sname", "tname", "uname"};

// The end is exclusive; a text of blanks alone ends with start equal to end and gives an empty
// string.
String Trimmed(const String& text)
{
    int start = 0;
    int end = text.Length();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.Substring(start, end);
}

} // namespace

// ---------------------------------------------------------------- units

FXIMPLEMENT(NasgroP0Panel, Z3DWizardPanel, nullptr, 0)

NasgroP0Panel::NasgroP0Panel(FXComposite* parent, ZTools::ObsValue<int>* unitsChoice) : Z3DWizardPanel(parent)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* box = new FXGroupBox(column, UiLabel("Select units"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE |
                                                                    LAYOUT_FILL_X);
    new Z3DRadioButtonObs(unitsChoice, 0, box, UiLabel("Metric units (MPa,mm)"));
    new Z3DRadioButtonObs(unitsChoice, 1, box, UiLabel("US customary units (ksi,in)"));
    new FXLabel(column, UiLabel("Note that the units are pre-defined!"));
}

// ---------------------------------------------------------------- selections

FXIMPLEMENT(NasgroSelectPanel, Z3DWizardPanel, nullptr, 0)

NasgroSelectPanel::NasgroSelectPanel(FXComposite* parent, NasgroPropsWizard* wizard, int level,
                                     const char* keyName, const char* indexName, const char* nameName)
    : Z3DWizardPanel(parent), wizard(wizard), level(level)
{
    auto* box = new FXGroupBox(this, UiLabel("Select NASGRO material"),
                               FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Classes have no parent, so their list is filled once here; the other levels start empty and
    // wait for OnEnter.
    if (level == 1)
        texts = NasgroMaterialTable::Classes();
    list = new Z3DRadioList(&selection, texts, box, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The addresses of the members are registered, so the members must keep their place while
    // other pages look these names up.
    wizard->Set(String(keyName), {Z3DDataMixin::TYPE_STRING, &chosenKey});
    wizard->Set(String(indexName), {Z3DDataMixin::TYPE_INT, &chosenIndex});
    wizard->Set(String(nameName), {Z3DDataMixin::TYPE_STRING, &chosenName});
}

// The radio list observes the page's selection.
NasgroSelectPanel::~NasgroSelectPanel()
{
    // This has to happen in this destructor's body: the selection is destroyed right after it,
    // before the base class would delete the child widgets.
    DeleteChildren(this);
}

void NasgroSelectPanel::OnEnter()
{
    if (level == 1)
        return;
    const LevelNames& previous = kLevels[level - 2];
    const LevelNames& own = kLevels[level - 1];
    // With class A chosen at index 1, the scan starts after the marker at 18 and finds "A1" at 19,
    // so firstIndex becomes 18.
    const NasgroMaterialTable::Run run = NasgroMaterialTable::Children(
        wizard->GetInt(String(previous.index)), wizard->GetString(String(previous.key)), own.keyLength, own.textStart);
    // An empty run keeps the last index, as the table walk leaves it.
    if (run.firstIndex >= 0)
        firstIndex = run.firstIndex;
    texts = run.texts;
    list->SetItems(texts);
    // Set after the new lines are in the list, so that 0 stands for the first of them and no
    // position from a longer earlier list remains.
    selection.Set(0);
    wizard->FitToContent();
}

// An empty list fails even with selection 0, as 0 is not below a count of 0.
bool NasgroSelectPanel::IsComplete()
{
    return selection.value >= 0 && selection.value < texts.Count();
}

void NasgroSelectPanel::OnNext()
{
    if (!IsComplete())
        return;
    // Turns the list position into a table index: 18 + 0 + 1 gives 19, the line "A1 ASTM
    // specification". On the class page firstIndex stays 0, the index of the opening marker.
    chosenIndex = firstIndex + selection.value + 1;
    const String line(NasgroMaterialTable::Line(chosenIndex));
    const int blank = line.Find(' ');
    chosenKey = blank < 0 ? line : line.Substring(0, blank);
    // The name keeps its leading blank and the table's padding; the properties page trims it for
    // the labels only.
    chosenName = blank < 0 ? String() : line.Substring(blank);
}

// The four pages differ only in their level and the names they publish under; the behaviour is all
// in NasgroSelectPanel.
FXIMPLEMENT(NasgroP1Panel, NasgroSelectPanel, nullptr, 0)

NasgroP1Panel::NasgroP1Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroSelectPanel(parent, wizard, 1, kLevels[0].key, kLevels[0].index, kLevels[0].name)
{
}

FXIMPLEMENT(NasgroP2Panel, NasgroSelectPanel, nullptr, 0)

NasgroP2Panel::NasgroP2Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroSelectPanel(parent, wizard, 2, kLevels[1].key, kLevels[1].index, kLevels[1].name)
{
}

FXIMPLEMENT(NasgroP3Panel, NasgroSelectPanel, nullptr, 0)

NasgroP3Panel::NasgroP3Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroSelectPanel(parent, wizard, 3, kLevels[2].key, kLevels[2].index, kLevels[2].name)
{
}

FXIMPLEMENT(NasgroP4Panel, NasgroSelectPanel, nullptr, 0)

NasgroP4Panel::NasgroP4Panel(FXComposite* parent, NasgroPropsWizard* wizard)
    : NasgroSelectPanel(parent, wizard, 4, kLevels[3].key, kLevels[3].index, kLevels[3].name)
{
}

// ---------------------------------------------------------------- properties

FXIMPLEMENT(NasgroP5Panel, Z3DWizardPanel, nullptr, 0)

NasgroP5Panel::NasgroP5Panel(FXComposite* parent, NasgroPropsWizard* wizard, int entryHeight)
    : Z3DWizardPanel(parent), wizard(wizard)
{
    auto* box = new FXGroupBox(this, UiLabel("Fatigue properties"),
                               FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    for (FXLabel*& name : names)
        name = new FXLabel(box, "place holder");
    entry = new Nasgro3ScrollEntry(wizard->material, entryHeight, box, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void NasgroP5Panel::OnEnter()
{
    // The condition's key has to equal the record's text before its first comma, as "A1AC50AB1"
    // does.
    const char* record = NasgroMaterialTable::FindRecord(wizard->GetString(String("fourth")));
    if (!record)
        return;
    // Started afresh, so that entering the page again does not append a second set of names.
    wizard->description = String();
    for (int i = 0; i < 4; ++i) {
        const String name = wizard->GetString(String(kNameKeys[i]));
        names[i]->setText(FXString(Trimmed(name).CStr()));
        wizard->description += name;
        if (i < 3)
            wizard->description += "\n";
    }
    // Overwrites earlier edits of the values it reads. In metric units a UTS of 80.0 ksi becomes
    // 80.0 * 6.895 = 551.6 MPa.
    NasgroMaterialTable::ReadRecord(record, wizard->unitsChoice.value, wizard->material);
    wizard->FitToContent();
}

// ---------------------------------------------------------------- wizard

FXIMPLEMENT(NasgroPropsWizard, Z3DWizard, nullptr, 0)

NasgroPropsWizard::NasgroPropsWizard(FXWindow* owner, const FXString& title, int choice, int entryHeight)
    : Z3DWizard(owner, title)
{
    // Any value other than 0 and 1 asks, and the choice then starts at 0 so that one radio button
    // matches it.
    const bool ask = choice != 0 && choice != 1;
    unitsChoice.Set(ask ? 0 : choice);
    if (ask) {
        // Each page is added under its own name with the name of its successor; the empty
        // successor of NasgroP5 ends the chain.
        unitsPage = new NasgroP0Panel(switcher, &unitsChoice);
        AddPanel(unitsPage, "NasgroP0", "NasgroP1");
    }
    selectPages[0] = new NasgroP1Panel(switcher, this);
    AddPanel(selectPages[0], "NasgroP1", "NasgroP2");
    selectPages[1] = new NasgroP2Panel(switcher, this);
    AddPanel(selectPages[1], "NasgroP2", "NasgroP3");
    selectPages[2] = new NasgroP3Panel(switcher, this);
    AddPanel(selectPages[2], "NasgroP3", "NasgroP4");
    selectPages[3] = new NasgroP4Panel(switcher, this);
    AddPanel(selectPages[3], "NasgroP4", "NasgroP5");
    propertiesPage = new NasgroP5Panel(switcher, this, entryHeight);
    AddPanel(propertiesPage, "NasgroP5", "");
}

// The pages' widgets observe the wizard's record and units choice.
NasgroPropsWizard::~NasgroPropsWizard()
{
    // Deleted here, while the material and the units choice that the widgets observe still exist;
    // both are destroyed after this body.
    DeleteChildren(switcher);
}

ZTools::Nasgro3 NasgroPropsWizard::GetNasgro3() const
{
    ZTools::Nasgro3 set;
    material.CopyTo(set);
    return set;
}

bool OpenNasgro3Database(FXWindow* owner, int unitsChoice, Nasgro3DatabaseChoice& choice)
{
    NasgroPropsWizard wizard(owner, UiLabel("Nasgro v3 material database"), unitsChoice, 250);
    // When the dialog is not accepted, the caller's choice stays untouched.
    if (!wizard.execute(PLACEMENT_OWNER))
        return false;
    choice.material = wizard.GetNasgro3();
    choice.usCustomary = wizard.unitsChoice.value == 1;
    choice.description = wizard.description;
    return true;
}

void NasgroPropsWizard::FitToContent()
{
    // Before the window is created its id is 0 and there is nothing on screen to resize.
    if (id())
        resize(getDefaultWidth(), getDefaultHeight());
}
