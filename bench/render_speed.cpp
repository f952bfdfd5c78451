// Render speed on one thread, each figure beside its target: a 256 x 256 picture with
// a soft alpha edge drawn into a 1920 x 1080 frame at 1:1, scaled 2x and turned 30
// degrees, used as each brush at full strength (and the blur at strength 20, to show
// that its cost does not grow with the strength), and a whole 1080p frame with 30
// moving, turning pictures. Pixel figures count the picture's area on the frame.
//
// The same program is built for Linux and for Windows (run under Wine), so both
// targets are measured alike. Options:
//   --path sse2|avx2   pin the pixel path (default: the best the processor has)
//   --raw              print "name value" lines only, for --against
//   --native FILE      add the native figures (from --raw) and this run's ratio to them
//   --seconds S        time each case for about S seconds (default 0.6)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/compositor.h"
#include "engine/frame_renderer.h"
#include "engine/image.h"
#include "engine/pixel_path.h"
#include "engine/show_engine.h"

namespace {

constexpr int32_t frameWidth = 1920, frameHeight = 1080, side = 256;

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
            p[0] = static_cast<uint8_t>(x * 3);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 255;
        }
    }
}

// A show of 30 moving, turning pictures on a 640 x 480 stage, each 256 x 256 pixels
// with a soft alpha ramp, drawn a third of the stage's width across.
std::unique_ptr<ShowEngine> makeShow() {
    auto engine = std::make_unique<ShowEngine>();
    engine->stageImage.allocate(640, 480, 32);
    engine->backgroundImage.allocate(frameWidth, frameHeight, 32);
    std::memset(engine->backgroundImage.pixels, 90, size_t(engine->backgroundImage.rowBytes()) * frameHeight);
    engine->fastDisplay = true;  // no host: keep the background as it is
    engine->pictureCount = maxPictures;
    for (int32_t i = 0; i < maxPictures; ++i) {
        Image& image = engine->pictureImages[i];
        image.allocate(side, side, 32);
        for (int32_t row = 0; row < side; ++row) {
            uint8_t* p = image.rowPointer(row);
            for (int32_t c = 0; c < side; ++c, p += 4) {
                p[0] = uint8_t(c + i * 8);
                p[1] = uint8_t(row * 2 + i * 8);
                p[2] = uint8_t(c ^ row);
                p[3] = uint8_t((c + row) / 2);
            }
        }
        KeyFrame* keys = engine->tracks[i];
        std::memset(keys, 0, sizeof(KeyFrame) * 2);
        keys[0].frame = 0;
        keys[0].x = float(40 + (i % 6) * 110);
        keys[0].y = float(40 + (i / 6) * 90);
        keys[1].frame = 100;
        keys[1].x = keys[0].x + 30;
        keys[1].y = keys[0].y + 20;
        for (KeyFrame* k : {&keys[0], &keys[1]}) {
            k->width = 256.0f / 3;
            k->height = 256.0f / 3;
            k->amount = float(i % 3) * 20;
        }
        keys[1].rotation = float(i * 12);
        engine->keyCounts[i] = 2;
    }
    return engine;
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A case timed in rounds: how many calls make a round of about `round` seconds, and
// the best time per call seen so far.
struct Timing {
    std::function<void()> call;
    int32_t calls = 1;
    double best = 1e30;

    void calibrate(double round) {
        call();  // warm the caches and the pages
        for (double start = seconds(); seconds() - start < round / 4; calls *= 2)
            for (int32_t k = 0; k < calls; ++k) call();
    }
    // Rounds of the cases take turns, and each case fills the caches with its own
    // frame and pictures; one untimed call first gives this case back the caches that
    // back-to-back calls, as a host makes them, would find.
    void measure() {
        call();
        const double start = seconds();
        for (int32_t k = 0; k < calls; ++k) call();
        const double each = (seconds() - start) / calls;
        if (each < best) best = each;
    }
};

struct Figure {
    std::string name;
    double value;
    std::string unit;
    bool higherIsBetter;
    double target;
};

}  // namespace

