// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/sound_events.h"

#include "platform/sound.h"

#include <QCoreApplication>

CSoundEvents* CSoundEvents::instance() {
    // Parented to the application, so it goes before the sound channel does.
    static CSoundEvents* events = new CSoundEvents();
    return events;
}

CSoundEvents::CSoundEvents() : QObject(QCoreApplication::instance()) {
    norvel::setSoundEndHandler(&CSoundEvents::handOn, this);
}

CSoundEvents::~CSoundEvents() {
    norvel::setSoundEndHandler(nullptr, nullptr);
}

void CSoundEvents::handOn(std::uint64_t ticket, void* context) {
    // Any thread, possibly inside the request that ended the sound: queued.
    auto* self = static_cast<CSoundEvents*>(context);
    QMetaObject::invokeMethod(
        self, [self, ticket] { emit self->soundEnded(ticket); }, Qt::QueuedConnection);
}
