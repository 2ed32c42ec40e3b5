#include "runtime/display/BoxBlur.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// A box of `size` samples: `whole` on each side of the centre at full
// weight, one more on each side at weight `frac`.
struct Box {
    explicit Box(double size) {
        double half = size / 2;
        whole = int(std::floor(half));
        frac = float(half - whole);
        norm = 1.0f / (2 * whole + 1 + 2 * frac);
    }
    int whole;
    float frac;
    float norm;
};

// Along each row: pad with the edge value, then a running sum.
void blurRows(std::vector<float>& plane, int width, int height, const Box& box, float edge) {
    const int pad = box.whole + 1;
    std::vector<float> line(std::size_t(width + 2 * pad));
    for (int y = 0; y < height; ++y) {
        float* row = plane.data() + std::size_t(y) * width;
        std::fill(line.begin(), line.begin() + pad, edge);
        std::copy(row, row + width, line.begin() + pad);
        std::fill(line.begin() + pad + width, line.end(), edge);
        const float* l = line.data() + pad;
        float sum = 0;
        for (int i = -box.whole; i <= box.whole; ++i) sum += l[i];
        for (int x = 0; x < width; ++x) {
            row[x] = (sum + box.frac * (l[x - box.whole - 1] + l[x + box.whole + 1])) * box.norm;
            sum += l[x + box.whole + 1] - l[x - box.whole];
        }
    }
}

// Down the columns, a row at a time so memory is read in order.
void blurColumns(std::vector<float>& plane, int width, int height, const Box& box, float edge) {
    // Kept between calls: fresh pages for every layer cost more than the blur.
    thread_local std::vector<float> out;
    out.resize(plane.size());
    std::vector<float> sum(std::size_t(width), 0.0f);
    std::vector<float> edgeRow(std::size_t(width), edge);
    auto row = [&](int y) -> const float* {
        return (y < 0 || y >= height) ? edgeRow.data() : plane.data() + std::size_t(y) * width;
    };
    for (int i = -box.whole; i <= box.whole; ++i) {
        const float* r = row(i);
        for (int x = 0; x < width; ++x) sum[x] += r[x];
    }
    for (int y = 0; y < height; ++y) {
        const float* before = row(y - box.whole - 1);
        const float* after = row(y + box.whole + 1);
        const float* leaving = row(y - box.whole);
        float* o = out.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            o[x] = (sum[x] + box.frac * (before[x] + after[x])) * box.norm;
            sum[x] += after[x] - leaving[x];
        }
    }
    plane.swap(out);
}

} // namespace

int BoxBlur::reach(double size, int passes) {
    if (!(size > 1) || passes <= 0) return 0;
    return int(std::ceil(size / 2)) * passes;
}

void BoxBlur::blur(std::vector<float>& plane, int width, int height, double blurX, double blurY, int passes,
                   float edge) {
    if (width <= 0 || height <= 0) return;
    for (int p = 0; p < passes; ++p) {
        if (blurX > 1) blurRows(plane, width, height, Box(blurX), edge);
        if (blurY > 1) blurColumns(plane, width, height, Box(blurY), edge);
    }
}

} // namespace rt
