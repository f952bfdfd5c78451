// Writes the seed inputs of the fuzz targets into a folder, one subfolder per kind:
// small pictures of every format and depth the readers take (the BMP and Targa ones
// through the program's own writers, the JPEG ones through libjpeg, the PNG ones
// through libpng), stored shows
// in both byte orders, a settings file and a few timecodes. Usage:
//   fuzz_seed_builder FOLDER
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "engine/image.h"
#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/utilities.h"

namespace {

// Each generator assembles one sample file as a Bytes value, and save puts it in the subfolder for
// its kind. Hand-laid formats go through Writer, whose byte order is a switch, while the
// library-made ones collect their output in memory first. All of them build paths by appending to
// the shared folder string, so main sets it, with its closing slash, before calling any of them.
// The generators do not depend on one another; shows alone creates the global engine, and it
// deletes it again before returning.
typedef std::vector<uint8_t> Bytes;
std::string folder;

// Makes the subfolder on demand and overwrites a file of the same name. A file that cannot be
// opened is skipped without a message, whereas a folder that cannot be made throws and ends the
// run.
void save(const std::string& kind, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(folder + kind);
    const std::string path = folder + kind + "/" + name;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// Appends numbers in the byte order chosen by big, which has to be set before the first multi-byte
// value. Every call returns the writer, so a chain reads in file order.
struct Writer {
    Bytes bytes;
    bool big = false;
    Writer& u8(uint32_t v) { bytes.push_back(uint8_t(v)); return *this; }
    // u8 keeps only the low eight bits, so no masking is needed here. 0x0102 gives 01 02 when big
    // is set and 02 01 otherwise.
    Writer& u16(uint32_t v) { return big ? u8(v >> 8).u8(v) : u8(v).u8(v >> 8); }
    // Both the order of the halves and the order inside each half follow big: 0x01020304 gives 01
    // 02 03 04, or 04 03 02 01 when big is false.
    Writer& u32(uint32_t v) { return big ? u16(v >> 16).u16(v) : u16(v).u16(v >> 16); }
    Writer& text(const char* t) { while (*t) u8(uint8_t(*t++)); return *this; }
    Writer& fill(size_t n, uint8_t v) { bytes.insert(bytes.end(), n, v); return *this; }
};

// A small picture with a little of everything: a gradient, a hard edge, some alpha.
void paint(Image& image) {
    // Whole bytes per pixel: 1, 2, 3 or 4 for the depths used here. A 16-bit pixel is filled as
    // two plain bytes, not as packed colour fields. The sums wrap at 256, so at x = 6, y = 0 the
    // first byte is 138 + 128 = 266, stored as 10.
    const int32_t step = image.depth() / 8;
    for (int32_t y = 0; y < image.height(); ++y) {
        uint8_t* p = image.rowPointer(y);
        for (int32_t x = 0; x < image.width(); ++x)
            for (int32_t c = 0; c < step; ++c) p[x * step + c] = uint8_t(x * 23 + y * 41 + c * 97 + (x > 5 ? 128 : 0));
    }
}

// BMP and Targa files written by the program itself.
void writtenPictures() {
    const char* const formats[] = {"bmp_reader", "targa_reader"};
    for (int32_t depth : {8, 16, 24, 32}) {
        for (int32_t f = 0; f < 2; ++f) {
            Image image(9, 7, depth);
            paint(image);
            // The program's writer needs a path, so each picture goes to a temporary file directly
            // in the output folder, is read back, and is removed before the bytes are saved under
            // their final name.
            const std::string path = folder + "written." + std::to_string(depth);
            image.savePicture(fileRefFor(path.c_str()), f == 0 ? 0 : 1);
            Bytes bytes;
            if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
                int c;
                while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
                std::fclose(file);
            }
            std::remove(path.c_str());
            save(formats[f], std::to_string(depth) + (f == 0 ? ".bmp" : ".tga"), bytes);
        }
    }
    // A top-left Targa with an identification field and an ignored colour map.
    Writer t;
    // These 18 header bytes announce what follows: 3 identification bytes, a map of 2 entries of
    // 24 bits (the 6 filler bytes), and 4 x 3 pixels of 8 bits (the 12 bytes of the loop). 0x20
    // marks the top-left origin. Changing a size here means changing the matching data below.
    t.u8(3).u8(1).u8(1).u16(0).u16(2).u8(24).u16(0).u16(0).u16(4).u16(3).u8(8).u8(0x20);
    t.text("abc").fill(6, 0x40);
    for (int32_t i = 0; i < 12; ++i) t.u8(uint8_t(i * 20));
    save("targa_reader", "mapped-top-left.tga", t.bytes);
}

// Uncompressed TIFF: width, height and samples given; one strip or several.
Bytes tiff(bool big, int32_t width, int32_t height, int32_t samples, int32_t rowsPerStrip, bool shortOffsets) {
    Writer w;
    w.big = big;
    const int32_t rowBytes = width * samples;
    // Rounds up so that a short last strip counts: 5 rows at 2 per strip make 3 strips. The calls
    // below pass 8192 rows per strip, which gives one strip for their few rows.
    const int32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    // Must equal the number of entry calls below. The directory's end is computed from it, and
    // with more entries than this the later padding count would drop below zero and wrap to a huge
    // unsigned size.
    const int32_t entries = 7;
    const uint32_t ifd = 8, ifdEnd = ifd + 2 + entries * 12 + 4;
    const uint32_t offsetsAt = ifdEnd, dataAt = offsetsAt + strips * (shortOffsets ? 2 : 4);
    w.text(big ? "MM" : "II").u16(42).u32(ifd);
    w.u16(entries);
    auto entry = [&](uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
        w.u16(tag).u16(type).u32(count);
        // A single 16-bit value sits in the first two bytes of the four-byte field. In big-endian
        // order 8 must be stored as 00 08 00 00; writing it with u32 would give 00 00 00 08, which
        // reads as 0.
        if (type == 3 && count == 1) w.u16(value).u16(0);
        else w.u32(value);
    };
    entry(256, 3, 1, width);
    entry(257, 4, 1, height);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, 1);
    // Photometric interpretation: 2 is RGB, 1 is greyscale with black as zero. Two samples
    // therefore count as grey plus an extra one.
    entry(262, 3, 1, samples >= 3 ? 2 : 1);
    if (strips == 1) entry(273, 4, 1, dataAt);
    else entry(273, shortOffsets ? 3 : 4, strips, offsetsAt);
    entry(277, 3, 1, samples);
    w.u32(0);
    w.fill(offsetsAt - w.bytes.size(), 0);
    for (int32_t s = 0; s < strips && strips > 1; ++s) {
        const uint32_t at = dataAt + s * rowsPerStrip * rowBytes;
        if (shortOffsets) w.u16(at); else w.u32(at);
    }
    for (int32_t i = 0; i < rowBytes * height; ++i) w.u8(uint8_t(i * 7));
    return w.bytes;
}

