#include "assets/icon/draw.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace nesk::icon {
namespace {

// The drawing is designed on a 32-unit grid; every length below is in those units and is
// scaled to the requested size, so each size is rendered, not resampled from another one.
constexpr double kDesignSize = 32.0;
constexpr int kSamples = 8;

struct Segment {
    double x0, y0, x1, y1;
};

// The "N": left stem, diagonal, right stem (y down).
constexpr std::array<Segment, 3> kLetter{{
    {11.0, 9.5, 11.0, 22.5},
    {11.0, 9.5, 21.0, 22.5},
    {21.0, 9.5, 21.0, 22.5},
}};
constexpr double kStrokeHalfWidth = 1.35;
constexpr double kRingRadius = 13.5;
constexpr double kRingHalfWidth = 1.1;
constexpr double kGlowSigma = 2.0;

double distance_to_segment(double px, double py, const Segment& s) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

// Fraction of each pixel covered by the letter's strokes, from kSamples x kSamples samples.
std::vector<double> letter_coverage(int size, double scale) {
    std::array<Segment, 3> letter{};
    for (std::size_t i = 0; i < letter.size(); ++i) {
        const Segment& s = kLetter[i];
        letter[i] = {s.x0 * scale, s.y0 * scale, s.x1 * scale, s.y1 * scale};
    }
    const double half_width = kStrokeHalfWidth * scale;
    // The stroke ends are clipped flat at the letter's top and bottom.
    const double top = letter[0].y0 - 0.1 * scale, bottom = letter[0].y1 + 0.1 * scale;
    std::vector<double> cov(std::size_t(size) * size, 0.0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    if (py < top || py > bottom) continue;
                    for (const auto& s : letter) {
                        if (distance_to_segment(px, py, s) <= half_width) {
                            ++hits;
                            break;
                        }
                    }
                }
            }
            cov[std::size_t(y) * size + x] = double(hits) / (kSamples * kSamples);
        }
    }
    return cov;
}

std::vector<double> blur(const std::vector<double>& in, int size, double sigma) {
    const int radius = int(std::ceil(sigma * 3));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += kernel[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel) k /= sum;
    auto pass = [&](const std::vector<double>& src, int dx, int dy) {
        std::vector<double> out(src.size(), 0.0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                double v = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sx = x + i * dx, sy = y + i * dy;
                    if (sx >= 0 && sx < size && sy >= 0 && sy < size)
                        v += kernel[i + radius] * src[std::size_t(sy) * size + sx];
                }
                out[std::size_t(y) * size + x] = v;
            }
        }
        return out;
    };
    return pass(pass(in, 1, 0), 0, 1);
}

}  // namespace

std::vector<std::uint8_t> draw_icon(int size) {
    if (size <= 0) return {};
    const double scale = size / kDesignSize;
    const auto letter = letter_coverage(size, scale);
    const auto glow = blur(letter, size, kGlowSigma * scale);
    std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4);
    const double centre = size / 2.0;
    const double corner = std::hypot(centre, centre);
    const double ring_radius = kRingRadius * scale, ring_half_width = kRingHalfWidth * scale;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t i = std::size_t(y) * size + x;
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // Background: from (10,11,13) in the corners to (18,20,23) in the middle.
            const double t = 1.0 - d / corner;
            double r = 10 + 8 * t, g = 11 + 9 * t, b = 13 + 10 * t;
            // Faint ring just inside the edge.
            const double ring = std::max(0.0, 1.0 - std::abs(d - ring_radius) / ring_half_width) * 0.35;
            r += (0 - r) * ring;
            g += (80 - g) * ring;
            b += (45 - b) * ring;
            // Glow, then the letter on top.
            const double gl = std::min(1.0, glow[i] * 1.1) * 0.55;
            r += (0 - r) * gl;
            g += (200 - g) * gl;
            b += (100 - b) * gl;
            const double a = letter[i];
            r += (0 - r) * a;
            g += (255 - g) * a;
            b += (131 - b) * a;
            std::uint8_t* p = &rgba[i * 4];
            p[0] = std::uint8_t(std::lround(std::clamp(r, 0.0, 255.0)));
            p[1] = std::uint8_t(std::lround(std::clamp(g, 0.0, 255.0)));
            p[2] = std::uint8_t(std::lround(std::clamp(b, 0.0, 255.0)));
            p[3] = 255;
        }
    }
    return rgba;
}

}  // namespace nesk::icon
