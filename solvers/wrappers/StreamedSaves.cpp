#include "solvers/wrappers/StreamedSaves.h"

#include "base/FileOutput.h"
#include "base/Platform.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cstdio>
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
    auto file = std::make_unique<File>();
    file->name = fileName;
    file->target = ZTools::Platform::SaveTarget(fileName);
    if (!ZTools::Platform::IsSpecialFile(file->target))
        file->temporary = temporaries.Add(ZTools::Platform::TemporaryBeside(file->target));
    if (!file->out.Open(file->temporary.IsEmpty() ? file->target.CStr() : file->temporary.CStr()))
        throw BadFilename(fileName);
    files.push_back(std::move(file));
    return files.back()->out;
}

void StreamedSaves::Commit()
{
    for (const std::unique_ptr<File>& file : files)
        if (!file->out.Close(!file->temporary.IsEmpty()))
            throw BadFilename(file->name);
    // With more than one file, each old file is kept under a second name
    // until every new one is in place, so that a replacement failing half-way
    // (a target that is a folder, say) puts back the ones replaced before it
    // and the files of one save never mix old and new. The kept names are
    // temporaries: they go when the save ends.
    std::vector<Placed> placed;
    for (const std::unique_ptr<File>& file : files) {
        if (file->temporary.IsEmpty())
            continue;
        Placed entry{file.get(), String(), false};
        if (files.size() > 1)
            entry.kept = KeepOld(file->target, entry.hadOld);
        if (!ZTools::Platform::ReplaceByTemporary(file->temporary, file->target)) {
            PutBack(placed);
            throw BadFilename(file->name);
        }
        temporaries.Release(file->temporary);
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

void StreamedSaves::PutBack(const std::vector<Placed>& placed)
{
    std::error_code error;
    for (const Placed& entry : placed) {
        if (!entry.hadOld) {
            std::filesystem::remove(entry.file->target.CStr(), error);
        } else if (!entry.kept.IsEmpty() && ZTools::Platform::ReplaceFile(entry.kept.CStr(), entry.file->target.CStr())) {
            temporaries.Release(entry.kept);
        }
    }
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
