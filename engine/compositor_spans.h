// The compositor's inner loops: one run of consecutive pixels of a line whose source
// positions lie inside the picture. The source position is accumulated pixel by pixel
// exactly as the scan does (u += du, v += dv), and every sample is the same sequence
// of double operations as the plain bilinear formula, whatever instruction set runs it.
#pragma once
#include <cstdint>

// A 32-bit picture seen as the sampler needs it: rows from the bottom in memory, the
// neighbour steps of the footprint.
struct SourceView {
    const uint8_t* rows;
    int32_t rowBytes;
    int32_t width;
    int32_t height;
    int32_t stepX;
    int32_t stepY;
};

// How far from an edge a position's straight-line value (u + k du) must lie for the
// accumulated one to be on the same side: accumulating stays far closer than 2^-20.
constexpr double straightLineEdge = 1.0 / 1024;

// Where the scan is on a line: the next pixel's source position, its steps and the
// bounds a processed pixel's position must lie in (0..uMax, 0..vMax).
struct LineWalk {
    double u, v;
    double du, dv;
    double uMax, vMax;

    bool inside() const { return u >= 0 && u <= uMax && v >= 0 && v <= vMax; }
    void step() {
        u += du;
        v += dv;
    }
    // How many positions from this one on (at most `limit`) surely lie outside, found
    // from the straight line they follow rather than by testing each: accumulating k
    // steps strays from u + k du by far less than 2^-20 for any line a frame can hold,
    // so a position whose straight-line value lies 2^-10 beyond an edge is outside.
    int32_t surelyOutside(int32_t limit) const;
};

// Blends up to `count` pixels of a normal picture into `pixels`, stopping at the first
// whose position lies outside; returns how many were blended and leaves `walk` at the
// pixel after them.
int32_t blendRun(const SourceView& source, LineWalk& walk, uint8_t* pixels, int32_t count, int32_t amountByte);

// The mask alpha of up to `count` pixels, stopping likewise; returns how many.
int32_t sampleAlphaRun(const SourceView& source, LineWalk& walk, uint8_t* alphas, int32_t count);

// The same two loops built for AVX2; only for processors that have it.
int32_t blendRunAvx2(const SourceView& source, LineWalk& walk, uint8_t* pixels, int32_t count, int32_t amountByte);
int32_t sampleAlphaRunAvx2(const SourceView& source, LineWalk& walk, uint8_t* alphas, int32_t count);
