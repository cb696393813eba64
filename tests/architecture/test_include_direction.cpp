// SPDX-License-Identifier: GPL-3.0-or-later
// The layers' include direction: nothing includes a header of a layer above
// it, the logic layer needs nothing but standard C++, nothing below the windows
// includes a widget, controls know no window, and no two pieces include each
// other, and a folder's files are all of one layer. The rules are tried on small made-up trees
// first, then held against the real one (its files and layers as the build lists them).

#include "tests/architecture/include_rules.h"

#include <QtTest>

#include <fstream>
#include <sstream>

using namespace norvel::arch;

namespace {

using Rule = std::vector<std::string> (*)(const Tree&);

// Test rows name a rule by string, and the table here turns that name into a function pointer, so
// one test body serves all the rules. ruleFindsItsFault puts one file per row into a fresh
// smallTree and checks whether the rule complains; treeKeepsRule runs the same rules over the tree
// that realTree builds from the build's list and the sources on disk. The files under test get
// their include lists from includesOf in both cases, so the parser is tried along with the rules.
// A new rule needs an entry in the table, a name in treeKeepsRule_data and rows of its own.
Rule ruleNamed(const QString& name) {
    static const std::map<QString, Rule> rules = {
        {"layers above", &headersOfLayersAbove},
        {"standard C++ in logic", &logicBeyondStandardLibrary},
        {"widgets below windows", &widgetsBelowTheWindows},
        {"controls to windows", &controlsReachingWindows},
        {"circles", &includeCircles},
        {"one layer a folder", &foldersOfSeveralLayers},
    };
    // at() throws for a name that is not in the table, so a misspelt rule cannot pass as one that
    // found nothing.
    return rules.at(name);
}

// Four layers as the real tree has them, and a header in each.
Tree smallTree() {
    Tree tree;
    // Each set names the layer itself and every layer beneath it, not just the next one down:
    // norvel_content lists norvel_logic beside norvel_platform.
    tree.mayReach = {
        {"norvel_logic", {"norvel_logic"}},
        {"norvel_platform", {"norvel_platform", "norvel_logic"}},
        {"norvel_content", {"norvel_content", "norvel_platform", "norvel_logic"}},
        {"norvel_ui", {"norvel_ui", "norvel_content", "norvel_platform", "norvel_logic"}}};
    tree.widgetHeaders = {"QWidget", "QDialog"};
    // The files start without includes, so an include that a rule complains about can come only
    // from what a test adds.
    tree.files["logic/book/book.h"] = {"norvel_logic", {}};
    tree.files["platform/module.h"] = {"norvel_platform", {}};
    tree.files["content/hotspots.h"] = {"norvel_content", {}};
    tree.files["viewer/norvel_dlg.h"] = {"norvel_ui", {}};
    tree.files["player/my_video_dialog.h"] = {"norvel_ui", {}};
    tree.files["controls/board_button.h"] = {"norvel_ui", {}};
    return tree;
}

// Binary mode keeps the bytes as they are on disk. A path that cannot be opened gives an empty
// string, just as an empty file does.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tree as the build lists it, each file's includes read from its source.
Tree realTree() {
    Tree tree;
    // The directory is a string literal joined to the file name at compile time. If the list
    // cannot be opened, the loop does not run and the tree stays empty, which the size check in
    // treeKeepsRule catches.
    std::ifstream manifest(NORVEL_BINARY_DIR "/layers.txt");
    std::string kind;
    // The first word of a line says what it describes, and the rest is taken as a whole before it
    // is split. A line of another kind is thereby skipped without upsetting the next one.
    while (manifest >> kind) {
        std::string rest;
        std::getline(manifest, rest);
        std::istringstream words(rest);
        if (kind == "layer") {
            std::string name, below;
            // The line "layer a b c" puts b and c into the set of a. The set is created by the
            // first word after the name, so a line with a name alone adds no key.
            words >> name;
            while (words >> below)
                tree.mayReach[name].insert(below);
        } else if (kind == "file") {
            std::string path, layer;
            // Words are split at white space, so a path in the list must not contain a space.
            words >> path >> layer;
            tree.files[path] = {layer, includesOf(readAll(NORVEL_SOURCE_DIR "/" + path))};
        } else if (kind == "widgets") {
            std::string name;
            words >> name;
            tree.widgetHeaders.insert(name);
        }
    }
    return tree;
}

// Gathers the findings into the one message that QVERIFY2 takes, so a failing run shows every
// offending include at once.
QString joined(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines)
        out << QString::fromStdString(l);
    return out.join('\n');
}

} // namespace

// Qt Test runs the slots in the order they are declared and calls a _data slot first to fill the
// rows of the test it is named after.
class TestIncludeDirection : public QObject {
    Q_OBJECT
private slots:
    void ruleFindsItsFault_data();
    void ruleFindsItsFault();
    void circleOfThreeIsFound();
    void treeKeepsRule_data();
    void treeKeepsRule();
};

