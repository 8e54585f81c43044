/*
 * Keeps destinations in a list whose positions are the indexes callers use. Reads, writes and
 * outside changes all reach a control through find(), so they agree on which indexes exist. A
 * write changes the stored volume silently, while setVolumeElsewhere() emits changed() after
 * storing.
 */
#include "platform/fake/fakemixer.h"

namespace Platform
{

int FakeMixer::addDestination(const QString &name, Volume volume)
{
    m_destinations.append(Destination{Line{name, volume}, {}});
    return int(m_destinations.size()) - 1;
}

void FakeMixer::addLine(int destination, const QString &name, Volume volume)
{
    // destination must be an index that addDestination() returned; it is not checked here.
    m_destinations[destination].lines.append(Line{name, volume});
}

void FakeMixer::setVolumeElsewhere(int destination, int line, Volume volume)
{
    if (Line *l = find(destination, line)) {
        l->volume = volume;
        emit changed();
    }
}

QStringList FakeMixer::destinations() const
{
    QStringList result;
    for (const Destination &d : m_destinations)
        result.append(d.own.name);
    return result;
}

QStringList FakeMixer::lines(int destination) const
{
    QStringList result;
    if (destination >= 0 && destination < m_destinations.size()) {
        for (const Line &l : m_destinations[destination].lines)
            result.append(l.name);
    }
    return result;
}

AudioMixer::Volume FakeMixer::readVolume(int destination, int line) const
{
    if (const Line *l = const_cast<FakeMixer *>(this)->find(destination, line))
        return l->volume;
    return {};
}

// A write to an unknown control is refused and not recorded. Otherwise the arguments are recorded
// as given, before negative values are sorted out: left 1000, right -1, mute -1 stores 1000 on
// both sides and leaves mute alone.
bool FakeMixer::writeVolume(int destination, int line, int left, int right, int mute)
{
    Line *l = find(destination, line);
    if (!l)
        return false;
    m_writes.append(Write{destination, line, left, right, mute});
    if (left >= 0 && l->volume.left >= 0) {
        l->volume.left = left;
        l->volume.right = right < 0 ? left : right;
    }
    if (mute >= 0 && l->volume.mute >= 0)
        l->volume.mute = mute;
    return true;
}

// A negative line means the destination's own control.
FakeMixer::Line *FakeMixer::find(int destination, int line)
{
    if (destination < 0 || destination >= m_destinations.size())
        return nullptr;
    Destination &d = m_destinations[destination];
    if (line < 0)
        return &d.own;
    return line < d.lines.size() ? &d.lines[line] : nullptr;
}

} // namespace Platform
