// One decoding with the Windows Imaging Component: COM for its length and the
// objects it makes, released at its end. A thread that already runs COM in another
// mode keeps it; only our own start is undone.
#pragma once
#include <windows.h>
#include <wincodec.h>

struct ComScope {
    bool started = false;
    ComScope() {
        const HRESULT result = CoInitialize(nullptr);
        started = result == S_OK || result == S_FALSE;
    }
    ~ComScope() {
        if (started) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

template <typename T>
void releaseObject(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The objects of one decoding, released in the reverse order of their making.
struct WicDecoding {
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    IWICPalette* palette = nullptr;
    WicDecoding() = default;
    WicDecoding(const WicDecoding&) = delete;
    WicDecoding& operator=(const WicDecoding&) = delete;
    ~WicDecoding() {
        releaseObject(palette);
        releaseObject(converter);
        releaseObject(frame);
        releaseObject(decoder);
        releaseObject(stream);
        releaseObject(factory);
    }
};
