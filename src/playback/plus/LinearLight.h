#pragma once

// Gamma-corrected gradients blend their colours in linear light rather than in the stored
// values: each channel is raised to the display's gamma of 2.2 before mixing and brought back
// after, so the middle of a black-to-white gradient is lighter than half grey.

namespace emf::plus {

// A colour channel of 0 to 255 as light from 0 to 1, and back.
double toLinearLight(double channel);
double fromLinearLight(double light);

} // namespace emf::plus
