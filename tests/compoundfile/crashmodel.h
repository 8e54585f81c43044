/*
 * Turns a seed and a step number into a few random edits and makes them on a map in memory and,
 * when one is given, on an open compound file alongside it. Every step has its own generator, but
 * the choices also depend on what the model holds, so steps must be applied in order from an empty
 * model to give the same result. Flushing is left to the caller. Reading a file back gives a
 * second model, to be compared with the expected one and described in text when they differ.
 */
#pragma once

#include "compoundfile/compoundfile.h"

#include <QMap>
#include <QSet>

#include <random>

/**
 * The expected content of a compound file as a plain map, and a sequence of
 * edits numbered from 1 that is the same for every (seed, step): the crash
 * helper applies the steps to a file and flushes after each, the crash test
 * replays them on the map alone to know what each flush committed.
 */
struct CrashModel {
    // Kept apart from the streams because an empty storage leaves no key there.
    QSet<QString> storages; // paths below the root, "s1"
    QMap<QString, QByteArray> streams; // "t3" or "s1/t3"

    bool operator==(const CrashModel &other) const = default;

    // Gives names and sizes, not bytes, so models that differ in content alone print the same
    // text, such as "s1/ s1/t3=200 t0=5".
    QString describe() const
    {
        QStringList parts;
        for (const QString &s : storages)
            parts << s + QLatin1Char('/');
        for (auto it = streams.cbegin(); it != streams.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + QString::number(it.value().size());
        parts.sort();
        return parts.join(QLatin1Char(' '));
    }
};

namespace CrashSteps
{

// Takes one number from rng whatever the size, so the length of the data does not shift the later
// choices of a step.
inline QByteArray content(std::mt19937 &rng, qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = rng();
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = char(x >> 23);
    }
    return data;
}

inline qsizetype pickSize(std::mt19937 &rng)
{
    // Cases 0 and 2 to 4 can give zero, so empty streams occur too; the default gives 50000 to
    // 79999 bytes.
    switch (rng() % 6) {
    case 0:
        return qsizetype(rng() % 200);
    case 1:
        return qsizetype(4000 + rng() % 200); // around the mini-stream cutoff
    case 2:
    case 3:
        return qsizetype(rng() % 20000);
    case 4:
        return qsizetype(rng() % 4096);
    default:
        return qsizetype(50000 + rng() % 30000);
    }
}

/** Applies step to model and, when file is given, to the file; false with *error when the file refused. */
inline bool apply(CrashModel &model, quint32 seed, int step, Cfb::CompoundFile *file, QString *error)
{
    // The model is changed before the file in each branch below, so after a failure it is ahead of
    // the file and the two can no longer be compared.
    std::mt19937 rng(seed * 7919u + quint32(step));
    // Reads file without a check, so it may be called only where file is known to be set.
    auto fail = [&] {
        *error = file->errorString();
        return false;
    };
    auto storageOf = [&](const QString &dir, Cfb::Storage *storage) {
        *storage = file->root();
        return dir.isEmpty() || file->root().openStorage(dir, storage);
    };
    const int ops = 1 + int(rng() % 4);
    for (int op = 0; op < ops; ++op) {
        QStringList dirs{QString()};
        QStringList sorted = model.storages.values();
        // The iteration order of a QSet can differ between processes. Without sorting, the helper
        // and the test could pick different storages from the same random number.
        sorted.sort();
        dirs << sorted;
        const QString dir = dirs.at(int(rng() % quint32(dirs.size())));
        const QString name = QStringLiteral("t%1").arg(rng() % 8);
        const QString path = dir.isEmpty() ? name : dir + QLatin1Char('/') + name;
        const quint32 kind = rng() % 20;
        if (kind < 8) { // write a stream, whole or in part
            // The second draw happens only when the stream exists. This must also be asked before
            // streams[path] below, which inserts an empty entry.
            const bool partial = model.streams.contains(path) && rng() % 2 == 0;
            const QByteArray data = content(rng, pickSize(rng));
            QByteArray &stored = model.streams[path];
            // The offset may equal the size, which appends: for 100 stored bytes it is 0 to 100,
            // so a write never leaves a gap.
            const qsizetype offset = partial ? qsizetype(rng() % quint32(stored.size() + 1)) : 0;
            if (partial) {
                // With 100 bytes stored, offset 90 and 30 new bytes, this grows the array to 120,
                // then bytes 90 to 119 are overwritten, including all those the resize left
                // uninitialized.
                if (stored.size() < offset + data.size())
                    stored.resize(offset + data.size());
                stored.replace(offset, data.size(), data);
            } else {
                stored = data;
            }
            if (file) {
                Cfb::Storage storage;
                Cfb::Stream stream;
                if (!storageOf(dir, &storage))
                    return fail();
                // A whole write goes through createStream even when the name is taken, so it also
                // tests replacing a stream.
                if (partial) {
                    if (!storage.openStream(name, &stream) || !stream.write(quint64(offset), data))
                        return fail();
                } else if (!storage.createStream(name, &stream) || !stream.writeAll(data)) {
                    return fail();
                }
            }
        } else if (kind < 11) { // resize
            if (!model.streams.contains(path))
                continue;
            const qsizetype size = pickSize(rng);
            QByteArray &stored = model.streams[path];
            const qsizetype old = stored.size();
            stored.resize(size);
            // QByteArray::resize leaves added bytes uninitialized; the model expects a grown
            // stream to read as zeros there.
            if (size > old)
                std::fill(stored.begin() + old, stored.end(), '\0');
            if (file) {
                Cfb::Storage storage;
                Cfb::Stream stream;
                if (!storageOf(dir, &storage) || !storage.openStream(name, &stream) || !stream.resize(quint64(size)))
                    return fail();
            }
        } else if (kind < 13) { // destroy a stream
            if (!model.streams.remove(path))
                continue;
            if (file) {
                Cfb::Storage storage;
                if (!storageOf(dir, &storage) || !storage.destroyElement(name))
                    return fail();
            }
        } else if (kind < 15) { // append a line to a text stream that grows past the cutoff
            // In step 12 a line has 90 bytes, so 46 such lines exceed 4096. No other branch
            // touches "log", so it never shrinks.
            const QByteArray line = "line " + QByteArray::number(step) + " " + content(rng, 40).toHex() + "\r\n";
            QByteArray &stored = model.streams[QStringLiteral("log")];
            const quint64 offset = quint64(stored.size());
            stored += line;
            if (file) {
                Cfb::Stream stream;
                const bool exists = file->root().hasElement(QStringLiteral("log"));
                if (!(exists ? file->root().openStream(QStringLiteral("log"), &stream)
                             : file->root().createStream(QStringLiteral("log"), &stream))
                    || !stream.write(offset, line))
                    return fail();
            }
        } else if (kind < 18) { // (re)create a storage, dropping what it held
            const QString storageName = QStringLiteral("s%1").arg(rng() % 4);
            model.storages.insert(storageName);
            // Streams are keyed by full path, so dropping a storage means erasing each key with
            // its prefix. erase returns the next iterator, hence no increment in that case.
            for (auto it = model.streams.begin(); it != model.streams.end();) {
                if (it.key().startsWith(storageName + QLatin1Char('/')))
                    it = model.streams.erase(it);
                else
                    ++it;
            }
            if (file) {
                Cfb::Storage created;
                if (!file->root().createStorage(storageName, &created))
                    return fail();
            }
        } else { // destroy a storage with everything in it
            // An empty dir is the root, which cannot be destroyed; the edit is skipped but still
            // counts towards ops.
            if (dir.isEmpty())
                continue;
            model.storages.remove(dir);
            for (auto it = model.streams.begin(); it != model.streams.end();) {
                if (it.key().startsWith(dir + QLatin1Char('/')))
                    it = model.streams.erase(it);
                else
                    ++it;
            }
            if (file && !file->root().destroyElement(dir))
                return fail();
        }
    }
    return true;
}

/** Reads the whole file (one level of storages) back into a model. */
inline bool read(Cfb::CompoundFile &file, CrashModel *model, QString *error)
{
    // Cleared first so that nothing from an earlier read survives. After a failure the model holds
    // just the part read so far.
    model->storages.clear();
    model->streams.clear();
    Cfb::Storage root = file.root();
    for (const Cfb::ElementInfo &info : root.elements()) {
        if (info.type == Cfb::ElementType::Stream) {
            Cfb::Stream stream;
            QByteArray data;
            if (!root.openStream(info.name, &stream) || !stream.readAll(&data)) {
                *error = file.errorString();
                return false;
            }
            model->streams.insert(info.name, data);
            continue;
        }
        model->storages.insert(info.name);
        Cfb::Storage storage;
        if (!root.openStorage(info.name, &storage)) {
            *error = file.errorString();
            return false;
        }
        for (const Cfb::ElementInfo &inner : storage.elements()) {
            Cfb::Stream stream;
            QByteArray data;
            // The edits create storages at the root only, so one nested deeper is reported as an
            // error, not skipped.
            if (inner.type != Cfb::ElementType::Stream || !storage.openStream(inner.name, &stream)
                || !stream.readAll(&data)) {
                *error = QStringLiteral("unexpected element %1/%2: %3").arg(info.name, inner.name, file.errorString());
                return false;
            }
            model->streams.insert(info.name + QLatin1Char('/') + inner.name, data);
        }
    }
    return true;
}

} // namespace CrashSteps
