/*
 * Implements the public handles over CompoundFileData, which holds the directory entries, the file
 * and the last error. A Storage or Stream is just a file pointer, an entry id and a serial; its
 * calls look the entry up again from these, so a handle whose slot was given to another element is
 * recognised. Handles start at root() and go down through the open and create calls. Changes pass
 * checkWritable() before the entry is looked up. The pointer is not owning, so a handle must not
 * be used after its CompoundFile is destroyed.
 */
#include "compoundfile/compoundfile.h"

#include "compoundfile/compoundfile_p.h"
#include "compoundfile/compoundfilelazy_p.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCompoundFile, "vistello.compoundfile")

namespace Cfb
{

namespace
{
// The most that copyTo() holds of a stream at once: a 10 MB stream goes over in pieces of 4, 4 and
// 2 MB.
constexpr qint64 CopyChunk = 4 * 1024 * 1024;
}

// ---------------------------------------------------------------------------
// CompoundFile

CompoundFile::CompoundFile() : d(std::make_unique<CompoundFileData>(this))
{
}

// A destructor cannot return the failure of the last commit, so it is only logged. A caller that
// must know whether its changes were kept calls close() first.
CompoundFile::~CompoundFile()
{
    if (d->isOpen && !d->closeFile())
        qCWarning(lcCompoundFile) << d->error;
}

// The object can be reused: a file still open is committed and closed first. A failure there is
// logged and does not stop the call, so the result speaks of the new file alone.
bool CompoundFile::create(const QString &path)
{
    if (d->isOpen && !d->closeFile())
        qCWarning(lcCompoundFile) << d->error;
    return d->createFile(path);
}

bool CompoundFile::open(const QString &path, OpenMode mode, Check check)
{
    if (d->isOpen && !d->closeFile())
        qCWarning(lcCompoundFile) << d->error;
    // The flags are read-only, salvage and lazy checking, in that order. Salvage sets the first
    // two, so a file opened that way refuses changes as well.
    return d->openFile(path, mode != OpenMode::ReadWrite, mode == OpenMode::Salvage, check == Check::OnTouch);
}

QStringList CompoundFile::damagedElements() const
{
    return d->damaged;
}

bool CompoundFile::openMemory(const QByteArray &image, OpenMode mode, Check check)
{
    if (d->isOpen && !d->closeFile())
        qCWarning(lcCompoundFile) << d->error;
    return d->openMemory(image, mode == OpenMode::ReadOnly, check == Check::OnTouch);
}

QByteArray CompoundFile::memoryImage() const
{
    // While open, the image comes from the file object, and is empty for a file on disk; once
    // closed, it is the one kept in lastImage.
    if (d->isOpen)
        return d->inMemory ? d->file.memoryImage() : QByteArray();
    return d->lastImage;
}

bool CompoundFile::flush(Sync sync)
{
    return d->commit(sync == Sync::Durable);
}

bool CompoundFile::close()
{
    return d->closeFile();
}

void CompoundFile::abandon()
{
    d->abandonFile();
}

bool CompoundFile::isOpen() const
{
    return d->isOpen;
}

QString CompoundFile::path() const
{
    return d->isOpen ? d->path : QString();
}

void CompoundFile::adviseNoReadAhead()
{
    if (d->isOpen)
        d->file.adviseNoReadAhead();
}

Storage CompoundFile::root()
{
    if (!d->isOpen)
        return Storage();
    // The root storage is directory entry 0. Its current serial goes into the handle, as for any
    // other element, so that later calls can match it.
    return Storage(this, 0, d->at(0).serial);
}

QString CompoundFile::errorString() const
{
    return d->error;
}

ErrorKind CompoundFile::errorKind() const
{
    return d->errorKind;
}

QString CompoundFile::nameTooLongMessage(const QString &name)
{
    return QStringLiteral("STG: ") + tr("Nom de plus de 31 caractères - \"%1\"").arg(name);
}

// ---------------------------------------------------------------------------
// Storage

QString Storage::name() const
{
    if (!m_file || !m_file->d->isOpen)
        return QString();
    const Entry *e = m_file->d->live(m_id, m_serial);
    return e ? e->name : QString();
}

// Checks the handle, then the name, then looks among the children. Except for a handle without a
// file, a failure leaves its reason in the shared data, so callers just return false.
bool Storage::findElement(const QString &name, quint32 *id) const
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    const Entry *self = d->storageEntry(m_id, m_serial);
    if (!self || !d->checkLookupName(name))
        return false;
    *id = d->lookup(m_id, name);
    // lookup() gives NoStream both for an absent name and for a damage that stopped the search.
    // The damage has to be tested first, or the NotFound error below would replace its own.
    if (*id == Format::NoStream && d->lookupFailed())
        return false; // a damage met on the way, told as such
    if (*id == Format::NoStream)
        return d->setError(CompoundFileData::tr("Élément introuvable - \"%1\"").arg(name), ErrorKind::NotFound);
    return true;
}

