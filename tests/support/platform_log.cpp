// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/platform_log.h"

#include "platform/module_probe.h"

#include <sys/stat.h>

#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace norvel {

namespace {

// Keeps what the sound and module probes report, for tests to query. The probes call noteRequest
// and noteCount, which update one shared Log under its mutex; the query functions take the same
// mutex and return copies.
constexpr std::size_t kRequestLog = 64;

using Identity = std::pair<dev_t, ino_t>;

struct Log {
    std::mutex mutex;
    std::deque<SoundRequest> requests;
    std::map<Identity, int> loads;
};

// Built on first use, so a callback during static initialisation finds it ready.
Log& log() {
    static Log instance;
    return instance;
}

void noteRequest(const SoundRequest& request) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    // Dropping the oldest first holds the size at 64: after 65 requests, numbers 2 to 65 remain.
    if (l.requests.size() == kRequestLog)
        l.requests.pop_front();
    l.requests.push_back(request);
}

void noteCount(dev_t device, ino_t inode, int count) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    // A count of zero removes the entry, so the map holds loaded files only.
    if (count > 0)
        l.loads[{device, inode}] = count;
    else
        l.loads.erase({device, inode});
}

// Watching from before main, so that no request or load of a test is missed.
[[maybe_unused]] const bool g_watching = [] {
    sound_probe::watchRequests(&noteRequest);
    module_probe::watchLoads(&noteCount);
    return true;
}();

} // namespace

std::vector<SoundRequest> soundRequests() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    return {l.requests.begin(), l.requests.end()};
}

void clearSoundRequests() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    l.requests.clear();
}

int moduleLoadCount(const std::string& path) {
    // Files are matched by device and inode, so different paths or links to one file give the same
    // count; a path that cannot be examined gives 0.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    Log& l = log();
    std::lock_guard lock(l.mutex);
    const auto it = l.loads.find({st.st_dev, st.st_ino});
    return it == l.loads.end() ? 0 : it->second;
}

} // namespace norvel
