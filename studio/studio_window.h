// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The studio's main window: the strip of spreads, the spread large, the list
// of its hotspots and the selected one's text. Every edit goes to the book
// editor; the window then shows the book as the editor has it.

#include "studio/model/book_editor.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QProcess;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QTimer;

namespace norvel::studio {

struct Finding;
class BoxReader;
class HelpWindow;
class SoundPanel;
class SpreadView;

class StudioWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit StudioWindow(QWidget* parent = nullptr);
    ~StudioWindow() override;

    // Opens the book in `dir` (a folder holding BK/, or BK/ itself); false,
    // after saying why, when it is no book. Asks first about unsaved edits.
    bool openBook(const QString& dir);
    bool hasBook() const { return m_editor.has_value(); }
    const BookEditor* editor() const { return m_editor ? &*m_editor : nullptr; }
    int currentSpread() const { return m_spread; }
    int selectedHotspot() const { return m_selected; }
    SoundPanel* soundPanel() const { return m_sound; }

    void showSpread(int spread);
    // Fills the check panel: the book as edited now, then the content check
    // of the book as saved (norvel-pack check, in the background).
    void checkBook();
    QListWidget* checkList() const { return m_checkList; }
    void selectHotspot(int index);
    // False when the save was refused or failed (the status bar says why).
    bool save();

    // Where the viewer's locks are looked for; the tests point it elsewhere.
    void setUsersRoot(std::string root) { m_usersRoot = std::move(root); }
    // Where recovery points are kept ("" keeps none); the tests point it elsewhere.
    void setRecoveryRoot(std::string root) { m_recoveryRoot = std::move(root); }
    // Writes the recovery point now when there are edits since the last one.
    void writeRecoveryPoint();
    std::string recoveryPath() const;
    // Help > Contents: the manual's window, made at its first showing.
    void showHelp();
    HelpWindow* helpWindow() const { return m_help; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildActions();
    void buildMenus();
    QWidget* buildStartPage();
    QWidget* buildBookPage();
    void open();
    void makeFromPages();
    void openInViewer();
    void undo();
    void redo();
    void deleteHotspot();
    void moveInOrder(int step);
    void renumber();
    void readBoxAgain();
    void soundsFromRecording();
    void zoomToFit();
    void zoomOneToOne();
    void textEdited();
    void listRowsMoved(int from, int to);
    void report(const EditResult& result);
    // Shows the current spread's hotspots after an edit of it.
    void refreshHotspots();
    void refreshActions();
    void refreshTitle();
    bool askAboutUnsaved();
    void offerRecovery();
    void addFinding(const QString& text, int spread, int hotspot);
    static QString findingText(const Finding& f);
    void checkRunEnded();

    std::optional<BookEditor> m_editor;
    std::string m_usersRoot;
    std::string m_recoveryRoot;
    unsigned m_recoveredRevision = 0;
    QTimer* m_recoveryTimer = nullptr;
    int m_spread = 0;
    int m_selected = -1;
    bool m_fit = true;
    bool m_refreshing = false;

    QStackedWidget* m_pages = nullptr;
    QListWidget* m_strip = nullptr;
    QScrollArea* m_scroll = nullptr;
    SpreadView* m_view = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_text = nullptr;
    QLabel* m_flag = nullptr;
    SoundPanel* m_sound = nullptr;
    // What the sound panel shows, so that a move does not discard a take.
    struct SoundShown {
        int spread = 0;
        int index = -1;
        SharedBytes sound;
        std::string text;
    } m_soundShown;

    QAction* m_open = nullptr;
    QAction* m_makeAction = nullptr;
    QAction* m_save = nullptr;
    QAction* m_viewer = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_earlier = nullptr;
    QAction* m_later = nullptr;
    QAction* m_renumber = nullptr;
    QAction* m_readAgain = nullptr;
    QAction* m_fromRecording = nullptr;
    std::unique_ptr<BoxReader> m_boxReader;
    QAction* m_fitAction = nullptr;
    QAction* m_oneToOne = nullptr;
    QAction* m_contents = nullptr;
    QAction* m_about = nullptr;
    HelpWindow* m_help = nullptr;
    QAction* m_check = nullptr;
    QDockWidget* m_checkDock = nullptr;
    QListWidget* m_checkList = nullptr;
    QProcess* m_checkRun = nullptr;
};

} // namespace norvel::studio
