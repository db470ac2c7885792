/*
 * Converts channels to light and back, clamping out-of-range input first.
 */
#include "LinearLight.h"

#include <algorithm>
#include <cmath>

namespace emf::plus {

namespace {
constexpr double kGamma = 2.2;
}

double toLinearLight(double channel) { return std::pow(std::clamp(channel / 255.0, 0.0, 1.0), kGamma); }

// Light 0.5 comes back as about 186, left unrounded.
double fromLinearLight(double light) { return 255.0 * std::pow(std::clamp(light, 0.0, 1.0), 1.0 / kGamma); }

} // namespace emf::plus