bool Storage::addElement(const QString &name, int entryType, quint32 *id)
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    // The order matters: each check stops the chain, so nothing is created in a read-only file,
    // through a stale handle or under an invalid name.
    return d->checkWritable() && d->storageEntry(m_id, m_serial) && d->checkName(name)
        && d->createElement(m_id, name, quint8(entryType), id, Format::NoStream);
}

bool Storage::createStorage(const QString &name, Storage *result)
{
    quint32 id;
    if (!addElement(name, Entry::StorageType, &id))
        return false;
    // The handle is optional. The serial is read after the creation, since it must be that of the
    // new element.
    if (result)
        *result = Storage(m_file, id, m_file->d->at(id).serial);
    return true;
}

bool Storage::openStorage(const QString &name, Storage *result) const
{
    quint32 id;
    if (!findElement(name, &id))
        return false;
    CompoundFileData *d = m_file->d.get();
    if (!d->at(id).isStorage())
        return d->setError(CompoundFileData::tr("Ce n'est pas un stockage - \"%1\"").arg(name));
    if (result)
        *result = Storage(m_file, id, d->at(id).serial);
    return true;
}

bool Storage::createStream(const QString &name, Stream *result)
{
    quint32 id;
    if (!addElement(name, Entry::StreamType, &id))
        return false;
    if (result)
        *result = Stream(m_file, id, m_file->d->at(id).serial);
    return true;
}

bool Storage::openStream(const QString &name, Stream *result) const
{
    quint32 id;
    if (!findElement(name, &id))
        return false;
    CompoundFileData *d = m_file->d.get();
    if (d->at(id).type != Entry::StreamType)
        return d->setError(CompoundFileData::tr("Ce n'est pas un flux - \"%1\"").arg(name));
    if (result)
        *result = Stream(m_file, id, d->at(id).serial);
    return true;
}

bool Storage::destroyElement(const QString &name)
{
    if (!m_file || !m_file->d->checkWritable())
        return false;
    quint32 id;
    if (!findElement(name, &id))
        return false;
    m_file->d->destroyTree(id);
    return true;
}

bool Storage::destroyElements(const QStringList &names)
{
    // Write access is settled before the names are looked up, so a read-only file is refused
    // whatever the names are.
    if (!m_file || !m_file->d->checkWritable())
        return false;
    CompoundFileData *d = m_file->d.get();
    std::vector<quint32> ids;
    ids.reserve(size_t(names.size()));
    // All names are resolved before anything is destroyed: one missing name returns here with the
    // storage unchanged.
    for (const QString &name : names) {
        quint32 id;
        if (!findElement(name, &id))
            return false;
        ids.push_back(id);
    }
    // A name given again, perhaps in another case, names an element already counted.
    std::vector<bool> seen(d->entries.size(), false);
    // Keeps the first occurrence of each id. With "a", "B" and "A" resolved to 5, 9 and 5, the
    // list becomes 5, 9. The flags are captured by reference because the algorithm may copy the
    // predicate.
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&seen](quint32 id) {
                                 const bool again = seen[id];
                                 seen[id] = true;
                                 return again;
                             }),
              ids.end());
    d->destroyTrees(m_id, ids);
    return true;
}

