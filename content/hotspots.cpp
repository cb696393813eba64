// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/hotspots.h"

#include "content/hotspots_document.h"
#include "posix/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel {

namespace {

// What tells one version of the file from another without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// File times are coarse (a clock tick; seconds on some file systems), so a
// file written again within the tick of the read keeps its stamp. A stamp is
// trusted only once it is older than the coarsest of those ticks was at the
// read, like a version control system's racily clean index entries.
constexpr long long kStampTrustNs = 2'000'000'000;

long long nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool stampSettled(const FileStamp& stamp, const timespec& readAt) {
    const long long newest = std::max(nanoseconds(stamp.modified), nanoseconds(stamp.changed));
    return nanoseconds(readAt) - newest > kStampTrustNs;
}

struct CachedDocument {
    std::string path;
    FileStamp stamp;
    bool settled = false;
    ParsedHotspots parsed;
};

// The document as it was at the last read. Every read comes from the GUI
// thread; the lock only makes a stray call from elsewhere harmless.
std::mutex& cacheLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<CachedDocument>& cache() {
    static std::unique_ptr<CachedDocument> cached;
    return cached;
}

// The file's bytes up to one past the limit, or false when it cannot be read.
// Opened without blocking and checked before any read: a FIFO or a device in
// the document's place could block the open or never end.
bool readDocument(const std::string& path, struct stat& st, std::string& bytes) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return false;
    bool ok = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    if (ok && static_cast<std::uint64_t>(st.st_size) <= kMaxDocumentBytes) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        while (bytes.size() <= kMaxDocumentBytes) {
            const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    } else {
        bytes.clear();
    }
    return ok;
}

} // namespace

HotspotLoad readHotspots(const std::string& path, int spread, std::vector<HotspotRect>& rects,
                         std::vector<std::string>& texts) {
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return HotspotLoad::DocumentError;

    std::lock_guard guard(cacheLock());
    auto& cached = cache();
    if (cached && cached->settled && cached->path == path && cached->stamp == FileStamp::of(st))
        return cached->parsed.appendSpread(spread, rects, texts);

    std::string bytes;
    if (!readDocument(path, st, bytes))
        return HotspotLoad::DocumentError;
    // The stamp is taken before the read, so a change during it shows at the next.
    auto fresh = std::make_unique<CachedDocument>();
    fresh->path = path;
    fresh->stamp = FileStamp::of(st);
    fresh->settled = stampSettled(fresh->stamp, readAt);
    fresh->parsed = parseHotspotDocument(std::move(bytes));
    cached = std::move(fresh);
    return cached->parsed.appendSpread(spread, rects, texts);
}

} // namespace norvel
