/*
 * Times the pixel work of a 500 x 400 graph and one Bode response computation. BenchGraph fills a
 * single model with a gain curve, a phase curve and markers; render optionally redraws the static
 * layer, copies it into the buffer, then plans the curve layer for the full size and draws it on
 * top. The two render benchmarks differ only in whether the static layer is redrawn on every pass.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "gui/models/bode_flogger.h"
#include "gui/models/graph_layers.h"

namespace {

// A 500 x 400 graph with two 4096-point curves on both pairs and 12 markers; the pixel work of qwxGraph::render
// without the texts, which wx draws.
struct BenchGraph {
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 400;
    tmn::GraphModel model;
    qwxBitmap staticLayer = qwxBitmap(kWidth, kHeight);
    qwxBitmap buffer = qwxBitmap(kWidth, kHeight);
    qwxBitmap highlight = qwxBitmap(kWidth, kHeight);
    qwxBitmap circle = qwxBitmap(9, 9);

    BenchGraph() {
        qwxBitmap::fill(highlight, {225, 225, 220}, true);
        qwxBitmap::fill(circle, {220, 60, 30}, true);
        std::vector<float> gain(4096);
        std::vector<float> phase(4096);
        for (int i = 0; i < 4096; ++i) {
            // Gain spans -9 to 3 and phase spans atan(-4) to about atan(4), roughly -1.33 to 1.33,
            // so both stay inside the -10 to 10 range set below.
            gain[static_cast<size_t>(i)] = static_cast<float>(std::sin(i * 0.01) * 6.0 - 3.0);
            phase[static_cast<size_t>(i)] = static_cast<float>(std::atan(i / 512.0 - 4.0));
        }
        for (int k = 0; k < tmn::GraphModel::kPairs; ++k) {
            model.pairs[static_cast<size_t>(k)].xMaximum = 24000.0f;
            model.pairs[static_cast<size_t>(k)].xTaper = 5.0f;
            model.pairs[static_cast<size_t>(k)].yMinimum = -10.0f;
            model.pairs[static_cast<size_t>(k)].yMaximum = 10.0f;
            model.pairs[static_cast<size_t>(k)].yText = k == 0 ? "dB" : "Radians";
        }
        model.setCurve(4096, gain.data(), 0, {0, 0, 0}, 0);
        model.setCurve(4096, phase.data(), 1, {170, 50, 50}, 1);
        for (int k = 0; k < tmn::GraphModel::kMarkers; ++k)
            model.addMarker(2000.0f * k, 0.5f * k, "Marker " + std::to_string(k), k % 3 == 2 ? -1 : k % 2);
    }

    void render(bool rebuild) {
        // DoNotOptimize on the result keeps the static-layer draw from being dropped when its
        // value is otherwise unused.
        if (rebuild) benchmark::DoNotOptimize(tmn::drawStaticLayer(staticLayer, model, highlight));
        qwxBitmap::copyPixels(buffer, staticLayer);
        // Every marker's width entry is set to 60.
        std::array<int, tmn::GraphModel::kMarkers> widths{};
        widths.fill(60);
        tmn::drawCurveLayer(buffer, tmn::planCurveLayer(model, kWidth, kHeight), circle, widths);
        // ClobberMemory makes the buffer writes count as observed, so they cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
};

void BM_GraphRenderStaticLayerCached(benchmark::State& state) {
    BenchGraph graph;
    // One rebuild is needed before the loop, since render(false) only copies an existing static
    // layer.
    graph.render(true);
    for (auto _ : state) graph.render(false);
}
BENCHMARK(BM_GraphRenderStaticLayerCached)->Unit(benchmark::kMicrosecond);

void BM_GraphRenderStaticLayerRebuilt(benchmark::State& state) {
    BenchGraph graph;
    for (auto _ : state) graph.render(true);
}
BENCHMARK(BM_GraphRenderStaticLayerRebuilt)->Unit(benchmark::kMicrosecond);

void BM_BodeComputeResponse8192(benchmark::State& state) {
    qwxBodeFlogger flogger(8192);
    // A chain delaying by 5 samples.
    for (int i = 0; i < 6 * 8192; ++i) flogger.addSample(i % 8192 == 5 ? 0.01f : 0.0f);
    for (auto _ : state) benchmark::DoNotOptimize(flogger.computeResponse());
}
BENCHMARK(BM_BodeComputeResponse8192)->Unit(benchmark::kMicrosecond);

}  // namespace
