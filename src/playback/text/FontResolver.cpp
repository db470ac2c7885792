/*
 * Turns the font a LOGFONT asks for into an installed family with weight, slant, stretch and
 * symbol encoding, and finds a family for single characters a font lacks. A request is looked up
 * in a cache first; on a miss it is resolved through the installed fonts, a table of known Windows
 * faces, the character set, fontconfig's own rules and at last a generic family. Calls into
 * fontconfig run under one process-wide lock, while each of the two caches has its own. A cache
 * lock is released before fontconfig is asked, so the two kinds are not held together.
 */
#include "playback/text/FontResolver.h"

#include "playback/text/TextDecoding.h"

#include <QHash>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace emf {

namespace {

constexpr int kSemiCondensed = 87; // DejaVu Sans Condensed is this wide

struct Substitute {
    const char16_t* face;
    const char* family;
    GenericFamily generic;
    SymbolEncoding symbols = SymbolEncoding::None;
    int stretch = 100;
    // Empty leaves the language that the LOGFONT's character set implies.
    const char* language = "";
};

// The average character widths (OS/2 xAvgCharWidth, of 2048 units) of faces whose stand-ins
// match their advances but compute that figure another way; GDI scales a LOGFONT width by it.
struct AverageWidth {
    const char16_t* face;
    int regular;
    int bold;
};
const AverageWidth kAverageWidths[] = {
    {u"Arial", 904, 983},
    {u"Helvetica", 904, 983},
    {u"Times New Roman", 821, 866},
};

// The usual Windows faces and the installed faces that stand in for them: metric-compatible
// ones where Debian has them, DejaVu for the rest, Noto CJK for the East-Asian faces.
const Substitute kSubstitutes[] = {
    {u"Arial", "Liberation Sans", GenericFamily::Sans},
    {u"Helvetica", "Liberation Sans", GenericFamily::Sans},
    {u"Arial Unicode MS", "Liberation Sans", GenericFamily::Sans},
    {u"MS Sans Serif", "Liberation Sans", GenericFamily::Sans},
    {u"Microsoft Sans Serif", "Liberation Sans", GenericFamily::Sans},
    {u"MS Shell Dlg", "Liberation Sans", GenericFamily::Sans},
    {u"System", "Liberation Sans", GenericFamily::Sans},
    {u"Small Fonts", "Liberation Sans", GenericFamily::Sans},
    {u"Times New Roman", "Liberation Serif", GenericFamily::Serif},
    {u"Times", "Liberation Serif", GenericFamily::Serif},
    {u"MS Serif", "Liberation Serif", GenericFamily::Serif},
    {u"Courier New", "Liberation Mono", GenericFamily::Mono},
    {u"Courier", "Liberation Mono", GenericFamily::Mono},
    {u"Lucida Console", "Liberation Mono", GenericFamily::Mono},
    {u"Calibri", "Carlito", GenericFamily::Sans},
    {u"Calibri Light", "Carlito", GenericFamily::Sans},
    {u"Cambria", "Caladea", GenericFamily::Serif},
    {u"Georgia", "DejaVu Serif", GenericFamily::Serif},
    {u"Verdana", "DejaVu Sans", GenericFamily::Sans},
    {u"Segoe UI", "DejaVu Sans", GenericFamily::Sans},
    {u"Segoe UI Light", "DejaVu Sans", GenericFamily::Sans},
    {u"Segoe UI Semibold", "DejaVu Sans", GenericFamily::Sans},
    // Tahoma is a narrower Verdana: DejaVu's condensed width keeps its glyphs apart.
    {u"Tahoma", "DejaVu Sans", GenericFamily::Sans, SymbolEncoding::None, kSemiCondensed},
    {u"MS Shell Dlg 2", "DejaVu Sans", GenericFamily::Sans, SymbolEncoding::None, kSemiCondensed},
    {u"Symbol", "DejaVu Serif", GenericFamily::Serif, SymbolEncoding::Symbol},
    {u"Wingdings", "DejaVu Sans", GenericFamily::Sans, SymbolEncoding::Wingdings},
    {u"Wingdings 2", "DejaVu Sans", GenericFamily::Sans, SymbolEncoding::Wingdings2},
    {u"Wingdings 3", "DejaVu Sans", GenericFamily::Sans, SymbolEncoding::Unknown},
    {u"Webdings", "DejaVu Sans", GenericFamily::Sans, SymbolEncoding::Unknown},
    {u"Marlett", "DejaVu Sans", GenericFamily::Sans, SymbolEncoding::Unknown},
    {u"David", "Liberation Serif", GenericFamily::Serif, SymbolEncoding::None, 100, "he"},
    {u"Miriam", "Liberation Sans", GenericFamily::Sans, SymbolEncoding::None, 100, "he"},
    // MS Gothic sets Latin letters at half the em, as the monospaced Noto face does.
    {u"MS Gothic", "Noto Sans Mono CJK JP", GenericFamily::Mono, SymbolEncoding::None, 100, "ja"},
    {u"ＭＳ ゴシック", "Noto Sans Mono CJK JP", GenericFamily::Mono, SymbolEncoding::None, 100, "ja"},
    {u"MS PGothic", "Noto Sans CJK JP", GenericFamily::Sans, SymbolEncoding::None, 100, "ja"},
    {u"ＭＳ Ｐゴシック", "Noto Sans CJK JP", GenericFamily::Sans, SymbolEncoding::None, 100, "ja"},
    {u"MS UI Gothic", "Noto Sans CJK JP", GenericFamily::Sans, SymbolEncoding::None, 100, "ja"},
    {u"Meiryo", "Noto Sans CJK JP", GenericFamily::Sans, SymbolEncoding::None, 100, "ja"},
    {u"メイリオ", "Noto Sans CJK JP", GenericFamily::Sans, SymbolEncoding::None, 100, "ja"},
    {u"Yu Gothic", "Noto Sans CJK JP", GenericFamily::Sans, SymbolEncoding::None, 100, "ja"},
    {u"MS Mincho", "Noto Serif CJK JP", GenericFamily::Serif, SymbolEncoding::None, 100, "ja"},
    {u"ＭＳ 明朝", "Noto Serif CJK JP", GenericFamily::Serif, SymbolEncoding::None, 100, "ja"},
    {u"MS PMincho", "Noto Serif CJK JP", GenericFamily::Serif, SymbolEncoding::None, 100, "ja"},
    {u"ＭＳ Ｐ明朝", "Noto Serif CJK JP", GenericFamily::Serif, SymbolEncoding::None, 100, "ja"},
    {u"SimSun", "Noto Serif CJK SC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-cn"},
    {u"宋体", "Noto Serif CJK SC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-cn"},
    {u"NSimSun", "Noto Serif CJK SC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-cn"},
    {u"新宋体", "Noto Serif CJK SC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-cn"},
    {u"SimHei", "Noto Sans CJK SC", GenericFamily::Sans, SymbolEncoding::None, 100, "zh-cn"},
    {u"黑体", "Noto Sans CJK SC", GenericFamily::Sans, SymbolEncoding::None, 100, "zh-cn"},
    {u"Microsoft YaHei", "Noto Sans CJK SC", GenericFamily::Sans, SymbolEncoding::None, 100, "zh-cn"},
    {u"微软雅黑", "Noto Sans CJK SC", GenericFamily::Sans, SymbolEncoding::None, 100, "zh-cn"},
    {u"MingLiU", "Noto Serif CJK TC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-tw"},
    {u"PMingLiU", "Noto Serif CJK TC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-tw"},
    {u"細明體", "Noto Serif CJK TC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-tw"},
    {u"新細明體", "Noto Serif CJK TC", GenericFamily::Serif, SymbolEncoding::None, 100, "zh-tw"},
    {u"Microsoft JhengHei", "Noto Sans CJK TC", GenericFamily::Sans, SymbolEncoding::None, 100, "zh-tw"},
    {u"Malgun Gothic", "Noto Sans CJK KR", GenericFamily::Sans, SymbolEncoding::None, 100, "ko"},
    {u"맑은 고딕", "Noto Sans CJK KR", GenericFamily::Sans, SymbolEncoding::None, 100, "ko"},
    {u"Gulim", "Noto Sans CJK KR", GenericFamily::Sans, SymbolEncoding::None, 100, "ko"},
    {u"굴림", "Noto Sans CJK KR", GenericFamily::Sans, SymbolEncoding::None, 100, "ko"},
    {u"Dotum", "Noto Sans CJK KR", GenericFamily::Sans, SymbolEncoding::None, 100, "ko"},
    {u"돋움", "Noto Sans CJK KR", GenericFamily::Sans, SymbolEncoding::None, 100, "ko"},
    {u"Batang", "Noto Serif CJK KR", GenericFamily::Serif, SymbolEncoding::None, 100, "ko"},
    {u"바탕", "Noto Serif CJK KR", GenericFamily::Serif, SymbolEncoding::None, 100, "ko"},
};

// Style words a face name may end with ("Arial Bold", "Segoe UI Light"), and what they ask for.
struct StyleWord {
    const char* word;
    int weight; // 0: unchanged
    bool italic;
};
const StyleWord kStyleWords[] = {
    {"regular", 0, false}, {"normal", 0, false},   {"italic", 0, true},  {"oblique", 0, true},
    {"thin", 100, false},  {"light", 300, false},  {"medium", 500, false}, {"semibold", 600, false},
    {"demibold", 600, false}, {"bold", 700, false}, {"extrabold", 800, false}, {"black", 900, false},
    {"heavy", 900, false},
};

// The language tag fontconfig understands for a GDI character set. Character sets that name no
// single language give an empty string, never null, so the result can go straight into a QString.
const char* languageForCharset(std::uint8_t charSet)
{
    switch (charSet) {
    case charset::kShiftJis: return "ja";
    case charset::kHangul:
    case charset::kJohab: return "ko";
    case charset::kGb2312: return "zh-cn";
    case charset::kBig5: return "zh-tw";
    case charset::kHebrew: return "he";
    case charset::kArabic: return "ar";
    case charset::kGreek: return "el";
    case charset::kRussian: return "ru";
    case charset::kThai: return "th";
    case charset::kVietnamese: return "vi";
    default: return "";
    }
}

// Null for any character set that is not East-Asian, which lets resolve() use the result itself as
// the test for this step.
const char* cjkFamily(std::uint8_t charSet, bool serif)
{
    switch (charSet) {
    case charset::kShiftJis: return serif ? "Noto Serif CJK JP" : "Noto Sans CJK JP";
    case charset::kHangul:
    case charset::kJohab: return serif ? "Noto Serif CJK KR" : "Noto Sans CJK KR";
    case charset::kGb2312: return serif ? "Noto Serif CJK SC" : "Noto Sans CJK SC";
    case charset::kBig5: return serif ? "Noto Serif CJK TC" : "Noto Sans CJK TC";
    default: return nullptr;
    }
}

// The LOGFONT's pitch and family bits: FF_ROMAN and FF_SCRIPT read as serif, FF_MODERN or a
// fixed pitch as monospace, everything else as sans-serif (GDI's own default face is Arial).
GenericFamily genericFor(std::uint8_t pitchAndFamily)
{
    const int family = pitchAndFamily & 0xF0;
    // Tested before the serif families, so a fixed pitch wins over them: 0x11, a roman face of
    // fixed pitch, is Mono, while 0x12, the same with variable pitch, goes on to Serif.
    if (family == 0x30 || (pitchAndFamily & 0x03) == 0x01)
        return GenericFamily::Mono;
    if (family == 0x10 || family == 0x40)
        return GenericFamily::Serif;
    return GenericFamily::Sans;
}

// A concrete family for each generic one, the last resort of resolve(). The Sans case leaves the
// switch to share the final return, so the result is never null.
const char* standInFor(GenericFamily generic)
{
    switch (generic) {
    case GenericFamily::Serif: return "Liberation Serif";
    case GenericFamily::Mono: return "Liberation Mono";
    case GenericFamily::Sans: break;
    }
    return "Liberation Sans";
}

// These are fontconfig's own alias names, which its configuration expands to real families; they
// suit a request, not a FontChoice, which takes its family from standInFor().
const char* fontconfigGeneric(GenericFamily generic)
{
    switch (generic) {
    case GenericFamily::Serif: return "serif";
    case GenericFamily::Mono: return "monospace";
    case GenericFamily::Sans: break;
    }
    return "sans-serif";
}

// Compares the whole name without regard to case, and the first matching row wins. The pointer
// leads into the static table, so it stays valid for the life of the process; an empty name
// matches no row.
const Substitute* substituteFor(const QString& face)
{
    for (const Substitute& s : kSubstitutes) {
        if (face.compare(QString::fromUtf16(s.face), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

// Fontconfig, behind one lock: answers are cached anyway, and the library's own locking
// differs between versions.
std::mutex& fontconfigMutex()
{
    // Not recursive: resolve() and fallbackFamily() take it once, and the helpers they call must
    // not take it again or the thread would block itself.
    static std::mutex mutex;
    return mutex;
}

// Lets unique_ptr release patterns on every way out. It is not called for a null pointer, so a
// failed match needs no test here.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

QString stringOf(FcPattern* pattern, const char* object)
{
    // The string belongs to the pattern and dies with it, so it is copied into a QString. Index 0
    // takes the first value when a font lists several names.
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

Pattern bestMatch(FcPattern* request)
{
    // Both substitutions have to come before the match: the first applies the configuration's
    // rules and aliases, the second fills in properties the request leaves open. They change the
    // caller's request in place. The result is a new pattern that the caller owns.
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, request, &result));
}

// Whether a family of that name is installed.
bool isInstalled(const QString& family)
{
    const QByteArray name = family.toUtf8();
    Pattern request(FcPatternCreate());
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Lists fonts instead of matching one, because a match offers its nearest font for almost any
    // name and could not tell whether this family exists. Only the number of fonts is used, so the
    // family is the one property asked for.
    FcFontSet* fonts = FcFontList(nullptr, request.get(), objects);
    FcObjectSetDestroy(objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    return found;
}

// The face fontconfig gives for a name: its family and file.
std::pair<QString, QString> fontconfigMatch(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    Pattern request(FcPatternCreate());
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    Pattern match = bestMatch(request.get());
    if (!match)
        return {};
    return {stringOf(match.get(), FC_FAMILY), stringOf(match.get(), FC_FILE)};
}

// The family fontconfig substitutes for a name it has a rule for; empty when its answer is
// the same as for a name nobody has, its plain default.
QString fontconfigSubstitute(const QString& name)
{
    // Asked for once and kept, on the first call, which comes from resolve() with the fontconfig
    // lock held. Answers are compared by file: if a name leads to the same file as this made-up
    // one, fontconfig had nothing particular to say about it.
    static const QString defaultFile = fontconfigMatch(QStringLiteral("quorvel-no-such-face")).second;
    const auto [family, file] = fontconfigMatch(name);
    return file == defaultFile ? QString() : family;
}

// Works from the most exact answer to the vaguest, and the first step that succeeds decides the
// family. An empty face name skips the name-based steps and is settled by character set or by the
// pitch and family bits.
FontChoice resolve(const LogFont& log)
{
    FontChoice choice;
    choice.weight = log.weight > 0 ? std::clamp(int(log.weight), 1, 1000) : 400;
    choice.italic = log.italic != 0;
    choice.generic = genericFor(log.pitchAndFamily);
    choice.language = QString::fromLatin1(languageForCharset(log.charSet));
    QString face = QString::fromStdU16String(log.faceName).trimmed();

    // Held to the end, since the installed check and the fontconfig lookup below both rely on
    // their caller for locking.
    std::lock_guard lock(fontconfigMutex());
    // "Arial Bold": the family with the style its last words ask for, when the full name is
    // neither installed nor known.
    for (int words = 0; words < 3 && !face.isEmpty() && !isInstalled(face) && !substituteFor(face); ++words) {
        // The name was trimmed, so no space means a single word is left, and that is kept even if
        // it is a style word. Names the table knows whole, such as "Segoe UI Light", do not enter
        // the loop and lose nothing.
        const qsizetype space = face.lastIndexOf(u' ');
        if (space <= 0)
            break;
        const QString last = face.mid(space + 1).toLower();
        const auto style = std::find_if(std::begin(kStyleWords), std::end(kStyleWords),
                                        [&](const StyleWord& s) { return last == QLatin1String(s.word); });
        if (style == std::end(kStyleWords))
            break;
        // An explicit weight above 400 beats the name. "Arial Bold" with weight 0 or 400 becomes
        // 700, but with 900 it stays 900 at this point. Slant is only ever added, never taken
        // away.
        if (style->weight > 0 && log.weight <= 400)
            choice.weight = style->weight;
        choice.italic = choice.italic || style->italic;
        face.truncate(space);
    }
    choice.faceName = face;

    if (!face.isEmpty() && isInstalled(face)) {
        choice.family = face;
        choice.namedFace = true;
    } else if (const Substitute* s = substituteFor(face)) {
        // The faces stood in for come in a regular and a bold weight only: the stand-in's
        // other weights would draw them lighter or heavier than they print.
        choice.weight = choice.weight >= 600 ? 700 : 400;
        choice.family = QString::fromLatin1(s->family);
        // Uses the weight as just rounded: Arial at 600 has become 700 and gets 983 / 2048, about
        // 0.48 of the em, while at 500 it has become 400 and gets 904 / 2048, about 0.44.
        for (const AverageWidth& w : kAverageWidths) {
            if (face.compare(QString::fromUtf16(w.face), Qt::CaseInsensitive) == 0)
                choice.averageCharWidth = (choice.weight >= 600 ? w.bold : w.regular) / 2048.0;
        }
        // The table knows the face better than the LOGFONT's bits do, so "Courier New" is Mono
        // even when those bits are zero. This has to precede the installed check below, which
        // picks its replacement by this value.
        choice.generic = s->generic;
        choice.symbols = s->symbols;
        choice.stretch = s->stretch;
        if (*s->language)
            choice.language = QString::fromLatin1(s->language);
        if (!isInstalled(choice.family))
            choice.family = QString::fromLatin1(standInFor(choice.generic));
    } else if (const char* cjk = cjkFamily(log.charSet, choice.generic == GenericFamily::Serif)) {
        // Reached only by names neither installed nor in the table, where the character set is the
        // best hint left to the script the text needs.
        choice.family = QString::fromLatin1(cjk);
    } else if (const QString known = face.isEmpty() ? QString() : fontconfigSubstitute(face); !known.isEmpty()) {
        choice.family = known;
    } else {
        choice.family = QString::fromLatin1(standInFor(choice.generic));
    }
    return choice;
}

using ChoiceKey = std::tuple<std::u16string, std::int32_t, std::uint8_t, std::uint8_t, std::uint8_t>;

// The shifts spread the small fields over different bits. Collisions cost time only, as the map
// still compares the whole key.
struct ChoiceKeyHash {
    std::size_t operator()(const ChoiceKey& k) const
    {
        return qHash(QStringView(std::get<0>(k))) ^ (std::size_t(std::get<1>(k)) << 1)
            ^ (std::size_t(std::get<2>(k)) << 12) ^ (std::size_t(std::get<3>(k)) << 20)
            ^ (std::size_t(std::get<4>(k)) << 28);
    }
};

} // namespace

// The reference stays valid for the life of the process, because entries are neither removed nor
// changed once stored. Safe to call from several threads at once.
const FontChoice& chooseFont(const LogFont& log)
{
    // Choices are never dropped: a page names a handful of faces, a process a few dozen.
    static std::mutex mutex;
    static std::unordered_map<ChoiceKey, std::unique_ptr<FontChoice>, ChoiceKeyHash> choices;
    // Holds each LogFont field that resolve() reads. A further field read there must be added here
    // and to the hash, or requests that differ only in it would share one answer.
    const ChoiceKey key{log.faceName, log.weight, log.italic, log.charSet, log.pitchAndFamily};
    {
        std::lock_guard lock(mutex);
        if (auto it = choices.find(key); it != choices.end())
            return *it->second;
    }
    // Resolved without the cache lock, so that other threads can still fetch known fonts
    // meanwhile. Two threads may resolve the same key; emplace keeps the first result, drops the
    // second, and both get the same object.
    auto choice = std::make_unique<FontChoice>(resolve(log));
    std::lock_guard lock(mutex);
    auto [it, inserted] = choices.emplace(key, std::move(choice));
    return *it->second;
}

// Finds a family that really has the character, preferring the given language and generic family.
// An empty result means that the best match lacks it; that answer is cached too, so the search is
// not repeated.
QString fallbackFamily(char32_t character, const QString& language, GenericFamily generic)
{
    static std::mutex mutex;
    static QHash<QString, QString> families;
    // The slash ends the number, so the parts cannot run together: U+05D0 in Hebrew starts
    // "1488/he/", followed by the number of the generic family.
    const QString key = QString::number(quint32(character)) + u'/' + language + u'/' + QString::number(int(generic));
    {
        std::lock_guard lock(mutex);
        if (auto it = families.constFind(key); it != families.constEnd())
            return *it;
    }
    QString family;
    {
        std::lock_guard lock(fontconfigMutex());
        Pattern request(FcPatternCreate());
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, character);
        FcPatternAddCharSet(request.get(), FC_CHARSET, wanted);
        // The pattern keeps its own hold on the set, so this gives up only the reference made
        // here.
        FcCharSetDestroy(wanted);
        FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(fontconfigGeneric(generic)));
        if (!language.isEmpty())
            FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language.toLatin1().constData()));
        Pattern match = bestMatch(request.get());
        FcCharSet* has = nullptr;
        // Fontconfig returns its closest font even when that font lacks the character, so the
        // match's own set is checked. That set belongs to the match and must not be destroyed
        // here.
        if (match && FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) == FcResultMatch && has
            && FcCharSetHasChar(has, character))
            family = stringOf(match.get(), FC_FAMILY);
    }
    std::lock_guard lock(mutex);
    families.insert(key, family);
    return family;
}

} // namespace emf
