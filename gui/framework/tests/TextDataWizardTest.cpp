#include "gui/framework/TextDataWizard.h"

#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

using CellTable = std::vector<std::vector<std::string>>;

CellTable Cells(const TextRows& rows)
{
    CellTable out;
    for (const TextRow& row : rows) {
        out.emplace_back();
        for (const String& field : row)
            out.back().push_back(field.CStr());
    }
    return out;
}

const char* const kSixLines = "header\n-----\n1 2\n3 4\n-----\ntrailer\n";

class TextDataWizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        home = GuiTest::HomeDirectory();
        Show();
        const TextQuantities quantities{{String("ignore"), false}, {String("time"), true}, {String("load"), true}};
        wizard = std::make_unique<TextDataWizard>(window, String("Import load schedule"), quantities);
    }
    void TearDown() override
    {
        wizard.reset();
        GuiFixture::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = home + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The user picks the file in the page's browser.
    void Choose(const std::string& path)
    {
        Z3DFilePanel* files = wizard->openPanel->filePanel;
        files->fileName.Set(String(path.substr(path.rfind('/') + 1).c_str()));
        files->path.Set(String(path.c_str()));
    }
    static void Press(FXButton* button)
    {
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    }

    std::string home;
    std::unique_ptr<TextDataWizard> wizard;
};

TEST_F(TextDataWizards, PagesAreTitledAndTheLastFinishes)
{
    ASSERT_EQ(wizard->pages.Count(), 3);
    EXPECT_STREQ(wizard->pages[0]->getTitle().text(), "Import load schedule");
    EXPECT_STREQ(wizard->pages[1]->getTitle().text(), "File data");
    EXPECT_STREQ(wizard->pages[2]->getTitle().text(), "Select data columns");
    EXPECT_STREQ(wizard->finishLabel.CStr(), "Finish");
}

TEST_F(TextDataWizards, AWholeRunReturnsThePickedColumns)
{
    const std::string path = Write("schedule.txt", "time load extra\n0.0 7 -999\n\n1.0 8 9\n");
    wizard->SetMarkers(String("-"), String("-"));
    wizard->SetMissingFlag(String("-999"));

    GuiTest::AnswerModal([this, path](FXWindow* first) {
        EXPECT_EQ(first, wizard->pages[0]);
        // The browser shows its directory once created; the user then picks the file.
        EXPECT_FALSE(wizard->openPanel->IsComplete());
        Choose(path);
        EXPECT_TRUE(wizard->openPanel->IsComplete());
        GuiTest::AnswerModal([this](FXWindow* second) {
            EXPECT_EQ(second, wizard->pages[1]);
            // No line starts with "-": the markers were emptied and every line is a row.
            FileContentPanel* content = wizard->contentPanel;
            EXPECT_STREQ(content->startMarker.value.CStr(), "");
            EXPECT_STREQ(content->endMarker.value.CStr(), "");
            EXPECT_EQ(content->rows.Count(), 3);
            EXPECT_EQ(content->preview->rows, &content->rows);
            // The heading line is not data: a start marker skips it at once.
            content->startMarker.Set(String("time"));
            EXPECT_EQ(Cells(content->rows), (CellTable{{"0.0", "7", "-"}, {"1.0", "8", "9"}}));
            GuiTest::AnswerModal([this](FXWindow* third) {
                EXPECT_EQ(third, wizard->pages[2]);
                FileColumnsPanel* columns = wizard->columnsPanel;
                EXPECT_TRUE(columns->IsComplete());
                // "load" comes from the third column instead of the second.
                FilePickHeader* header = columns->picker->header;
                for (const auto& [column, quantity] : {std::pair{1, 0}, std::pair{2, 2}}) {
                    header->listBoxes[column]->setCurrentItem(quantity);
                    header->handle(header->listBoxes[column],
                                   FXSEL(SEL_COMMAND, FilePickHeader::ID_FIRST_COLUMN + column), nullptr);
                }
                EXPECT_TRUE(columns->IsComplete());
                EXPECT_STREQ(wizard->pages[2]->nextButton->getText().text(), "Finish");
                Press(wizard->pages[2]->nextButton);
            });
            Press(wizard->pages[1]->nextButton);
        });
        Press(wizard->pages[0]->nextButton);
    });
    EXPECT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    TextRows data;
    wizard->GetData(data);
    EXPECT_EQ(Cells(data), (CellTable{{"0.0", ""}, {"1.0", "9"}}));
}

