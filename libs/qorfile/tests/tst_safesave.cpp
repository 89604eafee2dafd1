// The safe save: a save replaces the file only once all of it is on disk,
// and a failed one leaves the old file whole and says why.
#include "safesave.h"
#include "testutil.h"

#include <filesizelimit.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testutil::readFile;
using testutil::TempDirTest;

namespace {

class SafeSaveTest : public TempDirTest
{
protected:
    // The folder holds nothing but `names`: no staging folder is left.
    void expectOnly(const QStringList& names) const
    {
        EXPECT_EQ(QDir(path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    }
};

// Below and above the 16 KiB that Qt's file buffer holds: a buffered save of
// the smaller size reports success and leaves a cut file.
struct Size {
    const char* name;
    int octets;
};
const Size kSizes[] = {{"small", 100}, {"below 16 KiB", 16000}, {"above 16 KiB", 40000}};

TEST_F(SafeSaveTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QByteArray old(3000, 'o');
        const QString file = write(QStringLiteral("target.txt"), old);
        QString error;
        {
            // Room for less than the new content, more than the old one.
            FileSizeLimit limit(rlim_t(size.octets) - 50);
            ASSERT_TRUE(limit.isActive());
            EXPECT_FALSE(Qor::SafeSave::save(file, QByteArray(size.octets, 'n'), &error));
        }
        EXPECT_EQ(error, QStringLiteral("File too large"));
        EXPECT_EQ(readFile(file), old);
        expectOnly({QStringLiteral("target.txt")});
    }
}

TEST_F(SafeSaveTest, StreamingSaveOfManySmallWrites)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QString file = write(QStringLiteral("log.txt"), "old");
        Qor::SafeSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Writes of 10 octets, as an XML writer makes them.
        QByteArray all;
        for (int i = 0; i < size.octets / 10; ++i) {
            const QByteArray piece = QByteArray::number(1000000000 + i);
            all += piece;
            ASSERT_EQ(out.write(piece), piece.size());
        }
        EXPECT_EQ(readFile(file), QByteArray("old"));   // nothing replaced before commit
        ASSERT_TRUE(out.commit()) << out.errorString().toStdString();
        EXPECT_EQ(readFile(file), all);
        expectOnly({QStringLiteral("log.txt")});
    }
}

TEST_F(SafeSaveTest, StreamingSaveFailsAtTheFirstFailedWrite)
{
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QString file = write(QStringLiteral("out.xml"), "old");
        FileSizeLimit limit(rlim_t(size.octets) - 50);
        Qor::SafeSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (int i = 0; i < size.octets / 10; ++i)
            out.write("0123456789");
        EXPECT_FALSE(out.commit());
        EXPECT_EQ(out.errorString(), QStringLiteral("File too large"));
        EXPECT_EQ(readFile(file), QByteArray("old"));
        expectOnly({QStringLiteral("out.xml")});
    }
}

TEST_F(SafeSaveTest, DroppedOrCancelledSavesLeaveTheFile)
{
    const QString file = write(QStringLiteral("kept.txt"), "old");
    {
        Qor::SafeSaveFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("new");
    }
    Qor::SafeSaveFile cancelled(file);
    ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
    cancelled.write("new");
    cancelled.cancel();
    EXPECT_FALSE(cancelled.commit());
    EXPECT_EQ(readFile(file), QByteArray("old"));
    expectOnly({QStringLiteral("kept.txt")});
}

TEST_F(SafeSaveTest, KeepsPermissionsAndLinks)
{
    const QString file = write(QStringLiteral("real.txt"), "old");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    ASSERT_TRUE(QFile::link(file, path(QStringLiteral("link.txt"))));
    QString error;
    ASSERT_TRUE(Qor::SafeSave::save(path(QStringLiteral("link.txt")), "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(readFile(file), QByteArray("new"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                               | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              mode);
}

TEST_F(SafeSaveTest, AFolderThatCannotHoldTheFileIsReported)
{
    // Root writes anywhere: a path below a regular file is what fails.
    const QString plain = write(QStringLiteral("plain"), "x");
    QString error;
    EXPECT_FALSE(Qor::SafeSave::save(plain + QStringLiteral("/x.txt"), "new", &error));
    EXPECT_EQ(error, QStringLiteral("Not a directory"));
    EXPECT_FALSE(Qor::SafeSave::save(path(QStringLiteral("missing/x.txt")), "new", &error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
}

TEST_F(SafeSaveTest, StagedFilesReplaceTheirNamesakesTogether)
{
    const QString index = write(QStringLiteral("day.idx"), "old index");
    const QString data = write(QStringLiteral("day.dat"), "old data");
    {
        Qor::StagedFiles staged(path(QString()));
        ASSERT_TRUE(staged.isValid());
        ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.idx")), "new index"));
        ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.dat")), "new data"));
        // Not committed: both stay.
    }
    EXPECT_EQ(readFile(index), QByteArray("old index"));
    EXPECT_EQ(readFile(data), QByteArray("old data"));
    Qor::StagedFiles staged(path(QString()));
    ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.idx")), "new index"));
    ASSERT_TRUE(testutil::writeFile(staged.filePath(QStringLiteral("day.dat")), "new data"));
    ASSERT_TRUE(staged.commit()) << staged.errorString().toStdString();
    EXPECT_EQ(readFile(index), QByteArray("new index"));
    EXPECT_EQ(readFile(data), QByteArray("new data"));
}

}  // namespace