void tiffPictures() {
    save("tiff_reader", "rgb-le.tif", tiff(false, 5, 4, 3, 8192, false));
    save("tiff_reader", "grey-be.tif", tiff(true, 6, 3, 1, 8192, false));
    save("tiff_reader", "rgba-le.tif", tiff(false, 3, 3, 4, 8192, false));
    save("tiff_reader", "two-samples-be.tif", tiff(true, 4, 2, 2, 8192, true));
    // Several strips need RowsPerStrip: add it by hand to a one-strip layout.
    Writer w;
    w.text("II").u16(42).u32(8).u16(6);
    w.u16(256).u16(3).u32(1).u16(4).u16(0);
    w.u16(257).u16(3).u32(1).u16(4).u16(0);
    w.u16(259).u16(3).u32(1).u16(1).u16(0);
    w.u16(273).u16(3).u32(2).u32(8 + 2 + 6 * 12 + 4);
    w.u16(277).u16(3).u32(1).u16(1).u16(0);
    w.u16(278).u16(3).u32(1).u16(2).u16(0);
    w.u32(0);
    // The writer stands at byte 86 here, and the two 16-bit offsets written next take 4 bytes, so
    // the first strip begins at 90. A strip is 2 rows of 4 one-byte pixels, hence the second
    // begins 8 bytes later, at 98.
    const uint16_t first = uint16_t(w.bytes.size() + 4);
    w.u16(first).u16(first + 8);
    for (int32_t i = 0; i < 16; ++i) w.u8(uint8_t(i * 15));
    save("tiff_reader", "strips-short.tif", w.bytes);
    // The directory beyond the first 4096 bytes.
    Writer far;
    far.text("MM").u16(42).u32(5000).fill(5000 - 8, 0x11);
    far.u16(3);
    far.u16(256).u16(4).u32(1).u32(2);
    far.u16(257).u16(4).u32(1).u32(2);
    far.u16(277).u16(3).u32(1).u16(3).u16(0);
    far.u32(0);
    save("tiff_reader", "far-directory.tif", far.bytes);
}

