#include "solvers/wrappers/StreamedSaves.h"

#include "base/FileOutput.h"
#include "base/Logger.h"
#include "base/Platform.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ZCore {

using ZTools::String;

SaveTemporaries::~SaveTemporaries()
{
    for (const String& name : names)
        if (!name.IsEmpty())
            std::remove(name.CStr());
}

String& SaveTemporaries::Add(const String& name)
{
    names.Append(name);
    return names[names.Count() - 1];
}

void SaveTemporaries::Release(const String& name)
{
    for (String& held : names)
        if (held == name)
            held = String();
}

struct StreamedSaves::File {
    String name;      // as the caller gave it, for messages
    String target;    // the file the name stands for
    String temporary; // empty when the target is written in place
    ZTools::Platform::FileOutput out;
};

StreamedSaves::StreamedSaves() = default;
StreamedSaves::~StreamedSaves() = default;

std::ostream& StreamedSaves::Open(const String& fileName)
{
    KeptFiles::Keep(fileName);
    auto file = std::make_unique<File>();
    file->name = fileName;
    file->target = ZTools::Platform::SaveTarget(fileName);
    if (!ZTools::Platform::IsSpecialFile(file->target))
        file->temporary = temporaries.Add(ZTools::Platform::TemporaryBeside(file->target));
    if (!file->out.Open(file->temporary.IsEmpty() ? file->target.CStr() : file->temporary.CStr()))
        ThrowSaveFailed(fileName, errno);
    files.push_back(std::move(file));
    return files.back()->out;
}

void StreamedSaves::Commit()
{
    for (const std::unique_ptr<File>& file : files)
        if (!file->out.Close(!file->temporary.IsEmpty()))
            ThrowSaveFailed(file->name, errno);
    // With more than one file, every old file is kept under a second name
    // before the first new one goes in place, and stays so until every new
    // one is in place: a replacement failing half-way (a target that is a
    // folder, say) puts back the ones replaced before it, and the files of
    // one save never mix old and new. The kept names are temporaries: they
    // go when the save ends.
    std::vector<Placed> placing;
    for (const std::unique_ptr<File>& file : files) {
        if (file->temporary.IsEmpty())
            continue;
        Placed entry{file.get(), String(), false};
        if (files.size() > 1) {
            entry.kept = KeepOld(file->target, entry.hadOld);
            // Nothing is replaced yet: refused now, every old file stays.
            if (entry.hadOld && entry.kept.IsEmpty())
                throw BadFilename(file->name);
        }
        placing.push_back(entry);
    }
    std::vector<Placed> placed;
    for (const Placed& entry : placing) {
        if (!ZTools::Platform::ReplaceByTemporary(entry.file->temporary, entry.file->target)) {
            const int reason = errno;
            PutBack(placed, *entry.file, reason);
            ThrowSaveFailed(entry.file->name, reason);
        }
        temporaries.Release(entry.file->temporary);
        placed.push_back(entry);
    }
}

String StreamedSaves::KeepOld(const String& target, bool& hadOld)
{
    namespace fs = std::filesystem;
    std::error_code error;
    hadOld = fs::is_regular_file(target.CStr(), error);
    if (!hadOld)
        return String();
    // Named among the temporaries first, so that a copy that fails half-way goes too.
    const String kept = temporaries.Add(ZTools::Platform::TemporaryBeside(target));
    // A second link costs nothing; a file system without links gets a copy.
    fs::create_hard_link(target.CStr(), kept.CStr(), error);
    if (error && !fs::copy_file(target.CStr(), kept.CStr(), error))
        return String();
    return kept;
}

