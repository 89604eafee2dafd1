// Helpers of the simulator's window tests: widgets by object name, answers
// to modal dialogs, and the simulation tick driven by hand.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace uitest {

// The child of that name and type; fails the test (through the null
// pointer QVERIFY catches at the caller) when absent.
template <class T>
T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Runs the handler on the next modal widget to appear (a dialog run by
// exec(), or a message box), from inside its event loop. Polls, so it may be
// armed before the code that opens the dialog runs.
inline void onNextModal(std::function<void(QWidget *)> handler)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, handler] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        handler(modal);
    });
    poll->start();
}

// Clicks the named button of a modal widget.
inline void click(QWidget *modal, const char *button)
{
    if (auto *b = child<QAbstractButton>(modal, button))
        b->click();
}

// The text of one table cell.
inline QString cell(const QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// One simulation tick, as the 1000 ms timer would run it.
inline void tick(QObject *window, int count = 1)
{
    for (int i = 0; i < count; ++i)
        QMetaObject::invokeMethod(window, "procSimulationClock", Qt::DirectConnection);
}

inline void trigger(const QObject *window, const char *action)
{
    if (auto *a = child<QAction>(window, action))
        a->trigger();
}

// Types "field=text" pairs into a dialog's line edits, or values into its
// spin boxes.
inline void fill(QWidget *dialog, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const int eq = entry.indexOf(QLatin1Char('='));
        const QString name = entry.left(eq);
        const QString text = entry.mid(eq + 1);
        if (auto *edit = dialog->findChild<QLineEdit *>(name))
            edit->setText(text);
        else if (auto *spin = dialog->findChild<QSpinBox *>(name))
            spin->setValue(text.toInt());
        else if (auto *dspin = dialog->findChild<QDoubleSpinBox *>(name))
            dspin->setValue(text.toDouble());
        else
            qWarning("no field %s", qPrintable(name));
    }
}

// The field carries the red mark of a rejected entry.
inline bool isRed(QWidget *dialog, const QString &name)
{
    return dialog->findChild<QWidget *>(name)->styleSheet() == QLatin1String("color: red;");
}

// Accepts a dialog: its Create button, or the OK of its button box.
inline void accept(QWidget *dialog)
{
    if (auto *create = dialog->findChild<QPushButton *>(QStringLiteral("btnCreate")))
        create->click();
    else if (auto *box = dialog->findChild<QDialogButtonBox *>())
        box->button(QDialogButtonBox::Ok)->click();
}

// Triggers a creation action and fills and accepts the dialog it opens.
inline void create(QObject *window, const char *action, const QStringList &entries = {})
{
    onNextModal([entries](QWidget *dialog) {
        fill(dialog, entries);
        accept(dialog);
    });
    trigger(window, action);
}

// An ADS-B station on 127.0.0.1 (never the dialog's multicast defaults),
// with channel 2 off unless the entries turn it on.
inline void createStation(QObject *window, quint16 port, const QStringList &entries = {})
{
    onNextModal([port, entries](QWidget *dialog) {
        fill(dialog, {QStringLiteral("edtMcastAddr1=127.0.0.1"), QStringLiteral("edtPort1=%1").arg(port),
                      QStringLiteral("edtMcastAddr2=127.0.0.1"), QStringLiteral("edtPort2=%1").arg(port)});
        dialog->findChild<QAbstractButton *>(QStringLiteral("chkChannel2"))->setProperty("checked", false);
        fill(dialog, entries);
        accept(dialog);
    });
    trigger(window, "actCreateSensorADSB");
}

} // namespace uitest