// Photoshop documents: raw or packed, greyscale, indexed, RGB and RGB with alpha.
Bytes photoshop(int32_t mode, int32_t channels, int32_t width, int32_t height, bool packed) {
    Writer w;
    w.big = true;
    // The format is big-endian throughout and puts the height before the width. Depth is fixed at
    // 8 bits, and the mode is 1 for grey, 2 for indexed and 3 for RGB.
    w.text("8BPS").u16(1).fill(6, 0).u16(channels).u32(height).u32(width).u16(8).u16(mode);
    // An indexed document carries a palette of 3 x 256 bytes in this section. The other modes
    // still need its length word, as 0, or every later section would be read from the wrong place.
    if (mode == 2) {
        w.u32(768);
        for (int32_t i = 0; i < 768; ++i) w.u8(uint8_t(i * 3));
    } else {
        w.u32(0);
    }
    w.u32(4).u32(0x01020304);  // image resources, skipped
    w.u32(0);                   // no layers
    w.u16(packed ? 1 : 0);
    // Raw samples are planar: all of one channel, then the next. The five-channel 3 x 3 document
    // thus has 45 bytes.
    if (!packed) {
        for (int32_t i = 0; i < channels * width * height; ++i) w.u8(uint8_t(i * 11));
        return w.bytes;
    }
    // Each row: a run of three, then the rest as literals.
    std::vector<Bytes> rows;
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t r = 0; r < height; ++r) {
            // PackBits: 0xFE is -2 as a signed byte and repeats the next byte 3 times. A count
            // byte n from 0 to 127 is followed by n + 1 literals, so width - 4 announces the
            // remaining width - 3 pixels. Width 6 gives 3 repeated and 3 literal pixels. A packed
            // width must be at least 4, since at 3 the count would become 0xFF, another run.
            Bytes row = {0xFE, uint8_t(c * 60 + r)};
            row.push_back(uint8_t(width - 4));
            for (int32_t x = 3; x < width; ++x) row.push_back(uint8_t(x * 9 + r));
            rows.push_back(row);
        }
    // The packed lengths of all rows of all channels come first, then the rows in the same order.
    // Three channels of 4 rows need 12 lengths before any pixel data.
    for (const Bytes& row : rows) w.u16(uint32_t(row.size()));
    for (const Bytes& row : rows) w.bytes.insert(w.bytes.end(), row.begin(), row.end());
    return w.bytes;
}

