// The fast span-based figures against the slow per-pixel references, on seeded random input that
// reaches past every edge of a small surface: boxes of odd and even sizes, degenerate boxes, radials
// through the centre and far away, every pen width and both brushes; then pies of each wedge shape,
// and a run of figures on one painter that reuses and replaces the row tables it keeps per box. The
// comparison is exact; a mismatch prints the input that produced it.
#include "ReferenceRaster.h"
#include "TestSurface.h"

#include "platform/raster/Painter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// Pies of one shape of wedge at a time. The painter walks a wedge narrower than a half turn as one
// interval per row and a wider one as the row around such an interval, both with stepped bounds and
// a rule of their own for the centre pixel; the half turn and the full ellipse take other ways. Boxes
// of odd and even sizes put the centre on a pixel centre or on a pixel corner, and part of them lie
// outside the surface, so rows and columns are clipped too.
enum class Wedge { Convex, Reflex, HalfTurn, Full };

std::string wedgeName(Wedge wedge)
{
    switch (wedge) {
    case Wedge::Convex:
        return "NarrowerThanAHalfTurn";
    case Wedge::Reflex:
        return "WiderThanAHalfTurn";
    case Wedge::HalfTurn:
        return "HalfTurn";
    case Wedge::Full:
        break;
    }
    return "FullEllipse";
}

void PrintTo(Wedge wedge, std::ostream* out) { *out << wedgeName(wedge); }

class raster_WedgeComparison : public testing::TestWithParam<Wedge> { };

