#include "app/apphints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace AppHints
{

namespace
{

class HintStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return ShowPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt keeps a hint up for 10 s and more; ours go after HidePauseMs. Only a
// control's own hint is shown here: views that give hints per item (and
// the thumbnail grid's hint of the cell under the pointer) answer the
// event themselves, as they must.
class HidePause : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->toolTip().isEmpty())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), HidePauseMs);
        return true;
    }
};

} // namespace

void install(QApplication &application)
{
    QApplication::setStyle(new HintStyle);
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, Qt::yellow);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    application.installEventFilter(new HidePause(&application));
}

} // namespace AppHints
