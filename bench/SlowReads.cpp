// A disk that stalls, from outside the program: loaded before the C library
// (LD_PRELOAD, as bench/run-paint-gaps --slow-reads does), it makes every read of a file
// whose path ends in the name given wait first, as a disk under heavy load makes each read
// wait. The benchmark turns it on and off through `kinloom_slow_reads`, found with dlsym;
// the program itself knows nothing of it. A driver that starts the program itself under it
// names the file in KINLOOM_SLOW_READS (the end of its path) and the stall in
// KINLOOM_SLOW_READ_MICROS (2000 when not given): the reads are slowed from the start.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::atomic<long> g_delayMicros{0};
std::mutex g_nameLock;
std::string g_suffix;

// The stall a driver asked for in the program's environment, taken at the first read (the
// library's own globals are made by then, whatever order the loader runs them in).
bool fromEnvironment()
{
    const char* suffix = std::getenv("KINLOOM_SLOW_READS");
    if (!suffix || !*suffix)
        return false;
    const char* micros = std::getenv("KINLOOM_SLOW_READ_MICROS");
    const long wait = micros && *micros ? std::strtol(micros, nullptr, 10) : 2000;
    {
        const std::lock_guard held(g_nameLock);
        g_suffix = suffix;
    }
    g_delayMicros.store(wait > 0 ? wait : 0, std::memory_order_relaxed);
    return true;
}

bool slowed(int fd)
{
    [[maybe_unused]] static const bool asked = fromEnvironment();
    if (g_delayMicros.load(std::memory_order_relaxed) <= 0)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    const std::lock_guard held(g_nameLock);
    const size_t length = static_cast<size_t>(n);
    return !g_suffix.empty() && length >= g_suffix.size()
           && std::memcmp(path + length - g_suffix.size(), g_suffix.data(), g_suffix.size()) == 0;
}

void stall()
{
    const long micros = g_delayMicros.load(std::memory_order_relaxed);
    timespec wait{micros / 1000000, (micros % 1000000) * 1000};
    const int kept = errno;
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    errno = kept;
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// Each read of a file whose path ends in `suffix` waits `micros` first; 0 ends the stall.
__attribute__((visibility("default"))) void kinloom_slow_reads(const char* suffix, long micros)
{
    {
        const std::lock_guard held(g_nameLock);
        g_suffix = suffix ? suffix : "";
    }
    g_delayMicros.store(micros, std::memory_order_relaxed);
}

__attribute__((visibility("default"))) ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset)
{
    static const auto next = real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    if (slowed(fd))
        stall();
    return next(fd, buffer, count, offset);
}

__attribute__((visibility("default"))) ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    static const auto next = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    if (slowed(fd))
        stall();
    return next(fd, buffer, count, offset);
}

__attribute__((visibility("default"))) ssize_t read(int fd, void* buffer, size_t count)
{
    static const auto next = real<ssize_t (*)(int, void*, size_t)>("read");
    if (slowed(fd))
        stall();
    return next(fd, buffer, count);
}
}