// Each row is one file with a single include. Column names and types must match the QFETCH lines
// of ruleFindsItsFault. Rows with fault false matter as much as the others: they show that a rule
// does not complain about what is allowed.
void TestIncludeDirection::ruleFindsItsFault_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("include"); // as written after #include
    QTest::addColumn<bool>("fault");

    QTest::newRow("logic includes platform") << "layers above"
                                             << "logic/book/decimal.cpp"
                                             << "norvel_logic"
                                             << "\"platform/module.h\"" << true;
    QTest::newRow("content includes a window") << "layers above"
                                               << "content/hotspots.cpp"
                                               << "norvel_content"
                                               << "\"viewer/norvel_dlg.h\"" << true;
    // No file of that name is in smallTree, so its layer is unknown. The rule must report that
    // instead of letting the include through.
    QTest::newRow("unlisted header") << "layers above"
                                     << "viewer/my_static.cpp"
                                     << "norvel_ui"
                                     << "\"viewer/forgotten.h\"" << true;
    QTest::newRow("window includes content") << "layers above"
                                             << "viewer/my_static.cpp"
                                             << "norvel_ui"
                                             << "\"content/hotspots.h\"" << false;
    // This name is not in the tree either, but it has no folder and is the output of Qt's moc, so
    // it must pass where the unlisted header above must not.
    QTest::newRow("same-folder moc file") << "layers above"
                                          << "viewer/my_static.cpp"
                                          << "norvel_ui"
                                          << "\"moc_my_static.cpp\"" << false;
    QTest::newRow("logic includes Qt") << "standard C++ in logic"
                                       << "logic/board/page_box.cpp"
                                       << "norvel_logic"
                                       << "<QString>" << true;
    QTest::newRow("logic includes the OS") << "standard C++ in logic"
                                           << "logic/package/video_package.cpp"
                                           << "norvel_logic"
                                           << "<sys/mman.h>" << true;
    QTest::newRow("logic includes iconv") << "standard C++ in logic"
                                          << "logic/book/text_encoding.cpp"
                                          << "norvel_logic"
                                          << "<iconv.h>" << true;
    QTest::newRow("logic includes the standard") << "standard C++ in logic"
                                                 << "logic/board/page_box.cpp"
                                                 << "norvel_logic"
                                                 << "<string_view>" << false;
    QTest::newRow("logic includes utfcpp") << "standard C++ in logic"
                                           << "logic/book/text_encoding.cpp"
                                           << "norvel_logic"
                                           << "<utf8cpp/utf8.h>" << false;
    // The two utf8 rows fix the exact spelling: utfcpp is accepted by its folder, utf8cpp/utf8.h,
    // while a bare utf8.h is refused.
    QTest::newRow("logic includes a utf8.h of the system's") << "standard C++ in logic"
                                                             << "logic/book/text_encoding.cpp"
                                                             << "norvel_logic"
                                                             << "<utf8.h>" << true;
    // The same include is a fault in the logic row above; here the file's layer alone makes it
    // legal.
    QTest::newRow("platform the OS") << "standard C++ in logic"
                                     << "platform/video_package.cpp"
                                     << "norvel_platform"
                                     << "<sys/mman.h>" << false;
    QTest::newRow("platform includes a widget") << "widgets below windows"
                                                << "platform/sound.cpp"
                                                << "norvel_platform"
                                                << "<QWidget>" << true;
    // widgetHeaders holds plain "QDialog", so the rule has to recognise the name behind the module
    // folder too.
    QTest::newRow("content by module path") << "widgets below windows"
                                            << "content/page_image.cpp"
                                            << "norvel_content"
                                            << "<QtWidgets/QDialog>" << true;
    QTest::newRow("platform includes Gui") << "widgets below windows"
                                           << "platform/own_resources.cpp"
                                           << "norvel_platform"
                                           << "<QImage>" << false;
    QTest::newRow("ui includes a widget") << "widgets below windows"
                                          << "viewer/my_static.cpp"
                                          << "norvel_ui"
                                          << "<QWidget>" << false;
    // Controls and windows are both in norvel_ui, so layers cannot tell this row from "window
    // includes a control" below. Only the paths can.
    QTest::newRow("control includes the window") << "controls to windows"
                                                 << "controls/my_button_tiao.cpp"
                                                 << "norvel_ui"
                                                 << "\"viewer/norvel_dlg.h\"" << true;
    QTest::newRow("control includes the player") << "controls to windows"
                                                 << "controls/my_button_full.cpp"
                                                 << "norvel_ui"
                                                 << "\"player/my_video_dialog.h\"" << true;
    QTest::newRow("control includes its base") << "controls to windows"
                                               << "controls/my_button_up.cpp"
                                               << "norvel_ui"
                                               << "\"controls/board_button.h\"" << false;
    QTest::newRow("window includes a control") << "controls to windows"
                                               << "viewer/norvel_dlg.cpp"
                                               << "norvel_ui"
                                               << "\"controls/board_button.h\"" << false;
    // ruleFindsItsFault makes viewer/norvel_dlg.h include controls/board_button.h. This source
    // closes the circle only if board_button.cpp and board_button.h count as one piece.
    QTest::newRow("pair includes each other") << "circles"
                                              << "controls/board_button.cpp"
                                              << "norvel_ui"
                                              << "\"viewer/norvel_dlg.h\"" << true;
    // The reverse side of counting a source and its header as one piece: an include within the
    // piece is no circle.
    QTest::newRow("source includes its header") << "circles"
                                                << "viewer/norvel_dlg.cpp"
                                                << "norvel_ui"
                                                << "\"viewer/norvel_dlg.h\"" << false;
    // smallTree already has content/hotspots.h in norvel_content, so a second file of that folder
    // in norvel_logic splits the folder. The include plays no part in it.
    QTest::newRow("logic beside content") << "one layer a folder"
                                          << "content/decimal.cpp"
                                          << "norvel_logic"
                                          << "<string>" << true;
    QTest::newRow("content beside content") << "one layer a folder"
                                            << "content/gbk_text.cpp"
                                            << "norvel_content"
                                            << "<string>" << false;
}

