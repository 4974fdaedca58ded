#pragma once

// Folders a writer cannot fill or cannot write at all, for tests that run as root (where
// chmod stops nothing): a size-limited tmpfs filled to the last page, and a read-only bind
// mount of a folder over itself. Each is unmounted when the object goes; where the test may
// not mount, available() is false and reason() says why, for GTEST_SKIP.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zorv::vortan::test
{

class LimitedFolder
{
public:
    /** A tmpfs of `bytes` mounted on `folder` (made when missing). */
    static LimitedFolder small(const juce::File& folder, size_t bytes)
    {
        LimitedFolder limited(folder);
        folder.createDirectory();
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", limited.path(), "tmpfs", 0, options.c_str()) != 0)
            limited.reason_ = "cannot mount a tmpfs here: " + std::string(std::strerror(errno));
        else
            limited.mounted_ = true;
        return limited;
    }

    /** `folder` bound over itself read-only: what is in it stays readable. */
    static LimitedFolder readOnly(const juce::File& folder)
    {
        LimitedFolder limited(folder);
        folder.createDirectory();
        if (::mount(limited.path(), limited.path(), nullptr, MS_BIND, nullptr) != 0)
        {
            limited.reason_ = "cannot bind-mount here: " + std::string(std::strerror(errno));
            return limited;
        }
        limited.mounted_ = true;
        if (::mount(nullptr, limited.path(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        {
            limited.reason_ = "cannot remount read-only here: " + std::string(std::strerror(errno));
            limited.unmount();
        }
        return limited;
    }

    /** Takes every free block of a small folder with one filler file. */
    void fill() const
    {
        const int descriptor = ::open(folder_.getChildFile(".filler").getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (descriptor < 0) return;
        char block[4096] = {};
        for (size_t size = sizeof(block); size > 0;)
            if (::write(descriptor, block, size) <= 0) size /= 2;
        ::close(descriptor);
    }

    bool available() const { return mounted_; }
    const std::string& reason() const { return reason_; }

    /** The folder's contents, hidden files too, as paths relative to it; not the filler. */
    juce::StringArray names() const
    {
        juce::StringArray found;
        for (const auto& f : folder_.findChildFiles(juce::File::findFilesAndDirectories, true))
            if (f.getFileName() != ".filler") found.add(f.getRelativePathFrom(folder_));
        found.sort(false);
        return found;
    }

    LimitedFolder(LimitedFolder&& other) noexcept
        : folder_(other.folder_), mounted_(other.mounted_), reason_(std::move(other.reason_))
    {
        other.mounted_ = false;
    }
    LimitedFolder& operator=(LimitedFolder&&) = delete;
    ~LimitedFolder() { unmount(); }

private:
    explicit LimitedFolder(juce::File folder) : folder_(std::move(folder)) {}

    const char* path() const { return folder_.getFullPathName().toRawUTF8(); }

    void unmount()
    {
        if (mounted_) ::umount2(path(), MNT_DETACH);
        mounted_ = false;
    }

    juce::File folder_;
    bool mounted_ = false;
    std::string reason_;
};

/** A file's bytes (none when it is missing): what a failed write must leave as it was. */
inline std::string fileBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block) || block.getSize() == 0) return {};
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

} // namespace zorv::vortan::test
