// Draws the demo show's pictures: our own simple shapes with soft alpha, written as
// 32-bit Targa files. Run: demo_pictures OUTDIR (the committed files are its output).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The pixels start as zeros, so whatever a shape does not set stays fully transparent.
struct Picture {
    int width, height;
    std::vector<uint8_t> pixels;  // blue, green, red, alpha; bottom line first
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    // Takes y from the top and flips it for storage: with a height of 96, y = 0 goes to stored row
    // 95. A pixel is replaced, not blended with its old value. Nothing checks x, y or the colour
    // range, so callers must stay inside the picture and within 0 to 255.
    void set(int x, int y, int r, int g, int b, double coverage) {
        if (coverage <= 0) return;
        uint8_t* p = &pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
        // Rounds to the nearest level: a coverage of 0.5 gives 127.5 + 0.5 = 128.
        int a = int(std::fmin(coverage, 1.0) * 255 + 0.5);
        p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r), p[3] = uint8_t(a);
    }
};

// Writes an uncompressed true-colour header with the sizes low byte first, then the pixels as they
// are stored. Byte 17 declares 8 alpha bits and leaves the origin at the bottom left, which must
// agree with the line order in Picture.
bool writeTarga(const std::string& path, const Picture& picture) {
    uint8_t head[18] = {};
    head[2] = 2;
    head[12] = uint8_t(picture.width), head[13] = uint8_t(picture.width >> 8);
    head[14] = uint8_t(picture.height), head[15] = uint8_t(picture.height >> 8);
    head[16] = 32, head[17] = 8;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(head, 1, 18, f) == 18 &&
              std::fwrite(picture.pixels.data(), 1, picture.pixels.size(), f) == picture.pixels.size();
    // Closing comes first in the test, so the file is closed even after a failed write, and an
    // error while flushing also counts as failure.
    return std::fclose(f) == 0 && ok;
}

// Coverage of a shape given by its signed distance (negative inside), one pixel soft.
double edge(double distance) { return std::fmax(0.0, std::fmin(1.0, 0.5 - distance)); }

Picture sun() {
    Picture p(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // 47.5 is the middle of pixels 0 to 95, which makes the shape symmetrical.
            double dx = x - 47.5, dy = y - 47.5, r = std::sqrt(dx * dx + dy * dy);
            double angle = std::atan2(dy, dx);
            // The cosine has 12 peaks in a turn, giving 12 rays whose tips reach 44 and whose
            // valleys fall to 28, inside the half width of 48.
            double ray = 36 + 8 * std::cos(angle * 12);
            double disc = edge(r - 26), rays = edge(r - ray) * 0.85;
            // The disc takes precedence over the rays. Its green falls from about 240 at the
            // centre to 200 at the rim.
            if (disc > 0) p.set(x, y, 255, 200 + int(40 * (1 - r / 26)), 40, disc);
            else p.set(x, y, 255, 150, 20, rays);
        }
    return p;
}

Picture star() {
    Picture p(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            double dx = x - 39.5, dy = y - 39.5, r = std::sqrt(dx * dx + dy * dy);
            // The quarter turn puts a point at the top: straight up is -90 degrees here, which
            // becomes 0, where the cosine peaks.
            double angle = std::atan2(dy, dx) + 1.5708;
            // The absolute cosine of 2.5 times the angle peaks every 72 degrees, giving five
            // points between radius 18 and 36. The cube narrows them.
            double limit = 18 + 18 * std::pow(std::fabs(std::cos(angle * 2.5)), 3);
            p.set(x, y, 90, 200, 255, edge(r - limit));
        }
    return p;
}

Picture ring() {
    Picture p(112, 112);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 112; ++x) {
            double dx = x - 55.5, dy = y - 55.5, r = std::sqrt(dx * dx + dy * dy);
            // Signed distance to a band 9 pixels either side of radius 42: r = 42 gives -9, well
            // inside, and r = 51 gives 0, which edge turns into half coverage.
            double band = std::fabs(r - 42) - 9;
            p.set(x, y, 230, 60 + x, 160, edge(band));
        }
    return p;
}

Picture tiles() {
    Picture p(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            p.set(x, y, dark ? 40 : 240, dark ? 120 : 240, dark ? 60 : 200, 1.0);
        }
    return p;
}

Picture lens() {
    // A soft round brush: blur or tint through its alpha.
    Picture p(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            double dx = x - 63.5, dy = y - 63.5, r = std::sqrt(dx * dx + dy * dy);
            // Opaque out to radius 40, then a straight fade to clear at 60; r = 50 gives 0.5.
            p.set(x, y, 255, 255, 255, std::fmin(1.0, std::fmax(0.0, (60 - r) / 20)));
        }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : ".";
    struct { const char* name; Picture picture; } pictures[] = {
        {"sun.tga", sun()}, {"star.tga", star()}, {"ring.tga", ring()}, {"tiles.tga", tiles()}, {"lens.tga", lens()}};
    // Stops at the first failure, leaving the files already written in place. The folder must
    // exist, since fopen does not create it.
    for (auto& p : pictures)
        if (!writeTarga(out + "/" + p.name, p.picture)) {
            std::fprintf(stderr, "demo_pictures: cannot write %s/%s\n", out.c_str(), p.name);
            return 1;
        }
    return 0;
}
