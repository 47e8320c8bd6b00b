// Test helper: a folder (removed afterwards) on a small file system of its
// own. Run as root, it is a tmpfs of that size mounted for the test;
// otherwise the platform's replacement files are told that the folder holds
// that much.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "runtime/platform/files.h"

class SmallDisk {
public:
    SmallDisk(std::filesystem::path folder, int64_t bytes) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        const std::string size = "size=" + std::to_string(bytes);
        mounted_ = geteuid() == 0 && mount("tmpfs", folder_.c_str(), "tmpfs", 0, size.c_str()) == 0;
        if (!mounted_) platform::simulateSmallDisk(folder_.string(), bytes);
    }
    ~SmallDisk() {
        platform::simulateSmallDisk("", 0);
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    std::string file(const std::string& name) const { return (folder_ / name).string(); }
    const std::filesystem::path& path() const { return folder_; }
    platform::DiskSpace space() const {
        platform::DiskSpace space;
        platform::diskSpace(folder_.string(), space);
        return space;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};
