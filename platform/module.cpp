// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/module.h"

#include "logic/package/pe_reader.h"
#include "platform/module_probe.h"
#include "platform/own_resources.h"
#include "posix/unique_fd.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace norvel {

// A package is read through its descriptor, never mapped: another program may
// rewrite or shorten the file while it is loaded, and a mapping that shrinks
// under a reader ends the process. What identifies the file's contents at load
// (size, modification and change times) is kept, so data read after a change
// is refused as a damaged package's would be.
struct Module {
    dev_t device = 0;
    ino_t inode = 0;
    UniqueFd fd;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    int count = 0;
    pe::ResourceTable table;
};

namespace {

using Identity = std::pair<dev_t, ino_t>;

// Every access is from the GUI thread; the lock only makes a stray call from
// elsewhere harmless.
std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

std::map<Identity, Module*>& registry() {
    static std::map<Identity, Module*> modules;
    return modules;
}

std::atomic<module_probe::LoadWatcher> g_loadWatcher{nullptr};

void counted(const Module& module) {
    if (const module_probe::LoadWatcher watcher = g_loadWatcher)
        watcher(module.device, module.inode, module.count);
}

// Compares handles without reading through them: a released handle may point
// at freed memory.
bool isLive(HMODULE module) {
    for (const auto& [identity, loaded] : registry())
        if (loaded == module)
            return true;
    return false;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool unchangedSinceLoad(const Module& module) {
    struct stat st {};
    return ::fstat(module.fd.get(), &st) == 0 && st.st_size == module.size &&
           sameTime(st.st_mtim, module.modified) && sameTime(st.st_ctim, module.changed);
}

// Exactly `length` bytes at `offset`, or false.
bool readAt(int fd, std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    while (length > 0) {
        const ssize_t got = ::pread(fd, out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

// The headers and the resource directory sit at the start of a package, ahead
// of the data; reading a larger start is needed only for unusual layouts and
// broken files, and ends with the whole file.
std::optional<pe::ResourceTable> readDirectory(int fd, std::uint64_t fileSize) {
    constexpr std::uint64_t kFirstRead = 64 * 1024;
    std::vector<std::uint8_t> start;
    for (std::uint64_t length = std::min(kFirstRead, fileSize);;
         length = std::min(2 * length, fileSize)) {
        start.resize(static_cast<std::size_t>(length));
        if (!readAt(fd, 0, start.data(), start.size()))
            return std::nullopt;
        if (auto table = pe::ResourceTable::parseStart(start, fileSize))
            return table;
        if (length == fileSize)
            return std::nullopt;
    }
}

// A buffer of `length` bytes whose data() is never null, even when empty, so
// that callers may hand it to the C library as they would any resource.
std::vector<std::uint8_t> resourceBuffer(std::size_t length) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::max<std::size_t>(length, 1));
    bytes.resize(length);
    return bytes;
}

// The executable's own resources, read once each and kept for the process's
// life.
std::optional<std::vector<std::uint8_t>> findOwnResource(std::string_view type, std::uint16_t id) {
    static std::map<QString, QByteArray> cache;
    const QString path = ownResourcePath(
        QByteArray(type.data(), static_cast<int>(type.size())).toUpper().constData(), id);
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        it = cache.emplace(path, file.readAll()).first;
    }
    const QByteArray& bytes = it->second;
    auto copy = resourceBuffer(static_cast<std::size_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), copy.begin());
    return copy;
}

} // namespace

HMODULE loadModule(const std::string& path) {
    // Non-blocking only so that a FIFO in place of a package cannot hang the
    // open; anything but a regular file is refused below.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return nullptr;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return nullptr;
    std::lock_guard guard(registryLock());
    auto& modules = registry();
    if (auto it = modules.find({st.st_dev, st.st_ino}); it != modules.end()) {
        ++it->second->count;
        counted(*it->second);
        return it->second;
    }
    auto table = readDirectory(fd.get(), static_cast<std::uint64_t>(st.st_size));
    if (!table)
        return nullptr;
    auto* module = new Module{st.st_dev,  st.st_ino, std::move(fd),    st.st_size, st.st_mtim,
                              st.st_ctim, 1,         std::move(*table)};
    modules.emplace(Identity{st.st_dev, st.st_ino}, module);
    counted(*module);
    return module;
}

void freeModule(HMODULE module) {
    if (!module)
        return;
    std::lock_guard guard(registryLock());
    // A handle that is no longer loaded (released too often) changes nothing.
    if (!isLive(module))
        return;
    --module->count;
    counted(*module);
    if (module->count > 0)
        return;
    registry().erase({module->device, module->inode});
    delete module;
}

std::optional<std::vector<std::uint8_t>> findResource(HMODULE module, std::string_view type,
                                                      std::uint16_t id) {
    std::lock_guard guard(registryLock());
    if (!module)
        return findOwnResource(type, id);
    if (!isLive(module))
        return std::nullopt;
    const pe::ResourceEntry* entry = module->table.find(type, id);
    if (!entry)
        return std::nullopt;
    auto bytes = resourceBuffer(entry->size);
    // Checked after the read: a change before or during it shows in the times.
    if (!readAt(module->fd.get(), entry->offset, bytes.data(), bytes.size()) ||
        !unchangedSinceLoad(*module))
        return std::nullopt;
    return bytes;
}

bool hasResource(HMODULE module, std::string_view type, std::uint16_t id) {
    std::lock_guard guard(registryLock());
    if (!module)
        return findOwnResource(type, id).has_value();
    return isLive(module) && module->table.find(type, id) != nullptr;
}

namespace module_probe {

void watchLoads(LoadWatcher watcher) {
    g_loadWatcher = watcher;
}

} // namespace module_probe

} // namespace norvel