bool Storage::renameElement(const QString &name, const QString &newName)
{
    if (!m_file || !m_file->d->checkWritable())
        return false;
    CompoundFileData *d = m_file->d.get();
    quint32 id;
    if (!d->checkName(newName) || !findElement(name, &id))
        return false;
    // Renaming "photo" to "PHOTO" finds the element itself, since names compare without case; the
    // test on id keeps it from being destroyed. Only a different element under the new name is
    // removed, and that before the rename, so two children never share a name.
    const quint32 other = d->lookup(m_id, newName);
    if (other != Format::NoStream && other != id)
        d->destroyTree(other);
    d->renameChild(m_id, id, newName);
    return true;
}

bool Storage::hasElement(const QString &name, ElementType *type) const
{
    // A name over the length limit cannot be in the directory, so the answer is a plain no.
    if (!m_file || !m_file->d->isOpen || name.size() > Format::MaxNameLength)
        return false;
    CompoundFileData *d = m_file->d.get();
    const Entry *self = d->live(m_id, m_serial);
    if (!self || !self->isStorage())
        return false;
    const quint32 id = d->lookup(m_id, name);
    if (id == Format::NoStream)
        return false;
    if (type)
        *type = d->at(id).isStorage() ? ElementType::Storage : ElementType::Stream;
    return true;
}

QList<ElementInfo> Storage::elements() const
{
    QList<ElementInfo> list;
    if (!m_file || !m_file->d->isOpen)
        return list;
    CompoundFileData *d = m_file->d.get();
    // Every element of a storage: a file opened to be browsed is read whole first.
    if (!d->loadWhole())
        return list;
    // Checked only after loadWhole(), which fills the entries. The id is tested against the size
    // before it is used as an index, then the serial and the type. A stale handle gives an empty
    // list.
    if (m_id >= d->entries.size() || d->entries[m_id].serial != m_serial || !d->entries[m_id].isStorage())
        return list;
    const Entry &self = d->entries[m_id];
    list.reserve(qsizetype(self.children.size()));
    for (const quint32 child : self.children) {
        const Entry &e = d->entries[child];
        ElementInfo info;
        info.name = e.name;
        info.type = e.isStorage() ? ElementType::Storage : ElementType::Stream;
        info.size = e.type == Entry::StreamType ? e.size : 0;
        list.append(info);
    }
    return list;
}