TEST_F(TextDataWizards, MarkersAndDelimiterParseAgainAtOnce)
{
    Choose(Write("six.txt", kSixLines));
    wizard->SetMarkers(String("-"), String("-"));
    wizard->openPanel->OnNext();
    FileContentPanel* content = wizard->contentPanel;
    EXPECT_EQ(Cells(content->rows), (CellTable{{"1", "2"}, {"3", "4"}}));
    // A new end marker parses again at once: the data now ends at "trailer".
    content->endMarker.Set(String("tr"));
    EXPECT_EQ(Cells(content->rows), (CellTable{{"1", "2"}, {"3", "4"}, {"-----"}}));
    content->delimiter.Set(1);
    EXPECT_EQ(Cells(content->rows), (CellTable{{"1 2"}, {"3 4"}, {"-----"}}));
    // Not a first load: a start marker matching nothing leaves no rows and the markers as set.
    content->startMarker.Set(String("#"));
    EXPECT_EQ(content->rows.Count(), 0);
    EXPECT_STREQ(content->startMarker.value.CStr(), "#");

    // The columns page gets the rows and offers their columns.
    content->startMarker.Set(String("-"));
    content->delimiter.Set(0);
    content->OnNext();
    EXPECT_EQ(wizard->columnsPanel->rows, &content->rows);
    EXPECT_EQ(wizard->columnsPanel->picker->header->listBoxes.Count(), 2);
}

TEST_F(TextDataWizards, OnlyALowerCaseCsvExtensionSwitchesToCommas)
{
    struct Row {
        const char* name;
        int delimiter;
    };
    for (const Row& row : {Row{"a.CSV", 0}, Row{"b.txt", 0}, Row{"c.csv", 1}}) {
        SCOPED_TRACE(row.name);
        wizard->contentPanel->delimiter.Set(0);
        Choose(Write(row.name, "1,2\n"));
        ASSERT_TRUE(wizard->openPanel->IsComplete());
        wizard->openPanel->OnNext();
        EXPECT_EQ(wizard->contentPanel->delimiter.value, row.delimiter);
        EXPECT_EQ(wizard->contentPanel->rows.Count(), 1);
    }
}

TEST_F(TextDataWizards, TheFilePageNeedsAnExistingFile)
{
    Z3DFilePanel* files = wizard->openPanel->filePanel;
    EXPECT_FALSE(wizard->openPanel->IsComplete());
    Choose(home + "/missing.txt");
    EXPECT_FALSE(wizard->openPanel->IsComplete());
    files->SetDirectory(String(home.c_str()), false);
    files->fileName.Set(String("x"));
    files->path.Set(files->CurrentDirectory());
    EXPECT_FALSE(wizard->openPanel->IsComplete());

    // A file with nothing but blank lines gives an empty preview and no columns.
    Choose(Write("blank.txt", " \n\t\n"));
    ASSERT_TRUE(wizard->openPanel->IsComplete());
    wizard->openPanel->OnNext();
    EXPECT_EQ(wizard->openPanel->lines.Count(), 0);
    EXPECT_EQ(wizard->contentPanel->rows.Count(), 0);
    wizard->contentPanel->OnNext();
    EXPECT_EQ(wizard->columnsPanel->picker->header->listBoxes.Count(), 0);
    EXPECT_EQ(wizard->contentPanel->preview->getDefaultWidth(), 10);
}

} // namespace
