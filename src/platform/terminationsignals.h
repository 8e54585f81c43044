#pragma once

#include <QObject>

class QSocketNotifier;

/**
 * Turns SIGTERM and SIGINT into a Qt signal delivered on the user-interface
 * thread, so that the window is closed in order (and saves its files) rather
 * than the process being killed. The handler only writes one byte into a
 * socket pair; everything else happens in the event loop.
 */
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    /// False when the handlers could not be installed (the default
    /// behaviour, ending the process, then stays).
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
