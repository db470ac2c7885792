#pragma once

#include <cstdint>

namespace emf {

// The integer geometry of the file format, as it is stored (logical units unless noted).
struct PointL {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PointL&, const PointL&) = default;
};

struct PointS {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

struct SizeL {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const SizeL&, const SizeL&) = default;
};

// Both corners as stored; GDI shapes include the left and top edges and, in the default
// graphics mode, exclude the right and bottom ones.
struct RectL {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const RectL&, const RectL&) = default;
};

// The XFORM structure: x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct XForm {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// A COLORREF: 0x00BBGGRR.
struct ColorRef {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t reserved = 0;
    friend bool operator==(const ColorRef&, const ColorRef&) = default;
};

} // namespace emf
