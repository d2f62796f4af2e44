/*
 * Checks the macro that reads initial strains from files, comparing the text
 * WriteInitialStrainMacro sends to a stream. One test covers how file names and number formats
 * enter the commands, the other the names and formats for which nothing at all is written.
 */
#include "solvers/ansys/AnsysDeckWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Returns everything the writer produced for an empty model, so an empty string means the macro
// was refused as a whole and no partial text was left.
std::string Macro(const AnsysInitialStrainFiles& files)
{
    FemModel model;
    AnsysOutOptions options;
    options.initial_strain_files = files;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteInitialStrainMacro();
    return text.str();
}

} // namespace

TEST(AnsysInitialStrainMacro, FileNamesAndFormats)
{
    AnsysInitialStrainFiles files;
    // The directory is dropped and the name split at its extension: this gives 'coords','txt', and
    // the backslash path below gives 'strains',''.
    files.xyz_file = "/runs/model/coords.txt";
    files.strain_file = "C:\\data\\strains";
    // Empty formats select the defaults, three E23.14 fields for a coordinate row and six for a
    // strain row.
    files.xyz_format = "";
    files.strain_format = "";
    const std::string text = Macro(files);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("! read coordinate and strain data from files \n! \n", 0), 0u);
    EXPECT_NE(text.find("\n/INQUIRE,numlines,LINES,'coords','txt' \n"), std::string::npos);
    EXPECT_NE(text.find("\n*vread,crd(1,1),'coords','txt',,JIK,3,numlines,1 \n(3E23.14) \n"), std::string::npos);
    EXPECT_NE(text.find("\n*vread,str(1,1),'strains','',,JIK,6,numlines,1 \n(6E23.14) \n"), std::string::npos);
    EXPECT_NE(text.find("\ninistate,defi,(1:maxnd),,,,nstr(1:maxnd,1),nstr(1:maxnd,2),nstr(1:maxnd,3),"
                        "nstr(1:maxnd,4),nstr(1:maxnd,5),nstr(1:maxnd,6) \n! \n"),
              std::string::npos);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 44);
}

TEST(AnsysInitialStrainMacro, NamesThatWouldInjectDeckTextAreRefused)
{
    for (const char* name : {"evil',name.txt", "two\nlines.txt", "strain.t'xt"}) {
        SCOPED_TRACE(name);
        AnsysInitialStrainFiles files;
        files.xyz_file = "coords.txt";
        files.strain_file = name;
        EXPECT_EQ(Macro(files), "");
    }
    AnsysInitialStrainFiles badFormat;
    badFormat.xyz_file = "coords.txt";
    // The closing parenthesis and line break would end the format line early and turn /SOLVE into
    // a command of its own.
    badFormat.xyz_format = "3E23.14)\n/SOLVE\n(";
    EXPECT_EQ(Macro(badFormat), "");
}
