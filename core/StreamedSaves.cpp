#include "core/StreamedSaves.h"

#include "base/Platform.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cstdio>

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
    std::ofstream out;
};

StreamedSaves::StreamedSaves() = default;
StreamedSaves::~StreamedSaves() = default;

std::ostream& StreamedSaves::Open(const String& fileName)
{
    auto file = std::make_unique<File>();
    file->name = fileName;
    file->target = ZTools::Platform::SaveTarget(fileName);
    if (ZTools::Platform::IsSpecialFile(file->target)) {
        file->out.open(file->target.CStr(), std::ios::out | std::ios::trunc);
    } else {
        file->temporary = temporaries.Add(ZTools::Platform::TemporaryBeside(file->target));
        file->out.open(file->temporary.CStr(), std::ios::out | std::ios::trunc | std::ios::binary);
    }
    if (!file->out)
        throw BadFilename(fileName);
    files.push_back(std::move(file));
    return files.back()->out;
}

void StreamedSaves::Commit()
{
    for (const std::unique_ptr<File>& file : files) {
        file->out.close();
        if (!file->out || (!file->temporary.IsEmpty() && !ZTools::Platform::SyncFile(file->temporary)))
            throw BadFilename(file->name);
    }
    for (const std::unique_ptr<File>& file : files) {
        if (file->temporary.IsEmpty())
            continue;
        if (!ZTools::Platform::ReplaceByTemporary(file->temporary, file->target))
            throw BadFilename(file->name);
        temporaries.Release(file->temporary);
    }
}

} // namespace ZCore
