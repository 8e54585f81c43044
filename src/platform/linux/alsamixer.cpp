// The volume controls through ALSA's simple mixer. Each mixer device is a
// destination: "default" first (the sound server when one runs), then every
// sound card. A destination's own control is its "Master" element (its first
// playback control when there is no Master); its lines are the other
// elements. The poll descriptors of every device are watched, so that
// a volume changed by another program is announced by changed().
#include "platform/mixer.h"

#include <QList>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcAlsaMixer, "vistello.platform.mixer")

namespace Platform
{

namespace
{

// Top of the volume scale that callers see; each control's own range is mapped onto 0 to this
// value.
constexpr int FullScale = 65535;

// ALSA prints every failed lookup of its configuration on stderr; the viewer reports its own errors.
void quietAlsaErrors(const char *, int, const char *, int, const char *, ...)
{
}

// One opened mixer. The element pointers belong to handle and die when it is closed. Copying the
// struct copies bare pointers, so the copy kept in m_devices is the one whose notifiers and handle
// ~AlsaMixer() releases.
struct AlsaDevice {
    snd_mixer_t *handle = nullptr;
    QString name;
    snd_mixer_elem_t *own = nullptr;
    QList<snd_mixer_elem_t *> lines;
    QList<QSocketNotifier *> notifiers;
};

// Falls back to the device string itself, such as "hw:0", when the card cannot be opened or
// reports no name, so a destination gets a name in either case.
QString cardName(const QByteArray &device)
{
    snd_ctl_t *ctl = nullptr;
    if (snd_ctl_open(&ctl, device.constData(), SND_CTL_NONBLOCK) < 0)
        return QString::fromLatin1(device);
    snd_ctl_card_info_t *info = nullptr;
    // Allocated on the stack: it needs no free, but must not outlive this function.
    snd_ctl_card_info_alloca(&info);
    QString name = QString::fromLatin1(device);
    if (snd_ctl_card_info(ctl, info) >= 0 && *snd_ctl_card_info_get_name(info))
        name = QString::fromLocal8Bit(snd_ctl_card_info_get_name(info));
    snd_ctl_close(ctl);
    return name;
}

bool isPlayback(snd_mixer_elem_t *elem)
{
    return snd_mixer_selem_has_playback_volume(elem) || snd_mixer_selem_has_playback_switch(elem);
}

// Rounds to the nearest step: 32 in a range of 0 to 64 gives 32767.5, hence 32768. An empty range
// gives 0 rather than a division by zero.
int toFullScale(long value, long min, long max)
{
    if (max <= min)
        return 0;
    return int(std::lround(double(value - min) * FullScale / double(max - min)));
}

// The inverse of toFullScale(): 32768 in a range of 0 to 64 gives 32 again. Values outside the
// scale are clamped first, and an empty range yields min.
long fromFullScale(int value, long min, long max)
{
    value = std::clamp(value, 0, FullScale);
    return min + std::lround(double(value) * double(max - min) / FullScale);
}

class AlsaMixer final : public AudioMixer
{
public:
    explicit AlsaMixer(QObject *parent) : AudioMixer(parent)
    {
        // The handler is global to the library, so it is set before the first device is opened.
        snd_lib_error_set_handler(quietAlsaErrors);
        QList<QByteArray> names{QByteArrayLiteral("default")};
        // snd_card_next() takes the previous card number, -1 to get the first, and sets card back
        // to -1 after the last one.
        for (int card = -1; snd_card_next(&card) == 0 && card >= 0;)
            names.append("hw:" + QByteArray::number(card));
        for (const QByteArray &device : names)
            openDevice(device);
    }

    ~AlsaMixer() override
    {
        // Notifiers go first: closing the mixer closes the descriptors they watch.
        for (AlsaDevice &device : m_devices) {
            qDeleteAll(device.notifiers);
            snd_mixer_close(device.handle);
        }
    }

    int mixerCount() const override { return int(m_devices.size()); }

    QStringList destinations() const override
    {
        QStringList result;
        for (const AlsaDevice &device : m_devices)
            result.append(device.name);
        return result;
    }

