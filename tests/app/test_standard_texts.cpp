// SPDX-License-Identifier: GPL-3.0-or-later
// The standard dialog texts are Qt's Simplified Chinese ones under any locale,
// and a box whose caption is wider than its text keeps room for the caption.
// Runs under the application object itself, started in the C locale.

#include "app/norvel_app.h"
#include "widgets/message_box.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestStandardTexts : public QObject {
    Q_OBJECT
private slots:
    void okButtonReadsChinese();
    void narrowTextBoxShowsItsWholeCaption();
};

void TestStandardTexts::okButtonReadsChinese() {
    QVERIFY(QLocale().language() != QLocale::Chinese);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("norvel"), QStringLiteral("第一页"),
                    QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

void TestStandardTexts::narrowTextBoxShowsItsWholeCaption() {
    int width = 0;
    QString caption;
    QTimer::singleShot(200, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            caption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    norvel::showMessage(nullptr, QStringLiteral("最后一页"));
    QCOMPARE(caption, norvel::applicationCaption());
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    const QFontMetrics body(QApplication::font("QMessageBox"));
    QVERIFY(title.horizontalAdvance(caption) > body.horizontalAdvance(QStringLiteral("最后一页")));
    // The caption and the frame's close button beside it.
    QVERIFY2(width >= title.horizontalAdvance(caption) + 50, qPrintable(QString::number(width)));
}

int main(int argc, char** argv) {
    // Whatever the locale: here the plainest one.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    qunsetenv("LANGUAGE");
    CNorvelApp app(argc, argv);
    TestStandardTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_standard_texts.moc"
