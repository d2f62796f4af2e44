/*
 * Brings the graphical program up and looks after the settings, the warning log and the timing
 * files around it. StartGui copies the saved settings into the toolkit's registry, initialises the
 * toolkit, configures the core, settles directory and language, and then builds and shows the
 * application. CopyToolkitSettingsBack carries the toolkit's entries the other way. The steps
 * share the SettingsRegistry singleton: the start directory stored there by StartGui is also where
 * the timing reports are written, unless the entry is changed in between.
 */
#include "gui/shell/StartGui.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "base/Timers.h"
#include "core/Z3DCore.h"
#include "gui/framework/Translator.h"
#include "gui/framework/UiText.h"
#include "gui/framework/MainWindow.h"
#include "gui/plots/mathtext/MathText.h"
#include "gui/shell/Zorva3DObject.h"
#include "gui/view/ViewMakers.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/SettingsDefaults.h"
#include "records/Units.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using ZTools::Logger;
using ZTools::SettingsRegistry;
using ZTools::String;

// Section for facts about the present run: the language from the command line, the flag for a new
// settings file and the language that SettleLanguage decided on.
const char* const kRuntime = "runtime_only";

// An empty path counts as absent, and a file passes as well as a directory. With the error code a
// failed lookup gives false instead of an exception.
bool Exists(const String& path)
{
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::exists(path.CStr(), error);
}

String CurrentDirectory()
{
    // The lookup can fail, for instance when the working directory has been removed; "." then
    // stands in, so callers do not get an empty name.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? String(".") : String(current.string().c_str());
}

/// Whether two names stand for one directory: the same text, or the same
/// directory reached another way (a relative name, a link).
bool SameDirectory(const String& a, const String& b)
{
    // Equal text settles the matter without touching the disk, so it holds for a missing directory
    // too. If the comparison on disk fails, the names count as different.
    std::error_code error;
    return a == b || std::filesystem::equivalent(a.CStr(), b.CStr(), error);
}

/// "~" and "~/..." name the home directory.
String ExpandHome(const String& path)
{
    // "~/work" keeps "/work" after the cut and gets the home directory in front; "~name" is
    // returned unchanged.
    const std::string text(path.CStr());
    if (text != "~" && !text.starts_with("~/"))
        return path;
    return SettingsRegistry::HomeDirectory() + String(text.substr(1).c_str());
}

/// The equation font size: the normal font's size field is in tenths of a point.
int EquationFontSize(const String& normalFont, int scale)
{
    // Takes the second comma-separated field: "helvetica,120,bold" at scale 100 gives 120 / 10 =
    // 12. Without a second comma the length passed to substr is huge and is clipped to the end of
    // the text, so "helvetica,120" gives 12 as well. Without any comma the size is taken as 9
    // points before scaling.
    const std::string text(normalFont.CStr());
    const std::size_t first = text.find(',');
    if (first == std::string::npos)
        return 9 * scale / 100;
    const std::size_t second = text.find(',', first + 1);
    const int tenths = std::atoi(text.substr(first + 1, second - first - 1).c_str());
    return static_cast<int>(tenths / 10.0 * scale / 100.0);
}

void ApplyTemplateDefaults(ZCore::Z3DCore& core)
{
    // Each read offers the value that params was constructed with as its default, so a missing
    // entry leaves that parameter as it was.
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    ZTools::TemplateParams params;
    params.NumRings = settings.ReadInt("z3d_template", "num_rings", params.NumRings);
    params.NumCirc = settings.ReadInt("z3d_template", "num_circ_elems", params.NumCirc);
    params.ProgRatio = settings.ReadReal("z3d_template", "prog_ratio", params.ProgRatio);
    params.MaxAspect = settings.ReadReal("z3d_template", "aspect_ratio", params.MaxAspect);
    // The tetrahedral front needs two members set together, the front type and TetElems. A number
    // other than 1 or 2 ends up as the wedge front.
    switch (settings.ReadInt("z3d_template", "brick_and_wedge", params.FrontElemType)) {
    case 1:
        params.FrontElemType = ZTools::TemplateParams::CollapsedBrickFront;
        break;
    case 2:
        params.FrontElemType = ZTools::TemplateParams::TetFront;
        params.TetElems = true;
        break;
    default:
        params.FrontElemType = ZTools::TemplateParams::WedgeFront;
        break;
    }
    params.UseQrtrPoints = settings.ReadBool("z3d_template", "use_qrtr_points", params.UseQrtrPoints);
    params.ConstrainedFront = settings.ReadBool("z3d_template", "constrained_bricks", params.ConstrainedFront);
    core.SetTemplateParams(params);
}

