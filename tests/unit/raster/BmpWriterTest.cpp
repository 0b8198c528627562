// BmpWriter: the file's headers and pixels against a known picture, and the failures that must
// leave nothing behind: no partial file, and an earlier file of the same name unchanged.
#include "platform/raster/BmpWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using raster::BmpWriter;
using raster::Surface;

// Reads a little-endian 32-bit field that starts at `at`. The top byte is widened to uint32_t
// before the shift by 24, so a byte of 0x80 or more cannot land in the sign bit of int. The bytes
// 36 00 00 00 give 54.
uint32_t read32(std::vector<uint8_t> const& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
// Reads a 16-bit field the same way: the bytes 18 00 give 24, the bits per pixel.
uint16_t read16(std::vector<uint8_t> const& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Reads the whole file as unformatted bytes. A file that cannot be opened reads as an empty
// vector, so a comparison with it fails rather than throws.
std::vector<uint8_t> readFile(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Gives every pixel of a small picture its own value, so a swapped row, column or channel shows
// up. The high byte grows with x, the middle byte with y, and the low byte is x * 7 + y; pixel (2,
// 1) is 0x30400F.
std::unique_ptr<Surface> picture(int width, int height)
{
    int error = 0;
    auto surface = Surface::create(width, height, error);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            surface->setPixel(x, y, uint32_t(0x10 * (x + 1)) << 16 | uint32_t(0x20 * (y + 1)) << 8 | uint32_t(x * 7 + y));
    }
    return surface;
}

// Makes a fresh, empty folder for each test and removes it, with everything in it, when the test
// ends, so the tests can count its entries.
class TempFolder {
public:
    TempFolder()
    {
#ifdef _WIN32
        std::random_device random;
        m_path = fs::temp_directory_path() / ("bmpwriter-" + std::to_string(random()));
        fs::create_directories(m_path);
#else
        // mkdtemp fills in the X's in place, so the template must be a writable array rather than
        // a string literal.
        char name[] = "/tmp/bmpwriter-XXXXXX";
        m_path = ::mkdtemp(name);
#endif
    }
    // The mode goes back to 0700 first, because a folder left at 0555 by the unwritable case would
    // stop remove_all from deleting the files inside it.
    ~TempFolder()
    {
#ifndef _WIN32
        ::chmod(m_path.c_str(), 0700);
#endif
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    fs::path const& path() const { return m_path; }
    // Returns file names only, in the directory's own order; the checks below expect at most one
    // name, so that order does not matter to them.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (auto const& entry : fs::directory_iterator(m_path))
            result.push_back(entry.path().filename().string());
        return result;
    }

private:
    fs::path m_path;
};

TEST(BmpWriter, HeadersAndPixelsOfAKnownPicture)
{
    // Width 3: 9 bytes of pixels per row, padded to 12.
    auto surface = picture(3, 2);
    TempFolder folder;
    fs::path file = folder.path() / "known.bmp";
    ASSERT_EQ(BmpWriter::Write(file.string(), *surface).status, BmpWriter::Status::Written);
    std::vector<uint8_t> bytes = readFile(file);

    // 14 bytes of file header and 40 of info header, then 2 rows of 12 bytes each.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // In the header, offset 2 holds the total file size, 10 the offset of the pixels, 14 the size
    // of the info header, and 18 and 22 the width and height.
    EXPECT_EQ(read32(bytes, 2), bytes.size());
    EXPECT_EQ(read32(bytes, 6), 0u);
    EXPECT_EQ(read32(bytes, 10), 54u);
    EXPECT_EQ(read32(bytes, 14), 40u);
    EXPECT_EQ(int32_t(read32(bytes, 18)), 3);
    EXPECT_EQ(int32_t(read32(bytes, 22)), 2) << "positive height: bottom-up rows";
    // One plane, 24 bits per pixel, no compression, and 24 bytes of pixel data, which is 2 rows of
    // 12.
    EXPECT_EQ(read16(bytes, 26), 1);
    EXPECT_EQ(read16(bytes, 28), 24);
    EXPECT_EQ(read32(bytes, 30), 0u);
    EXPECT_EQ(read32(bytes, 34), 24u);
    // The last 16 header bytes, the two resolutions and the two palette counts, must all be zero.
    for (std::size_t at = 38; at < 54; at += 4)
        EXPECT_EQ(read32(bytes, at), 0u) << "header offset " << at;

    // Pixels back, file row 0 being the picture's bottom row, and zero padding.
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
        // Rows are 12 bytes apart after the 54-byte header, and file row 0 is picture row y = 1,
        // the bottom one.
        std::size_t row = 54 + std::size_t(fileRow) * 12;
        int y = 1 - fileRow;
        for (int x = 0; x < 3; ++x) {
            uint8_t const* p = &bytes[row + std::size_t(x) * 3];
            // Each pixel is stored blue, green, red, so p[2] goes back to the high byte.
            uint32_t value = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            EXPECT_EQ(value, surface->pixel(x, y)) << x << "," << y;
        }
        // Bytes 9 to 11 of each row are the padding after three 3-byte pixels.
        EXPECT_EQ(bytes[row + 9] | bytes[row + 10] | bytes[row + 11], 0) << "padding of file row " << fileRow;
    }
    EXPECT_EQ(folder.names(), std::vector<std::string> { "known.bmp" }) << "no temporary file left";
}

// A 1 x 1 picture written over a 5 x 5 one must leave exactly its own encoding, so no tail of the
// longer file survives, and the folder must hold a single entry.
TEST(BmpWriter, ReplacesAnEarlierFile)
{
    TempFolder folder;
    fs::path file = folder.path() / "again.bmp";
    ASSERT_EQ(BmpWriter::Write(file.string(), *picture(5, 5)).status, BmpWriter::Status::Written);
    auto smaller = picture(1, 1);
    ASSERT_EQ(BmpWriter::Write(file.string(), *smaller).status, BmpWriter::Status::Written);
    EXPECT_EQ(readFile(file), BmpWriter::Encode(*smaller));
    EXPECT_EQ(folder.names().size(), 1u);
}

// Each failing write runs in a child process, so that a lowered file-size limit or a dropped
// privilege stays there. The child's exit status carries the writer's errno (0: written).
enum class Failure { MissingFolder, UnwritableFolder, FileSizeLimit, NameIsAFolder };

// The name serves failure messages and test names; `failure` decides how the target and the child
// are set up.
struct FailureCase {
    char const* name;
    Failure failure;
};

void PrintTo(FailureCase const& failureCase, std::ostream* out) { *out << failureCase.name; }

class BmpWriterFailure : public ::testing::TestWithParam<FailureCase> { };

// The earlier capture is written and read back first, so a failure that touches it, or that leaves
// a new file, is visible afterwards.
TEST_P(BmpWriterFailure, LeavesNoPartialFileAndTheEarlierOneWhole)
{
    TempFolder folder;
    fs::path earlier = folder.path() / "capture.bmp";
    auto first = picture(7, 3);
    ASSERT_EQ(BmpWriter::Write(earlier.string(), *first).status, BmpWriter::Status::Written);
    std::vector<uint8_t> const earlierBytes = readFile(earlier);

    Failure failure = GetParam().failure;
    fs::path target = earlier;
    // Only this case writes into a subfolder that does not exist; the others keep the earlier
    // file's name as the target, or a directory.
    if (failure == Failure::MissingFolder)
        target = folder.path() / "missing" / "capture.bmp";
    // Here the target names an existing, empty directory.
    if (failure == Failure::NameIsAFolder) {
        fs::create_directory(folder.path() / "sub");
        target = folder.path() / "sub";
    }
    auto large = picture(300, 200); // 180 kB, far above the limit below
#ifdef _WIN32
    // Windows has no file-size limit to lower, and a folder's permissions are not a mode to clear:
    // the two cases that need them are Linux's. The others need no child of their own here.
    if (failure == Failure::UnwritableFolder || failure == Failure::FileSizeLimit)
        GTEST_SKIP() << "needs a file-size limit or a folder mode, which Windows does not have";
    BmpWriter::Result const result = BmpWriter::Write(target.string(), *large);
    EXPECT_EQ(result.status, BmpWriter::Status::Failed) << "the write should have failed";
    EXPECT_NE(result.error, 0);
#else
    // The mode is cleared in the parent before the fork and restored right after waitpid; the
    // earlier capture stays readable inside.
    if (failure == Failure::UnwritableFolder)
        ::chmod(folder.path().c_str(), 0555);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed before the user, since once the user id is no longer root, setgid
        // would be refused. Exit code 250 marks a setup failure.
        if (failure == Failure::UnwritableFolder && ::geteuid() == 0) {
            // Root writes anywhere; the folder is root's, so an ordinary user may not.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(250);
        }
        // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of killing the child.
        // The soft limit is 4096 bytes and the hard limit stays unlimited; exit code 251 marks a
        // setup failure.
        if (failure == Failure::FileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit { 4096, RLIM_INFINITY };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(251);
        }
        // The exit code is 0 when written, the errno when it lies in 1 to 199, and 199 otherwise.
        // This leaves 250 and 251 free for setup failures, which the parent catches with
        // ASSERT_LT.
        BmpWriter::Result result = BmpWriter::Write(target, *large);
        ::_exit(result.status == BmpWriter::Status::Written ? 0 : (result.error > 0 && result.error < 200 ? result.error : 199));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.path().c_str(), 0700);
    // A child killed by a signal, such as SIGXFSZ, has no exit status and fails here.
    ASSERT_TRUE(WIFEXITED(status));
    int error = WEXITSTATUS(status);
    ASSERT_LT(error, 250) << "the child could not set up the failure";
    EXPECT_NE(error, 0) << "the write should have failed";
    // EFBIG means bytes had already been written when the limit struck, so the checks below see
    // what a write broken off mid-file leaves behind.
    if (failure == Failure::FileSizeLimit) {
        EXPECT_EQ(error, EFBIG) << "the write failed part way";
    }
#endif

    EXPECT_EQ(readFile(earlier), earlierBytes) << "the earlier capture is unchanged";
    std::vector<std::string> names = folder.names();
    // The directory made for the NameIsAFolder case is the test's own, so it is left out of the
    // count.
    std::erase(names, "sub");
    EXPECT_EQ(names, std::vector<std::string> { "capture.bmp" }) << "no partial file";
    // The writer must not have put anything inside the directory it was pointed at either.
    if (failure == Failure::NameIsAFolder) {
        EXPECT_TRUE(fs::is_empty(folder.path() / "sub"));
    }
}

// Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(Failures, BmpWriterFailure,
    ::testing::Values(FailureCase { "MissingFolder", Failure::MissingFolder },
        FailureCase { "UnwritableFolder", Failure::UnwritableFolder }, FailureCase { "FileSizeLimit", Failure::FileSizeLimit },
        FailureCase { "NameIsAFolder", Failure::NameIsAFolder }),
    [](::testing::TestParamInfo<FailureCase> const& info) { return std::string(info.param.name); });

}