void TestIncludeDirection::ruleFindsItsFault() {
    QFETCH(QString, rule);
    QFETCH(QString, path);
    QFETCH(QString, layer);
    QFETCH(QString, include);
    QFETCH(bool, fault);

    // A new tree for each row keeps one row's file from affecting the next.
    Tree tree = smallTree();
    // For the circle: the window's header includes the control's.
    tree.files["viewer/norvel_dlg.h"].includes = {{false, "controls/board_button.h"}};
    // The text goes through includesOf, which needs the quotes or angle brackets of the row to
    // tell the two kinds of include apart.
    tree.files[path.toStdString()] = {layer.toStdString(),
                                      includesOf("#include " + include.toStdString() + "\n")};
    const auto found = ruleNamed(rule)(tree);
    // Only whether something was found is compared, not how many lines the rule gave.
    QCOMPARE(!found.empty(), fault);
    // The first line must open with the path this row added, so a complaint about some other file
    // does not count as success.
    if (fault)
        QVERIFY2(QString::fromStdString(found.front()).startsWith(path), qPrintable(joined(found)));
}

// The circle runs my_static to norvel_dlg to board_button and back to my_static. All three
// includes stand in .cpp files, so there is no circle between single files, only between pieces
// made of a source and its header.
void TestIncludeDirection::circleOfThreeIsFound() {
    Tree tree = smallTree();
    tree.files["viewer/my_static.cpp"] = {"norvel_ui",
                                          includesOf("#include \"viewer/norvel_dlg.h\"\n")};
    // Blanks before and after the # are legal in C++. If includesOf missed this line, the chain
    // would break here and no circle would be found.
    tree.files["viewer/norvel_dlg.cpp"] = {
        "norvel_ui", includesOf("  #  include \"controls/board_button.h\"\n")};
    tree.files["controls/board_button.cpp"] = {"norvel_ui",
                                               includesOf("#include \"viewer/my_static.h\"\n")};
    // smallTree has no such header, so it is added to give the last include of the chain a file to
    // point to.
    tree.files["viewer/my_static.h"] = {"norvel_ui", {}};
    const auto found = includeCircles(tree);
    // One circle must give one line, not one for each piece it could be entered from.
    QCOMPARE(found.size(), std::size_t(1));
    // Any order will do, since the circle may be told from any of its pieces.
    for (const char* piece : {"viewer/my_static", "viewer/norvel_dlg", "controls/board_button"})
        QVERIFY2(found.front().find(piece) != std::string::npos, found.front().c_str());
}

// The names must be spelled as in the table of ruleNamed. Each serves as the row's title too, so a
// failure names its rule.
void TestIncludeDirection::treeKeepsRule_data() {
    QTest::addColumn<QString>("rule");
    for (const char* rule : {"layers above", "standard C++ in logic", "widgets below windows",
                             "controls to windows", "circles", "one layer a folder"})
        QTest::newRow(rule) << rule;
}

void TestIncludeDirection::treeKeepsRule() {
    QFETCH(QString, rule);
    // The function runs once per row, but being static the tree is built on the first row only,
    // and the sources are read once for all the rules.
    static const Tree tree = realTree();
    // A rule finds nothing in an empty tree, so without these two checks a missing or cut-off list
    // would look like a tree that keeps every rule.
    QVERIFY2(tree.files.size() > 50, "the build lists the layers' files");
    QVERIFY2(tree.widgetHeaders.contains("QWidget"), "the build names Qt's widget headers");
    const auto found = ruleNamed(rule)(tree);
    QVERIFY2(found.empty(), qPrintable(joined(found)));
}

// No rule needs a display, so the main function sets up no GUI application. The moc file is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestIncludeDirection)
#include "test_include_direction.moc"