    QStringList lines(int destination) const override
    {
        QStringList result;
        if (destination < 0 || destination >= mixerCount())
            return result;
        for (snd_mixer_elem_t *elem : m_devices[destination].lines)
            result.append(QString::fromLocal8Bit(snd_mixer_selem_get_name(elem)));
        return result;
    }

    // Fields start at Volume's defaults and are overwritten only by a successful read, so a
    // control without a volume or a switch keeps the default there. Playback is preferred; the
    // capture side is used when the element has no playback counterpart, decided separately for
    // volume and switch.
    Volume readVolume(int destination, int line) const override
    {
        Volume volume;
        snd_mixer_elem_t *elem = element(destination, line);
        if (!elem)
            return volume;
        long min = 0;
        long max = 0;
        long value = 0;
        int on = 1;
        if (snd_mixer_selem_has_playback_volume(elem)) {
            snd_mixer_selem_get_playback_volume_range(elem, &min, &max);
            if (snd_mixer_selem_get_playback_volume(elem, SND_MIXER_SCHN_FRONT_LEFT, &value) == 0)
                volume.left = toFullScale(value, min, max);
            // A mono control, or a right channel that cannot be read, reports the left value on
            // both sides.
            if (!snd_mixer_selem_is_playback_mono(elem)
                && snd_mixer_selem_get_playback_volume(elem, SND_MIXER_SCHN_FRONT_RIGHT, &value) == 0)
                volume.right = toFullScale(value, min, max);
            else
                volume.right = volume.left;
        } else if (snd_mixer_selem_has_capture_volume(elem)) {
            snd_mixer_selem_get_capture_volume_range(elem, &min, &max);
            if (snd_mixer_selem_get_capture_volume(elem, SND_MIXER_SCHN_FRONT_LEFT, &value) == 0)
                volume.left = toFullScale(value, min, max);
            volume.right = volume.left;
        }
        // The switch says "on"; our mute says "silenced".
        if (snd_mixer_selem_has_playback_switch(elem)) {
            if (snd_mixer_selem_get_playback_switch(elem, SND_MIXER_SCHN_FRONT_LEFT, &on) == 0)
                volume.mute = on ? 0 : 1;
        } else if (snd_mixer_selem_has_capture_switch(elem)) {
            if (snd_mixer_selem_get_capture_switch(elem, SND_MIXER_SCHN_FRONT_LEFT, &on) == 0)
                volume.mute = on ? 0 : 1;
        }
        return volume;
    }

    // A negative left leaves the volume alone, a negative mute leaves the switch alone, and a
    // negative right follows left. A control that lacks the requested volume or switch is skipped
    // and still counts as success; false means an unknown control or a failed ALSA call.
    bool writeVolume(int destination, int line, int left, int right, int mute) override
    {
        snd_mixer_elem_t *elem = element(destination, line);
        if (!elem)
            return false;
        if (right < 0)
            right = left;
        bool ok = true;
        long min = 0;
        long max = 0;
        if (left >= 0 && snd_mixer_selem_has_playback_volume(elem)) {
            snd_mixer_selem_get_playback_volume_range(elem, &min, &max);
            ok = snd_mixer_selem_set_playback_volume(elem, SND_MIXER_SCHN_FRONT_LEFT, fromFullScale(left, min, max))
                == 0;
            // The call stands before "&& ok", so the right channel is written even when the left
            // one failed, and the earlier failure is still reported.
            if (!snd_mixer_selem_is_playback_mono(elem))
                ok = snd_mixer_selem_set_playback_volume(elem, SND_MIXER_SCHN_FRONT_RIGHT,
                                                         fromFullScale(right, min, max))
                        == 0
                    && ok;
        } else if (left >= 0 && snd_mixer_selem_has_capture_volume(elem)) {
            snd_mixer_selem_get_capture_volume_range(elem, &min, &max);
            // Capture takes one value for all its channels, the left one, which matches
            // readVolume() reporting left on both sides.
            ok = snd_mixer_selem_set_capture_volume_all(elem, fromFullScale(left, min, max)) == 0;
        }
        if (mute >= 0) {
            // ALSA's switch is on when sound passes, so mute 1 writes 0.
            if (snd_mixer_selem_has_playback_switch(elem))
                ok = snd_mixer_selem_set_playback_switch_all(elem, mute ? 0 : 1) == 0 && ok;
            else if (snd_mixer_selem_has_capture_switch(elem))
                ok = snd_mixer_selem_set_capture_switch_all(elem, mute ? 0 : 1) == 0 && ok;
        }
        if (!ok)
            qCWarning(lcAlsaMixer) << "could not write the volume of" << snd_mixer_selem_get_name(elem);
        return ok;
    }

private:
    // Shared lookup for reading and writing: a negative line is the destination's own control,
    // others index the list that lines() names. Null for an index out of range.
    snd_mixer_elem_t *element(int destination, int line) const
    {
        if (destination < 0 || destination >= mixerCount())
            return nullptr;
        const AlsaDevice &device = m_devices[destination];
        if (line < 0)
            return device.own;
        return line < device.lines.size() ? device.lines[line] : nullptr;
    }

