// Reading a plug-in property list as a host does before it loads the library.
#pragma once
#include <cstddef>
#include <cstdint>

struct PiplInfo {
    char kind[5] = {};
    char name[256] = {};       // the length-prefixed text, without its length byte
    char matchName[256] = {};
    int32_t propertyCount = 0;
    bool hasPVR = false, hasSVR = false, hasVER = false;
    uint32_t pvr = 0, svr = 0, ver = 0;
};

// Parses the resource bytes; false with a reason when they are not a well-formed list.
bool parsePipl(const uint8_t* data, size_t size, PiplInfo& out, char* error, size_t errorCapacity);
// True when the list describes our filter: kind "VFlt", name " Trundlewick", match
// name "Trundlewick" and the three version properties 0, 3, 0.
bool checkTrundlewickPipl(const PiplInfo& info, char* error, size_t errorCapacity);
