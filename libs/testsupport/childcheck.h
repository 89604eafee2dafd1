#ifndef QOR_CHILDCHECK_H
#define QOR_CHILDCHECK_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// What a check said in a child process: why the child could not be set up
// (the case is then skipped), else the reason it gave, empty when it passed.
struct ChildCheck {
    QString skipped;
    QString error;
};

// Runs `check` in a child process, after `setUp` has changed what only that
// process sees (a mount, its user); `setUp` returns why it could not. The
// check returns whether it passed, with its reason in *error otherwise.
inline ChildCheck checkInChild(const std::function<QString()>& setUp, const std::function<bool(QString*)>& check)
{
    int answer[2];
    if (::pipe(answer) != 0)
        return {QStringLiteral("no pipe"), QString()};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        const QString why = setUp();
        QString error;
        const QByteArray said = !why.isEmpty() ? "?" + why.toUtf8()
            : check(&error)                    ? QByteArray("+")
                                               : "-" + error.toUtf8();
        const bool sent = ::write(answer[1], said.constData(), size_t(said.size())) == said.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(answer[1]);
    QByteArray said;
    char piece[256];
    for (ssize_t got; (got = ::read(answer[0], piece, sizeof piece)) > 0;)
        said.append(piece, int(got));
    ::close(answer[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || said.isEmpty())
        return {QStringLiteral("the child process did not answer"), QString()};
    const QString text = QString::fromUtf8(said.mid(1));
    return said.startsWith('?') ? ChildCheck{text, QString()} : ChildCheck{QString(), text};
}

// A set-up for checkInChild: a read-only file system mounted at `folder`,
// seen only by this process (a mount namespace of its own; for a plain user
// inside a user namespace). Empty, or why it could not be mounted.
inline QString mountReadOnly(const QString& folder)
{
    const QByteArray mountPoint = QFile::encodeName(folder);
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return QStringLiteral("no mount namespace of its own here: ") + qt_error_string(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_RDONLY, nullptr) != 0)
        return QStringLiteral("no read-only mount here: ") + qt_error_string(errno);
    return QString();
}

#endif
