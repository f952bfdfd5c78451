// PNG decoding on Windows: the system's Windows Imaging Component, over the file's
// bytes in memory. The frame is copied row by row in the decoder's own pixel format
// and turned into blue, green, red, alpha by the shared sample conversion, never by
// the system's format converter, whose 16-bit conversions apply gamma. A format
// the conversion does not know goes through the converter to 32-bit BGRA.
#include <windows.h>
#include <wincodec.h>

#include <memory>
#include <new>

#include "pictures/picture_readers.h"
#include "pictures/png_decoder.h"
#include "pictures/png_samples.h"
#include "platform/data_file.h"
#include "platform/win32/wic_session.h"

namespace {

struct KnownFormat {
    const GUID* format;
    PngSampleOrder order;
    int32_t bits;
};

// The decoder's formats, 16-bit samples low byte first as WIC stores them.
const KnownFormat knownFormats[] = {
    {&GUID_WICPixelFormatBlackWhite, PngSampleOrder::grey, 1},
    {&GUID_WICPixelFormat2bppGray, PngSampleOrder::grey, 2},
    {&GUID_WICPixelFormat4bppGray, PngSampleOrder::grey, 4},
    {&GUID_WICPixelFormat8bppGray, PngSampleOrder::grey, 8},
    {&GUID_WICPixelFormat16bppGray, PngSampleOrder::grey, 16},
    {&GUID_WICPixelFormat1bppIndexed, PngSampleOrder::indexed, 1},
    {&GUID_WICPixelFormat2bppIndexed, PngSampleOrder::indexed, 2},
    {&GUID_WICPixelFormat4bppIndexed, PngSampleOrder::indexed, 4},
    {&GUID_WICPixelFormat8bppIndexed, PngSampleOrder::indexed, 8},
    {&GUID_WICPixelFormat24bppBGR, PngSampleOrder::bgr, 8},
    {&GUID_WICPixelFormat24bppRGB, PngSampleOrder::rgb, 8},
    {&GUID_WICPixelFormat32bppBGRA, PngSampleOrder::bgra, 8},
    {&GUID_WICPixelFormat32bppRGBA, PngSampleOrder::rgba, 8},
    {&GUID_WICPixelFormat48bppRGB, PngSampleOrder::rgb, 16},
    {&GUID_WICPixelFormat48bppBGR, PngSampleOrder::bgr, 16},
    {&GUID_WICPixelFormat64bppRGBA, PngSampleOrder::rgba, 16},
    {&GUID_WICPixelFormat64bppBGRA, PngSampleOrder::bgra, 16},
};

const KnownFormat* knownFormat(const WICPixelFormatGUID& format) {
    for (const KnownFormat& known : knownFormats)
        if (IsEqualGUID(format, *known.format)) return &known;
    return nullptr;
}

// The whole file in memory; null when it cannot be read or there is no memory.
std::unique_ptr<uint8_t[]> fileBytes(DataFile& file, int32_t& size, int32_t& failure) {
    size = fileSize(file);
    failure = pictureUnreadable;
    if (size < 1 || !seekFile(file, 0, seekFromStart)) return nullptr;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!bytes) {
        failure = pictureNoMemory;
        return nullptr;
    }
    if (readBytes(file, bytes.get(), size) != size) return nullptr;
    return bytes;
}

bool openFrame(WicDecoding& decoding, uint8_t* bytes, int32_t size) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&decoding.factory))) &&
           SUCCEEDED(decoding.factory->CreateStream(&decoding.stream)) &&
           SUCCEEDED(decoding.stream->InitializeFromMemory(bytes, static_cast<DWORD>(size))) &&
           SUCCEEDED(decoding.factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoding.decoder)) &&
           SUCCEEDED(decoding.decoder->Initialize(decoding.stream, WICDecodeMetadataCacheOnDemand)) &&
           SUCCEEDED(decoding.decoder->GetFrame(0, &decoding.frame));
}

// The frame's palette as blue, green, red, alpha entries (WIC's colours are
// 0xAARRGGBB, which are those bytes in memory).
bool readPalette(WicDecoding& decoding, uint8_t* entries, int32_t& count) {
    UINT got = 0;
    WICColor colours[256];
    if (FAILED(decoding.factory->CreatePalette(&decoding.palette)) ||
        FAILED(decoding.frame->CopyPalette(decoding.palette)) || FAILED(decoding.palette->GetColors(256, colours, &got)))
        return false;
    count = static_cast<int32_t>(got);
    for (UINT i = 0; i < got; ++i)
        for (int32_t c = 0; c < 4; ++c) entries[4 * i + c] = static_cast<uint8_t>(colours[i] >> (8 * c));
    return true;
}

int32_t copyRows(Image& image, IWICBitmapSource* source, const PngRowLayout& layout) {
    const int32_t width = image.width();
    const int64_t rowBytes = pngRowBytes(layout, width);
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(rowBytes)]);
    if (!row) return pictureNoMemory;
    for (int32_t y = 0; y < image.height(); ++y) {
        const WICRect line = {0, y, width, 1};
        if (FAILED(source->CopyPixels(&line, static_cast<UINT>(rowBytes), static_cast<UINT>(rowBytes), row.get())))
            return pictureUnreadable;
        convertPngRow(layout, row.get(), image.rowPointer(image.height() - 1 - y), width);
    }
    return pictureRead;
}

}  // namespace

int32_t decodePng(Image& image, DataFile& file, const PngHeader& header) {
    int32_t size = 0, failure = pictureUnreadable;
    std::unique_ptr<uint8_t[]> bytes = fileBytes(file, size, failure);
    if (!bytes) return failure;
    ComScope com;
    WicDecoding decoding;
    if (!openFrame(decoding, bytes.get(), size)) return pictureUnreadable;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format;
    if (FAILED(decoding.frame->GetSize(&width, &height)) || width != header.width || height != header.height ||
        FAILED(decoding.frame->GetPixelFormat(&format)))
        return pictureUnreadable;

    PngRowLayout layout;
    uint8_t palette[4 * 256];
    const KnownFormat* known = knownFormat(format);
    if (!known) {
        if (FAILED(decoding.factory->CreateFormatConverter(&decoding.converter)) ||
            FAILED(decoding.converter->Initialize(decoding.frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                                  nullptr, 0.0, WICBitmapPaletteTypeCustom)))
            return pictureUnreadable;
        layout.order = PngSampleOrder::bgra;
        return copyRows(image, decoding.converter, layout);
    }
    layout.order = known->order;
    layout.bits = known->bits;
    layout.littleEndian16 = true;
    if (layout.order == PngSampleOrder::indexed) {
        if (!readPalette(decoding, palette, layout.paletteEntries)) return pictureUnreadable;
        layout.palette = palette;
    }
    return copyRows(image, decoding.frame, layout);
}
