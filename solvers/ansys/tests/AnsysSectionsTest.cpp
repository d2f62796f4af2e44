#include "records/AnsysOutOptions.h"

#include "base/FileIterator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Reads a section text with the iterator on the line before its name.
AnsysContactOpts ReadCfc(const std::string& text, AnsysContactOpts start = AnsysContactOpts())
{
    std::istringstream in(text);
    FileIterator lines(in);
    start.ReadCfcParams(lines);
    return start;
}

AnsysInitialStrainFiles ReadStrain(const std::string& text)
{
    std::istringstream in(text);
    FileIterator lines(in);
    AnsysInitialStrainFiles files;
    files.Read(lines);
    return files;
}

} // namespace

TEST(AnsysSections, ContactParametersRoundTrip)
{
    AnsysContactOpts contact;
    contact.symmetric_pair = false;
    contact.as_target = 1;
    contact.add_front_nodes = true;
    contact.mat_id = 901;
    contact.mu = 0.15;
    contact.real_id = 902;
    contact.real_mod_3 = -2.5e7;
    contact.real_mod_4 = 0.001;
    contact.et170_id = 903;
    contact.et174_id = 904;
    contact.keyopt_2 = 1;
    contact.keyopt_5 = 3;
    contact.keyopt_8 = 2;
    contact.keyopt_9 = 4;
    contact.keyopt_10 = 5;
    contact.keyopt_12 = 6;
    std::ostringstream text;
    contact.WriteCfcParams(text);
    EXPECT_EQ(text.str(),
              "ANSYS_CFC_PARAMS\n(\nVERSION: 1\nSymmetricPair: FALSE\nAsTarget: 1\nAddFrontNodes: TRUE\n"
              "MatId: 901\nMu: 0.15\nRealId: 902\nRealMod_3: -2.5e+07\nRealMod_4: 0.001\nEt170Id: 903\n"
              "Et174Id: 904\nKeyOpt_2: 1\nKeyOpt_5: 3\nKeyOpt_8: 2\nKeyOpt_9: 4\nKeyOpt_10: 5\nKeyOpt_12: 6\n)\n");
    // Read standing on the name line as well as on the line before it.
    const AnsysContactOpts read = ReadCfc("\n" + text.str());
    EXPECT_EQ(read.mat_id, 901);
    EXPECT_FALSE(read.symmetric_pair);
    EXPECT_TRUE(read.add_front_nodes);
    EXPECT_DOUBLE_EQ(read.mu, 0.15);
    EXPECT_DOUBLE_EQ(read.real_mod_3, -2.5e7);
    EXPECT_EQ(read.keyopt_12, 6);
    std::istringstream onName(text.str());
    FileIterator lines(onName);
    lines.Next();
    AnsysContactOpts again;
    again.ReadCfcParams(lines);
    EXPECT_EQ(again.et174_id, 904);
    EXPECT_EQ(lines.Field(0), ")");

    // The defaults written and read over a changed record give the defaults back.
    const AnsysContactOpts fresh;
    std::ostringstream defaults;
    fresh.WriteCfcParams(defaults);
    const AnsysContactOpts back = ReadCfc(defaults.str(), read);
    std::ostringstream rewritten;
    back.WriteCfcParams(rewritten);
    EXPECT_EQ(rewritten.str(), defaults.str());
    EXPECT_NE(defaults.str().find("SymmetricPair: TRUE\n"), std::string::npos);
    EXPECT_NE(defaults.str().find("RealMod_3: 1\nRealMod_4: 0.01\n"), std::string::npos);
}

TEST(AnsysSections, ContactParametersBadInput)
{
    // Only the version: the defaults.
    const AnsysContactOpts defaults = ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 1\n)\n");
    EXPECT_EQ(defaults.mat_id, 811);
    EXPECT_EQ(defaults.et174_id, 812);
    EXPECT_EQ(defaults.keyopt_5, 4);
    EXPECT_DOUBLE_EQ(defaults.real_mod_4, 0.01);
    EXPECT_TRUE(defaults.symmetric_pair);
    // Booleans: TRUE in any case; other words are false. Bad numbers read as 0.
    AnsysContactOpts start;
    start.symmetric_pair = false;
    EXPECT_TRUE(ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 1\nSymmetricPair: true\n)\n", start).symmetric_pair);
    EXPECT_FALSE(ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 1\nSymmetricPair: yes\n)\n").symmetric_pair);
    EXPECT_EQ(ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMu: abc\n)\n").mu, 0.0);
    // Version 2 leaves the record alone; an unknown keyword keeps what came before it.
    start.mat_id = 5;
    EXPECT_EQ(ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 2\nMatId: 7\n)\n", start).mat_id, 5);
    const AnsysContactOpts partial = ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMatId: 7\nColour: red\nRealId: 9\n)\n");
    EXPECT_EQ(partial.mat_id, 7);
    EXPECT_EQ(partial.real_id, 811);
    // A cut-off section or a keyword without its value is an error of the file.
    EXPECT_THROW(ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMatId: 7\n"), FileIterator::NumValuesExc);
    EXPECT_THROW(ReadCfc("ANSYS_CFC_PARAMS\n(\nVERSION: 1\nMatId:\n)\n"), FileIterator::NumValuesExc);
}

TEST(AnsysSections, InitialStrainFilesRoundTrip)
{
    AnsysInitialStrainFiles files;
    files.xyz_file = "C:\\runs\\model\\coords.txt";
    files.strain_file = "/home/user/strains.dat";
    files.strain_format = "6E20.10";
    std::ostringstream text;
    files.Write(text);
    EXPECT_EQ(text.str(), "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: coords.txt\nstrain_file: strains.dat\n"
                          "xyz_format: 3E23.14\nstrain_format: 6E20.10\n)\n");
    const AnsysInitialStrainFiles read = ReadStrain(text.str());
    EXPECT_EQ(read.xyz_file, "coords.txt");
    EXPECT_EQ(read.strain_file, "strains.dat");
    EXPECT_EQ(read.strain_format, "6E20.10");

    // An empty name is written as the keyword alone and stops the reading there.
    AnsysInitialStrainFiles empty;
    empty.strain_file = "later.dat";
    std::ostringstream emptyText;
    empty.Write(emptyText);
    const AnsysInitialStrainFiles stopped = ReadStrain(emptyText.str());
    EXPECT_EQ(stopped.strain_file, "");
    EXPECT_EQ(ReadStrain("ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: my file.txt\n)\n").xyz_file, "my");
    EXPECT_EQ(ReadStrain("ANSYS_INITIAL_STRAIN\n(\nVERSION: 2\nxyz_file: a.txt\n)\n").xyz_file, "");
    EXPECT_EQ(ReadStrain("ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\nxyz_file: a.txt\nother: b\nstrain_file: c\n)\n")
                  .strain_file,
              "");
    EXPECT_THROW(ReadStrain("ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\n"), FileIterator::NumValuesExc);
}
