/*
 * Walks a property list once from front to back and copies the few properties of interest into a
 * PiplInfo, then compares them with what one filter must have. parsePipl judges structure only and
 * accepts a list that lacks those properties; checkTrundlewickPipl judges content, so it belongs
 * after a successful parse. Failures pass through fail, which puts the reason in the caller's
 * buffer.
 */
#include "host/pipl_parser.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// A four-character code stored as a little-endian number: its characters reversed.
void codeText(const uint8_t* p, char out[5]) {
    out[0] = char(p[3]);
    out[1] = char(p[2]);
    out[2] = char(p[1]);
    out[3] = char(p[0]);
    out[4] = 0;
}

bool fail(char* error, size_t capacity, const char* text) {
    std::snprintf(error, capacity, "%s", text);
    return false;
}

// The first byte counts the characters. It is cut to the bytes that follow it and to capacity less
// the ending zero: 4 bytes of data whose count says 9 give 3 characters.
void pascalText(const uint8_t* data, uint32_t length, char* out, size_t capacity) {
    out[0] = 0;
    if (length == 0) return;
    size_t n = data[0];
    if (n > length - 1) n = length - 1;
    if (n > capacity - 1) n = capacity - 1;
    std::memcpy(out, data + 1, n);
    out[n] = 0;
}

}  // namespace

bool parsePipl(const uint8_t* data, size_t size, PiplInfo& out, char* error, size_t capacity) {
    out = PiplInfo();
    if (!data || size < 10) return fail(error, capacity, "property list shorter than its header");
    if ((data[0] | (data[1] << 8)) != 1) return fail(error, capacity, "property list version is not 1");
    out.propertyCount = int32_t(le32(data + 6));
    if (out.propertyCount < 0) return fail(error, capacity, "negative property count");
    size_t at = 10;
    for (int32_t i = 0; i < out.propertyCount; ++i) {
        // The subtraction cannot wrap, because at never passes size.
        if (size - at < 16) return fail(error, capacity, "property header runs past the end");
        char vendor[5], key[5];
        codeText(data + at, vendor);
        codeText(data + at + 4, key);
        uint32_t length = le32(data + at + 12);
        at += 16;
        if (std::strcmp(vendor, "8BIM") != 0) return fail(error, capacity, "property vendor is not 8BIM");
        // Data are padded to a multiple of 4, so a length of 13 advances by 16.
        size_t padded = (size_t(length) + 3) & ~size_t(3);
        // With a 32-bit size_t a huge length would wrap to a small padded value, so length is
        // tested by itself too.
        if (length > size || padded > size - at) return fail(error, capacity, "property data runs past the end");
        const uint8_t* d = data + at;
        if (!std::strcmp(key, "kind") && length >= 4) codeText(d, out.kind);
        if (!std::strcmp(key, "name")) pascalText(d, length, out.name, sizeof out.name);
        if (!std::strcmp(key, "eMNA")) pascalText(d, length, out.matchName, sizeof out.matchName);
        if (!std::strcmp(key, "ePVR") && length >= 4) out.hasPVR = true, out.pvr = le32(d);
        if (!std::strcmp(key, "eSVR") && length >= 4) out.hasSVR = true, out.svr = le32(d);
        if (!std::strcmp(key, "eVER") && length >= 4) out.hasVER = true, out.ver = le32(d);
        at += padded;
    }
    return true;
}

bool checkTrundlewickPipl(const PiplInfo& info, char* error, size_t capacity) {
    if (std::strcmp(info.kind, "VFlt") != 0) return fail(error, capacity, "kind is not VFlt");
    if (std::strcmp(info.name, " Trundlewick") != 0) return fail(error, capacity, "name is not \" Trundlewick\"");
    if (std::strcmp(info.matchName, "Trundlewick") != 0) return fail(error, capacity, "match name is not Trundlewick");
    // The flags tell an absent property from a stored 0, which two of the three must hold.
    if (!info.hasPVR || !info.hasSVR || !info.hasVER) return fail(error, capacity, "a version property is missing");
    if (info.pvr != 0 || info.svr != 3 || info.ver != 0) return fail(error, capacity, "version properties are not 0, 3, 0");
    return true;
}