int main(int argc, char** argv) {
    bool raw = false;
    const char* save = nullptr;
    double budget = 0.6;
    std::map<std::string, double> other;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--raw") {
            raw = true;
        } else if (arg == "--save" && i + 1 < argc) {
            save = argv[++i];
        } else if (arg == "--path" && i + 1 < argc) {
            usePixelPath(std::strcmp(argv[++i], "sse2") == 0 ? PixelPath::sse2 : PixelPath::avx2);
        } else if (arg == "--seconds" && i + 1 < argc) {
            budget = std::atof(argv[++i]);
        } else if (arg == "--native" && i + 1 < argc) {
            FILE* file = std::fopen(argv[++i], "r");
            char name[64];
            double value;
            while (file && std::fscanf(file, "%63s %lf", name, &value) == 2) other[name] = value;
            if (file) std::fclose(file);
        } else {
            std::fprintf(stderr, "usage: render_speed [--path sse2|avx2] [--raw] [--save FILE] [--native FILE] [--seconds S]\n");
            return 2;
        }
    }

    Image picture, frame;
    fillPicture(picture);
    fillFrame(frame);
    std::vector<Figure> figures;
    const struct {
        const char* name;
        int32_t effect;
        float scale, rotation, amount, target;
    } cases[] = {
        {"normal-1:1", effectNormal, 1, 0, 0, 200},    {"normal-scaled-2x", effectNormal, 2, 0, 0, 150},
        {"normal-turned-30", effectNormal, 1, 30, 0, 150}, {"blur-100", effectBlur, 1, 0, 100, 50},
        {"blur-20", effectBlur, 1, 0, 20, 0},           {"pixelate-100", effectPixelate, 1, 0, 100, 150},
        {"darken-100", effectDarken, 1, 0, 100, 150},   {"lighten-100", effectLighten, 1, 0, 100, 150},
        {"tint-100", effectTint, 1, 0, 100, 150},       {"no-colour-100", effectNoColour, 1, 0, 100, 150},
    };
    // Every case is timed in rounds taken in turn, and each keeps its best round, so
    // that a busy machine's pauses do not count against the code.
    std::vector<Timing> timings;
    std::vector<KeyFrame> keys;
    const char* only = std::getenv("RENDER_SPEED_ONLY");  // one case, for profiling
    for (const auto& c : cases) {
        KeyFrame key{};
        key.x = frameWidth / 2.0f;
        key.y = frameHeight / 2.0f;
        key.width = key.height = side * c.scale;
        key.rotation = c.rotation;
        key.amount = c.amount;
        keys.push_back(key);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const int32_t effect = cases[i].effect;
        const KeyFrame* key = &keys[i];
        timings.push_back({[&picture, &frame, key, effect] {
            compositePicture(picture, frame, *key, effect, 0x3080FF, 0, frameWidth, frameHeight);
        }});
    }
    auto engine = makeShow();
    showEngine = engine.get();
    Image destination(frameWidth, frameHeight, 32);
    int32_t frameNumber = 0;
    timings.push_back({[&] {
        renderFrame(frameNumber, fieldModeFrame, true, destination);
        frameNumber = (frameNumber + 1) % 100;
    }});
    const int rounds = 9;
    std::vector<bool> wanted(timings.size(), true);
    for (size_t i = 0; i < timings.size(); ++i) {
        wanted[i] = !only || (i < keys.size() ? std::strcmp(only, cases[i].name) == 0 : std::strcmp(only, "frame") == 0);
        if (wanted[i]) timings[i].calibrate(budget / rounds);
    }
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < timings.size(); ++i)
            if (wanted[i]) timings[i].measure();
    showEngine = nullptr;

    double blurAt[2] = {0, 0};
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& c = cases[i];
        const double each = timings[i].best;
        if (c.effect == effectBlur) blurAt[c.amount == 100 ? 0 : 1] = each;
        figures.push_back({c.name, double(keys[i].width) * keys[i].height / each / 1e6, "Mpixel/s", true, c.target});
    }
    figures.push_back({"blur-100-over-blur-20", blurAt[0] / blurAt[1], "x", false, 1.5});
    figures.push_back({"frame-1080p-30-pictures", timings.back().best * 1e3, "ms", false, 10});

    if (save != nullptr) {
        FILE* file = std::fopen(save, "w");
        for (const Figure& f : figures)
            if (file) std::fprintf(file, "%s %.4f\n", f.name.c_str(), f.value);
        if (file) std::fclose(file);
    }
    if (raw) {
        for (const Figure& f : figures) std::printf("%s %.4f\n", f.name.c_str(), f.value);
        return 0;
    }
    std::printf("render speed, one thread, pixel path %s\n", pixelPathName(activePixelPath()));
    std::printf("%-26s %12s %-9s %-12s %s\n", "figure", "measured", "", "target", other.empty() ? "" : "native, ratio (target <= 2x)");
    for (const Figure& f : figures) {
        char target[32] = "";
        bool met = true;
        if (f.target > 0) {
            std::snprintf(target, sizeof target, "%s %g", f.higherIsBetter ? ">=" : "<=", f.target);
            met = f.higherIsBetter ? f.value >= f.target : f.value <= f.target;
        }
        std::printf("%-26s %12.2f %-9s %-12s %-7s", f.name.c_str(), f.value, f.unit.c_str(), target,
                    f.target > 0 ? (met ? "met" : "MISSED") : "");
        const auto found = other.find(f.name);
        if (found != other.end() && f.unit != "x") {
            // How many times slower this run is than the native one.
            const double ratio = f.higherIsBetter ? found->second / f.value : f.value / found->second;
            std::printf(" %10.2f  %.2fx %s", found->second, ratio, ratio <= 2 ? "met" : "MISSED");
        }
        std::printf("\n");
    }
    return 0;
}