// Walks the source with an explicit stack of (source, target) storage pairs, creating each child
// in the target and then filling it. A failure part-way returns at once; what was already copied
// stays in the target.
bool Storage::copyTo(Storage &target) const
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    if (!d->loadWhole() || !d->storageEntry(m_id, m_serial))
        return false;
    if (!target.m_file)
        return d->setError(CompoundFileData::tr("Stockage de destination incorrect"));
    CompoundFileData *td = target.m_file->d.get();
    // Failures of the target are recorded in its own data. The message is copied to the source's
    // file, so that the caller finds it there even when two files are involved.
    auto targetFailed = [&] {
        if (td != d)
            d->error = td->error;
        return false;
    };
    if (!td->checkWritable() || !td->storageEntry(target.m_id, target.m_serial))
        return targetFailed();
    const bool sameFile = td == d;
    // Copying a storage into its own subtree would keep adding children to what is still being
    // walked.
    if (sameFile && d->isAncestorOrSelf(m_id, target.m_id))
        return d->setError(CompoundFileData::tr("Impossible de copier un stockage dans lui-même - \"%1\"").arg(name()));

    // Depth first without recursion: a deep tree must not exhaust the stack.
    std::vector<std::pair<quint32, quint32>> pending{{m_id, target.m_id}};
    std::vector<quint32> children;
    QByteArray buffer;
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        // A copy of the list, because creating elements in the same file can change the directory
        // during the loop.
        children = d->entries[from].children;
        for (const quint32 c : children) {
            const Entry &source = d->entries[c];
            quint32 id;
            if (!td->createElement(to, source.name, source.isStorage() ? Entry::StorageType : Entry::StreamType, &id,
                                   sameFile ? m_id : Format::NoStream))
                return targetFailed();
            Entry &copy = td->entries[id];
            copy.clsid = source.clsid;
            copy.stateBits = source.stateBits;
            // Class id and state bits are carried over for both types, the two times for storages
            // only. The contents of a sub-storage wait on the stack.
            if (source.isStorage()) {
                copy.created = source.created;
                copy.modified = source.modified;
                pending.emplace_back(c, id);
                continue;
            }
            for (quint64 offset = 0; offset < source.size;) {
                const quint64 n = std::min<quint64>(source.size - offset, CopyChunk);
                buffer.resize(qsizetype(n));
                if (!d->readStream(source, offset, buffer.data(), n))
                    return false;
                if (!td->writeStream(copy, offset, buffer.constData(), n))
                    return targetFailed();
                offset += n;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Stream

QString Stream::name() const
{
    if (!m_file || !m_file->d->isOpen)
        return QString();
    const Entry *e = m_file->d->live(m_id, m_serial);
    return e ? e->name : QString();
}

quint64 Stream::size() const
{
    if (!m_file || !m_file->d->isOpen)
        return 0;
    const Entry *e = m_file->d->live(m_id, m_serial);
    return e ? e->size : 0;
}

bool Stream::read(quint64 offset, qint64 maxSize, QByteArray *data) const
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    const Entry *e = d->streamEntry(m_id, m_serial);
    if (!e)
        return false;
    if (!data || maxSize < 0)
        return d->setError(CompoundFileData::tr("Demande de lecture incorrecte - \"%1\"").arg(e->name));
    // Reading at or past the end is a success with no bytes, not an error. It also keeps the
    // subtraction below from wrapping around.
    if (offset >= e->size) {
        data->clear();
        return true;
    }
    // For a stream of 1000 bytes, offset 900 and maxSize 200 give min(200, 100) = 100 bytes.
    const quint64 n = std::min<quint64>(quint64(maxSize), e->size - offset);
    data->resize(qsizetype(n));
    if (!d->readStream(*e, offset, data->data(), n)) {
        // The buffer was sized before the read, so it is emptied lest a caller take its content
        // for data.
        data->clear();
        return false;
    }
    return true;
}

bool Stream::readAll(QByteArray *data) const
{
    // The format's largest stream size serves as the limit; read() cuts it down to the real size,
    // so only that much is allocated.
    return read(0, qint64(Format::MaxStreamSize), data);
}

bool Stream::fileExtents(std::vector<FileExtent> *extents, quint64 offset, quint64 size) const
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    const Entry *e = d->streamEntry(m_id, m_serial);
    if (!e)
        return false;
    if (!extents)
        return d->setError(CompoundFileData::tr("Demande de lecture incorrecte - \"%1\"").arg(e->name));
    // An empty range succeeds and leaves *extents as it was, with whatever the caller had gathered
    // before.
    if (offset >= e->size || size == 0)
        return true;
    // The default size, all bits set, is cut here to what remains after offset. Comparing with the
    // remainder avoids computing offset + size, which would overflow.
    return d->streamExtents(*e, offset, std::min(size, e->size - offset), extents);
}

bool Stream::tableExtents(std::vector<FileExtent> *extents) const
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    const Entry *e = d->streamEntry(m_id, m_serial);
    if (!e)
        return false;
    if (!extents)
        return d->setError(CompoundFileData::tr("Demande de lecture incorrecte - \"%1\"").arg(e->name));
    // Without the lazy reader there is nothing to add, and the call succeeds.
    return !d->lazy || d->lazy->tableExtents(m_id, *e, extents);
}

bool Stream::write(quint64 offset, const QByteArray &data)
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    if (!d->checkWritable())
        return false;
    // The entry is fetched after checkWritable(), as in writeAll() and resize(): a file opened
    // with Check::OnTouch is read whole at its first change, so a pointer taken earlier might not
    // hold.
    Entry *e = d->streamEntry(m_id, m_serial);
    return e && d->writeStream(*e, offset, data.constData(), quint64(data.size()));
}

bool Stream::writeAll(const QByteArray &data)
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    if (!d->checkWritable())
        return false;
    Entry *e = d->streamEntry(m_id, m_serial);
    // Unlike write(), which leaves bytes beyond the written range in place, this drops the old
    // content, so a shorter array also shortens the stream.
    return e && d->replaceStream(*e, data.constData(), quint64(data.size()));
}

bool Stream::resize(quint64 newSize)
{
    if (!m_file)
        return false;
    CompoundFileData *d = m_file->d.get();
    if (!d->checkWritable())
        return false;
    Entry *e = d->streamEntry(m_id, m_serial);
    return e && d->resizeStream(*e, newSize);
}

} // namespace Cfb