void photoshopPictures() {
    save("photoshop_reader", "grey-raw.psd", photoshop(1, 1, 5, 3, false));
    save("photoshop_reader", "indexed-raw.psd", photoshop(2, 1, 4, 4, false));
    save("photoshop_reader", "rgb-packed.psd", photoshop(3, 3, 6, 4, true));
    save("photoshop_reader", "rgba-packed.psd", photoshop(3, 4, 5, 2, true));
    save("photoshop_reader", "rgb-five-raw.psd", photoshop(3, 5, 3, 3, false));
}

// JPEG files from libjpeg: grey and colour, baseline and progressive, restarts, CMYK.
Bytes jpeg(int32_t components, J_COLOR_SPACE space, bool progressive, int32_t restart) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, so no failure returns
    // from this function.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    // Neither 19 nor 13 is a multiple of 8, so the right and bottom blocks are only partly covered
    // by the picture.
    info.image_width = 19;
    info.image_height = 13;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // other parameters, so quality, progression and the restart interval have to come after this
    // call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 60, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    info.restart_interval = static_cast<unsigned>(restart);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(19 * components);
    // jpeg_write_scanlines advances next_scanline itself; the loop only supplies the row.
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 13 + info.next_scanline * 17);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer's address and length are final only after jpeg_finish_compress. libjpeg allocated
    // it with malloc and leaves it to the caller, hence the copy here and the free below.
    Bytes bytes(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

void jpegPictures() {
    save("jpeg_reader", "grey.jpg", jpeg(1, JCS_GRAYSCALE, false, 0));
    save("jpeg_reader", "colour.jpg", jpeg(3, JCS_RGB, false, 0));
    save("jpeg_reader", "progressive.jpg", jpeg(3, JCS_RGB, true, 0));
    save("jpeg_reader", "restarts.jpg", jpeg(3, JCS_RGB, false, 1));
    save("jpeg_reader", "cmyk.jpg", jpeg(4, JCS_CMYK, false, 0));
}

// A PNG through libpng of every colour type and depth the format has, its samples a
// pattern, with a palette for indexed pictures and transparency when asked for.
void appendPng(png_structp png, png_bytep data, png_size_t size) {
    // The pointer is the one given to png_set_write_fn. libpng delivers the file in many pieces,
    // so each is appended.
    Bytes& out = *static_cast<Bytes*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + size);
}

