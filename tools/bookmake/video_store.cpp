// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/bookmake/video_store.h"

#include "logic/package/video_package_format.h"
#include "platform/video_package.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace norvel::bookmake {
namespace {

using video::VideoPackageState;

// Switches a video file between its playable and stored forms; storeVideo and restoreVideo differ
// only in the state they ask convert for. convert reads the whole input, checks its head, writes a
// copy beside the target, toggles that copy, and renames it into place once its first byte proves
// the switch. The input is only read, and failures come back as false with `error` set.
bool readAll(const std::string& path, std::vector<char>& bytes, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open " + path + ": not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool convert(const std::string& in, const std::string& out, VideoPackageState to,
             std::string& error) {
    std::vector<char> bytes;
    if (!readAll(in, bytes, error))
        return false;
    const bool storing = to == VideoPackageState::Stored;
    // The input must be in the opposite state to the one asked for, so storing twice is refused.
    const std::uint8_t want = storing ? video::kPlayableMarker : video::kStoredMarker;
    // This comes before the marker check, which reads the first byte and needs the data not to be
    // empty.
    if (bytes.size() <= video::kRunLength) {
        error = in + " is shorter than a video package's head (" +
                std::to_string(video::kRunLength + 1) + " bytes)";
        return false;
    }
    if (static_cast<std::uint8_t>(bytes[0]) != want) {
        error = in + (storing ? " does not start as a playable video (first byte 0)"
                              : " is not a stored video package");
        return false;
    }
    const std::string part = out + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream is tested after
        // it for that reason.
        file.close();
        if (!file) {
            std::remove(part.c_str());
            error = "cannot write " + out;
            return false;
        }
    }
    const video::ToggleResult result = video::toggleVideoPackage(part.c_str(), to);
    char marker = 0;
    // The first byte is read back from the disk, so a toggle that reports Done but left the marker
    // as it was still counts as a failure.
    std::ifstream written(part, std::ios::binary);
    const bool switched = result == video::ToggleResult::Done && written.get(marker) &&
                          static_cast<std::uint8_t>(marker) ==
                              (storing ? video::kStoredMarker : video::kPlayableMarker);
    // Closed before the file is removed or renamed, which some platforms refuse while it is open.
    written.close();
    if (!switched) {
        std::remove(part.c_str());
        // The toggle leaves a head alone that reads as text, as a package would be left.
        error = in + ": the package toggle left its head unchanged";
        return false;
    }
    // The part file lies in the target's own directory, so the rename does not have to cross file
    // systems.
    if (std::rename(part.c_str(), out.c_str()) != 0) {
        std::remove(part.c_str());
        error = "cannot write " + out;
        return false;
    }
    return true;
}

} // namespace

bool storeVideo(const std::string& in, const std::string& out, std::string& error) {
    return convert(in, out, VideoPackageState::Stored, error);
}

bool restoreVideo(const std::string& in, const std::string& out, std::string& error) {
    return convert(in, out, VideoPackageState::Playable, error);
}

} // namespace norvel::bookmake
