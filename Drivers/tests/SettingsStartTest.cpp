/*
 * Runs the whole program in a forked child and checks which settings file its start-up reads,
 * moves or leaves alone. Each test prepares a ProgramSandbox on disk, starts the program through
 * Run, and has PrintRuntimeEntries report the registry after the program returns. The child's
 * memory is lost when it exits, so the parent judges only by the captured standard error and the
 * files left behind.
 */
#include "Drivers/tests/ProgramSandbox.h"

#include "base/SettingsRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using testing::HasSubstr;

/// Writes the run-time entries the start-up may make, to standard error.
void PrintRuntimeEntries()
{
    // Run calls this in the child after ProgramMain, so Instance is the registry of the process
    // that ran the program, not the parent's.
    const ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    // Order and format matter: several tests compare the whole of standard error with these lines,
    // so one extra message from the program fails them too.
    for (const char* key : {"new_registry_file", "cmd line language"})
        std::fprintf(stderr, "%s=[%s]\n", key, settings.ReadString("runtime_only", key, "(none)").CStr());
    std::fprintf(stderr, "saved language=[%s]\n", settings.ReadString("prog_defs", "language", "(none)").CStr());
}

TEST(SettingsStartDeathTest, OnlyTheOldFileIsMovedToTheNewPlace)
{
    ProgramSandbox box;
    WriteTextFile(box.work + "/s.txt", "");
    const std::string legacy = box.home + "/foxrc/Orbek/Zorva3D.ini";
    const std::string current = box.home + "/zorva3d.ini";
    std::filesystem::create_directories(box.home + "/foxrc/Orbek");
    WriteTextFile(legacy, "[prog_defs]\nlanguage=english\n# a comment\n[SETTINGS]\nwidth=800\n");
    // The empty pattern accepts any death test output; Run has sent descriptor 2 to the sandbox's
    // file, so the messages are checked through Errors instead.
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}, {}, PrintRuntimeEntries), testing::ExitedWithCode(0), "");
    const std::string errors = box.Errors();
    EXPECT_THAT(errors, HasSubstr("Preference file moved from " + legacy + " to " + current));
    EXPECT_THAT(errors, HasSubstr("new_registry_file=[true]"));
    // A separate registry parsed from the new file shows what reached the disk, independent of the
    // parent's shared instance.
    ZTools::SettingsRegistry moved;
    ASSERT_TRUE(moved.Parse(current.c_str()));
    EXPECT_EQ(moved.ReadString("prog_defs", "language", ""), "english");
    EXPECT_EQ(moved.ReadString("SETTINGS", "width", ""), "800");
    // The run had new_registry_file set in memory; the runtime_only section must not be saved with
    // the moved settings.
    EXPECT_FALSE(moved.Sections().Contains("runtime_only"));
    // The old file stays for earlier versions.
    EXPECT_TRUE(std::filesystem::exists(legacy));
}

TEST(SettingsStartDeathTest, WithoutASettingsFileNothingIsWritten)
{
    ProgramSandbox box;
    WriteTextFile(box.work + "/s.txt", "");
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}, {}, PrintRuntimeEntries), testing::ExitedWithCode(0), "");
    // The entry is true here as well, although there was no old file to move: it depends on the
    // current file being absent.
    EXPECT_EQ(box.Errors(), "new_registry_file=[true]\ncmd line language=[(none)]\nsaved language=[(none)]\n");
    EXPECT_TRUE(ProgramSandbox::Names(box.home).empty());
}

TEST(SettingsStartDeathTest, AnExistingFileIsReadAndLeftAsItWas)
{
    ProgramSandbox box;
    WriteTextFile(box.work + "/s.txt", "SetUnits(model_length=INCH)\n");
    // A comment, a blank line and a quoted value: a rewrite would change the bytes.
    const std::string text = "; saved by hand\n[prog_defs]\nlanguage=english\n\nplot font=\"Sans \"\n";
    WriteTextFile(box.home + "/zorva3d.ini", text);
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}, {}, PrintRuntimeEntries), testing::ExitedWithCode(0), "");
    EXPECT_EQ(box.Errors(), "new_registry_file=[(none)]\ncmd line language=[(none)]\nsaved language=[english]\n");
    EXPECT_EQ(ReadTextFile(box.home + "/zorva3d.ini"), text);
    // Comparing the full listing also catches a backup or temporary file left beside the settings.
    EXPECT_EQ(ProgramSandbox::Names(box.home), std::vector<std::string>{"zorva3d.ini"});
}

TEST(SettingsStartDeathTest, TheProfileDirectoryIsUserProfileBeforeHome)
{
    ProgramSandbox box;
    ProgramSandbox profile;
    WriteTextFile(box.work + "/s.txt", "");
    WriteTextFile(box.home + "/zorva3d.ini", "[prog_defs]\nlanguage=english\n");
    WriteTextFile(profile.home + "/zorva3d.ini", "[prog_defs]\nlanguage=chinese\n");
    // The variable has to be set in `before`: Run unsets USERPROFILE first, so a value set earlier
    // in the test would be lost.
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}, [&profile] { setenv("USERPROFILE", profile.home.c_str(), 1); },
                        PrintRuntimeEntries),
                testing::ExitedWithCode(0), "");
    EXPECT_EQ(box.Errors(), "new_registry_file=[(none)]\ncmd line language=[(none)]\nsaved language=[chinese]\n");
}

struct LanguageCase {
    const char* name;
    const char* saved;   // null: no settings file
    std::vector<std::string> options;
    std::string entry;   // "cmd line language", "(none)" when absent
};

TEST(SettingsStartDeathTest, ACommandLineLanguageOtherThanTheSavedOneIsKeptForTheRun)
{
    // With nothing saved, english counts as the saved language, so asking for it leaves no entry
    // while chinese does.
    const LanguageCase cases[] = {
        {"another language than the saved one", "english", {"-language", "chinese"}, "chinese"},
        {"the saved language", "english", {"-l", "english"}, "(none)"},
        {"english without a saved language", nullptr, {"-l", "english"}, "(none)"},
        {"another language without a saved one", nullptr, {"-lang", "chinese"}, "chinese"},
        {"the comparison is case-sensitive", "english", {"-l", "English"}, "English"},
        {"no language option", "chinese", {}, "(none)"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sandbox for each case keeps one case's settings file from reaching the next.
        ProgramSandbox box;
        WriteTextFile(box.work + "/s.txt", "");
        if (c.saved)
            WriteTextFile(box.home + "/zorva3d.ini", std::string("[prog_defs]\nlanguage=") + c.saved + "\n");
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-batch", "s.txt"});
        // For the first case the child prints new_registry_file=[(none)], cmd line
        // language=[chinese] and saved language=[english].
        EXPECT_EXIT(box.Run(arguments, {}, PrintRuntimeEntries), testing::ExitedWithCode(0), "");
        // The saved language is not changed by the option.
        EXPECT_EQ(box.Errors(), std::string("new_registry_file=[") + (c.saved ? "(none)" : "true") +
                                    "]\ncmd line language=[" + c.entry + "]\nsaved language=[" +
                                    (c.saved ? c.saved : "(none)") + "]\n");
        if (c.saved) {
            EXPECT_EQ(ReadTextFile(box.home + "/zorva3d.ini"),
                      std::string("[prog_defs]\nlanguage=") + c.saved + "\n");
        }
    }
}

} // namespace
