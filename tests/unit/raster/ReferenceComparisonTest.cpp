// The fast span-based figures against the slow per-pixel references, on seeded random input that
// reaches past every edge of a small surface: boxes of odd and even sizes, degenerate boxes, radials
// through the centre and far away, every pen width and both brushes. The comparison is exact; a
// mismatch prints the input that produced it.
#include "ReferenceRaster.h"
#include "TestSurface.h"

#include "platform/raster/Painter.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace raster;

namespace {

constexpr uint32_t kBackground = 0x000080;
constexpr int kWidth = 48;
constexpr int kHeight = 40;
constexpr int kRounds = 600;

enum class Figure { Ellipse, Pie, Line };

struct Input {
    Rect box;
    int x1, y1, x2, y2;
    int penWidth; // 0: the null pen
    bool brush;
};

std::ostream& operator<<(std::ostream& out, Input const& in)
{
    return out << "box {" << in.box.left << "," << in.box.top << "," << in.box.right << "," << in.box.bottom << "} points (" << in.x1 << ","
               << in.y1 << ") (" << in.x2 << "," << in.y2 << ") pen width " << in.penWidth << (in.brush ? " solid" : " null") << " brush";
}

Input randomInput(std::mt19937& random, Figure figure)
{
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Input in;
    int left = between(-20, kWidth + 5);
    int top = between(-20, kHeight + 5);
    in.box = { left, top, left + between(0, 60), top + between(0, 50) };
    int cx = (in.box.left + in.box.right) / 2;
    int cy = (in.box.top + in.box.bottom) / 2;
    auto point = [&](int& x, int& y) {
        switch (between(0, 3)) {
        case 0: // near the centre, including on it
            x = cx + between(-2, 2);
            y = cy + between(-2, 2);
            break;
        case 1: // axis directions
            x = cx + (between(0, 1) ? between(-500, 500) : 0);
            y = cy + (x == cx ? between(-500, 500) : 0);
            break;
        default:
            x = between(-600, 600);
            y = between(-600, 600);
        }
    };
    point(in.x1, in.y1);
    if (between(0, 9) == 0) {
        in.x2 = in.x1; // the same radial: a full ellipse
        in.y2 = in.y1;
    } else {
        point(in.x2, in.y2);
    }
    if (figure == Figure::Line) {
        in.x1 = between(-25, kWidth + 25);
        in.y1 = between(-25, kHeight + 25);
        int shape = between(0, 3);
        in.x2 = shape == 1 ? in.x1 : between(-25, kWidth + 25); // vertical
        in.y2 = shape == 2 ? in.y1 : between(-25, kHeight + 25); // horizontal
    }
    in.penWidth = between(figure == Figure::Line ? 1 : 0, 6);
    in.brush = between(0, 3) != 0;
    return in;
}

class raster_ReferenceComparison : public testing::TestWithParam<Figure> { };

TEST_P(raster_ReferenceComparison, FastMatchesReferenceOnRandomInput)
{
    Figure figure = GetParam();
    std::mt19937 random(20240611u + unsigned(figure));
    auto fast = rastertest::makeSurface(kWidth, kHeight, kBackground);
    auto slow = rastertest::makeSurface(kWidth, kHeight, kBackground);
    int failures = 0;
    for (int round = 0; round < kRounds && failures < 5; ++round) {
        Input in = randomInput(random, figure);
        fast->fill(kBackground);
        slow->fill(kBackground);
        Pen pen = in.penWidth ? Pen::solid(in.penWidth, 0x0000FF) : Pen::null();
        Brush brush = in.brush ? Brush::solid(0x00FF00) : Brush::null();
        Painter painter(*fast);
        painter.selectPen(pen);
        painter.selectBrush(brush);
        switch (figure) {
        case Figure::Ellipse:
            painter.ellipse(in.box.left, in.box.top, in.box.right, in.box.bottom);
            rastertest::ReferenceRaster::ellipse(*slow, in.box, pen, brush);
            break;
        case Figure::Pie:
            painter.pie(in.box.left, in.box.top, in.box.right, in.box.bottom, in.x1, in.y1, in.x2, in.y2);
            rastertest::ReferenceRaster::pie(*slow, in.box, in.x1, in.y1, in.x2, in.y2, pen, brush);
            break;
        case Figure::Line:
            painter.moveTo(in.x1, in.y1);
            painter.lineTo(in.x2, in.y2);
            rastertest::ReferenceRaster::line(*slow, in.x1, in.y1, in.x2, in.y2, pen);
            break;
        }
        std::string difference = rastertest::differences(*fast, *slow);
        if (!difference.empty()) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << in << ": " << difference;
        }
    }
}

char const* FigureName(Figure figure) { return figure == Figure::Ellipse ? "Ellipse" : figure == Figure::Pie ? "Pie" : "WideLine"; }

void PrintTo(Figure figure, std::ostream* out) { *out << FigureName(figure); }

INSTANTIATE_TEST_SUITE_P(Figures, raster_ReferenceComparison, testing::Values(Figure::Ellipse, Figure::Pie, Figure::Line),
    [](auto const& info) { return std::string(FigureName(info.param)); });

}
