// The host simulator's own frame files: 32-bit BMP out, uncompressed 24- or 32-bit
// BMP in. The host side keeps its own small reader so that it never shares code
// with the plug-in it tests.
#pragma once
#include <cstdint>
#include <string>

#include "host/simulated_host.h"

bool writeFrameBmp(const std::string& path, HostFrameBuffer& buffer);
// Reads the picture into the buffer at the picture's own size; false with a reason.
bool readFrameBmp(const std::string& path, HostFrameBuffer& buffer, std::string& error);
bool readFile(const std::string& path, std::string& bytes);
bool writeFile(const std::string& path, const uint8_t* bytes, size_t size);
