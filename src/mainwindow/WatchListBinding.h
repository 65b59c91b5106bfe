#pragma once

#include <QObject>

class QAbstractButton;
class QLineEdit;
class QListWidget;
class Messages;
class WatchList;

// Ties the watch list to the main window's list box, text box and two
// buttons: the list box mirrors the model, and the user's clicks and typing
// go to the model's handlers. Owns no widget and no state of the list.
class WatchListBinding final : public QObject {
    Q_OBJECT
public:
    static QString saveFailureTitle();
    static QString saveFailureText();
    static QString readOnlySaveFailureText();
    static QString exitSaveFailureText();
    static QString readOnlyExitSaveFailureText();

    WatchListBinding(WatchList &model, QListWidget &list, QLineEdit &school, QAbstractButton &add,
                     QAbstractButton &remove, Messages &messages, QObject *parent = nullptr);

    // Saves for the Exit command. A failure is told in a box that returns
    // once dismissed, since the log is about to go with the window.
    bool saveBeforeExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildList();
    void appendRow(int index);
    void removeRow(int index);
    void showSelection(int index);
    void userChangedSelection();
    int selectedRow() const;
    void userClickedRow(int row);
    void showSaveFailure();

    WatchList &model;
    QListWidget &list;
    QLineEdit &school;
    Messages &messages;
    bool mirroring = false;
    int rowBeforePress = -1;
    bool saveFailureShown = false;
};
