#include "player/set_video_package_state.h"

#include "platform/message_box.h"
#include "player/video_package_format.h"

#include <QString>
#include <cstdlib>

namespace norvel::video {

namespace {

QString failureText(ToggleResult result) {
    switch (result) {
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

} // namespace

void SetVideoPackageState(const char* path, VideoPackageState state, QWidget* owner) {
    const ToggleResult result = toggleVideoPackage(path, state);
    if (result == ToggleResult::Done)
        return;
    showMessage(owner, failureText(result));
    // The normal exit, so that the runtime's exit-time clean-up still runs.
    std::exit(1);
}

void StoreVideoPackages(QWidget* owner) {
    for (const char* path : kUnitPackages)
        SetVideoPackageState(path, VideoPackageState::Stored, owner);
}

} // namespace norvel::video
