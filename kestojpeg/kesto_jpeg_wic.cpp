// KestoJpeg on Windows: the system's Windows Imaging Component behind the three
// entry points. Only JPEG files are read: the decoder is the system's JPEG decoder
// itself, not whichever one recognises the data. Colour pixels come through a format
// converter as 24-bit blue-green-red; grey rows are spread to three bytes by us.
#include <windows.h>
#include <wincodec.h>

#include "kestojpeg/kesto_jpeg.h"
#include "kestojpeg/kesto_output.h"
#include "platform/win32/wic_session.h"

namespace {

int32_t channelsOf(const WICPixelFormatGUID& format) {
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) return 1;
    if (IsEqualGUID(format, GUID_WICPixelFormat32bppCMYK)) return 4;
    return 3;
}

int32_t openFrame(WicDecoding& decoding, const char* path) {
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&decoding.factory))))
        return kestoNoDecoder;
    // The path comes in the program's code page; a FileRef holds at most 255 characters.
    WCHAR widePath[MAX_PATH + 1];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH + 1)) return kestoCannotOpen;
    if (FAILED(decoding.factory->CreateStream(&decoding.stream)) ||
        FAILED(decoding.stream->InitializeFromFilename(widePath, GENERIC_READ)))
        return kestoCannotOpen;
    if (FAILED(decoding.factory->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, &decoding.decoder)))
        return kestoNoDecoder;
    if (FAILED(decoding.decoder->Initialize(decoding.stream, WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoding.decoder->GetFrame(0, &decoding.frame)))
        return kestoNotJpeg;
    return IJL_OK;
}

int32_t readParameters(WicDecoding& decoding, JPEG_CORE_PROPERTIES* properties) {
    UINT width = 0, height = 0;
    WICPixelFormatGUID format;
    if (FAILED(decoding.frame->GetSize(&width, &height)) || FAILED(decoding.frame->GetPixelFormat(&format)))
        return kestoNotJpeg;
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return kestoNotJpeg;
    properties->JPGWidth = static_cast<int32_t>(width);
    properties->JPGHeight = static_cast<int32_t>(height);
    properties->JPGChannels = channelsOf(format);
    return IJL_OK;
}

// Grey rows are copied as they are and spread to three bytes in place: the grey
// bytes go to the end of the output row and are read before they are overwritten.
int32_t readGreyRows(IWICBitmapFrameDecode* frame, const JPEG_CORE_PROPERTIES* properties, UINT columns, UINT rows) {
    for (UINT row = 0; row < rows; row++) {
        uint8_t* out = outputRow(properties, static_cast<int32_t>(row));
        uint8_t* grey = out + 2 * static_cast<size_t>(columns);
        const WICRect line = {0, static_cast<INT>(row), static_cast<INT>(columns), 1};
        if (FAILED(frame->CopyPixels(&line, columns, columns, grey))) return kestoDecodeFailed;
        for (UINT x = 0; x < columns; x++) {
            const uint8_t level = grey[x];
            out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = level;
        }
    }
    return IJL_OK;
}

int32_t readImage(WicDecoding& decoding, JPEG_CORE_PROPERTIES* properties) {
    UINT width = 0, height = 0;
    WICPixelFormatGUID format;
    if (FAILED(decoding.frame->GetSize(&width, &height)) || width == 0 || height == 0 ||
        FAILED(decoding.frame->GetPixelFormat(&format)))
        return kestoNotJpeg;
    // Only the part of the picture that fits the output is copied.
    const UINT columns = width < static_cast<UINT>(properties->DIBWidth) ? width : properties->DIBWidth;
    const UINT rows = height < static_cast<UINT>(properties->DIBHeight) ? height : properties->DIBHeight;
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) return readGreyRows(decoding.frame, properties, columns, rows);
    if (FAILED(decoding.factory->CreateFormatConverter(&decoding.converter)) ||
        FAILED(decoding.converter->Initialize(decoding.frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                              nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return kestoDecodeFailed;
    // The last row's padding is outside the buffer we promise to touch.
    const size_t stride = outputStride(properties);
    const size_t bufferSize = stride * (rows - 1) + static_cast<size_t>(columns) * 3;
    if (stride > UINT_MAX || bufferSize > UINT_MAX) return kestoBadProperties;
    const WICRect area = {0, 0, static_cast<INT>(columns), static_cast<INT>(rows)};
    if (FAILED(decoding.converter->CopyPixels(&area, static_cast<UINT>(stride), static_cast<UINT>(bufferSize),
                                              properties->DIBBytes)))
        return kestoDecodeFailed;
    return IJL_OK;
}

}  // namespace

extern "C" {

int32_t KESTO_CALL ijlInit(JPEG_CORE_PROPERTIES* properties) {
    if (!properties) return kestoBadProperties;
    // The decoder must be there now, not only at the first read.
    ComScope com;
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))))
        return kestoNoDecoder;
    factory->Release();
    return IJL_OK;
}

int32_t KESTO_CALL ijlRead(JPEG_CORE_PROPERTIES* properties, int32_t mode) {
    if (!validProperties(properties)) return kestoBadProperties;
    const bool wholeImage = mode == IJL_JFILE_READWHOLEIMAGE;
    if (!wholeImage && mode != IJL_JFILE_READPARAMS) return kestoBadProperties;
    if (wholeImage && !validOutput(properties)) return kestoBadProperties;
    ComScope com;
    WicDecoding decoding;
    const int32_t opened = openFrame(decoding, properties->JPGFile);
    if (opened != IJL_OK) return opened;
    return wholeImage ? readImage(decoding, properties) : readParameters(decoding, properties);
}

int32_t KESTO_CALL ijlFree(JPEG_CORE_PROPERTIES* properties) { return properties ? IJL_OK : kestoBadProperties; }
}
