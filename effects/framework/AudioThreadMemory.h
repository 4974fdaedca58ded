#pragma once

// Memory that the audio thread writes on every block, kept out of forked children. A library
// that runs a command forks the process first; from then until the child has replaced itself,
// each page the two share costs its first writer a fault and a copy, and a block writes a
// hundred such pages. The children of a running instrument only start another program, so
// they never miss these pages.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace zorv::vortan
{

/** Zero-filled, page-aligned bytes kept out of forked children; nullptr for 0 bytes. Throws
    std::bad_alloc when the system gives none. */
void* allocateAudioThreadPages(size_t bytes);
/** Returns bytes from allocateAudioThreadPages (the same count); nullptr does nothing. */
void freeAudioThreadPages(void* pages, size_t bytes) noexcept;

/** Sets `count` floats to +0, as std::fill does, but writes only the 4 KiB pages of them that
    hold some other bit pattern: a page the system handed out zero and nobody wrote stays
    unbacked, so large buffers cost memory only as far as they are used. */
void zeroFloats(float* data, size_t count) noexcept;

/** A fixed number of plain values on such pages, zero at start. */
template <typename T> class AudioThreadArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "the pages are zero-filled, never constructed");

public:
    AudioThreadArray() = default;
    explicit AudioThreadArray(size_t count)
        : data_(static_cast<T*>(allocateAudioThreadPages(count * sizeof(T)))), size_(count)
    {
    }
    AudioThreadArray(AudioThreadArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    AudioThreadArray& operator=(AudioThreadArray&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    AudioThreadArray(const AudioThreadArray&) = delete;
    AudioThreadArray& operator=(const AudioThreadArray&) = delete;
    ~AudioThreadArray() { freeAudioThreadPages(data_, size_ * sizeof(T)); }

    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& operator[](size_t i) noexcept { return data_[i]; }
    const T& operator[](size_t i) const noexcept { return data_[i]; }
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size_; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
};

/** Base of the objects whose members the audio thread writes: each is made on pages of its
    own, kept out of forked children. */
struct AudioThreadObject
{
    static void* operator new(size_t bytes) { return allocateAudioThreadPages(bytes); }
    static void* operator new(size_t bytes, std::align_val_t) { return allocateAudioThreadPages(bytes); }
    static void* operator new(size_t bytes, const std::nothrow_t&) noexcept
    {
        try
        {
            return allocateAudioThreadPages(bytes);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }
    static void operator delete(void* pages, size_t bytes) noexcept { freeAudioThreadPages(pages, bytes); }
    static void operator delete(void* pages, size_t bytes, std::align_val_t) noexcept
    {
        freeAudioThreadPages(pages, bytes);
    }
};

/** The standard allocator's form of the same pages (for std::allocate_shared and containers). */
template <typename T> struct AudioThreadAllocator
{
    using value_type = T;
    AudioThreadAllocator() = default;
    template <typename U> AudioThreadAllocator(const AudioThreadAllocator<U>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(allocateAudioThreadPages(count * sizeof(T))); }
    void deallocate(T* pages, size_t count) noexcept { freeAudioThreadPages(pages, count * sizeof(T)); }
    template <typename U> bool operator==(const AudioThreadAllocator<U>&) const noexcept { return true; }
};

/** An owned object on such pages, for classes that are no AudioThreadObject. */
template <typename T> struct AudioThreadDelete
{
    void operator()(T* object) const noexcept
    {
        object->~T();
        freeAudioThreadPages(object, sizeof(T));
    }
};
template <typename T> using AudioThreadUnique = std::unique_ptr<T, AudioThreadDelete<T>>;

template <typename T, typename... Args> AudioThreadUnique<T> makeAudioThreadUnique(Args&&... args)
{
    void* pages = allocateAudioThreadPages(sizeof(T));
    try
    {
        // The pages are zero already: a plain block is left as they are, unwritten.
        if constexpr (sizeof...(Args) == 0)
            return AudioThreadUnique<T>(new (pages) T);
        else
            return AudioThreadUnique<T>(new (pages) T(std::forward<Args>(args)...));
    }
    catch (...)
    {
        freeAudioThreadPages(pages, sizeof(T));
        throw;
    }
}

} // namespace zorv::vortan
