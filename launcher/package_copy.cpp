// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/package_copy.h"

#include "posix/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel::launch {

namespace {

bool copyBytes(int from, int to) {
    // copy_file_range shares extents itself on file systems that can and
    // stays in the kernel otherwise; read and write cover the rest.
    off_t in = 0;
    for (;;) {
        // Moves up to 1 GiB a turn and advances `in` by what it copied; `to` moves by its own file
        // position, so the fallback below can go on from both.
        const ssize_t n = ::copy_file_range(from, &in, to, nullptr, 1 << 30, 0);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Only a refusal before the first byte leads to the fallback; once data has moved, the
            // same error is a real failure.
            if (in == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                            errno == EOPNOTSUPP || errno == EPERM))
                break;
            return false;
        }
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, in);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take less than it was given: 4096 of 65536 bytes leaves 61440 for the next
        // turn.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
        in += got;
    }
}

// Reads errno, so it has to be called before any other call can change it.
std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

std::string temporaryName(const std::string& name) {
    return '.' + name + ".part";
}

std::string clonePackage(int sourceFd, int folderFd, const std::string& name,
                         const std::string& folderPath) {
    const std::string part = temporaryName(name);
    const std::string temporary = folderPath + '/' + part;
    const std::string target = folderPath + '/' + name;
    ::unlinkat(folderFd, part.c_str(), 0);
    // O_EXCL accepts only a file made here; the unlink above clears what an interrupted run left,
    // which would otherwise make this fail.
    UniqueFd out(::openat(folderFd, part.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out)
        return failure(temporary);
    bool ok = ::ioctl(out.get(), FICLONE, sourceFd) == 0;
    if (!ok) {
        // A failed clone may have left nothing or a partial file behind.
        ok = ::ftruncate(out.get(), 0) == 0 && copyBytes(sourceFd, out.get());
    }
    // The first failure is the one reported. It is noted before the close, which may change errno.
    std::string why;
    if (!ok)
        why = failure(temporary);
    // A write the file system could not finish may show only at the close.
    if (!out.close() && why.empty())
        why = failure(temporary);
    // `why` is still empty here only when the data is written and closed; on any failure the old
    // entry stays as it was.
    if (why.empty() && ::renameat(folderFd, part.c_str(), folderFd, name.c_str()) != 0)
        why = failure(target);
    if (!why.empty())
        ::unlinkat(folderFd, part.c_str(), 0);
    return why;
}

} // namespace norvel::launch
