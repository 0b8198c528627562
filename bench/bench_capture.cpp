// Capture timings, each beside its reference in the same run:
//   BM_CaptureEncode turns a 764 x 486 window picture into the 24-bit file's bytes; BM_CaptureMemcpy
//   copies the same 32-bit picture, the least any pass over it costs.
//   BM_CaptureWrite adds the file itself: the temporary file, the write, the flush and the rename,
//   into /dev/shm so that the disk's own speed stays out of the figure.
#include "platform/raster/BmpWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 764;
constexpr int kHeight = 486;

std::unique_ptr<raster::Surface> windowPicture()
{
    int error = 0;
    auto picture = raster::Surface::create(kWidth, kHeight, error);
    for (std::size_t i = 0; i < picture->pixelCount(); ++i)
        picture->bits()[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    return picture;
}

void BM_CaptureMemcpy(benchmark::State& state)
{
    auto picture = windowPicture();
    std::vector<uint32_t> copy(picture->pixelCount());
    for (auto _ : state) {
        std::memcpy(copy.data(), picture->bits(), picture->byteSize());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture->byteSize()));
}
BENCHMARK(BM_CaptureMemcpy);

void BM_CaptureEncode(benchmark::State& state)
{
    auto picture = windowPicture();
    for (auto _ : state) {
        std::vector<uint8_t> file = raster::BmpWriter::Encode(*picture);
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture->byteSize()));
}
BENCHMARK(BM_CaptureEncode);

void BM_CaptureWrite(benchmark::State& state)
{
    auto picture = windowPicture();
    std::string name = "/dev/shm/korale-bench-" + std::to_string(::getpid()) + ".bmp";
    for (auto _ : state) {
        if (raster::BmpWriter::Write(name, *picture).status != raster::BmpWriter::Status::Written) {
            state.SkipWithError("cannot write to /dev/shm");
            break;
        }
    }
    ::unlink(name.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture->byteSize()));
}
BENCHMARK(BM_CaptureWrite)->Unit(benchmark::kMicrosecond);

}
