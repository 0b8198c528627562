// CanvasFixture: a canvas with a real back buffer presenting into a MemoryPresenter, plus the small
// tools the render tests share: whole-buffer views in picture order, uniform and expected pictures,
// a way to make the next Step start a frame, and an optional picture dump for looking at results.
#pragma once

#include "fakes/MemoryPresenter.h"
#include "fakes/RecordingMessageBoxes.h"
#include "render/CDlpCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace render_test {

// A picture in picture order (top-down rows), one 0x00RRGGBB word per pixel.
struct Picture {
    int width { 0 };
    int height { 0 };
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0)
        : width(w)
        , height(h)
        , pixels(std::size_t(w) * std::size_t(h), fill)
    {
    }
    uint32_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    bool operator==(Picture const&) const = default;
};

// Failures name the size and the first pixels that are not black, instead of dumping the vector.
inline void PrintTo(Picture const& picture, std::ostream* out)
{
    *out << picture.width << " x " << picture.height << " picture";
    int shown = 0;
    for (int y = 0; y < picture.height && shown < 4; ++y)
        for (int x = 0; x < picture.width && shown < 4; ++x)
            if (picture.at(x, y) != 0) {
                *out << (shown++ ? ", " : ", lit: ") << "(" << x << ", " << y << ")=0x" << std::hex << picture.at(x, y) << std::dec;
            }
}

// The picture's name as its tab shows it, for test names and failure messages.
inline char const* PictureName(TestNumber test)
{
    static char const* const names[kTestCount] = { "Wheel", "Crosshatch", "Scanlines", "Rectangle", "Noise", "Text" };
    return test >= 0 && test < kTestCount ? names[test] : "NoPicture";
}

// Rows of a bottom-up buffer (SavedFrame, Bits) turned into picture order.
inline Picture FromBottomUp(uint32_t const* words, int width, int height)
{
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = words[std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)];
    return picture;
}

inline Picture FromFrame(present::PresentedFrame const& frame)
{
    Picture picture(frame.width, frame.height);
    picture.pixels = frame.pixels;
    return picture;
}

// Writes `picture` as a binary PPM into the folder named by VANTOR_PICTURE_DUMP, when it is set.
inline void DumpPicture(Picture const& picture, std::string const& name)
{
    char const* folder = std::getenv("VANTOR_PICTURE_DUMP");
    if (!folder || !*folder)
        return;
    std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (uint32_t word : picture.pixels) {
        unsigned char rgb[3]
            = { static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word) };
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

class CanvasFixture {
public:
    explicit CanvasFixture(int width = 732, int height = 398, retrace::RetraceDevice* retraceDevice = nullptr)
        : canvas(CanvasServices { &boxes, retraceDevice })
    {
        ok = canvas.SetSurface(width, height, &presenter, 0, 0);
    }

    // Makes `picture` (as Step would after drawing) the frame the next plane is masked from.
    void SetSaved(Picture const& picture)
    {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                canvas.SavedFrame[std::size_t(picture.height - 1 - y) * std::size_t(picture.width) + std::size_t(x)] = picture.at(x, y);
    }
    Picture Saved() const { return FromBottomUp(canvas.SavedFrame, canvas.Width, canvas.Height); }
    Picture Shown() const { return FromFrame(presenter.last()); }

    // Selects picture `test` as a tab change would: its next Step sets it up.
    void Select(TestNumber test)
    {
        canvas.CurrentTest = test;
        canvas.FrameReady = false;
    }

    // Makes the next masked presentation the first plane of a frame, as if the previous one ended it.
    void StartFrameNext()
    {
        int32_t const planes = canvas.Planes;
        canvas.SetPlaneCounterForTesting(planes - 1);
        canvas.FrameComplete = true;
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            canvas.Run(TestAction::Step);
    }

    message::RecordingMessageBoxes boxes;
    present::MemoryPresenter presenter;
    CDlpCanvas canvas;
    bool ok { false };
};

}
