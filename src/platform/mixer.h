#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Platform
{

/**
 * The sound card's volume controls as the multimedia viewer sees them: a list
 * of destinations (on this system one per mixer device, the sound server's
 * "default" first), each with its source lines. Line -1 is the destination's
 * own control ("Master" where there is one).
 *
 * Volumes run from 0 to 65535 whatever the device's own range; a value of -1
 * says the line has no such control. Mute is 1 when the line is silenced.
 * changed() is emitted when a volume is changed elsewhere (another program,
 * the keyboard's volume keys), from the event loop.
 */
class AudioMixer : public QObject
{
    Q_OBJECT
public:
    struct Volume {
        int left = -1;
        int right = -1;
        int mute = -1;
    };

    using QObject::QObject;
    ~AudioMixer() override;

    /** The number of mixer devices that could be opened. */
    virtual int mixerCount() const = 0;
    virtual QStringList destinations() const = 0;
    virtual QStringList lines(int destination) const = 0;
    /** Reads the volume of line (-1: the destination itself); all -1 when there is no such line. */
    virtual Volume readVolume(int destination, int line) const = 0;
    /** Writes left, right (-1: the same as left) and mute (-1: unchanged); false when the line does not exist. */
    [[nodiscard]] virtual bool writeVolume(int destination, int line, int left, int right, int mute) = 0;

signals:
    void changed();
};

/** The system's mixer (ALSA's simple mixer here); a mixer with no destination when there is no sound card. */
std::unique_ptr<AudioMixer> createSystemMixer(QObject *parent = nullptr);

} // namespace Platform
