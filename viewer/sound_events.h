// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound channel's end news on the GUI thread: soundEnded(ticket) for every
// sound that played out, was stopped or was replaced.

#include <QObject>

class CSoundEvents : public QObject {
    Q_OBJECT
public:
    // The one instance, made on first use on the GUI thread.
    static CSoundEvents* instance();

signals:
    void soundEnded(quint64 ticket);

private:
    CSoundEvents();
    ~CSoundEvents() override;
    static void handOn(std::uint64_t ticket, void* context);
};
