// Windows as a new user meets them on the test's screen (1600 x 1000, and in
// a second pass 1280 x 720, a common laptop screen): every entry field shows
// the longest value it takes, every window fits the screen, and each window
// leaves a picture of itself in the build folder to look at.
//
//     windowfit::check(&dialog, "ioconfig", {{"edtUdpInputPort", "65535"},
//                                            {"edtFileInputPath", ""}});
// returns what is wrong, one fault a line (empty when all is well).
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QtTest>

namespace windowfit {

// The room a window manager's title bar takes above a window (the tests' X
// server runs without one). A program's first window and a dialog (centred
// over its parent) only have to fit the screen.
constexpr int kTitleBar = 32;

// How far down a window manager may place a new tool window: below the
// title, menu and tool bar of the analyzer's main window (660 pixels high),
// which it centres on the screen. Openbox puts a tool window opened from the
// tool bar some 230 pixels down on a 1600 x 1000 screen, some 100 on a
// 1280 x 720 one.
constexpr int kMainWindowHeight = 660;
constexpr int kMainWindowBars = 85;
inline int placedDown(const QSize& screen)
{
    return (screen.height() - kTitleBar - kMainWindowHeight) / 2 + kMainWindowBars;
}

// The screen every window has to fit: the one the test runs on, as the X
// server was started (xvfb-test.sh, QOR_SCREEN_SIZE).
inline QSize screenSize()
{
    return QGuiApplication::primaryScreen()->size();
}

// The longest valid text of each line edit, by object name. An empty text
// marks free text (a path, a name, a key) that the layout stretches and no
// width can hold whole.
using LongestTexts = QHash<QString, QString>;

// Where the pictures go: <build folder of the test>/pictures/<width>x<height>.
inline QString pictureDir()
{
    const QSize screen = screenSize();
    const QString dir = QStringLiteral(QOR_WINDOWFIT_PICTURE_DIR "/%1x%2").arg(screen.width()).arg(screen.height());
    QDir().mkpath(dir);
    return dir;
}

// Whether `edit` shows its whole text: the text's advance against the room
// inside the frame, the text margins and QLineEdit's own two pixels on each
// side, with one pixel left for the cursor after the last character.
inline bool showsWhole(const QLineEdit* edit)
{
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 2 * 2;
    return QFontMetrics(edit->font()).horizontalAdvance(edit->displayText()) + 1 <= room;
}

inline QString cut(const QWidget* field, const QString& text)
{
    return QStringLiteral("%1: \"%2\" is cut (%3 px wide)").arg(field->objectName(), text).arg(field->width());
}

// Every spin box at both ends of its range, then back at its value.
inline void checkSpinBox(QAbstractSpinBox* spin, QStringList* faults)
{
    const QLineEdit* inner = spin->findChild<QLineEdit*>();
    const auto atBothEnds = [&](auto* box, auto low, auto high, auto set, auto value) {
        for (const auto& end : {low, high}) {
            (box->*set)(end);
            if (!showsWhole(inner))
                *faults << cut(spin, inner->displayText());
        }
        (box->*set)(value);
    };
    if (auto* box = qobject_cast<QSpinBox*>(spin))
        atBothEnds(box, box->minimum(), box->maximum(), &QSpinBox::setValue, box->value());
    else if (auto* box = qobject_cast<QDoubleSpinBox*>(spin))
        atBothEnds(box, box->minimum(), box->maximum(), &QDoubleSpinBox::setValue, box->value());
    else if (auto* box = qobject_cast<QDateTimeEdit*>(spin))
        atBothEnds(box, box->minimumDateTime(), box->maximumDateTime(), &QDateTimeEdit::setDateTime, box->dateTime());
}

// Shows `window` at the size it opens with, fills every field with its
// longest value, saves the picture <pictureDir>/<name>.png and lists the
// faults: fields that cut their values, and a window that, placed by a
// window manager, would run past the screen. The window is hidden again
// afterwards.
enum Placement { Centred, PlacedDown };

inline QString check(QWidget* window, const QString& name, const LongestTexts& longest,
                     Placement placement = Centred)
{
    QStringList faults;
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return name + QStringLiteral(": never shown");

    // Fields of this window only: a dialog it owns is a window of its own.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // The editors inside spin and combo boxes are theirs; the combo
        // boxes stretch with their layouts.
        if (edit->window() != window || qobject_cast<QAbstractSpinBox*>(edit->parentWidget())
            || qobject_cast<QComboBox*>(edit->parentWidget()))
            continue;
        const auto found = longest.constFind(edit->objectName());
        if (found == longest.constEnd()) {
            faults << edit->objectName() + QStringLiteral(": no longest value known");
            continue;
        }
        if (found->isEmpty())
            continue;
        const QString before = edit->text();
        edit->setText(*found);
        if (!showsWhole(edit))
            faults << cut(edit, *found);
        edit->setText(before);
    }
    for (QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>()) {
        if (spin->window() == window)
            checkSpinBox(spin, &faults);
    }

    const QSize size = window->frameGeometry().size();
    const QSize screen = screenSize();
    const int top = placement == PlacedDown ? placedDown(screen) : 0;
    if (size.width() > screen.width() || top + kTitleBar + size.height() > screen.height())
        faults << QStringLiteral("%1: %2 x %3 runs past a %4 x %5 screen")
                      .arg(name).arg(size.width()).arg(size.height()).arg(screen.width()).arg(screen.height());

    QTest::qWait(50); // let the last paint reach the screen
    QPixmap picture = window->screen()->grabWindow(window->winId());
    if (picture.isNull())
        picture = window->grab();
    if (!picture.save(pictureDir() + QLatin1Char('/') + name + QStringLiteral(".png")))
        faults << name + QStringLiteral(": picture not saved");
    window->hide();
    return faults.join(QLatin1Char('\n'));
}

} // namespace windowfit
