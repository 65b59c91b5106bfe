#pragma once

#include "SystemInfoStarter.h"

#include <QDialog>

#include <memory>

class ProgramLauncher;
class QLabel;
class QPushButton;
class QScreen;

// Names the program and its version and offers to start the system's
// information tool. It opens at a fixed place on the screen, without
// blocking its owner, and deletes itself when closed (OK, Enter or Esc).
// Owned by the main window, so it has no taskbar entry of its own.
class AboutBox final : public QDialog {
    Q_OBJECT
public:
    static QString disclaimerText();

    // Uses this platform's system-information tool and starts programs detached.
    explicit AboutBox(Messages &messages, QWidget *parent = nullptr);
    AboutBox(SystemInfoStarter::ToolFinder findTool, ProgramLauncher &launcher, Messages &messages,
             QWidget *parent = nullptr);
    ~AboutBox() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AboutBox(std::unique_ptr<ProgramLauncher> launcher, Messages &messages, QWidget *parent);
    void build();
    QLabel *addLabel(const char *name, const QString &text, int left, int top, int width, int height);
    QPushButton *addButton(const char *name, const QString &text, int left, int top, int width, int height);
    QRect twips(int left, int top, int width, int height) const;
    QScreen *targetScreen() const;

    std::unique_ptr<ProgramLauncher> ownLauncher;
    SystemInfoStarter starter;
    qreal dpi;
};