TEST_P(raster_WedgeComparison, FastMatchesReferenceForEveryWedgeShape)
{
    Wedge wedge = GetParam();
    std::mt19937 random(77031u + unsigned(wedge));
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto fast = rastertest::makeSurface(kWidth, kHeight, kBackground);
    auto slow = rastertest::makeSurface(kWidth, kHeight, kBackground);
    int failures = 0;
    for (int round = 0; round < kRounds && failures < 5; ++round) {
        Input in;
        int left = between(-25, kWidth - 5);
        int top = between(-25, kHeight - 5);
        in.box = { left, top, left + between(1, 70), top + between(1, 60) };
        int sumX = in.box.left + in.box.right;
        int sumY = in.box.top + in.box.bottom;
        // Radial 1 at a random angle, radial 2 a sweep of the wedge's shape further on, both through
        // far lattice points (or, now and then, near ones, whose rounding tilts the radial).
        double from = between(0, 3599) / 10.0;
        double sweep = wedge == Wedge::Convex ? between(20, 1780) / 10.0 : between(1820, 3580) / 10.0;
        int reach = between(0, 3) == 0 ? between(3, 12) : between(200, 900);
        auto aim = [&](double degrees, int& x, int& y) {
            x = int(std::lround(sumX / 2.0 + reach * std::cos(degrees * std::numbers::pi / 180)));
            y = int(std::lround(sumY / 2.0 - reach * std::sin(degrees * std::numbers::pi / 180)));
        };
        aim(from, in.x1, in.y1);
        if (between(0, 5) == 0) // along an axis: a radial that bounds no column
            in.x1 = sumX / 2, in.y1 = sumY / 2 + (between(0, 1) ? reach : -reach);
        switch (wedge) {
        case Wedge::Convex:
        case Wedge::Reflex:
            aim(from + sweep, in.x2, in.y2);
            break;
        case Wedge::HalfTurn: // the radial through the mirror point, exactly opposite
            in.x2 = sumX - in.x1;
            in.y2 = sumY - in.y1;
            break;
        case Wedge::Full:
            in.x2 = in.x1;
            in.y2 = in.y1;
            break;
        }
        // Half without a pen: a radius would cover the centre pixel, whose rule is its own.
        in.penWidth = between(0, 1) ? 0 : between(1, 4);
        in.brush = between(0, 3) != 0;
        fast->fill(kBackground);
        slow->fill(kBackground);
        Pen pen = in.penWidth ? Pen::solid(in.penWidth, 0x0000FF) : Pen::null();
        Brush brush = in.brush ? Brush::solid(0x00FF00) : Brush::null();
        Painter painter(*fast);
        painter.selectPen(pen);
        painter.selectBrush(brush);
        painter.pie(in.box.left, in.box.top, in.box.right, in.box.bottom, in.x1, in.y1, in.x2, in.y2);
        rastertest::ReferenceRaster::pie(*slow, in.box, in.x1, in.y1, in.x2, in.y2, pen, brush);
        std::string difference = rastertest::differences(*fast, *slow);
        if (!difference.empty()) {
            ++failures;
            ADD_FAILURE() << "round " << round << ": " << in << ": " << difference;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, raster_WedgeComparison, testing::Values(Wedge::Convex, Wedge::Reflex, Wedge::HalfTurn, Wedge::Full),
    [](auto const& info) { return wedgeName(info.param); });

// One painter drawing wheels, hubs and stray figures in turn, as a picture does tick after tick: the
// painter keeps the rows of the boxes it drew last and must hand out the right ones when a box comes
// back, when another pushes it out, and when the same box comes with another pen width. Both surfaces
// keep everything drawn; the comparison runs after every figure.
TEST(raster_ReferenceComparison, RepeatedFiguresOnOnePainterMatchTheReference)
{
    std::mt19937 random(4242u);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto fast = rastertest::makeSurface(kWidth, kHeight, kBackground);
    auto slow = rastertest::makeSurface(kWidth, kHeight, kBackground);
    Painter painter(*fast);
    // More boxes than the painter keeps, some of them only one pixel apart.
    std::vector<Rect> boxes { { 2, 3, 40, 37 }, { 3, 3, 40, 37 }, { 14, 14, 27, 26 }, { -10, 5, 30, 45 }, { 20, -6, 60, 30 },
        { 5, 8, 19, 20 } };
    for (int figure = 0; figure < 400; ++figure) {
        Rect box = boxes[std::size_t(between(0, int(boxes.size()) - 1))];
        int penWidth = between(0, 2);
        Pen pen = penWidth ? Pen::solid(penWidth, 0x0000FF) : Pen::null();
        Brush brush = Brush::solid(0x010101u * uint32_t(between(1, 250)));
        painter.selectPen(pen);
        painter.selectBrush(brush);
        std::ostringstream what;
        what << "box {" << box.left << "," << box.top << "," << box.right << "," << box.bottom << "} pen width " << penWidth;
        if (between(0, 3) == 0) {
            painter.ellipse(box.left, box.top, box.right, box.bottom);
            rastertest::ReferenceRaster::ellipse(*slow, box, pen, brush);
            what << " ellipse";
        } else {
            int sumX = box.left + box.right, sumY = box.top + box.bottom;
            double from = between(0, 359), sweep = between(1, 6) * 60.0;
            int x1 = int(std::lround(sumX / 2.0 + 500 * std::cos(from * std::numbers::pi / 180)));
            int y1 = int(std::lround(sumY / 2.0 - 500 * std::sin(from * std::numbers::pi / 180)));
            int x2 = int(std::lround(sumX / 2.0 + 500 * std::cos((from + sweep) * std::numbers::pi / 180)));
            int y2 = int(std::lround(sumY / 2.0 - 500 * std::sin((from + sweep) * std::numbers::pi / 180)));
            painter.pie(box.left, box.top, box.right, box.bottom, x1, y1, x2, y2);
            rastertest::ReferenceRaster::pie(*slow, box, x1, y1, x2, y2, pen, brush);
            what << " pie (" << x1 << "," << y1 << ") (" << x2 << "," << y2 << ")";
        }
        std::string difference = rastertest::differences(*fast, *slow);
        ASSERT_TRUE(difference.empty()) << "figure " << figure << ", " << what.str() << ": " << difference;
    }
}

}
