#pragma once

#include "platform/mixer.h"

#include <QList>

namespace Platform
{

/**
 * A mixer for tests: destinations and lines declared by the test, volumes
 * kept in memory, every write recorded. setVolumeElsewhere() changes a
 * volume as another program would and emits changed().
 */
class FakeMixer : public AudioMixer
{
    Q_OBJECT
public:
    struct Write {
        int destination;
        int line;
        int left;
        int right;
        int mute;
    };

    using AudioMixer::AudioMixer;

    /** Adds a destination whose own control has volume; returns its index. */
    int addDestination(const QString &name, Volume volume = {32768, 32768, 0});
    void addLine(int destination, const QString &name, Volume volume = {32768, 32768, 0});
    void setVolumeElsewhere(int destination, int line, Volume volume);

    const QList<Write> &writes() const { return m_writes; }

    int mixerCount() const override { return int(m_destinations.size()); }
    QStringList destinations() const override;
    QStringList lines(int destination) const override;
    Volume readVolume(int destination, int line) const override;
    [[nodiscard]] bool writeVolume(int destination, int line, int left, int right, int mute) override;

private:
    struct Line {
        QString name;
        Volume volume;
    };
    struct Destination {
        Line own;
        QList<Line> lines;
    };
    Line *find(int destination, int line);

    QList<Destination> m_destinations;
    QList<Write> m_writes;
};

} // namespace Platform
