#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

// Gives a test its own HOME, XDG_CONFIG_HOME and current directory, so the
// settings file and "Schools.txt" it touches are its own and vanish with it.
class IsolatedEnvironment {
public:
    IsolatedEnvironment();
    ~IsolatedEnvironment();
    QString root() const { return dir.path(); }
    QString configHome() const;   // XDG_CONFIG_HOME
    QString workDir() const;      // the current directory during the test
private:
    QTemporaryDir dir;
    QString oldCwd;
    QByteArray oldHome, oldConfig;
};

// Answers the next modal dialog (message box) from the event loop: `answer`
// gets the widget and returns after pressing one of its buttons. Records the
// dialog's title and text for the test to check.
struct ModalAnswer {
    QString title;
    QString text;
    int icon = -1;   // QMessageBox::Icon, -1 when the dialog was not a message box
    bool seen = false;
};
void answerNextModal(ModalAnswer &record, const QString &buttonText = QString(), int timeoutMs = 5000);
