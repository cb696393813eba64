#include "viewer/canvas_tip.h"

CCanvasTip::CCanvasTip(QWidget* owner)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(2);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

CCanvasTip::~CCanvasTip() = default;

void CCanvasTip::showAt(const QString& tip, const QPoint& globalPos) {
    if (tip.isEmpty()) {
        hideTip();
        return;
    }
    if (text() != tip) {
        setText(tip);
        adjustSize();
    }
    // Below the pointer, clear of the cursor's hand.
    move(globalPos + QPoint(2, 20));
    if (!isVisible())
        show();
}

void CCanvasTip::hideTip() {
    if (isVisible())
        hide();
}