void StreamedSaves::PutBack(const std::vector<Placed>& placed, const File& failed, int reason)
{
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    // The user learns which file is which: the one that failed, the ones
    // back as they were, and any that could not be put back.
    String asBefore;
    const auto asBeforeToo = [&asBefore](const String& name) {
        asBefore += (asBefore.IsEmpty() ? "" : ", ") + name;
    };
    std::error_code error;
    for (const Placed& entry : placed) {
        const String& name = entry.file->name;
        if (!entry.hadOld) {
            std::filesystem::remove(entry.file->target.CStr(), error);
            if (error)
                log.Error(catalog.TranslateC("%s is new and could not be removed again"), name.CStr());
            else
                asBeforeToo(name);
            continue;
        }
        if (!entry.kept.IsEmpty() && ZTools::Platform::ReplaceFile(entry.kept.CStr(), entry.file->target.CStr())) {
            temporaries.Release(entry.kept);
            asBeforeToo(name);
            continue;
        }
        // The old file must outlive the save under a name no later save
        // takes for a temporary of its own.
        const String lasting = entry.file->target + ".old";
        const bool moved = !entry.kept.IsEmpty() && ZTools::Platform::ReplaceFile(entry.kept.CStr(), lasting.CStr());
        temporaries.Release(entry.kept);
        log.Error(catalog.TranslateC("%s holds the new text and could not be put back; the old one is kept as %s"),
                  name.CStr(), moved ? lasting.CStr() : entry.kept.CStr());
    }
    // The files after the failed one were not touched (those written in
    // place, a device or a pipe, have their new bytes already).
    bool after = false;
    for (const std::unique_ptr<File>& file : files) {
        if (after && !file->temporary.IsEmpty())
            asBeforeToo(file->name);
        after = after || file.get() == &failed;
    }
    // A save of one file has nothing to tell apart: its error names it.
    if (files.size() < 2)
        return;
    if (asBefore.IsEmpty())
        log.Error(catalog.TranslateC("%s could not be put in place (%s); it is as it was"), failed.name.CStr(),
                  std::strerror(reason));
    else
        log.Error(catalog.TranslateC("%s could not be put in place (%s); it and the files saved with it (%s) are as "
                                     "they were"),
                  failed.name.CStr(), std::strerror(reason), asBefore.CStr());
}

namespace {

thread_local KeptFiles* keptFilesInForce = nullptr;

} // namespace

KeptFiles::KeptFiles() : previous(keptFilesInForce)
{
    keptFilesInForce = this;
}

KeptFiles::~KeptFiles()
{
    keptFilesInForce = previous;
    std::error_code error;
    if (committed) {
        for (const File& file : files)
            if (!file.kept.IsEmpty())
                std::filesystem::remove(file.kept.CStr(), error);
        return;
    }
    ZTools::Logger& log = ZTools::Logger::Instance();
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (!file->kept.IsEmpty()) {
            // A file not replaced yet is the kept one still: a rename of a
            // link over its own file does nothing, so the second name goes.
            if (std::filesystem::equivalent(file->kept.CStr(), file->target.CStr(), error))
                std::filesystem::remove(file->kept.CStr(), error);
            else if (!ZTools::Platform::ReplaceFile(file->kept.CStr(), file->target.CStr()))
                log.Error(ZTools::TextCatalog::Instance().TranslateC("%s could not be put back; it is kept as %s"),
                          file->target.CStr(), file->kept.CStr());
        } else if (file->kind == Made) {
            std::filesystem::remove(file->target.CStr(), error);
        }
    }
}

void KeptFiles::Commit()
{
    committed = true;
}

void KeptFiles::Keep(const String& fileName, Kind kind)
{
    KeptFiles* const kept = keptFilesInForce;
    if (!kept || fileName.IsEmpty())
        return;
    const String target = ZTools::Platform::SaveTarget(fileName);
    if (ZTools::Platform::IsSpecialFile(target))
        return;
    std::error_code error;
    for (const File& file : kept->files)
        if (file.target == target)
            return;
    File file {target, String(), kind};
    if (std::filesystem::is_regular_file(target.CStr(), error)) {
        // A second link costs nothing; a file system without links gets a copy.
        file.kept = ZTools::Platform::TemporaryBeside(target);
        std::filesystem::create_hard_link(target.CStr(), file.kept.CStr(), error);
        if (error && !std::filesystem::copy_file(target.CStr(), file.kept.CStr(), error))
            throw BadFilename(fileName);
    }
    kept->files.push_back(file);
}

void RequireWritable(const String& fileName)
{
    std::error_code error;
    const bool existed = std::filesystem::exists(fileName.CStr(), error);
    if (!std::ofstream(fileName.CStr(), std::ios::out | std::ios::app))
        throw BadFilename(fileName);
    if (!existed)
        std::filesystem::remove(fileName.CStr(), error);
}

} // namespace ZCore
