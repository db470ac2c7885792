/*
 * Builds the payloads of EMF text records from RunFields, wraps a payload as a single record for
 * the readers, and plays finished files into images whose dark pixels can be located, counted and
 * compared. The extended and poly text payloads share one builder, which writes the fixed fields
 * of the runs first and their strings and advances after them, so the offsets computed in the
 * first pass must match the bytes written in the second. A GUI application, registered with
 * googletest during static initialization, lives for the whole run.
 */
#include "TextFixtures.h"

#include "SessionRuntime.h"
#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

namespace textfixtures {

namespace {

// Fonts need a GUI application; one is made for the whole test run.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
        // hence the statics.
        static int argc = 1;
        static char name[] = "quorvel_text_tests";
        static char* argv[] = {name, nullptr};
        testsupport::provideSessionRuntimeDir();
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application after the last test, while main is still running, rather than
    // leaving it to static destruction.
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

// The initializer is run for its side effect of registering the environment before the tests
// start. Googletest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A byte count, 36, measured from the start of the record. It includes the type and size, which
// the payload itself doesn't hold, because string and advance offsets count from there.
constexpr int kHeaderWords = 8 + 16 + 4 + 4 + 4; // type, size, bounds, graphics mode, scales
constexpr int kEmrTextSize = 40;
constexpr int kEmrTextSizeWithoutRect = 24;

bool isEightBit(std::uint32_t type) { return type == kExtTextOutA || type == kPolyTextOutA; }

// Bytes the string occupies once padded to a multiple of four: three codes take 4 bytes as 8-bit
// text and 8 as UTF-16. This must agree with the align4 in appendStringAndAdvances, or the offsets
// of the advances and of later runs drift.
int stringBytes(std::uint32_t type, const RunFields& run)
{
    const int raw = int(run.codes.size()) * (isEightBit(type) ? 1 : 2);
    return (raw + 3) & ~3;
}

// The EMRTEXT fields of one run whose string and advances lie at the given offsets.
void appendEmrText(emfwriter::Payload& p, const RunFields& run, int offString, int offDx)
{
    p.i32(run.x).i32(run.y);
    p.u32(std::uint32_t(run.codes.size()));
    p.u32(std::uint32_t(offString));
    p.u32(run.options);
    if (!run.omitRect)
        p.rect(run.rect.left(), run.rect.top(), run.rect.right(), run.rect.bottom());
    p.u32(std::uint32_t(offDx));
}

void appendStringAndAdvances(emfwriter::Payload& p, std::uint32_t type, const RunFields& run)
{
    for (std::uint16_t code : run.codes) {
        if (isEightBit(type))
            p.u8(std::uint8_t(code));
        else
            p.u16(code);
    }
    p.align4();
    for (int d : run.dx)
        p.i32(d);
}

} // namespace

std::vector<std::uint16_t> utf16(const QString& text)
{
    std::vector<std::uint16_t> codes;
    for (QChar ch : text)
        codes.push_back(ch.unicode());
    return codes;
}

std::vector<std::uint16_t> utf16(std::u16string_view text) { return std::vector<std::uint16_t>(text.begin(), text.end()); }

std::vector<std::uint16_t> bytes(const QByteArray& text)
{
    std::vector<std::uint16_t> codes;
    for (char ch : text)
        codes.push_back(std::uint8_t(ch));
    return codes;
}

emfwriter::Payload extTextOutPayload(std::uint32_t type, const RunFields& run, std::uint32_t graphicsMode)
{
    return polyTextOutPayload(type, {run}, graphicsMode);
}

// Only the poly types carry a run count, which moves everything after it by 4 bytes;
// extTextOutPayload relies on this to pass its single run through here.
emfwriter::Payload polyTextOutPayload(std::uint32_t type, const std::vector<RunFields>& runs,
                                      std::uint32_t graphicsMode)
{
    const bool poly = type == kPolyTextOutA || type == kPolyTextOutW;
    emfwriter::Payload p;
    p.rect(0, 0, -1, -1);
    p.u32(graphicsMode);
    p.f32(0).f32(0);
    if (poly)
        p.u32(std::uint32_t(runs.size()));
    // Starts at the first byte after the fixed fields. For one kExtTextOutW run of three codes and
    // three advances, that is 36 + 40 = 76: the string lies at 76, the advances at 84, and the
    // data ends at 96.
    int offset = kHeaderWords + (poly ? 4 : 0);
    for (const RunFields& run : runs)
        offset += run.omitRect ? kEmrTextSizeWithoutRect : kEmrTextSize;
    for (const RunFields& run : runs) {
        const int offString = offset;
        // A run without advances stores offset 0 for them.
        const int offDx = run.dx.empty() ? 0 : offString + stringBytes(type, run);
        appendEmrText(p, run, offString, offDx);
        offset += stringBytes(type, run) + int(run.dx.size()) * 4;
    }
    // Must visit the runs in the same order as the loop above, which assigned their offsets.
    for (const RunFields& run : runs)
        appendStringAndAdvances(p, type, run);
    return p;
}

// The codes directly follow the fixed fields, so no offsets are stored. Width and rectangle depend
// on the option bits alone; run.dx and run.omitRect are not used.
emfwriter::Payload smallTextOutPayload(const RunFields& run, std::uint32_t graphicsMode)
{
    emfwriter::Payload p;
    p.i32(run.x).i32(run.y);
    p.u32(std::uint32_t(run.codes.size()));
    p.u32(run.options);
    p.u32(graphicsMode);
    p.f32(0).f32(0);
    if (!(run.options & 0x0100))
        p.rect(run.rect.left(), run.rect.top(), run.rect.right(), run.rect.bottom());
    for (std::uint16_t code : run.codes) {
        if (run.options & 0x0200)
            p.u8(std::uint8_t(code));
        else
            p.u16(code);
    }
    p.align4();
    return p;
}

// The stored size counts the 8 bytes of type and size as well as the payload. record_.bytes is a
// view into bytes_, so bytes_ must be filled first and left unchanged afterwards.
OneRecord::OneRecord(std::uint32_t type, const emfwriter::Payload& payload)
{
    emfwriter::Payload whole;
    whole.u32(type).u32(std::uint32_t(8 + payload.size())).bytes(payload.data());
    bytes_ = whole.data();
    record_.type = type;
    record_.bytes = std::span(reinterpret_cast<const std::byte*>(bytes_.constData()), std::size_t(bytes_.size()));
}

emfwriter::EmfWriter pageWriter() { return emfwriter::EmfWriter(); }

// Finishes the writer. If the file can't be read as a metafile the result is a plain white page,
// which the ink helpers see as empty.
QImage render(emfwriter::EmfWriter& writer, QSize size)
{
    const QByteArray file = writer.finish();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const auto metafile =
        emf::Metafile::fromBytes(std::span(reinterpret_cast<const std::byte*>(file.constData()), std::size_t(file.size())));
    if (!metafile)
        return image;
    QPainter painter(&image);
    emf::play(*metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// The limit is strict: a pixel with all channels at 200 is not ink, while pure red is, through its
// green and blue.
bool isInk(QRgb pixel) { return qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200; }

// A null rectangle means the whole image. Scan lines are read as QRgb, so images need a 32-bit
// format such as the one render uses. Without ink the result is a null rectangle, since bounds
// starts null and the first ink pixel replaces it.
QRect inkBounds(const QImage& image, const QRect& within)
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isInk(line[x]))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int inkCount(const QImage& image, const QRect& within)
{
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(line[x]);
    }
    return count;
}

// Compares only whether each pixel counts as ink, so differences in colour or shade on the same
// side of the limit pass. Images of different sizes never match, and two blank ones of equal size
// do.
bool sameInk(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (isInk(la[x]) != isInk(lb[x]))
                return false;
        }
    }
    return true;
}

} // namespace textfixtures