/// The language in force, with the Chinese user interface set up when its
/// catalogue loads. Returns the font that becomes the application's, if any.
std::unique_ptr<FX::FXFont> SettleLanguage(FX::FXApp* app)
{
    SettingsRegistry& settings = SettingsRegistry::Instance();
    // A language from the command line wins and the saved one is then not read. "english" becomes
    // the empty string, which the code below treats as English.
    String language = settings.ReadString(kRuntime, "cmd line language", "");
    if (!language.IsEmpty()) {
        if (language == "english")
            language = String();
    } else {
        language = settings.ReadString("prog_defs", "language", "");
    }

    const char* installation = std::getenv("ZORVA3D_PATH");
    const String installDir = installation ? String(installation) : String();
    // The question is put only when no language is set, the settings file is new and the
    // installation has a Chinese catalogue to offer.
    if (language.IsEmpty() && settings.ReadBool(kRuntime, "new_registry_file", false) && !installDir.IsEmpty() &&
        Exists(installDir + "/chinese.mo")) {
        // The toolkit must have its display resources before a dialog can be shown. StartGui calls
        // create again later for the windows built after this point.
        app->create();
        ZTools::List<String> names;
        names.Append(String("English"));
        names.Append(String("Chinese"));
        Z3DLanguage dialog(app, names);
        dialog.execute(FX::PLACEMENT_SCREEN);
        // The index follows the order of the names above, so 1 is Chinese. Choosing English writes
        // no language entry.
        if (dialog.choice.value == 1) {
            language = String("chinese");
            settings.WriteString("prog_defs", "language", "chinese");
        }
        settings.Save();
    }

    std::unique_ptr<FX::FXFont> font;
    // Any language other than English has its catalogue loaded, but font and translator are set up
    // for Chinese alone. If loading fails, the toolkit keeps its font and labels.
    if (!language.IsEmpty() && language != "english") {
        if (ZTools::TextCatalog::Instance().LoadLanguage(installDir.CStr(), language.CStr()) &&
            language == "chinese") {
            font = std::make_unique<FX::FXFont>(app, "WenQuanYi Micro Hei", 10);
            // The toolkit gets a plain pointer, so the font has to outlive its use there.
            // Ownership goes back to StartGui, which hands it to the application object.
            app->setNormalFont(font.get());
            settings.WriteString("prog_defs", "plot font", "WenQuanYi Micro Hei");
            auto* translator = new Z3DTranslator(app);
            static const char* const labels[][2] = {
                {"&OK", "确定"},         {"&Cancel", "取消"},       {"&Yes", "是"},
                {"&No", "否"},           {"&Accept", "接受"},       {"&Family:", "字体:"},
                {"&Weight:", "粗细:"},   {"&Style:", "样式:"},      {"Si&ze:", "字号:"},
                {"Character Set", "字符集:"}, {"Set Width:", "字宽:"}, {"Pitch:", "字宽模式:"},
                {"Preview:", "预览:"},   {"Scalable:", "可缩放:"},
            };
            for (const auto& label : labels)
                translator->AddTranslation(String(label[0]), String(label[1]));
            app->setTranslator(translator);
        }
    } else {
        // Removes the plot font that an earlier Chinese session may have left in the settings.
        settings.DeleteEntry("prog_defs", "plot font");
    }
    settings.WriteString(kRuntime, "language", language.CStr());
    return font;
}

