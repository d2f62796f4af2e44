#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZTools {

/// A folder that takes no new file but holds a file that can be written in
/// place: what a save meets in a shared folder whose files are open to all
/// but whose entries are not. The folder is made read-only; a test running
/// as root, for whom no folder refuses a file, looks at the files as an
/// unprivileged user while the object lives (the file-system user of this
/// thread only, so nothing else of the process changes). The constructor
/// checks that the folder does refuse and the file does take text, so a test
/// using it cannot pass without reaching the refusal.
class RefusingFolder {
public:
    /// Makes `folder` (which must not exist; its parent must) holding
    /// `fileName` with the text `old`.
    RefusingFolder(const std::string& folder, const std::string& fileName, const std::string& old)
        : folder_(folder)
        , file_(folder + "/" + fileName)
    {
        namespace fs = std::filesystem;
        fs::create_directory(folder_);
        std::ofstream(file_, std::ios::binary) << old;
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        // The unprivileged user must reach the folder: every folder above it
        // that belongs to this user and bars others from passing through
        // (a test's own temporary folder, made private) lets them pass;
        // nobody gets to read or change more than before.
        for (fs::path above = fs::path(folder_).parent_path(); !above.empty() && above != above.root_path();
             above = above.parent_path()) {
            struct stat info {};
            if (stat(above.c_str(), &info) != 0 || info.st_uid != geteuid() || (info.st_mode & S_IXOTH) != 0)
                continue;
            fs::permissions(above, fs::perms::others_exec, fs::perm_options::add);
        }
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (geteuid() == 0) {
            // The group too: root's group would still pass through the
            // folders above. setfsuid and setfsgid answer the old id whether
            // or not it changed; a second call tells.
            savedGroup_ = static_cast<gid_t>(setfsgid(kUnprivileged));
            setfsuid(kUnprivileged);
            dropped_ = static_cast<gid_t>(setfsgid(kUnprivileged)) == kUnprivileged &&
                       static_cast<uid_t>(setfsuid(kUnprivileged)) == kUnprivileged;
            EXPECT_TRUE(dropped_) << "cannot look at files as an unprivileged user";
        }
        const std::string probe = folder_ + "/probe";
        const int created = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        EXPECT_LT(created, 0) << "the folder " << folder_ << " still takes new files";
        if (created >= 0) {
            close(created);
            unlink(probe.c_str());
        }
        const int inPlace = open(file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        EXPECT_GE(inPlace, 0) << "the file " << file_ << " cannot be written in place: " << std::strerror(errno);
        if (inPlace >= 0)
            close(inPlace);
    }
    ~RefusingFolder()
    {
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(savedGroup_);
        }
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    }
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;

    /// The file in the folder.
    const std::string& File() const { return file_; }

private:
    static constexpr unsigned kUnprivileged = 65534;
    std::string folder_;
    std::string file_;
    gid_t savedGroup_ = 0;
    bool dropped_ = false;
};

} // namespace ZTools
