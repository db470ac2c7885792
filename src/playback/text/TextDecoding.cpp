/*
 * Splits a recorded text run into character codes, each with its advance when the run records
 * them. decodeRun sends eight-bit text through the code page of its character set and passes glyph
 * indexes, symbol codes and sixteen-bit text on undecoded, apart from joining surrogate pairs.
 * Where several code units make one character their advances are summed, so that the text after it
 * keeps its place. The list of advances is either empty or as long as the list of codes.
 */
#include "playback/text/TextDecoding.h"

#include <QStringDecoder>

#include <map>
#include <memory>

namespace emf {

namespace {

bool isDoubleByteLead(std::uint8_t charSet, std::uint8_t byte)
{
    switch (charSet) {
    case charset::kShiftJis: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case charset::kHangul:
    case charset::kGb2312:
    case charset::kBig5: return byte >= 0x81 && byte <= 0xFE;
    case charset::kJohab: return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xF9);
    default: return false;
    }
}

bool isDoubleByte(std::uint8_t charSet)
{
    return charSet == charset::kShiftJis || charSet == charset::kHangul || charSet == charset::kJohab
        || charSet == charset::kGb2312 || charSet == charset::kBig5;
}

// A decoder per code page and thread, opened once: ICU converters are slow to open.
QStringDecoder& decoderFor(const char* codePage)
{
    // Keyed by the pointer, not the text, which works because codePageName returns string literals
    // that live as long as the program.
    thread_local std::map<const char*, std::unique_ptr<QStringDecoder>> decoders;
    auto& decoder = decoders[codePage];
    if (!decoder) {
        // Stateless keeps an incomplete sequence at the end of one call from leaking into the
        // next, since runs share the decoder.
        decoder = std::make_unique<QStringDecoder>(codePage, QStringConverter::Flag::Stateless);
        if (!decoder->isValid())
            decoder = std::make_unique<QStringDecoder>("windows-1252", QStringConverter::Flag::Stateless);
    }
    return *decoder;
}

// dx must hold one entry per code unit, or with kPdy two, x then y: unit 3 then reads entries 6
// and 7.
QPointF recordedAdvance(const TextRun& run, std::size_t unit)
{
    if (run.options & eto::kPdy)
        return QPointF(run.dx[2 * unit], run.dx[2 * unit + 1]);
    return QPointF(run.dx[unit], 0);
}

// Appends the characters of one decoded piece with the advance of the code units it came from.
void appendDecoded(TextUnits& units, const QString& text, QPointF advance, bool withAdvances)
{
    const std::u32string characters = text.toStdU32String();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        units.codes.push_back(characters[i]);
        // The first character takes the whole advance and any others none, so the sum is
        // unchanged.
        if (withAdvances)
            units.advances.push_back(i == 0 ? advance : QPointF());
    }
}

void decodeEightBit(TextUnits& units, const TextRun& run, std::uint8_t charSet)
{
    const bool withAdvances = !run.dx.empty();
    QStringDecoder& decoder = decoderFor(codePageName(charSet));
    const std::size_t count = run.text.size();
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    for (std::size_t i = 0; i < count; ++i)
        bytes[qsizetype(i)] = char(run.text[i]);

    if (!isDoubleByte(charSet)) {
        const QString text = decoder.decode(bytes);
        // Equal length is what lets byte i pair with advance i. On any other length the run is
        // decoded again below, byte by byte.
        if (std::size_t(text.size()) == count) {
            for (std::size_t i = 0; i < count; ++i) {
                units.codes.push_back(text[qsizetype(i)].unicode());
                if (withAdvances)
                    units.advances.push_back(recordedAdvance(run, i));
            }
            return;
        }
    }
    // One character at a time: a lead byte takes its trail byte and both their advances.
    for (std::size_t i = 0; i < count;) {
        // In Shift JIS the bytes 82 A0 41 with advances 6, 6 and 7 give U+3042 with 12 and U+0041
        // with 7. A lead byte at the very end has no trail byte and is decoded alone.
        const std::size_t length = (isDoubleByteLead(charSet, std::uint8_t(run.text[i])) && i + 1 < count) ? 2 : 1;
        QPointF advance;
        if (withAdvances) {
            for (std::size_t k = 0; k < length; ++k)
                advance += recordedAdvance(run, i + k);
        }
        appendDecoded(units, decoder.decode(QByteArrayView(bytes.constData() + i, qsizetype(length))), advance,
                      withAdvances);
        i += length;
    }
}

} // namespace

const char* codePageName(std::uint8_t charSet)
{
    switch (charSet) {
    // decodeRun does not decode this character set, so the null never reaches decoderFor.
    case charset::kSymbol: return nullptr;
    case charset::kMac: return "macintosh";
    case charset::kShiftJis: return "windows-932";
    case charset::kHangul: return "windows-949";
    case charset::kJohab: return "windows-949";
    case charset::kGb2312: return "windows-936";
    case charset::kBig5: return "windows-950";
    case charset::kGreek: return "windows-1253";
    case charset::kTurkish: return "windows-1254";
    case charset::kVietnamese: return "windows-1258";
    case charset::kHebrew: return "windows-1255";
    case charset::kArabic: return "windows-1256";
    case charset::kBaltic: return "windows-1257";
    case charset::kRussian: return "windows-1251";
    case charset::kThai: return "windows-874";
    case charset::kEastEurope: return "windows-1250";
    case charset::kOem: return "IBM437";
    default: return "windows-1252"; // ANSI_CHARSET, DEFAULT_CHARSET and the unknown ones
    }
}

TextUnits decodeRun(const TextRun& run, std::uint8_t charSet, bool symbolCodes)
{
    TextUnits units;
    const bool withAdvances = !run.dx.empty();
    const std::size_t count = run.text.size();
    units.codes.reserve(count);
    if (withAdvances)
        units.advances.reserve(count);

    const bool glyphIndexes = run.options & eto::kGlyphIndex;
    // Glyph indexes and symbol codes are not code page text; decoding would change their values
    // before they are mapped to glyphs.
    if (run.eightBit && !glyphIndexes && !symbolCodes && charSet != charset::kSymbol) {
        decodeEightBit(units, run, charSet);
        return units;
    }
    for (std::size_t i = 0; i < count; ++i) {
        char32_t code = run.text[i];
        QPointF advance = withAdvances ? recordedAdvance(run, i) : QPointF();
        // A surrogate pair is one character of UTF-16 text; its advance is split over both.
        if (!run.eightBit && !glyphIndexes && QChar::isHighSurrogate(code) && i + 1 < count
            && QChar::isLowSurrogate(run.text[i + 1])) {
            // D83D DE00 with advances 5 and 5 becomes U+1F600 with 10, and the extra step of i
            // skips the low half. A half without its partner is kept as it is.
            code = QChar::surrogateToUcs4(char16_t(code), run.text[i + 1]);
            if (withAdvances)
                advance += recordedAdvance(run, i + 1);
            ++i;
        }
        units.codes.push_back(code);
        if (withAdvances)
            units.advances.push_back(advance);
    }
    return units;
}

} // namespace emf
