// render2d: image files by name, over the codecs and the whole-file source.
#include "runtime/render2d/image_files.h"

#include <array>    // Required for: std::array
#include <cstring>  // Required for: strlen
#include <functional>  // Required for: std::function
#include <new>      // Required for: std::bad_alloc
#include <string>   // Required for: std::string
#include <vector>   // Required for: std::vector

#include "runtime/files/error_log.h"

#include "runtime/render2d/bmp_codec.h"
#include "runtime/render2d/image_source.h"
#include "runtime/render2d/jpeg_codec.h"
#include "runtime/render2d/png_codec.h"

namespace {

// Lowers ASCII letters only and leaves other bytes unchanged, with no use of the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `ext` is three lower-case letters. Requiring len > 4 means "a.png" (length 5) matches and ".png"
// (length 4) does not.
bool endsWithExtension(const char* name, size_t len, const char* ext) {
    return len > 4 && name[len - 4] == '.' && lower(name[len - 3]) == ext[0] && lower(name[len - 2]) == ext[1] &&
           lower(name[len - 1]) == ext[2];
}

// Each format's reader, in the order of the enumeration.
using ImageReader = bool (*)(std::span<const uint8_t> file, const char* name, uint32_t key, PixelBuffer& buffer);

bool readBmp(std::span<const uint8_t> file, const char* /*name*/, uint32_t key, PixelBuffer& buffer) {
    return decodeBmp(file, key, buffer);
}

bool readPng(std::span<const uint8_t> file, const char* name, uint32_t key, PixelBuffer& buffer) {
    return decodePng(file, name, key, buffer);
}

// JPEG reading takes no colour key; the key reaches only the BMP and PNG readers.
bool readJpeg(std::span<const uint8_t> file, const char* /*name*/, uint32_t /*key*/, PixelBuffer& buffer) {
    return decodeJpeg(file, buffer);
}

// Indexed by the ImageFormat value, so this order must match Bmp, Png, Jpeg.
constexpr std::array<ImageReader, 3> kReaders = {readBmp, readPng, readJpeg};

}  // namespace

// Only std::bad_alloc is caught, and other exceptions pass through. Building the log message can
// itself run out of memory; that second failure is dropped, so the function still returns false.
bool loadedOrOutOfMemory(const char* name, const std::function<bool()>& load) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        try {
            appendErrorLog(("Out of memory loading picture: " + std::string(name ? name : "")).c_str());
        } catch (const std::bad_alloc&) {
        }
        return false;
    }
}

bool loadImageRgba(PixelBuffer& buffer, const char* name, uint32_t key, std::span<const ImageFormat> formats) {
    const bool loaded = loadedOrOutOfMemory(name, [&] {
        std::vector<uint8_t> file;
        // The file bytes live inside the step, so they are freed when it ends, whether it succeeds
        // or fails.
        return readImageSource(name, file) && decodeImageRgba(file, name, key, buffer, formats);
    });
    // Releasing on failure leaves the buffer empty, as callers expect, whatever a reader left in
    // it.
    if (!loaded) buffer.release();
    return loaded;
}

bool decodeImageRgba(std::span<const uint8_t> file, const char* name, uint32_t key, PixelBuffer& buffer,
                     std::span<const ImageFormat> formats) {
    const bool decoded = loadedOrOutOfMemory(name, [&] {
        // A refusal passes the same bytes to the next format in the caller's order, and the first
        // reader that accepts decides. An empty format list returns false.
        for (const ImageFormat format : formats) {
            if (kReaders[static_cast<size_t>(format)](file, name, key, buffer)) return true;
        }
        return false;
    });
    // When called from loadImageRgba, this release and the outer one both run on failure; each
    // leaves the buffer empty.
    if (!decoded) buffer.release();
    return decoded;
}

bool loadBmpRgba(PixelBuffer& buffer, const char* name, uint32_t key) {
    constexpr ImageFormat kBmp[] = {ImageFormat::Bmp};
    return loadImageRgba(buffer, name, key, kBmp);
}

bool loadPngRgba(PixelBuffer& buffer, const char* name, uint32_t key) {
    constexpr ImageFormat kPng[] = {ImageFormat::Png};
    return loadImageRgba(buffer, name, key, kPng);
}

bool loadJpegRgba(PixelBuffer& buffer, const char* name) {
    constexpr ImageFormat kJpeg[] = {ImageFormat::Jpeg};
    return loadImageRgba(buffer, name, kNoColourKey, kJpeg);
}

ImageFormat saveFormatForName(const char* name) {
    // `name` must not be null here; saveImageFile checks it before calling.
    const size_t len = std::strlen(name);
    if (endsWithExtension(name, len, "png")) return ImageFormat::Png;
    if (endsWithExtension(name, len, "jpg")) return ImageFormat::Jpeg;
    return ImageFormat::Bmp;
}

bool saveImageFile(const char* name, const uint8_t* bgr, int32_t width, int32_t height, int32_t rowLength,
                   uint32_t storedKey) {
    // rowLength below width would make rows overlap, since each row reads width pixels at a stride
    // of rowLength * 3 bytes.
    if (!name || !bgr || width <= 0 || height <= 0 || rowLength < width) return false;
    const ImageFormat format = saveFormatForName(name);
    if (format == ImageFormat::Bmp) {
        const std::vector<uint8_t> bytes = encodeBmp24(bgr, width, height, rowLength, storedKey);
        return !bytes.empty() && writeImageFile(name, bytes);
    }
    const bool keyed = storedKey != kNoStoredKey;
    // With storedKey laid out as R << 24 | G << 16 | B << 8, shifts of 8, 16 and 24 give B, G and
    // R, and the low byte is unused. For example, 0xFF008000 gives B 128, G 0, R 255.
    const uint8_t keyB = static_cast<uint8_t>(storedKey >> 8), keyG = static_cast<uint8_t>(storedKey >> 16),
                  keyR = static_cast<uint8_t>(storedKey >> 24);
    // The size is computed in size_t, so a large width times height cannot overflow int before the
    // multiply.
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* in = bgr + static_cast<size_t>(r) * static_cast<size_t>(rowLength) * 3;
        // Input row r goes to output row height - 1 - r, so the bottom-first input comes out top
        // row first.
        uint8_t* out = bgra.data() + static_cast<size_t>(height - 1 - r) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            // Alpha is 0 only where a key is set and all three bytes match it exactly; every other
            // pixel is opaque.
            out[3] = (keyed && in[0] == keyB && in[1] == keyG && in[2] == keyR) ? 0 : 255;
        }
    }
    // Names other than .png and .jpg took the BMP branch above, so only JPEG, at quality 80, or
    // PNG reaches here.
    const std::vector<uint8_t> bytes = format == ImageFormat::Jpeg
                                           ? encodeJpegFromBgra(bgra.data(), width, height, kJpegSaveQuality)
                                           : encodePngFromBgra(bgra.data(), width, height);
    // An empty encoder result counts as failure, and nothing is written.
    return !bytes.empty() && writeImageFile(name, bytes);
}
