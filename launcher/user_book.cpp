// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/user_book.h"

#include "launcher/package_copy.h"
#include "logic/package/video_package_format.h"
#include "posix/unique_fd.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel::launch {

namespace {

constexpr const char* kLockFile = ".lock";
constexpr const char* kSourceRecord = ".source";
constexpr const char* kPackageRecord = ".packages";
// The toggle rewrites byte 0 and the run after it, all within this head.
constexpr std::size_t kHeadBytes = 512;

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

const std::set<std::string>& videoPackageNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> set;
        for (const char* path : video::kUnitPackages)
            set.insert(std::strrchr(path, '/') + 1);
        return set;
    }();
    return names;
}

// Creates every missing folder of `path`, private to the user.
bool makeFolders(const std::string& path) {
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (at == std::string::npos)
            break;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The identity of a book's package: replaced or rewritten, it changes.
std::string packageStamp(const struct stat& st) {
    std::ostringstream out;
    out << st.st_dev << ' ' << st.st_ino << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << ' '
        << st.st_mtim.tv_nsec;
    return out.str();
}

std::map<std::string, std::string> readPackageRecord(const std::string& path) {
    std::map<std::string, std::string> stamps;
    std::ifstream in(path);
    std::string name, stamp;
    while (in >> name && std::getline(in, stamp))
        stamps[name] = stamp.substr(stamp.empty() ? 0 : 1);
    return stamps;
}

// Writes `text` to `path` through a temporary file renamed over it.
bool writeRecord(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    return ::rename(temporary.c_str(), path.c_str()) == 0;
}

bool sameHead(int a, int b) {
    std::array<char, kHeadBytes> headA{}, headB{};
    const ssize_t gotA = ::pread(a, headA.data(), headA.size(), 0);
    const ssize_t gotB = ::pread(b, headB.data(), headB.size(), 0);
    return gotA >= 0 && gotA == gotB && std::memcmp(headA.data(), headB.data(), gotA) == 0;
}

// True when `copy` is a regular file of the book package's size whose head
// matches the book's.
bool copyIsCurrent(int sourceFd, const struct stat& source, const std::string& copy) {
    UniqueFd fd(::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != source.st_size)
        return false;
    return sameHead(sourceFd, fd.get());
}

// Makes `link` a symbolic link to `target` unless it already is one.
bool placeLink(const std::string& target, const std::string& link) {
    char current[4096];
    const ssize_t n = ::readlink(link.c_str(), current, sizeof current);
    if (n >= 0 && std::string(current, static_cast<std::size_t>(n)) == target)
        return true;
    const std::string temporary = link + ".part";
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0)
        return false;
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::set<std::string> folderEntries(const std::string& path, bool* ok) {
    std::set<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    *ok = dir != nullptr;
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

PreparedBook fail(PrepareState state, std::string folder, std::string detail) {
    PreparedBook result;
    result.state = state;
    result.folder = std::move(folder);
    result.detail = std::move(detail);
    return result;
}

} // namespace

std::string userBooksRoot(const char* xdgDataHome, const char* home) {
    std::string base;
    if (xdgDataHome && xdgDataHome[0] == '/')
        base = xdgDataHome;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        return {};
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/norvel/books";
}

std::string recordedSource(const std::string& userFolder) {
    std::ifstream in(userFolder + '/' + kSourceRecord);
    std::string line;
    std::getline(in, line);
    return line;
}

PreparedBook prepareUserBook(const BookSource& source, const std::string& root) {
    bool listed = false;
    const std::set<std::string> entries = folderEntries(source.contentDir, &listed);
    if (!listed)
        return fail(PrepareState::Unreadable, source.bookDir, errnoText(source.contentDir));
    {
        const std::string pages = source.contentDir + "/BK.dll";
        UniqueFd fd(::open(pages.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st {};
        if (fd.get() < 0)
            return fail(PrepareState::Unreadable, source.bookDir, errnoText(pages));
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return fail(PrepareState::Unreadable, source.bookDir, pages + ": not a file");
    }

    const std::string folder = root + '/' + source.name;
    const std::string content = folder + "/BK";
    if (root.empty() || !makeFolders(folder))
        return fail(PrepareState::CopyFailed, folder, errnoText(folder));

    // Without close-on-exec: the lock goes on with the viewer.
    const std::string lockPath = folder + '/' + kLockFile;
    UniqueFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
    if (lock.get() < 0)
        return fail(PrepareState::CopyFailed, folder, errnoText(lockPath));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return fail(PrepareState::AlreadyOpen, folder, {});
        return fail(PrepareState::CopyFailed, folder, errnoText(lockPath));
    }

    if (!makeFolders(content))
        return fail(PrepareState::CopyFailed, folder, errnoText(content));
    if (!writeRecord(folder + '/' + kSourceRecord, source.bookDir + '\n'))
        return fail(PrepareState::CopyFailed, folder, errnoText(folder + '/' + kSourceRecord));

    const std::map<std::string, std::string> stamps =
        readPackageRecord(folder + '/' + kPackageRecord);
    std::ostringstream newStamps;
    for (const std::string& name : entries) {
        const std::string original = source.contentDir + '/' + name;
        const std::string own = content + '/' + name;
        if (!videoPackageNames().count(name)) {
            if (!placeLink(original, own))
                return fail(PrepareState::CopyFailed, folder, errnoText(own));
            continue;
        }
        UniqueFd in(::open(original.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st {};
        if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
            return fail(PrepareState::Unreadable, source.bookDir, errnoText(original));
        if (!S_ISREG(st.st_mode))
            return fail(PrepareState::Unreadable, source.bookDir, original + ": not a file");
        const std::string stamp = packageStamp(st);
        const auto known = stamps.find(name);
        if (known == stamps.end() || known->second != stamp || !copyIsCurrent(in.get(), st, own)) {
            const std::string why = clonePackage(in.get(), own);
            if (!why.empty())
                return fail(PrepareState::CopyFailed, folder, why);
        }
        newStamps << name << ' ' << stamp << '\n';
    }
    if (!writeRecord(folder + '/' + kPackageRecord, newStamps.str()))
        return fail(PrepareState::CopyFailed, folder, errnoText(folder + '/' + kPackageRecord));

    // What the book no longer has goes, links and copies alike.
    bool ownListed = false;
    for (const std::string& name : folderEntries(content, &ownListed)) {
        if (entries.count(name))
            continue;
        const std::string own = content + '/' + name;
        struct stat st {};
        if (::lstat(own.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(own.c_str());
    }

    PreparedBook result;
    result.state = PrepareState::Ready;
    result.folder = folder;
    result.lockFd = lock.release();
    return result;
}

} // namespace norvel::launch
