#pragma once

// Shared helpers of the text tests: text record payloads, one-record reads, pages rendered into
// images, and where their ink is.

#include "EmfWriter.h"

#include "metafile/Record.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string_view>
#include <vector>

namespace textfixtures {

constexpr std::uint32_t kExtTextOutA = 83, kExtTextOutW = 84, kPolyTextOutA = 96, kPolyTextOutW = 97,
                        kSmallTextOut = 108;

// One EMRTEXT: the characters (UTF-16 units, bytes or glyph indexes), advances and options.
struct RunFields {
    int x = 0;
    int y = 0;
    std::vector<std::uint16_t> codes;
    std::vector<int> dx;  // one per code, or pairs with ETO_PDY
    std::uint32_t options = 0;
    QRect rect = QRect(QPoint(0, 0), QPoint(-1, -1)); // left, top, right, bottom as stored
    bool omitRect = false; // leave the rectangle out (ETO_NO_RECT, as the format allows)
};

std::vector<std::uint16_t> utf16(const QString& text);
std::vector<std::uint16_t> utf16(std::u16string_view text);
std::vector<std::uint16_t> bytes(const QByteArray& text);

// EMR_EXTTEXTOUTW/A (by type) and EMR_POLYTEXTOUTW/A payloads.
emfwriter::Payload extTextOutPayload(std::uint32_t type, const RunFields& run, std::uint32_t graphicsMode = 1);
emfwriter::Payload polyTextOutPayload(std::uint32_t type, const std::vector<RunFields>& runs,
                                      std::uint32_t graphicsMode = 1);
// EMR_SMALLTEXTOUT: 8-bit codes with ETO_SMALL_CHARS, the rectangle absent with ETO_NO_RECT.
emfwriter::Payload smallTextOutPayload(const RunFields& run, std::uint32_t graphicsMode = 1);

// A record built from its type and payload, for the readers.
class OneRecord {
public:
    OneRecord(std::uint32_t type, const emfwriter::Payload& payload);
    const emf::Record& record() const { return record_; }

private:
    QByteArray bytes_;
    emf::Record record_;
};

// A writer for a page of 794 x 1123 reference pixels on A4: rendered at that size, one
// MM_TEXT unit is one output pixel.
emfwriter::EmfWriter pageWriter();
constexpr int kPageWidth = 794;
constexpr int kPageHeight = 1123;
QImage render(emfwriter::EmfWriter& writer, QSize size = QSize(kPageWidth, kPageHeight));

// Ink is any channel below 200, as the fidelity metric counts it.
bool isInk(QRgb pixel);
QRect inkBounds(const QImage& image, const QRect& within = QRect());
int inkCount(const QImage& image, const QRect& within = QRect());
// Whether two renderings put ink on the same pixels.
bool sameInk(const QImage& a, const QImage& b);

} // namespace textfixtures
