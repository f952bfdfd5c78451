// The compositor as a plain reference for the tests: the whole bounding box scanned,
// every pixel tested against the picture's bounds, every sample and every blur block
// computed afresh. The production compositor must give the same bytes.
#pragma once
#include <cstdint>

#include "engine/image.h"
#include "engine/show_types.h"

int32_t referenceComposite(const Image& picture, Image& destination, const KeyFrame& state, int32_t effect,
                           uint32_t tintColor, int32_t lineMode, int32_t stageWidth, int32_t stageHeight);
