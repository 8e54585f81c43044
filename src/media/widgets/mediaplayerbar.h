#pragma once

#include "media/mediasession.h"

#include <QHash>
#include <QWidget>

class QToolButton;

/**
 * The player's button bar: play, pause, stop, next, previous, step, back and
 * eject, each enabled as the session says for the present mode. A click is
 * reported, the session does the rest.
 */
class TMediaPlayerBar : public QWidget
{
    Q_OBJECT
public:
    explicit TMediaPlayerBar(QWidget *parent = nullptr);

    void setEnabledButtons(MediaSession::PlayerButtons buttons);
    MediaSession::PlayerButtons enabledButtons() const { return m_enabled; }
    QToolButton *button(MediaSession::PlayerButton which) const { return m_buttons.value(which); }

signals:
    void Click(MediaSession::PlayerButton button);

private:
    QHash<MediaSession::PlayerButton, QToolButton *> m_buttons;
    MediaSession::PlayerButtons m_enabled;
};
