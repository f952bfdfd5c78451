// Rendering speed: 30 pictures of 256 x 256 pixels with alpha over a full HD frame,
// reported as destination pixels per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "engine/frame_renderer.h"
#include "engine/show_engine.h"

namespace {

constexpr int32_t frameWidth = 1920;
constexpr int32_t frameHeight = 1080;
constexpr int32_t pictureSide = 256;

// The seed shifts blue and green, wrapping at 256, so that the pictures differ. Alpha ignores it
// and runs from 0 at the first pixel to (255 + 255) / 2 = 255 at the last, which never wraps.
void paintPicture(Image& image, int32_t seed) {
    image.allocate(pictureSide, pictureSide, 32);
    for (int32_t row = 0; row < pictureSide; ++row) {
        uint8_t* p = image.rowPointer(row);
        for (int32_t c = 0; c < pictureSide; ++c, p += 4) {
            p[0] = uint8_t(c + seed);
            p[1] = uint8_t(row * 2 + seed);
            p[2] = uint8_t(c ^ row);
            p[3] = uint8_t((c + row) / 2);  // a soft alpha ramp
        }
    }
}

// A show of 30 moving, turning pictures on a 640 x 480 stage.
std::unique_ptr<ShowEngine> makeShow() {
    auto engine = std::make_unique<ShowEngine>();
    engine->stageImage.allocate(640, 480, 32);
    engine->backgroundImage.allocate(frameWidth, frameHeight, 32);
    // Uses rowBytes rather than width * 4, so that any padding at the row ends is counted and the
    // last rows are filled too.
    std::memset(engine->backgroundImage.pixels, 90, size_t(engine->backgroundImage.rowBytes()) * frameHeight);
    engine->fastDisplay = true;  // no host: keep the background as it is
    engine->pictureCount = maxPictures;
    for (int32_t i = 0; i < maxPictures; ++i) {
        paintPicture(engine->pictureImages[i], i * 8);
        KeyFrame* keys = engine->tracks[i];
        std::memset(keys, 0, sizeof(KeyFrame) * 2);
        keys[0].frame = 0;
        // Lays the pictures out six to a row: picture 7 is in column 1 of row 1 and starts at x =
        // 150, y = 130.
        keys[0].x = float(40 + (i % 6) * 110);
        keys[0].y = float(40 + (i / 6) * 90);
        keys[1].frame = 100;
        keys[1].x = keys[0].x + 30;
        keys[1].y = keys[0].y + 20;
        for (KeyFrame* k : {&keys[0], &keys[1]}) {
            // The frame is 1920 / 640 = 3 times as wide as the stage, hence the division by 3.
            k->width = 256.0f / 3;
            k->height = 256.0f / 3;
            k->amount = float(i % 3) * 20;
        }
        // The first key keeps the zero rotation from the memset, so picture 10 turns from 0 to 120
        // over the 100 frames.
        keys[1].rotation = float(i * 12);
        engine->keyCounts[i] = 2;
    }
    return engine;
}

void BM_RenderFrame(benchmark::State& state) {
    auto engine = makeShow();
    // renderFrame is given no engine, so the global must point to this one before the first call.
    showEngine = engine.get();
    Image destination(frameWidth, frameHeight, 32);
    int32_t frame = 0;
    for (auto _ : state) {
        renderFrame(frame, fieldModeFrame, true, destination);
        // Cycles through 0 to 99, which keeps each frame between the keys at 0 and 100.
        frame = (frame + 1) % 100;
        benchmark::ClobberMemory();
    }
    // Counts the whole frame, 2073600 pixels an iteration, however much of it the pictures cover.
    state.counters["pixels/s"] = benchmark::Counter(double(state.iterations()) * frameWidth * frameHeight,
                                                    benchmark::Counter::kIsRate);
    // The engine is freed when this function returns, so the global must not keep pointing to it.
    showEngine = nullptr;
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

}  // namespace
