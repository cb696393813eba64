// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/canvas_accessible.h"

#include "viewer/my_static.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace {

// Shows the canvas to assistive technology as a widget whose children are its hotspot sentences,
// which have no widgets of their own. Once install has registered the factory, Qt gets a
// CanvasAccessible for a CMyStatic, and that makes a SentenceAccessible per hotspot on demand. A
// sentence holds only the canvas and an index, and reads its text, rectangle and focus from the
// canvas at each query. After the hotspots change, sentencesChanged must be called to drop the old
// children; focusMoved announces a new current sentence.
class SentenceAccessible : public QAccessibleInterface {
public:
    SentenceAccessible(CMyStatic* canvas, int index) : m_canvas(canvas), m_index(index) {}

    bool isValid() const override {
        // Tested against the present list, so an index beyond a list that has become shorter is
        // invalid rather than read out of bounds.
        return m_canvas && m_index < static_cast<int>(m_canvas->hotspotRects().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_canvas ? m_canvas->window()->windowHandle() : nullptr;
    }
    QVector<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return m_canvas ? QAccessible::queryAccessibleInterface(m_canvas.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return {};
        // isValid measures the rectangles only, so the canvas must keep a text for each rectangle.
        return m_canvas->hotspotTexts()[static_cast<std::size_t>(m_index)];
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const auto& r = m_canvas->hotspotRects()[static_cast<std::size_t>(m_index)];
        // Hotspots are in canvas coordinates, while Qt expects screen coordinates here. The right
        // and bottom edges are exclusive: left 10 and right 50 give a width of 40.
        return QRect(m_canvas->mapToGlobal(QPoint(r.left, r.top)),
                     QSize(r.right - r.left, r.bottom - r.top));
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.readOnly = true;
        s.focused = isValid() && m_canvas->hasFocus() && m_canvas->currentSentence() == m_index;
        if (!isValid() || !m_canvas->isVisible())
            s.invisible = true;
        return s;
    }

private:
    // Becomes null when the canvas is destroyed, which the methods test before they use it.
    QPointer<CMyStatic> m_canvas;
    int m_index;
};

class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(CMyStatic* canvas) : QAccessibleWidget(canvas, QAccessible::Client) {}
    ~CanvasAccessible() override { dropChildren(); }

    CMyStatic* canvas() const { return static_cast<CMyStatic*>(widget()); }

    int childCount() const override { return static_cast<int>(canvas()->hotspotRects().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills the gap up to the index: a first call with 3 makes children 0 to 3. Position k
        // thus always holds sentence k, which indexOfChild relies on.
        while (static_cast<int>(m_children.size()) <= index) {
            auto* made = new SentenceAccessible(canvas(), static_cast<int>(m_children.size()));
            // Registration gives the child an id and puts it in Qt's cache. It must therefore be
            // removed through deleteAccessibleInterface, as dropChildren does, and not with a
            // plain delete.
            QAccessible::registerAccessibleInterface(made);
            m_children.push_back(made);
        }
        return m_children[static_cast<std::size_t>(index)];
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t k = 0; k < m_children.size(); ++k)
            if (m_children[k] == child)
                return static_cast<int>(k);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = canvas()->mapFromGlobal(QPoint(x, y));
        const auto& rects = canvas()->hotspotRects();
        // Where hotspots overlap, the one with the lowest index wins.
        for (std::size_t k = 0; k < rects.size(); ++k)
            if (rects[k].contains(at.x(), at.y()))
                return child(static_cast<int>(k));
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const int current = canvas()->currentSentence();
        return canvas()->hasFocus() && current >= 0 ? child(current) : nullptr;
    }

    void dropChildren() {
        for (QAccessibleInterface* made : m_children)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        m_children.clear();
    }

private:
    // Mutable because child() is const and yet creates the children on first use.
    mutable std::vector<QAccessibleInterface*> m_children;
};

QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    // The class name is what justifies the static_cast; null leaves other objects to Qt's other
    // factories.
    if (className == QLatin1String("CMyStatic") && object && object->isWidgetType())
        return new CanvasAccessible(static_cast<CMyStatic*>(object));
    return nullptr;
}

} // namespace

namespace canvas_accessible {

void install() {
    // The static local makes repeated calls install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
}

void sentencesChanged(CMyStatic* canvas) {
    if (!QAccessible::isActive())
        return;
    auto* iface = dynamic_cast<CanvasAccessible*>(QAccessible::queryAccessibleInterface(canvas));
    if (!iface)
        return;
    // Dropped before the event goes out, so that a client asking again in response gets children
    // for the new list.
    iface->dropChildren();
    QAccessibleEvent reorder(canvas, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

void focusMoved(CMyStatic* canvas, int index) {
    // A negative index means no current sentence, so there is nothing to announce.
    if (!QAccessible::isActive() || index < 0)
        return;
    QAccessibleEvent focus(canvas, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}

} // namespace canvas_accessible
