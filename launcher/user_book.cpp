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
#include <map>
#include <optional>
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
constexpr const char* kLinkRecord = ".links";
// The folders of the per-user tree that the launcher makes: the last two of
// the books root ("norvel/books"), each book's folder and its BK/.
constexpr int kOwnRootFolders = 2;
// <name>, <name>-2 ... <name>-9: where the first choice is taken by something
// that is not the launcher's, or by the book itself.
constexpr int kFolderChoices = 9;
// The toggle rewrites byte 0 and the run after it, all within this head.
constexpr std::size_t kHeadBytes = 512;

// A failed step: what prepareUserBook returns.
struct Refusal {
    PrepareState state;
    std::string folder;
    std::string detail;
};

std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

const std::set<std::string>& videoPackageNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> set;
        // Keeps what follows the last '/', since folder entries are compared by bare name. Each
        // listed path must contain a '/', because strrchr's result is used unchecked.
        for (const char* path : video::kUnitPackages)
            set.insert(std::strrchr(path, '/') + 1);
        return set;
    }();
    return names;
}

// A folder held open: everything inside it is made and removed through `fd`,
// so a link put in place of the folder after it was opened changes nothing.
struct Folder {
    UniqueFd fd;
    std::string path;
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct stat statOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        st.st_ino = 0;
    return st;
}

