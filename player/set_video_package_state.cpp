// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/set_video_package_state.h"

#include "widgets/message_box.h"
#include "logic/package/video_package_format.h"

#include <QString>
#include <cstdlib>
#include <set>
#include <string>

namespace norvel::video {

namespace {

QString failureText(ToggleResult result) {
    switch (result) {
    case ToggleResult::Missing:
    case ToggleResult::NotFound:
        return QStringLiteral("没找到文件");
    case ToggleResult::MappingFailed:
        return QStringLiteral("创建内存映射对象失败");
    case ToggleResult::ViewFailed:
        return QStringLiteral("映射地址空间失败");
    case ToggleResult::Done:
        break;
    }
    return {};
}

// The packages this run has made playable: only those can be left playable
// by it, so only their absence is a failure when the list is stored.
std::set<std::string>& madePlayable() {
    static std::set<std::string> paths;
    return paths;
}

[[noreturn]] void fail(ToggleResult result, QWidget* owner) {
    showMessage(owner, failureText(result));
    // The normal exit, so that the runtime's exit-time clean-up still runs.
    std::exit(1);
}

} // namespace

void SetVideoPackageState(const char* path, VideoPackageState state, QWidget* owner) {
    const ToggleResult result = toggleVideoPackage(path, state);
    if (result != ToggleResult::Done)
        fail(result, owner);
    if (state == VideoPackageState::Playable)
        madePlayable().insert(path);
}

void StoreVideoPackages(QWidget* owner) {
    for (const char* path : kUnitPackages) {
        const ToggleResult result = toggleVideoPackage(path, VideoPackageState::Stored);
        // A unit missing from the folder that this run never played has
        // nothing to store; the units after it are stored all the same.
        if (result == ToggleResult::Missing && !madePlayable().contains(path))
            continue;
        if (result != ToggleResult::Done)
            fail(result, owner);
    }
}

} // namespace norvel::video
