/*
 * Builds a row of player buttons from a table and passes each click on as one signal carrying the
 * button's identifier. The buttons start disabled and setEnabledButtons decides which of them can
 * be used, so the bar reports no clicks until its owner has set a mask.
 */
#include "media/widgets/mediaplayerbar.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

TMediaPlayerBar::TMediaPlayerBar(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    struct ButtonRow {
        MediaSession::PlayerButton which;
        QStyle::StandardPixmap icon;
        const char *name;
        const char *hint;
    };
    // The order of the rows is the order of the buttons on the bar.
    const ButtonRow rows[] = {
        {MediaSession::btPlay, QStyle::SP_MediaPlay, "ButtonPlay", QT_TR_NOOP("Lecture")},
        {MediaSession::btPause, QStyle::SP_MediaPause, "ButtonPause", QT_TR_NOOP("Pause")},
        {MediaSession::btStop, QStyle::SP_MediaStop, "ButtonStop", QT_TR_NOOP("Arrêt")},
        {MediaSession::btNext, QStyle::SP_MediaSkipForward, "ButtonNext", QT_TR_NOOP("Suivant")},
        {MediaSession::btPrev, QStyle::SP_MediaSkipBackward, "ButtonPrev", QT_TR_NOOP("Précédent")},
        {MediaSession::btStep, QStyle::SP_MediaSeekForward, "ButtonStep", QT_TR_NOOP("Avancer")},
        {MediaSession::btBack, QStyle::SP_MediaSeekBackward, "ButtonBack", QT_TR_NOOP("Reculer")},
        {MediaSession::btEject, QStyle::SP_DriveCDIcon, "ButtonEject", QT_TR_NOOP("Éjecter")},
    };
    for (const ButtonRow &row : rows) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(row.name));
        button->setIcon(style()->standardIcon(row.icon));
        button->setToolTip(tr(row.hint));
        button->setAutoRaise(false);
        button->setEnabled(false);
        // Copied, as row refers to a table that is gone once the constructor returns, while the
        // click handler lives on.
        const MediaSession::PlayerButton which = row.which;
        connect(button, &QToolButton::clicked, this, [this, which] { emit Click(which); });
        layout->addWidget(button);
        m_buttons.insert(which, button);
    }
    layout->addStretch();
}

void TMediaPlayerBar::setEnabledButtons(MediaSession::PlayerButtons buttons)
{
    m_enabled = buttons;
    // Walks every button, so one whose flag is absent from buttons is disabled, not left as it
    // was.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setEnabled(buttons.testFlag(it.key()));
}
