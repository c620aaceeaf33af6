// Images as owned pixel buffers: 32-bit premultiplied ARGB (0xAARRGGBB in native order),
// top-down rows without padding. Drawing contexts and PNG files work on these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

// Memory for pixels: a buffer of a megabyte or more is laid out for huge pages, since writing a
// window's worth of fresh small pages the first time costs over a thousand page faults.
void* allocatePixelMemory(std::size_t bytes);
void releasePixelMemory(void* data, std::size_t bytes) noexcept;

template <typename T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(allocatePixelMemory(count * sizeof(T))); }
    void deallocate(T* data, std::size_t count) noexcept { releasePixelMemory(data, count * sizeof(T)); }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

using PixelBuffer = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

struct PixelImage {
    int width = 0;
    int height = 0;
    PixelBuffer pixels; // width x height
    // Tells images apart for caches keyed by image: every made or loaded image gets a new one.
    std::uint64_t serial = 0;
    // Every pixel is fully opaque, so drawing it at full opacity is a copy, not a blend.
    bool opaque = false;
};

// Throws std::runtime_error("validation") for a negative or oversized extent.
PixelImage makePixelImage(int width, int height, std::uint32_t fill = 0);

// Sets opaque when every pixel's alpha is 255 (after the image was painted), else clears it.
void markOpaqueIfSo(PixelImage& image);

// False when the file cannot be written.
bool writePng(const PixelImage& image, const std::filesystem::path& path);
// Nothing when the file is missing or not a readable PNG.
std::optional<PixelImage> readPng(const std::filesystem::path& path);

} // namespace platform
