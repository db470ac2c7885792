#include "PngFile.h"

#include <QFile>
#include <QSysInfo>

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace render {

namespace {

struct PngSetting {
    int filters;
    int level;
};

// Fast: each row as its difference from the row above, at deflate's quickest level. Document
// pages are mostly runs of one colour, which deflate packs well at any level, and the one
// filter costs a subtraction a byte while it packs photographs a quarter smaller; trying every
// filter on every row, as Qt's writer has libpng do, costs more than drawing the page.
// Smallest: every filter tried, the strongest level.
PngSetting settingFor(PngCompression compression)
{
    return compression == PngCompression::Fast ? PngSetting{PNG_FILTER_UP, 1} : PngSetting{PNG_ALL_FILTERS, 9};
}

// libpng's errors jump back into encode; the program prints its own message.
[[noreturn]] void jumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

// Nothing in this frame has a destructor for libpng's jump to skip.
bool encode(std::FILE* file, const QImage& image, PngSetting setting)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, setting.filters);
    png_set_compression_level(png, setting.level);
    png_write_info(png, info);
    // An RGB32 pixel is the word 0xffRRGGBB: its unused byte goes, in memory order.
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const QImage& image, const QString& path, PngCompression compression)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return false;
    const QByteArray name = QFile::encodeName(path);
    std::FILE* file = std::fopen(name.constData(), "wb");
    if (!file)
        return false;
    const bool encoded = encode(file, rgb, settingFor(compression));
    if (std::fclose(file) == 0 && encoded)
        return true;
    std::remove(name.constData());
    return false;
}

} // namespace render