    // Adds a destination only when the device opens, loads and has at least one active element.
    // Each early return after the open closes the handle, since nothing else owns it yet. A
    // skipped device takes no index, so destination numbers are not card numbers.
    void openDevice(const QByteArray &name)
    {
        AlsaDevice device;
        if (snd_mixer_open(&device.handle, 0) < 0)
            return;
        // The order matters: the simple element class must be registered on the attached device
        // before loading creates its elements.
        if (snd_mixer_attach(device.handle, name.constData()) < 0
            || snd_mixer_selem_register(device.handle, nullptr, nullptr) < 0 || snd_mixer_load(device.handle) < 0) {
            snd_mixer_close(device.handle);
            return;
        }
        QList<snd_mixer_elem_t *> elements;
        for (snd_mixer_elem_t *elem = snd_mixer_first_elem(device.handle); elem; elem = snd_mixer_elem_next(elem)) {
            if (snd_mixer_selem_is_active(elem))
                elements.append(elem);
        }
        if (elements.isEmpty()) {
            snd_mixer_close(device.handle);
            return;
        }
        // There is no break, so the last element named "Master" wins if several carry that name.
        for (snd_mixer_elem_t *elem : elements) {
            if (qstrcmp(snd_mixer_selem_get_name(elem), "Master") == 0)
                device.own = elem;
        }
        // Once own is set the test fails for the rest, so without a Master the first playback
        // control is taken.
        for (snd_mixer_elem_t *elem : elements) {
            if (!device.own && isPlayback(elem))
                device.own = elem;
        }
        // A device with capture controls alone still needs an own control, because element()
        // returns it for a negative line.
        if (!device.own)
            device.own = elements.first();
        for (snd_mixer_elem_t *elem : elements) {
            if (elem != device.own)
                device.lines.append(elem);
        }
        device.name = cardName(name);

        const int count = snd_mixer_poll_descriptors_count(device.handle);
        // A negative count is an error code and is clamped to 0 before it sizes the vector.
        std::vector<pollfd> fds(std::max(count, 0));
        if (count > 0 && snd_mixer_poll_descriptors(device.handle, fds.data(), count) > 0) {
            snd_mixer_t *handle = device.handle;
            for (const pollfd &fd : fds) {
                // Created without a parent, so the destructor has to delete it.
                auto *notifier = new QSocketNotifier(fd.fd, QSocketNotifier::Read);
                // Captures the handle and not device, which is a local that is gone when the
                // notifier fires. Handling the events drains the descriptor, which would otherwise
                // keep the notifier firing, and updates the values that readVolume() gets.
                connect(notifier, &QSocketNotifier::activated, this, [this, handle] {
                    if (snd_mixer_handle_events(handle) > 0)
                        emit changed();
                });
                device.notifiers.append(notifier);
            }
        }
        // From here the destructor owns the handle and notifiers, so this function must not close
        // them.
        m_devices.push_back(device);
    }

    std::vector<AlsaDevice> m_devices;
};

} // namespace

std::unique_ptr<AudioMixer> createSystemMixer(QObject *parent)
{
    return std::make_unique<AlsaMixer>(parent);
}

} // namespace Platform
