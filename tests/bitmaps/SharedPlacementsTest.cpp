/*
 * Has six threads ask one SharedPlacements for the same three keys and checks that three images
 * are made in all. Each thread opens a Scope, reaches the shared object through current(), and
 * notes where the pixels of each image lie; the main thread compares the addresses after joining.
 */
#include "playback/gdi/SharedPlacements.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using emf::Placed;
using emf::PlacementKey;
using emf::SharedPlacements;

Placed placedImage(QRgb color)
{
    emf::PlacedImage image;
    image.image = QImage(64, 64, QImage::Format_RGB32);
    image.image.fill(color);
    return {image, false};
}

// Bands on threads of their own place the same source: it is made once, and every band gets
// that image; a source that differs in anything the placement depends on is made on its own.
TEST(SharedPlacements, BandsTakeOneImageMadeOnce)
{
    constexpr int kBands = 6;
    SharedPlacements shared(kBands);
    PlacementKey first;
    first.toOutput = {2, 0, 0, 0, 2, 0, 10, 10, 1};
    PlacementKey turned = first;
    turned.toOutput[1] = 0.5;
    PlacementKey otherPalette = first;
    otherPalette.palette = {0xFF0000};

    std::atomic<int> made = 0;
    std::vector<const uchar*> bits(kBands * 3);
    std::vector<std::thread> bands;
    for (int band = 0; band < kBands; ++band) {
        bands.emplace_back([&, band] {
            SharedPlacements::Scope scope(shared);
            int i = 0;
            for (const PlacementKey* key : {&first, &turned, &otherPalette}) {
                const Placed placed = SharedPlacements::current()->take(*key, [&] {
                    ++made;
                    // The colour follows the key's position, 0, 80 or 160 in red, so an image
                    // handed out for the wrong key is noticed.
                    return placedImage(qRgb(i * 80, 0, 0));
                });
                ASSERT_TRUE(placed.image);
                EXPECT_EQ(placed.image->image.pixel(5, 5), qRgb(i * 80, 0, 0));
                // Each thread writes its own three slots, so no lock is needed. constBits() does
                // not detach, so equal addresses mean one shared pixel buffer.
                bits[std::size_t(band * 3 + i++)] = placed.image->image.constBits();
            }
        });
    }
    for (std::thread& band : bands)
        band.join();
    EXPECT_EQ(made, 3);
    for (int band = 1; band < kBands; ++band) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bits[std::size_t(band * 3 + i)], bits[std::size_t(i)]) << "band " << band << ", source " << i;
    }
    EXPECT_EQ(SharedPlacements::current(), nullptr) << "the scope ends with the band";
}

} // namespace
