/*
 * Compares dotProduct and its SSE2 form with a double-precision loop, for every length from 0 to
 * 40 and for 4099. The first operand starts 0, 1 or 3 floats in, so unaligned loads and every tail
 * length are reached.
 */
#include "dsp/cabinet/dot_product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tmn::test {
namespace {

// Both forms against a plain loop, for every remainder of their unrolled steps and a long run.
TEST(DotProduct, BothFormsMatchAPlainDoubleSum) {
    std::mt19937 engine(17);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> a(4099);
    std::vector<float> b(4099);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = value(engine);
        b[i] = value(engine);
    }
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 40; ++n) counts.push_back(n);
    counts.push_back(4099);
    for (std::size_t n : counts) {
        for (std::size_t offset : {0u, 1u, 3u}) {
            // Only length 4099 with a nonzero offset would run past the arrays.
            if (n + offset > a.size()) continue;
            double plain = 0.0;
            double magnitude = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                plain += double(a[offset + i]) * double(b[i]);
                magnitude += std::fabs(double(a[offset + i]) * double(b[i]));
            }
            // The bound follows the sum of absolute products; the added 1 keeps it nonzero when n
            // is 0.
            const double tolerance = 1e-14 * (magnitude + 1.0);
            EXPECT_NEAR(dotProduct(a.data() + offset, b.data(), n), plain, tolerance) << n << " at " << offset;
            EXPECT_NEAR(dotProductSse2(a.data() + offset, b.data(), n), plain, tolerance) << n << " at " << offset;
        }
    }
}

}  // namespace
}  // namespace tmn::test
