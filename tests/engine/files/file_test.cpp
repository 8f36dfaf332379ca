/*
 * Tests qwxFile on POSIX. The path-only constructor creates or truncates a file with mode 0666
 * under the umask. readAll reads the whole file from its start. Only regular files open, in every
 * mode. The open hook runs after each successful open and only then.
 */
#include "engine/files/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

TEST(QwxFile, CreatingConstructorOpensForReadingAndWriting) {
    TempInstallation installation;
    std::string path = installation.file("preset.bin");
    {
        // The path-only constructor creates the file and opens it for both reading and writing.
        qwxFile file(path);
        ASSERT_TRUE(file.isOpened());
        EXPECT_TRUE(file.write("hello world"));
        EXPECT_EQ(file.length(), 11);
        EXPECT_EQ(file.seek(6), 6);
        char word[5];
        EXPECT_EQ(file.read(word, 5), 5);
        EXPECT_EQ(std::string(word, 5), "world");
        // Reading the last five bytes leaves the file at its end.
        EXPECT_TRUE(file.eof());
    }
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The umask can only be read by setting it, so it is set to zero and put back at once.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);

    // Opening an existing file with the path-only constructor truncates it.
    qwxFile truncating(path);
    EXPECT_EQ(truncating.length(), 0);
}

TEST(QwxFile, ReadAllReadsFromTheStartAndFailsCleanly) {
    TempInstallation installation;
    std::string path = installation.file("data.bin");
    {
        qwxFile file(path, qwxFile::openWrite);
        ASSERT_TRUE(file.write("0123456789"));
    }
    qwxFile file(path, qwxFile::openRead);
    file.seek(4);
    // The sentinel 99 shows that size is overwritten, with 0 on each failure below.
    std::size_t size = 99;
    std::unique_ptr<uint8_t[]> bytes = file.readAll(size);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), size), "0123456789");

    qwxFile missing(installation.file("missing.bin"), qwxFile::openRead);
    EXPECT_FALSE(missing.isOpened());
    size = 99;
    EXPECT_FALSE(missing.readAll(size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(missing.read(bytes.get(), 1), -1);

    qwxFile writeOnly(path, qwxFile::openAppend);
    size = 99;
    // Without read access the read fails, and readAll treats that like a short read.
    EXPECT_FALSE(writeOnly.readAll(size)) << "a read that fails is a short read";
    EXPECT_EQ(size, 0u);

    qwxFile empty(installation.file("empty.bin"));
    size = 99;
    // An empty file gives a non-null buffer and a size of 0.
    EXPECT_TRUE(empty.readAll(size));
    EXPECT_EQ(size, 0u);
}

// A FIFO with no writer, a character device and a folder are refused at once in every mode, like a missing file.
TEST(QwxFile, OpensOnlyRegularFiles) {
    TempInstallation installation;
    const std::string fifo = installation.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string paths[] = {fifo, "/dev/null", "/dev/zero", installation.path()};
    const qwxFile::OpenMode modes[] = {qwxFile::openRead, qwxFile::openReadWrite, qwxFile::openWrite,
                                       qwxFile::openAppend};
    for (const std::string& path : paths) {
        for (qwxFile::OpenMode mode : modes) {
            qwxFile file(path, mode);
            EXPECT_FALSE(file.isOpened()) << path << " mode " << mode;
            // A refused open leaves no descriptor.
            EXPECT_EQ(file.descriptor(), -1);
        }
    }
    struct stat info {};
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "a refused write leaves the FIFO as it was";
    // exists answers false for a folder.
    EXPECT_FALSE(qwxFile::exists(installation.path()));
}

// Counts hook calls across the whole process, so the test expects to run once.
std::atomic<int> hookCalls{0};
void countOpen(const std::string&) { ++hookCalls; }

TEST(QwxFile, OpenHookRunsAfterEverySuccessfulOpen) {
    TempInstallation installation;
    const std::string path = installation.file("data.bin");
    qwxFile::setOpenHook(countOpen);
    {
        qwxFile created(path, qwxFile::openWrite);
        qwxFile read(path, qwxFile::openRead);
        qwxFile missing(installation.file("missing.bin"), qwxFile::openRead);
        qwxFile folder(installation.path(), qwxFile::openRead);
    }
    qwxFile::setOpenHook(nullptr);
    qwxFile unhooked(path, qwxFile::openRead);
    // Only the write and read opens succeed; the missing file, the folder and the open made after
    // the hook was cleared are not counted.
    EXPECT_EQ(hookCalls.load(), 2);
}

}  // namespace
}  // namespace tmn::test
