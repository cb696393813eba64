#include "platform/module.h"

#include "platform/own_resources.h"
#include "platform/pe_reader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace norvel {

struct Module {
    dev_t device = 0;
    ino_t inode = 0;
    void* base = nullptr;
    std::size_t length = 0;
    int count = 0;
    std::optional<pe::ResourceTable> table;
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

// Compares handles without reading through them: a released handle may point
// at freed memory.
bool isLive(HMODULE module) {
    for (const auto& [identity, loaded] : registry())
        if (loaded == module)
            return true;
    return false;
}

// The executable's own resources, read once each and kept for the process's
// life so the spans handed out stay valid.
std::optional<std::span<const std::uint8_t>> findOwnResource(std::string_view type,
                                                             std::uint16_t id) {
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
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size()));
}

} // namespace

HMODULE loadModule(const std::string& path) {
    // Non-blocking only so that a FIFO in place of a package cannot hang the
    // open; anything but a regular file is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    std::lock_guard guard(registryLock());
    auto& modules = registry();
    if (auto it = modules.find({st.st_dev, st.st_ino}); it != modules.end()) {
        ::close(fd);
        ++it->second->count;
        return it->second;
    }
    const auto length = static_cast<std::size_t>(st.st_size);
    void* base = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd); // the mapping keeps the file
    if (base == MAP_FAILED)
        return nullptr;
    auto table = pe::ResourceTable::parse({static_cast<const std::uint8_t*>(base), length});
    if (!table) {
        ::munmap(base, length);
        return nullptr;
    }
    auto* module = new Module{st.st_dev, st.st_ino, base, length, 1, std::move(table)};
    modules.emplace(Identity{st.st_dev, st.st_ino}, module);
    return module;
}

void freeModule(HMODULE module) {
    if (!module)
        return;
    std::lock_guard guard(registryLock());
    // A handle that is no longer loaded (released too often) changes nothing.
    if (!isLive(module) || --module->count > 0)
        return;
    registry().erase({module->device, module->inode});
    ::munmap(module->base, module->length);
    delete module;
}

std::optional<std::span<const std::uint8_t>> findResource(HMODULE module, std::string_view type,
                                                          std::uint16_t id) {
    std::lock_guard guard(registryLock());
    if (!module)
        return findOwnResource(type, id);
    if (!isLive(module))
        return std::nullopt;
    return module->table->findBytes(type, id);
}

int moduleLoadCount(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    std::lock_guard guard(registryLock());
    auto it = registry().find({st.st_dev, st.st_ino});
    return it == registry().end() ? 0 : it->second->count;
}

} // namespace norvel
