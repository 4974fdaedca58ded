#pragma once

// The one place that spells the product's folders. Linux file systems are case-sensitive,
// so every path under the user's documents is built from documentsRoot().

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorv::vortan::user_folders
{

/** Documents/ZORV/VORTAN: presets, settings, favourites, user samples, global.settings. */
inline juce::File documentsRoot()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("ZORV")
        .getChildFile("VORTAN");
}

/** The folder name of the standalone program's properties file under the user's
    application-data folder (~/.config). */
inline juce::String applicationDataFolderName()
{
    return "ZORV/VORTAN";
}

/** The sink a writer of writeFileAtomically fills; every write is checked. */
class AtomicFileSink
{
public:
    explicit AtomicFileSink(int descriptor) : descriptor_(descriptor) {}

    /** Writes every byte or returns false (a full disk, an I/O error). */
    bool write(const void* data, size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        while (size > 0)
        {
            const ssize_t done = ::write(descriptor_, bytes, size);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) return false;
            bytes += done;
            size -= static_cast<size_t>(done);
            written_ += static_cast<uint64_t>(done);
        }
        return true;
    }

    uint64_t written() const { return written_; }

private:
    int descriptor_;
    uint64_t written_ = 0;
};

/** How a replacement ended: written, or failed before the temporary file existed (the folder
    cannot be made or written to), or failed while writing it. */
enum class AtomicWrite
{
    done,
    couldNotCreate,
    couldNotWrite
};

namespace detail
{
inline juce::File uniqueTemporaryBeside(const juce::File& file, int& descriptor)
{
    // A name of its own for every writer, so two writers of one file never share a
    // temporary file; O_EXCL makes sure no other writer holds it.
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const juce::String suffix = juce::String::toHexString(static_cast<juce::int64>(::getpid())) + "-" +
                                    juce::String::toHexString(static_cast<int>(counter.fetch_add(1))) + "-" +
                                    juce::String::toHexString(juce::Random::getSystemRandom().nextInt());
        const juce::File temporary = file.getSiblingFile("." + file.getFileName() + "." + suffix + ".tmp");
        descriptor = ::open(temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) return temporary;
        if (errno != EEXIST) break;
    }
    descriptor = -1;
    return {};
}
} // namespace detail

/** Replaces `file` through a temporary file of its own in the same folder: `fill` writes the
    new content into the sink it is given and says whether it had all of it. Every write, the
    flush to the disk and the size are checked before one rename(2) puts the new file in the
    old one's place, so a reader sees the old file or the new one, never none or a part. On
    any failure the temporary file goes and the old file stays byte for byte. */
template <typename Fill>
AtomicWrite writeFileAtomically(const juce::File& file, Fill&& fill)
{
    if (!file.getParentDirectory().createDirectory()) return AtomicWrite::couldNotCreate;
    if (file.isDirectory()) return AtomicWrite::couldNotWrite;
    int descriptor = -1;
    const juce::File temporary = detail::uniqueTemporaryBeside(file, descriptor);
    if (descriptor < 0) return AtomicWrite::couldNotCreate;

    AtomicFileSink sink(descriptor);
    bool ok = fill(sink);
    struct stat status{};
    ok = ok && ::fsync(descriptor) == 0 && ::fstat(descriptor, &status) == 0 &&
         static_cast<uint64_t>(status.st_size) == sink.written();
    // The replacement keeps the permissions of the file it replaces.
    struct stat old{};
    if (ok && ::stat(file.getFullPathName().toRawUTF8(), &old) == 0) ok = ::fchmod(descriptor, old.st_mode & 07777) == 0;
    ok = ::close(descriptor) == 0 && ok;
    ok = ok && ::rename(temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
    {
        ::unlink(temporary.getFullPathName().toRawUTF8());
        return AtomicWrite::couldNotWrite;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return AtomicWrite::done;
}

/** Replaces `file` with `text` as UTF-8, its line feeds written as `lineEnding`. */
inline AtomicWrite replaceFileAtomically(const juce::File& file, const juce::String& text,
                                         const char* lineEnding = "\n")
{
    juce::MemoryOutputStream bytes;
    if (!bytes.writeText(text, false, false, lineEnding)) return AtomicWrite::couldNotWrite;
    return writeFileAtomically(file, [&](AtomicFileSink& sink) { return sink.write(bytes.getData(), bytes.getDataSize()); });
}

/** Copies source to target through a temporary file beside the target; a source that cannot
    be read to its end copies nothing. */
inline bool copyFileAtomically(const juce::File& source, const juce::File& target)
{
    juce::FileInputStream in(source);
    if (!in.openedOk()) return false;
    const juce::int64 expected = in.getTotalLength();
    return AtomicWrite::done == writeFileAtomically(target, [&](AtomicFileSink& sink) {
        juce::HeapBlock<char> buffer(65536);
        for (;;)
        {
            const int got = in.read(buffer.get(), 65536);
            if (got < 0 || in.getStatus().failed()) return false;
            if (got == 0) break;
            if (!sink.write(buffer.get(), static_cast<size_t>(got))) return false;
        }
        return static_cast<juce::int64>(sink.written()) == expected;
    });
}

} // namespace zorv::vortan::user_folders