/// Writes the heading and the timers' lines to the file in the report
/// directory ("SETTINGS" / "directory"; an empty one means the current
/// directory, never the root), replacing an earlier file; a file that cannot
/// be made is skipped.
void WriteTimingFile(const char* fileName, const char* heading, const ZTools::List<String>& lines)
{
    String directory = SettingsRegistry::Instance().ReadString("SETTINGS", "directory", "");
    if (directory.IsEmpty())
        directory = String(".");
    std::ofstream out((directory + "/" + fileName).CStr(), std::ios::out | std::ios::trunc);
    if (!out)
        return;
    out << heading << '\n';
    for (const String& line : lines)
        out << line.CStr() << '\n';
}

} // namespace

bool StartedFromTerminal()
{
    // Tests standard input, so a start from a shell with redirected input counts as a desktop
    // start.
    return isatty(STDIN_FILENO) != 0;
}

String DesktopStartDirectory()
{
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    // In order of preference: the last directory used, entry "0" of the visited ones, the default
    // directory. An empty or vanished entry is passed over, and the working directory is the last
    // resort.
    const String candidates[] = {
        settings.ReadString("SETTINGS", "directory", ""),
        settings.ReadString("Visited Directories", "0", ""),
        ExpandHome(settings.ReadString("prog_defs", "def_dir", "~")),
    };
    for (const String& candidate : candidates)
        if (Exists(candidate))
            return candidate;
    return CurrentDirectory();
}

void SetUpWarnErrLog(const String& start)
{
    Logger& logger = Logger::Instance();
    const bool wanted = SettingsRegistry::Instance().ReadBool("prog_defs", "log_warn_err_messages", true);
    const char* installation = std::getenv("ZORVA3D_PATH");
    // "." is the working directory, where a desktop start in a fresh HOME
    // begins: its user needs a log file to send as much as any other.
    const String directory = start == "." ? CurrentDirectory() : start;
    // The old handlers go first, so that each path below leaves exactly one: the file or standard
    // error.
    logger.RemoveAllHandlers();
    // No log file is put into the installation directory, even when it is reached through a link,
    // nor into a root directory. The null test has to stand before the String is made from the
    // variable.
    if (directory.IsEmpty() || (installation && SameDirectory(directory, String(installation))) ||
        directory == "\\" || directory == "/") {
        logger.AddStdErrHandler(ZTools::LogWarning);
        return;
    }
    // Returning inside the try block keeps standard error from being added beside the file. A file
    // that cannot be opened ends in the catch and goes on to the last line.
    if (wanted) {
        const String path = directory + "/z3d_warn_err.txt";
        try {
            logger.AddFileHandler(path.CStr());
            logger.SetLevel(ZTools::LogWarning);
            return;
        } catch (const ZTools::ExceptBase&) {
            // Falls back to standard error below.
        }
    }
    logger.AddStdErrHandler(ZTools::LogWarning);
}

void CopyToolkitSettingsBack(FX::FXApp* app)
{
    FX::FXStringDict* section = app->reg().find("SETTINGS");
    if (!section)
        return;
    SettingsRegistry& settings = SettingsRegistry::Instance();
    // The dictionary is a table with gaps: first and next step over the unused slots, and size is
    // the end of the table. Entries are only written, so one that the toolkit has dropped stays in
    // the settings.
    for (FX::FXint pos = section->first(); pos < section->size(); pos = section->next(pos))
        settings.WriteString("SETTINGS", section->key(pos), section->data(pos));
}

void WriteGuiTimingReport()
{
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    const bool toTerminal = settings.ReadBool("prog_defs", "term_timing_info", false);
    const bool toFile = settings.ReadBool("prog_defs", "file_timing_info", false);
    // Leaves before the timers are asked for a report when neither output is wanted.
    if (!toTerminal && !toFile)
        return;
    const ZTools::List<String> lines = ZTools::Timers::Instance().Report();
    const char* heading = ZTools::TextCatalog::Instance().TranslateC("Wall-clock timings:");
    if (toTerminal) {
        std::cout << heading << '\n';
        for (const String& line : lines)
            std::cout << line.CStr() << '\n';
        std::cout << std::flush;
    }
    if (toFile)
        WriteTimingFile("z3d_timing.txt", heading, lines);
}

