#ifndef QORFILE_PLAYBACKFILE_H
#define QORFILE_PLAYBACKFILE_H

#include "channelinfo.h"
#include "qorfile_export.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

namespace Qor {

// A playback master file (.mcp): the time window to replay and the channels,
// each a .rex recording with its UDP destination and rewrite settings. Begin
// and end are UTC, like the packet times of the recordings.
class QORFILE_EXPORT PlaybackFile : public QObject
{
    Q_OBJECT

public:
    explicit PlaybackFile(QObject* parent = nullptr);
    ~PlaybackFile() override;

    // Appends the file's channels to those held. False for a path that is
    // missing, not a readable file, not named *.mcp (complete suffix), that
    // cannot be opened, or whose version is not "1" (no channel is then held).
    // False too for a document that is not well-formed or damaged (a DTD or
    // entity reference, a text run longer than 16 MiB, ...:
    // detail::GuardedXmlReader); what the object held is then left as it was.
    // No exception leaves the function.
    bool loadFromFile(const QString& path);
    // Why the last load failed, for a user ("No such file or directory",
    // "Unsupported playback file version: 2", ...); empty after a success.
    QString errorString() const;
    // Writes every channel with its rewrite settings; false when the file
    // could not be written.
    bool saveToFile(const QString& path);

    int getFileVersion() const;
    void setFileVersion(int version);
    QDateTime getBeginTime() const;
    void setBeginTime(const QDateTime& time);
    QDateTime getEndTime() const;
    void setEndTime(const QDateTime& time);
    const QVector<ChannelInfo>& getChannels() const;
    void setChannels(const QVector<ChannelInfo>& channels);

private:
    int fileVersion = 1;
    QDateTime beginTime;
    QDateTime endTime;
    QVector<ChannelInfo> channels;
    QString loadError;
};

} // namespace Qor

#endif
