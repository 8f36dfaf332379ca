#include "engine/state/bank_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "engine/log/trace_log.h"

namespace tmn {
namespace {

constexpr auto kLockRetryPeriod = std::chrono::milliseconds(5);

std::atomic<BankFolderLock::FlockCall> flockCall{&::flock};

// Opened for reading only: a flock needs no write access, so a lock file another user made serves too. Opened
// without waiting: a FIFO in its place would wait for a writer.
int openLockFile(const std::string& path) {
    int opened = -1;
    do {
        opened = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (opened < 0 && errno == EINTR);
    return opened;
}

bool isRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

enum class LockAttempt { had, busy, refused };

// Refused: flock answered an error other than the lock being held elsewhere (no flock on this file system).
LockAttempt lockWithin(int lockFile, std::chrono::steady_clock::duration bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const BankFolderLock::FlockCall lock = flockCall.load(std::memory_order_relaxed);
    for (;;) {
        if (lock(lockFile, LOCK_EX | LOCK_NB) == 0) return LockAttempt::had;
        if (errno != EWOULDBLOCK && errno != EINTR) return LockAttempt::refused;
        if (std::chrono::steady_clock::now() >= deadline) return LockAttempt::busy;
        std::this_thread::sleep_for(kLockRetryPeriod);
    }
}

// Said once per folder in the process: every later save there goes without the lock too. why: what was found.
void tellUnlockable(const std::string& path, const std::string& why) {
    static std::mutex toldGuard;
    static std::set<std::string> told;
    {
        const std::lock_guard guard(toldGuard);
        if (!told.insert(path).second) return;
    }
    pbLog(LogLevel::Warning,
          "The bank folder's lock %s %s: saving without it; instances on this folder are not kept in step",
          path.c_str(), why.c_str());
}

}  // namespace

BankFolderLock::BankFolderLock(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/banks.lock";
    const int lockFile = openLockFile(path);
    if (lockFile < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            pbLog(LogLevel::Error, "The bank folder %s cannot be made: %s", folder.c_str(), std::strerror(error));
            return;
        }
        tellUnlockable(path, std::string("cannot be opened (") + std::strerror(error) + ")");
        how = State::unlockable;
        return;
    }
    if (!isRegularFile(lockFile)) {
        tellUnlockable(path, "is not a regular file");
        how = State::unlockable;
        ::close(lockFile);
        return;
    }
    switch (lockWithin(lockFile, kLongestWait)) {
    case LockAttempt::had:
        fd = lockFile;
        how = State::held;
        return;
    case LockAttempt::refused: {
        const int error = errno;
        tellUnlockable(path, std::string("cannot be locked (") + std::strerror(error) + ")");
        how = State::unlockable;
        break;
    }
    case LockAttempt::busy:
        pbLog(LogLevel::Error, "The bank folder's lock %s was held by another instance for more than %lld s",
              path.c_str(), static_cast<long long>(kLongestWait.count()));
        how = State::busy;
        break;
    }
    ::close(lockFile);
}

BankFolderLock::~BankFolderLock() {
    if (fd >= 0) ::close(fd);  // closing the only descriptor of its open file description releases the flock
}

void BankFolderLock::useFlockCall(FlockCall call) noexcept { flockCall.store(call, std::memory_order_relaxed); }

}  // namespace tmn