Bytes pngFile(int32_t width, int32_t height, int32_t depth, int32_t colourType, bool interlaced, bool transparency) {
    // Everything with a destructor is made before libpng may jump back on an error.
    Bytes out;
    const int32_t channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                             : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // Samples are packed and each row is rounded up to whole bytes: 9 one-bit pixels take (9 + 7)
    // / 8 = 2 bytes.
    const size_t rowBytes = (size_t(width) * size_t(channels * depth) + 7) / 8;
    std::vector<Bytes> rows(size_t(height), Bytes(rowBytes, 0));
    std::vector<png_bytep> pointers;
    for (int32_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < rowBytes; ++x) rows[size_t(y)][x] = uint8_t(x * 29 + size_t(y) * 53 + (x > 4 ? 128 : 0));
        // These addresses stay valid because rows is neither resized nor reassigned afterwards.
        pointers.push_back(rows[size_t(y)].data());
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The null test comes first so that png_jmpbuf is not reached without a png structure. A later
    // libpng error comes back to this line with a non-zero setjmp; the partial output is then
    // dropped and an empty result returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    png_byte alphas[256];
    // A palette may hold no more colours than its depth can index: 2 at depth 1, 16 at depth 4,
    // 256 at depth 8. The cap keeps the 16-bit depth within the array.
    const int32_t entries = 1 << (depth < 8 ? depth : 8);
    for (int32_t i = 0; i < 256; ++i) {
        palette[i] = {png_byte(i * 37), png_byte(255 - i), png_byte(i * 11)};
        alphas[i] = png_byte(255 - i * 50);
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, entries);
    png_color_16 key{};
    key.gray = key.red = key.green = key.blue = 1;
    // Indexed pictures get alphas for at most their first four colours (255, 205, 155, 105). The
    // other types pass a count of 0 and use the key colour instead. This must precede
    // png_write_info, which writes the chunk.
    if (transparency)
        png_set_tRNS(png, info, alphas, colourType == PNG_COLOR_TYPE_PALETTE ? (entries < 4 ? entries : 4) : 0, &key);
    png_write_info(png, info);
    // Makes all seven Adam7 passes itself when the picture is interlaced, so the full rows are
    // handed over once.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void pngPictures() {
    // transparency stays false for the two colour types with an alpha channel, because PNG does
    // not allow a transparency chunk beside one.
    struct Seed { const char* name; int32_t width, height, depth, colourType; bool interlaced, transparency; };
    const Seed seeds[] = {
        {"grey-1.png", 9, 3, 1, PNG_COLOR_TYPE_GRAY, false, false},
        {"grey-2-interlaced.png", 7, 5, 2, PNG_COLOR_TYPE_GRAY, true, false},
        {"grey-4-key.png", 5, 4, 4, PNG_COLOR_TYPE_GRAY, false, true},
        {"grey-16.png", 3, 3, 16, PNG_COLOR_TYPE_GRAY, false, false},
        {"grey-alpha-8.png", 4, 3, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, false},
        {"grey-alpha-16-interlaced.png", 9, 9, 16, PNG_COLOR_TYPE_GRAY_ALPHA, true, false},
        {"rgb-8-key.png", 6, 2, 8, PNG_COLOR_TYPE_RGB, false, true},
        {"rgb-16-interlaced.png", 10, 7, 16, PNG_COLOR_TYPE_RGB, true, false},
        {"rgba-8.png", 5, 5, 8, PNG_COLOR_TYPE_RGB_ALPHA, false, false},
        {"rgba-16.png", 1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, false, false},
        {"indexed-1.png", 17, 2, 1, PNG_COLOR_TYPE_PALETTE, false, false},
        {"indexed-4-transparent.png", 6, 3, 4, PNG_COLOR_TYPE_PALETTE, false, true},
        {"indexed-8-interlaced.png", 11, 6, 8, PNG_COLOR_TYPE_PALETTE, true, true},
    };
    for (const Seed& s : seeds)
        save("png_reader", s.name, pngFile(s.width, s.height, s.depth, s.colourType, s.interlaced, s.transparency));
}

// The block in the other byte order: every number the reader swaps, swapped.
Bytes swapped(const Bytes& block) {
    Bytes out = block;
    auto flip = [&](size_t at, int32_t n) { reverseBytes(out.data() + at, n); };
    // Sizes and key counts are read from the untouched block, since those in out may already be
    // reversed.
    int32_t size;
    std::memcpy(&size, block.data() + 4, 4);
    flip(0, 2);
    flip(2, 2);
    flip(4, 4);
    size_t at = showHeaderSize;
    // The size value is 4 more than the bytes written. A picture with one key leaves 298 + 56 + 4
    // = 358 here and enters the loop; the sound-track record leaves 266 + 4 = 270 and ends it, as
    // does the end of the block with 4.
    while (at + 326 < size_t(size)) {
        int32_t keys;
        std::memcpy(&keys, block.data() + at + 294, 4);
        // Effect, tint and the two reserved words. The locked byte and the zero bytes after them
        // have no order to reverse, so the next number is the key count at 294.
        for (size_t field = 262; field <= 274; field += 4) flip(at + field, 4);
        flip(at + 294, 4);
        if (keys <= 0) break;
        for (int32_t k = 0; k < keys; ++k) {
            const size_t key = at + pictureRecordSize + size_t(k) * sizeof(KeyFrame);
            // A key is thirteen 32-bit words, floats included, and then two 16-bit values: 52 + 2
            // + 2 = 56 bytes.
            for (int32_t word = 0; word < 13; ++word) flip(key + 4 * word, 4);
            flip(key + 52, 2);
            flip(key + 54, 2);
        }
        at += pictureRecordSize + size_t(keys) * sizeof(KeyFrame);
    }
    return out;
}

