// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shown main window over a small fixture book, for the viewer tests.
//
// Spread 1: N_0 (100,100)-(200,150) and N_1 (150,120)-(300,200) overlap, N_2 has
// no width, N_3 carries a Chinese text. Spread 2: one hotspot. Spread 3: one
// hotspot and no audio package. Spread 4: no hotspots.

#include "tests/support/fixture_book.h"
#include "viewer/my_static.h"
#include "viewer/norvel_dlg.h"

#include <QTest>
#include <memory>

namespace viewer_test {

inline norvel::test::FixtureBook standardBook() {
    norvel::test::FixtureBook book;
    book.hotspots[1] = {{100, 100, 200, 150, "First sentence"},
                        {150, 120, 300, 200, "Second, overlapping"},
                        {400, 400, 400, 450, "Never hit"},
                        {500, 300, 600, 350, "你好，世界"}};
    book.hotspots[2] = {{10, 10, 50, 50, "Spread two"}};
    book.hotspots[3] = {{10, 10, 50, 50, "No sound here"}};
    book.hotspots[4] = {};
    book.missingAudio = {3};
    return book;
}

struct Viewer {
    explicit Viewer(const norvel::test::FixtureBook& book = standardBook()) {
        built = norvel::test::buildFixtureBook(folder.path(), book);
        dlg = std::make_unique<CNorvelDlg>();
    }
    ~Viewer() { dlg.reset(); }

    // Shows the window and waits for the canvas's first draw.
    bool show() {
        dlg->show();
        if (!QTest::qWaitForWindowExposed(dlg.get()))
            return false;
        return QTest::qWaitFor([&] { return canvas()->drawCount() >= 1; }, 3000);
    }
    // Processes events until the canvas has drawn after `before` draws.
    bool waitDraw(int before) {
        return QTest::qWaitFor([&] { return canvas()->drawCount() > before; }, 3000);
    }
    CMyStatic* canvas() const { return dlg->canvas(); }

    norvel::test::FixtureFolder folder;
    bool built = false;
    std::unique_ptr<CNorvelDlg> dlg;
};

} // namespace viewer_test
