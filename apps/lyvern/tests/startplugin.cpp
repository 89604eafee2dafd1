// Presses Start in the real lyvern program, for the tests that run it. The
// program loads it as a Qt generic plugin (QT_PLUGIN_PATH to the folder above
// "generic", QT_QPA_GENERIC_PLUGINS=lyvernstart) while its application is
// built; once the main window is there, its Start action is triggered, as a
// click on it would.

#include <QAction>
#include <QApplication>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>

class StartPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startplugin.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        auto* presser = new QTimer;
        presser->setInterval(10);
        QObject::connect(presser, &QTimer::timeout, presser, [presser] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* start = window->findChild<QAction*>(QStringLiteral("actionStart"))) {
                    presser->stop();
                    start->trigger();
                    return;
                }
            }
        });
        presser->start();
        return presser;
    }
};

#include "startplugin.moc"