// True when the folder open at `fd` is `target` or lies anywhere inside it,
// by device and inode, whatever names or mounts lead to either.
bool liesInside(int fd, const struct stat& target) {
    UniqueFd current(::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat here = statOf(current.get());
    for (int depth = 0; current.get() >= 0 && depth < 4096; ++depth) {
        if (sameFile(here, target))
            return true;
        UniqueFd up(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        const struct stat above = statOf(up.get());
        if (up.get() < 0 || sameFile(above, here))
            return false; // the top of the tree
        current = std::move(up);
        here = above;
    }
    return current.get() >= 0; // deeper than any real tree: take it as inside
}

// What stands at `path` (the entry `name` of `parent`) where a folder of the
// launcher's own should be.
std::string notAFolder(int parent, const std::string& name, const std::string& path) {
    const int error = errno;
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return path + " is a link, not a folder: norvel writes only into folders it made";
        if (!S_ISDIR(st.st_mode))
            return path + " is not a folder";
    }
    errno = error;
    return errnoText(path);
}

// Opens the folder `name` inside `parent`, making it first when it is
// missing; a link in its place is refused. `made` tells whether it is new.
Folder openOwnFolder(const Folder& parent, const std::string& name, const std::string& shown,
                     bool* made = nullptr) {
    const std::string path = parent.path + '/' + name;
    const bool created = ::mkdirat(parent.fd.get(), name.c_str(), 0700) == 0;
    if (!created && errno != EEXIST)
        throw Refusal{PrepareState::CopyFailed, shown, errnoText(path)};
    UniqueFd fd(
        ::openat(parent.fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        throw Refusal{PrepareState::CopyFailed, shown, notAFolder(parent.fd.get(), name, path)};
    if (made)
        *made = created;
    return {std::move(fd), path};
}

// The folder the user's data lives in ($XDG_DATA_HOME or ~/.local/share) is
// the user's: it is made when missing and followed wherever it leads. The
// folders from there down are the launcher's own.
Folder openBooksRoot(const std::string& root, const std::string& shown) {
    std::size_t cut = root.size();
    for (int i = 0; i < kOwnRootFolders && cut != std::string::npos && cut > 0; ++i)
        cut = root.rfind('/', cut - 1);
    if (root.empty() || root[0] != '/' || cut == std::string::npos)
        throw Refusal{PrepareState::CopyFailed, shown, "no folder for the pupil's copies"};
    const std::string base = cut == 0 ? "/" : root.substr(0, cut);
    for (std::size_t at = base.find('/', 1);; at = base.find('/', at + 1)) {
        if (::mkdir(base.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            throw Refusal{PrepareState::CopyFailed, shown, errnoText(base.substr(0, at))};
        if (at == std::string::npos)
            break;
    }
    Folder folder{UniqueFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                  cut == 0 ? std::string() : base};
    if (folder.fd.get() < 0)
        throw Refusal{PrepareState::CopyFailed, shown, errnoText(base)};
    std::istringstream rest(root.substr(cut + 1));
    for (std::string name; std::getline(rest, name, '/');)
        folder = openOwnFolder(folder, name, shown);
    return folder;
}

std::set<std::string> folderEntries(int fd) {
    std::set<std::string> names;
    DIR* dir = ::fdopendir(::dup(fd));
    if (!dir)
        return names;
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

bool isRegular(int folder, const char* name) {
    struct stat st {};
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// A folder that a launcher made: it records its book, or a start ended before
// it could and left nothing but the lock and the record's temporary.
bool isLaunchersFolder(int fd) {
    if (isRegular(fd, kSourceRecord))
        return true;
    const std::set<std::string> allowed = {kLockFile, temporaryName(kSourceRecord)};
    for (const std::string& name : folderEntries(fd))
        if (!allowed.count(name))
            return false;
    return true;
}

// The book's entries to link or copy (its hidden ones left out: the
// launcher's temporaries are hidden names), once its page package is known to
// be a file that opens.
std::set<std::string> readBookEntries(const BookSource& source) {
    UniqueFd content(::open(source.contentDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (content.get() < 0)
        throw Refusal{PrepareState::Unreadable, source.bookDir, errnoText(source.contentDir)};
    const std::string pages = source.contentDir + "/BK.dll";
    UniqueFd fd(::open(pages.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throw Refusal{PrepareState::Unreadable, source.bookDir, errnoText(pages)};
    if (!S_ISREG(statOf(fd.get()).st_mode))
        throw Refusal{PrepareState::Unreadable, source.bookDir, pages + ": not a file"};
    std::set<std::string> entries;
    for (const std::string& name : folderEntries(content.get()))
        if (name[0] != '.')
            entries.insert(name);
    return entries;
}

// The pupil's folder for the book: <root>/<name>, or the next of <name>-2 ...
// when that one holds something the launcher did not make, or is (or holds,
// or lies in) the book itself. Nothing of the book is ever written.
Folder chooseUserFolder(const Folder& root, const BookSource& source) {
    const std::string first = root.path + '/' + source.name;
    UniqueFd book(::open(source.bookDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    UniqueFd content(::open(source.contentDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (book.get() < 0 || content.get() < 0)
        throw Refusal{PrepareState::Unreadable, source.bookDir, errnoText(source.contentDir)};
    const struct stat bookStat = statOf(book.get());
    const struct stat contentStat = statOf(content.get());
    if (liesInside(root.fd.get(), bookStat) || liesInside(root.fd.get(), contentStat))
        throw Refusal{PrepareState::CopyFailed, first,
                      root.path + " lies inside the book's folder " + source.bookDir};
    for (int choice = 1; choice <= kFolderChoices; ++choice) {
        const std::string name =
            choice == 1 ? source.name : source.name + '-' + std::to_string(choice);
        bool made = false;
        Folder folder = openOwnFolder(root, name, root.path + '/' + name, &made);
        const struct stat own = statOf(folder.fd.get());
        const bool holdsBook = liesInside(book.get(), own) || liesInside(content.get(), own);
        if ((made || isLaunchersFolder(folder.fd.get())) && !holdsBook)
            return folder;
    }
    throw Refusal{PrepareState::CopyFailed, first,
                  "it and " + first + "-2 to -" + std::to_string(kFolderChoices) +
                      " hold files that norvel did not make"};
}

// Without close-on-exec: the lock goes on with the viewer.
UniqueFd takeLock(const Folder& folder) {
    const std::string path = folder.path + '/' + kLockFile;
    UniqueFd lock(
        ::openat(folder.fd.get(), kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (lock.get() < 0)
        throw Refusal{PrepareState::CopyFailed, folder.path, errnoText(path)};
    if (!S_ISREG(statOf(lock.get()).st_mode))
        throw Refusal{PrepareState::CopyFailed, folder.path, path + " is not a file"};
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw Refusal{PrepareState::AlreadyOpen, folder.path, {}};
        throw Refusal{PrepareState::CopyFailed, folder.path, errnoText(path)};
    }
    return lock;
}

std::string readRecord(const Folder& folder, const char* name) {
    UniqueFd fd(::openat(folder.fd.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    std::string text;
    if (fd.get() < 0 || !S_ISREG(statOf(fd.get()).st_mode))
        return text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd.get(), buffer, sizeof buffer)) > 0 && text.size() < 1 << 20;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

// Writes `text` to the record `name` through a temporary renamed over it.
void writeRecord(const Folder& folder, const char* name, const std::string& text) {
    const std::string part = temporaryName(name);
    ::unlinkat(folder.fd.get(), part.c_str(), 0);
    UniqueFd out(::openat(folder.fd.get(), part.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    bool ok = out.get() >= 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t put = ::write(out.get(), text.data() + done, text.size() - done);
        ok = put > 0;
        done += ok ? static_cast<std::size_t>(put) : 0;
    }
    if (!ok || !out.close() ||
        ::renameat(folder.fd.get(), part.c_str(), folder.fd.get(), name) != 0)
        throw Refusal{PrepareState::CopyFailed, folder.path, errnoText(folder.path + '/' + name)};
}

// The entries of BK/ the launcher made: links, and package copies with the
// stamp of the book's package each was copied from ("" while one is being
// made). Only these are ever replaced or removed.
struct Records {
    std::set<std::string> links;
    std::map<std::string, std::string> packages;

    bool has(const std::string& name) const { return links.count(name) || packages.count(name); }
};

// A name of an entry of BK/ itself: a record edited by hand or damaged must
// not reach anything beside or above the folder.
bool isEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

Records readRecords(const Folder& folder) {
    Records records;
    std::istringstream links(readRecord(folder, kLinkRecord));
    for (std::string name; std::getline(links, name);)
        if (isEntryName(name))
            records.links.insert(name);
    std::istringstream packages(readRecord(folder, kPackageRecord));
    std::string name, stamp;
    while (packages >> name && std::getline(packages, stamp))
        if (isEntryName(name))
            records.packages[name] = stamp.substr(stamp.empty() ? 0 : 1);
    return records;
}

void writeRecords(const Folder& folder, const Records& records) {
    std::string links, packages;
    for (const std::string& name : records.links)
        links += name + '\n';
    for (const auto& [name, stamp] : records.packages)
        packages += name + ' ' + stamp + '\n';
    writeRecord(folder, kLinkRecord, links);
    writeRecord(folder, kPackageRecord, packages);
}

// The identity of a book's package: replaced or rewritten, it changes.
std::string packageStamp(const struct stat& st) {
    std::ostringstream out;
    out << st.st_dev << ' ' << st.st_ino << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << ' '
        << st.st_mtim.tv_nsec;
    return out.str();
}

bool sameHead(int a, int b) {
    std::array<char, kHeadBytes> headA{}, headB{};
    const ssize_t gotA = ::pread(a, headA.data(), headA.size(), 0);
    const ssize_t gotB = ::pread(b, headB.data(), headB.size(), 0);
    // Files shorter than the head match when both reads return the same count and bytes. A failed
    // or uneven read counts as a difference, which costs a new copy but never keeps a doubtful
    // one.
    return gotA >= 0 && gotA == gotB && std::memcmp(headA.data(), headB.data(), gotA) == 0;
}

// True when the entry `name` is a regular file of the book package's size
// whose head matches the book's.
bool copyIsCurrent(int sourceFd, const struct stat& source, const Folder& content,
                   const std::string& name) {
    UniqueFd fd(
        ::openat(content.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    const struct stat st = statOf(fd.get());
    if (fd.get() < 0 || !S_ISREG(st.st_mode) || st.st_size != source.st_size)
        return false;
    return sameHead(sourceFd, fd.get());
}

std::string linkTarget(const Folder& content, const std::string& name) {
    char target[4096];
    const ssize_t n = ::readlinkat(content.fd.get(), name.c_str(), target, sizeof target);
    return n >= 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

class BookLinker {
public:
    BookLinker(const BookSource& source, const Folder& folder, const Folder& content,
               const Records& before)
        : m_source(source), m_folder(folder), m_content(content), m_before(before) {}

    // Refuses the start when an entry the launcher did not make stands where
    // `name` goes (a link that is already the one to make is taken as made).
    void claim(const std::string& name) const {
        struct stat st {};
        if (m_before.has(name) ||
            ::fstatat(m_content.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            (!videoPackageNames().count(name) && linkTarget(m_content, name) == target(name)))
            return;
        throw Refusal{PrepareState::CopyFailed, m_folder.path,
                      m_content.path + '/' + name + " was not made by norvel"};
    }

    // Makes the entry `name` a link to the book's own entry of that name.
    void link(const std::string& name) {
        if (linkTarget(m_content, name) == target(name))
            return;
        const std::string part = temporaryName(name);
        const int at = m_content.fd.get();
        ::unlinkat(at, part.c_str(), 0);
        if (::symlinkat(target(name).c_str(), at, part.c_str()) != 0)
            refuse(name);
        if (::renameat(at, part.c_str(), at, name.c_str()) != 0) {
            const int error = errno;
            ::unlinkat(at, part.c_str(), 0);
            errno = error;
            refuse(name);
        }
    }

    // Copies the book's video package `name` again unless the copy is still
    // the one made from the package as it is now; returns the package's stamp.
    std::string copy(const std::string& name) {
        const std::string original = m_source.contentDir + '/' + name;
        UniqueFd in(::open(original.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st {};
        if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
            throw Refusal{PrepareState::Unreadable, m_source.bookDir, errnoText(original)};
        if (!S_ISREG(st.st_mode))
            throw Refusal{PrepareState::Unreadable, m_source.bookDir, original + ": not a file"};
        const std::string stamp = packageStamp(st);
        const auto known = m_before.packages.find(name);
        if (known != m_before.packages.end() && known->second == stamp &&
            copyIsCurrent(in.get(), st, m_content, name))
            return stamp;
        const std::string why = clonePackage(in.get(), m_content.fd.get(), name, m_content.path);
        if (!why.empty())
            throw Refusal{PrepareState::CopyFailed, m_folder.path, why};
        return stamp;
    }

private:
    std::string target(const std::string& name) const { return m_source.contentDir + '/' + name; }

    [[noreturn]] void refuse(const std::string& name) const {
        throw Refusal{PrepareState::CopyFailed, m_folder.path,
                      errnoText(m_content.path + '/' + name)};
    }

    const BookSource& m_source;
    const Folder& m_folder;
    const Folder& m_content;
    const Records& m_before;
};

// Every entry of the book linked or copied. The names are recorded as the
// launcher's before any is made, so an entry a start made just before it
// ended is still known as the launcher's at the next.
Records linkAndCopy(const BookSource& source, const std::set<std::string>& entries,
                    const Folder& folder, const Folder& content, const Records& before) {
    BookLinker linker(source, folder, content, before);
    Records intended = before;
    for (const std::string& name : entries) {
        linker.claim(name);
        if (videoPackageNames().count(name))
            intended.packages.try_emplace(name, std::string());
        else
            intended.links.insert(name);
    }
    writeRecords(folder, intended);

    Records made;
    for (const std::string& name : entries) {
        if (videoPackageNames().count(name))
            made.packages[name] = linker.copy(name);
        else {
            linker.link(name);
            made.links.insert(name);
        }
    }
    return made;
}

// What the book no longer has goes, links and copies alike, and only what the
// launcher made: a link that is still a link, a copy that is still a file.
void removeLost(const Folder& content, const Records& before, const Records& now) {
    auto remove = [&](const std::string& name, mode_t type) {
        struct stat st {};
        if (!now.has(name) &&
            ::fstatat(content.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (st.st_mode & S_IFMT) == type)
            ::unlinkat(content.fd.get(), name.c_str(), 0);
    };
    for (const std::string& name : before.links)
        remove(name, S_IFLNK);
    for (const auto& entry : before.packages)
        remove(entry.first, S_IFREG);
}

} // namespace

std::string userBooksRoot(const char* xdgDataHome, const char* home) {
    std::string base;
    // A null, empty or relative value falls through to the next choice. Trailing slashes are
    // trimmed, so "/data//" gives "/data/norvel/books".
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
    Folder folder{UniqueFd(::open(userFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                  userFolder};
    const std::string text = readRecord(folder, kSourceRecord);
    return text.substr(0, text.find('\n'));
}

PreparedBook prepareUserBook(const BookSource& source, const std::string& root) try {
    const std::set<std::string> entries = readBookEntries(source);
    const Folder books = openBooksRoot(root, root + '/' + source.name);
    Folder folder = chooseUserFolder(books, source);
    UniqueFd lock = takeLock(folder);
    const Folder content = openOwnFolder(folder, "BK", folder.path);
    writeRecord(folder, kSourceRecord, source.bookDir + '\n');

    const Records before = readRecords(folder);
    const Records now = linkAndCopy(source, entries, folder, content, before);
    removeLost(content, before, now);
    writeRecords(folder, now);

    PreparedBook result;
    result.state = PrepareState::Ready;
    result.folder = folder.path;
    result.lockFd = lock.release();
    result.folderFd = folder.fd.release();
    return result;
} catch (const Refusal& refusal) {
    PreparedBook result;
    result.state = refusal.state;
    result.folder = refusal.folder;
    result.detail = refusal.detail;
    return result;
}

} // namespace norvel::launch