void shows() {
    setMessageHook([](const char*) {});
    // writeShow takes no engine argument and stores the global one's show, so this must be set
    // before the first call.
    showEngine = new ShowEngine();
    ShowEngine& e = *showEngine;
    // Far more than these shows need. A show that did not fit would make writeShow return 0 and
    // leave an empty seed.
    Bytes block(70000);
    save("show_reader", "empty.twk", Bytes(block.begin(), block.begin() + writeShow(block.data(), int32_t(block.size()))));
    // The show's fields are filled in directly, so no picture is loaded and the named files need
    // not exist.
    e.pictureCount = 3;
    for (int32_t p = 0; p < 3; ++p) {
        e.pictureFiles[p] = fileRefFor(("missing/picture" + std::to_string(p) + ".bmp").c_str());
        // The pictures get 1, 2 and 3 keys, so a reader has to step over records of different
        // lengths.
        e.keyCounts[p] = p + 1;
        e.effects[p] = p * 1000;
        e.tintColors[p] = 0x123456u * uint32_t(p);
        for (int32_t k = 0; k <= p; ++k) {
            KeyFrame& key = e.tracks[p][k];
            key.x = 100.0f + 10 * k;
            key.y = 80.0f;
            key.width = key.height = 50.0f;
            key.rotation = 15.0f * k;
            // Ease type 2 with speed 5, as 1000 x 2 + 5.
            key.ease = 2005;
            key.amount = 50;
            key.frame = 30 * k;
        }
    }
    e.soundTrackFile = fileRefFor("missing/sound.wav");
    const int32_t size = writeShow(block.data(), int32_t(block.size()));
    const Bytes three(block.begin(), block.begin() + size);
    save("show_reader", "three-pictures.twk", three);
    save("show_reader", "three-pictures-swapped.twk", swapped(three));
    delete showEngine;
    showEngine = nullptr;
}

void settingsFiles() {
    const char* text =
        "[Trundlewick]\r\nAspectMode=5625\r\nFieldSwap=1\r\nVideoColors=0\r\nAlphaBlur=1\r\n"
        "FrameRate=2500\r\nAltImageFolder=/pictures/elsewhere/\r\nScale=150\r\nTimeScale=12\r\n"
        "InitialFolder=C:\\shows\\\r\nInitialVrefnum=-1\r\nInitialParID=77\r\n";
    save("settings", "typical.ini", Bytes(text, text + std::strlen(text)));
    // A file, then a key and a value of the fuzzer's own after zero bytes.
    const char withKey[] = "[Trundlewick]\r\nScale=100\r\nLast=no line break\0NewKey\0new value";
    // The size comes from the array because strlen would stop at the first embedded zero. Only the
    // terminator is dropped.
    save("settings", "with-key.ini", Bytes(withKey, withKey + sizeof withKey - 1));
}

// The files hold the bare characters, without a terminating zero.
void timecodes() {
    for (const char* text : {"01:00:00", "1:2", "5", "+00:00:01:15", "-12", "00:00:01.15", "+", "-", "123"})
        save("timecode", std::string("t") + std::to_string(std::strlen(text)) + "-" + std::to_string(uint8_t(text[0])),
             Bytes(text, text + std::strlen(text)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_builder FOLDER\n");
        return 2;
    }
    folder = argv[1];
    // Paths are made by plain concatenation: without the slash, "seeds" and "settings" would
    // become "seedssettings".
    if (folder.back() != '/') folder += '/';
    // Needed before writtenPictures, which puts its temporary files straight into this folder
    // before save has made any subfolder.
    std::filesystem::create_directories(folder);
    writtenPictures();
    tiffPictures();
    photoshopPictures();
    jpegPictures();
    pngPictures();
    shows();
    settingsFiles();
    timecodes();
    return 0;
}