void WriteBatchTimingReport()
{
    if (!SettingsRegistry::Instance().ReadBool("prog_defs", "file_timing_info", false))
        return;
    const ZTools::List<String> lines = ZTools::Timers::Instance().Report();
    // An empty report returns before the file is opened, because opening it would wipe the timings
    // of an earlier batch run.
    if (lines.Count() == 0)
        return;
    WriteTimingFile("z3d_timing_batch.txt", ZTools::TextCatalog::Instance().TranslateC("Batch wall-clock timings:"),
                    lines);
}

void StartGui(int argc, char** argv, ZCore::Z3DCore* core, FX::FXApp* app,
              std::unique_ptr<Zorva3DObject>& application, const char* version)
{
    Logger& logger = Logger::Instance();
    // Matches by prefix, so "-abaqus_style=x" is reported too. The options are only warned about
    // and stay in argv.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] ? argv[i] : "";
        if (argument.starts_with("-darwin_style"))
            logger.Warning("%s", UiText("-darwin_style is currently disabled"));
        else if (argument.starts_with("-abaqus_style"))
            logger.Warning("%s", UiText("-abaqus_style is currently disabled"));
    }

    SettingsRegistry& settings = SettingsRegistry::Instance();
    // The toolkit takes its look from its registry, filled from the settings
    // file: the settings file is the lasting copy of the toolkit's state.
    if (const auto* section = settings.Sections().Find(String("SETTINGS")))
        for (const auto entry : *section)
            app->reg().writeStringEntry("SETTINGS", entry.key.CStr(), entry.value.CStr());
    // Has to follow the copy above, since init reads the toolkit's look from the registry. It also
    // takes its own options out of argc and argv, so the application object gets what is left.
    app->init(argc, argv);

    ZTools::ApplySettingsDefaults(settings);
    MathText& mathText = MathText::Instance();
    // With the two fallback values the size is 90 / 10 * 115 / 100 = 10.35, cut to 10.
    mathText.PushSize(EquationFontSize(settings.ReadString("SETTINGS", "normalfont", "helvetica,90,normal"),
                                       settings.ReadInt("SETTINGS", "eqn_scale_fact", 115)));
    mathText.gammaCorrect = settings.ReadBool("SETTINGS", "eqn_gamma_correct", false);

    const String units = settings.ReadString("prog_defs", "default_display_units", "");
    if (!units.IsEmpty()) {
        ZTools::Units displayUnits;
        displayUnits.FromString(units.CStr());
        core->SetDisplayUnits(displayUnits);
    }
    ApplyTemplateDefaults(*core);

    const String startDirectory = StartedFromTerminal() ? CurrentDirectory() : DesktopStartDirectory();
    // Both copies must be updated: the toolkit's registry still holds the directory of the last
    // session, and CopyToolkitSettingsBack would write that over the new one.
    settings.WriteString("SETTINGS", "directory", startDirectory.CStr());
    app->reg().writeStringEntry("SETTINGS", "directory", startDirectory.CStr());

    // Comes before the application object is built, because widgets pick up the application's
    // normal font when they are constructed.
    std::unique_ptr<FX::FXFont> font = SettleLanguage(app);

    RegisterViewMakers();
    // Destroys a previous application object before the new one is constructed; the assignment
    // alone would have both alive for a while.
    application.reset();
    application = std::make_unique<Zorva3DObject>(core, app, argc, argv, version);
    SetUpWarnErrLog(startDirectory);
    if (font)
        application->uiFont = std::move(font);

    // Windows need their resources created before they can be shown, so this stands between
    // building the application and show.
    app->create();
    application->mainWindow->show(FX::PLACEMENT_SCREEN);
    application->mainWindow->raise();
}
