// Compositor throughput: a 256 x 256 picture with a soft alpha edge over a 1920 x 1080
// frame, drawn at 1:1, scaled 2x and rotated, and used as each brush at full strength.
// The pixels counter is the picture's area on the frame per second.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/compositor.h"
#include "engine/image.h"

namespace {

constexpr int frameWidth = 1920, frameHeight = 1080, side = 256;

// The alpha has three levels, chosen by squared distance from the centre: 255 within 100 pixels,
// 128 out to 180, and 0 beyond. The corner (0, 0) has 128 * 128 * 2 = 32768, just over 180 * 180 =
// 32400, so only the extreme corners are clear.
void fillPicture(Image& picture) {
    picture.allocate(side, side, 32);
    for (int y = 0; y < side; ++y) {
        uint8_t* p = picture.rowPointer(y);
        for (int x = 0; x < side; ++x, p += 4) {
            const int dx = x - side / 2, dy = y - side / 2;
            const int distance = dx * dx + dy * dy;  // opaque centre fading to clear corners
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(distance < 100 * 100 ? 255 : (distance > 180 * 180 ? 0 : 128));
        }
    }
}

void fillFrame(Image& frame) {
    frame.allocate(frameWidth, frameHeight, 32);
    for (int y = 0; y < frameHeight; ++y) {
        uint8_t* p = frame.rowPointer(y);
        for (int x = 0; x < frameWidth; ++x, p += 4) {
            // The casts keep the low eight bits, so the colours repeat across the frame: x = 86
            // gives 258, stored as 2.
            p[0] = static_cast<uint8_t>(x * 3);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 255;
        }
    }
}

// The images are built before the timed loop, so filling them is not measured. The frame is not
// refilled between iterations, so each call draws over what the earlier ones left.
void run(benchmark::State& state, int32_t effect, float scale, float rotation, float amount) {
    Image picture, frame;
    fillPicture(picture);
    fillFrame(frame);
    KeyFrame key;
    // Fields that are not set below stay zero for every case.
    std::memset(&key, 0, sizeof key);
    key.x = frameWidth / 2.0f;
    key.y = frameHeight / 2.0f;
    key.width = key.height = side * scale;
    key.rotation = rotation;
    key.amount = amount;
    for (auto _ : state) {
        compositePicture(picture, frame, key, effect, 0x3080FF, 0, frameWidth, frameHeight);
        // Makes the compiler treat the frame's pixels as read, so the drawing cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
    // Taken from the key's own size, so turning does not change it: scale 1 counts 65536 pixels a
    // call, scale 2 counts 262144. kIsRate then divides the total by the elapsed time.
    const double area = static_cast<double>(key.width) * key.height;
    state.counters["pixels"] =
        benchmark::Counter(area * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The arguments after the effect are scale, rotation in degrees and amount.
void normalOneToOne(benchmark::State& s) { run(s, effectNormal, 1, 0, 0); }
void normalScaled(benchmark::State& s) { run(s, effectNormal, 2, 0, 0); }
void normalRotated(benchmark::State& s) { run(s, effectNormal, 1, 30, 0); }
void blur(benchmark::State& s) { run(s, effectBlur, 1, 0, 100); }
void pixelate(benchmark::State& s) { run(s, effectPixelate, 1, 0, 100); }
void darken(benchmark::State& s) { run(s, effectDarken, 1, 0, 100); }
void lighten(benchmark::State& s) { run(s, effectLighten, 1, 0, 100); }
void tint(benchmark::State& s) { run(s, effectTint, 1, 0, 100); }
void noColour(benchmark::State& s) { run(s, effectNoColour, 1, 0, 100); }

BENCHMARK(normalOneToOne);
BENCHMARK(normalScaled);
BENCHMARK(normalRotated);
BENCHMARK(blur);
BENCHMARK(pixelate);
BENCHMARK(darken);
BENCHMARK(lighten);
BENCHMARK(tint);
BENCHMARK(noColour);

}  // namespace
