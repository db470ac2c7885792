#include "BidiOrder.h"

#include <QChar>

#include <algorithm>

namespace emf::plus {

namespace {

using Dir = QChar::Direction;

// The characters' bidirectional classes. Explicit embeddings, overrides and isolates are not
// followed: their controls are left out of the resolution like boundary neutrals.
std::vector<Dir> classesOf(const std::vector<char32_t>& codes)
{
    std::vector<Dir> types(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const Dir d = QChar::direction(codes[i]);
        switch (d) {
        case QChar::DirLRE: case QChar::DirLRO: case QChar::DirRLE: case QChar::DirRLO: case QChar::DirPDF:
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
            types[i] = QChar::DirBN;
            break;
        default:
            types[i] = d;
        }
    }
    return types;
}

bool isNeutral(Dir d) { return d == QChar::DirB || d == QChar::DirS || d == QChar::DirWS || d == QChar::DirON; }

// Numbers count as right-to-left where neutrals take their neighbours' direction.
Dir strongFor(Dir d) { return d == QChar::DirEN || d == QChar::DirAN ? QChar::DirR : d; }

// The weak and neutral rules over the characters that take part (boundary neutrals do not),
// in place.
void resolveTypes(std::vector<Dir>& types, const std::vector<std::size_t>& at, Dir sos)
{
    const std::size_t n = at.size();
    const auto type = [&](std::size_t k) -> Dir& { return types[at[k]]; };
    // A mark takes the class of the character it marks.
    Dir previous = sos;
    for (std::size_t k = 0; k < n; ++k) {
        if (type(k) == QChar::DirNSM)
            type(k) = previous;
        previous = type(k);
    }
    // European digits after Arabic letters are Arabic numbers; Arabic letters are then R.
    Dir strong = sos;
    for (std::size_t k = 0; k < n; ++k) {
        Dir& t = type(k);
        if (t == QChar::DirL || t == QChar::DirR || t == QChar::DirAL)
            strong = t;
        else if (t == QChar::DirEN && strong == QChar::DirAL)
            t = QChar::DirAN;
    }
    for (std::size_t k = 0; k < n; ++k)
        if (type(k) == QChar::DirAL)
            type(k) = QChar::DirR;
    // One separator between two numbers of a kind joins them.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const Dir before = type(k - 1), after = type(k + 1);
        if (type(k) == QChar::DirES && before == QChar::DirEN && after == QChar::DirEN)
            type(k) = QChar::DirEN;
        else if (type(k) == QChar::DirCS && before == after && (before == QChar::DirEN || before == QChar::DirAN))
            type(k) = before;
    }
    // Currency signs and the like next to European numbers belong to them.
    for (std::size_t k = 0; k < n;) {
        if (type(k) != QChar::DirET) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < n && type(end) == QChar::DirET)
            ++end;
        if ((k > 0 && type(k - 1) == QChar::DirEN) || (end < n && type(end) == QChar::DirEN))
            for (std::size_t j = k; j < end; ++j)
                type(j) = QChar::DirEN;
        k = end;
    }
    for (std::size_t k = 0; k < n; ++k)
        if (type(k) == QChar::DirES || type(k) == QChar::DirET || type(k) == QChar::DirCS)
            type(k) = QChar::DirON;
    // European numbers in left-to-right text are left-to-right.
    strong = sos;
    for (std::size_t k = 0; k < n; ++k) {
        Dir& t = type(k);
        if (t == QChar::DirL || t == QChar::DirR)
            strong = t;
        else if (t == QChar::DirEN && strong == QChar::DirL)
            t = QChar::DirL;
    }
    // Neutrals between text of one direction take it; others the paragraph's.
    const Dir embedding = sos;
    for (std::size_t k = 0; k < n;) {
        if (!isNeutral(type(k))) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < n && isNeutral(type(end)))
            ++end;
        const Dir before = k > 0 ? strongFor(type(k - 1)) : sos;
        const Dir after = end < n ? strongFor(type(end)) : sos;
        const Dir resolved = before == after ? before : embedding;
        for (std::size_t j = k; j < end; ++j)
            type(j) = resolved;
        k = end;
    }
}

} // namespace

std::vector<std::uint8_t> bidiLevels(const std::vector<char32_t>& codes, bool rightToLeft)
{
    const std::uint8_t paragraph = rightToLeft ? 1 : 0;
    const Dir sos = rightToLeft ? QChar::DirR : QChar::DirL;
    const std::vector<Dir> original = classesOf(codes);
    std::vector<Dir> types = original;
    std::vector<std::size_t> at;
    at.reserve(codes.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] != QChar::DirBN)
            at.push_back(i);
    resolveTypes(types, at, sos);

    std::vector<std::uint8_t> levels(codes.size(), paragraph);
    for (const std::size_t i : at) {
        const Dir t = types[i];
        if (paragraph % 2 == 0)
            levels[i] = std::uint8_t(paragraph + (t == QChar::DirR ? 1 : (t == QChar::DirAN || t == QChar::DirEN) ? 2 : 0));
        else
            levels[i] = std::uint8_t(paragraph + (t == QChar::DirL || t == QChar::DirEN || t == QChar::DirAN ? 1 : 0));
    }
    // Boundary neutrals sit at the level of what comes before them.
    for (std::size_t i = 1; i < codes.size(); ++i)
        if (types[i] == QChar::DirBN)
            levels[i] = levels[i - 1];
    // Separators, and the white space before them and at the end of the line, go back to the
    // paragraph's level.
    bool trailing = true;
    for (std::size_t i = codes.size(); i-- > 0;) {
        const Dir d = original[i];
        if (d == QChar::DirS || d == QChar::DirB) {
            levels[i] = paragraph;
            trailing = true;
        } else if (d == QChar::DirWS || d == QChar::DirBN) {
            if (trailing)
                levels[i] = paragraph;
        } else {
            trailing = false;
        }
    }
    return levels;
}

VisualOrder visualOrder(const std::vector<char32_t>& codes, bool rightToLeft)
{
    const std::vector<std::uint8_t> levels = bidiLevels(codes, rightToLeft);
    VisualOrder visual;
    visual.order.resize(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        visual.order[i] = i;
    visual.mirrored.resize(codes.size());
    if (codes.empty())
        return visual;
    const auto [lowest, highest] = std::minmax_element(levels.begin(), levels.end());
    const int lowestOdd = *lowest | 1;
    // From the highest level down to the lowest odd one, every run at that level or above is
    // reversed.
    for (int level = *highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < codes.size();) {
            if (levels[visual.order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < codes.size() && levels[visual.order[end]] >= level)
                ++end;
            std::reverse(visual.order.begin() + std::ptrdiff_t(i), visual.order.begin() + std::ptrdiff_t(end));
            i = end;
        }
    }
    for (std::size_t i = 0; i < codes.size(); ++i)
        visual.mirrored[i] = levels[i] % 2 == 1 && QChar::hasMirrored(codes[i]);
    return visual;
}

bool needsReordering(const std::vector<char32_t>& codes, bool rightToLeft)
{
    if (rightToLeft)
        return true;
    return std::any_of(codes.begin(), codes.end(), [](char32_t c) {
        const Dir d = QChar::direction(c);
        return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirAN;
    });
}

} // namespace emf::plus
