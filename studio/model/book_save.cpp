// SPDX-License-Identifier: GPL-3.0-or-later
#include "studio/model/book_save.h"

#include "posix/unique_fd.h"

#include "launcher/user_book.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel::studio {

namespace fs = std::filesystem;

namespace {

using Fd = UniqueFd;

// `error` is passed in rather than read from errno, since cleaning up between the failure and the
// message may change errno.
std::string errnoText(const std::string& what, int error) {
    if (error == ENOSPC || error == EDQUOT)
        return "The disk is full: " + what + " could not be written.";
    if (error == EROFS)
        return "The book's folder is read-only: " + what + " could not be written.";
    if (error == EACCES || error == EPERM)
        return "You may not write " + what + ".";
    return what + ": " + std::strerror(error) + ".";
}

// Given a folder, this flushes its entries, so that names made or renamed in it last through a
// power cut; flushing a file does not promise that for its name.
bool syncPath(const std::string& path, int flags) {
    Fd fd(::open(path.c_str(), flags | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// Writes `bytes` to a new file `path` and flushes it to disk; 0 or errno.
int writeNew(const std::string& path, const Bytes& bytes, mode_t mode) {
    // O_EXCL refuses a path that exists. Files in the staging folder may be hard links to the
    // book's own, and writing into one of those would change the old book as well. Leftovers must
    // therefore be removed first.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0)
        return errno;
    std::size_t done = 0;
    // write() may take only part of the bytes, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        return errno;
    return 0;
}

// A copy of `from` at `to` where a hard link cannot be made; 0 or errno.
int copyFile(const std::string& from, const std::string& to, mode_t mode) {
    // The whole file is held in memory before the copy is made.
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    Bytes bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // writeNew() also flushes the copy to disk.
    return writeNew(to, bytes, mode);
}

// Puts the unchanged entries of `from` into `to` (made here): files linked
// (or copied), links as links, folders likewise. 0 or errno, with `what` set.
int mirror(const std::string& from, const std::string& to, const std::set<std::string>& skip,
           std::string& what) {
    // mkdir() fails if `to` exists, so a leftover folder must be gone before the call.
    if (::mkdir(to.c_str(), 0755) != 0) {
        what = to;
        return errno;
    }
    DIR* dir = ::opendir(from.c_str());
    if (!dir) {
        what = from;
        return errno;
    }
    int error = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || skip.contains(name))
            continue;
        const std::string source = from + '/' + name, target = to + '/' + name;
        // lstat() looks at a link itself. With stat() a link to a folder would be entered and
        // copied as a folder.
        struct stat st {};
        if (::lstat(source.c_str(), &st) != 0) {
            error = errno;
        } else if (S_ISDIR(st.st_mode)) {
            // `skip` holds names of the top folder only; an entry of the same name deeper down is
            // still mirrored.
            error = mirror(source, target, {}, what);
        } else if (S_ISLNK(st.st_mode)) {
            char link[4096];
            const ssize_t n = ::readlink(source.c_str(), link, sizeof link);
            error = n < 0 || static_cast<std::size_t>(n) >= sizeof link ||
                            ::symlink(std::string(link, static_cast<std::size_t>(n)).c_str(),
                                      target.c_str()) != 0
                        ? errno
                        : 0;
        } else if (::link(source.c_str(), target.c_str()) != 0) {
            // Any failure to link leads to a copy, for instance on a file system without hard
            // links, and only the copy's own error counts.
            error = copyFile(source, target, st.st_mode & 07777);
        }
        if (error != 0) {
            // A folder deeper down may already have named the path that failed; that more exact
            // name is kept.
            if (what.empty())
                what = target;
            break;
        }
    }
    ::closedir(dir);
    return error;
}

// Removing a staging folder takes away only its names for linked files; the book's own names keep
// the contents alive. Errors are ignored, and a path that does not exist is none.
void removeTree(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Swaps two folders in one step; 0 or errno (EINVAL where the file system cannot).
int exchangeFolders(const std::string& a, const std::string& b) {
    // Both folders must exist. Afterwards `a` holds what `b` held, which is how saveContent()
    // comes by the old content for its backup.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return 0;
    return errno;
}

} // namespace

std::string viewerBooksRoot() {
    return launch::userBooksRoot(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// Builds the complete new folder beside the old one, flushes it, then swaps the two. Until the
// swap a failure only removes the staging folder, so the book stays as it was.
SaveResult saveContent(const std::string& bookDir, const std::string& contentDir,
                       const std::string& name, const std::vector<StudioBook::FileWrite>& changes,
                       const std::string& usersRoot, SwapKind swap) {
    if (changes.empty())
        return {SaveState::Unchanged, {}};

    // The viewer's lock, held through the save so that no viewer starts on a
    // half-swapped book. No lock file: no viewer has had the book.
    const std::string lockPath = usersRoot + '/' + name + "/.lock";
    // Without O_CREAT the lock file is never made here. An empty usersRoot gives no descriptor and
    // skips the lock.
    const Fd lock(usersRoot.empty() ? -1
                                    : ::open(lockPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    // LOCK_NB answers at once instead of waiting until the viewer is closed.
    if (lock.get() >= 0 && ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return {SaveState::OpenInViewer,
                "The book is open in the viewer. Close it there, then save again."};

    const fs::path content(contentDir);
    const std::string folderName = content.filename().string();
    // For a folder "content" these are ".content.new" and "content.bak". Both lie in bookDir
    // beside the content, because hard links and renames work only within one file system.
    // contentDir must not end in a slash, or the folder name would be empty.
    const std::string staging = bookDir + "/." + folderName + ".new";
    const std::string backup = bookDir + '/' + folderName + ".bak";
    removeTree(staging); // left by a save that was cut short

    std::set<std::string> written;
    for (const auto& change : changes)
        written.insert(change.name);
    std::string what;
    // The files about to be written are left out of the mirror; writeNew() would otherwise find
    // their names taken.
    if (const int error = mirror(contentDir, staging, written, what); error != 0) {
        removeTree(staging);
        return {SaveState::Failed, errnoText(what, error)};
    }
    for (const auto& change : changes) {
        struct stat st {};
        // A changed file keeps the permission bits of the one it replaces; a new file asks for
        // 0644, less what the umask takes away.
        const mode_t mode =
            ::stat((contentDir + '/' + change.name).c_str(), &st) == 0 ? st.st_mode & 0777 : 0644;
        if (const int error = writeNew(staging + '/' + change.name, change.bytes, mode);
            error != 0) {
            removeTree(staging);
            return {SaveState::Failed, errnoText(change.name, error)};
        }
    }
    // The names in the new folder must be on disk before the swap puts it in the book's place.
    if (!syncPath(staging, O_RDONLY | O_DIRECTORY)) {
        const int error = errno;
        removeTree(staging);
        return {SaveState::Failed, errnoText(staging, error)};
    }

    // The swap: the book is the old one or the new one, never a mixture.
    if (const int error = swap == SwapKind::OneStep ? exchangeFolders(staging, contentDir) : EINVAL;
        error != 0) {
        if (error != EINVAL && error != ENOSYS && error != ENOTSUP) {
            removeTree(staging);
            return {SaveState::Failed, errnoText(contentDir, error)};
        }
        // A file system without the swap: two renames, the old folder moved
        // back should the second fail.
        removeTree(backup);
        // The old folder has to move away first, since rename() cannot replace a folder that has
        // entries. For the same reason an earlier backup is removed above.
        if (std::rename(contentDir.c_str(), backup.c_str()) != 0) {
            const int e = errno;
            removeTree(staging);
            return {SaveState::Failed, errnoText(contentDir, e)};
        }
        if (std::rename(staging.c_str(), contentDir.c_str()) != 0) {
            const int e = errno;
            std::rename(backup.c_str(), contentDir.c_str());
            removeTree(staging);
            return {SaveState::Failed, errnoText(contentDir, e)};
        }
    } else {
        // After the exchange the staging folder holds the old content and becomes the backup, as
        // it does after two renames. If that rename fails the old content is dropped, but the save
        // still counts, the new book being in place.
        removeTree(backup);
        if (std::rename(staging.c_str(), backup.c_str()) != 0)
            removeTree(staging);
    }
    // Flushes the swap itself. The result is not looked at, as the new content is already in
    // place.
    syncPath(bookDir, O_RDONLY | O_DIRECTORY);
    return {SaveState::Saved, {}};
}

SaveResult saveBook(StudioBook& book, const std::string& usersRoot) {
    std::vector<StudioBook::FileWrite> changes;
    std::optional<std::string> flags;
    // Both results are built in memory before anything on disk is touched, so an exception here
    // leaves the book's files alone.
    try {
        changes = book.changedFiles();
        flags = book.changedFlagsFile();
    } catch (const std::exception& e) {
        return {SaveState::Failed, std::string("The book cannot be written: ") + e.what() + "."};
    }
    // The flags file is written and flushed beside itself first and renamed
    // into place once the book is saved: a save that fails changes neither.
    const std::string flagsPath = book.flagsPath();
    const std::string stagedFlags = fs::path(flagsPath).parent_path().string() + "/.flags.txt.new";
    // `flags` is empty when the flags file needs no change; it may hold an empty text, which is
    // still written.
    if (flags) {
        ::unlink(stagedFlags.c_str()); // left by a save that was cut short
        struct stat st {};
        const mode_t mode = ::stat(flagsPath.c_str(), &st) == 0 ? st.st_mode & 0777 : 0644;
        if (const int error = writeNew(stagedFlags, Bytes(flags->begin(), flags->end()), mode);
            error != 0) {
            ::unlink(stagedFlags.c_str());
            return {SaveState::Failed, errnoText(flagsPath, error)};
        }
    }
    // If only the flags changed, the content folder is not swapped and its backup stays. If
    // nothing changed, saveContent() returns Unchanged.
    SaveResult result = changes.empty() && flags ? SaveResult{SaveState::Saved, {}}
                                                 : saveContent(book.bookDir(), book.contentDir(),
                                                               book.name(), changes, usersRoot);
    if (!flags) {
        // The book is marked as saved only after a real save, so a failed one can simply be tried
        // again.
        if (result.state == SaveState::Saved)
            book.markSaved();
        return result;
    }
    if (result.state != SaveState::Saved) {
        ::unlink(stagedFlags.c_str());
        return result;
    }
    // rename() replaces the old flags file in one step, so a reader finds either the old or the
    // new one whole.
    const bool flagsWritten = std::rename(stagedFlags.c_str(), flagsPath.c_str()) == 0;
    if (flagsWritten) {
        syncPath(fs::path(flagsPath).parent_path().string(), O_RDONLY | O_DIRECTORY);
    } else {
        result.detail = "The book is saved; its flags file is not: " + errnoText(flagsPath, errno);
        ::unlink(stagedFlags.c_str());
    }
    // The content is saved either way, so the state stays Saved; the argument tells the book
    // whether its flags were too.
    book.markSaved(flagsWritten);
    return result;
}

} // namespace norvel::studio
