#include "platform/linux/volumecache.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Platform;
using namespace Platform::LinuxVolumes;

namespace
{

QByteArray mountLine(int id, const char *mountPoint, const char *source)
{
    return QByteArray::number(id) + " 1 8:" + QByteArray::number(id) + " / " + mountPoint + " rw - ext4 " + source
        + " rw\n";
}

bool writeTable(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QStringList mountPoints(const QList<MountEntry> &mounts)
{
    QStringList points;
    for (const MountEntry &mount : mounts)
        points.append(mount.mountPoint);
    return points;
}

} // namespace

class TestVolumeCache : public QObject
{
    Q_OBJECT

private slots:
    // Each mount is described once while the table stays as it is; a mount
    // that appears or vanishes is seen at the next lookup, and what was learnt
    // about the others is asked again (a disc swapped in a drive).
    void mountsAppearingAndVanishing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString table = dir.filePath(QStringLiteral("mountinfo"));
        const QByteArray root = mountLine(20, "/", "/dev/sda1");
        const QByteArray usb = mountLine(31, "/media/usb", "/dev/sdb1");
        QVERIFY(writeTable(table, root));

        QStringList asked;
        MountVolumeCache cache(table, [&](const MountEntry &mount) {
            asked.append(mount.mountPoint);
            VolumeInfo info;
            info.mountPoint = mount.mountPoint;
            info.device = mount.source;
            info.label = QStringLiteral("label %1").arg(asked.size());
            return info;
        });

        QCOMPARE(mountPoints(cache.mounts()), QStringList{"/"});
        const MountEntry rootMount = cache.mounts().at(0);
        QCOMPARE(cache.describe(rootMount).label, QStringLiteral("label 1"));
        QCOMPARE(cache.describe(rootMount).label, QStringLiteral("label 1"));
        QCOMPARE(asked, QStringList{"/"});

        // A stick is plugged in.
        QVERIFY(writeTable(table, root + usb));
        const QList<MountEntry> withUsb = cache.mounts();
        QCOMPARE(mountPoints(withUsb), (QStringList{"/", "/media/usb"}));
        QCOMPARE(cache.describe(withUsb.at(1)).device, QStringLiteral("/dev/sdb1"));
        QCOMPARE(cache.describe(withUsb.at(0)).label, QStringLiteral("label 3"));
        QCOMPARE(cache.describe(withUsb.at(1)).label, QStringLiteral("label 2"));
        QCOMPARE(asked, (QStringList{"/", "/media/usb", "/"}));

        // It is taken out again.
        QVERIFY(writeTable(table, root));
        QCOMPARE(mountPoints(cache.mounts()), QStringList{"/"});
        QCOMPARE(cache.describe(rootMount).label, QStringLiteral("label 4"));
        QCOMPARE(asked.size(), 4);

        // A table that cannot be read has no mounts, and comes back when it can.
        QVERIFY(QFile::remove(table));
        MountVolumeCache missing(table, [](const MountEntry &) { return VolumeInfo(); });
        QVERIFY(missing.mounts().isEmpty());
        QVERIFY(writeTable(table, usb));
        QCOMPARE(mountPoints(missing.mounts()), QStringList{"/media/usb"});
    }

    // The kernel's own table is read at the first lookup and again only when
    // it reports a change, and then never as the same text.
    void kernelTableIsPolled()
    {
        MountTableWatch watch(QStringLiteral("/proc/self/mountinfo"));
        const QByteArray first = watch.readIfChanged();
        QVERIFY(!first.isNull());
        QVERIFY(first.contains(" / "));
        for (int i = 0; i < 3; ++i) {
            const QByteArray again = watch.readIfChanged();
            QVERIFY(again.isNull() || again != first);
        }
    }
};

QTEST_GUILESS_MAIN(TestVolumeCache)
#include "tst_volumecache.moc"
