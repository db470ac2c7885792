#pragma once

// Plays a metafile once per iteration of a benchmark, onto a white image of a size, the
// picture frame over the whole image; the benchmark's first argument is its n for the fit.

#include "metafile/Metafile.h"
#include "playback/Player.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

inline void playPage(benchmark::State& state, const QByteArray& data, QSize size)
{
    std::vector<std::byte> bytes(std::size_t(data.size()));
    std::memcpy(bytes.data(), data.constData(), bytes.size());
    const auto metafile = emf::Metafile::fromBytes(bytes);
    if (!metafile) {
        state.SkipWithError("not a metafile");
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        const emf::PlaybackStats stats = emf::play(*metafile, painter, QRectF(QPointF(0, 0), QSizeF(size)));
        if (stats.timedOut)
            state.SkipWithError("ran into the playback's time limit");
        benchmark::DoNotOptimize(stats);
    }
    state.SetComplexityN(state.range(0));
}
