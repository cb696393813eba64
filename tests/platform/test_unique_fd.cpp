// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptor owner: every descriptor closed exactly once, by whoever holds
// it last, and none that was handed on.

#include "posix/unique_fd.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int openNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

} // namespace

class TestUniqueFd : public QObject {
    Q_OBJECT
private slots:
    void ownerClosesWhatItHolds();
    void releasedDescriptorStaysOpen();
    void moveHandsTheDescriptorOn();
};

void TestUniqueFd::ownerClosesWhatItHolds() {
    int first = -1, second = -1;
    {
        norvel::UniqueFd fd(openNull());
        first = fd.get();
        QVERIFY(fd && isOpen(first));
        fd.reset(openNull()); // the first is closed as the second is taken
        second = fd.get();
        QVERIFY(!isOpen(first) && isOpen(second));
    }
    QVERIFY(!isOpen(second));

    norvel::UniqueFd closing(openNull());
    const int held = closing.get();
    QVERIFY(closing.close());
    QVERIFY(!closing && !isOpen(held));
    QVERIFY(closing.close()); // nothing left to close is no failure
}

void TestUniqueFd::releasedDescriptorStaysOpen() {
    int fd = -1;
    {
        norvel::UniqueFd owner(openNull());
        fd = owner.release();
        QVERIFY(!owner);
    }
    QVERIFY(isOpen(fd));
    ::close(fd);
}

void TestUniqueFd::moveHandsTheDescriptorOn() {
    norvel::UniqueFd a(openNull());
    const int fd = a.get();
    norvel::UniqueFd b(std::move(a));
    QVERIFY(!a && b.get() == fd);

    norvel::UniqueFd c(openNull());
    const int replaced = c.get();
    c = std::move(b); // c's own is closed, b's goes on open
    QVERIFY(!isOpen(replaced) && isOpen(fd) && c.get() == fd && !b);

    auto& self = c;
    c = std::move(self);
    QVERIFY(isOpen(fd) && c.get() == fd);
}

QTEST_GUILESS_MAIN(TestUniqueFd)
#include "test_unique_fd.moc"
