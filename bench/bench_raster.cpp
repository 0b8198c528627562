// Raster benchmarks: the wheel's wedge (on a box the painter has seen, and on new ones) and hub, the
// full-width wide line, a page of text and font creation, each against a plain copy of a whole
// 732 x 398 surface in the same run (BM_Memcpy732x398) so the figures read as fractions of a
// frame's memory traffic.
#include "platform/raster/Font.h"
#include "platform/raster/Painter.h"
#include "platform/raster/Surface.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

using namespace raster;

namespace {

constexpr int kWidth = 732;
constexpr int kHeight = 398;

std::unique_ptr<Surface> frame()
{
    int error = 0;
    return Surface::create(kWidth, kHeight, error);
}

// The sample text repeated to a 652-character page.
std::string page()
{
    std::string const sample
        = "Lorem ipsum dolor sit amet, consectetuer adipiscing elit. Integer a purus in elit ornare molestie. Sed luctus, "
          "arcu at nonummy eleifend, leo nibh feugiat nibh, at hendrerit nulla elit non justo.";
    std::string text;
    while (text.size() < 652)
        text += (text.empty() ? "" : " ") + sample;
    text.resize(652);
    return text;
}

void BM_Memcpy732x398(benchmark::State& state)
{
    auto from = frame();
    auto to = frame();
    for (auto _ : state) {
        std::memcpy(to->bits(), from->bits(), from->byteSize());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy732x398);

void BM_Pie(benchmark::State& state)
{
    auto s = frame();
    Painter painter(*s);
    painter.selectPen(StockPen::Black);
    painter.selectBrush(Brush::solid(0x0000FF));
    int left = (kWidth - 378) / 2, top = (kHeight - 378) / 2;
    int cx = left + 189, cy = top + 189;
    auto at = [&](double degrees, int& x, int& y) {
        x = cx + int(std::lround(1000 * std::cos(degrees * std::numbers::pi / 180)));
        y = cy - int(std::lround(1000 * std::sin(degrees * std::numbers::pi / 180)));
    };
    int x1, y1, x2, y2;
    at(90, x1, y1);
    at(210, x2, y2);
    for (auto _ : state) {
        painter.pie(left, top, left + 378, top + 378, x1, y1, x2, y2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Pie);

// The same wedge on three boxes in turn: more ellipses than the painter keeps row tables for, so
// every pie solves its disc and outline rows again. The cost of a box seen for the first time.
void BM_PieNewBox(benchmark::State& state)
{
    auto s = frame();
    Painter painter(*s);
    painter.selectPen(StockPen::Black);
    painter.selectBrush(Brush::solid(0x0000FF));
    int const sides[] = { 378, 376, 374 };
    int turn = 0;
    for (auto _ : state) {
        int side = sides[turn++ % 3];
        int left = (kWidth - side) / 2, top = (kHeight - side) / 2;
        int cx = left + side / 2, cy = top + side / 2;
        painter.pie(left, top, left + side, top + side, cx, cy - 1000, cx - 866, cy + 500);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PieNewBox);

void BM_Ellipse(benchmark::State& state)
{
    auto s = frame();
    Painter painter(*s);
    painter.selectPen(StockPen::Black);
    painter.selectBrush(StockBrush::Black);
    int left = (kWidth - 126) / 2, top = (kHeight - 126) / 2;
    for (auto _ : state) {
        painter.ellipse(left, top, left + 126, top + 126);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Ellipse);

void BM_WideLineH(benchmark::State& state)
{
    auto s = frame();
    Painter painter(*s);
    painter.selectPen(Pen::solid(4, 0xFFFFFF));
    for (auto _ : state) {
        painter.moveTo(0, 200);
        painter.lineTo(kWidth, 200);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WideLineH);

void BM_DrawTextPage(benchmark::State& state)
{
    auto s = frame();
    auto font = Font::create("Arial", 41);
    std::string text = page();
    Painter painter(*s);
    painter.selectFont(font.get());
    painter.setTextColor(0xFFFFFF);
    painter.setBackgroundColor(0x000000);
    painter.setBackgroundMode(BackgroundMode::Opaque);
    for (auto _ : state) {
        benchmark::DoNotOptimize(painter.drawText(text, { 0, 0, kWidth, kHeight }, TextFormat::Center | TextFormat::WordBreak));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextPage);

void BM_FontCreate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Font::create("Arial", 41));
}
BENCHMARK(BM_FontCreate);

}
