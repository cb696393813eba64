// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pack/video_commands.h"

#include "tools/bookmake/pack_io.h"
#include "tools/bookmake/video_store.h"

namespace norvel::pack {

// Turns the outcome of storeVideo and restoreVideo into an exit code: success gives 0, and failure
// passes the error text to fail.
int runStoreVideo(const std::string& in, const std::string& out) {
    std::string error;
    return bookmake::storeVideo(in, out, error) ? 0 : fail(error);
}

int runRestoreVideo(const std::string& in, const std::string& out) {
    std::string error;
    return bookmake::restoreVideo(in, out, error) ? 0 : fail(error);
}

} // namespace norvel::pack
